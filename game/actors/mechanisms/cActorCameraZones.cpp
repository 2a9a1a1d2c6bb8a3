// The camera zone (actor type 32): an invisible rectangle, always updated,
// that steers the view while the hero is in it. Its box is {x + p7, y + p8,
// x + p7 + p9, y + p8 + p10} (pN: level parameter N; made by
// cActor::initFromParams and kept); parameter 11 is its mode:
//
//   0  camera bounds: while the hero is in the zone, each set bit of p12
//      copies one zone edge into the camera bounds (1 left -> cameraMinX,
//      2 top -> cameraMinY, 4 right -> cameraMaxX, 8 bottom -> cameraMaxY);
//      the zone does not undo them when the hero leaves.
//   1  camera offset: while the hero is in the zone and p15 is -1 or names
//      an actor that exists, the camera request's x and y become the hero's
//      x + p13 and y + p14 (its speed, mode and priority stay).
//   6  arena: while the view overlaps the zone. A view lying horizontally
//      inside it sets the arena bounds (cActor::arenaBoundsOn, arenaLeft,
//      arenaRight: the movement code holds the hero between them) to the
//      zone's left and right edges. Outside cut-scenes, once the enemies it
//      watches are down (p15 above 0: that actor; else every enemy standing
//      in the zone) the bounds are cleared and the zone removed.
//
// Other modes do nothing, and nothing happens while the zone is hidden
// (flag 0x20) or the hero is dead or hidden.
#include "game/actors/ActorSupport.h"
#include "game/actors/cActor.h"
#include "game/actors/mechanisms/MechanismServices.h"
#include "game/flow/cGame.h"

using actors::jadd;
using actors::param;

namespace {

constexpr int32_t kBounds = 0, kOffset = 1, kArena = 6;
constexpr int32_t kLeftEdge = 1, kTopEdge = 2, kRightEdge = 4, kBottomEdge = 8;
constexpr int32_t kNoActor = -1;

int32_t edge(const cActor* zone, int32_t i) { return IntArray::get(zone->collisionBox, i); }

// The hero is in a bounds zone: the boxes overlap, or, for a hero whose box
// has no width, its position lies inside.
bool heroInside(const cActor* zone, const cActor* hero) {
  IntArray* body = hero->collisionBox;
  if (!body) return false;
  if (IntArray::get(body, 0) == IntArray::get(body, 2))
    return cActor::isPointInRect(hero->x, hero->y, zone->collisionBox);
  return cActor::rectsIntersect(body, zone->collisionBox);
}

void narrowBounds(const cActor* zone) {
  const int32_t bits = param(zone, 12);
  if (bits & kLeftEdge) cGame::cameraMinX = edge(zone, 0);
  if (bits & kTopEdge) cGame::cameraMinY = edge(zone, 1);
  if (bits & kRightEdge) cGame::cameraMaxX = edge(zone, 2);
  if (bits & kBottomEdge) cGame::cameraMaxY = edge(zone, 3);
}

void offsetCamera(const cActor* zone, const cActor* hero) {
  const int32_t required = param(zone, 15);
  if (required != kNoActor && !cGame::findActorById(required)) return;
  IntArray* request = cGame::cameraRequest;
  if (!request) return;
  IntArray::set(request, 0, jadd(hero->x, param(zone, 13)));
  IntArray::set(request, 1, jadd(hero->y, param(zone, 14)));
}

void closeArena(cActor* zone) {
  IntArray* view = cGame::viewRect;
  if (!view || !cActor::rectsIntersect(view, zone->collisionBox)) return;
  if (IntArray::get(view, 0) >= edge(zone, 0) && IntArray::get(view, 2) <= edge(zone, 2)) {
    cActor::arenaBoundsOn = 1;
    cActor::arenaLeft = edge(zone, 0);
    cActor::arenaRight = edge(zone, 2);
  }
  if (cGame::isCutsceneActive()) return;
  if (mechanisms::enemiesStand(zone, param(zone, 15))) return;
  cActor::arenaBoundsOn = 0;
  cActor::arenaLeft = 0;
  cActor::arenaRight = 0;
  cGame::removeActor(zone);
}

}  // namespace

void cActorMechanismServices::updateCameraZone(cActor* zone) {
  cActor* hero = cGame::player;
  if (!zone || !zone->collisionBox || (zone->flags & cActor::kFlagHidden) != 0) return;
  if (!hero || cActor::isDeadOrHidden(hero)) return;
  switch (param(zone, 11)) {
    case kBounds:
      if (heroInside(zone, hero)) narrowBounds(zone);
      break;
    case kOffset:
      if (hero->collisionBox && cActor::rectsIntersect(hero->collisionBox, zone->collisionBox))
        offsetCamera(zone, hero);
      break;
    case kArena:
      closeArena(zone);
      break;
    default:
      break;
  }
}
