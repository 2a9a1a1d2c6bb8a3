/*
 * Turns a JSON description and the PNG sheets it names into a Sprite model, and reads and writes
 * the PNG images themselves. One Builder gathers the result: module rectangles are cut from the
 * sheets and become palette indexes, while palette 0 grows as new colours appear. The sheets,
 * encoding and palette format must be in place before the modules, since indexing depends on them.
 * Alternative palettes are derived from the finished palette 0, and the layout step comes last
 * because it measures frames and picks field widths from the complete content.
 */
#include "kit/SpriteBuilder.h"

#include <png.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_map>

#include "kit/Bytes.h"

namespace kit {

using nlohmann::json;

// ---- PNG ----------------------------------------------------------------------------------------

ArgbImage readPng(const std::string& path) {
  // libpng's simplified API wants the struct zeroed and its version set before the first call.
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str()))
    throw Error("cannot read " + path + ": " + png.message);
  png.format = PNG_FORMAT_BGRA;  // little-endian words 0xAARRGGBB
  ArgbImage out;
  out.width = static_cast<int32_t>(png.width);
  out.height = static_cast<int32_t>(png.height);
  // One 32-bit word per pixel, rows packed without gaps, which is what the row stride of 0 passed
  // below means.
  out.pixels.resize(static_cast<size_t>(png.width) * png.height);
  if (!png_image_finish_read(&png, nullptr, out.pixels.data(), 0, nullptr)) {
    png_image_free(&png);
    throw Error("cannot decode " + path + ": " + png.message);
  }
  return out;
}

// Checks the pixel count first, because libpng reads width * height words from the buffer and
// would run past a shorter one: a 3 x 2 image needs exactly 6.
void writePng(const std::string& path, const ArgbImage& image) {
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height))
    throw Error("writePng: the pixels do not match the size");
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_BGRA;
  if (!png_image_write_to_file(&png, path.c_str(), 0, image.pixels.data(), 0, nullptr))
    throw Error("cannot write " + path + ": " + png.message);
}

// ---- the description ---------------------------------------------------------------------------

namespace {

// Being noreturn lets colourOf and codeOf end in a call to it without returning a value.
[[noreturn]] void fail(const std::string& what) { throw Error("sprite description: " + what); }

// Takes an integer or a hex string with an optional # or 0x prefix. The alpha is part of the value
// and is not filled in: "#FF0000" has alpha 0, opaque red is "#FFFF0000".
uint32_t colourOf(const json& v, const std::string& where) {
  if (v.is_number_integer()) return static_cast<uint32_t>(v.get<int64_t>());
  if (v.is_string()) {
    std::string s = v.get<std::string>();
    if (s.rfind("#", 0) == 0)
      s = s.substr(1);
    else if (s.rfind("0x", 0) == 0 || s.rfind("0X", 0) == 0)
      s = s.substr(2);
    char* end = nullptr;
    const unsigned long long c = std::strtoull(s.c_str(), &end, 16);
    // An empty string would parse as 0, and end stops at the first character that is no hex digit,
    // so both are checked; "#12G" is refused.
    if (!s.empty() && *end == 0 && c <= 0xFFFFFFFFull) return static_cast<uint32_t>(c);
  }
  fail(where + ": " + v.dump() + " is not a colour");
}

// A missing key gives the fallback, but a present value must be an integer: 3.0 is refused. The
// value is read as 64 bits so that 2147483648 is reported instead of being cut.
int32_t intOf(const json& object, const char* key, int32_t fallback) {
  if (!object.contains(key)) return fallback;
  const json& v = object.at(key);
  if (!v.is_number_integer()) fail(std::string(key) + ": " + v.dump() + " is not a whole number");
  const int64_t n = v.get<int64_t>();
  if (n < INT32_MIN || n > INT32_MAX) fail(std::string(key) + ": " + v.dump() + " is too large");
  return static_cast<int32_t>(n);
}

// Looks a name up in the given table. Numbers and "0x" strings pass without a check against it, so
// a description can also use codes the table lacks.
int32_t codeOf(const json& v, const std::map<std::string, int32_t>& names, const char* what) {
  if (v.is_number_integer()) return static_cast<int32_t>(v.get<int64_t>());
  if (v.is_string()) {
    const std::string s = v.get<std::string>();
    if (auto it = names.find(s); it != names.end()) return it->second;
    if (s.rfind("0x", 0) == 0) return static_cast<int32_t>(std::strtol(s.c_str() + 2, nullptr, 16));
  }
  fail(std::string(what) + ": unknown " + v.dump());
}

const std::map<std::string, int32_t> kEncodings = {
    {"bits1", kEncode1Bit}, {"bits2", kEncode2Bit},     {"bits4", kEncode4Bit},
    {"bytes", kEncode8Bit}, {"runs", kEncodeRuns},      {"packets", kEncodePackets},
    {"masked", kEncodeMasked}, {"alpha", kEncodeAlpha}};
const std::map<std::string, int32_t> kFormats = {
    {"8888", kPalette8888}, {"4444", kPalette4444}, {"5515", kPalette5515}, {"6505", kPalette6505}};
const std::map<std::string, int32_t> kKinds = {
    {"image", kModuleImage},          {"rect", kModuleRectOutline},
    {"fillRect", kModuleRectFilled},  {"arc", kModuleArcOutline},
    {"fillArc", kModuleArcFilled},    {"box", kModuleEmptyBox},
    {"triangle", kModuleTriangleOutline}, {"fillTriangle", kModuleTriangleFilled}};

// Stands in for every fully transparent pixel, whatever colour the sheet hides beneath it, so such
// pixels share one palette entry.
constexpr uint32_t kKey = 0x00FF00FF;

// The ranges of the narrow s8 and u8 fields; layout() picks the wide form of a section once a
// value falls outside them.
bool fitsByte(int64_t v) { return v >= INT8_MIN && v <= INT8_MAX; }
bool fitsUByte(int64_t v) { return v >= 0 && v <= 0xFF; }

struct Builder {
  Sprite sprite;
  std::vector<ArgbImage> sheets;
  std::vector<uint32_t> palette;  // palette 0
  // Quantised colour to its position in palette; index() extends both together, so they must stay
  // in step.
  std::unordered_map<uint32_t, uint8_t> indexOf;
  // Set when the encoding is kEncodeAlpha: alpha then travels per pixel in the module, and the
  // palette holds opaque colours only.
  bool perPixelAlpha = false;

  // The palette index of a sheet pixel, its colour added on first sight.
  uint8_t index(uint32_t argb, const std::string& where) {
    uint32_t c = (argb >> 24) == 0 ? kKey : argb;
    if (perPixelAlpha) c = (c & 0x00FFFFFFu) | 0xFF000000u;
    // Quantising before the lookup gives colours that the format cannot tell apart a single entry,
    // and makes the entries comparable with the quantised colours in palettes().
    c = quantizeColour(sprite.paletteFormat, c);
    if (auto it = indexOf.find(c); it != indexOf.end()) return it->second;
    // Indexes are one byte, so 256 entries (0 to 255) is the limit. Colours already known are
    // found above and still work when the palette is full.
    if (palette.size() == 256) fail(where + ": more than 256 colours");
    indexOf.emplace(c, static_cast<uint8_t>(palette.size()));
    palette.push_back(c);
    return static_cast<uint8_t>(palette.size() - 1);
  }

  // Needs mod.w and mod.h to be set already. Pixels are appended row by row, the order
  // SpriteModule expects.
  void imageModule(const json& m, SpriteModule& mod, const std::string& where) {
    const int32_t sheet = intOf(m, "sheet", 0);
    if (sheet < 0 || static_cast<size_t>(sheet) >= sheets.size())
      fail(where + ": no sheet " + std::to_string(sheet));
    const ArgbImage& img = sheets[static_cast<size_t>(sheet)];
    const int32_t x = intOf(m, "x", 0), y = intOf(m, "y", 0);
    // Added as 64 bits, since x = 2147483647 with w = 1 would overflow 32. A width or height of 0
    // passes and leaves the module without pixels.
    if (x < 0 || y < 0 || mod.w < 0 || mod.h < 0 || int64_t{x} + mod.w > img.width ||
        int64_t{y} + mod.h > img.height)
      fail(where + ": the rectangle leaves sheet " + std::to_string(sheet));
    for (int32_t row = 0; row < mod.h; ++row)
      for (int32_t col = 0; col < mod.w; ++col) {
        const uint32_t p = img.pixels[static_cast<size_t>(y + row) * img.width + (x + col)];
        mod.pixels.push_back(index(p, where));
        if (perPixelAlpha) mod.alpha.push_back(static_cast<uint8_t>(p >> 24));
      }
  }

  void modules(const json& list) {
    for (size_t i = 0; i < list.size(); ++i) {
      const json& m = list.at(i);
      const std::string where = "module " + std::to_string(i);
      SpriteModule mod;
      mod.code = static_cast<uint8_t>(
          codeOf(m.value("kind", json("image")), kKinds, "module kind"));
      mod.w = intOf(m, "w", 0);
      mod.h = intOf(m, "h", 0);
      if (m.contains("colour")) mod.colour = colourOf(m.at("colour"), where);
      switch (mod.code) {
        case kModuleImage:
          imageModule(m, mod, where);
          break;
        case kModuleArcOutline:
        case kModuleArcFilled:
          mod.params = {intOf(m, "start", 0), intOf(m, "arc", 360)};
          break;
        case kModuleTriangleOutline:
        case kModuleTriangleFilled: {
          const json& p = m.at("points");
          if (!p.is_array() || p.size() != 4) fail(where + ": points are x1, y1, x2, y2");
          for (const json& v : p) mod.params.push_back(v.get<int32_t>());
          // Triangles are stored by their points alone; clearing the size keeps a stray "w" of 300
          // from making layout() choose kWideModules.
          mod.w = mod.h = 0;
          break;
        }
        default:
          break;
      }
      sprite.modules.push_back(std::move(mod));
    }
  }

  void frames(const json& list) {
    for (size_t f = 0; f < list.size(); ++f) {
      const json& fr = list.at(f);
      std::vector<SpriteFModule> parts;
      for (const json& p : fr.value("parts", json::array())) {
        SpriteFModule fm;
        const bool nested = p.contains("frame");
        fm.index = intOf(p, nested ? "frame" : "module", 0);
        fm.x = intOf(p, "x", 0);
        fm.y = intOf(p, "y", 0);
        // Only the transform bits come from the description. Bit 4 follows from the "frame" key,
        // and bits 6-7 stay clear for the index bits the writer adds: flags 0x45 on a module part
        // become 0x05.
        fm.flags = static_cast<uint8_t>((intOf(p, "flags", 0) & 0x0F) | (nested ? 0x10 : 0));
        if (p.contains("palette")) {
          fm.palette = static_cast<uint8_t>(intOf(p, "palette", 0));
          // The flag holds for the whole sprite, so one part with a palette gives every frame
          // module a palette byte, 0 where none was named.
          sprite.flags |= Sprite::kFModulePalettes;
        }
        parts.push_back(fm);
      }
      std::vector<SpriteRect> rects;
      for (const json& r : fr.value("rects", json::array())) {
        if (!r.is_array() || r.size() != 4)
          fail("frame " + std::to_string(f) + ": a rectangle is [x, y, w, h]");
        rects.push_back({r[0].get<int32_t>(), r[1].get<int32_t>(), r[2].get<int32_t>(),
                         r[3].get<int32_t>()});
      }
      sprite.addFrame(parts, rects);
    }
  }

  void animations(const json& list) {
    for (const json& a : list) {
      std::vector<SpriteAFrame> parts;
      for (const json& p : a.value("frames", json::array()))
        parts.push_back({intOf(p, "frame", 0), intOf(p, "time", 1), intOf(p, "x", 0),
                         intOf(p, "y", 0), static_cast<uint8_t>(intOf(p, "flags", 0) & 0x0F)});
      sprite.addAnimation(parts);
    }
  }

  // The layout flags the content needs, and the stored frame bounds.
  void layout() {
    // Flags are only ever added here, so those given in the description stay set even if the
    // content would fit without them.
    Sprite& s = sprite;
    bool wideFrames = false, wideAFrames = false;
    // A length up to 32767 fits the short form. At twice the pixel count, 100 x 100 needs about
    // 20000 bytes and stays short; anything larger gets kLongLengths.
    for (const SpriteModule& m : s.modules) {
      if (!fitsUByte(m.w) || !fitsUByte(m.h)) s.flags |= Sprite::kWideModules;
      // No encoding writes more than about twice the pixel count.
      if (static_cast<int64_t>(m.w) * m.h > 10000) s.flags |= Sprite::kLongLengths;
    }
    for (const SpriteFModule& fm : s.fmodules)
      wideFrames = wideFrames || !fitsByte(fm.x) || !fitsByte(fm.y);
    for (const SpriteRect& r : s.rects)
      wideFrames = wideFrames || !fitsByte(r.x) || !fitsByte(r.y) || !fitsUByte(r.w) || !fitsUByte(r.h);
    if (!s.rects.empty()) s.flags |= Sprite::kFrameRects;
    for (const SpriteAFrame& af : s.aframes) wideAFrames = wideAFrames || !fitsByte(af.x) || !fitsByte(af.y);
    if (wideAFrames) s.flags |= Sprite::kWideAFrames;
    if (!(s.flags & Sprite::kMeasureBounds)) {
      for (size_t f = 0; f < s.frames.size(); ++f) {
        const SpriteBox b = measureFrame(s, static_cast<int32_t>(f));
        // An empty frame keeps the inverted start values, INT32_MAX as minimum and INT32_MIN as
        // maximum; subtracting those would give no usable size.
        if (b.minX > b.maxX) {
          s.frames[f].bounds = {-1, -1, 1, 1};  // what the game measures for an empty frame
          continue;
        }
        // The box holds edges, the bounds a size: minX -10 and maxX 30 become x -10, width 40.
        const SpriteRect r{static_cast<int32_t>(b.minX), static_cast<int32_t>(b.minY),
                           static_cast<int32_t>(b.maxX - b.minX), static_cast<int32_t>(b.maxY - b.minY)};
        wideFrames = wideFrames || !fitsByte(r.x) || !fitsByte(r.y) || !fitsUByte(r.w) || !fitsUByte(r.h);
        s.frames[f].bounds = r;
      }
    }
    // Set only after the loop, because stored bounds share their field width with the frame
    // modules and rectangles and may be the first to need the wide form.
    if (wideFrames) s.flags |= Sprite::kWideFrames;
    if (!s.modules.empty()) s.flags |= Sprite::kImageBlock;
  }

  // Entry 0 of the list is not read, as palette 0 comes from the pixels. Each later entry maps old
  // colours to new ones on a copy of palette 0, so the palettes keep equal sizes and the pixel
  // indexes fit them all.
  void palettes(const json& list) {
    // Without image pixels a single kKey entry keeps palette 0 from being empty.
    sprite.palettes.push_back(palette.empty() ? std::vector<uint32_t>{kKey} : palette);
    for (size_t p = 1; p < list.size(); ++p) {
      std::vector<uint32_t> pal = sprite.palettes[0];
      for (const auto& [from, to] : list.at(p).items()) {
        const uint32_t f = quantizeColour(sprite.paletteFormat, colourOf(json(from), "palette"));
        const uint32_t t = quantizeColour(sprite.paletteFormat, colourOf(to, "palette"));
        for (uint32_t& c : pal)
          if (c == f) c = t;
      }
      sprite.palettes.push_back(pal);
    }
  }
};

}  // namespace

// Sheet paths are taken relative to folder. JSON errors, such as bad syntax, a wrong type or a
// triangle without "points", are rethrown as Error, so callers have one type to catch.
Sprite buildSpriteFromText(const std::string& text, const std::string& folder) {
  try {
    const json d = json::parse(text);
    Builder b;
    for (const json& sheet : d.value("sheets", json::array()))
      b.sheets.push_back(readPng((std::filesystem::path(folder) / sheet.get<std::string>()).string()));
    b.sprite.encoding = static_cast<uint16_t>(codeOf(d.value("encoding", json("bytes")), kEncodings, "encoding"));
    b.sprite.paletteFormat = static_cast<uint16_t>(codeOf(d.value("paletteFormat", json("8888")), kFormats, "palette format"));
    // Must precede modules(), where index() and imageModule() read it.
    b.perPixelAlpha = b.sprite.encoding == kEncodeAlpha;
    b.sprite.flags = static_cast<uint32_t>(intOf(d, "flags", 0));
    if (d.value("measureBounds", false)) b.sprite.flags |= Sprite::kMeasureBounds;
    b.modules(d.value("modules", json::array()));
    b.frames(d.value("frames", json::array()));
    b.animations(d.value("animations", json::array()));
    b.palettes(d.value("palettes", json::array({json::object()})));
    b.layout();
    return b.sprite;
  } catch (const json::exception& e) {
    throw Error(std::string("sprite description: ") + e.what());
  }
}

// Sheets are looked up beside the description file, not in the working directory.
Sprite buildSprite(const std::string& path) {
  const std::vector<uint8_t> text = readFile(path);
  return buildSpriteFromText(std::string(text.begin(), text.end()),
                             std::filesystem::path(path).parent_path().string());
}

}  // namespace kit
