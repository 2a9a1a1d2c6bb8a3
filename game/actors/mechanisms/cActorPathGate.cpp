// The path gate (type 88): opens the level path id parameter 16 (its
// header 32) while the switch actor (id parameter 7) shows animation
// parameter 15 and shuts it (16) parameter 13 ms after the switch went
// off; a gate without a switch stays open once open. Animations in sets
// of four: closed, opening, open, closing. aiState: 0 start, 1 closed,
// 2 camera pan (set from outside), 3 opening, 4 open (what trigger zones
// read), 5 closing. Set 0 is one-way: open only to a hero facing right.
// Parameter 14 = 1 holds the hero and the camera while the gate moves; a
// push zone (parameters 8-12) turns the hero round or drops a hanging
// hero. timeStamps[0] (alias stamp) is the time it opened; a gate that
// starts open has 0 there, so with its switch off it starts closing on
// its first open frame. A gate whose path id names no level path moves
// but touches no path (logged once).
#include <algorithm>
#include <set>

#include "game/actors/ActorSupport.h"
#include "game/actors/cActor.h"
#include "game/flow/cGame.h"
#include "runtime/core/Log.h"
#include "runtime/lang/java_lang_System.h"

using actors::jabs;
using actors::jadd;
using actors::jsub;
using actors::param;

namespace {

constexpr int32_t kStart = 0, kClosed = 1, kPan = 2, kOpening = 3, kOpen = 4, kClosing = 5;
constexpr int32_t kHeaderClosed = 16, kHeaderOpen = 32;
constexpr int32_t kSpecialGate = 28;
constexpr int32_t kTurnRound = 1, kDropHanging = 2;
constexpr int32_t kHeroTurned = 148, kHeroDrop = 6;

cActor* switchOf(cActor* gate) {
  const int32_t id = param(gate, 7);
  if (id == -1) return nullptr;
  return cGame::findActorById(id);
}

void hold(cActor* hero) {
  if (!hero) return;
  if (!cActor::isAirborneAnim(hero->anim)) {
    hero->freeze = true;
    cActor::setAnim(hero, 0);
  }
  hero->vx = 0;
  hero->ax = 0;
}

void header(cActor* gate, int32_t value) {
  const int32_t index = cActor::findPathIndex(gate, param(gate, 16));
  if (index < 0) {
    static std::set<int32_t> logged;
    if (logged.insert(gate->id).second)
      Log::print("cActor::updatePathGate: gate %d: path %d names no level path; no path is touched",
                 gate->id, param(gate, 16));
    return;
  }
  cActor::setPathHeader(index, value);
}

void pushZone(cActor* gate, cActor* hero) {
  const int32_t left = jadd(gate->x, param(gate, 8)), top = jadd(gate->y, param(gate, 9));
  const int32_t right = jadd(left, param(gate, 10)), bottom = jadd(top, param(gate, 11));
  if (hero->x < left || hero->x > right || hero->y < top || hero->y > bottom) return;
  const int32_t kind = param(gate, 12);
  if (kind == kTurnRound) {
    if ((hero->anim >= 85 && hero->anim <= 89) || hero->anim == kHeroTurned) return;
    hero->facing = !hero->facing;
    cActor::setAnim(hero, kHeroTurned);
    cActor::updateBoxes(hero);
  } else if (kind == kDropHanging && hero->anim >= 141 && hero->anim <= 145) {
    cActor::setAnim(hero, kHeroDrop);  // with its cue, sound 21
  }
}

void cameraPoint(const cActor* gate, int32_t& x, int32_t& y) {
  const int32_t set = gate->anim / 4;
  x = set == 0 ? jsub(gate->x, 100) : set == 1 ? jsub(gate->x, 50) : 0;
  y = set == 0 ? jadd(gate->y, 30) : set == 1 ? jsub(gate->y, 70) : 0;
}

void stampOpen(cActor* gate) {
  Long64Array* s = gate->timeStamps;
  if (s && s->length > 0) Long64Array::set(s, 0, java_lang_System::currentTimeMillis());
}

int64_t openedAt(const cActor* gate) {
  Long64Array* s = gate->timeStamps;
  return s && s->length > 0 ? Long64Array::get(s, 0) : 0;
}

}  // namespace

int32_t cActorMechanismServices::findPathIndex(cActor* /*actor*/, int32_t pathId) {
  IntArray* ids = cActor::pathIds;
  const int32_t n = ids ? std::min(int32_t{cActor::pathCount}, ids->length) : 0;
  for (int32_t i = 0; i < n; ++i)
    if (IntArray::get(ids, i) == pathId) return i;
  return -1;
}

void cActorMechanismServices::setPathHeader(int32_t pathIndex, int32_t value) {
  ObjectArray* list = cActor::pathList;
  if (!list || pathIndex < 0 || pathIndex >= list->length) return;
  IntArray* path = actors::elementAs<IntArray>(list, pathIndex);
  if (path && path->length > 0) IntArray::set(path, 0, value);
}

void cActorMechanismServices::updatePathGate(cActor* gate) {
  if (!nullCheck(gate)) return;
  cActor* hero = cGame::player;
  if (!nullCheck(hero)) return;
  if (!cActor::heroOnPath) pushZone(gate, hero);
  const bool special = gate->id == kSpecialGate;
  if (special) cActor::specialGateOpen = 0;
  cActor* sw = switchOf(gate);
  const bool on = sw && sw->anim == param(gate, 15);
  const bool holds = param(gate, 14) == 1;
  const int32_t anim = gate->anim;
  switch (gate->aiState) {
    case kStart:
      if (param(gate, 5) % 4 == 2) {
        header(gate, kHeaderOpen);
        gate->aiState = kOpen;
      } else {
        header(gate, kHeaderClosed);
        gate->aiState = kClosed;
      }
      break;
    case kClosed:
      if (!on) break;
      if (holds) hold(hero);
      cActor::setAnim(gate, anim + 1);
      gate->flags |= cActor::kFlagAlwaysActive;
      gate->aiState = kOpening;
      break;
    case kPan: {
      hold(hero);
      int32_t px = 0, py = 0;
      cameraPoint(gate, px, py);
      cGame::requestCamera(px, py, 25, 0, 1);
      if (jabs(jsub(cGame::cameraX, px)) <= 1 && jabs(jsub(cGame::cameraY, py)) <= 1) {
        cActor::setAnim(gate, anim + 1);
        gate->aiState = kOpening;
      }
      break;
    }
    case kOpening:
      if (holds) {
        hold(hero);
        cGame::requestCamera(cGame::cameraX, cGame::cameraY, 0, 1, 1);
      }
      if (!cActor::isAnimFinished(gate)) break;
      if (on) {
        cActor::setAnim(gate, anim + 1);
        header(gate, kHeaderOpen);
        stampOpen(gate);
        gate->aiState = kOpen;
      } else {
        cActor::setAnim(gate, anim + 2);
        header(gate, kHeaderClosed);
        gate->aiState = kClosing;
      }
      break;
    case kOpen: {
      const bool oneWay = anim / 4 == 0;
      header(gate, oneWay && hero->facing ? kHeaderClosed : kHeaderOpen);
      if (special && oneWay && !hero->facing) cActor::specialGateOpen = 1;
      if (!on && param(gate, 7) != -1 &&
          java_lang_System::currentTimeMillis() - openedAt(gate) >= param(gate, 13)) {
        cActor::setAnim(gate, anim + 1);
        header(gate, kHeaderClosed);
        gate->aiState = kClosing;
      }
      break;
    }
    case kClosing:
      if (on && holds) hold(hero);
      if (cActor::isAnimFinished(gate)) {
        cActor::setAnim(gate, anim - 3);
        gate->aiState = kClosed;
      }
      break;
    default:
      break;
  }
  if (hero->freeze) cActor::updateHeroFocus(hero, false);
}
