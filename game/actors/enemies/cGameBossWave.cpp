// The boss's sub-actors: the six ground-wave satellites (refs 0-5) and the
// pillars (refs 6 on, cActor::bossPillarCount of them). Pillars rise around
// the hero, strike and stand as walls, then sink (phases 60, 65); the boss
// places two satellites beside itself, flies them to a pair of waypoints and
// starts the six along the arena's floor, where they run round its walls
// and ceiling for 60 frames (phases 18-21). Every satellite has its physics
// step and strike step each frame; the pillars move only where the boss
// puts them. Satellites 0 and 3 knock the rival down when they sweep into it.
//
// Satellite states: 0 inactive, 5 placed, 20 running (and striking). Pillar
// states: 0 inactive, 5 placed, 10 rising (animation 12), 20 standing
// (animation 13).
#include "game/actors/enemies/BossSupport.h"
#include "game/actors/enemies/EnemySupport.h"

using actors::jabs;
using actors::jadd;
using actors::jdiv;
using actors::jmul;
using actors::jsub;

namespace {

using boss::arena;
using boss::edge;
using boss::kBottom;
using boss::kLeft;
using boss::kRight;
using boss::kTop;

constexpr int32_t kInactive = 0, kPlaced = 5, kRising = 10, kRunning = 20, kStanding = 20;
constexpr int32_t kRunSpeed = 1280, kStartSpeed = 768, kFlySpeed = 2560, kFlyArrive = 5120;
constexpr int32_t kEdgeMargin = 15;
constexpr int32_t kStrikePause = 6;
constexpr int32_t kHurtAnim = 44;
constexpr int32_t kSweepReach = 25;
constexpr int32_t kWaveAnim = 7, kWaveFrame = 7, kSatelliteAnim = 9;
constexpr int32_t kPillarPlaced = 14, kPillarRise = 12, kPillarStand = 13;
constexpr int32_t kWaveFrames = 60, kPillarRiseFrames = 19, kPillarStandFrames = 39;
constexpr int32_t kHalfW = 400, kHalfH = 240, kScreenW = 800, kCameraNear = 25;

// Boss phases and animations (cGameBoss.cpp).
constexpr int32_t kWalk = 17, kFly = 19, kWave = 20, kWaveRun = 21, kBounce = 10, kPillarsRise = 65;
constexpr int32_t kIdle = 1, kRiseAnim = 6, kBounceStartAnim = 8;
// Rival states (cActorRivalAsBossHelper.cpp).
constexpr int32_t kRivalPushed = 515, kRivalDown = 520;
constexpr int32_t kRivalWalk = 1, kRivalDownAnim = 16;

// The ahead-of-time steps of each satellite of a side (0, 1, 2).
constexpr int32_t kAhead[] = {15, 10, 5};

int32_t sign(int32_t v) { return v < 0 ? -1 : 1; }

void placeAt(cActor* a, int32_t x, int32_t y) {
  a->x = x;
  a->y = y;
}

// The rival knocked down by satellite 0 or 3 running into it.
void sweep(cActor* s, cActor* r) {
  if (s->aiState != kRunning) return;
  IntArray* box = s->collisionBox;
  int32_t left = edge(box, 0), right = edge(box, 2);
  if (s->vx < 0) left = jsub(left, kSweepReach);
  else if (s->vx >= 1) right = jadd(right, kSweepReach);
  IntArray* reach = IntArray::newArray(4);
  if (!reach) return;
  IntArray::set(reach, 0, left);
  IntArray::set(reach, 1, edge(box, 1));
  IntArray::set(reach, 2, right);
  IntArray::set(reach, 3, edge(box, 3));
  if (!boss::boxesMeet(reach, r->collisionBox) || r->anim == kRivalDownAnim) return;
  r->facing = s->vx >= 1;
  cActor::setAIStateAnim(r, kRivalDown, kRivalDownAnim);
}

// Whether the satellite's attack box catches the hero: on contact, or,
// with both running right on the ground at different speeds, within the
// hero's step.
bool strikes(cActor* s, cActor* hero) {
  if (boss::boxesMeet(s->attackBox, hero->collisionBox)) return true;
  if (!hero->onGround || hero->vx <= 0 || s->vx <= 0 || s->vx == hero->vx) return false;
  IntArray* hb = hero->collisionBox;
  IntArray* wide = IntArray::newArray(4);
  if (!wide || !hb) return false;
  const int32_t step = hero->vx >> 8;
  IntArray::set(wide, 0, jsub(edge(hb, 0), step));
  IntArray::set(wide, 1, edge(hb, 1));
  IntArray::set(wide, 2, jadd(edge(hb, 2), step));
  IntArray::set(wide, 3, edge(hb, 3));
  return boss::boxesMeet(s->attackBox, wide);
}

void setAll(cActor* b, int32_t first, int32_t count, int32_t state, int32_t anim) {
  for (int32_t i = first; i < first + count; ++i)
    if (cActor* a = boss::ref(b, i)) {
      if (anim < 0)
        cActor::setAIState(a, state);
      else
        cActor::setAIStateAnim(a, state, anim);
    }
}

void setPillars(cActor* b, int32_t state, int32_t anim) {
  setAll(b, boss::kFirstPillar, boss::pillarCount(), state, anim);
}

}  // namespace

void cGameEnemyServices::updateBossStrikeZone(cActor* s, cActor*) {
  if (!nullCheck(s) || s->aiState != kRunning) return;
  IntArray* box = cActor::updateBoxes(s);
  cActor* hero = boss::heroOf();
  if (hero && jsub(cGame::stateFrames, cActor::bossLastStrikeFrame) > kStrikePause &&
      hero->anim != kHurtAnim && strikes(s, hero)) {
    cActor::sendEvent(hero, ActorEvent::HIT, 0, 0, s);
    cActor::bossLastStrikeFrame = cGame::stateFrames;
  }
  // Along the arena's edge, each bound read on the box as it was.
  const int32_t left = edge(box, kLeft), top = edge(box, kTop), right = edge(box, kRight),
                bottom = edge(box, kBottom);
  if (right > arena(kRight) || left < arena(kLeft)) {
    const int32_t k = right > arena(kRight) ? kRight : kLeft;
    const int32_t at = k == kRight ? right : left;
    s->vx = 0;
    s->x = jadd(s->x, jsub(arena(k), at));
    s->vy = jadd(arena(kTop), kEdgeMargin) < top ? -kRunSpeed : kRunSpeed;
    s->y = jadd(s->y, jmul(sign(s->vy), jabs(jsub(at, arena(k)))));
  }
  if (bottom > arena(kBottom) || top < arena(kTop)) {
    const int32_t k = bottom > arena(kBottom) ? kBottom : kTop;
    const int32_t at = k == kBottom ? bottom : top;
    s->vy = 0;
    s->y = jadd(s->y, jsub(arena(k), at));
    s->vx = jadd(arena(kLeft), kEdgeMargin) < left ? -kRunSpeed : kRunSpeed;
    s->x = jadd(s->x, jmul(sign(s->vx), jabs(jsub(at, arena(k)))));
  }
}

void boss::stepSatellites(cActor* b) {
  cActor* r = rival(b);
  for (int32_t i = 0; i < kSatellites; ++i) {
    cActor* s = satellite(b, i);
    if (!s) continue;
    cActor::updatePhysics(s);
    cGame::updateBossStrikeZone(s, b);
    if (r && (i == 0 || i == 3)) sweep(s, r);
  }
}

// Phase 60: the pillars around the hero; one on the rival pushes it aside.
void boss::placePillars(cActor* b, cActor* hero) {
  cActor* r = rival(b);
  if (r) cActor::updateBoxes(r);
  const int32_t n = pillarCount();
  if (n > 0) {
    const int32_t l = arena(kLeft), rt = arena(kRight);
    const int32_t s = jdiv(jsub(rt, l), n);
    for (int32_t k = 0; k < n; ++k) {
      cActor* p = pillar(b, k);
      if (!p || p->aiState >= 1) continue;
      const int32_t i = kFirstPillar + k;
      cActor::setAIStateAnim(p, kPlaced, kPillarPlaced);
      p->y = arena(kBottom);
      int32_t x = jadd(hero->x, jmul(s, jsub(jsub(i, n / 2), kFirstPillar)));
      if (x < l) x = jadd(x, jmul(s, n));
      if (rt < x) x = jsub(x, jmul(s, n));
      p->x = x;
    }
    for (int32_t k = 0; k < n; ++k) {
      cActor* p = pillar(b, k);
      if (!p) continue;
      cActor::updateBoxes(p);
      if (!r || !boxesMeet(p->collisionBox, r->collisionBox)) continue;
      if (jsub(rt, 150) < r->x) r->facing = true;
      else if (r->x < jadd(l, 150)) r->facing = false;
      cActor::setAIStateAnim(r, kRivalPushed, kRivalWalk);
    }
  }
  cActor::setAIState(b, kPillarsRise);
  cGame::playSfx(kSound, 1);
}

// Phase 65: the pillars rise, strike and stand as walls, then sink.
void boss::pillarsStep(cActor* b, cActor* hero) {
  if (b->anim == kRiseAnim && cActor::isAnimFinished(b)) cActor::setAnim(b, kIdle);
  cActor* first = pillar(b, 0);
  if (!first) {
    cActor::setAIState(b, kWalk);
    return;
  }
  const int32_t n = pillarCount();
  if (first->aiState == kPlaced && cActor::bossPhaseFrames > kPillarRiseFrames) {
    setPillars(b, kRising, kPillarRise);
    cActor::bossPhaseFrames = 0;
  }
  if (first->aiState == kRising || first->aiState == kStanding) {
    for (int32_t k = 0; k < n; ++k) {
      cActor* p = pillar(b, k);
      if (!p) continue;
      cActor::updateBoxes(p);
      if (boxesMeet(p->collisionBox, hero->collisionBox)) {
        cActor::sendEvent(hero, ActorEvent::HIT, 0, 0, p);
        // A hero caught between the pillar and a wall goes out past the
        // pillar's other side.
        IntArray* pb = p->collisionBox;
        IntArray* hb = hero->collisionBox;
        if (cActor::wallLeft) {
          hero->x = jadd(hero->x, jadd(jsub(edge(pb, 2), edge(hb, 0)), 1));
          cActor::wallLeft = 0;
        }
        if (cActor::wallRight) {
          hero->x = jadd(hero->x, jsub(jsub(edge(pb, 0), edge(hb, 2)), 1));
          cActor::wallRight = 0;
        }
      }
      cActor::actAsSolid(p, false, true);
    }
  }
  if (first->aiState == kRising && cActor::isAnimFinished(first)) {
    setPillars(b, kStanding, kPillarStand);
    cActor::bossPhaseFrames = 0;
  } else if (first->aiState == kStanding && cActor::bossPhaseFrames > kPillarStandFrames) {
    setPillars(b, kInactive, -1);
    cActor::setAIState(b, kWalk);
  }
}

// Phase 18: at frame 7 of animation 7, satellites 0 and 3 beside the boss.
void boss::gatherSatellites(cActor* b) {
  if (b->anim == kWaveAnim && b->frame < kWaveFrame) return;
  cActor* s0 = satellite(b, 0);
  cActor* s3 = satellite(b, 3);
  if (s0) {
    placeAt(s0, b->facing ? jadd(b->x, 34) : jsub(b->x, 108), b->y);
    cActor::setAIStateAnim(s0, kPlaced, kSatelliteAnim);
  }
  if (s3) {
    placeAt(s3, b->facing ? jadd(b->x, 108) : jsub(b->x, 34), b->y);
    cActor::setAIStateAnim(s3, kPlaced, kSatelliteAnim);
  }
  cActor::setAIState(b, kFly);
}

// Phase 19: satellites 0 and 3 to the pair's two waypoints.
void boss::flySatellites(cActor* b) {
  cActor* w0 = waypoint(b, b->sequenceId);
  cActor* w1 = waypoint(b, jadd(b->sequenceId, 1));
  cActor* s0 = satellite(b, 0);
  cActor* s3 = satellite(b, 3);
  if (!w0 || !w1 || !s0 || !s3) return;
  const bool first = cActor::moveTowards(s0, jmul(w0->x, 256), jmul(w0->y, 256), kFlySpeed,
                                         kFlyArrive, true, true);
  const bool second = cActor::moveTowards(s3, jmul(w1->x, 256), jmul(w1->y, 256), kFlySpeed,
                                          kFlyArrive, true, true);
  if (first && second) cActor::setAIState(b, kWave);
}

// Phase 20: the six satellites start from the waypoints along the floor,
// run ahead by 15, 10 and 5 steps on each side.
void boss::startWave(cActor* b) {
  cActor* w0 = waypoint(b, b->sequenceId);
  cActor* w1 = waypoint(b, jadd(b->sequenceId, 1));
  if (!w0 || !w1) return;
  cActor::bossLastStrikeFrame = cGame::stateFrames;
  for (int32_t i = 0; i < kSatellites; ++i) {
    cActor* s = satellite(b, i);
    if (!s) continue;
    const bool leftSide = i < 3;
    cActor::setAIStateAnim(s, kRunning, kSatelliteAnim + i % 3);
    s->vy = 0;
    // Its box bottom on the floor, measured with it at the boss.
    placeAt(s, b->x, b->y);
    cActor::updateBoxes(s);
    placeAt(s, (leftSide ? w0 : w1)->x, jadd(b->y, jsub(arena(kBottom), edge(s->collisionBox, kBottom))));
    cActor::updateBoxes(s);
    s->vx = leftSide ? kStartSpeed : -kStartSpeed;
    for (int32_t step = 0; step < kAhead[i % 3]; ++step) {
      cActor::updatePhysics(s);
      cGame::updateBossStrikeZone(s, b);
    }
    s->vy = 0;
    s->vx = leftSide ? kRunSpeed : -kRunSpeed;
  }
  cActor::setAIState(b, kWaveRun);
  cGame::playSfx(kSound, 1);
}

// Phase 21: after 60 frames the satellites go, the camera comes back to the
// boss, and with it there (or at an arena side) the bounce begins.
void boss::endWave(cActor* b) {
  if (cActor::bossPhaseFrames < kWaveFrames) return;
  setAll(b, 0, kSatellites, kInactive, -1);
  const int32_t x = jsub(b->x, kHalfW);
  camera(x, jsub(b->y, kHalfH));
  const int32_t cx = cGame::cameraX, l = arena(kLeft), far = jsub(arena(kRight), kScreenW);
  if (jabs(jsub(cx, x)) < kCameraNear || jabs(jsub(cx, l)) < kCameraNear || l >= cx ||
      jabs(jsub(cx, far)) < kCameraNear || cx >= far) {
    cActor::setAIStateAnim(b, kBounce, kBounceStartAnim);
    cGame::playSfx(kSound, 1);
  }
}
