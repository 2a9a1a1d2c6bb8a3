// The screens of the flow: the level-loading screen, shown by GS_LEVEL_LOADING
// each frame while the level loads a step a frame and then waits for FIRE.
//
// The level names and descriptions are texts of the demo text pack's slot 2
// (TextId 2 << 10 | index): cGame::levelNameIds, cGame::levelDescIds.
#include "engine/sprite/ASprite.h"
#include "engine/sprite/cSprite.h"
#include "game/flow/cGame.h"
#include "platform/lcdui/javax_microedition_lcdui_Graphics.h"
#include "runtime/core/StaticClass.h"
#include "runtime/lang/String.h"
#include "runtime/lang/StringBuffer.h"

namespace {

using Graphics = javax_microedition_lcdui_Graphics;

constexpr int32_t kScreenW = cGame::kScreenW;
constexpr int32_t kScreenH = cGame::kScreenH;
// The ids follow the pack rule for slot 2: 2056 is 2 * 1024 + 8, so the nine names are texts 8 to
// 16.
constexpr int32_t kLevelNames[cGame::kLevelCount] = {2056, 2057, 2058, 2059, 2060, 2061, 2062, 2063, 2064};
// The description ids skip 2075 and 2079, and the last two levels jump back to 2068 and 2069, so
// an id must be looked up here and cannot be computed from the level number.
constexpr int32_t kLevelDescs[cGame::kLevelCount] = {2072, 2073, 2074, 2076, 2077, 2078, 2080, 2068, 2069};
constexpr int32_t kPrologue = 7;
constexpr int32_t kArena = 8;
constexpr int32_t kTitleConstant = 174;
constexpr int32_t kSpaceConstant = 5;
constexpr int32_t kLevelText = 10;
constexpr int32_t kPrologueText = 93;
constexpr int32_t kPressFireText = 9;
constexpr int32_t kBandFrame = 18;
constexpr int32_t kTitleFrame = 8;
constexpr int32_t kDoneFrame = 7;
constexpr int32_t kBarY = 400;  // the height x 5 / 6
constexpr int32_t kCaptionY = 443;
constexpr int32_t kLastStep = cGame::kLastLoadStep;

IntArray* tableOf(const int32_t (&values)[cGame::kLevelCount]) {
  IntArray* a = IntArray::newArray(cGame::kLevelCount);
  for (int32_t i = 0; i < cGame::kLevelCount; ++i) IntArray::set(a, i, values[i]);
  return a;
}

// A null table or an index outside it gives -1 instead of a bad read; the drawing code then tests
// the string it gets for that id before using it.
int32_t entry(IntArray* table, int32_t i) {
  return table && i >= 0 && i < table->length ? IntArray::get(table, i) : -1;
}

}  // namespace

// Until this has run both tables are null, and the loading screen looks up id -1 for the name and
// the description.
void cGame::initScreens() {
  levelNameIds = tableOf(kLevelNames);
  levelDescIds = tableOf(kLevelDescs);
}

// Repaints the full screen on each call, back to front: black, bands, heading, title frame, level
// name, description, then the bar or the prompt. It changes no game state, so the loading steps
// can run independently of it.
void cGameLevel::drawLevelLoadingScreen() {
  Graphics* g = cGame::graphics;
  if (!nullCheck(g)) return;
  const int32_t l = cGame::level;
  g->setClip(0, 0, kScreenW, kScreenH);
  g->setColor(0);
  g->fillRect(0, 0, kScreenW, kScreenH);
  cSprite* ui = cGame::uiSprite;
  if (ui) {
    ui->paintFrame(g, kBandFrame, 0, kBarY, 2, 0, 0);
    ui->paintFrame(g, kBandFrame, 0, 80, 0, 0, 0);
  }
  ASprite* font = SpriteLoading::fontSprite();
  ASprite* font2 = SpriteLoading::fontSprite2();
  if (font) {
    font->setCurrentPalette(1);
    // The arena gets no heading line but keeps its name; the prologue has a heading text of its
    // own and no name below it.
    if (l != kArena) {
      StringBuffer* b = newObject<StringBuffer>();
      if (b) {
        b->append(StaticClass::constant(kTitleConstant));
        if (l == kPrologue) {
          b->append(cGame::getString(kPrologueText));
        } else {
          b->append(cGame::getString(kLevelText));
          b->append(StaticClass::constant(kSpaceConstant));
          // Levels count from 0, so level 0 reads as 1.
          b->append(l + 1);
        }
        font->drawStringFlags(g, b->toString(), 0, 37, 4 | 32, false);
      }
    }
  }
  if (ui) ui->paintFrame(g, kTitleFrame, 0, 80, 2, 0, 0);
  int32_t nameHeight = 0;
  if (font && l != kPrologue) {
    // The height also moves the description down to make room for the name. It stays 0 for the
    // prologue, whose text is therefore centred on the screen.
    nameHeight = font->fontHeight;
    if (String* name = cGame::getString(entry(cGame::levelNameIds, l)))
      font->drawStringFlags(g, name, kScreenW / 2, 80 + nameHeight, 3, false);
  }
  if (font) font->setCurrentPalette(0);
  if (font2) {
    String* desc = cGame::getString(entry(cGame::levelDescIds, l));
    ShortArray* lines = desc ? font2->wrapText(desc, 790, kScreenH, false) : nullptr;
    if (lines) {
      const int32_t saved = font2->fontHeight;
      // Widens the line spacing for this page: a height of 24 becomes 24 * 3 / 2 - 6 = 30. The
      // font object is shared, so the old value must be put back after drawing.
      font2->fontHeight = saved * 3 / 2 - 6;
      font2->drawPage(g, desc, lines, kScreenW / 2, kScreenH / 2 + nameHeight, 0, -1, 3, -1);
      font2->fontHeight = saved;
    }
  }
  const int32_t step = cGame::stateFrames;
  if (step >= 1 && step <= kLastStep) {
    cGame::drawLoadingBar(step, kLastStep, kBarY, kCaptionY);
  } else {
    if (ui) ui->paintFrame(g, kDoneFrame, 0, kBarY, 0, 0, 0);
    // Blinks the prompt: shown while the last digit of the frame count is 0 to 4, hidden for 5 to
    // 9.
    if (font && step % 10 < 5)
      font->drawStringFlags(g, cGame::getString(kPressFireText), kScreenW / 2, kCaptionY, 1 | 16, false);
  }
}
