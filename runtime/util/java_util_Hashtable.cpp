/*
 * A chained hash table whose public operations hold the object's monitor, together with the
 * enumerator that walks it. get, containsKey, put and remove all locate a key through find, which
 * also reports the bucket and the preceding entry for linking and unlinking. put enlarges the
 * table through rehash once count reaches the threshold. Enumerators keep their own reference to
 * the table array and take no lock while they walk, and toString runs two of them side by side.
 */
#include "runtime/util/java_util_Hashtable.h"

#include "runtime/core/Application.h"
#include "runtime/core/Array.h"
#include "runtime/core/Exceptions.h"
#include "runtime/core/ObjectManager.h"
#include "runtime/core/StaticClass.h"
#include "runtime/io/Synchronized.h"
#include "runtime/lang/String.h"
#include "runtime/lang/StringBuffer.h"

namespace {

constexpr int32_t kDefaultCapacity = 11;
// The constant strings of the text form.
constexpr int32_t kConstantKeyValue = 20;
constexpr int32_t kConstantOpen = 253;
constexpr int32_t kConstantSeparator = 254;
constexpr int32_t kConstantClose = 255;
constexpr int32_t kConstantNoSuchElement = 256;

// Three quarters of the capacity, rounded down: 11 gives 8 and 1 gives 0. The 64 bit parameter
// keeps the product from overflowing.
int32_t thresholdOf(int64_t capacity) { return static_cast<int32_t>(capacity * 75 / 100); }

int32_t bucketOf(int32_t hash, int32_t buckets) {
  // Clearing the sign bit keeps the bucket from being negative: hash -1 becomes 2147483647, which
  // is bucket 1 of 11.
  return static_cast<int32_t>((static_cast<uint32_t>(hash) & 0x7FFFFFFFu) %
                              static_cast<uint32_t>(buckets));
}

java_util_HashtableEntry* head(ObjectArray* table, int32_t bucket) {
  return static_cast<java_util_HashtableEntry*>(ObjectArray::get(table, bucket));
}

}  // namespace

KM_INSTANCE_FACTORY(java_util_Hashtable);
KM_INSTANCE_FACTORY(java_util_HashtableEntry);
KM_INSTANCE_FACTORY(java_util_Hashtable_HashtableEnumerator);

// ---- java_util_Hashtable ---------------------------------------------------------------

void java_util_Hashtable::init(int32_t capacity) {
  Object::init();
  if (capacity < 0) {
    throwNew(cid::java_lang_IllegalArgumentException);
    return;
  }
  // bucketOf divides by the table length, so there must be at least one bucket. The threshold is
  // then 0, and the first put grows the table to 3 buckets.
  if (capacity == 0) capacity = 1;
  table = ObjectArray::newArray(capacity);
  threshold = thresholdOf(capacity);
}

void java_util_Hashtable::init() { init(kDefaultCapacity); }

// Sets previous to the entry before the match, or to null when the match heads its chain. bucket
// is written only when there is a usable table, which is why put gives it a starting value. The
// callers hold the monitor.
java_util_HashtableEntry* java_util_Hashtable::find(Object* key, int32_t hash, int32_t* bucket,
                                                    java_util_HashtableEntry** previous) {
  *previous = nullptr;
  if (!nullCheck(table) || table->length <= 0) return nullptr;
  *bucket = bucketOf(hash, table->length);
  for (java_util_HashtableEntry* e = head(table, *bucket); e; *previous = e, e = e->next) {
    // The stored hash is compared first, so equals is called just for keys whose full hash
    // matches, not for all that share the bucket.
    if (e->hash == hash && e->key->equals(key)) return e;
  }
  return nullptr;
}

Object* java_util_Hashtable::get(Object* key) {
  KM_SYNCHRONIZED(this);
  if (!nullCheck(key)) return nullptr;
  int32_t bucket;
  java_util_HashtableEntry* previous;
  java_util_HashtableEntry* e = find(key, key->hashCode(), &bucket, &previous);
  return e ? e->value : nullptr;
}

bool java_util_Hashtable::containsKey(Object* key) {
  KM_SYNCHRONIZED(this);
  if (!nullCheck(key)) return false;
  int32_t bucket;
  java_util_HashtableEntry* previous;
  return find(key, key->hashCode(), &bucket, &previous) != nullptr;
}

Object* java_util_Hashtable::put(Object* key, Object* value) {
  KM_SYNCHRONIZED(this);
  if (!value) {
    throwNew(cid::java_lang_NullPointerException);
    return nullptr;
  }
  if (!nullCheck(key)) return nullptr;
  const int32_t hash = key->hashCode();
  int32_t bucket = 0;
  java_util_HashtableEntry* previous;
  if (java_util_HashtableEntry* e = find(key, hash, &bucket, &previous)) {
    // Replacing a value keeps the entry and its old key object, and count does not change.
    Object* old = e->value;
    e->value = value;
    return old;
  }
  if (!table) return nullptr;
  // Tested before the entry is added: with 11 buckets the threshold is 8, so the ninth key makes
  // the table grow to 23.
  if (count >= threshold) {
    rehash();
    // The bucket found above belongs to the old table, so the search starts again. This ends even
    // if growing failed, because rehash then raises the threshold to the maximum.
    return put(key, value);  // the monitor is recursive
  }
  java_util_HashtableEntry* e = newObject<java_util_HashtableEntry>();
  if (!e) return nullptr;
  e->hash = hash;
  e->key = key;
  e->value = value;
  // New entries go to the front of their chain, so no walk to its end is needed.
  e->next = head(table, bucket);
  ObjectArray::set(table, bucket, e);
  ++count;
  return nullptr;
}

Object* java_util_Hashtable::remove(Object* key) {
  KM_SYNCHRONIZED(this);
  if (!nullCheck(key)) return nullptr;
  int32_t bucket;
  java_util_HashtableEntry* previous;
  java_util_HashtableEntry* e = find(key, key->hashCode(), &bucket, &previous);
  if (!e) return nullptr;
  if (previous)
    previous->next = e->next;
  else
    ObjectArray::set(table, bucket, e->next);
  // The removed entry keeps its own next link, so an enumerator standing on it can still go on
  // along the chain.
  --count;
  return e->value;
}

// Values are not hashed, so this walks every chain until one matches.
bool java_util_Hashtable::contains(Object* value) {
  KM_SYNCHRONIZED(this);
  if (!value) {
    throwNew(cid::java_lang_NullPointerException);
    return false;
  }
  if (!nullCheck(table)) return false;
  for (int32_t i = table->length - 1; i >= 0; --i)
    for (java_util_HashtableEntry* e = head(table, i); e; e = e->next)
      if (e->value->equals(value)) return true;
  return false;
}

void java_util_Hashtable::clear() {
  KM_SYNCHRONIZED(this);
  if (!nullCheck(table)) return;
  // The array and its threshold stay, so a cleared table keeps the size it has grown to.
  for (int32_t i = table->length - 1; i >= 0; --i) ObjectArray::set(table, i, nullptr);
  count = 0;
}

void java_util_Hashtable::rehash() {
  ObjectArray* old = table;
  const int32_t oldCapacity = old->length;
  // Computed in 64 bits, since doubling a large capacity would overflow int32 before the limit
  // test below.
  const int64_t newCapacity = int64_t{oldCapacity} * 2 + 1;
  ObjectArray* grown =
      newCapacity <= INT32_MAX ? ObjectArray::newArray(static_cast<int32_t>(newCapacity)) : nullptr;
  if (!grown || !grown->elements()) {
    // The table cannot grow: the entries stay where they are, and later keys
    // go into the same buckets.
    threshold = INT32_MAX;
    return;
  }
  threshold = thresholdOf(newCapacity);
  table = grown;
  for (int32_t i = oldCapacity - 1; i >= 0; --i) {
    java_util_HashtableEntry* e = head(old, i);
    while (e) {
      // Must be read before the entry is linked into its new chain, which overwrites next;
      // otherwise the rest of the old chain would be lost.
      java_util_HashtableEntry* next = e->next;
      // Uses the hash stored in the entry, so no key's hashCode is called again. The entries
      // themselves are moved, and count stays the same.
      const int32_t bucket = bucketOf(e->hash, grown->length);
      e->next = head(grown, bucket);
      ObjectArray::set(grown, bucket, e);
      e = next;
    }
  }
}

java_util_Enumeration* java_util_Hashtable::enumerate(bool keys) {
  auto* e = newObject<java_util_Hashtable_HashtableEnumerator>(this, keys);
  return e ? static_cast<java_util_Enumeration*>(e) : nullptr;
}

java_util_Enumeration* java_util_Hashtable::keys() {
  // The monitor covers the making of the enumerator, not its later use.
  KM_SYNCHRONIZED(this);
  return enumerate(true);
}

java_util_Enumeration* java_util_Hashtable::elements() {
  KM_SYNCHRONIZED(this);
  return enumerate(false);
}

String* java_util_Hashtable::toString() {
  KM_SYNCHRONIZED(this);
  // -1 for an empty table: the loop is skipped and the text is just the opening and closing
  // strings.
  const int32_t max = size() - 1;
  StringBuffer* text = newObject<StringBuffer>(16);
  if (!text) return nullptr;
  text->append(StaticClass::constant(kConstantOpen));
  // Both enumerators start on the same table and go through it in the same order, so the n-th key
  // belongs to the n-th value. The monitor held here keeps the synchronized operations of other
  // threads from coming between.
  java_util_Enumeration* k = enumerate(true);
  java_util_Enumeration* v = enumerate(false);
  if (!k || !v) return nullptr;
  for (int32_t i = 0; i <= max; ++i) {
    Object* key = k->nextElement();
    // nextElement returns null after raising, so the exception is looked for before the result is
    // used.
    if (Application::getPendingException()) return nullptr;
    Object* value = v->nextElement();
    if (Application::getPendingException()) return nullptr;
    StringBuffer* pair = newObject<StringBuffer>(16);
    if (!pair) return nullptr;
    pair->append(key->toString());
    pair->append(StaticClass::constant(kConstantKeyValue));
    pair->append(value->toString());
    text->append(pair->toString());
    if (i < max) text->append(StaticClass::constant(kConstantSeparator));
  }
  text->append(StaticClass::constant(kConstantClose));
  return text->toString();
}

// ---- java_util_Hashtable_HashtableEnumerator ----------------------------------------------

void java_util_Hashtable_HashtableEnumerator::init(java_util_Hashtable* from, bool yieldKeys) {
  Object::init();
  keys = yieldKeys ? 1 : 0;
  table = from->table;
  // Starts one past the last bucket and counts down, so the last bucket is visited first.
  index = table ? table->length : 0;
  entry = nullptr;
  owner = from;
}

void* java_util_Hashtable_HashtableEnumerator::getInterface(int32_t interfaceId) {
  if (interfaceId == cid::java_util_Enumeration) return static_cast<java_util_Enumeration*>(this);
  return nullptr;
}

// Moves down over empty buckets until it has an entry. Once one is waiting, further calls change
// nothing, so it can be asked repeatedly without skipping elements.
bool java_util_Hashtable_HashtableEnumerator::hasMoreElements() {
  while (!entry && index > 0) entry = head(table, --index);
  return entry != nullptr;
}

Object* java_util_Hashtable_HashtableEnumerator::nextElement() {
  // This call also does the advancing, so nextElement works without a separate hasMoreElements
  // before it.
  if (!hasMoreElements()) {
    throwNew(cid::java_util_NoSuchElementException,
             StaticClass::constant(kConstantNoSuchElement));
    return nullptr;
  }
  java_util_HashtableEntry* e = entry;
  // Steps along the chain at once; a null here makes the next call look in the lower buckets.
  entry = e->next;
  return keys ? e->key : e->value;
}
