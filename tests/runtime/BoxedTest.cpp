// The boxed values: Integer, Double, Boolean and the classes that are never
// instantiated by the system (Long, Byte, Character).
#include <climits>
#include <cmath>

#include "tests/support/runtime/LangTestSupport.h"
#include "runtime/lang/java_lang_Boolean.h"
#include "runtime/lang/java_lang_Character.h"
#include "runtime/lang/java_lang_Double.h"
#include "runtime/lang/java_lang_Integer.h"
#include "runtime/lang/java_lang_Throwable.h"

namespace rt {
namespace {

// Checks how boxed values convert, compare, hash and turn into text, and which of them can be made
// by class identifier. The fixture adds Boolean's static values to the base set-up, since tests
// use TRUE_() and FALSE_(). Failed parsing does not throw in C++: it leaves an exception object in
// Application, which is shared state, so it must be cleared between cases and before the base
// tear-down.
class BoxedTest : public ConstantsTest {
 protected:
  void SetUp() override {
    ConstantsTest::SetUp();
    java_lang_Boolean::staticInit();
  }
  // Clears the exception while the runtime is still up, even if a test stopped early with one
  // pending.
  void TearDown() override {
    Application::setPendingException(nullptr);
    ConstantsTest::TearDown();
  }
};

TEST_F(BoxedTest, Integer) {
  java_lang_Integer* five = newObject<java_lang_Integer>(5);
  EXPECT_TRUE(five->equals(newObject<java_lang_Integer>(5)));
  EXPECT_FALSE(five->equals(newObject<java_lang_Integer>(6)));
  EXPECT_FALSE(five->equals(java_lang_Boolean::TRUE_()));
  EXPECT_FALSE(five->equals(nullptr));
  EXPECT_EQ(units(five->toString()), u"5");
  // Narrowing keeps the low bits: 70000 is 0x11170, so the byte is 0x70, 112, and the short is
  // 0x1170, 4464. INT_MIN has only its top bit set, so both are 0.
  struct Case {
    int32_t value;
    int32_t hash;
    int8_t byteValue;
    int16_t shortValue;
    int64_t longValue;
  } cases[] = {{-3, -3, -3, -3, -3}, {300, 300, 44, 300, 300}, {70000, 70000, 112, 4464, 70000},
               {INT_MIN, INT_MIN, 0, 0, INT_MIN}};
  for (const Case& c : cases) {
    java_lang_Integer* i = newObject<java_lang_Integer>(c.value);
    EXPECT_EQ(i->hashCode(), c.hash);
    EXPECT_EQ(i->byteValue(), c.byteValue);
    EXPECT_EQ(i->shortValue(), c.shortValue);
    EXPECT_EQ(i->intValue(), c.value);
    EXPECT_EQ(i->longValue(), c.longValue);
  }
  // Creation by identifier passes no value, so the new Integer must start at 0.
  Object* made = ObjectManager::newInstance(cid::java_lang_Integer);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(static_cast<java_lang_Integer*>(made)->value, 0);
}

TEST_F(BoxedTest, Double) {
  // Byte and short are narrowed from the int result, not from the long: 1.0e10 is first limited to
  // INT_MAX, 0x7FFFFFFF, whose low bits are all ones, hence -1. Fractions are cut toward zero, and
  // NaN gives 0.
  struct Case {
    double value;
    int32_t intValue;
    int64_t longValue;
    int8_t byteValue;
    int16_t shortValue;
  } cases[] = {
      {-2.7, -2, -2, -2, -2},
      {1.0e10, INT_MAX, 10000000000, -1, -1},  // beyond 32 bits: the nearest limit
      {300.9, 300, 300, 44, 300},
      {-1.0e30, INT_MIN, INT64_MIN, 0, 0},
      {std::nan(""), 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    java_lang_Double* d = newObject<java_lang_Double>(c.value);
    EXPECT_EQ(d->intValue(), c.intValue) << c.value;
    EXPECT_EQ(d->longValue(), c.longValue) << c.value;
    EXPECT_EQ(d->byteValue(), c.byteValue) << c.value;
    EXPECT_EQ(d->shortValue(), c.shortValue) << c.value;
  }
  java_lang_Double* a = newObject<java_lang_Double>(1.0);
  java_lang_Double* b = newObject<java_lang_Double>(1.0);
  EXPECT_FALSE(a->equals(b));  // identity
  // The text has six decimals, however short the number is.
  EXPECT_EQ(units(newObject<java_lang_Double>(2.5)->toString()), u"2.500000");
  EXPECT_EQ(newObject<java_lang_Double>(0.1)->floatValue(), 0.1f);
  EXPECT_TRUE(newObject<java_lang_Double>(1.0 / 0.0)->isInfinite());
  EXPECT_FALSE(newObject<java_lang_Double>(std::nan(""))->isInfinite());
  EXPECT_TRUE(newObject<java_lang_Double>(std::nan(""))->isNaN());
  // java_lang_Double is not created by identifier.
  EXPECT_EQ(ObjectManager::newInstance(cid::java_lang_Double), nullptr);
}

TEST_F(BoxedTest, BooleanStatics) {
  java_lang_Boolean* t = java_lang_Boolean::TRUE_();
  java_lang_Boolean* f = java_lang_Boolean::FALSE_();
  ASSERT_NE(t, nullptr);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(t->hashCode(), 1);
  EXPECT_EQ(f->hashCode(), 0);
  // Compares pointers: toString answers the shared constant and builds no new string.
  EXPECT_EQ(t->toString(), constant(177));
  EXPECT_EQ(f->toString(), constant(289));
  EXPECT_TRUE(t->equals(newObject<java_lang_Boolean>(7)));  // any non-zero is true
  EXPECT_FALSE(t->equals(f));
  // Both hold 0, so only the class check can make them unequal.
  EXPECT_FALSE(f->equals(newObject<java_lang_Integer>(0)));
  EXPECT_TRUE(newObject<java_lang_Boolean>(-1)->booleanValue());
  // The two are roots of every collection.
  const uintptr_t ht = hide(t), hf = hide(f);
  // Clears the locals and keeps only hidden addresses, so that these pointers cannot keep the
  // objects alive and survival has to come from the roots.
  t = f = nullptr;
  collect(om);
  EXPECT_FALSE(freedAt(ht));
  EXPECT_FALSE(freedAt(hf));
}

TEST_F(BoxedTest, ParseByte) {
  // A result of 0 has two meanings: out of range leaves a NumberFormatException pending, while
  // text without digits gives 0 and no exception.
  struct Case {
    const char16_t* text;
    int8_t value;
    bool throws;
  } cases[] = {{u"127", 127, false}, {u"-128", -128, false}, {u"128", 0, true},
               {u"-129", 0, true},   {u"abc", 0, false},     {u"99999999999", 0, true}};
  for (const Case& c : cases) {
    EXPECT_EQ(java_lang_Byte::parseByte(str(c.text)), c.value);
    Object* e = Application::getPendingException();
    EXPECT_EQ(e != nullptr, c.throws);
    if (e) {
      EXPECT_EQ(e->classId(), cid::java_lang_NumberFormatException);
      EXPECT_EQ(static_cast<java_lang_Throwable*>(e)->getMessage(), constant(1));
    }
    // Without this, the exception from "-129" would still be pending when "abc" is checked, and
    // that case would fail.
    Application::setPendingException(nullptr);
  }
}

TEST_F(BoxedTest, ClassesThatAreNeverInstantiated) {
  // The low 32 bits of 1 << 40 are all zero, so intValue gives 0. Comparing with Integer 0 below
  // therefore also shows that equals does not go by the truncated value.
  java_lang_Long* l = newObject<java_lang_Long>(int64_t{1} << 40);
  EXPECT_TRUE(l->equals(newObject<java_lang_Long>(int64_t{1} << 40)));
  EXPECT_FALSE(l->equals(newObject<java_lang_Integer>(0)));
  EXPECT_EQ(l->intValue(), 0);
  EXPECT_EQ(units(l->toString()), u"1099511627776");

  java_lang_Byte* b = newObject<java_lang_Byte>(int8_t{-5});
  EXPECT_TRUE(b->equals(newObject<java_lang_Byte>(int8_t{-5})));
  EXPECT_EQ(b->hashCode(), -5);
  EXPECT_EQ(units(b->toString()), u"-5");

  // 0xE9 and 0xC9 are the lower and upper case of one letter, so equals is shown to respect case.
  java_lang_Character* c = newObject<java_lang_Character>(uint16_t{0xE9});
  EXPECT_TRUE(c->equals(newObject<java_lang_Character>(uint16_t{0xE9})));
  EXPECT_FALSE(c->equals(newObject<java_lang_Character>(uint16_t{0xC9})));
  EXPECT_EQ(c->hashCode(), 0xE9);
  EXPECT_EQ(units(c->toString()), u"\u00E9");
}

}  // namespace
}  // namespace rt
