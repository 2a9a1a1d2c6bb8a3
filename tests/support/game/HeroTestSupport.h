// The hero tests: a hero (type 0, cGame::player) with a kit-made sprite of
// the hero's shape on a small collision map, the keys of a frame set by
// hand, and a frame step that runs what the play frame runs for the hero
// (the actor update, then the animation step that painting makes).
#pragma once

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "game/flow/GameConstants.h"
#include "kit/Sprite.h"
#include "tests/support/game/ActorTestSupport.h"
#include "tests/support/game/TileMapSupport.h"

namespace gametest {

// The test hero's sprite: 300 animations of two frames, each shown for two
// steps (an animation ends after four steps). The body box (rectangle 0)
// stands on the feet, centred, 40 pixels wide: 96 high, 48 for the
// crouching and rolling animations (11-14, 19). Animation 186 has three
// frames of four steps, as the dying animation of the demo data.
inline std::vector<uint8_t> heroSpriteBytes() {
  kit::Sprite s;
  s.flags = kit::Sprite::kFrameRects | kit::Sprite::kMeasureBounds;
  s.modules = {kit::SpriteModule::shape(kit::kModuleRectFilled, 0xFF2060E0, 40, 96),
               kit::SpriteModule::shape(kit::kModuleRectFilled, 0xFF20E060, 40, 48)};
  s.addFrame({{0, -20, -96}}, {{-20, -96, 40, 96}});  // 0 standing
  s.addFrame({{1, -20, -48}}, {{-20, -48, 40, 48}});  // 1 low
  auto low = [](int32_t a) { return (a >= 11 && a <= 14) || a == 19; };
  for (int32_t a = 0; a < 300; ++a) {
    const int32_t f = low(a) ? 1 : 0;
    if (a == 186)
      s.addAnimation({{f, 4}, {f, 4}, {f, 4}});
    else
      s.addAnimation({{f, 2}, {f, 2}});
  }
  return kit::writeSprite(s);
}

class HeroTest : public ActorTest {
 protected:
  void SetUp() override {
    ActorTest::SetUp();
    installCosineTable();
    cGame::viewRect = newBox(0, 0, 799, 479);
    // A flat floor: rows 0-9 empty, rows 10-11 solid (20), 40 columns.
    floor();
    cGame::gameState = GS_PLAY;
    cGame::stateFrames = 1;  // not a fidget frame (every 40th)
    cGame::sfxEnabled = true;
    cGame::musicEnabled = true;
    hero = makeHero(480, 479);
  }

  static cSprite* heroHandle() { return spriteHandle(heroSpriteBytes()); }
  // A sprite handle over the sprite these bytes hold.
  static cSprite* spriteHandle(const std::vector<uint8_t>& bytes) {
    ByteArray* data = ByteArray::newArray(static_cast<int32_t>(bytes.size()));
    std::memcpy(data->elements(), bytes.data(), bytes.size());
    ASprite* s = newObject<ASprite>();
    EXPECT_TRUE(s->load(data, 0));
    cSprite* h = newObject<cSprite>();
    h->sprite = s;
    return h;
  }

  // A hero standing at (x, y) (its feet), facing right, with 100 health, as
  // cGame::player.
  cActor* makeHero(int32_t x, int32_t y) {
    cActor* a = actor(cActor::HERO, 1, 101);
    a->health = 100;
    a->sprite = heroHandle();
    a->anim = -1;
    cActor::setAnim(a, 0);
    place(a, x, y);
    cGame::player = a;
    return a;
  }
  static void place(cActor* a, int32_t x, int32_t y) {
    a->x = x;
    a->y = y;
    a->fx = x << 8;
    a->fy = y << 8;
    cActor::updateBoxes(a);
  }

  // Rows 0-9 empty, rows 10-11 of `ground`, `w` columns; then the cells.
  static void floor(const std::vector<std::vector<int32_t>>& cells = {}, int32_t w = 40,
                    int32_t ground = 20) {
    TileRows rows(12, std::vector<int32_t>(w, 0));
    for (int32_t r = 10; r < 12; ++r) rows[r].assign(w, ground);
    for (const auto& c : cells) rows[c[1]][c[0]] = c[2];
    setTileMap(rows);
  }

  // The keys of the next frame: held, and pressed in it.
  static void keys(int32_t heldMask, int32_t pressedMask = 0) {
    cGame::keysHeld = heldMask;
    cGame::keysPressed = pressedMask;
    cGame::keysReleased = 0;
  }

  // The sample and resolution a frame starts from, as the frame before left
  // them (the ground under a hero placed by hand).
  void settle() {
    cActor::resolveTileCollision(hero, true);
    cActor::updateBoxes(hero);
  }

  // One frame of the hero as the play frame runs it.
  void step() {
    cGame::updateActor(hero);
    cActor::updateAnimation(hero);
    cGame::stateFrames = cGame::stateFrames + 1;
  }
  void steps(int n) {
    for (int i = 0; i < n; ++i) step();
  }
  // One hero update alone (no physics, no animation step); its recorded calls.
  std::vector<std::string> update() {
    return callsOf([&] { cGame::updateHero(hero); });
  }

  static bool has(const std::vector<std::string>& calls, const std::string& prefix) {
    for (const std::string& c : calls)
      if (c.rfind(prefix, 0) == 0) return true;
    return false;
  }

  cActor* hero = nullptr;
};

}  // namespace gametest
