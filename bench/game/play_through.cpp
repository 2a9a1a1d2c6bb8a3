// The campaign played through by its script (tests/game/scripts/
// playthrough.km) on a copy of the demo data through the frame harness, with
// the game's frame handlers timed as they run:
//
// - the play frames (the update and the paint of a GS_PLAY frame: the state's
//   handler) level by level, with the active actors (those whose behaviour
//   the actor update ran) a frame; the busiest level is the one with the
//   most on average ("PlayThrough/busiest_level", beside a memcpy of the
//   800 x 480 16-bit screen, "PlayThrough/screen_memcpy_ref"). The frame's
//   copy to the screen after the handler is FrameCopy's (frame_copy.cpp).
//   Goal: a median under 1 % and a 99th percentile under 3 % of the 66 ms
//   frame.
// - the peaks of the object heap and the data heap against the device's
//   3 MB and 15 MB ("Heap/object_peak", "Heap/data_peak"). Goal: under 100 %.
// - the boot to the main menu on the virtual clock, on its own fresh start
//   (the harness's start and the frames up to the main menu): its host time
//   beside the game's own time, its frames x 66 ms
//   ("BootToMenu/host_time" beside "BootToMenu/game_clock_ref"). Goal: under
//   5 %.
// - the slowest loading frame of the boot's loading states and of each
//   level's loading beside the 66 ms frame ("Loading/frame_period_ref").
//   Goal: under 100 %.
//
// Until the play-through script is complete it is cut before its first
// segment that is missing or does not parse, and every level the part that
// ran never played comes from the level scripts (tests/game/scripts/
// levelK*.km), each on a fresh start; each figure's label says where its
// frames came from, and the runs and their failures are printed before the
// figures. A failing run keeps the frames it ran.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/game/DemoGame.h"
#include "game/flow/GameConstants.h"
#include "game/flow/GameRecorder.h"
#include "game/flow/cGame.h"
#include "game/harness/GameHarness.h"
#include "game/harness/Script.h"
#include "game/harness/ScriptRunner.h"
#include "platform/host/ApplicationImpl.h"
#include "runtime/core/Application.h"
#include "runtime/core/Array.h"
#include "runtime/core/MemoryManager.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kFrameMs = 66.0;
constexpr int32_t kBootFrameLimit = 2000;

double msSince(Clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// The CPU time of the calling thread, or of the process, in ms: on a busy
// host the wall time also holds the time other programs had the CPU.
double cpuMs(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}
double threadCpuMs() { return cpuMs(CLOCK_THREAD_CPUTIME_ID); }
double processCpuMs() { return cpuMs(CLOCK_PROCESS_CPUTIME_ID); }

// printf of numbers, each passed as a double: %f, %g or %e only.
template <class... Numbers>
std::string format(const char* f, Numbers... n) {
  char buf[320];
  std::snprintf(buf, sizeof buf, f, static_cast<double>(n)...);
  return buf;
}

// ---- what the timed handlers record -------------------------------------------------------

// A level as the game plays it: its number and the game mode.
struct LevelKey {
  int32_t mode, level;
  bool operator<(const LevelKey& o) const { return mode != o.mode ? mode < o.mode : level < o.level; }
  std::string name() const {
    const char* kind = mode == GAME_MODE_ARENA ? "arena" : mode == GAME_MODE_TIME_TRIAL ? "trial" : "level";
    return std::string(kind) + "_" + std::to_string(level);
  }
};

struct PlayFrames {
  std::vector<double> ms, cpuMs;  // wall time, the game thread's CPU time
  int32_t peakActive = 0, peakListed = 0;
  double activeSum = 0;
  std::vector<std::string> from;  // the runs the frames came from
};

struct SlowestLoad {
  double ms = 0;
  int32_t state = -1, frame = 0;  // the state and its frame count then
  std::string from;
};

// Filled on the game thread during a pass, while the main thread waits for
// the pass's end; read on the main thread between passes.
struct Record {
  std::string run;  // the run now going
  std::map<LevelKey, PlayFrames> play;
  std::map<LevelKey, SlowestLoad> levelLoads;
  SlowestLoad bootLoad;
  std::map<int32_t, SlowestLoad> otherLoads;  // by state (the shop's loading...)
};
Record gRecord;

cGame::Handler gHandlers[64];

// The active actors of a frame: those whose behaviour the actor update ran
// (the hero among them).
class ActiveActors : public gamerecorder::DispatchTap {
 public:
  void dispatched(int32_t, int32_t) override { ++count; }
  int32_t count = 0;
};
ActiveActors gActive;

// The listed actors: the entries of the list the play frame runs the
// actors of (the hero is never in it).
int32_t listedActors() {
  ObjectArray* list = cGame::actors;
  const int32_t count = cGame::actorCount;
  if (!list) return 0;
  int32_t n = 0;
  for (int32_t i = 0; i < count && i < list->length; ++i)
    if (ObjectArray::get(list, i)) ++n;
  return n;
}

void timedPlay() {
  const LevelKey key{cGame::gameMode, cGame::level};
  const int32_t listed = listedActors();
  gActive.count = 0;
  const double cpu0 = threadCpuMs();
  const Clock::time_point t0 = Clock::now();
  gHandlers[GS_PLAY]();
  const double ms = msSince(t0);
  const double cpu = threadCpuMs() - cpu0;
  PlayFrames& p = gRecord.play[key];
  if (p.from.empty() || p.from.back() != gRecord.run) p.from.push_back(gRecord.run);
  p.ms.push_back(ms);
  p.cpuMs.push_back(cpu);
  p.peakActive = std::max(p.peakActive, gActive.count);
  p.peakListed = std::max(p.peakListed, listed);
  p.activeSum += gActive.count;
}

void keepSlowest(SlowestLoad* s, double ms, int32_t state, int32_t frame) {
  if (ms <= s->ms) return;
  *s = {ms, state, frame, gRecord.run};
}

template <int32_t State>
void timedLoading() {
  const LevelKey key{cGame::gameMode, cGame::level};
  const int32_t frame = cGame::stateFrames;
  const Clock::time_point t0 = Clock::now();
  gHandlers[State]();
  const double ms = msSince(t0);
  if (State == GS_LEVEL_LOADING)
    keepSlowest(&gRecord.levelLoads[key], ms, State, frame);
  else if (State == GS_BOOT || State == GS_LOADING || State == GS_SOUND_LOADING || State == GS_MENU_LOADING)
    keepSlowest(&gRecord.bootLoad, ms, State, frame);
  else
    keepSlowest(&gRecord.otherLoads[State], ms, State, frame);
}

template <int32_t State>
void wrap(harness::GameHarness& h, cGame::Handler timed) {
  gHandlers[State] = cGame::stateHandler(State);
  if (gHandlers[State]) h.replaceHandler(State, timed);
}

// The timed handlers in place of the game's own until the harness stops,
// and the count of the active actors (until the next run's).
void timeHandlers(harness::GameHarness& h) {
  gamerecorder::setDispatchTap(&gActive);
  wrap<GS_PLAY>(h, &timedPlay);
  wrap<GS_BOOT>(h, &timedLoading<GS_BOOT>);
  wrap<GS_LOADING>(h, &timedLoading<GS_LOADING>);
  wrap<GS_SOUND_LOADING>(h, &timedLoading<GS_SOUND_LOADING>);
  wrap<GS_MENU_LOADING>(h, &timedLoading<GS_MENU_LOADING>);
  wrap<GS_LEVEL_LOADING>(h, &timedLoading<GS_LEVEL_LOADING>);
  wrap<GS_SHOP_LOADING>(h, &timedLoading<GS_SHOP_LOADING>);
}

// ---- the runs -------------------------------------------------------------------------------

struct HeapPeak {
  size_t peak = 0, size = 0;
  std::string from;
};

struct Runs {
  std::vector<std::string> lines;  // what ran, printed before the figures
  HeapPeak objectHeap, dataHeap;
  double bootHostMs = 0, bootStartMs = 0, bootCpuMs = 0;
  int32_t bootFrames = 0;
  bool bootReached = false;
  std::string bootError;
};

void notePeaks(Runs* r, const std::string& run) {
  Application* app = ApplicationImpl::getInstance().application;
  if (!app || !app->objectHeap || !app->dataHeap) return;
  auto keep = [&](HeapPeak* p, const MemoryManager* heap) {
    if (heap->peakBytes() <= p->peak) return;
    *p = {heap->peakBytes(), heap->heapSize(), run};
  };
  keep(&r->objectHeap, app->objectHeap);
  keep(&r->dataHeap, app->dataHeap);
}

std::string readFile(const std::string& path, bool* ok) {
  std::ifstream in(path, std::ios::binary);
  *ok = static_cast<bool>(in);
  return *ok ? std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()) : "";
}

// The script of `path`, or, when it does not parse, its longest part before
// one of its own include lines that does ("cut before line N: why" in
// *cut). False when no part parses.
bool parseLongestPart(const std::string& text, const std::string& path, harness::Script* script,
                      std::string* cut, std::string* error) {
  const std::filesystem::path p(path);
  const std::string name = p.filename().string(), folder = p.parent_path().string();
  if (harness::parseScript(text, name, folder, script, error)) return true;
  const std::string whole = *error;
  // The starts of the include lines, last first.
  std::vector<size_t> includes;
  int line = 1;
  std::vector<int> lineOf;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const size_t first = text.find_first_not_of(" \t", at);
    if (first < end && text.compare(first, 8, "include ") == 0) {
      includes.push_back(at);
      lineOf.push_back(line);
    }
    at = end + 1;
    ++line;
  }
  for (size_t i = includes.size(); i-- > 0;) {
    harness::Script part;
    std::string why;
    if (harness::parseScript(text.substr(0, includes[i]), name, folder, &part, &why)) {
      *script = std::move(part);
      *cut = "cut before line " + std::to_string(lineOf[i]) + " (" + whole + ")";
      return true;
    }
  }
  *error = whole;
  return false;
}

// Runs a script on a fresh start of the game on a copy of the demo data,
// with the handlers timed; a line of what ran.
void runOne(Runs* r, const std::string& label, const harness::Script& script) {
  gRecord.run = label;
  benchgame::DemoGame g("km-bench-through-");
  if (!g.started) {
    r->lines.push_back(label + ": the game did not start: " + g.error);
    return;
  }
  timeHandlers(g.h);
  const Clock::time_point t0 = Clock::now();
  const harness::RunResult result = harness::runScript(g.h, script, {});
  const double seconds = msSince(t0) / 1e3;
  notePeaks(r, label);
  std::string line = label + ": " + std::to_string(result.framesRun) + " frames in " +
                     format("%.1f s", seconds);
  if (!result.failures.empty())
    line += ", " + std::to_string(result.failures.size()) + " failed line(s), the first: " +
            result.failures.front().text;
  if (result.gameEnded) line += ", the game ended";
  r->lines.push_back(line);
}

// Which level a level script plays: the number after "level" in its name.
int32_t levelOfScript(const std::string& file) {
  if (file.rfind("level", 0) != 0 || file.size() < 6 || file[5] < '0' || file[5] > '9') return -1;
  return file[5] - '0';
}

void runPlayThrough(Runs* r) {
  // KM_GAME_SCRIPTS in the environment runs the scripts of another folder.
  const char* other = std::getenv("KM_GAME_SCRIPTS");
  const std::string folder = other && *other ? other : KM_GAME_SCRIPTS;
  const std::string path = folder + "/playthrough.km";
  bool ok = false;
  const std::string text = readFile(path, &ok);
  if (!ok) {
    r->lines.push_back("playthrough.km: missing");
  } else {
    harness::Script script;
    std::string cut, error;
    if (parseLongestPart(text, path, &script, &cut, &error)) {
      if (!cut.empty()) r->lines.push_back("playthrough.km: " + cut);
      if (script.commands.empty())
        r->lines.push_back("playthrough.km: nothing before its first segment runs");
      else
        runOne(r, cut.empty() ? "playthrough.km" : "playthrough.km (cut)", script);
    } else {
      r->lines.push_back("playthrough.km: does not parse: " + error);
    }
  }
  // The story levels the play-through did not play, from their own scripts.
  std::vector<std::string> files;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(folder, ec))
    if (e.path().extension() == ".km" && levelOfScript(e.path().filename().string()) >= 0)
      files.push_back(e.path().filename().string());
  std::sort(files.begin(), files.end());
  std::map<int32_t, bool> played;
  for (const auto& [key, frames] : gRecord.play)
    if (key.mode == 0 && !frames.ms.empty()) played[key.level] = true;
  for (const std::string& f : files) {
    if (played.count(levelOfScript(f))) continue;
    bool read = false;
    const std::string t = readFile(folder + "/" + f, &read);
    harness::Script script;
    std::string error;
    if (!read || !harness::parseScript(t, f, folder, &script, &error)) {
      r->lines.push_back(f + ": " + (read ? "does not parse: " + error : "cannot be read"));
      continue;
    }
    runOne(r, f, script);
  }
}

// The boot on a fresh start, as a player answers it at once: the sound
// question by its left soft key, the title by FIRE.
void runBoot(Runs* r) {
  gRecord.run = "boot";
  const double cpu0 = processCpuMs();
  benchgame::DemoGame g("km-bench-boot-to-menu-");
  if (!g.started) {
    r->bootError = "the game did not start: " + g.error;
    return;
  }
  timeHandlers(g.h);
  r->bootStartMs = g.startSeconds * 1e3;
  const Clock::time_point frames0 = Clock::now();
  int32_t frames = 0;
  while (cGame::gameState != GS_MAIN_MENU && frames < kBootFrameLimit) {
    if (cGame::gameState == GS_SOUND_QUESTION) g.h.press(harness::Key::SoftLeft);
    if (cGame::gameState == GS_TITLE) g.h.press(harness::Key::Fire);
    if (!g.h.frame()) break;
    ++frames;
  }
  const double framesMs = msSince(frames0);
  // The copy of the data before the start is not the boot's: it is left out.
  r->bootHostMs = r->bootStartMs + framesMs;
  r->bootCpuMs = processCpuMs() - cpu0;
  r->bootFrames = frames;
  r->bootReached = cGame::gameState == GS_MAIN_MENU;
  if (!r->bootReached) r->bootError = "no main menu after " + std::to_string(frames) + " frames";
  notePeaks(r, "boot");
}

Runs& runs() {
  static Runs* r = [] {
    auto* made = new Runs;
    // The boot after the other runs: the first start of a process waits up
    // to a second for the media server (MediaServerPlayer::kServerWaitMs),
    // which the harness never starts; the boot's figure leaves that out.
    runPlayThrough(made);
    runBoot(made);
    gamerecorder::setDispatchTap(nullptr);
    return made;
  }();
  return *r;
}

// ---- the figures ------------------------------------------------------------------------------

void setShareCounters(benchmark::State& state, double ms) {
  state.counters["ms"] = ms;
  state.counters["percent_of_66ms"] = ms / kFrameMs * 100.0;
}

// A figure with its own time: the time of every iteration is `ms`.
void reportTime(benchmark::State& state, double ms) {
  for (auto _ : state) state.SetIterationTime(ms / 1e3);
}

void playFigure(benchmark::State& state, const LevelKey& key, bool busiest) {
  const auto it = gRecord.play.find(key);
  if (it == gRecord.play.end() || it->second.ms.empty()) {
    state.SkipWithError("no play frames");
    return;
  }
  const PlayFrames& p = it->second;
  const double median = benchgame::percentile(p.ms, 0.5), p99 = benchgame::percentile(p.ms, 0.99);
  reportTime(state, median);
  benchgame::reportFrameShares(state, p.ms);
  state.counters["active_actors_mean"] = p.activeSum / static_cast<double>(p.ms.size());
  state.counters["active_actors_peak"] = p.peakActive;
  state.counters["listed_actors_peak"] = p.peakListed;
  state.counters["frames"] = static_cast<double>(p.ms.size());
  const double cpuMedian = benchgame::percentile(p.cpuMs, 0.5), cpuP99 = benchgame::percentile(p.cpuMs, 0.99);
  state.counters["cpu_median_ms"] = cpuMedian;
  state.counters["cpu_p99_ms"] = cpuP99;
  std::string from = p.from.front();
  for (size_t i = 1; i < p.from.size(); ++i) from += ", " + p.from[i];
  std::string label = busiest ? key.name() + " (the busiest): " : key.name() + ": ";
  label += format("%.1f active actors a frame (%.0f at most; %.0f listed at most)",
                  p.activeSum / static_cast<double>(p.ms.size()), p.peakActive, p.peakListed) +
           ", " +
           std::to_string(p.ms.size()) + " play frames: " +
           format("median %.2f%% of 66 ms (goal < 1%%), p99 %.2f%% (goal < 3%%)", median / kFrameMs * 100,
                  p99 / kFrameMs * 100) +
           format("; the game thread's CPU time: median %.2f%%, p99 %.2f%%", cpuMedian / kFrameMs * 100,
                  cpuP99 / kFrameMs * 100) +
           "; from " + from;
  state.SetLabel(label);
}

void heapFigure(benchmark::State& state, const char* what, const HeapPeak& h, double deviceMb) {
  for (auto _ : state) state.SetIterationTime(0);
  constexpr double kMb = 1024.0 * 1024.0;
  const double device = deviceMb * kMb;
  const double peak = static_cast<double>(h.peak);
  state.counters["no_time"] = 1;
  state.counters["peak_bytes"] = peak;
  state.counters["heap_bytes"] = static_cast<double>(h.size);
  state.counters["percent_of_device"] = peak / device * 100.0;
  state.SetLabel(std::string(what) + " heap peak " + format("%.2f MB of the device's %.0f MB: %.1f%% (goal < 100%%), headroom %.2f MB",
                                                           peak / kMb, deviceMb, peak / device * 100.0,
                                                           (device - peak) / kMb) +
                 (h.size != static_cast<size_t>(device) ? format(" (the heap here: %.2f MB)", static_cast<double>(h.size) / kMb) : "") +
                 ", in " + h.from);
}

std::string stateName(int32_t state) {
  const char* n = gameconstants::stateName(state);
  return n ? n : std::to_string(state);
}

void loadFigure(benchmark::State& state, const std::string& what, const SlowestLoad& s) {
  if (s.state < 0) {
    state.SkipWithError("no loading frames");
    return;
  }
  reportTime(state, s.ms);
  setShareCounters(state, s.ms);
  state.SetLabel(what + ": slowest loading frame " +
                 format("%.2f ms, %.1f%% of 66 ms (goal < 100%%)", s.ms, s.ms / kFrameMs * 100) + ", " +
                 stateName(s.state) + " frame " + std::to_string(s.frame) + ", in " + s.from);
}

void registerFigures() {
  Runs& r = runs();
  for (const std::string& line : r.lines) std::fprintf(stderr, "play-through: %s\n", line.c_str());

  benchmark::RegisterBenchmark("PlayThrough/screen_memcpy_ref", benchgame::screenMemcpyReference)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
  // The busiest level: the most active actors a frame on average. (The
  // most in one frame says less: a frame that plays out skipped cut-scenes
  // runs the actors' behaviours many times over.)
  const LevelKey* busiest = nullptr;
  const PlayFrames* most = nullptr;
  auto mean = [](const PlayFrames& p) { return p.activeSum / static_cast<double>(p.ms.size()); };
  for (const auto& [key, p] : gRecord.play)
    if (!p.ms.empty() && (!most || mean(p) > mean(*most))) {
      most = &p;
      busiest = &key;
    }
  if (busiest) {
    const LevelKey key = *busiest;
    benchmark::RegisterBenchmark("PlayThrough/busiest_level",
                                 [key](benchmark::State& s) { playFigure(s, key, true); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  } else {
    benchmark::RegisterBenchmark("PlayThrough/busiest_level", [](benchmark::State& s) {
      s.SkipWithError("no play frame ran");
    })->UseManualTime();
  }
  for (const auto& [key, p] : gRecord.play) {
    const LevelKey k = key;
    benchmark::RegisterBenchmark(("PlayThrough/" + key.name()).c_str(),
                                 [k](benchmark::State& s) { playFigure(s, k, false); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  }

  benchmark::RegisterBenchmark("Heap/object_peak", [&r](benchmark::State& s) {
    heapFigure(s, "object", r.objectHeap, 3);
  })->UseManualTime();
  benchmark::RegisterBenchmark("Heap/data_peak", [&r](benchmark::State& s) {
    heapFigure(s, "data", r.dataHeap, 15);
  })->UseManualTime();

  benchmark::RegisterBenchmark("BootToMenu/game_clock_ref", [&r](benchmark::State& s) {
    reportTime(s, r.bootFrames * kFrameMs);
    s.SetLabel(std::to_string(r.bootFrames) + " frames x 66 ms");
  })->UseManualTime()->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BootToMenu/host_time", [&r](benchmark::State& s) {
    if (!r.bootReached) {
      s.SkipWithError(r.bootError.c_str());
      return;
    }
    reportTime(s, r.bootHostMs);
    const double game = r.bootFrames * kFrameMs;
    s.counters["start_ms"] = r.bootStartMs;
    s.counters["frames"] = r.bootFrames;
    s.counters["percent_of_game_time"] = r.bootHostMs / game * 100.0;
    s.counters["cpu_ms"] = r.bootCpuMs;
    s.SetLabel(format("boot to the main menu: %.0f ms on the host (%.0f ms of it the start) against the game's ",
                      r.bootHostMs, r.bootStartMs) +
               std::to_string(r.bootFrames) +
               format(" frames x 66 ms = %.0f ms: %.2f%% (goal < 5%%); without the start %.2f%%; the process's CPU time %.0f ms, %.2f%%",
                      game, r.bootHostMs / game * 100.0, (r.bootHostMs - r.bootStartMs) / game * 100.0, r.bootCpuMs,
                      r.bootCpuMs / game * 100.0));
  })->UseManualTime()->Unit(benchmark::kMillisecond);

  benchmark::RegisterBenchmark("Loading/frame_period_ref", [](benchmark::State& s) {
    reportTime(s, kFrameMs);
    s.SetLabel("the 66 ms frame");
  })->UseManualTime()->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Loading/boot", [](benchmark::State& s) {
    loadFigure(s, "the boot", gRecord.bootLoad);
  })->UseManualTime()->Unit(benchmark::kMillisecond);
  for (const auto& [key, load] : gRecord.levelLoads) {
    const SlowestLoad l = load;
    const std::string what = key.name() + "'s loading";
    benchmark::RegisterBenchmark(("Loading/" + key.name()).c_str(), [l, what](benchmark::State& s) {
      loadFigure(s, what, l);
    })->UseManualTime()->Unit(benchmark::kMillisecond);
  }
  for (const auto& [st, load] : gRecord.otherLoads) {
    const SlowestLoad l = load;
    const std::string what = stateName(st);
    benchmark::RegisterBenchmark(("Loading/" + what).c_str(), [l, what](benchmark::State& s) {
      loadFigure(s, what, l);
    })->UseManualTime()->Unit(benchmark::kMillisecond);
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  registerFigures();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
