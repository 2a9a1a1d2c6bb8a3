// The nine array classes. An array is a small object of the object heap
// (length and a data pointer); its elements live in one block of the data
// heap that the array owns, so that compaction can move them.
//
// Element access goes through the checked operations below: a null or freed
// array logs "NullPointer", an index outside 0..length-1 logs
// "ArrayIndexOutOfBounds <index> length <length>", each with the call trace;
// a failed read answers 0 and a failed write stores nothing.
//
//   IntArray* a = IntArray::newArray(10);
//   IntArray::set(a, 3, 42);
//   int32_t v = IntArray::get(a, 3);
//
// `elements()` gives the raw element pointer for tight loops: it is valid
// only until the next allocation, which may move the block.
#pragma once

#include <cstdint>

#include "runtime/core/Object.h"

class Array : public Object {
  KM_BASE(Array, Object)

  int32_t length;  // may be negative (logged at creation; no data)
  void* data;      // the elements (data heap, else native), or null

  // Sets the length and allocates the cleared elements; a negative length
  // logs "length of array should be >= 0" and the call trace and is kept.
  void init(int32_t length);
  // Frees the elements.
  void finalize() override;
  // The element size of this array's class.
  virtual int32_t elementSize();

  // Element size of array class `classId` (8 for ObjectArray: references are
  // native pointers); 0 for a class that is not an array.
  static int32_t widthOf(uint16_t classId);
  static bool isArrayClass(uint16_t classId) { return widthOf(classId) != 0; }

  // The element operations of converted code, by element width.
  static int32_t get32(Array* a, int32_t i);  // int and float arrays
  static void set32(Array* a, int32_t i, int32_t v);
  static int32_t getByte(Array* a, int32_t i);  // byte and boolean arrays, sign-extended
  static void setByte(Array* a, int32_t i, int32_t v);
  static int32_t getChar(Array* a, int32_t i);   // zero-extended
  static int32_t getShort(Array* a, int32_t i);  // sign-extended
  static void set16(Array* a, int32_t i, int32_t v);
  static int64_t get64(Array* a, int32_t i);  // long and double arrays
  static void set64(Array* a, int32_t i, int64_t v);

  // The address of element i of an array whose elements are `width` bytes,
  // or null after logging (null or freed array, wrong element width, index
  // out of range, no data).
  static void* elementAt(Array* a, int32_t i, int32_t width);
};

// Typed access for one element type.
template <class Derived, class E>
class ArrayOf : public Array {
  KM_BASE(ArrayOf, Array)
  using Element = E;

  static Derived* newArray(int32_t length) { return newObject<Derived>(length); }
  static E get(const Derived* a, int32_t i) {
    const void* p = elementAt(const_cast<Derived*>(a), i, sizeof(E));
    return p ? *static_cast<const E*>(p) : E{};
  }
  static void set(Derived* a, int32_t i, E v) {
    if (void* p = elementAt(a, i, sizeof(E))) *static_cast<E*>(p) = v;
  }
  // Raw elements (null when there are none): valid until the next allocation.
  E* elements() const { return static_cast<E*>(data); }
};

class ObjectArray : public ArrayOf<ObjectArray, Object*> {
  KM_CLASS(ObjectArray, cid::ObjectArray, ArrayOf)
  // The element class is not kept.
  static ObjectArray* newArray(int32_t length, int32_t elementClass = 0) {
    (void)elementClass;
    return newObject<ObjectArray>(length);
  }
};

class BoolArray : public ArrayOf<BoolArray, uint8_t> {
  KM_CLASS(BoolArray, cid::BoolArray, ArrayOf)
};

class ByteArray : public ArrayOf<ByteArray, int8_t> {
  KM_CLASS(ByteArray, cid::ByteArray, ArrayOf)
  // Literal initialisation: the first n elements receive the int arguments
  // (truncated); n <= 0 does nothing. Answers the array.
  static ByteArray* initValues(ByteArray* a, int32_t n, ...);
};

class CharArray : public ArrayOf<CharArray, uint16_t> {
  KM_CLASS(CharArray, cid::CharArray, ArrayOf)
  // A new String of the units up to the first zero unit or the length
  // (defined with String).
  String* toString() override;
};

class ShortArray : public ArrayOf<ShortArray, int16_t> {
  KM_CLASS(ShortArray, cid::ShortArray, ArrayOf)
  static ShortArray* initValues(ShortArray* a, int32_t n, ...);
};

class IntArray : public ArrayOf<IntArray, int32_t> {
  KM_CLASS(IntArray, cid::IntArray, ArrayOf)
  static IntArray* initValues(IntArray* a, int32_t n, ...);
};

class Long64Array : public ArrayOf<Long64Array, int64_t> {
  KM_CLASS(Long64Array, cid::Long64Array, ArrayOf)
};

class FloatArray : public ArrayOf<FloatArray, float> {
  KM_CLASS(FloatArray, cid::FloatArray, ArrayOf)
};

class DoubleArray : public ArrayOf<DoubleArray, double> {
  KM_CLASS(DoubleArray, cid::DoubleArray, ArrayOf)
};
