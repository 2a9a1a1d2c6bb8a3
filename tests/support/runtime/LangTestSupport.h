// Shared pieces of the string, number and exception tests: a fixture with a
// table of constant strings, a fixture that turns the torture switches on for
// its own runtime, and helpers between runtime texts and C++ texts.
#pragma once

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "tests/support/runtime/RuntimeTestSupport.h"
#include "runtime/lang/ConstantStrings.h"
#include "runtime/lang/String.h"
#include "runtime/lang/StringBuffer.h"

namespace rt {

// ---- texts ------------------------------------------------------------------------
inline std::u16string units(const String* s) {
  if (!s) return u"<null>";
  return std::u16string(reinterpret_cast<const char16_t*>(s->units()),
                        static_cast<size_t>(s->length()));
}
inline std::u16string units(const StringBuffer* b) {
  if (!b) return u"<null>";
  return std::u16string(reinterpret_cast<const char16_t*>(b->chars), static_cast<size_t>(b->used));
}
inline String* str(const char16_t* text) {
  return String::fromWideString(text);
}
inline std::vector<uint8_t> bytesOf(const ByteArray* a) {
  if (!a) return {};
  const uint8_t* p = reinterpret_cast<const uint8_t*>(a->elements());
  return std::vector<uint8_t>(p, p + a->length);
}

// A ByteArray whose bytes live in native memory of exactly their size, so
// that the sanitizer sees any read past the end. The bytes are released with
// the holder (the runtime finalizes nothing when it closes).
class ExactBytes {
 public:
  ExactBytes(std::initializer_list<uint8_t> bytes) : array_(ByteArray::newArray(0)) {
    void* data = std::malloc(bytes.size());
    std::memcpy(data, bytes.begin(), bytes.size());
    array_->data = data;
    array_->length = static_cast<int32_t>(bytes.size());
  }
  ~ExactBytes() { array_->finalize(); }
  ExactBytes(const ExactBytes&) = delete;
  ExactBytes& operator=(const ExactBytes&) = delete;
  ByteArray* get() const { return array_; }

 private:
  ByteArray* array_;
};

// ---- constant strings -------------------------------------------------------------------
// Installs constant strings (never collected, like the real ones) for the
// length of one test.
class ConstantsTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    table().clear();
    for (auto& [index, text] : texts()) {
      String* s = String::fromWideString(text);
      s->header.setCollectable(false);
      table()[index] = s;
    }
    setConstantStringSource(&lookup);
  }
  void TearDown() override {
    setConstantStringSource(nullptr);
    table().clear();
    RuntimeTest::TearDown();
  }
  static String* constant(int32_t index) { return lookup(index); }

  static const std::map<int32_t, const char16_t*>& texts() {
    static const std::map<int32_t, const char16_t*> t = {
        {1, u"default text"}, {177, u"true"}, {278, u"Array index out of range: "}, {289, u"false"}};
    return t;
  }

 private:
  static std::map<int32_t, String*>& table() {
    static std::map<int32_t, String*> t;
    return t;
  }
  static String* lookup(int32_t index) {
    auto it = table().find(index);
    return it == table().end() ? nullptr : it->second;
  }
};

// ---- torture ------------------------------------------------------------------------------
// A runtime whose every allocation collects and whose every data allocation
// moves every data block: a raw data pointer held across an allocation reads
// poisoned bytes at once.
class TortureTest : public ConstantsTest {
 protected:
  void SetUp() override {
    const Switches& start = startSwitches();
    for (const char* name : kSwitches) setenv(name, "1", 1);
    wince::reloadSettings();
    ConstantsTest::SetUp();  // the heaps and the ObjectManager read the switches now
    for (const char* name : kSwitches) {
      auto it = start.find(name);
      if (it == start.end()) unsetenv(name); else setenv(name, it->second.c_str(), 1);
    }
    wince::reloadSettings();
    const uint32_t collections = om->collectionCount();
    newObject<String>();
    ASSERT_GT(om->collectionCount(), collections) << "the switches did not reach the runtime";
  }

 private:
  using Switches = std::map<std::string, std::string>;
  static constexpr const char* kSwitches[] = {"KM_GC_EVERY_ALLOC", "KM_HEAP_MOVE_EVERY_ALLOC"};
  // The switches as the test program was started with them.
  static const Switches& startSwitches() {
    static const Switches start = [] {
      Switches m;
      for (const char* n : kSwitches)
        if (const char* v = std::getenv(n)) m[n] = v;
      return m;
    }();
    return start;
  }
};

}  // namespace rt
