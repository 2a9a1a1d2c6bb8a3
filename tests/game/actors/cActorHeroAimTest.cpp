// Aiming and shooting: the aim-target search (the facing side, the types,
// the angle limit 14 against an enemy at 15, the levers' rule, the nearest
// first), and fireProjectile's angle steps for the hero and an enemy (the
// refused straight up and down, 225 degrees to 43), the head or middle of
// the target by its lock-on icon, and the bolt it fires with its rotated
// image.
#include "engine/math/FixedMath.h"
#include "tests/support/game/HeroTestSupport.h"

namespace gametest {
namespace {

constexpr int32_t kHeroX = 960, kHeroY = 479;

class HeroAim : public HeroTest {
 protected:
  void SetUp() override {
    HeroTest::SetUp();
    cGame::viewRect = newBox(0, 0, 1919, 575);
    cGame::cameraX = 560;
    cGame::cameraY = 0;
    place(hero, kHeroX, kHeroY);
    // The bolt's sprite (slot 24): animation 79, a 24 x 6 bar of two
    // colours; the icons' (slot 4): animation 50 on frames 183 and 184,
    // animation 2 on frame 0.
    kit::Sprite bolt;
    bolt.flags = kit::Sprite::kFrameRects | kit::Sprite::kMeasureBounds;
    bolt.modules = {kit::SpriteModule::shape(kit::kModuleRectFilled, 0xFFFFFF00, 12, 6),
                    kit::SpriteModule::shape(kit::kModuleRectFilled, 0xFFFF0000, 12, 6)};
    bolt.addFrame({{0, -12, -3}, {1, 0, -3}}, {{-12, -3, 24, 6}});
    for (int32_t a = 0; a < 80; ++a) bolt.addAnimation({{0, 1}});
    ObjectArray::set(cGame::sprites, 24, handleOf(bolt));
    kit::Sprite icons;
    icons.flags = kit::Sprite::kMeasureBounds;
    icons.modules = {kit::SpriteModule::shape(kit::kModuleRectFilled, 0xFFFFFFFF, 8, 8)};
    for (int32_t f = 0; f < 185; ++f) icons.addFrame({{0, -4, -4}});
    for (int32_t a = 0; a < 51; ++a)
      icons.addAnimation(a == 50 ? std::vector<kit::SpriteAFrame>{{183, 4}, {184, 4}}
                                 : std::vector<kit::SpriteAFrame>{{0, 4}});
    ObjectArray::set(cGame::sprites, 4, handleOf(icons));
    cActor::heroProjectile = nullptr;
    cActor::enemyProjectile = nullptr;
    // The targets': ten animations of a 10 x 20 frame on its feet.
    kit::Sprite body;
    body.flags = kit::Sprite::kFrameRects | kit::Sprite::kMeasureBounds;
    body.modules = {kit::SpriteModule::shape(kit::kModuleRectFilled, 0xFF8040C0, 10, 20)};
    body.addFrame({{0, -5, -20}}, {{-5, -20, 10, 20}});
    for (int32_t a = 0; a < 10; ++a) body.addAnimation({{0, 2}});
    targetSprite = handleOf(body);
  }
  cSprite* targetSprite = nullptr;

  // A listed actor of `type` whose feet are at (x, y), in the display list.
  cActor* target(int32_t type, int32_t x, int32_t y, int32_t anim = 0) {
    cActor* a = actor(type, 50 + cGame::actorCount, 100);
    a->sprite = targetSprite;
    a->anim = -1;
    cActor::setAnim(a, anim);
    place(a, x, y);
    cGame::addActor(a);
    cGame::buildDisplayLists();
    return a;
  }
  static IntArray* shootable() {
    IntArray* t = IntArray::newArray(7);
    const int32_t v[] = {85, 110, 100, 84, 86, 115, 130};
    for (int32_t i = 0; i < 7; ++i) IntArray::set(t, i, v[i]);
    return t;
  }
  cActor* aim(bool facingLeft, int32_t limit = 14) {
    cActor::updateBoxes(hero);
    return cActor::findAimTarget(hero->x, hero->y, facingLeft, shootable(), hero, limit);
  }
  static int32_t middleY(cActor* a) {
    cActor::updateBoxes(a);
    return (IntArray::get(a->collisionBox, 1) + IntArray::get(a->collisionBox, 3)) / 2;
  }
  // The shooter's point: 6 over its box's middle.
  static int32_t shotY(cActor* shooter) { return middleY(shooter) - 6; }
  // Places t with its box's middle dx to the right of the shooter and dy
  // over its shooting point.
  static void placeAt(cActor* t, cActor* shooter, int32_t dx, int32_t dy) {
    place(t, shooter->x + dx, t->y);
    const int32_t want = shotY(shooter) - dy;
    place(t, t->x, t->y + want - middleY(t));
  }
  cActor* targetAt(int32_t type, cActor* shooter, int32_t dx, int32_t dy) {
    cActor* t = target(type, shooter->x + dx, kHeroY);
    placeAt(t, shooter, dx, dy);
    cGame::buildDisplayLists();
    return t;
  }
  // An enemy shooter (110) with the hero's box at the hero's place.
  cActor* enemyShooter() {
    cActor* s = target(110, kHeroX, kHeroY);
    s->sprite = hero->sprite;
    cActor::setAnim(s, 0);
    cActor::updateBoxes(s);
    return s;
  }
};

// The target's box is 20 high on its feet: its middle 10 over them.
TEST_F(HeroAim, TheAngleLimitIs14And15IsSkippedEvenWhenNearest) {
  // The first rise over 256 pixels whose angle is 14, and 15.
  auto riseFor = [](int32_t angle) {
    for (int32_t dy = 0; dy < 256; ++dy)
      if (FixedMath::atan2(256, dy) == angle) return dy;
    return -1;
  };
  const int32_t at14 = riseFor(14), at15 = riseFor(15);
  ASSERT_GT(at14, 0);
  ASSERT_GT(at15, at14);
  struct Case {
    int32_t rise;
    bool taken;
  };
  for (const Case& c : {Case{at14, true}, Case{at15, false}}) {
    cGame::removeAllActors();
    cGame::player = hero;
    // The target's middle `rise` over the shooting point.
    cActor* near = targetAt(85, hero, 256, c.rise);
    cActor* far = targetAt(85, hero, 600, 0);
    EXPECT_EQ(aim(false), c.taken ? near : far) << c.rise;
    // Also below the line.
    placeAt(near, hero, 256, -c.rise);
    EXPECT_EQ(aim(false), c.taken ? near : far) << -c.rise;
    // Without a limit the nearest is taken.
    placeAt(near, hero, 256, c.rise);
    EXPECT_EQ(aim(false, -1), near);
  }
}

TEST_F(HeroAim, TheSearch) {
  struct Spot {
    int32_t type, x, anim, param7, flags;
  };
  struct Case {
    const char* what;
    bool left;
    std::vector<Spot> spots;
    int32_t want;  // the index of the spot taken, -1 none
  };
  const Case cases[] = {
      {"the nearest", false, {{85, kHeroX + 300, 0, 0, 0}, {110, kHeroX + 200, 0, 0, 0}}, 1},
      {"behind the aimer: skipped", false, {{85, kHeroX - 100, 0, 0, 0}, {85, kHeroX + 400, 0, 0, 0}}, 1},
      {"facing left", true, {{85, kHeroX - 100, 0, 0, 0}, {85, kHeroX + 50, 0, 0, 0}}, 0},
      {"at the aimer's x counts both ways", true, {{85, kHeroX, 0, 0, 0}}, 0},
      {"not a shootable type", false, {{39, kHeroX + 100, 0, 0, 0}}, -1},
      {"hidden", false, {{85, kHeroX + 100, 0, 0, 0x20 | 0x10}, {86, kHeroX + 300, 0, 0, 0}}, 1},
      {"a lever in 4 set to 4", false, {{84, kHeroX + 100, 4, 4, 0}}, 0},
      {"a lever in 6 set to 6", false, {{84, kHeroX + 100, 6, 6, 0}}, 0},
      {"a lever in 4 set to 6", false, {{84, kHeroX + 100, 4, 6, 0}}, -1},
      {"a lever in 5 set to 5", false, {{84, kHeroX + 100, 5, 5, 0}}, -1},
      {"out of view", false, {{85, 1930, 0, 0, 0x10}}, -1},
  };
  for (const Case& c : cases) {
    cGame::removeAllActors();
    cGame::player = hero;
    std::vector<cActor*> made;
    for (const Spot& s : c.spots) {
      cActor* a = targetAt(s.type, hero, s.x - kHeroX, 0);
      cActor::setAnim(a, s.type == 84 ? 0 : s.anim);
      if (s.type == 84) {
        a->params = ShortArray::newArray(8);
        ShortArray::set(a->params, 7, static_cast<int16_t>(s.param7));
        a->anim = s.anim;
      }
      a->flags = s.flags;
      made.push_back(a);
    }
    cGame::buildDisplayLists();
    EXPECT_EQ(aim(c.left), c.want < 0 ? nullptr : made[c.want]) << c.what;
  }
}

// fireProjectile by the angle to the target.
TEST_F(HeroAim, AngleSteps) {
  struct Case {
    const char* what;
    bool byHero, fire, startLeft;
    int32_t dx, dy;  // the target's middle from the shooting point (up positive)
    int32_t anim;    // -1: refused, the animation kept
    bool facing;
  };
  const Case cases[] = {
      {"straight ahead, firing", true, true, false, 300, 0, 164, false},
      {"straight ahead, aiming", true, false, true, 300, 0, 169, false},
      {"30 degrees up", true, true, false, 300, 173, 165, false},
      {"60 up", true, false, false, 100, 173, 171, false},
      {"30 down: still ahead", true, false, false, 300, -173, 169, false},
      {"45 down", true, false, false, 200, -200, 168, false},
      {"to the left, 30 up", true, false, false, -300, 173, 170, true},
      {"to the left, 60 down", true, true, false, -100, -173, 163, true},
      {"to the left, 78 down", true, true, false, -40, -200, 162, true},
      {"straight up (90): refused, facing right", true, true, true, 0, 200, -1, false},
      {"straight down (270): refused, facing right", true, true, true, 0, -200, -1, false},
      {"an enemy, 45 down-left (225): 43", false, true, true, -200, -200, 43, false},
      {"an enemy, to the right", false, false, false, 300, 0, 44, true},
  };
  for (const Case& c : cases) {
    cGame::removeAllActors();
    cGame::player = hero;
    cActor* shooter = c.byHero ? hero : enemyShooter();
    cActor::setAnim(shooter, 7);
    shooter->facing = c.startLeft;
    cActor::updateBoxes(shooter);
    cActor* t = targetAt(85, shooter, c.dx, c.dy);
    t->child = cActor::spawn(t, cActor::ATTACHED_ICON, 4, 50, 302);  // the lock-on ring: the middle
    cActor* kept = newObject<cActor>();
    cActor::heroProjectile = kept;
    cActor::enemyProjectile = kept;
    cActor* bolt = cActor::fireProjectile(shooter, t, c.byHero, c.fire);
    EXPECT_EQ(shooter->anim, c.anim < 0 ? 7 : c.anim) << c.what;
    EXPECT_EQ(shooter->facing, c.facing) << c.what;
    EXPECT_EQ(bolt != nullptr, c.fire && c.anim >= 0) << c.what;
    cActor* last = c.byHero ? cActor::heroProjectile.get() : cActor::enemyProjectile.get();
    EXPECT_EQ(last, bolt ? bolt : kept) << c.what;
  }
}

TEST_F(HeroAim, WithoutTheLockOnRingTheHeroAimsAtTheHead) {
  // 20 to the right, the middle at the shooting point: the middle is
  // straight ahead (164), the head 15 higher (10 + 5) 36 degrees up (165).
  struct Case {
    int32_t iconAnim;  // -1: no icon
    bool byHero;
    int32_t anim;
  };
  for (const Case& c : {Case{50, true, 164}, Case{-1, true, 165}, Case{2, true, 165},
                        Case{-1, false, 44}}) {
    cGame::removeAllActors();
    cGame::player = hero;
    cActor* shooter = c.byHero ? hero : enemyShooter();
    cActor* t = targetAt(85, shooter, 20, 0);
    if (c.iconAnim >= 0) t->child = cActor::spawn(t, cActor::ATTACHED_ICON, 4, c.iconAnim, 302);
    cActor::fireProjectile(shooter, t, c.byHero, true);
    EXPECT_EQ(shooter->anim, c.anim) << c.iconAnim << " " << c.byHero;
  }
}

TEST_F(HeroAim, TheBolt) {
  for (bool byHero : {true, false}) {
    cGame::removeAllActors();
    cGame::player = hero;
    cActor::heroProjectileImage = nullptr;
    cActor::enemyProjectileImage = nullptr;
    cActor* shooter = byHero ? hero : enemyShooter();
    // 45 degrees up to the right.
    cActor* t = targetAt(85, shooter, 200, 200);
    t->child = cActor::spawn(t, cActor::ATTACHED_ICON, 4, 50, 302);
    const int32_t listed = cGame::actorCount;
    cActor* bolt = cActor::fireProjectile(shooter, t, byHero, true);
    ASSERT_NE(bolt, nullptr);
    EXPECT_EQ(int32_t{cGame::actorCount}, listed + 1) << "in the actor list";
    EXPECT_EQ(bolt->type, -2);
    EXPECT_EQ(bolt->sprite, ObjectArray::get(cGame::sprites, 24));
    EXPECT_EQ(bolt->anim, 79);
    EXPECT_EQ(bolt->layer, 100);
    EXPECT_EQ(bolt->flags, 0x10);
    EXPECT_EQ(bolt->aiState, byHero ? 4 : 2);
    EXPECT_FALSE(bolt->facing);
    EXPECT_EQ(bolt->x, kHeroX);
    EXPECT_EQ(bolt->y, shotY(shooter));
    const int32_t a = FixedMath::atan2(200, 200);
    EXPECT_EQ(a, 32);
    EXPECT_EQ(bolt->vx, FixedMath::cos(32) * 7680 >> 8);
    EXPECT_EQ(bolt->vy, -bolt->vx);
    EXPECT_GT(bolt->vx, 5000);
    ASSERT_NE(bolt->data, nullptr);
    ASSERT_EQ(bolt->data->length, 14);
    EXPECT_EQ(IntArray::get(bolt->data, 0), kHeroX * 256);
    EXPECT_EQ(IntArray::get(bolt->data, 1), shotY(shooter) * 256);
    EXPECT_EQ(IntArray::get(bolt->data, 3), 32);
    ASSERT_NE(bolt->refs, nullptr);
    EXPECT_EQ(bolt->refs->length, 1);
    // The 24 x 6 frame turned in a square of 30.
    EXPECT_EQ(IntArray::get(bolt->data, 6), 30);
    EXPECT_EQ(IntArray::get(bolt->data, 7), 30);
    IntArray* image = byHero ? cActor::heroProjectileImage.get() : cActor::enemyProjectileImage.get();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->length, 900);
    EXPECT_EQ(byHero ? cActor::enemyProjectileImage.get() : cActor::heroProjectileImage.get(), nullptr);
    EXPECT_EQ(byHero ? cActor::heroProjectile.get() : cActor::enemyProjectile.get(), bolt);
  }
}

TEST_F(HeroAim, TheRotatedImage) {
  cActor* bolt = cActor::spawn(nullptr, -2, 24, 79, 100);
  bolt->data = IntArray::newArray(14);
  for (int32_t angle : {0, 64, 32, 200}) {
    IntArray::set(bolt->data, 3, angle);
    IntArray* image = cActor::buildRotatedFrameImage(bolt);
    ASSERT_NE(image, nullptr) << angle;
    ASSERT_EQ(image->length, 900);
    int32_t lit = 0, keyed = 0;
    for (int32_t i = 0; i < 900; ++i) {
      const uint32_t p = static_cast<uint32_t>(IntArray::get(image, i));
      if (p != 0) ++lit;
      if ((p & 0xFFFFFFu) == 0xFF00FFu) ++keyed;
    }
    EXPECT_EQ(keyed, 0) << "the key colour is cleared, " << angle;
    EXPECT_GT(lit, 100) << angle;
    EXPECT_LT(lit, 200) << angle;
    EXPECT_EQ(IntArray::get(bolt->data, 6), 30);
  }
  // Turned by 0 the frame lies along x from the turning point (its left
  // end, halfway down), where the offsets count from: both colours on the
  // row of the point, the first half yellow.
  IntArray::set(bolt->data, 3, 0);
  IntArray* image = cActor::buildRotatedFrameImage(bolt);
  const int32_t ox = IntArray::get(bolt->data, 4), oy = IntArray::get(bolt->data, 5);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(static_cast<uint32_t>(IntArray::get(image, (0 - oy) * 30 + (2 - ox))) & 0xFFFFFFu, 0xFFFF00u);
  EXPECT_EQ(static_cast<uint32_t>(IntArray::get(image, (0 - oy) * 30 + (20 - ox))) & 0xFFFFFFu, 0xFF0000u);

  // A frame the sprite does not have: null, the data kept.
  bolt->anim = 90;
  IntArray::set(bolt->data, 6, 7);
  EXPECT_EQ(cActor::buildRotatedFrameImage(bolt), nullptr);
  EXPECT_EQ(IntArray::get(bolt->data, 6), 7);
  bolt->data = nullptr;
  bolt->anim = 79;
  EXPECT_EQ(cActor::buildRotatedFrameImage(bolt), nullptr);
}

}  // namespace
}  // namespace gametest
