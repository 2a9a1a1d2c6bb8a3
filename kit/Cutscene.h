// Cut-scene data, the second entry of a level pack (the byte code that
// game/flow/CutsceneCode.h lays out, with its one table of argument
// lengths), written from a text source:
//
//   # the intro
//   scene 1                       a scene and its id
//     track camera                a camera track
//       key 0: to 0 0             a key frame: its time, then ops by name
//       key 30: to 400 0; sound 30 1
//     track actor 5               an existing actor's track, by its id
//       key 10: anim 3; set-flags 0x10
//     track puppet 12             a puppet of sprite slot 12
//       key 0: to 100 300
//     track kind 9 [SUBJECT]      any kind byte (kinds 2 and 3 carry a subject)
//       key 5: op 125 01 02       any opcode with the argument bytes given (hex)
//
// Ops by name (their arguments are decimal or 0x hex, each written in the
// op's field widths, little-endian):
//
//   to-clamped x y (11)  centre x y (12)  to-keep x y (21)  to x y (31)
//   to-41 x y (41)  to-scene x y (109)  to-scene-clamped x y (110)
//   scale percent (25)  anim a (22)  anim-byte a (32)  anim-byte-42 a (42)
//   set-flags mask (23)  set-flags-43 mask (43)  clear-flags mask (24)
//   clear-flags-44 mask (44)  (the mask is written as 4 bytes)
//   event1 e (37)  event e p (38)  event3 e p q (39)
//   event1-unless id e (34)  event-unless id e p (35)  event3-unless id e p q (36)
//   actor-command id a b (100)  follow-up id (101)  sound id arg (102)
//   mark (103)  shake amplitude (104)  dialogue first last (105)
//   cmd106 v (106)  cmd107 v (107)  cmd108 a b c (108)  actor-flags flags (111)
//   show mode (112)  param index value (113)  send-event e a b (114)
//   stop axis (115)  hud on (116)  mark117 v (117)  rival-bar off (118)
//
// A source without scenes gives the entry of no scenes (one byte, 0).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

struct CutsceneOp {
  int op = 0;
  std::vector<int32_t> args;   // by the op's fields (named ops)
  std::vector<uint8_t> raw;    // the argument bytes as given (`op N ...`)
  bool isRaw = false;
};
struct CutsceneKey {
  int time = 0;
  std::vector<CutsceneOp> ops;
};
struct CutsceneTrack {
  int kind = 1;
  int subject = 0;  // kinds 2 and 3
  std::vector<CutsceneKey> keys;
};
struct CutsceneScene {
  int id = 0;
  std::vector<CutsceneTrack> tracks;
};

// A named op: its opcode and the byte widths of its fields (0: two bytes
// that are not read, written 0 and given no value).
struct CutsceneOpInfo {
  const char* name;
  int op;
  std::vector<int> fields;
};
const std::vector<CutsceneOpInfo>& cutsceneOps();
const CutsceneOpInfo* cutsceneOpByName(std::string_view name);
const CutsceneOpInfo* cutsceneOpByCode(int op);

// The entry's bytes. Throws kit::Error for a count or a value that does
// not fit its field, or an op whose fields do not fill its argument length.
std::vector<uint8_t> encodeCutscenes(const std::vector<CutsceneScene>& scenes);

// The scenes of the text form; kit::Error names the line of a bad one.
std::vector<CutsceneScene> parseCutscenes(std::string_view text);

// One op as the source writes it ("to 400 0", "op 125 01 02"), from its
// opcode and argument bytes.
std::string describeCutsceneOp(int op, const uint8_t* args, size_t n);

}  // namespace kit
