// The rotation hub (type 138): an invisible centre that places up to four
// moving platforms (type 47) on a circle around itself each frame and
// carries the hero who rides them. Kind 0 (level parameter 7) is a wheel
// turning at parameter 14 degrees a frame (0: at rest, the platforms hang
// straight below); kind 1 is a pendulum: slot 0's platform swings between
// -270 +- parameter 18 degrees at up to parameter 19 degrees a frame.
// Pendulum hubs form chains (slot 1 the previous hub, slot 2 the next):
// when the swinging platform touches a neighbour's, the swing passes to the
// neighbour and this hub comes to rest.
//
// Angles are degrees, -270 straight below the centre, growing clockwise on
// screen; the game's trigonometry turns them into 256ths of a turn as
// (degrees * 182 + 128) >> 8. Field aliases: hubActors (hubLinks),
// hubArmLength (hubRadius), hubState (hubSpeed: -1 until the first
// update), hubFlagA (hubIdle), hubFlagB (swingBack), hubFlagC
// (swingReceived), hubAngle (swingSteps), hubSign (swingAccel), hubValue
// (riderOffset), hubTarget (swingAmplitude), hubStep (swingMaxSpeed); on a
// carried platform platformMode (hubCarried), which the hub's painter sets.
#include "game/actors/ActorSupport.h"
#include "game/actors/cActor.h"
#include "game/actors/mechanisms/MechanismServices.h"
#include "game/flow/cGame.h"

using actors::jabs;
using actors::jadd;
using actors::jmul;
using actors::jneg;
using actors::jsub;
using actors::param;

namespace {

constexpr int32_t kBelow = -270;
constexpr int32_t kNoRideAnim = 50, kCrouchWalkAnim = 13;
constexpr int32_t kFrozenRiderHubAnim = 6, kStillRiderShift = 5;

struct Box {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  bool valid = false;
};
Box boxOf(IntArray* b) {
  if (!b || b->length < 4) return {};
  return {IntArray::get(b, 0), IntArray::get(b, 1), IntArray::get(b, 2), IntArray::get(b, 3), true};
}

bool boxesMeet(IntArray* a, IntArray* b) {
  return a && b && a->length >= 4 && b->length >= 4 && cActor::rectsIntersect(a, b);
}

int32_t angleAt(const cActor* hub, int32_t i) { return IntArray::get(hub->hubAngles, i); }
void setAngle(cActor* hub, int32_t i, int32_t degrees) { IntArray::set(hub->hubAngles, i, degrees); }
int32_t idAt(const cActor* hub, int32_t i) { return IntArray::get(hub->hubIds, i); }

// Slot i's actor, looked up from its id while missing (-1: an empty slot).
cActor* slotActor(cActor* hub, int32_t i) {
  ObjectArray* links = hub->hubActors;
  if (!links || !hub->hubIds || !hub->hubAngles) return nullptr;
  cActor* a = actors::elementAs<cActor>(links, i);
  if (!a && idAt(hub, i) != -1) {
    a = cGame::findActorById(idAt(hub, i));
    ObjectArray::set(links, i, a);
  }
  return a;
}

// A hub's own slot 0 platform, without a look-up.
cActor* platformOf(cActor* hub) {
  if (!hub->hubActors) return nullptr;
  cActor* p = actors::elementAs<cActor>(hub->hubActors, 0);
  return p && p->type == cActor::MOVING_PLATFORM ? p : nullptr;
}

bool headsChain(const cActor* hub) { return idAt(hub, 2) != -1 && idAt(hub, 1) == -1; }

struct Centre {
  int32_t x, y;
};
Centre centreOf(cActor* hub) {
  const Box b = boxOf(hub->collisionBox);
  return {jadd(b.left, jsub(b.right, b.left) / 2), jadd(b.top, jsub(b.bottom, b.top) / 2)};
}

// Step 4.2: the swing passes to the neighbour whose platform P touches.
void handOver(cActor* hub, cActor* p) {
  const int32_t speed = hub->hubState;
  cActor* next = nullptr;
  int32_t stepShift = 0;
  if (speed < 0) {
    next = actors::elementAs<cActor>(hub->hubActors, 2);
    stepShift = -1;
  } else if (speed > 0) {
    next = actors::elementAs<cActor>(hub->hubActors, 1);
    stepShift = 1;
  }
  if (!next || !next->hubAngles) return;
  cActor* q = platformOf(next);
  if (!q || !boxesMeet(q->collisionBox, p->collisionBox)) return;
  setAngle(next, 0, jsub(angleAt(hub, 0), speed));
  next->hubState = speed;
  next->hubFlagB = hub->hubFlagB;
  next->hubAngle = jadd(hub->hubAngle, stepShift);
  next->hubFlagA = false;
  next->hubFlagC = true;
  hub->hubFlagA = true;
  hub->hubFlagB = !hub->hubFlagB;
  hub->hubFlagC = false;
  hub->hubState = 0;
}

void place(cActor* hub, cActor* p, int32_t degrees, Centre c) {
  const int32_t a = jadd(jmul(degrees, 182), 128) >> 8;
  const int32_t r = hub->hubArmLength;
  cActor::setPosition(p, jadd(c.x, jmul(r, cGame::cos(a)) >> 8),
                      jadd(c.y, jmul(r, cGame::cos(jsub(64, a))) >> 8));
}

// Step 4.5: the hero riding platform p of slot i.
void carryRider(cActor* hub, cActor* p, int32_t i, cActor* hero) {
  if (!hero->standingOn && boxesMeet(hero->collisionBox, p->collisionBox)) {
    cActor::fallStartY = hero->y;
    hub->hubValue = jsub(hero->x, p->x);
    cGame::handlePlatformContact(p, true, true, true, true, 0);
  }
  cActor* on = hero->standingOn;
  if (!on || on->id != idAt(hub, i) || cActor::isAirborneAnim(hero->anim)) return;
  if (p->y > 0) cActor::narrowHeroBounds(-1, -1, -1, p->y);
  cActor::updateBoxes(p);
  const Box pb = boxOf(p->collisionBox), hb = boxOf(hero->collisionBox);
  const int32_t w = jsub(hb.right, hb.left);
  const int32_t h = jsub(pb.right, pb.left) / 2;
  if (cActor::isStandOrWalkAnim(hero->anim)) {
    if (hero->vx != 0) {
      hub->hubValue = jsub(hero->x, p->x);
    } else {
      if (hub->hubValue > h) hub->hubValue = h;
      if (hub->hubValue < jneg(h)) hub->hubValue = jneg(h);
      if (hub->anim == kFrozenRiderHubAnim) {
        hero->freeze = true;
        hero->facing = false;
        if (pb.left < hb.left) hero->x = jsub(hero->x, kStillRiderShift);
      } else {
        hero->x = jadd(p->x, hub->hubValue);
      }
    }
  } else {
    int32_t offset = jsub(hero->x, p->x);
    if (hero->anim != kCrouchWalkAnim) {
      if (offset >= h)
        offset = jsub(h, w);
      else if (offset <= jneg(h))
        offset = jsub(w, h);
    }
    hub->hubValue = offset;
    hero->x = jadd(p->x, offset);
    if (!cActor::isAnimFinished(hero) && hero->anim != kCrouchWalkAnim) {
      if (offset < 0)
        cActor::snapHeroToActor(p, 0, 0, cActor::SNAP_LEFT | cActor::SNAP_TOP, cActor::SNAP_TOP);
      else
        cActor::snapHeroToActor(p, 0, 0, cActor::SNAP_RIGHT | cActor::SNAP_TOP, cActor::SNAP_TOP);
    }
  }
  cActor::updateBoxes(p);
  if (p->collisionBox) hero->y = IntArray::get(p->collisionBox, 1);
}

}  // namespace

void cActorMechanismServices::updatePendulumHub(cActor* hub) {
  if (!nullCheck(hub) || !hub->hubAngles || !hub->hubIds) return;
  cActor* p = slotActor(hub, 0);
  if (headsChain(hub) && angleAt(hub, 0) == 0 && p) {
    const Centre c = centreOf(hub);
    if (p->x != c.x) setAngle(hub, 0, jneg(cGame::atan2Cached(jsub(p->y, c.y), jsub(p->x, c.x))));
  }
  const int32_t amplitude = hub->hubTarget, maxSpeed = hub->hubStep;
  const int32_t low = jsub(270, amplitude), high = jadd(270, amplitude);
  int32_t a = jabs(angleAt(hub, 0));
  if (a < low || a > high) {
    hub->hubFlagB = !hub->hubFlagB;
    hub->hubState = 0;
    hub->hubAngle = 0;
  }
  if (hub->hubFlagA) return;
  hub->hubAngle = hub->hubFlagB ? jsub(hub->hubAngle, 1) : jadd(hub->hubAngle, 1);
  int32_t speed = jmul(hub->hubAngle, hub->hubSign);
  if (jabs(speed) >= maxSpeed) speed = speed < 0 ? jneg(maxSpeed) : maxSpeed;
  hub->hubState = speed;
  const int32_t half = jabs(speed) / 2;
  if (jsub(270, half) < a && a < jadd(270, half)) hub->hubFlagB = speed >= 0;
  a = jabs(angleAt(hub, 0));
  if (a < low)
    setAngle(hub, 0, jsub(amplitude, 270));
  else if (a > high)
    setAngle(hub, 0, jsub(jneg(amplitude), 270));
  setAngle(hub, 0, jadd(angleAt(hub, 0), speed));
}

void cGameMechanismServices::updateRotationHub(cActor* hub) {
  if (!nullCheck(hub) || !hub->hubAngles || !hub->hubIds || !hub->hubActors) return;
  hub->flags |= cActor::kFlagAlwaysActive;
  hub->hubArmLength = param(hub, 12);
  hub->hubMode = param(hub, 7);
  cActor::updateBoxes(hub);
  if (hub->hubState == -1) {
    hub->hubState = param(hub, 14);
    if (hub->hubState != 0) hub->hubFlagA = false;
  }
  const bool pendulum = hub->hubMode == 1;
  if (pendulum) cActor::updatePendulumHub(hub);
  const Centre c = centreOf(hub);
  cActor* hero = cGame::player;
  for (int32_t i = 0; i < 4; ++i) {
    cActor* p = slotActor(hub, i);
    if (!p || p->type != cActor::MOVING_PLATFORM) continue;
    if (jabs(angleAt(hub, i)) > 359) setAngle(hub, i, 0);
    if (pendulum) {
      if (cActor* p0 = platformOf(hub)) handOver(hub, p0);
    }
    if (!hub->hubFlagA || hub->hubFlagC) {
      if (!pendulum) setAngle(hub, i, jadd(angleAt(hub, i), hub->hubState));
    } else {
      setAngle(hub, i, kBelow);
    }
    place(hub, p, angleAt(hub, i), c);
    if (hero && !cGame::isCutsceneActive() && hero->anim != kNoRideAnim) carryRider(hub, p, i, hero);
  }
}
