// Standard MIDI File checks and tempo map.
#include "wince/dshow/smf.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace wince::dshow {
namespace {

constexpr uint32_t kDefaultTempo = 500000;  // microseconds a quarter note: 120 bpm
constexpr uint32_t kMaxTick = 0x7FFFFFFFu;

uint32_t be32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
uint16_t be16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

std::string format(const char* fmt, unsigned a, unsigned b = 0) {
  char text[160];
  std::snprintf(text, sizeof text, fmt, a, b);
  return text;
}

// One track chunk's events.
class TrackReader {
 public:
  TrackReader(const uint8_t* p, size_t n) : p_(p), n_(n) {}

  // Reads the whole track; tempo changes go to `tempi`, the end tick to `end`.
  bool read(std::vector<SmfInfo::Tempo>& tempi, uint32_t& end, std::string& error) {
    uint64_t tick = 0;
    uint8_t running = 0;
    while (pos_ < n_) {
      uint32_t delta;
      if (!varLen(delta)) return fail(error, "bad delta time");
      tick += delta;
      if (tick > kMaxTick) return fail(error, "longer than 2^31 ticks");
      uint8_t status;
      if (!byte(status)) return fail(error, "truncated event");
      if (status < 0x80) {
        // Running status: the byte was the first data byte.
        if (running == 0) return fail(error, "data byte without a status");
        status = running;
        pos_--;
      }
      if (status == 0xFF) {
        uint8_t type;
        uint32_t len;
        if (!byte(type) || !varLen(len) || len > n_ - pos_)
          return fail(error, "truncated meta event");
        const uint8_t* body = p_ + pos_;
        pos_ += len;
        if (type == 0x51) {
          if (len != 3) return fail(error, "set-tempo event is not 3 bytes");
          uint32_t us = uint32_t(body[0]) << 16 | uint32_t(body[1]) << 8 | body[2];
          if (us == 0) return fail(error, "set-tempo of 0");
          tempi.push_back({static_cast<uint32_t>(tick), us});
        } else if (type == 0x2F) {
          end = static_cast<uint32_t>(tick);
          return true;  // anything after the end of the track is ignored
        }
      } else if (status == 0xF0 || status == 0xF7) {
        uint32_t len;
        if (!varLen(len) || len > n_ - pos_) return fail(error, "truncated system-exclusive event");
        pos_ += len;
      } else if (status >= 0xF0) {
        return fail(error, "system message in a file");
      } else {
        // Meta and system-exclusive events leave the running status alone, as
        // the player does.
        running = status;
        unsigned count = (status & 0xE0) == 0xC0 ? 1 : 2;  // program change, channel pressure
        for (unsigned i = 0; i < count; i++) {
          uint8_t d;
          if (!byte(d)) return fail(error, "truncated channel event");
          if (d >= 0x80) return fail(error, "status byte inside a channel event");
        }
      }
    }
    return fail(error, "no end-of-track event");
  }

 private:
  bool byte(uint8_t& b) {
    if (pos_ >= n_) return false;
    b = p_[pos_++];
    return true;
  }
  // At most four bytes, as the file format allows.
  bool varLen(uint32_t& v) {
    v = 0;
    for (int i = 0; i < 4; i++) {
      uint8_t b;
      if (!byte(b)) return false;
      v = v << 7 | (b & 0x7Fu);
      if (!(b & 0x80)) return true;
    }
    return false;
  }
  bool fail(std::string& error, const char* what) {
    error = what;
    return false;
  }

  const uint8_t* p_;
  size_t n_;
  size_t pos_ = 0;
};

}  // namespace

bool parseSmf(const uint8_t* data, size_t size, SmfInfo& info, std::string& error) {
  info = SmfInfo();
  if (size < 14 || be32(data) != 0x4D546864u) {  // "MThd"
    error = "no MIDI header";
    return false;
  }
  if (be32(data + 4) != 6) {
    error = format("header length %u, not 6", be32(data + 4));
    return false;
  }
  info.format = be16(data + 8);
  info.tracks = be16(data + 10);
  uint16_t division = be16(data + 12);
  if (division & 0x8000) {
    error = "SMPTE time division is not supported";
    return false;
  }
  if (division == 0) {
    error = "time division of 0";
    return false;
  }
  if (info.tracks > kMaxSmfTracks) {
    error = format("%u tracks, at most %u are played", info.tracks, kMaxSmfTracks);
    return false;
  }
  info.ticksPerQuarter = division;

  std::vector<SmfInfo::Tempo> tempi;
  size_t pos = 14;
  for (unsigned track = 0; track < info.tracks;) {
    if (size - pos < 8) {
      error = format("%u of %u tracks present", track, info.tracks);
      return false;
    }
    uint32_t len = be32(data + pos + 4);
    bool isTrack = be32(data + pos) == 0x4D54726Bu;  // "MTrk"
    pos += 8;
    if (len > size - pos) {
      error = format("chunk at track %u runs past the end of the file (%u bytes)", track, len);
      return false;
    }
    if (isTrack) {
      uint32_t end = 0;
      std::string why;
      if (!TrackReader(data + pos, len).read(tempi, end, why)) {
        error = format("track %u: ", track) + why;
        return false;
      }
      info.endTick = std::max(info.endTick, end);
      track++;
    }
    pos += len;
  }

  // Every track's tempo changes act on the one clock, in tick order; a stable
  // sort keeps the track order for changes at the same tick.
  std::stable_sort(
      tempi.begin(), tempi.end(),
      [](const SmfInfo::Tempo& a, const SmfInfo::Tempo& b) { return a.tick < b.tick; });
  info.tempi.push_back({0, kDefaultTempo});
  for (const SmfInfo::Tempo& t : tempi) {
    if (t.tick == info.tempi.back().tick)
      info.tempi.back().usPerQuarter = t.usPerQuarter;
    else
      info.tempi.push_back(t);
  }
  return true;
}

// Ticks times microseconds a quarter stay below 2^55, times 10 below 2^59: the
// sums are kept in 100-ns units times the division and fit 128 bits easily.
REFERENCE_TIME SmfInfo::timeAt(uint32_t tick) const {
  unsigned __int128 scaled = 0;  // 100-ns units x ticksPerQuarter
  for (size_t i = 0; i < tempi.size() && tempi[i].tick < tick; i++) {
    uint32_t until = i + 1 < tempi.size() ? std::min(tempi[i + 1].tick, tick) : tick;
    scaled += static_cast<unsigned __int128>(until - tempi[i].tick) * tempi[i].usPerQuarter * 10u;
  }
  unsigned __int128 t = scaled / (ticksPerQuarter ? ticksPerQuarter : 1);
  constexpr auto kMax = static_cast<unsigned __int128>(std::numeric_limits<REFERENCE_TIME>::max());
  return static_cast<REFERENCE_TIME>(t > kMax ? kMax : t);
}

uint32_t SmfInfo::tickAt(REFERENCE_TIME time) const {
  if (time <= 0 || tempi.empty()) return 0;
  unsigned __int128 left =
      static_cast<unsigned __int128>(time) * (ticksPerQuarter ? ticksPerQuarter : 1);
  for (size_t i = 0; i < tempi.size(); i++) {
    unsigned __int128 perTick = static_cast<unsigned __int128>(tempi[i].usPerQuarter) * 10u;
    bool last = i + 1 == tempi.size();
    uint32_t span = last ? kMaxTick - tempi[i].tick : tempi[i + 1].tick - tempi[i].tick;
    unsigned __int128 cost = perTick * span;
    if (last || left < cost) {
      unsigned __int128 ticks = left / perTick;
      if (ticks > span) ticks = span;
      return tempi[i].tick + static_cast<uint32_t>(ticks);
    }
    left -= cost;
  }
  return 0;
}

}  // namespace wince::dshow
