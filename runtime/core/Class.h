// The class records: one per class identifier, 140 in all, record N for
// class N, and the 16 spare records of identifiers 140-155 (ClassIds.h).
// They carry the name, the superclass and the reference-field table that the
// collector walks, and answer the type tests.
#pragma once

#include <cstdint>

#include "runtime/core/Object.h"

class java_io_InputStream;

class Class : public Object {
 public:
  static constexpr uint16_t kClassId = cid::Class;

  const char* name;  // in the class-name table, with underscores
  int32_t classId;
  int32_t superclassId;              // kNoSuperclass for Object
  const uint32_t* referenceOffsets;  // null until registered
  uint32_t referenceCount;           // 0 until registered
  bool referencesRegistered;

  // The record of `classId`, or null outside 0-155 (140-155: the spares).
  static Class* forId(int32_t classId);
  // The record of the object's class, or null for null or a freed object.
  static Class* forObject(const Object* object);
  // Replaces '.' by '_' and answers the first of the 140 classes (in
  // identifier order) whose name begins with the result; null when none
  // does. "" gives Object.
  static Class* forName(const char* name);
  static Class* forName(const char16_t* units, int32_t count);

  // a is b or a descendant of b (interfaces are not on this chain).
  static bool isSubclassOf(const Class* a, const Class* b);
  // instanceof: the object answers `classId` as an interface, or its class is
  // `classId` or a descendant. False for null.
  static bool instanceOf(Object* object, int32_t classId);
  bool isInstance(Object* object) const { return instanceOf(object, classId); }
  // A new String of the name (with underscores).
  String* getName() const;
  // The named resource of the archive (or a pack file of its own beside it)
  // as an input stream, or null. Defined with the resource archive.
  static java_io_InputStream* getResourceAsStream(String* name);

  // The 140 records in identifier order, then the spares.
  static Class* records();

 private:
  friend struct ClassTable;
  Class();
};
