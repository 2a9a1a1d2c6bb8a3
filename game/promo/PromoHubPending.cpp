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

// ---- the resource file (PromoHubResources.cpp) ---------------------------------------------
// No file: the set-up finds no slot, so dataReady stays clear.

void PromoHub::setupResources() { call("PromoHub::setupResources"); }
void PromoHub::loadStep(int32_t step) { call("PromoHub::loadStep", {step}); }
bool PromoHub::loadHeader() {
  call("PromoHub::loadHeader");
  return false;
}
ByteArray* PromoHub::readEntry(int32_t i) {
  call("PromoHub::readEntry", {i});
  return nullptr;
}
int32_t PromoHub::readU16(ByteArray*) {
  call("PromoHub::readU16");
  return 0;
}
ByteArray* PromoHub::readBlob(ByteArray*) {
  call("PromoHub::readBlob");
  return nullptr;
}
PromoHub::Image* PromoHub::readImage(ByteArray*) {
  call("PromoHub::readImage");
  return nullptr;
}
ObjectArray* PromoHub::readStringList(ByteArray*) {
  call("PromoHub::readStringList");
  return nullptr;
}
String* PromoHub::getText(int32_t n) {
  call("PromoHub::getText", {n});
  return nullptr;
}
bool PromoHub::isUsableLink(String*, int32_t flags) {
  call("PromoHub::isUsableLink", {flags});
  return false;
}
String* PromoHub::extractLinkValue(String*, String*, String*) {
  call("PromoHub::extractLinkValue");
  return nullptr;
}
void PromoHub::setupTitle(int32_t slot, String*, int32_t flags, String*, String*) {
  call("PromoHub::setupTitle", {slot, flags});
}
void PromoHub::setupList(int32_t list, ObjectArray*, int32_t lastCaptionText, String*) {
  call("PromoHub::setupList", {list, lastCaptionText});
}
void PromoHub::assignTextIndices() { call("PromoHub::assignTextIndices"); }
PromoHub::Image* PromoHub::recolorImage(ByteArray*, int32_t start, int32_t length,
                                        int32_t paletteIndex, int32_t colour) {
  call("PromoHub::recolorImage", {start, length, paletteIndex, colour});
  return nullptr;
}
void PromoHub::unloadResources(bool all) { call("PromoHub::unloadResources", {all ? 1 : 0}); }
void PromoHub::releaseHeader() { call("PromoHub::releaseHeader"); }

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
