// Stand-ins of the touch input (see StandIns.h).
#include "game/flow/CTouch.h"

#include "game/flow/StandIns.h"

namespace {

CTouch::StandInAnswers answers;

bool zoneBit(uint32_t bits, int32_t zone) {
  return zone >= 0 && zone < 32 && ((bits >> zone) & 1u) != 0;
}

}  // namespace

Object* CTouch::getInstance(cGame*) {
  standins::call("CTouch::getInstance");
  return nullptr;
}

void CTouch::update(Object*) { standins::call("CTouch::update"); }

int32_t CTouch::getJoystickKey() {
  standins::call("CTouch::getJoystickKey");
  return answers.joystickKey;
}

bool CTouch::isZoneShown(int32_t zone) {
  standins::call("CTouch::isZoneShown", {zone});
  return zoneBit(answers.shownZones, zone);
}

bool CTouch::isZonePressed(int32_t zone) {
  standins::call("CTouch::isZonePressed", {zone});
  return zoneBit(answers.pressedZones, zone);
}

bool CTouch::isDialogueLayout() {
  standins::call("CTouch::isDialogueLayout");
  return answers.dialogueLayout;
}

CTouch::StandInAnswers& CTouch::standInAnswers() { return answers; }

void CTouch::resetStandInAnswers() { answers = StandInAnswers{}; }
