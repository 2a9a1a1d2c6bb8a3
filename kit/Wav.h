// WAV files as the game's WAV player reads them (the canonical 44-byte
// header, 16-bit mono PCM), and the little synthesiser the demo sounds are
// made with: tones, sweeps, noise and note lists, always the same samples for
// the same recipe.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

constexpr int32_t kWavRate = 22050;

// "RIFF" ... "data" and the samples, little-endian.
std::vector<uint8_t> writeWav(const std::vector<int16_t>& samples, int32_t rate = kWavRate);

// A note list: a tempo and notes, each a pitch or a rest with a length in
// eighths. Text form: "bpm=120 C4:2 E4:2 G4:4 r:2 C5:1" (pitch A-G, an
// optional # or b, the octave; r is a rest). Throws kit::Error for a bad one.
struct Note {
  int32_t key = -1;     // MIDI key 0-127, -1 a rest
  int32_t eighths = 1;  // length
};
struct NoteList {
  int32_t bpm = 120;
  std::vector<Note> notes;
};
NoteList parseNoteList(std::string_view text);

// Samples at `rate`: a sine tone, a sweep from one frequency to another,
// white noise from a fixed seed, and a note list on a square-ish voice; each
// with short fades at both ends so nothing clicks.
std::vector<int16_t> synthTone(double hz, int32_t ms, int32_t rate = kWavRate);
std::vector<int16_t> synthSweep(double fromHz, double toHz, int32_t ms, int32_t rate = kWavRate);
std::vector<int16_t> synthNoise(int32_t ms, uint32_t seed, int32_t rate = kWavRate);
std::vector<int16_t> synthNotes(const NoteList& notes, int32_t rate = kWavRate);

}  // namespace kit
