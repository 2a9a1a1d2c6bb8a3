#include "runtime/core/OperandStack.h"

#include <cinttypes>

#include "runtime/core/Application.h"
#include "runtime/core/Array.h"
#include "runtime/core/Class.h"
#include "runtime/core/Log.h"
#include "runtime/core/ObjectManager.h"
#include "runtime/lang/ConstantStrings.h"
#include "runtime/lang/String.h"
#include "runtime/lang/java_lang_Throwable.h"

namespace {
void logWithTrace(const char* text) {
  Log::print("%s", text);
  Application::logCallTrace();
}

// The operand of an element operation as an array (the element operations
// check it: null, freed, and an element width that is not the class's).
Array* asArray(Object* o) { return static_cast<Array*>(o); }
}  // namespace

// A 64-bit value lies in two slots with its high half on top. Both halves go through uint32_t so
// that a low half of 0xFFFFFFFF cannot spread its sign: high 1 and low 2 give 0x100000002. An
// entry that is not a wide half is read as an int and widened.
int64_t OperandStack::peekWide(int32_t d) const {
  if (tagAt(d) == kWideHalf) {
    const uint64_t high = static_cast<uint32_t>(valueTop[-1 - d]);
    const uint64_t low = static_cast<uint32_t>(valueTop[-2 - d]);
    return static_cast<int64_t>(high << 32 | low);
  }
  return peekInt(d);
}

void OperandStack::pushConstantString(int32_t index) { pushRef(getConstantString(index)); }

// ---- dup forms ----------------------------------------------------------------------------

void OperandStack::dupUnder(int32_t moved, int32_t under) {
  Slot values[2];
  uint8_t tags[2];
  for (int32_t i = 0; i < moved; ++i) {
    values[i] = valueTop[i - moved];
    tags[i] = tagTop[i - moved];
  }
  Slot* base = valueTop - moved - under;
  uint8_t* tagBase = tagTop - moved - under;
  // The shift overwrites the slots being copied, hence the saved values, and its source and target
  // can overlap, hence memmove. The tags must make the same moves or they would describe the wrong
  // values.
  std::memmove(base + moved, base, static_cast<size_t>(under) * sizeof(Slot));
  std::memmove(tagBase + moved, tagBase, static_cast<size_t>(under));
  for (int32_t i = 0; i < moved; ++i) {
    base[i] = base[moved + under + i] = values[i];
    tagBase[i] = tagBase[moved + under + i] = tags[i];
  }
  valueTop += moved;
  tagTop += moved;
}

void OperandStack::dup2() { dupUnder(2, 0); }
void OperandStack::dup_x1() { dupUnder(1, 1); }
void OperandStack::dup_x2() { dupUnder(1, 2); }
void OperandStack::dup2_x1() { dupUnder(2, 1); }

// ---- arithmetic and compares ------------------------------------------------------------------

void OperandStack::idiv() {
  // The right operand is on top and comes off first; declarators in one declaration are evaluated
  // in order, so b is popped before a.
  const int32_t b = popInt(), a = popInt();
  if (b == 0) {
    logWithTrace("idiv 0");
    pushInt(0);
  } else if (b == -1) {
    // Dividing the smallest int by -1 overflows, which is undefined in C++ and traps on some
    // processors. Unsigned negation wraps instead.
    pushInt(static_cast<int32_t>(0u - static_cast<uint32_t>(a)));  // MIN / -1 is MIN
  } else {
    pushInt(a / b);
  }
}

void OperandStack::iand() {
  const int32_t b = popInt(), a = popInt();
  pushInt(a & b);
}

bool OperandStack::cmpGe() {
  const int32_t b = popInt(), a = popInt();
  return a >= b;
}
bool OperandStack::cmpGt() {
  const int32_t b = popInt(), a = popInt();
  return a > b;
}
bool OperandStack::cmpLe() {
  const int32_t b = popInt(), a = popInt();
  return a <= b;
}
bool OperandStack::cmpLt() {
  const int32_t b = popInt(), a = popInt();
  return a < b;
}
bool OperandStack::cmpNe() {
  const int32_t b = popInt(), a = popInt();
  return a != b;
}
bool OperandStack::cmpRefEq() {
  Object* b = popRef();
  Object* a = popRef();
  return a == b;
}

void OperandStack::fcmp() {
  const float b = popFloat(), a = popFloat();
  // When either operand is NaN both comparisons are false and the result is -1.
  pushInt(a > b ? 1 : a == b ? 0 : -1);
}

// ---- arrays and fields -------------------------------------------------------------------------

void OperandStack::iastore() {
  // Taken as a raw slot because the array's class, known only further down, decides whether it is
  // a reference or a 32-bit number. All three operands are off the stack before any check can
  // return.
  const Slot v = pop();
  const int32_t i = popInt();
  Object* a = popRef();
  if (!nullCheck(a)) return;
  if (a->classId() == cid::ObjectArray)
    ObjectArray::set(static_cast<ObjectArray*>(a), i, reinterpret_cast<Object*>(v));
  else
    Array::set32(asArray(a), i, static_cast<int32_t>(static_cast<uint32_t>(v)));
}

void OperandStack::sastore() {
  const int32_t v = popInt(), i = popInt();
  Array::set16(asArray(popRef()), i, v);
}

void OperandStack::bastore() {
  const int32_t v = popInt(), i = popInt();
  Array::setByte(asArray(popRef()), i, v);
}

void OperandStack::aaload() {
  // The index is popped in a statement of its own, here and in the other loads. Inside one call
  // the order of evaluating arguments is not fixed, and index and array could change places.
  const int32_t i = popInt();
  Object* a = popRef();
  if (!nullCheck(a)) return pushRef(nullptr);
  if (a->classId() != cid::ObjectArray) {
    Log::print("aaload of class %d", a->classId());
    Application::logCallTrace();
    return pushRef(nullptr);
  }
  pushRef(ObjectArray::get(static_cast<ObjectArray*>(a), i));
}

void OperandStack::iaload() {
  const int32_t i = popInt();
  pushInt(Array::get32(asArray(popRef()), i));
}
void OperandStack::saload() {
  const int32_t i = popInt();
  pushInt(Array::getShort(asArray(popRef()), i));
}
void OperandStack::baload() {
  const int32_t i = popInt();
  pushInt(Array::getByte(asArray(popRef()), i));
}
void OperandStack::caload() {
  const int32_t i = popInt();
  pushInt(Array::getChar(asArray(popRef()), i));
}

void OperandStack::arrayLength() {
  Object* a = popRef();
  if (!nullCheck(a)) return pushInt(0);
  if (!Array::isArrayClass(a->classId())) {
    Log::print("arraylength of class %d", a->classId());
    Application::logCallTrace();
    return pushInt(0);
  }
  pushInt(asArray(a)->length);
}

// The offset counts bytes from the start of the object, header included. The value is popped even
// when the object is refused, so the stack stays balanced.
void OperandStack::putFieldInt(size_t fieldOffset) {
  const int32_t v = popInt();
  Object* o = popRef();
  if (nullCheck(o)) std::memcpy(reinterpret_cast<char*>(o) + fieldOffset, &v, sizeof v);
}

void OperandStack::putFieldBoolean(size_t fieldOffset) {
  // Compared with zero rather than cut to a byte: 256 would otherwise be stored as 0, that is, as
  // false.
  const uint8_t v = popInt() != 0;
  Object* o = popRef();
  if (nullCheck(o)) std::memcpy(reinterpret_cast<char*>(o) + fieldOffset, &v, sizeof v);
}

// ---- arrays of arrays --------------------------------------------------------------------------

namespace {
// A one-dimensional array for the element type letter of a descriptor.
Object* newLeafArray(char type, int32_t length) {
  switch (type) {
    case 'B':
      return ByteArray::newArray(length);
    case 'C':
      return CharArray::newArray(length);
    case 'D':
      return DoubleArray::newArray(length);
    case 'F':
      return FloatArray::newArray(length);
    case 'I':
      return IntArray::newArray(length);
    case 'J':
      return Long64Array::newArray(length);
    case 'S':
      return ShortArray::newArray(length);
    case 'Z':
      return BoolArray::newArray(length);
    default:  // '[' or an object type
      return ObjectArray::newArray(length);
  }
}

// The array for `descriptor` (at a '[') of lengths[0], each element filled
// with the array of the remaining lengths. Every new array is stored in its
// parent at once, so the outermost one (a local) keeps them all.
Object* newArrayOfArrays(const char* descriptor, const int32_t* lengths, int32_t count) {
  // For "[[I" with lengths 2 and 3, the letter after the first bracket is another bracket, so this
  // makes an object array of 2. Each recursion then sees "[I" and makes an int array of 3. If
  // count runs out before the brackets do, the innermost object arrays are left unfilled.
  Object* array = newLeafArray(descriptor[1], lengths[0]);
  if (!array || count == 1) return array;
  // The cast holds because multiANewArray has checked for one bracket per dimension: with count
  // above 1, descriptor[1] is a bracket and newLeafArray took its default case.
  ObjectArray* outer = static_cast<ObjectArray*>(array);
  for (int32_t i = 0; i < outer->length; ++i) {
    Object* element = newArrayOfArrays(descriptor + 1, lengths + 1, count - 1);
    ObjectArray::set(outer, i, element);
  }
  return outer;
}
}  // namespace

void OperandStack::multiANewArray(const char* descriptor, int32_t dimensions) {
  if (dimensions < 1 || dimensions > kMaxDimensions) {
    // The lengths are removed even when the request is refused, so the null result lands where the
    // array would have been.
    if (dimensions > 0) drop(dimensions);
    logWithTrace("multiANewArray");
    return pushRef(nullptr);
  }
  int32_t lengths[kMaxDimensions];
  // The last dimension's length was pushed last, so the array is filled from its end.
  for (int32_t i = dimensions - 1; i >= 0; --i) lengths[i] = popInt();
  for (int32_t i = 0; i < dimensions; ++i) {
    if (!descriptor || descriptor[i] != '[') {
      logWithTrace("multiANewArray");
      return pushRef(nullptr);
    }
  }
  pushRef(newArrayOfArrays(descriptor, lengths, dimensions));
}

// ---- objects and types ------------------------------------------------------------------------

void OperandStack::pushNew(int32_t classId) { pushRef(ObjectManager::newInstance(classId)); }

void OperandStack::instanceOf(int32_t classId) {
  Object* o = popRef();
  pushInt(Class::instanceOf(o, classId) ? 1 : 0);
}

void OperandStack::checkCast(int32_t classId) {
  // The reference is only peeked at and stays on the stack either way. A mismatch is logged and
  // execution goes on.
  if (!Class::instanceOf(peekRef(0), classId)) logWithTrace("check cast");
}

void OperandStack::athrow() {
  Object* e = popRef();
  // A null reference passes this test and is handed to throwException as null; an object of
  // another class is logged and not thrown.
  if (e && !java_lang_Throwable::isExceptionClass(e->classId())) return logWithTrace("check cast");
  Application::throwException(static_cast<java_lang_Throwable*>(e));
}

void OperandStack::dump() const {
  Log::print("OperandStack dump:");
  for (int32_t d = 0; d < depth(); ++d) {
    const Slot v = valueTop[-1 - d];
    // A class is looked up only for a non-null slot tagged as a reference, since any other value
    // is no address to follow. The top slot is printed first, as -1.
    const Class* c = tagAt(d) == kReference && v ? Class::forObject(reinterpret_cast<Object*>(v)) : nullptr;
    Log::print("\t%d value=0x%" PRIxPTR " class=%s", -1 - d, v, c ? c->name : "?");
  }
}
