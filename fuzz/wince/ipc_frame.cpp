// The channel's frame decoder on any byte stream, fed in pieces: it yields
// whole frames, asks for more or refuses, and never reads past what it was
// given. Every frame it yields encodes back to exactly the bytes it came
// from, and none carries more than the copy-data cap.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "wince/ipc_frame.h"
#include "wince/window.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using wince::ipc::Frame;
  using wince::ipc::FrameDecoder;
  if (size == 0) return 0;
  size_t piece = 1 + data[0] % 97;  // the first byte chooses how the stream arrives
  const uint8_t* stream = data + 1;
  size_t total = size - 1;

  FrameDecoder d;
  size_t fed = 0, decoded = 0;
  bool bad = false;
  while (fed < total && !bad) {
    size_t n = total - fed < piece ? total - fed : piece;
    d.feed(stream + fed, n);
    fed += n;
    for (;;) {
      Frame f;
      FrameDecoder::Result r = d.next(f);
      if (r == FrameDecoder::Result::NeedMore) break;
      if (r == FrameDecoder::Result::Bad) {
        if (d.error().empty()) abort();
        bad = true;
        break;
      }
      if (f.data.size() > wince::ipc::kMaxCopyData) abort();
      bool copy = f.kind == wince::ipc::FrameKind::Send && f.message == WM_COPYDATA;
      if (!copy && (!f.data.empty() || f.dwData != 0)) abort();
      std::vector<uint8_t> again = wince::ipc::encodeFrame(f);
      if (decoded + again.size() > fed || std::memcmp(again.data(), stream + decoded, again.size()) != 0) {
        std::fprintf(stderr, "frame does not encode back to its bytes\n");
        abort();
      }
      decoded += again.size();
    }
  }
  if (!bad && decoded + d.pending() != fed) abort();
  return 0;
}
