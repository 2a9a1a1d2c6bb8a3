// The play tests: level 0 of the demo data loaded into play, then the
// level's actors replaced by a small cast of the test's own, and helpers to
// run the play frame's routines in the game's context and read what they
// recorded (the actor updates, the painter's steps, the actors painted).
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "game/actors/cActor.h"
#include "game/flow/GameRecorder.h"
#include "tests/support/game/LevelTestSupport.h"

namespace gametest {

// Forwards every event to the harness's sink and lets the test act on the
// stand-in calls as they happen (an actor that adds or removes actors while
// it is updated).
class StandInTap : public gamerecorder::Sink {
 public:
  explicit StandInTap(std::function<void(const std::string&)> onCall,
                      gamerecorder::Kind kind = gamerecorder::Kind::StandIn)
      : next_(gamerecorder::sink()), onCall_(std::move(onCall)), kind_(kind) {
    gamerecorder::setSink(this);
  }
  ~StandInTap() override { gamerecorder::setSink(next_); }
  void event(gamerecorder::Kind kind, const std::string& text) override {
    if (next_) next_->event(kind, text);
    if (kind == kind_) onCall_(text);
  }

 private:
  gamerecorder::Sink* next_;
  std::function<void(const std::string&)> onCall_;
  gamerecorder::Kind kind_;
};

// The update dispatch's tap for a test's life: `onDispatch` hears each
// behaviour by type before it runs (type, id); an earlier tap is put back.
class DispatchTap : public gamerecorder::DispatchTap {
 public:
  explicit DispatchTap(std::function<void(int32_t, int32_t)> onDispatch)
      : next_(gamerecorder::dispatchTap()), onDispatch_(std::move(onDispatch)) {
    gamerecorder::setDispatchTap(this);
  }
  ~DispatchTap() override { gamerecorder::setDispatchTap(next_); }
  void dispatched(int32_t type, int32_t id) override {
    if (next_) next_->dispatched(type, id);
    onDispatch_(type, id);
  }

 private:
  gamerecorder::DispatchTap* next_;
  std::function<void(int32_t, int32_t)> onDispatch_;
};

inline bool contains(const std::vector<std::string>& v, const std::string& s) {
  return std::find(v.begin(), v.end(), s) != v.end();
}

// A cut-scene that runs: the level's scenes replaced by one scene (id 1)
// of one camera track that waits for tick `until` and moves nothing; it is
// running, at tick 0.
inline void runningScene(int32_t until = 30000) {
  const uint8_t bytes[] = {1,    1, 0, 1, 0, 0,  // one scene, id 1, one track
                           1,    0, 1, 0,        // a camera track of one key frame
                           static_cast<uint8_t>(until & 0xFF), static_cast<uint8_t>(until >> 8), 0};
  ByteArray* data = ByteArray::newArray(static_cast<int32_t>(sizeof bytes));
  for (int32_t i = 0; i < data->length; ++i) Array::setByte(data, i, bytes[i]);
  cGame::loadCutscenes(data);
  ShortArray::set(cGame::cutsceneStates, 0, 0);
}

class PlayTest : public LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    loadIntoPlay();
    frames(2);  // past the level's first frames, which drop the keys
  }

  // The list emptied and a hero of id 1 at (x, y).
  static cActor* freshCast(int32_t x = 400, int32_t y = 300) {
    cGame::removeAllActors();
    cActor* hero = newObject<cActor>();
    hero->id = 1;
    hero->type = 0;
    hero->layer = 101;
    hero->x = x;
    hero->y = y;
    cGame::player = hero;
    return hero;
  }
  // A listed actor.
  static cActor* listedActor(int32_t id, int32_t type, int32_t flags = cActor::kFlagAlwaysActive,
                             int32_t viewDistance = 0, int32_t layer = 0) {
    cActor* a = loneActor(id, type, flags, viewDistance, layer);
    cGame::addActor(a);
    return a;
  }
  // An actor in no list (a child).
  static cActor* loneActor(int32_t id, int32_t type, int32_t flags = cActor::kFlagAlwaysActive,
                           int32_t viewDistance = 0, int32_t layer = 0) {
    cActor* a = newObject<cActor>();
    a->id = id;
    a->type = type;
    a->flags = flags;
    a->viewDistance = viewDistance;
    a->layer = layer;
    return a;
  }

  // The recorded texts of `f` that start with `prefix` (of the given kinds).
  template <class F>
  std::vector<std::string> recorded(F f, std::initializer_list<Kind> kinds,
                                    const std::string& prefix = "") {
    h.takeEvents();
    f();
    std::vector<std::string> out;
    for (const std::string& t : take(kinds))
      if (t.rfind(prefix, 0) == 0) out.push_back(t);
    return out;
  }
  // The actors that `f` updated, "id type" each: the hero, its linked actor
  // and child, then the listed actors in slot order and their children. An
  // update is seen by the one-shot freeze, which the next update of an
  // actor only clears: every actor of the cast is frozen first.
  template <class F>
  std::vector<std::string> updatesOf(F f) {
    std::vector<cActor*> cast;
    auto add = [&cast](cActor* a) {
      if (a && std::find(cast.begin(), cast.end(), a) == cast.end()) cast.push_back(a);
    };
    if (cActor* hero = cGame::player) {
      add(hero);
      add(hero->linked);
      add(hero->child);
    }
    for (int32_t i = 0; i < cGame::actorCount; ++i)
      if (Object* o = ObjectArray::get(cGame::actors, i)) {
        add(static_cast<cActor*>(o));
        add(static_cast<cActor*>(o)->child);
      }
    for (cActor* a : cast) a->freeze = true;
    f();
    std::vector<std::string> out;
    for (cActor* a : cast)
      if (!a->freeze) out.push_back(std::to_string(a->id) + " " + std::to_string(a->type));
    for (cActor* a : cast) a->freeze = false;
    return out;
  }
  // The behaviours that `f` ran for actors of `type`, by their ids, in
  // dispatch order (the update dispatch's tap).
  template <class F>
  std::vector<std::string> behavioursOf(F f, int32_t type = cActor::BOSS) {
    std::vector<std::string> out;
    DispatchTap tap([&](int32_t t, int32_t id) {
      if (t == type) out.push_back(std::to_string(id));
    });
    f();
    return out;
  }
};

}  // namespace gametest
