// The set-up of an actor from the parameters of its level object: the
// construction, the parameters every type shares (0 type, 1 id, 2 x, 3 y or
// the depth on auto-scroll levels, 5 the starting animation, 6 the flags),
// the per-type set-up (layers, the always-active and not-painted flags,
// arrays, health, shadows and the set-up values the behaviours read), the
// starting animation and the boxes.
#include <bitset>

#include "engine/sprite/cSprite.h"
#include "game/actors/ActorSupport.h"
#include "game/actors/ActorTypeTable.h"
#include "game/actors/cActor.h"
#include "game/flow/cGame.h"
#include "runtime/core/Log.h"

using actors::elementAs;
using actors::jadd;
using actors::jmul;
using actors::jshl;
using actors::jsub;

namespace {

// The types whose missing sprite slot was logged (types are shorts).
std::bitset<65536>& typeWarnings() {
  // Built on first use and shared by warnType and resetTypeWarnings.
  static std::bitset<65536> warned;
  return warned;
}

void warnType(int32_t type, const char* why) {
  std::bitset<65536>& warned = typeWarnings();
  // The cast keeps negative types inside the set: -1 uses bit 65535.
  const size_t bit = static_cast<uint16_t>(type);
  if (warned.test(bit)) return;
  warned.set(bit);
  Log::print("cActor: actor type %d %s: no sprite", type, why);
}

// The parameters of one set-up: reads at or beyond n give 0 (logged once
// per set-up).
class Params {
 public:
  Params(ShortArray* values, int32_t n, int32_t type) : values_(values), n_(n), type_(type) {}
  int32_t operator()(int32_t k) {
    // values_ may be null when n_ is 0, because no read then gets past this test.
    if (k < n_) return ShortArray::get(values_, k);
    if (!warned_) {
      warned_ = true;
      Log::print("cActor::initFromParams: type %d reads parameter %d of a record of %d; it reads 0",
                 type_, k, n_);
    }
    return 0;
  }
  void set(int32_t k, int32_t v) {
    // Writes into the caller's own record, not the actor's copy, and narrows to 16 bits. An index
    // past the end is dropped silently.
    if (k < n_) ShortArray::set(values_, k, static_cast<int16_t>(v));
  }

 private:
  ShortArray* values_;
  int32_t n_, type_;
  bool warned_ = false;
};

// Kind 2 is the level kind in which parameter 3 means depth instead of height.
bool isAutoScrollLevel() { return IntArray::get(cGame::levelKinds, cGame::level) == 2; }

IntArray* box(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  IntArray* b = IntArray::newArray(4);
  IntArray::set(b, 0, left);
  IntArray::set(b, 1, top);
  IntArray::set(b, 2, right);
  IntArray::set(b, 3, bottom);
  return b;
}

void setBox(IntArray* b, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  // Fills the array in place, so every field that holds the same array sees the new box.
  IntArray::set(b, 0, left);
  IntArray::set(b, 1, top);
  IntArray::set(b, 2, right);
  IntArray::set(b, 3, bottom);
}

// scale s into both scale fields and, with `handle`, into the sprite handle.
void setScale(cActor* a, int32_t s, bool handle) {
  a->scale = s;
  a->spriteScale = s;
  // The sprite comes from the common cGame::sprites table, so scaling it reaches all actors that
  // use the same slot; without handle only this actor's fields change.
  if (handle && a->sprite) {
    a->sprite->scaleX = a->spriteScale;
    a->sprite->scaleY = a->spriteScale;
  }
}

// The table is indexed by the difficulty at set-up, so a later change of difficulty does not alter
// an actor already made.
int32_t enemyHealth() { return IntArray::get(cActor::enemyMaxHealth, cGame::difficulty); }

Long64Array* longs(int32_t n) { return Long64Array::newArray(n); }

// The swing target's boxes from its scale and starting animation.
void swingTargetBoxes(cActor* a, int32_t startAnim) {
  const int32_t w = a->spriteScale;
  int32_t dx, wide, top, high;
  // Multiplies before dividing, so percentages keep their precision. Scale 50 with animation 8
  // gives dx -387, wide 410, top -17 and high 231.
  auto scaled = [w](int32_t v) { return jmul(w, v) / 100; };
  if (startAnim == 8) {
    dx = scaled(-774), wide = scaled(820), top = scaled(-34), high = scaled(462);
  } else if (startAnim == 7) {
    dx = scaled(-866), wide = scaled(914), top = scaled(-38), high = scaled(512);
  } else {
    dx = scaled(-442), wide = scaled(490), top = scaled(-38), high = scaled(292);
  }
  const int32_t v = scaled(15);
  int32_t left, right, attackLeft, attackRight;
  // Mirrors the body about x. With the numbers above and x 1000, facing right spans 613 to 1023
  // and facing left spans 977 to 1387.
  if ((a->flags & cActor::kFlagFacingLeft) != 0) {
    left = jsub(jsub(a->x, dx), wide);
    right = jsub(a->x, dx);
    attackLeft = jsub(right, v);
    attackRight = right;
  } else {
    left = jadd(a->x, dx);
    right = jadd(left, wide);
    attackLeft = left;
    attackRight = jadd(left, v);
  }
  const int32_t boxTop = jadd(a->y, top), boxBottom = jadd(boxTop, high);
  // The three arrays are made together, so one test stands for all of them; later calls refill
  // them in place.
  if (!a->collisionBox) {
    a->collisionBox = IntArray::newArray(4);
    a->attackBox = IntArray::newArray(4);
    a->frameBox = IntArray::newArray(4);
  }
  setBox(a->collisionBox, left, boxTop, right, boxBottom);
  // The attack box is a small square in the bottom corner at the far end of the body, 7 by 7 at
  // scale 50.
  setBox(a->attackBox, attackLeft, jsub(boxBottom, v), attackRight, boxBottom);
  setBox(a->frameBox, left, boxTop, right, boxBottom);
}

// The per-type set-up (step 9).
void setUpType(cActor* a, Params& p) {
  const int32_t x = a->x, y = a->y;
  switch (a->type) {
    case cActor::HERO:
      // Uses y from before the snap below. If the starting animation is one that begins a fall,
      // setAnim replaces it later with the snapped y.
      cActor::fallStartY = y;
      a->layer = 101;
      cGame::heroMaxHealth = 52;
      a->health = 52;
      a->recentDamage = 0;
      setScale(a, 100, true);
      cActor::snapToTileEdge(a);
      // The arena reaches 800 to each side of the start: x 1000 gives 200 to 1800. scrollPos
      // carries 8 fraction bits, so depth 10 becomes 2560.
      if (isAutoScrollLevel()) {
        cActor::arenaBoundsOn = 1;
        cActor::arenaLeft = jsub(x, 800);
        cActor::arenaRight = jadd(x, 800);
        cGame::scrollPos = jshl(a->z, 8);
      }
      break;
    case cActor::CHECKPOINT:
      a->layer = 300;
      a->flags |= cActor::kFlagNoPaint;
      break;
    case cActor::TRIGGER_ZONE: {
      a->layer = 300;
      a->value2 = p(4);
      a->value3 = p(7);
      a->value4 = p(8);
      a->attachMode = p(9);
      a->value0 = p(10);
      a->value1 = p(11);
      a->linkedId = p(14);
      // 0 and negative ids mean no link. The lookup may also find nothing, hence the null test
      // before the type is read.
      if (a->linkedId > 0) a->linked = cGame::findActorById(a->linkedId);
      a->flags |= cActor::kFlagNoPaint;
      cActor* linked = a->linked;
      if (linked && linked->type == 65) a->flags |= cActor::kFlagAlwaysActive;
      break;
    }
    case cActor::SCRIPT_OBJECT: {
      a->layer = 0;
      a->value3 = p(11);
      a->linkedId = p(12);
      a->value6 = p(13);
      a->attachMode = p(14);
      int32_t keys = 0;
      for (int32_t k = 16; k <= 18; ++k) {
        const int32_t digit = p(k);
        // Values outside 0 to 9 add no key, and repeated digits merge in the mask. A parameter
        // beyond the record reads 0 and therefore counts as the digit 0.
        if (digit >= 0 && digit < 10) keys |= IntArray::get(cActor::digitKeyMasks, digit);
      }
      a->value0 = keys;
      a->flags |= cActor::kFlagNoPaint;
      break;
    }
    case cActor::ATTACHED_ICON:
      a->layer = 302;
      a->value0 = p(7);
      a->value2 = p(8);
      a->linkedId = p(11);
      a->attachMode = p(12);
      // The attached icon in mode 1 also gets its box from absolute parameters in setUpBoxes.
      if (a->attachMode == 1) a->flags |= cActor::kFlagAlwaysActive;
      break;
    case cActor::GRAB_POINT: {
      a->value0 = p(7);
      a->value1 = p(8);
      a->value3 = p(9);
      a->value4 = p(4);
      a->linkedId = p(10);
      const int32_t start = p(5);
      a->layer = start == 0 || start == 1 ? 100 : 1;
      break;
    }
    case cActor::SWING_TARGET:
      a->value2 = p(4);
      // Leaves the sprite handle alone. The scale must be stored here because swingTargetBoxes
      // sizes all three boxes from it.
      setScale(a, p(7), false);
      break;
    case cActor::RUNNER_RADIUS_HAZARD:
    case cActor::RUNNER_CONTACT_HAZARD:
    case cActor::RUNNER_MOVING_HAZARD:
    case cActor::RUNNER_JUMP_OBSTACLE:
    case cActor::TIMED_HAZARD:
      setScale(a, 1, true);
      break;
    case cActor::PICKUP:
      a->shadowW = 3072;
      a->shadowH = 2048;
      a->data = IntArray::newArray(1);
      IntArray::set(a->data, 0, 100);
      setScale(a, 1, true);
      break;
    case cActor::PUSHABLE_CRATE:
      a->viewRange = 2;
      break;
    case 29:
      setScale(a, 1, true);
      a->vz = 768;
      break;
    case cActor::CAMERA_ZONE:
    case cActor::PERIODIC_TRAP:
      a->flags |= cActor::kFlagAlwaysActive;
      break;
    case cActor::RUNNER_TRIGGER:
      a->collisionBox = box(x, y, jadd(x, p(7)), jadd(y, p(8)));
      a->attackBox = IntArray::newArray(4);
      a->frameBox = IntArray::newArray(4);
      a->flags |= cActor::kFlagAlwaysActive | cActor::kFlagNoPaint;
      break;
    case cActor::RUNNER_HERO:
      a->layer = 101;
      cGame::heroMaxHealth = 52;
      a->health = 52;
      a->recentDamage = 0;
      setScale(a, 100, true);
      cGame::scrollSpeed = 768;
      // Equal to the scroll speed set just above; the pursuer and type 29 start with the same
      // value.
      a->vz = 768;
      a->shadowW = 7680;
      a->shadowH = 4096;
      a->flags |= cActor::kFlagAlwaysActive;
      break;
    case cActor::POWER_PLATFORM: {
      const int32_t start = p(5);
      a->layer = start == 0 || start == 1 ? -10 : 102;
      a->value3 = p(7);
      a->linkedId = p(8);
      a->attachMode = p(4);
      break;
    }
    case cActor::MOVING_PLATFORM: {
      if ((a->flags & cActor::kFlagHidden) == 0) a->flags |= cActor::kFlagAlwaysActive;
      a->layer = 98;
      // The speed in pixels becomes fixed point: 2 gives 512. value2 keeps it even when the
      // platform starts at rest.
      a->value2 = jshl(p(11), 8);
      a->value3 = p(12);
      a->value4 = 0;
      a->attachMode = p(4);
      // Modes 0 and 2 travel sideways, the others vertically. value0 and value1 are the ends of
      // the path: x 500, offset -50 and length 200 give 450 and 650.
      if (a->attachMode == 0 || a->attachMode == 2) {
        a->value0 = jadd(x, p(7));
        a->value1 = jadd(a->value0, p(9));
        a->vx = a->value2;
        a->vy = 0;
      } else {
        a->value0 = jadd(y, p(8));
        a->value1 = jadd(a->value0, p(10));
        a->vy = a->value2;
        a->vx = 0;
      }
      // A negative length puts the ends in reverse order. With length -200 the pair 450 and 250
      // becomes 250 and 450, so value0 is the lower end; the starting velocity keeps its sign.
      if (a->value1 < a->value0) {
        const int32_t low = a->value1;
        a->value1 = a->value0;
        a->value0 = low;
      }
      a->aiState = 1;
      // Starting animation 0 means a platform at rest: state 0 and no velocity, while the path and
      // the speed in value2 stay ready.
      if (p(5) == 0) {
        a->aiState = 0;
        a->vx = 0;
        a->vy = 0;
      }
      break;
    }
    case cActor::RUNNER_BOX_HAZARD: {
      const int32_t start = p(5);
      if (start == 1 || start == 3) {
        a->shadowW = 43520;
        a->shadowH = 2048;
      }
      setScale(a, 1, true);
      break;
    }
    case cActor::RUNNER_PURSUER:
      // There is one global pursuer, so a later set-up of this type replaces an earlier one.
      cGame::runnerPursuer = a;
      a->flags |= cActor::kFlagAlwaysActive;
      setScale(a, 1, true);
      a->data = IntArray::newArray(13);
      a->vz = 768;
      break;
    case 63:
      a->shadowW = 12800;
      a->shadowH = 1280;
      break;
    case cActor::HOOK_CARRIER:
      a->refs = ObjectArray::newArray(1);
      break;
    case cActor::STATE_RELAY:
      a->flags |= cActor::kFlagAlwaysActive;
      a->refs = ObjectArray::newArray(3);
      a->data = IntArray::newArray(1);
      break;
    case cActor::LIFT:
      a->layer = p(9);
      a->flags |= cActor::kFlagAlwaysActive;
      break;
    case cActor::LEVER:
      // initFromParams reads parameter 5 after this set-up, so this makes parameter 7 the starting
      // animation. The actor's copy was taken before and keeps the original parameter 5.
      p.set(5, p(7));
      // A record too short to hold parameter 8 reads 0 here, which also makes the lever always
      // active.
      if (p(8) >= 0) a->flags |= cActor::kFlagAlwaysActive;
      a->layer = 99;
      break;
    case cActor::SOLDIER:
      // The soldier types set here with enemyHealth depend on difficulty; the elite soldier, the
      // rival, the boss and the diving enemy have fixed health.
      a->health = enemyHealth();
      a->data = IntArray::newArray(4);
      a->timeStamps = longs(1);
      break;
    case cActor::WEAK_SOLDIER:
      a->health = enemyHealth();
      a->data = IntArray::newArray(3);
      a->timeStamps = longs(1);
      break;
    case cActor::PATH_GATE:
      a->layer = -10;
      a->viewRange = 3;
      a->timeStamps = longs(1);
      break;
    case cActor::BREAKABLE:
    case cActor::CRUMBLING_PLATFORM:
    case cActor::CRUSHER_PLATFORM:
    case 115:
      a->layer = -10;
      break;
    case cActor::HANG_BAR:
      a->layer = 98;
      a->flags |= cActor::kFlagAlwaysActive;
      a->linkedId = p(7);
      if (a->linkedId > 0) a->linked = cGame::findActorById(a->linkedId);
      break;
    case 87:
      // The route node: never painted, never animated, no behaviour; it
      // links its next node as the hang bar links its actor (the hang bar
      // itself rides what it links, so it cannot serve as a node).
      a->linkedId = p(7);
      if (a->linkedId > 0) a->linked = cGame::findActorById(a->linkedId);
      break;
    case cActor::KILL_TRAP:
      a->trapTimeA = p(7);
      a->trapTimeB = p(9);
      break;
    case cActor::HEAVY_SOLDIER:
      a->health = enemyHealth();
      a->switches = BoolArray::newArray(4);
      break;
    case cActor::CHASER:
      a->data = IntArray::newArray(16);
      a->layer = p(10) != 0 ? 100 : -50;
      break;
    case cActor::PUZZLE_ELEMENT:
    case 141:
    case 146:
    case 147:
      a->layer = p(7);
      break;
    case cActor::PUZZLE_CONTROLLER:
      a->refs = ObjectArray::newArray(4);
      break;
    case cActor::DROPPED_PICKUP:
      a->data = IntArray::newArray(3);
      IntArray::set(a->data, 0, 10);
      IntArray::set(a->data, 1, 19200);
      IntArray::set(a->data, 2, 100);
      break;
    case cActor::ATTACK_COORDINATOR:
      a->data = IntArray::newArray(1);
      a->timeStamps = longs(1);
      a->refs = ObjectArray::newArray(8);
      a->switches = BoolArray::newArray(1);
      a->flags |= cActor::kFlagAlwaysActive;
      break;
    case cActor::HANGING_CARRIER:
      a->data = IntArray::newArray(1);
      break;
    case cActor::DIVING_ENEMY:
      a->health = 10;
      a->data = IntArray::newArray(2);
      a->refs = ObjectArray::newArray(4);
      break;
    case cActor::DOOR:
      a->layer = 0;
      a->refs = ObjectArray::newArray(1);
      a->switches = BoolArray::newArray(1);
      a->flags |= cActor::kFlagAlwaysActive;
      break;
    case cActor::BREAKABLE_WALL:
      a->layer = -9;
      break;
    case cActor::CRANK:
      a->layer = p(10);
      break;
    case cActor::PATH_PLATFORM:
    case cActor::SINKING_SURFACE:
      a->layer = -10;
      a->flags |= cActor::kFlagAlwaysActive;
      break;
    case cActor::RIVAL:
      a->health = 200;
      // Level 6 needs the data array and 22 references; on other levels data is not allocated
      // here, so code for this type must look at the level before using it.
      if (cGame::level == 6) {
        a->data = IntArray::newArray(1);
        a->refs = ObjectArray::newArray(22);
      } else {
        a->refs = ObjectArray::newArray(1);
      }
      break;
    case cActor::BOSS: {
      a->data = IntArray::newArray(5);
      ObjectArray* satellites = ObjectArray::newArray(14);
      a->refs = satellites;
      // Fills references 0 to 11; 12 and 13 stay null. lastSpawned is cleared after each spawn, so
      // no satellite is left in it.
      for (int32_t i = 0; i < 12; ++i) {
        ObjectArray::set(satellites, i, cActor::spawn(a, cActor::BOSS, 47, 0, 100));
        cActor::lastSpawned = nullptr;
      }
      a->health = 200;
      break;
    }
    case cActor::PATROL_SOLDIER:
      a->health = enemyHealth();
      a->data = IntArray::newArray(6);
      a->timeStamps = longs(1);
      break;
    case cActor::GRABBER_ENEMY:
      a->health = enemyHealth();
      a->data = IntArray::newArray(4);
      a->layer = 200;
      a->timeStamps = longs(1);
      IntArray::set(a->data, 3, -1);  // the grabber's own range, taken on its first update
      break;
    case cActor::PUSH_BLOCK:
      a->refs = ObjectArray::newArray(2);
      a->viewRange = 2;
      break;
    case cActor::COUNTERWEIGHT_LIFT:
      a->refs = ObjectArray::newArray(3);
      a->data = IntArray::newArray(1);
      a->layer = -10;
      break;
    case cActor::ELITE_SOLDIER:
      a->health = 2400;
      a->data = IntArray::newArray(3);
      a->timeStamps = longs(1);
      break;
    case cActor::BLOCK_SWITCH:
      a->layer = -50;
      break;
    case cActor::ROTATION_HUB: {
      a->layer = 0;
      a->hubMode = p(7);
      a->flags |= cActor::kFlagAlwaysActive;
      a->hubTarget = p(18);
      a->hubStep = p(19);
      IntArray* ids = a->hubIds;
      IntArray* angles = a->hubAngles;
      // Parameters 8 to 11 are the four ids; -1 marks an empty place in the test below, while a
      // missing parameter gives 0 and counts as filled.
      for (int32_t i = 0; i < 4; ++i) IntArray::set(ids, i, p(8 + i));
      if (a->hubMode == 0) {
        // Spreads the four places evenly at 0, 90, 180 and 270.
        for (int32_t i = 0; i < 4; ++i) IntArray::set(angles, i, 90 * i);
      } else if (a->hubMode == 1) {
        // The first angle becomes -270 in every case but one: place 2 filled while place 1 is
        // empty.
        if (!(IntArray::get(ids, 2) != -1 && IntArray::get(ids, 1) == -1))
          IntArray::set(angles, 0, -270);
      }
      break;
    }
    case cActor::MOUNT_CREATURE:
      a->health = enemyHealth();
      a->data = IntArray::newArray(6);
      a->refs = ObjectArray::newArray(1);
      a->layer = 0;
      break;
    case 142:
    case cActor::CUTSCENE_TRIGGER:
      a->layer = 0;
      break;
    case cActor::COUNTER:
      a->layer = p(7);
      a->data = IntArray::newArray(1);
      break;
    // Other types keep the shared values, among them layer 100 and the flags from the record.
    default:
      break;
  }
}

// The boxes (step 11).
void setUpBoxes(cActor* a, Params& p, int32_t startAnim) {
  // Read again from the actor, because the type set-up may have moved it, as the hero's snap can.
  const int32_t x = a->x, y = a->y;
  switch (a->type) {
    case cActor::HERO:
      cActor::collideWithMap(a);
      break;
    // These two get no boxes here, so code that handles them must expect null.
    case cActor::STATE_RELAY:
    case cActor::ATTACK_COORDINATOR:
      break;
    case cActor::TRIGGER_ZONE: {
      // Parameters 12 and 13 are width and height from the actor's position. Body and frame get
      // separate arrays with equal values; the attack box stays all zero.
      const int32_t right = jadd(x, p(12)), bottom = jadd(y, p(13));
      a->collisionBox = box(x, y, right, bottom);
      a->frameBox = box(x, y, right, bottom);
      a->attackBox = IntArray::newArray(4);
      break;
    }
    case cActor::SCRIPT_OBJECT:
    case cActor::ATTACHED_ICON:
    case cActor::CAMERA_ZONE: {
      const int32_t left = p(7), top = p(8), wide = p(9), high = p(10);
      IntArray* body = IntArray::newArray(4);
      a->collisionBox = body;
      a->attackBox = IntArray::newArray(4);
      a->frameBox = IntArray::newArray(4);
      // An attached icon in mode 1 takes left and top as they stand; otherwise they are offsets
      // from the actor. With x 300, left -20 and width 40 the box spans -20 to 20 in mode 1 and
      // 280 to 320 otherwise.
      if (a->type == cActor::ATTACHED_ICON && a->attachMode == 1)
        setBox(body, left, top, jadd(left, wide), jadd(top, high));
      else
        setBox(body, jadd(x, left), jadd(y, top), jadd(jadd(x, left), wide),
               jadd(jadd(y, top), high));
      // Body and frame become one and the same array, so writing to either changes both.
      if (a->type == cActor::SCRIPT_OBJECT) a->frameBox = body;
      break;
    }
    case cActor::SWING_TARGET:
      // Relies on the scale and flags already set, and takes the starting animation to choose
      // among three sizes.
      swingTargetBoxes(a, startAnim);
      break;
    default:
      cActor::updateBoxes(a);
      break;
  }
}

}  // namespace

namespace actors {
// After this, each type's missing sprite can be logged once more.
void resetTypeWarnings() { typeWarnings().reset(); }
}  // namespace actors

cSprite* cActor::typeSprite(int32_t type) {
  // Checked before the slot lookup, so a type outside the table never reaches it.
  if (type < 0 || type >= actortypes::kTypeCount) {
    warnType(type, "lies outside the type table");
    return nullptr;
  }
  const int32_t slot = ActorType_2010::spriteSlotOf(type);
  // Tested before the negative check, so a type that is meant to have no sprite returns null
  // without a log entry.
  if (slot == actortypes::kNoSprite) return nullptr;
  if (slot < 0) {
    warnType(type, "has no sprite slot");
    return nullptr;
  }
  return elementAs<cSprite>(cGame::sprites, slot);
}

void cActor::initFromParams(cActor* actor, int32_t n, ShortArray* params) {
  if (!nullCheck(actor)) return;
  // A record shorter than n: the rest reads 0 like any missing parameter.
  const int32_t length = params ? params->length : 0;
  if (n < 0) n = 0;
  // have is what can be read, n what was asked for. With n 20 and a record of 12, have is 12 and
  // the copy made below has 20 entries, the last 8 of them 0. A null record gives have 0.
  const int32_t have = n < length ? n : length;
  if (have < n)
    Log::print("cActor::initFromParams: %d parameters asked of a record of %d", n, length);

  actor->init();
  // The third argument only names the type in the log; the test keeps an empty or null record from
  // being read.
  Params p(params, have, have > 0 ? ShortArray::get(params, 0) : 0);
  actor->type = p(0);
  actor->id = p(1);
  actor->x = p(2);
  actor->y = p(3);
  // Here parameter 3 goes to z, and y starts at 0. The pursuer starts at y 200 and a pickup takes
  // its y from parameter 7.
  if (isAutoScrollLevel()) {
    actor->y = 0;
    actor->z = p(3);
    if (actor->type == RUNNER_PURSUER) actor->y = 200;
    if (actor->type == PICKUP) actor->y = p(7);
  }
  // Must follow the auto-scroll change of y so that both forms agree. The fixed-point position has
  // 8 fraction bits: x 100 becomes 25600.
  actor->fx = jshl(actor->x, 8);
  actor->fy = jshl(actor->y, 8);
  const int32_t flags = p(6);
  // Bit 0 gives the facing, and the whole value is also kept as flags, to which the type set-up
  // adds its own bits.
  actor->facing = (flags & 1) != 0;
  actor->flags = flags;
  actor->sprite = typeSprite(actor->type);
  // The handle is common to the slot, so ownerType names the type of the actor set up last with
  // it.
  if (cSprite* s = actor->sprite) s->ownerType = actor->type;
  ShortArray* copy = ShortArray::newArray(n);
  actor->params = copy;
  // Copied before setUpType, so changes made through p.set do not reach the actor's params.
  // Entries from have up to n stay 0.
  for (int32_t i = 0; i < have; ++i) ShortArray::set(copy, i, ShortArray::get(params, i));
  // The default must come before setUpType, which overrides it for many types.
  actor->layer = 100;
  setUpType(actor, p);
  // Read only after setUpType, since the lever replaces parameter 5 there.
  const int32_t startAnim = p(5);
  // Comes before the boxes because updateBoxes works on the current animation. For the hero it
  // also brings the side effects of setAnim, such as the sound cue and the change time.
  setAnim(actor, startAnim);
  setUpBoxes(actor, p, startAnim);
}
