// java_util_Hashtable: bucket counts and growth, replacement, buckets of
// negative hashes, null values, chains through removal and collection, the
// text form and both enumerations.
#include "runtime/util/java_util_Hashtable.h"

#include <string>
#include <vector>

#include "tests/support/runtime/RuntimeTestSupport.h"
#include "runtime/core/StaticClass.h"
#include "runtime/lang/String.h"
#include "runtime/lang/java_lang_Integer.h"
#include "runtime/thread/MonitorTable.h"

namespace rt {
namespace {

// A key with a chosen hash code, equal only to itself.
class HashKey : public Object {
  KM_CLASS(HashKey, standin::kHashKey, Object)
 public:
  int32_t hash;
  void init(int32_t h) { hash = h; }
  // Choosing the hash lets a test pick the bucket. Two keys with the same hash still stay separate
  // entries.
  int32_t hashCode() override { return hash; }
};

java_lang_Integer* integer(int32_t v) { return newObject<java_lang_Integer>(v); }

std::string text(String* s) {
  return s ? String::toNativeString(s) : "<null>";
}

// Returns the class id of the pending exception, or 0 when there is none, and clears it so that
// the next check and TearDown start clean.
int pendingClass() {
  Object* e = Application::getPendingException();
  Application::setPendingException(nullptr);
  return e ? e->classId() : 0;
}

// The constant strings that the table's text and its exceptions use.
class Tables : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    installConstantStrings(
        app, {{1, "default"}, {20, "="}, {253, "{"}, {254, ", "}, {255, "}"}, {256, "no more"}});
  }
  void TearDown() override {
    EXPECT_EQ(Application::getPendingException(), nullptr);
    RuntimeTest::TearDown();
  }
  static int32_t buckets(java_util_Hashtable* t) { return t->table->length; }
};

TEST_F(Tables, BucketCountsAndGrowth) {
  struct Case {
    int32_t capacity;  // -1: the default constructor
    int32_t keys;      // distinct keys put
    int32_t buckets;
    int32_t threshold;
  };
  // The threshold is three quarters of the bucket count, rounded down, and growth goes from n to
  // 2n + 1 buckets. A new key triggers it when the count has already reached the threshold: with
  // 11 buckets and threshold 8 the 8th key still fits and the 9th gives 23 buckets. Capacity 0 is
  // raised to one bucket with threshold 0, so its first key grows it at once.
  const Case cases[] = {
      {-1, 0, 11, 8}, {-1, 8, 11, 8},  {-1, 9, 23, 17}, {-1, 18, 47, 35},
      {0, 0, 1, 0},   {0, 1, 3, 2},    {0, 3, 7, 5},    {1, 1, 3, 2},
      {4, 3, 4, 3},   {4, 4, 9, 6},    {4, 7, 19, 14},  {100, 75, 100, 75},
  };
  for (const Case& c : cases) {
    java_util_Hashtable* t = c.capacity < 0 ? newObject<java_util_Hashtable>()
                                            : newObject<java_util_Hashtable>(c.capacity);
    for (int32_t k = 0; k < c.keys; ++k) t->put(integer(k), integer(-k));
    SCOPED_TRACE(testing::Message() << "capacity " << c.capacity << ", " << c.keys << " keys");
    EXPECT_EQ(buckets(t), c.buckets);
    EXPECT_EQ(t->threshold, c.threshold);
    EXPECT_EQ(t->size(), c.keys);
    // Each key is looked up through a new Integer after any growth. Growing changes the bucket,
    // since key 12 sits in bucket 1 of 11 but in bucket 12 of 23, so entries must be placed again
    // and not just copied across.
    for (int32_t k = 0; k < c.keys; ++k) {
      auto* v = static_cast<java_lang_Integer*>(t->get(integer(k)));
      ASSERT_NE(v, nullptr) << k;
      EXPECT_EQ(v->value, -k);
    }
  }
}

TEST_F(Tables, ReplacingAKeyKeepsTheCountAndDoesNotGrow) {
  java_util_Hashtable* t = newObject<java_util_Hashtable>();
  for (int32_t k = 0; k < 8; ++k) t->put(integer(k), integer(k));
  // The table has to be exactly full here, so that a put which checked the threshold before
  // looking for the key would grow it.
  ASSERT_EQ(t->size(), t->threshold);
  java_lang_Integer* fresh = integer(100);
  auto* old = static_cast<java_lang_Integer*>(t->put(integer(3), fresh));
  ASSERT_NE(old, nullptr);
  EXPECT_EQ(old->value, 3);
  EXPECT_EQ(t->size(), 8);
  EXPECT_EQ(buckets(t), 11);
  EXPECT_EQ(t->get(integer(3)), fresh);
  EXPECT_EQ(t->put(integer(8), fresh), nullptr);  // the 9th distinct key grows it
  EXPECT_EQ(buckets(t), 23);
}

TEST_F(Tables, IntegerKeysMatchByValueOtherObjectsByIdentity) {
  java_util_Hashtable* t = newObject<java_util_Hashtable>(4);
  Tracked* a = newObject<Tracked>();
  Tracked* b = newObject<Tracked>();
  t->put(integer(7), a);
  EXPECT_EQ(t->get(integer(7)), a);
  EXPECT_TRUE(t->containsKey(integer(7)));
  t->put(a, b);
  EXPECT_EQ(t->get(a), b);
  // b is in the table only as the value of a, so looking it up as a key finds nothing.
  EXPECT_EQ(t->get(b), nullptr);
  EXPECT_FALSE(t->containsKey(b));
  String* name = String::fromCString("name");
  t->put(name, a);
  EXPECT_EQ(t->get(String::fromCString("name")), a);  // a String by its text
}

TEST_F(Tables, ANegativeHashLandsInItsBucket) {
  java_util_Hashtable* t = newObject<java_util_Hashtable>();
  for (int32_t hash : {-5, INT32_MIN, -1}) {
    HashKey* k = newObject<HashKey>(hash);
    t->put(k, k);
    // The sign bit is masked off, because negating would leave INT32_MIN negative. The three
    // hashes give buckets 8, 0 and 1, so each key is alone in its bucket and must be the head.
    const int32_t bucket = int32_t((uint32_t(hash) & 0x7FFFFFFF) % 11u);
    auto* head = static_cast<java_util_HashtableEntry*>(ObjectArray::get(t->table, bucket));
    ASSERT_NE(head, nullptr) << hash;
    EXPECT_EQ(head->key, k);
    EXPECT_EQ(t->get(k), k);
  }
}

TEST_F(Tables, ANullValueRaisesAndLeavesTheTableAsItWas) {
  java_util_Hashtable* t = newObject<java_util_Hashtable>();
  t->put(integer(1), integer(10));
  // put also returns null for a key that was not there before, so only the pending exception shows
  // the failure. The count must stay at 1.
  EXPECT_EQ(t->put(integer(2), nullptr), nullptr);
  EXPECT_EQ(pendingClass(), cid::java_lang_NullPointerException);
  EXPECT_EQ(t->size(), 1);
  EXPECT_EQ(t->get(integer(2)), nullptr);
  EXPECT_NE(t->get(integer(1)), nullptr);
  // Searching for null raises as well; false alone would look like an ordinary miss.
  EXPECT_FALSE(t->contains(nullptr));
  EXPECT_EQ(pendingClass(), cid::java_lang_NullPointerException);
  newObject<java_util_Hashtable>(-1);
  EXPECT_EQ(pendingClass(), cid::java_lang_IllegalArgumentException);
}

TEST_F(Tables, RemovalFromEveryPlaceInAChain) {
  // Three keys of one bucket: the chain is newest first.
  for (int victim = 0; victim < 3; ++victim) {
    java_util_Hashtable* t = newObject<java_util_Hashtable>();
    // All three hashes leave 3 when divided by 11. With the newest entry first, the chain is 25,
    // 14, 3, so victim 0 is the tail, 1 the middle and 2 the head.
    HashKey* keys[3] = {newObject<HashKey>(3), newObject<HashKey>(14), newObject<HashKey>(25)};
    for (int i = 0; i < 3; ++i) t->put(keys[i], integer(i));
    auto* removed = static_cast<java_lang_Integer*>(t->remove(keys[victim]));
    ASSERT_NE(removed, nullptr);
    EXPECT_EQ(removed->value, victim);
    EXPECT_EQ(t->size(), 2);
    // Removing the key again must find nothing, and the other two must still be reachable, which
    // fails if unlinking cuts the chain or drops its head.
    EXPECT_EQ(t->remove(keys[victim]), nullptr);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(t->get(keys[i]) != nullptr, i != victim) << victim << i;
  }
}

TEST_F(Tables, EveryWayOutLeavesTheMonitor) {
  // Capacity 0 gives threshold 0, which forces the first put through the growing path.
  java_util_Hashtable* t = newObject<java_util_Hashtable>(0);
  t->put(integer(1), integer(1));  // grows, then puts again inside the monitor
  t->put(integer(2), nullptr);     // raises
  EXPECT_EQ(pendingClass(), cid::java_lang_NullPointerException);
  t->contains(nullptr);
  EXPECT_EQ(pendingClass(), cid::java_lang_NullPointerException);
  t->get(integer(1));
  t->remove(integer(9));
  t->toString();
  t->keys();
  EXPECT_EQ(MonitorTable::holdCount(t), 0u);
  // Holding the monitor on purpose shows that holdCount does react to this table, so the 0 above
  // means something.
  MonitorGuard held(t);
  EXPECT_EQ(MonitorTable::holdCount(t), 1u);
}

TEST_F(Tables, ContainsAndClear) {
  java_util_Hashtable* t = newObject<java_util_Hashtable>(4);
  t->put(integer(1), integer(10));
  t->put(integer(2), integer(20));
  EXPECT_TRUE(t->contains(integer(20)));
  // contains searches the values; 2 is present only as a key.
  EXPECT_FALSE(t->contains(integer(2)));
  t->clear();
  EXPECT_TRUE(t->isEmpty());
  // Clearing drops the entries but keeps the bucket array at its size.
  EXPECT_EQ(buckets(t), 4);
  EXPECT_EQ(t->get(integer(1)), nullptr);
}

TEST_F(Tables, TextForm) {
  java_util_Hashtable* t = newObject<java_util_Hashtable>();
  EXPECT_EQ(text(t->toString()), "{}");
  t->put(String::fromCString("k"), String::fromCString("v"));
  EXPECT_EQ(text(t->toString()), "{k=v}");
  t->put(integer(1), integer(2));  // bucket 1, below "k" (107 % 11 = 8)
  EXPECT_EQ(text(t->toString()), "{k=v, 1=2}");
}

TEST_F(Tables, EnumerationsRunFromTheLastBucketDownAndEachChainFromItsHead) {
  java_util_Hashtable* t = newObject<java_util_Hashtable>();
  // Key 12 is put after 1 and so heads bucket 1. Going down from bucket 10 gives 10, 5, 12, 1, and
  // elements must follow the same order for keys and values to pair up.
  for (int32_t k : {1, 12, 5, 10}) t->put(integer(k), integer(-k));  // 1 and 12 share bucket 1
  std::vector<int32_t> keys, values;
  java_util_Enumeration* e = t->keys();
  while (e->hasMoreElements()) keys.push_back(static_cast<java_lang_Integer*>(e->nextElement())->value);
  java_util_Enumeration* v = t->elements();
  while (v->hasMoreElements()) values.push_back(static_cast<java_lang_Integer*>(v->nextElement())->value);
  EXPECT_EQ(keys, (std::vector<int32_t>{10, 5, 12, 1}));
  EXPECT_EQ(values, (std::vector<int32_t>{-10, -5, -12, -1}));

  // nextElement without hasMoreElements, and past the end.
  java_util_Enumeration* n = t->keys();
  // nextElement has to find the next entry by itself, since callers may skip hasMoreElements. The
  // fifth call returns null and leaves an exception pending.
  for (int i = 0; i < 4; ++i) EXPECT_NE(n->nextElement(), nullptr);
  EXPECT_EQ(n->nextElement(), nullptr);
  Object* thrown = Application::getPendingException();
  ASSERT_NE(thrown, nullptr);
  EXPECT_EQ(thrown->classId(), cid::java_util_NoSuchElementException);
  EXPECT_EQ(text(thrown->toString()), "no more");
  Application::setPendingException(nullptr);

  // The enumerator is reached as interface 60.
  auto* object = static_cast<java_util_Hashtable_HashtableEnumerator*>(n);
  // The lookup must return the address of the interface part, which need not equal that of the
  // whole object, and null for an interface that the class lacks.
  EXPECT_EQ(object->getInterface(cid::java_util_Enumeration), static_cast<void*>(n));
  EXPECT_EQ(object->getInterface(cid::java_lang_Runnable), nullptr);
}

// Kept out of line and returning the table in hidden form, so that the pointers used to fill it
// belong to a frame that has ended before the collection. What keeps the table alive is then the
// root slot.
__attribute__((noinline)) uintptr_t filledTable(int32_t n) {
  java_util_Hashtable* t = newObject<java_util_Hashtable>();
  for (int32_t k = 0; k < n; ++k) t->put(integer(k * 11), integer(k));  // all in one chain at first
  return hide(t);
}

__attribute__((noinline)) int32_t countFound(uintptr_t table, int32_t n) {
  java_util_Hashtable* t = unhide<java_util_Hashtable>(table);
  int32_t found = 0;
  for (int32_t k = 0; k < n; ++k) {
    auto* v = static_cast<java_lang_Integer*>(t->get(integer(k * 11)));
    // Counts a key only when its own value comes back, so lost entries and mixed-up ones both
    // lower the total.
    found += v && v->value == k;
  }
  return found;
}

TEST_F(Tables, EveryEntryOfAChainSurvivesACollection) {
  Object* root = nullptr;
  om->addRootSlots(ObjectManager::kStaticFields, &root, 1);
  uintptr_t t = filledTable(60);
  // The slot was registered while null and must hold the table before collect runs.
  root = unhide(t);
  collect(om);
  EXPECT_EQ(countFound(t, 60), 60);
  // The slot is a local variable, so it has to be unregistered before the function returns;
  // otherwise the manager would keep the address of a dead variable.
  om->removeRootSlots(ObjectManager::kStaticFields, &root);
}

}  // namespace
}  // namespace rt
