// The tests of the floors and of the objects the hero moves by hand: the
// hero of the hero tests (a body 40 x 96 on its feet, every animation two
// frames of two steps) on its small map (the floor's top at y 480), and
// listed mechanisms of kit-made sprites whose animations give them their
// bodies, run frame by frame as the play frame runs them (the hero first).
#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "game/actors/hero/ActorEvent.h"
#include "tests/support/game/HeroTestSupport.h"

namespace gametest {

// One animation of a mechanism's test sprite: its frames, each a body
// (rectangle 0: x, y, w, h from the actor's position; w 0 for a point
// box that meets nothing) shown for `time` steps.
struct TestAnim {
  std::vector<std::vector<int32_t>> bodies;
  int32_t time = 4;
};

// A sprite of `count` animations, each one frame of `body`, but for those
// given.
inline std::vector<uint8_t> mechanismSpriteBytes(const std::vector<int32_t>& body, int32_t count,
                                                 const std::vector<std::pair<int32_t, TestAnim>>& own = {}) {
  kit::Sprite s;
  s.flags = kit::Sprite::kFrameRects | kit::Sprite::kMeasureBounds;
  s.modules = {kit::SpriteModule::shape(kit::kModuleRectFilled, 0xFF806040, 8, 8)};
  auto frameOf = [&s](const std::vector<int32_t>& b) { return s.addFrame({{0, b[0], b[1]}}, {{b[0], b[1], b[2], b[3]}}); };
  const int32_t plain = frameOf(body);
  for (int32_t a = 0; a < count; ++a) {
    const TestAnim* mine = nullptr;
    for (const auto& o : own)
      if (o.first == a) mine = &o.second;
    if (!mine) {
      s.addAnimation({{plain, 4}});
      continue;
    }
    std::vector<kit::SpriteAFrame> frames;
    for (const auto& b : mine->bodies) frames.push_back({frameOf(b), mine->time, 0, 0, 0});
    s.addAnimation(frames);
  }
  return kit::writeSprite(s);
}

class MechanismTest : public HeroTest {
 protected:
  void SetUp() override {
    HeroTest::SetUp();
    cActor::powerFlag = 0;
    cActor::powerTimer = 0;
    cActor::grabbedPlatform = nullptr;
    cGame::shaftFall = false;
    cGame::cameraX = 0;
    cGame::cameraY = 0;
    cGame::level = 0;
    keys(0);
  }
  void TearDown() override {
    cGame::shaftFall = false;
    cActor::powerFlag = 0;
    HeroTest::TearDown();
  }

  // A listed mechanism of `type` in `anim` at (x, y) with level parameters
  // 7 on (parameters 2 and 3 its position) and the sprite's bytes.
  cActor* mechanism(int32_t type, int32_t id, int32_t anim, int32_t x, int32_t y,
                    const std::vector<uint8_t>& sprite, std::initializer_list<int32_t> from7 = {}) {
    cActor* a = actor(type, id, 100);
    a->sprite = spriteHandle(sprite);
    a->params = ShortArray::newArray(24);
    ShortArray::set(a->params, 0, static_cast<int16_t>(type));
    ShortArray::set(a->params, 1, static_cast<int16_t>(id));
    ShortArray::set(a->params, 2, static_cast<int16_t>(x));
    ShortArray::set(a->params, 3, static_cast<int16_t>(y));
    ShortArray::set(a->params, 5, static_cast<int16_t>(anim));
    int32_t i = 7;
    for (int32_t v : from7) ShortArray::set(a->params, i++, static_cast<int16_t>(v));
    a->anim = -1;
    cActor::setAnim(a, anim);
    a->flags = cActor::kFlagAlwaysActive;
    a->viewRange = 2;
    place(a, x, y);
    cGame::addActor(a);
    return a;
  }

  // A listed route node (type 87: no behaviour) at (x, y) linking `next`;
  // a mover leaves it at `speed` pixels a frame (its parameter 9).
  cActor* routeNode(int32_t id, int32_t x, int32_t y, cActor* next, int32_t speed) {
    cActor* n = actor(87, id, 100);
    n->params = ShortArray::newArray(16);
    ShortArray::set(n->params, 9, static_cast<int16_t>(speed));
    place(n, x, y);
    n->linked = next;
    cGame::addActor(n);
    return n;
  }

  // The hero in `anim` with its feet at (x, y), facing left or right, still.
  void pose(int32_t anim, int32_t x, int32_t y, bool facingLeft = false) {
    cActor::setAnim(hero, anim);
    hero->facing = facingLeft;
    hero->vx = hero->vy = hero->ax = hero->ay = 0;
    place(hero, x, y);
  }
  // The hero standing on the platform's top, which carries it.
  void standOn(cActor* p, int32_t x) {
    cActor::updateBoxes(p);
    pose(0, x, IntArray::get(p->collisionBox, 1) + 1);
    p->carrying = true;
    hero->standingOn = p;
  }

  // One frame of the play: the hero, then the mechanisms in list order, each
  // with its animation step.
  void frame() {
    step();
    for (int32_t i = 0; i < cGame::actorCount; ++i) {
      Object* o = ObjectArray::get(cGame::actors, i);
      if (!o) continue;
      cActor* a = static_cast<cActor*>(o);
      cGame::updateActor(a);
      cActor::updateAnimation(a);
    }
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  // The sounds of `f`: "SoundPlayer::play ID" each.
  template <class F>
  std::vector<std::string> soundsOf(F f) {
    std::vector<std::string> out;
    for (const std::string& c : callsOf(f))
      if (c.rfind("SoundPlayer::play ", 0) == 0) out.push_back(c.substr(0, c.find(' ', 18)));
    return out;
  }
  static int32_t boxAt(cActor* a, int32_t i) { return IntArray::get(a->collisionBox, i); }
};

}  // namespace gametest
