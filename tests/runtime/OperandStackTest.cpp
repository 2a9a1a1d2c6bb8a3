// OperandStack: tags, the dup forms, long and double halves, compares, the
// array operations and arrays of arrays.
#include <climits>
#include <cmath>
#include <limits>
#include <vector>

#include "tests/support/runtime/LangTestSupport.h"
#include "runtime/core/Exceptions.h"
#include "runtime/core/OperandStack.h"
#include "runtime/lang/java_lang_Throwable.h"

namespace rt {
namespace {

using OperandStackTest = ConstantsTest;
using Slots = std::vector<std::pair<int64_t, uint8_t>>;  // value and tag, bottom first

// Depth 0 is the top slot, so counting down from depth() - 1 lists the bottom first, the order in
// which the expected values are written.
Slots contents(const OperandStack& s) {
  Slots out;
  for (int32_t d = s.depth() - 1; d >= 0; --d) out.push_back({s.peekInt(d), s.tagAt(d)});
  return out;
}

TEST_F(OperandStackTest, Tags) {
  OperandStackFrame<8> s;
  Object* o = str(u"x");
  s.pushInt(7);
  s.pushRef(o);
  s.pushRef(nullptr);
  // A long takes two slots, which makes five in all: 7, the string, null and the two halves. tagAt
  // counts from the top, so the halves are at 1 and 0 and the 7 is at 4.
  s.pushLong(-2);
  EXPECT_EQ(s.depth(), 5);
  EXPECT_EQ(s.tagAt(4), OperandStack::kPrimitive);
  EXPECT_EQ(s.tagAt(3), OperandStack::kReference);
  EXPECT_EQ(s.tagAt(2), OperandStack::kPrimitive);  // null is pushed as a primitive
  EXPECT_EQ(s.tagAt(1), OperandStack::kWideHalf);
  EXPECT_EQ(s.tagAt(0), OperandStack::kWideHalf);
  EXPECT_EQ(s.popLong(), -2);
  EXPECT_EQ(s.popRef(), nullptr);
  EXPECT_EQ(s.popRef(), o);
  EXPECT_EQ(s.popInt(), 7);
  EXPECT_EQ(s.depth(), 0);
}

TEST_F(OperandStackTest, DupForms) {
  // Each operation starts from 1 2 3 with 3 on top. In the expected pairs tag 1 is kReference and
  // tag 0 a primitive. dup_x2 puts a copy of the top below the two slots under it, giving 3 1 2 3.
  struct Case {
    void (OperandStack::*op)();
    Slots after;
  } cases[] = {
      {&OperandStack::dup, {{1, 0}, {2, 0}, {3, 1}, {3, 1}}},
      {&OperandStack::dup2, {{1, 0}, {2, 0}, {3, 1}, {2, 0}, {3, 1}}},
      {&OperandStack::dup_x1, {{1, 0}, {3, 1}, {2, 0}, {3, 1}}},
      {&OperandStack::dup_x2, {{3, 1}, {1, 0}, {2, 0}, {3, 1}}},
      {&OperandStack::dup2_x1, {{2, 0}, {3, 1}, {1, 0}, {2, 0}, {3, 1}}},
  };
  for (const Case& c : cases) {
    OperandStackFrame<8> s;
    s.pushInt(1);
    s.pushInt(2);
    s.pushInt(3);
    // tagTop points one past the tag of the top slot. Only the tag is changed, the value remains
    // the integer 3, so that a copy that lost its tag would show up as {3, 0}.
    s.tagTop[-1] = OperandStack::kReference;  // the top slot's tag travels with it
    (s.*c.op)();
    EXPECT_EQ(contents(s), c.after);
  }
  OperandStackFrame<4> s;
  // This pushes 5 twice; the next call drops one slot and pushes 6 in its place, which leaves 5 6.
  s.pushIntDup(5);
  s.dropAndPushInt(1, 6);
  EXPECT_EQ(contents(s), (Slots{{5, 0}, {6, 0}}));
}

TEST_F(OperandStackTest, LongAndDoubleHalves) {
  OperandStackFrame<8> s;
  const int64_t big = (int64_t{0x12345678} << 32) | 0x9ABCDEF0;
  s.pushLong(big);
  // peekWide looks at the tag of the slot at the given depth. A wide half is joined with the slot
  // below it into 64 bits; a primitive is one int and is sign-extended, as with the -1 further
  // down.
  EXPECT_EQ(s.peekWide(0), big);
  EXPECT_EQ(static_cast<uint32_t>(s.peekInt(1)), 0x9ABCDEF0u);  // low word first
  EXPECT_EQ(s.peekInt(0), 0x12345678);
  s.pushInt(-1);
  EXPECT_EQ(s.peekWide(0), -1);  // sign-extended
  // With the -1 on top, the long's high half is at depth 1, and that is the depth that names the
  // whole long.
  EXPECT_EQ(s.peekWide(1), big);
  s.drop(1);
  s.dup2();  // a long is duplicated as two slots
  EXPECT_EQ(s.popLong(), big);
  EXPECT_EQ(s.popLong(), big);
  s.pushDouble(-0.1);
  EXPECT_EQ(s.tagAt(0), OperandStack::kWideHalf);
  EXPECT_EQ(s.popDouble(), -0.1);
  s.pushFloat(2.5f);
  EXPECT_EQ(s.popFloat(), 2.5f);
}

// The operand pushed first is on the left: 1.5 against 2.5 gives -1. A NaN on either side also
// gives -1, while the two zeros are equal.
TEST_F(OperandStackTest, Compares) {
  const float nan = std::nanf(""), inf = std::numeric_limits<float>::infinity();
  struct Case {
    float a, b;
    int32_t result;
  } fcmps[] = {{1.5f, 2.5f, -1}, {2.5f, 1.5f, 1}, {2.5f, 2.5f, 0}, {0.0f, -0.0f, 0},
               {nan, 1.0f, -1},  {1.0f, nan, -1}, {nan, nan, -1},  {inf, inf, 0},  {-inf, inf, -1}};
  for (const Case& c : fcmps) {
    OperandStackFrame<4> s;
    s.pushFloat(c.a);
    s.pushFloat(c.b);
    s.fcmp();
    EXPECT_EQ(s.depth(), 1);
    EXPECT_EQ(s.popInt(), c.result) << c.a << " " << c.b;
  }
  // INT_MIN against INT_MAX rules out comparing by the sign of a wrapped difference: INT_MIN -
  // INT_MAX wraps to 1 and would say greater.
  struct IntCase {
    int32_t a, b;
    bool ge, gt, le, lt, ne;
  } ints[] = {{1, 2, false, false, true, true, true}, {2, 2, true, false, true, false, false},
              {INT_MIN, INT_MAX, false, false, true, true, true}, {-1, -2, true, true, false, false, true}};
  for (const IntCase& c : ints) {
    // The same order as in expected, since one index k serves both arrays.
    bool (OperandStack::*ops[])() = {&OperandStack::cmpGe, &OperandStack::cmpGt, &OperandStack::cmpLe,
                                     &OperandStack::cmpLt, &OperandStack::cmpNe};
    const bool expected[] = {c.ge, c.gt, c.le, c.lt, c.ne};
    for (int k = 0; k < 5; ++k) {
      OperandStackFrame<4> s;
      s.pushInt(c.a);
      s.pushInt(c.b);
      EXPECT_EQ((s.*ops[k])(), expected[k]) << c.a << " " << c.b << " op " << k;
      EXPECT_EQ(s.depth(), 0);
    }
  }
  OperandStackFrame<4> s;
  Object* o = str(u"o");
  s.pushRef(o);
  s.pushRef(o);
  EXPECT_TRUE(s.cmpRefEq());
  s.pushRef(o);
  // References compare by identity, so an object and null differ. Each compare has popped both
  // operands, which lets the same frame be used again.
  s.pushRef(nullptr);
  EXPECT_FALSE(s.cmpRefEq());
}

// The quotient is truncated towards zero, so -7 / 2 is -3. INT_MIN / -1 does not fit in 32 bits
// and is undefined in plain C++; here it must give INT_MIN. Division by zero logs "idiv 0", pushes
// 0 and goes on, and no other row may log that text.
TEST_F(OperandStackTest, IntegerDivision) {
  struct Case {
    int32_t a, b, q;
  } cases[] = {{7, 2, 3}, {-7, 2, -3}, {7, -2, -3}, {INT_MIN, -1, INT_MIN}, {INT_MIN, 1, INT_MIN}, {5, 0, 0}};
  for (const Case& c : cases) {
    OperandStackFrame<4> s;
    s.pushInt(c.a);
    s.pushInt(c.b);
    LogCapture log;
    s.idiv();
    EXPECT_EQ(s.popInt(), c.q);
    EXPECT_EQ(log.text().find("idiv 0") != std::string::npos, c.b == 0);
  }
  OperandStackFrame<4> s;
  s.pushInt(0x0FF0);
  s.pushInt(0x3C3C);
  s.iand();
  EXPECT_EQ(s.popInt(), 0x0C30);
}

TEST_F(OperandStackTest, ArrayElements) {
  CharArray* chars = CharArray::newArray(2);
  ShortArray* shorts = ShortArray::newArray(2);
  ByteArray* bytes = ByteArray::newArray(2);
  BoolArray* bools = BoolArray::newArray(2);
  IntArray* ints = IntArray::newArray(2);
  FloatArray* floats = FloatArray::newArray(2);
  ObjectArray* objects = ObjectArray::newArray(2);
  OperandStackFrame<8> s;
  // The operand order of every store is array, index, value, with the value on top. All three are
  // popped and nothing is pushed.
  auto store = [&](Object* array, int32_t index, int32_t value, void (OperandStack::*op)()) {
    s.pushRef(array);
    s.pushInt(index);
    s.pushInt(value);
    (s.*op)();
    EXPECT_EQ(s.depth(), 0);
  };
  auto load = [&](Object* array, int32_t index, void (OperandStack::*op)()) {
    s.pushRef(array);
    s.pushInt(index);
    (s.*op)();
    EXPECT_EQ(s.depth(), 1);
    return s.popInt();
  };
  // One store serves two array types: sastore for char and short, bastore for byte and boolean. It
  // keeps the low bits, and the load decides how they widen: 0xFFFF comes back as 65535 from the
  // char array but as -1 from the short array.
  store(chars, 1, 0xFFFF, &OperandStack::sastore);
  store(shorts, 1, 0xFFFF, &OperandStack::sastore);
  store(bytes, 1, 0xFF, &OperandStack::bastore);
  store(bools, 1, 1, &OperandStack::bastore);
  store(ints, 1, -5, &OperandStack::iastore);
  EXPECT_EQ(load(chars, 1, &OperandStack::caload), 65535);
  EXPECT_EQ(load(shorts, 1, &OperandStack::saload), -1);
  EXPECT_EQ(load(bytes, 1, &OperandStack::baload), -1);
  EXPECT_EQ(load(bools, 1, &OperandStack::baload), 1);
  EXPECT_EQ(load(ints, 1, &OperandStack::iaload), -5);
  s.pushRef(floats);
  s.pushInt(0);
  s.pushFloat(1.25f);
  // iastore moves the bits of the slot as they are, so a float survives unchanged; a conversion to
  // int would have made 1.25 into 1.
  s.iastore();
  EXPECT_EQ(FloatArray::get(floats, 0), 1.25f);
  // References: stored and loaded whole.
  Object* o = str(u"element");
  s.pushRef(objects);
  s.pushInt(1);
  s.pushRef(o);
  s.iastore();
  s.pushRef(objects);
  s.pushInt(1);
  s.aaload();
  // The loaded element must be tagged as a reference again, although it was the array and not the
  // stack that held it in between.
  EXPECT_EQ(s.tagAt(0), OperandStack::kReference);
  EXPECT_EQ(s.popRef(), o);
  s.pushRef(ints);
  s.arrayLength();
  EXPECT_EQ(s.popInt(), 2);
}

// A failed load still pops array and index and pushes 0, so the depth is the same as after a good
// one and the code that follows finds its operands where it expects them.
TEST_F(OperandStackTest, BadArrayOperandsLogAndGoOn) {
  OperandStackFrame<8> s;
  IntArray* ints = IntArray::newArray(2);
  struct Case {
    Object* array;
    int32_t index;
    void (OperandStack::*op)();
    const char* text;
  } loads[] = {
      {nullptr, 0, &OperandStack::iaload, "NullPointer"},
      {ints, 2, &OperandStack::iaload, "ArrayIndexOutOfBounds"},
      {ints, -1, &OperandStack::caload, "array width"},
      {ints, 0, &OperandStack::aaload, "aaload of class 9"},
      {nullptr, 0, &OperandStack::aaload, "NullPointer"},
  };
  for (const Case& c : loads) {
    s.pushRef(c.array);
    s.pushInt(c.index);
    LogCapture log;
    (s.*c.op)();
    EXPECT_EQ(s.depth(), 1);
    EXPECT_EQ(s.popInt(), 0);
    EXPECT_NE(log.text().find(c.text), std::string::npos) << c.text;
  }
  LogCapture log;
  s.pushRef(nullptr);
  s.pushInt(0);
  s.pushInt(1);
  // The failed store pops its three operands and pushes nothing. arrayLength on a String, which is
  // class 2, pushes 0 in place of a length.
  s.iastore();
  s.pushRef(str(u"no array"));
  s.arrayLength();
  EXPECT_EQ(s.popInt(), 0);
  EXPECT_EQ(s.depth(), 0);
  EXPECT_NE(log.text().find("arraylength of class 2"), std::string::npos);
}

// A target for stores by byte offset, with a four-byte field and a one-byte field, as the two
// operations write different widths.
struct Holder : Object {
  KM_CLASS(Holder, standin::kFrameHolder, Object)
  int32_t number;
  uint8_t flag;
};

TEST_F(OperandStackTest, FieldStores) {
  Holder* h = newObject<Holder>();
  OperandStackFrame<4> s;
  s.pushRef(h);
  s.pushInt(-9);
  s.putFieldInt(offsetof(Holder, number));
  s.pushRef(h);
  // 256 has a zero low byte, so storing the value cut to eight bits would give false. The store
  // must turn any nonzero value into 1.
  s.pushInt(256);
  s.putFieldBoolean(offsetof(Holder, flag));
  EXPECT_EQ(h->number, -9);
  EXPECT_EQ(h->flag, 1);
  s.pushInt(0);
  EXPECT_FALSE(s.popBoolean());
  LogCapture log;
  s.pushRef(nullptr);
  s.pushInt(1);
  // With a null object the store is logged and nothing is written, but object and value are both
  // popped.
  s.putFieldInt(0);
  EXPECT_EQ(s.depth(), 0);
  EXPECT_NE(log.text().find("NullPointer"), std::string::npos);
}

// Under the torture switches each of the arrays collects before it is made.
class MultiArrayTest : public TortureTest {};

// The cast is unchecked: the argument must be a non-null array of references, so callers may use
// it for the outer levels but not for the leaf arrays.
Object* element(Object* array, int32_t i) { return ObjectArray::get(static_cast<ObjectArray*>(array), i); }

TEST_F(MultiArrayTest, ArraysOfArrays) {
  OperandStackFrame<4> s;
  s.pushInt(3);
  s.pushInt(4);
  // Counts are pushed from the outermost inwards: 3, then 4, makes an array of three arrays of
  // four ints. The second argument tells how many counts to pop.
  s.multiANewArray("[[I", 2);
  ASSERT_EQ(s.depth(), 1);
  Object* outer = s.popRef();
  ASSERT_NE(outer, nullptr);
  ASSERT_EQ(outer->classId(), cid::ObjectArray);
  ASSERT_EQ(static_cast<Array*>(outer)->length, 3);
  for (int32_t i = 0; i < 3; ++i) {
    Object* inner = element(outer, i);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->classId(), cid::IntArray);
    EXPECT_EQ(static_cast<Array*>(inner)->length, 4);
  }
  IntArray::set(static_cast<IntArray*>(element(outer, 2)), 3, 77);
  // The test reaches the inner arrays only through the outer one, so the 77 survives only if the
  // collector follows the elements.
  collect(om);
  EXPECT_EQ(IntArray::get(static_cast<IntArray*>(element(outer, 2)), 3), 77);

  // An outer count of 0 gives a real array of length 0 and not null; there are no inner arrays to
  // make.
  s.pushInt(0);
  s.pushInt(4);
  s.multiANewArray("[[I", 2);
  Object* empty = s.popRef();
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->classId(), cid::ObjectArray);
  EXPECT_EQ(static_cast<Array*>(empty)->length, 0);

  struct Case {
    const char* descriptor;
    uint16_t leaf;
  } leaves[] = {{"[[[J", cid::Long64Array}, {"[[[Z", cid::BoolArray}, {"[[[Ljava/lang/String;", cid::ObjectArray}};
  // The character after the last '[' chooses the leaf type: J a long array, Z a boolean array, L
  // an array of references. Counts 2, 2, 5 put a leaf of length 5 at [1][1].
  for (const Case& c : leaves) {
    s.pushInt(2);
    s.pushInt(2);
    s.pushInt(5);
    s.multiANewArray(c.descriptor, 3);
    Object* a = s.popRef();
    Object* leaf = element(element(a, 1), 1);
    ASSERT_NE(leaf, nullptr) << c.descriptor;
    EXPECT_EQ(leaf->classId(), c.leaf) << c.descriptor;
    EXPECT_EQ(static_cast<Array*>(leaf)->length, 5);
  }
  // Fewer dimensions than '[': the inner arrays are arrays of arrays, empty.
  s.pushInt(2);
  s.pushInt(3);
  s.multiANewArray("[[[I", 2);
  Object* partial = element(s.popRef(), 0);
  EXPECT_EQ(partial->classId(), cid::ObjectArray);
  EXPECT_EQ(element(partial, 2), nullptr);
}

// The rows are a descriptor with fewer '[' than counts, eleven dimensions, and no descriptor at
// all. The counts are popped even so, which leaves one slot, the null. The frame has 16 slots
// because the second row pushes eleven counts.
TEST_F(MultiArrayTest, BadDescriptorsPushNull) {
  OperandStackFrame<16> s;
  struct Case {
    const char* descriptor;
    int32_t dimensions;
  } cases[] = {{"[I", 2}, {"[[[[[[[[[[[I", 11}, {nullptr, 1}};
  for (const Case& c : cases) {
    for (int32_t i = 0; i < c.dimensions; ++i) s.pushInt(1);
    LogCapture log;
    s.multiANewArray(c.descriptor, c.dimensions);
    EXPECT_EQ(s.depth(), 1);
    EXPECT_EQ(s.popRef(), nullptr);
    EXPECT_NE(log.text().find("multiANewArray"), std::string::npos);
  }
}

TEST_F(OperandStackTest, TypesAndThrow) {
  OperandStackFrame<4> s;
  s.pushNew(cid::java_lang_Integer);
  EXPECT_EQ(s.tagAt(0), OperandStack::kReference);
  // instanceOf replaces the reference by 1 or 0. A null gives 0 even for class 0, Object.
  s.instanceOf(cid::java_lang_Integer);
  EXPECT_EQ(s.popInt(), 1);
  s.pushRef(nullptr);
  s.instanceOf(0);
  EXPECT_EQ(s.popInt(), 0);
  s.pushRef(str(u"text"));
  {
    LogCapture log;
    s.checkCast(cid::String);
    EXPECT_EQ(log.text(), "");
  }
  {
    LogCapture log;
    // A failed cast is only logged; it does not throw or change the stack.
    s.checkCast(cid::java_lang_Integer);
    EXPECT_NE(log.text().find("check cast"), std::string::npos);
  }
  EXPECT_EQ(s.depth(), 1);  // the reference stays
  s.drop(1);
  s.pushConstantString(1);
  EXPECT_EQ(s.popRef(), constant(1));
  java_lang_Throwable* e = java_lang_Throwable::create(cid::java_io_EOFException);
  s.pushRef(e);
  // athrow does not unwind the C++ stack: it records the exception as the pending one, and the
  // code carries on with the next statement.
  s.athrow();
  EXPECT_EQ(Application::getPendingException(), e);
  EXPECT_EQ(units(e->stackTrace), u"stacktrace:\n");
  // The pending exception is application state and would outlast this test, so it is cleared here.
  Application::setPendingException(nullptr);
}

TEST_F(OperandStackTest, Dump) {
  OperandStackFrame<4> s;
  s.pushInt(0x2A);
  s.pushRef(str(u"x"));
  LogCapture log;
  s.dump();
  const std::string text = log.text();
  EXPECT_NE(text.find("OperandStack dump:"), std::string::npos);
  // Slots are numbered downwards from -1 at the top. The top slot is a reference whose address
  // differs from run to run, so only the start of its value is matched; the integer below can be
  // matched in full, and its class shows as a question mark.
  EXPECT_NE(text.find("\t-1 value=0x"), std::string::npos);
  EXPECT_NE(text.find("class=String"), std::string::npos);
  EXPECT_NE(text.find("\t-2 value=0x2a class=?"), std::string::npos);
}

}  // namespace
}  // namespace rt
