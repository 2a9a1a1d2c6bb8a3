// Recorded stand-ins of the promotion screen's routines that are not built
// yet (PromoHub.h): each records its call ("PromoHub::<name> ...") and
// answers what a missing promotion file gives (false, 0, null), changing
// nothing. A block goes when its family's file defines the routines.
#include "game/promo/PromoHub.h"

namespace {

PromoHub::StandInAnswers answers;

void call(const char* routine, std::initializer_list<int64_t> args = {}) {
  PromoHub::recordCall(routine, args);
}

}  // namespace

PromoHub::StandInAnswers& PromoHub::standInAnswers() { return answers; }

void PromoHub::resetStandInAnswers() { answers = StandInAnswers{}; }

// ---- text, painting and touch (PromoHubText.cpp, PromoHubPaint.cpp) ------------------------
// No font: nothing is measured or drawn.

int32_t PromoHub::getGlyphMetric(int32_t code, int32_t metric) {
  call("PromoHub::getGlyphMetric", {code, metric});
  return 0;
}
void PromoHub::drawText(String*, Graphics*, int32_t width, int32_t x, int32_t y, int32_t anchor) {
  call("PromoHub::drawText", {width, x, y, anchor});
}
void PromoHub::drawTextById(int32_t n, Graphics*, int32_t x, int32_t y, int32_t anchor) {
  call("PromoHub::drawTextById", {n, x, y, anchor});
}
ShortArray* PromoHub::computeLineBreaks(String*, int32_t limit, bool useBreaks) {
  call("PromoHub::computeLineBreaks", {limit, useBreaks ? 1 : 0});
  return nullptr;
}
String* PromoHub::insertBreakMarks(String*) {
  call("PromoHub::insertBreakMarks");
  return nullptr;
}
String* PromoHub::stripBreakChars(String*) {
  call("PromoHub::stripBreakChars");
  return nullptr;
}
String* PromoHub::wrapText(String*, int32_t width, int32_t maxLines, bool useBreaks) {
  call("PromoHub::wrapText", {width, maxLines, useBreaks ? 1 : 0});
  return nullptr;
}
void PromoHub::prepareTexts() { call("PromoHub::prepareTexts"); }
void PromoHub::layoutCatalogueCaption() { call("PromoHub::layoutCatalogueCaption"); }

// The driver's part of paint stays with the real one: a pending link is
// opened instead of drawing.
void PromoHub::paint(Graphics*) {
  call("PromoHub::paint");
  if (pendingLink.get()) launchPendingLink();
}
void PromoHub::paintPage(Graphics*) { call("PromoHub::paintPage"); }
void PromoHub::paintList(Graphics*) { call("PromoHub::paintList"); }
void PromoHub::layoutLinkButton() { call("PromoHub::layoutLinkButton"); }
void PromoHub::paintLinkButton(Graphics*) { call("PromoHub::paintLinkButton"); }
void PromoHub::paintSoftKeys(Graphics*) { call("PromoHub::paintSoftKeys"); }
void PromoHub::paintProgress(Graphics*, int32_t y, int32_t width, int32_t step, int32_t end) {
  call("PromoHub::paintProgress", {y, width, step, end});
}
void PromoHub::drawArrow(Graphics*, int32_t x, int32_t y, int32_t size, int32_t colour,
                         bool vertical, bool down) {
  call("PromoHub::drawArrow", {x, y, size, colour, vertical ? 1 : 0, down ? 1 : 0});
}
void PromoHub::fillTranslucent(Graphics*, int32_t x, int32_t y, int32_t w, int32_t h,
                               int32_t argb) {
  call("PromoHub::fillTranslucent", {x, y, w, h, argb});
}
void PromoHub::fillGradient(Graphics*, int32_t x, int32_t y, int32_t w, int32_t h, int32_t top,
                            int32_t bottom) {
  call("PromoHub::fillGradient", {x, y, w, h, top, bottom});
}
void PromoHub::clipToScreen(Graphics*, int32_t x, int32_t y, int32_t w, int32_t h) {
  call("PromoHub::clipToScreen", {x, y, w, h});
}
int32_t PromoHub::hitTest(int32_t x, int32_t y) {
  call("PromoHub::hitTest", {x, y});
  if (x <= 0 || y <= 0 || !isOpen || screenState == 0) return 0;
  return answers.zoneHit;
}
void PromoHub::pointerPressed(int32_t x, int32_t y) { call("PromoHub::pointerPressed", {x, y}); }
void PromoHub::pointerDragged(int32_t x, int32_t y) { call("PromoHub::pointerDragged", {x, y}); }
void PromoHub::pointerReleased(int32_t x, int32_t y) { call("PromoHub::pointerReleased", {x, y}); }
