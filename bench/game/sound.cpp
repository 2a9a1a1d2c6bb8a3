// The sound manager on the demo data: the load of all 64 slots of its sound
// pack (SoundPlayer::init: every entry read, a player made, realized and
// prefetched) beside a read of the same 64 entries into streams without
// players in the same run ("Sound/load_entries_only_ref", the reference),
// each in ms and in 66 ms frames; and one SoundPlayer::play of a loaded
// effect, in us, beside the start of its player alone
// ("Sound/play_start_only_ref"). The goal: the load in under 3 frames.
// Every figure is wall-clock time, as a frame of the game sees it (the
// players' own threads take part).
//
// The demo data root is read as it is (KM_DEMO_DATA_DIR); the media server
// is not there, so the one MIDI slot's messages answer at once after a first
// load outside the measurement.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/resources/ResourcePack.h"
#include "game/flow/SoundPlayer.h"
#include "platform/media/javax_microedition_media_Player.h"
#include "runtime/core/Application.h"
#include "runtime/core/Array.h"
#include "runtime/core/ObjectManager.h"
#include "runtime/core/StaticClass.h"
#include "runtime/io/java_io_InputStream.h"
#include "runtime/lang/java_lang_System.h"
#include "wince/host.h"

namespace {

constexpr int32_t kEffect = 37;  // SND_MENU_MOVE

void loadCounters(benchmark::State& state) {
  state.counters["ms"] = benchmark::Counter(
      1e-3, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  // Seconds per load / 0.066 s: the load in frames of 66 ms.
  state.counters["frames_of_66ms"] = benchmark::Counter(
      0.066, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The game's runtime over the demo data root, its static start-up run, the
// sounds loaded once.
struct Game {
  std::string temp;
  Application app;
  bool ok = false;

  Game() {
    temp = wince::makeTempFolder("km-bench-sound-");
    setenv("KM_DATA_ROOT", KM_DEMO_DATA_DIR, 1);
    setenv("KM_TEMP_ROOT", temp.c_str(), 1);
    setenv("KM_BACKEND", "headless", 1);
    setenv("KM_AUDIO_SINK", "null", 1);
    wince::reloadSettings();
    wince::prepareTempRoot(true);
    if (!app.init(Application::kObjectHeapSize, Application::kDataHeapSize,
                  Application::Startup::kStaticStore))
      return;
    SoundPlayer::init();
    ok = true;
  }
  ~Game() {
    if (ObjectManager* om = ObjectManager::getInstance()) om->gc(ObjectManager::kFreeAll);
    app.close();
    std::error_code ec;
    std::filesystem::remove_all(temp, ec);
  }
};

Game& game() {
  static Game g;
  return g;
}

void loadAll(benchmark::State& state) {
  if (!game().ok) {
    state.SkipWithError("the game does not start on the demo data");
    return;
  }
  for (auto _ : state) {
    SoundPlayer::init();
    benchmark::ClobberMemory();
  }
  loadCounters(state);
}

void readEntriesReference(benchmark::State& state) {
  if (!game().ok) {
    state.SkipWithError("the game does not start on the demo data");
    return;
  }
  String* pack = StaticClass::constant(0);
  for (auto _ : state) {
    ObjectArray* streams = ObjectArray::newArray(SoundPlayer::kSlots);
    ResourcePack::openPack(pack);
    for (int32_t i = 0; i < SoundPlayer::kSlots; ++i)
      ObjectArray::set(streams, i,
                       newObject<java_io_ByteArrayInputStream>(ResourcePack::readPackEntry(i)));
    ResourcePack::closeStream();
    java_lang_System::gc();
    benchmark::DoNotOptimize(streams);
  }
  loadCounters(state);
}

// One start of the effect, the player stopped before it (outside the time):
// through SoundPlayer::play, or the player's own start.
void startEffect(benchmark::State& state, bool throughPlay) {
  if (!game().ok) {
    state.SkipWithError("the game does not start on the demo data");
    return;
  }
  javax_microedition_media_Player* p =
      media::playerView(ObjectArray::get(SoundPlayer::players, kEffect));
  if (!p) {
    state.SkipWithError("no player for the effect");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    p->stop();
    state.ResumeTiming();
    if (throughPlay)
      SoundPlayer::play(kEffect, 1);
    else
      p->start();
  }
  p->stop();
  state.counters["us"] = benchmark::Counter(
      1e-6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void playEffect(benchmark::State& state) { startEffect(state, true); }
void startReference(benchmark::State& state) { startEffect(state, false); }

}  // namespace

BENCHMARK(readEntriesReference)
    ->Name("Sound/load_entries_only_ref")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(loadAll)->Name("Sound/load_64_slots")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(startReference)
    ->Name("Sound/play_start_only_ref")
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK(playEffect)->Name("Sound/play_effect")->Unit(benchmark::kMicrosecond)->UseRealTime();

BENCHMARK_MAIN();
