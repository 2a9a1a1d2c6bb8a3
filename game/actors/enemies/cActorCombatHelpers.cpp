// The enemy combat helpers: where the hero stands and looks relative to an
// enemy, the enemy's patrol zone, the overlap sides of two boxes, whether a
// strike touches an enemy, whether the enemy gives way to the hero, and
// whether a quick-time finisher may start against it. None keeps state.
//
// Facing flags: an enemy's 1 looks toward larger x, the hero's 1 toward
// smaller x; an enemy and the hero look at each other when the flags are
// equal.
#include <set>
#include <utility>

#include "game/actors/ActorSupport.h"
#include "game/actors/cActor.h"
#include "game/actors/enemies/EnemySupport.h"
#include "game/flow/cGame.h"

using actors::jadd;
using actors::jdiv;
using actors::jmul;
using actors::jsub;

using enemies::param;

namespace {

constexpr int32_t kNone = -1;
constexpr int32_t kFinisherGapKind = 2;   // close enough and worn down
constexpr int32_t kFinisherBoxKindA = 3;  // the hero within the box about the enemy
constexpr int32_t kFinisherBoxKindB = 4;
constexpr int32_t kFinisherGap = 50;
constexpr int32_t kFinisherBoxReach = 36;
constexpr int32_t kFinisherBoxDrop = 20;
constexpr int32_t kKnockedDown = 24;
constexpr int32_t kHeroCounter = 60;
constexpr int32_t kStrikeAnim = 2;  // the strike animation of isHitByActorStrike
constexpr int32_t kNoOverlap = 128;

int32_t edge(IntArray* box, int32_t i) { return IntArray::get(box, i); }
bool isEmptyStrike(IntArray* box) { return edge(box, 0) == edge(box, 2); }


bool isFinisherKind(int32_t kind) {
  return kind == kFinisherGapKind || kind == kFinisherBoxKindA || kind == kFinisherBoxKindB;
}

// The attack box of `striker` is not empty and meets the actor's collision box.
bool strikeMeets(cActor* striker, cActor* actor) {
  IntArray* attack = striker->attackBox;
  if (!nullCheck(attack) || attack->length < 4 || isEmptyStrike(attack)) return false;
  return cActor::rectsIntersect(attack, actor->collisionBox);
}

// A finisher kind no enemy may offer, once per actor id and kind.
void logNotAFinisher(const cActor* actor, int32_t kind) {
  static std::set<std::pair<int32_t, int32_t>> logged;
  if (logged.insert({actor->id, kind}).second)
    Log::print("cActor::canStartFinisher: actor %d (type %d): %d is not a finisher kind (2, 3, "
               "4): it offers none",
               actor->id, actor->type, kind);
}

}  // namespace

void cActor::faceHero(cActor* actor) { faceActor(actor, cGame::player); }

void cActor::faceActor(cActor* actor, cActor* other) {
  if (!nullCheck(actor) || !nullCheck(other)) return;
  actor->facing = other->x >= actor->x;
}

bool cActor::isHeroFacing(cActor* actor) {
  cActor* hero = cGame::player;
  if (!nullCheck(actor) || !nullCheck(hero) || !nullCheck(actor->collisionBox)) return false;
  const int32_t c = jdiv(jadd(edge(actor->collisionBox, 0), edge(actor->collisionBox, 2)), 2);
  return (hero->x <= c && !hero->facing) || (hero->x >= c && hero->facing);
}

void cActor::measureHeroGap(cActor* actor) {
  cActor* hero = cGame::player;
  if (nullCheck(actor) && nullCheck(hero)) enemies::measureGap(actor, hero);
}

bool cActor::isOutsideZone(cActor* actor, int32_t x) {
  if (!nullCheck(actor)) return false;
  const int32_t start = jadd(param(actor, 2), param(actor, 10));
  return x < start || x > jadd(start, param(actor, 11));
}

int32_t cActor::getOverlapSides(IntArray* a, IntArray* b) {
  if (!rectsIntersect(a, b)) return kNoOverlap;
  int32_t sides = 0;
  if (edge(b, 0) < edge(a, 0)) sides += 16;
  if (edge(a, 2) < edge(b, 2)) sides += 8;
  if (edge(b, 1) < edge(a, 1)) sides += 4;
  if (edge(a, 3) < edge(b, 3)) sides += 2;
  return sides;
}

bool cActor::isHitByHeroStrike(cActor* actor) {
  cActor* hero = cGame::player;
  if (!nullCheck(actor) || !nullCheck(hero)) return false;
  return isGuardAnim(hero->anim) && actor->health > 0 && strikeMeets(hero, actor);
}

bool cActor::isHitByActorStrike(cActor* actor, cActor* other) {
  if (!nullCheck(actor) || !nullCheck(other)) return false;
  return other->anim == kStrikeAnim && actor->health > 0 && strikeMeets(other, actor);
}

bool cActor::yieldsToHero(cActor* actor) {
  cActor* hero = cGame::player;
  if (!nullCheck(actor) || !nullCheck(hero)) return false;
  switch (actor->type) {
    case SOLDIER:
    case PATROL_SOLDIER:
      if (!actor->canAdvance) return false;
      return (!hero->facing && wallLeft != 0) || (hero->facing && wallRight != 0) ||
             isGuardAnim(hero->anim) || hero->anim == kHeroCounter ||
             (actor->anim != 6 && actor->anim != 7 && actor->anim != 8 && actor->vx != 0);
    case ELITE_SOLDIER:
      return actor->canAdvance;
    default:
      return false;
  }
}

bool cActor::canStartFinisher(int32_t kind, cActor* actor) {
  cActor* hero = cGame::player;
  if (!nullCheck(actor) || !nullCheck(hero)) return false;
  if (kind == kFinisherGapKind) {
    const int32_t max = IntArray::get(enemyMaxHealth, cGame::difficulty);
    return actor->targetGap < kFinisherGap && actor->health > 0 &&
           actor->health < jdiv(jmul(max, 8), 10);
  }
  if (kind == kFinisherBoxKindA || kind == kFinisherBoxKindB) {
    IntArray* c = actor->collisionBox;
    if (!nullCheck(c)) return false;
    IntArray* around = IntArray::newArray(4);
    IntArray::set(around, 0, jsub(edge(c, 0), kFinisherBoxReach));
    IntArray::set(around, 1, jadd(edge(c, 1), kFinisherBoxDrop));
    IntArray::set(around, 2, jadd(edge(c, 2), kFinisherBoxReach));
    IntArray::set(around, 3, edge(c, 3));
    return (getOverlapSides(hero->collisionBox, around) & 2) != 0 && actor->anim != kKnockedDown;
  }
  // No finisher of another kind is offered by a level's enemy: such a kind
  // would restart its finisher every frame while it waits at its first step.
  if (kind != kNone) logNotAFinisher(actor, kind);
  return false;
}

int32_t cActor::offeredFinisherKind(cActor* actor) {
  if (!nullCheck(actor)) return kNone;
  const int32_t kind = param(actor, 8);
  if (kind == kNone || isFinisherKind(kind)) return kind;
  logNotAFinisher(actor, kind);
  return kNone;
}
