// The actor events: the hits, knock-downs, crushes, knock-backs and hazards
// against the hero with their damage, animations and sounds; the level and
// screen commands of the cut-scenes; the numbers that do nothing; the boxes
// a caller sees after the call; the hero's death check and its low-health
// and idle reactions.
#include "game/flow/GameConstants.h"
#include "kit/Sprite.h"
#include "tests/support/game/EventTestSupport.h"

namespace gametest {
namespace {

using S = std::vector<std::string>;

// Adds only a sprite builder to EventTest. Most tests here need no real sprite, because they check
// fields, statics and recorded calls; only the box test needs frames whose collision rectangles
// differ.
class ActorEventsTest : public EventTest {
 protected:
  // A hero sprite whose animations 23 and 146 show a frame with a taller
  // collision rectangle than the others'.
  static cSprite* heroSprite() {
    // Each rectangle is x, y, width and height from the actor's origin. Frame 0 is 10 by 20 and
    // frame 1 is 30 by 60, so the box alone tells which frame an animation shows.
    kit::Sprite s;
    s.flags = kit::Sprite::kFrameRects | kit::Sprite::kMeasureBounds;
    s.modules = {kit::SpriteModule::shape(kit::kModuleRectFilled, 0xFFFF0000, 10, 20)};
    s.addFrame({{0, -5, -20}}, {{-5, -20, 10, 20}});
    s.addFrame({{0, -5, -20}}, {{-15, -60, 30, 60}});
    // Every animation from 0 to 299 exists, so whichever one an event picks for the hero in these
    // tests has a frame to measure. Only 23 (heavy hit) and 146 (plain knock-back) use the tall
    // frame 1.
    for (int32_t a = 0; a < 300; ++a) s.addAnimation({{a == 23 || a == 146 ? 1 : 0, 2}});
    cSprite* h = newObject<cSprite>();
    h->sprite = loadedSprite(s);
    return h;
  }
};

constexpr int32_t kSelf = -1;  // the sender is the target itself (as cut-scenes send)

// Each row sends one event to a newly made hero and checks the calls made, the animation, the
// health and the damage recorded in recentDamage. Rows that differ in a single column isolate one
// rule each.
TEST_F(ActorEventsTest, HitsAndDamageOnTheHero) {
  // The fields up to difficulty are the state before the event, where power is heroPowerMode and
  // recent is recentDamage. The out fields and calls are what must hold afterwards.
  struct Row {
    const char* what;
    int32_t event, a, sender;
    int32_t anim, health, power;
    int32_t playerAnim;  // -1: the target is the player; else another player in this animation
    bool autoScroll;
    int32_t recent, mode, difficulty;
    int32_t outAnim, outHealth, outRecent;
    S calls;
  };
  // A soldier's hit costs 2 whether a is 9 or 0, while type 39 uses a itself, or 4 when a is 0.
  // Difficulty 1 turns those 2 points into 16 in story mode (52 to 36) and 4 with auto-scroll (52
  // to 48), but leaves the time trial at 2. The low-health reaction needs a fall across 30: 40 to
  // 25 gives 185, but 25 to 20 and 40 to 31 keep the plain 44. An airborne player makes the
  // soldier's hit cost 5, as event 18 does.
  const Row rows[] = {
      // event 4 by sender type
      {"soldier", 4, 9, 85, 0, 52, 0, -1, false, 0, 0, 0, 44, 50, 2, {"play 22"}},
      {"weak soldier", 4, 9, 86, 0, 52, 0, -1, false, 0, 0, 0, 44, 51, 1, {"play 22"}},
      {"door a", 4, 7, 112, 0, 52, 0, -1, false, 0, 0, 0, 44, 45, 7, {"play 22"}},
      {"trap", 4, 0, 131, 0, 52, 0, -1, false, 0, 0, 0, 44, 42, 10, {"play 22"}},
      {"swinging", 4, 3, 134, 0, 52, 0, -1, false, 0, 0, 0, 44, 42, 10, {"play 22"}},
      {"other a", 4, 6, 39, 0, 52, 0, -1, false, 0, 0, 0, 44, 46, 6, {"play 22"}},
      {"other 0 is 4", 4, 0, 39, 0, 52, 0, -1, false, 0, 0, 0, 44, 48, 4, {"play 22"}},
      {"self", 4, 3, kSelf, 0, 52, 0, -1, false, 0, 0, 0, 44, 49, 3, {"play 22"}},
      // the animation it ends in
      {"from a roll 12", 4, 0, 85, 12, 52, 0, -1, false, 0, 0, 0, 45, 50, 2, {"play 22"}},
      {"from a roll 13", 4, 0, 85, 13, 52, 0, -1, false, 0, 0, 0, 45, 50, 2, {"play 22"}},
      {"from 235", 4, 0, 85, 235, 52, 0, -1, false, 0, 0, 0, 263, 50, 2, {"play 22"}},
      {"already 44", 4, 0, 85, 44, 52, 0, -1, false, 0, 0, 0, 44, 50, 2, {"play 22"}},
      {"already 45", 4, 0, 85, 45, 52, 0, -1, false, 0, 0, 0, 45, 50, 2, {"play 22"}},
      {"already 46", 4, 0, 85, 46, 52, 0, -1, false, 0, 0, 0, 46, 50, 2, {"play 22"}},
      {"power 1 from a roll", 4, 0, 85, 12, 52, 1, -1, false, 0, 0, 0, 126, 50, 2, {"play 22"}},
      {"power 2", 4, 0, 85, 0, 52, 2, -1, false, 0, 0, 0, 175, 50, 2, {"play 22"}},
      {"power 2 from 235", 4, 0, 85, 235, 52, 2, -1, false, 0, 0, 0, 175, 50, 2, {"play 22"}},
      // the low-health reaction after the hurt animation
      {"40 to 25", 4, 15, 39, 0, 40, 0, -1, false, 0, 0, 0, 185, 25, 15, {"play 22"}},
      {"40 to 25 power 1", 4, 15, 39, 0, 40, 1, -1, false, 0, 0, 0, 128, 25, 15, {"play 22"}},
      {"40 to 25 power 2", 4, 15, 39, 0, 40, 2, -1, false, 0, 0, 0, 175, 25, 15, {"play 22"}},
      {"25 to 20", 4, 5, 39, 0, 25, 0, -1, false, 0, 0, 0, 44, 20, 5, {"play 22"}},
      {"40 to 25 already hurt", 4, 15, 39, 45, 40, 0, -1, false, 0, 0, 0, 185, 25, 15, {"play 22"}},
      {"40 to 31", 4, 9, 39, 0, 40, 0, -1, false, 0, 0, 0, 44, 31, 9, {"play 22"}},
      // death
      {"door kills", 4, 100, 112, 0, 52, 0, -1, false, 0, 0, 0, 186, 0, 100, {}},
      {"soldier kills", 4, 0, 85, 0, 2, 0, -1, false, 0, 0, 0, 186, 0, 0, {}},
      {"dead player", 4, 9, 85, 0, 52, 0, 186, false, 0, 0, 0, 0, 52, 0, {}},
      // an airborne player turns 4 into 18
      {"airborne", 4, 9, 85, 5, 52, 0, -1, false, 0, 0, 0, 23, 47, 5, {"play 22"}},
      {"airborne other player", 4, 9, 85, 0, 52, 0, 20, false, 0, 0, 0, 23, 47, 5, {"play 22"}},
      // the scaling of takeDamage
      {"story difficulty 1", 4, 0, 85, 0, 52, 0, -1, false, 0, 0, 1, 44, 36, 16, {"play 22"}},
      {"auto-scroll difficulty 1", 4, 0, 85, 0, 52, 0, -1, true, 0, 0, 1, 44, 48, 4, {"play 22"}},
      {"time trial difficulty 1", 4, 0, 85, 0, 52, 0, -1, false, 0, 1, 1, 44, 50, 2, {"play 22"}},
      // 18
      {"heavy from a door", 18, 9, 112, 0, 52, 0, -1, false, 0, 0, 0, 23, 43, 9, {"play 22"}},
      {"heavy", 18, 9, 85, 0, 52, 0, -1, false, 0, 0, 0, 23, 47, 5, {"play 22"}},
      {"heavy kills", 18, 9, 85, 0, 5, 0, -1, false, 0, 0, 0, 186, 0, 0, {}},
      // 21
      {"crush", 21, 10, kSelf, 0, 52, 0, -1, false, 0, 0, 0, 0, 42, 10, {"play 22"}},
      {"crush kills", 21, 52, kSelf, 0, 52, 0, -1, false, 0, 0, 0, 186, 0, 0, {}},
      // 34
      {"knock-back", 34, 0, kSelf, 0, 52, 0, -1, false, 0, 0, 0, 146, 52, 0, {"play 25"}},
      {"knock-back guarding", 34, 0, kSelf, 194, 52, 0, -1, false, 0, 0, 0, 196, 52, 0, {"play 25"}},
      // 42
      {"damage", 42, 5, kSelf, 0, 52, 0, -1, false, 0, 0, 0, 0, 47, 5, {"play 22"}},
      {"damage low", 42, 15, kSelf, 0, 40, 0, -1, false, 0, 0, 0, 185, 25, 15, {"play 22"}},
      // 44
      {"hazard", 44, 0, kSelf, 0, 52, 0, -1, false, 0, 0, 0, 0, 42, 10, {"play 22"}},
      {"hazard kills", 44, 0, kSelf, 0, 10, 0, -1, false, 0, 0, 0, 186, 0, 0, {"play 23"}},
      {"hazard runner", 44, 0, kSelf, 0, 52, 0, -1, true, 0, 0, 0, 209, 42, 10, {"play 22"}},
      {"hazard runner hit", 44, 0, kSelf, 209, 52, 0, -1, true, 0, 0, 0, 209, 52, 0, {}},
      {"hazard runner dying", 44, 0, kSelf, 186, 52, 0, -1, true, 0, 0, 0, 186, 52, 0, {}},
      {"hazard runner hurt", 44, 0, kSelf, 0, 52, 0, -1, true, 3, 0, 0, 0, 52, 3, {}},
      // numbers that do nothing
      {"0", 0, 9, 85, 0, 52, 0, -1, false, 0, 0, 0, 0, 52, 0, {}},
      {"5", 5, 9, 85, 0, 52, 0, -1, false, 0, 0, 0, 0, 52, 0, {}},
      {"61", 61, 9, 85, 0, 52, 0, -1, false, 0, 0, 0, 0, 52, 0, {}},
      {"62", 62, 9, 85, 0, 52, 0, -1, false, 0, 0, 0, 0, 52, 0, {}},
      {"65", 65, 9, 85, 0, 52, 0, -1, false, 0, 0, 0, 0, 52, 0, {}},
      {"66", 66, 9, 85, 0, 52, 0, -1, false, 0, 0, 0, 0, 52, 0, {}},
      {"69", 69, 9, 85, 0, 52, 0, -1, false, 0, 0, 0, 0, 52, 0, {}},
      {"-1", -1, 9, 85, 0, 52, 0, -1, false, 0, 0, 0, 0, 52, 0, {}},
  };
  for (const Row& r : rows) {
    // These are statics, so every row sets all of them; otherwise a difficulty or power mode from
    // one row would change the damage or animation of the next.
    cGame::gameMode = r.mode;
    cGame::difficulty = r.difficulty;
    autoScroll(r.autoScroll);
    cActor::heroPowerMode = r.power;
    cActor* target = hero();
    target->anim = r.anim;
    target->health = r.health;
    target->recentDamage = r.recent;
    // The speed and the child are markers: the checks at the end of the loop use them to see
    // whether the event stopped the hero or dropped its child.
    target->vx = 700;
    target->child = actor(7, 90);
    // Here the player and the target are different actors. The player's animation decides whether
    // the hit is dropped (186) or turned heavy (20), but the target is the one that takes the
    // damage and the new animation.
    if (r.playerAnim >= 0) {
      cActor* player = actor(cActor::HERO, 2);
      player->anim = r.playerAnim;
      cGame::player = player;
    }
    cActor* sender = r.sender == kSelf ? target : actor(r.sender, 40);
    EXPECT_EQ(shortCalls([&] { cActor::sendEvent(target, r.event, r.a, 0, sender); }), r.calls)
        << r.what;
    EXPECT_EQ(target->anim, r.outAnim) << r.what;
    EXPECT_EQ(target->health, r.outHealth) << r.what;
    EXPECT_EQ(target->recentDamage, r.outRecent) << r.what;
    // Only a hit turned heavy and a plain knock-back stop the hero.
    const bool stopped = (r.event == 4 && r.outAnim == 23) || r.outAnim == 146;
    // Animation 23 alone is not enough to tell: event 18 also ends in 23 but leaves vx at 700, so
    // the event number is tested too. A guarded knock-back ends in 196 and keeps its speed.
    EXPECT_EQ(target->vx, stopped ? 0 : 700) << r.what;
    // Event 42 is the one event in the table that clears the child; even the hits that kill leave
    // it in place.
    EXPECT_EQ(target->child == nullptr, r.event == 42) << r.what;
  }
}

// The same hero serves for the plain knock-back and all four guard animations, so its animation
// and motion are set again before each call.
TEST_F(ActorEventsTest, AKnockBackStopsTheHeroUnlessItGuards) {
  cActor* h = hero();
  h->vx = 300;
  h->vy = -200;
  h->ay = 40;
  cActor::sendEvent(h, ActorEvent::KNOCK_BACK, 0, 0, h);
  EXPECT_EQ(std::vector<int32_t>({h->vx, h->vy, h->ay}), std::vector<int32_t>({0, 0, 0}));
  // From any of these four animations the hero goes to 196 instead of 146, and its speed and
  // acceleration stay as they were.
  for (int32_t guard : {136, 194, 195, 265}) {
    h->anim = guard;
    h->vx = 300;
    h->vy = -200;
    h->ay = 40;
    cActor::sendEvent(h, ActorEvent::KNOCK_BACK, 0, 0, h);
    EXPECT_EQ(h->anim, 196) << guard;
    EXPECT_EQ(std::vector<int32_t>({h->vx, h->vy, h->ay}), std::vector<int32_t>({300, -200, 40}))
        << guard;
  }
}

// Callers may read the collision box straight after sendEvent, so an event that changes the
// animation must also refresh the boxes before it returns.
TEST_F(ActorEventsTest, ACallerSeesTheNewBoxesRightAfterTheCall) {
  for (int32_t event : {ActorEvent::KNOCK_BACK, ActorEvent::HEAVY_HIT}) {
    cActor* h = hero();
    h->sprite = heroSprite();
    // Measuring once before the event gives the box of the short frame, so the taller box seen
    // later can only come from the event.
    cActor::updateBoxes(h);
    // The hero stands at 400, 300, so frame 0 spans 400 - 5 to 400 + 5 and 300 - 20 to 300. The
    // tall frame below spans 400 - 15 to 400 + 15 and 300 - 60 to 300.
    EXPECT_EQ(box(h->collisionBox), (std::vector<int32_t>{395, 280, 405, 300}));
    cActor::sendEvent(h, event, 0, 0, h);
    EXPECT_FALSE(h->boxesDirty) << event;
    EXPECT_EQ(box(h->collisionBox), (std::vector<int32_t>{385, 240, 415, 300})) << event;
  }
  // A hit dropped for a dead player leaves the boxes as they were.
  cActor* h = hero();
  h->sprite = heroSprite();
  cActor::updateBoxes(h);
  // The flag is raised by hand, so finding it still set after the call shows that the dropped hit
  // did not reach the box update.
  h->boxesDirty = true;
  cActor* dead = actor(cActor::HERO, 2);
  dead->anim = 186;
  cGame::player = dead;
  cActor::sendEvent(h, ActorEvent::HIT, 0, 0, h);
  EXPECT_TRUE(h->boxesDirty);
}

// Each row puts named statics in place, sends one event and reads named statics back. Statics a
// row does not name are not checked.
TEST_F(ActorEventsTest, LevelAndScreenCommands) {
  struct Row {
    const char* what;
    int32_t event, a, b;
    std::vector<std::pair<std::string, int64_t>> before, after;
    S calls;
  };
  // Some results are derived from a and b. The slow fall with 100 and 600 loops from 100 + 100 =
  // 200 to 600 + 120 = 720. A flash of 30 and 5 is held for 30 + 5 = 35, and zeros fall back to a
  // value of 10 and a hold of 20. Slow motion 1 gets period 4 while 6 stays 6. The power point
  // needs levelStats[5] above 30, so 31 starts it and 30 does nothing.
  const Row rows[] = {
      {"power on", 49, 0, 0, {{"cActor::powerFlag", 0}}, {{"cActor::powerFlag", 1}, {"cActor::powerTimer", 45}}, {}},
      {"power off", 50, 0, 0, {{"cActor::powerFlag", 1}, {"cActor::powerTimer", 7}}, {{"cActor::powerFlag", 0}, {"cActor::powerTimer", 7}}, {}},
      {"slow fall", 53, 100, 600, {}, {{"cGame::slowFall", 1}, {"cActor::cameraLockX", 0}, {"cActor::cameraLockY", 1}, {"cGame::fallLoopTop", 200}, {"cGame::fallLoopBottom", 720}}, {}},
      {"paint flag", 55, 0, 0, {{"cGame::fallLoopEnd", 0}}, {{"cGame::fallLoopEnd", 1}}, {}},
      {"black flash defaults", 57, 0, 0, {}, {{"cGame::screenFlash", 1}, {"cGame::screenFlashValue", 10}, {"cGame::screenFlashColour", 0}, {"cActor::screenFlashHold", 20}}, {}},
      {"black flash", 57, 30, 5, {{"cGame::screenFlashColour", 7}}, {{"cGame::screenFlash", 1}, {"cGame::screenFlashValue", 30}, {"cGame::screenFlashColour", 0}, {"cActor::screenFlashHold", 35}, {"cActor::effectCount", 0}}, {}},
      {"white flash", 64, 30, 5, {}, {{"cGame::screenFlash", 1}, {"cGame::screenFlashValue", 30}, {"cGame::screenFlashColour", 0xFFFFFF}, {"cActor::screenFlashHold", 35}, {"cActor::effectCount", 2}}, {}},
      {"flash off", 58, 0, 0, {{"cGame::screenFlash", 1}, {"cGame::screenFlashValue", 9}}, {{"cGame::screenFlash", 0}, {"cGame::screenFlashValue", 0}}, {}},
      {"slow motion 1", 59, 1, 0, {}, {{"cGame::slowMotion", 1}, {"cGame::slowMotionPeriod", 4}}, {}},
      {"slow motion 6", 59, 6, 0, {}, {{"cGame::slowMotion", 1}, {"cGame::slowMotionPeriod", 6}}, {}},
      {"slow motion off", 60, 0, 0, {{"cGame::slowMotion", 1}}, {{"cGame::slowMotion", 0}}, {}},
      {"camera free", 63, 0, 1, {{"cActor::cameraLockX", 1}, {"cActor::cameraLockY", 1}}, {{"cActor::cameraLockX", 0}, {"cActor::cameraLockY", 0}}, {}},
      {"camera locked", 63, 2, 0, {}, {{"cActor::cameraLockX", 1}, {"cActor::cameraLockY", 1}}, {}},
      // One impact effect call fills both free slots of the pool.
      {"impact", 67, 0, 0, {}, {{"cActor::effectCount", 2}}, {}},
      {"power point", 46, 0, 0, {{"cGame::levelStats[5]", 31}, {"cActor::powerFlash", 0}}, {{"cActor::powerFlash", 1}}, {"stopAll", "play 17", "play 26"}},
      {"power point early", 46, 0, 0, {{"cGame::levelStats[5]", 30}, {"cActor::powerFlash", 0}}, {{"cActor::powerFlash", 0}}, {}},
      {"end of level", 52, -1, -1, {{"cGame::gameMode", 0}}, {{"cGame::gameState", GS_LEVEL_FAILED}}, {"stopAll", "play 13"}},
      {"end of arena", 52, -1, -1, {{"cGame::gameMode", 2}}, {{"cGame::gameState", GS_LEVEL_RESULTS}}, {"stopAll", "play 14"}},
      {"finisher", 45, 0, 0, {{"cActor::quickTimeKind", -1}, {"cActor::quickTimeBusy", -1}}, {{"cActor::quickTimeKind", 1}, {"cActor::quickTimeBusy", 0}}, {}},
      {"crush shakes", 21, 5, 0, {{"cGame::shakeContinuous", 1}}, {{"cGame::shakeAmplitude", 10}, {"cGame::shakeContinuous", 0}}, {"play 22"}},
  };
  for (const Row& r : rows) {
    cActor* h = hero();
    h->anim = 0;
    // The white flash and the impact event take their effects from this pool, so it has to exist
    // before the event is sent.
    cActor::createEffectPool();
    // The row's values go in after the hero and the pool are made, so that this setup cannot
    // overwrite them.
    for (const auto& [name, v] : r.before) put(name, v);
    cActor* sender = actor(85, 40);
    EXPECT_EQ(shortCalls([&] { cActor::sendEvent(h, r.event, r.a, r.b, sender); }), r.calls) << r.what;
    for (const auto& [name, v] : r.after) EXPECT_EQ(get(name), v) << r.what << ": " << name;
    // Both power point rows send event 46, so powerFlash is read back to tell them apart: 132 is
    // expected only when the event took effect.
    EXPECT_EQ(h->anim, r.event == 46 && get("cActor::powerFlash") ? 132 : 0) << r.what;
  }
}

TEST_F(ActorEventsTest, EventsOnActorsAndTheActorList) {
  cActor* h = hero();
  // 37 and 54 on the target's fields.
  cActor::sendEvent(h, ActorEvent::SET_POSITION, 300, -20, h);
  EXPECT_EQ(std::vector<int32_t>({h->x, h->y}), std::vector<int32_t>({300, -20}));
  // The expected speeds take one off the size of each offset, multiply by 256 and lift y by 500.
  // So 10 gives 9 * 256 = 2304, -20 gives -4864 - 500 = -5364, and 20 gives 4864 - 500 = 4364.
  cActor::sendEvent(h, ActorEvent::LAUNCH, 10, -20, h);
  EXPECT_EQ(h->vx, 9 * 256);
  EXPECT_EQ(h->vy, -19 * 256 - 500);
  cActor::sendEvent(h, ActorEvent::LAUNCH, -10, 20, h);
  EXPECT_EQ(h->vx, -9 * 256);
  EXPECT_EQ(h->vy, 19 * 256 - 500);

  // 56: the crumbling platforms in animation 11 with y in 2a..2b.
  struct Platform {
    int32_t type, anim, y;
    bool released;
  };
  // With a = 100 and b = 200 the range is 200 to 400, both ends included, so 199 and 401 just miss
  // it. The last two rows are inside the range but have the wrong animation or the wrong type.
  const Platform platforms[] = {{98, 11, 199, false}, {98, 11, 200, true}, {98, 11, 400, true},
                                {98, 11, 401, false}, {98, 10, 300, false}, {39, 11, 300, false}};
  std::vector<cActor*> listed;
  for (const Platform& p : platforms) {
    cActor* a = actor(p.type, 50 + static_cast<int32_t>(listed.size()));
    a->anim = p.anim;
    a->y = p.y;
    a->flags = cActor::kFlagHidden | 0x4;
    // The event carries a range and no platform, so it finds its platforms by going through the
    // actor list; they must be in it.
    cGame::addActor(a);
    listed.push_back(a);
  }
  // A released platform takes the current stateFrames as its timer, so a value other than 0 is
  // needed to tell it from an untouched one.
  cGame::stateFrames = 77;
  cActor::sendEvent(h, ActorEvent::RELEASE_PLATFORMS, 100, 200, h);
  for (size_t i = 0; i < listed.size(); ++i) {
    const bool released = platforms[i].released;
    // Release clears the hidden bit 0x20, sets 0x10 and keeps the unrelated 0x4, which turns 0x24
    // into 0x14.
    EXPECT_EQ(listed[i]->flags, released ? 0x14 : 0x24) << i;
    EXPECT_EQ(listed[i]->timer, released ? 77 : 0) << i;
  }

  // 68: the counter with that id, only of type 148.
  cActor* counter = actor(cActor::COUNTER, 70);
  counter->data = IntArray::newArray(2);
  cActor* other = actor(39, 71);
  // The second actor gets an array as well, so its slot 0 staying at 0 shows that the type was
  // checked, not that there was nowhere to write.
  other->data = IntArray::newArray(2);
  cGame::addActor(counter);
  cGame::addActor(other);
  cActor::sendEvent(h, ActorEvent::SET_COUNTER, 70, 12, h);
  cActor::sendEvent(h, ActorEvent::SET_COUNTER, 71, 12, h);
  // None of the actors added here has id 99, so this call must pass without changing anything.
  cActor::sendEvent(h, ActorEvent::SET_COUNTER, 99, 12, h);
  EXPECT_EQ(IntArray::get(counter->data, 0), 12);
  EXPECT_EQ(IntArray::get(other->data, 0), 0);

  // 47 and 51 take the target out of the list; 47 also drops the
  // projectile statics that point to it.
  cActor* shot = actor(-2, 80);
  cActor* theirs = actor(-2, 81);
  cGame::addActor(shot);
  cGame::addActor(theirs);
  // The two statics point to different actors, so removing one projectile must clear its own
  // static and leave the other. For a pointer, get gives 1 when it is set and 0 when it is null.
  cActor::heroProjectile = shot;
  cActor::enemyProjectile = theirs;
  cActor::sendEvent(shot, ActorEvent::REMOVE_PROJECTILE, 0, 0, shot);
  EXPECT_EQ(cGame::findActorById(80), nullptr);
  EXPECT_EQ(get("cActor::heroProjectile"), 0);
  EXPECT_EQ(get("cActor::enemyProjectile"), 1);
  // After this event the static still points to an actor that is no longer in the list, so a set
  // enemyProjectile does not prove that the actor is listed.
  cActor::sendEvent(theirs, ActorEvent::REMOVE, 0, 0, theirs);
  EXPECT_EQ(cGame::findActorById(81), nullptr);
  EXPECT_EQ(get("cActor::enemyProjectile"), 1) << "51 leaves the statics";

  // 48 strikes an enemy for 50.
  cActor* soldier = fromParams(record(85, 30, 600, 300, 0, 0, {0}));
  EXPECT_EQ(soldier->health, 1000);
  cActor::sendEvent(soldier, ActorEvent::STRIKE, 0, 0, h);
  EXPECT_EQ(soldier->health, 950);
  // 950 is still above the soldier's stagger threshold of 700, so it takes the plain hurt
  // animation 11 and not the stagger 10.
  EXPECT_EQ(soldier->anim, 11);
}

TEST_F(ActorEventsTest, DeathCheckLowHealthAndIdleReactions) {
  struct Death {
    int32_t anim, health, flags;
    bool dying;
    int32_t outAnim, outHealth;
  };
  // Health 1 is alive, while 0 or less is dying and is brought up to 0. A hero in 240 keeps that
  // animation and a hidden one is given no dying animation, yet both still count as dying.
  for (const Death d : {Death{0, 1, 0, false, 0, 1}, Death{0, 0, 0, true, 186, 0},
                        Death{0, -7, 0, true, 186, 0}, Death{240, -3, 0, true, 240, 0},
                        Death{0, -3, cActor::kFlagHidden, true, 0, 0}}) {
    cActor* h = hero();
    h->anim = d.anim;
    h->health = d.health;
    h->flags = d.flags;
    // The check must clear this only when the hero is dying, so a living hero keeps the 9.
    h->recentDamage = 9;
    EXPECT_EQ(cActor::checkHeroDeath(h), d.dying) << d.health;
    EXPECT_EQ(h->anim, d.outAnim) << d.health;
    EXPECT_EQ(h->health, d.outHealth) << d.health;
    EXPECT_EQ(h->recentDamage, d.dying ? 0 : 9) << d.health;
  }

  struct Low {
    int32_t last, health, anim, power, outAnim;
  };
  // The reaction starts when health was above 30 and is now from 1 to 30: 31 to 30 starts it, but
  // 30 to 20, 40 to 31 and 40 to 0 do not. Power mode 1 uses 128 instead of 185 and mode 2 has no
  // reaction. A hero already in 263 or 185 is left alone.
  for (const Low l : {Low{31, 30, 0, 0, 185}, Low{31, 1, 0, 1, 128}, Low{31, 1, 0, 2, 0},
                      Low{30, 20, 0, 0, 0}, Low{40, 31, 0, 0, 0}, Low{40, 0, 0, 0, 0},
                      Low{40, 20, 263, 0, 263}, Low{40, 20, 185, 0, 185}}) {
    cActor* h = hero();
    h->anim = l.anim;
    // Starting an animation sets the frame to 0, so a frame still at 1 shows that the current
    // animation was not started again.
    h->frame = 1;
    h->lastHealth = l.last;
    h->health = l.health;
    cActor::heroPowerMode = l.power;
    cActor::setLowHealthAnim(h);
    EXPECT_EQ(h->anim, l.outAnim) << l.last << " to " << l.health;
    EXPECT_EQ(h->frame, l.outAnim == l.anim ? 1 : 0) << "not restarted";
  }

  cActor* h = hero();
  EXPECT_FALSE(cActor::isIdleFidgetAnim(h));
  cActor::setIdleFidgetAnim(h);
  EXPECT_TRUE(cActor::isIdleFidgetAnim(h));
  // The second call finds the hero already fidgeting and must let the animation run on, so the
  // frame stays at 2.
  h->frame = 2;
  cActor::setIdleFidgetAnim(h);
  EXPECT_EQ(h->frame, 2);
}

}  // namespace
}  // namespace gametest
