// Support of the media tests: a runtime fixture with a private temp folder,
// the constant strings the media classes use and the null audio sink on the
// virtual clock; sound files made in memory; players made through the
// Manager from bytes.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/media/javax_microedition_media_Manager.h"
#include "platform/media/javax_microedition_media_Player.h"
#include "runtime/core/Application.h"
#include "runtime/io/java_io_InputStream.h"
#include "runtime/lang/ConstantStrings.h"
#include "runtime/lang/String.h"
#include "tests/support/runtime/RuntimeContext.h"
#include "tests/support/SoundFileWriters.h"
#include "tests/support/wince/scoped_env.h"
#include "wince/audio.h"
#include "wince/host.h"
#include "wince/win32.h"

namespace media_test {

using Bytes = std::vector<uint8_t>;
using Player = javax_microedition_media_Player;
using VolumeControl = javax_microedition_media_control_VolumeControl;
using RateControl = javax_microedition_media_control_RateControl;
using TempoControl = javax_microedition_media_control_TempoControl;

inline String* str(const char* s) { return s ? String::fromCString(s) : nullptr; }
inline std::string text(String* s) { return s ? String::toNativeString(s) : std::string("(null)"); }

// The exception left pending, taken: its class (-1 for none).
inline int takePending() {
  Object* e = Application::getPendingException();
  Application::setPendingException(nullptr);
  return e ? e->classId() : -1;
}
inline std::string takePendingMessage() {
  Object* e = Application::getPendingException();
  Application::setPendingException(nullptr);
  return e ? text(e->toString()) : std::string("(none)");
}

// ---- sound data ------------------------------------------------------------------------

inline void put16(Bytes& b, uint32_t v) { soundfiles::putLe16(b, v); }
inline void put32(Bytes& b, uint32_t v) { soundfiles::putLe32(b, v); }
using soundfiles::wavFile;

// 16-bit little-endian samples of a sine of `hz` at `amplitude` (both
// channels alike).
inline Bytes tone16(size_t frames, int channels, uint32_t rate, double hz = 440.0,
                    double amplitude = 8000.0) {
  Bytes b;
  for (size_t i = 0; i < frames; ++i) {
    const auto v = static_cast<int16_t>(std::lround(amplitude * std::sin(2 * M_PI * hz * i / rate)));
    for (int c = 0; c < channels; ++c) put16(b, static_cast<uint16_t>(v));
  }
  return b;
}

inline std::vector<int16_t> samplesOf(const uint8_t* bytes, size_t size) {
  std::vector<int16_t> s(size / 2);
  std::memcpy(s.data(), bytes, s.size() * 2);
  return s;
}

inline Bytes readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// ---- the fixture ------------------------------------------------------------------------

// Constant strings: 1 the default message; the audio clip's types and
// message beginnings.
inline String* testConstant(int32_t index) {
  switch (index) {
    case 1:
      return String::fromCString("");
    case 3:
      return String::fromCString("audio/x-wav");
    case 290:
      return String::fromCString("audio/midi");
    case 291:
      return String::fromCString("audio/amr");
    case 292:
      return String::fromCString("bad type ");
    case 293:
      return String::fromCString("bad loop ");
    case 294:
      return String::fromCString("bad volume ");
    default:
      return nullptr;
  }
}

class MediaTest : public rt::RuntimeTest {
 protected:
  void SetUp() override {
    rt::RuntimeTest::SetUp();
    setConstantStringSource(&testConstant);
    ASSERT_FALSE(folder_.path().empty());
    temp_ = folder_.path() + "/temp";
    env_.set("KM_TEMP_ROOT", temp_.c_str()).reload();
    ASSERT_TRUE(wince::clock::isVirtual());
    // This thread counts for the virtual clock: time stands still while it
    // works and moves while it sleeps.
    Sleep(0);
    useSink("null");
  }
  void TearDown() override {
    Application::setPendingException(nullptr);
    // Finalize every player, so that each lets its device and files go.
    om->gc(ObjectManager::kFreeAll);
    setConstantStringSource(nullptr);
    rt::RuntimeTest::TearDown();
    useSink("null");
  }

  static void useSink(const std::string& setting) {
    wince::audio::configure(wince::audio::parseSinkSetting(setting));
  }

  static ByteArray* byteArray(const Bytes& bytes) {
    ByteArray* a = ByteArray::newArray(static_cast<int32_t>(bytes.size()));
    if (a && !bytes.empty()) std::memcpy(a->elements(), bytes.data(), bytes.size());
    return a;
  }
  static java_io_InputStream* streamOf(const Bytes& bytes) {
    return newObject<java_io_ByteArrayInputStream>(byteArray(bytes));
  }
  // Manager::createPlayer over the bytes.
  static Object* create(const Bytes& bytes, const char* type) {
    return javax_microedition_media_Manager::createPlayer(streamOf(bytes), str(type));
  }
  static Player* view(Object* player) { return media::playerView(player); }
  template <class View>
  static View* control(Object* player) {
    return player ? static_cast<View*>(player->getInterface(View::kClassId)) : nullptr;
  }

  // The host path of a file in the temp folder.
  std::string tempFile(const std::string& name) const { return temp_ + "/" + name; }
  bool tempFileExists(const std::string& name) const {
    return std::filesystem::exists(tempFile(name));
  }
  // The sound files in the temp folder, by name.
  std::vector<std::string> tempFiles() const {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(temp_, ec))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  TempFolder folder_;
  ScopedEnv env_;
  std::string temp_;
};

}  // namespace media_test
