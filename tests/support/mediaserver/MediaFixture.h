// Sound files made by the tests, a graph with all its interfaces, and the
// fixture that runs each test on the virtual clock with its own folder.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "kit/Amr.h"
#include "kit/Smf.h"
#include "wince/audio.h"
#include "wince/dshow/dshow.h"
#include "wince/host.h"
#include "wince/win32.h"

namespace mediatest {

using Bytes = std::vector<uint8_t>;

// ---- Standard MIDI Files ---------------------------------------------------------
// The kit's writer: one track's events with explicit delta times, and the file.
using Track = kit::SmfTrack;
inline Bytes smf(uint16_t format, uint16_t division, const std::vector<Track>& tracks) {
  return kit::writeSmf(format, division, tracks);
}

// The test song: 480 ticks a quarter. A short note at 0 at 120 bpm, the tempo
// halved to 60 bpm at tick 960 (1.0 s), a second note from tick 1200 (1.5 s)
// to the end at tick 1440 (2.0 s). Without the tempo change the second note
// would start at 1.25 s and the song would end at 1.5 s.
constexpr REFERENCE_TIME kSongDuration = 20000000;
constexpr REFERENCE_TIME kSecondNote = 15000000;
inline Bytes testSong() {
  Track t;
  t.tempo(0, 500000).program(0, 0, 0).noteOn(0, 60).noteOff(120, 60);
  t.tempo(840, 1000000).noteOn(240, 67).noteOff(240, 67).end(0);
  return smf(0, 480, {t});
}

// ---- AMR-NB ----------------------------------------------------------------------
// `frames` 20 ms frames of a sine tone, encoded at 12.2 kbit/s (the kit's writer).
using kit::amrTone;

// ---- WAV files -------------------------------------------------------------------
// The samples of a 16-bit stereo WAV file at the output rate (empty when the
// header is not the one the WAV sink writes).
inline std::vector<int16_t> readWav(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  Bytes b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto le32 = [&](size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
           uint32_t(b[at + 3]) << 24;
  };
  if (b.size() < 44 || std::string(b.begin(), b.begin() + 4) != "RIFF" ||
      std::string(b.begin() + 8, b.begin() + 16) != "WAVEfmt " || le32(24) != 44100 || b[22] != 2 ||
      b[34] != 16 || le32(40) != b.size() - 44 || le32(4) != b.size() - 8)
    return {};
  std::vector<int16_t> s((b.size() - 44) / 2);
  for (size_t i = 0; i < s.size(); i++)
    s[i] = static_cast<int16_t>(b[44 + 2 * i] | b[45 + 2 * i] << 8);
  return s;
}

// Root mean square of the left channel over frames [from, to).
inline double rms(const std::vector<int16_t>& s, size_t from, size_t to) {
  double sum = 0;
  to = std::min(to, s.size() / 2);
  if (to <= from) return 0;
  for (size_t i = from; i < to; i++) sum += double(s[2 * i]) * s[2 * i];
  return std::sqrt(sum / double(to - from));
}

inline size_t framesOf(REFERENCE_TIME t) {
  return static_cast<size_t>((t * wince::audio::kOutputRate + 9999999) / 10000000);
}

// ---- graphs ----------------------------------------------------------------------
inline std::u16string utf16(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// A filter graph and the interfaces the media server takes from it.
struct Graph {
  IGraphBuilder* builder = nullptr;
  IMediaControl* control = nullptr;
  IMediaEvent* events = nullptr;
  IMediaSeeking* seeking = nullptr;
  IBasicAudio* audio = nullptr;

  Graph() {
    EXPECT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                               reinterpret_cast<void**>(&builder)),
              S_OK);
    if (!builder) return;
    builder->QueryInterface(IID_IBasicAudio, reinterpret_cast<void**>(&audio));
    builder->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&control));
    builder->QueryInterface(IID_IMediaEvent, reinterpret_cast<void**>(&events));
    builder->QueryInterface(IID_IMediaSeeking, reinterpret_cast<void**>(&seeking));
  }
  ~Graph() {
    for (IUnknown* i : std::initializer_list<IUnknown*>{audio, control, events, seeking, builder})
      if (i) i->Release();
  }
  Graph(const Graph&) = delete;
  Graph& operator=(const Graph&) = delete;

  HRESULT render(const std::string& path) {
    return builder->RenderFile(utf16(path).c_str(), nullptr);
  }
  REFERENCE_TIME position() {
    LONGLONG t = -1;
    EXPECT_EQ(seeking->GetCurrentPosition(&t), S_OK);
    return t;
  }
  REFERENCE_TIME duration() {
    LONGLONG t = -1;
    EXPECT_EQ(seeking->GetDuration(&t), S_OK);
    return t;
  }
  OAFilterState state() {
    OAFilterState s = -1;
    EXPECT_EQ(control->GetState(0, &s), S_OK);
    return s;
  }
  HRESULT seek(REFERENCE_TIME to) {
    return seeking->SetPositions(&to, AM_SEEKING_AbsolutePositioning, nullptr,
                                 AM_SEEKING_NoPositioning);
  }
  // The next event within `ms` virtual milliseconds: its code, or 0.
  LONG nextEvent(DWORD ms) {
    LONG code = 0;
    LONG_PTR p1 = 0, p2 = 0;
    if (events->GetEvent(&code, &p1, &p2, static_cast<LONG>(ms)) != S_OK) return 0;
    events->FreeEventParams(code, p1, p2);
    return code;
  }
};

// On the virtual clock: this thread counts for the clock (so time stands still
// while it works), COM is started, the sink is the null sink, and a private
// folder holds the test's files.
class MediaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(wince::clock::isVirtual());
    Sleep(0);
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)));
    folder_ = wince::makeTempFolder("km-media-test-");
    ASSERT_FALSE(folder_.empty());
    useSink("null");
  }
  void TearDown() override {
    useSink("null");
    CoUninitialize();
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }

  void useSink(const std::string& setting) {
    wince::audio::configure(wince::audio::parseSinkSetting(setting));
  }
  std::string path(const std::string& name) const { return folder_ + "/" + name; }
  std::string write(const std::string& name, const Bytes& bytes) const {
    std::ofstream(path(name), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path(name);
  }

  std::string folder_;
};

}  // namespace mediatest
