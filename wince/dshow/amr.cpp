// The AMR-NB storage format's frame index.
#include "wince/dshow/amr.h"

#include <cstdio>
#include <cstring>

namespace wince::dshow {
namespace {

// Bytes after the header byte, by frame type; -1: not an AMR-NB frame.
constexpr int kPayload[16] = {12, 13, 15, 17, 19, 20, 26, 31, 5, -1, -1, -1, -1, -1, -1, 0};

}  // namespace

size_t amrFrameSize(uint8_t header) {
  // The type sits in bits 3 to 6: header 0x3C gives type 7, 31 payload bytes and a frame of 32.
  // Type 15 gives 1, so 0 is left to mean an invalid type.
  int payload = kPayload[(header >> 3) & 0x0F];
  return payload < 0 ? 0 : 1u + static_cast<size_t>(payload);
}

bool parseAmr(const uint8_t* data, size_t size, std::vector<uint32_t>& frames, std::string& error,
              std::string& note) {
  frames.clear();
  note.clear();
  if (size < kAmrMagicSize || std::memcmp(data, "#!AMR\n", kAmrMagicSize) != 0) {
    error = "no AMR-NB header";
    return false;
  }
  // Offsets are stored in 32 bits, so a larger file could not be indexed.
  if (size > 0xFFFFFFFFu) {
    error = "file too large";
    return false;
  }
  size_t pos = kAmrMagicSize;
  while (pos < size) {
    size_t frame = amrFrameSize(data[pos]);
    if (frame == 0) {
      char text[96];
      std::snprintf(text, sizeof text, "frame %zu has frame type %u", frames.size(),
                    (data[pos] >> 3) & 0x0Fu);
      error = text;
      return false;
    }
    // The loop keeps pos below size, so the subtraction cannot wrap. Every indexed frame is
    // therefore complete, and AmrStream::decode copies it without checking the length again.
    if (size - pos < frame) {
      char text[96];
      std::snprintf(text, sizeof text, "last frame cut short (%zu of %zu bytes); dropped",
                    size - pos, frame);
      note = text;
      break;
    }
    frames.push_back(static_cast<uint32_t>(pos));
    pos += frame;
  }
  return true;
}

}  // namespace wince::dshow
