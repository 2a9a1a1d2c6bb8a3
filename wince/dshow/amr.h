// AMR-NB storage files ("#!AMR\n" and 20 ms frames at 8 kHz): the frame index
// the graph seeks on and decodes from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace wince::dshow {

constexpr size_t kAmrMagicSize = 6;  // "#!AMR\n"
constexpr unsigned kAmrSampleRate = 8000;
constexpr unsigned kAmrFrameSamples = 160;  // 20 ms

// Bytes of the frame that this header byte starts, the header byte included;
// 0 for frame types that are not AMR-NB (9-14).
size_t amrFrameSize(uint8_t header);

// The offset of every frame's header byte. Frame types 0-7 (speech), 8
// (comfort noise) and 15 (no data) are taken; 9-14 (other codecs' comfort
// noise, reserved) make the file invalid. A last frame cut short is dropped
// with `note` set; a file of the header alone has no frames and is valid.
bool parseAmr(const uint8_t* data, size_t size, std::vector<uint32_t>& frames, std::string& error,
              std::string& note);

}  // namespace wince::dshow
