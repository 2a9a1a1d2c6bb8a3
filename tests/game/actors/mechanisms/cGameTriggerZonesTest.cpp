// The trigger zones by sub-kind and the target activation: the level exit
// on ordinary, auto-scroll and arena levels, the failed zone, the contact
// switches and their gates, the strobe, the wait for enemies, the move and
// re-state, the projectile switch, the repeatable switch, the power point,
// activateTarget by target type, and an exit and a failed zone in one pass.
#include "tests/support/game/CutsceneTestSupport.h"
#include "tests/support/game/PlatformTestSupport.h"
#include "game/harness/ZoneActions.h"

namespace gametest {
namespace {

// Builds trigger zones of chosen sub-kinds from parameter arrays, updates them by hand and checks
// what they did to the hero, their target and the game state. A case usually goes the same way:
// create a listed zone and a target, put the hero on or off the zone, call
// cGame::updateTriggerZone, then read the target's aiState, whether the zone is still listed, and
// the recorded events. The game state lives in static members that outlast a case, so SetUp and
// the loops put it back before the next one. Activation flips a target's aiState between zero and
// 1, which is why cases take a fresh target or track the flips.
constexpr int32_t kZone = cActor::TRIGGER_ZONE;
// The id of the one scene that SetUp loads; its state sits at index 0, so starting it by index
// takes 0 and activating it by id takes 5.
constexpr int32_t kSceneId = 5;

// A zone's parameters 7 and on.
struct P {
  // The meaning depends on the sub-kind: action is a time in milliseconds for the strobe (3), a
  // new x for the move zone (17) and a choice of freezing for a scene; p8 is the strobe's period
  // or the new y. A target or anim of -1 means none, and a watched of 0 leaves the choice to the
  // sub-kind: the hero for the move zone, the enemies inside for the wait zone.
  int32_t action = 0, p8 = 0, target = -1, anim = -1, drop = 0, w = 96, h = 96, watched = 0;
  // The power point (21) reads variant and seconds; repeat also serves the repeatable switch (20),
  // where 0 removes the zone after it fires. A gate of -1 leaves a contact switch ungated,
  // otherwise it is the id of the actor that must be in the right state.
  int32_t variant = 0, seconds = 0, repeat = 0, gate = -1;
};

// The hero starts each case overlapping a default zone, which spans x 350 to 446 and y 300 to 396.
// Moving him to x 600 puts his box at 590 to 610, clear of it.
class TriggerZonesTest : public PlatformContactTestBase {
 protected:
  // The base set-up has to come first, since the scene loading and hero placement below work on
  // the game it prepares. The statics are set here because an earlier test may have left them
  // changed.
  void SetUp() override {
    PlatformContactTestBase::SetUp();
    cGame::musicEnabled = true;
    cGame::sfxEnabled = true;
    cGame::level = 0;
    cGame::gameMode = 0;
    cGame::cutsceneFreeze = 0;
    cActor::strobeActive = 0;
    cActor::powerActive = 0;
    // One short camera scene is enough: the cases check only whether it starts, freezes play or is
    // reset.
    cGame::loadCutscenes(byteArrayOf(sceneBytes("scene 5\n  track camera\n    key 0: to 0 0\n"
                                                 "    key 30: to 100 0\n")));
    place(400, 383);  // box {390, 343, 410, 383}
  }

  // A listed zone of sub-kind `kind` with its top-left corner at (x, y).
  static cActor* zone(int32_t id, int32_t kind, const P& p = {}, int32_t x = 350, int32_t y = 300) {
    // The order is the record layout and must not shift: index 5 is the sub-kind, index 7 the
    // action, 9 the target, 12 and 13 the size, 14 the watched id and 19 the gate. The zeros at 4,
    // 6 and 18 hold places so that later values keep their index.
    const std::vector<int32_t> values = {kZone,    id,        x,         y,        0,    kind, 0,
                                         p.action, p.p8,      p.target,  p.anim,   p.drop, p.w, p.h,
                                         p.watched, p.variant, p.seconds, p.repeat, 0,    p.gate};
    ShortArray* params = ShortArray::newArray(static_cast<int32_t>(values.size()));
    // Values are narrowed to 16 bits, so a coordinate or time above 32767 would wrap to a negative
    // number.
    for (size_t i = 0; i < values.size(); ++i)
      ShortArray::set(params, static_cast<int32_t>(i), static_cast<int16_t>(values[i]));
    cActor* z = static_cast<cActor*>(ObjectManager::newInstance(cid::cActor));
    cActor::initFromParams(z, static_cast<int32_t>(values.size()), params);
    cGame::addActor(z);
    return z;
  }
  // A listed target of `type` far from the zones.
  static cActor* target(int32_t id, int32_t type = 39, int32_t anim = 0) {
    // Type 39 has no special case in the activation, so only its aiState changes, and it does not
    // count as an enemy. That makes it both a plain witness and a harmless bystander.
    cActor* t = listedActor(id, type);
    t->anim = anim;
    cActor::setPosition(t, 2000, 100);
    return t;
  }
  // A state of 0 or more is a running scene; -1 is idle and -2 is played.
  static bool sceneRuns() { return ShortArray::get(cGame::cutsceneStates, 0) >= 0; }
  static void endScenes() { cGame::endAllCutscenes(); }
  std::vector<std::string> updateOf(cActor* z) {
    return recorded([&] { cGame::updateTriggerZone(z); }, {Kind::StandIn, Kind::Sound});
  }
};

TEST_F(TriggerZonesTest, TheExitOfAnOrdinaryLevelSwitchesToTheResultsOnTheOverlapFrame) {
  struct Case {
    const char* what;
    int32_t level, heroX, heroAnim;
    bool results, music;
  };
  // Level 7 differs only in the missing music. Animation 186 is the dying hero, who stands in the
  // zone and still must not finish the level.
  const Case cases[] = {
      {"reached", 0, 400, 0, true, true},
      {"reached on level 7: no music", 7, 400, 0, true, false},
      {"not reached", 0, 600, 0, false, false},
      {"the dying hero does not reach it", 0, 400, 186, false, false},
  };
  for (const Case& c : cases) {
    // The previous case may have switched to the results, so play is restored before the zone is
    // updated.
    cGame::gameState = GS_PLAY;
    cGame::level = c.level;
    cActor* z = zone(3, 4);
    place(c.heroX, 383, c.heroAnim);
    // A held key shows whether the switch clears the input: it must read 0 after the exit and stay
    // held when nothing happened.
    cGame::keysHeld = GK_RIGHT;
    h.takeEvents();
    cGame::updateTriggerZone(z);
    const std::vector<harness::Event> events = h.takeEvents();
    const std::vector<std::string> sounds = texts(events, {Kind::Sound});
    EXPECT_EQ(int32_t{cGame::gameState}, c.results ? GS_LEVEL_RESULTS : GS_PLAY) << c.what;
    EXPECT_EQ(contains(sounds, "SoundPlayer::stopAll"), c.results) << c.what;
    bool music = false;
    // The prefix ends in a space so that sound 14 is not confused with a longer number such as
    // 140.
    for (const std::string& s : sounds) music = music || s.rfind("SoundPlayer::play 14 ", 0) == 0;
    EXPECT_EQ(music, c.music) << c.what;
    EXPECT_EQ(int32_t{cGame::keysHeld}, c.results ? 0 : GK_RIGHT) << c.what;
    EXPECT_EQ(texts(events, {Kind::Paint}).empty(), !c.results) << c.what;  // one paint
    EXPECT_TRUE(listedNow(z)) << c.what;  // the zone stays
    EXPECT_FALSE(bool{cGame::arenaWaveCleared}) << c.what;
    cGame::removeActor(z);
  }
  cGame::level = 0;
}

TEST_F(TriggerZonesTest, OnAnAutoScrollLevelTheExitStartsTheCountdown) {
  cGame::level = 2;  // kind 2: a record's y is the depth, the zone's y 0
  ASSERT_TRUE(cGame::isAutoScroll());
  cActor* z = zone(3, 4);
  // The zone's y is 0 here, so it covers screen heights 0 to 96. The hero's box is 40 high and
  // ends at 60, hence spans 20 to 60 and overlaps.
  place(400, 60);
  cGame::updateTriggerZone(z);
  EXPECT_EQ(int32_t{cGame::endCountdown}, 1);
  EXPECT_FALSE(listedNow(z));
  EXPECT_EQ(int32_t{cGame::gameState}, GS_PLAY);
  // Its depth passed by the scroll reaches it without the hero.
  cGame::endCountdown = 0;
  // At x 3000 the hero cannot touch this zone, so only its depth of 10 can trigger it.
  cActor* deep = zone(4, 4, {}, 3000, 10);
  ASSERT_EQ(deep->z, 10);
  // The scroll position has 8 fraction bits, so this is exactly depth 10. Equality is not enough;
  // the zone reacts once the scroll is beyond it, as at 11 * 256 below.
  cGame::scrollPos = 10 * 256;
  cGame::updateTriggerZone(deep);
  EXPECT_EQ(int32_t{cGame::endCountdown}, 0);  // not yet passed
  cGame::scrollPos = 11 * 256;
  cGame::updateTriggerZone(deep);
  EXPECT_EQ(int32_t{cGame::endCountdown}, 1);

  // The play frame's countdown ends the level: the results 49 frames on.
  cGame::level = 0;
  cGame::scrollPos = 0;
  int frames = 0;
  // The limit of 60 frames ends the loop if the countdown never finishes, and the check on the
  // state then reports it.
  while (cGame::gameState == GS_PLAY && frames < 60) {
    ASSERT_TRUE(h.frame());
    ++frames;
  }
  EXPECT_EQ(int32_t{cGame::gameState}, GS_LEVEL_RESULTS);
  EXPECT_EQ(frames, 49);
}

// Arena mode still goes to the results, but arenaWaveCleared is raised too; the exit of an
// ordinary level leaves it false.
TEST_F(TriggerZonesTest, InArenaModeTheExitClearsTheWaveFirst) {
  cGame::gameMode = GAME_MODE_ARENA;
  cGame::arenaWaveCleared = false;
  cActor* z = zone(3, 4);
  cGame::updateTriggerZone(z);
  EXPECT_TRUE(bool{cGame::arenaWaveCleared});
  EXPECT_EQ(int32_t{cGame::gameState}, GS_LEVEL_RESULTS);
  cGame::gameMode = 0;
}

TEST_F(TriggerZonesTest, TheFailedZoneFailsTheLevelWithoutContact) {
  // The zone lies far from the hero at (3000, 900), so one update alone is what fails the level.
  cActor* z = zone(4, 11, {}, 3000, 900);
  const std::vector<std::string> calls = updateOf(z);
  EXPECT_EQ(int32_t{cGame::gameState}, GS_LEVEL_FAILED);
  EXPECT_TRUE(bool{cGame::freezeAnimations});
  EXPECT_TRUE(contains(calls, "SoundPlayer::stopAll"));
  bool music = false;
  for (const std::string& s : calls) music = music || s.rfind("SoundPlayer::play 13 ", 0) == 0;
  EXPECT_TRUE(music);
}

TEST_F(TriggerZonesTest, ContactSwitchesFireThroughTheirGates) {
  cActor* pathGate = target(60, cActor::PATH_GATE);
  cActor* lever = target(61, cActor::LEVER, 2);
  lever->params = ShortArray::newArray(8);
  // The lever's gate compares its animation with parameter 7. With 2 stored there, animation 2
  // keeps the gate shut and 3 opens it.
  ShortArray::set(lever->params, 7, 2);
  cActor* other = target(62, 39);
  (void)other;
  struct Case {
    const char* what;
    int32_t kind, gate, gateAiState, leverAnim;
    bool overlap, fires;
  };
  // Only two actor types can open a gate: a path gate in aiState 4, and a lever whose animation
  // differs from its parameter 7. Everything else named as a gate, including an id that matches
  // nobody, blocks the switch for good rather than being ignored.
  const Case cases[] = {
      {"no gate, first overlap", 0, -1, 0, 2, true, true},
      {"sub-kind 8", 8, -1, 0, 2, true, true},
      {"sub-kind 18", 18, -1, 0, 2, true, true},
      {"no overlap", 0, -1, 0, 2, false, false},
      {"a path gate in state 4", 0, 60, 4, 2, true, true},
      {"a path gate in state 3", 0, 60, 3, 2, true, false},
      {"a lever off its parameter 7", 0, 61, 0, 3, true, true},
      {"a lever at its parameter 7", 0, 61, 0, 2, true, false},
      {"another type keeps it shut", 0, 62, 0, 2, true, false},
      {"an id naming no actor keeps it shut", 0, 63, 0, 2, true, false},
  };
  for (const Case& c : cases) {
    pathGate->aiState = c.gateAiState;
    lever->anim = c.leverAnim;
    // The target is created anew for each case because activation flips aiState: a reused one
    // would go from 1 back to 0 on the second firing and look untouched.
    cActor* t = target(70);
    P p;
    p.target = 70;
    p.gate = c.gate;
    cActor* z = zone(80, c.kind, p);
    place(c.overlap ? 400 : 600, 383);
    cGame::updateTriggerZone(z);
    EXPECT_EQ(t->aiState, c.fires ? 1 : 0) << c.what;
    // A switch that fires removes itself, while one held shut stays listed and can try again on a
    // later update.
    EXPECT_EQ(listedNow(z), !c.fires) << c.what;
    // The hero is its toucher by the field alone: no link flag on it.
    EXPECT_EQ(z->linked, hero) << c.what;
    EXPECT_EQ(hero->flags & cActor::kFlagLinked, 0) << c.what;
    cGame::removeActor(z);
    cGame::removeActor(t);
  }
}

TEST_F(TriggerZonesTest, AContactSwitchDoesNotFireForADeadTouchOrAFallOf16Tiles) {
  struct Case {
    const char* what;
    int32_t anim, fallTiles;
    bool fires, crushed;
  };
  // Both the distance and the animation matter. Animation 24 is one of the hero's falling ones, so
  // 16 tiles crush him and the switch stays unfired; the same distance in animation 0 is no fall,
  // and the switch works.
  const Case cases[] = {
      {"a fall of 15 tiles fires it", 24, 15, true, false},
      {"a fall of 16 tiles kills instead", 24, 16, false, true},
      {"16 tiles but not a falling state", 0, 16, true, false},
      {"the dying hero", 186, 0, false, false},
  };
  for (const Case& c : cases) {
    cActor* t = target(70);
    P p;
    p.target = 70;
    cActor* z = zone(80, 0, p);
    place(400, 383, c.anim);
    hero->health = cGame::heroMaxHealth;
    // A tile is 48 units and y grows downwards, so the start of a 16 tile fall is 383 - 768 =
    // -385, and of a 15 tile fall 383 - 720 = -337.
    cActor::fallStartY = 383 - c.fallTiles * 48;
    cGame::updateTriggerZone(z);
    EXPECT_EQ(t->aiState, c.fires ? 1 : 0) << c.what;
    EXPECT_EQ(hero->health <= 0, c.crushed) << c.what;  // the crush event's full health
    cGame::removeActor(z);
    cGame::removeActor(t);
  }
}

TEST_F(TriggerZonesTest, TheStrobeRunsForItsTimeAndEnds) {
  P p;
  // Whole frames only: 2000 / 66 is 30.3, which gives a timer of 30.
  p.action = 2000;  // 30 frames at 66 ms
  p.p8 = 0;         // a period below 1 is 1
  cActor* z = zone(81, 3, p);
  place(600, 383);
  cGame::updateTriggerZone(z);
  EXPECT_EQ(int32_t{cActor::strobeActive}, 0);  // not entered
  place(400, 383);
  cGame::updateTriggerZone(z);
  EXPECT_EQ(int32_t{cActor::strobeActive}, 1);
  EXPECT_EQ(int32_t{cActor::strobePeriod}, 1);
  EXPECT_EQ(z->timer, 30);
  cGame::letterboxTarget = 100;
  // The entering update set the timer to 30 without counting down, so 29 more bring it to 1 and
  // the next one ends the strobe. That last update also closes the letterbox, hides the zone and
  // removes it.
  for (int i = 0; i < 29; ++i) cGame::updateTriggerZone(z);
  EXPECT_EQ(z->timer, 1);
  EXPECT_EQ(int32_t{cActor::strobeActive}, 1);
  cGame::updateTriggerZone(z);
  EXPECT_EQ(int32_t{cActor::strobeActive}, 0);
  EXPECT_EQ(int32_t{cGame::letterboxTarget}, 0);
  EXPECT_NE(z->flags & cActor::kFlagHidden, 0);
  EXPECT_FALSE(listedNow(z));

  // A period of 3; a second strobe zone never entered ends a running strobe
  // on its first update.
  p.p8 = 3;
  cActor* a = zone(82, 3, p);
  cGame::updateTriggerZone(a);
  EXPECT_EQ(int32_t{cActor::strobePeriod}, 3);
  // The strobe flag is shared by all strobe zones. This one has a timer of 0 and no contact, so
  // its update takes the finishing path and switches off the strobe that the zone before it had
  // just started.
  cActor* b = zone(83, 3, p, 3000);
  cGame::updateTriggerZone(b);
  EXPECT_EQ(int32_t{cActor::strobeActive}, 0);
  EXPECT_FALSE(listedNow(b));
}

TEST_F(TriggerZonesTest, TheWaitZoneFiresOnceItsEnemiesAreDown) {
  // With a watched id: that actor, wherever it is.
  cActor* t = target(70);
  cActor* soldier = target(30, cActor::SOLDIER);
  P p;
  p.target = 70;
  p.watched = 30;
  cActor* z = zone(83, 15, p);
  // The hero is standing in this zone, yet nothing fires: contact does not count for sub-kind 15,
  // only the watched soldier's state.
  cGame::updateTriggerZone(z);
  EXPECT_EQ(t->aiState, 0);
  soldier->anim = 15;  // a death animation
  cGame::updateTriggerZone(z);
  EXPECT_EQ(t->aiState, 1);
  EXPECT_FALSE(listedNow(z));

  // Without: the enemies standing in the zone (its edges count).
  p.watched = 0;
  cActor* w = zone(84, 15, p);
  cActor* inside = target(31, cActor::SOLDIER);
  // The point (446, 396) is the zone's far corner, so the test on position has to include both
  // edges. The first soldier is at x 2000 and plays no part here.
  cActor::setPosition(inside, 350 + 96, 300 + 96);
  cActor* bystander = target(32, 39);
  cActor::setPosition(bystander, 400, 350);
  cGame::updateTriggerZone(w);
  EXPECT_EQ(t->aiState, 1);  // waiting
  // Hidden counts as down, just as a death animation does for the watched soldier. The target was
  // already at 1 from the first zone, so this firing flips it back to 0.
  inside->flags |= cActor::kFlagHidden;
  cGame::updateTriggerZone(w);
  EXPECT_EQ(t->aiState, 0);  // fired: the bystander is no enemy
  EXPECT_FALSE(listedNow(w));
}

TEST_F(TriggerZonesTest, TheMoveZoneStopsPlacesAndReanimatesItsTarget) {
  struct Case {
    const char* what;
    int32_t x, y, anim;
    int32_t xAfter, yAfter, animAfter;
  };
  // The pair 0 and 1 is a request to leave the target where it is, at (2000, 100), while its
  // animation is still set. An animation of -1 keeps the current one, here 0.
  const Case cases[] = {
      {"moved and re-animated", 1584, 383, 3, 1584, 383, 3},
      {"moved, animation kept", 900, 200, -1, 900, 200, 0},
      {"0 and 1: only stopped", 0, 1, 2, 2000, 100, 2},
  };
  for (const Case& c : cases) {
    cActor* t = target(60);
    t->sprite = platformSprite();
    // All four start nonzero so that the check below, which is 0 only if every one of them is 0,
    // proves that speed and acceleration were both cleared.
    t->vx = t->vy = t->ax = t->ay = 77;
    P p;
    p.action = c.x;
    p.p8 = c.y;
    p.target = 60;
    p.anim = c.anim;
    cActor* z = zone(82, 17, p);
    cGame::updateTriggerZone(z);
    EXPECT_EQ(t->x, c.xAfter) << c.what;
    EXPECT_EQ(t->y, c.yAfter) << c.what;
    EXPECT_EQ(t->anim, c.animAfter) << c.what;
    EXPECT_EQ(t->vx | t->vy | t->ax | t->ay, 0) << c.what;
    EXPECT_EQ(t->aiState, 0) << c.what;  // no activation
    EXPECT_FALSE(listedNow(z)) << c.what;
    cGame::removeActor(t);
  }
  // The watched actor is the toucher; a missing target only removes it.
  cActor* mover = target(40);
  cActor::setPosition(mover, 2000, 2000);
  P p;
  p.target = 99;
  p.watched = 40;
  cActor* z = zone(82, 17, p);
  cGame::updateTriggerZone(z);  // the hero overlaps, its watched actor not
  EXPECT_TRUE(listedNow(z));
  // The mover's position stays at (2000, 2000) and only its box is put inside the zone, so the
  // contact is decided by the collision box and not by the position. Its target id 99 matches
  // nobody, and the zone is removed all the same.
  mover->collisionBox = IntArray::newArray(4);
  for (int32_t i = 0; i < 4; ++i) IntArray::set(mover->collisionBox, i, std::vector<int32_t>{360, 310, 380, 330}[i]);
  cGame::updateTriggerZone(z);
  EXPECT_FALSE(listedNow(z));
}

TEST_F(TriggerZonesTest, TheProjectileSwitchStartsItsSceneAndRemovesEveryBolt) {
  struct Case {
    const char* what;
    int32_t sceneId, action;
    bool starts, freezes;
  };
  // Action 99 freezes play during the scene and 0 does not. An id without a scene starts nothing,
  // but the bolt is used up in these cases too.
  const Case cases[] = {
      {"a scene, action 99: skippable, frozen", kSceneId, 99, true, true},
      {"a scene, action 0", kSceneId, 0, true, false},
      {"an id naming no scene starts nothing", 77, 100, false, false},
      {"no id", -1, 100, false, false},
  };
  for (const Case& c : cases) {
    endScenes();
    cGame::cutsceneFreeze = 0;
    P p;
    p.target = c.sceneId;
    p.action = c.action;
    cActor* z = zone(85, 19, p);
    cActor::heroProjectile = nullptr;
    // The hero stands in the zone here, so this also shows that his touch does not work a
    // projectile switch.
    EXPECT_TRUE(updateOf(z).empty()) << c.what;  // no bolt
    harness::placeHeroBolt(400, 350);
    cGame::updateTriggerZone(z);
    EXPECT_EQ(sceneRuns(), c.starts) << c.what;
    EXPECT_EQ(cGame::cutsceneFreeze != 0, c.freezes) << c.what;
    EXPECT_EQ(cActor::heroProjectile, nullptr) << c.what;  // removed by its event
    EXPECT_TRUE(listedNow(z)) << c.what;
    // A bolt at x 1000 misses the zone and must survive the update as the hero's current
    // projectile.
    cActor* outside = harness::placeHeroBolt(1000, 350);  // a bolt outside the zone
    cGame::updateTriggerZone(z);
    EXPECT_EQ(cActor::heroProjectile, outside) << c.what;
    cGame::removeActor(z);
  }
  endScenes();
  cActor::heroProjectile = nullptr;
}

TEST_F(TriggerZonesTest, TheRepeatableSwitchActsEveryFrameOfContact) {
  cActor* t = target(70);
  P p;
  p.target = 70;
  p.repeat = 1;
  cActor* z = zone(86, 20, p);
  cGame::updateTriggerZone(z);  // the hero becomes its toucher; nothing else
  EXPECT_EQ(z->linked, hero);
  EXPECT_EQ(t->aiState, 0);
  // Contact is never broken, so the target flips on each update: 1, 0, 1.
  for (int i = 1; i <= 3; ++i) {
    cGame::updateTriggerZone(z);
    EXPECT_EQ(t->aiState, i % 2) << i;
  }
  EXPECT_TRUE(listedNow(z));
  p.repeat = 0;
  cActor* once = zone(87, 20, p);
  // Two updates are needed: the first only links the hero as toucher, the second acts and then
  // removes the zone.
  cGame::updateTriggerZone(once);
  cGame::updateTriggerZone(once);
  EXPECT_FALSE(listedNow(once));
}

TEST_F(TriggerZonesTest, ThePowerPointShowsItsHintAndFiresOnTheActionKey) {
  struct Case {
    const char* what;
    int32_t gauge, health, anim;
    bool standing, powerRuns, scene, press, hint, fires;
  };
  // Firing needs everything at once: a gauge of at least 31, health, standing, no running effect
  // or scene, and the action key. The guard animation 98 blocks only the press, so the hint stays;
  // the other refusals take the hint away as well.
  const Case cases[] = {
      {"ready, no press: the hint", 31, 52, 0, true, false, false, false, true, false},
      {"ready and pressed", 31, 52, 0, true, false, false, true, false, true},
      {"a guard animation refuses the press", 31, 52, 98, true, false, false, true, true, false},
      {"but 97 does not", 31, 52, 97, true, false, false, true, false, true},
      {"the gauge below 31", 30, 52, 0, true, false, false, true, false, false},
      {"no health", 31, 0, 0, true, false, false, true, false, false},
      {"not standing", 31, 52, 0, false, false, false, true, false, false},
      {"the effect runs", 31, 52, 0, true, true, false, true, false, false},
      {"a cut-scene runs", 31, 52, 0, true, false, true, true, false, false},
  };
  for (const Case& c : cases) {
    endScenes();
    cActor::powerActive = c.powerRuns ? 1 : 0;
    IntArray::set(cGame::levelStats, 5, c.gauge);
    P p;
    p.seconds = 3;
    cActor* z = zone(88, 21, p);
    // This update has to come before the hero's state is set up, because it only links him and
    // would otherwise use up the one that should react.
    cGame::updateTriggerZone(z);  // the hero becomes the toucher
    place(400, 383, c.anim);
    hero->health = c.health;
    hero->onGround = c.standing;
    if (c.scene) cGame::startCutscene(0, false, false);
    cGame::keysPressed = c.press ? GK_ACTION : 0;
    const std::vector<std::string> calls = updateOf(z);
    EXPECT_EQ(int32_t{cActor::powerPointReady}, c.hint ? 1 : 0) << c.what;
    // In the case where the effect already runs the flag is 1 from the start, so it is left out of
    // the count as a new firing.
    EXPECT_EQ(int32_t{cActor::powerActive} != 0 && !c.powerRuns, c.fires) << c.what;
    // A firing empties the whole gauge, not just the 31 it requires; a refusal leaves it
    // untouched.
    EXPECT_EQ(IntArray::get(cGame::levelStats, 5), c.fires ? 0 : c.gauge) << c.what;
    EXPECT_EQ(listedNow(z), !c.fires) << c.what;  // repeat 0: removed
    if (c.fires) {
      EXPECT_EQ(hero->anim, 0) << c.what;
      EXPECT_TRUE(contains(calls, "SoundPlayer::stopAll")) << c.what;
      bool music = false, effect = false;
      for (const std::string& s : calls) {
        music = music || s.rfind("SoundPlayer::play 17 ", 0) == 0;
        effect = effect || s.rfind("SoundPlayer::play 26 ", 0) == 0;
      }
      EXPECT_TRUE(music && effect) << c.what;
    }
    cGame::removeActor(z);
    cGame::keysPressed = 0;
  }
  endScenes();
}

TEST_F(TriggerZonesTest, ThePowerPointsTwoEffectsAndItsRepeat) {
  struct Case {
    const char* what;
    int32_t variant, seconds, repeat;
    int32_t tint;
    uint32_t colour;
    bool stays, resets;
  };
  // Only variant 1 gives the gradient; 0 and 2 give the same tint and colour. A repeat of 0
  // removes the zone and 2 keeps it with the played scene left alone, while the case with a reset
  // has variant 1 and repeat 1 together.
  const Case cases[] = {
      {"plain, removed", 0, 3, 0, -50, 0xB0000000u, false, false},
      {"gradient, kept, scenes reset", 1, 0, 1, -10, 0xB000C6FFu, true, true},
      {"another value is plain", 2, 5, 2, -50, 0xB0000000u, true, false},
  };
  for (const Case& c : cases) {
    cActor::powerActive = 0;
    // A leftover count shows that firing restarts the effect's frame counter at 0.
    cGame::powerFrames = 9;
    IntArray::set(cGame::levelStats, 5, 40);
    ShortArray::set(cGame::cutsceneStates, 0, -2);  // played: a reset makes it idle (-1)
    P p;
    p.variant = c.variant;
    p.seconds = c.seconds;
    p.repeat = c.repeat;
    cActor* z = zone(88, 21, p);
    cGame::updateTriggerZone(z);
    hero->onGround = true;
    cGame::keysPressed = GK_ACTION;
    cGame::updateTriggerZone(z);
    EXPECT_EQ(int32_t{cActor::powerActive}, 1) << c.what;
    EXPECT_EQ(int32_t{cActor::powerTint}, c.tint) << c.what;
    // Colours with the top bit set are negative as int32_t, so they are compared as unsigned.
    EXPECT_EQ(static_cast<uint32_t>(int32_t{cGame::powerFlashColour}), c.colour) << c.what;
    EXPECT_EQ(int32_t{cGame::powerSeconds}, c.seconds) << c.what;
    EXPECT_EQ(int32_t{cGame::powerFrames}, 0) << c.what;
    EXPECT_EQ(int32_t{cActor::powerPointReady}, 0) << c.what;
    EXPECT_EQ(listedNow(z), c.stays) << c.what;
    EXPECT_EQ(ShortArray::get(cGame::cutsceneStates, 0) == -1, c.resets) << c.what;
    cGame::removeActor(z);
    cGame::keysPressed = 0;
  }
}

TEST_F(TriggerZonesTest, ActivateTargetActsByTheTargetsType) {
  cGame::cameraX = 1000;
  cGame::cameraY = 200;
  struct Case {
    const char* what;
    int32_t type, anim;
    int32_t animAfter;
  };
  const Case cases[] = {
      {"a lever: 6 -> 4", cActor::LEVER, 6, 4},
      {"a lever: 1 -> 3", cActor::LEVER, 1, 3},
      {"a lever: 8 -> 10", cActor::LEVER, 8, 10},
      {"a breakable: 0 -> 1", cActor::BREAKABLE, 0, 1},
      {"a breakable: 2 kept", cActor::BREAKABLE, 2, 2},
      {"type 96: 3", 96, 0, 3},
      {"a swinging obstacle", cActor::SWINGING_OBSTACLE, 2, 2},
      {"any other type", 39, 7, 7},
  };
  for (const Case& c : cases) {
    cActor* t = target(70, c.type, c.anim);
    t->layer = 5;
    t->aiState = 0;
    // The last argument is the drop speed. Only the swinging obstacle's is checked below, where 3
    // becomes 3 * 256 in fixed point with 8 fraction bits.
    cActor::activateTarget(nullptr, 70, 0, 3);
    EXPECT_EQ(t->anim, c.animAfter) << c.what;
    EXPECT_EQ(t->aiState, 1) << c.what;
    // Type 96 is placed relative to the camera: 1000 + 400 = 1400 across and 200 + 240 = 440 down.
    // The swinging obstacle instead starts at the camera's top edge, y 200. Both move to layer
    // -50.
    if (c.type == 96) {
      EXPECT_EQ(t->layer, -50);
      EXPECT_EQ(t->x, 1400);
      EXPECT_EQ(t->y, 440);
    } else if (c.type == cActor::SWINGING_OBSTACLE) {
      EXPECT_EQ(t->layer, -50);
      EXPECT_EQ(t->y, 200);
      EXPECT_EQ(t->vy, 3 * 256);
    } else {
      EXPECT_EQ(t->layer, 5) << c.what;
    }
    cGame::removeActor(t);
  }
  // A lever activated twice is back where it started, and so is its state.
  cActor* lever = target(71, cActor::LEVER, 6);
  // Any nonzero state flips to 0, not just 1, so 3 becomes 0 and the second activation makes it 1.
  // The animation goes 6, 4, 6.
  lever->aiState = 3;
  cActor::activateTarget(nullptr, 71, 0, -1);
  EXPECT_EQ(lever->aiState, 0);
  cActor::activateTarget(nullptr, 71, 0, -1);
  EXPECT_EQ(lever->anim, 6);
  EXPECT_EQ(lever->aiState, 1);
  // The hero: out of its power mode.
  cActor::heroPowerMode = 2;
  // The hero is reached through id 1 like any other target, and his state flips as well.
  cActor::activateTarget(nullptr, 1, 0, -1);
  EXPECT_EQ(hero->anim, 174);
  EXPECT_EQ(int32_t{cActor::heroPowerMode}, 0);
  EXPECT_EQ(hero->aiState, 1);
  // No such id, and -1 (spawned actors carry it), act on nothing.
  cActor* spawned = target(-1);
  cActor::activateTarget(nullptr, -1, 0, -1);
  cActor::activateTarget(nullptr, 999, 0, -1);
  EXPECT_EQ(spawned->aiState, 0);
}

TEST_F(TriggerZonesTest, ACutsceneIdWinsOverAnActorOfTheSameId) {
  struct Case {
    int32_t action;
    bool freezes;
  };
  // Freezing is not limited to one value: 99, 100 and 999 freeze play, 7 does not. The actor with
  // the same id keeps its aiState of 0, so the id is used up by the scene.
  for (const Case& c : {Case{99, true}, Case{100, true}, Case{999, true}, Case{7, false}}) {
    endScenes();
    cGame::cutsceneFreeze = 0;
    cActor* t = target(kSceneId);
    cActor::activateTarget(nullptr, kSceneId, c.action, -1);
    EXPECT_TRUE(sceneRuns()) << c.action;
    EXPECT_EQ(cGame::cutsceneFreeze != 0, c.freezes) << c.action;
    EXPECT_EQ(t->aiState, 0) << c.action;
    cGame::removeActor(t);
  }
  endScenes();
}

TEST_F(TriggerZonesTest, IsHeroFallingAnimHoldsForTheHerosFallsOnly) {
  const int32_t falls[] = {5, 7, 8, 10, 16, 20, 21, 22, 23, 24, 25, 37, 52, 109, 293, 294};
  // The sweep covers every hero animation, so one wrongly added to the set fails here just like
  // one left out.
  for (int32_t a = 0; a < kHeroAnims; ++a) {
    hero->anim = a;
    EXPECT_EQ(cActor::isHeroFallingAnim(hero), std::find(std::begin(falls), std::end(falls), a) != std::end(falls))
        << a;
  }
  // Animation 24 is a fall for the hero, but on an actor of another type it must not count; a null
  // actor gives false.
  cActor* other = target(70, 85, 24);
  EXPECT_FALSE(cActor::isHeroFallingAnim(other));
  EXPECT_FALSE(cActor::isHeroFallingAnim(nullptr));
}

TEST_F(TriggerZonesTest, AnExitAndAFailedZoneInOnePassEndInTheFirstSwitch) {
  struct Case {
    const char* what;
    bool exitFirst;
    int32_t state;
  };
  for (const Case& c : {Case{"the exit first", true, GS_LEVEL_RESULTS}, Case{"the failed zone first", false, GS_LEVEL_FAILED}}) {
    cGame::gameState = GS_PLAY;
    std::vector<cActor*> zones;
    cGame::removeAllActors();
    // Emptying the list takes the hero out of it, so he is set as the player again for the exit to
    // find. He stays unlisted, which is why the list holds just the two zones.
    cGame::player = hero;
    zones.push_back(zone(c.exitFirst ? 3 : 4, c.exitFirst ? 4 : 11));
    zones.push_back(zone(c.exitFirst ? 4 : 3, c.exitFirst ? 11 : 4));
    ASSERT_EQ(listed(), zones) << c.what;  // in this order
    for (cActor* z : zones) z->flags |= cActor::kFlagAlwaysActive;
    // Earlier events are dropped so that the count after the pass covers this pass alone.
    h.takeEvents();
    cGame::updateActors();
    EXPECT_EQ(int32_t{cGame::gameState}, c.state) << c.what;
    // Exactly one state change means the second zone did not switch the game again after the first
    // had left play.
    EXPECT_EQ(texts(h.takeEvents(), {Kind::State}).size(), 1u) << c.what;
    for (cActor* z : zones) cGame::removeActor(z);
  }
}

}  // namespace
}  // namespace gametest
