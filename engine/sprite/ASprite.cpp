// ASprite: the class statics, loading (parse, check, build), module mapping,
// the frame walk of painting with its measuring mode, and the geometry
// accessors. Module drawing is in ASpritePaint.cpp, text in ASpriteText.cpp,
// pixel data and the caches in ASpritePixels.cpp, the target primitives in
// ASpriteTarget.cpp.
#include "engine/sprite/ASprite.h"

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/sprite/SpriteCodec.h"
#include "runtime/core/Application.h"
#include "runtime/core/Log.h"
#include "runtime/core/ObjectManager.h"
#include "runtime/core/StaticClass.h"
#include "runtime/lang/java_lang_System.h"

// Turns a block of sprite bytes into arrays on an ASprite and then answers geometry questions and
// paints from those arrays. Loading first fills a temporary Parsed, checks the numbers in it that
// refer to other records, and only then copies it into the sprite, so the paint walk can index the
// tables directly. Painting descends from animation frame to frame to frame module, composing flip
// and rotate flags at each step, and frames may nest. Measuring runs that same walk with a mode
// word set in the class statics, where the box is gathered, so one measurement must end before the
// next begins.
KM_INSTANCE_FACTORY(ASprite);

namespace {

// The object below runs this constructor while the program's globals are initialised, so the
// registration is done before main uses the class. Each word that staticInit fills with setRef is
// in the list; a new reference word belongs there too.
struct Registrar {
  Registrar() {
    StaticClass::declareReferenceWords({ASprite::kBoundsScratchWord, ASprite::kPixelScratchWord,
                                        ASprite::kPixelScratch2Word, ASprite::kLineTableWord,
                                        ASprite::kFlagsToTransformWord, ASprite::kComposeFlipXWord,
                                        ASprite::kComposeFlipYWord, ASprite::kComposeRotateWord,
                                        ASprite::kTargetWord});
    StaticClass::registerInitializer(4, &ASprite::staticInit);
  }
} registrar;

// Adds with wraparound: signed overflow is undefined in C++, so the sum is formed unsigned.
// INT32_MAX + 1 gives INT32_MIN. Coordinates and table indices that come from callers go through
// it.
inline int32_t add(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

StaticClass* store() { return StaticClass::getInstance(); }

// staticInit sets the word to 1, so collecting is on unless something clears it. Does nothing
// while there is no static store.
void collectIfAsked() {
  StaticClass* s = store();
  if (s && s->getInt(ASprite::kGcAroundLoadWord) != 0) java_lang_System::gc();
}

// ---- parsing ------------------------------------------------------------------------------

// The first problem found, as the text of the log line.
class Problem {
 public:
  // Answers false whatever happens, so a parser can report and leave with one return statement. A
  // later call does not replace the first message, and a text over 199 characters is cut. The
  // format attribute counts the hidden this, hence 2 and 3.
  bool fail(const char* format, ...) __attribute__((format(printf, 2, 3))) {
    if (!found_) {
      va_list args;
      va_start(args, format);
      std::vsnprintf(text_, sizeof text_, format, args);
      va_end(args);
      found_ = true;
    }
    return false;
  }
  const char* text() const { return text_; }

 private:
  char text_[200] = {};
  bool found_ = false;
};

// Little-endian reads that stop at the end of the data: past it they answer
// 0 and mark the reader.
struct Reader {
  const uint8_t* p;
  int64_t size;
  int64_t pos;
  bool overrun = false;

  // After an overrun each later read fails as well, so a caller can read a whole record and test
  // overrun once at its end. Comparing n with the bytes left, not pos + n with size, also handles
  // a pos already past the end: the difference is negative and even n = 0 fails.
  bool take(int64_t n) {
    if (overrun || n > size - pos) {
      overrun = true;
      pos = size;
      return false;
    }
    pos += n;
    return true;
  }
  // take has already moved pos, so the bytes just taken lie behind it.
  uint32_t u8() { return take(1) ? p[pos - 1] : 0; }
  int32_t s8() { return static_cast<int8_t>(u8()); }
  uint32_t u16() { return take(2) ? p[pos - 2] | (uint32_t{p[pos - 1]} << 8) : 0; }
  int32_t s16() { return static_cast<int16_t>(u16()); }
  uint32_t u32() {
    if (!take(4)) return 0;
    const uint8_t* b = p + pos - 4;
    return b[0] | (uint32_t{b[1]} << 8) | (uint32_t{b[2]} << 16) | (uint32_t{b[3]} << 24);
  }
  // A section's record count: 0 or the top bit set mean an empty section.
  int32_t count() {
    // Counts therefore reach at most 32767: 0x7FFF is 32767 records, while 0x8000 and 0xFFFF are
    // none. This also bounds what a resize can ask for before the records have been read.
    const uint32_t n = u16();
    return (n & 0x8000) ? 0 : static_cast<int32_t>(n);
  }
  // x and y of a rectangle (signed) or its width and height (unsigned), 16
  // or 8 bits wide.
  int32_t coordinate(bool wide) { return wide ? s16() : s8(); }
  // The same byte means different things in the two readers: 0xF0 is -16 as a coordinate and 240
  // as an extent.
  int32_t extent(bool wide) { return wide ? static_cast<int32_t>(u16()) : static_cast<int32_t>(u8()); }
};

// One module as read. Fields that its kind does not store stay 0, because resizing the vector
// zeroes new elements: an image has colour 0, a triangle has w and h 0. Only the first paramCount
// params count.
struct Module {
  int32_t kind;
  uint32_t colour;
  int32_t x, y, w, h;
  int32_t params[4];
  int32_t paramCount;
};

// A placed part of a frame, either a module or another frame. The low four flag bits are its own
// flips and rotation, 0x10 says that the number is a frame, and the top two bits extend the
// number.
struct FModule {
  uint32_t index, palette, flags;
  int32_t x, y;
  // Ten bits in all: index 5 with flags 0x80 gives 2 << 8 | 5 = 517.
  uint32_t number() const { return index | ((flags >> 6) << 8); }
  bool namesFrame() const { return (flags & 0x10) != 0; }
};

// A frame is the run of moduleCount entries from firstModule in the shared frame module list. Its
// rectangles have no start index in the data: they follow those of the frame before, and build
// derives the starts by summing rectCount.
struct Frame {
  uint32_t moduleCount;
  int32_t firstModule;
  int32_t rectCount;
};

struct AFrame {
  uint32_t frame, time, flags;
  int32_t x, y;
  // The same ten-bit scheme as in FModule, with the shift done in one step: flags 0x40 add 0x100,
  // flags 0xC0 add 0x300.
  uint32_t number() const { return frame | ((flags & 0xC0) << 2); }
};

// A run of frameCount entries from firstFrame in the animation frame list; runs of different
// animations may overlap or leave gaps, as nothing here forbids it.
struct Anim {
  uint32_t frameCount;
  int32_t firstFrame;
};

// Colours are held palette after palette, so colour c of palette i is at i * colourCount + c. The
// pixel bytes are not copied here: start and length only point into the source, which build still
// needs.
struct ImageBlock {
  bool present = false;
  uint32_t format = 0;
  int32_t paletteCount = 0, colourCount = 0;
  std::vector<uint32_t> colours;  // paletteCount x colourCount, converted
  bool transparent = false, translucent = false;
  uint32_t encoding = 0;
  std::vector<int64_t> start;  // each module's data in the source
  std::vector<int64_t> length;
  int64_t total = 0;
};

// Everything one load has read, kept apart from the sprite until it has been checked. moduleCount
// may be negative, in which case modules is empty. hasRects records that the section was there,
// even if it held no rectangles.
struct Parsed {
  uint32_t flags = 0;
  int32_t moduleCount = 0;
  std::vector<Module> modules;
  std::vector<FModule> fmodules;
  std::vector<int32_t> rects;  // 4 per rectangle
  bool hasRects = false;
  std::vector<Frame> frames;
  std::vector<int32_t> bounds;  // 4 per frame, unless measured
  std::vector<AFrame> aframes;
  std::vector<Anim> anims;
  ImageBlock image;
  bool has(uint32_t flag) const { return (flags & flag) != 0; }
};

// Kind number of a module code; -1 for a code that is no kind.
int32_t kindOf(uint32_t code) {
  switch (code) {
    case 0x00: return ASprite::kImage;
    case 0xFF: return ASprite::kRectOutline;
    case 0xFE: return ASprite::kRectFilled;
    case 0xFC: return ASprite::kArcOutline;
    case 0xFB: return ASprite::kArcFilled;
    case 0xFD: return ASprite::kEmptyBox;
    case 0xFA: return ASprite::kTriangleOutline;
    case 0xF9: return ASprite::kTriangleFilled;
    default: return -1;
  }
}

// Record length depends on the kind and on the header flags, so the fields must be read in exactly
// this order, and one wrong size would shift all that follows.
bool parseModules(Reader& r, Parsed& p, Problem& problem) {
  // The count is signed, and zero or less is accepted as a sprite without modules. A negative
  // value is kept as it is, which is why check raises it to 0 before comparing.
  p.moduleCount = static_cast<int16_t>(r.u16());
  if (p.moduleCount <= 0) return !r.overrun || problem.fail("the data ends before the modules");
  const bool wide = p.has(ASprite::kFlagWideModules);
  p.modules.resize(p.moduleCount);
  for (int32_t m = 0; m < p.moduleCount; ++m) {
    Module& mod = p.modules[m];
    const uint32_t code = r.u8();
    mod.kind = kindOf(code);
    // An unknown kind ends the load, since without the kind the record's length is unknown and the
    // next module cannot be found.
    if (mod.kind < 0) return problem.fail("module %d has the unknown kind 0x%02X", m, code);
    const int32_t k = mod.kind;
    // Images and empty boxes have no colour field in the data, so reading one would eat the bytes
    // of the next field.
    if (k != ASprite::kImage && k != ASprite::kEmptyBox) mod.colour = r.u32();
    if (k == ASprite::kImage) {
      // If both position flags are set, the short form wins. With neither, the record has no
      // position and x and y stay 0.
      if (p.has(ASprite::kFlagShortPositions)) {
        mod.x = r.s16();
        mod.y = r.s16();
      } else if (p.has(ASprite::kFlagBytePositions)) {
        mod.x = r.s8();
        mod.y = r.s8();
      }
    }
    // Triangles are given by four signed parameters instead of a width and height.
    if (k != ASprite::kTriangleOutline && k != ASprite::kTriangleFilled) {
      mod.w = r.extent(wide);
      mod.h = r.extent(wide);
    }
    if (k == ASprite::kArcOutline || k == ASprite::kArcFilled) mod.paramCount = 2;
    if (k == ASprite::kTriangleOutline || k == ASprite::kTriangleFilled) mod.paramCount = 4;
    // Arcs have two parameters and triangles four; for the other kinds paramCount is 0 and nothing
    // is read.
    for (int32_t i = 0; i < mod.paramCount; ++i) mod.params[i] = r.s16();
    if (r.overrun) return problem.fail("the data ends inside module %d", m);
  }
  return true;
}

bool parseFModules(Reader& r, Parsed& p, Problem& problem) {
  p.fmodules.resize(r.count());
  const bool wide = p.has(ASprite::kFlagWideFrames);
  for (size_t j = 0; j < p.fmodules.size(); ++j) {
    FModule& fm = p.fmodules[j];
    fm.index = r.u8();
    fm.x = r.coordinate(wide);
    fm.y = r.coordinate(wide);
    // The palette byte is there only under this flag. Otherwise palette stays 0, and build makes
    // no palette table.
    if (p.has(ASprite::kFlagFModulePalettes)) fm.palette = r.u8();
    fm.flags = r.u8();
    if (r.overrun) return problem.fail("the data ends inside frame module %zu", j);
  }
  // Catches data that ends inside the count itself: the count then reads as 0, the loop never runs
  // and its own test is not reached.
  return !r.overrun || problem.fail("the data ends before the frame modules");
}

// Four values per rectangle or frame bound: x, y signed, width, height
// unsigned.
void readBoxes(Reader& r, size_t n, bool wide, std::vector<int32_t>& out) {
  // The values start at 0, and reading stops at the first overrun, so the caller must test the
  // reader before using them.
  out.resize(4 * n);
  for (size_t i = 0; i < n && !r.overrun; ++i) {
    out[4 * i] = r.coordinate(wide);
    out[4 * i + 1] = r.coordinate(wide);
    out[4 * i + 2] = r.extent(wide);
    out[4 * i + 3] = r.extent(wide);
  }
}

bool parseFrames(Reader& r, Parsed& p, Problem& problem) {
  const bool wide = p.has(ASprite::kFlagWideFrames);
  p.hasRects = p.has(ASprite::kFlagFrameRects);
  if (p.hasRects) {
    // This count uses all 16 bits, unlike count(), so up to 65535 rectangles can be read. check
    // later limits how many of them the frames may use.
    readBoxes(r, r.u16(), wide, p.rects);
    if (r.overrun) return problem.fail("the data ends inside the collision rectangles");
  }
  p.frames.resize(r.count());
  for (size_t f = 0; f < p.frames.size(); ++f) {
    Frame& fr = p.frames[f];
    fr.moduleCount = r.u8();
    fr.firstModule = r.s16();
    // Signed, so a byte of 0x80 or more becomes a negative count, which check rejects.
    if (p.hasRects) fr.rectCount = r.s8();
    if (r.overrun) return problem.fail("the data ends inside frame %zu", f);
  }
  // With the measure flag the data holds no bounds, and p.bounds stays empty. build then makes a
  // zeroed table, and load fills it by measuring each frame if there are modules.
  if (!p.has(ASprite::kFlagMeasureBounds)) readBoxes(r, p.frames.size(), wide, p.bounds);
  return !r.overrun || problem.fail("the data ends inside the frames");
}

bool parseAnimations(Reader& r, Parsed& p, Problem& problem) {
  // The animation frames come before the animations that refer to them, so the ranges can be
  // compared only after both are read, in check.
  p.aframes.resize(r.count());
  const bool wide = p.has(ASprite::kFlagWideAFrames);
  for (size_t i = 0; i < p.aframes.size(); ++i) {
    AFrame& af = p.aframes[i];
    af.frame = r.u8();
    af.time = r.u8();
    af.x = r.coordinate(wide);
    af.y = r.coordinate(wide);
    af.flags = r.u8();
    if (r.overrun) return problem.fail("the data ends inside animation frame %zu", i);
  }
  p.anims.resize(r.count());
  for (size_t a = 0; a < p.anims.size(); ++a) {
    p.anims[a].frameCount = r.u8();
    p.anims[a].firstFrame = r.s16();
    if (r.overrun) return problem.fail("the data ends inside animation %zu", a);
  }
  return !r.overrun || problem.fail("the data ends inside the animations");
}

bool parseImageBlock(Reader& r, Parsed& p, Problem& problem) {
  ImageBlock& img = p.image;
  img.present = true;
  img.format = r.u16();
  img.paletteCount = static_cast<int32_t>(r.u8());
  img.colourCount = static_cast<int32_t>(r.u8());
  // One byte cannot hold 256, so 0 stands for it.
  if (img.colourCount == 0) img.colourCount = 256;
  if (r.overrun) return problem.fail("the data ends inside the image block");
  // build makes a palette array with exactly kMaxPalettes slots, so more palettes would have
  // nowhere to go.
  if (img.paletteCount > ASprite::kMaxPalettes)
    return problem.fail("%d palettes, at most %d fit", img.paletteCount, ASprite::kMaxPalettes);
  // The format must be known before its colour size is asked for, since that size decides whether
  // the loop takes two or four bytes per colour.
  if (!sprite::isPaletteFormat(img.format))
    return problem.fail("the unknown palette format 0x%04X", img.format);
  const bool four = sprite::colourSize(img.format) == 4;
  img.colours.resize(static_cast<size_t>(img.paletteCount) * img.colourCount);
  // A read past the end yields 0 here and is reported after the loop, together with the encoding
  // field.
  for (uint32_t& c : img.colours)
    c = sprite::convertColour(img.format, four ? r.u32() : r.u16(), &img.transparent,
                              &img.translucent);
  img.encoding = r.u16();
  if (r.overrun) return problem.fail("the data ends inside the palettes");
  if (!sprite::isEncoding(img.encoding))
    return problem.fail("the unknown pixel encoding 0x%04X", img.encoding);
  const bool longLengths = p.has(ASprite::kFlagLongLengths);
  img.start.resize(p.moduleCount);
  img.length.resize(p.moduleCount);
  for (int32_t m = 0; m < p.moduleCount; ++m) {
    // A 16-bit length is read signed so that 0x8000 and above turn negative and are refused below.
    // A 32-bit length is widened from unsigned and cannot be negative.
    const int64_t n = longLengths ? int64_t{r.u32()} : int64_t{r.s16()};
    if (r.overrun) return problem.fail("the data ends before the data length of module %d", m);
    if (n < 0)
      return problem.fail("module %d: the 16-bit data length 0x%04X is 0x8000 or more", m,
                          static_cast<unsigned>(n & 0xFFFF));
    // Recorded before take moves on. The data alternates a length field with that many bytes, so
    // the modules' bytes are not contiguous in the source.
    img.start[m] = r.pos;
    img.length[m] = n;
    if (!r.take(n))
      return problem.fail("module %d: %lld data bytes run past the end", m,
                          static_cast<long long>(n));
    img.total += n;
  }
  // The offsets are stored as 32-bit values and the array length is an int32_t, so the sum has to
  // fit as well as each part.
  if (img.total > INT32_MAX) return problem.fail("%lld bytes of module data", static_cast<long long>(img.total));
  return true;
}

// Each section begins where the one before it ended, so the calls cannot be reordered. A success
// here says only that the fields could be read; the references between them are still unchecked.
bool parse(const uint8_t* bytes, int64_t size, int32_t offset, Parsed& p, Problem& problem) {
  if (offset < 0 || offset > size) return problem.fail("offset %d outside %lld bytes", offset, static_cast<long long>(size));
  // Two bytes at the offset are skipped without being looked at. If the offset lies at or near the
  // end, pos starts past the size and the first read reports it.
  Reader r{bytes, size, int64_t{offset} + 2};
  p.flags = r.u32();
  if (r.overrun) return problem.fail("the data ends inside the header");
  if (!parseModules(r, p, problem) || !parseFModules(r, p, problem) ||
      !parseFrames(r, p, problem) || !parseAnimations(r, p, problem))
    return false;
  // The image block is optional even when its flag is set: data that ends right after the
  // animations loads without pixels, and image.present stays false.
  if (p.moduleCount > 0 && p.has(ASprite::kFlagImageBlock) && r.pos < r.size)
    return parseImageBlock(r, p, problem);
  return true;
}

// ---- checks -----------------------------------------------------------------------------------

// Nested frames: no frame contains itself, none nests deeper than
// kMaxFrameDepth, and painting none paints more than kMaxFramePaints modules.
bool checkFrameGraph(const Parsed& p, Problem& problem) {
  // A depth-first walk over frames with its own stack instead of recursion, because data could
  // chain thousands of frames and the depth limit is tested only once a frame is finished. The
  // stack holds a frame at most once, so it is no longer than the frame list.
  const size_t n = p.frames.size();
  std::vector<uint8_t> state(n, 0);  // 0 new, 1 on the path, 2 done
  std::vector<int32_t> depth(n, 0);
  std::vector<int64_t> paints(n, 0);
  struct Step {
    uint32_t frame;
    int64_t next;  // the next frame module to look at
  };
  // The chain of frames from the root to the one being looked at; these are the frames whose state
  // is 1.
  std::vector<Step> path;
  for (uint32_t root = 0; root < n; ++root) {
    if (state[root] != 0) continue;
    path.push_back({root, p.frames[root].firstModule});
    state[root] = 1;
    while (!path.empty()) {
      Step& top = path.back();
      const Frame& fr = p.frames[top.frame];
      // Computed in 64 bits. The entries up to here are indexed without a test, so check must have
      // verified the range first.
      const int64_t end = int64_t{fr.firstModule} + fr.moduleCount;
      if (top.next < end) {
        const FModule& fm = p.fmodules[top.next++];
        if (!fm.namesFrame()) continue;
        const uint32_t child = fm.number();
        // A child in state 1 is still open further up the path, so following it would never end.
        if (state[child] == 1) return problem.fail("frame %u contains itself", child);
        if (state[child] == 0) {
          state[child] = 1;
          // push_back may move the steps in memory, so top must not be touched after it. next was
          // advanced above, so the parent resumes behind this child.
          path.push_back({child, p.frames[child].firstModule});
        }
        continue;
      }
      // All children are finished here, so their depth and paints are final. A frame with two
      // modules and a nested frame of depth 1 that paints 5 gets depth 2 and cost 7.
      int32_t d = 1;
      int64_t cost = 0;
      for (int64_t j = fr.firstModule; j < end; ++j) {
        const FModule& fm = p.fmodules[j];
        if (fm.namesFrame()) {
          d = std::max(d, depth[fm.number()] + 1);
          cost += paints[fm.number()];
        } else {
          cost += 1;
        }
        // Frames that reuse one another can multiply the count at each level. Cutting it to one
        // over the limit keeps the sum small and still fails the test below.
        cost = std::min(cost, ASprite::kMaxFramePaints + 1);
      }
      // A frame with no frame inside has depth 1, so kMaxFrameDepth counts the outermost frame
      // too. This bounds the recursion between paintFrame and paintFModule.
      if (d > ASprite::kMaxFrameDepth)
        return problem.fail("frame %u nests frames %d deep, at most %d", top.frame, d,
                            ASprite::kMaxFrameDepth);
      if (cost > ASprite::kMaxFramePaints)
        return problem.fail("frame %u paints more than %lld modules", top.frame,
                            static_cast<long long>(ASprite::kMaxFramePaints));
      depth[top.frame] = d;
      paints[top.frame] = cost;
      state[top.frame] = 2;
      path.pop_back();
    }
  }
  return true;
}

// Refuses numbers that point outside their lists, so that the painting code need not test them
// again. The order matters: the ranges come first because the frame graph walk relies on them.
bool check(const Parsed& p, Problem& problem) {
  const int64_t modules = std::max(p.moduleCount, 0);
  const int64_t frames = static_cast<int64_t>(p.frames.size());
  const int64_t fmodules = static_cast<int64_t>(p.fmodules.size());
  const int64_t aframes = static_cast<int64_t>(p.aframes.size());
  const int64_t rects = static_cast<int64_t>(p.rects.size() / 4);
  const int32_t palettes = p.image.paletteCount;
  const bool fmPalettes = p.has(ASprite::kFlagFModulePalettes);

  for (int64_t j = 0; j < fmodules; ++j) {
    const FModule& fm = p.fmodules[j];
    if (fm.namesFrame() && fm.number() >= frames)
      return problem.fail("frame module %lld names frame %u of %lld", static_cast<long long>(j),
                          fm.number(), static_cast<long long>(frames));
    if (!fm.namesFrame() && fm.number() >= modules)
      return problem.fail("frame module %lld names module %u of %lld", static_cast<long long>(j),
                          fm.number(), static_cast<long long>(modules));
    // Palettes are compared only if an image block supplied some. Without one the number passes,
    // and setCurrentPalette later ignores it because paletteCount is 0.
    if (fmPalettes && palettes > 0 && fm.palette >= static_cast<uint32_t>(palettes))
      return problem.fail("frame module %lld names palette %u of %d", static_cast<long long>(j),
                          fm.palette, palettes);
  }
  int64_t rectTotal = 0;
  for (int64_t f = 0; f < frames; ++f) {
    const Frame& fr = p.frames[f];
    // The end is exclusive, so an empty frame may start right at the end of the list. With 10
    // frame modules, first 8 and count 2 pass, while first 9 and count 2 fail.
    if (fr.firstModule < 0 || fr.firstModule + int64_t{fr.moduleCount} > fmodules)
      return problem.fail("frame %lld: frame modules %d..%lld outside %lld",
                          static_cast<long long>(f), fr.firstModule,
                          static_cast<long long>(fr.firstModule + int64_t{fr.moduleCount}) - 1,
                          static_cast<long long>(fmodules));
    if (fr.rectCount < 0)
      return problem.fail("frame %lld: a rectangle count of %d", static_cast<long long>(f),
                          fr.rectCount);
    rectTotal += fr.rectCount;
  }
  // Frames take their rectangles one after another, so only the total needs to fit. Spare
  // rectangles at the end are accepted.
  if (rectTotal > rects)
    return problem.fail("the frames count %lld collision rectangles of %lld",
                        static_cast<long long>(rectTotal), static_cast<long long>(rects));
  // The running sums go into a 16-bit table, so the last one must not exceed 32767.
  if (rectTotal > INT16_MAX)
    return problem.fail("%lld collision rectangles, at most %d", static_cast<long long>(rectTotal),
                        INT16_MAX);
  for (int64_t i = 0; i < aframes; ++i)
    if (p.aframes[i].number() >= frames)
      return problem.fail("animation frame %lld names frame %u of %lld", static_cast<long long>(i),
                          p.aframes[i].number(), static_cast<long long>(frames));
  for (size_t a = 0; a < p.anims.size(); ++a) {
    const Anim& an = p.anims[a];
    if (an.firstFrame < 0 || an.firstFrame + int64_t{an.frameCount} > aframes)
      return problem.fail("animation %zu: animation frames %d..%lld outside %lld", a,
                          an.firstFrame,
                          static_cast<long long>(an.firstFrame + int64_t{an.frameCount}) - 1,
                          static_cast<long long>(aframes));
  }
  // The walk indexes frames and frame modules by the numbers tested above, so it has to come after
  // those loops.
  if (!checkFrameGraph(p, problem)) return false;
  if (p.image.present) {
    for (int32_t m = 0; m < p.moduleCount; ++m) {
      const Module& mod = p.modules[m];
      // Only images with an area have pixels to unpack; the other kinds may carry any data length.
      if (mod.kind != ASprite::kImage || mod.w == 0 || mod.h == 0) continue;
      // Widths and heights reach 65535, so the product can exceed 32 bits.
      const int64_t count = int64_t{mod.w} * mod.h;
      if (count > ASprite::kPixelScratchSize)
        return problem.fail("module %d: %d x %d pixels, at most %d", m, mod.w, mod.h,
                            ASprite::kPixelScratchSize);
      // Asks how many packed bytes the encoding needs at least for this many pixels. A longer
      // block is accepted, and its surplus is copied along with the rest.
      const int64_t needed = sprite::packedBytes(p.image.encoding, count);
      if (p.image.length[m] < needed)
        return problem.fail("module %d: %lld data bytes for %lld pixels, %lld needed", m,
                            static_cast<long long>(p.image.length[m]),
                            static_cast<long long>(count), static_cast<long long>(needed));
    }
  }
  return true;
}

// ---- building the tables ------------------------------------------------------------------

// Allocations of one load: the first failure makes every later one a no-op.
struct Maker {
  bool ok = true;
  template <class A>
  A* make(int64_t n) {
    // Callers can thus fill table after table without testing each, and look at ok once at the
    // end. A template argument names the array class to make.
    if (!ok) return nullptr;
    A* a = A::newArray(static_cast<int32_t>(n));
    if (!a) ok = false;
    return a;
  }
  // 16-bit values (wide) or 8-bit ones, truncated to the element.
  Array* values(const std::vector<int32_t>& v, bool wide) {
    // The width must match the flag that readers test later, because nothing in the array tells
    // them which form was stored.
    if (wide) {
      ShortArray* a = make<ShortArray>(v.size());
      if (a)
        for (size_t i = 0; i < v.size(); ++i) a->elements()[i] = static_cast<int16_t>(v[i]);
      return a;
    }
    ByteArray* a = make<ByteArray>(v.size());
    if (a)
      for (size_t i = 0; i < v.size(); ++i) a->elements()[i] = static_cast<int8_t>(v[i]);
    return a;
  }
  // One table of n elements filled by value(i).
  template <class A, class F>
  A* table(size_t n, F value) {
    // Values are cut to the element type: 200 in a ByteArray is stored as -56, and readers get 200
    // back with & 0xFF. value is not called if the allocation failed.
    A* a = make<A>(static_cast<int64_t>(n));
    if (a)
      for (size_t i = 0; i < n; ++i) a->elements()[i] = static_cast<typename A::Element>(value(i));
    return a;
  }
};

// Writes straight into the sprite, so a false answer leaves it half filled and load clears it
// again. Tables the data does not supply are not assigned: they are null only because clearTables
// ran first.
bool build(ASprite& s, const Parsed& p, ByteArray* source) {
  Maker mk;
  s.flags = static_cast<int32_t>(p.flags);
  s.moduleCount = p.moduleCount;
  const std::vector<Module>& mods = p.modules;
  const size_t nm = mods.size();
  if (nm > 0) {
    s.moduleKind = mk.table<ByteArray>(nm, [&](size_t m) { return mods[m].kind; });
    s.moduleColour = mk.table<IntArray>(nm, [&](size_t m) { return mods[m].colour; });
    // Picks the element width by the same precedence as parseModules. Without either flag both
    // position tables stay null.
    const bool shortPos = p.has(ASprite::kFlagShortPositions);
    if (shortPos || p.has(ASprite::kFlagBytePositions)) {
      std::vector<int32_t> xs(nm), ys(nm);
      for (size_t m = 0; m < nm; ++m) {
        xs[m] = mods[m].x;
        ys[m] = mods[m].y;
      }
      s.moduleX = mk.values(xs, shortPos);
      s.moduleY = mk.values(ys, shortPos);
    }
    s.moduleWidth = mk.table<ShortArray>(nm, [&](size_t m) { return mods[m].w; });
    s.moduleHeight = mk.table<ShortArray>(nm, [&](size_t m) { return mods[m].h; });
    // Few modules have parameters, so the values are packed and found through pairs of module
    // number and first value. An arc as module 2 and a triangle as module 5 give index 2, 0, 5, 2
    // and six parameters.
    std::vector<int32_t> params, index;
    for (size_t m = 0; m < nm; ++m) {
      if (mods[m].paramCount == 0) continue;
      index.push_back(static_cast<int32_t>(m));
      index.push_back(static_cast<int32_t>(params.size()));
      params.insert(params.end(), mods[m].params, mods[m].params + mods[m].paramCount);
    }
    if (!index.empty()) {
      s.moduleParams = mk.table<ShortArray>(params.size(), [&](size_t i) { return params[i]; });
      s.moduleParamIndex = mk.table<ShortArray>(index.size(), [&](size_t i) { return index[i]; });
    }
  }

  const std::vector<FModule>& fms = p.fmodules;
  if (const size_t n = fms.size()) {
    s.fmoduleIndex = mk.table<ByteArray>(n, [&](size_t j) { return fms[j].index; });
    s.fmoduleX = mk.table<ShortArray>(n, [&](size_t j) { return fms[j].x; });
    s.fmoduleY = mk.table<ShortArray>(n, [&](size_t j) { return fms[j].y; });
    if (p.has(ASprite::kFlagFModulePalettes))
      s.fmodulePalette = mk.table<ByteArray>(n, [&](size_t j) { return fms[j].palette; });
    s.fmoduleFlags = mk.table<ByteArray>(n, [&](size_t j) { return fms[j].flags; });
  }

  const bool wideFrames = p.has(ASprite::kFlagWideFrames);
  if (!p.rects.empty()) s.frameRects = mk.values(p.rects, wideFrames);
  const std::vector<Frame>& frs = p.frames;
  if (const size_t n = frs.size()) {
    s.frameModuleCount = mk.table<ByteArray>(n, [&](size_t f) { return frs[f].moduleCount; });
    s.frameFirstModule = mk.table<ShortArray>(n, [&](size_t f) { return frs[f].firstModule; });
    // Four elements per frame. The zeros are placeholders for load to measure into, and they
    // remain if the sprite has no modules.
    s.frameBounds = p.bounds.empty() ? mk.values(std::vector<int32_t>(4 * n, 0), wideFrames)
                                     : mk.values(p.bounds, wideFrames);
    if (p.hasRects) {
      // One entry more than there are frames, each the sum of the counts before it: counts 2, 0, 3
      // become 0, 2, 2, 5. A frame's count is then the difference of two neighbours, for the last
      // frame too.
      std::vector<int32_t> first(n + 1, 0);
      for (size_t f = 0; f < n; ++f) first[f + 1] = first[f] + frs[f].rectCount;
      s.frameFirstRect = mk.table<ShortArray>(n + 1, [&](size_t f) { return first[f]; });
    }
  }

  const std::vector<AFrame>& afs = p.aframes;
  if (const size_t n = afs.size()) {
    s.aframeFrame = mk.table<ByteArray>(n, [&](size_t i) { return afs[i].frame; });
    s.aframeTime = mk.table<ByteArray>(n, [&](size_t i) { return afs[i].time; });
    s.aframeX = mk.table<ShortArray>(n, [&](size_t i) { return afs[i].x; });
    s.aframeY = mk.table<ShortArray>(n, [&](size_t i) { return afs[i].y; });
    s.aframeFlags = mk.table<ByteArray>(n, [&](size_t i) { return afs[i].flags; });
  }
  const std::vector<Anim>& ans = p.anims;
  if (const size_t n = ans.size()) {
    s.animFrameCount = mk.table<ByteArray>(n, [&](size_t a) { return ans[a].frameCount; });
    s.animFirstFrame = mk.table<ShortArray>(n, [&](size_t a) { return ans[a].firstFrame; });
  }

  const ImageBlock& img = p.image;
  if (img.present) {
    // The array gets all kMaxPalettes slots, however many palettes were read; paletteCount says
    // how many are filled.
    s.palettes = mk.make<ObjectArray>(ASprite::kMaxPalettes);
    for (int32_t i = 0; i < img.paletteCount && mk.ok; ++i) {
      IntArray* pal = mk.table<IntArray>(img.colourCount, [&](size_t c) {
        return img.colours[static_cast<size_t>(i) * img.colourCount + c];
      });
      if (pal) ObjectArray::set(s.palettes, i, pal);
    }
    s.paletteCount = img.paletteCount;
    s.colourCount = img.colourCount;
    s.hasTransparency = img.transparent;
    s.hasAlpha = img.translucent;
    s.encoding = static_cast<int32_t>(img.encoding);
    // This encoding turns both flags on whatever the palette colours said.
    if (img.encoding == sprite::kEncodeAlpha) s.hasTransparency = s.hasAlpha = 1;
    if (img.encoding == sprite::kEncodeMasked) {
      // The mask covers the low indexBits bits: 5 bits give (1 << 5) - 1 = 31.
      s.indexBits = sprite::maskedIndexBits(img.colourCount);
      s.indexMask = (1 << s.indexBits) - 1;
    }
    // The pixel bytes are packed without the length fields between them. Lengths 10, 0 and 6 give
    // a 16-byte array and the offsets 0, 10, 10.
    s.pixelData = mk.make<ByteArray>(img.total);
    s.pixelDataOffset = mk.make<IntArray>(p.moduleCount);
    if (mk.ok) {
      // The raw pointers are fetched only now, after the allocations this copy depends on, because
      // allocating may move arrays. That is also why build receives the source array and not a
      // byte pointer.
      const uint8_t* from = reinterpret_cast<const uint8_t*>(source->elements());
      uint8_t* to = reinterpret_cast<uint8_t*>(s.pixelData->elements());
      int32_t* starts = s.pixelDataOffset->elements();
      int64_t at = 0;
      for (int32_t m = 0; m < p.moduleCount; ++m) {
        starts[m] = static_cast<int32_t>(at);
        if (img.length[m] > 0) std::memcpy(to + at, from + img.start[m], img.length[m]);
        at += img.length[m];
      }
    }
  }
  // Only the slots are made here; setModuleMapping creates a mapping table when it is first
  // needed.
  if (p.moduleCount > 0) s.moduleMappings = mk.make<ObjectArray>(ASprite::kMappingSlots);
  return mk.ok;
}

// A value cut to the element width of a bounds table, as it reads back.
int32_t fitted(int64_t v, bool wide) {
  // Keeps the low 16 or 8 bits: 70000 becomes 4464 when wide, and 200 becomes -56 when narrow.
  // Widths and heights are read back unsigned, so the narrow 200 is still 200 there.
  return wide ? static_cast<int16_t>(static_cast<uint16_t>(v)) : static_cast<int8_t>(static_cast<uint8_t>(v));
}

}  // namespace

// ---- statics and construction -------------------------------------------------------------

int32_t ASprite::composeFlags(int32_t f, int32_t outer) {
  // The lowest three bits go through a table for each outer operation, always flip x, flip y, then
  // rotate, each on the result of the one before. Since flips and rotation do not commute, the
  // order is part of the meaning. The higher bits of f are kept, so callers mask them off.
  if (outer & 1) f = (f & ~7) | kComposeFlipX[f & 7];
  if (outer & 2) f = (f & ~7) | kComposeFlipY[f & 7];
  if (outer & 4) f = (f & ~7) | kComposeRotate[f & 7];
  return f;
}

void ASprite::staticInit() {
  StaticClass* s = store();
  if (!s) return;
  s->setInt(kGcAroundLoadWord, 1);
  s->setRef(kBoundsScratchWord, IntArray::newArray(4));
  s->setInt(kMeasureModeWord, 0);
  // Four consecutive words for left, top, right and bottom; growMeasuredBounds depends on that
  // order.
  for (int i = 0; i < 4; ++i) s->setInt(kMeasureBoundsWord + i, 0);
  const struct {
    int word;
    const int32_t* values;
  } tables[] = {{kFlagsToTransformWord, kFlagsToTransform},
                {kComposeFlipXWord, kComposeFlipX},
                {kComposeFlipYWord, kComposeFlipY},
                {kComposeRotateWord, kComposeRotate}};
  // Copies the constant tables into runtime arrays of 8 entries, one per combination of the three
  // flag bits. If an allocation fails, the word is set to null.
  for (const auto& t : tables) {
    IntArray* a = IntArray::newArray(8);
    if (a) std::memcpy(a->elements(), t.values, 8 * sizeof(int32_t));
    s->setRef(t.word, a);
  }
  // An existing line table is kept, so running the initialiser again does not replace it.
  if (!s->getObject<ShortArray>(kLineTableWord))
    s->setRef(kLineTableWord, ShortArray::newArray(kLineTableSize));
  s->setInt(kTextWidthWord, 0);
  s->setInt(kTextHeightWord, 0);
  s->setInt(kTextRangeStartWord, -1);
  s->setInt(kTextRangeEndWord, -1);
  s->setInt(kTextCharLimitWord, -1);
  s->setInt(kTextSavedPaletteWord, 0);
}

void ASprite::init() {
  Object::init();
  dynamicPalette = -1;
  dynamicGeneration = -1;
}

// Drops the references only; it does not empty the caches, which unload does beforehand.
// cacheMode, fontHeight, dynamicPalette and dynamicGeneration are left alone and outlast a reload.
void ASprite::clearTables() {
  flags = 0;
  moduleCount = 0;
  moduleKind = nullptr;
  moduleColour = nullptr;
  moduleX = moduleY = nullptr;
  moduleWidth = moduleHeight = nullptr;
  moduleParams = moduleParamIndex = nullptr;
  frameModuleCount = nullptr;
  frameFirstModule = nullptr;
  frameBounds = frameRects = nullptr;
  frameFirstRect = nullptr;
  fmoduleIndex = fmodulePalette = fmoduleFlags = nullptr;
  fmoduleX = fmoduleY = nullptr;
  animFrameCount = aframeFrame = aframeTime = aframeFlags = nullptr;
  animFirstFrame = aframeX = aframeY = nullptr;
  moduleMappings = nullptr;
  currentMapping = -1;
  pixelData = nullptr;
  pixelDataOffset = nullptr;
  palettes = nullptr;
  paletteCount = colourCount = currentPalette = 0;
  hasTransparency = hasAlpha = 0;
  encoding = indexMask = indexBits = 0;
  imageCache = rgbCache = nullptr;
  moduleGeneration = nullptr;
}

// Null data is refused before anything changes. Once parsing starts, a failure leaves the sprite
// empty, not with its former tables, and logs the first problem found.
bool ASprite::load(ByteArray* data, int32_t offset) {
  if (!data) return false;
  CallTraceScope trace("ASprite::load()");
  if (!nullCheck(data)) return false;
  // Collects before the raw pointer below is taken, as that pointer has to stay valid through
  // parsing and checking.
  collectIfAsked();
  Parsed p;
  Problem problem;
  // Parsing and checking allocate nothing in the heaps, so the raw bytes
  // stay where they are.
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(data->elements());
  // Without elements the size is 0, so parse reports an end of data and reads nothing.
  const int64_t size = bytes ? std::max(data->length, 0) : 0;
  const bool good = parse(bytes, size, offset, p, problem) && check(p, problem);
  // Must come between check and build: build assigns only the tables the data has, and leftovers
  // of an earlier sprite would otherwise survive.
  clearTables();
  if (!good) {
    Log::print("ASprite::load: %s", problem.text());
    return false;
  }
  if (!build(*this, p, data)) {
    Log::print("ASprite::load: no memory for the tables");
    clearTables();
    return false;
  }
  currentMapping = -1;
  // Measuring walks the finished tables, so it can only follow build. Nested frames are walked
  // again for each frame that uses them instead of using their stored bounds, so the order of the
  // frames does not matter.
  if (moduleCount > 0 && (flags & kFlagMeasureBounds)) {
    const bool wide = (flags & kFlagWideFrames) != 0;
    const int32_t frames = getFrameCount();
    for (int32_t f = 0; f < frames; ++f) {
      int32_t b[4];
      measure(false, 0, f, 0, 0, 0, b);
      // measure gives corners, the table holds position and size. The subtraction is done in 64
      // bits because a frame that paints nothing keeps the starting extremes; after cutting, such
      // a frame is stored as x -1, y -1, width 1, height 1.
      const int64_t v[4] = {b[0], b[1], int64_t{b[2]} - b[0], int64_t{b[3]} - b[1]};
      for (int i = 0; i < 4; ++i) {
        if (wide)
          Array::set16(frameBounds, 4 * f + i, fitted(v[i], true));
        else
          Array::setByte(frameBounds, 4 * f + i, fitted(v[i], false));
      }
    }
  }
  collectIfAsked();
  return true;
}

// Only bit 0 is changed; the other bits of cacheMode are kept.
void ASprite::setCacheMode(bool rgb) { cacheMode = rgb ? (cacheMode | 1) : (cacheMode & ~1); }

// Gives up the source pixels and palettes but keeps the geometry tables, the counts and both
// caches, so measuring and the accessors still have their tables.
void ASprite::freePixelData() {
  palettes = nullptr;
  pixelData = nullptr;
  pixelDataOffset = nullptr;
  collectIfAsked();
}

void ASprite::unload() {
  // The caches have to be emptied before clearTables, which would drop the only references used
  // here to reach them.
  emptyCache(imageCache);
  emptyCache(rgbCache);
  clearTables();
}

// ---- module mapping -------------------------------------------------------------------------

void ASprite::setModuleMapping(int32_t table, ByteArray* pairs) {
  CallTraceScope trace("ASprite::setModuleMapping()");
  if (table < 0 || table >= kMappingSlots || !moduleMappings) {
    Log::print("ASprite::setModuleMapping: no mapping table %d", table);
    return;
  }
  // A table that exists is changed in place, so repeated calls add their pairs to the earlier
  // ones.
  ShortArray* map = static_cast<ShortArray*>(ObjectArray::get(moduleMappings, table));
  if (!map) {
    map = ShortArray::newArray(moduleCount);
    if (!map) return;
    // Starts as the identity, so modules not named in any pair map to themselves. Calling with
    // null pairs is enough to create such a table.
    for (int32_t m = 0; m < moduleCount; ++m) map->elements()[m] = static_cast<int16_t>(m);
    ObjectArray::set(moduleMappings, table, map);
  }
  if (!pairs || !nullCheck(pairs) || pairs->length < 4) return;
  const uint8_t* b = reinterpret_cast<const uint8_t*>(pairs->elements());
  int16_t* to = map->elements();
  int32_t bad = 0;
  // Four bytes per pair, low byte first: 03 00 07 00 maps module 3 to 7. Left-over bytes at the
  // end are ignored.
  for (int32_t k = 0; k + 4 <= pairs->length; k += 4) {
    const int32_t source = b[k] | (b[k + 1] << 8);
    // The target is signed and the source is not, so FF FF is target -1 and is refused by the test
    // below. Stored targets thus always name an existing module.
    const int32_t target = static_cast<int16_t>(b[k + 2] | (b[k + 3] << 8));
    if (source < moduleCount && target >= 0 && target < moduleCount) {
      // Only the first bad pair is logged; the good ones around it still take effect.
      to[source] = static_cast<int16_t>(target);
    } else if (bad++ == 0) {
      Log::print("ASprite::setModuleMapping: pair %d maps module %d to %d of %d; skipped", k / 4,
                 source, target, moduleCount);
    }
  }
}

// -1 switches mapping off. A slot whose table has not been made yet is accepted, and modules then
// keep their numbers until it is filled.
void ASprite::applyModuleMapping(int32_t table) {
  if (table < -1 || table >= kMappingSlots) {
    Log::print("ASprite::applyModuleMapping: no mapping table %d", table);
    return;
  }
  currentMapping = table;
}

// Looks up one step only: with 3 mapped to 7 and 7 to 9, module 3 gives 7. Without a usable table,
// or for a number outside it, the number comes back unchanged.
int32_t ASprite::mappedModule(int32_t module) {
  if (currentMapping < 0 || currentMapping >= kMappingSlots || !moduleMappings) return module;
  ShortArray* map = static_cast<ShortArray*>(ObjectArray::get(moduleMappings, currentMapping));
  if (!map || module < 0 || module >= map->length) return module;
  return map->elements()[module];
}

// ---- geometry ---------------------------------------------------------------------------------

int32_t ASprite::getFrameCount() { return frameModuleCount ? frameModuleCount->length : 0; }

// aframe counts from the start of the animation: one that starts at entry 12 has its aframe 3 at
// entry 15. The caller keeps it below getAFrameCount, as the sum is not compared with the
// animation's end.
int32_t ASprite::getAFrameTime(int32_t anim, int32_t aframe) {
  const int32_t i = add(ShortArray::get(animFirstFrame, anim), aframe);
  return ByteArray::get(aframeTime, i) & 0xFF;
}

int32_t ASprite::getAFrameCount(int32_t anim) { return ByteArray::get(animFrameCount, anim) & 0xFF; }

// Sizes are read unsigned, unlike the positions in getFrameX and getFrameY, and the flag must pick
// the same element width that build stored.
int32_t ASprite::getFrameWidth(int32_t frame) {
  return (flags & kFlagWideFrames) ? Array::getChar(frameBounds, 4 * frame + 2)
                                   : Array::getByte(frameBounds, 4 * frame + 2) & 0xFF;
}

int32_t ASprite::getFrameHeight(int32_t frame) {
  return (flags & kFlagWideFrames) ? Array::getChar(frameBounds, 4 * frame + 3)
                                   : Array::getByte(frameBounds, 4 * frame + 3) & 0xFF;
}

// Puts the ten-bit number together again as AFrame::number does; the two top flag bits are part of
// it.
int32_t ASprite::getAnimFrame(int32_t anim, int32_t aframe) {
  const int32_t i = add(ShortArray::get(animFirstFrame, anim), aframe);
  return (ByteArray::get(aframeFrame, i) & 0xFF) | ((ByteArray::get(aframeFlags, i) & 0xC0) << 2);
}

int32_t ASprite::getFontHeight() { return fontHeight; }

// Only the paint flags; the top bits belong to the frame number and are left out.
int32_t ASprite::getAFrameFlags(int32_t anim, int32_t aframe) {
  const int32_t i = add(ShortArray::get(animFirstFrame, anim), aframe);
  return ByteArray::get(aframeFlags, i) & 0x0F;
}

int32_t ASprite::getAFrameX(int32_t anim, int32_t aframe) {
  return ShortArray::get(aframeX, add(ShortArray::get(animFirstFrame, anim), aframe));
}

int32_t ASprite::getAFrameY(int32_t anim, int32_t aframe) {
  return ShortArray::get(aframeY, add(ShortArray::get(animFirstFrame, anim), aframe));
}

int32_t ASprite::getFModuleCount(int32_t frame) {
  return ByteArray::get(frameModuleCount, frame) & 0xFF;
}

int32_t ASprite::getFrameX(int32_t frame) {
  return (flags & kFlagWideFrames) ? Array::getShort(frameBounds, 4 * frame)
                                   : Array::getByte(frameBounds, 4 * frame);
}

int32_t ASprite::getFrameY(int32_t frame) {
  return (flags & kFlagWideFrames) ? Array::getShort(frameBounds, 4 * frame + 1)
                                   : Array::getByte(frameBounds, 4 * frame + 1);
}

// The number as stored, before any module mapping. It names a frame instead of a module when the
// entry's flag 0x10 is set, which this result does not show.
int32_t ASprite::getFModuleIndex(int32_t frame, int32_t i) {
  const int32_t j = add(ShortArray::get(frameFirstModule, frame), i);
  const int32_t high = (ByteArray::get(fmoduleFlags, j) & 0xFF) >> 6;
  return (ByteArray::get(fmoduleIndex, j) & 0xFF) | (high << 8);
}

int32_t ASprite::getFModuleX(int32_t frame, int32_t i) {
  return ShortArray::get(fmoduleX, add(ShortArray::get(frameFirstModule, frame), i));
}

int32_t ASprite::getFModuleY(int32_t frame, int32_t i) {
  return ShortArray::get(fmoduleY, add(ShortArray::get(frameFirstModule, frame), i));
}

// Neighbouring running sums: with 0, 2, 2, 5, frame 2 has 5 - 2 = 3 rectangles.
int32_t ASprite::getFrameRectCount(int32_t frame) {
  if (!frameFirstRect) return 0;
  return ShortArray::get(frameFirstRect, add(frame, 1)) - ShortArray::get(frameFirstRect, frame);
}

// False means there is no rectangle data and out is untouched. An i that the frame does not have
// gives true and four zeros. The result is x, y, width, height, and only the two mirror flags act
// on it.
bool ASprite::frameRect(int32_t frame, int32_t i, int32_t out[4], int32_t paintFlags) {
  if (!frameFirstRect) return false;
  const int32_t b = ShortArray::get(frameFirstRect, frame);
  const int32_t e = ShortArray::get(frameFirstRect, add(frame, 1));
  // A negative i is no rectangle of the frame either.
  if (b >= e || i < 0 || i >= e - b) {
    std::fill(out, out + 4, 0);
    return true;
  }
  if (!frameRects) return false;
  const int32_t k = 4 * (b + i);
  if (flags & kFlagWideFrames) {
    out[0] = Array::getShort(frameRects, k);
    out[1] = Array::getShort(frameRects, k + 1);
    out[2] = Array::getChar(frameRects, k + 2);
    out[3] = Array::getChar(frameRects, k + 3);
  } else {
    out[0] = Array::getByte(frameRects, k);
    out[1] = Array::getByte(frameRects, k + 1);
    out[2] = Array::getByte(frameRects, k + 2) & 0xFF;
    out[3] = Array::getByte(frameRects, k + 3) & 0xFF;
  }
  // Mirrors around the frame origin, so the far edge becomes the near one: x 3 with width 10
  // covers 3 to 13 and turns into -13 to -3.
  if (paintFlags & 1) out[0] = -out[0] - out[2];
  if (paintFlags & 2) out[1] = -out[1] - out[3];
  return true;
}

void ASprite::getFrameRect(int32_t frame, int32_t i, IntArray* out, int32_t paintFlags) {
  if (!out) return;
  int32_t r[4];
  if (!frameRect(frame, i, r, paintFlags)) return;
  for (int k = 0; k < 4; ++k) IntArray::set(out, k, r[k]);
}

// The caller's flags and the entry's own are combined with exclusive or, so two mirrors on one
// axis cancel. The offset, if wanted, is added as stored, without mirroring.
void ASprite::getAFrameCollisionRect(int32_t anim, int32_t aframe, int32_t i, IntArray* out,
                                     int32_t paintFlags, bool addOffset) {
  const int32_t j = add(ShortArray::get(animFirstFrame, anim), aframe);
  getFrameRect(getAnimFrame(anim, aframe), i, out,
               paintFlags ^ (ByteArray::get(aframeFlags, j) & 0x0F));
  if (!addOffset || !out) return;
  IntArray::set(out, 0, add(IntArray::get(out, 0), ShortArray::get(aframeX, j)));
  IntArray::set(out, 1, add(IntArray::get(out, 1), ShortArray::get(aframeY, j)));
}

// Gives corners, not a size, and swaps the sides for a rotated module: 10 x 4 at 5, 5 with flag 4
// yields 5, 5, 9, 15. The module number is used without mapping.
void ASprite::getModuleRect(IntArray* out, int32_t n, int32_t x, int32_t y, int32_t paintFlags) {
  int32_t w = moduleW(n), h = moduleH(n);
  if (paintFlags & 4) std::swap(w, h);
  IntArray::set(out, 0, x);
  IntArray::set(out, 1, y);
  IntArray::set(out, 2, add(x, w));
  IntArray::set(out, 3, add(y, h));
}

// Searches the pairs build made and returns where the module's values start in moduleParams. -1
// means it has none.
int32_t ASprite::getModuleParamIndex(int32_t module) {
  if (!moduleParamIndex) return -1;
  const int16_t* pairs = moduleParamIndex->elements();
  for (int32_t k = 0; k + 1 < moduleParamIndex->length; k += 2)
    if (pairs[k] == module) return pairs[k + 1];
  return -1;
}

// A number out of range leaves the current palette as it is.
void ASprite::setCurrentPalette(int32_t p) {
  if (p >= 0 && p < paletteCount) currentPalette = p;
}

// ---- painting: the frame walk and the measuring mode ---------------------------------------

void ASprite::paintAFrame(Graphics* g, int32_t anim, int32_t aframe, int32_t x, int32_t y,
                          int32_t paintFlags, int32_t hx, int32_t hy) {
  const int32_t i = add(ShortArray::get(animFirstFrame, anim), aframe);
  const int32_t af = ByteArray::get(aframeFlags, i) & 0xFF;
  const int32_t frame = (ByteArray::get(aframeFrame, i) & 0xFF) | ((af & 0xC0) << 2);
  int32_t ox = ShortArray::get(aframeX, i), oy = ShortArray::get(aframeY, i);
  // The offset is mirrored first and then turned, in the same order in which composeFlags applies
  // the flags. With flags 1 and 4, the offset 3, 5 becomes -3, 5 and then -5, -3. No size is
  // involved, as a frame is placed by its origin.
  if (paintFlags & 1) ox = -ox;
  if (paintFlags & 2) oy = -oy;
  if (paintFlags & 4) {
    const int32_t t = ox;
    ox = -oy;
    oy = t;
  }
  // The mask removes the frame number bits, which would otherwise travel down as paint flags.
  paintFrame(g, frame, add(x, ox), add(y, oy), composeFlags(af & 0x0F, paintFlags), hx, hy);
}

// Goes through the entries in table order, so where they overlap a later one is painted over an
// earlier one. With paintFModule it recurses for nested frames, within the depth checkFrameGraph
// allowed.
void ASprite::paintFrame(Graphics* g, int32_t frame, int32_t x, int32_t y, int32_t paintFlags,
                         int32_t hx, int32_t hy) {
  const int32_t n = ByteArray::get(frameModuleCount, frame) & 0xFF;
  for (int32_t i = 0; i < n; ++i) paintFModule(g, frame, i, x, y, paintFlags, hx, hy);
}

void ASprite::paintFModule(Graphics* g, int32_t frame, int32_t i, int32_t x, int32_t y,
                           int32_t paintFlags, int32_t hx, int32_t hy) {
  const int32_t j = add(ShortArray::get(frameFirstModule, frame), i);
  // The unsigned comparison catches negative indices too.
  if (!fmoduleFlags || static_cast<uint32_t>(j) >= static_cast<uint32_t>(fmoduleFlags->length)) {
    ByteArray::get(fmoduleFlags, j);  // logs the index
    return;
  }
  // Loading made every frame-module table as long as fmoduleFlags and
  // checked every index in them, so the rest reads the tables directly.
  const int32_t mf = static_cast<uint8_t>(fmoduleFlags->elements()[j]);
  const int32_t index = static_cast<uint8_t>(fmoduleIndex->elements()[j]) | ((mf >> 6) << 8);
  // The palette stays selected after this entry, and measuring changes it in the same way as
  // painting.
  if (flags & kFlagFModulePalettes) setCurrentPalette(static_cast<uint8_t>(fmodulePalette->elements()[j]));
  int32_t w = 0, h = 0;
  // A nested frame keeps size 0, because its offset is an origin and mirroring only negates it. A
  // module's offset is its top left corner, so its size is needed to find the new corner.
  if (!(mf & 0x10)) {
    // The mapped number is used here for the size only; the call at the end passes the unmapped
    // one on.
    const int32_t m = mappedModule(index);
    w = moduleW(m);
    h = moduleH(m);
    if (mf & 4) std::swap(w, h);
  }
  int32_t ox = fmoduleX->elements()[j], oy = fmoduleY->elements()[j];
  if (paintFlags & 1) ox = -ox - w;
  if (paintFlags & 2) oy = -oy - h;
  // A quarter turn of the box: offset 3, 5 with size 10 x 4 goes to -9, 3, where the turned module
  // covers 4 across and 10 down. The mirroring has to be done before this.
  if (paintFlags & 4) {
    const int32_t t = ox;
    ox = -oy - h;
    oy = t;
  }
  // Bit 0x10 and the number bits describe this entry only, so they are removed before the flags go
  // down a level.
  const int32_t f = composeFlags(mf, paintFlags) & 0x0F;
  if (mf & 0x10)
    paintFrame(g, index, add(x, ox), add(y, oy), f, hx, hy);
  else
    paintModule(g, index, add(x, ox), add(y, oy), f);
}

// Widens the shared box to take in one rectangle. measure starts it with inverted extremes, so the
// first rectangle replaces them completely.
void ASprite::growMeasuredBounds(int32_t x, int32_t y, int32_t w, int32_t h) {
  StaticClass* s = store();
  const int b = kMeasureBoundsWord;
  s->setInt(b, std::min(s->getInt(b), x));
  s->setInt(b + 1, std::min(s->getInt(b + 1), y));
  s->setInt(b + 2, std::max(s->getInt(b + 2), add(x, w)));
  s->setInt(b + 3, std::max(s->getInt(b + 3), add(y, h)));
}

// Runs the paint walk without a Graphics and returns left, top, right, bottom. The mode word must
// be set before the walk and cleared after it, or later painting would still count as measuring.
// If nothing is painted, left stays INT32_MAX and right INT32_MIN; without a static store the
// result is zeros.
void ASprite::measure(bool animation, int32_t anim, int32_t index, int32_t x, int32_t y,
                      int32_t paintFlags, int32_t bounds[4]) {
  StaticClass* s = store();
  if (!s) {
    std::fill(bounds, bounds + 4, 0);
    return;
  }
  s->setInt(kMeasureModeWord, 1);
  s->setInt(kMeasureBoundsWord, INT32_MAX);
  s->setInt(kMeasureBoundsWord + 1, INT32_MAX);
  s->setInt(kMeasureBoundsWord + 2, INT32_MIN);
  s->setInt(kMeasureBoundsWord + 3, INT32_MIN);
  if (animation)
    paintAFrame(nullptr, anim, index, x, y, paintFlags, 0, 0);
  else
    paintFrame(nullptr, index, x, y, paintFlags, 0, 0);
  s->setInt(kMeasureModeWord, 0);
  for (int i = 0; i < 4; ++i) bounds[i] = s->getInt(kMeasureBoundsWord + i);
}

// Writes the corners of the box, whereas getFrameRect writes a position and a size.
void ASprite::getAFrameRect(IntArray* out, int32_t anim, int32_t aframe, int32_t x, int32_t y,
                            int32_t paintFlags) {
  int32_t b[4];
  measure(true, anim, aframe, x, y, paintFlags, b);
  for (int i = 0; i < 4; ++i) IntArray::set(out, i, b[i]);
}

// Walks the frame anew at the given place and flags and does not use the stored bounds.
void ASprite::measureFrame(IntArray* out, int32_t frame, int32_t x, int32_t y, int32_t paintFlags) {
  int32_t b[4];
  measure(false, 0, frame, x, y, paintFlags, b);
  for (int i = 0; i < 4; ++i) IntArray::set(out, i, b[i]);
}
