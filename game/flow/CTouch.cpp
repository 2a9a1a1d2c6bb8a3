// Stand-ins of the touch input (see StandIns.h).
#include "game/flow/CTouch.h"

#include "game/flow/StandIns.h"

Object* CTouch::getInstance(cGame*) {
  standins::call("CTouch::getInstance");
  return nullptr;
}

void CTouch::update(Object*) { standins::call("CTouch::update"); }

bool CTouch::isZonePressed(int32_t zone) {
  standins::call("CTouch::isZonePressed", {zone});
  return false;
}
