// libFuzzer entry over the promotion screen's resource file: arbitrary bytes
// as the archive's promotion file, read by the screen's one-time set-up,
// every load step of a text set, the text preparation and a paint of every
// slot's page on an 800 x 480 screen, then unloaded. One runtime context over
// a data root in a temporary folder (the demo's constant strings, an app.jad
// that gives every page a link); the log goes to /dev/null.
//
// Input: a form byte, then the file's bytes.
//   form & 3      the text set loaded (taken modulo the sets the file has)
//   form & 4      the links come from a template (with the text-set marker)
// Nothing may crash, hang or stay pending; the set-up's slots stay within
// its slot count.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "game/promo/PromoHub.h"
#include "kit/AppJad.h"
#include "kit/Archive.h"
#include "kit/Bytes.h"
#include "kit/Constants.h"
#include "kit/DataRoot.h"
#include "kit/DemoSet.h"
#include "platform/lcdui/javax_microedition_lcdui_Graphics.h"
#include "platform/lcdui/javax_microedition_lcdui_Image.h"
#include "platform/midlet/javax_microedition_midlet_MIDlet.h"
#include "runtime/core/Application.h"
#include "runtime/core/Array.h"
#include "runtime/core/ObjectManager.h"
#include "runtime/core/StaticClass.h"
#include "wince/host.h"

namespace {

void check(bool condition) {
  if (!condition) __builtin_trap();
}

using Bytes = std::vector<uint8_t>;

std::string gRoot;
Application* gApp = nullptr;
std::vector<kit::ArchiveFile> gFixed[2];  // constants and app.jad, plain and with a template

std::vector<std::string> constants() {
  const Bytes b = kit::readFile(std::string(KM_SOURCE_DIR) + "/data/constants.txt");
  std::vector<std::string> out(300, "");
  for (const auto& [n, s] : kit::parseNumberedLines(std::string(b.begin(), b.end()), "constants.txt"))
    if (n >= 0 && n < static_cast<int>(out.size())) out[n] = s;
  return out;
}

std::vector<kit::AppProperty> links(bool withTemplate) {
  if (withTemplate)
    return {{"promo-template", "https://shop.invalid/{v}&lang=en"},
            {"promo-titles", "t0=a;t1=b;t2=c;t3=d"},
            {"promo-home", "https://home.invalid/{v}"},
            {"promo-pages", "catalogue=c;portal=p;a2=x;b1=y"},
            {"promo-list0", "a0=r0;a1=r1"},
            {"promo-list1", "b0=s0"}};
  return {{"promo-link-t0", "https://t0.invalid/"}, {"promo-link-t1", "https://t1.invalid/"},
          {"promo-catalogue", "https://c.invalid/"}, {"promo-home", "https://home.invalid/"},
          {"promo-more-a0", "https://a0.invalid/"},  {"promo-more", "https://a.invalid/"},
          {"promo-also-b0", "https://b0.invalid/"},  {"promo-also", "https://b.invalid/"}};
}

void setUpOnce() {
  gRoot = wince::makeTempFolder("km-fuzz-promo-");
  check(!gRoot.empty());
  std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(gRoot, ec);
  });
  for (int t = 0; t < 2; ++t)
    gFixed[t] = {{"constants.bin", kit::buildConstants(constants())}, {"app.jad", kit::buildAppJad(links(t == 1))}};
  kit::installArchive(gRoot, kit::buildArchive(gFixed[0]));
  setenv("KM_DATA_ROOT", gRoot.c_str(), 1);
  setenv("KM_BACKEND", "headless", 1);
  wince::reloadSettings();
  check(std::freopen("/dev/null", "w", stdout) != nullptr);
  gApp = new Application();
  check(gApp->init(8 << 20, 16 << 20, Application::Startup::kContextOnly));
  check(gApp->staticClass->loadConstantStrings());
  for (int order : {6, 7, 8, 10, 11}) StaticClass::initializer(order)();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!gApp) setUpOnce();
  if (size == 0) return 0;
  const uint8_t form = data[0];
  std::vector<kit::ArchiveFile> files = gFixed[(form & 4) ? 1 : 0];
  files.push_back({"promo.bin", Bytes(data + 1, data + size)});
  kit::installArchive(gRoot, kit::buildArchive(files));
  StaticClass* store = StaticClass::getInstance();
  store->setRef(StaticClass::kArchiveFileWord, nullptr);

  PromoHub::staticInit();
  PromoHub::midlet = newObject<javax_microedition_midlet_MIDlet>();
  PromoHub::layoutWidth = 800;
  PromoHub::layoutHeight = 480;
  PromoHub::layoutHalfWidth = 400;
  PromoHub::layoutHalfHeight = 240;
  PromoHub::layoutTopY = 24;
  PromoHub::layoutMiddleY = 240;
  PromoHub::layoutBottomY = 446;
  PromoHub::setupResources();
  check(Application::getPendingException() == nullptr);
  ObjectArray* codes = PromoHub::textSetCodes;
  if (PromoHub::dataReady && codes && codes->length > 0) {
    const int32_t slots = PromoHub::slotCount;
    check(PromoHub::availableCount >= 1 && PromoHub::availableCount <= slots);
    PromoHub::textSetIndex = (form & 3) % codes->length;
    PromoHub::isOpen = true;
    PromoHub::lineWidths = IntArray::newArray(10);
    PromoHub::screenState = PromoHub::kStateLoading;
    for (int32_t step = -1; step <= 10; ++step) PromoHub::loadStep(step);
    check(Application::getPendingException() == nullptr);
    PromoHub::prepareTexts();
    javax_microedition_lcdui_Image* screen = javax_microedition_lcdui_Image::createImage(800, 480);
    javax_microedition_lcdui_Graphics* g = screen->getGraphics();
    PromoHub::screenState = PromoHub::kStateBrowsing;
    for (int32_t s = 0; s < slots; ++s) {
      PromoHub::currentItem = s;
      PromoHub::preparePage();
      PromoHub::paint(g);
      PromoHub::hitTest(400, 240);
    }
    check(Application::getPendingException() == nullptr);
  }
  PromoHub::unloadResources(true);
  PromoHub::isOpen = false;
  Application::setPendingException(nullptr);
  return 0;
}
