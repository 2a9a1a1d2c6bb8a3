// Scripts of the demo data run through the frame harness against their
// committed frame hashes (tests/game/scripts/NAME.km and NAME.hashes).
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "game/harness/GameHarness.h"
#include "game/harness/Script.h"
#include "game/harness/ScriptRunner.h"
#include "tests/support/runtime/RuntimeContext.h"

namespace gametest {

inline std::string readScriptFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The sound plays of a run as "@FRAME ID" lines, from the frames' events as
// `kestrelmoor --events` writes them.
inline std::string soundLines(const std::vector<harness::Event>& events) {
  std::istringstream in(harness::formatEvents(events));
  std::string line, out;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string at, kind, routine, id;
    words >> at >> kind >> routine >> id;
    if (kind == "sound" && routine == "SoundPlayer::play") out += at + " " + id + "\n";
  }
  return out;
}

// Runs tests/game/scripts/NAME.km (its expects must hold; it runs `frames`
// frames) and compares the hashes of `picked` frames with NAME.hashes.
inline void expectCommittedHashes(harness::GameHarness& h, const std::string& name, size_t frames,
                                  std::initializer_list<size_t> picked) {
  const std::string folder = KM_GAME_SCRIPTS;
  harness::Script script;
  std::string error;
  ASSERT_TRUE(harness::parseScript(readScriptFile(folder + "/" + name + ".km"), name + ".km",
                                   folder, &script, &error))
      << error;
  const harness::RunResult result = harness::runScript(h, script, {});
  for (const harness::Failure& f : result.failures) ADD_FAILURE() << f.text;
  ASSERT_EQ(result.hashes.size(), frames);
  std::string lines;
  for (size_t frame : picked)
    lines += harness::formatHashes({result.hashes[frame - 1]}).replace(0, 1, std::to_string(frame));
  EXPECT_EQ(lines, readScriptFile(folder + "/" + name + ".hashes"))
      << "the frames changed; if on purpose, regenerate the file as game/harness/README.md says";
}

// Runs tests/game/scripts/NAME.km, whose expects must hold and whose log
// must show no array or null fault (the demo data is well-formed). The
// frames' events are left in the harness for the caller.
inline void expectCleanRun(harness::GameHarness& h, const std::string& name) {
  const std::string folder = KM_GAME_SCRIPTS;
  harness::Script script;
  std::string error;
  ASSERT_TRUE(harness::parseScript(readScriptFile(folder + "/" + name + ".km"), name + ".km",
                                   folder, &script, &error))
      << error;
  h.takeEvents();
  std::vector<std::string> faults;
  std::vector<harness::Failure> failures;
  const auto run = [&] { failures = harness::runScript(h, script, {}).failures; };
  for (const std::string& line : rt::logLinesOf(run))
    if (line.find("ArrayIndexOutOfBounds") != std::string::npos ||
        line.find("NullPointer") != std::string::npos)
      faults.push_back(line);
  for (const harness::Failure& f : failures) ADD_FAILURE() << f.text;
  EXPECT_TRUE(faults.empty()) << faults.size() << " lines, the first: " << faults.front();
}

}  // namespace gametest
