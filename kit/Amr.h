// AMR-NB files, the other format the media server plays: the "#!AMR\n"
// magic and 20 ms frames encoded with opencore-amrnb at 12.2 kbit/s from
// 8 kHz samples.
#pragma once

#include <cstdint>
#include <vector>

namespace kit {

constexpr int32_t kAmrRate = 8000;

// The file of `samples` at 8 kHz; a last partial frame is padded with
// silence. Throws kit::Error when the encoder cannot start.
std::vector<uint8_t> writeAmr(const std::vector<int16_t>& samples);

// `frames` 20 ms frames of a sine tone.
std::vector<uint8_t> amrTone(int frames, double hz = 440.0, double amplitude = 8000.0);

}  // namespace kit
