/*
 * Gives an actor its starting state in two passes: zero all its own fields, then assign those that
 * start otherwise.
 */
#include "game/actors/cActor.h"

#include <cstddef>
#include <cstring>

#include "runtime/core/ObjectManager.h"

KM_INSTANCE_FACTORY(cActor);

void cActor::initFields() {
  // Every field lies after the object's header, in declaration order.
  constexpr size_t first = offsetof(cActor, fx);
  // Starting at fx spares the object header; a field declared before fx would not be cleared.
  std::memset(reinterpret_cast<char*>(this) + first, 0, sizeof(cActor) - first);
}

void cActor::init() {
  Object::init();
  // Must precede the assignments and array allocations below, which it would otherwise wipe to
  // zero and null.
  initFields();
  prevAnim = -1;
  nextAnim = -1;
  anim = -1;
  pathIndex = -1;
  spriteScale = 100;
  scale = 100;
  shadowW = -1;
  shadowH = -1;
  shadowColour = 0x5A000000;
  crateValue = 1;
  hubIds = IntArray::newArray(4);
  hubActors = ObjectArray::newArray(4);
  hubAngles = IntArray::newArray(4);
  hubMode = -1;
  hubState = -1;
  hubTarget = -1;
  hubValue = -1;
  hubSign = 1;
  hubFlagA = true;
  hubFlagB = true;
  hubStep = 5;
  viewDistance = 10;
  viewRange = 1;
  eliteValueE = -1;
  sinkValueA = -1;
}

void* cActor::getInterface(int32_t interfaceId) { return constantInterfaceView(this, interfaceId); }
