// javax_microedition_lcdui_Command: the type check, then the label check, with the
// exception each leaves pending and the fields each leaves; the labels kept across a
// collection.
#include <gtest/gtest.h>

#include "platform/lcdui/javax_microedition_lcdui_Command.h"
#include "runtime/lang/String.h"
#include "tests/support/runtime/RuntimeContext.h"

namespace {

using Command = javax_microedition_lcdui_Command;

// The pending exception's class (0 for none); nothing is left pending.
int32_t takePending() {
  // The slot is emptied after reading, so an exception from one case cannot be taken for the
  // result of the next.
  Object* e = Application::getPendingException();
  Application::setPendingException(nullptr);
  return e ? e->classId() : 0;
}

class CommandTest : public rt::RuntimeTest {};

TEST_F(CommandTest, TheTypeIsCheckedFirstAndTheLabelAfterIt) {
  String* label = String::fromCString("Back");
  // The rows mark out the accepted types: 1 and 8 pass while 0 and 9 fail. A bad type leaves type
  // and priority at 0, though the label is still stored. With a good type and no label, type and
  // priority are already stored when the label check fails, hence 1 and 7 next to the
  // NullPointerException.
  struct Case {
    bool withLabel;
    int32_t type;
    int32_t pending;
    int32_t storedType, storedPriority;
  } cases[] = {
      {true, 1, 0, 1, 7},
      {true, 8, 0, 8, 7},
      {true, 4, 0, 4, 7},
      {true, 0, cid::java_lang_IllegalArgumentException, 0, 0},
      {true, 9, cid::java_lang_IllegalArgumentException, 0, 0},
      {true, -1, cid::java_lang_IllegalArgumentException, 0, 0},
      {false, 1, cid::java_lang_NullPointerException, 1, 7},
      // Both checks fail: the label's exception is the one left pending.
      {false, 0, cid::java_lang_NullPointerException, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.withLabel << " " << c.type);
    // The priority passed is 7 throughout, so a stored 0 shows that the field was left unset.
    Command* command = newObject<Command>(c.withLabel ? label : nullptr, c.type, 7);
    // The object is answered even when a check failed; the failure is told only by the pending
    // exception.
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(takePending(), c.pending);
    EXPECT_EQ(command->getCommandType(), c.storedType);
    EXPECT_EQ(command->getPriority(), c.storedPriority);
    EXPECT_EQ(command->getLabel(), c.withLabel ? label : nullptr);
    EXPECT_EQ(command->getLongLabel(), nullptr);
  }
}

TEST_F(CommandTest, TheLongFormKeepsBothLabels) {
  String* shortLabel = String::fromCString("OK");
  String* longLabel = String::fromCString("Confirm the purchase");
  Command* command = newObject<Command>(shortLabel, longLabel, Command::OK, -3);
  EXPECT_EQ(takePending(), 0);
  EXPECT_EQ(command->getLabel(), shortLabel);
  EXPECT_EQ(command->getLongLabel(), longLabel);
  EXPECT_EQ(command->getCommandType(), Command::OK);
  EXPECT_EQ(command->getPriority(), -3);

  // A missing short label also keeps the long one from being stored, although that one was given.
  Command* noLabel = newObject<Command>(nullptr, longLabel, Command::OK, 1);
  EXPECT_EQ(takePending(), cid::java_lang_NullPointerException);
  EXPECT_EQ(noLabel->getLabel(), nullptr);
  EXPECT_EQ(noLabel->getLongLabel(), nullptr);
}

TEST_F(CommandTest, TheExtraIntegerIsAPlainField) {
  // The extra integer is no constructor argument: it starts at 0 and takes any value, negative
  // ones included.
  Command* command = newObject<Command>(String::fromCString("Go"), Command::SCREEN, 1);
  EXPECT_EQ(command->getExtra(), 0);
  command->setExtra(-42);
  EXPECT_EQ(command->getExtra(), -42);
}

TEST_F(CommandTest, TheLabelsAreKeptAcrossACollection) {
  // The command is kept by this frame; its labels only by its fields.
  Command* c = newObject<Command>(String::fromCString("Exit"),
                                  String::fromCString("Leave the game"), Command::EXIT, 1);
  // The addresses are kept only in hidden form, so this frame does not itself hold the labels.
  const uintptr_t label = rt::hide(c->getLabel());
  const uintptr_t longLabel = rt::hide(c->getLongLabel());
  rt::collect(om);
  // ASSERT, because the lines below read the strings and must not do so once they are freed.
  ASSERT_FALSE(rt::freedAt(label));
  ASSERT_FALSE(rt::freedAt(longLabel));
  // The text is compared too, which shows that the characters survived along with the objects.
  EXPECT_EQ(String::toNativeString(c->getLabel()), "Exit");
  EXPECT_EQ(String::toNativeString(c->getLongLabel()), "Leave the game");
}

}  // namespace
