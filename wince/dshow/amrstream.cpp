// AMR-NB files through opencore-amrnb: 20 ms frames decoded as playback
// reaches them, 8 kHz mono taken to the output rate by linear interpolation.
#include <opencore-amrnb/interf_dec.h>

#include <cstring>
#include <string>

#include "wince/dshow/amr.h"
#include "wince/audio.h"
#include "wince/dshow/media.h"
#include "wince/internal.h"

namespace wince::dshow {
namespace {

using detail::log;
using audio::kOutputRate;

constexpr REFERENCE_TIME kUnitsPerSample = 10000000 / kAmrSampleRate;  // 1250

class AmrStream : public Stream {
 public:
  AmrStream(std::vector<uint8_t> bytes, std::vector<uint32_t> frames)
      : bytes_(std::move(bytes)), frames_(std::move(frames)) {}
  ~AmrStream() override {
    if (decoder_) Decoder_Interface_exit(decoder_);
  }

  bool open() {
    decoder_ = Decoder_Interface_init();
    return decoder_ != nullptr;
  }

  REFERENCE_TIME duration() const override {
    return static_cast<REFERENCE_TIME>(frames_.size()) * kAmrFrameSamples * kUnitsPerSample;
  }

  // The decoder starts afresh at the frame that holds the new position.
  void seek(REFERENCE_TIME time) override {
    start_ = time / kUnitsPerSample;
    out_ = 0;
    next_ = start_ / kAmrFrameSamples;
    Decoder_Interface_exit(decoder_);
    decoder_ = Decoder_Interface_init();
    cached_[0] = cached_[1] = -1;
  }

  void render(int16_t* out, size_t frames) override {
    for (size_t k = 0; k < frames; k++, out_++) {
      // Output frame out_ lies at input sample start_ + out_ * 8000 / rate.
      int64_t at = out_ * kAmrSampleRate;
      int64_t index = start_ + at / kOutputRate;
      int64_t frac = at % kOutputRate;
      int64_t a = sample(index), b = sample(index + 1);
      auto v = static_cast<int16_t>(a + (b - a) * frac / kOutputRate);
      out[2 * k] = out[2 * k + 1] = v;
    }
  }

 private:
  // Input sample `index`, decoding forward as far as needed; 0 past the end.
  // Indexes only grow between seeks, and the two newest frames are kept.
  int32_t sample(int64_t index) {
    int64_t frame = index / kAmrFrameSamples;
    if (frame >= static_cast<int64_t>(frames_.size()) || !decoder_) return 0;
    while (next_ <= frame) {
      int slot = static_cast<int>(next_ & 1);
      decode(static_cast<size_t>(next_), pcm_[slot]);
      cached_[slot] = next_++;
    }
    int slot = static_cast<int>(frame & 1);
    if (cached_[slot] != frame) return 0;  // not reached: callers only move forward
    return pcm_[slot][index % kAmrFrameSamples];
  }

  // The decoder gets a copy of the frame with room to spare, so that however
  // it reads a damaged frame it stays inside memory of ours.
  void decode(size_t index, short* out) {
    uint8_t frame[64] = {};
    const uint8_t* at = bytes_.data() + frames_[index];
    std::memcpy(frame, at, amrFrameSize(*at));
    Decoder_Interface_Decode(decoder_, frame, out, 0);
  }

  std::vector<uint8_t> bytes_;
  std::vector<uint32_t> frames_;
  void* decoder_ = nullptr;
  int64_t start_ = 0;  // input sample at the last seek
  int64_t out_ = 0;    // output frames since then
  int64_t next_ = 0;   // the next frame the decoder takes
  int64_t cached_[2] = {-1, -1};
  short pcm_[2][kAmrFrameSamples] = {};
};

}  // namespace

OpenedStream openAmrStream(std::vector<uint8_t> bytes, const char* name) {
  OpenedStream r;
  std::vector<uint32_t> frames;
  std::string error, note;
  if (!parseAmr(bytes.data(), bytes.size(), frames, error, note)) {
    log("RenderFile: %s: not a playable AMR-NB file: %s", name, error.c_str());
    r.hr = VFW_E_INVALID_FILE_FORMAT;
    return r;
  }
  if (!note.empty()) log("RenderFile: %s: %s", name, note.c_str());
  auto stream = std::make_unique<AmrStream>(std::move(bytes), std::move(frames));
  if (!stream->open()) {
    log("RenderFile: %s: the AMR-NB decoder does not start", name);
    r.hr = E_OUTOFMEMORY;
    return r;
  }
  r.hr = S_OK;
  r.stream = std::move(stream);
  return r;
}

}  // namespace wince::dshow
