// The runner hero (type 37) of auto-scroll levels. It runs into the screen
// along depth while the level scrolls, keeps pace with the scroll line 100
// pixels behind the scroll position, changes lane with LEFT and RIGHT,
// jumps with UP (212-214), slides with DOWN (215-217) and, once a runner
// trigger has enabled it, sprints with the action key (220). Hits arrive as
// hazard events (209); it dies (186) when its health runs out or, in the
// chase phase, when the pursuer comes within 60 depth units. The runner is
// not the hero type, so its animation changes take none of the hero's own
// steps of setAnim.
#include "game/actors/ActorSupport.h"
#include "game/actors/hero/HeroSupport.h"
#include "game/flow/SoundPlayer.h"

using actors::jadd;
using actors::jsub;
using namespace hero;

namespace {

constexpr int32_t kAnimDying = 186;
constexpr int32_t kAnimAhead = 197;
constexpr int32_t kAnimBehind = 198;
constexpr int32_t kAnimRunSlow = 199;
constexpr int32_t kAnimRunMedium = 200;
constexpr int32_t kAnimRunFast = 201;
constexpr int32_t kAnimHit = 209;
constexpr int32_t kAnimJump = 212;      // 212 -> 213 -> 214
constexpr int32_t kAnimJumpLand = 214;
constexpr int32_t kAnimSlide = 215;     // 215 -> 216 -> 217
constexpr int32_t kAnimSlideEnd = 217;
constexpr int32_t kAnimSprint = 220;
constexpr int32_t kAnimObstacleJumpFirst = 241;  // 241-243: the jump obstacle's
constexpr int32_t kAnimObstacleJumpLast = 243;

constexpr int32_t kSoundJump = 21;
constexpr int32_t kSoundDeath = 23;
constexpr int32_t kSoundSlide = 24;

constexpr int32_t kLaneMargin = 100;
constexpr int32_t kLineBehind = 25600;  // the scroll line: 100 pixels behind, 24.8
constexpr int32_t kRunSpeed = 768;      // the level's scroll speed
constexpr int32_t kAheadSpeed = 64;
constexpr int32_t kCatchUpSpeed = 1024;
constexpr int32_t kSprintSpeed = 1280;
constexpr int32_t kChasedSprintSpeed = 1024;
constexpr int32_t kSprintMargin = 5120;       // a sprint stops 20 pixels short of the scroll
constexpr int32_t kSprintOnMargin = 10240;    // ... and a renewed one 40 pixels short
constexpr int32_t kSprintPressFrames = 3;
constexpr int32_t kLaneSpeed = 4096;
constexpr int32_t kSlideSteer = 1280;
constexpr int32_t kCatchDistance = 60;
constexpr int32_t kDeathFadeFrames = 8;

int32_t scrollLine() { return jsub(cGame::scrollPos, kLineBehind); }

// The sprint's depth speed, never carrying the runner past `margin` short
// of the scroll position.
int32_t sprintSpeed(const cActor* runner, int32_t speed, int32_t margin) {
  // Depth here is 24.8 like kLineBehind. With scrollPos 100000 and margin 5120 the limit is 94880:
  // a speed of 1280 still passes from fz 93600, but from 93601 the runner gets the scroll speed
  // instead.
  return jadd(runner->fz, speed) > jsub(cGame::scrollPos, margin) ? int32_t{cGame::scrollSpeed}
                                                                     : speed;
}

bool isOneOfObstacleJumps(int32_t anim) {
  return anim >= kAnimObstacleJumpFirst && anim <= kAnimObstacleJumpLast;
}

// The next animation of a chain once the current one has ended.
bool advanceOnEnd(cActor* runner, int32_t next) {
  if (!cActor::isAnimFinished(runner)) return false;
  cActor::setAnim(runner, next);
  return true;
}

void stopSideways(cActor* runner) {
  runner->vx = 0;
  runner->vy = 0;
}

void updateDying(cActor* runner) {
  runner->vz = 0;
  // The fade is armed on one tick only; arming it again each frame would put fadeFrame back to 0
  // and the failed state would not be reached.
  if (runner->animTicks == 1) {
    cGame::fadeFrames = kDeathFadeFrames;
    cGame::fadeDone = false;
    cGame::fadeDirection = 0;
    cGame::fadeFrame = 0;
  }
  if (cGame::fadeFrame > kDeathFadeFrames) cGame::setGameState(GS_LEVEL_FAILED);
}

void updateSprint(cActor* runner) {
  const bool press = pressed(GK_ACTION);
  if (!cActor::runnerChased) {
    if (press) {
      runner->vz = sprintSpeed(runner, kSprintSpeed, kSprintOnMargin);
      cActor::runnerActionFrames = 0;
    }
    const int32_t before = cActor::runnerActionFrames;
    cActor::runnerActionFrames = jadd(before, 1);
    // A press sets the count to 0 and the same update raises it to 1, so without another press the
    // sprint ends three updates later. Losing runnerActionEnabled ends it at once.
    if (before >= kSprintPressFrames || !cActor::runnerActionEnabled) {
      cActor::runnerActionFrames = 0;
      const int32_t half = cGame::scrollSpeed / 2;
      // Half the scroll speed lets the scroll line catch up with a runner ahead of it. The speed
      // must be set before updateRunnerPace, which may choose the run animation from vz.
      runner->vz = jadd(runner->fz, half) > scrollLine() ? half : int32_t{cGame::scrollSpeed};
      cActor::updateRunnerPace(runner);
    }
    return;
  }
  if (press) cActor::runnerActionFrames = 0;
  const int32_t before = cActor::runnerActionFrames;
  cActor::runnerActionFrames = jadd(before, 1);
  // In the chase the speed is worked out anew on each sprint update, not just on a press. Once the
  // count runs out vz is 0, so selectRunAnim picks 199.
  if (before < kSprintPressFrames) {
    runner->vz = sprintSpeed(runner, kChasedSprintSpeed, kSprintMargin);
  } else {
    runner->vz = 0;
    cActor::selectRunAnim(runner);
  }
}

}  // namespace

void cActor::selectRunAnim(cActor* runner) {
  if (!nullCheck(runner)) return;
  const int32_t vz = runner->vz;
  // Both bounds belong to the faster animation: 511 gives 199, 512 gives 200 and 768 gives 201.
  setAnim(runner, vz < 512 ? kAnimRunSlow : vz < 768 ? kAnimRunMedium : kAnimRunFast);
}

void cActor::updateRunnerPace(cActor* runner) {
  if (!nullCheck(runner)) return;
  const int32_t line = scrollLine();
  if (runner->fz > line)
    setAnim(runner, kAnimAhead);
  else if (runner->fz < line)
    setAnim(runner, kAnimBehind);
  else
    selectRunAnim(runner);
}

// With neither key held vx keeps its last value, so a slide goes on drifting until a running or
// pacing state stops it.
void cActor::steerByKeys(cActor* runner) {
  if (!nullCheck(runner)) return;
  if (held(GK_DIR_RIGHT))
    runner->vx = kSlideSteer;
  else if (held(GK_DIR_LEFT))
    runner->vx = -kSlideSteer;
}

// The tests run in order and the last animation set wins: UP and DOWN together slide, and an
// enabled action key overrides both. RIGHT wins over LEFT.
void cActor::updateRunnerControls(cActor* runner) {
  if (!nullCheck(runner)) return;
  if (held(GK_DIR_RIGHT))
    runner->vx = kLaneSpeed;
  else if (held(GK_DIR_LEFT))
    runner->vx = -kLaneSpeed;
  runner->facing = false;
  if (pressed(GK_DIR_UP)) {
    SoundPlayer::play(kSoundJump, 1);
    runner->vx = 0;
    setAnim(runner, kAnimJump);
  }
  if (pressed(GK_DIR_DOWN)) {
    SoundPlayer::play(kSoundSlide, 1);
    runner->vx = 0;
    setAnim(runner, kAnimSlide);
  }
  if (runnerActionEnabled && pressed(GK_ACTION)) {
    // Unlike the jump and the slide, the sprint leaves vx alone, so a lane change under way
    // carries into it.
    runner->vz = sprintSpeed(runner, kSprintSpeed, kSprintMargin);
    runnerActionFrames = 0;
    setAnim(runner, kAnimSprint);
  }
}

void cActor::resetRunnerState() {
  runnerChased = 0;
  runnerActionEnabled = 0;
  runnerActionFrames = 0;
  runnerJumpQueued = 0;
  cGame::runnerPursuer = nullptr;
}

void cActorHeroServices::updateRunnerHero(cActor* runner) {
  if (!nullCheck(runner)) return;
  // The value falls by 3 per update and stops at 0, for example 7, 4, 1, 0.
  if (runner->recentDamage > 0) runner->recentDamage = std::max(0, runner->recentDamage - 3);

  if (runner->anim != kAnimDying) {
    cActor* pursuer = cGame::runnerPursuer;
    // The difference is signed, so a pursuer level with the runner or past it also counts as a
    // catch. The check for the dying animation above keeps the sound and the animation from
    // starting again every frame.
    const bool caught = cActor::runnerChased && pursuer != nullptr &&
                        jsub(runner->z, pursuer->z) < kCatchDistance;
    if (runner->health < 1 || caught) {
      runner->recentDamage = 0;
      runner->health = 0;
      SoundPlayer::play(kSoundDeath, 1);
      cActor::setAnim(runner, kAnimDying);
    }
  }

  const int32_t right = jsub(cGame::levelWidth, kLaneMargin);
  // The right limit is applied last and wins in a level narrower than 200: at width 150 the runner
  // ends at x 50.
  if (runner->x < kLaneMargin) runner->x = kLaneMargin;
  if (runner->x > right) runner->x = right;

  const int32_t anim = runner->anim;
  // The excluded states may move faster than the scroll. A jump begun while catching up at 1024 is
  // cut to 768 on its next update.
  if (anim != kAnimAhead && anim != kAnimBehind && anim != kAnimSprint &&
      !isOneOfObstacleJumps(anim)) {
    if (runner->vz > kRunSpeed) runner->vz = kRunSpeed;
    runner->az = 0;
  }

  switch (anim) {
    case kAnimDying:
      updateDying(runner);
      break;
    case kAnimAhead:
      stopSideways(runner);
      cGame::scrollSpeed = kRunSpeed;
      runner->vz = kAheadSpeed;
      // While still ahead the runner gains 64 against the scroll's 768, so the gap closes by 704
      // per frame. On the frame that would reach the line it returns to running and the controls
      // are not read.
      if (jadd(runner->fz, kAheadSpeed) > scrollLine()) {
        cActor::updateRunnerControls(runner);
      } else {
        runner->vz = kRunSpeed;
        cActor::setAnim(runner, kAnimRunSlow);
      }
      break;
    case kAnimBehind:
      stopSideways(runner);
      cGame::scrollSpeed = kRunSpeed;
      runner->vz = kCatchUpSpeed;
      // The mirror case: 1024 against 768 closes the gap by 256 per frame.
      if (jadd(runner->fz, kCatchUpSpeed) < scrollLine()) {
        cActor::updateRunnerControls(runner);
      } else {
        runner->vz = kRunSpeed;
        cActor::setAnim(runner, kAnimRunSlow);
      }
      break;
    case kAnimRunSlow:
    case kAnimRunMedium:
    case kAnimRunFast:
      stopSideways(runner);
      // This must come before the controls, or the run animation would replace a jump, slide or
      // sprint they have just started.
      cActor::selectRunAnim(runner);
      cActor::updateRunnerControls(runner);
      break;
    case kAnimHit:
      stopSideways(runner);
      runner->vz = kRunSpeed;
      cGame::scrollSpeed = kRunSpeed;
      if (held(GK_DIR_RIGHT))
        runner->vx = kLaneSpeed;
      else if (held(GK_DIR_LEFT))
        runner->vx = -kLaneSpeed;
      if (cActor::isAnimFinished(runner)) {
        cGame::scrollSpeed = kRunSpeed;
        cActor::updateRunnerPace(runner);
      }
      break;
    case kAnimJump:
    case kAnimJump + 1:
      advanceOnEnd(runner, anim + 1);
      break;
    case kAnimJumpLand:
      // A jump begun from 197 keeps its vz of 64 in the air, so the landing has to compare the
      // depth with the scroll line again.
      if (cActor::isAnimFinished(runner)) cActor::updateRunnerPace(runner);
      break;
    case kAnimSlide:
    case kAnimSlide + 1:
      cActor::steerByKeys(runner);
      advanceOnEnd(runner, anim + 1);
      break;
    case kAnimSlideEnd:
      cActor::steerByKeys(runner);
      if (cActor::isAnimFinished(runner)) cActor::selectRunAnim(runner);
      break;
    case kAnimSprint:
      updateSprint(runner);
      break;
    default:
      break;
  }

  // In the chase only a sprint moves the runner along depth by vz. The animation is read again
  // because the controls may have just started a sprint; the earlier local copy would wipe out its
  // first speed.
  if (cActor::runnerChased && runner->anim != kAnimSprint) runner->vz = 0;
}
