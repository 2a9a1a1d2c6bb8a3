// The static store: typed words, the reference words as the collector's
// roots, the constant-string lookup and the initialiser registrations.
#include "runtime/core/StaticClass.h"

#include "tests/support/runtime/RuntimeTestSupport.h"

namespace rt {
namespace {

// RuntimeTest starts the application, so its SetUp must run first; `store` is borrowed from app
// and is valid until app closes.
class StaticStore : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    store = app.staticClass;
    ASSERT_NE(store, nullptr);
    ASSERT_EQ(StaticClass::getInstance(), store);
  }
  StaticClass* store = nullptr;
};

// A word that no class of the runtime declares, and one that the test
// declares as a reference field.
constexpr int kPlainWord = 700;
// Differs from kPlainWord because a declaration is static and carries over to later start-ups,
// while other tests need word 700 undeclared.
constexpr int kDeclaredWord = 701;

// Out of line and returning a hidden address, so that the caller holds no plain pointer that could
// keep the object alive instead of the word.
__attribute__((noinline)) uintptr_t storeNewTracked(StaticClass* s, int word) {
  Tracked* t = newObject<Tracked>();
  t->payload = word;
  s->setRef(word, t);
  return hide(t);
}

TEST_F(StaticStore, NumbersFillTheWholeWord) {
  // Fills the upper half with nonzero bits first. setInt must then write all 64 bits,
  // sign-extended, for getLong to read -2 as well.
  store->setDouble(kPlainWord, -1.5);
  store->setInt(kPlainWord, -2);
  EXPECT_EQ(store->getInt(kPlainWord), -2);
  EXPECT_EQ(store->getLong(kPlainWord), -2);  // no stale bits of the double
  store->setFloat(kPlainWord, 0.5f);
  EXPECT_EQ(store->getFloat(kPlainWord), 0.5f);
  // A float leaves the upper half zero, whatever was in the word before.
  EXPECT_EQ(store->rawWord(kPlainWord).bits >> 32, 0u);
  // This value needs 33 bits, so a store of just the low half would lose the top one; the next
  // word must stay untouched.
  store->setLong(kPlainWord, int64_t{0x123456789});
  EXPECT_EQ(store->getLong(kPlainWord), int64_t{0x123456789});
  EXPECT_EQ(store->getLong(kPlainWord + 1), 0);
}

TEST_F(StaticStore, WordsOutsideTheFieldsAreLoggedAndLeftAlone) {
  // One below the range, the first word past the fields, a word the store keeps for itself, and
  // one far outside.
  for (int word : {-1, StaticClass::kFieldWords, StaticClass::kConstantStringsWord, 100000}) {
    LogCapture log;
    store->setInt(word, 5);
    EXPECT_EQ(store->getInt(word), 0);
    EXPECT_NE(log.text().find("no static field word " + std::to_string(word)), std::string::npos);
  }
  // The refused write of 5 must not have reached the constants word, which is still zero as this
  // test installs no constants.
  EXPECT_EQ(store->rawWord(StaticClass::kConstantStringsWord).bits, 0u);
}

TEST_F(StaticStore, TheFixedReferenceWordsAreInTheTable) {
  for (int word : {0, 664, 1164, 1165, 1166, 1168, 1172, 1173, 1174, 1175})
    EXPECT_TRUE(store->isReferenceWord(word)) << word;
  EXPECT_FALSE(store->isReferenceWord(kPlainWord));
  // The table holds the words' addresses, the first one word 0's.
  EXPECT_EQ(store->rawWord(StaticClass::kReferenceTable).address, &store->words()[0]);
  // The entry after the last address is zero, which marks the end of the table.
  EXPECT_EQ(store->rawWord(StaticClass::kReferenceTable + store->referenceCount()).bits, 0u);
}

TEST_F(StaticStore, TheClassRecordWordsPointAtTheRecords) {
  // The record words lie 7 apart, so id 63 is at offset 441 and id 139 at offset 973 from the
  // first.
  for (int id : {0, 63, 139})
    EXPECT_EQ(store->rawWord(StaticClass::kClassRecordWords + 7 * id).address, Class::forId(id));
}

TEST_F(StaticStore, AReferenceWordKeepsItsObjectAcrossCollections) {
  Tracked::finalized = 0;
  uintptr_t kept = storeNewTracked(store, StaticClass::kSystemPropertiesWord);
  collect(om);
  EXPECT_FALSE(freedAt(kept));
  EXPECT_EQ(Tracked::finalized, 0);
  // Clearing the word removes the last reference, so the same object must go in the next
  // collection; this shows that the word alone had kept it.
  store->setRef(StaticClass::kSystemPropertiesWord, nullptr);
  collect(om);
  EXPECT_TRUE(freedAt(kept));
}

// setRef does not refuse an undeclared word: it logs the word and adds it to the table, since the
// collector would otherwise miss the object.
TEST_F(StaticStore, AReferenceInAnUndeclaredWordBecomesARoot) {
  LogCapture log;
  uintptr_t kept = storeNewTracked(store, kPlainWord);
  EXPECT_NE(log.text().find("word 700 is not a declared reference field"), std::string::npos);
  EXPECT_TRUE(store->isReferenceWord(kPlainWord));
  collect(om);
  EXPECT_FALSE(freedAt(kept));
}

TEST_F(StaticStore, ANumberIsNotStoredInAReferenceWord) {
  uintptr_t kept = storeNewTracked(store, StaticClass::kActorTypeTableWord);
  LogCapture log;
  store->setInt(StaticClass::kActorTypeTableWord, 0x1234);
  EXPECT_NE(log.text().find("word 0 holds a reference"), std::string::npos);
  EXPECT_EQ(store->getRef(StaticClass::kActorTypeTableWord), unhide(kept));
  // Had 0x1234 been written, this collection would follow it as an object pointer.
  collect(om);  // the collector reads the word as an object
  EXPECT_FALSE(freedAt(kept));
}

// Does not use the fixture, whose SetUp would start the application before the declaration is
// made.
TEST(StaticStoreDeclarations, DeclaredWordsJoinTheTableOfTheNextStartUp) {
  // The two words outside the field range are dropped, while the valid one in the same list is
  // still taken.
  StaticClass::declareReferenceWords({kDeclaredWord, -3, StaticClass::kFieldWords});
  EXPECT_TRUE(StaticClass::isDeclaredReferenceWord(kDeclaredWord));
  EXPECT_FALSE(StaticClass::isDeclaredReferenceWord(StaticClass::kFieldWords));
  Application app;
  ASSERT_TRUE(app.init());
  EXPECT_TRUE(app.staticClass->isReferenceWord(kDeclaredWord));
  app.close();
}

// Tracked objects can stand in for strings because the lookup tests compare pointers and never
// read any text.
__attribute__((noinline)) uintptr_t installConstants(StaticClass* s, int n) {
  ObjectArray* a = ObjectArray::newArray(n);
  for (int i = 0; i < n; ++i) ObjectArray::set(a, i, newObject<Tracked>());
  s->setConstantStrings(a);
  return hide(a);
}

TEST_F(StaticStore, ConstantLookupChecksTheArrayAndTheIndex) {
  {
    LogCapture log;
    // Without an installed array the lookup logs a NullPointer and returns null.
    EXPECT_EQ(store->getConstantString(0), nullptr);
    EXPECT_NE(log.text().find("NullPointer"), std::string::npos);
  }
  uintptr_t constants = installConstants(store, 3);
  EXPECT_EQ(store->constantCount(), 3);
  EXPECT_EQ(reinterpret_cast<Object*>(store->getConstantString(2)),
            ObjectArray::get(unhide<ObjectArray>(constants), 2));
  // Below the range, equal to the length, and an index that times four would wrap to 0 in 32 bits;
  // the check must compare the index itself.
  for (int index : {-1, 3, 1 << 30}) {
    LogCapture log;
    EXPECT_EQ(StaticClass::constant(index), nullptr);
    EXPECT_NE(log.text().find("no constant " + std::to_string(index) + " of 3"),
              std::string::npos);
  }
  collect(om);  // word 1589 is a root
  EXPECT_FALSE(freedAt(constants));
  EXPECT_NE(store->getConstantString(0), nullptr);
}

TEST(StaticStoreRegistrations, OrdersAreOneToSeventeen) {
  EXPECT_FALSE(StaticClass::registerInitializer(0, [] {}));
  EXPECT_FALSE(StaticClass::registerInitializer(18, [] {}));
  EXPECT_EQ(StaticClass::initializerClass(1), cid::java_lang_System);
  EXPECT_EQ(StaticClass::initializerClass(7), cid::DEF);
  EXPECT_EQ(StaticClass::initializerClass(10), cid::cGame);
  EXPECT_EQ(StaticClass::initializerClass(17), cid::SoundPlayer);
  // Registrations are shared by the whole test program, so the previous one is put back at the
  // end.
  StaticClass::Initializer old = StaticClass::initializer(5);
  // The plus turns the lambda into a plain function pointer, which can be compared with the
  // registered one.
  auto fn = +[] {};
  EXPECT_TRUE(StaticClass::registerInitializer(5, fn));
  EXPECT_EQ(StaticClass::initializer(5), fn);
  StaticClass::registerInitializer(5, old);
}

}  // namespace
}  // namespace rt
