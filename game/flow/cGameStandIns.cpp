// Recorded stand-ins of cGame's routines that later parts of the game build
// (see StandIns.h). Each records its call and changes no game state. The
// state handlers among them draw a diagnostic screen in the system font: the
// state, the frame counters and the key words, so that the frame routine can
// be watched at work.
#include <cstdio>
#include <string>

#include "game/flow/StandIns.h"
#include "game/flow/cGame.h"
#include "game/flow/cGameInternal.h"
#include "platform/lcdui/javax_microedition_lcdui_Graphics.h"
#include "platform/lcdui/raster/Raster.h"
#include "runtime/lang/String.h"
#include "runtime/lang/java_lang_System.h"

using Graphics = javax_microedition_lcdui_Graphics;


// ---- the state handlers ---------------------------------------------------------------------

namespace {

void handler(const char* routine) {
  standins::call(routine);
  cGame::drawDiagnosticScreen(routine);
}

}  // namespace


// ---- the diagnostic screen -------------------------------------------------------------------

namespace {

constexpr int32_t kTopLeft = raster::TOP | raster::LEFT;
constexpr int32_t kCentre = raster::TOP | raster::HCENTER;

constexpr int32_t kBackground = 0x101828;
constexpr int32_t kText = 0xF0F0F0;
constexpr int32_t kDim = 0x8090A0;
constexpr int32_t kHeld = 0x30B050;
constexpr int32_t kPressed = 0xF0C020;
constexpr int32_t kReleased = 0xE04040;
constexpr int32_t kIdle = 0x405060;

struct KeyLabel {
  const char* label;
  int32_t bit;
};
constexpr KeyLabel kKeys[] = {
    {"1", GK_1},    {"2", GK_2},     {"3", GK_3},          {"4", GK_4},           {"5", GK_5},
    {"6", GK_6},    {"7", GK_7},     {"8", GK_8},          {"9", GK_9},           {"*", GK_STAR},
    {"0", GK_0},    {"#", GK_POUND}, {"<", GK_LEFT},       {">", GK_RIGHT},       {"^", GK_UP},
    {"v", GK_DOWN}, {"F", GK_FIRE},  {"SL", GK_SOFT_LEFT}, {"SR", GK_SOFT_RIGHT},
};

void text(Graphics* g, const std::string& s, int32_t x, int32_t y, int32_t colour,
          int32_t anchor = kTopLeft) {
  g->setColor(colour);
  g->drawString(String::fromCString(s.c_str()), x, y, anchor);
}

std::string hex(int32_t v) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "0x%05X", static_cast<unsigned>(v));
  return buffer;
}

}  // namespace

void cGame::drawDiagnosticScreen(const char* routine) {
  Graphics* g = graphics;
  if (!nullCheck(g)) return;
  g->setClip(0, 0, kScreenW, kScreenH);
  g->setColor(kBackground);
  g->fillRect(0, 0, kScreenW, kScreenH);

  const int32_t state = gameState;
  const char* name = gameconstants::stateName(state);
  text(g, std::string(name ? name : "state") + " (" + std::to_string(state) + ")", 24, 20, kText);
  text(g, std::string("stand-in for ") + routine, 24, 52, kDim);
  text(g,
       "frame " + std::to_string(int32_t{frameCounter}) + "    in this state " +
           std::to_string(int32_t{stateFrames}) + "    frame time " +
           std::to_string(int32_t{frameTime}) + " ms",
       24, 100, kText);
  text(g,
       "previous state " + std::to_string(int32_t{prevGameState}) + "    clock " +
           std::to_string(java_lang_System::currentTimeMillis()) + " ms",
       24, 130, kDim);

  // The key words: a box per key, filled while held, yellow in the frame it
  // was pressed, outlined red in the frame it was released.
  const int32_t held = keysHeld, pressed = keysPressed, released = keysReleased;
  constexpr int32_t kBox = 34, kGap = 40, kLeft = 24, kTop = 200;
  int32_t x = kLeft;
  for (const KeyLabel& k : kKeys) {
    const bool isPressed = (pressed & k.bit) != 0, isHeld = (held & k.bit) != 0;
    g->setColor(isPressed ? kPressed : isHeld ? kHeld : kBackground);
    g->fillRect(x, kTop, kBox, kBox);
    g->setColor((released & k.bit) != 0 ? kReleased : kIdle);
    g->drawRect(x, kTop, kBox, kBox);
    g->drawRect(x + 1, kTop + 1, kBox - 2, kBox - 2);
    text(g, k.label, x + kBox / 2, kTop + 8, isPressed || isHeld ? kBackground : kText, kCentre);
    x += kGap;
  }
  text(g, "held " + hex(held) + "    pressed " + hex(pressed) + "    released " + hex(released), 24,
       250, kText);
  text(g,
       "down " + hex(keysDown) + "    pending pressed " + hex(keysPressedPending) +
           "    pending released " + hex(keysReleasedPending),
       24, 280, kDim);
  text(g, std::string(paused ? "hidden" : "shown") + (runPaused ? ", run loop paused" : ""), 24,
       330, kDim);
  const std::string level = cgame::levelDiagnosticLine();
  if (!level.empty()) text(g, level, 24, 380, kText);
}
