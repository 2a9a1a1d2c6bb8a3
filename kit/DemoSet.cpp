/*
 * Builds the demo data set from a source folder and lays it out as the files of an archive.
 * loadDemoSet runs a Loader, which reads the constants and the application properties and then
 * follows archive.txt line by line, turning each line into pack entries or a loose file. Fonts and
 * the hero take one more step: their tables are rewritten as the JSON sprite description that
 * buildSpriteFromText accepts. demoArchiveFiles then encodes the constants and properties, splits
 * the packs into files and sorts everything by name. Bad input mostly surfaces as kit::Error, with
 * file and line added on the way up.
 */
#include "kit/DemoSet.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <sstream>

#include "kit/Amr.h"
#include "kit/AsciiMap.h"
#include "kit/Bytes.h"
#include "kit/Constants.h"
#include "kit/Cutscene.h"
#include "kit/ModifiedUtf8.h"
#include "kit/ObjectList.h"
#include "kit/PromoData.h"
#include "kit/Smf.h"
#include "kit/SpriteBuilder.h"
#include "kit/TextPack.h"
#include "kit/TypedArray.h"
#include "kit/Wav.h"

namespace kit {

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// A "* sounds" line fills exactly the entries 0 to 63, and each needs a recipe.
constexpr int kSoundSlots = 64;
constexpr int kCharBuckets = 16;
// Character i of the list is frame 3 + i. buildCharacterMap writes these numbers and
// buildFontSprite adds its frames in the same order, so the two have to change together.
constexpr int kFirstGlyphFrame = 3;  // frame 0 metrics, 1 missing characters, 2 space

std::string textOf(const std::string& path) {
  const std::vector<uint8_t> b = readFile(path);
  return std::string(b.begin(), b.end());
}

std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// Decimal only, and the whole word has to be used up: "12x" and "5 " fail, as does a value too
// large for int. where goes in front of the message.
int toInt(const std::string& s, const std::string& where) {
  size_t used = 0;
  int v = 0;
  try {
    v = std::stoi(s, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used != s.size() || s.empty()) throw Error(where + ": \"" + s + "\" is not a number");
  return v;
}

// "N" or "N-M".
std::pair<int, int> rangeOf(const std::string& s, const std::string& where) {
  // The search starts at the second character, so a leading minus sign belongs to the first
  // number: "-1" is the single value -1 and "0-9" is the pair 0, 9.
  const size_t dash = s.find('-', 1);
  if (dash == std::string::npos) {
    const int v = toInt(s, where);
    return {v, v};
  }
  return {toInt(s.substr(0, dash), where), toInt(s.substr(dash + 1), where)};
}

uint32_t colourOf(const std::string& s, const std::string& where) {
  if (s.size() != 9 || s[0] != '#') throw Error(where + ": colour \"" + s + "\" is not #AARRGGBB");
  return static_cast<uint32_t>(std::stoul(s.substr(1), nullptr, 16));
}

// Fixed spelling of a colour, eight upper-case digits, as used for the keys and values of a
// palette: 0xFF102030 gives "#FF102030".
std::string hexColour(uint32_t c) {
  char b[12];
  std::snprintf(b, sizeof b, "#%08X", c);
  return b;
}

// ---- fonts -------------------------------------------------------------------------------

struct FontsFile {
  json d;
  // The folder of the fonts file; the character list and the sheets are named relative to it.
  std::string folder;
  // One UTF-16 unit a glyph. The order decides both the sheet cell and the frame of a character,
  // so inserting one in the middle renumbers all that follow.
  std::u16string chars;
};

FontsFile readFonts(const std::string& path) {
  FontsFile f;
  try {
    f.d = json::parse(textOf(path));
  } catch (const json::exception& e) {
    throw Error(path + ": " + e.what());
  }
  f.folder = fs::path(path).parent_path().string();
  std::istringstream in(textOf((fs::path(f.folder) / f.d.at("chars").get<std::string>()).string()));
  for (std::string line; std::getline(in, line);) {
    // A '#' in first place makes the line a comment, so to have '#' as a glyph it has to stand
    // later in its line.
    if (!line.empty() && line[0] != '#') f.chars += utf8ToUtf16(line);
  }
  if (f.chars.empty()) throw Error(path + ": the character list is empty");
  return f;
}

// ---- the hero --------------------------------------------------------------------------

struct HeroPose {
  // Counted along the rows of the sheet from 0.
  int cell;
  bool hasRect;
  int rect[4];
};

// One animation line of the table. poses and offsets run in parallel, one element a frame.
struct HeroAnim {
  std::vector<std::string> poses;
  std::vector<int> offsets;  // per frame: the x offset of the pose
  int time = 3;
  bool strike = false;
  // X, Y, width and height, in the order of the strike line.
  int strikeRect[4] = {};
  int strikeFrame = -1;  // the one frame with the strike; -1: every frame
};

}  // namespace

// ---- numbered lines ------------------------------------------------------------------------

std::map<int, std::string> parseNumberedLines(std::string_view text, const std::string& what) {
  std::map<int, std::string> out;
  std::istringstream in{std::string(text)};
  std::string line;
  for (int n = 1; std::getline(in, line); ++n) {
    // Accepts files with CR LF line ends; without this the '\r' would become part of the text and
    // hide a closing quote.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Only a '#' in first place is a comment; later in the line it is part of the text.
    if (line.empty() || line[0] == '#') continue;
    const std::string where = what + " line " + std::to_string(n);
    const size_t colon = line.find(':');
    if (colon == std::string::npos) throw Error(where + ": not \"N: text\"");
    const int index = toInt(line.substr(0, colon), where);
    std::string raw = line.substr(colon + 1);
    // Drops one space only. Text that has to keep leading or trailing spaces goes in quotes, which
    // come off before the escapes are read.
    if (!raw.empty() && raw[0] == ' ') raw.erase(0, 1);
    if (raw.size() >= 2 && raw.front() == '"' && raw.back() == '"') raw = raw.substr(1, raw.size() - 2);
    std::string value;
    for (size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] != '\\') {
        value += raw[i];
        continue;
      }
      if (++i >= raw.size()) throw Error(where + ": a backslash at the end");
      if (raw[i] == 'n') value += '\n';
      else if (raw[i] == '\\' || raw[i] == '"') value += raw[i];
      else throw Error(where + ": unknown escape \\" + std::string(1, raw[i]));
    }
    // emplace leaves an existing number alone and reports it, so a repeated number is an error
    // instead of one text silently replacing the other.
    if (!out.emplace(index, value).second) throw Error(where + ": " + std::to_string(index) + " is given twice");
  }
  return out;
}

// ---- fonts -------------------------------------------------------------------------------

std::vector<uint8_t> buildCharacterMap(const std::vector<std::pair<int32_t, int32_t>>& charFrames,
                                       int32_t bucketCount) {
  // Sorts the pairs into buckets by character modulo bucketCount, each bucket a flat list of
  // character, frame, character, frame. bucketCount has to be positive and the characters not
  // negative.
  std::vector<std::vector<int32_t>> buckets(static_cast<size_t>(bucketCount));
  for (const auto& [c, frame] : charFrames) {
    buckets[static_cast<size_t>(c % bucketCount)].push_back(c);
    buckets[static_cast<size_t>(c % bucketCount)].push_back(frame);
  }
  // The map is bucketCount, then the first pair of every bucket, then for each bucket with more
  // pairs its number, the count of further pairs and those pairs. With 16 buckets, space (32,
  // frame 2) and '0' (48, frame 3) share bucket 0: the array starts 16, 32, 2 and ends 0, 1, 48,
  // 3.
  std::vector<int32_t> map = {bucketCount};
  for (auto& b : buckets) {
    // An empty bucket still takes its two places, as the first pairs are found by position. It
    // holds character 0 with frame 1, the frame for missing characters.
    if (b.empty()) b = {0, 1};
    map.push_back(b[0]);
    map.push_back(b[1]);
  }
  for (int32_t k = 0; k < bucketCount; ++k) {
    const auto& b = buckets[static_cast<size_t>(k)];
    if (b.size() <= 2) continue;
    map.push_back(k);
    map.push_back(static_cast<int32_t>(b.size() / 2 - 1));
    map.insert(map.end(), b.begin() + 2, b.end());
  }
  return encodeTypedArray(TypedArray::shorts(map));
}

std::vector<uint8_t> buildCharacterMap(const std::u16string& chars) {
  // Space is put in by hand, as its frame has no cell in the sheet.
  std::vector<std::pair<int32_t, int32_t>> pairs = {{' ', 2}};
  for (size_t i = 0; i < chars.size(); ++i) pairs.push_back({chars[i], kFirstGlyphFrame + static_cast<int32_t>(i)});
  return buildCharacterMap(pairs, kCharBuckets);
}

std::u16string fontCharacters(const std::string& fontsPath) { return readFonts(fontsPath).chars; }

// Turns a sheet of equal cells into a sprite with one frame a character. The parts that use the
// empty module 0 draw nothing; their positions carry the metrics and the advance widths.
Sprite buildFontSprite(const std::string& fontsPath, int index) {
  const FontsFile f = readFonts(fontsPath);
  const json& fonts = f.d.at("fonts");
  if (index < 0 || static_cast<size_t>(index) >= fonts.size()) {
    throw Error(fontsPath + ": there is no font " + std::to_string(index));
  }
  const json& font = fonts.at(static_cast<size_t>(index));
  const std::string sheet = font.at("sheet").get<std::string>();
  const ArgbImage img = readPng((fs::path(f.folder) / sheet).string());
  const int cw = font.at("cell")[0].get<int>(), ch = font.at("cell")[1].get<int>();
  const int columns = f.d.value("columns", 16);
  const int baseline = font.at("baseline").get<int>(), height = font.at("height").get<int>();
  const int spacing = font.value("spacing", 1);
  // Module 0 is a box without size. It has to stay first, since the frames below refer to it by
  // number.
  json modules = json::array({{{"kind", "box"}, {"w", 0}, {"h", 0}}});
  json frames = json::array();
  // Frame 0 holds three heights relative to the baseline: top, bottom and next line. With baseline
  // 10, height 12 and lineSpacing 2 they are -10, 2 and 4.
  frames.push_back({{"parts",
                     {{{"module", 0}, {"x", 0}, {"y", -baseline}},
                      {{"module", 0}, {"x", 0}, {"y", height - baseline}},
                      {{"module", 0}, {"x", 0}, {"y", height + font.at("lineSpacing").get<int>() - baseline}}}}});
  // Adds the module for sheet cell k and returns the frame that shows it. With 16 columns and
  // cells of 8 x 12, cell 18 lies at x 16, y 12. The caller has to append the frame itself, and
  // the order of those appends sets the frame numbers.
  auto cell = [&](size_t k) {
    const int x = static_cast<int>(k % columns) * cw, y = static_cast<int>(k / columns) * ch;
    if (x + cw > img.width || y + ch > img.height) {
      throw Error(sheet + ": no cell " + std::to_string(k) + " (the sheet is too small)");
    }
    // Width up to the last column with a pixel that is not fully transparent. If that is column 4,
    // ink is 5, and with spacing 1 the advance is 6; a blank cell advances by spacing alone.
    int ink = 0;
    for (int r = 0; r < ch; ++r)
      for (int c = 0; c < cw; ++c)
        if (img.pixels[static_cast<size_t>(y + r) * img.width + x + c] >> 24) ink = std::max(ink, c + 1);
    modules.push_back({{"sheet", 0}, {"x", x}, {"y", y}, {"w", cw}, {"h", ch}});
    return json{{"parts",
                 {{{"module", 0}, {"x", ink + spacing}, {"y", 0}},
                  {{"module", modules.size() - 1}, {"x", 0}, {"y", -baseline}}}}};
  };
  // The picture for missing characters is the cell right after the last listed one, so the sheet
  // needs one cell more than there are characters.
  const json missing = cell(f.chars.size());
  frames.push_back(missing);
  // The space frame has only the advance part, taken from the font's own "space" value.
  frames.push_back({{"parts", {{{"module", 0}, {"x", font.at("space").get<int>()}, {"y", 0}}}}});
  for (size_t i = 0; i < f.chars.size(); ++i) frames.push_back(cell(i));
  const json d = {{"sheets", {sheet}},
                  {"encoding", "packets"},
                  {"modules", modules},
                  {"frames", frames},
                  {"palettes", font.value("palettes", json::array({json::object()}))}};
  return buildSpriteFromText(d.dump(), f.folder);
}

// ---- the hero --------------------------------------------------------------------------

Sprite buildHeroSprite(const std::string& tablePath) {
  // Reads the whole table first and builds the sprite afterwards, so most lines may come in any
  // order. A pose, however, has to stand above the animation lines that use it.
  const std::string folder = fs::path(tablePath).parent_path().string();
  std::istringstream in(textOf(tablePath));
  std::string sheet;
  int columns = 1, cw = 0, ch = 0, ox = 0, oy = 0, count = 0;
  std::map<std::string, HeroPose> poses;
  std::map<int, HeroAnim> anims;
  std::map<int, std::string> extraFrames;
  std::vector<std::pair<int, std::vector<std::pair<uint32_t, uint32_t>>>> palettes;
  HeroAnim fallback;
  bool haveFallback = false;
  std::string line;
  for (int n = 1; std::getline(in, line); ++n) {
    // The word has to start the line: an indented palette line would be cut at its first colour.
    if (size_t hash = line.find('#'); hash != std::string::npos && line.find("palette") != 0) line.resize(hash);
    if (line.find("palette") == 0) {
      // colours start with '#': cut comments only after the colours
      if (size_t c = line.find(" # "); c != std::string::npos) line.resize(c);
    }
    const std::vector<std::string> w = words(line);
    if (w.empty()) continue;
    const std::string where = tablePath + " line " + std::to_string(n);
    if (w[0] == "sheet" && w.size() == 5) {
      sheet = w[1];
      columns = toInt(w[2], where);
      cw = toInt(w[3], where);
      ch = toInt(w[4], where);
    } else if (w[0] == "origin" && w.size() == 3) {
      ox = toInt(w[1], where);
      oy = toInt(w[2], where);
    } else if (w[0] == "pose" && w.size() == 5 && w[3] == "rect" && w[4] == "-") {
      poses[w[1]] = HeroPose{toInt(w[2], where), false, {}};
    } else if (w[0] == "pose" && w.size() == 8 && w[3] == "rect") {
      poses[w[1]] = HeroPose{toInt(w[2], where), true, {toInt(w[4], where), toInt(w[5], where), toInt(w[6], where), toInt(w[7], where)}};
    } else if (w[0] == "count" && w.size() == 2) {
      count = toInt(w[1], where);
    } else if (w[0] == "frame" && w.size() == 3) {
      extraFrames[toInt(w[1], where)] = w[2];
    } else if (w[0] == "palette" && w.size() >= 3) {
      std::vector<std::pair<uint32_t, uint32_t>> swaps;
      for (size_t k = 2; k < w.size(); ++k) {
        const size_t eq = w[k].find('=');
        if (eq == std::string::npos) throw Error(where + ": a swap is FROM=TO");
        swaps.push_back({colourOf(w[k].substr(0, eq), where), colourOf(w[k].substr(eq + 1), where)});
      }
      palettes.push_back({toInt(w[1], where), swaps});
    } else {
      // Whatever matched no keyword above is an animation line. A keyword line with the wrong
      // number of words therefore also ends up here, and fails on a pose name, the time or its
      // number.
      HeroAnim a;
      size_t k = 1;
      for (; k < w.size() && w[k] != "time"; ++k) {
        // POSE or POSE@DX: the pose shifted DX pixels along x in this frame
        const size_t at = w[k].find('@');
        const std::string name = w[k].substr(0, at);
        if (!poses.count(name)) throw Error(where + ": no pose \"" + name + "\"");
        a.poses.push_back(name);
        a.offsets.push_back(at == std::string::npos ? 0 : toInt(w[k].substr(at + 1), where));
      }
      if (k + 1 >= w.size()) throw Error(where + ": an animation line is ANIMS POSES... time T [strike X Y W H [on F]]");
      a.time = toInt(w[k + 1], where);
      if (k + 2 < w.size()) {
        // k is the index of "time". In "0 stand time 3 strike 1 2 3 4" it is 2 and there are 9
        // words, k + 7; "on 0" makes that 11, k + 9, with "on" at k + 7.
        const bool once = k + 9 == w.size() && w[k + 7] == "on";
        if (w[k + 2] != "strike" || (k + 7 != w.size() && !once)) throw Error(where + ": strike X Y W H [on F]");
        a.strike = true;
        for (int i = 0; i < 4; ++i) a.strikeRect[i] = toInt(w[k + 3 + i], where);
        if (once) {
          a.strikeFrame = toInt(w[k + 8], where);
          // Frames count from 0 within this animation.
          if (a.strikeFrame < 0 || a.strikeFrame >= static_cast<int>(a.poses.size()))
            throw Error(where + ": strike on a frame the animation does not have");
        }
      }
      // The "*" line serves every animation number without a line of its own. It may stand
      // anywhere, as it is looked up only after reading.
      if (w[0] == "*") {
        fallback = a;
        haveFallback = true;
      } else {
        const auto [first, last] = rangeOf(w[0], where);
        // A later line for the same number replaces the earlier one, so a range can be followed by
        // exceptions.
        for (int i = first; i <= last; ++i) anims[i] = a;
      }
    }
  }
  if (sheet.empty() || poses.empty() || count <= 0) throw Error(tablePath + ": needs sheet, poses and count");
  json modules = json::array(), frames = json::array(), animations = json::array();
  std::map<std::string, int> moduleOf;
  // The map runs in name order, so module numbers follow the sorted pose names, not the order in
  // the table. Cell 5 of a 4-column sheet with 48 x 64 cells lies at x 48, y 64.
  for (const auto& [name, p] : poses) {
    moduleOf[name] = static_cast<int>(modules.size());
    modules.push_back({{"sheet", 0}, {"x", (p.cell % columns) * cw}, {"y", (p.cell / columns) * ch}, {"w", cw}, {"h", ch}});
  }
  // Subtracting the origin puts the origin pixel of the cell at 0, 0. The pose's own rectangle
  // comes before the strike rectangle; for a pose without one the strike is the first in the list.
  // A null a means no strike.
  auto frameJson = [&](const std::string& pose, const HeroAnim* a, int k) {
    const HeroPose& p = poses.at(pose);
    json rects = json::array();
    if (p.hasRect) rects.push_back({p.rect[0], p.rect[1], p.rect[2], p.rect[3]});
    if (a && a->strike && (a->strikeFrame < 0 || a->strikeFrame == k))
      rects.push_back({a->strikeRect[0], a->strikeRect[1], a->strikeRect[2], a->strikeRect[3]});
    return json{{"parts", {{{"module", moduleOf.at(pose)}, {"x", -ox}, {"y", -oy}}}}, {"rects", rects}};
  };
  // One frame per distinct pose and rectangle set: animations that show the
  // same pose with the same boxes share it (the frame table stays below the
  // table's fixed frames however many animations use a pose).
  std::map<std::string, int> frameByKey;
  auto frameOf = [&](const std::string& pose, const HeroAnim* a, int k) {
    json frame = frameJson(pose, a, k);
    // The JSON text serves as the key: object members are kept sorted, so equal frames give equal
    // text. The time and the x offset belong to the animation, so two uses of a pose that differ
    // only there still share a frame.
    const std::string key = frame.dump();
    if (auto it = frameByKey.find(key); it != frameByKey.end()) return it->second;
    frames.push_back(frame);
    const int index = static_cast<int>(frames.size()) - 1;
    frameByKey[key] = index;
    return index;
  };
  for (int i = 0; i < count; ++i) {
    auto it = anims.find(i);
    if (it == anims.end() && !haveFallback) throw Error(tablePath + ": animation " + std::to_string(i) + " is not given");
    const HeroAnim& a = it != anims.end() ? it->second : fallback;
    json afs = json::array();
    for (size_t k = 0; k < a.poses.size(); ++k)
      afs.push_back({{"frame", frameOf(a.poses[k], &a, static_cast<int>(k))}, {"time", a.time}, {"x", a.offsets[k]}});
    animations.push_back({{"frames", afs}});
  }
  // Fixed frames go in by rising index, which the map guarantees, after all animation frames. If
  // the animations made 40 frames and frame 50 is asked for, 40 to 49 are filled with the pose
  // "stand", so a table that leaves such a gap has to define that pose.
  for (const auto& [index, pose] : extraFrames) {
    if (index < static_cast<int>(frames.size())) {
      throw Error(tablePath + ": frame " + std::to_string(index) + " is an animation's frame already");
    }
    // the fixed frames are frames of their own, whatever they show
    while (static_cast<int>(frames.size()) < index) frames.push_back(frameJson("stand", nullptr, 0));
    frames.push_back(frameJson(pose, nullptr, 0));
  }
  // Palette 0 swaps nothing, so the table numbers its own from 1.
  json pals = json::array({json::object()});
  // The lines may come in any order; after sorting, a gap or a repeated number shows up as an
  // index that differs from the next free place.
  std::sort(palettes.begin(), palettes.end());
  for (const auto& [index, swaps] : palettes) {
    if (index != static_cast<int>(pals.size())) throw Error(tablePath + ": palettes must be numbered 1, 2, ...");
    json p = json::object();
    for (const auto& [from, to] : swaps) p[hexColour(from)] = hexColour(to);
    pals.push_back(p);
  }
  const json d = {{"sheets", {sheet}}, {"encoding", "packets"}, {"modules", modules},
                  {"frames", frames},  {"animations", animations}, {"palettes", pals}};
  return buildSpriteFromText(d.dump(), folder);
}

// ---- the set -----------------------------------------------------------------------------

DemoPack* DemoSet::pack(const std::string& name) {
  // The pointer leads into the packs vector and is valid only until packs are added or removed.
  // Null when no pack has the name.
  for (DemoPack& p : packs)
    if (p.name == name) return &p;
  return nullptr;
}

namespace {

// Holds the source folder, the options and the noise counter for one load. The readers below call
// each other down from readManifest to entries and to one function for each kind of data.
class Loader {
 public:
  Loader(std::string folder, const DemoOptions& options) : folder_(std::move(folder)), options_(options) {}

  DemoSet load() {
    DemoSet set;
    const std::map<int, std::string> constants = parseNumberedLines(textOf(path("constants.txt")), "constants.txt");
    const int top = constants.empty() ? -1 : constants.rbegin()->first;
    for (int i = 0; i <= top; ++i) {
      auto it = constants.find(i);
      // A number left out still needs its place, or all later constants would shift. With only 0
      // and 2 given, constant 1 becomes "?1", which is easy to spot if it is ever shown.
      set.constants.push_back(it != constants.end() ? it->second : "?" + std::to_string(i));
    }
    // Goes together with sound(), which under the same option writes AMR data for type 1 recipes;
    // changing one without the other would make the type string and the data disagree.
    if (options_.type1Amr && set.constants.size() > 3) set.constants[3] = "audio/amr";
    set.properties = readJad(path("app.jad"));
    readManifest(set);
    return set;
  }

 private:
  std::string path(const std::string& rel) const { return (fs::path(folder_) / rel).string(); }

  static std::vector<AppProperty> readJad(const std::string& file) {
    std::vector<AppProperty> out;
    std::istringstream in(textOf(file));
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.empty() || line[0] == '#') continue;
      // Splits at the first colon only, so a value may contain colons, as a URL does. The order of
      // the lines is kept.
      const size_t colon = line.find(':');
      if (colon == std::string::npos) throw Error("app.jad: \"" + line + "\" is not key: value");
      auto trim = [](std::string s) {
        while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.erase(0, 1);
        while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.pop_back();
        return s;
      };
      out.push_back({trim(line.substr(0, colon)), trim(line.substr(colon + 1))});
    }
    return out;
  }

  void readManifest(DemoSet& set) {
    std::istringstream in(textOf(path("archive.txt")));
    // The pack that entry lines go to. It points into set.packs, which may move its elements when
    // it grows, so it is set again after each push_back.
    DemoPack* current = nullptr;
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
      if (size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
      std::vector<std::string> w = words(line);
      if (w.empty()) continue;
      const std::string where = "archive.txt line " + std::to_string(n);
      try {
        if (w[0] == "pack" && w.size() == 2) {
          set.packs.push_back({w[1], {}, {}});
          current = &set.packs.back();
        } else if (w[0] == "file" && w.size() >= 3) {
          // A file line closes the pack: entry lines after it need a new pack line first.
          current = nullptr;
          set.files.push_back({w[1], fileOf(w)});
        } else if (current) {
          entries(*current, w);
        } else {
          throw Error("expected pack or file");
        }
      } catch (const Error& e) {
        throw Error(where + ": " + e.what());
      }
    }
  }

  static void put(DemoPack& p, int index, PackEntry e, const std::string& kind) {
    if (index < 0 || index > 65534) throw Error("entry " + std::to_string(index) + " is out of range");
    // Entries may come in any order. Places skipped over become none entries, and kinds grows with
    // entries so that both keep the same length. A second line for an index replaces the first.
    if (static_cast<int>(p.entries.size()) <= index) {
      p.entries.resize(index + 1, PackEntry::none());
      p.kinds.resize(index + 1);
    }
    p.entries[index] = std::move(e);
    p.kinds[index] = kind;
  }

  // One entry line: N KIND SOURCE... [lzma], or * KIND ... for the kinds that
  // make several entries.
  void entries(DemoPack& p, std::vector<std::string> w) {
    if (w.size() < 2) throw Error("an entry line is N KIND SOURCE...");
    // The flag is taken off before anything else looks at the words, so the argument counts below
    // never include it.
    const bool lzma = w.back() == "lzma";
    if (lzma) w.pop_back();
    // Applies the lzma choice of this line, also to every entry of a sound or sprite range.
    // level() makes its own entries and stores them uncompressed.
    auto entry = [&](std::vector<uint8_t> bytes, int type = 0) {
      return lzma ? PackEntry::lzma(std::move(bytes), type) : PackEntry::stored(std::move(bytes), type);
    };
    const std::string& kind = w[1];
    if (w[0] == "*") {
      if (kind == "sounds" && w.size() == 3) {
        const std::map<int, std::string> recipes = parseNumberedLines(textOf(path(w[2])), w[2]);
        for (int i = 0; i < kSoundSlots; ++i) {
          auto it = recipes.find(i);
          if (it == recipes.end()) throw Error(w[2] + ": no recipe for slot " + std::to_string(i));
          int type = 0;
          std::vector<uint8_t> bytes = sound(it->second, &type);
          put(p, i, entry(std::move(bytes), type), "sound");
        }
      } else if (kind == "level" && w.size() == 3) {
        level(p, w[2]);
      } else if (kind == "sprite" && w.size() == 4) {
        // sprite DIR/NN.json A-B: one entry per number, NN its two digits
        const auto [first, last] = rangeOf(w[3], "range");
        // The number serves as both file name and entry index: with "hud/NN.json 3-4", hud/03.json
        // becomes entry 3 and hud/04.json entry 4.
        for (int i = first; i <= last; ++i) {
          std::string file = w[2];
          char nn[8];
          std::snprintf(nn, sizeof nn, "%02d", i);
          // Replaces the first "NN" in the path, so the path has to contain one and no folder
          // before it may.
          file.replace(file.find("NN"), 2, nn);
          put(p, i, entry(writeSprite(buildSprite(path(file)))), "sprite");
        }
      } else {
        throw Error("\"" + kind + "\" does not make several entries");
      }
      return;
    }
    const int index = toInt(w[0], "entry");
    put(p, index, entry(entryOf(w, index)), kind);
  }

  std::vector<uint8_t> entryOf(const std::vector<std::string>& w, int index) {
    const std::string& kind = w[1];
    // n counts all words including the index and the kind, hence the 2 taken off in the message:
    // need(3) means one argument.
    auto need = [&](size_t n) {
      if (w.size() != n) throw Error(kind + " takes " + std::to_string(n - 2) + " arguments");
    };
    if (kind == "charmap") {
      need(3);
      // Takes the same fonts file as the "font" kind, so map and glyph frames agree as long as
      // both lines name the same one.
      return buildCharacterMap(fontCharacters(path(w[2])));
    }
    if (kind == "font") {
      need(4);
      return writeSprite(buildFontSprite(path(w[2]), toInt(w[3], "font")));
    }
    if (kind == "sprite") {
      need(3);
      return writeSprite(buildSprite(path(w[2])));
    }
    if (kind == "hero") {
      need(3);
      return writeSprite(buildHeroSprite(path(w[2])));
    }
    if (kind == "png") {
      need(3);
      return readFile(path(w[2]));
    }
    if (kind == "mapping") {
      need(3);
      return mapping(w[2]);
    }
    if (kind == "cosine") {
      need(2);
      std::vector<int32_t> v;
      // A quarter turn in 64 steps, both ends included, so 65 values scaled by 256: a = 0 gives
      // 256, a = 32 gives 181 and a = 64 gives 0.
      for (int32_t a = 0; a <= 64; ++a) v.push_back(static_cast<int32_t>(std::lround(256.0 * std::cos(a * M_PI / 128.0))));
      return encodeTypedArray(TypedArray::ints(v));
    }
    if (kind == "text") {
      need(3);
      // The slot byte is the entry's index: the game's TextIds come from it.
      const std::map<int, std::string> lines = parseNumberedLines(textOf(path(w[2])), w[2]);
      std::vector<std::string> strings;
      // Sized by the highest number; numbers left out stay empty strings, unlike in constants.txt,
      // where they get a visible mark.
      if (!lines.empty()) strings.resize(lines.rbegin()->first + 1);
      for (const auto& [i, s] : lines) strings[i] = s;
      return buildTextPack(index, strings);
    }
    throw Error("unknown entry kind \"" + kind + "\"");
  }

  // Makes the bytes of a file outside the packs. w[1] is its archive name, so the kind is w[2] and
  // the arguments start at w[3].
  std::vector<uint8_t> fileOf(const std::vector<std::string>& w) {
    const std::string& kind = w[2];
    if (kind == "png" && w.size() == 4) return readFile(path(w[3]));
    if (kind == "strings" && w.size() == 4) {
      std::vector<std::string> list;
      std::istringstream in(textOf(path(w[3])));
      for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line[0] != '#') list.push_back(line);
      }
      return buildStringList(list);
    }
    if (kind == "sound" && w.size() == 5) {
      const std::map<int, std::string> recipes = parseNumberedLines(textOf(path(w[3])), w[3]);
      auto it = recipes.find(toInt(w[4], "slot"));
      if (it == recipes.end()) throw Error(w[3] + ": no recipe for slot " + w[4]);
      // sound() has to report a type, but a loose file has no entry to keep it in, so it is
      // dropped.
      int type = 0;
      return sound(it->second, &type);
    }
    if (kind == "promo" && w.size() == 4) return buildPromoDemo(path(w[3]));
    throw Error("unknown file kind \"" + kind + "\"");
  }

  // Each line gives four bytes, source then target, both 16-bit little-endian: "1 258" is 01 00 02
  // 01. There is no count in front.
  std::vector<uint8_t> mapping(const std::string& file) {
    ByteWriter out;
    std::istringstream in(textOf(path(file)));
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
      if (size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
      const std::vector<std::string> w = words(line);
      if (w.empty()) continue;
      const std::string where = file + " line " + std::to_string(n);
      if (w.size() != 2) throw Error(where + ": a mapping line is SOURCE TARGET");
      out.le16(static_cast<uint32_t>(toInt(w[0], where)));
      out.le16(static_cast<uint32_t>(toInt(w[1], where)));
    }
    return out.take();
  }

  // A sound recipe: the file and its entry type.
  std::vector<uint8_t> sound(const std::string& recipe, int* type) {
    const std::vector<std::string> w = words(recipe);
    // Joins the words from there on with single spaces, since the note list was split along with
    // the rest of the recipe.
    auto rest = [&](size_t from) {
      std::string s;
      for (size_t k = from; k < w.size(); ++k) s += w[k] + " ";
      return s;
    };
    if (w.size() >= 3 && w[0] == "type1" && w[1] == "notes") {
      *type = 1;
      const NoteList notes = parseNoteList(rest(2));
      return options_.type1Amr ? writeAmr(synthNotes(notes, kAmrRate)) : smfOfNotes(notes);
    }
    *type = 0;
    if (w.size() >= 2 && w[0] == "wav") {
      if (w[1] == "tone" && w.size() == 4) return writeWav(synthTone(std::stod(w[2]), toInt(w[3], "ms")));
      if (w[1] == "sweep" && w.size() == 5)
        return writeWav(synthSweep(std::stod(w[2]), std::stod(w[3]), toInt(w[4], "ms")));
      // Each noise gets the next seed, starting at 1, so two noises of equal length differ. The
      // seeds follow the order in which recipes are read: a noise added early shifts those after
      // it.
      if (w[1] == "noise" && w.size() == 3) return writeWav(synthNoise(toInt(w[2], "ms"), ++noiseSeed_));
      if (w[1] == "notes" && w.size() >= 3) return writeWav(synthNotes(parseNoteList(rest(2))));
    }
    throw Error("unknown sound recipe \"" + recipe + "\"");
  }

  // Fills a pack from the three text files of one level folder, always from entry 0 on. Objects
  // and cut scenes come first, then what putLevelLayers makes, with map size and collision at
  // their fixed entries.
  void level(DemoPack& p, const std::string& dir) {
    AsciiMap map;
    try {
      map = parseAsciiMap(textOf(path(dir + "/map.txt")));
    } catch (const Error& e) {
      throw Error(dir + "/map.txt: " + e.what());
    }
    const std::vector<ObjectRecord> objects = parseObjectList(textOf(path(dir + "/objects.txt")));
    std::vector<uint8_t> cutscenes;
    try {
      cutscenes = encodeCutscenes(parseCutscenes(textOf(path(dir + "/cutscenes.txt"))));
    } catch (const Error& e) {
      throw Error(dir + "/cutscenes.txt: " + e.what());
    }
    std::vector<PackEntry> e{PackEntry::stored(encodeObjectList(objects)), PackEntry::stored(cutscenes)};
    // Has to stay before the two assignments below: indexing does not grow a vector, so those
    // entries must exist by then.
    putLevelLayers(e, map.layers);
    e[kLevelMapSizeEntry] = PackEntry::stored(encodeMapSize(map.width, map.height));
    e[kLevelCollisionEntry] = PackEntry::stored(map.collision);
    for (size_t i = 0; i < e.size(); ++i) put(p, static_cast<int>(i), e[i], "level");
  }

  std::string folder_;
  DemoOptions options_;
  uint32_t noiseSeed_ = 0;
};

}  // namespace

DemoSet loadDemoSet(const std::string& sourceFolder, const DemoOptions& options) {
  // A fresh Loader for each call, so the noise seeds start over and loading the same folder twice
  // uses the same ones.
  return Loader(sourceFolder, options).load();
}

std::vector<ArchiveFile> demoArchiveFiles(const DemoSet& set) {
  std::vector<ArchiveFile> files{{"constants.bin", buildConstants(set.constants)},
                                 {"app.jad", buildAppJad(set.properties)}};
  for (const DemoPack& p : set.packs) {
    // One pack can become several archive files, each with the name buildPack gives it.
    for (PackFile& f : buildPack(p.name, p.entries, 1, "_")) files.push_back({f.name, std::move(f.data)});
  }
  files.insert(files.end(), set.files.begin(), set.files.end());
  // Gives an order by name that does not depend on the manifest. Names should be unique, as
  // std::sort promises no order between equal ones.
  std::sort(files.begin(), files.end(), [](const ArchiveFile& a, const ArchiveFile& b) { return a.name < b.name; });
  return files;
}

}  // namespace kit
