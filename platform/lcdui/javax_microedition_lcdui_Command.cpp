/*
 * Builds a command by clearing its fields and then running two independent argument checks; the
 * three-argument form passes a null long label.
 */
#include "platform/lcdui/javax_microedition_lcdui_Command.h"

#include "runtime/core/Exceptions.h"
#include "runtime/core/ObjectManager.h"

using Command = javax_microedition_lcdui_Command;

KM_INSTANCE_FACTORY(javax_microedition_lcdui_Command);

void Command::init(String* shortLabel, int32_t type, int32_t prio) {
  init(shortLabel, nullptr, type, prio);
}

void Command::init(String* shortLabel, String* longText, int32_t type, int32_t prio) {
  Object::init();
  label = longLabel = nullptr;
  commandType = priority = extra = 0;
  // The checks don't share a result: type 9 with a valid label leaves the exception pending and
  // type and priority 0, yet stores both labels.
  if (type < SCREEN || type > ITEM) {
    throwNew(cid::java_lang_IllegalArgumentException);
  } else {
    commandType = type;
    priority = prio;
  }
  if (!shortLabel) {
    throwNew(cid::java_lang_NullPointerException);
    return;
  }
  label = shortLabel;
  longLabel = longText;
}
