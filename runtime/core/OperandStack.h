// The explicit value stack of a converted method: pointer-sized value slots
// in the method's own frame, and one tag byte per slot (0 primitive, 1
// reference, 2 half of a long or double). A reference takes one slot; a long
// or double takes two, low word first, each holding 32 bits. A null
// reference is pushed with tag 0. Depth 0 is the top slot.
//
// The slots live in the machine stack, so the collector's conservative scan
// sees every reference on them; the tags are for the stack operations and
// the dump only.
//
//   OperandStackFrame<4> stack;             // room for four slots
//   stack.pushRef(array);
//   stack.pushInt(2);
//   stack.iaload();                          // array[2]
//   int32_t v = stack.popInt();
//
// Element and field operations test the array or object first: null or freed
// logs "NullPointer" with the call trace, and the operation takes its
// operands and pushes 0 (a load) or stores nothing. Element indexes are
// checked by the array operations.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

class Object;

class OperandStack {
 public:
  using Slot = uintptr_t;
  static constexpr uint8_t kPrimitive = 0;
  static constexpr uint8_t kReference = 1;
  static constexpr uint8_t kWideHalf = 2;
  static constexpr int kMaxDimensions = 10;

  Slot* valueBase;  // the first value slot
  Slot* valueTop;   // the next free value slot
  uint8_t* tagTop;  // the next free tag byte

  void init(Slot* values, uint8_t* tags) {
    valueBase = valueTop = values;
    tagTop = tags;
  }
  int32_t depth() const { return static_cast<int32_t>(valueTop - valueBase); }
  // The tag of the slot at `d` (0 is the top).
  uint8_t tagAt(int32_t d) const { return tagTop[-1 - d]; }

  // ---- pushes and pops ---------------------------------------------------------------
  void pushInt(int32_t v) { push(static_cast<uint32_t>(v), kPrimitive); }
  void pushRef(Object* r) { push(reinterpret_cast<Slot>(r), r ? kReference : kPrimitive); }
  void pushFloat(float f) { pushInt(floatBits(f)); }
  void pushLong(int64_t v) {
    push(static_cast<uint32_t>(static_cast<uint64_t>(v)), kWideHalf);
    push(static_cast<uint32_t>(static_cast<uint64_t>(v) >> 32), kWideHalf);
  }
  void pushDouble(double d) {
    int64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    pushLong(bits);
  }
  int32_t popInt() { return static_cast<int32_t>(static_cast<uint32_t>(pop())); }
  Object* popRef() { return reinterpret_cast<Object*>(pop()); }
  float popFloat() {
    const int32_t bits = popInt();
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
  }
  int64_t popLong() {
    const uint64_t high = static_cast<uint32_t>(pop());
    const uint64_t low = static_cast<uint32_t>(pop());
    return static_cast<int64_t>(high << 32 | low);
  }
  double popDouble() {
    const int64_t bits = popLong();
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
  }
  // Value as it stands at depth d, without popping.
  int32_t peekInt(int32_t d) const { return static_cast<int32_t>(static_cast<uint32_t>(valueTop[-1 - d])); }
  Object* peekRef(int32_t d) const { return reinterpret_cast<Object*>(valueTop[-1 - d]); }
  // Tag 2 at depth d: the 64-bit value of the two slots ending there (d the
  // high word, d + 1 the low word); else the 32-bit value sign-extended.
  int64_t peekWide(int32_t d) const;
  void drop(int32_t n) {
    valueTop -= n;
    tagTop -= n;
  }

  void pushConstantString(int32_t index);
  void pushRefDup(Object* r) {
    pushRef(r);
    pushRef(r);
  }
  void pushIntDup(int32_t v) {
    pushInt(v);
    pushInt(v);
  }
  void dropAndPushRef(int32_t n, Object* r) {
    drop(n);
    pushRef(r);
  }
  void dropAndPushInt(int32_t n, int32_t v) {
    drop(n);
    pushInt(v);
  }

  // ---- the stack instructions (values and tags move together) --------------------------
  void dup() { push(valueTop[-1], tagTop[-1]); }
  void dup2();     // a, b -> a, b, a, b
  void dup_x1();   // a, b -> b, a, b
  void dup_x2();   // a, b, c -> c, a, b, c
  void dup2_x1();  // a, b, c -> b, c, a, b, c

  // ---- arithmetic and compares --------------------------------------------------------
  // Pops b, replaces a by a / b (truncating; MIN / -1 gives MIN). A divisor
  // of 0 logs "idiv 0" with the call trace and gives 0.
  void idiv();
  void iand();
  // Pop b, pop a, answer the signed 32-bit comparison.
  bool cmpGe();
  bool cmpGt();
  bool cmpLe();
  bool cmpLt();
  bool cmpNe();
  // Pop two references; the same object?
  bool cmpRefEq();
  // Pops floats b (top) and a; pushes -1 when a < b, 0 when equal, 1 when
  // a > b, and -1 when either is not a number.
  void fcmp();

  // ---- arrays and fields --------------------------------------------------------------
  // Pop value, index and array: a 32-bit element (int, float; a reference
  // for an ObjectArray), a 16-bit one (short, char), an 8-bit one (byte,
  // boolean).
  void iastore();
  void sastore();
  void bastore();
  // Pop index and array, push the element: a reference, a 32-bit int or
  // float, a short or byte sign-extended, a char zero-extended.
  void aaload();
  void iaload();
  void saload();
  void baload();
  void caload();
  // Pop an array, push its length.
  void arrayLength();
  // The object lies below the value: pop the value into the 32-bit field at
  // byte offset `fieldOffset` (the boolean as one byte, value != 0), then
  // pop the object.
  void putFieldInt(size_t fieldOffset);
  void putFieldBoolean(size_t fieldOffset);
  bool popBoolean() { return popInt() != 0; }

  // ---- objects, types, arrays of arrays -------------------------------------------------
  // Pops `dimensions` lengths (the deepest popped is the outermost) and
  // pushes the array of arrays that `descriptor` ("[[I", "[[[Ljava/lang/
  // String;") describes. More than 10 dimensions, or a descriptor with fewer
  // '[' than dimensions, logs "multiANewArray" and pushes null.
  void multiANewArray(const char* descriptor, int32_t dimensions);
  // ObjectManager::newInstance of `classId`, pushed.
  void pushNew(int32_t classId);
  // Pops a reference, pushes Class::instanceOf with `classId` (0 for null).
  void instanceOf(int32_t classId);
  // Tests the top reference (left in place); a failed test, null included,
  // logs "check cast" and the call trace.
  void checkCast(int32_t classId);
  // Pops an exception and throws it.
  void athrow();
  // Logs "OperandStack dump:" and one line per slot from the top down.
  void dump() const;

 private:
  void push(Slot v, uint8_t tag) {
    *valueTop++ = v;
    *tagTop++ = tag;
  }
  Slot pop() {
    --tagTop;
    return *--valueTop;
  }
  static int32_t floatBits(float f) {
    int32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
  }
  // Moves the top `moved` slots down by `under` places and puts copies of
  // them above, with their tags: dup_x1 is (1, 1), dup_x2 (1, 2), dup2_x1
  // (2, 1), dup2 (2, 0).
  void dupUnder(int32_t moved, int32_t under);
};

// An operand stack with room for N slots, in the method's frame.
template <int N>
class OperandStackFrame : public OperandStack {
 public:
  OperandStackFrame() { init(values_, tags_); }
  OperandStackFrame(const OperandStackFrame&) = delete;
  OperandStackFrame& operator=(const OperandStackFrame&) = delete;

 private:
  uint8_t tags_[N];
  Slot values_[N];
};
