/*
 * Builds one record per class identifier on first use, then answers lookups by identifier, object
 * or name prefix. The type tests climb the superclass chain by turning each superclass identifier
 * back into a record through forId. Registration attaches a reference-field table under a lock and
 * publishes it through an atomic flag, so a later registration with the same table needs no lock.
 */
#include "runtime/core/Class.h"

#include <cstring>
#include <mutex>

#include "runtime/core/Log.h"
#include "runtime/lang/String.h"

// The records are made once per process from the name and superclass tables;
// their reference-field tables are filled as classes register.
struct ClassTable {
  Class records[kClassRecordCount];
  std::mutex lock;  // guards reference-field registration

  ClassTable() {
    const char* name = kClassNames;
    for (int i = 0; i < kClassCount; ++i) {
      Class& c = records[i];
      c.name = name;
      c.classId = i;
      c.superclassId = static_cast<int32_t>(kSuperclassIds[i]);
      // Steps over the name and its NUL: from "Object" at offset 0 to "Class" at offset 7.
      name += std::strlen(name) + 1;
    }
    for (int i = kClassCount; i < kClassRecordCount; ++i) {
      records[i].name = "";  // until a class registers with it
      records[i].classId = i;
      records[i].superclassId = cid::Object;
    }
  }
  static ClassTable& instance() {
    static ClassTable table;
    return table;
  }
};

// The header is made without the collectable bits because the records sit in a static array, not
// in blocks of their own.
Class::Class()
    : Object(ObjectHeader::forNewObject(cid::Class) & ~ObjectHeader::kCollectableBits),
      name(nullptr),
      classId(0),
      superclassId(0),
      referenceOffsets(nullptr),
      referenceCount(0),
      referencesRegistered(false) {}

Class* Class::records() { return ClassTable::instance().records; }

Class* Class::forId(int32_t classId) {
  if (classId < 0 || classId >= kClassRecordCount) return nullptr;
  return &records()[classId];
}

Class* Class::forObject(const Object* object) {
  if (!object) return nullptr;
  // A freed object's identifier, 0xFEEE, lies outside the records, so forId answers null.
  return forId(object->classId());
}

namespace {
// The first record whose name begins with the text, '.' read as '_'.
template <class Unit>
Class* findByPrefix(const Unit* text, int32_t count) {
  // Identifier order decides between several matches: "java.io.Byte" fits classes 15 and 16 and
  // gives 15. A count of 0 matches record 0 at once.
  Class* all = Class::records();
  for (int i = 0; i < kClassCount; ++i) {
    const char* name = all[i].name;
    int32_t k = 0;
    for (; k < count; ++k) {
      uint32_t u = static_cast<uint32_t>(text[k]);
      if (u == '.') u = '_';
      // The NUL test comes first so that a text longer than the name stops at the name's end.
      if (name[k] == '\0' || static_cast<unsigned char>(name[k]) != u) break;
    }
    if (k == count) return &all[i];
  }
  return nullptr;
}
}  // namespace

Class* Class::forName(const char* name) {
  if (!name) return nullptr;
  return findByPrefix(name, static_cast<int32_t>(std::strlen(name)));
}

Class* Class::forName(const char16_t* units, int32_t count) {
  if (!units && count > 0) return nullptr;
  return findByPrefix(units, count < 0 ? 0 : count);
}

bool Class::isSubclassOf(const Class* a, const Class* b) {
  if (!a || !b) return false;
  // The chain is at most kClassRecordCount long; the bound guards a broken table.
  for (int step = 0; step <= kClassRecordCount && a; ++step) {
    // For cGame against Displayable the chain runs 129, 88, 92 and matches on the third step.
    if (a->classId == b->classId) return true;
    if (static_cast<uint32_t>(a->superclassId) == kNoSuperclass) return false;
    a = forId(a->superclassId);
  }
  return false;
}

bool Class::instanceOf(Object* object, int32_t classId) {
  if (!object) return false;
  // Interfaces must be asked first, since the superclass chain does not contain them.
  if (object->getInterface(classId)) return true;
  return isSubclassOf(forObject(object), forId(classId));
}

String* Class::getName() const { return String::fromCString(name); }

// ---- reference-field tables ------------------------------------------------------

ReferenceFields combineReferenceFields(const ReferenceFields& parent, const ReferenceFields& own) {
  uint32_t n = parent.count + own.count;
  if (n == 0) return {};
  uint32_t* table = new uint32_t[n];
  // Parent offsets keep their indexes and own offsets follow: two and one give a table of three.
  // The new array is not freed here, as a record may keep pointing to it.
  for (uint32_t i = 0; i < parent.count; ++i) table[i] = parent.offsets[i];
  for (uint32_t i = 0; i < own.count; ++i) table[parent.count + i] = own.offsets[i];
  return {table, n};
}

namespace {
bool sameFields(const Class& c, const ReferenceFields& f) {
  if (c.referenceCount != f.count) return false;
  for (uint32_t i = 0; i < f.count; ++i)
    if (c.referenceOffsets[i] != f.offsets[i]) return false;
  return true;
}
}  // namespace

Class* registerReferenceFields(uint16_t classId, const ReferenceFields& fields, const char* name,
                               uint16_t superclassId) {
  Class* c = Class::forId(classId);
  if (!c) {
    Log::print("registerClass: no class %d", classId);
    return nullptr;
  }
  // Fast path: already registered with this very table.
  if (__atomic_load_n(&c->referencesRegistered, __ATOMIC_ACQUIRE) &&
      c->referenceOffsets == fields.offsets)
    return c;
  ClassTable& table = ClassTable::instance();
  std::lock_guard<std::mutex> guard(table.lock);
  // Tested again under the lock, because another thread may have registered the class since the
  // fast path looked.
  if (!c->referencesRegistered) {
    if (classId >= kClassCount && name) {
      // Only the pointer is stored, so the name must outlive the record. Real classes keep their
      // table name.
      c->name = name;
      c->superclassId = superclassId;
    }
    c->referenceOffsets = fields.offsets;
    c->referenceCount = fields.count;
    // Stored last with release order, so a thread that reads true with acquire also sees the
    // offsets and count.
    __atomic_store_n(&c->referencesRegistered, true, __ATOMIC_RELEASE);
  } else if (c->referenceOffsets != fields.offsets && !sameFields(*c, fields)) {
    // The first layout stays in force; the caller still gets the record.
    Log::print("registerClass: class %s has two reference-field layouts", c->name);
  }
  return c;
}
