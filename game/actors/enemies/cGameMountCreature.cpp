// The mount creature (actor type 140): a flying creature with two roles
// chosen by its level set-up. As an attacker it wakes when the hero comes
// near, takes one of the four slots hovering around the hero
// (cActor::mountSlots, x offsets DEF::MOUNT_OFFSETS) and the creatures dive
// at the hero one at a time (cActor::mountAttackEnabled: one dives); the
// hero strikes it, catches it near the end of a dive (kinds 5 and 6) or
// holds on to it while it is down. As a mount it flies along a route of
// linked level objects with the hero hanging under it, catches the falling
// hero, and lets the hero steer and jump off. Its animation is its state.
//
// Level parameters: 5 the first animation; 8 the attack kind (-1 dives
// after hovering 2 s and then rests on the ground, 5 or 6 dives at once and
// can be caught, any other value dives at once); 9 the cut-scene id started
// when the hero mounts (0: none); 13 the id of the first route node (0:
// none); 23 1: behind the scenery while dormant.
//
// data[0] the dive strike was parried; data[1] what the creature holds
// (kHoldsSlot: the slot data[2], kDiver: the dive permission); data[2] its
// slot (0-3); data[3], data[4] the target point in pixels; data[5] the dive
// speed (24.8: the step is half of it, the arrival radius all of it);
// refs[0] the rider while ridden; timer the frames of the hover, rest and
// hold phases.
//
// A creature frees only the slot it holds and gives up the dive permission
// only when it is the diver, so that a hit before a slot is taken (or a
// second creature's end) never frees another creature's slot or lets two
// dive; the hero's link is cleared only when it is a link to the creature
// itself, so that the hero's holds on cranks, crates and bars survive the
// creatures around it. A creature that leaves the level gives up what it
// holds.
#include "game/actors/ActorPaintSupport.h"
#include "game/actors/ActorSupport.h"
#include "game/actors/enemies/EnemySupport.h"
#include "game/actors/cActor.h"
#include "game/actors/hero/ActorEvent.h"
#include "game/flow/DEF.h"
#include "game/flow/GameConstants.h"
#include "game/flow/cGame.h"

using actors::jabs;
using actors::jadd;
using actors::jmul;
using actors::jsub;
using enemies::attackBoxEmpty;
using enemies::param;

namespace {

enum : int32_t {
  kDormant = 0,
  kAsleep = 1,
  kWaking = 2,
  kRising = 3,
  kToSlot = 4,
  kChoosing = 5,
  kDiving = 6,
  kKnockedOff = 7,
  kFallingDead = 8,
  kMountFlying = 9,
  kMountHurt = 10,
  kHovering = 11,
  kResting = 12,
  kHeld = 13,
  kFlyingAway = 14,
  kHurt = 15,
  kAboveHero = 16,
  kCaught = 17,
};

// The hero's states the creature reads and sets.
constexpr int32_t kHeroAction = 60, kHeroHurt = 44, kHeroPowerHurtA = 126, kHeroPowerHurtB = 175,
                  kHeroKnockedBack = 146;
constexpr int32_t kHeroRiding = 250, kHeroCaughtByMount = 251, kHeroHolding = 252,
                  kHeroLetGo = 253, kHeroMounting = 256, kHeroCatching = 276;

// What the creature holds (data[1]).
constexpr int32_t kHoldsSlot = 0x1, kDiver = 0x2;

constexpr int32_t kKindRests = -1, kKindCatchA = 5, kKindCatchB = 6;
constexpr int32_t kSlots = 4;
constexpr int32_t kSight = 180, kClose = 360;
constexpr int32_t kWakeDistance = 160;
constexpr int32_t kSlotAbove = 140, kDiveAbove = 60;
constexpr int32_t kFlySpeed = 2560, kFlyRadius = 5120;
constexpr int32_t kDiveSpeed = 10240, kCatchSpeed = 2048, kCatchReach = 60;
constexpr int32_t kStrikeDamage = 400, kHeldDamage = 600;
constexpr int32_t kActionIcon = 32, kUpIcon = 30, kIconAbove = 50, kHeldIconBelow = 30;
constexpr int32_t kAwayVy = -2560, kAwayVx = 1280, kFallVy = 2560, kFallVx = 1280;
constexpr int32_t kRemains = 91, kRemainsSlot = 13, kRemainsAnim = 2, kRemainsLayer = 201;
constexpr int32_t kSound = 59;
constexpr int32_t kMountReach = 60, kMountBelow = 100, kAboveHeroY = 100;
constexpr int32_t kLayer = 400, kBehindLayer = -10;
// snapToActor's alignments: the anchor's bottom centre; the moved box's
// bottom right or bottom left corner, or its top.
constexpr int32_t kAnchorBottomCentre = cActor::SNAP_BOTTOM | cActor::SNAP_HCENTRE;
constexpr int32_t kBottomRight = cActor::SNAP_BOTTOM | cActor::SNAP_RIGHT;
constexpr int32_t kBottomLeft = cActor::SNAP_BOTTOM | cActor::SNAP_LEFT;
constexpr int32_t kTop = cActor::SNAP_TOP;

bool ended(cActor* c) { return cActor::isAnimFinished(c); }
int32_t dataOf(cActor* c, int32_t i) { return IntArray::get(c->data, i); }
void setData(cActor* c, int32_t i, int32_t v) { IntArray::set(c->data, i, v); }
bool kindCatches(int32_t kind) { return kind == kKindCatchA || kind == kKindCatchB; }
bool heroIn(cActor* hero, int32_t a) { return hero->anim == a; }

bool slotTaken(int32_t slot) { return IntArray::get(cActor::mountSlots, slot) != 0; }

// The slot's x offset from the hero.
int32_t slotOffset(int32_t slot) { return IntArray::get(DEF::MOUNT_OFFSETS, slot); }

// Gives up what the creature holds: its slot and, when it dives, the dive
// permission.
void freeSlot(cActor* c) {
  const int32_t held = dataOf(c, 1);
  if (held & kHoldsSlot) IntArray::set(cActor::mountSlots, dataOf(c, 2), 0);
  if (held & kDiver) cActor::mountAttackEnabled = 0;
  setData(c, 1, 0);
}

// Removed from the level, giving up what it holds.
void leave(cActor* c) {
  cGame::removeActor(c);
  freeSlot(c);
}

void faceToward(cActor* c, int32_t x) {
  if (c->x > x)
    c->facing = false;
  else if (c->x < x)
    c->facing = true;
}

// Flies toward (x, y) in pixels; true on arrival.
bool flyTo(cActor* c, int32_t x, int32_t y, int32_t step, int32_t radius) {
  return cActor::moveTowards(c, jmul(x, 256), jmul(y, 256), step, radius, true, true);
}

// A free slot, searched downward from 3 on odd frames and upward from 0 on
// even ones; slot 0 when none is free.
int32_t findSlot() {
  const bool down = (cGame::stateFrames & 1) != 0;
  for (int32_t i = 0; i < kSlots; ++i) {
    const int32_t slot = down ? kSlots - 1 - i : i;
    if (!slotTaken(slot)) return slot;
  }
  return 0;
}

void chooseSlot(cActor* c, cActor* hero) {
  if (!c->targetClose) return;
  const int32_t slot = findSlot();
  if (slotTaken(slot)) return;
  IntArray::set(cActor::mountSlots, slot, 1);
  setData(c, 1, dataOf(c, 1) | kHoldsSlot);
  setData(c, 2, slot);
  setData(c, 3, jadd(hero->x, slotOffset(slot)));
  setData(c, 4, jsub(hero->y, kSlotAbove));
  cActor::setAnim(c, kToSlot);
}

void flyToSlot(cActor* c) {
  faceToward(c, dataOf(c, 3));
  if (!flyTo(c, dataOf(c, 3), dataOf(c, 4), kFlySpeed, kFlyRadius)) return;
  cActor::faceHero(c);
  cActor::setAnim(c, kHovering);
  c->timer = 0;
  c->vx = c->vy = 0;
}

// Keeps its station at its slot around the hero.
void keepStation(cActor* c, cActor* hero) {
  const int32_t tx = jadd(hero->x, slotOffset(dataOf(c, 2)));
  faceToward(c, tx);
  flyTo(c, tx, jsub(hero->y, kSlotAbove), kFlySpeed, kFlyRadius);
}

void hover(cActor* c, cActor* hero) {
  if (cActor::mountAttackEnabled) {
    c->timer = 0;
    keepStation(c, hero);
    return;
  }
  if (param(c, 8) == kKindRests && (c->timer = jadd(c->timer, 1)) < DEF::TWO_F) {
    keepStation(c, hero);
    return;
  }
  setData(c, 3, hero->x);
  setData(c, 4, jsub(hero->y, kDiveAbove));
  setData(c, 5, kDiveSpeed);
  cActor::setAnim(c, kDiving);
  c->timer = 0;
  cActor::faceHero(c);
  cActor::setLinked(hero, c);
  cActor::mountAttackEnabled = 1;
  setData(c, 1, dataOf(c, 1) | kDiver);
}

// The dive; false when the hero caught the creature (the update ends).
bool dive(cActor* c, cActor* hero) {
  const int32_t kind = param(c, 8);
  if (kindCatches(kind) &&
      cActor::approxDistance(jsub(c->x, dataOf(c, 3)), jsub(c->y, dataOf(c, 4))) <= kCatchReach) {
    setData(c, 5, kCatchSpeed);
    const bool facesHero = (!c->facing && hero->x <= c->x) || (c->facing && hero->x >= c->x);
    if (facesHero) {
      cActor::attachChild(c, kActionIcon, c->x, jsub(c->y, kIconAbove));
      if (cGame::isKeyPressed(GK_ACTION)) {
        cActor::setAnim(c, kCaught);
        cActor::setAnim(hero, kHeroCatching);
        cActor::updateBoxes(c);
        cActor::updateBoxes(hero);
        cActor::stopHero(hero);
        c->vx = c->vy = 0;
        hero->facing = hero->x >= c->x;
        cActor::releaseChild(c);
        return false;
      }
    } else {
      cActor::releaseChild(c);
    }
  }
  const int32_t speed = dataOf(c, 5);
  if (flyTo(c, dataOf(c, 3), dataOf(c, 4), speed / 2, speed)) {
    if (kind == kKindRests) {
      cActor::setAnim(c, kResting);
    } else {
      cActor::setAnim(c, kChoosing);
      freeSlot(c);
    }
    cActor::releaseChild(c);
    c->vx = c->vy = 0;
  }
  if (!attackBoxEmpty(c) && cActor::rectsIntersect(c->attackBox, hero->collisionBox)) {
    if (heroIn(hero, kHeroAction) && cActor::isHeroFacing(c)) {
      setData(c, 0, 1);
    } else if (!heroIn(hero, kHeroHurt) && !heroIn(hero, kHeroPowerHurtA) &&
               !heroIn(hero, kHeroPowerHurtB) && !heroIn(hero, kHeroKnockedBack)) {
      cActor::sendEvent(hero, ActorEvent::HIT, 0, 0, c);
    }
  }
  if (dataOf(c, 0) == 1) {
    cActor::sendEvent(hero, ActorEvent::KNOCK_BACK, 0, 0, c);
    setData(c, 0, 0);
  }
  return true;
}

// Down and held by the hero: the action prompt at the hero; after 5 s it
// flies away and the hero lets go.
void held(cActor* c, cActor* hero) {
  cActor::attachChild(c, kActionIcon, hero->x, jadd(hero->y, kHeldIconBelow));
  if (cGame::isKeyPressed(GK_ACTION)) cActor::setAnim(hero, kHeroHolding);
  c->timer = jadd(c->timer, 1);
  if (c->timer < DEF::FIVE_F) return;
  cActor::setAnim(c, kFlyingAway);
  cActor::setAnim(hero, kHeroLetGo);
  c->timer = 0;
}

void fallDead(cActor* c, cActor* hero) {
  if (heroIn(hero, kHeroRiding) || heroIn(hero, kHeroHolding)) {
    cActor::releaseChild(c);
    cActor::setAnim(hero, kHeroLetGo);
  }
  c->vy = kFallVy;
  c->vx = hero->facing ? -kFallVx : kFallVx;
  if (!ended(c)) return;
  cGame::playSfx(kSound, 1);
  if (cActor* remains = cActor::spawn(c, kRemains, kRemainsSlot, kRemainsAnim, kRemainsLayer))
    cGame::addActor(remains);
  cActor::lastSpawned = nullptr;
  leave(c);
}

void caught(cActor* c, cActor* hero) {
  cActor::snapToActor(c, 0, 0, kAnchorBottomCentre, hero->facing ? kBottomRight : kBottomLeft, hero,
                      c);
  if (!ended(c)) return;
  cGame::playSfx(kSound, 1);
  cActor::countKill(c);  // before the removal, which takes the position its drops start from
  leave(c);
}

cActor* rider(cActor* c) { return actors::elementAs<cActor>(c->refs, 0); }

// The mount in flight; false when the update ends here.
bool mountFlight(cActor* c, cActor* hero) {
  if (!c->linked) return false;
  if (heroIn(hero, kHeroCaughtByMount) || heroIn(hero, kHeroMounting)) return false;
  if (cActor::moveToLinked(c, true, true)) {
    c->vx = c->vy = 0;
    cActor::setAnim(c, kHeld);
  } else if (c->vx > 0) {
    c->facing = true;
  } else if (c->vx < 0) {
    c->facing = false;
  }
  if (rider(c) == hero) {
    cActor::snapHeroToActor(c, 0, 0, kAnchorBottomCentre, kTop);
    if (cGame::isKeyPressed(GK_DIR_LEFT))
      hero->facing = true;
    else if (cGame::isKeyPressed(GK_DIR_RIGHT))
      hero->facing = false;
    else if (cGame::isKeyPressed(GK_ACTION))
      cActor::setAnim(hero, kHeroHolding);
    if (c->anim == kMountFlying && cActor::isHitByHeroStrike(c)) {
      cActor::startDeathEffect(c);
      cActor::setAnim(c, kMountHurt);
    }
    return true;
  }
  const bool reach = jabs(jsub(hero->x, c->x)) <= kMountReach && jsub(hero->y, c->y) <= kMountBelow &&
                     (heroIn(hero, kHeroRiding) || heroIn(hero, kHeroHolding));
  if (!reach) {
    cActor::releaseChild(c);
    return true;
  }
  cActor::attachChild(c, kUpIcon, c->x, jsub(c->y, kIconAbove));
  if (!cGame::isKeyPressed(GK_DIR_UP | GK_1 | GK_3)) return true;
  cActor::setAnim(hero, kHeroMounting);
  ObjectArray::set(c->refs, 0, hero);
  cActor::snapHeroToActor(c, 0, 0, kAnchorBottomCentre, kTop);
  cActor::releaseChild(c);
  if (const int32_t scene = param(c, 9); scene != 0)
    cGame::startCutscene(cGame::findCutscene(scene), true, true);
  return true;
}

void aboveHero(cActor* c, cActor* hero) {
  c->x = hero->x;
  c->y = jsub(hero->y, kAboveHeroY);
  cActor::attachChild(c, kUpIcon, c->x, jsub(c->y, kIconAbove));
  if (!cActor::isFallAnim(hero->anim)) return;
  cActor::releaseChild(c);
  cActor::setAnim(c, kMountFlying);
  cActor::setAnim(hero, kHeroCaughtByMount);
  ObjectArray::set(c->refs, 0, hero);
  cActor::stopHero(hero);
}

// The step of the current animation; false when the update ends with it.
bool stateStep(cActor* c, cActor* hero) {
  switch (c->anim) {
    case kAsleep:
      if (jabs(jsub(hero->x, c->x)) < kWakeDistance) cActor::setAnim(c, kWaking);
      return true;
    case kWaking:
      if (ended(c)) cActor::setAnim(c, kRising);
      return true;
    case kRising:
      if (ended(c)) cActor::setAnim(c, kChoosing);
      return true;
    case kChoosing:
      chooseSlot(c, hero);
      return true;
    case kToSlot:
      flyToSlot(c);
      return true;
    case kHovering:
      hover(c, hero);
      return true;
    case kDiving:
      return dive(c, hero);
    case kResting:
      cActor::actAsSolid(c, true, false);
      c->timer = jadd(c->timer, 1);
      if (c->timer >= DEF::TWO_F) {
        cActor::setAnim(c, kChoosing);
        freeSlot(c);
        c->timer = 0;
      }
      return true;
    case kKnockedOff:
      if (ended(c)) {
        cActor::setAnimOnFeet(c, kChoosing);
        freeSlot(c);
        c->timer = 0;
      }
      return true;
    case kHurt:
      if (!ended(c)) return true;
      if (heroIn(hero, kHeroHolding)) {
        cActor::setAnim(c, kHeld);
      } else {
        cActor::setAnim(c, kResting);
        c->timer = 0;
      }
      return true;
    case kHeld:
      held(c, hero);
      return true;
    case kFlyingAway:
      c->vy = kAwayVy;
      c->vx = c->facing ? kAwayVx : -kAwayVx;
      if (!cActor::isInView(c)) leave(c);
      return true;
    case kFallingDead:
      fallDead(c, hero);
      return true;
    case kCaught:
      caught(c, hero);
      return true;
    case kMountFlying:
      return mountFlight(c, hero);
    case kMountHurt:
      hero->vx = c->vx;
      hero->vy = c->vy;
      if (ended(c)) cActor::setAnim(c, kMountFlying);
      return true;
    case kAboveHero:
      aboveHero(c, hero);
      return true;
    default:  // 0, dormant
      return true;
  }
}

}  // namespace

void cGameEnemyServices::updateMountCreature(cActor* c) {
  if (!nullCheck(c)) return;
  cActor* hero = cGame::player;
  if (!nullCheck(hero) || !c->data || c->data->length < 6 || !c->refs || c->refs->length < 1 ||
      !cActor::mountSlots) {
    actorpaint::warnOnce("mount creature set-up",
                         "cGame::updateMountCreature: creature %d has no hero or no set-up; it stays",
                         c->id);
    return;
  }
  c->vx = c->ax = 0;
  c->vy = c->ay = 0;
  cActor::senseHero(c, kSight, kClose);
  if (!c->linked && param(c, 13) != 0) c->linked = cGame::findActorById(param(c, 13));
  c->layer = c->anim == kDormant && param(c, 23) == 1 ? kBehindLayer : kLayer;

  if (!stateStep(c, hero)) return;

  if (!cActor::mountAttackEnabled && hero->linked == c) cActor::setLinked(hero, nullptr);
  const int32_t anim = c->anim;
  if ((anim == kToSlot || anim == kChoosing || anim == kResting || anim == kHeld) &&
      (cActor::isHitByHeroStrike(c) || cGame::checkHeroProjectileHit(c)))
    cActor::damageEnemy(c, anim == kHeld ? kHeldDamage : kStrikeDamage);
  if (c->anim >= kRising) c->flags |= cActor::kFlagAlwaysActive;
}
