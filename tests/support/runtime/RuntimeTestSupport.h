// Shared pieces of the runtime tests: the context fixture (from
// tests/support) and stand-in runtime classes.
#pragma once

#include "tests/support/runtime/RuntimeContext.h"

namespace rt {

// ---- stand-in classes -------------------------------------------------------------------
// Stand-ins take the spare class identifiers (140-155), each its own, so no
// real class of the runtime ever competes for their class records and the
// whole suite runs in one process as well as test by test. Every stand-in of
// the runtime tests draws its identifier from this list.
namespace standin {
enum : uint16_t {
  kNode = kFirstSpareClassId,
  kDerivedNode,
  kPlainDerivedNode,
  kTracked,
  kViewHolder,
  kFrameHolder,     // OperandStackTest
  kReentrant,       // CollectorTest
  kHashKey,         // HashtableTest
  kRecordingTask,   // TimerTest
  kSlowFinalizer,   // ThreadTest
  kWaitingThread,   // ThreadTest
  kTestTask,        // ThreadTestSupport.h
  kSilentStream,    // StreamTest
  kFailingStream,   // StreamTest
  kEnd
};
static_assert(kEnd <= kFirstSpareClassId + kSpareClassCount, "more stand-ins than spare records");
}  // namespace standin

// A node of linked structures.
class Node : public Object {
  KM_CLASS(Node, standin::kNode, Object)
  KM_REFS(Node, next, value)
 public:
  Node* next;
  Object* value;
  int32_t number;
  void init(int32_t n) { number = n; }
  using Object::init;
};

// A subclass with one reference field of its own: its table must hold the
// parent's two as well.
class DerivedNode : public Node {
  KM_CLASS(DerivedNode, standin::kDerivedNode, Node)
  KM_REFS(DerivedNode, extra)
 public:
  int32_t padding;
  Object* extra;
};

// A subclass without fields of its own: shares the table.
class PlainDerivedNode : public Node {
  KM_CLASS(PlainDerivedNode, standin::kPlainDerivedNode, Node)
};

// Counts its finalize calls.
class Tracked : public Object {
  KM_CLASS(Tracked, standin::kTracked, Object)
 public:
  static inline int finalized = 0;
  int32_t payload;
  void finalize() override { ++finalized; }
};

// An interface with operations, and a class that implements it as its first
// view, with 125 ActorType_2010 and 133 DEF as marker interfaces.
class TestRunnable {
 public:
  virtual void run() = 0;
};

class ViewHolder : public Object, public TestRunnable {
  KM_CLASS(ViewHolder, standin::kViewHolder, Object)
  KM_REFS(ViewHolder, player, level)
 public:
  Object* player;
  int32_t state;
  ObjectArray* level;
  int32_t runs;
  void run() override { ++runs; }
  void* getInterface(int32_t id) override {
    switch (id) {
      case cid::java_lang_Runnable:
        return static_cast<TestRunnable*>(this);
      case cid::ActorType_2010:
        return markerView(this, 1);
      case cid::DEF:
        return markerView(this, 2);
      default:
        return Object::getInterface(id);
    }
  }
};

}  // namespace rt
