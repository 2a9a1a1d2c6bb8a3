/*
 * Builds and tears down the runtime context, and keeps a call trace per thread. init creates the
 * heaps, the ObjectManager and the static store and publishes the object in gRunning, where
 * getInstance finds it; close undoes this, and one context at most runs at a time. Pushing,
 * popping and formatting the call trace touch only thread-local state, so they need no running
 * context.
 */
#include "runtime/core/Application.h"

#include <cstring>

#include "runtime/core/Log.h"
#include "runtime/core/MemoryManager.h"
#include "runtime/core/ObjectManager.h"
#include "runtime/core/StaticClass.h"
#include "runtime/lang/String.h"
#include "runtime/lang/StringBuffer.h"
#include "runtime/util/UtilStatics.h"

namespace {
Application* gRunning = nullptr;
// Shared by the whole process rather than held per context, so it stays installed after close.
Application::MidletHook gDestroyApp = nullptr;
}  // namespace

void Application::setDestroyAppHook(MidletHook hook) { gDestroyApp = hook; }

Application::~Application() {
  if (gRunning == this) close();
}

bool Application::init(size_t objectHeapSize, size_t dataHeapSize, Startup startup) {
  if (gRunning) {
    Log::print("Application::init: a runtime context is already running");
    return false;
  }
  Log::print("new MemoryManagers");
  objectHeap = new MemoryManager(objectHeapSize, false);
  dataHeap = new MemoryManager(dataHeapSize, true);
  Log::print("new ObjectManager");
  objectManager = new ObjectManager(this);
  Log::print("new StaticClass");
  staticClass = new StaticClass();
  m_midlet = m_currentDisplayable = m_screenImage = m_screenGraphics = m_decodeBuffer = nullptr;
  setPendingException(nullptr);
  // Published before the static store starts up, so code run by staticClass->init already gets
  // this context from getInstance.
  gRunning = this;
  Log::print("Application::init");
  if (startup == Startup::kContextOnly) {
    staticClass->initEmpty();
  } else if (!staticClass->init()) {
    Log::print("Application::init: the start-up failed");
    close();
    return false;
  }
  return true;
}

void Application::close() {
  // Makes a second close do nothing, so the MIDlet hook is not called again.
  if (!objectManager && !objectHeap && !dataHeap && !staticClass) return;
  Log::print("Application::close");
  Log::print("Application::destoryMIDlet");
  // The hook runs first, while the heaps, the ObjectManager and the static store still exist.
  if (!m_midlet)
    Log::print("m_midlet is already NULL.");
  else if (gDestroyApp)
    gDestroyApp(m_midlet);
  else
    Log::print("Application::close: no MIDlet layer to call destroyApp");
  m_midlet = m_screenImage = m_screenGraphics = m_decodeBuffer = nullptr;
  if (staticClass) {
    staticClass->release();
    staticClass->freeReferenceFieldTables();
    delete staticClass;
    staticClass = nullptr;
  }
  resetUtilStatics();
  delete objectManager;
  objectManager = nullptr;
  delete objectHeap;
  objectHeap = nullptr;
  delete dataHeap;
  dataHeap = nullptr;
  // Cleared last, so that code called during the teardown can still reach the context.
  if (gRunning == this) gRunning = nullptr;
}

Application* Application::getInstance() { return gRunning; }

void Application::pushCallTrace(const char* text) {
  ThreadState& t = kmThreadState;
  // Only the pointer is kept, so the text must outlive its entry. Past 256 entries the depth still
  // grows: push 257 stores nothing, and its pop brings the depth back to 256, which keeps pairs
  // balanced.
  if (t.callTraceDepth >= 0 && t.callTraceDepth < ThreadState::kCallTraceEntries)
    t.callTrace[t.callTraceDepth] = text;
  ++t.callTraceDepth;
}

void Application::popCallTrace() {
  ThreadState& t = kmThreadState;
  if (t.callTraceDepth > 0) --t.callTraceDepth;
}

size_t Application::formatCallTrace(char* buffer, size_t size) {
  return formatCallTrace(kmThreadState, buffer, size);
}

size_t Application::formatCallTrace(const ThreadState& t, char* buffer, size_t size) {
  if (!buffer || size == 0) return 0;
  size_t used = 0;
  auto append = [&](const char* s) {
    size_t n = std::strlen(s);
    // One byte stays reserved for the NUL. With size 16 the 12-character heading leaves 16 - 1 -
    // 12 = 3 characters for the first entry.
    if (n > size - 1 - used) n = size - 1 - used;
    std::memcpy(buffer + used, s, n);
    used += n;
  };
  append("stacktrace:\n");
  int depth = t.callTraceDepth < ThreadState::kCallTraceEntries ? t.callTraceDepth
                                                                : ThreadState::kCallTraceEntries;
  for (int i = depth - 1; i >= 0; --i) {
    append(t.callTrace[i] ? t.callTrace[i] : "");
    append("\n");
  }
  buffer[used] = '\0';
  return used;
}

StringBuffer* Application::getDecodeBuffer() {
  Application* a = getInstance();
  if (!a) return nullptr;
  // If the allocation fails the field stays null, so the next call tries again.
  if (!a->m_decodeBuffer) a->m_decodeBuffer = newObject<StringBuffer>(256);
  return static_cast<StringBuffer*>(a->m_decodeBuffer);
}

String* Application::callTraceString() {
  char text[kCallTraceBufferSize];
  formatCallTrace(text, sizeof text);
  return String::fromCString(text);
}

void Application::logCallTrace() { logCallTrace(kmThreadState); }

void Application::logCallTrace(const ThreadState& context) {
  char text[kCallTraceBufferSize];
  formatCallTrace(context, text, sizeof text);
  // The text goes through "%s" so that a percent sign in an entry is not taken as a format.
  Log::print("%s", text);
}

void Application::logStackTrace() { logCallTrace(kmThreadState); }
