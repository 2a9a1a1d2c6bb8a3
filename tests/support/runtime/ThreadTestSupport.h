// Shared pieces of the thread and monitor tests: a fixture whose test body
// runs as the registered main thread holding the run token, and a runnable
// task that runs a C++ body on a runtime thread.
#pragma once

#include <deque>
#include <functional>

#include "tests/support/runtime/RuntimeTestSupport.h"
#include "runtime/core/ThreadRegistry.h"
#include "runtime/thread/MonitorTable.h"
#include "runtime/thread/RunToken.h"
#include "runtime/thread/java_lang_Thread.h"

namespace rt {

// A Runnable runtime object (identifier 138, a game class that is a
// Runnable too) that runs a C++ body. `keep` is a reference field for tests
// that hang objects on the task.
class TestTask : public Object, public java_lang_Runnable {
  KM_CLASS(TestTask, standin::kTestTask, Object)
  KM_REFS(TestTask, keep)
 public:
  Object* keep;
  const std::function<void()>* body;
  void init(const std::function<void()>* b) {
    Object::init();
    body = b;
  }
  void run() override {
    if (body) (*body)();
  }
  void* getInterface(int32_t id) override {
    if (id == cid::java_lang_Runnable) return static_cast<java_lang_Runnable*>(this);
    return Object::getInterface(id);
  }
};

class ThreadTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    ASSERT_EQ(ThreadRegistry::instance().usedCount(), 0);
    mainThread = java_lang_Thread::attachMainThread();
    ASSERT_NE(mainThread, nullptr);
    ASSERT_TRUE(RunToken::held());
  }
  void TearDown() override {
    java_lang_Thread::detachMainThread(mainThread);
    EXPECT_FALSE(RunToken::held());
    EXPECT_EQ(ThreadRegistry::instance().usedCount(), 0);
    RuntimeTest::TearDown();
  }

  // A new thread (not started) that runs `body`; the body lives as long as
  // the fixture.
  java_lang_Thread* newThread(std::function<void()> body) {
    bodies_.push_back(std::move(body));
    TestTask* task = newObject<TestTask>(&bodies_.back());
    return newObject<java_lang_Thread>(task);
  }
  java_lang_Thread* startThread(std::function<void()> body) {
    java_lang_Thread* t = newThread(std::move(body));
    t->start();
    return t;
  }

  // Lets the other runtime threads run until `done` holds: the main thread
  // sleeps 1 ms at a time (virtual time moves only when everyone waits).
  bool runUntil(const std::function<bool()>& done, int maxSteps = 100000) {
    for (int i = 0; i < maxSteps && !done(); ++i) java_lang_Thread::sleep(1);
    return done();
  }

  java_lang_Thread* mainThread = nullptr;

 private:
  std::deque<std::function<void()>> bodies_;
};

}  // namespace rt
