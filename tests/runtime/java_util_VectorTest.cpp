// java_util_Vector and java_util_Stack: growth steps, index errors and their
// messages, insertion and removal with the cleared tail, setSize, matching
// and the empty-stack errors.
#include "runtime/util/java_util_Vector.h"

#include <string>
#include <vector>

#include "tests/support/runtime/RuntimeTestSupport.h"
#include "runtime/core/StaticClass.h"
#include "runtime/lang/String.h"
#include "runtime/lang/java_lang_Integer.h"
#include "runtime/lang/java_lang_Throwable.h"

namespace rt {
namespace {

// Makes a new object at each call, so a match against an element shows comparison by value, not by
// pointer.
java_lang_Integer* integer(int32_t v) { return newObject<java_lang_Integer>(v); }

struct Pending {
  // Stays 0 when no exception was pending.
  int classId = 0;
  std::string message;
};

// Takes the pending exception (class and message text) and clears it.
Pending takePending() {
  Pending p;
  auto* e = static_cast<java_lang_Throwable*>(Application::getPendingException());
  Application::setPendingException(nullptr);
  if (!e) return p;
  p.classId = e->classId();
  // "<null>" marks an exception without a message, as distinct from the empty text returned when
  // nothing was pending.
  p.message = e->message ? String::toNativeString(e->message) : "<null>";
  return p;
}

// Fixture with the message strings the vector code needs. A raised exception stays pending while
// the test goes on, so each expected one must be cleared with takePending or TearDown fails.
class Vectors : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    // String 278 is a prefix: the index is appended to it, as in "index 3".
    installConstantStrings(app, {{1, "default"}, {232, "negative capacity"}, {278, "index "}});
  }
  void TearDown() override {
    EXPECT_EQ(Application::getPendingException(), nullptr);
    RuntimeTest::TearDown();
  }

  // The values of the Integer elements, -1000 for null, then the slots
  // after the elements checked to be null.
  static std::vector<int32_t> values(java_util_Vector* v) {
    std::vector<int32_t> out;
    for (int32_t i = 0; i < v->size(); ++i) {
      auto* e = static_cast<java_lang_Integer*>(ObjectArray::get(v->elementData, i));
      out.push_back(e ? e->value : -1000);
    }
    // A stale reference beyond the size would keep a dropped element alive, so each call to values
    // also checks the spare slots.
    for (int32_t i = v->size(); i < v->capacity(); ++i)
      EXPECT_EQ(ObjectArray::get(v->elementData, i), nullptr) << "slot " << i;
    return out;
  }
  // Uses the default constructor, so these vectors start with a capacity of 10.
  static java_util_Vector* filled(std::initializer_list<int32_t> items) {
    auto* v = newObject<java_util_Vector>();
    for (int32_t x : items) v->addElement(integer(x));
    return v;
  }
};

TEST_F(Vectors, GrowthSteps) {
  struct Case {
    int32_t capacity;   // -1: the default constructor
    int32_t increment;
    std::vector<int32_t> capacities;  // after each addElement, from the first
  };
  // Without a positive increment the capacity doubles: the eleventh element takes 10 to 20, and -3
  // acts like 0. Doubling 0 gives nothing, so the first add goes to the needed 1, then 2, 4, 8. An
  // increment of 5 gives 15 at the eleventh element and 20 at the sixteenth.
  const Case cases[] = {
      {-1, 0, {10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 20}},
      {0, 0, {1, 2, 4, 4, 8}},
      {10, 5, {10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 15, 15, 15, 15, 15, 20}},
      {1, -3, {1, 2, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "capacity " << c.capacity << " increment " << c.increment);
    // The negative capacity is just a marker here; it is not passed to the vector.
    java_util_Vector* v = c.capacity < 0 ? newObject<java_util_Vector>()
                                         : newObject<java_util_Vector>(c.capacity, c.increment);
    for (size_t i = 0; i < c.capacities.size(); ++i) {
      v->addElement(integer(static_cast<int32_t>(i)));
      EXPECT_EQ(v->capacity(), c.capacities[i]) << "after " << i + 1;
    }
    // The elements must come through each move to a larger array in order.
    std::vector<int32_t> expect;
    for (size_t i = 0; i < c.capacities.size(); ++i) expect.push_back(static_cast<int32_t>(i));
    EXPECT_EQ(values(v), expect);
  }
  // ensureCapacity takes the step when it is enough, else the minimum.
  auto* v = newObject<java_util_Vector>(4);
  // Doubling 4 gives 8, which covers 5. For 20, doubling 8 gives 16, too little, so the capacity
  // becomes exactly 20. Asking for 3 changes nothing, as the array does not shrink.
  v->ensureCapacity(5);
  EXPECT_EQ(v->capacity(), 8);
  v->ensureCapacity(20);
  EXPECT_EQ(v->capacity(), 20);
  v->ensureCapacity(3);
  EXPECT_EQ(v->capacity(), 20);
}

TEST_F(Vectors, NegativeCapacityRaises) {
  auto* v = newObject<java_util_Vector>(-1);
  Pending p = takePending();
  EXPECT_EQ(p.classId, cid::java_lang_IllegalArgumentException);
  EXPECT_EQ(p.message, "negative capacity");
  // The exception is left pending rather than thrown, so newObject still returns the object, but
  // without an array. Such a vector must not be passed to values, which reads elementData.
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->elementData, nullptr);
}

TEST_F(Vectors, IndexErrorsAndTheirMessages) {
  java_util_Vector* v = filled({1, 2, 3});
  struct Case {
    const char* what;
    void (*op)(java_util_Vector*);
    int classId;
    const char* message;
  };
  // The vector has 3 elements in 10 slots, so index 3 is valid for the array and must be refused
  // by the vector's own count. Insertion accepts 3, which appends, so its first bad index is 4.
  // lastIndexOf raises the more general class, with the bare number as its message.
  const Case cases[] = {
      {"elementAt(3)", [](java_util_Vector* w) { w->elementAt(3); },
       cid::java_lang_ArrayIndexOutOfBoundsException, "index 3"},
      {"elementAt(-1)", [](java_util_Vector* w) { w->elementAt(-1); },
       cid::java_lang_ArrayIndexOutOfBoundsException, "index -1"},
      {"get(7)", [](java_util_Vector* w) { w->get(7); },
       cid::java_lang_ArrayIndexOutOfBoundsException, "index 7"},
      {"setElementAt(3)", [](java_util_Vector* w) { w->setElementAt(nullptr, 3); },
       cid::java_lang_ArrayIndexOutOfBoundsException, "index 3"},
      {"set(-2)", [](java_util_Vector* w) { w->set(-2, nullptr); },
       cid::java_lang_ArrayIndexOutOfBoundsException, "index -2"},
      {"insertElementAt(4)", [](java_util_Vector* w) { w->insertElementAt(nullptr, 4); },
       cid::java_lang_ArrayIndexOutOfBoundsException, "index 4"},
      {"insertElementAt(-1)", [](java_util_Vector* w) { w->insertElementAt(nullptr, -1); },
       cid::java_lang_ArrayIndexOutOfBoundsException, "index -1"},
      {"removeElementAt(3)", [](java_util_Vector* w) { w->removeElementAt(3); },
       cid::java_lang_ArrayIndexOutOfBoundsException, "index 3"},
      {"lastIndexOf(x, 3)", [](java_util_Vector* w) { w->lastIndexOf(nullptr, 3); },
       cid::java_lang_IndexOutOfBoundsException, "3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.op(v);
    Pending p = takePending();
    EXPECT_EQ(p.classId, c.classId);
    EXPECT_EQ(p.message, c.message);
    // The cases share one vector, so a refused call must leave it unchanged for the next.
    EXPECT_EQ(values(v), (std::vector<int32_t>{1, 2, 3}));
  }
}

TEST_F(Vectors, InsertAndRemoveKeepTheTailClear) {
  java_util_Vector* v = filled({1, 2, 3});
  v->insertElementAt(integer(9), 3);  // at the size: appends
  EXPECT_EQ(values(v), (std::vector<int32_t>{1, 2, 3, 9}));
  v->insertElementAt(integer(0), 0);
  v->insertElementAt(integer(5), 2);
  EXPECT_EQ(values(v), (std::vector<int32_t>{0, 1, 5, 2, 3, 9}));
  // Each index applies to what the removal before it left: dropping 5 gives 0, 1, 5, 2, 3;
  // dropping 0 gives 1, 5, 2, 3; dropping 1 takes out the 5.
  v->removeElementAt(5);  // the last: nothing moves, its slot is cleared
  v->removeElementAt(0);
  v->removeElementAt(1);
  EXPECT_EQ(values(v), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_TRUE(v->removeElement(integer(2)));
  // The argument is an object, so this removes by value; the 2 is already gone and the answer is
  // false, without an exception.
  EXPECT_FALSE(v->remove(integer(2)));
  EXPECT_EQ(values(v), (std::vector<int32_t>{1, 3}));
  v->removeAllElements();
  EXPECT_EQ(v->size(), 0);
  // Emptying keeps the array, and the values call that follows checks that all ten slots were
  // cleared.
  EXPECT_EQ(v->capacity(), 10);
  EXPECT_EQ(values(v), std::vector<int32_t>{});
  // Insertion that grows the array.
  auto* w = newObject<java_util_Vector>(2, 0);
  w->addElement(integer(1));
  w->addElement(integer(2));
  // The array is full at 2, so it doubles to 4, and the elements on both sides of the gap must
  // land in the right slots.
  w->insertElementAt(integer(7), 1);
  EXPECT_EQ(w->capacity(), 4);
  EXPECT_EQ(values(w), (std::vector<int32_t>{1, 7, 2}));
}

TEST_F(Vectors, SetSizeClearsDroppedSlots) {
  java_util_Vector* v = filled({1, 2, 3, 4, 5});
  v->setSize(2);
  EXPECT_EQ(values(v), (std::vector<int32_t>{1, 2}));
  // Growing the size again exposes slots that held 3 and 4; they must read as null, not as the old
  // elements.
  v->setSize(4);
  EXPECT_EQ(values(v), (std::vector<int32_t>{1, 2, -1000, -1000}));
  EXPECT_EQ(v->capacity(), 10);
  v->setSize(25);  // past the doubled capacity: exactly the size
  EXPECT_EQ(v->capacity(), 25);
  EXPECT_EQ(v->size(), 25);
  v->setSize(12);
  v->trimToSize();
  EXPECT_EQ(v->capacity(), 12);
  EXPECT_EQ(values(v).size(), 12u);
  // A negative size counts as 0 and raises nothing, which TearDown confirms.
  v->setSize(-4);
  EXPECT_EQ(v->size(), 0);
}

TEST_F(Vectors, MatchingAndCopies) {
  java_util_Vector* v = filled({4, 5, 4});
  // The null is a real element at index 3, so a search for null finds it there.
  v->addElement(nullptr);
  EXPECT_EQ(v->indexOf(integer(4)), 0);
  EXPECT_EQ(v->indexOf(integer(4), 1), 2);
  EXPECT_EQ(v->indexOf(integer(6)), -1);
  EXPECT_EQ(v->indexOf(nullptr), 3);
  EXPECT_EQ(v->lastIndexOf(integer(4)), 2);
  // Searches backwards from index 1: the 5 there does not match, the 4 at 0 does. A start of -1
  // just finds nothing, while a start at or past the size raises.
  EXPECT_EQ(v->lastIndexOf(integer(4), 1), 0);
  EXPECT_EQ(v->lastIndexOf(integer(5), -1), -1);
  EXPECT_TRUE(v->contains(integer(5)));
  EXPECT_FALSE(v->contains(integer(7)));
  // The unused slots are null too, so the search has to stop at the count.
  EXPECT_FALSE(newObject<java_util_Vector>()->contains(nullptr));

  auto* copy = newObject<java_util_Vector>(v);
  // The copy's array fits its 4 elements; the source's spare capacity of 10 is not carried over.
  EXPECT_EQ(copy->capacity(), 4);
  EXPECT_EQ(values(copy), (std::vector<int32_t>{4, 5, 4, -1000}));
  ObjectArray* target = ObjectArray::newArray(4);
  v->copyInto(target);
  // Compares pointers: copyInto shares the element objects and does not clone them.
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(ObjectArray::get(target, i), v->elementAt(i));

  auto* empty = newObject<java_util_Vector>();
  // An empty vector gives null without an exception, so this result looks the same as a null
  // element, such as the last one of v below.
  EXPECT_EQ(empty->firstElement(), nullptr);
  EXPECT_EQ(empty->lastElement(), nullptr);
  EXPECT_EQ(static_cast<java_lang_Integer*>(v->firstElement())->value, 4);
  EXPECT_EQ(v->lastElement(), nullptr);
}

TEST_F(Vectors, ElementsSurviveACollection) {
  java_util_Vector* v = filled({});
  // A hundred elements also force several growth steps from 10, so the collection meets a replaced
  // array whose integers are held just by the vector.
  for (int32_t i = 0; i < 100; ++i) v->addElement(integer(i));
  om->gc(1);
  for (int32_t i = 0; i < 100; ++i) {
    auto* e = static_cast<java_lang_Integer*>(v->elementAt(i));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->value, i);
  }
}

// add is the List spelling of addElement: it appends and grows the same way.
TEST_F(Vectors, AddAppendsAndIsEmptyFollowsTheCount) {
  auto* v = newObject<java_util_Vector>(2);
  EXPECT_TRUE(v->isEmpty());
  for (int32_t x : {1, 2, 3}) v->add(integer(x));
  EXPECT_FALSE(v->isEmpty());
  EXPECT_EQ(values(v), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(v->capacity(), 4);
  v->removeAllElements();
  EXPECT_TRUE(v->isEmpty());
}

TEST_F(Vectors, StackOperations) {
  auto* s = newObject<java_util_Stack>();
  EXPECT_TRUE(s->empty());
  for (const char* what : {"peek", "pop"}) {
    SCOPED_TRACE(what);
    // The second letter tells the two names apart: 'e' in "peek", 'o' in "pop".
    Object* r = what[1] == 'e' ? s->peek() : s->pop();
    EXPECT_EQ(r, nullptr);
    Pending p = takePending();
    EXPECT_EQ(p.classId, cid::java_util_EmptyStackException);
    EXPECT_EQ(p.message, "<null>");
    // A pop that fails must not take the count below zero.
    EXPECT_EQ(s->size(), 0);
  }
  java_lang_Integer* a = integer(1);
  java_lang_Integer* b = integer(2);
  EXPECT_EQ(s->push(a), a);
  EXPECT_EQ(s->push(b), b);
  s->push(a);
  // From the bottom the stack is 1, 2, 1. search counts from the top starting at 1, so the upper 1
  // is found at 1 and the 2 at 2; a missing value gives -1.
  EXPECT_EQ(s->search(integer(1)), 1);
  EXPECT_EQ(s->search(integer(2)), 2);
  EXPECT_EQ(s->search(integer(3)), -1);
  EXPECT_EQ(s->peek(), a);
  EXPECT_EQ(s->pop(), a);
  EXPECT_EQ(s->pop(), b);
  EXPECT_EQ(s->size(), 1);
  // The popped slot is cleared, so the stack does not keep the object alive.
  EXPECT_EQ(ObjectArray::get(s->elementData, 1), nullptr);
  EXPECT_EQ(s->capacity(), 10);
}

}  // namespace
}  // namespace rt
