// The frame harness's script language (game/harness/README.md): one command
// a line, each for one frame (@N) or a range of frames (@A-B, each frame of
// it); '#' starts a comment.
//
//   @1 hold FIRE                  # FIRE goes down before frame 1 and stays down
//   @5 release FIRE
//   @6-8 press 5                  # a tap of '5' before each of frames 6, 7, 8
//   @10 tap 400 240               # the stylus at a point of the game's picture
//   @12 set cGame::gameState GS_PLAY
//   @12 expect cGame::keysHeld 0
//   @30 expect hash 9e3779b97f4a7c15
//   @40 png
//   @1 do start-level 0           # an action of the harness (LevelActions.h)
//   @50 point title               # the frame's hash, kept under a name
//   @60 wait cGame::gameState GS_PLAY 3000   # frames run until the static holds
//   @1 press FIRE                 # frames after a wait count again from 1
//   include level0.km             # the lines of another script, in place
//
// A wait ends a section of the script: the frames of the lines after it
// count from the first frame after the one in which its static held. So a
// script waits on the game's states rather than on fixed frame numbers, and
// scripts that start with a wait can follow one another through `include`.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/harness/GameHarness.h"

namespace harness {

enum class Verb {
  Press,
  Release,
  Hold,  // a key: down and up, up, down
  Tap,
  Down,
  Drag,
  Up,
  TapScreen,  // the stylus
  Hide,
  Show,  // the focus
  Set,
  Seed,
  Save,
  Do,  // before the frame's input (LevelActions.h)
  Expect,
  ExpectHash,
  Png,  // after the frame
  Point,  // after the frame: the view's hash under a name
  Wait,   // after the frame, last: frames run until the static holds
};

// When in its frame a command acts.
enum class Phase { BeforeInput, Input, AfterFrame };
Phase phaseOf(Verb verb);

// A value of `set` and `expect`: a number (decimal, 0x hex, negative, true,
// false, a game constant such as GS_PLAY or GK_FIRE, or several joined with
// '|'), null, or (expect only) nonnull.
struct ScriptValue {
  enum class Kind { Number, Null, NonNull } kind = Kind::Number;
  int64_t number = 0;
  std::string text;  // as written
};

struct Command {
  int line = 0;
  int32_t first = 0, last = 0;  // the frames, inclusive
  Verb verb = Verb::Hide;
  Key key = Key::Fire;
  int32_t x = 0, y = 0;
  std::string name;  // set, expect: the static; save: the file; png: the file name or empty
  ScriptValue value;
  uint64_t hash = 0;
  std::vector<int64_t> args;  // do: the numbers of a play action (PlayActions.h)
  std::string text;  // the command as written (after the frames)
  std::string at;       // "keys.km:12", "all.km>level0.km:3" for an included line
  std::string folder;   // where its relative file names are looked for
  int32_t section = 0;  // the section of the script (waits end sections)
  int32_t within = 0;   // wait: the most frames it runs before it fails
};

struct Script {
  std::string name;               // how messages name it ("keys.km")
  std::string folder;             // where relative file names are looked for (of its lines: Command::folder)
  std::vector<Command> commands;  // in line order
  int32_t sections = 1;           // the waits + 1
  int32_t lastFrame() const;      // of the whole script when it has no wait
  int32_t lastFrame(int32_t section) const;
};

// How long a wait runs at most when its line gives no limit.
constexpr int32_t kDefaultWaitFrames = 10000;

// Parses a script; false with "name:line: what" in `error`. `include FILE`
// reads FILE from `folder` (its own includes from its folder), at most 8 deep;
// messages name an included line "name>file:line".
bool parseScript(std::string_view text, const std::string& name, const std::string& folder,
                 Script* script, std::string* error);
bool parseValue(std::string_view text, ScriptValue* value, std::string* why);

}  // namespace harness
