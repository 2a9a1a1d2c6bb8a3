// The promotion screen's painting (the loading bar, the pages by kind, the
// lists, the link button's blink, the swinging page arrows, the back
// button) and its touch: the hit test over the controls the last paint laid
// out, and the stylus handlers CTouch calls.
//
// Images that did not load are skipped (and count as 0 x 0); a list whose
// row height comes out 0 draws no rows.
#include <algorithm>
#include <cstdlib>

#include "game/promo/PromoHub.h"
#include "game/promo/PromoHubFont.h"
#include "platform/lcdui/javax_microedition_lcdui_Font.h"
#include "platform/lcdui/javax_microedition_lcdui_Graphics.h"
#include "platform/lcdui/javax_microedition_lcdui_Image.h"
#include "runtime/core/Array.h"
#include "runtime/lang/ConstantStrings.h"
#include "runtime/lang/String.h"
#include "runtime/lang/java_lang_System.h"

using Graphics = javax_microedition_lcdui_Graphics;
using Image = javax_microedition_lcdui_Image;
using promofont::interfaceImage;

namespace {

// drawText's anchor bits.
constexpr int32_t kTextHCentre = 1, kTextVCentre = 2, kTextLeft = 4, kTextTop = 16;
// MIDP image anchors.
constexpr int32_t kCentre = 3, kLeftMiddle = 6, kRightMiddle = 10, kTopCentre = 17,
                  kBottomCentre = 33, kRightBottom = 40;

constexpr int32_t kArrowBlue = 0x00B4EF;
constexpr int32_t kWhite = 0xFFFFFF;

// The link button's rectangle and the list's layout, kept between the
// paint that lays them out and the hit tests of the stylus.
enum LayoutField {
  kButtonX, kButtonY, kButtonW, kButtonH,
  kListX, kListWidth, kListTopY, kRowHeight, kUpArrowY, kDownArrowY,
  kLayoutFields
};

IntArray* layoutWords() {
  IntArray* field = PromoHub::paintLayout;
  if (field == nullptr || field->length < kLayoutFields)
    PromoHub::paintLayout = field = IntArray::newArray(kLayoutFields);
  return field;
}
int32_t layout(int32_t f) { return IntArray::get(layoutWords(), f); }
void setLayout(int32_t f, int32_t v) { IntArray::set(layoutWords(), f, v); }

int32_t widthOf(Image* i) { return i != nullptr ? i->getWidth() : 0; }
int32_t heightOf(Image* i) { return i != nullptr ? i->getHeight() : 0; }

void drawImage(Graphics* g, Image* image, int32_t x, int32_t y, int32_t anchor) {
  if (image != nullptr) g->drawImage(image, x, y, anchor);
}

int32_t nowMs() { return static_cast<int32_t>(java_lang_System::currentTimeMillis() & 0x7FFFFFFF); }

String* textAt(int32_t n) { return PromoHub::getText(n); }

// The measured size of a text (drawText in measure-only mode).
void measure(String* text) {
  PromoHub::measureOnly = true;
  PromoHub::drawText(text, nullptr, PromoHub::layoutWidth, 0, 0, 0);
}

int32_t slotKind(int32_t slot) {
  IntArray* kinds = PromoHub::slotKinds;
  return kinds != nullptr && slot >= 0 && slot < kinds->length ? IntArray::get(kinds, slot) : 0;
}

bool onExtraSlot() { return PromoHub::hasExtraSlot && PromoHub::currentItem == PromoHub::extraSlot; }

// The caption of the link button: fixed text 9, or 10 on a promoted title.
String* linkCaption() {
  return textAt(promofont::fixedText(slotKind(PromoHub::currentItem) == PromoHub::kKindTitle ? 10 : 9));
}

// The row images, captions and keys of the list page.
struct ListRows {
  IntArray* keys = nullptr;      // the key position of each kept row
  IntArray* captions = nullptr;  // the caption text of each key position
  int32_t keyCount = 0;
};
ListRows listRowsOf(int32_t l) {
  ListRows r;
  auto pick = [l](ObjectArray* a) {
    return a != nullptr && l >= 0 && l < a->length ? ObjectArray::get(a, l) : nullptr;
  };
  r.keys = static_cast<IntArray*>(pick(PromoHub::listRowKeys));
  r.captions = static_cast<IntArray*>(pick(PromoHub::listRowTexts));
  if (auto* keys = static_cast<ObjectArray*>(pick(PromoHub::listKeys))) r.keyCount = keys->length;
  return r;
}
int32_t keyOfRow(const ListRows& r, int32_t row) {
  return r.keys != nullptr && row >= 0 && row < r.keys->length ? IntArray::get(r.keys, row) : -1;
}

}  // namespace

void PromoHub::clipToScreen(Graphics* g, int32_t x, int32_t y, int32_t w, int32_t h) {
  g->setClip(std::max(x, 0), std::max(y, 0), std::min<int32_t>(w, layoutWidth), std::min<int32_t>(h, layoutHeight));
}

void PromoHub::paint(Graphics* g) {
  if (pendingLink != nullptr) {
    launchPendingLink();
    return;
  }
  if (g == nullptr || !isOpen) return;
  const int32_t W = layoutWidth, H = layoutHeight;
  clipToScreen(g, 0, 0, W, H);
  if (screenState == kStateLoading) {
    g->setColor(0x000000);
    g->fillRect(0, 0, W, H);
    paintProgress(g, H / 2, W * 3 / 4, loadPosition, loadEnd);
    String* caption = loadingCaption;
    if (caption != nullptr && !caption->trim()->equals(reinterpret_cast<Object*>(
                                  getConstantString(promofont::kConstEmpty)))) {
      g->setColor(kWhite);
      if (systemFont != nullptr) g->setFont(systemFont);
      g->drawString(caption, W / 2, H / 2 - 5, kBottomCentre);
    }
  } else if (screenState == kStateBrowsing) {
    paintPage(g);
    if (nowMs() % 1000 > 500 || pressedZone == kActionLink) paintLinkButton(g);
  }
}

void PromoHub::paintProgress(Graphics* g, int32_t y, int32_t width, int32_t step, int32_t end) {
  const int32_t x = (layoutWidth - width) / 2;
  g->setColor(kWhite);
  g->drawRect(x, y, width, 6);
  if (end <= 0) return;
  g->setColor(0xFF0000);
  g->fillRect(x + 2, y + 2, std::min(step, end) * (width - 4) / end + 1, 3);
}

void PromoHub::paintPage(Graphics* g) {
  const int32_t W = layoutWidth, H = layoutHeight, slot = currentItem;
  layoutLinkButton();
  g->setColor(hasExtraSlot ? 0x000000 : kWhite);
  g->fillRect(0, 0, W, H);
  Image* image = promofont::pageImage(slot);
  Image* image10 = interfaceImage(10);
  const int32_t h = lineHeight;

  if (listMode) {
    paintList(g);
  } else if (onExtraSlot()) {
    drawImage(g, image, W / 2, H * 8 / 100, kTopCentre);
    if (hasExtraSlot) stripIndex = 0;
    drawTextById(promofont::fixedText(2), g, W / 2, H * 60 / 100, kTextHCentre | kTextVCentre);
  } else if (slot == catalogueSlot) {
    int32_t y = H * 5 / 100;
    if (H >= 128) y += heightOf(image10) * 3 / 5;
    const int32_t iw = widthOf(image);
    struct Bar {
      int32_t above, w, h, colour, dx;
    };
    for (const Bar& b : {Bar{220, 3, 54, 0xCCCCCC, 20}, Bar{140, 2, 37, 0xD7D7D7, 14},
                         Bar{100, 1, 26, 0xDCB9B8, 11}})
      if (iw > b.above) {
        g->setColor(b.colour);
        g->fillRect(W / 2 + b.dx, y, b.w, b.h);
        y += b.h;
        break;
      }
    y += heightOf(image);
    drawImage(g, image, W / 2, y, kBottomCentre);
    drawImage(g, catalogueBanner, W / 2 + iw / 2 + 1, y, kRightBottom);
    if (H >= 128) drawImage(g, image10, W / 2, H * 5 / 100, kTopCentre);
    if (catalogueCaption != nullptr && catalogueCaption->length() > 0) {
      const int32_t room = layout(kButtonY) - y;
      stripIndex = 2;
      if (room < 2 * h)
        drawText(catalogueCaption, g, W, W / 2, y + h / 3, kTextTop | kTextHCentre);
      else
        drawText(catalogueCaption, g, W, W / 2, y + room / 2, kTextHCentre | kTextVCentre);
    }
  } else if (slot == portalSlot) {
    const int32_t iw = widthOf(image), ih = heightOf(image);
    const int32_t gw = iw * 70 / 100, gh = ih / 2;
    fillGradient(g, W / 2 - gw / 2, H / 2 - gh / 2, gw, gh, 0xFAD12D, 0xF14615);
    drawImage(g, image, W / 2, H / 2, kCentre);
    if (H >= 128) drawImage(g, image10, W / 2, H * 5 / 100, kTopCentre);
    if (specialBanner != nullptr) {
      drawImage(g, specialBanner, W / 2, H / 2, kCentre);
    } else {
      String* text = textAt(slot);
      measure(text);
      stripIndex = 0;
      drawText(text, g, W, W / 2, H / 2 - measuredHeight / 2, kTextHCentre | kTextTop);
    }
  } else {
    // A title page: the image and the text share the height above the back button.
    String* text = textAt(slot);
    measure(text);
    const int32_t tw = measuredWidth, th = measuredHeight;
    Image* image9 = interfaceImage(9);
    Image* image12 = interfaceImage(12);
    const int32_t a = tw > W - 2 * widthOf(image12)  ? heightOf(image12)
                      : tw > W - 2 * widthOf(image9) ? heightOf(image9)
                                                     : 0;
    const int32_t B = heightOf(image), s = h, G = W < 177 ? 2 : 0;
    int32_t raise = 0;
    int32_t D = std::max(0, H - a - th - B);
    if (G + 2 * s < th && (G + s) / 2 < D / 3) {
      D = std::max(0, H - a - 2 * s - B);
      raise = s / 2;
    }
    D /= 3;
    if (a > 0) {
      int32_t L = std::max(0, H - B - th);
      if (G + 2 * s < th && th - 2 * (G + s) < L / 3) {
        L = std::max(0, H - B - 2 * s);
        raise = s / 2;
      }
      if (th + 2 * (L / 3) + B < H - heightOf(image12)) D = L / 3;
    }
    drawImage(g, image, W / 2, D, kTopCentre);
    if (hasExtraSlot) stripIndex = 0;
    drawText(text, g, W, W / 2, B + 2 * D - raise, kTextHCentre | kTextTop);
  }

  paintSoftKeys(g);

  if (availableCount >= 2) {
    const int32_t o = std::abs((nowMs() / 80) % 8 - 4);
    const bool previousLit = previousArrowFlash || pressedZone == kActionPreviousPage;
    const bool nextLit = nextArrowFlash || pressedZone == kActionNextPage;
    Image* left = interfaceImage(previousLit ? 4 : 5);
    Image* right = interfaceImage(nextLit ? 6 : 7);
    drawImage(g, left, o + widthOf(left) + 1, H / 2, kRightMiddle);
    drawImage(g, right, W - o - widthOf(left) - 1, H / 2, kLeftMiddle);
    arrowFlashCount += (previousLit ? 1 : 0) + (nextLit ? 1 : 0);
    if (arrowFlashCount >= 5) {
      previousArrowFlash = nextArrowFlash = false;
      arrowFlashCount = 0;
    }
  }
}

void PromoHub::paintList(Graphics* g) {
  const int32_t W = layoutWidth, H = layoutHeight;
  int32_t y = H * 5 / 100;
  if (H > 128) {
    Image* image = promofont::pageImage(currentItem);
    drawImage(g, image, W / 2, y, kTopCentre);
    y += heightOf(image);
  }
  String* text = textAt(currentItem);
  stripIndex = 2;
  drawText(text, g, W, W / 2, y, kTextHCentre | kTextTop);
  measure(text);
  const int32_t t = measuredHeight + y;

  const ListRows rows = listRowsOf(listIndex);
  Image* firstRow = promofont::rowImage(listIndex, 0);
  const int32_t r = std::max(2 * lineHeight, heightOf(firstRow));
  setLayout(kRowHeight, r);
  const int32_t L = listLength;
  if (r <= 0) {
    // No line height and no row images: no row can be laid out.
    listRows = 0;
    return;
  }
  const int32_t ra = H * 7 / 100;
  const int32_t S = 2 * (H / 2 - t);
  const int32_t E = H - heightOf(interfaceImage(12)) - 2 - t;
  listRows = L;
  int32_t top;
  if (L > S / r) {
    if (L > E / r) listRows = std::clamp((E - 2 * ra) / r, 0, L);
    top = t + E / 2 - listRows * r / 2;
  } else {
    top = t + S / 2 - L * r / 2;
  }
  setLayout(kListTopY, top);

  if (listRows < L) {
    if (listCursor > 0) {
      drawArrow(g, W / 2, top - ra, ra, pressedZone == kActionUp ? kArrowBlue : kWhite, true, false);
      setLayout(kUpArrowY, top - ra);
    }
    if (listCursor < L - 1) {
      drawArrow(g, W / 2, top + listRows * r + ra, ra,
                pressedZone == kActionDown ? kArrowBlue : kWhite, true, true);
      setLayout(kDownArrowY, top + listRows * r);
    }
  }

  const int32_t w5 = widthOf(interfaceImage(5));
  const int32_t width = W - 3 * w5 - (W > H ? w5 / 2 : 0);
  const int32_t x = W / 2 - width / 2, e = W / 100;
  setLayout(kListWidth, width);
  setLayout(kListX, x);
  for (int32_t k = 0; k < listRows && listTop + k < L; ++k) {
    const int32_t key = keyOfRow(rows, listTop + k);
    const int32_t cy = top + r / 2 + 1 + k * r;
    drawImage(g, promofont::rowImage(listIndex, key), x + e, cy, kLeftMiddle);
    if (rows.captions == nullptr || key < 0 || key >= rows.captions->length) continue;
    if (key == rows.keyCount - 1) stripIndex = 2;
    drawTextById(IntArray::get(rows.captions, key), g, x + 2 * e + widthOf(firstRow), cy,
                 kTextLeft | kTextVCentre);
  }
  g->setColor(0xFC7704);
  g->drawRect(x, top + r * (listCursor - listTop), width, r);
}

void PromoHub::drawArrow(Graphics* g, int32_t x, int32_t y, int32_t size, int32_t colour,
                         bool vertical, bool down) {
  const int32_t c = size % 2 == 0 ? (size - 1) / 2 : size / 2;
  const int32_t d = down ? -1 : 1;
  g->setColor(kArrowBlue);
  if (vertical) {
    g->fillTriangle(x, y, x - c, y + d * c, x + c, y + d * c);
    g->setColor(colour);
    g->fillTriangle(x, y + d, x - c + 2, y + d * (c - 1), x + c - 2, y + d * (c - 1));
  } else {
    g->fillTriangle(x, y, x - d * c, y - c, x - d * c, y + c);
    g->setColor(colour);
    g->fillTriangle(x - d, y, x - d * (c - 1), y - c + 2, x - d * (c - 1), y + c - 2);
  }
}

void PromoHub::layoutLinkButton() {
  const int32_t W = layoutWidth, H = layoutHeight, slot = currentItem;
  measure(linkCaption());
  const int32_t tw = measuredWidth, th = measuredHeight;
  const int32_t a = promofont::advance(' ');
  const int32_t hs = getGlyphMetric(' ', promofont::metricIndex(promofont::kHeight));
  const int32_t height = th + hs / 3 + ((hs / 3 + 2 * th) % 2 != 0 ? 1 : 0);
  const int32_t width = tw + a / 2;
  setLayout(kButtonW, width);
  setLayout(kButtonH, height);
  setLayout(kButtonX, W / 2 - width / 2);
  if (onExtraSlot())
    setLayout(kButtonY, H * 80 / 100);
  else if (slotKind(slot) == kKindTitle)
    setLayout(kButtonY, H / 2 - height / 2);
  else if (slot == catalogueSlot || slot == portalSlot)
    setLayout(kButtonY, H * 93 / 100 - height / 2);
}

void PromoHub::paintLinkButton(Graphics* g) {
  if (!hasLinkButton) return;
  const int32_t x = layout(kButtonX), y = layout(kButtonY);
  const int32_t w = layout(kButtonW), h = layout(kButtonH);
  int32_t fill = hasExtraSlot ? 0xFF7F00 : 0xCF0900;
  if (pressedZone == kActionLink) {
    g->setColor(0xDE9C00);
    g->drawRect(x - 2, y - 2, w + 3, h + 4);
    g->drawRect(x - 1, y - 1, w + 1, h + 2);
    fill = 0x5800F2;
  }
  g->setColor(fill);
  g->fillRect(x, y, w, h + 1);
  stripIndex = 0;
  drawText(linkCaption(), g, layoutWidth, layoutWidth / 2, y + h / 2, kTextHCentre | kTextVCentre);
}

void PromoHub::paintSoftKeys(Graphics* g) {
  if (hasListener) return;
  const int32_t W = layoutWidth, H = layoutHeight;
  Image* back = interfaceImage(12);
  drawImage(g, pressedZone == kActionBack ? interfaceImage(13) : back, W - softKeyMarginRight,
            H - softKeyMarginRight, kRightBottom);
  Image* icon = interfaceImage(8);
  drawImage(g, icon, W + widthOf(icon) / 2 - widthOf(back) / 2 - softKeyMarginRight,
            H - softKeyMarginRight + heightOf(interfaceImage(9)) / 2 - heightOf(back) / 2 - 2,
            kRightBottom);
}

void PromoHub::fillTranslucent(Graphics* g, int32_t x, int32_t y, int32_t w, int32_t h,
                               int32_t argb) {
  w = std::min<int32_t>(w, layoutWidth);
  h = std::min<int32_t>(h, layoutHeight);
  if (w <= 0 || h <= 0) return;
  IntArray* block = IntArray::newArray(w * h);
  std::fill_n(block->elements(), w * h, argb);
  g->drawRGB(block, 0, w, x, y, w, h, true);
}

void PromoHub::fillGradient(Graphics* g, int32_t x, int32_t y, int32_t w, int32_t h, int32_t top,
                            int32_t bottom) {
  if (h <= 0) return;
  const int32_t end = std::min<int32_t>(y + h, layoutHeight);
  const int32_t right = std::min<int32_t>(x + w, layoutWidth);
  auto channel = [h](int32_t from, int32_t to, int32_t shift, int32_t i) {
    const int32_t a = from >> shift & 0xFF, b = to >> shift & 0xFF;
    return (a + i * (b - a) / h) << shift;
  };
  for (int32_t i = 0; y + i < end; ++i) {
    g->setColor(channel(top, bottom, 16, i) | channel(top, bottom, 8, i) | channel(top, bottom, 0, i));
    g->drawLine(x, y + i, right, y + i);
  }
}

// ---- touch ----------------------------------------------------------------------------------

int32_t PromoHub::hitTest(int32_t x, int32_t y) {
  if (x <= 0 || y <= 0 || screenState == kStateLoading || !isOpen) return kActionNone;
  const int32_t W = layoutWidth, H = layoutHeight;
  Image* image12 = interfaceImage(12);
  if (listMode) {
    const int32_t e = W / 100, lx = layout(kListX), lw = layout(kListWidth);
    const int32_t top = layout(kListTopY), r = layout(kRowHeight);
    if (lx + 3 * e < x && x < lx + lw - 3 * e) {
      for (int32_t v = 0; v < listRows && listTop + v < listLength; ++v) {
        if (top + v * r < y && y < top + (v + 1) * r) {
          if (listTop + v == listCursor) return kActionSelect;
          listCursor = listTop + v;
          return kActionNone;
        }
      }
      const int32_t w12 = widthOf(image12);
      if (listRows < listLength && w12 * 3 / 2 + 2 < x && x < W - w12 * 3 / 2 + 2) {
        const int32_t d = widthOf(interfaceImage(5)) + widthOf(promofont::rowImage(listIndex, 0)) +
                          e + H * 5 / 100;
        auto near = [&](int32_t arrowY) { return arrowY - (d - 1) / 2 < y && y < arrowY + d - 1; };
        if (listCursor > 0 && near(layout(kUpArrowY))) return kActionUp;
        if (listCursor < listLength - 1 && near(layout(kDownArrowY))) return kActionDown;
      }
    }
  } else {
    const int32_t bx = layout(kButtonX), by = layout(kButtonY);
    if (bx < x && x < bx + layout(kButtonW) && by < y && y < by + layout(kButtonH))
      return kActionLink;
  }
  Image* image7 = interfaceImage(7);
  const int32_t l = widthOf(image7), h = heightOf(image7);
  if (H / 2 - h < y && y < H / 2 + h) {
    if (0 < x && x < 2 * l) return kActionPreviousPage;
    if (W - 2 * l < x && x < W + l) return kActionNextPage;
  }
  if (hasListener) return kActionNone;
  Image* image13 = interfaceImage(13);
  const int32_t w13 = widthOf(image13), h13 = heightOf(image13);
  if (H - 2 * h13 <= y && y <= H) {
    if (2 < x && x < 2 + 2 * w13) return kActionNone;
    if (W - 2 * w13 - 2 < x && x < W - 2) return kActionBack;
  }
  return kActionNone;
}

void PromoHub::pointerPressed(int32_t x, int32_t y) {
  const int32_t code = hitTest(x, y);
  if (code != kActionNone) pressedZone = code;
}

void PromoHub::pointerDragged(int32_t x, int32_t y) {
  action = kActionNone;
  pressedZone = 0;
  pointerPressed(x, y);
}

void PromoHub::pointerReleased(int32_t x, int32_t y) {
  const int32_t code = hitTest(x, y);
  if (code != kActionNone) {
    action = code;
    touchActionPending = true;
  }
  pressedZone = 0;
}
