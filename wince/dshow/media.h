// What a graph plays: a decoded sound that renders 16-bit stereo at the
// output rate from any media time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "wince/dshow/dshow.h"

namespace wince::dshow {

class Stream {
 public:
  virtual ~Stream() = default;
  // The sound's length in 100-ns units.
  virtual REFERENCE_TIME duration() const = 0;
  // Plays on from media time `time` (0 ... duration).
  virtual void seek(REFERENCE_TIME time) = 0;
  // The next `frames` frames, interleaved stereo.
  virtual void render(int16_t* out, size_t frames) = 0;
};

struct OpenedStream {
  HRESULT hr = E_FAIL;
  std::unique_ptr<Stream> stream;  // set when hr is S_OK
};

// The file's bytes, already known to start with "MThd" / "#!AMR\n". Failures
// are logged with `name` (the file's path).
OpenedStream openMidiStream(std::vector<uint8_t> bytes, const char* name);
OpenedStream openAmrStream(std::vector<uint8_t> bytes, const char* name);

// The sound font the MIDI synthesizer plays with.
constexpr const char* kSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

}  // namespace wince::dshow
