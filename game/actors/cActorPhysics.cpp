// The physics step, steering toward a point, the three boxes of an actor,
// the rectangle overlap, the activity test with the depth windows of
// auto-scroll levels, snapping one actor against another, the wall test
// ahead and the key-hold meter.
#include "engine/math/FixedMath.h"
#include "engine/sprite/cSprite.h"
#include "game/actors/ActorSupport.h"
#include "game/actors/cActor.h"
#include "game/flow/cGame.h"
#include "runtime/core/StaticClass.h"
#include "runtime/io/java_io_OutputStream.h"
#include "runtime/lang/java_lang_System.h"

#include <algorithm>

using actors::jabs;
using actors::jadd;
using actors::jint;
using actors::jshl;
using actors::jsub;
using actors::param;

namespace {

// Small enough that adding an actor's origin to either end does not overflow for ordinary level
// positions.
constexpr int32_t kEverywhere = 0x0FFFFFFF;  // the everywhere box: -kEverywhere .. kEverywhere
constexpr int32_t kBadRectString = 106;      // the overlap test's line for a missing box
constexpr int32_t kRivalLevel = 6;

// The arguments are worked out before the first write, so callers may pass values read from the
// same box.
void setBox(IntArray* b, int32_t l, int32_t t, int32_t r, int32_t bo) {
  IntArray::set(b, 0, l);
  IntArray::set(b, 1, t);
  IntArray::set(b, 2, r);
  IntArray::set(b, 3, bo);
}

void moveBox(IntArray* b, int32_t dx, int32_t dy) {
  if (!b || b->length < 4) return;
  setBox(b, jadd(IntArray::get(b, 0), dx), jadd(IntArray::get(b, 1), dy),
         jadd(IntArray::get(b, 2), dx), jadd(IntArray::get(b, 3), dy));
}

// On arrival moveTowards gives these types their last distance as velocity instead of placing them
// on the target.
bool isPathRider(int32_t type) {
  return type == cActor::MOVING_PLATFORM || type == cActor::LIFT ||
         type == cActor::CRUSHER_PLATFORM || type == cActor::PATH_PLATFORM ||
         type == cActor::COUNTERWEIGHT_LIFT;
}


// The types whose boxes the box update leaves as their set-up made them.
bool keepsSetUpBoxes(const cActor* a) {
  switch (a->type) {
    case cActor::SCRIPT_OBJECT:
      return a->anim != 20 && a->anim != 21;
    case cActor::TRIGGER_ZONE:
    case cActor::SWING_TARGET:
    case cActor::CAMERA_ZONE:
    case cActor::RUNNER_TRIGGER:
      return true;
    case 103:
      return a->params == nullptr;
    default:
      return false;
  }
}

// The per-type rows that work relative to the origin.
void adjustRelative(cActor* a) {
  // Only the frame box changes here. The caller adds the origin afterwards, so level positions
  // must first have it subtracted.
  IntArray* frame = a->frameBox;
  const int32_t x = a->x, y = a->y;
  switch (a->type) {
    case cActor::HOOK_CARRIER: {
      if (a->aiState != 0 || param(a, 8) == 0) break;
      if (a->linked == nullptr) a->linked = cGame::findActorById(param(a, 7));
      // Shifts the frame box onto the linked actor: the difference here plus the origin added
      // later gives that actor's position.
      if (cActor* l = a->linked) moveBox(frame, jsub(l->x, x), jsub(l->y, y));
      ObjectArray* refs = a->refs;
      if (!nullCheck(refs) || refs->length < 1) break;
      if (ObjectArray::get(refs, 0) == nullptr)
        ObjectArray::set(refs, 0, cGame::findActorById(param(a, 9)));
      if (cActor* r = actors::elementAs<cActor>(refs, 0)) {
        const int32_t px = jsub(r->x, x), py = jsub(r->y, y);
        // Widens the box to take in the anchor, so the carrier still passes the view test when
        // only its chain is on screen. With the carrier at x 100 and the anchor at 40, the left
        // side becomes -60 or less, which is 40 or less in the level.
        setBox(frame, std::min(IntArray::get(frame, 0), px), std::min(IntArray::get(frame, 1), py),
               std::max(IntArray::get(frame, 2), px), std::max(IntArray::get(frame, 3), py));
      }
      break;
    }
    case 103:
    case cActor::BOSS:
    case 125:
      if (a->aiState != 0) setBox(frame, -kEverywhere, -kEverywhere, kEverywhere, kEverywhere);
      break;
    case cActor::RIVAL:
      if (cGame::level == kRivalLevel && a->aiState != 0)
        setBox(frame, -kEverywhere, -kEverywhere, kEverywhere, kEverywhere);
      break;
    case cActor::PERIODIC_TRAP:
      setBox(frame, jsub(IntArray::get(frame, 0), 100), jsub(IntArray::get(frame, 1), 300),
             jadd(IntArray::get(frame, 2), 100), jadd(IntArray::get(frame, 3), 300));
      break;
    case cActor::ROTATION_HUB: {
      // Parameter 12 is a margin on all four sides.
      const int32_t g = param(a, 12);
      setBox(frame, jsub(IntArray::get(frame, 0), g), jsub(IntArray::get(frame, 1), g),
             jadd(IntArray::get(frame, 2), g), jadd(IntArray::get(frame, 3), g));
      break;
    }
    default:
      break;
  }
}

// These actors skip the view-range limit, but isInView still tests their frame box against the
// view.
bool isDistanceExempt(const cActor* a) {
  switch (a->type) {
    case cActor::HERO:
      return a->anim == 257;
    case cActor::SWING_TARGET:
    case cActor::HOOK_CARRIER:
    case 96:
    case cActor::CHASER:
    case 103:
    case cActor::PUZZLE_ELEMENT:
    case cActor::PUZZLE_CONTROLLER:
    case 124:
    case 125:
    case cActor::HINT_TRIGGER:
    case 128:
      return true;
    case cActor::RIVAL:
      return cGame::level == kRivalLevel;
    case cActor::SCRIPT_OBJECT:
      return a->anim == 33 || a->anim == 34;
    case cActor::TRIGGER_ZONE:
      return a->anim == 15;
    default:
      return false;
  }
}

}  // namespace

// ---- the physics step and steering --------------------------------------------------------------

void cActor::updatePhysics(cActor* actor) {
  if (!nullCheck(actor)) return;
  // Takes in a pixel position that other code has set since the last step and keeps the sub-pixel
  // part: fx 2600 is pixel 10 and 40/256; with x set to 12, it becomes 3112, pixel 12 and the same
  // 40/256.
  actor->fx = jadd(actor->fx, jshl(jsub(actor->x, actor->fx >> 8), 8));
  actor->fy = jadd(actor->fy, jshl(jsub(actor->y, actor->fy >> 8), 8));
  // The position moves by the old velocity, so an acceleration first shows in the position one
  // step later.
  actor->fx = jadd(actor->fx, actor->vx);
  actor->fy = jadd(actor->fy, actor->vy);
  actor->vx = jadd(actor->vx, actor->ax);
  actor->vy = jadd(actor->vy, actor->ay);
  // An acceleration lasts one step; a lasting one must be set again before each call.
  actor->ax = 0;
  actor->ay = 0;
  actor->x = actor->fx >> 8;
  actor->y = actor->fy >> 8;
}

// Returns true on arrival. Until then it only sets the velocity, and updatePhysics does the
// moving. An axis that is not used counts as distance 0.
bool cActor::moveTowards(cActor* actor, int32_t targetX, int32_t targetY, int32_t speed,
                         int32_t arriveDistance, bool useX, bool useY) {
  if (!nullCheck(actor)) return false;
  const int32_t dx = useX ? jsub(targetX, actor->fx) : 0;
  const int32_t dy = useY ? jsub(targetY, actor->fy) : 0;
  const int32_t dist = approxDistance(dx, dy);
  // A distance of 0 (a sub-pixel offset, or an arrival distance below 0)
  // counts as arrived: the speeds below divide by it.
  if (dist > arriveDistance && dist != 0) {
    // Splits the speed over the axes by their share of the distance: dx 768, dy 1024, dist 1280
    // and speed 512 give vx 307 and vy 409.
    if (useX && dx != 0) actor->vx = jint(FixedMath::divFixed(FixedMath::mulFixed(dx, speed), dist));
    if (useY && dy != 0) actor->vy = jint(FixedMath::divFixed(FixedMath::mulFixed(dy, speed), dist));
    return false;
  }
  if (isPathRider(actor->type)) {
    // The next physics step covers exactly the remaining distance, so the rider still moves by
    // velocity in its last step.
    if (useX) actor->vx = dx;
    if (useY) actor->vy = dy;
    return true;
  }
  actor->vx = 0;
  actor->vy = 0;
  if (useX) actor->fx = targetX;
  if (useY) actor->fy = targetY;
  // Pixel and fixed position are set together; otherwise the next physics step would take the
  // difference for an outside move.
  actor->x = actor->fx >> 8;
  actor->y = actor->fy >> 8;
  return true;
}

// ---- the boxes ----------------------------------------------------------------------------------

IntArray* cActor::updateBoxes(cActor* actor) {
  if (!nullCheck(actor)) return nullptr;
  if (keepsSetUpBoxes(actor)) return actor->collisionBox;
  if (actor->type == ATTACHED_ICON) {
    IntArray* own = actor->collisionBox;
    if (actor->attachMode != 1 || own == nullptr) return own;
    // An icon's own box stays relative to the icon. The level position goes into a fresh array, so
    // repeated calls do not add it up.
    IntArray* moved = IntArray::newArray(4);
    for (int32_t i = 0; i < 4 && i < own->length; ++i) IntArray::set(moved, i, IntArray::get(own, i));
    moveBox(moved, actor->x, actor->y);
    return moved;
  }

  bool made = false;
  if (actor->collisionBox == nullptr) {
    actor->collisionBox = IntArray::newArray(4);
    made = true;
  }
  if (actor->attackBox == nullptr) actor->attackBox = IntArray::newArray(4);
  if (actor->frameBox == nullptr) actor->frameBox = IntArray::newArray(4);
  actor->boxesDirty = false;

  const int32_t x = actor->x, y = actor->y;
  cSprite* s = actor->sprite;
  if (s) {
    const int32_t mirror = actor->flags & 3;
    // Rectangle 0 is the collision box, 1 the attack box and -1 the frame box, all relative to the
    // origin until the end of the method.
    s->getAFrameRect(actor->collisionBox, actor->anim, actor->frame, 0, mirror);
    s->getAFrameRect(actor->attackBox, actor->anim, actor->frame, 1, mirror);
    s->getAFrameRect(actor->frameBox, actor->anim, actor->frame, -1, mirror);
  }

  switch (actor->type) {
    case CHASER:
    case PUZZLE_CONTROLLER:
      setBox(actor->collisionBox, x, y, jadd(x, param(actor, 7)), jadd(y, param(actor, 8)));
      // The two boxes become one array here. The return skips the origin step, so the attack box
      // stays relative; paintTiledRow uses only its width.
      actor->frameBox = actor->collisionBox;
      return actor->collisionBox;
    case HINT_TRIGGER: {
      const int32_t r = jadd(x, param(actor, 12)), b = jadd(y, param(actor, 13));
      setBox(actor->collisionBox, x, y, r, b);
      setBox(actor->frameBox, x, y, r, b);
      return actor->collisionBox;
    }
    default:
      break;
  }

  // Without a sprite the boxes hold what they held, already absolute: the
  // relative rows and the origin go in once, when the boxes are made.
  if (!s && !made) return actor->collisionBox;
  adjustRelative(actor);
  IntArray* boxes[3] = {actor->collisionBox, actor->attackBox, actor->frameBox};
  for (int32_t i = 0; i < 3; ++i) {
    bool seen = false;
    // An array shared by two boxes must move once only: at x 100 a second move would put it 100
    // pixels too far right.
    for (int32_t j = 0; j < i; ++j) seen = seen || boxes[j] == boxes[i];
    if (!seen) moveBox(boxes[i], x, y);
  }
  return actor->collisionBox;
}

bool cActor::rectsIntersect(IntArray* a, IntArray* b) {
  if (!a || !b || a->length < 4 || b->length < 4) {
    if (java_io_PrintStream* out = java_lang_System::out())
      out->println(StaticClass::getInstance()->getConstantString(kBadRectString));
    return false;
  }
  const int32_t al = IntArray::get(a, 0), at = IntArray::get(a, 1), ar = IntArray::get(a, 2),
                ab = IntArray::get(a, 3);
  const int32_t bl = IntArray::get(b, 0), bt = IntArray::get(b, 1), br = IntArray::get(b, 2),
                bb = IntArray::get(b, 3);
  // Boxes that merely touch at an edge do intersect.
  if (al > br || ar < bl || at > bb || ab < bt) return false;
  // A box without width and height, such as one of zeros, intersects nothing. One with just one
  // side of 0 still can.
  if (al == ar && at == ab) return false;
  if (bl == br && bt == bb) return false;
  return true;
}

// Hands out a new array on each call, left at zeros when there is no actor or sprite.
IntArray* cActor::getFrameRect(cActor* actor, int32_t frame, int32_t rectIndex) {
  IntArray* out = IntArray::newArray(4);
  if (nullCheck(actor) && actor->sprite) actor->sprite->getFrameRect(out, frame, rectIndex, 0);
  return out;
}

// ---- the activity test --------------------------------------------------------------------------

bool cActor::isInDepthWindow(cActor* actor) {
  const int32_t s = cGame::scrollPos >> 8;
  // The window in depth relative to the scroll position, used as it is unless the narrow windows
  // are on.
  int32_t low = -200, high = -10;
  if (cGame::narrowDepthWindow) {
    switch (actor->type) {
      case RUNNER_HERO:
      case TIMED_HAZARD:
        break;
      case RUNNER_CONTACT_HAZARD:
        low = -100, high = -20;
        break;
      case RUNNER_TIMED_HAZARD:
        low = -200, high = -20;
        break;
      case RUNNER_BOX_HAZARD:
        low = -85, high = actor->anim == 5 ? -30 : -23;
        break;
      case RUNNER_JUMP_OBSTACLE:
        low = -80, high = -20;
        break;
      default:
        low = -60, high = -20;
        break;
    }
  }
  // Both ends are excluded: at scroll 1000 the narrow default takes depths 941 to 979.
  return jadd(s, low) < actor->z && actor->z < jadd(s, high);
}

bool cActor::isInView(cActor* actor) {
  if (!nullCheck(actor)) return false;
  const int32_t type = actor->type;
  if ((type == CRUMBLING_PLATFORM && cGame::level == kRivalLevel) ||
      (type == BOSS && (actor->flags & kFlagAlwaysActive) != 0) ||
      (type == BREAKABLE && (actor->anim == 1 || actor->anim == 4 || actor->anim == 10))) {
    // These count as in view without a box update, so their boxes stay as they were.
    actor->viewDistance = 0;
    return true;
  }
  if (cGame::isAutoScroll()) {
    if (!isInDepthWindow(actor) && (actor->flags & kFlagAlwaysActive) == 0) return false;
    if (cSprite* s = actor->sprite) {
      // The scale goes onto the sprite before the box update measures it.
      s->scaleX = actor->scale;
      s->scaleY = actor->scale;
    }
    updateBoxes(actor);
    actor->viewDistance = 0;
    return true;
  }
  const int32_t halfH = DEF::HALF_HEIGHT, halfW = DEF::HALF_WIDTH;
  // Distance from the screen centre in whole half-screens, both axes added: with a half width of
  // 200, 450 pixels aside count as 2, and anything under 200 as 0.
  actor->viewDistance =
      jadd(actors::jdiv(jabs(jsub(jsub(actor->y, halfH), cGame::cameraY)), halfH),
           actors::jdiv(jabs(jsub(jsub(actor->x, halfW), cGame::cameraX)), halfW));
  const bool exempt = isDistanceExempt(actor);
  // Actors out of range leave before their boxes are updated, so their boxes may be old while the
  // view distance is fresh.
  if (!exempt && actor->viewDistance > actor->viewRange) return false;
  IntArray* box = updateBoxes(actor);
  if (type == ATTACHED_ICON) {
    if (actor->collisionBox == nullptr) return true;
    // An icon is tested against its linked actor, or the player if it has none, and not against
    // the view.
    cActor* other = actor->linked ? actor->linked : static_cast<cActor*>(cGame::player);
    return other != nullptr && rectsIntersect(box, other->collisionBox);
  }
  IntArray* frame = actor->frameBox;
  bool in;
  if (type == 96 && frame && frame->length >= 4) {
    const int32_t bottom = IntArray::get(frame, 3);
    IntArray::set(frame, 3, jadd(bottom, 200));
    in = rectsIntersect(frame, cGame::viewRect);
    // The extra 200 pixels serve this test only. Left in, they would add up for an actor without a
    // sprite, whose box is not measured anew.
    IntArray::set(frame, 3, bottom);
  } else {
    in = rectsIntersect(frame, cGame::viewRect);
  }
  if (in && exempt) actor->viewDistance = 0;
  return in;
}

// ---- snapping, the wall ahead, the hold meter ---------------------------------------------------

void cActor::snapToActor(cActor*, int32_t, int32_t, int32_t anchorAlign, int32_t movedAlign,
                         cActor* anchor, cActor* moved) {
  if (!nullCheck(anchor) || !nullCheck(moved)) return;
  // The anchor's box is used as its last update left it; only the moved actor's box is refreshed
  // below.
  IntArray* a = anchor->collisionBox;
  if (!nullCheck(a)) return;
  const int32_t al = IntArray::get(a, 0), at = IntArray::get(a, 1), ar = IntArray::get(a, 2),
                ab = IntArray::get(a, 3);
  bool snapX = true, snapY = true;
  int32_t tx = 0, ty = 0;
  // The first matching flag wins, left before right before centre. With none of them the axis is
  // left alone, velocity included.
  if (anchorAlign & SNAP_LEFT)
    tx = al;
  else if (anchorAlign & SNAP_RIGHT)
    tx = ar;
  else if (anchorAlign & SNAP_HCENTRE)
    tx = jadd(al, ar) / 2;
  else
    snapX = false;
  if (anchorAlign & SNAP_TOP)
    ty = at;
  else if (anchorAlign & SNAP_BOTTOM)
    ty = ab;
  else if (anchorAlign & SNAP_VCENTRE)
    ty = jadd(at, ab) / 2;
  else
    snapY = false;
  IntArray* m = updateBoxes(moved);
  if (!nullCheck(m)) return;
  // The distance from the chosen edge to the actor's origin. With x 100 and a left edge at 90 it
  // is 10, so snapping to 200 sets x to 210 and the edge lands on 200. Without a flag the origin
  // itself is placed there.
  int32_t ox = 0, oy = 0;
  if (movedAlign & SNAP_LEFT)
    ox = jsub(moved->x, IntArray::get(m, 0));
  else if (movedAlign & SNAP_RIGHT)
    ox = jsub(moved->x, IntArray::get(m, 2));
  if (movedAlign & SNAP_TOP)
    oy = jsub(moved->y, IntArray::get(m, 1));
  else if (movedAlign & SNAP_BOTTOM)
    oy = jsub(moved->y, IntArray::get(m, 3));
  if (snapX) {
    moved->vx = 0;
    moved->ax = 0;
    // Only the pixel position is set; updatePhysics carries it over into fx and fy.
    moved->x = jadd(tx, ox);
  }
  if (snapY) {
    moved->y = jadd(ty, oy);
    moved->vy = 0;
    moved->ay = 0;
  }
}

bool cActor::isBlockedAhead(cActor*, cActor* actor) {
  if (!nullCheck(actor) || actor->vx == 0) return false;
  IntArray* b = actor->collisionBox;
  if (!nullCheck(b)) return false;
  // Probes one pixel beyond the edge that leads in the direction of movement.
  const int32_t px = actor->vx < 0 ? jsub(IntArray::get(b, 0), 1) : jadd(IntArray::get(b, 2), 1);
  // Tests a single row, 24 pixels above the box's bottom.
  const int32_t row = jsub(IntArray::get(b, 3), 24) / kTile;
  // Cells from 12 up block; lower values let the actor pass.
  if (cGame::getCollisionCell(px / kTile, row) < 12) return false;
  actor->vx = 0;
  return true;
}

// The meter is one shared value, so calls with different keys work on the same count. With full
// 100 and rise 30, a press at 90 gives 120, is cut to 100 and returns true. Only the upper end is
// limited here.
bool cActor::updateHoldMeterRaw(cActor*, int32_t keyMask, int32_t full, int32_t rise,
                                int32_t fall) {
  int32_t m = mashMeter;
  m = cGame::isKeyPressed(keyMask) ? jadd(m, rise) : jsub(m, fall);
  if (m > full) m = full;
  mashMeter = m;
  return m >= full;
}
