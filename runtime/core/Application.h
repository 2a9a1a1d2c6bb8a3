// The runtime context: the two heaps, the ObjectManager and the root fields
// that every collection marks; and, per thread, the call trace and the
// pending exception.
#pragma once

#include <cstddef>
#include <cstdint>

class MemoryManager;
class Object;
class ObjectManager;
class StaticClass;
class String;
class StringBuffer;
class java_lang_Throwable;
struct ExceptionTableEntry;

// What each runtime thread keeps for itself: its call trace and its pending
// exception. One per OS thread (thread_local); the thread registry points at
// it so that the collector can mark every thread's pending exception.
struct ThreadState {
  static constexpr int kCallTraceEntries = 256;
  const char* callTrace[kCallTraceEntries];
  int32_t callTraceDepth;    // may exceed the entries; deeper pushes are not kept
  Object* pendingException;  // the thrown java_lang_Throwable, or null
  int32_t pendingLocation;   // call-site number where it was noticed
};

inline thread_local ThreadState kmThreadState{};

class Application {
 public:
  static constexpr size_t kObjectHeapSize = 0x300000;
  static constexpr size_t kDataHeapSize = 0xF00000;
  static constexpr size_t kCallTraceBufferSize = 512;

  // Roots of every collection, in this order.
  Object* m_midlet = nullptr;
  Object* m_currentDisplayable = nullptr;
  Object* m_screenImage = nullptr;
  Object* m_screenGraphics = nullptr;
  Object* m_decodeBuffer = nullptr;

  MemoryManager* objectHeap = nullptr;
  MemoryManager* dataHeap = nullptr;
  ObjectManager* objectManager = nullptr;
  StaticClass* staticClass = nullptr;

  // How far init goes: the context alone (heaps, ObjectManager, an empty
  // static store), or the whole start-up of the game program with the static
  // store's start-up (constant strings, reference table, static initialisers).
  enum class Startup { kContextOnly, kStaticStore };

  // Called by close with the MIDlet: its destroyApp(true). Installed by the
  // MIDlet layer.
  using MidletHook = void (*)(Object* midlet);
  static void setDestroyAppHook(MidletHook hook);

  Application() = default;
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;
  ~Application();

  // Creates the object heap, the data heap, the ObjectManager and the static
  // store and makes this the running context; with Startup::kStaticStore it
  // then runs the static store's start-up. False when another context is
  // running, or when the start-up failed (logged; the context is closed
  // again).
  bool init(size_t objectHeapSize = kObjectHeapSize, size_t dataHeapSize = kDataHeapSize,
            Startup startup = Startup::kContextOnly);
  // Calls the MIDlet's destroyApp(true), then frees the static store, the
  // ObjectManager and the heaps; nothing is finalized.
  void close();
  // The running context, or null.
  static Application* getInstance();
  // The StringBuffer the text decoders may share, made with a capacity of
  // 256 units on first use and kept (a root) for the rest of the run; null
  // without a running application or when the heap is full.
  static StringBuffer* getDecodeBuffer();

  // ---- call trace (the calling thread's) ------------------------------------
  static void pushCallTrace(const char* text);
  static void popCallTrace();
  // "stacktrace:\n", then one "%s\n" per entry from the newest down; cut to
  // fit `size` (always NUL-terminated). Answers the length written.
  static size_t formatCallTrace(char* buffer, size_t size);
  // The same of a given context (a thread's state).
  static size_t formatCallTrace(const ThreadState& context, char* buffer, size_t size);
  // A new String of the call-trace text.
  static String* callTraceString();
  // Writes the call-trace text as one log line: of the calling thread, of a
  // given context, and of the running context (logStackTrace).
  static void logCallTrace();
  static void logCallTrace(const ThreadState& context);
  static void logStackTrace();

  // ---- pending exception (the calling thread's) -------------------------------
  static Object* getPendingException() { return kmThreadState.pendingException; }
  static void setPendingException(Object* exception) { kmThreadState.pendingException = exception; }
  // 0 when nothing is pending; else `site` becomes the pending location and
  // the answer is 1.
  static int checkPendingException(int32_t site) {
    if (!kmThreadState.pendingException) [[likely]]
      return 0;
    kmThreadState.pendingLocation = site;
    return 1;
  }
  static int32_t getPendingLocation() { return kmThreadState.pendingLocation; }
  // Stores the call-trace text in the exception's stack-trace field and makes
  // it the pending exception (replacing any other); answers the text. Null
  // is logged ("NullPointer") and throws nothing. (Exceptions.cpp)
  static String* throwException(java_lang_Throwable* exception);
  // The index of the first row of `table` that covers the pending location
  // and whose class the pending exception is an instance of; that row takes
  // the exception (no longer pending). -1 when none does (it stays pending)
  // or nothing is pending. (Exceptions.cpp)
  static int32_t findExceptionHandler(const ExceptionTableEntry* table);

  // ---- the MIDlet lifecycle, the display and the input -------------------------
  // Defined by the platform layer (platform/host/), which drives the MIDlet
  // and its current displayable; the runtime itself calls none of them.
  uint8_t paused = 0;               // the MIDlet is paused (pauseMIDlet)
  uint8_t collectionRequested = 0;  // the collection after the next paint is not throttled
  // Creates the game's MIDlet, runs its constructor and its startApp.
  void startApp();
  // pauseApp and hideNotify, once, when there is a current displayable.
  void pauseMIDlet();
  // startApp and showNotify when paused and there is a current displayable.
  void resumeMIDlet();
  // The MIDlet's destroyApp(true), as close does.
  void destoryMIDlet();
  // The screen Image and a new Graphics on it.
  void createScreenGraphics(Object* screenImage);
  // The current displayable's paint with the screen Graphics (untranslated,
  // clipped to the screen, colour white), then the collection after it.
  void paint();
  // The current displayable's keyPressed or keyReleased; nothing without one.
  void keyPressed(int32_t keyCode);
  void keyReleased(int32_t keyCode);
};

// Pushes a call-trace entry for one scope; pops it on every way out.
class CallTraceScope {
 public:
  explicit CallTraceScope(const char* text) { Application::pushCallTrace(text); }
  ~CallTraceScope() { Application::popCallTrace(); }
  CallTraceScope(const CallTraceScope&) = delete;
  CallTraceScope& operator=(const CallTraceScope&) = delete;
};
