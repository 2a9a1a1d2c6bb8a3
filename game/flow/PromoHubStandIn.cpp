// Recorded stand-in (BootStandIns.h) of the promotion screen's seam: each
// routine records its call; the answers are those of a game without a
// promotion file unless a test set others.
#include "game/flow/BootStandIns.h"
#include "game/flow/StandIns.h"
#include "runtime/lang/String.h"

namespace {
PromoHub::StandInAnswers gAnswers;
}

PromoHub::StandInAnswers& PromoHub::standInAnswers() { return gAnswers; }
void PromoHub::resetStandInAnswers() { gAnswers = {}; }

void PromoHub::initialize(VantoKM10*, cGame*, int32_t width, int32_t height, Object* listener) {
  standins::call("PromoHub::initialize", {width, height, listener ? 1 : 0});
}
bool PromoHub::resolveDirectLink() {
  standins::call("PromoHub::resolveDirectLink");
  return gAnswers.directLink;
}
bool PromoHub::dataReady() { return gAnswers.dataReady; }
int32_t PromoHub::countAvailable() {
  standins::call("PromoHub::countAvailable");
  return gAnswers.count;
}
int32_t PromoHub::availability() {
  standins::call("PromoHub::availability");
  return gAnswers.dataReady && gAnswers.count > 0 ? 0 : -1;
}
// The title by its length.
void PromoHub::open(String* title, int32_t item) {
  standins::call("PromoHub::open", {title ? title->length() : -1, item});
}
void PromoHub::openDirectLink() { standins::call("PromoHub::openDirectLink"); }
