/*
 * Keeps an ordered list of object references in one array, which is swapped for another when the
 * capacity changes. Adding, inserting and enlarging share one growth routine, and access by index
 * shares one range check. Errors do not unwind: they leave an exception pending and the method
 * returns at once, so a caller that gets null may have to look at the pending exception. Public
 * operations often call each other while holding the object's monitor, which must therefore admit
 * its holder again. The stack adds no storage of its own, and its top is the last element.
 */
#include "runtime/util/java_util_Vector.h"

#include <cstring>

#include "runtime/core/Application.h"
#include "runtime/core/Array.h"
#include "runtime/core/Exceptions.h"
#include "runtime/core/Log.h"
#include "runtime/core/ObjectManager.h"
#include "runtime/core/StaticClass.h"
#include "runtime/lang/String.h"
#include "runtime/lang/java_lang_Throwable.h"
#include "runtime/util/UtilMonitor.h"

namespace {

constexpr int32_t kConstantNegativeCapacity = 232;

// The probe's equals gets the element as its argument, even a null one; the element's own equals
// is not consulted.
bool matches(Object* probe, Object* element) {
  return probe ? probe->equals(element) : element == nullptr;
}

}  // namespace

KM_INSTANCE_FACTORY(java_util_Vector);

// ---- java_util_Vector ------------------------------------------------------------------

void java_util_Vector::init(int32_t initialCapacity, int32_t increment) {
  Object::init();
  if (initialCapacity < 0) {
    throwNew(cid::java_lang_IllegalArgumentException,
             StaticClass::constant(kConstantNegativeCapacity));
    return;
  }
  elementData = ObjectArray::newArray(initialCapacity);
  capacityIncrement = increment;
}

// The source is locked per call, not across the loop, so it can shrink while it is being copied.
void java_util_Vector::init(java_util_Vector* other) {
  if (!nullCheck(other)) return;
  init(other->size(), 0);
  if (!elementData) return;
  for (int32_t i = 0; i < other->size(); ++i) {
    Object* e = other->elementAt(i);
    // A null from elementAt may be a stored null, which is copied, or a failed index, which ends
    // the copy; only the pending exception tells them apart.
    if (Application::getPendingException()) return;
    addElement(e);
  }
}

int32_t java_util_Vector::capacity() { return elementData ? elementData->length : 0; }

bool java_util_Vector::checkIndex(int32_t index, int32_t limit) {
  if (index >= 0 && index < limit) return true;
  Application::throwException(newObjectWithId<java_lang_Throwable>(
      cid::java_lang_ArrayIndexOutOfBoundsException, index));
  return false;
}

bool java_util_Vector::grow(int32_t minimum) {
  const int64_t current = capacity();
  // The sum is made in 64 bits so that doubling cannot overflow before the clamp. Capacity 10 with
  // increment 3 and minimum 20 gives 13, raised to 20; capacity 0 doubles to 0 and is raised to
  // the minimum.
  int64_t wanted = capacityIncrement > 0 ? current + capacityIncrement : current * 2;
  if (wanted < minimum) wanted = minimum;
  if (wanted > INT32_MAX) wanted = INT32_MAX;
  ObjectArray* grown = ObjectArray::newArray(static_cast<int32_t>(wanted));
  // An array may come back without element storage, which is acceptable only for length 0. On
  // failure elementData still points at the old array, so the vector is unchanged.
  if (!grown || (wanted > 0 && !grown->elements())) {
    Log::print("Vector cannot grow to %d elements", static_cast<int32_t>(wanted));
    return false;
  }
  // With no elements there may be no old array to read from, as capacity() allows for.
  if (elementCount > 0)
    std::memcpy(grown->elements(), elementData->elements(),
                sizeof(Object*) * static_cast<size_t>(elementCount));
  elementData = grown;
  return true;
}

Object* java_util_Vector::elementAt(int32_t index) {
  KM_UTIL_SYNCHRONIZED(this);
  if (!checkIndex(index, elementCount)) return nullptr;
  return ObjectArray::get(elementData, index);
}

Object* java_util_Vector::firstElement() {
  {
    KM_UTIL_SYNCHRONIZED(this);
    if (elementCount == 0) return nullptr;
  }
  return ObjectArray::get(elementData, 0);
}

Object* java_util_Vector::lastElement() {
  int32_t last;
  {
    KM_UTIL_SYNCHRONIZED(this);
    if (elementCount == 0) return nullptr;
    last = elementCount - 1;
  }
  return ObjectArray::get(elementData, last);
}

void java_util_Vector::setElementAt(Object* obj, int32_t index) {
  KM_UTIL_SYNCHRONIZED(this);
  if (!checkIndex(index, elementCount)) return;
  ObjectArray::set(elementData, index, obj);
}

void java_util_Vector::set(int32_t index, Object* obj) {
  KM_UTIL_SYNCHRONIZED(this);
  setElementAt(obj, index);
}

void java_util_Vector::addElement(Object* obj) {
  KM_UTIL_SYNCHRONIZED(this);
  if (capacity() < elementCount + 1 && !grow(elementCount + 1)) return;
  ObjectArray::set(elementData, elementCount, obj);
  ++elementCount;
}

void java_util_Vector::add(Object* obj) {
  KM_UTIL_SYNCHRONIZED(this);
  addElement(obj);
}

void java_util_Vector::insertElementAt(Object* obj, int32_t index) {
  KM_UTIL_SYNCHRONIZED(this);
  // The limit is one more than for access, so index == elementCount passes and the move below
  // shifts nothing.
  if (!checkIndex(index, elementCount + 1)) return;
  if (capacity() < elementCount + 1 && !grow(elementCount + 1)) return;
  // Fetched after grow, which may have replaced the array.
  Object** e = elementData->elements();
  // The ranges overlap, hence memmove. With 4 elements and index 1, slots 1..3 move to 2..4.
  std::memmove(e + index + 1, e + index, sizeof(Object*) * static_cast<size_t>(elementCount - index));
  e[index] = obj;
  ++elementCount;
}

void java_util_Vector::removeElementAt(int32_t index) {
  KM_UTIL_SYNCHRONIZED(this);
  if (!checkIndex(index, elementCount)) return;
  Object** e = elementData->elements();
  // With 5 elements and index 1, 3 references move down one slot; for the last index nothing
  // moves.
  const int32_t following = elementCount - index - 1;
  if (following > 0)
    std::memmove(e + index, e + index + 1, sizeof(Object*) * static_cast<size_t>(following));
  --elementCount;
  // After the move this slot still holds a copy of the last reference; clearing it keeps every
  // slot past the count null.
  e[elementCount] = nullptr;
}

// Removes the first match only. Holding the monitor over search and removal keeps the found index
// valid.
bool java_util_Vector::removeElement(Object* obj) {
  KM_UTIL_SYNCHRONIZED(this);
  const int32_t i = indexOf(obj, 0);
  if (i < 0) return false;
  removeElementAt(i);
  return true;
}

bool java_util_Vector::remove(Object* obj) {
  KM_UTIL_SYNCHRONIZED(this);
  return removeElement(obj);
}

void java_util_Vector::removeAllElements() {
  KM_UTIL_SYNCHRONIZED(this);
  for (int32_t i = 0; i < elementCount; ++i) ObjectArray::set(elementData, i, nullptr);
  elementCount = 0;
}

int32_t java_util_Vector::indexOf(Object* elem, int32_t index) {
  KM_UTIL_SYNCHRONIZED(this);
  for (int32_t i = index < 0 ? 0 : index; i < elementCount; ++i)
    if (matches(elem, ObjectArray::get(elementData, i))) return i;
  return -1;
}

int32_t java_util_Vector::lastIndexOf(Object* elem, int32_t index) {
  KM_UTIL_SYNCHRONIZED(this);
  // Only a start that is too high raises. On an empty vector the one-argument form passes -1,
  // which skips both this test and the loop and returns -1.
  if (index >= elementCount) {
    throwNew(cid::java_lang_IndexOutOfBoundsException, String::valueOf(index));
    return -1;
  }
  for (int32_t i = index; i >= 0; --i)
    if (matches(elem, ObjectArray::get(elementData, i))) return i;
  return -1;
}

void java_util_Vector::copyInto(ObjectArray* target) {
  KM_UTIL_SYNCHRONIZED(this);
  if (!nullCheck(target)) return;
  // ObjectArray::set logs and skips a slot past the target's end.
  for (int32_t i = elementCount - 1; i >= 0; --i)
    ObjectArray::set(target, i, ObjectArray::get(elementData, i));
}

void java_util_Vector::ensureCapacity(int32_t minCapacity) {
  KM_UTIL_SYNCHRONIZED(this);
  // Growth may exceed the request: asking a default vector of capacity 10 for 11 gives 20.
  if (minCapacity > capacity()) grow(minCapacity);
}

void java_util_Vector::trimToSize() {
  KM_UTIL_SYNCHRONIZED(this);
  if (elementCount >= capacity()) return;
  ObjectArray* exact = ObjectArray::newArray(elementCount);
  if (!exact || (elementCount > 0 && !exact->elements())) return;
  if (elementCount > 0)
    std::memcpy(exact->elements(), elementData->elements(),
                sizeof(Object*) * static_cast<size_t>(elementCount));
  elementData = exact;
}

void java_util_Vector::setSize(int32_t newSize) {
  KM_UTIL_SYNCHRONIZED(this);
  if (newSize < 0) newSize = 0;
  // Enlarging within the capacity only raises the count, exposing slots that are already null.
  // Shrinking from 5 to 2 clears slots 2..4 first.
  if (newSize > elementCount && newSize > capacity() && !grow(newSize)) return;
  for (int32_t i = newSize; i < elementCount; ++i) ObjectArray::set(elementData, i, nullptr);
  elementCount = newSize;
}

// ---- java_util_Stack -------------------------------------------------------------------

Object* java_util_Stack::push(Object* item) {
  addElement(item);
  return item;
}

Object* java_util_Stack::peek() {
  KM_UTIL_SYNCHRONIZED(this);
  const int32_t n = size();
  if (n == 0) {
    throwNew(cid::java_util_EmptyStackException, nullptr);
    return nullptr;
  }
  return elementAt(n - 1);
}

Object* java_util_Stack::pop() {
  KM_UTIL_SYNCHRONIZED(this);
  Object* top = peek();
  // Separates an empty stack from a null on top; without it removeElementAt(-1) would raise a
  // second exception.
  if (Application::getPendingException()) return nullptr;
  removeElementAt(size() - 1);
  return top;
}

int32_t java_util_Stack::search(Object* o) {
  KM_UTIL_SYNCHRONIZED(this);
  const int32_t i = lastIndexOf(o);
  // Counts from the top: among 3 items, index 2 gives 1 and index 0 gives 3.
  return i >= 0 ? size() - i : -1;
}
