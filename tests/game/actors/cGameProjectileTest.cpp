// The bolt (type -2) over small fixtures: the slow zone around the hero
// (÷6 once inside toward a facing or still hero, ×6 once on leaving, the
// prompt), the strike back by the hero's slash, the hit on the hero, the
// removal rule with the carried enemy and both bolt references, and the
// thrown object's test point.
#include <algorithm>

#include "kit/Sprite.h"
#include "tests/support/game/EventTestSupport.h"
#include "tests/support/game/TileMapSupport.h"

namespace gametest {
namespace {

constexpr int32_t kSlowed = 6;

class ProjectileTest : public EventTest {
 protected:
  void SetUp() override {
    EventTest::SetUp();
    installCosineTable();
    cActor* h = hero();
    h->anim = 5;
    h->collisionBox = newBox(390, 260, 410, 300);  // centre (400, 280)
    setTileMap(60, 30, 0, {{12, 5, 11}, {13, 5, 10}});
    setView(0, 0);
    cActor::heroProjectile = nullptr;
    cActor::enemyProjectile = nullptr;
  }
  void TearDown() override {
    cActor::heroProjectile = nullptr;
    cActor::enemyProjectile = nullptr;
    EventTest::TearDown();
  }

  static void setView(int32_t left, int32_t top) {
    IntArray* v = cGame::viewRect;
    IntArray::set(v, 0, left);
    IntArray::set(v, 1, top);
    IntArray::set(v, 2, left + 800);
    IntArray::set(v, 3, top + 480);
  }

  // A listed enemy bolt at (x, y) flying at (vx, vy), angle `angle`.
  static cActor* bolt(int32_t x, int32_t y, int32_t vx, int32_t vy, int32_t aiState = 2,
                      int32_t angle = 128) {
    cActor* b = actor(cActor::PROJECTILE, -1);
    b->aiState = aiState;
    b->x = x;
    b->y = y;
    b->fx = x << 8;
    b->fy = y << 8;
    b->vx = vx;
    b->vy = vy;
    b->data = IntArray::newArray(14);
    b->refs = ObjectArray::newArray(1);
    IntArray::set(b->data, 0, x << 8);
    IntArray::set(b->data, 1, y << 8);
    IntArray::set(b->data, 3, angle);
    for (int32_t i = 8; i < 14; ++i) IntArray::set(b->data, i, -1000);
    cGame::addActor(b);
    if (aiState == 4)
      cActor::heroProjectile = b;
    else
      cActor::enemyProjectile = b;
    return b;
  }
  static bool isListed(cActor* a) {
    for (int32_t i = 0; i < cGame::actorCount; ++i)
      if (ObjectArray::get(cGame::actors, i) == a) return true;
    return false;
  }

  // A hero sprite whose slash 97 shows, on its frame 2, rectangle 1 at
  // (-10, -60) 60 x 40 (left -10, top -60, right 50, bottom -20).
  static cSprite* slashSprite() {
    kit::Sprite s;
    s.flags = kit::Sprite::kFrameRects | kit::Sprite::kMeasureBounds;
    s.modules = {kit::SpriteModule::shape(kit::kModuleRectFilled, 0xFFFF0000, 10, 20)};
    s.addFrame({{0, -5, -20}}, {{-10, -40, 20, 40}});
    s.addFrame({{0, -5, -20}}, {{-10, -40, 20, 40}, {-10, -60, 60, 40}});
    for (int32_t a = 0; a < 97; ++a) s.addAnimation({{0, 1}});
    s.addAnimation({{0, 1}, {0, 1}, {1, 1}});
    s.addAnimation({{0, 1}});
    return handleOf(s);
  }
};

TEST_F(ProjectileTest, SlowsOnceNearAFacingOrStillHeroAndRecoversOnLeaving) {
  struct Case {
    const char* what;
    int32_t boltX;
    bool heroFacing;  // 1: looks toward smaller x
    int32_t heroVx;
    bool slows;
  };
  // The tip (data[10]) is the test point; the bolt flies left (angle 128).
  const Case cases[] = {
      {"right of a hero facing right", 460, false, 512, true},
      {"left of a hero facing left", 340, true, 512, true},
      {"right of a hero running away left", 460, true, 512, false},
      {"right of a still hero looking away", 460, true, 0, true},
      {"at 80 pixels: outside", 480, false, 512, false},
      {"at 79 pixels", 479, false, 512, true},
  };
  for (const Case& c : cases) {
    cActor* h = cGame::player;
    h->facing = c.heroFacing;
    h->vx = c.heroVx;
    h->child = nullptr;
    cActor* b = bolt(c.boltX, 280, -7680, 0);
    cActor::stepSlowZone(b, c.boltX, 280, 6400, kSlowed);
    EXPECT_EQ(b->vx, c.slows ? -1280 : -7680) << c.what;
    EXPECT_EQ(IntArray::get(b->data, 2), c.slows ? kSlowed : 0) << c.what;
    EXPECT_EQ(h->child != nullptr, c.slows) << c.what;
    if (c.slows) {
      // Moved by the slowed speed from its exact position.
      EXPECT_EQ(b->x, c.boltX - 5) << c.what;
      EXPECT_EQ(h->child->anim, 32);
      EXPECT_EQ(h->child->y, 300 - 100 - 30) << "100 pixels above the hero, less the icon's lift";
      // Once: a second step inside keeps the slowed speed.
      cActor::stepSlowZone(b, c.boltX, 280, 6400, kSlowed);
      EXPECT_EQ(b->vx, -1280) << c.what;
      // Leaving: ×6 once, the mark 1, the prompt gone.
      cActor::stepSlowZone(b, c.boltX + 200, 280, 6400, kSlowed);
      EXPECT_EQ(b->vx, -7680) << c.what;
      EXPECT_EQ(IntArray::get(b->data, 2), 1) << c.what;
      EXPECT_EQ(h->child, nullptr) << c.what;
      cActor::stepSlowZone(b, c.boltX + 200, 280, 6400, kSlowed);
      EXPECT_EQ(b->vx, -7680) << c.what;
    }
    cGame::removeActor(b);
  }
}

TEST_F(ProjectileTest, TheZoneSumIsWideAndTheThrowTestsItsNextPosition) {
  // A test point 65536 pixels off (a still hero): dx² is 2^32, outside,
  // not wrapped to 0.
  cActor* b = bolt(400, 280, -7680, 0);
  cActor::stepSlowZone(b, 400 + 65536, 280, 6400, kSlowed);
  EXPECT_EQ(b->vx, -7680);
  // The thrown object: its next position (x - 30) is the test point.
  cActor* h = cGame::player;
  h->facing = false;
  h->vx = 0;
  cActor* t = bolt(400 + 170, 280, -7680, 0);  // next position 540: 140 from the centre
  cActor::stepThrownObject(t, 20164, 9);
  EXPECT_EQ(IntArray::get(t->data, 2), 9);
  EXPECT_EQ(t->vx, -1280);
}

TEST_F(ProjectileTest, AHeroSlashStrikesItBackAtFullSpeed) {
  cActor* h = cGame::player;
  h->sprite = slashSprite();
  h->facing = false;
  h->vx = 0;
  struct Case {
    const char* what;
    int32_t heroAnim, tipX, tipY;
    bool struck;
  };
  // The deflect rectangle: (390, 240) .. (450, 290), the bottom 10 lower.
  const Case cases[] = {
      {"97 inside", 97, 440, 250, true},
      {"98 inside", 98, 440, 250, true},
      {"in the lowered bottom", 97, 440, 289, true},
      {"below it", 97, 440, 292, false},
      {"another animation", 96, 440, 250, false},
  };
  for (const Case& c : cases) {
    h->anim = c.heroAnim;
    h->child = nullptr;
    cActor* b = bolt(c.tipX, c.tipY, -7680, 0);
    IntArray::set(b->data, 2, kSlowed);  // slowed already
    b->vx = -1280;
    for (int32_t i = 8; i < 14; i += 2) {
      IntArray::set(b->data, i, c.tipX);
      IntArray::set(b->data, i + 1, c.tipY);
    }
    const std::vector<std::string> calls = shortCalls([&] { cGame::updateProjectile(b); });
    if (c.struck) {
      EXPECT_EQ(b->aiState, 3) << c.what;
      EXPECT_EQ(b->vx, 7680) << c.what << ": negated and full speed again";
      EXPECT_EQ(IntArray::get(b->data, 2), 1) << c.what;
      EXPECT_NE(std::find(calls.begin(), calls.end(), "play 57"), calls.end()) << c.what;
    } else {
      EXPECT_EQ(b->aiState, 2) << c.what;
    }
    cGame::removeActor(b);
  }
}

TEST_F(ProjectileTest, AHitOnTheHeroRemovesTheBoltAndEndsItsUpdate) {
  cActor* h = cGame::player;
  h->facing = true;  // looking away, running: no slow down
  h->vx = 512;
  cActor* b = bolt(420, 280, -256, 0);
  for (int32_t i = 8; i < 14; i += 2) {
    IntArray::set(b->data, i, 405);
    IntArray::set(b->data, i + 1, 280);
  }
  const int32_t health = h->health;
  cGame::updateProjectile(b);
  EXPECT_LT(h->health, health) << "HIT from the bolt";
  EXPECT_FALSE(isListed(b));
  EXPECT_EQ(cActor::enemyProjectile, nullptr);
  EXPECT_EQ(IntArray::get(b->data, 8), 405) << "the probe points are not moved after the hit";
}

TEST_F(ProjectileTest, RemovalAtTheWidenedViewAndInSolidTiles) {
  cGame::player->x = 5000;  // far from every bolt
  cGame::player->collisionBox = newBox(4990, 260, 5010, 300);
  setView(500, 300);  // 500..1300 x 300..780: bolts stay in 100..1700 x 60..1020
  struct Case {
    const char* what;
    int32_t x, y;
    bool stays;
  };
  const Case cases[] = {
      {"left edge", 100, 500, true},     {"past it", 99, 500, false},
      {"right edge", 1700, 500, true},   {"past it", 1701, 500, false},
      {"top edge", 900, 60, true},       {"past it", 900, 59, false},
      {"bottom edge", 900, 1020, true},  {"past it", 900, 1021, false},
      {"a tile of 11", 12 * 48 + 5, 5 * 48 + 5, false},
      {"a tile of 10", 13 * 48 + 5, 5 * 48 + 5, true},
  };
  for (const Case& c : cases) {
    for (int32_t state : {3, 4}) {
      cActor* b = bolt(c.x, c.y, 0, 0, state);
      cActor::heroProjectile = b;
      cActor::enemyProjectile = b;
      cGame::updateProjectile(b);
      EXPECT_EQ(isListed(b), c.stays) << c.what << " " << state;
      EXPECT_EQ(cActor::heroProjectile == b, c.stays) << c.what;
      EXPECT_EQ(cActor::enemyProjectile == b, c.stays) << c.what << ": both references go";
      cGame::removeActor(b);
    }
  }
}

TEST_F(ProjectileTest, AHeroBoltCarriesItsEnemyAndTakesItAlong) {
  cGame::player->x = 5000;
  cGame::player->collisionBox = newBox(4990, 260, 5010, 300);
  setView(500, 300);
  cActor* b = bolt(1290, 300, 2560, 0, 4, 0);
  cActor* e = actor(cActor::SOLDIER, 30);
  e->fx = 1280 << 8;
  e->fy = 300 << 8;
  cGame::addActor(e);
  ObjectArray::set(b->refs, 0, e);
  cGame::updateProjectile(b);
  EXPECT_TRUE(e->freeze);
  EXPECT_EQ(e->x, 1290);
  EXPECT_EQ(e->y, 300);
  // Probe points: the bolt, its tip 49 ahead along angle 0, the middle.
  EXPECT_EQ(IntArray::get(b->data, 10), 1290 + 49);
  EXPECT_EQ(IntArray::get(b->data, 12), 1290 + 24);
  b->x = 1701;
  cGame::updateProjectile(b);
  EXPECT_FALSE(isListed(b));
  EXPECT_FALSE(isListed(e));
  EXPECT_EQ(cActor::heroProjectile, nullptr);
}

}  // namespace
}  // namespace gametest
