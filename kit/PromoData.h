// The promotion screen's resource file, PromoData ("promo.bin", the archive
// entry constant string 7 names). All numbers little-endian:
//
//   n          u16: the number of offset words
//   offsets    n x u32, relative to the data start (2 + 4n)
//   data       entry i is data[offsets[i], offsets[i+1]); n - 1 entries
//
// Inside the entries: u16; blob = u16 length L, then L bytes; string = a
// blob, one byte a character (Latin-1); string list = u16 count, then the
// strings; image = a blob holding a PNG file.
//
//   0  u16 (unused); string (unused); string lists: text-set codes, title
//      keys, list-0 keys, list-1 keys, list-2 keys; u16 extra flag (1 = the
//      extra page exists); string: font format ("wide" = constant 32, the
//      6-byte glyph records; anything else the 4-byte ones)
//   1  one blob per text set, in the order of the codes: u16 B, B bytes of
//      text data, u16 (unused), u16 count, count - 1 u16 end offsets (the
//      last text ends at B); the texts in the encoding constant 54 names
//   2  the glyph strip (image: a palette PNG whose entry 1 is the ink the
//      screen recolours), u16 W (bytes of glyph records), u16 A (highest
//      code), W / (R + 2) records: u16 code, then R metric bytes; narrow
//      (R = 4): x, y, advance, height, one byte each; wide (R = 6): x and y
//      u16, advance, height
//   3  interface images 0-13
//   4  one image per title key
//   5  the catalogue page, then one banner per text set
//   6  one image per list-0 key but the last
//   7  one image per list-1 key but the last
//   8  the default-link (portal) page, then the special banner (shown for the
//      text-set codes constants 55 and 56 name)
//   9  with the extra flag: the extra page
//
// The texts of a set, with T title keys and base = max(T - 1, 0) + 4: slot
// texts 0 .. base (a title page's, the catalogue's, the two lists', the
// portal's), fixed texts base + 1 .. base + 13 (1 the extra page's slot
// text, 2 drawn on the extra page, 7 and 8 the OK and back labels, 9 and 10
// the link button's captions, 13 the confirmation), from base + 14 the
// list-0 captions (room for at least one), then the list-1 captions (the
// same), then one spare text and the reload banner. PromoTexts lays them
// out.
//
// Links are not in the file: they come from the application properties
// (app.jad) under keys that constant strings name. With a link template
// (the property constant 35 names) a page's link is
//   base (property 35; constant 23 in it stands for the page's value)
// and the value comes from a second property, "KEY=value;KEY=value", keys
// the title keys (property constant 37 names), constant 40 for the
// catalogue and constant 22 for the portal page (both property constant 27
// names), list keys (properties constants 42 and 43 name); constant 20 is
// the "=" and constant 21 the ";". Without a template: property
// constant 24 + title key for a title, property constant 41 for the
// catalogue, constant 76 / 77 + constant 30 + key for a list row (the
// list's last key: constant 76 / 77 alone), property constant 38 for the
// default link. A value "none" (constant 17), constant 18 or "0"
// (constant 19), in any case, or an empty one, gives no page. Constant 36
// in the template makes every link carry the text-set code (constants 25,
// 26, 44 and 57 are the pieces appended). data/promo/README.md lists the
// demo's texts of these constants and properties.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kit {

// A palette image: index per pixel, row by row.
struct PaletteImage {
  int32_t width = 0, height = 0;
  std::vector<uint32_t> palette;  // 0xRRGGBB, at most 256
  std::vector<uint8_t> pixels;    // width x height indices
  bool transparentZero = false;   // a tRNS chunk makes entry 0 fully transparent
};
// The PNG file (colour type 3, 8 bits, IHDR, PLTE, tRNS when asked, IDAT,
// IEND). Throws kit::Error for a size that does not match the pixels, an
// empty palette or one over 256 entries, an index past the palette.
std::vector<uint8_t> encodePalettePng(const PaletteImage& image);
// A w x h image in one colour with a border of another (1 pixel wide).
std::vector<uint8_t> plainPng(int32_t w, int32_t h, uint32_t fill, uint32_t border);

struct PromoGlyph {
  uint32_t code = 0;
  uint32_t x = 0, y = 0;  // in the strip
  uint32_t advance = 0;   // also the drawn width
  uint32_t height = 0;
};

struct PromoFont {
  std::vector<uint8_t> strip;  // the PNG of the glyph strip
  bool wide = false;           // 6-byte records (16-bit x and y)
  uint32_t highestCode = 0;    // A; the screen's glyph table holds codes 0 .. A
  std::vector<PromoGlyph> glyphs;
};

// The texts of one text set by their role (see the header comment).
struct PromoTexts {
  std::vector<std::string> slotTexts;     // texts 0 .. base, padded to base + 1
  std::vector<std::string> fixedTexts;    // fixed texts 1 .. 13 (index 0 is fixed text 1)
  std::vector<std::string> list0Captions;
  std::vector<std::string> list1Captions;
  std::string reloadBanner;
  // The set's texts in index order, for `titles` title keys. Throws
  // kit::Error when a list of texts is longer than its room.
  std::vector<std::string> layout(size_t titles) const;
};

struct PromoFile {
  uint32_t unusedNumber = 0;
  std::string unusedName;
  std::vector<std::string> textSetCodes;
  std::vector<std::vector<std::string>> textSets;  // per code: the texts, bytes as stored
  std::vector<std::string> titleKeys, list0Keys, list1Keys, list2Keys;
  uint32_t extraFlag = 0;  // 1: the extra page exists
  std::string fontFormat;  // "wide" (constant 32) for the wide records
  PromoFont font;
  std::vector<std::vector<uint8_t>> interfaceImages;  // 14
  std::vector<std::vector<uint8_t>> titleImages;      // per title key
  std::vector<uint8_t> catalogueImage;
  std::vector<std::vector<uint8_t>> banners;  // per text set
  std::vector<std::vector<uint8_t>> list0Images, list1Images;  // per key but the last
  std::vector<uint8_t> portalImage;
  std::vector<uint8_t> specialBanner;  // empty: none written
  std::vector<uint8_t> extraImage;     // written only with extraFlag == 1
};

// Entries 0-9 of the file (9 only with the extra flag). Throws kit::Error for
// a string, blob or list too long for its u16 length, a glyph code above the
// highest code or metrics too wide for the format.
std::vector<std::vector<uint8_t>> buildPromoEntries(const PromoFile& file);
// The file of these entries: n = entries + 1 offsets.
std::vector<uint8_t> buildPromoFile(const std::vector<std::vector<uint8_t>>& entries);
std::vector<uint8_t> buildPromoData(const PromoFile& file);
// The fields exactly as given, for files the screen must refuse: any n, any
// offsets, then the data.
std::vector<uint8_t> buildPromoFileRaw(uint32_t n, const std::vector<uint32_t>& offsets,
                                       const std::vector<uint8_t>& data);
// One text set's blob content (u16 B, data, u16 0, u16 count, the ends).
std::vector<uint8_t> buildPromoTextSet(const std::vector<std::string>& texts);

// The promotion font cut from a glyph sheet PNG (white ink on transparent
// cells, `columns` cells a row in the order of `chars`, Latin-1): the strip
// is the sheet as a two-colour palette PNG (0 transparent, 1 the ink), each
// glyph its inked columns plus `spacing`; the space is `space` wide. Every
// glyph is `cellHeight` high.
PromoFont promoFontFromSheet(const std::string& sheetPath, const std::u16string& chars,
                             int32_t columns, int32_t cellWidth, int32_t cellHeight,
                             int32_t space, int32_t spacing, bool wide);

// The demo's promotion file from its description (data/promo/promo.json; the
// README beside it).
std::vector<uint8_t> buildPromoDemo(const std::string& descriptionPath);

}  // namespace kit
