// Enemy damage, death and drops: the hurt and dying animations by type and
// power mode around each threshold, debug mode, the hit effect and sounds,
// the hit streak, the kill count by actor and the seeded drops.
#include <set>

#include "engine/sprite/ASprite.h"
#include "game/actors/ActorSupport.h"
#include "runtime/lang/java_lang_System.h"
#include "runtime/util/java_util_Random.h"
#include "tests/support/game/EventTestSupport.h"

namespace gametest {
namespace {

using S = std::vector<std::string>;

class EnemyDamageTest : public EventTest {
 protected:
  void SetUp() override {
    EventTest::SetUp();
    handle(32);
    handle(40);
    ObjectArray::set(cGame::levelSprites, 7, testSprite());
    cActor* h = hero();
    h->collisionBox = newBox(390, 260, 409, 299);  // centre 399
    IntArray::set(cGame::levelStats, 0, 0);
  }

  // An enemy of `type` from level parameters (its health, data, stamps and
  // switches as a level makes them), with parameter 7 and the drop table.
  cActor* enemy(int32_t type, int32_t id = 30, int32_t p7 = 0, std::vector<int32_t> drops = {}) {
    std::vector<int32_t> more(16, 0);
    more[0] = p7;
    for (size_t i = 0; i < drops.size(); ++i) more[10 + i] = drops[i];
    cActor* a = fromParams(record(type, id, 600, 300, 0, 0, more));
    a->sprite = handle();
    return a;
  }

  static std::vector<cActor*> listedOfType(int32_t type) {
    std::vector<cActor*> out;
    for (int32_t i = 0; i < cGame::actorCount; ++i) {
      cActor* a = static_cast<cActor*>(ObjectArray::get(cGame::actors, i));
      if (a && a->type == type) out.push_back(a);
    }
    return out;
  }
  // A sprite of three palettes.
  static ASprite* paletteSprite() {
    kit::Sprite s;
    s.flags = kit::Sprite::kImageBlock;
    s.modules = {kit::SpriteModule::shape(kit::kModuleRectFilled, 0xFFFF0000, 10, 20)};
    s.palettes = {{0xFF000000, 0xFFFFFFFF}, {0xFF000000, 0xFFFF0000}, {0xFF000000, 0xFF00FF00}};
    s.addFrame({{0, 0, 0}});
    s.addAnimation({{0, 1}});
    return loadedSprite(s);
  }
  static int64_t now() { return java_lang_System::currentTimeMillis(); }
  static int32_t kills() { return IntArray::get(cGame::levelStats, 0); }
};

TEST_F(EnemyDamageTest, HurtAndDyingAnimationsByTypeAndPowerMode) {
  struct Row {
    const char* what;
    int32_t type, power, health, anim, damage, p7;
    int32_t outHealth, outAnim, kills;
    S calls;  // besides the hit effect's
  };
  const Row rows[] = {
      // soldier: the stagger as health crosses 70 % (700)
      {"soldier to 700", 85, 0, 1000, 0, 300, 0, 700, 10, 0, {"play 56"}},
      {"soldier to 701", 85, 0, 1000, 0, 299, 0, 701, 11, 0, {"play 56"}},
      {"soldier 701 to 700", 85, 0, 701, 0, 1, 0, 700, 10, 0, {"play 56"}},
      {"soldier below", 85, 0, 700, 0, 50, 0, 650, 11, 0, {"play 56"}},
      {"soldier staggered", 85, 0, 650, 10, 50, 0, 600, 10, 0, {"play 56"}},
      {"soldier from 39", 85, 0, 650, 39, 50, 0, 600, 11, 0, {"play 56"}},
      {"soldier no stagger", 85, 0, 1000, 0, 300, 0x10, 700, 11, 0, {"play 56"}},
      {"soldier killed", 85, 0, 50, 11, 50, 0, 0, 11, 1, {"play 56"}},
      {"weak soldier to 700", 86, 0, 1000, 0, 300, 0, 700, 10, 0, {}},
      {"weak soldier power 2", 86, 2, 1000, 0, 1, 0, 0, 16, 1, {}},
      {"soldier power 2", 85, 2, 1000, 0, 1, 0, 0, -1, 1, {"play 56"}},
      // patrol soldier: a quarter (250)
      {"patrol", 130, 0, 1000, 0, 50, 0, 950, 110, 0, {"play 56"}},
      {"patrol 251 to 250", 130, 0, 251, 0, 1, 0, 250, 124, 0, {"play 56"}},
      {"patrol 250", 130, 0, 250, 0, 1, 0, 249, 115, 0, {"play 56"}},
      {"patrol power 1", 130, 1, 1000, 0, 50, 0, 250, 115, 0, {"play 56"}},
      {"patrol power 2", 130, 2, 1000, 0, 50, 0, 950, 129, 0, {"play 56"}},
      // heavy soldier: twice the damage, 30 % (300)
      {"heavy", 100, 0, 1000, 0, 50, 0, 900, 5, 0, {"play 56"}},
      {"heavy to 250", 100, 0, 350, 0, 50, 0, 250, 3, 0, {"play 56"}},
      {"heavy to 300", 100, 0, 400, 0, 50, 0, 300, 3, 0, {"play 56"}},
      {"heavy to 302", 100, 0, 402, 0, 50, 0, 302, 5, 0, {"play 56"}},
      {"heavy killed", 100, 0, 50, 0, 25, 0, 0, 6, 1, {"play 56"}},
      // 121
      {"121", 121, 0, 100, 0, 50, 0, 50, 0, 0, {"play 56"}},
      {"121 killed", 121, 0, 50, 0, 50, 0, 0, 0, 1, {"play 56"}},
      // elite soldier: twice the damage
      {"elite", 136, 0, 1000, 0, 50, 0, 900, 6, 0, {"play 56"}},
      {"elite killed", 136, 0, 100, 0, 50, 0, 0, 7, 1, {}},
      // mount creature: half (500) on an even frame
      {"mount to 500", 140, 0, 1000, 0, 500, 0, 500, 7, 0, {}},
      {"mount 501 to 500", 140, 0, 501, 0, 1, 0, 500, 7, 0, {}},
      {"mount 500", 140, 0, 500, 0, 1, 0, 499, 15, 0, {}},
      {"mount from 13", 140, 0, 1000, 13, 500, 0, 500, 15, 0, {}},
      {"mount killed", 140, 0, 10, 0, 10, 0, 0, 8, 1, {}},
      // any other type
      {"other", 39, 0, 20, 0, 10, 0, 10, 0, 0, {}},
      {"other killed", 39, 0, 10, 0, 10, 0, 0, 0, 1, {}},
      {"already dead", 39, 0, 0, 0, 10, 0, 0, 0, 1, {}},
  };
  for (const Row& r : rows) {
    cActor::heroPowerMode = r.power;
    cGame::stateFrames = 4;
    IntArray::set(cGame::levelStats, 0, 0);
    cActor* e = enemy(r.type, 30, r.p7);
    e->health = r.health;
    e->anim = r.anim;
    const S calls = shortCalls([&] { cActor::damageEnemy(e, r.damage); });
    EXPECT_EQ(calls, r.calls) << r.what;
    EXPECT_EQ(e->health, r.outHealth) << r.what;
    if (r.outAnim >= 0) {
      EXPECT_EQ(e->anim, r.outAnim) << r.what;
    }
    EXPECT_EQ(kills(), r.kills) << r.what;
  }
  // The soldier in power mode 1 or 2 falls (16) seven times in ten, else 21.
  std::set<int32_t> seen;
  cActor::heroPowerMode = 1;
  for (int i = 0; i < 40; ++i) {
    cActor* e = enemy(85);
    cActor::damageEnemy(e, 1);
    seen.insert(e->anim);
  }
  EXPECT_EQ(seen, (std::set<int32_t>{16, 21}));
  // An odd frame gives the mount creature its plain hurt animation.
  cActor::heroPowerMode = 0;
  cGame::stateFrames = 5;
  cActor* mount = enemy(140);
  cActor::damageEnemy(mount, 500);
  EXPECT_EQ(mount->anim, 15);
}

TEST_F(EnemyDamageTest, PowerModeTimeDebugModeAndTheHeavySoldiersGround) {
  // Power mode 1 ends the power time for a soldier with parameter 7 bit 8.
  cActor::heroPowerMode = 1;
  for (int32_t p7 : {0, 0x08}) {
    cActor::heroPowerTime = 90;
    cActor::damageEnemy(enemy(85, 30, p7), 1);
    EXPECT_EQ(cActor::heroPowerTime, p7 ? 0 : 90) << p7;
  }
  // The patrol soldier at a quarter or below in power mode 1 dies only when
  // the last hit is more than 198 ms old.
  for (int64_t age : {198, 199}) {
    cActor* e = enemy(130);
    e->health = 250;
    Long64Array::set(e->timeStamps, 0, now() - age);
    cActor::damageEnemy(e, 10);
    EXPECT_EQ(e->health, age > 198 ? 0 : 240) << age;
  }
  // Debug mode: any hit kills.
  cActor::heroPowerMode = 0;
  cGame::cheatDebug = true;
  for (int32_t type : {85, 130, 100, 136, 39}) {
    IntArray::set(cGame::levelStats, 0, 0);
    cActor* e = enemy(type);
    cActor::damageEnemy(e, 1);
    EXPECT_EQ(e->health, 0) << type;
    EXPECT_EQ(kills(), 1) << type;
  }
  cGame::cheatDebug = false;
  // The dying heavy soldier looks for ground 120 pixels ahead of it or
  // behind it by its facing, one row below its feet.
  for (bool facing : {false, true}) {
    cActor* e = enemy(100);
    e->facing = facing;
    e->health = 10;
    cActor::damageEnemy(e, 10);
    EXPECT_EQ(e->anim, 6);
    EXPECT_EQ(BoolArray::get(e->switches, 3),
              cGame::getCollisionCell((facing ? 480 : 720) / 48, 300 / 48 + 1) >= 12);
  }
}

TEST_F(EnemyDamageTest, TheHitEffectBySeedAndFacingAndThePalettes) {
  struct Row {
    int64_t seed;
    int32_t x;
    bool facing;
  };
  for (const Row r : {Row{1, 398, true}, Row{2, 399, false}, Row{12345, 500, false}}) {
    cGame::random()->setSeed(r.seed);
    java_util_Random* same = newObject<java_util_Random>(r.seed);
    const int32_t anim = actors::jrem(actors::jabs(same->nextInt()), 7);
    const size_t before = listedOfType(cActor::DEATH_EFFECT).size();
    cActor* e = enemy(39);
    e->x = r.x;
    e->health = 100;
    cActor::damageEnemy(e, 1);
    const std::vector<cActor*> effects = listedOfType(cActor::DEATH_EFFECT);
    ASSERT_EQ(effects.size(), before + 1);
    cActor* fx = effects.back();
    EXPECT_EQ(fx->anim, anim) << r.seed;
    EXPECT_EQ(fx->facing, r.facing) << r.x;
    EXPECT_EQ(std::vector<int32_t>({fx->x, fx->y, fx->layer, fx->flags & 0x10}),
              std::vector<int32_t>({r.x, 300, 201, 0x10}));
    EXPECT_EQ(fx->sprite, ObjectArray::get(cGame::sprites, 32));
    EXPECT_EQ(cActor::lastSpawned, nullptr);
  }
  // Palette 0 for the hit effect's sprite and the impact effects' with the
  // hit effects on; type 121 takes palettes 1 and 2; nothing while off.
  ASprite* effect = paletteSprite();
  ASprite* pool = paletteSprite();
  static_cast<cSprite*>(ObjectArray::get(cGame::sprites, 32))->sprite = effect;
  ObjectArray::set(cGame::levelSprites, 7, pool);
  cActor::createEffectPool();
  struct Look {
    int32_t type;
    bool off;
    int32_t effectPalette, poolPalette;
  };
  for (const Look l : {Look{39, false, 0, 0}, Look{121, false, 1, 2}, Look{121, true, 2, 2},
                       Look{85, true, 2, 2}}) {
    cActor::hitEffectsOff = l.off;
    effect->currentPalette = 2;
    pool->currentPalette = 2;
    cActor* e = enemy(l.type);
    e->health = 500;
    cActor::damageEnemy(e, 1);
    EXPECT_EQ(effect->currentPalette, l.effectPalette) << l.type << " " << l.off;
    EXPECT_EQ(pool->currentPalette, l.poolPalette) << l.type << " " << l.off;
  }
  cActor::hitEffectsOff = false;
  // A negative animation (random 7 of the smallest int) makes no effect.
  const size_t before = listedOfType(cActor::DEATH_EFFECT).size();
  cActor::spawnDeathEffect(enemy(39), 97, 32, -2);
  EXPECT_EQ(listedOfType(cActor::DEATH_EFFECT).size(), before);
  EXPECT_EQ(cActor::lastSpawned, nullptr);
  // The impact effects come with the hit effects only.
  cActor::createEffectPool();
  for (bool off : {true, false}) {
    cActor::hitEffectsOff = off;
    cActor::clearEffectPool();
    cActor::damageEnemy(enemy(39), 1);
    EXPECT_EQ(cActor::effectCount, off ? 0 : 2) << off;
  }
  cActor::hitEffectsOff = false;
}

TEST_F(EnemyDamageTest, TheHitStreakCountsHitsUnder1500ms) {
  for (int64_t gap : {1499, 1500}) {
    cActor* e = enemy(85);
    IntArray::set(e->data, 1, 4);
    Long64Array::set(e->timeStamps, 0, now() - gap);
    cActor::damageEnemy(e, 10);
    EXPECT_EQ(IntArray::get(e->data, 1), gap < 1500 ? 5 : 0) << gap;
    EXPECT_EQ(Long64Array::get(e->timeStamps, 0), now());
  }
  // The heavy soldier keeps no streak (it has no stamps).
  cActor* heavy = enemy(100);
  cActor::damageEnemy(heavy, 10);
  EXPECT_EQ(heavy->timeStamps, nullptr);
  EXPECT_EQ(heavy->health, 980);
}

TEST_F(EnemyDamageTest, KillsAreCountedOncePerActorWhateverTheirIds) {
  cActor* first = enemy(39, -1);
  cActor* second = enemy(39, -1);
  cActor::countKill(first);
  cActor::countKill(second);
  EXPECT_EQ(kills(), 2) << "two arena enemies of id -1";
  cActor::countKill(first);
  first->health = 30;
  cActor::damageEnemy(first, 50);
  EXPECT_EQ(kills(), 2) << "one enemy counted once";
  EXPECT_EQ(first->health, 0);
  cActor* third = enemy(39, 44);
  cActor::countKill(third);
  EXPECT_EQ(kills(), 3);
  EXPECT_EQ(cActor::lastKillId, 44);
}

TEST_F(EnemyDamageTest, SeededDropsOfEachKind) {
  struct Row {
    std::vector<int32_t> drops;  // parameters 17-22
    std::vector<int32_t> kinds;  // the pickups' animations
  };
  const Row rows[] = {
      {{3, 100, 0, 0, 0, 0}, {0, 0, 0}},
      {{0, 0, 3, 100, 0, 0}, {1, 1, 1}},
      {{0, 0, 0, 0, 3, 100}, {2, 2, 2}},
      {{1, 100, 2, 100, 1, 100}, {0, 1, 1, 2}},
      {{0, 100, 3, 0, 0, 0}, {}},
      {{-2, 100, 0, 0, 0, 0}, {}},
  };
  for (const Row& r : rows) {
    const size_t before = listedOfType(cActor::DROPPED_PICKUP).size();
    cActor* e = enemy(39, 30, 0, r.drops);
    cActor::countKill(e);
    std::vector<cActor*> drops = listedOfType(cActor::DROPPED_PICKUP);
    drops.erase(drops.begin(), drops.begin() + static_cast<long>(before));
    std::vector<int32_t> kinds;
    for (cActor* p : drops) {
      kinds.push_back(p->anim);
      EXPECT_GE(p->x, 560);
      EXPECT_LE(p->x, 639);
      EXPECT_GE(p->y, 220);
      EXPECT_LE(p->y, 299);
      EXPECT_EQ(p->flags & 0x10, 0x10);
      EXPECT_EQ(p->layer, 200);
      EXPECT_EQ(p->sprite, ObjectArray::get(cGame::sprites, 40));
      ASSERT_NE(p->data, nullptr);
      EXPECT_EQ(std::vector<int32_t>({IntArray::get(p->data, 0), IntArray::get(p->data, 1),
                                      IntArray::get(p->data, 2)}),
                std::vector<int32_t>({10, 76800, 100}));
    }
    EXPECT_EQ(kinds, r.kinds);
  }
  // The same seed gives the same drops: chance 50 of 8.
  std::vector<int32_t> xs[2];
  for (int run = 0; run < 2; ++run) {
    cGame::random()->setSeed(99);
    const size_t before = listedOfType(cActor::DROPPED_PICKUP).size();
    cActor::countKill(enemy(39, 30, 0, {8, 50, 0, 0, 0, 0}));
    const std::vector<cActor*> drops = listedOfType(cActor::DROPPED_PICKUP);
    for (size_t i = before; i < drops.size(); ++i) xs[run].push_back(drops[i]->x);
  }
  EXPECT_EQ(xs[0], xs[1]);
  EXPECT_GT(xs[0].size(), 0u);
  EXPECT_LT(xs[0].size(), 8u);
}

TEST_F(EnemyDamageTest, AFullActorListStopsTheDrops) {
  const int32_t saved = cGame::maxObjects;
  cGame::maxObjects = cGame::actorCount + 1;
  cActor* e = enemy(39, 30, 0, {3, 100, 3, 100, 0, 0});
  cActor::countKill(e);
  EXPECT_EQ(listedOfType(cActor::DROPPED_PICKUP).size(), 1u) << "one free slot, one pickup";
  EXPECT_EQ(kills(), 1);
  cGame::maxObjects = saved;
}

}  // namespace
}  // namespace gametest
