// java_util_Hashtable: the synchronized map from key objects to value objects
// (system and application properties, the font cache, the key maps), its
// chain entries and its key and value enumerations.
//
// Keys are hashed and compared through their own hashCode and equals: a
// String by its text, a java_lang_Integer by its value, any other object by
// its address. An entry lies in bucket (hash & 0x7FFFFFFF) % buckets; new
// entries go to the front of their chain. The table grows (2n + 1 buckets,
// threshold 75%) when a new key arrives with count >= threshold; it never
// shrinks.
//
//   java_util_Hashtable* t = newObject<java_util_Hashtable>();   // 11 buckets
//   t->put(key, value);          // null value: NullPointerException pending
//   Object* v = t->get(key);     // null when absent
//
// A null key is logged ("NullPointer" and the call trace) and the operation
// does nothing (get, remove and put answer null).
#pragma once

#include <cstdint>

#include "runtime/core/Object.h"

class ObjectArray;
class String;
class java_util_Hashtable;

// The java.util.Enumeration interface (identifier 60).
class java_util_Enumeration {
 public:
  virtual bool hasMoreElements() = 0;
  virtual Object* nextElement() = 0;
};

class java_util_HashtableEntry : public Object {
  KM_CLASS(java_util_HashtableEntry, cid::java_util_HashtableEntry, Object)
  KM_REFS(java_util_HashtableEntry, key, value, next)
 public:
  int32_t hash;  // the key's hashCode at insertion
  Object* key;
  Object* value;  // never null
  java_util_HashtableEntry* next;

  void init() { Object::init(); }
};

class java_util_Hashtable : public Object {
  KM_CLASS(java_util_Hashtable, cid::java_util_Hashtable, Object)
  KM_REFS(java_util_Hashtable, table)
 public:
  ObjectArray* table;  // bucket heads; its length is the bucket count
  int32_t count;
  int32_t threshold;

  // A negative capacity raises java_lang_IllegalArgumentException; 0 becomes 1.
  void init(int32_t capacity);
  void init();  // 11 buckets, threshold 8

  // The text "<253>key<20>value<254>...<255>" of the constant strings named
  // by number, keys and values in enumeration order.
  String* toString() override;

  // Slots 6-9.
  virtual int32_t size() { return count; }
  virtual bool isEmpty() { return count == 0; }
  // Some value equals `value` (the stored value's equals); a null argument
  // raises java_lang_NullPointerException.
  virtual bool contains(Object* value);
  virtual void clear();

  Object* get(Object* key);
  bool containsKey(Object* key);
  // The value it replaced, or null for a new key.
  Object* put(Object* key, Object* value);
  Object* remove(Object* key);
  java_util_Enumeration* keys();
  java_util_Enumeration* elements();

  // Grows the table to 2n + 1 buckets and relinks every entry. Only put
  // calls it, inside the monitor.
  void rehash();

 private:
  // The entry of `key` (hash already computed), or null; `previous` gets its
  // predecessor in the chain (null for the head).
  java_util_HashtableEntry* find(Object* key, int32_t hash, int32_t* bucket,
                                 java_util_HashtableEntry** previous);
  java_util_Enumeration* enumerate(bool keys);
};

// An enumeration over one table's keys or values; it walks the bucket array
// that existed when it was made, from the last bucket down.
class java_util_Hashtable_HashtableEnumerator : public Object, public java_util_Enumeration {
  KM_CLASS(java_util_Hashtable_HashtableEnumerator, cid::java_util_Hashtable_HashtableEnumerator,
           Object)
  KM_REFS(java_util_Hashtable_HashtableEnumerator, table, entry, owner)
 public:
  uint8_t keys;  // 1: keys, 0: values
  int32_t index;  // next bucket to look at, counting down
  ObjectArray* table;
  java_util_HashtableEntry* entry;  // the next to hand out
  java_util_Hashtable* owner;

  void init(java_util_Hashtable* from, bool yieldKeys);

  void* getInterface(int32_t interfaceId) override;
  bool hasMoreElements() override;
  // java_util_NoSuchElementException (constant string 256) when none is left.
  Object* nextElement() override;
};
