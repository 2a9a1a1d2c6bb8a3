/*
 * Creates, frees and accesses array elements by element width. init gets the element block from
 * the ObjectManager and finalize hands it back. Single reads and writes go through load or store
 * to elementAt, the one place that checks for null, width and bounds. initValuesFrom instead
 * checks its count once and then writes through the raw element pointer.
 */
#include "runtime/core/Array.h"

#include <cstdarg>
#include <cstring>

#include "runtime/core/Application.h"
#include "runtime/core/Log.h"
#include "runtime/core/ObjectManager.h"

int32_t Array::widthOf(uint16_t classId) {
  switch (classId) {
    case cid::BoolArray:
    case cid::ByteArray:
      return 1;
    case cid::CharArray:
    case cid::ShortArray:
      return 2;
    case cid::IntArray:
    case cid::FloatArray:
      return 4;
    case cid::ObjectArray:
    case cid::Long64Array:
    case cid::DoubleArray:
      return 8;
    default:
      return 0;
  }
}

void Array::init(int32_t n) {
  length = n;
  // Null before the allocation below, so a collection during it finds no stale pointer.
  data = nullptr;
  if (n < 0) {
    Log::print("length of array should be >= 0");
    Application::logCallTrace();
    return;
  }
  if (n == 0) return;
  ObjectManager* manager = ObjectManager::getInstance();
  // This array is the most recently registered object: a collection forced
  // by the data allocation keeps it.
  size_t bytes = static_cast<size_t>(n) * static_cast<size_t>(widthOf(classId()));
  data = manager->allocate(bytes, 1);
  // Hands over the address of the field as well as the block, so the pointer can be updated when
  // compaction moves the block.
  manager->setDataOwner(data, &data);
}

void Array::finalize() {
  if (!data) return;
  if (ObjectManager* manager = ObjectManager::getInstance()) manager->freeData(data);
  // Makes a second call harmless and lets elementAt refuse later accesses.
  data = nullptr;
}

int32_t Array::elementSize() { return widthOf(classId()); }

void* Array::elementAt(Array* a, int32_t i, int32_t width) {
  if (!nullCheck(a)) return nullptr;
  // Catches an accessor used on the wrong kind of array: get32 on a Long64Array asks for width 4
  // where the class has 8, and would otherwise address the wrong bytes.
  if (widthOf(a->classId()) != width) {
    Log::print("array width %d class %d", width, a->classId());
    Application::logCallTrace();
    return nullptr;
  }
  // The unsigned comparison also rejects negative indexes, since -1 becomes 4294967295. An array
  // of negative length has no data, so the first test stops it before its length is converted.
  if (!a->data || static_cast<uint32_t>(i) >= static_cast<uint32_t>(a->length)) {
    Log::print("ArrayIndexOutOfBounds %d length %d", i, a->length);
    Application::logCallTrace();
    return nullptr;
  }
  return static_cast<char*>(a->data) + static_cast<size_t>(i) * static_cast<size_t>(width);
}

namespace {
template <class E>
E load(Array* a, int32_t i) {
  const void* p = Array::elementAt(a, i, sizeof(E));
  if (!p) return E{};
  E v;
  // Copying bytes lets get32 and set32 carry the raw bits of a float array without reading a float
  // through an int pointer.
  std::memcpy(&v, p, sizeof v);
  return v;
}
template <class E>
void store(Array* a, int32_t i, E v) {
  if (void* p = Array::elementAt(a, i, sizeof(E))) std::memcpy(p, &v, sizeof v);
}
}  // namespace

int32_t Array::get32(Array* a, int32_t i) { return load<int32_t>(a, i); }
void Array::set32(Array* a, int32_t i, int32_t v) { store<int32_t>(a, i, v); }
int32_t Array::getByte(Array* a, int32_t i) { return load<int8_t>(a, i); }
void Array::setByte(Array* a, int32_t i, int32_t v) { store<int8_t>(a, i, static_cast<int8_t>(v)); }
int32_t Array::getChar(Array* a, int32_t i) { return load<uint16_t>(a, i); }
int32_t Array::getShort(Array* a, int32_t i) { return load<int16_t>(a, i); }
void Array::set16(Array* a, int32_t i, int32_t v) { store<int16_t>(a, i, static_cast<int16_t>(v)); }
int64_t Array::get64(Array* a, int32_t i) { return load<int64_t>(a, i); }
void Array::set64(Array* a, int32_t i, int64_t v) { store<int64_t>(a, i, v); }

namespace {
// The first n elements receive the int arguments, truncated to E.
template <class A>
A* initValuesFrom(A* a, int32_t n, va_list args) {
  if (n <= 0 || !nullCheck(a)) return a;
  int32_t count = n;
  // With n = 5 and length 3 this logs index 4, then still fills the three elements that exist.
  if (count > a->length) {
    Log::print("ArrayIndexOutOfBounds %d length %d", n - 1, a->length);
    Application::logCallTrace();
    count = a->length;
  }
  using E = typename A::Element;
  E* elements = a->elements();
  // Variadic arguments narrower than int arrive as int, so they are read as int and then cut to E:
  // 200 becomes -56 in a ByteArray.
  for (int32_t i = 0; i < count && elements; ++i) elements[i] = static_cast<E>(va_arg(args, int));
  return a;
}
}  // namespace

#define KM_INIT_VALUES(T)                  \
  T* T::initValues(T* a, int32_t n, ...) { \
    va_list args;                          \
    va_start(args, n);                     \
    initValuesFrom(a, n, args);            \
    va_end(args);                          \
    return a;                              \
  }
KM_INIT_VALUES(ByteArray)
KM_INIT_VALUES(ShortArray)
KM_INIT_VALUES(IntArray)
#undef KM_INIT_VALUES
