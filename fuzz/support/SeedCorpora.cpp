// write_seed_corpora OUTDIR: the seed corpus of every fuzz target, written
// with the data kit's writers at build time into OUTDIR/<target>/.
//
// Each seed is a valid input in the target's own framing (the first byte
// that picks a form, the cut points, the pairs ...; see each target's head
// comment), so that a short run starts past the magic numbers, the lengths
// and the checksums and spends its time in the code behind them. A target
// that is added without seeds here makes this program fail.
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "kit/AppJad.h"
#include "kit/Archive.h"
#include "kit/Bytes.h"
#include "kit/Constants.h"
#include "kit/Cutscene.h"
#include "kit/Lzma.h"
#include "kit/ObjectList.h"
#include "kit/Pack.h"
#include "kit/PromoData.h"
#include "kit/RecordStore.h"
#include "kit/SaveRecord.h"
#include "kit/Smf.h"
#include "kit/Sprite.h"
#include "kit/TextPack.h"
#include "kit/TypedArray.h"
#include "tests/support/PngWriter.h"
#include "tests/support/SoundFileWriters.h"
#include "wince/ipc_frame.h"
#include "wince/window.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Seeds = std::map<std::string, Bytes>;  // file name -> content

Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// ---- engine ----------------------------------------------------------------------------

// lzma: odd first byte, the payload as it stands; even first byte, a header
// built from (lc/lp/pb selector, size low, size high) around the coder's
// bytes after its first one.
Seeds lzmaSeeds() {
  Seeds s;
  const Bytes prose = kit::sampleText(3000, 7), pixels = kit::sampleSprite(4000, 9);
  s["raw-lc3-lp0-pb2"] = cat({{0x01}, kit::lzmaCompress(prose)});
  s["raw-lc0-lp2-pb0"] = cat({{0x01}, kit::lzmaCompress(pixels, 0, 2, 0)});
  s["raw-lc4-lp0-pb4"] = cat({{0x01}, kit::lzmaCompress(prose, 4, 0, 4)});
  s["raw-empty"] = cat({{0x01}, kit::lzmaCompress({})});
  // The built form: selector 53 is lc 3, lp 0, pb 2.
  const Bytes payload = kit::lzmaCompress(pixels);
  Bytes built = {0x00, 53, static_cast<uint8_t>(pixels.size()), static_cast<uint8_t>(pixels.size() >> 8)};
  built.insert(built.end(), payload.begin() + 14, payload.end());
  s["built-lc3-lp0-pb2"] = built;
  return s;
}

std::vector<kit::PackEntry> packEntries() {
  using kit::PackEntry;
  using kit::TypedArray;
  const Bytes table = kit::encodeTypedArray(TypedArray::nested(
      {TypedArray::bytes({1, -2, 3}), TypedArray::shorts({300, -300}), TypedArray::ints({1 << 20, -7})}));
  return {PackEntry::stored(text("stored entry")),
          PackEntry::lzma(kit::sampleText(900, 3), 1),
          PackEntry::none(),
          PackEntry::stored(table, 2),
          PackEntry::lzma(table, 2, 0, 0, 0),
          PackEntry::lzma(kit::sampleSprite(1200, 5), 0, 1, 1, 1),
          PackEntry::stored({}, 5)};
}

// packindex: even first byte, the rest is one pack in memory; odd first
// byte, bytes 1-4 give two cut points and the rest is cut into the files
// "p", "p_1" and "p_2".
Seeds packSeeds() {
  Seeds s;
  const std::vector<kit::PackFile> one = kit::buildPack("p", packEntries());
  s["memory-one-file"] = cat({{0x00}, one[0].data});
  s["memory-string-list"] = cat({{0x00}, kit::buildStringList({"alpha", "", "gamma"})});
  const std::vector<kit::PackFile> three = kit::buildPack("p", packEntries(), 3, "_");
  const size_t a = three[0].data.size(), b = three[1].data.size();
  s["archive-three-files"] = cat({{0x01, static_cast<uint8_t>(a), static_cast<uint8_t>(a >> 8),
                                   static_cast<uint8_t>(b), static_cast<uint8_t>(b >> 8)},
                                  three[0].data, three[1].data, three[2].data});
  return s;
}

kit::Sprite spriteWith(uint16_t encoding, uint16_t paletteFormat, int colours, uint32_t flags) {
  kit::Sprite s;
  s.flags = flags;
  s.encoding = encoding;
  s.paletteFormat = paletteFormat;
  for (int p = 0; p < 2; ++p) {
    std::vector<uint32_t> palette;
    for (int c = 0; c < colours; ++c)
      palette.push_back(kit::quantizeColour(
          paletteFormat, (c == 0 ? 0x00000000u : 0xFF000000u) | static_cast<uint32_t>(c * 0x0B1D3F + p * 0x404040)));
    s.palettes.push_back(palette);
  }
  kit::SpriteModule image;
  image.w = 7;
  image.h = 5;
  for (int i = 0; i < image.w * image.h; ++i)
    image.pixels.push_back(static_cast<uint8_t>((i / 3 + i % 4) % colours));
  if (encoding == kit::kEncodeAlpha)
    for (int i = 0; i < image.w * image.h; ++i) image.alpha.push_back(static_cast<uint8_t>(i * 7));
  s.modules = {image, kit::SpriteModule::shape(kit::kModuleRectFilled, 0x80FF0000, 6, 2),
               kit::SpriteModule::shape(kit::kModuleArcOutline, 0xFF00FF00, 4, 4, {30, 90}),
               kit::SpriteModule::shape(kit::kModuleTriangleFilled, 0xFFFFFFFF, 0, 0, {3, 0, 0, 3})};
  s.addFrame({{0, 1, 2, 0, 0}, {1, -3, 0, 1, 4}, {2, 0, 0, 0, 2}}, {{0, 0, 4, 4}});
  s.addFrame({{0, 2, 2, 0, 0x01}, {3, 1, 1, 1, 0}, {0, 0, 0, 0, 0x10}}, {{1, 1, 2, 2}});
  s.addFrame({});
  s.addAnimation({{0, 2, 1, 1, 0}, {1, 3, -1, 0, 5}, {2, 1, 0, 0, 0}});
  s.addAnimation({{1, 1, 0, 0, 0}});
  return s;
}

// sprite: even first byte, the rest is sprite data; odd, (position, value)
// pairs that damage the target's own well-formed sprite.
Seeds spriteSeeds() {
  using K = kit::Sprite;
  const uint32_t rich = K::kImageBlock | K::kFrameRects | K::kFModulePalettes;
  struct Kind {
    const char* name;
    uint16_t encoding, palette;
    int colours;
    uint32_t flags;
  } kinds[] = {
      {"8bit-8888", kit::kEncode8Bit, kit::kPalette8888, 200, rich | K::kMeasureBounds},
      {"1bit-4444", kit::kEncode1Bit, kit::kPalette4444, 2, rich},
      {"2bit-5515", kit::kEncode2Bit, kit::kPalette5515, 4, rich | K::kWideFrames},
      {"4bit-6505", kit::kEncode4Bit, kit::kPalette6505, 16, rich | K::kShortPositions},
      {"runs", kit::kEncodeRuns, kit::kPalette8888, 12, rich | K::kWideModules | K::kWideAFrames},
      {"packets", kit::kEncodePackets, kit::kPalette4444, 30, rich | K::kLongLengths},
      {"masked", kit::kEncodeMasked, kit::kPalette8888, 8, rich | K::kBytePositions},
      {"alpha", kit::kEncodeAlpha, kit::kPalette8888, 6, rich},
  };
  Seeds s;
  for (const Kind& k : kinds)
    s[std::string("sprite-") + k.name] =
        cat({{0x00}, kit::writeSprite(spriteWith(k.encoding, k.palette, k.colours, k.flags))});
  s["damaged-base"] = {0x01, 10, 0x01, 40, 0x80};
  return s;
}

Seeds textPackSeeds() {
  return {{"slot-0", kit::buildTextPack(0, {"Hello", "", "Grüße", "a longer line of text"})},
          {"slot-31", kit::buildTextPack(31, {"x"})},
          {"slot-5-many", kit::buildTextPack(5, std::vector<std::string>(300, "abc"))}};
}

// typedarray: bit 0 of the first byte limits the stream to half the rest.
Seeds typedArraySeeds() {
  using kit::TypedArray;
  TypedArray nested = TypedArray::nested(
      {TypedArray::bytes({0, 127, -128}), TypedArray::shorts({1, -1}, 0), TypedArray::shorts({40000, -2}),
       TypedArray::ints({5}, 0), TypedArray::ints({-30000}, 1), TypedArray::ints({1 << 30}),
       TypedArray::nested({TypedArray::nested({TypedArray::bytes({9})})})});
  TypedArray wide = TypedArray::ints(std::vector<int32_t>(300, 77));
  wide.wideCount = true;
  return {{"nested", cat({{0x00}, kit::encodeTypedArray(nested)})},
          {"wide-count", cat({{0x00}, kit::encodeTypedArray(wide)})},
          {"nested-half", cat({{0x01}, kit::encodeTypedArray(nested), kit::encodeTypedArray(nested)})}};
}

// ---- game ------------------------------------------------------------------------------

// actorparams: a setting byte (level, difficulty, snapshot form), then records
// of a count n, the number of values held, the little-endian values (type
// first) and a byte that keeps the type as it is when its low bits are 0.
Bytes actorRecord(int n, std::initializer_list<int16_t> values) {
  Bytes b{static_cast<uint8_t>(n), static_cast<uint8_t>(values.size())};
  for (int16_t v : values) {
    b.push_back(static_cast<uint8_t>(v & 0xFF));
    b.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
  }
  b.push_back(1);
  return b;
}

Seeds actorParamSeeds() {
  // The objects of a small level: hero, checkpoint, exit and failed zones,
  // orbs, a crate and a soldier, each with its position and parameters.
  Bytes level = cat({{0x00},
                     actorRecord(15, {0, 96, 384, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
                     actorRecord(15, {1, 480, 384, 0, 1, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0}),
                     actorRecord(20, {2, 1800, 336, 0, 1, 4, 96, 96, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
                     actorRecord(20, {2, 700, 440, 0, 1, 11, 240, 48, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
                     actorRecord(15, {20, 300, 300, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
                     actorRecord(15, {21, 900, 384, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
                     actorRecord(20, {85, 1200, 384, 0, 1, 0, 200, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})});
  // An auto-scroll level (level 2): radius hazards in front, the rest by depth.
  Bytes runner = cat({{0x02},
                      actorRecord(15, {19, 400, 300, 50, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
                      actorRecord(15, {41, 500, 300, 20, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
                      actorRecord(15, {57, 600, 300, 80, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})});
  // A record shorter than its count, and one naming a type outside the table.
  Bytes odd = cat({{0x11}, actorRecord(15, {2, 10, 10}), actorRecord(4, {200, 1, 2, 3})});
  return {{"level", level}, {"runner", runner}, {"odd", odd}};
}

// levelpaths: node records of 11 bytes: id, property, x, y, next id (u16
// little-endian each), a kind byte (low bit: a path's start).
Bytes pathNode(int16_t id, int16_t property, int16_t x, int16_t y, int16_t next, bool start) {
  Bytes b;
  for (int16_t v : {id, property, x, y, next}) {
    b.push_back(static_cast<uint8_t>(v & 0xFF));
    b.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
  }
  b.push_back(start ? 1 : 0);
  return b;
}

Seeds levelPathSeeds() {
  // Two paths (one with segment properties), a start without points, a
  // chain that loops, an unknown next id.
  Bytes paths = cat({pathNode(1, static_cast<int16_t>(0x8000), 0, 0, 2, true),
                     pathNode(2, 3, 100, 300, 3, false), pathNode(3, 4, 400, 300, 4, false),
                     pathNode(4, 0, 400, 100, -1, false), pathNode(5, 16, 0, 0, 6, true),
                     pathNode(6, 0, 50, 50, 7, false), pathNode(7, 0, 90, 50, -1, false)});
  Bytes odd = cat({pathNode(10, 0, 0, 0, -1, true), pathNode(11, 0, 0, 0, 12, true),
                   pathNode(12, 0, 5, 5, 13, false), pathNode(13, 0, 9, 9, 12, false),
                   pathNode(14, 0, 0, 0, 99, true), pathNode(15, 0, 1, 1, -1, false)});
  return {{"paths", paths}, {"odd", odd}};
}

// levelpack: a setting byte (level, restart, mode, checkpoint), entry 0 and
// entry 11 each after a u16 length, then entry 12; the level then plays.
Bytes levelPackInput(uint8_t setting, const std::vector<kit::ObjectRecord>& objects, int32_t width,
                     int32_t height, const Bytes& cells) {
  auto chunk = [](const Bytes& b) {
    return cat({{static_cast<uint8_t>(b.size() & 0xFF), static_cast<uint8_t>(b.size() >> 8)}, b});
  };
  const Bytes size = {static_cast<uint8_t>(width & 0xFF), static_cast<uint8_t>((width >> 8) & 0xFF),
                      static_cast<uint8_t>(height & 0xFF), static_cast<uint8_t>((height >> 8) & 0xFF)};
  return cat({{setting}, chunk(kit::encodeObjectList(objects)), chunk(size), cells});
}

Seeds levelPackSeeds() {
  // A small level: the hero, a checkpoint, the exit, orbs, a moving
  // platform, a lift, a path of a start and two points; a 10 x 4 map with
  // ground, a ladder, spikes and 255 cells.
  const std::vector<kit::ObjectRecord> level = {
      {{0, 1, 96, 143, 0, 0, 0}},
      {{1, 2, 300, 143, 0, 0, 0, 0}},
      {{2, 3, 400, 48, 0, 4, 0, 0, 0, 0, 0, 0, 48, 96, 0, 0, 0, 0, 0, -1}},
      {{20, 4, 200, 100, 0, 4, 0, 0}},
      {{47, 5, 250, 100, 0, 1, 0, -40, 0, 80, 0, 2, 0}},
      {{83, 6, 350, 100, 0, 20, 0, 0, 0, 0}},
      {{93, 7, 10, 10, 0, 8}},
      {{94, 8, 50, 10, 0, 9}},
      {{94, 9, 90, 40, 0, -1}},
  };
  Bytes cells(40, 0);
  for (int32_t x = 0; x < 10; ++x) cells[30 + x] = 20;
  cells[24] = 9;
  cells[25] = 2;
  cells[5] = 255;
  // Records the reader refuses: a short trigger zone, 31 parameters, a type
  // without a sprite slot; and a map one cell short.
  const std::vector<kit::ObjectRecord> broken = {
      {{2, 3, 400, 48, 0, 4, 0, 0, 0, 0, 0, 0, 48}},
      {std::vector<int32_t>(31, 20)},
      {{59, 4, 0, 0, 0, 0, 0}},
      {{20, 5, 200, 100, 0, 4, 0, 0}},
  };
  // Soldiers on a 20 x 4 map (ground in row 3, a slope and a wall): zones
  // (parameters 10, 11), the finishing-blow mode (7: 0x10), finisher kinds
  // (8: 2, 3 and the stray 6), drops (17-22), the hero among them.
  auto soldier = [](int32_t id, int32_t x, int32_t anim, int32_t flags, int32_t p7, int32_t p8) {
    std::vector<int32_t> r = {85, id, x, 143, 0, anim, flags, p7, p8, -1, -120, 240};
    r.resize(23, 0);
    r[17] = 1;
    r[18] = 100;
    return kit::ObjectRecord{r};
  };
  const std::vector<kit::ObjectRecord> soldiers = {
      {{0, 1, 300, 143, 0, 0, 0}},  soldier(10, 200, 3, 1, 0, -1), soldier(11, 360, 0, 0, 0, 2),
      soldier(12, 480, 5, 0, 0x10, -1), soldier(13, 600, 9, 1, 0, 3), soldier(-1, 700, 0, 0, 0, 6),
  };
  Bytes ground(80, 0);
  for (int32_t x = 0; x < 20; ++x) ground[60 + x] = 20;
  ground[40 + 12] = 13;
  ground[40 + 17] = 20;
  ground[20 + 17] = 20;
  // The works on a 40 x 6 map (ground in row 5, a pit at columns 14-17, a
  // wall of two tiles at column 30): lifts of each kind on routes of route
  // nodes (87) with a station's relay (82), path platforms of each body, the
  // moving platform, kill traps of both modes, the periodic trap, a timed
  // hazard, the chaser with the zone that sets it, weak soldiers with
  // varied options and sides and a heavy soldier; once with the hero among
  // the lifts, once among the hazards and the soldiers.
  auto node = [](int32_t id, int32_t x, int32_t y, int32_t next, int32_t waitMs, int32_t speed) {
    return kit::ObjectRecord{{87, id, x, y, 0, 0, 0, next, waitMs, speed, 0, 0, 0, 0}};
  };
  auto sized = [](std::vector<int32_t> r, size_t n, std::initializer_list<std::pair<size_t, int32_t>> at) {
    r.resize(n, 0);
    for (const auto& [i, v] : at) r[i] = v;
    return kit::ObjectRecord{r};
  };
  auto works = [&](int32_t heroX) {
    return std::vector<kit::ObjectRecord>{
        {{0, 1, heroX, 239, 0, 0, 0}},
        node(12, 288, 95, 0, 0, 2), node(11, 288, 239, 12, 1500, 2), {{83, 10, 288, 239, 0, 0, 0, 11, 0, 0}},
        node(15, 480, 239, 0, 0, 2), node(14, 480, 95, 15, 1000, 2), {{83, 13, 480, 95, 0, 20, 0, 14, 1, 0}},
        node(34, 576, 239, 0, 0, 2), sized({82, 33, 576, 95, 0, 0, 0, 34, 1000, 2}, 16, {}),
        node(31, 576, 239, 33, 0, 2), {{83, 30, 576, 239, 0, 9, 0, 31, 0, 0}},
        node(38, 624, 239, 0, 0, 2), node(37, 624, 143, 38, 500, 2), {{83, 35, 624, 239, 0, 5, 0, 37, 0, 0}},
        node(42, 432, 95, 0, 0, 2), node(41, 432, 239, 42, 0, 2), {{83, 40, 432, 239, 0, 16, 0, 41, 0, 0}},
        node(47, 1392, 239, 0, 0, 2), node(46, 1392, 143, 47, 1000, 2), {{83, 45, 1392, 143, 0, 22, 0, 46, 1, 0}},
        node(52, 900, 191, 0, 0, 2), node(51, 640, 191, 52, 1000, 2), {{117, 50, 640, 191, 0, 16, 0, 51, 0, 0}},
        node(55, 840, 95, 0, 0, 1), node(54, 680, 95, 55, 0, 1), {{117, 53, 680, 95, 0, 20, 0, 54, 0, 0}},
        node(58, 1360, 239, 0, 0, 1), node(57, 1250, 239, 58, 500, 1), {{117, 56, 1250, 239, 0, 24, 0, 57, 0, 0}},
        node(62, 900, 143, 0, 0, 2), node(61, 660, 143, 62, 1500, 2), {{47, 60, 660, 143, 0, 0, 0, 61, 0, 0, 0, 0, 0}},
        {{99, 200, 1000, 239, 0, 0, 0, 2000, 0, 0}}, {{99, 201, 1080, 239, 0, 0, 0, 700, 0, 1}},
        {{131, 210, 1160, 239, 0, 0, 0, 0, 0, 0}}, {{67, 215, 1120, 239, 0, 0, 0, 0, 0, 0}},
        {{101, 220, -300, 239, 0, 0, 0, 0, 0, 0, 1}},
        sized({2, 230, 950, 96, 0, 17, 0, 700, 239, 220, -1, 0, 96, 144}, 20, {{19, -1}}),
        sized({86, 300, 1500, 239, 0, 66, 0, 0, 0, 0, -130, 260}, 25, {{23, 1}, {24, -1}}),
        sized({86, 301, 1620, 239, 0, 66, 0, 0, 0, 0, -140, 280}, 25, {{23, 3}, {24, 0}}),
        sized({86, 302, 1700, 239, 0, 69, 1, 0, 0, 0, -90, 180}, 25, {{23, 2}, {24, 1}}),
        sized({86, 303, 1760, 239, 0, 66, 0, 0, 0, 0, -60, 120}, 25, {{23, 8}, {24, -1}}),
        sized({100, 310, 1850, 239, 0, 0, 0, 0, 0, 0, -120, 200}, 23, {}),
    };
  };
  Bytes worksMap(240, 0);
  for (int32_t x = 0; x < 40; ++x) worksMap[200 + x] = (x >= 14 && x <= 17) ? 0 : 20;
  worksMap[120 + 30] = worksMap[160 + 30] = 20;
  return {{"level", levelPackInput(0x00, level, 10, 4, cells)},
          {"soldiers", levelPackInput(0x00, soldiers, 20, 4, ground)},
          {"works-lifts", levelPackInput(0x04, works(380), 40, 6, worksMap)},
          {"works-hazards-soldiers", levelPackInput(0x04, works(1400), 40, 6, worksMap)},
          {"restart-from-checkpoint", levelPackInput(0x90, level, 10, 4, cells)},
          {"auto-scroll-time-trial", levelPackInput(0x22, level, 10, 4, cells)},
          {"broken", levelPackInput(0x16, broken, 10, 4, Bytes(39, 10))}};
}

// ---- media server ------------------------------------------------------------------------

// media_files: odd first byte, a MIDI file after its "MThd"; even, an AMR
// file after its "#!AMR\n".
Seeds mediaFileSeeds() {
  using Track = kit::SmfTrack;
  Track song;
  song.tempo(0, 500000).program(0, 0, 5).noteOn(0, 60).noteOff(120, 60);
  song.tempo(840, 1000000).noteOn(240, 67).noteOff(240, 67).end(0);
  Track tempo, notes;
  tempo.tempo(0, 400000).tempo(96, 800000).end(0);
  notes.noteOn(0, 64).delta(48).raw({70, 90}).noteOff(48, 64).end(0);
  const Bytes midi0 = kit::writeSmf(0, 480, {song}), midi1 = kit::writeSmf(1, 96, {tempo, notes});
  const Bytes amr = soundfiles::amrFile({7, 7, 0, 1, 2, 3, 4, 5, 6, 8, 15, 7}, 0x5A);
  return {{"midi-format-0", cat({{0x01}, Bytes(midi0.begin() + 4, midi0.end())})},
          {"midi-format-1", cat({{0x01}, Bytes(midi1.begin() + 4, midi1.end())})},
          {"amr-every-mode", cat({{0x00}, Bytes(amr.begin() + 6, amr.end())})}};
}

// ---- platform ----------------------------------------------------------------------------

Seeds appJadSeeds() {
  return {{"app.jad", kit::buildAppJad({{"MIDlet-Name", "Kestrelmoor"},
                                        {"MIDlet-Version", "1.0.2"},
                                        {"MIDlet-1", "Kestrelmoor, /icon.png, VantoKM10"},
                                        {"Language", "fr"},
                                        {"microedition.platform", "not this one"}})},
          {"crlf-and-spaces", text("  Key-One :  value one \r\nKey-Two:two\r\n\r\nno colon\r\n:empty key\r\n")}};
}

pngwriter::PngPicture picture(int colourType, int depth, int w, int h, bool interlace) {
  pngwriter::PngPicture p;
  p.width = w, p.height = h, p.bitDepth = depth, p.colourType = colourType, p.interlace = interlace;
  if (colourType == PNG_COLOR_TYPE_PALETTE)
    for (int i = 0; i < (1 << depth); ++i)
      p.palette.push_back({static_cast<png_byte>(i * 40 + 3), static_cast<png_byte>(255 - i * 17),
                           static_cast<png_byte>(i * i)});
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < p.channels(); ++c) p.setSample(x, y, c, x * 37u + y * 91u + c * 53u + x * y * 7u);
  return p;
}

// png: a first byte below 0x80, the rest is the file as it stands.
Seeds pngSeeds() {
  struct Kind {
    const char* name;
    int type, depth;
  } kinds[] = {{"grey-1", 0, 1},   {"grey-4", 0, 4},    {"grey-16", 0, 16}, {"rgb-8", 2, 8},
               {"rgb-16", 2, 16},  {"palette-2", 3, 2}, {"palette-8", 3, 8}, {"grey-alpha-8", 4, 8},
               {"grey-alpha-16", 4, 16}, {"rgba-8", 6, 8}, {"rgba-16", 6, 16}};
  Seeds s;
  for (const Kind& k : kinds) s[std::string("png-") + k.name] = cat({{0x00}, pngwriter::encodePng(picture(k.type, k.depth, 9, 6, false))});
  pngwriter::PngPicture keyed = picture(PNG_COLOR_TYPE_RGB, 8, 12, 10, true);
  png_color_16 key{};
  keyed.transparent = key;
  s["png-rgb-key-interlaced"] = cat({{0x00}, pngwriter::encodePng(keyed)});
  pngwriter::PngPicture alpha = picture(PNG_COLOR_TYPE_PALETTE, 4, 5, 5, false);
  alpha.paletteAlpha = {0, 128, 255};
  s["png-palette-alpha"] = cat({{0x00}, pngwriter::encodePng(alpha)});
  // The written form: type, depth, width, height and flags, then what the
  // target reads for the palette, the key and the samples.
  s["written-rgba"] = {0x80, 4, 1, 5, 4, 1, 10, 20, 30, 40, 50, 60, 70, 80};
  return s;
}

// raster: bytes that the target reads as surfaces and operations; one seed
// per operation, after two small surfaces.
Seeds rasterSeeds() {
  Seeds s;
  for (uint8_t op = 0; op < 13; ++op) {
    Bytes b = {3, 3, 1};  // a 4 x 4 target of type 1
    b.insert(b.end(), 32, 0x5A);
    b.insert(b.end(), {2, 2, 2});  // a 3 x 3 source of type 2
    b.insert(b.end(), 18, 0xA5);
    b.insert(b.end(), {4, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0x80});  // argb values, colour
    for (int round = 0; round < 3; ++round) {
      b.push_back(op);
      b.insert(b.end(), {30, 26, 28, 27, 3, 25, 24, 1, 1, 0});
    }
    s["op-" + std::to_string(op)] = b;
  }
  return s;
}

Seeds recordStoreIndexSeeds() {
  return {{"one-record", kit::buildRecordStoreIndex(1, {1})},
          {"gaps", kit::buildRecordStoreIndex(9, {2, 5, 9})},
          {"empty", kit::buildRecordStoreIndex(4, {})}};
}

// url: UTF-16LE units.
Bytes utf16le(const std::u16string& s) {
  Bytes out;
  for (char16_t u : s) out.insert(out.end(), {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8)});
  return out;
}

Seeds urlSeeds() {
  return {{"http", utf16le(u"http://example.org/path/to?query=1&b=2")},
          {"port", utf16le(u"socket://127.0.0.1:5000")},
          {"sms", utf16le(u"sms://+15551234:5432")},
          {"file", utf16le(u"file:///Program Files/Vantorel/save.dat")},
          {"wide", utf16le(u"http://h\u00e9te:80/\u20ac?\u4e2d")}};
}

Seeds wavSeeds() {
  Bytes pcm16, pcm8;
  for (int i = 0; i < 400; ++i) soundfiles::putLe16(pcm16, static_cast<uint32_t>(i * 97));
  for (int i = 0; i < 300; ++i) pcm8.push_back(static_cast<uint8_t>(128 + (i % 50)));
  return {{"stereo-16", soundfiles::wavFile(2, 16, 22050, pcm16)},
          {"mono-8", soundfiles::wavFile(1, 8, 8000, pcm8)},
          {"declared-short", soundfiles::wavFile(1, 16, 11025, pcm16, 100)},
          {"declared-long", soundfiles::wavFile(2, 16, 44100, pcm16, 100000)}};
}

// ---- runtime ----------------------------------------------------------------------------

Bytes constants() {
  return kit::buildConstants(std::vector<std::string>{"", "default", "Grüße", "UTF-8", std::string(300, 'x')});
}

Seeds archiveIndexSeeds() {
  return {{"three-entries", kit::buildArchive({{"constants.bin", constants()},
                                              {"app.jad", kit::buildAppJad({{"MIDlet-Name", "K"}})},
                                              {"packs/Level_1", text("level bytes")}})},
          {"empty-entry", kit::buildArchive({{"a", {}}, {"Ünïcode name", text("x")}})},
          {"no-entries", kit::buildArchive({})}};
}

// startup: even first byte, the rest is data.bar; odd, it is the constants
// file inside an archive of its own (bit 1: the entry claims more).
Seeds startupSeeds() {
  return {{"archive", cat({{0x00}, kit::buildArchive({{"constants.bin", constants()}, {"other", text("z")}})})},
          {"constants", cat({{0x01}, constants()})},
          {"constants-claims-more", cat({{0x03}, constants()})}};
}

// ---- wince -------------------------------------------------------------------------------

Seeds devicePathSeeds() {
  return {{"archive", text("\\Program Files\\Vantorel\\Kestrelmoor\\data.bar")},
          {"sub", text("\\program files\\vantorel\\kestrelmoor\\Sub\\file")},
          {"temp", text("\\temp\\sound1.mid")},
          {"climb", text("\\temp\\..\\..\\etc\\passwd")},
          {"slashes", text("/Program Files/Vantorel/Kestrelmoor//data.bar")}};
}

// ipc_frame: the first byte sets the size of the pieces the stream comes in.
Seeds ipcFrameSeeds() {
  using wince::ipc::Frame;
  using wince::ipc::FrameKind;
  Frame send{FrameKind::Send, 1, WM_USER, 3, 9, 0, {}};
  Frame copy{FrameKind::Send, 2, WM_COPYDATA, 0, 0, 1, Bytes(208, 0x41)};
  Frame post{FrameKind::Post, 0, WM_CLOSE, 0, 0, 0, {}};
  Frame front{FrameKind::Foreground, 3, 0, 0, 0, 0, {}};
  Frame reply{FrameKind::Reply, 2, 0, 0, -1, 0, {}};
  Bytes stream;
  for (const Frame& f : {send, copy, post, front, reply}) {
    Bytes b = wince::ipc::encodeFrame(f);
    stream.insert(stream.end(), b.begin(), b.end());
  }
  return {{"whole", cat({{96}, stream})}, {"bytewise", cat({{0}, stream})}, {"sevens", cat({{6}, stream})}};
}

// saverecord: a form byte (the store's layout: 0 record 1, 1 record 2 only,
// 2 record 1 listed but missing, 3 + 4n ids up to n handed out and none
// held), then the record file's bytes.
Seeds saveRecordSeeds() {
  Seeds s;
  const Bytes progress = kit::buildSaveRecord(
      "promoVisited 1\nlastDifficulty 1\nstoryDone0 1\nlevelReached[0] 7\nnextLevel[0] 7\n"
      "levelReached[1] 4\nnextLevel[1] 4\nhealthLevel[1] 6\nlevelByte[1][3] 2\n"
      "storyScore[1][3] 1450\ntrialScore[2] 900\nlevelFinished[2] 1\ntrialTime[2] 95\n"
      "storyFinishedOnce[3] 1\norbs[1][3] 34\narenaSurvival 210\narenaDefeated 41\n"
      "arenaWave 6\nmoney 1200\nshopItem[0] 1\nshopItem[7] 2\ncostume[1] 1\n"
      "chosenCostume 1\n");
  const Bytes outOfRange = kit::buildSaveRecord(
      "lastDifficulty 7\nnextLevel[0] -1\nlevelReached[2] 9\nbyte 192 9\nmoney -1\n");
  s["record-progress"] = cat({{0}, progress});
  s["record-out-of-range"] = cat({{0}, outOfRange});
  s["record-short"] = cat({{0}, Bytes(progress.begin(), progress.begin() + 100)});
  s["record-long"] = cat({{0}, progress, Bytes(100, 0x5A)});
  s["record-empty"] = {0};
  s["only-record-two"] = cat({{1}, progress});
  s["record-file-missing"] = {2};
  s["ids-handed-out"] = {3 + 4 * 5};
  return s;
}

// cutscenes: a setting byte (skippable, skip, mode, level), then the
// cut-scene entry as the data kit writes it from its text form.
Seeds cutsceneSeeds() {
  auto entry = [](uint8_t setting, const char* source) {
    return cat({{setting}, kit::encodeCutscenes(kit::parseCutscenes(source))});
  };
  const char* everyKind =
      "scene 1\n"
      "  track camera\n"
      "    key 0: to-clamped 0 0; sound 30 1; hud 0\n"
      "    key 8: centre 900 300; shake 3; follow-up 2\n"
      "  track actor 5\n"
      "    key 2: anim 3; set-flags 0x41; scale 60; param 3 9; stop 0\n"
      "    key 6: to-keep -1 100; clear-flags 0x40; show 2; actor-flags 0x10; send-event 1 2 3\n"
      "  track puppet 4\n"
      "    key 0: to 100 300; anim-byte 2\n"
      "    key 5: to-scene-clamped 400 100; event-unless 77 1 0\n"
      "  track kind 9\n"
      "    key 3: mark; mark117 1; rival-bar 0; dialogue 1 2; op 125; actor-command 6 0 1\n"
      "scene 2\n"
      "  track camera\n"
      "    key 2: to 100 0; event 0 0; event 6 4\n"
      "    key 4: event 7 0; event 5 2; event 4 0\n";
  // Every actor event with a name, to the hero and both listed actors.
  const char* actorEvents =
      "scene 1\n"
      "  track actor 1\n"
      "    key 0: send-event 4 3 0; send-event 18 5 0; send-event 21 9 0; send-event 34 0 0\n"
      "    key 1: send-event 42 5 0; send-event 44 0 0; send-event 45 0 0; send-event 46 0 0\n"
      "    key 2: send-event 49 0 0; send-event 50 0 0; send-event 53 10 20; send-event 54 10 -20\n"
      "    key 3: send-event 55 0 0; send-event 57 0 0; send-event 58 0 0; send-event 59 6 0\n"
      "    key 4: send-event 60 0 0; send-event 63 1 0; send-event 64 30 5; send-event 67 0 0\n"
      "    key 5: send-event 37 200 300; send-event 56 0 500; send-event 68 6 9\n"
      "  track actor 5\n"
      "    key 1: send-event 48 0 0; send-event 48 0 0; send-event 47 0 0\n"
      "  track actor 6\n"
      "    key 2: send-event 51 0 0\n"
      "    key 3: send-event 52 -1 -1\n";
  return {{"every-kind", entry(0x01, everyKind)},
          {"actor-events", entry(0x00, actorEvents)},
          {"every-kind-skipped", entry(0x03, everyKind)},
          {"level-won", entry(0x00, "scene 1\n  track camera\n    key 3: event 3 0\n")},
          {"story-completed", entry(0x30, "scene 1\n  track camera\n    key 1: event 8 0\n    key 5:\n")},
          {"none", {0x00, 0x00}}};
}

// promodata: a form byte (the text set, bit 2 the template links), then the
// promotion file: two titles with narrow glyphs, one title with wide glyphs
// and the extra page, and the first one cut in its images.
Seeds promoDataSeeds() {
  auto file = [](int titles, bool wide, bool extra) {
    kit::PromoFile f;
    f.textSetCodes = {"en", "de"};
    for (int s = 0; s < 2; ++s) {
      std::vector<std::string> texts;
      for (int i = 0; i < 26; ++i) texts.push_back(i == 1 ? "" : "A AA|A\\nA " + std::to_string(i));
      f.textSets.push_back(texts);
    }
    for (int i = 0; i < titles; ++i) f.titleKeys.push_back("t" + std::to_string(i));
    f.list0Keys = {"a0", "a1", "a2"};
    f.list1Keys = {"b0", "b1"};
    f.list2Keys = {"c0"};
    f.extraFlag = extra ? 1 : 0;
    f.fontFormat = wide ? "wide" : "narrow";
    f.font.strip = kit::plainPng(8, 8, 0, 0xFFFFFF);
    f.font.wide = wide;
    f.font.highestCode = 124;
    f.font.glyphs = {{32, 0, 0, 3, 8}, {65, 1, 0, 4, 8}, {92, 2, 0, 2, 8}, {124, 3, 0, 1, 8}};
    for (int i = 0; i < 14; ++i) f.interfaceImages.push_back(kit::plainPng(4 + i, 4, 0x123456, 0xFFFFFF));
    for (int i = 0; i < titles; ++i) f.titleImages.push_back(kit::plainPng(20, 10, 0x2040A0, 0));
    f.catalogueImage = kit::plainPng(30, 10, 0x802020, 0);
    f.banners = {kit::plainPng(6, 3, 0, 0), kit::plainPng(7, 3, 0, 0)};
    f.list0Images = {kit::plainPng(5, 5, 0, 0), kit::plainPng(5, 6, 0, 0)};
    f.list1Images = {kit::plainPng(6, 5, 0, 0)};
    f.portalImage = kit::plainPng(40, 20, 0xF0A030, 0);
    f.specialBanner = kit::plainPng(9, 4, 0, 0);
    f.extraImage = kit::plainPng(10, 10, 0, 0);
    return kit::buildPromoData(f);
  };
  const Bytes two = file(2, false, false);
  return {{"two-titles", cat({{0x00}, two})},
          {"two-titles-template-de", cat({{0x05}, two})},
          {"wide-extra", cat({{0x00}, file(1, true, true)})},
          {"cut", cat({{0x00}, Bytes(two.begin(), two.begin() + static_cast<ptrdiff_t>(two.size() / 2))})}};
}

const std::map<std::string, std::function<Seeds()>>& corpora() {
  static const std::map<std::string, std::function<Seeds()>> all = {
      {"fuzz_actorparams", actorParamSeeds},
      {"fuzz_saverecord", saveRecordSeeds},
      {"fuzz_promodata", promoDataSeeds},
      {"fuzz_levelpack", levelPackSeeds},
      {"fuzz_cutscenes", cutsceneSeeds},
      {"fuzz_levelpaths", levelPathSeeds},
      {"fuzz_engine_lzma", lzmaSeeds},
      {"fuzz_engine_packindex", packSeeds},
      {"fuzz_engine_sprite", spriteSeeds},
      {"fuzz_engine_textpack", textPackSeeds},
      {"fuzz_engine_typedarray", typedArraySeeds},
      {"fuzz_mediaserver_media_files", mediaFileSeeds},
      {"fuzz_platform_appjad", appJadSeeds},
      {"fuzz_platform_png", pngSeeds},
      {"fuzz_platform_raster", rasterSeeds},
      {"fuzz_platform_rsindex", recordStoreIndexSeeds},
      {"fuzz_platform_url", urlSeeds},
      {"fuzz_platform_wav", wavSeeds},
      {"fuzz_runtime_archive_index", archiveIndexSeeds},
      {"fuzz_runtime_startup", startupSeeds},
      {"fuzz_devicepath", devicePathSeeds},
      {"fuzz_ipc_frame", ipcFrameSeeds},
  };
  return all;
}

}  // namespace

// write_seed_corpora OUTDIR [TARGET...]: the corpora of every target (each
// TARGET named must have one), each folder emptied and written anew.
int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  if (argc < 2) {
    std::fprintf(stderr, "usage: write_seed_corpora OUTDIR [TARGET...]\n");
    return 2;
  }
  for (int i = 2; i < argc; ++i) {
    if (!corpora().count(argv[i])) {
      std::fprintf(stderr, "write_seed_corpora: the fuzz target %s has no seed corpus\n", argv[i]);
      return 1;
    }
  }
  try {
    for (const auto& [target, make] : corpora()) {
      const fs::path folder = fs::path(argv[1]) / target;
      fs::remove_all(folder);
      fs::create_directories(folder);
      for (const auto& [name, bytes] : make()) {
        if (bytes.empty()) throw kit::Error(target + "/" + name + " came out empty");
        std::ofstream out(folder / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) throw kit::Error("cannot write " + (folder / name).string());
      }
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "write_seed_corpora: %s\n", e.what());
    return 1;
  }
  return 0;
}
