/*
 * Plays a parsed Script against the running game, one frame at a time, and collects hashes, points
 * and failures in a RunResult. For each frame runScript first performs the commands that set
 * state, then those that give input, then runs the frame and lets the remaining commands look at
 * it. Frame numbers in the script restart with every section, while the counter `game` runs
 * through the whole script and supplies the numbers in messages and picture names. A failed
 * command is recorded and the run goes on; a failed wait or the game's end stops it. The format
 * functions turn the results into text.
 */
#include "game/harness/ScriptRunner.h"

#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "engine/math/FixedMath.h"
#include "game/flow/cGame.h"
#include "game/harness/LevelActions.h"
#include "game/harness/SaveInstall.h"
#include "game/harness/StaticAccess.h"
#include "runtime/core/Array.h"
#include "runtime/thread/MonitorTable.h"
#include "runtime/util/java_util_Random.h"

namespace harness {
namespace {

// Padded to 16 digits, so 31 becomes fourteen zeros and "1f", and parseHash reads it back.
std::string hex64(uint64_t v) {
  char b[24];
  std::snprintf(b, sizeof b, "%016" PRIx64, v);
  return b;
}

std::string where(const Command& c, int32_t frame) {
  return c.at + ": frame " + std::to_string(frame) + ": " + c.text;
}

// A relative file belongs to the folder of the script file the line stands in, which for an
// included line may differ from the main script's.
std::string pathIn(const Command& c, const std::string& file) {
  if (file.empty() || file[0] == '/' || c.folder.empty()) return file;
  return c.folder + "/" + file;
}

bool reseed(int64_t seed, std::string* why) {
  java_util_Random* r = FixedMath::random();
  if (!r) {
    *why = "the game has no random generator";
    return false;
  }
  // Held while the seed changes, so another thread that takes the generator's monitor cannot draw
  // from it midway.
  MonitorGuard guard(r);
  r->setSeed(seed);
  return true;
}

std::string describe(const StaticValue& v) {
  if (v.isReference) return v.isNull ? "null" : "nonnull";
  return std::to_string(v.number);
}

// References and numbers do not match each other: a null reference fails "expect NAME 0" and needs
// "expect NAME null".
bool matches(const StaticValue& v, const ScriptValue& want) {
  switch (want.kind) {
    case ScriptValue::Kind::Null:
      return v.isReference && v.isNull;
    case ScriptValue::Kind::NonNull:
      return v.isReference && !v.isNull;
    case ScriptValue::Kind::Number:
      return !v.isReference && v.number == want.number;
  }
  return false;
}

// Performs one command for one frame. `frame` counts from the start of the run, not of the
// section.
void act(GameHarness& h, const Command& c, int32_t frame, RunResult& result,
         const RunOptions& o) {
  std::string why;
  auto fail = [&](const std::string& what) {
    result.failures.push_back({c.line, frame, where(c, frame) + ": " + what});
  };
  switch (c.verb) {
    case Verb::Press:
      h.press(c.key);
      break;
    case Verb::Release:
      h.keyUp(c.key);
      break;
    case Verb::Hold:
      h.keyDown(c.key);
      break;
    case Verb::Tap:
      h.tap(c.x, c.y);
      break;
    case Verb::Down:
      h.touchDown(c.x, c.y);
      break;
    case Verb::Drag:
      h.touchDrag(c.x, c.y);
      break;
    case Verb::Up:
      h.touchUp(c.x, c.y);
      break;
    case Verb::TapScreen:
      h.tapScreen(c.x, c.y);
      break;
    case Verb::Hide:
      h.hide();
      break;
    case Verb::Show:
      h.show();
      break;
    case Verb::Set:
      if (!writeStatic(c.name, c.value.number, c.value.kind == ScriptValue::Kind::Null, &why))
        fail(why);
      break;
    case Verb::Seed:
      if (!reseed(c.value.number, &why)) fail(why);
      break;
    case Verb::Save:
      if (!installSaveRecord(pathIn(c, c.name), &why)) fail(why);
      break;
    case Verb::Do:
      if (!runAction(c, &why)) fail(why);
      break;
    case Verb::Expect: {
      StaticValue v;
      if (!readStatic(c.name, &v, &why))
        fail(why);
      else if (!matches(v, c.value))
        fail("it is " + describe(v));
      break;
    }
    case Verb::ExpectHash: {
      const uint64_t got = h.viewHash();
      if (got != c.hash) fail("the frame's hash is " + hex64(got));
      break;
    }
    case Verb::Png: {
      // Without a picture folder a png command does nothing, so the same script runs with or
      // without --png.
      if (o.pngDir.empty()) break;
      char name[32];
      std::snprintf(name, sizeof name, "frame-%04d.png", frame);
      // The command's own name is placed under the picture folder, not beside the script. A named
      // png over a range of frames writes to the same name each time.
      const std::string file = o.pngDir + "/" + (c.name.empty() ? std::string(name) : c.name);
      if (!h.writePng(file)) fail("cannot write " + file);
      break;
    }
    case Verb::Point:
      result.points.push_back({c.name, frame, h.viewHash()});
      break;
    case Verb::Wait:
      break;  // runScript runs it
  }
}

// False both when the value differs and when the static cannot be read; the caller tells them
// apart by whether `why` is empty.
bool holds(const Command& wait, std::string* got, std::string* why) {
  StaticValue v;
  if (!readStatic(wait.name, &v, why)) return false;
  *got = describe(v);
  return matches(v, wait.value);
}

}  // namespace

RunResult runScript(GameHarness& h, const Script& s, const RunOptions& o) {
  RunResult result;
  int32_t game = 0;  // the frames run so far: each frame's number in the messages
  // All frames go through here, those of a wait too, so entry i of the hashes belongs to frame i +
  // 1 of the run. A frame the game did not complete is not counted.
  auto pass = [&]() {
    if (!h.frame()) return false;
    ++game;
    ++result.framesRun;
    result.hashes.push_back(h.viewHash());
    if (o.pngEveryFrame && !o.pngDir.empty()) {
      char name[32];
      std::snprintf(name, sizeof name, "/frame-%04d.png", game);
      h.writePng(o.pngDir + name);
    }
    return true;
  };
  // The game ended: every line still to look at a frame fails.
  auto ended = [&](int32_t section, int32_t f) {
    result.gameEnded = true;
    // A range is listed once: if frame 7 does not run, "@5-9 expect" gives one failure. Input
    // still to come is left out, as it checks nothing.
    for (const Command& c : s.commands)
      if ((c.section > section || (c.section == section && c.last >= f)) &&
          phaseOf(c.verb) == Phase::AfterFrame)
        result.failures.push_back({c.line, game + 1,
                                   where(c, game + 1) + ": the game ended before frame " +
                                       std::to_string(game + 1)});
  };
  for (int32_t section = 0; section < s.sections; ++section) {
    const bool last = section == s.sections - 1;
    // The caller's frame count applies to the last section only and is counted from that section's
    // start. Earlier sections run up to their wait.
    const int32_t frames = last && o.frames > 0 ? o.frames : s.lastFrame(section);
    // Can happen only when the caller's count is shorter than the script; otherwise the section's
    // last frame covers all its commands.
    for (const Command& c : s.commands)
      if (c.section == section && c.first > frames)
        result.failures.push_back({c.line, c.first,
                                   c.at + ": " + c.text + ": frame " + std::to_string(c.first) +
                                       " is after the last frame " + std::to_string(frames)});
    for (int32_t f = 1; f <= frames; ++f) {
      // State is set before input is given, whatever the order of the lines; within a phase, line
      // order holds. The frame is named game + 1 because it has not run yet.
      for (Phase phase : {Phase::BeforeInput, Phase::Input}) {
        for (const Command& c : s.commands)
          if (c.section == section && f >= c.first && f <= c.last && phaseOf(c.verb) == phase)
            act(h, c, game + 1, result, o);
      }
      if (!pass()) {
        ended(section, f);
        return result;
      }
      // Put aside so that the frame's other commands look at it before further frames run. The
      // parser allows one wait a section.
      const Command* wait = nullptr;
      for (const Command& c : s.commands) {
        if (c.section != section || f < c.first || f > c.last) continue;
        if (c.verb == Verb::Wait)
          wait = &c;
        else if (phaseOf(c.verb) == Phase::AfterFrame)
          act(h, c, game, result, o);
      }
      if (!wait) continue;
      // The wait: frames without input until its static holds.
      std::string got, why;
      int32_t waited = 0;
      // Tested before running more frames, so a static that already holds costs none.
      while (!holds(*wait, &got, &why)) {
        // With a limit of 3 the static is tested after 0, 1, 2 and 3 extra frames, and the last
        // miss fails. A static that cannot be read fails at once. Either way the run ends, since
        // later sections count from a moment that did not come.
        if (!why.empty() || waited == wait->within) {
          result.failures.push_back(
              {wait->line, game,
               where(*wait, game) + ": " +
                   (why.empty() ? "it is " + got + " after " + std::to_string(waited) + " frames"
                                : why)});
          return result;
        }
        if (!pass()) {
          ended(section + 1, 1);
          return result;
        }
        // These frames move the run's count on: if the first section waits at @60 and the static
        // holds 5 frames later, the next section's @1 is frame 66 in messages.
        ++waited;
      }
      break;  // the section's last line: the next one counts from here
    }
  }
  return result;
}

std::string formatHashes(const std::vector<uint64_t>& hashes) {
  std::string out;
  for (size_t i = 0; i < hashes.size(); ++i)
    out += std::to_string(i + 1) + " " + hex64(hashes[i]) + "\n";
  return out;
}

// A hex dump with 16 bytes a row, each row led by its offset in hex; empty when the game has no
// save data.
std::string formatSaveData() {
  ByteArray* data = cGame::saveData;
  if (!data) return "";
  std::string out;
  char b[8];
  for (int32_t i = 0; i < data->length; ++i) {
    if (i % 16 == 0) {
      // The newline goes before every row but the first; the last row gets its own at the return.
      std::snprintf(b, sizeof b, "%s%04x", i ? "\n" : "", i);
      out += b;
    }
    // The mask keeps a negative byte to two digits: -1 prints as ff.
    std::snprintf(b, sizeof b, " %02x", static_cast<unsigned>(Array::getByte(data, i)) & 0xFF);
    out += b;
  }
  return out + "\n";
}

// In the order the points were reached; one given for a range of frames repeats its name on
// several lines.
std::string formatPoints(const std::vector<Point>& points) {
  std::string out;
  for (const Point& p : points) out += p.name + " " + hex64(p.hash) + "\n";
  return out;
}

std::string formatEvents(const std::vector<Event>& events) {
  // The events frame by frame, in order.
  struct Block {
    int32_t first, last;
    std::vector<std::string> lines;
  };
  std::vector<Block> blocks;
  for (const Event& e : events) {
    const std::string line = std::string(gamerecorder::kindName(e.kind)) + " " + e.text;
    // Only the latest block is compared, so events of one frame must stand together in the list.
    if (blocks.empty() || blocks.back().first != e.frame) blocks.push_back({e.frame, e.frame, {}});
    blocks.back().lines.push_back(line);
  }
  // A frame that repeats the one before it joins its range.
  std::vector<Block> joined;
  for (Block& b : blocks) {
    // Both the frame numbers and the lines must follow on: equal events in frames 5, 6 and 7
    // become "@5-7", while a frame without events in between starts a new range.
    if (!joined.empty() && joined.back().last + 1 == b.first && joined.back().lines == b.lines) {
      joined.back().last = b.first;
      continue;
    }
    joined.push_back(std::move(b));
  }
  std::string out;
  for (const Block& b : joined) {
    const std::string at = b.first == b.last
                               ? "@" + std::to_string(b.first)
                               : "@" + std::to_string(b.first) + "-" + std::to_string(b.last);
    // A block with several events repeats its range on each line.
    for (const std::string& l : b.lines) out += at + " " + l + "\n";
  }
  return out;
}

}  // namespace harness
