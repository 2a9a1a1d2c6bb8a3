/*
 * Encodes samples by feeding opencore-amrnb blocks of 160 and appending each returned frame to the
 * magic; amrTone computes a sine and sends it the same way.
 */
#include "kit/Amr.h"

#include <opencore-amrnb/interf_enc.h>

#include <cmath>

#include "kit/Bytes.h"

namespace kit {

std::vector<uint8_t> writeAmr(const std::vector<int16_t>& samples) {
  std::vector<uint8_t> out = {'#', '!', 'A', 'M', 'R', '\n'};
  void* enc = Encoder_Interface_init(0);
  if (!enc) throw Error("the AMR encoder did not start");
  constexpr size_t kFrame = 160;
  short pcm[kFrame];
  unsigned char frame[64];
  // 170 samples make two frames, the second holding 10 samples and 150 zeros.
  for (size_t at = 0; at < samples.size(); at += kFrame) {
    for (size_t i = 0; i < kFrame; ++i) pcm[i] = at + i < samples.size() ? samples[at + i] : 0;
    const int n = Encoder_Interface_Encode(enc, MR122, pcm, frame, 0);
    if (n > 0) out.insert(out.end(), frame, frame + n);
  }
  Encoder_Interface_exit(enc);
  return out;
}

std::vector<uint8_t> amrTone(int frames, double hz, double amplitude) {
  // A negative count would become huge in size_t, so it counts as 0.
  std::vector<int16_t> s(static_cast<size_t>(frames > 0 ? frames : 0) * 160);
  for (size_t i = 0; i < s.size(); ++i) {
    s[i] = static_cast<int16_t>(std::lround(amplitude * std::sin(2 * M_PI * hz * static_cast<double>(i) / kAmrRate)));
  }
  return writeAmr(s);
}

}  // namespace kit
