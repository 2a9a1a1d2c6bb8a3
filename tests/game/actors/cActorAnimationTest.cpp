// Animation changes: the hero's sound cues (repeats included), the previous
// animation that is never 24, the start of a fall, the ledge step; the
// animation step with its frame times, time 0, the pause flag and slow
// motion; the painters' guard while animations are frozen; the aligned
// changes on boxes the test sets; the knock-back; the AI state; release and
// links.
#include "runtime/lang/java_lang_System.h"
#include "tests/support/game/ActorTestSupport.h"

namespace gametest {
namespace {

using ActorAnimationTest = ActorTest;

TEST_F(ActorAnimationTest, TheHerosSoundCues) {
  struct Case {
    int32_t anim, powerMode;
    bool sfx;
    std::vector<std::string> calls;
  };
  using S = std::vector<std::string>;
  const Case cases[] = {
      {5, 0, true, S{"SoundPlayer::play 24 1 started DummyPlayer"}},
      {6, 0, true, S{"SoundPlayer::play 21 1 started DummyPlayer"}},
      {13, 0, true, S{"SoundPlayer::play 29 1 started DummyPlayer"}},
      {50, 0, true, S{"SoundPlayer::play 27 1 started DummyPlayer"}},
      {93, 0, true, S{"SoundPlayer::play 27 1 started DummyPlayer"}},
      {151, 2, true, S{"SoundPlayer::play 27 1 started DummyPlayer"}},
      {121, 0, true, S{"SoundPlayer::play 57 1 started DummyPlayer"}},
      {122, 2, true, S{"SoundPlayer::play 57 1 started DummyPlayer"}},
      {266, 0, true, S{"SoundPlayer::play 56 1 started DummyPlayer"}},
      {279, 0, true, S{"SoundPlayer::play 56 1 started DummyPlayer"}},
      {281, 0, true, S{"SoundPlayer::play 56 1 started DummyPlayer"}},
      {97, 0, true, S{"SoundPlayer::play 57 1 started DummyPlayer"}},
      {265, 1, true, S{"SoundPlayer::play 57 1 started DummyPlayer"}},
      {97, 2, true, S{}},
      {5, 0, false, S{}},
      {94, 0, true, S{"SoundPlayer::stopAll"}},
      {94, 0, false, S{"SoundPlayer::stopAll"}},
      {186, 0, true, S{}},
      {0, 0, true, S{}},
      {23, 0, true, S{}},
  };
  for (const Case& c : cases) {
    cActor* hero = actor(0);
    hero->health = 40;
    cActor::heroPowerMode = c.powerMode;
    cGame::sfxEnabled = c.sfx;
    EXPECT_EQ(callsOf([&] { cActor::setAnim(hero, c.anim); }), c.calls) << c.anim;
    EXPECT_EQ(hero->health, c.anim == 186 ? 0 : 40) << c.anim;
    // A repeat plays the cue again and changes nothing else.
    hero->frame = 2;
    EXPECT_EQ(callsOf([&] { cActor::setAnim(hero, c.anim); }), c.calls) << c.anim;
    EXPECT_EQ(hero->frame, 2) << c.anim;
  }
  // Other actors have no cues; 186 keeps their health.
  cGame::sfxEnabled = true;
  cActor* soldier = actor(85);
  soldier->health = 40;
  EXPECT_TRUE(callsOf([&] {
                cActor::setAnim(soldier, 5);
                cActor::setAnim(soldier, 94);
                cActor::setAnim(soldier, 186);
              }).empty());
  EXPECT_EQ(soldier->health, 40);
}

TEST_F(ActorAnimationTest, AChangeRestartsTheAnimationAndRemembersThePreviousOne) {
  cActor* a = actor(85);
  cActor::setAnim(a, 10);
  EXPECT_EQ(a->prevAnim, -1);
  a->frame = 3;
  a->frameTimer = 2;
  a->animTicks = 9;
  a->flags = 0x41;
  a->boxesDirty = false;
  a->animEnded = true;
  cActor::setAnim(a, 24);
  EXPECT_EQ(a->anim, 24);
  EXPECT_EQ(a->prevAnim, 10);
  EXPECT_EQ(a->frame, 0);
  EXPECT_EQ(a->frameTimer, 0);
  EXPECT_EQ(a->animTicks, 0);
  EXPECT_EQ(a->flags, 0x01);
  EXPECT_TRUE(a->boxesDirty);
  EXPECT_FALSE(a->animEnded);
  // The knock-back animation is never remembered.
  cActor::setAnim(a, 30);
  EXPECT_EQ(a->prevAnim, 10);
  cActor::setAnim(a, 31);
  EXPECT_EQ(a->prevAnim, 30);
  // The same animation changes nothing.
  a->frame = 2;
  cActor::setAnim(a, 31);
  EXPECT_EQ(a->frame, 2);
  EXPECT_EQ(a->prevAnim, 30);
}

TEST_F(ActorAnimationTest, TheHerosFallsStartWhereItsAnimationChanges) {
  for (int32_t anim = 0; anim <= 120; ++anim) {
    cActor* hero = actor(0);
    hero->anim = 1;
    hero->y = 300 + anim;
    cActor::fallStartY = -5;
    cActor::heroAnimTime = -1;
    cActor::setAnim(hero, anim);
    const bool falls =
        anim == 7 || anim == 15 || anim == 22 || anim == 23 || anim == 24 || anim == 108;
    EXPECT_EQ(get("cActor::fallStartY"), falls ? 300 + anim : -5) << anim;
    if (anim != 1) {
      EXPECT_EQ(get("cActor::heroAnimTime"), java_lang_System::currentTimeMillis()) << anim;
    }
  }
  // Not for other actors.
  cActor* other = actor(85);
  other->y = 77;
  cActor::setAnim(other, 15);
  EXPECT_EQ(get("cActor::fallStartY"), -5);
  // The ledge step: from 28 to 23 the hero rises by its box's height.
  cActor* hero = actor(0);
  hero->anim = 28;
  hero->y = 500;
  hero->collisionBox = newBox(0, 400, 10, 450);
  cActor::setAnim(hero, 23);
  EXPECT_EQ(hero->y, 550);
  EXPECT_EQ(get("cActor::fallStartY"), 550);
}

TEST_F(ActorAnimationTest, FrameTimesHoldEachFrameForItsSteps) {
  cActor* a = actor();
  a->sprite = handle();
  cActor::setAnim(a, 0);  // frames of 3, 1 and 2 steps
  struct Step {
    int32_t frame, timer, ticks;
    bool ended;
  };
  const Step steps[] = {{0, 1, 1, false}, {0, 2, 2, false}, {1, 0, 3, false}, {2, 0, 4, false},
                        {2, 1, 5, false}, {0, 0, 6, true},  {0, 1, 7, false}};
  for (size_t i = 0; i < std::size(steps); ++i) {
    cActor::updateAnimation(a);
    EXPECT_EQ(a->frame, steps[i].frame) << "step " << i + 1;
    EXPECT_EQ(a->frameTimer, steps[i].timer) << "step " << i + 1;
    EXPECT_EQ(a->animTicks, steps[i].ticks) << "step " << i + 1;
    EXPECT_EQ(a->animEnded, steps[i].ended) << "step " << i + 1;
  }
  // Time 0 holds the frame for ever.
  cActor::setAnim(a, 2);
  for (int32_t i = 0; i < 5; ++i) cActor::updateAnimation(a);
  EXPECT_EQ(a->frame, 0);
  EXPECT_EQ(a->animTicks, 0);
  // Paused, stopped (negative timer) or without a sprite: no step, and the
  // end mark is cleared all the same.
  cActor::setAnim(a, 3);
  a->flags |= cActor::kFlagPaused;
  a->animEnded = true;
  cActor::updateAnimation(a);
  EXPECT_EQ(a->animTicks, 0);
  EXPECT_FALSE(a->animEnded);
  a->flags = 0;
  a->frameTimer = -1;
  cActor::updateAnimation(a);
  EXPECT_EQ(a->frame, 0);
  a->frameTimer = 0;
  a->sprite = nullptr;
  cActor::updateAnimation(a);
  EXPECT_EQ(a->animTicks, 0);
}

TEST_F(ActorAnimationTest, SlowMotionStepsOncePerPeriod) {
  cActor* a = actor();
  a->sprite = handle();
  cActor::setAnim(a, 3);
  cGame::slowMotion = true;
  cGame::slowMotionPeriod = 4;
  std::vector<int32_t> stepped;
  for (int32_t f = 0; f < 12; ++f) {
    cGame::frameCounter = f;
    const int32_t before = a->animTicks;
    cActor::updateAnimation(a);
    if (a->animTicks != before) stepped.push_back(f);
  }
  EXPECT_EQ(stepped, (std::vector<int32_t>{3, 7, 11}));
  // A period of 0 steps every frame, as the frame routine runs it.
  cGame::slowMotionPeriod = 0;
  const int32_t before = a->animTicks;
  cActor::updateAnimation(a);
  EXPECT_EQ(a->animTicks, before + 1);
  cGame::slowMotion = false;
  cGame::slowMotionPeriod = 4;
  cActor::updateAnimation(a);
  EXPECT_EQ(a->animTicks, before + 2);
}

TEST_F(ActorAnimationTest, FrozenAnimationsLeaveOnlyTheHudAndDecorationSpritesMoving) {
  cSprite* hud = handle();
  cGame::hudSprite = hud;
  cSprite* decoration = handle(11);
  cActor *a = actor(), *b = actor(), *c = actor();
  a->sprite = hud;
  b->sprite = decoration;
  c->sprite = handle(3);
  for (cActor* x : {a, b, c}) cActor::setAnim(x, 3);
  cGame::freezeAnimations = true;
  for (cActor* x : {a, b, c}) cActor::advanceAnimation(x);
  EXPECT_EQ(a->animTicks, 1);
  EXPECT_EQ(b->animTicks, 1);
  EXPECT_EQ(c->animTicks, 0);
  cGame::freezeAnimations = false;
  cActor::advanceAnimation(c);
  EXPECT_EQ(c->animTicks, 1);
}

TEST_F(ActorAnimationTest, CentredAndOnFeetChangesUseTheBoxAsItStands) {
  // The box comes from the sprite's frame: {-5, -20, 5, 0} about the origin.
  cActor* a = actor(85, 3);
  a->sprite = handle();
  a->anim = 0;
  a->x = 120;
  a->y = 260;
  a->animEnded = true;
  std::vector<std::string> calls = callsOf([&] { cActor::setAnimCentred(a, 3); });
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(box(a->collisionBox), (std::vector<int32_t>{115, 240, 125, 260}));
  EXPECT_EQ(a->x, 120);  // (115 + 125) >> 1
  a->y = 0;
  EXPECT_EQ(a->y, 0);
  EXPECT_EQ(a->anim, 3);
  EXPECT_EQ(a->prevAnim, 0);

  // An actor without a sprite keeps the box it has.
  cActor* b = actor(85, 4);
  b->collisionBox = newBox(100, 200, 131, 260);
  b->x = 7;
  cActor::setAnimCentred(b, 118);  // keeps x
  EXPECT_EQ(b->x, 7);
  cActor::setAnimOnFeet(b, 118);
  EXPECT_EQ(b->x, 115);  // (100 + 131) >> 1
  EXPECT_EQ(b->y, 260);

  // The end of a one-shot animation parks on its last frame first.
  a->anim = 0;
  a->frame = 0;
  a->animEnded = true;
  cActor::setAnimAligned(a, 0, 0x1);
  EXPECT_EQ(a->frame, 2);
  b->collisionBox = newBox(-11, 0, -20, 0);
  cActor::setAnimCentred(b, 5);
  EXPECT_EQ(b->x, -16);  // (-31) >> 1, arithmetic
}

TEST_F(ActorAnimationTest, AlignedChangesOnTheCurrentBox) {
  struct Case {
    int32_t align;
    int32_t x, y;  // after, from (70, 130) with box {60, 100, 91, 150}
  };
  const Case cases[] = {
      {0x1, 70, 130},
      {0x1 | 0x800, 60, 130},
      {0x1 | 0x1000, 91, 130},
      {0x1 | 0x800 | 0x1000, 60, 130},  // the first bit that is set wins
      {0x1 | 0x4, 70 + 500 - 75, 130},  // the box centre onto lastBoxCentreX 500
      {0x1 | 0x8, 72, 130},             // the centre of tile column 1
      {0x1 | 0x40, 70, 100},
      {0x1 | 0x80, 70, 150},
      {0x1 | 0x40 | 0x80, 70, 100},
      {0x1 | 0x2000, 70, 143},  // 150 / 48 * 48 - 1
      {0x1 | 0x4000, 70, 143},  // (150 + 24) / 48 * 48 - 1
      {0x1 | 0x100, 70, 95},    // 100 / 48 * 48 - 1
      {0x1 | 0x200, 70, 143},   // 100 / 48 * 48 + 47
      {0x1 | 0x20, 70, 130 + 300 - 125},
      {0x1 | 0x400, 70, 160},  // 130 + (130 - 100)
      {0x1 | 0x10, 70, 120},   // the centre of tile row 2
      {0x1 | 0x80 | 0x10, 70, 168},
      {0x1 | 0x1000 | 0x2000, 91, 143},
  };
  for (const Case& c : cases) {
    cActor* a = actor(85, 3);
    a->anim = 4;
    a->x = 70;
    a->y = 130;
    a->collisionBox = newBox(60, 100, 91, 150);
    cActor::lastBoxCentreX = 500;
    cActor::lastBoxCentreY = 300;
    EXPECT_TRUE(callsOf([&] { cActor::setAnimAligned(a, 9, c.align); }).empty()) << c.align;
    EXPECT_EQ(a->x, c.x) << std::hex << c.align;
    EXPECT_EQ(a->y, c.y) << std::hex << c.align;
    EXPECT_EQ(a->anim, 9);
    EXPECT_EQ(a->prevAnim, 4);
  }
  // Without 0x1 the animation changes first and the boxes are updated: the
  // sprite's box {-5, -20, 5, 0} about (70, 130).
  cActor* b = actor(85, 4);
  b->sprite = handle();
  b->anim = 4;
  b->x = 70;
  b->y = 130;
  b->collisionBox = newBox(60, 100, 91, 150);
  EXPECT_TRUE(callsOf([&] { cActor::setAnimAligned(b, 0, 0x1000 | 0x80); }).empty());
  EXPECT_EQ(b->x, 75);
  EXPECT_EQ(b->y, 130);
}

TEST_F(ActorAnimationTest, KnockBack) {
  struct Case {
    bool hero;
    int32_t from, to;
  };
  for (const Case c : {Case{true, 16, 25}, Case{true, 41, 43}, Case{true, 43, 43},
                       Case{true, 37, 37}, Case{true, 5, 24}, Case{false, 41, 24}}) {
    cActor* a = actor(c.hero ? 0 : 85, 1);
    if (c.hero) cGame::player = a;
    a->anim = c.from;
    a->y = 200;
    a->collisionBox = newBox(0, 150, 10, 190);  // centre 170
    cActor::lastBoxCentreY = 180;
    cActor::knockBack(a, -1024);
    EXPECT_EQ(a->anim, c.to) << c.from;
    EXPECT_EQ(a->y, 200 + 10 + 24) << c.from;
    EXPECT_EQ(a->vy, -1024);
    EXPECT_EQ(a->ay, 2304);
    cGame::player = nullptr;
  }
}

TEST_F(ActorAnimationTest, AIStateReleaseAndLinks) {
  cActor* a = actor(85);
  cActor::setAnim(a, 3);
  cActor::setAIState(a, 7);
  EXPECT_EQ(a->aiState, 7);
  cActor::setAIStateAnim(a, 8, -1);
  EXPECT_EQ(a->aiState, 8);
  EXPECT_EQ(a->anim, 3);
  cActor::setAIStateAnim(a, 9, 12);
  EXPECT_EQ(a->anim, 12);

  cActor* child = actor(7);
  child->x = 4;
  a->child = child;
  a->collisionBox = newBox(1, 2, 3, 4);
  a->attackBox = newBox(1, 2, 3, 4);
  a->frameBox = newBox(1, 2, 3, 4);
  a->x = 100;
  a->y = 50;
  a->vx = 9;
  cActor::release(a);
  EXPECT_EQ(a->collisionBox, nullptr);
  EXPECT_EQ(a->attackBox, nullptr);
  EXPECT_EQ(a->frameBox, nullptr);
  EXPECT_EQ(a->child, nullptr);
  EXPECT_EQ(a->x, 0);
  EXPECT_EQ(a->y, 0);
  EXPECT_EQ(a->vx, 9);
  EXPECT_EQ(child->x, 4);  // the child itself is not released

  cActor *b = actor(39), *c = actor(39);
  b->flags = 0x1;
  cActor::setLinked(a, b);
  EXPECT_EQ(a->linked, b);
  EXPECT_EQ(b->flags, 0x101);
  cActor::setLinked(a, c);
  EXPECT_EQ(a->linked, c);
  EXPECT_EQ(b->flags, 0x1);
  EXPECT_EQ(c->flags, 0x100);
  cActor::setLinked(a, nullptr);
  EXPECT_EQ(a->linked, nullptr);
  EXPECT_EQ(c->flags, 0);
}

}  // namespace
}  // namespace gametest
