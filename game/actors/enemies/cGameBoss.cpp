// The boss of the last level (actor type 119): its frame step and its
// phases. It sleeps while its animation is 0; woken, it sets itself up,
// finds the arena's bounds and takes the level's rival over, then runs one
// cycle again and again: pillars rise around the hero (60, 65), it walks to
// a pair of waypoints (17) and sends its satellites along the arena's edge
// (18-21), bounces through the arena (10), goes home (70, 39) and has the
// rival throw it an object (40, 41), which it catches and throws at the
// hero; struck back by the hero's slash 97 the object takes 50 of its 200
// health (50), and the fourth hit defeats it. The phase is its aiState;
// cActor::bossPhaseFrames counts the frames of the phase (before this
// frame's increment in every phase step).
//
// Level parameters: 2, 3 home; 7, 8 and 9, 10 two pairs of waypoint ids
// (the left and right start points of the ground wave); 11 the cut-scene
// id started on the defeat (none when not positive).
//
// The bounce is in cGameBossBounce.cpp, the pillars and the ground wave in
// cGameBossWave.cpp, the thrown object in cGameBossThrow.cpp and the rival
// under the boss in cActorRivalAsBossHelper.cpp.
//
// A level without its four waypoints or without a rival keeps the boss in
// the phase that needs them (logged once): it waits, it does not fail.
#include "game/actors/enemies/BossSupport.h"
#include "game/actors/enemies/EnemySupport.h"
#include "game/flow/DEFG.h"

using actors::elementAs;
using actors::jabs;
using actors::jadd;
using actors::jmul;
using actors::jsub;
using enemies::param;

namespace {

enum : int32_t {
  kSetUp = 0,
  kBounce = 10,
  kWalk = 17,
  kGather = 18,
  kFly = 19,
  kWave = 20,
  kWaveRun = 21,
  kWaitHome = 39,
  kThrow = 40,
  kCatch = 41,
  kRecover = 45,
  kHit = 50,
  kPillars = 60,
  kPillarsRise = 65,
  kGoHome = 70,
};

constexpr int32_t kDormant = 0, kIdle = 1, kHoldAnim = 2, kHurtAnim = 4, kRecoverAnim = 5,
                  kRiseAnim = 6, kWaveAnim = 7, kBounceStartAnim = 8, kBounceAnim = 15,
                  kCatchAnim = 18;
constexpr int32_t kRivalLevel = 6;
constexpr int32_t kSetUpUpdates = 3;
constexpr int32_t kWalkSpeed = 3840, kHomeArrive = 7680;  // 15 and 30 pixels
constexpr int32_t kLeftPair = 7, kRightPair = 9;
constexpr int32_t kLeftPairOffset = -81, kRightPairOffset = 121;
constexpr int32_t kWaitFrames = 30;
constexpr int32_t kThrowSpeed = 5376;
constexpr int32_t kDamage = 50;
constexpr int32_t kHitSound = 49, kDefeatSound = 48, kThrowSound = 26;
constexpr int32_t kScreenW = 800, kHalfW = 400, kHalfH = 240, kHeroMargin = 390;
constexpr int32_t kCameraSide = 21, kCameraNear = 25;

// Rival states and animations (cActorRivalAsBossHelper.cpp).
constexpr int32_t kRivalTaken = 500, kRivalWaits = 530, kRivalDodges = 540, kRivalToCentre = 550;
constexpr int32_t kRivalStand = 0, kRivalThrowAnim = 11;

bool ended(cActor* a) { return cActor::isAnimFinished(a); }

int32_t centreX(IntArray* box) { return jadd(boss::edge(box, 0), boss::edge(box, 2)) >> 1; }
int32_t centreY(IntArray* box) { return jadd(boss::edge(box, 1), boss::edge(box, 3)) >> 1; }

// The first type-118 actor of the active list.
cActor* findRival() {
  for (int32_t i = 0; i < cGame::actorCount; ++i)
    if (cActor* a = elementAs<cActor>(cGame::actors, i); a && a->type == cActor::RIVAL) return a;
  return nullptr;
}

// Whether the level holds what the fight needs: a rival and the four
// waypoints (each missing one logged once).
bool fightReady(cActor* b) {
  bool ready = true;
  for (int32_t p = kLeftPair; p <= kRightPair + 1; ++p)
    if (!boss::waypoint(b, p)) ready = false;
  if (!findRival()) {
    actorpaint::warnOnce("boss no rival", "boss %d: the level has no rival (118); it waits", b->id);
    ready = false;
  }
  return ready;
}

// Phase 0: three updates, counting twice, then the set-up.
void setUp(cActor* b) {
  cActor::bossPillarCount = cGame::level == kRivalLevel ? 6 : 4;
  b->flags = (b->flags & ~cActor::kFlagHidden) | cActor::kFlagAlwaysActive;
  const int32_t seen = cActor::bossPhaseFrames;
  cActor::bossPhaseFrames = jadd(seen, 1);
  if (seen < kSetUpUpdates) return;
  if (!fightReady(b)) return;
  cActor::setAnim(b, kRiseAnim);
  cActor::scanBossArena(b);
  cActor* r = findRival();
  boss::setRef(b, boss::kRival, r);
  cActor::setAIState(r, kRivalTaken);
  r->vx = r->vy = 0;
  cActor::setAIState(b, kPillars);
}

// The camera between the hero and the boss, the hero kept 21 pixels inside
// the screen's sides.
void defaultCamera(cActor* b, cActor* hero) {
  IntArray* hb = hero->collisionBox;
  int32_t x = jsub(jadd(hero->x, b->x) >> 1, kHalfW);
  if (jadd(x, kScreenW) < jadd(boss::edge(hb, 2), kCameraSide))
    x = jadd(jsub(boss::edge(hb, 2), kScreenW), kCameraSide);
  if (jsub(boss::edge(hb, 0), kCameraSide) < x) x = jsub(boss::edge(hb, 0), kCameraSide);
  const int32_t y = std::min(jadd(hero->y, b->y) >> 1, jsub(hero->y, kHeroMargin));
  boss::camera(x, y);
}

// Phase 17: to the start x of a waypoint pair chosen on the first update.
void walk(cActor* b) {
  if (cActor::bossPhaseFrames == 0)
    b->sequenceId = jadd(kLeftPair, jmul(2, cGame::randomRange(0, 2)));
  cActor* w = boss::waypoint(b, b->sequenceId);
  if (!w) return;
  const int32_t offset = b->sequenceId == kLeftPair ? kLeftPairOffset : kRightPairOffset;
  const bool there =
      cActor::moveTowards(b, jmul(jadd(w->x, offset), 256), 0, kWalkSpeed, kWalkSpeed, true, false);
  // Crumbling platforms in the way break under it.
  for (int32_t i = 0; i < cGame::actorCount; ++i) {
    cActor* p = elementAs<cActor>(cGame::actors, i);
    if (!p || p->type != cActor::CRUMBLING_PLATFORM || p->anim == 5) continue;
    if (!boss::boxesMeet(p->collisionBox, b->collisionBox)) continue;
    b->vy = 0;
    cActor::setAnim(p, 13);
  }
  if (there) cActor::setAIStateAnim(b, kGather, kWaveAnim);
}

// Phase 10: the rival dodges; animation 8, then 30 frames of waiting, then
// the bounce until DEFG::bossBounceFrames.
void bouncePhase(cActor* b, cActor* hero, cActor* r) {
  if (r) cActor::setAIState(r, kRivalDodges);
  if (b->anim == kBounceStartAnim) {
    boss::camera(jsub(b->x, kHalfW), jsub(b->y, kHalfH));
    cActor::bossPhaseFrames = 0;
    if (ended(b)) cActor::setAnim(b, kBounceAnim);
  }
  const int32_t t = cActor::bossPhaseFrames;
  if (t < kWaitFrames) return;
  if (t < DEFG::bossBounceFrames) {
    boss::bounce(b, hero);
    return;
  }
  if (r) {
    cActor::setAIState(r, kRivalToCentre);
    r->facing = jadd(boss::arena(boss::kLeft), boss::arena(boss::kRight)) >> 1 < r->x;
  }
  cActor::setAIState(b, kGoHome);
}

// Phase 70: home at 15 pixels a frame.
void goHome(cActor* b, cActor* r) {
  if (!cActor::moveTowards(b, jmul(param(b, 2), 256), jmul(param(b, 3), 256), kWalkSpeed,
                           kHomeArrive, true, true))
    return;
  cActor::setAIStateAnim(b, kWaitHome, kHoldAnim);
  cGame::playSfx(boss::kSound, 1);
  if (r) {
    cActor::setAIStateAnim(r, kRivalWaits, kRivalStand);
    r->vx = 0;
  }
}

// The object the rival throws to the boss, from (x, y).
void throwToBoss(cActor* b, int32_t x, int32_t y) {
  cActor* t = cActor::spawn(b, -1, 8, 4, 302);
  cActor::lastSpawned = nullptr;
  if (!t) return;
  t->x = x;
  t->y = y;
  t->fx = jmul(x, 256);
  t->fy = jmul(y, 256);
  t->refs = ObjectArray::newArray(1);
  t->data = IntArray::newArray(3);
  if (!t->refs || !t->data) return;
  ObjectArray::set(t->refs, 0, b);
  t->flags = b->flags;
  cActor::updateBoxes(t);
  cActor::setVelocityToward(t, kThrowSpeed, jmul(centreX(b->collisionBox), 256),
                            jmul(centreY(b->collisionBox), 256));
  boss::setRef(b, boss::kThrown, t);
  b->sequenceId = 0;
  cActor::setAIState(b, kCatch);
  cGame::playSfx(kThrowSound, 1);
}

// Phase 40: the camera onto the rival, then its throw.
void stageThrow(cActor* b, cActor* hero, cActor* r) {
  if (!r) return;
  hero->facing = r->x < hero->x;
  const int32_t u = r->facing ? jadd(r->x, 20) : jsub(r->x, 20);
  const int32_t x = hero->x < u ? jsub(u, 600) : jsub(u, 200);
  boss::camera(x, std::min(jsub(r->y, 315), jsub(hero->y, kHeroMargin)));
  const int32_t cx = cGame::cameraX;
  const bool there = (cx < jadd(boss::arena(boss::kLeft), 30) && x < cx) ||
                     (cx > jsub(boss::arena(boss::kRight), 830) && x > cx) ||
                     jabs(jsub(cx, x)) <= kCameraNear;
  if (!there) return;
  if (r->anim != kRivalThrowAnim) {
    cActor::setAnim(r, kRivalThrowAnim);
    return;
  }
  if (!ended(r)) return;
  cActor::setAnim(r, kRivalStand);
  throwToBoss(b, u, jsub(r->y, 75));
}

// Phase 50: the hit shows; then the damage, and the defeat at no health.
void hurt(cActor* b) {
  if (!ended(b)) return;
  b->health = jsub(b->health, kDamage);
  if (b->health >= 1) {
    cActor::setAIStateAnim(b, kRecover, kRecoverAnim);
    return;
  }
  cGame::playSfx(kDefeatSound, 1);
  const int32_t scene = param(b, 11);
  if (scene > 0) {
    if (cSprite* s = b->sprite) s->setCurrentPalette(0);
    const int32_t index = cGame::findCutscene(scene);
    if (index >= 0)
      cGame::startCutscene(index, true, true);
    else
      actorpaint::warnOnce("boss no scene", "boss %d: no cut-scene %d for its defeat", b->id, scene);
  }
  cGame::removeActor(b);
}

void phaseStep(cActor* b, cActor* hero) {
  cActor* r = boss::rival(b);
  const int32_t t = cActor::bossPhaseFrames;
  // Phases 19-21 end animation 7 where they find it ended; 41 the catch.
  switch (b->aiState) {
    case kFly:
    case kWave:
    case kWaveRun:
      if (b->anim == kWaveAnim && ended(b)) cActor::setAnim(b, kIdle);
      break;
    case kCatch:
      if (b->anim == kCatchAnim && ended(b)) cActor::setAnim(b, kHoldAnim);
      break;
    default:
      break;
  }
  switch (b->aiState) {
    case kSetUp:
      setUp(b);
      break;
    case kPillars:
      boss::placePillars(b, hero);
      break;
    case kPillarsRise:
      boss::pillarsStep(b, hero);
      break;
    case kWalk:
      walk(b);
      break;
    case kGather:
      boss::gatherSatellites(b);
      break;
    case kFly:
      boss::flySatellites(b);
      break;
    case kWave:
      boss::startWave(b);
      break;
    case kWaveRun:
      boss::endWave(b);
      break;
    case kBounce:
      bouncePhase(b, hero, r);
      break;
    case kGoHome:
      goHome(b, r);
      break;
    case kWaitHome:
      if (t >= kWaitFrames) cActor::setAIState(b, kThrow);
      break;
    case kThrow:
      stageThrow(b, hero, r);
      break;
    case kCatch:
      if (!boss::thrown(b)) cActor::setAIState(b, kRecover);
      break;
    case kRecover:
      if (ended(b)) cActor::setAIStateAnim(b, kPillars, kRiseAnim);
      break;
    case kHit:
      hurt(b);
      break;
    default:
      break;
  }
}

}  // namespace

cActor* boss::waypoint(cActor* b, int32_t p) {
  static constexpr const char* kKeys[] = {"boss waypoint 7", "boss waypoint 8", "boss waypoint 9",
                                          "boss waypoint 10"};
  cActor* w = cGame::findActorById(param(b, p));
  if (!w)
    actorpaint::warnOnce(p >= kLeftPair && p <= kRightPair + 1 ? kKeys[p - kLeftPair] : "boss waypoint",
                         "boss %d: its parameter %d (%d) names no actor; it waits", b->id, p,
                         param(b, p));
  return w;
}

void cGameEnemyServices::updateBoss(cActor* b) {
  if (!nullCheck(b) || b->anim == kDormant) return;
  cActor* hero = boss::heroOf();
  if (!hero) {
    actorpaint::warnOnce("boss no hero", "boss %d: there is no hero; it waits", b->id);
    return;
  }
  if (b->aiState != cActor::bossLastPhase) {
    cActor::bossPhaseFrames = 0;
    cActor::bossBounces = 0;
  }
  cActor::bossLastPhase = b->aiState;
  cActor::updateBoxes(b);
  boss::stepSatellites(b);
  cGame::updateBossThrow(b);
  // The phase step may remove the boss; all that reads it comes first.
  if (cActor* r = boss::rival(b)) cActor::updateRivalAsBossHelper(r, b);
  cActor::faceHero(b);
  if (!boss::thrown(b) && b->aiState > kSetUp) defaultCamera(b, hero);
  phaseStep(b, hero);
  cActor::bossPhaseFrames = jadd(cActor::bossPhaseFrames, 1);
}
