// A fixture for the rival's boss fight on level 6: a small arena of the
// test's own (walls of 20 in the outer columns, the floor of 20 in row 8,
// feet on y 383), the hero of the hero tests with a strike box in its
// attacks (97-100), the rival made from its level record with sprites of
// the test's own in slots 46 (the rival and its minions), 13 (the rocks)
// and 8 (the throw), listed crumbling platforms, and frames that run the
// rival's update as the actor pass does and then the animation steps that
// the painters give the rival's parts.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "game/actors/cActor.h"
#include "game/actors/enemies/RivalSupport.h"
#include "game/flow/GameConstants.h"
#include "kit/Cutscene.h"
#include "kit/Sprite.h"
#include "tests/support/game/HeroTestSupport.h"

namespace gametest {

// The rival's sprite: 40 animations of two frames of two steps over a
// 36 x 84 body (rectangle 0 on the feet); its strike (2) three frames, the
// last two with the blade (rectangle 1) reaching 60 pixels in front
// (toward +x unmirrored), the dash (16) 14 frames of one step, the open pose (29) 5
// frames of one step.
inline std::vector<uint8_t> rivalSpriteBytes() {
  kit::Sprite s;
  s.flags = kit::Sprite::kFrameRects | kit::Sprite::kMeasureBounds;
  s.modules = {kit::SpriteModule::shape(kit::kModuleRectFilled, 0xFF7A3CA8, 36, 84),
               kit::SpriteModule::shape(kit::kModuleRectFilled, 0xFFC8D0D8, 60, 24)};
  const kit::SpriteRect body{-18, -84, 36, 84};
  s.addFrame({{0, -18, -84}}, {body});
  s.addFrame({{0, -18, -84}, {1, 18, -62}}, {body, {18, -62, 60, 24}});
  for (int32_t a = 0; a < 40; ++a) {
    if (a == 2)
      s.addAnimation({{0, 2}, {1, 2}, {1, 2}});
    else if (a == 16)
      s.addAnimation(std::vector<kit::SpriteAFrame>(14, kit::SpriteAFrame{0, 1}));
    else if (a == 29)
      s.addAnimation(std::vector<kit::SpriteAFrame>(5, kit::SpriteAFrame{0, 1}));
    else
      s.addAnimation({{0, 2}, {0, 2}});
  }
  return kit::writeSprite(s);
}

// A sprite of 15 animations of two frames of two steps over a w x h box
// (rectangle 0) whose top is dy above the position; the animations in
// `empty` show a frame without a body. The rocks (slot 13: 4 falling, 2
// breaking) and the throw (slot 8: 4 flying, 1 stopping) have theirs
// around the position; the crumbling platforms a 96 x 24 slab on it, no
// body when crumbled (5).
inline std::vector<uint8_t> partsSpriteBytes(int32_t w, int32_t h, int32_t dy,
                                             const std::vector<int32_t>& empty = {}) {
  kit::Sprite s;
  s.flags = kit::Sprite::kFrameRects | kit::Sprite::kMeasureBounds;
  s.modules = {kit::SpriteModule::shape(kit::kModuleRectFilled, 0xFF807060, w, h)};
  s.addFrame({{0, -w / 2, -dy}}, {{-w / 2, -dy, w, h}});
  s.addFrame({}, {});
  for (int32_t a = 0; a < 15; ++a) {
    const int32_t f = std::find(empty.begin(), empty.end(), a) != empty.end() ? 1 : 0;
    s.addAnimation({{f, 2}, {f, 2}});
  }
  return kit::writeSprite(s);
}
inline std::vector<uint8_t> platformSpriteBytes() { return partsSpriteBytes(96, 24, 24, {5}); }

// A hero sprite as the hero tests' with a 70 x 20 strike box (rectangle 1,
// toward +x unmirrored) in every frame of the attacks 97-100.
inline std::vector<uint8_t> strikingHeroSpriteBytes() {
  kit::Sprite s;
  s.flags = kit::Sprite::kFrameRects | kit::Sprite::kMeasureBounds;
  s.modules = {kit::SpriteModule::shape(kit::kModuleRectFilled, 0xFF2060E0, 40, 96)};
  s.addFrame({{0, -20, -96}}, {{-20, -96, 40, 96}});
  s.addFrame({{0, -20, -96}}, {{-20, -96, 40, 96}, {0, -70, 70, 20}});
  for (int32_t a = 0; a < 300; ++a) {
    const int32_t f = a >= 97 && a <= 100 ? 1 : 0;
    s.addAnimation({{f, 2}, {f, 2}});
  }
  return kit::writeSprite(s);
}

class RivalTest : public HeroTest {
 protected:
  static constexpr int32_t kFeet = 383;
  static constexpr int32_t kRivalId = 4;

  void SetUp() override {
    HeroTest::SetUp();
    cGame::level = 6;
    arena(24);
    hero->sprite = spriteHandle(strikingHeroSpriteBytes());
    face(hero, false);
    place(hero, 300, kFeet);
    hero->onGround = true;
    ObjectArray::set(cGame::sprites, 46, spriteHandle(rivalSpriteBytes()));
    ObjectArray::set(cGame::sprites, 13, spriteHandle(partsSpriteBytes(40, 40, 20)));
    ObjectArray::set(cGame::sprites, 8, spriteHandle(partsSpriteBytes(20, 20, 10)));
    cActor::mashMeter = 0;
    cActor::powerFlag = 0;
    cActor::powerActive = 0;
  }

  // The arena: `w` columns, 10 rows, walls of 20 in the first and the last
  // column, the floor of 20 in rows 8 and 9.
  static void arena(int32_t w) {
    TileRows rows(10, std::vector<int32_t>(w, 0));
    for (auto& r : rows) r[0] = r[w - 1] = 20;
    rows[8].assign(w, 20);
    rows[9].assign(w, 20);
    setTileMap(rows);
  }

  // The rival from its level record (p9, p10 the minions' points, p11 its
  // defeat scene) at x, in `state` with `anim`, the arena scanned.
  cActor* makeRival(int32_t x, int32_t state = 0, int32_t anim = 0, int32_t p9 = 10,
                    int32_t p10 = 11, int32_t p11 = 3) {
    std::vector<int32_t> r = record(cActor::RIVAL, kRivalId, x, kFeet, anim, 0,
                                    {0, 0, p9, p10, p11, 0, 0, 0, 0, 0});
    r.resize(30, 0);
    cActor* a = fromParams(r);
    cGame::addActor(a);
    a->anim = -1;
    cActor::setAIStateAnim(a, state, anim);
    if (state != 0) a->health = 300;
    cActor::scanBossArena(a);
    cActor::updateBoxes(a);
    rival = a;
    return a;
  }
  // A listed marker (the minions' points) at x.
  static cActor* marker(int32_t id, int32_t x) {
    cActor* m = actor(87, id, 0);
    place(m, x, kFeet);
    cGame::addActor(m);
    return m;
  }
  // A listed crumbling platform at (x, y) in `anim`.
  cActor* platform(int32_t x, int32_t y, int32_t anim) {
    if (!platformHandle) platformHandle = spriteHandle(platformSpriteBytes());
    cActor* p = actor(cActor::CRUMBLING_PLATFORM, 0, -10);
    p->sprite = platformHandle;
    p->anim = -1;
    cActor::setAnim(p, anim);
    place(p, x, y);
    cGame::addActor(p);
    return p;
  }

  static void face(cActor* a, bool facing) {
    a->facing = facing;
    a->flags = facing ? a->flags | cActor::kFlagFacingLeft : a->flags & ~cActor::kFlagFacingLeft;
    cActor::updateBoxes(a);
  }
  static void pose(cActor* a, int32_t anim, int32_t frame = 0) {
    cActor::setAnim(a, anim);
    a->frame = frame;
    cActor::updateBoxes(a);
  }
  static void poseEnded(cActor* a, int32_t anim) {
    pose(a, anim);
    a->animEnded = true;
  }
  // The camera on the rival (a pan has come) or far from it.
  void cameraOnRival() { cGame::cameraX = rival->x - 400; }
  void cameraAway() { cGame::cameraX = rival->x - 400 + 200; }

  static cActor* ref(cActor* a, int32_t i) {
    return a->refs && i < a->refs->length ? static_cast<cActor*>(ObjectArray::get(a->refs, i)) : nullptr;
  }
  static int32_t objectCount(cActor* a) {
    int32_t n = 0;
    while (n < 18 && ref(a, 3 + n)) ++n;
    return n;
  }

  // One update of the rival as the actor pass runs it (its keys pressed in
  // that frame), then the animation steps of the rival, its parts and the
  // hero.
  void frame(int32_t pressed = 0) {
    cGame::keysPressed = pressed;
    cGame::updateActor(rival);
    cGame::keysPressed = 0;
    cActor::updateAnimation(rival);
    for (int32_t i = 0; i <= 20; ++i)
      if (cActor* p = ref(rival, i)) cActor::updateAnimation(p);
    cActor::updateAnimation(hero);
    cGame::stateFrames = cGame::stateFrames + 1;
  }
  void frames(int n, int32_t pressed = 0) {
    for (int i = 0; i < n; ++i) frame(pressed);
  }
  // Frames until the rival is in `state` (at most `limit`); whether it got there.
  bool runUntil(int32_t state, int limit = 200) {
    for (int i = 0; i < limit; ++i) {
      if (rival->aiState == state) return true;
      frame();
    }
    return rival->aiState == state;
  }

  // The level's scenes: those of the text form.
  static void scenes(const std::string& source) {
    const std::vector<uint8_t> bytes = kit::encodeCutscenes(kit::parseCutscenes(source));
    ByteArray* a = ByteArray::newArray(static_cast<int32_t>(bytes.size()));
    for (size_t i = 0; i < bytes.size(); ++i) Array::setByte(a, static_cast<int32_t>(i), bytes[i]);
    cGame::loadCutscenes(a);
  }

  // The sounds played since the last call.
  std::vector<std::string> sounds() { return take({Kind::Sound}); }

  cActor* rival = nullptr;
  cSprite* platformHandle = nullptr;
};

}  // namespace gametest
