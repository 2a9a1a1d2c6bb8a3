/*
 * Runs a script from the command line: reads the options, parses the script, starts the game, runs
 * the frames and writes the outputs that were asked for. Errors in the options or script end it
 * before the game starts, with their own exit code. The order around the stop matters: the save
 * data is turned into text while the game is still up, and the result files are written after it
 * has stopped. Failures gathered by the run go to standard error and decide the exit code.
 */
#include "game/harness/ScriptCommand.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "game/flow/GameRecorder.h"
#include "game/harness/GameHarness.h"
#include "game/harness/Script.h"
#include "game/harness/ScriptRunner.h"
#include "platform/host/MainWindow.h"
#include "wince/host.h"

namespace harness {
namespace {

constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
// Must list the same options as parse: a word missing here is not recognised as a script command
// line when it stands alone.
constexpr const char* kOptions[] = {"--script", "--frames", "--hashes", "--png", "--events",
                                     "--points", "--dispatch", "--record"};

int usage(const std::string& message) {
  std::fprintf(stderr,
               "kestrelmoor: %s\n"
               "usage: kestrelmoor --script FILE [--frames N] [--hashes OUT] [--png DIR] "
               "[--events OUT] [--points OUT] [--dispatch OUT] [--record OUT]\n",
               message.c_str());
  return kExitUsage;
}

struct CommandLine {
  std::string script, hashes, png, events, points, dispatch, record;
  int32_t frames = 0;
};

// Answers an empty string on success, otherwise the message for usage. A repeated option keeps its
// last value.
std::string parse(int argc, char** argv, CommandLine* c) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Every option takes a value, so this is tested before the name; an unknown word at the very
    // end is reported as lacking a value.
    if (i + 1 >= argc) return "no value after " + a;
    const char* v = argv[++i];
    if (a == "--script") {
      c->script = v;
    } else if (a == "--frames") {
      char* end = nullptr;
      const long n = std::strtol(v, &end, 10);
      // strtol clamps a number too large for long to its limit, which the range then refuses.
      // Trailing characters, as in "10x", are caught by *end.
      if (*v == '\0' || *end != '\0' || n < 1 || n > 10000000) return "--frames needs 1..10000000";
      // Stays 0 when the option is absent, which the runner takes as the script's own last frame.
      c->frames = static_cast<int32_t>(n);
    } else if (a == "--hashes") {
      c->hashes = v;
    } else if (a == "--png") {
      c->png = v;
    } else if (a == "--events") {
      c->events = v;
    } else if (a == "--points") {
      c->points = v;
    } else if (a == "--dispatch") {
      c->dispatch = v;
    } else if (a == "--record") {
      c->record = v;
    } else {
      return "unknown option " + a;
    }
  }
  if (c->script.empty()) return "--script is missing";
  return "";
}

// Counts the behaviours the actor update runs, by the actor's type.
class TypeCounter : public gamerecorder::DispatchTap {
 public:
  void dispatched(int32_t type, int32_t) override { ++counts[type]; }
  std::string text() const {
    std::string out;
    // The map is ordered by type, so equal counts give identical text.
    for (const auto& [type, n] : counts) out += std::to_string(type) + " " + std::to_string(n) + "\n";
    return out;
  }
  std::map<int32_t, long> counts;
};

bool writeText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out);
}

}  // namespace

// One known option anywhere is enough, even in a faulty line such as a lone "--frames", so that
// scriptCommand gets to report the fault.
bool isScriptCommandLine(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    for (const char* o : kOptions)
      if (std::strcmp(argv[i], o) == 0) return true;
  return false;
}

int scriptCommand(int argc, char** argv) {
  CommandLine c;
  if (const std::string problem = parse(argc, argv, &c); !problem.empty()) return usage(problem);
  std::ifstream in(c.script, std::ios::binary);
  if (!in) return usage("cannot read " + c.script);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::filesystem::path path(c.script);
  Script script;
  std::string error;
  // For "levels/a.km" messages say "a.km" and relative includes are looked for in "levels".
  if (!parseScript(text, path.filename().string(), path.parent_path().string(), &script, &error)) {
    std::fprintf(stderr, "kestrelmoor: %s\n", error.c_str());
    return kExitUsage;
  }
  RunOptions options;
  options.frames = c.frames;
  options.pngDir = c.png;
  if (!c.png.empty()) {
    // With an error code passed in, a folder that cannot be made does not throw.
    std::error_code ec;
    std::filesystem::create_directories(c.png, ec);
    bool anyPng = false;
    for (const Command& cmd : script.commands) anyPng = anyPng || cmd.verb == Verb::Png;
    // A single png command in the script, included files counted, turns off the picture of every
    // frame.
    options.pngEveryFrame = !anyPng;
  }

  GameHarness harness;
  if (!harness.start(Options{})) {
    std::fprintf(stderr, "kestrelmoor: the game did not start: %s\n", harness.error().c_str());
    return kExitFailed;
  }
  TypeCounter counter;
  // The tap is a plain pointer to a local object, so it is taken out again below before `counter`
  // goes out of scope.
  if (!c.dispatch.empty()) gamerecorder::setDispatchTap(&counter);
  const RunResult result = runScript(harness, script, options);
  const std::string record = formatSaveData();  // as the run left it, before the end saves it
  harness.stop();
  if (!c.dispatch.empty()) gamerecorder::setDispatchTap(nullptr);

  int code = 0;
  // Each output asked for; one that cannot be written fails the run.
  auto output = [&](const std::string& path, auto text) {
    // `text` is a function, so an output nobody asked for is not even formatted.
    if (path.empty() || writeText(path, text())) return;
    std::fprintf(stderr, "kestrelmoor: cannot write %s\n", path.c_str());
    code = kExitFailed;
  };
  output(c.hashes, [&] { return formatHashes(result.hashes); });
  output(c.record, [&] { return record; });
  output(c.dispatch, [&] { return counter.text(); });
  output(c.points, [&] { return formatPoints(result.points); });
  output(c.events, [&] { return formatEvents(harness.events()); });
  // Printed after the outputs are written, so a failed run still leaves its files for comparison.
  for (const Failure& f : result.failures) std::fprintf(stderr, "%s\n", f.text.c_str());
  if (!result.failures.empty()) code = kExitFailed;
  // An early end is only reported here; it changes the exit code solely through the failures the
  // runner recorded for it.
  if (result.gameEnded)
    std::fprintf(stderr, "kestrelmoor: the game ended after frame %d\n", result.framesRun);
  return code;
}

void runScriptCommandLine(int argc, char** argv) {
  wince::initStdio();
  MainWindow::endProcess(scriptCommand(argc, argv));
}

}  // namespace harness
