// The promotion screen's text and painting tests: a small font and a loaded
// screen made in memory (no resource file), on the 800 x 480 layout.
//
// The font is narrow (4-byte records, codes 0-127): capitals advance 10,
// the space 4, '|' 2, the backslash 6, '\n' 7, characters 0 and 1 5, every
// other code 8; all are 12 high. Each glyph's cell in the strip (16 x 12 at
// x = (code % 16) * 16, y = (code / 16) * 12) is filled with glyphColour.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/promo/PromoHub.h"
#include "platform/lcdui/javax_microedition_lcdui_Graphics.h"
#include "platform/lcdui/javax_microedition_lcdui_Image.h"
#include "runtime/core/Array.h"
#include "runtime/lang/String.h"

namespace gametest {

using PromoImage = javax_microedition_lcdui_Image;

inline int32_t promoAdvance(int32_t code) {
  if (code >= 'A' && code <= 'Z') return 10;
  switch (code) {
    case ' ': return 4;
    case '|': return 2;
    case '\\': return 6;
    case '\n': return 7;
    case 0:
    case 1: return 5;
    default: return 8;
  }
}
// The colour of a glyph's cell: survives the 16-bit pixels.
inline uint32_t glyphColour(int32_t code) {
  const uint32_t c = static_cast<uint32_t>(code);
  return (c & 31) << 19 | (c >> 5 & 7) << 13 | 0x40u;
}

inline String* promoText(const std::u16string& s) {
  return String::fromUnits(reinterpret_cast<const uint16_t*>(s.data()), static_cast<int32_t>(s.size()));
}
inline std::u16string unitsOf(String* s) {
  if (s == nullptr) return u"<null>";
  return std::u16string(reinterpret_cast<const char16_t*>(s->units()), s->length());
}
inline std::string narrow(const std::u16string& s) {
  std::string out;
  for (char16_t c : s) out += c == '\n' ? std::string("\\n") : c < 128 ? std::string(1, static_cast<char>(c)) : "?";
  return out;
}

// A plain image of one colour.
inline PromoImage* plainImage(int32_t w, int32_t h, uint32_t colour) {
  PromoImage* image = PromoImage::createImage(w, h);
  javax_microedition_lcdui_Graphics* g = image->getGraphics();
  g->setColor(static_cast<int32_t>(colour));
  g->fillRect(0, 0, w, h);
  return image;
}

// Installs the font: glyph table, strips (all three the same picture),
// line height 12 and letter spacing -1; the layout 800 x 480.
inline void installPromoFont(int32_t spacing = -1) {
  constexpr int32_t kCodes = 128;
  ByteArray* table = ByteArray::newArray(kCodes * 4);
  for (int32_t c = 0; c < kCodes; ++c) {
    ByteArray::set(table, c * 4 + 0, static_cast<int8_t>((c % 16) * 16));
    ByteArray::set(table, c * 4 + 1, static_cast<int8_t>((c / 16) * 12));
    ByteArray::set(table, c * 4 + 2, static_cast<int8_t>(promoAdvance(c)));
    ByteArray::set(table, c * 4 + 3, 12);
  }
  PromoHub::glyphTable = table;
  PromoHub::fontWide = false;
  PromoHub::lineHeight = 12;
  PromoHub::letterSpacing = spacing;
  PromoImage* strip = PromoImage::createImage(256, 96);
  javax_microedition_lcdui_Graphics* g = strip->getGraphics();
  for (int32_t c = 0; c < kCodes; ++c) {
    g->setColor(static_cast<int32_t>(glyphColour(c)));
    g->fillRect((c % 16) * 16, (c / 16) * 12, 16, 12);
  }
  ObjectArray* strips = ObjectArray::newArray(3);
  for (int32_t i = 0; i < 3; ++i) ObjectArray::set(strips, i, strip);
  PromoHub::glyphStrips = strips;
  PromoHub::stripIndex = 1;
  PromoHub::layoutWidth = 800;
  PromoHub::layoutHeight = 480;
  PromoHub::lineWidths = IntArray::newArray(10);
}

// The measured size of a text.
struct Measured {
  int32_t width, height;
  bool operator==(const Measured& o) const { return width == o.width && height == o.height; }
};
inline Measured measurePromoText(const std::u16string& text) {
  PromoHub::measureOnly = true;
  PromoHub::drawText(promoText(text), nullptr, 800, 0, 0, 0);
  return {PromoHub::measuredWidth, PromoHub::measuredHeight};
}

}  // namespace gametest

namespace gametest {

// A loaded screen with one promoted title: slots 0 the title (kind 4), 1
// the catalogue, 2 list page 0 (`list0Keys` keys, every one a row), 3 list
// page 1 (2 keys), 4 the portal page; text base 4. Interface images: 4-7
// the page arrows 20 x 40, 8 the back icon 16 x 16, 9 40 x 30, 10 the list
// pages' image 120 x 40, 11 the last row's image 30 x 30, 12 and 13 the
// back button 60 x 40, the others 10 x 10. The screen is open and browsing
// the title page.
struct PromoScreen {
  int32_t list0Keys = 3;

  static constexpr int32_t kTitle = 0, kCatalogue = 1, kListA = 2, kListB = 3, kPortal = 4;
  static constexpr int32_t kBase = 4;

  int32_t list0Caption(int32_t key) const { return kBase + 14 + key; }
  int32_t list1Caption(int32_t key) const { return kBase + 14 + list0Keys + key; }

  void install() const {
    installPromoFont();
    ObjectArray* interface = ObjectArray::newArray(14);
    for (int32_t i = 0; i < 14; ++i) {
      int32_t w = 10, h = 10;
      if (i >= 4 && i <= 7) w = 20, h = 40;
      if (i == 8) w = h = 16;
      if (i == 9) w = 40, h = 30;
      if (i == 10) w = 120, h = 40;
      if (i == 11) w = h = 30;
      if (i == 12 || i == 13) w = 60, h = 40;
      ObjectArray::set(interface, i, plainImage(w, h, 0x208040u + static_cast<uint32_t>(i) * 0x080808u));
    }
    PromoHub::interfaceImages = interface;

    ObjectArray* pages = ObjectArray::newArray(5);
    ObjectArray::set(pages, kTitle, plainImage(200, 150, 0x3060A0));
    ObjectArray::set(pages, kCatalogue, plainImage(240, 120, 0x60A030));
    ObjectArray::set(pages, kListA, ObjectArray::get(interface, 10));
    ObjectArray::set(pages, kListB, ObjectArray::get(interface, 10));
    ObjectArray::set(pages, kPortal, plainImage(300, 160, 0xA03060));
    PromoHub::pageImages = pages;
    PromoHub::catalogueBanner = plainImage(60, 20, 0x101080);
    PromoHub::specialBanner = nullptr;
    PromoHub::catalogueCaption = nullptr;

    const int32_t keys[2] = {list0Keys, 2};
    ObjectArray* keyLists = ObjectArray::newArray(3);
    ObjectArray* rowImages = ObjectArray::newArray(3);
    ObjectArray* rowKeys = ObjectArray::newArray(2);
    ObjectArray* rowTexts = ObjectArray::newArray(2);
    IntArray* counts = IntArray::newArray(3);
    for (int32_t l = 0; l < 3; ++l) {
      const int32_t n = l < 2 ? keys[l] : 0;
      ObjectArray* names = ObjectArray::newArray(n);
      ObjectArray* images = ObjectArray::newArray(n);
      for (int32_t k = 0; k < n; ++k) {
        ObjectArray::set(names, k, String::fromCString(("key" + std::to_string(k)).c_str()));
        ObjectArray::set(images, k, k == n - 1 ? ObjectArray::get(interface, 11)
                                               : plainImage(30, 30, 0x204060u + static_cast<uint32_t>(k) * 0x100000u));
      }
      ObjectArray::set(keyLists, l, names);
      ObjectArray::set(rowImages, l, images);
      if (l == 2) continue;
      IntArray* kept = IntArray::newArray(n);
      IntArray* captions = IntArray::newArray(n);
      for (int32_t k = 0; k < n; ++k) {
        IntArray::set(kept, k, k);
        IntArray::set(captions, k, l == 0 ? list0Caption(k) : list1Caption(k));
      }
      ObjectArray::set(rowKeys, l, kept);
      ObjectArray::set(rowTexts, l, captions);
      IntArray::set(counts, l, n);
    }
    PromoHub::listKeys = keyLists;
    PromoHub::listRowImages = rowImages;
    PromoHub::listRowKeys = rowKeys;
    PromoHub::listRowTexts = rowTexts;
    PromoHub::listCounts = counts;

    const int32_t textCount = list1Caption(2) + 2;
    ObjectArray* texts = ObjectArray::newArray(textCount);
    auto text = [&](int32_t i, const char* s) { ObjectArray::set(texts, i, String::fromCString(s)); };
    text(kTitle, "KESTRELMOOR RETURNS\nA NEW QUEST");
    text(kCatalogue, "THE CATALOGUE");
    text(kListA, "MORE GAMES");
    text(kListB, "ALSO FROM US");
    text(kPortal, "OUR PORTAL");
    text(kBase + 9, "GET IT");
    text(kBase + 10, "BUY NOW");
    for (int32_t k = 0; k < list0Keys; ++k) text(list0Caption(k), ("ROW " + std::to_string(k)).c_str());
    for (int32_t k = 0; k < 2; ++k) text(list1Caption(k), ("ALSO " + std::to_string(k)).c_str());
    PromoHub::texts = texts;
    IntArray* indices = IntArray::newArray(4);
    IntArray::set(indices, 0, kBase);
    IntArray::set(indices, 1, list0Caption(0));
    IntArray::set(indices, 2, list1Caption(0));
    IntArray::set(indices, 3, textCount - 1);
    PromoHub::textIndices = indices;

    IntArray* kinds = IntArray::newArray(5);
    IntArray::set(kinds, kTitle, PromoHub::kKindTitle);
    PromoHub::slotKinds = kinds;
    PromoHub::slotCount = 5;
    PromoHub::availableCount = 5;
    PromoHub::catalogueSlot = kCatalogue;
    PromoHub::listSlotA = kListA;
    PromoHub::listSlotB = kListB;
    PromoHub::portalSlot = kPortal;
    PromoHub::extraSlot = -1;
    PromoHub::hasExtraSlot = false;
    PromoHub::hasListener = false;
    PromoHub::isOpen = true;
    PromoHub::dataReady = true;
    PromoHub::directLinkMode = false;
    PromoHub::screenState = PromoHub::kStateBrowsing;
    PromoHub::pressedZone = 0;
    PromoHub::action = 0;
    PromoHub::touchActionPending = false;
    PromoHub::pendingLink = nullptr;
    show(kTitle);
  }

  // The page of a slot, as preparePage leaves it.
  void show(int32_t slot) const {
    PromoHub::currentItem = PromoHub::pageSlot = slot;
    PromoHub::listMode = slot == kListA || slot == kListB;
    PromoHub::listIndex = slot == kListB ? 1 : 0;
    PromoHub::listLength = slot == kListA ? list0Keys : slot == kListB ? 2 : 0;
    PromoHub::listCursor = PromoHub::listTop = 0;
    PromoHub::hasLinkButton = !PromoHub::listMode;
    PromoHub::linkButtonText = slot == kTitle ? 10 : 9;
  }
};

}  // namespace gametest
