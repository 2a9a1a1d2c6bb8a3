// The hero's strikes: the attack start with the turn toward the nearest
// enemies, the air strike, the combo step over the combo table, the strike
// and recovery states, the ground test of the power strike, and the
// dispatch of every attack, power-mode, throw and struggle state.
#include "game/actors/ActorSupport.h"
#include "game/actors/hero/HeroSupport.h"
#include "runtime/core/Log.h"

using actors::elementAs;
using actors::jadd;
using actors::jsub;
using namespace hero;

namespace {

constexpr int32_t kFirstStrike = 97;
constexpr int32_t kAirStrike = 194;
constexpr int32_t kStance = 56;
constexpr int32_t kStrikeSound = 57;
constexpr int32_t kFallGravity = 2304;  // the strike 136 falls
constexpr int32_t kSearchReach = 1024;  // the nearest enemy on each side, from here in
constexpr int32_t kCloseBoth = 99;      // one enemy this close on each side: the facing stays
constexpr int32_t kBandAbove = 15;      // the height band an enemy must reach into
constexpr int32_t kBandBelow = 25;

// The facing toward the enemies beside the hero: the nearest on each side
// within 1024 pixels of x, in the hero's height band, alive and in view.
void faceNearestEnemy(cActor* hero) {
  cActor::updateBoxes(hero);
  const Box h = boxOf(hero);
  int32_t nearestLeft = -kSearchReach, nearestRight = kSearchReach, count = 0;
  cActor* last = nullptr;
  ObjectArray* list = cGame::drawLists;
  const int32_t n = list ? std::min(int32_t{cGame::drawCount}, list->length) : 0;
  for (int32_t i = 0; i < n; ++i) {
    cActor* a = elementAs<cActor>(list, i);
    if (!a || a == hero || !actors::holds(cActor::enemyTypes, a->type)) continue;
    const Box b = boxOf(a);
    if (b.bottom < jsub(h.top, kBandAbove) || b.top > jsub(h.bottom, kBandBelow)) continue;
    if ((a->flags & cActor::kFlagHidden) || cActor::isDeadOrHidden(a) || !cActor::isInView(a))
      continue;
    const int32_t d = jsub(a->x, hero->x);
    if (d < 0 && d > nearestLeft) nearestLeft = d;
    if (d > 0 && d < nearestRight) nearestRight = d;
    ++count;
    last = a;
  }
  bool left = hero->facing;
  if (count == 1) {
    const Box k = boxOf(last);
    left = (jadd(k.left, k.right) >> 1) < hero->x;
  } else if (count >= 2 && !(nearestLeft >= -kCloseBoth && nearestRight <= kCloseBoth)) {
    left = -nearestLeft < nearestRight;
  }
  if (left == hero->facing) return;
  hero->facing = left;
  // Mirrored about the box centre: the box stays where it was.
  hero->x = jsub(jadd(h.left, h.right) & ~1, hero->x);
}

// The first strike of a combo: the table's first animation.
int32_t firstStrike() {
  IntArray* t = cActor::heroComboTable;
  return t && t->length > 0 ? IntArray::get(t, 0) : kFirstStrike;
}

// 97, 98, 100, 149, 151, 152 (ground strikes) and 136, 193, 194, 195, 265.
void strikeStep(cActor* hero) {
  const int32_t anim = hero->anim;
  if (isOneOf(anim, {97, 98, 100, 149, 151, 152})) {
    if (cActor::isAnimFinished(hero))
      cActor::resolveTileCollision(hero, false);
    else
      cActor::collideWithTiles(hero);
    cActor::stopHeroX(hero);
  }
  if (anim == 136) hero->ay = kFallGravity;
  cActor::heroAttackAllowed = 0;
  if (hero->nextAnim == -1) cActor::matchCombo(hero, cActor::heroComboTable);
  if (!cActor::isAnimFinished(hero)) return;
  const int32_t next = hero->nextAnim;
  if (next == -1) {
    switch (anim) {
      case 98:
        cActor::setAnim(hero, 99);
        break;
      case 149:
        cActor::setAnim(hero, 150);
        break;
      case 136:
        cActor::stopHeroY(hero);
        cActor::setAnimCentred(hero, kStance);
        cActor::snapToGroundAtCentre(hero);
        break;
      default:
        cActor::setAnimCentred(hero, kStance);
        break;
    }
    return;
  }
  cGame::playSfx(kStrikeSound, 1);
  if (anim == 265)
    cActor::setAnimOnFeet(hero, next);
  else
    cActor::setAnim(hero, next);
  hero->nextAnim = -1;
}

// 99, 150: the recovery after the second and the fourth strike.
void recoveryStep(cActor* hero) {
  const bool ended = cActor::isAnimFinished(hero);  // parks an ended frame
  cActor::collideWithTiles(hero);
  if (!ended) return;
  cActor::setAnimCentred(hero, kStance);
  cActor::updateBoxes(hero);
  cActor::resolveTileCollision(hero, false);
}

}  // namespace

void cActor::startHeroAttack(cActor* hero) {
  if (!nullCheck(hero)) return;
  hero->vx = 0;
  hero->vy = 0;
  hero->ay = 0;
  if (hero->anim != 12) {
    faceNearestEnemy(hero);
    setAnim(hero, firstStrike());
  }
  cGame::playSfx(kStrikeSound, 1);
  comboStep = 0;
  hero->nextAnim = -1;
}

void cActor::startAirStrike(cActor* hero) {
  if (!nullCheck(hero)) return;
  setAnim(hero, kAirStrike);
  stopHero(hero);
  cGame::playSfx(kStrikeSound, 1);
  comboStep = 0;
}

bool cActor::matchCombo(cActor* hero, IntArray* table) {
  if (!nullCheck(hero)) return false;
  int32_t i = comboStep;
  if (i < 0) {
    hero->nextAnim = -1;
    return false;
  }
  if (!nullCheck(table)) return false;
  const int32_t n = (table->length + 1) / 3;
  // The last entry is never matched: the search stops before n - 1.
  for (; i < n - 1; ++i) {
    if (hero->anim != IntArray::get(table, i) || !cGame::isKeyPressed(IntArray::get(table, n + i)))
      continue;
    const int32_t next = IntArray::get(table, i + 2 * n);
    hero->nextAnim = next;
    comboStep = comboStep + 1;
    if (comboStep >= n - 1 || next < 0) {
      comboStep = 0;
      return false;
    }
    hero->child = nullptr;
    return true;
  }
  return false;
}

bool cActor::hasGroundBelow(cActor* hero) {
  if (!nullCheck(hero)) return false;
  updateBoxes(hero);
  const Box b = boxOf(hero);
  const int32_t column = jadd(b.left, b.right) / 2 / kTile;
  const int32_t c = cGame::getCollisionCell(column, jadd(b.bottom, 1) / kTile);
  const int32_t f = cGame::getCollisionCell(column, jadd(b.bottom, 25) / kTile);
  Log::print("cActor::hasGroundBelow: tile %d at the feet, %d below", c, f);
  return c > 9 || f > 9;
}

bool cActor::updateHeroAttackState(cActor* hero) {
  switch (hero->anim) {
    case 97:
    case 98:
    case 100:
    case 149:
    case 151:
    case 152:
    case 136:
    case 193:
    case 194:
    case 195:
    case 265:
      strikeStep(hero);
      return true;
    case 99:
    case 150:
      recoveryStep(hero);
      return true;
    default:
      return updateHeroPowerState(hero);
  }
}
