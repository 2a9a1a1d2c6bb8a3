// The script object's kinds, each on a hero placed by hand (the shake, the
// swing pole and the pole-leap zone, the death drop, the hint box, the
// dialogue), and the arena's wave spawners run frame by frame over the
// actor list: templates, rows, turns and the level's results.
#include "game/flow/GameConstants.h"
#include "tests/support/game/HeroSwingTestSupport.h"

namespace gametest {
namespace {

constexpr int32_t kX = 480, kY = 14 * 48 - 1;  // the hero on the floor
constexpr int32_t kFalling = 16;  // thrown up: one of the falling states

class ScriptObjectTest : public HeroSwingTest {
 protected:
  void SetUp() override {
    HeroSwingTest::SetUp();
    cActor::poleLeapEnabled = 0;
    cActor::poleBalance = 7;
    cGame::shakeAmplitude = 0;
    cGame::shakeContinuous = false;
    cGame::hintVisible = false;
    cGame::struggleActive = 0;
    cGame::levelTextPacks = IntArray::newArray(9);
    IntArray::set(cGame::levelTextPacks, 0, 9);
    ObjectArray::set(cGame::sprites, 4, handle());  // the icons
  }

  // A listed script object of `kind` from its level record: its box
  // {x + p7, y + p8, + p9, + p10} and parameters 11 on.
  cActor* script(int32_t kind, int32_t id, std::vector<int32_t> from7, int32_t x = kX - 100,
                 int32_t y = kY - 150) {
    std::vector<int32_t> r = record(cActor::SCRIPT_OBJECT, id, x, y, kind, 0, from7);
    r.resize(23, 0);
    cActor* s = fromParams(r);
    cGame::addActor(s);
    return s;
  }
  // The common box over the hero: 200 x 200 from (380, 521).
  static std::vector<int32_t> over(std::vector<int32_t> from11) {
    std::vector<int32_t> p = {0, 0, 200, 200};
    p.insert(p.end(), from11.begin(), from11.end());
    return p;
  }
  static bool listed(cActor* a) {
    for (int32_t i = 0; i < cGame::actorCount; ++i)
      if (ObjectArray::get(cGame::actors, i) == a) return true;
    return false;
  }
  std::vector<std::string> run(cActor* object) {
    return callsOf([&] { cActor::updateScriptObject(object); });
  }
};

TEST_F(ScriptObjectTest, AShakeStartsOnTouchContinuousOrDecayingAndTheObjectGoes) {
  struct Row {
    const char* what;
    int32_t toucher, kind;
    bool touching, starts, continuous;
  } rows[] = {
      {"kind 0 runs until stopped", -1, 0, true, true, true},
      {"any other kind decays", -1, 3, true, true, false},
      {"not touched: nothing", -1, 0, false, false, false},
      {"a toucher id that names no actor: nothing", 777, 0, true, false, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    cGame::actorCount = 0;
    cGame::shakeAmplitude = 0;
    pose(0, r.touching ? kX : kX + 400, kY);
    cActor* shake = script(12, 550, over({-9, r.toucher, r.kind}));
    run(shake);
    run(shake);  // the missing toucher is logged once; still nothing
    EXPECT_EQ(cGame::shakeAmplitude, r.starts ? 9 : 0);
    if (r.starts) EXPECT_EQ(cGame::shakeContinuous, r.continuous);
    EXPECT_EQ(listed(shake), !r.starts);
  }
  // A decaying shake loses one a frame; a continuous one keeps its size.
  cGame::shakeCamera(4, 0);
  cGame::updateCamera(0);
  EXPECT_EQ(cGame::shakeAmplitude, 3);
  cGame::shakeCamera(4, 1);
  cGame::updateCamera(0);
  cGame::updateCamera(0);
  EXPECT_EQ(cGame::shakeAmplitude, 4);
}

TEST_F(ScriptObjectTest, TheSwingPolePutsTheHeroOnItsLinkBalancingOrSwinging) {
  struct Row {
    const char* what;
    int32_t setup;
    bool linkFacesLeft;
    int32_t anim, vx, vy;
    bool sound, icon;
  } rows[] = {
      {"value 0 swings, link facing right", 0, false, 55, -3840, 1993, true, false},
      {"value 0 swings, link facing left", 0, true, 55, 3840, 1993, true, false},
      {"a value balances, link facing right", 1, false, 62, -3584, 1860, false, true},
      {"a value balances, link facing left", 2, true, 62, 3584, 1860, false, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    cGame::actorCount = 0;
    hero->child = nullptr;
    cActor::heroLeapRequest = 1;
    cActor* link = fromParams(record(cActor::SWING_TARGET, 560, 700, 300, 8, r.linkFacesLeft ? 1 : 0,
                                     {80}, r.setup));
    cGame::addActor(link);
    cActor* pole = script(28, 551, over({0, 560}));
    pose(kFalling, kX, kY);
    hero->ay = 512;
    const std::vector<std::string> calls = run(pole);
    EXPECT_EQ(hero->anim, r.anim);
    EXPECT_EQ(hero->vx, r.vx);
    EXPECT_EQ(hero->vy, r.vy);
    EXPECT_EQ(hero->ay, 0);
    EXPECT_EQ(hero->x, 700);
    EXPECT_EQ(hero->y, 306);
    EXPECT_EQ(hero->facing, !r.linkFacesLeft);
    EXPECT_EQ(hero->spriteScale, 80);
    EXPECT_EQ(hero->scale, 80);
    EXPECT_EQ(cActor::heroLeapRequest, 0);
    EXPECT_EQ(has(calls, "SoundPlayer::play 24 "), r.sound);
    ASSERT_EQ(hero->child != nullptr, r.icon);
    if (r.icon) {
      EXPECT_EQ(cActor::poleBalance, 0);
      EXPECT_EQ(hero->child->type, cActor::ATTACHED_ICON);
      EXPECT_EQ(hero->child->anim, 39);
      EXPECT_EQ(hero->child->y, 306 - 160);
      EXPECT_EQ(hero->child->x, hero->facing ? 700 - 60 : 700 + 60);
      EXPECT_FALSE(hero->child->facing);
      EXPECT_EQ(cActor::lastSpawned, nullptr);
    }
  }
}

TEST_F(ScriptObjectTest, TheSwingPoleIgnoresAHeroOnThePoleInFlightOrWithoutALink) {
  cActor* link = fromParams(record(cActor::SWING_TARGET, 561, 700, 300, 8, 0, {100}));
  cGame::addActor(link);
  cActor* pole = script(28, 552, over({0, 561}));
  for (int32_t anim : {55, 62, 64, 66, 104, 105, 186}) {
    SCOPED_TRACE(anim);
    pose(anim, kX, kY);
    run(pole);
    EXPECT_EQ(hero->anim, anim);
    EXPECT_EQ(hero->x, kX);
  }
  cActor* unlinked = script(28, 553, over({0, 999}));
  pose(kFalling, kX, kY);
  run(unlinked);
  run(unlinked);
  EXPECT_EQ(hero->anim, kFalling);
  EXPECT_EQ(hero->x, kX);
}

TEST_F(ScriptObjectTest, ThePoleLeapZoneGivesThePromptAndTheLeapsGoal) {
  cActor* goal = fromParams(record(cActor::SWING_TARGET, 562, 900, 200, 8, 0, {70}));
  cGame::addActor(goal);
  cActor* zone = script(30, 554, over({0, 562}));
  pose(62, kX, kY);
  run(zone);
  EXPECT_EQ(cActor::poleLeapEnabled, 1);
  EXPECT_EQ(cActor::swingGoalX, 900);
  EXPECT_EQ(cActor::swingGoalY, 200);
  EXPECT_EQ(cActor::swingGoalScale, 70);
  ASSERT_NE(hero->child, nullptr);
  EXPECT_EQ(hero->child->anim, 30);
  EXPECT_EQ(hero->child->x, kX);
  EXPECT_EQ(hero->child->y, kY - 160);
  // The leap asked for: the prompt goes.
  cActor::heroLeapRequest = 1;
  run(zone);
  EXPECT_EQ(hero->child, nullptr);
  // Swinging from its target (117) keeps an icon; any other state drops it.
  cActor::heroLeapRequest = 0;
  run(zone);
  ASSERT_NE(hero->child, nullptr);
  pose(117, kX, kY);
  run(zone);
  EXPECT_NE(hero->child, nullptr);
  pose(0, kX, kY);
  run(zone);
  EXPECT_EQ(hero->child, nullptr);
  // No goal: x and y 0 (the launch straight off the target).
  cActor* open = script(30, 555, over({0, 998}));
  pose(55, kX, kY);
  run(open);
  EXPECT_EQ(cActor::swingGoalX, 0);
  EXPECT_EQ(cActor::swingGoalY, 0);
}

// The zone gives the hero a new prompt each frame: over a long stand on the
// pole the prompts replace one another as the hero's one child and none
// reaches the actor or draw lists.
TEST_F(ScriptObjectTest, ALongStandInThePoleLeapZoneKeepsOnePromptAndListsNone) {
  cActor* zone = script(30, 556, over({0, -1}));
  pose(62, kX, kY);
  const int32_t listed = cGame::actorCount, drawn = cGame::drawCount;
  cActor* first = nullptr;
  for (int32_t f = 0; f < 600; ++f) {
    run(zone);
    ASSERT_NE(hero->child, nullptr) << f;
    if (!first) first = hero->child;
    cGame::updateActor(hero->child);  // as the play frame updates the hero's child
  }
  EXPECT_EQ(cGame::actorCount, listed);
  EXPECT_EQ(cGame::drawCount, drawn);
  for (int32_t i = 0; i < cGame::actorCount; ++i) {
    auto* a = static_cast<cActor*>(ObjectArray::get(cGame::actors, i));
    EXPECT_TRUE(!a || a->type != cActor::ATTACHED_ICON) << "a prompt listed at " << i;
  }
  EXPECT_EQ(hero->child->anim, 30);
  EXPECT_EQ(hero->child->y, kY - 160);
  EXPECT_NE(hero->child, first) << "a new prompt each frame";
}

TEST_F(ScriptObjectTest, TheDeathDropTakesAFallingHeroOrAnyToucherByMode) {
  struct Row {
    const char* what;
    int32_t mode, anim, vy;
    bool drops;
    int32_t vyAfter;
  } rows[] = {
      {"mode 0, falling slowly", 0, kFalling, 100, true, 3840},
      {"mode 0, falling fast keeps its speed", 0, kFalling, 5000, true, 5000},
      {"mode 0 lets a walking hero pass", 0, 0, 0, false, 0},
      {"mode 1 takes a walking hero", 1, 0, 0, true, 3840},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    cGame::actorCount = 0;
    cActor* drop = script(33, 556, over({0, -1, 0, r.mode}));
    pose(r.anim, kX, kY);
    hero->vy = r.vy;
    run(drop);
    EXPECT_EQ(hero->anim, r.drops ? 293 : r.anim);
    EXPECT_EQ(hero->vy, r.vyAfter);
  }
}

TEST_F(ScriptObjectTest, TheHintBoxShowsWhileTouchedAndOnlyInAStruggleWhenAsked) {
  cActor* other = actor(39, 563);
  other->sprite = mechanismSprite();
  place(other, kX, kY);
  cGame::addActor(other);
  struct Row {
    const char* what;
    int32_t toucher, struggleOnly;
    bool struggle, touching, shown;
    int32_t portrait;
  } rows[] = {
      {"the hero touches it", -1, 0, false, true, true, -1},
      {"another toucher: the portrait", 563, 0, false, true, true, 5},
      {"struggle-only, in a struggle", -1, 1, true, true, true, -1},
      {"struggle-only, no struggle", -1, 1, false, true, false, 0},
      {"not touched", -1, 0, true, false, false, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    cGame::hintVisible = !r.shown;
    cGame::hintPortraitAnim = 0;
    cGame::struggleActive = r.struggle ? 1 : 0;
    cActor* box = script(34, 557, over({12, r.toucher, r.struggleOnly}));
    pose(0, r.touching ? kX : kX + 400, kY);
    place(other, hero->x, kY);
    run(box);
    EXPECT_EQ(cGame::hintVisible, r.shown);
    if (r.shown) {
      EXPECT_EQ(cGame::hintTextIndex, 12);
      EXPECT_EQ(cGame::hintTextPack, 9);
      EXPECT_EQ(cGame::hintPortraitAnim, r.portrait);
    } else {
      EXPECT_EQ(cGame::struggleActive, 0);
    }
  }
}

TEST_F(ScriptObjectTest, TheDialogueTriggerOpensTheDialogueWithItsAnswersScenes) {
  struct Row {
    const char* what;
    int32_t first, last;
    int32_t state;
  } rows[] = {
      {"two lines: the question", 3, 4, GS_DIALOGUE},
      {"no lines: no dialogue", -1, -1, GS_PLAY},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    cGame::gameState = GS_PLAY;
    cActor* trigger = script(36, 558, over({0, -1, 0, 0, 0, 0, 0, 0, r.first, r.last, 41, 42}));
    pose(0, kX, kY);
    run(trigger);
    EXPECT_EQ(cGame::gameState, r.state);
    EXPECT_EQ(IntArray::get(cGame::dialogueChoiceScenes, 0), 41);
    EXPECT_EQ(IntArray::get(cGame::dialogueChoiceScenes, 1), 42);
    EXPECT_NE(trigger->flags & cActor::kFlagHidden, 0);
    EXPECT_FALSE(listed(trigger));
  }
  // Out of reach: nothing.
  cGame::gameState = GS_PLAY;
  cActor* far = script(36, 559, over({0, -1, 0, 0, 0, 0, 0, 0, 3, 4, 41, 42}));
  pose(0, kX + 400, kY);
  run(far);
  EXPECT_EQ(cGame::gameState, GS_PLAY);
  EXPECT_TRUE(listed(far));
}

// ---- the wave spawners --------------------------------------------------------------------------

class WaveSpawnerTest : public ScriptObjectTest {
 protected:
  void SetUp() override {
    ScriptObjectTest::SetUp();
    cGame::actors = ObjectArray::newArray(64);
    cGame::maxObjects = 64;
    cGame::freeSlots = IntArray::newArray(64);
    cGame::levelStats = IntArray::newArray(6);
    cActor::resetSpawners();
    for (int32_t type : {85, 100, 130}) ObjectArray::set(cGame::sprites, ActorType_2010::spriteSlotOf(type), handle());
    pose(0, kX + 600, kY);  // away from the arena's middle
  }

  // An enemy of `type` placed as a template (a record of `length`).
  cActor* enemy(int32_t type, int32_t id, int32_t length = 23) {
    std::vector<int32_t> r = record(type, id, 200, kY, 0, 0);
    r.resize(length, 0);
    if (length > 7) r[7] = 7;
    cActor* e = fromParams(r);
    cGame::addActor(e);
    return e;
  }
  cActor* spawner(int32_t id, int32_t x) { return script(35, id, over({}), x, kY - 10); }

  // The listed enemies of `type` made by the spawners (id -1).
  std::vector<cActor*> waves(int32_t type = 85) {
    std::vector<cActor*> w;
    for (int32_t i = 0; i < cGame::actorCount; ++i) {
      auto* a = static_cast<cActor*>(ObjectArray::get(cGame::actors, i));
      if (a && a->type == type && a->id == -1) w.push_back(a);
    }
    return w;
  }
  static void kill(cActor* e) { cActor::damageEnemy(e, 100000); }
  static int32_t kills() { return IntArray::get(cGame::levelStats, 0); }
  static void addKills(int32_t n) { IntArray::set(cGame::levelStats, 0, kills() + n); }
};

TEST_F(WaveSpawnerTest, TemplatesAreTakenOutOfTheLevelOnceAndPaddedToParameter20) {
  cActor* first85 = enemy(85, 601, 12);  // a short record
  cActor* second85 = enemy(85, 602);
  cActor* heavy = enemy(100, 603);
  cActor* s = spawner(570, 300);
  cActor::updateScriptObject(s);
  EXPECT_FALSE(listed(first85));
  EXPECT_TRUE(listed(second85));
  EXPECT_FALSE(listed(heavy));
  auto* t85 = static_cast<ShortArray*>(ObjectArray::get(cActor::spawnTemplates, 1));
  ASSERT_NE(t85, nullptr);
  EXPECT_EQ(t85->length, 21);
  EXPECT_EQ(ShortArray::get(t85, 1), 601);
  EXPECT_EQ(ShortArray::get(t85, 7), 7);
  auto* t100 = static_cast<ShortArray*>(ObjectArray::get(cActor::spawnTemplates, 3));
  ASSERT_NE(t100, nullptr);
  EXPECT_EQ(t100->length, 23);
  // Kept: the next frame takes no second template of 85.
  cActor::updateScriptObject(s);
  EXPECT_TRUE(listed(second85));
  // The wave from the short template carries the row's parameters 19 and 20.
  std::vector<cActor*> w = waves();
  ASSERT_EQ(w.size(), 1u);
  EXPECT_EQ(w[0]->params->length, 21);
  EXPECT_EQ(ShortArray::get(w[0]->params, 19), 6);
  EXPECT_EQ(ShortArray::get(w[0]->params, 20), 30);
  EXPECT_EQ(w[0]->flags, cActor::kFlagAlwaysActive);
  EXPECT_EQ(w[0]->x, 300);
  EXPECT_EQ(w[0]->layer, 100);
  EXPECT_EQ(w[0]->objectIndex, cActor::kRuntimeObject);
  EXPECT_EQ(cActor::lastSpawned, nullptr);
  EXPECT_EQ(cActor::lastSpawnerId, 570);
}

TEST_F(WaveSpawnerTest, TwoSpawnersTakeTurnsUpToTwoEnemies) {
  enemy(85, 604);
  cActor* a = spawner(571, 300);
  cActor* b = spawner(572, 700);
  struct Step {
    cActor* spawner;
    size_t after;
  } steps[] = {{a, 1}, {a, 1}, {b, 2}, {a, 2}, {b, 2}};
  for (const Step& st : steps) {
    cActor::updateScriptObject(st.spawner);
    EXPECT_EQ(waves().size(), st.after);
  }
  std::vector<cActor*> w = waves();
  EXPECT_EQ(w[0]->x, 300);
  EXPECT_EQ(w[1]->x, 700);
  EXPECT_EQ(cActor::spawnCount, 2);
}

TEST_F(WaveSpawnerTest, RowsAdvanceOnConsecutiveKillsOfSpawnedEnemies) {
  enemy(85, 605);
  cActor* a = spawner(573, 300);
  cActor* b = spawner(574, 700);
  cActor::updateScriptObject(a);
  cActor::updateScriptObject(b);
  std::vector<cActor*> w = waves();
  ASSERT_EQ(w.size(), 2u);
  ASSERT_EQ(w[0]->id, -1);
  ASSERT_EQ(w[1]->id, -1);
  // Both have id -1: each kill counts all the same, and each moves the row on.
  kill(w[0]);
  EXPECT_EQ(kills(), 1);
  cActor::updateScriptObject(a);
  EXPECT_EQ(cActor::spawnRow, 1);
  kill(w[1]);
  EXPECT_EQ(kills(), 2);
  cActor::updateScriptObject(b);
  EXPECT_EQ(cActor::spawnRow, 2);
  EXPECT_EQ(cActor::spawnKillBase, 2);
  EXPECT_EQ(cActor::spawnCount, 0);
}

TEST_F(WaveSpawnerTest, ARowWithoutATemplateSpawnsNothingButAdvancesOnOtherKills) {
  cActor* s = spawner(575, 300);
  cActor::spawnRow = 2;  // type 130: no template placed
  cActor::spawnKillBase = 0;
  cActor::updateScriptObject(s);
  EXPECT_TRUE(waves(130).empty());
  EXPECT_EQ(cActor::spawnRow, 2);
  addKills(1);  // a kill made elsewhere
  cActor::updateScriptObject(s);
  EXPECT_EQ(cActor::spawnRow, 3);
}

TEST_F(WaveSpawnerTest, RowFiveWantsFiveKillsAndTheLastRowEndsTheLevel) {
  cActor* s = spawner(576, 300);
  cActor::spawnRow = 5;
  addKills(4);
  cActor::updateScriptObject(s);
  EXPECT_EQ(cActor::spawnRow, 5);
  addKills(1);
  cActor::updateScriptObject(s);
  EXPECT_EQ(cActor::spawnRow, 6);

  cGame::gameState = GS_PLAY;
  cActor::spawnRow = 9;
  cActor::spawnKillBase = kills();
  addKills(1);
  cActor::updateScriptObject(s);
  EXPECT_EQ(cActor::spawnRow, 0);
  EXPECT_EQ(cGame::gameState, GS_LEVEL_RESULTS);
  EXPECT_TRUE(listed(s));  // a spawner is never removed
}

TEST_F(WaveSpawnerTest, ASingleSpawnerSpawnsOnceInALevelAndAgainInTheNext) {
  enemy(85, 606);
  cActor* s = spawner(577, 300);
  cActor::updateScriptObject(s);
  ASSERT_EQ(waves().size(), 1u);
  kill(waves()[0]);
  cGame::removeActor(waves()[0]);
  for (int32_t f = 0; f < 100; ++f) cActor::updateScriptObject(s);
  EXPECT_EQ(cActor::spawnRow, 1);
  EXPECT_TRUE(waves().empty());
  // The next level: a new template, the same spawner's id.
  cGame::actorCount = 0;
  cGame::freeSlotCount = 0;
  cActor::resetSpawners();
  enemy(85, 606);
  cActor* again = spawner(577, 300);
  cActor::updateScriptObject(again);
  EXPECT_EQ(waves().size(), 1u);
}

TEST_F(WaveSpawnerTest, TheCountResetsAfterTheWaitWhileFewerThanTwoAreListed) {
  enemy(85, 607);
  cActor* a = spawner(578, 300);
  cActor* b = spawner(579, 700);
  cActor::updateScriptObject(a);
  cActor::updateScriptObject(b);
  ASSERT_EQ(waves().size(), 2u);
  // Two listed (dead or alive): no wait, no more.
  kill(waves()[0]);
  cActor::spawnRow = 0;  // hold the row
  cActor::spawnKillBase = kills();
  for (int32_t f = 0; f < 40; ++f) cActor::updateScriptObject(a);
  EXPECT_EQ(waves().size(), 2u);
  // One taken out of the list: after 31 frames of waiting the count is the
  // one still listed, and the other spawner fills the gap.
  cGame::removeActor(waves()[0]);
  for (int32_t f = 0; f < 30; ++f) cActor::updateScriptObject(b);
  EXPECT_EQ(waves().size(), 1u);
  cActor::updateScriptObject(b);
  EXPECT_EQ(cActor::spawnCount, 1);
  EXPECT_EQ(waves().size(), 1u);  // b spawned last
  cActor::updateScriptObject(a);
  EXPECT_EQ(waves().size(), 2u);
}

}  // namespace
}  // namespace gametest
