// Stand-ins of the promotion screen (PromoHub.h).
#include "game/promo/PromoHub.h"

namespace {

PromoHub::StandInAnswers answers;
PromoHub::CallRecorder recorder = nullptr;

void call(const char* routine, std::initializer_list<int64_t> args = {}) {
  if (recorder) recorder(routine, args);
}

}  // namespace

void PromoHub::setCallRecorder(CallRecorder r) { recorder = r; }

PromoHub::StandInAnswers& PromoHub::standInAnswers() { return answers; }

void PromoHub::resetStandInAnswers() { answers = StandInAnswers{}; }

void PromoHub::initialize(Object*, Object*, int32_t width, int32_t height, Object* listener) {
  call("PromoHub::initialize", {width, height, listener ? 1 : 0});
}

bool PromoHub::resolveDirectLink() {
  call("PromoHub::resolveDirectLink");
  if (answers.directLink) directLinkFound = true;
  return answers.directLink;
}

int32_t PromoHub::countAvailable() {
  call("PromoHub::countAvailable");
  return answers.slotsAvailable;
}

int32_t PromoHub::availability() {
  call("PromoHub::availability");
  return dataReady && countAvailable() > 0 ? 0 : -1;
}

void PromoHub::open(String*, int32_t index) {
  call("PromoHub::open", {index});
  touchActionPending = true;
  action = kActionNone;
  pressedZone = 0;
  directLinkMode = false;
  // No text set: the screen does not open; no slot is available.
  currentItem = -1;
}

void PromoHub::openDirectLink() {
  call("PromoHub::openDirectLink");
  directLinkMode = true;
}

int32_t PromoHub::hitTest(int32_t x, int32_t y) {
  call("PromoHub::hitTest", {x, y});
  if (x <= 0 || y <= 0 || !isOpen || screenState == 0) return 0;
  return answers.zoneHit;
}

bool PromoHub::update(int32_t act) {
  call("PromoHub::update", {act});
  if (directLinkMode) return !directLinkFound || screenState == 4;
  if (!dataReady) return true;
  return answers.closes;
}

void PromoHub::paint(javax_microedition_lcdui_Graphics*) { call("PromoHub::paint"); }
