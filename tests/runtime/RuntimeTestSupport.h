// Shared pieces of the runtime tests: the context fixture (from
// tests/support) and stand-in runtime classes.
#pragma once

#include "tests/support/RuntimeContext.h"

namespace rt {

// ---- stand-in classes -------------------------------------------------------------------
// Each identifier is used by one layout only in this test program.

// A node of linked structures (identifier 64).
class Node : public Object {
  KM_CLASS(Node, cid::java_util_HashtableEntry, Object)
  KM_REFS(Node, next, value)
 public:
  Node* next;
  Object* value;
  int32_t number;
  void init(int32_t n) { number = n; }
  using Object::init;
};

// A subclass with one reference field of its own: its table must hold the
// parent's two as well (identifier 67).
class DerivedNode : public Node {
  KM_CLASS(DerivedNode, cid::java_util_Stack, Node)
  KM_REFS(DerivedNode, extra)
 public:
  int32_t padding;
  Object* extra;
};

// A subclass without fields of its own (identifier 62): shares the table.
class PlainDerivedNode : public Node {
  KM_CLASS(PlainDerivedNode, cid::java_util_Hashtable_HashtableEnumerator, Node)
};

// Counts its finalize calls (identifier 58).
class Tracked : public Object {
  KM_CLASS(Tracked, cid::java_util_Date, Object)
 public:
  static inline int finalized = 0;
  int32_t payload;
  void finalize() override { ++finalized; }
};

// An interface with operations, and a cGame stand-in (identifier 129,
// superclass chain 88 Canvas -> 92 Displayable -> 0) that implements it as its
// first view, with 125 ActorType_2010 and 133 DEF as marker interfaces.
class TestRunnable {
 public:
  virtual void run() = 0;
};

class GameLike : public Object, public TestRunnable {
  KM_CLASS(GameLike, cid::cGame, Object)
  KM_REFS(GameLike, player, level)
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

// The exception layout {message, stack trace}, shared by several identifiers.
class ExceptionLike : public Object {
  KM_CLASS(ExceptionLike, cid::java_lang_Throwable, Object)
  KM_REFS(ExceptionLike, message, stackTrace)
 public:
  Object* message;
  Object* stackTrace;
};

// A java_lang_Thread stand-in (created not collectable) and a subclass
// (java_util_TimerThread, collectable).
class ThreadLike : public Object, public TestRunnable {
  KM_CLASS(ThreadLike, cid::java_lang_Thread, Object)
  KM_REFS(ThreadLike, target)
 public:
  int32_t priority;
  Object* target;
  void run() override {}
};

class TimerThreadLike : public ThreadLike {
  KM_CLASS(TimerThreadLike, cid::java_util_TimerThread, ThreadLike)
};

}  // namespace rt
