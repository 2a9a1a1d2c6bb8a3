/*
 * Default object operations that need only an object's address and class identifier, plus the
 * failure path nullCheck returns through.
 */
#include "runtime/core/Object.h"

#include <cinttypes>
#include <cstdio>

#include "runtime/core/Application.h"
#include "runtime/core/Log.h"
#include "runtime/core/ObjectManager.h"
#include "runtime/lang/String.h"

void Object::finalize() {}

bool Object::equals(Object* other) { return this == other; }

Object* Object::clone() {
  Log::print("clone");
  Application::logCallTrace();
  return nullptr;
}

String* Object::toString() {
  // Longest text is 35 characters plus the terminator: 10 + 5 identifier digits + 4 + 16 hex
  // digits.
  char text[64];
  std::snprintf(text, sizeof text, "Object_id=%d @0x%" PRIxPTR, classId(),
                reinterpret_cast<uintptr_t>(this));
  return String::fromCString(text);
}

int32_t Object::hashCode() {
  // Can be negative: address 0x180000010 gives 0x80000010.
  return static_cast<int32_t>(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(this)));
}

void* Object::getInterface(int32_t) { return nullptr; }

bool reportNullPointer() {
  Log::print("NullPointer");
  Application::logCallTrace();
  return false;
}

KM_INSTANCE_FACTORY(Object);
