/*
 * Builds Standard MIDI Files in memory. A SmfTrack gathers the bytes of one track, each event
 * being a delta time followed by its message, and its methods return the track so that calls can
 * be chained. writeSmf puts the header and the chunk lengths around finished tracks, so a track
 * must have had its end event added before that.
 */
#include "kit/Smf.h"

#include "kit/Bytes.h"

namespace kit {

// Seven bits a byte, highest group first, with bit 7 set on all but the last: 200 gives 81 48. The
// do loop runs at least once, so 0 still writes one byte.
SmfTrack& SmfTrack::delta(uint32_t ticks) {
  uint8_t groups[5];
  int n = 0;
  do {
    groups[n++] = ticks & 0x7F;
    ticks >>= 7;
  } while (ticks && n < 5);
  for (int i = n - 1; i >= 0; i--) bytes_.push_back(static_cast<uint8_t>(groups[i] | (i ? 0x80 : 0)));
  return *this;
}

SmfTrack& SmfTrack::raw(std::initializer_list<uint8_t> b) {
  bytes_.insert(bytes_.end(), b);
  return *this;
}

SmfTrack& SmfTrack::tempo(uint32_t dt, uint32_t usPerQuarter) {
  delta(dt);
  // The tempo is three bytes, high byte first: 500000 microseconds (120 beats a minute) is 07 A1
  // 20.
  return raw({0xFF, 0x51, 0x03, uint8_t(usPerQuarter >> 16), uint8_t(usPerQuarter >> 8), uint8_t(usPerQuarter)});
}

SmfTrack& SmfTrack::program(uint32_t dt, uint8_t channel, uint8_t program) {
  delta(dt);
  return raw({uint8_t(0xC0 | channel), program});
}

SmfTrack& SmfTrack::noteOn(uint32_t dt, uint8_t key, uint8_t velocity) {
  delta(dt);
  return raw({0x90, key, velocity});
}

SmfTrack& SmfTrack::noteOff(uint32_t dt, uint8_t key) {
  delta(dt);
  return raw({0x80, key, 0x40});
}

SmfTrack& SmfTrack::end(uint32_t dt) {
  delta(dt);
  return raw({0xFF, 0x2F, 0x00});
}

std::vector<uint8_t> writeSmf(uint16_t format, uint16_t division, const std::vector<SmfTrack>& tracks) {
  ByteWriter out;
  out.bytes("MThd", 4);
  out.be32(6);
  out.be16(format);
  out.be16(static_cast<uint32_t>(tracks.size()));
  out.be16(division);
  for (const SmfTrack& t : tracks) {
    out.bytes("MTrk", 4);
    out.be32(static_cast<uint32_t>(t.bytes().size()));
    out.bytes(t.bytes());
  }
  return out.take();
}

std::vector<uint8_t> smfOfNotes(const NoteList& notes, uint8_t program) {
  constexpr uint32_t kTicksPerEighth = 240;
  SmfTrack t;
  t.tempo(0, static_cast<uint32_t>(60000000 / notes.bpm)).program(0, 0, program);
  // Rests write no event. Their ticks add up here and become the delta of the next note-on, or of
  // the end event when the list closes with rests.
  uint32_t pending = 0;
  for (const Note& n : notes.notes) {
    const uint32_t length = static_cast<uint32_t>(n.eighths) * kTicksPerEighth;
    if (n.key < 0) {
      pending += length;
      continue;
    }
    t.noteOn(pending, static_cast<uint8_t>(n.key)).noteOff(length, static_cast<uint8_t>(n.key));
    pending = 0;
  }
  t.end(pending);
  // 480 ticks a quarter match kTicksPerEighth = 240; changing one without the other changes the
  // speed.
  return writeSmf(0, 480, {t});
}

}  // namespace kit
