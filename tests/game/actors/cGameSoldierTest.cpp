// The sword soldier (type 85) on level 0's flat ground of the demo set, with
// a soldier sprite of the test's own in slot 24 (its frames known to the
// pixel) and the test's own cast: the patrol and its turn, the fight from
// sight to the hit, the counter and its finishers, the block by the hit
// streak, the parry, the leap over the hero, the zone guard, keeping
// distance, the soldiers gathering in a finisher, death and the kill, and
// the finisher kinds parameter 8 may hold.
#include <algorithm>
#include <optional>

#include "engine/math/FixedMath.h"
#include "engine/sprite/ASprite.h"
#include "game/actors/ActorPaintSupport.h"
#include "kit/Sprite.h"
#include "runtime/lang/java_lang_System.h"
#include "runtime/util/java_util_Random.h"
#include "tests/support/game/LevelTestSupport.h"
#include "tests/support/runtime/RuntimeContext.h"

namespace gametest {
namespace {

constexpr int32_t kHeroId = 1;
constexpr int32_t kGround = 383;  // the feet on level 0's ground row
constexpr int32_t kSoldierSlot = 24;

// The test's soldier sprite: a 36 x 84 body (rectangle 0 at the feet) in
// every frame; frame 1 adds the sword, rectangle 1, 40 x 20 in front of the
// body (the art looks toward -x: facing 0). Frames 2-138 are the body
// again. Every animation 0-153 shows frame 0 twice for 2 steps each, except:
// 6 and 8 (the strikes) frames 0, 1, 0 for 2, 1 and 2 steps (the sword on
// one step), and 39 (the leap) frames 0, 138, 0 for 2 steps each at x
// offsets 0, -40 and -80: the leap is 80 pixels. With `anims` fewer than 154
// the sprite ends there.
std::vector<uint8_t> soldierSprite(int32_t anims = 154) {
  kit::Sprite s;
  s.flags = kit::Sprite::kFrameRects | kit::Sprite::kMeasureBounds;
  s.modules = {kit::SpriteModule::shape(kit::kModuleRectFilled, 0xFF7A3CA8, 36, 84),
               kit::SpriteModule::shape(kit::kModuleRectFilled, 0xFF9098A0, 40, 20)};
  const kit::SpriteRect body{-18, -84, 36, 84};
  s.addFrame({{0, -18, -84}}, {body});
  s.addFrame({{0, -18, -84}, {1, -58, -56}}, {body, {-58, -56, 40, 20}});
  while (s.frames.size() < 139) s.addFrame({{0, -18, -84}}, {body});
  for (int32_t a = 0; a < anims; ++a) {
    if (a == 6 || a == 8)
      s.addAnimation({{0, 2}, {1, 1}, {0, 2}});
    else if (a == 39)
      s.addAnimation({{0, 2, 0, 0}, {138, 2, -40, 0}, {0, 2, -80, 0}});
    else
      s.addAnimation({{0, 2}, {0, 2}});
  }
  return kit::writeSprite(s);
}

struct Soldier {
  int32_t id = 2, x = 1600, anim = 0;
  bool facing = false;  // 1: looks toward +x
  int32_t p7 = 0, p8 = -1;
  int32_t zoneFrom = -200, zoneWidth = 400;  // parameters 10 and 11, from x
};

kit::ObjectRecord record(const Soldier& s) {
  std::vector<int32_t> r = {cActor::SOLDIER, s.id, s.x, kGround, 0, s.anim, s.facing ? 1 : 0,
                            s.p7, s.p8, -1, s.zoneFrom, s.zoneWidth};
  r.resize(23, 0);
  return kit::ObjectRecord{r};
}

class SoldierTest : public LevelTest {
 protected:
  void SetUp() override {}

  // Level 0 with the hero at heroX (facing 1: left) and these soldiers,
  // in play; the soldier sprite given.
  void play(int32_t heroX, bool heroFacing, const std::vector<Soldier>& soldiers,
            int32_t anims = 154) {
    hero = nullptr;
    std::vector<kit::ObjectRecord> cast = {
        kit::ObjectRecord{{0, kHeroId, heroX, kGround, 0, 0, heroFacing ? 1 : 0}}};
    for (const Soldier& s : soldiers) cast.push_back(record(s));
    playCast(cast, kSoldierSlot, soldierSprite(anims), &hero);
    ASSERT_TRUE(hero);
    face(hero, heroFacing);
    cActor::quickTimeKind = -1;
    cActor::quickTimeBusy = -1;
  }

  static cActor* soldier(int32_t id = 2) { return cGame::findActorById(id); }

  // One play frame with the hero's own frame held (the actor update only
  // clears the freeze).
  void frame() {
    if (hero) hero->freeze = true;
    ASSERT_TRUE(h.frame());
  }
  // The soldier's update alone, as the actor pass runs it.
  static void update(cActor* s) { cGame::updateActor(s); }

  // The animations the soldier takes, each once as it changes, over at most
  // `limit` frames or until `stop` holds.
  template <class Stop>
  std::vector<int32_t> anims(cActor* s, int limit, Stop stop) {
    std::vector<int32_t> seen = {s->anim};
    for (int f = 0; f < limit && !stop(); ++f) {
      frame();
      if (s->anim != seen.back()) seen.push_back(s->anim);
    }
    return seen;
  }

  // The animation and frame (the flip flag following the facing, as the
  // actor update leaves it), and the position; the boxes follow.
  static void pose(cActor* a, int32_t anim, int32_t frame = 0) {
    cActor::setAnim(a, anim);
    a->frame = frame;
    face(a, a->facing);
  }
  static void face(cActor* a, bool facing) {
    a->facing = facing;
    a->flags = facing ? a->flags | cActor::kFlagFacingLeft : a->flags & ~cActor::kFlagFacingLeft;
    cActor::updateBoxes(a);
  }
  static void place(cActor* a, int32_t x) {
    a->x = x;
    a->fx = x << 8;
    cActor::updateBoxes(a);
  }
  static void seed(int64_t s) { cGame::random()->setSeed(s); }
  // The first randomRange(a, b) that seed s gives.
  static int32_t firstDraw(int64_t s, int32_t a, int32_t b) {
    seed(s);
    const int32_t r = FixedMath::randomRange(a, b);
    seed(s);
    return r;
  }
  // A seed whose first randomRange(a, b) satisfies `want`.
  template <class Want>
  static int64_t seedWhere(int32_t a, int32_t b, Want want) {
    for (int64_t s = 1; s < 100000; ++s)
      if (want(firstDraw(s, a, b))) return s;
    ADD_FAILURE() << "no seed";
    return 0;
  }
  static int32_t kills() { return IntArray::get(cGame::levelStats, 0); }
  static int64_t now() { return java_lang_System::currentTimeMillis(); }

  cActor* hero = nullptr;
};

// ---- the patrol ------------------------------------------------------------------------------

TEST_F(SoldierTest, ThePatrolStopsExactlyAtTheZoneEndLooksAroundAndWalksBack) {
  // Zone 1400-1800; the hero out of sight on the left, the zone in view.
  play(1350, false, {{.x = 1600, .anim = 3, .facing = true}});
  cActor* s = soldier();
  ASSERT_TRUE(s);
  std::vector<int32_t> xs;
  const std::vector<int32_t> seen = anims(s, 400, [&] {
    xs.push_back(s->x);
    return s->anim == 3 && !s->facing && s->x < 1780;
  });
  EXPECT_EQ(seen, (std::vector<int32_t>{3, 0, 2, 0, 3}));
  // It walked 5 pixels a frame and stood at the zone's end to the pixel.
  const int32_t stop = *std::max_element(xs.begin(), xs.end());
  EXPECT_EQ(stop, 1800);
  EXPECT_LT(s->vx, 0);  // the next walk goes the other way
  EXPECT_EQ(s->flags & cActor::kFlagAlwaysActive, 0);  // never above animation 3
}

// ---- the fight ----------------------------------------------------------------------------------

TEST_F(SoldierTest, SightAlertStanceDecideAdvanceWindUpAndTheStrikeBySeed) {
  // The soldier looks toward the hero (facing 0), 150 pixels off, inside its
  // zone. The strike it winds up to depends on the seed.
  std::optional<int32_t> strikes[2];
  for (int64_t s : {1, 2, 3, 4, 5, 6, 7, 8}) {
    play(1300, false, {{.x = 1450, .zoneFrom = -150, .zoneWidth = 400}});
    seed(s);
    cActor* sol = soldier();
    const int32_t health = hero->health;
    const std::vector<int32_t> seen = anims(sol, 200, [&] { return hero->anim == 44; });
    ASSERT_GE(seen.size(), 8u) << s;
    EXPECT_EQ(std::vector<int32_t>(seen.begin(), seen.begin() + 7),
              (std::vector<int32_t>{0, 4, 5, 38, 28, 38, 9}))
        << s;
    const int32_t strike = seen[7];
    EXPECT_TRUE(strike == 6 || strike == 8) << s;
    strikes[strike == 8] = s;
    EXPECT_EQ(hero->anim, 44) << s;
    EXPECT_EQ(hero->health, health - 2) << s;
    EXPECT_NE(sol->flags & cActor::kFlagAlwaysActive, 0) << s;  // from animation 4
    if (strikes[0] && strikes[1]) break;
  }
  ASSERT_TRUE(strikes[0] && strikes[1]) << "both strikes among the seeds";
  // The same seed, the same strike.
  for (int i = 0; i < 2; ++i) {
    play(1300, false, {{.x = 1450, .zoneFrom = -150, .zoneWidth = 400}});
    seed(*strikes[i]);
    const std::vector<int32_t> seen = anims(soldier(), 200, [&] { return hero->anim == 44; });
    ASSERT_GE(seen.size(), 8u);
    EXPECT_EQ(seen[7], i ? 8 : 6);
  }
}

TEST_F(SoldierTest, TheHitTakesTheHerosHealthByTheDifficultysScale) {
  play(1400, false, {{.x = 1450}});
  cActor* s = soldier();
  struct Row {
    int32_t difficulty, health, anim;
  };
  for (const Row& r : {Row{0, 50, 44}, Row{1, 36, 44}, Row{2, 0, 186}}) {
    cGame::difficulty = r.difficulty;
    hero->health = 52;
    pose(hero, 0);
    place(s, 1450);
    pose(s, 6, 1);  // the sword's frame: it reaches the hero
    face(s, false);
    update(s);
    EXPECT_EQ(hero->health, r.health) << r.difficulty;
    EXPECT_EQ(hero->anim, r.anim) << r.difficulty;
  }
  cGame::difficulty = 0;
}

TEST_F(SoldierTest, TheCounterKnocksTheHeroBackAndOffersAFinisherBySeed) {
  struct Row {
    const char* what;
    int32_t p7, p8;
    bool offers;
  };
  const Row rows[] = {
      {"parameter 8 set", 0, 2, false},
      {"finishing-blow mode", 0x10, -1, false},
      {"no finisher of its own", 0, -1, true},
  };
  for (const Row& r : rows) {
    play(1400, false, {{.x = 1450, .p7 = r.p7, .p8 = r.p8}});
    cActor* s = soldier();
    for (bool kindOne : {true, false}) {
      cActor::quickTimeKind = -1;
      cActor::quickTimeBusy = -1;
      // randomInclusive(0, 2) is the first draw: not 0 sends the finisher event.
      seed(seedWhere(0, 3, [&](int32_t v) { return (v != 0) == kindOne; }));
      place(s, 1450);
      place(hero, 1400);
      pose(hero, 60);  // the counter, facing the soldier
      pose(s, 8, 1);
      update(s);
      EXPECT_EQ(s->anim, r.offers ? 40 : 41) << r.what;
      EXPECT_EQ(hero->anim, 146) << r.what;  // knocked back
      EXPECT_EQ(int32_t{cActor::quickTimeKind}, r.offers ? (kindOne ? 1 : 6) : -1) << r.what;
      if (r.offers) {
        EXPECT_EQ(cActor::quickTimeTarget, s) << r.what;
      }
      if (!r.offers) break;
    }
  }
  // A counter that looks away is no counter: a hit.
  play(1400, true, {{.x = 1450}});
  cActor* s = soldier();
  const int32_t health = hero->health;
  pose(hero, 60);
  pose(s, 6, 1);
  update(s);
  EXPECT_EQ(s->anim, 6);
  EXPECT_EQ(hero->health, health - 2);
}

TEST_F(SoldierTest, TheBlockByTheHitStreakAndTheSeed) {
  // The hero's strike does not reach the soldier: the block needs none.
  play(1350, false, {{.x = 1450}});
  cActor* s = soldier();
  struct Row {
    int32_t streak;
    int32_t draw;  // the block's draw, -1 for any
    bool blocks;
  };
  const Row rows[] = {
      {0, 0, false}, {7, 4, true}, {7, 5, false}, {16, 99, true}, {22, 99, true}, {40, 99, true},
  };
  for (const Row& r : rows) {
    for (bool facesIt : {true, false}) {
      place(s, 1450);
      place(hero, 1350);
      pose(s, 5);
      face(s, false);
      face(hero, !facesIt);  // the hero's 0 looks toward +x: at the soldier
      pose(hero, 97, 0);
      IntArray::set(s->data, 1, r.streak);
      Long64Array::set(s->timeStamps, 0, now());
      seed(seedWhere(0, 100, [&](int32_t v) { return v == r.draw; }));
      update(s);
      const bool blocked = facesIt && r.blocks;
      EXPECT_EQ(s->anim, blocked ? 37 : 5) << r.streak << " " << r.draw << " " << facesIt;
      EXPECT_EQ(hero->anim, blocked ? 59 : 97) << r.streak << " " << r.draw << " " << facesIt;
    }
  }
  // Only the strike's first frame is blocked.
  place(s, 1450);
  place(hero, 1350);
  pose(s, 5);
  face(hero, false);
  pose(hero, 100, 1);
  IntArray::set(s->data, 1, 30);
  update(s);
  EXPECT_NE(s->anim, 37);
}

TEST_F(SoldierTest, TheStreakEndsAfter1500ms) {
  play(1100, false, {{.x = 1450, .facing = true}});
  cActor* s = soldier();
  for (int64_t ago : {1500, 1501}) {
    IntArray::set(s->data, 1, 9);
    Long64Array::set(s->timeStamps, 0, now() - ago);
    update(s);
    EXPECT_EQ(IntArray::get(s->data, 1), ago > 1500 ? 0 : 9) << ago;
  }
}

TEST_F(SoldierTest, StrikesHurtButTheBlockAndTheWindUpParryOutsideThePowerModes) {
  struct Row {
    int32_t anim, power;
    int32_t health;  // afterwards
    bool parried;
  };
  const Row rows[] = {
      {0, 0, 950, false}, {9, 0, 1000, true}, {37, 0, 1000, true},
      {9, 1, 0, false},   {37, 2, 0, false},
  };
  for (const Row& r : rows) {
    play(1415, false, {{.x = 1450}});
    cActor* s = soldier();
    cActor::heroPowerMode = r.power;
    pose(s, r.anim);
    face(s, true);  // looking away: no block
    pose(hero, 97, 2);  // its strike (frame 2) reaches the soldier
    ASSERT_TRUE(cActor::rectsIntersect(hero->attackBox, s->collisionBox));
    update(s);
    EXPECT_EQ(s->health, r.health) << r.anim << " " << r.power;
    EXPECT_EQ(hero->anim, r.parried ? 59 : 97) << r.anim << " " << r.power;
    cActor::heroPowerMode = 0;
  }
}

// ---- the leap -------------------------------------------------------------------------------

TEST_F(SoldierTest, TheBlockEndsInALeapOverTheHeroWhoTurnsAtFrame138) {
  // Facing 0, the soldier at 1500 lands at 1420; the hero at 1450 between.
  // The draw of 0-9 must be below 5 inside the zone.
  struct Row {
    const char* what;
    int32_t heroX;
    bool lowDraw;
    int32_t heroAnim;
    bool heroFacing;  // 0: looking toward +x, at the soldier
    bool leaps;
  };
  const Row rows[] = {
      {"the hero between", 1450, true, 0, false, true},
      {"the hero between, looking away", 1450, true, 0, true, true},
      {"a draw of 5 or more", 1450, false, 0, false, false},
      {"within 10 of the landing", 1429, true, 0, false, false},
      {"the hero behind", 1560, true, 0, true, false},
  };
  for (const Row& r : rows) {
    play(r.heroX, r.heroFacing, {{.x = 1500}});
    cActor* s = soldier();
    pose(hero, r.heroAnim);
    pose(s, 37);
    face(s, false);
    s->animEnded = true;  // the block has played
    seed(seedWhere(0, 10, [&](int32_t v) { return (v < 5) == r.lowDraw; }));
    update(s);
    ASSERT_EQ(s->anim, r.leaps ? 39 : 38) << r.what;
    if (!r.leaps) continue;
    // The update that sees sprite frame 138 (the animation's frame 1) turns
    // the hero toward the soldier's box, centred at 1460 then: 0 (looking
    // toward +x) left of it.
    std::optional<bool> turned;
    for (int f = 0; f < 20 && s->anim == 39; ++f) {
      const int32_t shown = s->frame;
      frame();
      if (shown == 0 && !turned) {
        EXPECT_EQ(hero->facing, r.heroFacing) << r.what;
      }
      if (shown == 1 && !turned) turned = hero->facing;
    }
    ASSERT_TRUE(turned) << r.what;
    EXPECT_EQ(*turned, hero->x >= 1460) << r.what;
    // It lands 80 pixels on and turns to the hero.
    EXPECT_EQ(s->anim, 38) << r.what;
    EXPECT_EQ(s->x, 1420) << r.what;
    EXPECT_EQ(s->facing, hero->x >= s->x) << r.what;
  }
  // The hero in 151 does not turn; the other frames turn nobody.
  struct Turn {
    int32_t heroAnim, frame;
    bool turns;
  };
  for (const Turn& t : {Turn{0, 1, true}, Turn{151, 1, false}, Turn{0, 0, false}, Turn{0, 2, false}}) {
    play(1300, true, {{.x = 1500}});
    cActor* s = soldier();
    pose(hero, t.heroAnim);
    face(s, false);
    pose(s, 39, t.frame);
    update(s);
    EXPECT_EQ(hero->facing, !t.turns) << t.heroAnim << " " << t.frame;
  }
  // Outside its zone the soldier leaps on nine draws in ten, wherever it lands.
  play(1450, true, {{.x = 1500, .zoneFrom = 100, .zoneWidth = 200}});
  const int64_t eight = seedWhere(0, 10, [](int32_t v) { return v == 8; });
  cActor* s = soldier();
  face(hero, true);
  pose(s, 37);
  face(s, false);
  s->animEnded = true;
  seed(eight);
  update(s);
  EXPECT_EQ(s->anim, 39);
}

TEST_F(SoldierTest, ASpriteWithoutAnimation39GivesNoLeap) {
  play(1450, true, {{.x = 1500}}, 39);
  cActor* s = soldier();
  face(hero, true);
  actorpaint::resetWarnings();
  std::vector<std::string> log;
  for (int i = 0; i < 2; ++i) {
    pose(s, 37);
    face(s, false);
    s->animEnded = true;
    seed(seedWhere(0, 10, [](int32_t v) { return v < 5; }));
    const std::vector<std::string> lines = rt::logLinesOf([&] { update(s); });
    log.insert(log.end(), lines.begin(), lines.end());
    EXPECT_EQ(s->anim, 38);
  }
  EXPECT_EQ(std::count_if(log.begin(), log.end(),
                          [](const std::string& l) { return l.find("no leap") != std::string::npos; }),
            1);
}

// ---- the zone -------------------------------------------------------------------------------

TEST_F(SoldierTest, TheZoneGuardWalksBackOrBlocksAHeroInTheWay) {
  // Zone 1400-1800 (centre 1600); the soldier stands at 1850, outside.
  struct Row {
    const char* what;
    int32_t anim, heroX;
    int32_t after;
  };
  const Row rows[] = {
      {"walks back", 5, 1300, 29},
      {"the hero between it and the centre", 5, 1700, 37},
      {"the hero at the centre", 0, 1600, 37},
      {"not while winding up", 9, 1300, 9},
  };
  for (const Row& r : rows) {
    play(r.heroX, false, {{.x = 1850, .zoneFrom = -450, .zoneWidth = 400}});
    cActor* s = soldier();
    pose(s, r.anim);
    face(s, true);
    update(s);
    EXPECT_EQ(s->anim, r.after) << r.what;
    if (r.after == 37) {
      EXPECT_EQ(s->facing, false) << r.what;  // turned to the hero
    }
  }
  // The walk back stops at the centre to the pixel, in the guard stance.
  play(1300, false, {{.x = 1700, .anim = 29, .zoneFrom = -300, .zoneWidth = 400}});
  cActor* s = soldier();
  std::vector<int32_t> seen = anims(s, 60, [&] { return s->anim != 29; });
  EXPECT_EQ(seen, (std::vector<int32_t>{29, 5}));
  EXPECT_EQ(s->x, 1600);
}

TEST_F(SoldierTest, KeepDistanceStandsEightyPixelsOffInsideTheZone) {
  // The coordinator's order 2 (wait) turns the guard stance into keeping
  // distance.
  play(1400, false, {{.x = 1450}});
  cActor* s = soldier();
  pose(s, 5);
  s->animEnded = true;
  IntArray::set(s->data, 3, 2);
  update(s);
  EXPECT_EQ(s->anim, 30);
  // The hero's box at 1388-1412: the soldier's left edge wants 1492 (x 1510).
  struct Row {
    int32_t x;
    int32_t vx;  // or the alert when it would leave the zone
    int32_t anim;
  };
  for (const Row& r : {Row{1450, 1280, 30}, Row{1560, -1280, 30}}) {
    place(s, r.x);
    pose(s, 30);
    update(s);
    EXPECT_EQ(s->vx, r.vx) << r.x;
    EXPECT_EQ(s->anim, r.anim) << r.x;
  }
  // Wanted outside the zone: alert.
  play(1700, false, {{.x = 1750, .zoneFrom = -200, .zoneWidth = 250}});
  s = soldier();
  pose(s, 30);
  update(s);
  EXPECT_EQ(s->anim, 4);
}

// ---- finishers ------------------------------------------------------------------------------

TEST_F(SoldierTest, AKindThreeFinisherGathersTheOthersAtStaggeredGaps) {
  // The target (id 5) beside the hero; the others come in from both sides
  // and stop at (id mod 5) x 12 + 35 pixels, Java's remainder: id -1 at 23.
  play(1600, false,
       {{.id = 5, .x = 1650, .p8 = 3},
        {.id = 2, .x = 1300},
        {.id = 3, .x = 1900, .facing = true},
        {.id = -1, .x = 1350}});
  cActor* target = soldier(5);
  cActor::startQuickTimeEvent(3, target);
  cActor::quickTimeBusy = 1;  // past its first step
  std::vector<cActor*> others;
  for (int32_t i = 0; i < cGame::actorCount; ++i) {
    cActor* a = static_cast<cActor*>(ObjectArray::get(cGame::actors, i));
    if (a && a->type == cActor::SOLDIER && a != target) others.push_back(a);
  }
  ASSERT_EQ(others.size(), 3u);
  for (int f = 0; f < 80; ++f) frame();
  for (cActor* a : others) {
    const int32_t stop = a->id == -1 ? 23 : (a->id % 5) * 12 + 35;
    cActor::measureHeroGap(a);
    EXPECT_EQ(a->anim, 5) << a->id;
    EXPECT_LE(a->targetGap, stop) << a->id;
    EXPECT_GT(a->targetGap, stop - 6) << a->id;
    EXPECT_EQ(a->facing, hero->x >= a->x) << a->id;
  }
  EXPECT_EQ(target->x, 1650);  // the target is the duel's
  cActor::endQuickTimeEvent();
}

TEST_F(SoldierTest, AThrownVictimKnocksTheOthersDownDead) {
  play(1300, false, {{.id = 5, .x = 1500, .p8 = 3}, {.id = 2, .x = 1530}});
  cActor* victim = soldier(5);
  cActor* other = soldier(2);
  cActor::startQuickTimeEvent(3, victim);
  cActor::quickTimeBusy = 1;
  const int32_t before = kills();
  pose(victim, 23);
  update(other);
  EXPECT_EQ(other->anim, 15);
  EXPECT_EQ(other->vx, 768);  // away from the victim
  for (int f = 0; f < 20 && other->anim != 17; ++f) frame();
  EXPECT_EQ(other->anim, 17);
  EXPECT_EQ(other->health, 0);
  EXPECT_EQ(kills(), before + 1);
  cActor::endQuickTimeEvent();
}

TEST_F(SoldierTest, ParameterEightOffersKindsTwoToFourAndTakesAnyOtherAsNone) {
  struct Row {
    int32_t p8;
    int32_t kind;  // the finisher the soldier starts in its update, -1 none
  };
  const Row rows[] = {{-1, -1}, {2, 2}, {1, -1}, {5, -1}, {6, -1}, {9, -1}};
  for (const Row& r : rows) {
    play(1415, false, {{.x = 1450, .p8 = r.p8}});
    cActor* s = soldier();
    s->health = 700;  // kind 2: close and below 80 %
    pose(s, 0);
    face(s, true);
    actorpaint::resetWarnings();
    std::vector<std::string> log = rt::logLinesOf([&] {
      for (int i = 0; i < 3; ++i) update(s);
    });
    EXPECT_EQ(int32_t{cActor::quickTimeKind}, r.kind) << r.p8;
    const bool bad = r.p8 != -1 && r.kind == -1;
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& l) {
                              return l.find("not a finisher kind") != std::string::npos;
                            }),
              bad ? 1 : 0)
        << r.p8;
    // Countered, such a soldier offers the finisher of a soldier without one.
    cActor::quickTimeKind = -1;
    cActor::quickTimeBusy = -1;
    place(hero, 1400);
    pose(hero, 60);
    pose(s, 8, 1);
    update(s);
    EXPECT_EQ(s->anim, r.kind == -1 ? 40 : 41) << r.p8;
    cActor::endQuickTimeEvent();
  }
}

TEST_F(SoldierTest, InTheFinishingBlowModeOnlyTheFinishingBlowKillsAtLowHealth) {
  // Health 100 with parameter 7 bit 0x10: the finishing blow is the hero's
  // 97 on the ground, 98 or 100, facing the soldier, with the box of 97's
  // frame 2 on it.
  struct Row {
    const char* what;
    int32_t health, heroAnim, heroFrame;
    bool onGround, heroFacing;
    bool finished;
    int32_t healthAfter;
  };
  const Row rows[] = {
      {"97 on the ground", 100, 97, 2, true, false, true, 0},
      {"97 in the air: an ordinary hit", 100, 97, 2, false, false, false, 100},
      {"98 in the air", 100, 98, 0, false, false, true, 0},
      {"100", 100, 100, 1, true, false, true, 0},
      {"looking away", 100, 97, 2, true, true, false, 100},
      {"above 100: ordinary hits hurt", 101, 97, 2, true, false, false, 51},
  };
  for (const Row& r : rows) {
    play(1415, r.heroFacing, {{.x = 1450, .facing = true, .p7 = 0x10}});
    cActor* s = soldier();
    const int32_t before = kills();
    s->health = r.health;
    pose(hero, r.heroAnim, r.heroFrame);
    hero->onGround = r.onGround;
    update(s);
    EXPECT_EQ(s->anim == 153, r.finished) << r.what;
    EXPECT_EQ(hero->anim, r.finished ? 298 : r.heroAnim) << r.what;
    EXPECT_EQ(s->health, r.healthAfter) << r.what;
    // At low health it turns to the hero (left of it) whatever the strike.
    EXPECT_EQ(s->facing, r.health > 100) << r.what;
    if (!r.finished) continue;
    // Counted once, also when the finished soldier's animation ends.
    EXPECT_EQ(kills(), before + 1) << r.what;
    pose(hero, 0);
    for (int f = 0; f < 10 && soldier(); ++f) frame();
    EXPECT_EQ(soldier(), nullptr) << r.what;
    EXPECT_EQ(kills(), before + 1) << r.what;
  }
}

// ---- death --------------------------------------------------------------------------------

TEST_F(SoldierTest, TheKillingHitDiesInTheSameUpdateCountsOnceAndRemovesAtTheEnd) {
  play(1415, false, {{.x = 1450}});
  cActor* s = soldier();
  const int32_t before = kills();
  s->health = 50;
  pose(s, 11);
  face(s, true);
  pose(hero, 97, 2);
  update(s);
  EXPECT_EQ(s->health, 0);
  EXPECT_EQ(s->anim, 21);
  EXPECT_EQ(kills(), before + 1);
  EXPECT_EQ(s->layer, 100);
  h.takeEvents();
  pose(hero, 0);
  for (int f = 0; f < 10 && soldier(); ++f) {
    frame();
    EXPECT_EQ(kills(), before + 1);
  }
  EXPECT_EQ(soldier(), nullptr);  // removed
  EXPECT_EQ(s->anim, 17);
  const std::vector<std::string> sounds = take({Kind::Sound});
  EXPECT_EQ(std::count_if(sounds.begin(), sounds.end(),
                          [](const std::string& t) { return t.rfind("SoundPlayer::play 40 ", 0) == 0; }),
            2);  // on each of the 2 steps of frame 1
}

TEST_F(SoldierTest, TheLayerAndTheAlwaysActiveFlagFollowTheAnimation) {
  play(1100, false, {{.x = 1600, .facing = true}});
  cActor* s = soldier();
  struct Row {
    int32_t anim, layer;
    bool active;
  };
  for (const Row& r : {Row{0, 100, false}, Row{3, 100, false}, Row{4, 100, true},
                       Row{123, 102, true}}) {
    s->flags &= ~cActor::kFlagAlwaysActive;
    s->health = 1000;
    pose(s, r.anim);
    update(s);
    EXPECT_EQ(s->layer, r.layer) << r.anim;
    EXPECT_EQ((s->flags & cActor::kFlagAlwaysActive) != 0, r.active) << r.anim;
  }
}

}  // namespace
}  // namespace gametest
