// The collector: roots, the conservative stack scan, marking, sweeping,
// finalize, the throttle and the heap-full paths.
//
// Test bodies keep object addresses only as hidden integers (see hide());
// objects are made and touched inside helpers, so that a collection sees
// exactly the references the test means.
#include <atomic>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/runtime/RuntimeTestSupport.h"
#include "runtime/core/ThreadRegistry.h"
#include "runtime/lang/String.h"
#include "runtime/lang/java_lang_Throwable.h"
#include "runtime/thread/java_lang_Thread.h"
#include "runtime/util/java_util_Timer.h"

namespace rt {
namespace {

using Collector = RuntimeTest;

// The first argument is an object heap of 8 MB, which leaves some 83 bytes for each node of a
// 100000-node chain; the data heap keeps its usual size.
class BigHeapCollector : public RuntimeTest {
 protected:
  BigHeapCollector() : RuntimeTest(0x800000, Application::kDataHeapSize) {}
};

// A static root slot for the duration of one test.
class RootSlot {
 public:
  explicit RootSlot(ObjectManager* om, ObjectManager::RootList list = ObjectManager::kStaticFields)
      : om_(om), list_(list) {
    // The address of value is registered, not its content, so a test can assign or clear value
    // later and the next collection sees the change.
    om_->addRootSlots(list_, &value, 1);
  }
  ~RootSlot() { om_->removeRootSlots(list_, &value); }
  // A copy would hold its value at another address, one that was never registered, yet its
  // destructor would try to remove it.
  RootSlot(const RootSlot&) = delete;
  RootSlot& operator=(const RootSlot&) = delete;
  Object* value = nullptr;

 private:
  ObjectManager* om_;
  ObjectManager::RootList list_;
};

// Not inlined, so that the raw pointer lives in a frame that is gone when the caller collects. The
// caller gets the masked integer, which the conservative scan does not take for a reference.
__attribute__((noinline)) uintptr_t newTracked() { return hide(newObject<Tracked>()); }
__attribute__((noinline)) uintptr_t newIntArray(int32_t n) { return hide(IntArray::newArray(n)); }

// ---- the stack scan -----------------------------------------------------------------

// Keeps the object in a local across a forced collection (without flag 8).
__attribute__((noinline)) uintptr_t collectWhileLocal(ObjectManager* om, bool* survived) {
  Tracked* t = newObject<Tracked>();
  t->payload = 1234;
  // Overwrites stale copies of the pointer left by the allocation, so that survival is owed to the
  // local t.
  clobberStack();
  // Flag 8 would keep the newest object anyway, and t is the newest; with 1 alone the stack
  // reference has to do it.
  om->gc(1);
  *survived = t->classId() == Tracked::kClassId && t->payload == 1234 && Tracked::finalized == 0;
  // An empty instruction that takes t as input: the compiler must keep the pointer alive up to
  // here and cannot drop it before the collection.
  asm volatile("" ::"r"(t));
  return hide(t);
}

TEST_F(Collector, ALocalKeepsAnObjectUntilItsFunctionReturns) {
  Tracked::finalized = 0;
  bool survived = false;
  uintptr_t t = collectWhileLocal(om, &survived);
  EXPECT_TRUE(survived);
  collect(om);
  EXPECT_EQ(Tracked::finalized, 1);
  EXPECT_TRUE(freedAt(t)) << std::hex << headerAt(t);
  collect(om);
  EXPECT_EQ(Tracked::finalized, 1);  // finalized once
}

// The two nodes refer to each other, and a refers to b twice, but nothing outside does once this
// returns. Freeing them therefore takes reachability; counting references would never reach zero.
__attribute__((noinline)) void newCycle(uintptr_t* ha, uintptr_t* hb) {
  Node* a = newObject<Node>(1);
  Node* b = newObject<Node>(2);
  a->next = b;
  b->next = a;
  a->value = b;
  *ha = hide(a);
  *hb = hide(b);
}

TEST_F(Collector, AnUnreachableCycleIsFreed) {
  uintptr_t a, b;
  newCycle(&a, &b);
  collect(om);
  EXPECT_TRUE(freedAt(a));
  EXPECT_TRUE(freedAt(b));
  EXPECT_EQ(om->objectCount(), 0u);
}

__attribute__((noinline)) uintptr_t interiorOfNewNode() {
  Node* n = newObject<Node>(7);
  // Returned unmasked on purpose: this address inside the node is the one reference the scan is
  // meant to find.
  return reinterpret_cast<uintptr_t>(&n->number);
}

__attribute__((noinline)) int32_t nodeNumber(uintptr_t hidden) {
  return unhide<Node>(hidden)->number;
}

TEST_F(Collector, AnInteriorPointerKeepsTheObject) {
  // volatile forces the value into stack memory and makes the later store of 0 really happen, so
  // the reference exists exactly between the two.
  volatile uintptr_t interior = interiorOfNewNode();
  // Steps back from the field to the start of the node, and masks the result at once so that the
  // start address does not become a second reference.
  uintptr_t node = hide(reinterpret_cast<char*>(interior) - offsetof(Node, number));
  collect(om);
  EXPECT_FALSE(freedAt(node));
  EXPECT_EQ(nodeNumber(node), 7);
  interior = 0;
  collect(om);
  EXPECT_TRUE(freedAt(node));
}

#if defined(__x86_64__)
// Calls fn(context) with `value` held only in the callee-saved register r12.
extern "C" uintptr_t kmTestCallWithValueInR12(void (*fn)(void*), void* context, uintptr_t value);
// The value arrives in rdx, moves to r12, and rdx is cleared, so r12 holds the only copy during
// the call. Since fn must preserve r12, it can be returned afterwards. On entry the stack is 8
// bytes off a 16-byte boundary; two pushes and the 8 subtracted make 32, the alignment a call
// needs.
asm(R"(
  .pushsection .text
  .globl kmTestCallWithValueInR12
  .type kmTestCallWithValueInR12, @function
kmTestCallWithValueInR12:
  pushq %r12
  pushq %rbx
  subq $8, %rsp
  movq %rdx, %r12
  xorl %edx, %edx
  movq %rdi, %rax
  movq %rsi, %rdi
  callq *%rax
  movq %r12, %rax
  addq $8, %rsp
  popq %rbx
  popq %r12
  ret
  .size kmTestCallWithValueInR12, .-kmTestCallWithValueInR12
  .popsection
)");

void collectFromCallback(void* context) { collect(static_cast<ObjectManager*>(context)); }

TEST_F(Collector, AReferenceOnlyInACalleeSavedRegisterKeepsTheObject) {
  uintptr_t t = newTracked();
  clobberStack();
  // XOR with the mask restores the real address just for the argument. The collector finds it only
  // if it also looks at callee-saved registers, either directly or where a callee spilled them.
  uintptr_t back = kmTestCallWithValueInR12(&collectFromCallback, om, t ^ kMask);
  EXPECT_EQ(back ^ kMask, t);
  EXPECT_FALSE(freedAt(t));
  collect(om);
  EXPECT_TRUE(freedAt(t));
}
#endif

// ---- marking ------------------------------------------------------------------------

__attribute__((noinline)) void buildChain(Object** root, int length) {
  // Each new node goes in front, so a length of 3 gives 2 -> 1 -> 0 -> null and the root moves on
  // to the newest node.
  Node* head = nullptr;
  for (int i = 0; i < length; ++i) {
    Node* n = newObject<Node>(i);
    // A failed ASSERT leaves this helper only, not the test; the caller then notices the short
    // chain through chainLength.
    ASSERT_NE(n, nullptr);
    n->next = head;
    head = n;
    *root = head;  // keeps the growing chain through collections
  }
}

__attribute__((noinline)) int chainLength(Object* root) {
  int n = 0;
  for (Node* p = static_cast<Node*>(root); p; p = p->next) {
    // A node that was wrongly freed no longer carries Node's class id, so the walk stops with -1
    // rather than following its next field.
    if (p->classId() != Node::kClassId) return -1;
    ++n;
  }
  return n;
}

TEST_F(Collector, AChainFiveHundredDeepSurvives) {
  RootSlot root(om);
  buildChain(&root.value, 500);
  collect(om);
  EXPECT_EQ(om->lastFreedCount(), 0u);
  EXPECT_EQ(chainLength(root.value), 500);
}

TEST_F(BigHeapCollector, AChainOneHundredThousandDeepSurvives) {
  // With a collection at each allocation, the growing chain would be marked again every time,
  // about 100000 * 100000 / 2 = 5 billion node visits.
  if (heapWideDebugSwitchOn()) GTEST_SKIP() << "quadratic under KM_GC_EVERY_ALLOC or KM_HEAP_CHECK";
  RootSlot root(om);
  buildChain(&root.value, 100000);
  // Marking that recursed once per link would need 100000 nested calls here, so this depth guards
  // against a stack overflow in the collector.
  collect(om);
  EXPECT_EQ(om->lastFreedCount(), 0u);
  EXPECT_EQ(chainLength(root.value), 100000);
  root.value = nullptr;
  collect(om);
  // The exact count shows that the whole chain goes in one collection, with no node held back by a
  // stray reference.
  EXPECT_EQ(om->lastFreedCount(), 100000u);
}

// Every runtime class of the core and of these tests: fill each reference
// field by name, keep only the container in a root, collect, and check that
// everything survives (a missing reference-field entry frees a child).
struct Built {
  // Both members hold masked addresses, so a Built on the test's stack does not keep alive the
  // objects it describes.
  uintptr_t container;
  std::vector<uintptr_t> children;
};

template <class T>
Built withChildren(T* container, std::initializer_list<Object*> children) {
  Built b{hide(container), {}};
  for (Object* c : children) b.children.push_back(hide(c));
  return b;
}

TEST_F(Collector, EveryClassKeepsWhatItsReferenceFieldsHold) {
  struct Case {
    const char* name;
    // A builder stores the container in *root before it allocates the children, because any of
    // those allocations may collect. It returns the masked addresses of what must live and die
    // with the container.
    Built (*build)(Object** root);
    // False for a class whose objects an ordinary collection leaves alone even without a
    // reference.
    bool collectable;
  };
  const Case cases[] = {
      {"Object", [](Object** r) { return withChildren(*r = newObject<Object>(), {}); }, true},
      {"ObjectArray",
       [](Object** r) {
         // Index 1 stays null, so marking also has to step over an empty element.
         ObjectArray* a = ObjectArray::newArray(3);
         *r = a;
         // Until it is stored in nested, inner is held by this local alone. Afterwards it is
         // reachable only through a and nested, which checks that marking goes on beyond direct
         // children.
         Node* inner = newObject<Node>();
         ObjectArray* nested = ObjectArray::newArray(1);
         ObjectArray::set(nested, 0, inner);
         ObjectArray::set(a, 0, newObject<Object>());
         ObjectArray::set(a, 2, nested);
         return withChildren(a, {ObjectArray::get(a, 0), nested, inner});
       },
       true},
      {"BoolArray", [](Object** r) { return withChildren(*r = BoolArray::newArray(2), {}); }, true},
      {"ByteArray", [](Object** r) { return withChildren(*r = ByteArray::newArray(2), {}); }, true},
      {"CharArray", [](Object** r) { return withChildren(*r = CharArray::newArray(2), {}); }, true},
      {"ShortArray", [](Object** r) { return withChildren(*r = ShortArray::newArray(2), {}); },
       true},
      {"IntArray", [](Object** r) { return withChildren(*r = IntArray::newArray(2), {}); }, true},
      {"Long64Array", [](Object** r) { return withChildren(*r = Long64Array::newArray(2), {}); },
       true},
      {"FloatArray", [](Object** r) { return withChildren(*r = FloatArray::newArray(2), {}); },
       true},
      {"DoubleArray", [](Object** r) { return withChildren(*r = DoubleArray::newArray(2), {}); },
       true},
      {"Node",
       [](Object** r) {
         Node* n = newObject<Node>();
         *r = n;
         n->next = newObject<Node>();
         n->value = newObject<Object>();
         return withChildren(n, {n->next, n->value});
       },
       true},
      {"DerivedNode",
       [](Object** r) {
         // Two of the fields come from Node and extra is its own, so the reference fields of the
         // base must be visited as well as those of the derived class.
         DerivedNode* n = newObject<DerivedNode>();
         *r = n;
         n->next = newObject<Node>();
         n->value = newObject<Object>();
         n->extra = newObject<Object>();
         return withChildren(n, {n->next, n->value, n->extra});
       },
       true},
      {"PlainDerivedNode",
       [](Object** r) {
         PlainDerivedNode* n = newObject<PlainDerivedNode>();
         *r = n;
         n->next = newObject<Node>();
         n->value = newObject<Object>();
         return withChildren(n, {n->next, n->value});
       },
       true},
      {"ViewHolder",
       [](Object** r) {
         ViewHolder* g = newObject<ViewHolder>();
         *r = g;
         g->player = newObject<Object>();
         g->level = ObjectArray::newArray(1);
         return withChildren(g, {g->player, g->level});
       },
       true},
      {"exception 27",
       [](Object** r) {
         // The class id is passed as a number, so the fields of java_lang_Throwable must be found
         // for an object whose id is 27. The null constructor argument is replaced by real strings
         // below.
         auto* e = newObjectWithId<java_lang_Throwable>(27, static_cast<String*>(nullptr));
         *r = e;
         e->message = String::fromCString("message");
         e->stackTrace = String::fromCString("stack trace");
         return withChildren(e, {e->message, e->stackTrace});
       },
       true},
      {"java_lang_Thread",
       [](Object** r) {
         java_lang_Thread* t = newObject<java_lang_Thread>();
         *r = t;
         t->target = newObject<Object>();
         return withChildren(t, {t->target});
       },
       false},
      {"java_util_TimerThread",
       [](Object** r) {
         // Unlike java_lang_Thread above, this class is expected to be freed once unreferenced,
         // and its target with it.
         auto* t = newObject<java_util_TimerThread>(static_cast<java_util_TaskQueue*>(nullptr));
         *r = t;
         t->target = newObject<Object>();
         return withChildren(t, {t->target});
       },
       true},
      {"Tracked", [](Object** r) { return withChildren(*r = newObject<Tracked>(), {}); }, true},
  };
  // Each case collects twice: with the root set nothing may go, with it cleared the container and
  // its children share one fate. For java_lang_Thread that means the target stays as well.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RootSlot root(om);
    Built b = c.build(&root.value);
    collect(om);
    EXPECT_FALSE(freedAt(b.container));
    for (uintptr_t child : b.children) EXPECT_FALSE(freedAt(child));
    root.value = nullptr;
    collect(om);
    EXPECT_EQ(freedAt(b.container), c.collectable);
    // What an object that is never freed refers to stays valid.
    for (uintptr_t child : b.children) EXPECT_EQ(freedAt(child), c.collectable);
  }
}

// ---- roots ------------------------------------------------------------------------------

__attribute__((noinline)) void placeHidden(const std::function<void(Object*)>& place, uintptr_t h) {
  // The unmasked pointer exists in this call only, so during the collection the place under test
  // is the sole reference.
  place(unhide(h));
}

TEST_F(Collector, EachRootKeepsItsObject) {
  static Object* staticField = nullptr;
  static Object* constant = nullptr;
  om->addRootSlots(ObjectManager::kStaticFields, &staticField, 1);
  om->addRootSlots(ObjectManager::kConstantStrings, &constant, 1);
  Application* a = &app;
  // Written when the thread case places its object and read when it clears it, so the two calls
  // must come in that order.
  int threadSlot = -1;
  struct Case {
    const char* name;
    // Called with an object to store it and with null to take it away again; both halves are
    // needed, since the second collection expects the object to be freed.
    std::function<void(Object*)> place;
  };
  const Case cases[] = {
      {"static field", [](Object* o) { staticField = o; }},
      {"constant string", [](Object* o) { constant = o; }},
      {"m_midlet", [a](Object* o) { a->m_midlet = o; }},
      {"current displayable", [a](Object* o) { a->m_currentDisplayable = o; }},
      {"screen Image", [a](Object* o) { a->m_screenImage = o; }},
      {"m_screenGraphics", [a](Object* o) { a->m_screenGraphics = o; }},
      {"decode buffer", [a](Object* o) { a->m_decodeBuffer = o; }},
      {"pending exception", [](Object* o) { Application::setPendingException(o); }},
      {"registered thread object",
       [&threadSlot](Object* o) {
         if (o) {
           threadSlot = ThreadRegistry::instance().registerThread(o);
         } else {
           ThreadRegistry::instance().release(threadSlot);
         }
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    uintptr_t t = newTracked();
    placeHidden(c.place, t);
    collect(om);
    EXPECT_FALSE(freedAt(t));
    c.place(nullptr);
    collect(om);
    EXPECT_TRUE(freedAt(t));
  }
  // The two slots are function statics that outlast this test's manager, so they are taken off its
  // lists by hand.
  om->removeRootSlots(ObjectManager::kStaticFields, &staticField);
  om->removeRootSlots(ObjectManager::kConstantStrings, &constant);
}

TEST_F(Collector, AnotherRegisteredThreadsPendingExceptionIsARoot) {
  // Steps both threads: 1 means the exception is set, 2 that the main thread has collected, 3 that
  // the worker has cleared its exception and given up its slot.
  std::atomic<int> phase{0};
  std::atomic<uintptr_t> hidden{0};
  std::thread worker([&] {
    int slot = ThreadRegistry::instance().registerCurrentThread(nullptr);
    // Deliberately not an ASSERT: returning early would leave phase at 0 and the main thread
    // waiting forever.
    EXPECT_GE(slot, 0);
    Application::setPendingException(newObject<Tracked>());
    // Stored before phase becomes 1, so the main thread cannot see the phase without also seeing
    // the address.
    hidden = hide(Application::getPendingException());
    phase = 1;
    while (phase.load() != 2) std::this_thread::yield();
    Application::setPendingException(nullptr);
    ThreadRegistry::instance().release(slot);
    phase = 3;
  });
  while (phase.load() != 1) std::this_thread::yield();
  collect(om);
  EXPECT_FALSE(freedAt(hidden.load()));
  phase = 2;
  while (phase.load() != 3) std::this_thread::yield();
  worker.join();
  collect(om);
  EXPECT_TRUE(freedAt(hidden.load()));
  // The main thread's own pending exception was never touched.
  EXPECT_EQ(Application::getPendingException(), nullptr);
}

TEST_F(Collector, TheNewestObjectSurvivesWithFlag8) {
  uintptr_t t = newTracked();
  collect(om, ObjectManager::kForced);  // 9 = forced + keep newest
  EXPECT_FALSE(freedAt(t));
  uintptr_t other = newTracked();  // now the newest
  // Flag 8 protects a single object. With other allocated since, t has lost that protection and
  // nothing else refers to it.
  collect(om, ObjectManager::kForced);
  EXPECT_TRUE(freedAt(t));
  EXPECT_FALSE(freedAt(other));
}

// One array is 256 * 1024 ints of 4 bytes. The results are dropped at once, but their data blocks
// stay taken until a collection finalizes the arrays.
__attribute__((noinline)) void fillDataHeapWithGarbage() {
  // 1 MB arrays until the data heap cannot take another.
  for (int i = 0; i < 14; ++i) IntArray::newArray(256 * 1024);
}

TEST_F(Collector, AnArrayWhoseDataAllocationCollectsSurvives) {
  fillDataHeapWithGarbage();
  clobberStack();
  uint32_t before = om->collectionCount();
  // The array object exists before its data block does, and the collection started for the block
  // must not free it although it is not yet in any root.
  IntArray* big = IntArray::newArray(512 * 1024);  // 2 MB: collects first
  ASSERT_NE(big, nullptr);
  EXPECT_GT(om->collectionCount(), before);
  EXPECT_EQ(big->classId(), cid::IntArray);
  EXPECT_EQ(big->length, 512 * 1024);
  ASSERT_NE(big->data, nullptr);
  EXPECT_TRUE(om->dataHeap()->contains(big->data));
  // Touching the last element, index 524287, shows that the block has its full length.
  IntArray::set(big, 512 * 1024 - 1, 5);
  EXPECT_EQ(IntArray::get(big, 512 * 1024 - 1), 5);
}

// ---- flags and throttle -----------------------------------------------------------------

TEST_F(Collector, CollectionsWithFlag0AreThrottledTo2000Ms) {
  // The exact millisecond steps below work only while time moves by advance() and setTicks()
  // alone.
  ASSERT_TRUE(wince::clock::isVirtual());
  uint32_t n = om->collectionCount();
  om->gc(0);  // the manager was made less than 2000 ms ago
  EXPECT_EQ(om->collectionCount(), n);
  wince::clock::advance(2000);
  om->gc(0);
  EXPECT_EQ(om->collectionCount(), n + 1);
  // No time has passed since the last collection, so this one is skipped, while the forced one
  // below runs regardless of the interval.
  om->gc(0);
  EXPECT_EQ(om->collectionCount(), n + 1);
  om->gc(ObjectManager::kForced);
  EXPECT_EQ(om->collectionCount(), n + 2);
  // One millisecond short of the limit; the step of 1 below reaches exactly 2000, which is enough.
  wince::clock::advance(1999);
  om->gc(0);
  EXPECT_EQ(om->collectionCount(), n + 2);
  wince::clock::advance(1);
  om->gc(0);
  EXPECT_EQ(om->collectionCount(), n + 3);
  // Across the wrap of the 32-bit tick counter.
  wince::clock::setTicks(0xFFFFFF00u);
  om->gc(0);
  EXPECT_EQ(om->collectionCount(), n + 4);
  // The counter wraps from 0xFFFFFF00 to 0x100. The unsigned difference is still 0x200, or 512 ms,
  // so no collection is due; comparing the raw tick values would get this wrong.
  wince::clock::advance(0x200);
  om->gc(0);
  EXPECT_EQ(om->collectionCount(), n + 4);
}

__attribute__((noinline)) void makeMixedObjects(uintptr_t* thread, uintptr_t* plain) {
  *thread = hide(newObject<java_lang_Thread>());
  *plain = hide(newObject<Object>());
}

TEST_F(Collector, NotCollectableObjectsStayUntilFlag2FreesEverything) {
  uintptr_t thread, plain;
  makeMixedObjects(&thread, &plain);
  // Left unmasked on purpose: an ordinary collection would respect this stack reference, and the
  // flag used below must ignore it.
  Tracked* onStack = newObject<Tracked>();
  ASSERT_NE(onStack, nullptr);
  collect(om);
  EXPECT_FALSE(freedAt(thread));
  EXPECT_TRUE(freedAt(plain));
  // From here onStack dangles; only its address may still be used.
  om->gc(ObjectManager::kFreeAll);
  EXPECT_TRUE(freedAt(thread));
  EXPECT_TRUE(freedAt(hide(onStack)));  // even what the stack refers to
  EXPECT_EQ(om->objectCount(), 0u);
}

// ---- finalize -----------------------------------------------------------------------------

// Its finalize allocates, asks for a collection and reads the call trace.
class Reentrant : public Object {
  KM_CLASS(Reentrant, standin::kReentrant, Object)
 public:
  // The results are static because the object itself is gone by the time a test reads them.
  static inline int finalized = 0;
  static inline bool allocationFailed = false;
  static inline bool nestedCollection = false;
  static inline std::string trace;
  void finalize() override {
    ++finalized;
    ObjectManager* om = ObjectManager::getInstance();
    // A nested collection would raise this count, so comparing it around the gc() call tells
    // whether the request was ignored.
    uint32_t before = om->collectionCount();
    allocationFailed = newObject<Object>() == nullptr;
    om->gc(ObjectManager::kForced);
    nestedCollection = om->collectionCount() != before;
    char text[128];
    Application::formatCallTrace(text, sizeof text);
    trace = text;
  }
};

// Clears the results first, since more than one test uses them.
__attribute__((noinline)) uintptr_t newReentrant() {
  Reentrant::finalized = 0;
  Reentrant::allocationFailed = Reentrant::nestedCollection = false;
  Reentrant::trace.clear();
  return hide(newObject<Reentrant>());
}

TEST_F(Collector, AFinalizerRunsInsideTheCollectionWithoutStartingAnother) {
  uintptr_t r = newReentrant();
  collect(om);
  EXPECT_EQ(Reentrant::finalized, 1);
  EXPECT_FALSE(Reentrant::allocationFailed);
  EXPECT_FALSE(Reentrant::nestedCollection);
  // A single entry: the finalizer runs under the outer gc(), and the allocation and the refused
  // request left nothing behind.
  EXPECT_EQ(Reentrant::trace, "stacktrace:\nObjectManager::gc()\n");
  EXPECT_TRUE(freedAt(r));
  char text[64];
  Application::formatCallTrace(text, sizeof text);
  EXPECT_STREQ(text, "stacktrace:\n");  // popped again
}

// Every object goes into the array, so that the collection tried on a full heap cannot win room by
// freeing them. The loop ends at the first null, and n is then the number that fitted.
__attribute__((noinline)) size_t fillObjectHeap(ObjectArray** keep) {
  size_t n = 0;
  while (Object* o = newObject<Object>()) ObjectArray::set(*keep, static_cast<int32_t>(n++), o);
  return n;
}

TEST_F(Collector, AFullObjectHeapGivesNullAlsoInsideAFinalizer) {
  if (heapWideDebugSwitchOn()) GTEST_SKIP() << "quadratic under KM_GC_EVERY_ALLOC or KM_HEAP_CHECK";
  RootSlot root(om);
  // Needs more elements than the object heap can take objects, because fillObjectHeap uses one
  // index per object.
  ObjectArray* keep = ObjectArray::newArray(200000);
  root.value = keep;
  // Made before the heap is filled and left unreferenced, so it is garbage waiting for the
  // collection that the full heap brings about.
  uintptr_t r = newReentrant();
  clobberStack();
  std::string logged;
  size_t n;
  {
    LogCapture log;
    n = fillObjectHeap(&keep);
    logged = log.text();
  }
  EXPECT_GT(n, 100000u);
  // The collection of the first failed allocation freed the Reentrant; its
  // own allocation found the heap full and got null without a collection.
  EXPECT_EQ(Reentrant::finalized, 1);
  EXPECT_TRUE(Reentrant::allocationFailed);
  EXPECT_FALSE(Reentrant::nestedCollection);
  EXPECT_NE(headerAt(r) & 0xFFFF, Reentrant::kClassId);  // freed, its block taken again
  EXPECT_NE(logged.find("totalFragmentSizeNeeded="), std::string::npos);
}

TEST_F(Collector, TheMonitorHookSeesEverySweptObjectAfterItsFinalize) {
  // Static so that the hook, a lambda without captures, can reach it. Masked addresses keep the
  // list from holding what it records.
  static std::vector<std::pair<uintptr_t, uint16_t>> seen;
  seen.clear();
  // The monitor table's own hook comes back afterwards: without it no later
  // collection in this process would free a monitor slot.
  static ObjectManager::ObjectHook monitors = nullptr;
  monitors = ObjectManager::setMonitorReleaseHook([](Object* o) {
    seen.push_back({hide(o), o->classId()});
    if (monitors) monitors(o);
  });
  Tracked::finalized = 0;
  uintptr_t t = newTracked();
  uintptr_t a = newIntArray(4);
  collect(om);
  // Put back before the checks, because a failing ASSERT below would return and leave the test's
  // hook installed.
  ObjectManager::setMonitorReleaseHook(monitors);
  EXPECT_TRUE(freedAt(t));
  EXPECT_TRUE(freedAt(a));
  EXPECT_EQ(Tracked::finalized, 1);
  // One call per swept object, including the array, which shows the hook is not limited to objects
  // of one kind.
  ASSERT_EQ(seen.size(), 2u);
  for (auto [h, id] : seen) {
    EXPECT_TRUE(h == t || h == a);
    EXPECT_EQ(id, h == t ? Tracked::kClassId : cid::IntArray);
  }
}

TEST_F(Collector, ArrayFinalizeReturnsTheDataBlock) {
  size_t before = om->dataHeap()->usedBytes();
  uintptr_t a = newIntArray(1000);
  // 1000 ints take 4000 bytes; usage grows by more than that because the block costs something
  // beyond its payload.
  EXPECT_GT(om->dataHeap()->usedBytes(), before + 4000);
  collect(om);
  EXPECT_TRUE(freedAt(a));
  EXPECT_EQ(om->dataHeap()->usedBytes(), before);
}

// ---- the debug switch -------------------------------------------------------------------

TEST(CollectorSwitch, CollectAtEveryAllocation) {
  const char* old = std::getenv("KM_GC_EVERY_ALLOC");
  // Copied now because setenv may invalidate the text getenv returned; afterwards old only tells
  // whether the variable was set at all.
  std::string saved = old ? old : "";
  setenv("KM_GC_EVERY_ALLOC", "1", 1);
  // The changed variable takes effect with this call, so it has to come before the Application is
  // made, and again after the variable is restored.
  wince::reloadSettings();
  {
    Application app;
    ASSERT_TRUE(app.init());
    // Read after init(), whose own allocations may already have collected.
    uint32_t n = app.objectManager->collectionCount();
    ASSERT_NE(IntArray::newArray(3), nullptr);  // the object and its data
    // One collection for the array object and one for its data block.
    EXPECT_EQ(app.objectManager->collectionCount(), n + 2);
    app.close();
  }
  if (old)
    setenv("KM_GC_EVERY_ALLOC", saved.c_str(), 1);
  else
    unsetenv("KM_GC_EVERY_ALLOC");
  wince::reloadSettings();
}

}  // namespace
}  // namespace rt
