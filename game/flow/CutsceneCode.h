// The cut-scene byte code of a level pack's entry 1: its layout, the
// argument length of every opcode (the one table the game's player, its
// loader and the data kit's writer use) and the checked walk that finds
// where each scene and track lies. Plain C++, no runtime objects: the
// loader (cGame::loadCutscenes) builds the game's tables from the walk, and
// `kmkit cutscene list` prints the same walk.
//
// Layout (s16 and u16 little-endian):
//
//   data      scene count (signed byte; 0 or less: none), the scenes
//   scene     id (s16), track count (signed byte), 2 bytes not read, the tracks
//   track     kind (byte: 1 camera, 2 actor, 3 puppet; any other is a camera
//             track that moves nothing), 1 byte not read, for kinds 2 and 3
//             the subject (the actor id, or the puppet's sprite slot), the
//             key-frame count (low byte unsigned, high byte signed: negative
//             means none), the key frames
//   key frame time (s16), op count (signed byte; 0 or less: none), the ops
//   op        opcode (signed byte) and its argument bytes (argLength)
//
// The walk checks every count and every argument against the data: a scene
// whose bytes run past the end is dropped, and so is everything after it
// (there is no telling where a next scene would start).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace cutscenecode {

constexpr int kTrackCamera = 1;
constexpr int kTrackActor = 2;
constexpr int kTrackPuppet = 3;

constexpr int kFirstCommand = 100;
constexpr int kLastCommand = 118;
// The argument bytes of commands 100-118 (cGame::cutsceneArgLengths).
inline constexpr int8_t kCommandArgLengths[kLastCommand - kFirstCommand + 1] = {
    6, 2, 4, 0, 2, 6, 2, 2, 6, 4, 4, 4, 2, 3, 6, 1, 1, 1, 1};

// What an opcode does (the player's grouping).
enum class OpKind : uint8_t {
  None,      // no effect, no arguments
  Reach,     // a position or scale target reached at the key frame's time
  From,      // runs once at the first tick at or after the key frame's time
  Event,     // a scripted event at the key frame's time
  EventUnless,  // an actor id, then a scripted event run only without that actor
  Command,   // a command at the key frame's time (cGame::runCutsceneCommand)
};

// The argument bytes that follow opcode `op` (a signed byte): argLength.
inline OpKind opKind(int op) {
  switch (op) {
    case 11: case 12: case 21: case 31: case 41: case 109: case 110: case 25:
      return OpKind::Reach;
    case 22: case 32: case 42: case 23: case 43: case 24: case 44:
      return OpKind::From;
    case 37: case 38: case 39:
      return OpKind::Event;
    case 34: case 35: case 36:
      return OpKind::EventUnless;
    default:
      break;
  }
  if (op >= kFirstCommand && op <= kLastCommand) return OpKind::Command;
  return OpKind::None;
}

inline int argLength(int op) {
  switch (op) {
    case 11: case 12: case 21: case 31: case 41: case 23: case 43: case 24: case 44:
      return 4;
    case 25: case 22:
      return 2;
    case 32: case 42:
      return 1;
    case 37: return 2;
    case 38: return 4;
    case 39: return 6;
    case 34: return 4;
    case 35: return 6;
    case 36: return 8;
    default:
      break;
  }
  if (op >= kFirstCommand && op <= kLastCommand) return kCommandArgLengths[op - kFirstCommand];
  return 0;
}


// The offset of a track's first key frame from its kind byte.
inline int firstKeyOffset(int kind) { return kind == kTrackActor || kind == kTrackPuppet ? 6 : 4; }

// Little-endian reads (the caller checks the bounds).
inline int32_t s16(const uint8_t* p) { return static_cast<int16_t>(p[0] | (p[1] << 8)); }
inline int32_t u16(const uint8_t* p) { return p[0] | (p[1] << 8); }
inline int32_t s32(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                              (static_cast<uint32_t>(p[2]) << 16) |
                              (static_cast<uint32_t>(p[3]) << 24));
}
// A key-frame count: low byte unsigned, high byte signed; negative is none.
inline int32_t keyFrameCount(const uint8_t* p) {
  const int32_t n = p[0] + 256 * static_cast<int8_t>(p[1]);
  return n < 0 ? 0 : n;
}
// The flag mask of ops 23, 24, 43, 44: the low 16 bits of byte 0 + 256 x
// byte 1 + byte 2, sign-extended (byte 3 is not used).
inline int32_t flagMask(const uint8_t* p) {
  return static_cast<int16_t>((p[0] + 256 * p[1] + p[2]) & 0xFFFF);
}

struct TrackSpan {
  size_t begin = 0;  // the kind byte
  size_t end = 0;    // one past its last key frame
  int kind = 0;
  int subject = 0;   // the actor id (u16) or the puppet's sprite slot (s16)
  int keyFrames = 0;
};
struct SceneSpan {
  int id = 0;
  std::vector<TrackSpan> tracks;
};
struct Walk {
  int declaredScenes = 0;      // the count byte (0 for an empty entry)
  std::vector<SceneSpan> scenes;  // the scenes that hold together, in data order
  std::string problem;         // why the rest was dropped; empty when all held
};

// Walks `size` bytes of cut-scene data.
Walk walk(const uint8_t* data, size_t size);

}  // namespace cutscenecode
