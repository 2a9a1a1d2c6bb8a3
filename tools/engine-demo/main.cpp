// engine-demo: the graphics and resources engine on its own. It makes a
// resource archive with the data kit (fonts, texts, the math table, a
// tileset, a sprite sheet and a level of three tile layers, all from
// generated pixels), installs it in a temporary data root, starts a runtime
// context over it on the headless back end and renders frames of a scrolling
// level with sprites and text into an 800 x 480 image. Each frame's hash
// (FNV-1a 64 of its RGB565 pixels, row by row, low byte first) goes to
// standard output, one a line; the runtime's log goes to standard error.
// Nothing depends on a clock, so the hashes are the same on every run.
//
//   engine-demo [--frames N] [--png DIR] [--data DIR]
//   engine-demo --make-data DIR
//
// --frames N      frames to render (default 60)
// --png DIR       also writes frame-NNNN.png for every frame into DIR
// --data DIR      renders from the data root DIR instead of making one
// --make-data DIR writes the data root (DIR/Vantorel/Kestrelmoor/data.bar)
//                 and exits
//
// The frame hashes that the tests expect are regenerated, on purpose only,
// with: build/bin/engine-demo --frames 60 > tests/engine/engine-demo.expected
#include <fcntl.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/draw/DrawHelpers.h"
#include "engine/math/FixedMath.h"
#include "engine/resources/ResourcePack.h"
#include "engine/resources/TextPack.h"
#include "engine/sprite/ASprite.h"
#include "engine/sprite/SpriteLoading.h"
#include "engine/sprite/cSprite.h"
#include "engine/text/NumberFormat.h"
#include "engine/tiles/TileLayer.h"
#include "kit/Bytes.h"
#include "kit/DataRoot.h"
#include "kit/SpriteBuilder.h"
#include "kit/tools/LogToStderr.h"
#include "platform/lcdui/javax_microedition_lcdui_Graphics.h"
#include "platform/lcdui/javax_microedition_lcdui_Image.h"
#include "runtime/core/Application.h"
#include "runtime/core/Array.h"
#include "runtime/core/StaticClass.h"
#include "runtime/lang/ConstantStrings.h"
#include "runtime/lang/String.h"
#include "runtime/util/java_util_Random.h"
#include "tools/engine-demo/DemoData.h"
#include "wince/host.h"
#include "wince/present.h"

#ifdef KM_ASAN
// The collector finds objects on the machine stack; keep locals there.
extern "C" const char* __asan_default_options() { return "detect_stack_use_after_return=0"; }
#endif

namespace {

namespace fs = std::filesystem;
using Graphics = javax_microedition_lcdui_Graphics;
using Image = javax_microedition_lcdui_Image;

constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr int64_t kRandomSeed = 0x4B6D6F6F72LL;
constexpr int32_t kWalkerX = 240;  // the walker's place on the screen

int usage(const std::string& message) {
  std::fprintf(stderr,
               "engine-demo: %s\n"
               "usage: engine-demo [--frames N] [--png DIR] [--data DIR]\n"
               "       engine-demo --make-data DIR\n",
               message.c_str());
  return kExitUsage;
}

int failed(const std::string& message) {
  std::fprintf(stderr, "engine-demo: %s\n", message.c_str());
  return kExitFailed;
}

struct Options {
  int32_t frames = 60;
  std::string png, data, makeData;
};

// Parses the command line into `o`; an empty answer when it holds.
std::string parse(int argc, char** argv, Options* o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    const char* v = nullptr;
    if (a == "--frames" && (v = value())) {
      char* end = nullptr;
      const long n = std::strtol(v, &end, 10);
      if (*v == '\0' || *end != '\0' || n < 0 || n > 1000000) return "--frames needs 0..1000000";
      o->frames = static_cast<int32_t>(n);
    } else if (a == "--png" && (v = value())) {
      o->png = v;
    } else if (a == "--data" && (v = value())) {
      o->data = v;
    } else if (a == "--make-data" && (v = value())) {
      o->makeData = v;
    } else {
      return "unknown or incomplete option " + a;
    }
  }
  return "";
}

// ---- frames ------------------------------------------------------------------------------

// FNV-1a 64 of the image's pixels.
uint64_t frameHash(Image* image) {
  const raster::PixelSurface s = image->surface();
  return wince::present::hashRgb565(s.pixels, s.width, s.height, static_cast<size_t>(s.stride));
}

void writePng(Image* image, IntArray* row, const std::string& path) {
  kit::ArgbImage out;
  out.width = image->getWidth();
  out.height = image->getHeight();
  for (int32_t y = 0; y < out.height; ++y) {
    image->getRGB(row, 0, out.width, 0, y, out.width, 1);
    const int32_t* p = row->elements();
    out.pixels.insert(out.pixels.end(), p, p + out.width);
  }
  kit::writePng(path, out);
}

// ---- the scene ---------------------------------------------------------------------------

String* text(int32_t index) { return TextPack::getString(TextPack::textId(0, index)); }
String* cat(String* a, String* b) { return a ? (b ? a->concat(b) : a) : b; }

int64_t pingPong(int64_t v, int64_t range) {
  const int64_t m = v % (2 * range);
  return m < range ? m : 2 * range - m;
}

class Scene {
 public:
  // Loads everything from the archive; false (with `why`) when a piece is
  // missing.
  bool load(std::string* why) {
    StaticClass* s = StaticClass::getInstance();
    ResourcePack::setPackSourceMode(ResourcePack::kSourceArchive);

    ResourcePack::openPack(s->getConstantString(demo::kMathPackConstant));
    FixedMath::setMathTables(ResourcePack::readPackArray(0), nullptr);
    ResourcePack::closePack();
    FixedMath::setRandom(newObject<java_util_Random>(kRandomSeed));
    if (!FixedMath::cosTable()) return fail(why, "no cosine table in the math pack");

    TextPack::setTextEncoding(s->getConstantString(demo::kEncodingConstant));
    TextPack::loadTextPackFromTextFile(0);
    TextPack::loadTextPackFromTextFile(1);
    story_ = TextPack::getString(TextPack::textId(1, 0));
    if (!text(demo::kTitleText) || !story_) return fail(why, "the texts did not load");

    ResourcePack::openPack(s->getConstantString(demo::kUiPackConstant));
    font_ = SpriteLoading::loadSpriteSimple(1);
    Object* map = ResourcePack::readPackArray(0);
    ResourcePack::closePack();
    if (!font_ || !map || map->classId() != cid::ShortArray) return fail(why, "no default font");
    font_->setCharMap(static_cast<ShortArray*>(map));
    font_->buildImageCache(0, 0, -1, -1);
    SpriteLoading::setFontSprite(font_);
    SpriteLoading::loadFontSprites();
    bigFont_ = SpriteLoading::fontSprite2();
    if (!bigFont_ || bigFont_->getFrameCount() == 0) return fail(why, "no UI fonts");

    ResourcePack::openPack(s->getConstantString(demo::kTilesPackConstant));
    tiles_ = SpriteLoading::loadSprite(0, 1, 0, 0, true, true, false);
    String* sprites = s->getConstantString(demo::kSpritePackConstant);
    SpriteLoading::setCurrentSpritePack(sprites);
    ResourcePack::openPack(sprites);
    walker_ = SpriteLoading::loadCSprite(0);
    if (!tiles_ || !walker_ || !walker_->sprite) return fail(why, "no tileset or sprite sheet");
    return loadLevel(why);
  }

  void render(Graphics* g, int32_t frame) {
    // The camera runs along the level and back, bobbing.
    const int32_t range = demo::kLevelWidth * demo::kTile - demo::kScreenWidth;
    const int64_t run = int64_t{frame} * 18;
    const int32_t camX = static_cast<int32_t>(pingPong(run, range));
    const bool back = (run / range) % 2 == 1;
    const int32_t camY = 48 + FixedMath::mulFixed(48, FixedMath::cos(frame * 3));
    TileLayer::updateLayerScroll(0, camX / 3 - 200, 0);
    TileLayer::updateLayerScroll(1, camX, camY);
    TileLayer::updateLayerScroll(2, camX, camY);
    const int32_t scrollY = TileLayer::layerParam(1, TileLayer::kScrollY);

    g->setClip(0, 0, demo::kScreenWidth, demo::kScreenHeight);
    g->setColor(0x000000);
    g->fillRect(0, 0, demo::kScreenWidth, demo::kScreenHeight);
    TileLayer::paintLayers(g, 0, 0, 0);
    TileLayer::paintLayers(g, 0, 0, 1);

    ASprite* sheet = walker_->sprite;
    for (const Coin& c : coins_) {
      const int32_t x = c.x - camX;
      if (x < -16 || x > demo::kScreenWidth + 16) continue;
      const int32_t bob = FixedMath::mulFixed(6, FixedMath::cos(frame * 8 + c.id * 32));
      sheet->paintAFrame(g, demo::kCoinAnim, (frame / 2 + c.id) % 4, x, c.y - scrollY + bob, 0, 0,
                         0);
    }
    const int32_t column = (camX + kWalkerX) / demo::kTile;
    if (const int32_t top = groundTop(column); top >= 0) walkerY_ = top * demo::kTile;
    const int32_t y = walkerY_ - scrollY;
    sheet->paintFrame(g, demo::kShadowFrame, kWalkerX, y, 0, 0, 0);
    walker_->paintAnimation(g, demo::kWalkAnim, true, kWalkerX, y, back ? 1 : 0);

    TileLayer::paintLayers(g, 0, 0, 2);

    // The story on a panel, the title, and the status line on a band.
    DrawHelpers::fillRectTranslucent(g, 16, 56, 336, 76, static_cast<int32_t>(0x90000000u));
    font_->drawTextBox(g, story_, 28, 68, 312, 0);
    bigFont_->setCurrentPalette((frame / 10) % 3);
    bigFont_->drawString(g, text(demo::kTitleText), nullptr, demo::kScreenWidth / 2, 14,
                         ASprite::kAnchorHCenter, true);
    DrawHelpers::fillRectTranslucent(g, 0, 436, demo::kScreenWidth, 44,
                                     static_cast<int32_t>(0xA0101828u));
    String* gap = String::fromCString("   ");
    String* status = cat(text(demo::kFrameText), String::valueOf(frame));
    status = cat(cat(status, gap),
                 cat(text(demo::kScoreText), NumberFormat::formatNumber(frame * 1375)));
    status = cat(cat(status, gap),
                 cat(text(demo::kTimeText), NumberFormat::formatMinutesSeconds(frame * 66 / 1000)));
    font_->drawString(g, status, nullptr, 16, 452, 0, false);
  }

 private:
  struct Coin {
    int32_t id, x, y;
  };

  static bool fail(std::string* why, const char* message) {
    *why = message;
    return false;
  }

  static std::vector<uint8_t> native(ByteArray* a) {
    if (!a || a->length <= 0) return {};
    const auto* p = reinterpret_cast<const uint8_t*>(a->elements());
    return std::vector<uint8_t>(p, p + a->length);
  }

  bool loadLevel(std::string* why) {
    ResourcePack::openPack(String::fromCString(demo::kLevelPack));
    readCoins(native(ResourcePack::readPackEntry(0)));
    TileLayer::initTileLayers(demo::kScreenWidth, demo::kScreenHeight, demo::kTile, demo::kTile);
    // Layer 0 wraps sideways through a buffer; 1 and 2 are the game's:
    // direct, clamped both ways.
    const int32_t buffer[] = {0, -1, -1}, xMode[] = {TileLayer::kModeWrap, 0, 0};
    bool made = true;
    for (int32_t i = 0; i < 3; ++i) {
      const int32_t e = 2 + 3 * i;
      ByteArray* header = ResourcePack::readPackEntry(e);
      ByteArray* tiles = ResourcePack::readPackEntry(e + 1);
      ByteArray* flags = ResourcePack::readPackEntry(e + 2);
      made = TileLayer::createLayer(i, header, tiles, flags, tiles_, buffer[i], 16, xMode[i],
                                    TileLayer::kModeClamp) &&
             made;
    }
    const std::vector<uint8_t> size = native(ResourcePack::readPackEntry(11));
    collision_ = native(ResourcePack::readPackEntry(12));
    ResourcePack::closePack();
    if (!made) return fail(why, "a tile layer was refused");
    if (size.size() < 4) return fail(why, "no map size");
    mapW_ = size[0] | size[1] << 8;
    mapH_ = size[2] | size[3] << 8;
    if (collision_.size() != static_cast<size_t>(mapW_) * mapH_)
      return fail(why, "no collision map");
    return true;
  }

  // The coins of the level objects: records of n s16 parameters (type, id,
  // x, y, ...).
  void readCoins(const std::vector<uint8_t>& bytes) {
    size_t at = 0;
    while (at < bytes.size()) {
      const int32_t n = static_cast<int8_t>(bytes[at++]);
      std::vector<int32_t> p;
      for (int32_t k = 0; k < n && at + 1 < bytes.size(); ++k, at += 2) {
        p.push_back(static_cast<int16_t>(bytes[at] | bytes[at + 1] << 8));
      }
      if (p.size() >= 4 && p[0] == demo::kCoinType) coins_.push_back({p[1], p[2], p[3]});
    }
  }

  // The top row of the ground (the lowest run of solid cells) in a column,
  // or -1 over water.
  int32_t groundTop(int32_t col) const {
    if (col < 0 || col >= mapW_) return -1;
    int32_t row = -1;
    for (int32_t r = mapH_ - 1;
         r >= 0 && collision_[static_cast<size_t>(r) * mapW_ + col] >= demo::kSolid; --r) {
      row = r;
    }
    return row;
  }

  ASprite* font_ = nullptr;
  ASprite* bigFont_ = nullptr;
  ASprite* tiles_ = nullptr;
  cSprite* walker_ = nullptr;
  String* story_ = nullptr;
  std::vector<Coin> coins_;
  std::vector<uint8_t> collision_;
  int32_t mapW_ = 0, mapH_ = 0;
  int32_t walkerY_ = 0;
};

Graphics* gScreenGraphics = nullptr;
Graphics* screenGraphics() { return gScreenGraphics; }

using kit::tools::LogToStderr;

// Renders the frames from the data root that KM_DATA_ROOT names.
int run(const Options& o, std::FILE* out) {
  Application app;
  if (!app.init()) return failed("cannot start the runtime");
  struct Closer {
    Application& app;
    ~Closer() {
      DrawHelpers::linkGameFlow({nullptr, nullptr, nullptr});
      app.close();
    }
  } closer{app};
  if (!app.staticClass->loadConstantStrings()) return failed("cannot load the constant strings");
  ASprite::staticInit();
  DrawHelpers::initDrawingStatics();
  FixedMath::initStaticWords();
  SpriteLoading::initSpriteLoadingStatics();
  TileLayer::initStaticWords();

  Scene scene;
  std::string why;
  if (!scene.load(&why)) return failed("the demo data did not load: " + why);
  Image* screen = Image::createImage(demo::kScreenWidth, demo::kScreenHeight);
  Graphics* g = screen ? screen->getGraphics() : nullptr;
  IntArray* row = IntArray::newArray(demo::kScreenWidth);
  if (!g || !row) return failed("no memory for the screen");
  gScreenGraphics = g;
  DrawHelpers::linkGameFlow({&screenGraphics, &screenGraphics, nullptr});
  for (int32_t f = 0; f < o.frames; ++f) {
    scene.render(g, f);
    std::fprintf(out, "%016" PRIx64 "\n", frameHash(screen));
    if (!o.png.empty()) {
      char name[32];
      std::snprintf(name, sizeof name, "/frame-%04d.png", f);
      writePng(screen, row, o.png + name);
    }
  }
  std::fflush(out);
  gScreenGraphics = nullptr;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (const std::string problem = parse(argc, argv, &o); !problem.empty()) return usage(problem);
  try {
    if (!o.makeData.empty()) {
      const std::string path =
          kit::installArchive(o.makeData, kit::buildArchive(demo::buildFiles()));
      std::printf("engine-demo: wrote %s\n", path.c_str());
      return 0;
    }
    std::string root = o.data, temporary;
    if (root.empty()) {
      root = temporary = wince::makeTempFolder("engine-demo-");
      if (root.empty()) return failed("cannot make a temporary folder");
      kit::installArchive(root, kit::buildArchive(demo::buildFiles()));
    }
    if (!o.png.empty()) fs::create_directories(o.png);
    setenv("KM_DATA_ROOT", root.c_str(), 1);
    setenv("KM_BACKEND", "headless", 1);
    wince::reloadSettings();
    int rc;
    {
      LogToStderr log;
      rc = log.out() ? run(o, log.out()) : failed("cannot move the log");
    }
    if (!temporary.empty()) {
      std::error_code ec;
      fs::remove_all(temporary, ec);
    }
    return rc;
  } catch (const std::exception& e) {
    return failed(e.what());
  }
}
