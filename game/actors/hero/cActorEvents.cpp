// The actor events (ActorEvent.h): hits, crushes and knock-backs against
// the hero, hazards, the finisher offer, and the level and screen commands
// of the cut-scenes; the hero's death check and its low-health and idle
// reactions.
#include "game/actors/ActorSupport.h"
#include "game/actors/cActor.h"
#include "game/flow/GameConstants.h"
#include "game/flow/SoundPlayer.h"
#include "game/flow/cGame.h"

using actors::elementAs;
using actors::jadd;
using actors::jdiv;
using actors::jmul;
using actors::jsub;

namespace {

// Turns one event sent to an actor into state changes. sendEvent may first turn a HIT into a
// HEAVY_HIT, then deliver runs the matching case, and boxes marked dirty are rebuilt afterwards
// unless deliver returned false. The damage cases aimed at the hero share a chain: takeDamage,
// then checkHeroDeath or a health test, then either the dying animation or the hurt sound and
// setLowHealthAnim. That order matters, because the later steps judge the health the first one
// leaves. Several other cases touch no actor and write shared cGame or cActor statics.
constexpr int32_t kSoundHurt = 22;
constexpr int32_t kSoundHazardDeath = 23;
constexpr int32_t kSoundKnockBack = 25;
constexpr int32_t kSoundPowerPoint = 26;
constexpr int32_t kMusicPowerPoint = 17;

constexpr int32_t kAnimDying = 186;
constexpr int32_t kAnimRunnerHit = 209;
constexpr int32_t kLowHealth = 30;
constexpr int32_t kFrameRate = 15;
constexpr int32_t kPowerPointGauge = 31;  // cGame::levelStats[5]
constexpr int32_t kAutoScrollKind = 2;
constexpr int32_t kArenaMode = 2;
constexpr int32_t kStrikeDamage = 50;
constexpr int32_t kHazardDamage = 10;
constexpr int32_t kCrushShake = 10;

void hurtSound() { cGame::playSfx(kSoundHurt, 1); }

// The damage of an event, then the hurt sound and the low-health reaction
// while the target lives.
void damageAndReact(cActor* target, int32_t damage) {
  cActor::takeDamage(target, damage);
  if (!cActor::checkHeroDeath(target)) {
    hurtSound();
    cActor::setLowHealthAnim(target);
  }
}

int32_t hitDamage(const cActor* sender, int32_t a) {
  // With no sender the switch runs on -1 instead of reading through null. In the default case an
  // amount of 0 becomes 4 while 7 stays 7; a door's 0 stays 0, and soldiers and traps ignore the
  // amount.
  switch (sender ? sender->type : -1) {
    case cActor::SOLDIER:
      return 2;
    case cActor::WEAK_SOLDIER:
      return 1;
    case cActor::DOOR:
      return a;
    case cActor::PERIODIC_TRAP:
    case cActor::SWINGING_OBSTACLE:
      return 10;
    default:
      return a == 0 ? 4 : a;
  }
}

bool isAlreadyHurt(int32_t anim) { return anim == 44 || anim == 45 || anim == 46; }

bool isGuarding(int32_t anim) { return anim == 136 || anim == 194 || anim == 195 || anim == 265; }

// Event 4; false when it ends without the box update.
bool hit(cActor* target, int32_t a, cActor* sender) {
  cActor* player = cGame::player;
  // The test is on the player, not the target: once the player is dead or hidden, a hit costs no
  // health, makes no sound and skips the box update.
  if (player && cActor::isDeadOrHidden(player)) return false;
  cActor::takeDamage(target, hitDamage(sender, a));
  if (target->health < 1) {
    // A door kill sets the dying animation directly through setAnimOnFeet. Other kills go through
    // checkHeroDeath, which also brings health back to 0 and clears recentDamage.
    if (sender && sender->type == cActor::DOOR)
      cActor::setAnimOnFeet(target, kAnimDying);
    else
      cActor::checkHeroDeath(target);
    return true;
  }
  hurtSound();
  const int32_t anim = target->anim;
  // A target still in a hurt animation loses health and sounds again, but its animation is not
  // restarted.
  if (isAlreadyHurt(anim)) {
    cActor::setLowHealthAnim(target);
    return true;
  }
  // The power mode overrides the choice made from the current animation: 235 gives 263 in mode 0,
  // but 175 in mode 2.
  int32_t next = anim == 12 || anim == 13 ? 45 : anim == 235 ? 263 : 44;
  if (cActor::heroPowerMode == 1)
    next = 126;
  else if (cActor::heroPowerMode == 2)
    next = 175;
  cActor::setAnim(target, next);
  // Must follow setAnim, since it tests the new animation: 263 is left alone, while others may
  // give way to the low-health one.
  cActor::setLowHealthAnim(target);
  return true;
}

// Event 44; false when it is dropped.
bool hazard(cActor* target) {
  // On auto-scroll levels a hazard is dropped while the player is dying, in the hit animation or
  // still has recentDamage, so a lasting contact does not cost health every frame. Other level
  // kinds have no such guard here: each event costs 10.
  if (IntArray::get(cGame::levelKinds, cGame::level) == kAutoScrollKind) {
    cActor* player = cGame::player;
    if (nullCheck(player) && (player->anim == kAnimDying || player->anim == kAnimRunnerHit ||
                              player->recentDamage > 0))
      return false;
    cActor::setAnim(target, kAnimRunnerHit);
  }
  cActor::takeDamage(target, kHazardDamage);
  // checkHeroDeath is more than a test here: it also starts the dying animation when health has
  // run out.
  cGame::playSfx(cActor::checkHeroDeath(target) ? kSoundHazardDeath : kSoundHurt, 1);
  return true;
}

void flash(int32_t colour, int32_t a, int32_t b) {
  // Times below 1 become 10. The hold covers both parts: a = 0 and b = 5 give a flash time of 10
  // and a hold of 15.
  const int32_t value = a < 1 ? 10 : a;
  cGame::screenFlash = true;
  cGame::screenFlashTime = value;
  cGame::screenFlashFade = colour;
  cActor::screenFlashHold = jadd(value, b < 1 ? 10 : b);
}

void removeProjectile(cActor* target) {
  cGame::removeActor(target);
  // Both shared pointers are cleared if they name this actor, so neither keeps pointing at one
  // taken out of the game.
  if (cActor::heroProjectile == target) cActor::heroProjectile = nullptr;
  if (cActor::enemyProjectile == target) cActor::enemyProjectile = nullptr;
}

void releasePlatforms(int32_t a, int32_t b) {
  // The band arrives in half units: a = 100 and b = 150 release platforms with y from 200 to 300,
  // both ends included.
  const int32_t top = jmul(2, a), bottom = jmul(2, b);
  ObjectArray* list = cGame::actors;
  const int32_t count = cGame::actorCount;
  for (int32_t i = 0; i < count; ++i) {
    cActor* p = elementAs<cActor>(list, i);
    if (!p || p->type != cActor::CRUMBLING_PLATFORM || p->anim != 11) continue;
    if (p->y < top || p->y > bottom) continue;
    p->flags = (p->flags & ~cActor::kFlagHidden) | cActor::kFlagAlwaysActive;
    p->timer = cGame::stateFrames;
  }
}

// Each event's own effect; false for the early exits that skip the box
// update.
bool deliver(cActor* target, int32_t event, int32_t a, int32_t b, cActor* sender) {
  // Only HIT and HAZARD can return false. An unknown event does nothing but still returns true, so
  // dirty boxes are rebuilt.
  switch (event) {
    case ActorEvent::HIT:
      return hit(target, a, sender);
    case ActorEvent::HEAVY_HIT:
      // Set before the damage, so that the dying or low-health animation can replace it.
      cActor::setAnim(target, 23);
      damageAndReact(target, sender && sender->type == cActor::DOOR ? a : 5);
      return true;
    case ActorEvent::CRUSH:
      cGame::shakeCamera(kCrushShake, 0);
      damageAndReact(target, a);
      return true;
    case ActorEvent::KNOCK_BACK:
      cGame::playSfx(kSoundKnockBack, 1);
      // A guarding target keeps its speed and goes to 196; otherwise it is stopped first. Neither
      // path takes health.
      if (isGuarding(target->anim)) {
        cActor::setAnim(target, 196);
      } else {
        target->ay = 0;
        target->vy = 0;
        target->vx = 0;
        cActor::setAnim(target, 146);
      }
      return true;
    case ActorEvent::SET_POSITION:
      target->x = a;
      target->y = b;
      return true;
    case ActorEvent::DAMAGE:
      target->child = nullptr;
      damageAndReact(target, a);
      return true;
    case ActorEvent::HAZARD:
      return hazard(target);
    case ActorEvent::FINISHER:
      cActor::startQuickTimeEvent(1, sender);
      return true;
    case ActorEvent::POWER_POINT:
      if (IntArray::get(cGame::levelStats, 5) >= kPowerPointGauge) {
        cActor::setAnim(target, 132);
        cActor::powerActive = 1;
        // Has to come before the music and the effect, or it would cut off what they have just
        // started.
        SoundPlayer::stopAll();
        cGame::playMusic(kMusicPowerPoint, 1);
        cGame::playSfx(kSoundPowerPoint, 1);
      }
      return true;
    case ActorEvent::REMOVE_PROJECTILE:
      removeProjectile(target);
      return true;
    case ActorEvent::STRIKE:
      cActor::damageEnemy(target, kStrikeDamage);
      return true;
    case ActorEvent::POWER_ON:
      cActor::powerFlag = 1;
      // 3 * 15 = 45 frames.
      cActor::powerTimer = 3 * kFrameRate;
      return true;
    case ActorEvent::POWER_OFF:
      cActor::powerFlag = 0;
      return true;
    case ActorEvent::REMOVE:
      cGame::removeActor(target);
      return true;
    case ActorEvent::END_LEVEL:
      cGame::setGameState(cGame::gameMode == kArenaMode ? GS_LEVEL_RESULTS
                                                        : GS_LEVEL_FAILED);
      return true;
    case ActorEvent::SLOW_FALL:
      cGame::shaftFall = true;
      cActor::setCameraLocks(0, 1);
      cGame::shaftTop = jmul(2, a);
      // The screen height is taken off so that the view's bottom edge, not its top, stops at 2 *
      // b.
      cGame::shaftBottom = jsub(jmul(2, b), cActor::SCREEN_HEIGHT);
      return true;
    case ActorEvent::LAUNCH:
      // The division drops its remainder before the scaling by 256, so speeds move in whole steps
      // of 256: a = 10 gives 480 / 50 = 9, then 2304. For vy, b = -20 gives -19 * 256 - 500 =
      // -5364.
      target->vx = jmul(jdiv(jmul(48, a), 50), 256);
      target->vy = jsub(jmul(jdiv(jmul(48, b), 50), 256), 500);
      return true;
    case ActorEvent::PAINT_FLAG:
      cGame::shaftEnding = true;
      return true;
    case ActorEvent::RELEASE_PLATFORMS:
      releasePlatforms(a, b);
      return true;
    case ActorEvent::FLASH_BLACK:
      flash(0x000000, a, b);
      return true;
    case ActorEvent::FLASH_OFF:
      cGame::screenFlash = false;
      cGame::screenFlashTime = 0;
      return true;
    case ActorEvent::SLOW_MOTION_ON:
      cGame::slowMotion = true;
      // A period of 1 or less is replaced by 4.
      cGame::slowMotionPeriod = a > 1 ? a : 4;
      return true;
    case ActorEvent::SLOW_MOTION_OFF:
      cGame::slowMotion = false;
      return true;
    case ActorEvent::CAMERA_LOCK:
      cActor::setCameraLocks(a != 0, a != 0);
      return true;
    case ActorEvent::FLASH_WHITE:
      flash(0xFFFFFF, a, b);
      cActor::spawnImpactEffect();
      return true;
    case ActorEvent::IMPACT:
      cActor::spawnImpactEffect();
      return true;
    case ActorEvent::SET_COUNTER: {
      // The id may match nothing or an actor of another type; only a counter is written. The
      // event's target is not used.
      cActor* counter = cGame::findActorById(a);
      if (counter && counter->type == cActor::COUNTER) IntArray::set(counter->data, 0, b);
      return true;
    }
    default:
      return true;
  }
}

}  // namespace

void cActorHeroServices::sendEvent(cActor* target, int32_t event, int32_t a, int32_t b,
                                   cActor* sender) {
  if (!nullCheck(target)) return;
  if (event == ActorEvent::HIT) {
    cActor* player = cGame::player;
    // The airborne test reads the player's animation, while the speed cleared is the target's. The
    // change also replaces the sent amount: HEAVY_HIT takes 5 unless a door sent it.
    if (player && cActor::isAirborneAnim(player->anim)) {
      event = ActorEvent::HEAVY_HIT;
      target->vx = 0;
    }
  }
  if (!deliver(target, event, a, b, sender)) return;
  if (target->boxesDirty) cActor::updateBoxes(target);
}

bool cActor::checkHeroDeath(cActor* actor) {
  if (!nullCheck(actor)) return false;
  // Also true for an actor already dead, so callers can repeat the check. Overkill is cut back, -3
  // to 0, and the dying animation is not restarted once it runs.
  if (actor->health > 0) return false;
  actor->recentDamage = 0;
  actor->health = 0;
  if (isDeadOrHidden(actor)) return true;
  if (actor->anim != kAnimDying) setAnim(actor, kAnimDying);
  return true;
}

void cActor::setLowHealthAnim(cActor* actor) {
  if (!nullCheck(actor)) return;
  // Reacts only when health crosses the limit: from 34 to 30 it plays, from 30 to 28 it does not.
  if (actor->lastHealth <= kLowHealth || actor->health <= 0 || actor->health > kLowHealth ||
      actor->anim == 263)
    return;
  const int32_t anim = heroPowerMode == 0 ? 185 : heroPowerMode == 1 ? 128 : -1;
  if (anim >= 0 && actor->anim != anim) setAnim(actor, anim);
}

void cActor::setIdleFidgetAnim(cActor* actor) {
  if (nullCheck(actor) && actor->anim != 101) setAnim(actor, 101);
}

bool cActor::isIdleFidgetAnim(cActor* actor) { return nullCheck(actor) && actor->anim == 101; }
