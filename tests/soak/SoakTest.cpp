// The soak: the game played through the frame harness on a copy of the demo
// data with everything unlocked (tests/game/saves/unlocked.txt), by random
// keys and stylus events, for a budget of frames. Each shard plays its seeds
// of the table in turn: a run that ends the game (the quit, or a link offer,
// after which the game ends on purpose) starts the next seed on a fresh copy
// of the data root, until the shard's share of the frames is spent.
//
// A shard fails on a failed-check line in the game's log, an exception the
// game logged, or heap growth: at each return to the main menu, after a full
// collection, the live bytes of the object heap and of the data heap must
// stay within 1% of what they were at the run's first return of the same
// kind (returnKind). A crash or a
// sanitizer report ends the process, which fails the shard as well.
//
// The runs are deterministic (the harness's virtual clock, the table's seeds,
// the input's own generator). To replay one seed:
//
//   KM_SOAK_SEED=<seed> [KM_SOAK_FRAMES=<n>] [KM_SOAK_PNG=<dir> KM_SOAK_PNG_FROM=<frame>]
//   [KM_SOAK_TRACE=1] build/tests/soak/soak_tests --gtest_filter='*/0'
//
// KM_SOAK_TRACE prints the game's state changes and the heaps' contents by
// class at each return to the main menu, KM_SOAK_PNG the frames from
// KM_SOAK_PNG_FROM on.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/sprite/ASprite.h"
#include "engine/sprite/cSprite.h"
#include "game/flow/GameConstants.h"
#include "game/flow/cGame.h"
#include "game/harness/GameHarness.h"
#include "game/harness/SaveInstall.h"
#include "game/harness/StaticAccess.h"
#include "kit/Archive.h"
#include "kit/DataRoot.h"
#include "kit/DemoSet.h"
#include "kit/SaveRecord.h"
#include "platform/lcdui/javax_microedition_lcdui_Image.h"
#include "runtime/core/Application.h"
#include "runtime/core/MemoryManager.h"
#include "runtime/core/ObjectManager.h"
#include "runtime/core/StaticClass.h"
#include "tests/support/runtime/RuntimeContext.h"
#include "tests/support/wince/scoped_env.h"

namespace {

using harness::Key;
using Kind = gamerecorder::Kind;

// ---- the budget and the seeds -------------------------------------------------------------

constexpr int32_t kTotalFrames = KM_SOAK_FRAMES;
constexpr int kShards = 4;

// The seeds of the input generator; shard s plays seeds s, s + kShards, ...
// and, once its share runs out of them, goes round again with each seed
// turned by the round. 0x2E2AC0EA plays the runner level with obstacles
// drawn at every scale.
constexpr uint32_t kSeeds[] = {
    0x00C0FFEE, 0x1BADB002, 0x2545F491, 0x3C6EF372, 0x4F1BBCDC, 0x5851F42D, 0x6A09E667,
    0x70E44324, 0x8CB92BA7, 0x9E3779B9, 0xA54FF53A, 0xB7E15163, 0xC2B2AE35, 0xD1B54A32,
    0xE7037ED1, 0xF1357AEA, 0x0BB67AE8, 0x13198A2E, 0x243F6A88, 0x3F84D5B5, 0x452821E6,
    0x510E527F, 0x6C62272E, 0x7F4A7C15, 0x85EBCA6B, 0x94D049BB, 0xA0761D65, 0xBF58476D,
    0xC6A4A793, 0xD6E8FEB8, 0xE3779B97, 0x2E2AC0EA,
};
constexpr int kSeedCount = static_cast<int>(sizeof kSeeds / sizeof kSeeds[0]);

uint32_t seedOf(int shard, int run) {
  const int perShard = kSeedCount / kShards;
  const uint32_t seed = kSeeds[(run % perShard) * kShards + shard];
  const uint32_t round = static_cast<uint32_t>(run / perShard);
  return round == 0 ? seed : seed ^ (round * 0x9E3779B9u);
}

const char* env(const char* name) {
  const char* v = std::getenv(name);
  return v && *v ? v : nullptr;
}

// ---- the data root --------------------------------------------------------------------------

// The demo data root, built once from the sources into `folder`.
void writeDemoRoot(const std::string& folder) {
  const kit::DemoSet set = kit::loadDemoSet(std::string(KM_SOURCE_DIR) + "/data", {});
  kit::installArchive(folder, kit::buildArchive(kit::demoArchiveFiles(set)));
}

std::vector<uint8_t> unlockedSave() {
  std::ifstream in(std::string(KM_SOURCE_DIR) + "/tests/game/saves/unlocked.txt");
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return kit::buildSaveRecord(text);
}

// ---- the random player ----------------------------------------------------------------------

struct KeyWeight {
  Key key;
  int weight;
};
// Weighted towards what moves the game on: the action key, the arrows (right
// most, so that the hero gets on), the soft keys, 5 and the number keys the
// menus and play use.
constexpr KeyWeight kKeyWeights[] = {
    {Key::Fire, 16},     {Key::Right, 14},    {Key::Left, 7},  {Key::Up, 9},   {Key::Down, 12},
    {Key::SoftLeft, 6},  {Key::SoftRight, 3}, {Key::K5, 8},    {Key::K2, 3},   {Key::K4, 2},
    {Key::K6, 3},        {Key::K8, 3},        {Key::K0, 1},    {Key::K1, 1},   {Key::K3, 1},
    {Key::K7, 1},        {Key::K9, 1},        {Key::Star, 1},  {Key::Pound, 1},
};

class RandomPlayer {
 public:
  explicit RandomPlayer(uint32_t seed) : rng_(seed) {
    std::vector<int> weights;
    for (const KeyWeight& k : kKeyWeights) weights.push_back(k.weight);
    keys_ = std::discrete_distribution<int>(weights.begin(), weights.end());
  }

  // The input delivered before the next frame.
  void beforeFrame(harness::GameHarness& h) {
    for (size_t i = 0; i < held_.size();) {
      if (--held_[i].framesLeft <= 0) {
        h.keyUp(held_[i].key);
        held_.erase(held_.begin() + static_cast<long>(i));
      } else {
        ++i;
      }
    }
    if (stylusFrames_ > 0) {
      if (dragging_) {
        x_ = clamp(x_ + dx_, 0, 799);
        y_ = clamp(y_ + dy_, 0, 479);
        h.touchDrag(x_, y_);
      }
      if (--stylusFrames_ == 0) h.touchUp(x_, y_);
    }
    const int roll = between(0, 999);
    if (roll < 300) {
      pressKey(h);
    } else if (roll < 330 && stylusFrames_ == 0) {
      x_ = between(0, 799);
      y_ = between(0, 479);
      dragging_ = between(0, 3) == 0;
      stylusFrames_ = dragging_ ? between(4, 30) : between(1, 3);
      dx_ = between(-40, 40);
      dy_ = between(-24, 24);
      h.touchDown(x_, y_);
    }
  }

 private:
  struct Held {
    Key key;
    int framesLeft;
  };

  void pressKey(harness::GameHarness& h) {
    const Key key = kKeyWeights[keys_(rng_)].key;
    for (const Held& k : held_)
      if (k.key == key) return;
    // Mostly presses of a frame or two; some holds, and some long ones that
    // walk the hero, hold a menu's scroll or charge a move.
    const int kind = between(0, 99);
    const int frames = kind < 70 ? between(1, 2) : kind < 90 ? between(3, 15) : between(20, 150);
    h.keyDown(key);
    held_.push_back({key, frames});
  }

  int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  static int clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

  std::mt19937 rng_;
  std::discrete_distribution<int> keys_;
  std::vector<Held> held_;
  int stylusFrames_ = 0;
  bool dragging_ = false;
  int x_ = 0, y_ = 0, dx_ = 0, dy_ = 0;
};

// ---- what the soak looks for ----------------------------------------------------------------

// The log lines of a failed check: the runtime's null and index checks, its
// array, operand-stack and allocator checks (each logged with its call
// trace), and the game's own out-of-bounds notes.
bool isFailedCheck(const std::string& line) {
  static const char* const kSigns[] = {
      "NullPointer",          "ArrayIndexOutOfBounds", "OOB",
      "length of array should be >= 0",                "array width ",
      "idiv 0",               "check cast",            "multiANewArray",
      "aaload of class",      "arraylength of class",  "m_pMemHead null",
      "m_pMemTail null",      "CMemory::Malloc",       "is not a block of this arena",
      "is not the memory of a used block",
  };
  for (const char* s : kSigns)
    if (line.find(s) != std::string::npos) return true;
  return false;
}

struct Heaps {
  size_t object = 0;
  size_t data = 0;
};

// The live bytes of both heaps after a full collection. The game thread is
// parked between frames, so nothing allocates meanwhile.
Heaps liveHeaps() {
  rt::collect(ObjectManager::getInstance(), 1);
  const Application* a = Application::getInstance();
  return {a->objectHeap->usedBytes(), a->dataHeap->usedBytes()};
}

bool grew(size_t now, size_t first) { return now * 100 > first * 101; }

int64_t staticValue(const char* name) {
  harness::StaticValue v;
  std::string why;
  return harness::readStatic(name, &v, &why) && !v.isReference ? v.number : -1;
}

// A sprite's look (its palette and module mapping) and the palettes whose
// images it has cached.
std::string cachedPalettes(const ASprite* sprite) {
  std::string out = "p" + std::to_string(sprite->currentPalette) + "m" +
                    std::to_string(sprite->currentMapping);
  for (ObjectArray* cache : {sprite->imageCache, sprite->rgbCache})
    for (int32_t p = 0; cache && p < cache->length; ++p)
      if (ObjectArray::get(cache, p)) out += "/" + std::to_string(p);
  return out;
}

// The sprite slots that hold a loaded sprite (with the palettes it has
// images of), and how many of the level's sprites are held.
std::string heldSprites() {
  std::string out;
  if (ObjectArray* slots = cGame::sprites)
    for (int32_t i = 0; i < slots->length; ++i) {
      const auto* s = static_cast<const cSprite*>(ObjectArray::get(slots, i));
      if (s && s->loaded)
        out += std::to_string(i) + (s->sprite ? cachedPalettes(s->sprite) : std::string()) + " ";
    }
  int32_t level = 0;
  if (ObjectArray* held = cGame::levelSprites)
    for (int32_t i = 0; i < held->length; ++i) level += ObjectArray::get(held, i) != nullptr;
  return out + "+ " + std::to_string(level) + " of the level";
}

// The static words that hold an image (with its size) or a big array (with
// its length): the game's one-off pictures and the painters' work buffers
// are made when first needed, grown to the biggest need, and kept.
constexpr int32_t kBigArray = 1024;
std::string heldImages() {
  std::string out;
  const StaticClass* statics = StaticClass::getInstance();
  for (int w = 0; statics && w < StaticClass::kFieldWords; ++w) {
    if (!statics->isReferenceWord(w)) continue;
    Object* o = statics->getRef(w);
    if (!o) continue;
    const int id = o->classId();
    if (id == cid::javax_microedition_lcdui_Image) {
      const auto* image = static_cast<const javax_microedition_lcdui_Image*>(o);
      out += std::to_string(w) + ":" + std::to_string(image->width) + "x" +
             std::to_string(image->height) + " ";
    } else if ((id == cid::IntArray || id == cid::ShortArray || id == cid::ByteArray) &&
               static_cast<const Array*>(o)->length >= kBigArray) {
      out += std::to_string(w) + ":[" + std::to_string(static_cast<const Array*>(o)->length) + "] ";
    }
  }
  return out;
}

// What the main menu holds depends, within bounds, on where it came from and
// what was loaded on the way: the game keeps its one translucent-rectangle
// image (the credits' is the whole screen), the sprites a screen or level
// loaded into slots the game keeps with the palettes they drew in (the
// costume shop's on the hero), and
// the last level's hero and sprites until the next level loads. So a return
// is compared with the first return of its kind: the state it came from, the
// last level (and the size of its map), the size of that image, the costume,
// the sprites and the images held.
std::string returnKind(int32_t from) {
  return "from state " + std::to_string(from) + ", level " +
         std::to_string(staticValue("cGame::level")) + " (" +
         std::to_string(staticValue("cGame::levelWidth")) + "x" +
         std::to_string(staticValue("cGame::levelHeight")) + "), shade " +
         std::to_string(staticValue("cGame::alphaRectWidth")) + "x" +
         std::to_string(staticValue("cGame::alphaRectHeight")) + ", costume " +
         std::to_string(staticValue("cGame::chosenCostume")) + ", sprites " + heldSprites() +
         ", images " + heldImages();
}

struct RunReport {
  uint32_t seed = 0;
  int32_t frames = 0;
  int menuReturns = 0;
  Heaps first, last, most;
  // The first return of each kind (returnKind).
  std::map<std::string, Heaps> firstOfKind;
  std::set<int32_t> states;  // every game state the run was in
  std::set<int32_t> levels;  // every level it played
  std::string end = "budget spent";
};

class Soak : public ::testing::TestWithParam<int> {
 protected:
  static void SetUpTestSuite() {
    templateRoot_ = new TempFolder();
    writeDemoRoot(templateRoot_->path() + "/data");
  }
  static void TearDownTestSuite() {
    delete templateRoot_;
    templateRoot_ = nullptr;
  }

  // One seed's run of at most `budget` frames.
  RunReport play(uint32_t seed, int32_t budget);
  // A problem seen in the run: a failure naming the seed and the frame (the
  // first few of each run; the rest are counted).
  void fault(const RunReport& r, const std::string& what) {
    if (++faults_ <= kFaultsShown)
      ADD_FAILURE() << "seed 0x" << std::hex << r.seed << std::dec << " frame " << r.frames
                    << ": " << what;
  }

  static constexpr int kFaultsShown = 12;
  static TempFolder* templateRoot_;
  TempFolder work_;
  int faults_ = 0;
};

TempFolder* Soak::templateRoot_ = nullptr;

RunReport Soak::play(uint32_t seed, int32_t budget) {
  RunReport r;
  r.seed = seed;
  namespace fs = std::filesystem;
  const std::string root = work_.path() + "/data";
  fs::remove_all(root);
  fs::remove_all(work_.path() + "/temp");
  fs::copy(templateRoot_->path() + "/data", root, fs::copy_options::recursive);
  fs::create_directories(work_.path() + "/temp");
  const std::string savePath = work_.path() + "/unlocked.bin";
  {
    const std::vector<uint8_t> save = unlockedSave();
    std::ofstream(savePath, std::ios::binary)
        .write(reinterpret_cast<const char*>(save.data()), static_cast<std::streamsize>(save.size()));
  }

  const bool trace = env("KM_SOAK_TRACE") != nullptr;
  const char* pngDir = env("KM_SOAK_PNG");
  const int32_t pngFrom = env("KM_SOAK_PNG_FROM") ? std::atoi(env("KM_SOAK_PNG_FROM")) : 0;

  harness::GameHarness h;
  harness::Options o;
  o.dataRoot = root;
  o.tempRoot = work_.path() + "/temp";
  // The game's own random start differs from seed to seed too.
  o.startTick = harness::Options{}.startTick + (seed & 0xFFF) * 66;
  // A failed check with the call trace logged after it.
  auto check = [&](const std::vector<std::string>& lines) {
    for (size_t i = 0; i < lines.size(); ++i) {
      if (!isFailedCheck(lines[i])) continue;
      std::string what = "failed check: " + lines[i];
      if (i + 1 < lines.size() && lines[i + 1] == "stacktrace:")
        for (size_t k = i + 2; k < lines.size() && k < i + 8 && !isFailedCheck(lines[k]); ++k)
          what += "\n    " + lines[k];
      fault(r, what);
    }
  };
  // What the game reported: the end of the game, exceptions, state changes.
  bool ended = false;
  auto look = [&](const std::vector<harness::Event>& events) {
    for (const harness::Event& e : events) {
      if (e.kind == Kind::Lifecycle &&
          (e.text == "notifyDestroyed" || e.text.rfind("platformRequest", 0) == 0)) {
        if (!ended) r.end = e.text;
        ended = true;
      }
      if (e.kind == Kind::Exception) fault(r, "exception: " + e.text);
      if (trace && (e.kind == Kind::State || e.kind == Kind::Sound))
        std::printf("[soak] %08x %6d %s %s\n", seed, e.frame, gamerecorder::kindName(e.kind), e.text.c_str());
    }
  };

  bool started = false;
  std::string why;
  check(rt::logLinesOf([&] {
    started = h.start(o);
    if (started && !harness::installSaveRecord(savePath, &why)) started = false;
  }));
  if (!started) {
    fault(r, "the game did not start: " + h.error() + why);
    return r;
  }
  look(h.takeEvents());

  RandomPlayer player(seed);
  int32_t before = cGame::gameState;
  while (r.frames < budget && !ended) {
    bool ran = false;
    check(rt::logLinesOf([&] {
      player.beforeFrame(h);
      ran = h.frame();
    }));
    if (!ran) {
      r.end = "the game thread ended";
      break;
    }
    r.frames = h.frames();
    look(h.takeEvents());
    if (pngDir && r.frames >= pngFrom) {
      char name[64];
      std::snprintf(name, sizeof name, "/%08x-%06d.png", seed, r.frames);
      h.writePng(pngDir + std::string(name));
    }
    const int32_t state = cGame::gameState;
    r.states.insert(state);
    if (state == GS_PLAY) r.levels.insert(static_cast<int32_t>(staticValue("cGame::level")));
    if (state == GS_MAIN_MENU && before != GS_MAIN_MENU && !ended) {
      Heaps now;
      check(rt::logLinesOf([&] { now = liveHeaps(); }));
      const std::string kind = returnKind(before);
      if (r.menuReturns++ == 0) r.first = r.most = now;
      const auto [firstOfKind, isNew] = r.firstOfKind.emplace(kind, now);
      if (!isNew) {
        const Heaps& was = firstOfKind->second;
        auto heapGrew = [&](const char* heap, size_t first, size_t bytes) {
          if (grew(bytes, first))
            fault(r, std::string(heap) + " heap grew from " + std::to_string(first) + " to " +
                         std::to_string(bytes) + " bytes at main-menu return " +
                         std::to_string(r.menuReturns) + " (" + kind + ")");
        };
        heapGrew("object", was.object, now.object);
        heapGrew("data", was.data, now.data);
      }
      r.most.object = std::max(r.most.object, now.object);
      r.most.data = std::max(r.most.data, now.data);
      r.last = now;
      if (trace) {
        std::printf("[soak] %08x %6d main menu (%s): object %zu data %zu\n", seed, r.frames,
                    kind.c_str(), now.object, now.data);
        ObjectManager::getInstance()->logMemoryReport();
      }
    }
    before = state;
  }
  const std::string end = r.end;
  check(rt::logLinesOf([&] { h.stop(); }));
  look(h.takeEvents());
  r.end = end;
  return r;
}

TEST_P(Soak, RandomInputLeavesNoFailedCheckAndNoHeapGrowth) {
  const int shard = GetParam();
  int32_t budget = kTotalFrames / kShards + (shard < kTotalFrames % kShards ? 1 : 0);
  const char* only = env("KM_SOAK_SEED");
  if (only) {
    if (shard != 0) GTEST_SKIP() << "KM_SOAK_SEED plays one seed, in shard 0";
    if (env("KM_SOAK_FRAMES")) budget = std::atoi(env("KM_SOAK_FRAMES"));
  }
  const auto t0 = std::chrono::steady_clock::now();
  int32_t spent = 0;
  for (int run = 0; spent < budget; ++run) {
    const uint32_t seed = only ? static_cast<uint32_t>(std::strtoul(only, nullptr, 0)) : seedOf(shard, run);
    const RunReport r = play(seed, budget - spent);
    auto list = [](const std::set<int32_t>& values) {
      std::string out;
      for (int32_t v : values) out += (out.empty() ? "" : ",") + std::to_string(v);
      return out;
    };
    std::printf(
        "[soak] shard %d seed 0x%08x: %d frames, %d main-menu returns, heaps (object/data) "
        "first %zu/%zu last %zu/%zu most %zu/%zu; %s; states %s; levels %s\n",
        shard, seed, r.frames, r.menuReturns, r.first.object, r.first.data, r.last.object,
        r.last.data, r.most.object, r.most.data, r.end.c_str(), list(r.states).c_str(),
        list(r.levels).c_str());
    std::fflush(stdout);
    // A run that could not even start spends its frames all the same.
    spent += std::max(r.frames, int32_t{1});
    if (only) break;
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  std::printf("[soak] shard %d: %d frames in %.1f s\n", shard, spent, seconds);
  if (faults_ > kFaultsShown)
    ADD_FAILURE() << faults_ - kFaultsShown << " more faults not shown";
}

INSTANTIATE_TEST_SUITE_P(Shards, Soak, ::testing::Range(0, kShards));

}  // namespace
