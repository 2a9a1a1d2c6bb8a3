/*
 * Writes 16-bit mono samples as a WAV file and makes such samples from tones, sweeps, noise and
 * note lists. A note text is parsed into keys and lengths, and each sounding note is then built
 * from two tones, which are sweeps with equal ends. Sweeps and noise are faded before they are
 * returned, so notes can be joined end to end without a jump.
 */
#include "kit/Wav.h"

#include <cmath>
#include <sstream>

#include "kit/Bytes.h"

namespace kit {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kAmplitude = 9000.0;

// Fades the first and last 5 ms in and out.
void fade(std::vector<int16_t>& s, int32_t rate) {
  // rate / 200 is 5 ms, 110 samples at 22050 Hz. The limit of half the sound keeps the two fades
  // from overlapping. The gain starts at 0, so the outermost samples become silent.
  const size_t n = std::min(s.size() / 2, static_cast<size_t>(rate / 200));
  for (size_t i = 0; i < n; ++i) {
    const double g = static_cast<double>(i) / static_cast<double>(n);
    s[i] = static_cast<int16_t>(s[i] * g);
    s[s.size() - 1 - i] = static_cast<int16_t>(s[s.size() - 1 - i] * g);
  }
}

size_t samplesOf(int32_t ms, int32_t rate) {
  // The product is taken in 64 bits: 100000 ms at 22050 Hz is 2205000000, too much for an int32_t.
  // Part samples are dropped.
  return ms > 0 ? static_cast<size_t>(int64_t{ms} * rate / 1000) : 0;
}

// Key 69 is 440 Hz and 12 keys double the frequency, so key 81 is 880 Hz.
double hzOf(int32_t key) { return 440.0 * std::pow(2.0, (key - 69) / 12.0); }

}  // namespace

std::vector<uint8_t> writeWav(const std::vector<int16_t>& samples, int32_t rate) {
  const uint32_t data = static_cast<uint32_t>(samples.size() * 2);
  ByteWriter out;
  out.bytes("RIFF", 4);
  // The RIFF size leaves out its own eight bytes: 44 - 8 = 36 header bytes plus the data.
  out.le32(36 + data);
  out.bytes("WAVEfmt ", 8);
  out.le32(16);
  out.le16(1);  // PCM
  out.le16(1);  // mono
  out.le32(static_cast<uint32_t>(rate));
  // Bytes per second, then bytes per sample frame (2) and bits per sample (16); the three must
  // agree.
  out.le32(static_cast<uint32_t>(rate) * 2);
  out.le16(2);
  out.le16(16);
  out.bytes("data", 4);
  out.le32(data);
  for (int16_t v : samples) out.le16(static_cast<uint16_t>(v));
  return out.take();
}

NoteList parseNoteList(std::string_view text) {
  NoteList list;
  std::istringstream in{std::string(text)};
  std::string word;
  while (in >> word) {
    auto bad = [&](const char* why) { return Error("note list: \"" + word + "\" " + why); };
    if (word.rfind("bpm=", 0) == 0) {
      // atoi gives 0 for text that is no number, which the range check refuses. The tempo holds
      // for the whole list wherever it stands, and the last one given wins.
      list.bpm = std::atoi(word.c_str() + 4);
      if (list.bpm < 20 || list.bpm > 400) throw bad("needs a tempo of 20..400");
      continue;
    }
    const size_t colon = word.find(':');
    // Refusing a leading colon also ensures that the pitch has a first character to look at below.
    if (colon == std::string::npos || colon == 0) throw bad("is not PITCH:EIGHTHS");
    Note note;
    note.eighths = std::atoi(word.c_str() + colon + 1);
    if (note.eighths < 1 || note.eighths > 64) throw bad("needs a length of 1..64 eighths");
    const std::string pitch = word.substr(0, colon);
    if (pitch != "r") {
      // Semitones above C, indexed from A. Octaves start at C, so A and B are the highest steps.
      static constexpr int kSteps[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
      if (pitch[0] < 'A' || pitch[0] > 'G') throw bad("has no pitch A-G");
      int key = kSteps[pitch[0] - 'A'];
      size_t at = 1;
      if (at < pitch.size() && (pitch[at] == '#' || pitch[at] == 'b')) key += pitch[at++] == '#' ? 1 : -1;
      // Exactly one character, the octave digit, may remain after the optional sharp or flat.
      if (at + 1 != pitch.size() || pitch[at] < '0' || pitch[at] > '8') throw bad("needs an octave 0-8");
      // C4 is 0 + 12 * 5 = 60 and A4 is 9 + 60 = 69, the key that hzOf maps to 440 Hz.
      note.key = key + 12 * (pitch[at] - '0' + 1);
      if (note.key < 0 || note.key > 127) throw bad("is outside the MIDI keys");
    }
    list.notes.push_back(note);
  }
  if (list.notes.empty()) throw Error("note list: no notes");
  return list;
}

std::vector<int16_t> synthTone(double hz, int32_t ms, int32_t rate) {
  return synthSweep(hz, hz, ms, rate);
}

std::vector<int16_t> synthSweep(double fromHz, double toHz, int32_t ms, int32_t rate) {
  std::vector<int16_t> s(samplesOf(ms, rate));
  double phase = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    // Runs from 0 to exactly 1 at the last sample; a single sample would divide by zero.
    const double t = s.size() > 1 ? static_cast<double>(i) / static_cast<double>(s.size() - 1) : 0;
    // Adding up the phase step by step keeps the wave continuous while the frequency changes.
    phase += 2 * kPi * (fromHz + (toHz - fromHz) * t) / rate;
    s[i] = static_cast<int16_t>(std::lround(kAmplitude * std::sin(phase)));
  }
  fade(s, rate);
  return s;
}

std::vector<int16_t> synthNoise(int32_t ms, uint32_t seed, int32_t rate) {
  std::vector<int16_t> s(samplesOf(ms, rate));
  // The + 1 gives seed 0 a nonzero start; a state of 0 would stay 0 through the shifts below.
  uint32_t x = seed * 2654435761u + 1;
  for (size_t i = 0; i < s.size(); ++i) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    const double decay = 1.0 - static_cast<double>(i) / static_cast<double>(s.size());
    // The top 16 bits are centred on zero and quartered, which gives -8192..8191 before the linear
    // decay.
    s[i] = static_cast<int16_t>((static_cast<int32_t>(x >> 16) - 32768) * 0.25 * decay);
  }
  fade(s, rate);
  return s;
}

std::vector<int16_t> synthNotes(const NoteList& notes, int32_t rate) {
  std::vector<int16_t> out;
  // A beat is two eighths, so 120 bpm gives 250 ms. The division needs a nonzero tempo and drops
  // fractions: 130 bpm gives 230 ms.
  const int32_t eighthMs = 30000 / notes.bpm;
  for (const Note& n : notes.notes) {
    const int32_t ms = n.eighths * eighthMs;
    if (n.key < 0) {
      out.resize(out.size() + samplesOf(ms, rate), 0);
      continue;
    }
    std::vector<int16_t> tone = synthTone(hzOf(n.key), ms, rate);
    // A second harmonic gives the voice some body.
    std::vector<int16_t> octave = synthTone(hzOf(n.key) * 2, ms, rate);
    // Both tones have the same length, as they share ms and rate. The weights add up to 0.95, so
    // the mix stays within 8550 of zero.
    for (size_t i = 0; i < tone.size(); ++i) tone[i] = static_cast<int16_t>(tone[i] * 0.7 + octave[i] * 0.25);
    out.insert(out.end(), tone.begin(), tone.end());
  }
  return out;
}

}  // namespace kit
