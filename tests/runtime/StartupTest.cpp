// The start-up of the static store from a data root that the kit builds: the
// constant strings, the seventeen static initialisers in their order (test
// stand-ins), the static reference fields as roots while the initialisers
// run, the close, and the log line and clean stop for each broken
// "/constants.bin".
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/wince/scoped_env.h"
#include "tests/support/kit/KmkitRun.h"
#include "tests/support/runtime/RuntimeTestSupport.h"
#include "kit/Bytes.h"
#include "kit/DataRoot.h"
#include "runtime/core/StaticClass.h"
#include "runtime/lang/String.h"
#include "runtime/lang/java_lang_Boolean.h"

namespace rt {
namespace {

using Bytes = std::vector<uint8_t>;

// Words that the stand-ins of orders 1-9 fill, declared as reference fields.
constexpr int kFirstStandInWord = 900;

std::vector<int> gOrder;
bool gKeptAcrossCollection = false;
int gFinalizedInCollection = -1;

// Kept out of line so that the pointer to the new object belongs to a frame that has ended before
// order 10 collects.
__attribute__((noinline)) void dropGarbage() { newObject<Tracked>()->payload = -1; }

// One instantiation per order: an initialiser is called without arguments, so its order has to be
// part of the function itself.
template <int N>
void standIn() {
  gOrder.push_back(N);
  StaticClass* s = StaticClass::getInstance();
  if (N <= 9) {
    Tracked* t = newObject<Tracked>();
    t->payload = N;
    // Order 1 fills word 900 and order 9 word 908, the same nine words that SetUp declares as
    // reference fields.
    s->setRef(kFirstStandInWord + N - 1, t);
    // The extra object is stored in no word, which makes it the one Tracked that the collection of
    // order 10 should finalise.
    if (N == 5) dropGarbage();
  }
  if (N == 10) {
    // Runs in the middle of the start-up, when the objects of orders 1 to 9 are held by their
    // static words and init has not returned yet.
    collect(ObjectManager::getInstance(), ObjectManager::kForced);
    // Copied at once, so that a finalize call later in the start-up would show as a difference
    // between the two counters.
    gFinalizedInCollection = Tracked::finalized;
    gKeptAcrossCollection = true;
    for (int i = 1; i <= 9; ++i) {
      Tracked* t = s->getObject<Tracked>(kFirstStandInWord + i - 1);
      // The null test comes first to guard the dereference; class and payload then show that the
      // word still leads to the same object and not to reused memory.
      gKeptAcrossCollection = gKeptAcrossCollection && t && t->classId() == Tracked::kClassId &&
                              t->payload == i;
    }
  }
}

// The sequence counts from 0 and orders from 1, hence N + 1: 0 to 16 become the orders 1 to 17.
template <int... N>
void registerStandIns(std::integer_sequence<int, N...>) {
  (StaticClass::registerInitializer(N + 1, &standIn<N + 1>), ...);
}

// Gives each test its own data root and an Application that is not started yet: a test first
// installs its data.bar, then calls start(). The initialiser registrations are static, so the
// fixture saves them and puts them back.
class Startup : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(root_.path().empty());
    // Has to precede start(), which looks for the archive below this root.
    env_.set("KM_DATA_ROOT", root_.path().c_str()).reload();
    // Must come before registerStandIns, which overwrites these entries; order i + 1 is kept at
    // index i.
    for (int i = 0; i < StaticClass::kInitializerCount; ++i) saved_[i] = StaticClass::initializer(i + 1);
    registerStandIns(std::make_integer_sequence<int, StaticClass::kInitializerCount>());
    // The reference table is built at start-up, so the words are declared before it; otherwise
    // setRef would log them as undeclared.
    StaticClass::declareReferenceWords({900, 901, 902, 903, 904, 905, 906, 907, 908});
    gOrder.clear();
    gKeptAcrossCollection = false;
    gFinalizedInCollection = -1;
    Tracked::finalized = 0;
  }
  void TearDown() override {
    // Closing comes before the registrations are restored; tests that have closed the application
    // themselves rely on a second close doing nothing.
    app_.close();
    for (int i = 0; i < StaticClass::kInitializerCount; ++i)
      StaticClass::registerInitializer(i + 1, saved_[i]);
  }

  // Runs kmkit (built beside the test programs); its exit code.
  int kmkit(const std::vector<std::string>& args) { return runKmkit(args, root_.path()).exit; }
  // The kit's data.bar of the files below `folder` (relative to the root).
  void installFolder(const std::string& folder) {
    ASSERT_EQ(kmkit({"install", root_.path(), root_.path() + "/" + folder}), 0);
  }
  // A data.bar whose "/constants.bin" the kit makes from `lines`.
  void installConstants(const std::vector<std::string>& lines) {
    std::string text;
    // The kit takes one constant per line, so the index in `lines` becomes the constant's index.
    for (const std::string& l : lines) text += l + "\n";
    std::filesystem::create_directories(root_.path() + "/files");
    // The text lies beside "files", not in it, so that it does not end up in the archive with
    // constants.bin.
    kit::writeFile(root_.path() + "/text.txt", Bytes(text.begin(), text.end()));
    ASSERT_EQ(kmkit({"constants", root_.path() + "/files/constants.bin", root_.path() + "/text.txt"}),
              0);
    installFolder("files");
  }
  // A data.bar holding `constants` as "constants.bin", as it stands.
  void installRawConstants(const Bytes& constants) {
    // Skips the kit's "constants" command, so that bytes which that command would not produce can
    // reach the loader.
    std::filesystem::create_directories(root_.path() + "/raw");
    kit::writeFile(root_.path() + "/raw/constants.bin", constants);
    installFolder("raw");
  }

  // False means that the start-up stopped; the tests of broken data then expect
  // Application::getInstance() to be null.
  bool start() {
    return app_.init(Application::kObjectHeapSize, Application::kDataHeapSize,
                     Application::Startup::kStaticStore);
  }

  // Returns a copy of the UTF-16 units. A missing constant gives "<null>", so a comparison fails
  // with a readable text instead of a crash.
  static std::u16string constant(int i) {
    String* s = StaticClass::constant(i);
    return s ? std::u16string(reinterpret_cast<const char16_t*>(s->units()), size_t(s->length()))
             : u"<null>";
  }

  // Members are destroyed in reverse order, so the application goes before the environment setting
  // and the folder it was started from.
  TempFolder root_;
  ScopedEnv env_;
  Application app_;
  StaticClass::Initializer saved_[StaticClass::kInitializerCount] = {};
};

TEST_F(Startup, ConstantsThenInitialisersInTheirOrder) {
  std::vector<std::string> lines;
  for (int i = 0; i < 300; ++i) lines.push_back("constant " + std::to_string(i));
  // After C++ escaping the line holds two backslashes, which the kit turns into one. The umlaut
  // and the sharp s check the way from UTF-8 to UTF-16 units.
  lines[0] = "Grüße \\\\ zero";
  installConstants(lines);
  LogCapture log;
  ASSERT_TRUE(start()) << log.text();
  EXPECT_EQ(StaticClass::getInstance()->constantCount(), 300);
  EXPECT_EQ(constant(0), u"Grüße \\ zero");
  EXPECT_EQ(constant(299), u"constant 299");
  std::vector<int> expected;
  for (int i = 1; i <= 17; ++i) expected.push_back(i);
  EXPECT_EQ(gOrder, expected);
  EXPECT_EQ(Application::getPendingException(), nullptr);

  // The constants are never collected; word 1589 keeps their array.
  String* zero = StaticClass::constant(0);
  EXPECT_FALSE(zero->header.collectable());
  // The address is kept in hidden form and the plain pointer cleared, so that this frame's own
  // reference is not what keeps the string alive.
  uintptr_t hidden = hide(zero);
  zero = nullptr;
  collect(app_.objectManager);
  EXPECT_FALSE(freedAt(hidden));

  std::string text = log.text();
  for (const char* line : {"new MemoryManagers", "new ObjectManager", "new StaticClass",
                           "Application::init"})
    EXPECT_NE(text.find(line), std::string::npos) << line;
  // The archive's index words were roots before the constants were read.
  EXPECT_EQ(text.find("not a declared reference field"), std::string::npos) << text;
}

TEST_F(Startup, TheRuntimeRegistersItsOwnThreeInitialisers) {
  std::vector<std::string> lines(300, "c");
  lines[281] = "some.key";
  lines[282] = "some value";
  installConstants(lines);
  // Leaves the saved functions at orders 1, 3 and 16 and null elsewhere; a null entry is logged as
  // missing and does not stop the start-up.
  for (int order = 1; order <= StaticClass::kInitializerCount; ++order)
    StaticClass::registerInitializer(
        order, order == 1 || order == 3 || order == 16 ? saved_[order - 1] : nullptr);
  LogCapture log;
  ASSERT_TRUE(start());
  const std::string text = log.text();
  EXPECT_NE(text.find("no static initialiser for VantoKM10"), std::string::npos);
  for (const char* own : {"java_lang_System", "java_lang_Boolean", "java_lang_Runtime"})
    EXPECT_EQ(text.find(std::string("no static initialiser for ") + own), std::string::npos)
        << own << "\n" << text;
  StaticClass* s = StaticClass::getInstance();
  Object* out = s->getRef(StaticClass::kSystemOutWord);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(out->classId(), cid::java_io_PrintStream);
  // Both words hold the same stream object, not two equal ones.
  EXPECT_EQ(s->getRef(StaticClass::kSystemErrWord), out);
  ASSERT_NE(s->getRef(StaticClass::kCurrentRuntimeWord), nullptr);
  EXPECT_EQ(s->getRef(StaticClass::kCurrentRuntimeWord)->classId(), cid::java_lang_Runtime);
  Object* properties = s->getRef(StaticClass::kSystemPropertiesWord);
  ASSERT_NE(properties, nullptr);
  EXPECT_EQ(properties->classId(), cid::java_util_Hashtable);
  // TRUE and FALSE: two Booleans in reference words, so every collection keeps them.
  struct Case {
    int word;
    java_lang_Boolean* field;
    uint8_t value;
  } cases[] = {{StaticClass::kBooleanTrueWord, java_lang_Boolean::TRUE_(), 1},
               {StaticClass::kBooleanFalseWord, java_lang_Boolean::FALSE_(), 0}};
  // The accessor and the static word must give the same object, since the word is what the
  // collector sees.
  for (const Case& c : cases) {
    ASSERT_NE(c.field, nullptr) << c.word;
    EXPECT_EQ(s->getRef(c.word), c.field);
    EXPECT_EQ(c.field->classId(), cid::java_lang_Boolean);
    EXPECT_EQ(c.field->value, c.value);
    EXPECT_TRUE(s->isReferenceWord(c.word));
  }
  EXPECT_NE(java_lang_Boolean::TRUE_(), java_lang_Boolean::FALSE_());
  // They are gone with the context.
  app_.close();
  // The accessors must not hand out pointers into a heap that the close has released.
  EXPECT_EQ(java_lang_Boolean::TRUE_(), nullptr);
  EXPECT_EQ(java_lang_Boolean::FALSE_(), nullptr);
}

// Orders 1 to 9 store nine objects and order 5 drops a tenth, so the collection in order 10 must
// finalise one and leave nine with their payloads.
TEST_F(Startup, ACollectionInsideAnInitialiserKeepsEarlierStaticFields) {
  installConstants({"zero"});
  ASSERT_TRUE(start());
  EXPECT_TRUE(gKeptAcrossCollection);
  EXPECT_EQ(gFinalizedInCollection, 1);  // the garbage of order 5 went, nothing else
  EXPECT_EQ(Tracked::finalized, 1);
}

TEST_F(Startup, AnEmptyConstantsFileGivesAnEmptyArray) {
  // Four zero bytes are a count of 0 with no string records after it.
  installRawConstants({0, 0, 0, 0});
  ASSERT_TRUE(start());
  EXPECT_EQ(StaticClass::getInstance()->constantCount(), 0);
  // The array object exists even with no elements, which sets this state apart from constants that
  // were never loaded.
  EXPECT_NE(StaticClass::getInstance()->rawWord(StaticClass::kConstantStringsWord).ref, nullptr);
  EXPECT_EQ(gOrder.size(), 17u);
}

TEST_F(Startup, AnExceptionLeftByAnInitialiserIsClearedAndLogged) {
  installConstants({"zero"});
  StaticClass::registerInitializer(3, [] { Application::setPendingException(newObject<Tracked>()); });
  LogCapture log;
  ASSERT_TRUE(start());
  EXPECT_EQ(Application::getPendingException(), nullptr);
  EXPECT_NE(log.text().find("static initialiser of java_lang_Boolean left exception class " +
                            std::to_string(Tracked::kClassId)),
            std::string::npos);
  EXPECT_EQ(gOrder.size(), 16u);  // all the others ran
}

TEST_F(Startup, CloseCallsDestroyAppThenFreesEverything) {
  installConstants({"zero"});
  ASSERT_TRUE(start());
  // Static because the hook is a lambda without captures, which can still reach a static local.
  static int destroyed = 0;
  destroyed = 0;
  // Counts a call only when it receives a MIDlet, so 1 also proves that m_midlet was still set
  // when the hook ran.
  Application::setDestroyAppHook([](Object* midlet) { destroyed += midlet != nullptr; });
  app_.m_midlet = newObject<Tracked>();
  LogCapture log;
  app_.close();
  // The hook is static too and would otherwise be called by later closes.
  Application::setDestroyAppHook(nullptr);
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(app_.staticClass, nullptr);
  EXPECT_EQ(StaticClass::getInstance(), nullptr);
  EXPECT_EQ(log.text().find("m_midlet is already NULL."), std::string::npos);
  EXPECT_NE(log.text().find("Application::destoryMIDlet"), std::string::npos);
  // A second close does nothing; without a MIDlet the line says so.
  app_.close();
  // The same Application can start again after a close; m_midlet is not set this time.
  ASSERT_TRUE(start());
  LogCapture again;
  app_.close();
  EXPECT_NE(again.text().find("m_midlet is already NULL."), std::string::npos);
}

// ---- broken start-up data -----------------------------------------------------------------

// "/constants.bin" as a count and raw string records.
Bytes constantsOf(int32_t count, const std::vector<Bytes>& records) {
  kit::ByteWriter w;
  // The count is written as given and may disagree with the records; -1 becomes the bytes FF FF FF
  // FF.
  w.be32(static_cast<uint32_t>(count));
  for (const Bytes& r : records) w.bytes(r);
  return w.take();
}

// Nothing is installed, so the root has no data.bar. The failure is logged at each level: archive,
// constants, then the start-up as a whole.
TEST_F(Startup, MissingArchiveStopsTheStartUp) {
  LogCapture log;
  EXPECT_FALSE(start());
  std::string text = log.text();
  EXPECT_NE(text.find("ResourceArchive: cannot open the archive"), std::string::npos) << text;
  EXPECT_NE(text.find("/constants.bin is missing from the archive"), std::string::npos) << text;
  EXPECT_NE(text.find("Application::init: the start-up failed"), std::string::npos) << text;
  EXPECT_TRUE(gOrder.empty());
  EXPECT_EQ(Application::getInstance(), nullptr);  // closed again
  EXPECT_EQ(Application::getPendingException(), nullptr);
}

TEST_F(Startup, ArchiveWithoutConstantsStopsTheStartUp) {
  std::filesystem::create_directories(root_.path() + "/other");
  // The archive itself can be opened here; it just holds another file.
  kit::writeFile(root_.path() + "/other/app.jad", Bytes{'x'});
  installFolder("other");
  LogCapture log;
  EXPECT_FALSE(start());
  EXPECT_NE(log.text().find("/constants.bin is missing from the archive"), std::string::npos);
  EXPECT_TRUE(gOrder.empty());
}

TEST_F(Startup, BrokenConstantsStopTheStartUpWithTheirLine) {
  // A well-formed record: a two-byte length, high byte first, then that many bytes of text, four
  // bytes in total.
  const Bytes ab = {0x00, 0x02, 'a', 'b'};
  struct Case {
    const char* what;
    Bytes file;
    const char* line;
  };
  // The expected lines follow from the bytes: a count of 3 with two records fails at index 2, a
  // length of 9 with one byte left fails at index 0, and a count of 2147483647 is refused against
  // the 4 bytes of `ab`. 0xF0 begins no character in modified UTF-8.
  const Case cases[] = {
      {"no count", {0x00, 0x00}, "/constants.bin has no string count (the file is cut short)"},
      {"fewer strings than the count", constantsOf(3, {ab, ab}),
       "string 2 of 3 in /constants.bin cannot be read (the file is cut short)"},
      {"a string cut short", constantsOf(1, {{0x00, 0x09, 'a'}}),
       "string 0 of 1 in /constants.bin cannot be read (the file is cut short)"},
      {"a huge count", constantsOf(0x7FFFFFFF, {ab}),
       "/constants.bin cannot hold 2147483647 strings in 4 bytes"},
      {"a negative count", constantsOf(-1, {}), "/constants.bin cannot hold -1 strings in 0 bytes"},
      {"malformed text", constantsOf(2, {ab, {0x00, 0x01, 0xF0}}),
       "string 1 of 2 in /constants.bin cannot be read (not modified UTF-8)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(root_.path() + "/raw");
    installRawConstants(c.file);
    // A new capture per case, so that a line logged by an earlier case can't satisfy this one.
    LogCapture log;
    EXPECT_FALSE(start());
    std::string text = log.text();
    EXPECT_NE(text.find(c.line), std::string::npos) << text;
    EXPECT_NE(text.find("start-up stopped: the constant strings could not be loaded"),
              std::string::npos);
    // The constants are loaded before the first initialiser, so a failure there leaves all of them
    // uncalled.
    EXPECT_TRUE(gOrder.empty());
    EXPECT_EQ(Application::getInstance(), nullptr);
    EXPECT_EQ(Application::getPendingException(), nullptr);
  }
}

}  // namespace
}  // namespace rt
