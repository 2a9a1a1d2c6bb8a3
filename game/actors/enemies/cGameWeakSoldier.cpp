// The weak soldier (actor type 86): a soldier with a long weapon. It
// patrols its zone, blocks and leaps like the sword soldier, but strikes at
// a distance and at an angle; its level strike (70) and its downward
// diagonal strike (86) can be caught by the hero, and a button-mash
// struggle decides who wins. Its animation is its state.
//
// Level parameters: 2 + 10 the zone's start, 11 its width; 7 flags (as the
// soldier's); 23 the attack options (0x01 the angled strikes from afar,
// 0x02 the close strike, both together the rush; 0x04 always the close
// strike, 0x08 always the rush, 0x10 with 0x04: the forced close strike
// stops once the hero is no longer more than 90 px below); 24 the side
// (-1 none and no extended sight, 0 none, not solid and a caught level
// strike pulls the hero in, 1 only a hero on its left, 2 on its right).
// data[0] the counter flag, data[1] the hit streak, data[2] the struggle
// meter; child the icon over the hero.
#include "engine/sprite/ASprite.h"
#include "engine/sprite/cSprite.h"
#include "game/actors/ActorPaintSupport.h"
#include "game/actors/ActorSupport.h"
#include "game/actors/enemies/EnemySupport.h"
#include "game/actors/cActor.h"
#include "game/actors/hero/ActorEvent.h"
#include "game/flow/DBG.h"
#include "game/flow/GameConstants.h"
#include "game/flow/cGame.h"
#include "runtime/lang/String.h"

#include <string>

using actors::jabs;
using actors::jadd;
using actors::jmul;
using actors::jsub;
using enemies::attackBoxEmpty;
using enemies::param;
using enemies::shownFrame;
using enemies::zoneCentre;
using enemies::zoneEnd;
using enemies::zoneStart;

namespace {

// Animations (the weak soldier's states).
enum : int32_t {
  kStagger = 10,
  kHurt = 11,
  kDormant = 12,
  kDormantWaiting = 13,
  kGetReady = 14,
  kThrownDown = 15,
  kDead = 17,
  kAdvance = 28,
  kBlock = 37,
  kDecide = 38,
  kLeap = 39,
  kCountered = 40,
  kIdle = 66,
  kPatrol = 67,
  kWalkBack = 68,
  kStance = 69,
  kLevelStrike = 70,
  kUpStrike = 71,
  kSteepStrike = 72,
  kCloseStrike = 73,
  kRush = 74,
  kStruggle = 75,
  kWins = 76,  // the hero won: the soldier recovers
  kLost = 77,   // the soldier won
  kLevelCaught = 78,
  kThrown = 82,
  kStruggleDown = 84,
  kFallsAway = 85,
  kDownStrike = 86,
  kRecoverDown = 87,
  kDownCaught = 88,
  kHeldThrown = 94,
  kPulledDown = 95,
  kWait = 151,
  kFinished = 153,
  kDying = 157,
};

// The hero's animations it reads or sets.
constexpr int32_t kHeroKnockedDown = 23;
constexpr int32_t kHeroBlocked = 59;
constexpr int32_t kHeroCounter = 60;
constexpr int32_t kHeroRolling = 146;  // the strikes but the close one pass it
constexpr int32_t kHeroCatches = 158;
constexpr int32_t kHeroStruggles = 159;
constexpr int32_t kHeroWins = 160;
constexpr int32_t kHeroLoses = 161;
constexpr int32_t kHeroPulledDown = 182;
constexpr int32_t kHeroDying = 186;

constexpr int32_t kActionIcon = 32, kMashIcon = 66;

constexpr int32_t kNoFinisher = -1;
constexpr int32_t kWalkSpeed = 1280;
constexpr int32_t kSight = 400, kClose = 20;
constexpr int32_t kFarSightMin = 150, kFarSightMax = 300;
constexpr int32_t kRangeMin = 150, kRangeMax = 400, kRushMax = 300, kCloseMax = 75;
constexpr int32_t kBlockGap = 60;
constexpr int32_t kAlwaysBlocks = 22;
constexpr int32_t kStrikeDamage = 50;
constexpr int32_t kLeapClearance = 10;
constexpr int32_t kDeathSound = 40;
constexpr int32_t kCatchReach = 60, kCatchHeight = 60, kCatchDownReach = 217;
constexpr int32_t kIconAbove = 200, kMashAbove = 160;
constexpr int32_t kPullIn = 110;
constexpr int32_t kMeterStep = 8, kMeterFull = 36;
constexpr int32_t kForcedCloseDepth = 90;

// Parameter 23's options.
constexpr int32_t kFarStrikes = 0x01, kCloseStrikes = 0x02, kAlwaysClose = 0x04,
                  kAlwaysRush = 0x08, kCloseUntilLevel = 0x10;

int32_t boxAt(IntArray* box, int32_t i) { return box && box->length > i ? IntArray::get(box, i) : 0; }

bool ended(cActor* s) { return cActor::isAnimFinished(s); }

int32_t walkToward(cActor* s, int32_t x) { return x < s->x ? -kWalkSpeed : kWalkSpeed; }

// Within `reach` (in 1/256 px) of x: the soldier is put on x.
bool arrive(cActor* s, int32_t x, int64_t reach) {
  if (int64_t{jabs(jsub(s->fx, jmul(x, 256)))} > reach) return false;
  s->x = x;
  s->vx = 0;
  return true;
}

bool strikeTouches(cActor* s, cActor* hero) {
  return !attackBoxEmpty(s) && cActor::rectsIntersect(s->attackBox, hero->collisionBox);
}

// The attack box's front edge: its right edge facing +x, else its left.
int32_t frontEdge(cActor* s) { return boxAt(s->attackBox, s->facing ? 2 : 0); }

// The attack options that hold this frame (0 angled strike, 1 rush, 2
// close strike).
struct Options {
  bool holds[3] = {false, false, false};
  bool any() const { return holds[0] || holds[1] || holds[2]; }
};

Options options(cActor* s, cActor* hero) {
  Options o;
  const int32_t side = param(s, 24);
  const bool allowed = side == -1 || side == 0 || (side == 1 && hero->x < s->x) ||
                       (side == 2 && hero->x > s->x);
  if (!allowed) return o;
  const int32_t bits = param(s, 23);
  const int32_t dx = jabs(jsub(hero->x, s->x));
  const int32_t d = cGame::approxDistance(jsub(s->x, hero->x), jsub(s->y, hero->y));
  o.holds[0] = (bits & kFarStrikes) != 0 && d >= kRangeMin && d <= kRangeMax;
  o.holds[1] = (bits & kFarStrikes) != 0 && (bits & kCloseStrikes) != 0 && dx >= kRangeMin &&
               dx <= kRushMax;
  o.holds[2] = (bits & kCloseStrikes) != 0 && dx <= kCloseMax;
  return o;
}

// The angled strike by the angle to the hero: level up to 30 degrees,
// diagonal (up or down) to 60, steep up to 90 (only upward).
void angledStrike(cActor* s, cActor* hero) {
  cActor::faceHero(s);
  const int32_t turn =
      cGame::atan2Cached(jabs(jsub(s->x, hero->x)), jabs(jsub(s->y, hero->y)));
  const int32_t a = jmul(turn, 360) >> 8;
  const bool lower = s->y > hero->y;
  if (a <= 30)
    cActor::setAnim(s, kLevelStrike);
  else if (a <= 60)
    cActor::setAnim(s, lower ? kUpStrike : kDownStrike);
  else if (a <= 90 && lower)
    cActor::setAnim(s, kSteepStrike);
}

// The stance chooses the next attack.
void chooseAttack(cActor* s, cActor* hero, const Options& o) {
  const int32_t bits = param(s, 23);
  if (bits & kAlwaysClose) {
    cActor::setAnim(s, kCloseStrike);
    return;
  }
  if (bits & kAlwaysRush) {
    cActor::setAnim(s, kRush);
    return;
  }
  if (!s->targetInSight) cActor::setAnim(s, kWait);
  if (!o.any()) return;
  cActor::faceHero(s);
  int32_t pick = cGame::randomRange(0, 3);
  while (!o.holds[pick]) pick = cGame::randomRange(0, 3);
  switch (pick) {
    case 1:
      cActor::setAnim(s, kRush);
      break;
    case 2:
      cActor::setAnim(s, kCloseStrike);
      break;
    default:
      angledStrike(s, hero);
      break;
  }
}

// A strike meets the hero: a counter of a facing hero sets the counter
// flag, anything else is a hit (a rolling hero passes all but the close
// strike). The angled strikes end in the stance; a countered strike
// knocks the hero back.
void contact(cActor* s, cActor* hero) {
  const int32_t anim = s->anim;
  if (strikeTouches(s, hero)) {
    if (hero->anim == kHeroCounter && cActor::isHeroFacing(s))
      IntArray::set(s->data, 0, 1);
    else if (hero->anim != kHeroRolling || anim == kCloseStrike)
      cActor::sendEvent(hero, ActorEvent::HIT, 0, 0, s);
  }
  if (anim != kCloseStrike && ended(s)) cActor::setAnim(s, kStance);
  if (IntArray::get(s->data, 0) == 1) {
    cActor::sendEvent(hero, ActorEvent::KNOCK_BACK, 0, 0, s);
    IntArray::set(s->data, 0, 0);
  }
}

// The catch window of the level and the downward strikes: the action icon
// over a hero that stands facing the strike's edge on the ground while the
// window is open; the action key then catches the weapon. True when the
// hero caught it (the update ends).
bool catchWindow(cActor* s, cActor* hero) {
  if (hero->standingOn) return false;
  if (strikeTouches(s, hero)) {
    cActor::releaseChild(s);
    return false;
  }
  const bool level = s->anim == kLevelStrike;
  const int32_t shown = shownFrame(s);
  const bool open = level ? shown >= 239 && shown <= 248 : s->frame >= 15 && s->frame <= 17;
  if (!open) {
    cActor::releaseChild(s);
    return false;
  }
  if (jabs(jsub(hero->x, frontEdge(s))) <= kCatchReach && cActor::isHeroFacing(s) &&
      hero->onGround) {
    if ((level && jabs(jsub(s->y, hero->y)) < kCatchHeight) ||
        (!level && jabs(jsub(s->x, hero->x)) < kCatchDownReach)) {
      cActor::attachChild(s, kActionIcon, hero->x, jsub(hero->y, kIconAbove));
    } else {
      cActor::releaseChild(s);
      return false;
    }
  }
  if (!s->child || !cGame::isKeyPressed(GK_ACTION)) return false;
  cActor::setAnim(hero, kHeroCatches);
  if (param(s, 24) == 0) hero->x = jadd(s->x, kPullIn);
  hero->facing = s->facing;
  cActor::stopHero(hero);
  cActor::setAnim(s, level ? kLevelCaught : kDownCaught);
  cActor::releaseChild(s);
  return true;
}

void endStruggle(cActor* s) {
  cActor::releaseChild(s);
  cGame::hintVisible = false;
  cGame::struggleActive = 0;
}

// The weapon is held: the hero stays on the ground; at the end the mash
// struggle starts (or, from the downward strike with side 0, the hero pulls
// the soldier down).
void weaponCaught(cActor* s, cActor* hero) {
  cActor::dropToGround(hero);
  if (!ended(s)) return;
  cActor::setAnim(hero, kHeroStruggles);
  if (s->anim == kDownCaught && param(s, 24) == 0) {
    cActor::setAnim(s, kPulledDown);
    cActor::setAnimOnFeet(hero, kHeroPulledDown);
    cActor::releaseChild(s);
    return;
  }
  cActor::setAnim(s, s->anim == kLevelCaught ? kStruggle : kStruggleDown);
  cActor::attachChild(s, kMashIcon, jsub(s->x, jsub(s->x, hero->x) / 2), jsub(hero->y, kMashAbove));
  cGame::struggleActive = 1;
  IntArray::set(s->data, 2, 0);
}

// The struggle: each press moves the meter 8 toward the hero's side, each
// frame 1 back toward the soldier's; at 36 either way it is decided. The
// struggle from the downward strike is never lost.
void struggle(cActor* s, cActor* hero) {
  hero->x = frontEdge(s);
  const int32_t step = s->facing ? kMeterStep : -kMeterStep;
  const int32_t drift = s->facing ? -1 : 1;
  int32_t meter = IntArray::get(s->data, 2);
  if (cGame::isKeyPressed(GK_ACTION)) meter = jadd(meter, step);
  meter = jadd(meter, drift);
  IntArray::set(s->data, 2, meter);
  const bool win = s->facing ? meter >= kMeterFull : meter <= -kMeterFull;
  const bool loss = s->facing ? meter <= -kMeterFull : meter >= kMeterFull;
  if (win) {
    cActor::setAnim(hero, kHeroWins);
    cActor::setAnim(s, s->anim == kStruggle ? kWins : kFallsAway);
    endStruggle(s);
  } else if (loss) {
    if (s->anim == kStruggle) {
      cActor::setAnim(s, kLost);
      cActor::setAnim(hero, kHeroLoses);
      endStruggle(s);
    } else {
      IntArray::set(s->data, 2, kMeterFull);
    }
  }
}

// The end of a block: a leap over the hero when it lands inside the zone
// on the hero's other side, half the time; else the decision.
void endBlock(cActor* s, cActor* hero) {
  const int32_t d = enemies::leapLength(s, kLeap, "cGame::updateWeakSoldier");
  const int32_t landing = s->facing ? jsub(s->x, d) : jadd(s->x, d);
  const bool leap = !cActor::isOutsideZone(s, landing) &&
                    jmul(jsub(landing, hero->x), jsub(s->x, hero->x)) < 0 &&
                    jabs(jsub(landing, hero->x)) > kLeapClearance &&
                    cGame::randomRange(0, 10) < 5;
  cActor::setAnim(s, leap ? kLeap : kDecide);
}

// The same animation once more from its first frame (setAnim keeps a
// running animation as it is).
void restart(cActor* s) {
  s->frame = 0;
  s->frameTimer = 0;
  s->animTicks = 0;
  s->animEnded = false;
  s->boxesDirty = true;
}

void seeHero(cActor* s) {
  cActor::setAnim(s, kStance);
  cActor::faceHero(s);
}

// The step of the current animation; true when the update stops.
bool stateStep(cActor* s, cActor* hero, const Options& o) {
  const int32_t anim = s->anim;
  switch (anim) {
    case kStagger:
    case kHurt:
    case kGetReady:
    case kCountered:
    case kDecide:  // no step of its own: back to the stance
      if (ended(s)) cActor::setAnim(s, kStance);
      return false;
    case kDormant:
      if (ended(s)) cActor::setAnim(s, kGetReady);
      return false;
    case kDormantWaiting:
      if (s->targetInSight) cActor::setAnim(s, kGetReady);
      return false;
    case kThrownDown:
    case 16:
    case 21:
    case 24:
    case kThrown:
    case kFinished:
    case kDying:
      return enemies::dyingStep(s, kDeathSound, kDead);
    case kFallsAway:
      if (!ended(s)) return false;
      cActor::setAnim(s, kDead);
      cGame::removeActor(s);
      return true;
    case kAdvance:
      if (cActor::isOutsideZone(s, hero->x)) {
        cActor::setAnim(s, kWalkBack);
        return false;
      }
      s->vx = walkToward(s, hero->x);
      if (s->targetClose) cActor::setAnim(s, kDecide);
      return false;
    case kBlock:
      if (ended(s)) endBlock(s, hero);
      return false;
    case kLeap:
      if (ended(s)) {
        cActor::setAnimCentred(s, kDecide);
        cActor::faceHero(s);
        hero->facing = hero->x >= s->x;
      }
      return false;
    case kIdle:
      if (s->targetInSight)
        seeHero(s);
      else if (ended(s))
        cActor::setAnim(s, kPatrol);
      return false;
    case kPatrol: {
      const int32_t target = s->facing ? zoneEnd(s) : zoneStart(s);
      s->vx = jmul(target, 256) < jmul(s->x, 256) ? -kWalkSpeed : kWalkSpeed;
      if (s->targetInSight) {
        seeHero(s);
      } else if (arrive(s, target, jabs(s->vx) / 2)) {
        cActor::setAnim(s, kIdle);
        s->facing = !s->facing;
      }
      return false;
    }
    case kWalkBack: {
      const int32_t centre = zoneCentre(s);
      s->vx = walkToward(s, centre);
      if (arrive(s, centre, kWalkSpeed / 2)) cActor::setAnim(s, kIdle);
      return false;
    }
    case kStance:
      chooseAttack(s, hero, o);
      return false;
    case kLevelStrike:
    case kDownStrike:
      if (catchWindow(s, hero)) return true;
      contact(s, hero);
      return false;
    case kUpStrike:
    case kSteepStrike:
      contact(s, hero);
      return false;
    case kCloseStrike: {
      contact(s, hero);
      if (!ended(s)) return false;
      const int32_t bits = param(s, 23);
      if (bits & kAlwaysClose) {
        if ((bits & kCloseUntilLevel) && jadd(jsub(s->y, hero->y), kForcedCloseDepth) > 0) {
          ShortArray::set(s->params, 23, static_cast<int16_t>(bits & ~kAlwaysClose));
          cActor::setAnim(s, kStance);
        } else {
          restart(s);
        }
      } else if (!o.holds[2]) {
        cActor::setAnim(s, kStance);
      }
      return false;
    }
    case kRush:
      if (cActor::isOutsideZone(s, hero->x)) {
        cActor::setAnim(s, param(s, 24) == -1 ? kWalkBack : kWait);
        return false;
      }
      s->vx = walkToward(s, hero->x);
      if (o.holds[2]) cActor::setAnim(s, kCloseStrike);
      return false;
    case kStruggle:
    case kStruggleDown:
      struggle(s, hero);
      return false;
    case kWins:
    case kLost:
    case kRecoverDown:
      if (ended(s)) cActor::setAnimCentred(s, kStance);
      return false;
    case kLevelCaught:
    case kDownCaught:
      weaponCaught(s, hero);
      return false;
    case kWait:
      if (s->targetInSight) seeHero(s);
      return false;
    default:
      return false;
  }
}

// A finisher runs: the thrown victim knocks the soldier down; the others
// stand in the stance. True when the update stops there.
bool duringFinisher(cActor* s) {
  cActor* target = cActor::quickTimeTarget;
  if (target && target != s && target->anim == kHeroKnockedDown &&
      cActor::rectsIntersect(target->collisionBox, s->collisionBox))
    cActor::setAnim(s, kThrownDown);
  if (s->anim == kThrownDown && ended(s)) cActor::setAnim(s, kDead);
  if (target != s && s->anim != kThrownDown && s->anim != kDead) cActor::setAnim(s, kStance);
  return cActor::quickTimeBusy >= 1;
}

// Outside its zone the soldier walks on toward a hero between it and the
// centre, else back to the centre.
void guardZone(cActor* s, cActor* hero) {
  if (s->health <= 0 || !cActor::isOutsideZone(s, s->x)) return;
  if (s->anim == kDead || s->anim == kThrown || s->anim == kHeldThrown) return;
  cActor::setAnim(s, cActor::isBetween(hero->x, s->x, zoneCentre(s)) ? kPatrol : kWalkBack);
}

bool dyingAnim(int32_t anim) {
  return anim == kThrownDown || anim == 16 || anim == kDead || anim == 21 || anim == 24;
}

}  // namespace

void cGameEnemyServices::updateWeakSoldier(cActor* s) {
  if (!nullCheck(s)) return;
  cActor* hero = cGame::player;
  if (!nullCheck(hero) || !s->data || s->data->length < 3) {
    actorpaint::warnOnce("weak soldier set-up",
                         "cGame::updateWeakSoldier: soldier %d has no hero or no set-up; it stands",
                         s->id);
    return;
  }
  if (s->anim == kDead || hero->anim == kHeroDying) return;
  if (cActor::quickTimeKind != kNoFinisher && duringFinisher(s)) return;

  cActor::senseHero(s, kSight, kClose);
  const int32_t side = param(s, 24);
  if (!s->targetInSight && side != -1) {
    const int32_t dx = jabs(jsub(hero->x, s->x));
    if (hero->facing == (hero->x > s->x) && dx > kFarSightMin && dx < kFarSightMax)
      s->targetInSight = true;
  }
  if (side != 0) cActor::actAsSolid(s, cActor::yieldsToHero(s), true);
  const Options o = options(s, hero);
  s->vx = s->vy = 0;
  s->ax = s->ay = 0;

  if (stateStep(s, hero, o)) return;

  enemies::tryBlock(s, hero, kStance, kBlockGap, kAlwaysBlocks, kBlock, kHeroBlocked, false);
  guardZone(s, hero);

  if (s->anim != kBlock && (cActor::isHitByHeroStrike(s) || cGame::checkHeroProjectileHit(s)))
    cActor::damageEnemy(s, kStrikeDamage);

  if (s->health < 1 && !dyingAnim(s->anim)) cActor::setAnim(s, kDying);
  if (s->anim > 3) s->flags |= cActor::kFlagAlwaysActive;
}
