// Sound files as RenderFile reads them: the MIDI checks and tempo map, and the
// AMR-NB frame index with every indexed frame through the decoder. Nothing
// may read outside the input, the index may only name whole frames, and the
// tempo map must not run backwards.
#include <opencore-amrnb/interf_dec.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "wince/dshow/amr.h"
#include "wince/dshow/smf.h"

using namespace wince::dshow;

namespace {

void checkSmf(const uint8_t* data, size_t size) {
  SmfInfo info;
  std::string error;
  if (!parseSmf(data, size, info, error)) {
    if (error.empty()) std::abort();
    return;
  }
  if (info.tempi.empty() || info.tempi[0].tick != 0) std::abort();
  REFERENCE_TIME previous = -1;
  for (uint32_t tick : {0u, info.endTick / 3, info.endTick / 2, info.endTick}) {
    REFERENCE_TIME t = info.timeAt(tick);
    if (t < previous) std::abort();
    previous = t;
    // The tick at a time never lies past that time, and never past the tick
    // the time came from (several ticks share one time at very fast tempi,
    // and the first of them is the answer).
    if (info.timeAt(info.tickAt(t)) > t || info.tickAt(t) > tick) std::abort();
  }
}

void checkAmr(const uint8_t* data, size_t size) {
  std::vector<uint32_t> frames;
  std::string error, note;
  if (!parseAmr(data, size, frames, error, note)) return;
  void* decoder = Decoder_Interface_init();
  short pcm[kAmrFrameSamples];
  // Each indexed frame lies whole inside the input, and the decoder survives
  // whatever it holds (it gets a padded copy, as in playback).
  for (uint32_t at : frames) {
    size_t bytes = amrFrameSize(data[at]);
    if (bytes == 0 || at + bytes > size) std::abort();
    uint8_t frame[64] = {};
    std::memcpy(frame, data + at, bytes);
    Decoder_Interface_Decode(decoder, frame, pcm, 0);
  }
  Decoder_Interface_exit(decoder);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte picks the format, as the content check does in RenderFile.
  if (data[0] & 1) {
    std::vector<uint8_t> smf = {'M', 'T', 'h', 'd'};
    smf.insert(smf.end(), data + 1, data + size);
    checkSmf(smf.data(), smf.size());
  } else {
    std::vector<uint8_t> amr = {'#', '!', 'A', 'M', 'R', '\n'};
    amr.insert(amr.end(), data + 1, data + size);
    checkAmr(amr.data(), amr.size());
  }
  return 0;
}
