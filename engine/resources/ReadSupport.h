// What the pack, typed-array and text-pack readers share: the static words,
// a reader over a given stream that turns the end of the data and a thrown
// exception into one failed state, and array creation that answers null when
// the heaps are full.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/resources/ResourcePack.h"
#include "runtime/core/Application.h"
#include "runtime/core/Array.h"
#include "runtime/core/Object.h"
#include "runtime/core/StaticClass.h"
#include "runtime/io/java_io_InputStream.h"

namespace resources::detail {

// The static-store words of the engine's statics.
inline int32_t word(int w) {
  StaticClass* s = StaticClass::getInstance();
  return s ? s->getInt(w) : 0;
}
inline void setWord(int w, int32_t v) {
  if (StaticClass* s = StaticClass::getInstance()) s->setInt(w, v);
}
template <class T>
T* ref(int w) {
  StaticClass* s = StaticClass::getInstance();
  return s ? s->getObject<T>(w) : nullptr;
}
inline void setRef(int w, Object* o) {
  if (StaticClass* s = StaticClass::getInstance()) s->setRef(w, o);
}

// Clears a pending exception; true when there was one.
inline bool clearPending() {
  if (!Application::getPendingException()) return false;
  Application::setPendingException(nullptr);
  return true;
}

// A new array of n elements, or null when the object or the data heap
// cannot serve it (an array without its elements is not handed out).
template <class A>
A* newArrayOrNull(int32_t n) {
  if (n < 0) return nullptr;
  A* a = A::newArray(n);
  if (!a || (n > 0 && !a->data)) return nullptr;
  return a;
}

// Reads through the given-stream reads (so every byte is counted). The first
// failure sticks: the stream's end, or an exception, which is cleared here
// (the readers are one guarded block) and remembered for the log line.
class CheckedReader {
 public:
  explicit CheckedReader(java_io_InputStream* in) : in_(in) {}

  // 0-255, or -1 once failed.
  int32_t u8() {
    if (failed_) return -1;
    const int32_t c = ResourcePack::readByte(in_);
    if (caught() || c < 0) return fail(), -1;
    return c & 0xFF;
  }
  // Unsigned, low byte first; -1 once failed.
  int32_t u16() {
    const int32_t lo = u8(), hi = u8();
    return failed_ ? -1 : lo | hi << 8;
  }
  // Low byte first; 0 once failed (test failed()).
  int32_t i32() {
    uint32_t v = 0;
    for (int k = 0; k < 4; ++k) v |= static_cast<uint32_t>(u8() & 0xFF) << (8 * k);
    return failed_ ? 0 : static_cast<int32_t>(v);
  }
  // Exactly len bytes into b from off.
  bool fully(ByteArray* b, int32_t off, int32_t len) {
    if (failed_) return false;
    const int32_t n = ResourcePack::readFully(in_, b, off, len);
    if (caught() || n < len) fail();
    return !failed_;
  }

  // Whether the stream still has `bytes` bytes, by its available(): lets a
  // count that the data cannot hold fail before its arrays are made. The
  // runtime's byte streams all tell what they have left.
  bool holds(int64_t bytes) {
    if (failed_ || !in_) return false;
    const int32_t left = in_->available();
    if (caught()) return true;  // cannot tell: the reads will
    return bytes <= left;
  }

  bool failed() const { return failed_; }
  // "the data ends early", or which exception a read threw.
  std::string why() const {
    if (exceptionClass_ < 0) return "the data ends early";
    return "a read threw exception class " + std::to_string(exceptionClass_);
  }

 private:
  bool caught() {
    Object* e = Application::getPendingException();
    if (!e) return false;
    // The end of a resource stream is the end of the data, however told.
    if (e->classId() != cid::java_io_EOFException) exceptionClass_ = e->classId();
    Application::setPendingException(nullptr);
    return true;
  }
  void fail() { failed_ = true; }

  java_io_InputStream* in_;
  bool failed_ = false;
  int32_t exceptionClass_ = -1;
};

// A name fit for a log line: printable ASCII as it is, any other unit as '?'.
std::string printableName(String* name);

}  // namespace resources::detail
