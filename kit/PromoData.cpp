/*
 * Builds the promotion data file: a table of offsets followed by entries that hold keys, texts, a
 * bitmap font and PNG images. buildPromoDemo reads a JSON description, fills a PromoFile from it
 * and the files it names, and hands that to buildPromoData, which makes the entries and then joins
 * them. Images are drawn as palette indices and packed by encodePalettePng; the font strip takes
 * the same route from a sheet. Image lists carry no count, so their lengths have to follow from
 * elsewhere, such as the keys in entry 0.
 */
#include "kit/PromoData.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>

#include "kit/Bytes.h"
#include "kit/SpriteBuilder.h"

namespace kit {

namespace {

using nlohmann::json;

// buildPromoEntries insists on exactly this many, since entry 3 holds no count. Its error text
// spells the number out, so change both together.
constexpr size_t kInterfaceImages = 14;

// One PNG chunk. The length counts the data alone, while the CRC runs over type and data, which is
// why the two are joined in body first. type must point to at least four characters.
void chunk(ByteWriter& w, const char* type, const std::vector<uint8_t>& data) {
  w.be32(static_cast<uint32_t>(data.size()));
  std::vector<uint8_t> body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  w.bytes(body);
  w.be32(static_cast<uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
}

// Checks before narrowing, so a value too large stops the build instead of losing its high bits;
// what names the field in the message.
void u16(ByteWriter& w, size_t v, const std::string& what) {
  if (v > 0xFFFF) throw Error(what + " is over 65535 (" + std::to_string(v) + ")");
  w.le16(static_cast<uint32_t>(v));
}

void blob(ByteWriter& w, const std::vector<uint8_t>& data, const std::string& what) {
  u16(w, data.size(), what + "'s length");
  w.bytes(data);
}

void string(ByteWriter& w, const std::string& s, const std::string& what) {
  blob(w, std::vector<uint8_t>(s.begin(), s.end()), what);
}

void stringList(ByteWriter& w, const std::vector<std::string>& list, const std::string& what) {
  u16(w, list.size(), what + "'s count");
  for (const std::string& s : list) string(w, s, what);
}

// Writes no count in front, unlike stringList; the index in the message tells which image was too
// large.
void images(ByteWriter& w, const std::vector<std::vector<uint8_t>>& list, const std::string& what) {
  for (size_t i = 0; i < list.size(); ++i) blob(w, list[i], what + " " + std::to_string(i));
}

}  // namespace

std::vector<uint8_t> encodePalettePng(const PaletteImage& image) {
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<size_t>(image.width) * image.height)
    throw Error("palette PNG: the pixels do not match the size");
  if (image.palette.empty() || image.palette.size() > 256)
    throw Error("palette PNG: " + std::to_string(image.palette.size()) + " palette entries");
  for (uint8_t p : image.pixels)
    if (p >= image.palette.size()) throw Error("palette PNG: index past the palette");
  ByteWriter w;
  const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  w.bytes(signature, sizeof signature);
  ByteWriter ihdr;
  ihdr.be32(static_cast<uint32_t>(image.width));
  ihdr.be32(static_cast<uint32_t>(image.height));
  ihdr.u8(8);  // bit depth
  ihdr.u8(3);  // palette
  ihdr.u8(0);
  ihdr.u8(0);
  ihdr.u8(0);
  chunk(w, "IHDR", ihdr.data());
  std::vector<uint8_t> plte;
  for (uint32_t c : image.palette) {
    plte.push_back(static_cast<uint8_t>(c >> 16));
    plte.push_back(static_cast<uint8_t>(c >> 8));
    plte.push_back(static_cast<uint8_t>(c));
  }
  chunk(w, "PLTE", plte);
  // PNG wants tRNS after PLTE and before IDAT. The single byte is the alpha of palette entry 0;
  // entries without one stay opaque.
  if (image.transparentZero) chunk(w, "tRNS", {0});
  std::vector<uint8_t> raw;
  raw.reserve(image.pixels.size() + image.height);
  for (int32_t y = 0; y < image.height; ++y) {
    raw.push_back(0);  // filter: none
    auto row = image.pixels.begin() + static_cast<ptrdiff_t>(y) * image.width;
    raw.insert(raw.end(), row, row + image.width);
  }
  // packedSize goes in as the buffer's capacity and comes back as the length used, so the buffer
  // is trimmed to it afterwards.
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> packed(packedSize);
  if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK)
    throw Error("palette PNG: zlib failed");
  packed.resize(packedSize);
  chunk(w, "IDAT", packed);
  chunk(w, "IEND", {});
  return w.take();
}

std::vector<uint8_t> plainPng(int32_t w, int32_t h, uint32_t fill, uint32_t border) {
  PaletteImage img{w, h, {fill, border}, std::vector<uint8_t>(static_cast<size_t>(w) * h, 0), false};
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      if (x == 0 || y == 0 || x == w - 1 || y == h - 1) img.pixels[static_cast<size_t>(y) * w + x] = 1;
  return encodePalettePng(img);
}

std::vector<std::string> PromoTexts::layout(size_t titles) const {
  // The highest slot index. With 3 titles it is 6, so 7 slots come first; 0 titles and 1 title
  // both give 4.
  const size_t base = std::max<size_t>(titles, 1) - 1 + 4;
  if (slotTexts.size() > base + 1) throw Error("promotion texts: more slot texts than slots");
  if (fixedTexts.size() > 13) throw Error("promotion texts: more than 13 fixed texts");
  std::vector<std::string> out(slotTexts);
  // Missing slots become empty strings, so the texts after them keep their places: with 3 titles,
  // fixed text 1 lands at 7 and the list-0 captions begin at 20.
  out.resize(base + 1);
  for (size_t k = 0; k < 13; ++k) out.push_back(k < fixedTexts.size() ? fixedTexts[k] : "");
  auto captions = [&](const std::vector<std::string>& list) {
    // An empty caption list still adds one empty string, so each list takes at least one place.
    for (size_t i = 0; i < std::max<size_t>(list.size(), 1); ++i) out.push_back(i < list.size() ? list[i] : "");
  };
  captions(list0Captions);
  captions(list1Captions);
  out.push_back("");
  out.push_back(reloadBanner);
  return out;
}

// Joins the texts and stores where each ends. "ab", "c" and "" give length 3, the bytes abc, 0,
// count 3, then 2 and 3; the last end is left out because it equals the data length.
std::vector<uint8_t> buildPromoTextSet(const std::vector<std::string>& texts) {
  std::string data;
  std::vector<size_t> ends;
  for (const std::string& t : texts) {
    data += t;
    ends.push_back(data.size());
  }
  ByteWriter w;
  u16(w, data.size(), "a text set's data");
  w.bytes(data.data(), data.size());
  w.le16(0);
  u16(w, texts.size(), "a text set's count");
  for (size_t i = 0; i + 1 < ends.size(); ++i) w.le16(static_cast<uint32_t>(ends[i]));
  return w.take();
}

// An entry's number is its place in this sequence, so the blocks must not be reordered: 0 keys and
// codes, 1 text sets, 2 font, 3 interface images, 4 titles, 5 catalogue and banners, 6 and 7 list
// rows, 8 portal, 9 the extra image.
std::vector<std::vector<uint8_t>> buildPromoEntries(const PromoFile& f) {
  std::vector<std::vector<uint8_t>> entries;
  {
    ByteWriter w;
    u16(w, f.unusedNumber, "entry 0's first number");
    string(w, f.unusedName, "entry 0's name");
    stringList(w, f.textSetCodes, "the text-set codes");
    stringList(w, f.titleKeys, "the title keys");
    stringList(w, f.list0Keys, "the list-0 keys");
    stringList(w, f.list1Keys, "the list-1 keys");
    stringList(w, f.list2Keys, "the list-2 keys");
    u16(w, f.extraFlag, "the extra flag");
    string(w, f.fontFormat, "the font format");
    entries.push_back(w.take());
  }
  {
    ByteWriter w;
    // A text set has an inner length for its characters; this outer one also covers the count and
    // the ends, so it reaches the 16-bit limit first.
    for (size_t i = 0; i < f.textSets.size(); ++i)
      blob(w, buildPromoTextSet(f.textSets[i]), "text set " + std::to_string(i));
    entries.push_back(w.take());
  }
  {
    ByteWriter w;
    blob(w, f.font.strip, "the glyph strip");
    const size_t record = f.font.wide ? 6 : 4;
    // Given in bytes, with 2 for each glyph's code: a narrow record takes 6 and a wide one 8, so
    // 10 narrow glyphs give 60.
    u16(w, f.font.glyphs.size() * (record + 2), "the glyph records' size");
    u16(w, f.font.highestCode, "the highest glyph code");
    for (const PromoGlyph& g : f.font.glyphs) {
      if (g.code > f.font.highestCode)
        throw Error("glyph " + std::to_string(g.code) + " is above the highest code");
      // Fits 16 bits without its own check, as it is no higher than highestCode, which u16 has
      // passed.
      w.le16(g.code);
      const uint32_t xyMax = f.font.wide ? 0xFFFF : 0xFF;
      // A narrow font stores x and y in one byte each, so its glyphs must start within the strip's
      // first 256 columns and rows.
      if (g.x > xyMax || g.y > xyMax || g.advance > 0xFF || g.height > 0xFF)
        throw Error("glyph " + std::to_string(g.code) + "'s metrics do not fit the format");
      if (f.font.wide) {
        w.le16(g.x);
        w.le16(g.y);
      } else {
        w.u8(g.x);
        w.u8(g.y);
      }
      w.u8(g.advance);
      w.u8(g.height);
    }
    entries.push_back(w.take());
  }
  {
    if (f.interfaceImages.size() != kInterfaceImages)
      throw Error("the promotion file needs 14 interface images, not " +
                  std::to_string(f.interfaceImages.size()));
    ByteWriter w;
    images(w, f.interfaceImages, "interface image");
    entries.push_back(w.take());
  }
  {
    ByteWriter w;
    images(w, f.titleImages, "title image");
    entries.push_back(w.take());
  }
  {
    ByteWriter w;
    blob(w, f.catalogueImage, "the catalogue image");
    images(w, f.banners, "banner");
    entries.push_back(w.take());
  }
  for (const auto* list : {&f.list0Images, &f.list1Images}) {
    ByteWriter w;
    images(w, *list, "list row image");
    entries.push_back(w.take());
  }
  {
    ByteWriter w;
    blob(w, f.portalImage, "the portal image");
    // Left out altogether when empty, not written as a zero length, so the entry then ends after
    // the portal image.
    if (!f.specialBanner.empty()) blob(w, f.specialBanner, "the special banner");
    entries.push_back(w.take());
  }
  // Any other flag value drops extraImage, even when it is set.
  if (f.extraFlag == 1) {
    ByteWriter w;
    blob(w, f.extraImage, "the extra image");
    entries.push_back(w.take());
  }
  return entries;
}

// Writes what it is given without comparing n to the offsets or the offsets to the data;
// buildPromoFile makes them agree.
std::vector<uint8_t> buildPromoFileRaw(uint32_t n, const std::vector<uint32_t>& offsets,
                                       const std::vector<uint8_t>& data) {
  ByteWriter w;
  w.le16(n);
  for (uint32_t o : offsets) w.le32(o);
  w.bytes(data);
  return w.take();
}

std::vector<uint8_t> buildPromoFile(const std::vector<std::vector<uint8_t>>& entries) {
  if (entries.size() + 1 > 0xFFFF) throw Error("too many promotion entries");
  // Offsets count from the end of the table, not from the file's start. Entries of 5 and 3 bytes
  // give 0, 5, 8 and n = 3: one more offset than entries, the last closing the final entry.
  std::vector<uint32_t> offsets{0};
  std::vector<uint8_t> data;
  for (const auto& e : entries) {
    data.insert(data.end(), e.begin(), e.end());
    if (data.size() > 0xFFFFFFFFu) throw Error("the promotion file is too large");
    offsets.push_back(static_cast<uint32_t>(data.size()));
  }
  return buildPromoFileRaw(static_cast<uint32_t>(offsets.size()), offsets, data);
}

std::vector<uint8_t> buildPromoData(const PromoFile& file) {
  return buildPromoFile(buildPromoEntries(file));
}

PromoFont promoFontFromSheet(const std::string& sheetPath, const std::u16string& chars,
                             int32_t columns, int32_t cellWidth, int32_t cellHeight,
                             int32_t space, int32_t spacing, bool wide) {
  const ArgbImage sheet = readPng(sheetPath);
  PaletteImage strip{sheet.width, sheet.height, {0x000000, 0xFFFFFF},
                     std::vector<uint8_t>(sheet.pixels.size(), 0), true};
  // Alpha alone decides: 0x80 or more becomes white index 1, the rest transparent index 0. The
  // sheet's colours are dropped.
  for (size_t i = 0; i < sheet.pixels.size(); ++i) strip.pixels[i] = (sheet.pixels[i] >> 24) >= 0x80 ? 1 : 0;
  PromoFont font;
  font.strip = encodePalettePng(strip);
  font.wide = wide;
  // The space points at an empty corner: the cell after the last glyph.
  const int32_t blank = static_cast<int32_t>(chars.size()) + 1;
  font.glyphs.push_back({32, static_cast<uint32_t>((blank % columns) * cellWidth),
                         static_cast<uint32_t>((blank / columns) * cellHeight),
                         static_cast<uint32_t>(space), static_cast<uint32_t>(cellHeight)});
  uint32_t highest = 32;
  for (size_t i = 0; i < chars.size(); ++i) {
    const int32_t cx = static_cast<int32_t>(i % columns) * cellWidth;
    const int32_t cy = static_cast<int32_t>(i / columns) * cellHeight;
    if (cx + cellWidth > sheet.width || cy + cellHeight > sheet.height)
      throw Error(sheetPath + ": no cell for character " + std::to_string(i));
    // Starts inverted so that the first inked pixel sets both ends; right still below 0 means a
    // blank cell, which is then treated as one column wide.
    int32_t left = cellWidth, right = -1;
    for (int32_t y = 0; y < cellHeight; ++y)
      for (int32_t x = 0; x < cellWidth; ++x)
        if (strip.pixels[static_cast<size_t>(cy + y) * sheet.width + cx + x]) {
          left = std::min(left, x);
          right = std::max(right, x);
        }
    if (right < 0) left = right = 0;
    // Ink width plus spacing, cut at the cell's right edge. In a 12-pixel cell with spacing 1, ink
    // 2..8 gives 8, but ink 2..11 gives 10 rather than 11.
    const int32_t advance = std::min(right - left + 1 + spacing, cellWidth - left);
    const uint32_t code = chars[i];
    if (code > 0xFF) throw Error(sheetPath + ": character " + std::to_string(code) + " is not Latin-1");
    font.glyphs.push_back({code, static_cast<uint32_t>(cx + left), static_cast<uint32_t>(cy),
                           static_cast<uint32_t>(advance), static_cast<uint32_t>(cellHeight)});
    highest = std::max(highest, code);
  }
  font.highestCode = highest;
  return font;
}

// ---- the demo's description ---------------------------------------------------------

namespace {

uint32_t colourOf(const json& v) {
  const std::string s = v.get<std::string>();
  if (s.size() != 7 || s[0] != '#') throw Error("colour \"" + s + "\" is not #RRGGBB");
  return static_cast<uint32_t>(std::strtoul(s.c_str() + 1, nullptr, 16));
}

// An image of the description: {"w", "h", "fill", "border", "mark"}; marks:
// "left" and "right" (an arrow head on a transparent ground), "cross",
// "stripes".
std::vector<uint8_t> imageOf(const json& d) {
  const int32_t w = d.at("w").get<int32_t>(), h = d.at("h").get<int32_t>();
  // The limit also keeps the products below, such as x * h, well inside 32 bits.
  if (w <= 0 || h <= 0 || w > 1024 || h > 1024) throw Error("image size out of range");
  const std::string mark = d.value("mark", "");
  PaletteImage img{w, h, {colourOf(d.at("fill")), colourOf(d.value("border", d.at("fill")))},
                   std::vector<uint8_t>(static_cast<size_t>(w) * h, 0), false};
  auto at = [&](int32_t x, int32_t y) -> uint8_t& { return img.pixels[static_cast<size_t>(y) * w + x]; };
  if (mark == "left" || mark == "right") {
    // Shifts the fill to index 1 and the border to 2, freeing 0 for the transparent ground.
    img.palette.insert(img.palette.begin(), 0x000000);
    img.transparentZero = true;
    for (int32_t y = 0; y < h; ++y) {
      // The row's length. For w 8 and h 5 the rows are 2, 5, 8, 5, 2 long; the division rounds
      // down, so none is empty.
      const int32_t reach = w - std::abs(2 * y - (h - 1)) * w / h;  // tip at the middle row
      for (int32_t x = 0; x < reach; ++x) {
        // "left" pushes each row against the right side, so the tip points left.
        const int32_t px = mark == "left" ? w - reach + x : x;
        at(px, y) = (x == 0 || x == reach - 1) ? 2 : 1;
      }
    }
    return encodePalettePng(img);
  }
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      bool edge = x < 2 || y < 2 || x >= w - 2 || y >= h - 2;
      // A pixel is near a diagonal when x * h and y * w almost agree, which avoids dividing. In a
      // square image this reduces to |x - y| < 2, a line three pixels wide.
      if (mark == "cross") edge = edge || std::abs(x * h - y * w) < 2 * std::max(w, h) ||
                                  std::abs((w - 1 - x) * h - y * w) < 2 * std::max(w, h);
      // Diagonal bands: x + y from 0 to 11 is drawn, 12 to 47 is not, and this repeats every 48.
      if (mark == "stripes") edge = edge || ((x + y) / 12) % 4 == 0;
      at(x, y) = edge ? 1 : 0;
    }
  return encodePalettePng(img);
}

std::vector<std::vector<uint8_t>> imagesOf(const json& list) {
  std::vector<std::vector<uint8_t>> out;
  for (const json& d : list) out.push_back(imageOf(d));
  return out;
}

std::string textFile(const std::string& path) {
  const std::vector<uint8_t> b = readFile(path);
  return std::string(b.begin(), b.end());
}

// A text-set file: "slot N: text", "fixed N: text" (1-13), "list0 N: text",
// "list1 N: text", "reload: text"; '#' starts a comment line; "\n" in a text
// stands for a line feed.
PromoTexts textsOf(const std::string& path) {
  PromoTexts t;
  std::istringstream in(textFile(path));
  std::string line;
  for (int n = 1; std::getline(in, line); ++n) {
    if (line.empty() || line[0] == '#') continue;
    const std::string where = path + " line " + std::to_string(n);
    const size_t colon = line.find(':');
    if (colon == std::string::npos) throw Error(where + ": no colon");
    std::istringstream head(line.substr(0, colon));
    std::string role;
    int index = -1;
    // "reload" has no number, and index then stays -1; put turns that down for the roles that need
    // one.
    head >> role >> index;
    std::string text = line.substr(colon + 1);
    if (!text.empty() && text[0] == ' ') text.erase(0, 1);
    for (size_t p; (p = text.find("\\n")) != std::string::npos;) text.replace(p, 2, "\n");
    auto put = [&](std::vector<std::string>& v, int i) {
      if (i < 0 || i > 200) throw Error(where + ": index out of range");
      // Skipped numbers become empty texts, and a repeated one replaces the earlier text.
      if (static_cast<int>(v.size()) <= i) v.resize(i + 1);
      v[i] = text;
    };
    // The file counts fixed texts from 1, the vector from 0. A fixed number outside 1..13 fails
    // its condition and ends in the unknown-text error.
    if (role == "slot") put(t.slotTexts, index);
    else if (role == "fixed" && index >= 1 && index <= 13) put(t.fixedTexts, index - 1);
    else if (role == "list0") put(t.list0Captions, index);
    else if (role == "list1") put(t.list1Captions, index);
    else if (role == "reload") t.reloadBanner = text;
    else throw Error(where + ": unknown text \"" + role + "\"");
  }
  return t;
}

}  // namespace

std::vector<uint8_t> buildPromoDemo(const std::string& descriptionPath) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::path(descriptionPath).parent_path();
  // Files named in the description are looked up from its own folder, not from the working
  // directory.
  auto rel = [&](const std::string& p) { return (folder / p).string(); };
  try {
    const json d = json::parse(textFile(descriptionPath));
    PromoFile f;
    f.unusedName = d.value("name", "");
    auto keys = [&](const char* name) { return d.value(name, std::vector<std::string>{}); };
    f.titleKeys = keys("titles");
    f.list0Keys = keys("list0");
    f.list1Keys = keys("list1");
    f.list2Keys = keys("list2");
    f.extraFlag = d.value("extra", 0u);
    for (const json& s : d.at("textSets")) {
      f.textSetCodes.push_back(s.at("code").get<std::string>());
      // layout needs the title count, so the title keys must have been read by now.
      f.textSets.push_back(textsOf(rel(s.at("texts").get<std::string>())).layout(f.titleKeys.size()));
    }
    const json& font = d.at("font");
    std::u16string chars;
    {
      std::istringstream in(textFile(rel(font.at("chars").get<std::string>())));
      for (std::string line; std::getline(in, line);) {
        // A '#' wanted as a glyph must not be first on its line.
        if (line.empty() || line[0] == '#') continue;
        for (unsigned char c : line) chars.push_back(c);  // ASCII lines
      }
    }
    const bool wide = font.value("wide", false);
    f.font = promoFontFromSheet(rel(font.at("sheet").get<std::string>()), chars,
                                font.at("columns").get<int32_t>(), font.at("cell")[0].get<int32_t>(),
                                font.at("cell")[1].get<int32_t>(), font.at("space").get<int32_t>(),
                                font.at("spacing").get<int32_t>(), wide);
    f.fontFormat = wide ? "wide" : "narrow";
    const json& im = d.at("images");
    f.interfaceImages = imagesOf(im.at("interface"));
    f.titleImages = imagesOf(im.at("titles"));
    f.catalogueImage = imageOf(im.at("catalogue"));
    f.banners = imagesOf(im.at("banners"));
    f.list0Images = imagesOf(im.at("list0"));
    f.list1Images = imagesOf(im.at("list1"));
    f.portalImage = imageOf(im.at("portal"));
    if (im.contains("special")) f.specialBanner = imageOf(im.at("special"));
    if (im.contains("extra")) f.extraImage = imageOf(im.at("extra"));
    // Image lists are written without counts, so a mismatch would not show in the file; these
    // checks tie each list to its keys or codes.
    if (f.titleImages.size() != f.titleKeys.size()) throw Error("one title image per title key");
    if (f.banners.size() != f.textSetCodes.size()) throw Error("one banner per text set");
    // 3 keys need 2 images; no key or 1 key needs none.
    if (f.list0Images.size() + 1 != std::max<size_t>(f.list0Keys.size(), 1) ||
        f.list1Images.size() + 1 != std::max<size_t>(f.list1Keys.size(), 1))
      throw Error("one list image per list key but the last");
    return buildPromoData(f);
  } catch (const json::exception& e) {
    // JSON errors leave as Error too, so callers handle one type and see which description failed.
    throw Error(descriptionPath + ": " + e.what());
  } catch (const Error& e) {
    throw Error(descriptionPath + ": " + e.what());
  }
}

}  // namespace kit
