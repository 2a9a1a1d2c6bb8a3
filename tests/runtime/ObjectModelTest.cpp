// The object model: header words, class records and type tests, interface
// views, the Object operations and newInstance.
#include <functional>
#include <string>
#include <vector>

#include "tests/support/runtime/RuntimeTestSupport.h"
#include "runtime/core/Log.h"
#include "runtime/lang/java_lang_Throwable.h"
#include "runtime/thread/java_lang_Thread.h"
#include "runtime/util/java_util_Timer.h"
#include "runtime/util/java_util_Vector.h"

namespace rt {
namespace {

using ObjectModel = RuntimeTest;

// The low 16 bits of a header word are the class identifier: 27 is 0x1B and 71 is 0x47. The bit
// 0x00010000 marks a collectable object, which is the whole difference between java_lang_Thread
// and the other rows.
TEST_F(ObjectModel, NewObjectsCarryTheirHeaderWord) {
  struct Case {
    const char* name;
    // A function instead of a finished object, so that each object is made inside the loop, just
    // before its header is read.
    std::function<Object*()> make;
    uint32_t header;
  };
  const std::vector<Case> cases = {
      {"Object", [] { return newObject<Object>(); }, 0x01010000u},
      {"ObjectArray", [] { return ObjectArray::newArray(1); }, 0x01010004u},
      {"BoolArray", [] { return BoolArray::newArray(1); }, 0x01010005u},
      {"ByteArray", [] { return ByteArray::newArray(1); }, 0x01010006u},
      {"CharArray", [] { return CharArray::newArray(1); }, 0x01010007u},
      {"ShortArray", [] { return ShortArray::newArray(1); }, 0x01010008u},
      {"IntArray", [] { return IntArray::newArray(1); }, 0x01010009u},
      {"Long64Array", [] { return Long64Array::newArray(1); }, 0x0101000Au},
      {"FloatArray", [] { return FloatArray::newArray(1); }, 0x0101000Bu},
      {"DoubleArray", [] { return DoubleArray::newArray(1); }, 0x0101000Cu},
      {"Node", [] { return newObject<Node>(3); }, 0x01010000u | standin::kNode},
      {"DerivedNode", [] { return newObject<DerivedNode>(); }, 0x01010000u | standin::kDerivedNode},
      {"ViewHolder", [] { return newObject<ViewHolder>(); }, 0x01010000u | standin::kViewHolder},
      {"exception 27",
       [] { return newObjectWithId<java_lang_Throwable>(27, static_cast<String*>(nullptr)); },
       0x0101001Bu},
      // java_lang_Thread is created not collectable; its subclasses are.
      {"java_lang_Thread", [] { return newObject<java_lang_Thread>(); }, 0x01000035u},
      {"java_util_TimerThread",
       [] { return newObject<java_util_TimerThread>(static_cast<java_util_TaskQueue*>(nullptr)); },
       0x01010047u},
  };
  for (const Case& c : cases) {
    Object* o = c.make();
    ASSERT_NE(o, nullptr) << c.name;
    EXPECT_EQ(o->header.word, c.header) << c.name;
  }
  // The class records are never collected.
  EXPECT_EQ(Class::forId(74)->header.word, 0x01000001u);
}

TEST_F(ObjectModel, InitRunsTheJavaConstructorAfterTheHeaderStep) {
  // The argument goes on to the constructor, which sets number; the class identifier comes from
  // the header step before it.
  Node* n = newObject<Node>(42);
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->number, 42);
  EXPECT_EQ(n->next, nullptr);  // cleared memory, not written by the header step
  EXPECT_EQ(n->classId(), standin::kNode);
}

TEST_F(ObjectModel, ClassRecordsFollowTheNameAndSuperclassTables) {
  struct Case {
    int id;
    const char* name;
    // The identifier of the direct superclass only: 27 names 40 here, not the more distant
    // java_lang_Throwable, 54. Object is the root and has kNoSuperclass.
    uint32_t super;
  };
  const Case cases[] = {
      {0, "Object", kNoSuperclass},
      {1, "Class", 0},
      {27, "java_lang_ArrayIndexOutOfBoundsException", 40},
      {53, "java_lang_Thread", 0},
      {54, "java_lang_Throwable", 0},
      {71, "java_util_TimerThread", 53},
      {74, "java_util_Vector", 0},
      {129, "cGame", 88},
      {137, "VantoKM10", 108},
      {139, "SoundPlayer", 0},
  };
  for (const Case& c : cases) {
    Class* k = Class::forId(c.id);
    ASSERT_NE(k, nullptr) << c.id;
    EXPECT_STREQ(k->name, c.name);
    EXPECT_EQ(k->classId, c.id);
    EXPECT_EQ(static_cast<uint32_t>(k->superclassId), c.super) << c.name;
  }
  // Valid identifiers run from 0 to kClassRecordCount - 1. The freed identifier has no record
  // either, so a lookup with the class of a freed object gives null.
  EXPECT_EQ(Class::forId(-1), nullptr);
  EXPECT_EQ(Class::forId(kClassRecordCount), nullptr);
  EXPECT_EQ(Class::forId(kFreedClassId), nullptr);
}

TEST_F(ObjectModel, SpareRecordsTakeNameAndSuperclassFromTheirClass) {
  // This must come before the lookups, as a spare record describes a class only once that class
  // has taken it. Creating the derived class is enough to have the record of its base Node filled
  // as well.
  ASSERT_NE(newObject<DerivedNode>(), nullptr);
  const Class* node = Class::forId(standin::kNode);
  const Class* derived = Class::forId(standin::kDerivedNode);
  ASSERT_TRUE(node && derived);
  EXPECT_STREQ(node->name, "Node");
  EXPECT_EQ(node->superclassId, cid::Object);
  EXPECT_STREQ(derived->name, "DerivedNode");
  EXPECT_EQ(derived->superclassId, standin::kNode);
  EXPECT_TRUE(Class::isSubclassOf(derived, node));
  // Spares are not in the name table of Class.forName.
  EXPECT_EQ(Class::forName("DerivedNode"), nullptr);
  // A spare that no class has taken still lies within the range of records, so forId gives the
  // record and not null.
  const Class* unused = Class::forId(kClassRecordCount - 1);
  ASSERT_NE(unused, nullptr);
  EXPECT_STREQ(unused->name, "");
}

// A dot in the text matches an underscore in the table, and the text may be shorter than the name
// it finds. Of several matches the first in the table wins, so "java" gives 15. A text longer than
// the name does not match: "java.util.Vectors" finds nothing.
TEST_F(ObjectModel, ForNameMatchesDottedNamesAsPrefixes) {
  struct Case {
    const char* text;
    int id;  // -1: none
  };
  const Case cases[] = {
      {"", 0},
      {"java", 15},
      {"java.util.Vector", 74},
      {"java_util_Vector", 74},
      {"java.util.Hashtable", 61},  // the first name that begins with it
      {"SoundPlayer", 139},
      {"java.util.Vectors", -1},
      {"Nothing", -1},
  };
  for (const Case& c : cases) {
    Class* k = Class::forName(c.text);
    if (c.id < 0) {
      EXPECT_EQ(k, nullptr) << c.text;
    } else {
      ASSERT_NE(k, nullptr) << c.text;
      EXPECT_EQ(k->classId, c.id) << c.text;
    }
  }
  const char16_t units[] = u"java.util.Vector";
  // The UTF-16 form takes a count of units, 16 here without the terminator. The record it finds
  // keeps its name with underscores, whatever the spelling of the query.
  ASSERT_NE(Class::forName(units, 16), nullptr);
  EXPECT_EQ(Class::forName(units, 16)->classId, 74);
  EXPECT_STREQ(Class::forName(units, 16)->name, "java_util_Vector");
}

// The walk starts at the class itself, so a class counts as its own subclass, and it goes upwards
// only: 67 reaches 74, but 74 does not reach 67. From 27 it needs more than one step, by way of
// 40, to reach 54. A null class is a subclass of nothing.
TEST_F(ObjectModel, SubclassChainsFollowTheSuperclassTable) {
  EXPECT_TRUE(Class::isSubclassOf(Class::forId(27), Class::forId(54)));
  EXPECT_TRUE(Class::isSubclassOf(Class::forId(67), Class::forId(74)));
  EXPECT_TRUE(Class::isSubclassOf(Class::forId(74), Class::forId(74)));
  EXPECT_FALSE(Class::isSubclassOf(Class::forId(74), Class::forId(67)));
  EXPECT_FALSE(Class::isSubclassOf(Class::forId(0), Class::forId(74)));
  EXPECT_FALSE(Class::isSubclassOf(nullptr, Class::forId(0)));
}

TEST_F(ObjectModel, InstanceOfCoversInterfacesMarkersAndSuperclasses) {
  ViewHolder* game = newObject<ViewHolder>();
  // The C++ type is java_lang_Throwable, but the header carries the identifier 27. The type tests
  // go by the header, so this object also passes for 27 and 40, not just for 54.
  Object* exception = newObjectWithId<java_lang_Throwable>(
      cid::java_lang_ArrayIndexOutOfBoundsException, static_cast<String*>(nullptr));
  Object* plain = newObject<Object>();
  DerivedNode* derived = newObject<DerivedNode>();
  ASSERT_TRUE(game && exception && plain && derived);
  const int view = standin::kViewHolder;

  struct Case {
    Object* object;
    // Identifiers outside the records, -1 and kClassRecordCount, are answered with false; callers
    // need no range check of their own.
    int id;
    bool expected;
  };
  const Case cases[] = {
      {game, 48, true},      {game, 133, true},     {game, 125, true},      {game, view, true},
      {game, 0, true},       {game, 92, false},     {game, 96, false},      {game, 90, false},
      {exception, 40, true}, {exception, 50, true}, {exception, 35, true},  {exception, 54, true},
      {exception, 27, true}, {exception, 34, false}, {exception, 20, false}, {plain, 0, true},
      {plain, 48, false},    {game, -1, false},     {game, kClassRecordCount, false},
      {derived, standin::kNode, true},              {derived, standin::kDerivedNode, true},
      {derived, 0, true},    {derived, view, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Class::instanceOf(c.object, c.id), c.expected)
        << c.object->classId() << " instanceof " << c.id;
  // Null is an instance of no class, not even of Object, which is identifier 0 in this loop.
  for (int id = 0; id < kClassCount; ++id) EXPECT_FALSE(Class::instanceOf(nullptr, id)) << id;
  EXPECT_TRUE(Class::forId(view)->isInstance(game));
  EXPECT_FALSE(Class::forId(96)->isInstance(game));
}

TEST_F(ObjectModel, InterfaceViewsAreSubobjectsAndMarkersAreDistinct) {
  ViewHolder* game = newObject<ViewHolder>();
  ASSERT_NE(game, nullptr);
  void* view = game->getInterface(cid::java_lang_Runnable);
  // The view is the address of the TestRunnable subobject, which can differ from the address of
  // the object. As it comes back as void*, it must be cast to exactly that interface type; a cast
  // to ViewHolder* or Object* would skip the adjustment.
  ASSERT_EQ(view, static_cast<TestRunnable*>(game));
  static_cast<TestRunnable*>(view)->run();  // the call adjusts back to the object
  EXPECT_EQ(game->runs, 1);
  // Markers are asked for only by presence and identity. Each needs a non-null address of its own,
  // or two different marker types could not be told apart.
  void* actorType = game->getInterface(cid::ActorType_2010);
  void* def = game->getInterface(cid::DEF);
  EXPECT_NE(actorType, nullptr);
  EXPECT_NE(def, nullptr);
  EXPECT_NE(actorType, def);
  EXPECT_NE(actorType, view);
  EXPECT_NE(def, view);
  EXPECT_EQ(game->getInterface(cid::javax_microedition_lcdui_CommandListener), nullptr);
  EXPECT_EQ(newObject<Object>()->getInterface(cid::java_lang_Runnable), nullptr);
}

TEST_F(ObjectModel, ObjectOperations) {
  Object* a = newObject<Object>();
  Object* b = newObject<Object>();
  ASSERT_TRUE(a && b);
  EXPECT_TRUE(a->equals(a));
  EXPECT_FALSE(a->equals(b));
  EXPECT_FALSE(a->equals(nullptr));
  // The hash is the low 32 bits of the address. It is therefore not unique in a 64-bit process:
  // two objects whose addresses differ by a multiple of 4 GiB share it.
  EXPECT_EQ(static_cast<uint32_t>(a->hashCode()),
            static_cast<uint32_t>(reinterpret_cast<uintptr_t>(a)));
  LogCapture log;
  // A plain Object has no clone of its own: the call logs its name and a stack trace and gives
  // null, so a caller has to expect null.
  Object* copy = a->clone();
  std::string text = log.text();
  EXPECT_EQ(copy, nullptr);
  EXPECT_NE(text.find("> clone\n"), std::string::npos) << text;
  EXPECT_NE(text.find("> stacktrace:\n"), std::string::npos) << text;
}

// Offsets count from the start of the whole object, and those of the base class come first: next
// and value from Node, then extra. A subclass that adds no reference, such as PlainDerivedNode,
// still has the two it inherits.
TEST_F(ObjectModel, ReferenceTablesIncludeInheritedFields) {
  ASSERT_NE(newObject<DerivedNode>(), nullptr);
  ASSERT_NE(newObject<PlainDerivedNode>(), nullptr);
  const Class* derived = Class::forId(DerivedNode::kClassId);
  ASSERT_EQ(derived->referenceCount, 3u);
  EXPECT_EQ(derived->referenceOffsets[0], offsetof(DerivedNode, next));
  EXPECT_EQ(derived->referenceOffsets[1], offsetof(DerivedNode, value));
  EXPECT_EQ(derived->referenceOffsets[2], offsetof(DerivedNode, extra));
  const Class* plain = Class::forId(PlainDerivedNode::kClassId);
  EXPECT_EQ(plain->referenceCount, 2u);
  EXPECT_EQ(Class::forId(0)->referenceCount, 0u);
}

TEST_F(ObjectModel, NewInstanceServesOnlyBuiltInstantiableClasses) {
  // java_util_Vector is one of the 53 classes made by identifier.
  Object* o = ObjectManager::newInstance(cid::java_util_Vector);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->header.word, 0x01010000u | cid::java_util_Vector);
  // The header step only: the constructor would have made the element array.
  EXPECT_EQ(static_cast<java_util_Vector*>(o)->elementData, nullptr);
  // The reference table is in place although no constructor has run for this object.
  EXPECT_EQ(Class::forId(cid::java_util_Vector)->referenceCount, 1u);

  Object* plain = ObjectManager::newInstance(cid::Object);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->header.word, 0x01010000u);

  EXPECT_EQ(ObjectManager::newInstance(4), nullptr);    // arrays: not by identifier
  EXPECT_EQ(ObjectManager::newInstance(126), nullptr);  // listed, not built here
  EXPECT_EQ(ObjectManager::newInstance(-1), nullptr);
  EXPECT_EQ(ObjectManager::newInstance(standin::kNode), nullptr);  // a spare
  bool registered;
  {
    LogCapture log;
    // The factory itself is usable; it is the identifier that is refused, as 4 belongs to an array
    // class. The result is kept in a variable outside the block and checked once the capture has
    // ended.
    registered = ObjectManager::registerFactory(4, &instanceFactory<java_util_Vector>);
  }
  EXPECT_FALSE(registered);
  EXPECT_EQ(ObjectManager::newInstance(4), nullptr);
}

// nullCheck only reports: it gives false and logs, and the caller decides how to go on. A live
// reference gives true and leaves the log empty.
TEST_F(ObjectModel, NullCheckLogsNullAndFreedReferences) {
  Object* live = newObject<Object>();
  ASSERT_NE(live, nullptr);
  {
    LogCapture log;
    bool ok = nullCheck(live);
    EXPECT_EQ(log.text(), "");
    EXPECT_TRUE(ok);
  }
  // A freed object is what the collector's sweep leaves: a whole object
  // whose header carries the freed class identifier.
  Object* freed = newObject<Object>();
  ASSERT_NE(freed, nullptr);
  // The real identifier is kept so that the last line can put it back. Until then the object
  // counts as freed, though its memory is still whole.
  const uint16_t classId = freed->header.classId();
  freed->header.setClassId(kFreedClassId);
  // The casts give both elements the one type const Object*, which the braced list of a range-for
  // needs.
  for (const Object* ref : {static_cast<const Object*>(nullptr), static_cast<const Object*>(freed)}) {
    LogCapture log;
    bool ok = nullCheck(ref);
    std::string text = log.text();
    EXPECT_FALSE(ok);
    EXPECT_NE(text.find("> NullPointer\n"), std::string::npos) << text;
    EXPECT_NE(text.find("> stacktrace:\n"), std::string::npos) << text;
  }
  freed->header.setClassId(classId);
}

// This is TEST without the fixture, so no runtime context has been set up. Objects and arrays both
// fail with null and a log line instead of using a missing heap.
TEST(ObjectModelNoContext, CreationWithoutAContextGivesNull) {
  LogCapture log;
  Object* o = newObject<Object>();
  IntArray* a = IntArray::newArray(3);
  EXPECT_NE(log.text().find("> allocate: no runtime context\n"), std::string::npos);
  EXPECT_EQ(o, nullptr);
  EXPECT_EQ(a, nullptr);
}

}  // namespace
}  // namespace rt
