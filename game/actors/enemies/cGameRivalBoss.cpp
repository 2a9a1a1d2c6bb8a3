// The rival's boss fight on level 6 (actor type 118 there): the frame step
// (cGame::updateRivalBoss), its states and the common tail that every
// update below 500 ends with (the hero kept out, the recovery target, the
// parry and the hits, the defeat). From state 500 on the boss drives the
// rival and this routine does not run.
//
// The rival cycles through three attacks, each followed by a close-in
// strike and a dash away: the rain of falling objects (50, 51, 60), the
// trapping throw (10, 20-23) and the two minions (30, 40). The hero's
// strikes cost it 40; the hero's parry (its animation 97) during the
// rival's strike starts a struggle (110) that the FIRE key wins and that
// leaves the rival open (111-113). Its defeat (health 0) starts the
// cut-scene of level parameter 11.
//
// States: 0 dormant until a cut-scene gives it animation 22; 50 the pan
// before the rain, 51 the rain hangs (the power move and the rain timer),
// 60 it falls; 69, 70, 80, 90 the close-in, the strike and the dash; 10 the
// pan before the throw, 20 the throw flies, 21-23 the walk at a trapped
// hero; 30 the pan before the minions, 40 the minions fight; 100 the
// stagger; 110 the struggle, 111 and 112 open, 113 hit while open.
//
// Level parameters: 9 and 10 the ids of the actors where the minions
// appear, 11 the id of the cut-scene its defeat starts.
#include <cstdint>

#include "game/actors/ActorPaintSupport.h"
#include "game/actors/ActorSupport.h"
#include "game/actors/cActor.h"
#include "game/actors/enemies/RivalSupport.h"
#include "game/flow/GameConstants.h"
#include "game/flow/cGame.h"

using actors::jabs;
using actors::jadd;
using actors::jsub;
using actors::param;
namespace rv = enemies::rival;

namespace {

enum : int32_t {
  kDormant = 0,
  kThrowPan = 10,
  kThrowFlies = 20,
  kThrowLanded = 21,
  kWalkAtTrapped = 22,
  kStrikeTrapped = 23,
  kMinionPan = 30,
  kMinionFight = 40,
  kRainPan = 50,
  kRainHangs = 51,
  kRainFalls = 60,
  kCloseIn = 69,
  kRun = 70,
  kStrike = 80,
  kDash = 90,
  kStagger = 100,
  kStruggle = 110,
  kOpen = 111,
  kOpenEarly = 112,
  kOpenHit = 113,
};

// The rival's animations.
constexpr int32_t kIdle = 0, kWalk = 1, kStrikeAnim = 2, kHurt = 3, kCall = 11, kDashAnim = 16,
                  kStride = 19, kWake = 22, kFollowThrough = 26, kOpenAnim = 29,
                  kStruggleAnim = 34, kOpenHitAnim = 36;

constexpr int32_t kSetUpHealth = 300;
constexpr int32_t kStrikeCost = 40, kEarlyExtra = 20, kEarlyFrames = 2;
constexpr int32_t kHitSound = 22, kThrowSound = 26;
constexpr int32_t kParryGap = 100, kParryOffset = 75;
constexpr int32_t kWalkGap = 160;
constexpr int32_t kWalkSpeed = 512, kRunSpeed = 2048, kDashSpeed = 3072;
constexpr int32_t kDashFirst = 3, kDashLast = 12, kDashRoom = 180, kArenaMargin = 20;
// The camera: half the 800-pixel screen, the hero's vertical margin (480 -
// 90), the screen less 30; requests at speed 25, mode 0, priority 1.
constexpr int32_t kHalfScreen = 400, kViewAbove = 390, kFarApart = 770, kScreenLess20 = 820;
constexpr int32_t kCameraSpeed = 25, kCameraMode = 0, kCameraPriority = 1, kCameraNear = 25;
// The struggle: FIRE adds 8 a frame, anything else takes 1; 60 wins, below
// -29 loses.
constexpr int32_t kMashFull = 60, kMashRise = 8, kMashFall = 1, kMashLost = -29;
// The throw: 30 pixels in front of the rival, 75 above its feet, at 5376.
constexpr int32_t kThrowAhead = 30, kThrowAbove = 75, kThrowSpeed = 5376;
constexpr int32_t kThrownSlot = 8, kThrownAnim = 4, kThrownLayer = 302, kThrownStopped = 1;
constexpr int32_t kMinionSlot = 46, kMinionEntry = 10, kMinionEntryAnim = 32;
constexpr int32_t kRainSpeed = 3840, kRainAfter = 45, kRainAtOnce = 46;
constexpr int32_t kPowerColour = static_cast<int32_t>(0xB000C6FFu), kPowerSeconds = 6;
constexpr int32_t kPowerGauge = 5;

int32_t arena(int32_t i) { return IntArray::get(cActor::bossArena, i); }
int32_t boxWord(IntArray* b, int32_t i) { return b && b->length > i ? IntArray::get(b, i) : 0; }
int32_t boxCentreX(cActor* a) {
  return jadd(boxWord(a->collisionBox, 0), boxWord(a->collisionBox, 2)) >> 1;
}
bool ended(cActor* a) { return cActor::isAnimFinished(a); }
bool heroTrapped(cActor* hero) {
  return hero->anim == rv::kHeroTrapped || hero->anim == rv::kHeroTrappedB;
}
int32_t toward(cActor* a, int32_t speed) { return a->facing ? actors::jneg(speed) : speed; }
void setAnimOnce(cActor* a, int32_t anim) {
  if (a->anim != anim) cActor::setAnim(a, anim);
}
void moveTo(cActor* a, int32_t x, int32_t y) {
  a->x = x;
  a->y = y;
  a->fx = actors::jshl(x, 8);
  a->fy = actors::jshl(y, 8);
}
void requestCamera(int32_t x, int32_t y) {
  cGame::requestCamera(x, y, kCameraSpeed, kCameraMode, kCameraPriority);
}
void recover(cActor* rival) {
  cActor::setAIStateAnim(rival, cActor::rivalRecoverState, cActor::rivalRecoverAnim);
}

// The pan to the rival before an attack: the camera is asked for the view
// on the rival; until it has come, a hero on the ground is held still.
// Whether it has come. The rain's pan counts it as come at either end of
// the arena; the throw's and the minions' only where the camera cannot go
// further toward the requested x.
bool pan(cActor* rival, cActor* hero, bool eitherEnd) {
  const int32_t want = jsub(rival->x, kHalfScreen);
  requestCamera(want, jsub(rival->y, kViewAbove));
  const int32_t cx = cGame::cameraX;
  const bool atLeft = cx < jadd(arena(0), kArenaMargin);
  const bool atRight = cx > jsub(arena(2), kScreenLess20);
  const bool come = jabs(jsub(cx, want)) <= kCameraNear ||
                    (eitherEnd ? atLeft || atRight
                               : (atLeft && want < cx) || (atRight && want > cx));
  if (!come && hero->onGround) hero->freeze = true;
  return come;
}

// The camera between the rival and the hero; when they stand too far apart
// for one view, the hero's own focus looking toward the rival.
void followFight(cActor* rival, cActor* hero) {
  const int32_t hc = boxCentreX(hero);
  if (jabs(jsub(rival->x, hc)) > kFarApart) {
    const bool kept = hero->facing;
    hero->facing = rival->x < hero->x;
    cActor::updateHeroFocus(hero, true);
    hero->facing = kept;
    return;
  }
  requestCamera(jsub(jadd(rival->x, hc) >> 1, kHalfScreen), jsub(rival->y, kViewAbove));
}

void setUp(cActor* rival) {
  cActor::rivalReturnState = -1;
  cActor::rivalWaitFrames = -1;
  cActor::rivalRecoverState = -1;
  cActor::rivalRecoverAnim = -1;
  cActor::scanBossArena(rival);
  rival->health = kSetUpHealth;
  cActor::setAIStateAnim(rival, kRainPan, kCall);
}

// ---- the rain ------------------------------------------------------------------------------

// FIRE on the ground raises the crumbling platforms (each in 5 takes 14)
// as a shield and starts the power flash; a platform in any other
// animation ends the visit and the move does not start. Whether it
// started.
bool powerMove(cActor* hero) {
  if (!hero->onGround || !cGame::isKeyPressed(GK_ACTION)) return false;
  for (int32_t i = 0; i < cGame::actorCount; ++i) {
    cActor* p = rv::crumblingAt(i);
    if (!p) continue;
    if (p->anim != rv::kPlatformCrumbled) return false;
    cActor::setAnim(p, rv::kPlatformHit);
  }
  hero->vx = 0;
  cGame::powerFlashColour = kPowerColour;
  cActor::powerActive = 1;               // alias powerFlash
  cGame::powerSeconds = kPowerSeconds;   // alias powerFlashSeconds
  cGame::powerFrames = 0;                // alias powerFlashFrames
  if (IntArray* stats = cGame::levelStats; stats && stats->length > kPowerGauge)
    IntArray::set(stats, kPowerGauge, 0);
  cActor::setAnim(hero, rv::kHeroPowerMove);
  return true;
}

// The rain falls 46 frames after it was hung, at once when a raised
// platform stands (the flash is over then), never while a platform still
// rises before it in the list.
void rainTimer(cActor* rival) {
  for (int32_t i = 0; i < cGame::actorCount; ++i) {
    cActor* p = rv::crumblingAt(i);
    if (!p) continue;
    if (p->anim == rv::kPlatformHit) return;
    if (p->anim == rv::kPlatformRaised) {
      cActor::powerActive = 0;  // alias powerFlash
      cActor::rivalWaitFrames = kRainAtOnce;
      break;
    }
  }
  const int32_t waited = cActor::rivalWaitFrames;
  cActor::rivalWaitFrames = jadd(waited, 1);
  if (waited <= kRainAfter) return;
  cActor::setAIStateAnim(rival, kRainFalls, kIdle);
  for (int32_t i = rv::kFirstObjectRef; i <= rv::kLastObjectRef; ++i)
    if (cActor* o = rv::ref(rival, i)) o->vy = kRainSpeed;
}

bool rainLanded(cActor* rival) {
  for (int32_t i = rv::kFirstObjectRef; i <= rv::kLastObjectRef; ++i) {
    cActor* o = rv::ref(rival, i);
    if (!o) break;
    if (o->aiState != 0) return false;
  }
  return true;
}

// ---- the throw and the minions ----------------------------------------------------------------

void throwAtHero(cActor* rival, cActor* hero) {
  cActor* object = cActor::spawn(rival, -1, kThrownSlot, kThrownAnim, kThrownLayer);
  if (!object) return;
  object->refs = ObjectArray::newArray(1);
  if (object->refs) ObjectArray::set(object->refs, 0, hero);
  object->data = IntArray::newArray(3);
  object->flags = rival->flags;
  moveTo(object, rival->facing ? jsub(rival->x, kThrowAhead) : jadd(rival->x, kThrowAhead),
         jsub(rival->y, kThrowAbove));
  IntArray* hb = hero->collisionBox;
  const int32_t hy = jadd(boxWord(hb, 1), boxWord(hb, 3)) >> 1;
  cActor::setVelocityToward(object, kThrowSpeed, actors::jshl(boxCentreX(hero), 8),
                            actors::jshl(hy, 8));
  rv::setRef(rival, rv::kThrownRef, object);
}

// A minion at the actor named by level parameter `p`; a missing actor
// makes none (logged once) and the fight goes on without it.
void makeMinion(cActor* rival, int32_t refIndex, int32_t p) {
  if (rv::ref(rival, refIndex)) return;
  const int32_t id = param(rival, p);
  cActor* at = cGame::findActorById(id);
  if (!at) {
    actorpaint::warnOnce(p == 9 ? "rival minion 9" : "rival minion 10",
                         "cGame::updateRivalBoss: rival %d: parameter %d names no actor (id %d); "
                         "no minion there",
                         rival->id, p, id);
    return;
  }
  cActor* minion = cActor::spawn(rival, cActor::RIVAL, kMinionSlot, kIdle, rival->layer);
  if (!minion) return;
  minion->x = at->x;
  minion->y = at->y;
  minion->fx = at->fx;
  minion->fy = at->fy;
  rv::setRef(rival, refIndex, minion);
}

void callMinions(cActor* rival) {
  makeMinion(rival, rv::kFirstMinionRef, 9);
  makeMinion(rival, rv::kLastMinionRef, 10);
  for (int32_t i = rv::kFirstMinionRef; i <= rv::kLastMinionRef; ++i) {
    cActor* m = rv::ref(rival, i);
    if (!m) continue;
    cActor::setAIStateAnim(m, kMinionEntry, kMinionEntryAnim);
    m->health = 1;
  }
  cActor::setAIStateAnim(rival, kMinionFight, kIdle);
}

// Every minion made is back in state 0 (a minion never made counts so).
bool minionsGone(cActor* rival) {
  for (int32_t i = rv::kFirstMinionRef; i <= rv::kLastMinionRef; ++i)
    if (cActor* m = rv::ref(rival, i); m && m->aiState != 0) return false;
  return true;
}

void minionFight(cActor* rival) {
  if (cActor::isHitByHeroStrike(rival)) {
    for (int32_t i = rv::kFirstMinionRef; i <= rv::kLastMinionRef; ++i) {
      cActor* m = rv::ref(rival, i);
      if (!m || m->aiState == 40 || m->aiState == 0) continue;
      cActor::setAIStateAnim(m, 40, kHurt);
      m->timer = cGame::stateFrames;
    }
    cActor::setAnim(rival, kHurt);
    rival->health = jsub(rival->health, kStrikeCost);
  }
  const bool hurtOver = rival->anim == kHurt && ended(rival);
  if (hurtOver || (ended(rival) && minionsGone(rival))) {
    cActor::setAIState(rival, kCloseIn);
    cActor::rivalReturnState = kRainPan;
    return;
  }
  rv::turnTowardHero(rival);
  rival->vx = 0;
  if (rival->anim == kFollowThrough) {
    if (ended(rival)) cActor::setAnim(rival, kIdle);
    return;
  }
  if (rival->targetGap < rv::kStrikeGap) setAnimOnce(rival, kStrikeAnim);
  if (rival->anim == kStrikeAnim) {
    rv::strikeCheck(rival);
    if (ended(rival)) cActor::setAnim(rival, kFollowThrough);
  }
}

// ---- the close-in, the strike and the dash ------------------------------------------------------

void closeIn(cActor* rival, bool running) {
  rv::turnTowardHero(rival);
  if (rival->targetGap < rv::kStrikeGap) {
    cActor::setAIStateAnim(rival, kStrike, kStrikeAnim);
  } else if (running) {
    rival->vx = toward(rival, kRunSpeed);
  } else {
    cActor::setAIStateAnim(rival, kRun, kWalk);
  }
}

void strike(cActor* rival) {
  rv::turnTowardHero(rival);
  rival->vx = 0;
  rv::strikeCheck(rival);
  if (rival->anim == kStrikeAnim) {
    if (ended(rival)) cActor::setAnim(rival, kFollowThrough);
  } else if (rival->anim == kFollowThrough) {
    if (ended(rival)) cActor::setAIStateAnim(rival, kDash, kDashAnim);
  } else {
    cActor::setAIState(rival, cActor::rivalReturnState);
  }
}

void dash(cActor* rival) {
  if (rival->frame == 1 && rival->frameTimer == 0) {
    if (rival->facing && jadd(rival->x, kDashRoom) < jsub(arena(2), kArenaMargin))
      rival->facing = false;
    else if (!rival->facing && jadd(arena(0), kArenaMargin) < jsub(rival->x, kDashRoom))
      rival->facing = true;
  }
  rival->vx = rival->frame >= kDashFirst && rival->frame <= kDashLast ? toward(rival, kDashSpeed) : 0;
  if (!ended(rival)) return;
  rival->vx = 0;
  rival->facing = !rival->facing;
  cActor::setAIStateAnim(rival, cActor::rivalReturnState, kIdle);
}

// ---- the walk at a trapped hero -------------------------------------------------------------

void walkAtTrapped(cActor* rival, cActor* hero, bool walking) {
  rv::turnTowardHero(rival);
  if (rival->targetGap < rv::kStrikeGap) {
    cActor::setAIStateAnim(rival, kStrikeTrapped, kStrikeAnim);
    if (!walking && !heroTrapped(hero)) rival->vx = 0;
    return;
  }
  if (!walking) {
    cActor::setAIStateAnim(rival, kWalkAtTrapped, kWalk);
    if (!heroTrapped(hero)) rival->vx = 0;
    return;
  }
  setAnimOnce(rival, rival->targetGap < kWalkGap ? kWalk : kStride);
  rival->vx = toward(rival, kWalkSpeed);
  if (!heroTrapped(hero)) {
    rival->vx = 0;
    cActor::setAIState(rival, kMinionPan);
  }
}

// ---- the struggle and the open rival ----------------------------------------------------------

void struggle(cActor* rival, cActor* hero) {
  rival->vx = 0;
  if (cActor::updateHoldMeterRaw(rival, GK_ACTION, kMashFull, kMashRise, kMashFall)) {
    cActor::setAIStateAnim(rival, kOpen, kOpenAnim);
    cActor::setAnim(hero, rv::kHeroIdle);
    cActor::mashMeter = 0;
    return;
  }
  if (cActor::mashMeter < kMashLost) {
    cActor::sendEvent(hero, ActorEvent::HIT, 0, 0, rival);
    recover(rival);
    cActor::mashMeter = 0;
  }
}

void open(cActor* rival) {
  if (ended(rival)) {
    recover(rival);
    return;
  }
  if (!cActor::isHitByHeroStrike(rival)) return;
  rival->health = jsub(rival->health, kStrikeCost);
  if (rival->anim == kOpenAnim && rival->frame <= kEarlyFrames) {
    rival->health = jsub(rival->health, kEarlyExtra);
    cActor::setAIState(rival, kOpenEarly);
  } else {
    cActor::setAIStateAnim(rival, kOpenHit, kOpenHitAnim);
  }
}

// ---- the states ---------------------------------------------------------------------------------

// The call before an attack (animation 11) has played out; started when
// the rival shows another animation.
bool callEnded(cActor* rival) {
  if (rival->anim == kCall) return ended(rival);
  cActor::setAnim(rival, kCall);
  return false;
}

// One state step; false when the rival stays dormant (the frame ends).
bool stateStep(cActor* rival, cActor* hero) {
  switch (rival->aiState) {
    case kDormant:
      if (rival->anim != kWake) return false;
      setUp(rival);
      break;
    case kRainPan:
      if (pan(rival, hero, true) && callEnded(rival)) {
        rv::placeRain(rival);
        cActor::rivalWaitFrames = 0;
        cActor::setAIStateAnim(rival, kRainHangs, kIdle);
      }
      break;
    case kRainHangs:
      if (!powerMove(hero)) rainTimer(rival);
      break;
    case kRainFalls:
      if (rainLanded(rival)) {
        cActor::setAIState(rival, kCloseIn);
        cActor::rivalReturnState = kThrowPan;
      }
      break;
    case kCloseIn:
      closeIn(rival, false);
      break;
    case kRun:
      closeIn(rival, true);
      break;
    case kStrike:
      strike(rival);
      break;
    case kDash:
      dash(rival);
      break;
    case kThrowPan:
      if (pan(rival, hero, false) && callEnded(rival)) {
        throwAtHero(rival, hero);
        cActor::setAIStateAnim(rival, kThrowFlies, kIdle);
        cGame::playSfx(kThrowSound, 1);
      }
      break;
    case kThrowFlies: {
      cActor* object = rv::ref(rival, rv::kThrownRef);
      if (!object || object->anim == kThrownStopped) cActor::setAIState(rival, kThrowLanded);
      break;
    }
    case kThrowLanded:
      walkAtTrapped(rival, hero, false);
      break;
    case kWalkAtTrapped:
      walkAtTrapped(rival, hero, true);
      break;
    case kStrikeTrapped:
      rv::turnTowardHero(rival);
      rival->vx = 0;
      rv::strikeCheck(rival);
      if (ended(rival)) cActor::setAIState(rival, kMinionPan);
      break;
    case kMinionPan:
      if (pan(rival, hero, false)) callMinions(rival);
      break;
    case kMinionFight:
      minionFight(rival);
      break;
    case kStagger:
      rival->vx = 0;
      if (ended(rival)) recover(rival);
      break;
    case kStruggle:
      struggle(rival, hero);
      break;
    case kOpen:
    case kOpenEarly:
      open(rival);
      break;
    case kOpenHit:
      if (ended(rival)) recover(rival);
      break;
    default:
      break;
  }
  return true;
}

// ---- the common tail ----------------------------------------------------------------------------

// The recovery after a stagger or a struggle, by the state it began in;
// false for the states where the hero's strikes do not stagger it.
bool setRecovery(int32_t state) {
  switch (state) {
    case kWalkAtTrapped:
    case kStrikeTrapped:
      cActor::rivalRecoverState = kMinionPan;
      cActor::rivalRecoverAnim = kIdle;
      return true;
    case kRainFalls:
      cActor::rivalRecoverState = kRainFalls;
      cActor::rivalRecoverAnim = kIdle;
      return true;
    case kCloseIn:
    case kRun:
    case kStrike:
      cActor::rivalRecoverState = kDash;
      cActor::rivalRecoverAnim = kDashAnim;
      return true;
    default:
      return false;
  }
}

// The hero's parry (its slash 97 facing the rival, within 100 pixels)
// meets the rival's strike before either animation has ended: the
// struggle, the rival put 75 pixels in front of the hero.
bool parry(cActor* rival, cActor* hero) {
  if (rival->aiState != kStrikeTrapped && rival->aiState != kStrike) return false;
  if (hero->anim != rv::kHeroParry || rival->anim != kStrikeAnim) return false;
  if (hero->animEnded || rival->animEnded) return false;
  if (hero->facing != (rival->x < hero->x) || rival->targetGap >= kParryGap) return false;
  cActor::setAIStateAnim(rival, kStruggle, kStruggleAnim);
  cActor::setAnim(hero, rv::kHeroStruggle);
  rival->x = hero->facing ? jsub(hero->x, kParryOffset) : jadd(hero->x, kParryOffset);
  rival->fx = actors::jshl(rival->x, 8);
  return true;
}

// Health 0: dormant again, the minions gone, the defeat scene started (a
// scene id the level does not hold starts nothing).
void defeat(cActor* rival) {
  cActor::setAIStateAnim(rival, kDormant, kIdle);
  rv::setRef(rival, rv::kFirstMinionRef, nullptr);
  rv::setRef(rival, rv::kLastMinionRef, nullptr);
  const int32_t id = param(rival, 11);
  const int32_t index = cGame::findCutscene(id);
  if (index < 0) {
    actorpaint::warnOnce("rival defeat scene",
                         "cGame::updateRivalBoss: rival %d: no cut-scene %d for its defeat", rival->id,
                         id);
    return;
  }
  cGame::startCutscene(index, true, true);
}

void commonTail(cActor* rival, cActor* hero) {
  if (rival->anim != kDashAnim) cActor::pushHeroOut(rival);
  const bool staggers = setRecovery(rival->aiState);
  if (!parry(rival, hero) && staggers && cActor::isHitByHeroStrike(rival)) {
    rival->health = jsub(rival->health, kStrikeCost);
    cActor::setAIStateAnim(rival, kStagger, kHurt);
    cGame::playSfx(kHitSound, 1);
  }
  if (rival->health <= 0) defeat(rival);
}

// Each sub-actor its physics step and its behaviour: the thrown object,
// the minions that act, the falling objects up to the first missing one.
void stepSubActors(cActor* rival) {
  if (cActor* object = rv::ref(rival, rv::kThrownRef)) {
    cActor::updatePhysics(object);
    cActor::updateRivalThrownObject(object, rival);
  }
  for (int32_t i = rv::kFirstMinionRef; i <= rv::kLastMinionRef; ++i) {
    cActor* m = rv::ref(rival, i);
    if (!m || m->aiState == 0) continue;
    cActor::updatePhysics(m);
    cGame::updateRivalMinion(m);
  }
  for (int32_t i = rv::kFirstObjectRef; i <= rv::kLastObjectRef; ++i) {
    cActor* o = rv::ref(rival, i);
    if (!o) break;
    cActor::updatePhysics(o);
    cGame::updateRivalFallingObject(o, rival);
  }
}

}  // namespace

void cGameEnemyServices::updateRivalBoss(cActor* rival) {
  if (!nullCheck(rival)) return;
  cActor* hero = cGame::player;
  if (!hero) return;
  stepSubActors(rival);
  cActor::updateBoxes(rival);
  cActor::updateBoxes(hero);
  cActor::measureHeroGap(rival);
  if (rival->aiState != kDormant) followFight(rival, hero);
  if (!stateStep(rival, hero)) return;
  commonTail(rival, hero);
}
