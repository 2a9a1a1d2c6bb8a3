// The dialogue (GS_DIALOGUE): spoken lines over the running level, each
// with the speaker's portrait at the left or the right, revealed one
// character a frame in pages of two wrapped lines (kind 0, from cut-scene
// command 105); and the question (kind 1, from the question trigger): two
// answers in an upper and a lower box, one chosen with up and down and read
// with select, after which the answer's cut-scene starts.
//
// A line is a text of the level's text pack: a portrait digit, a side digit
// (0: the portrait at the left), then the spoken words. The tables hold 15
// lines: a longer range is cut to 15. A text that is missing, shorter than
// two characters or not led by two digits is an empty line without a
// portrait; a portrait the portrait sprite lacks is not drawn. A question
// needs two lines. Each of these is logged once.
#include "engine/sprite/ASprite.h"
#include "engine/sprite/cSprite.h"
#include "game/flow/CTouch.h"
#include "game/flow/cGame.h"
#include "platform/lcdui/javax_microedition_lcdui_Graphics.h"
#include "runtime/core/Log.h"
#include "runtime/core/StaticClass.h"
#include "runtime/lang/String.h"

namespace {

using Graphics = javax_microedition_lcdui_Graphics;

constexpr int32_t kMaxLines = 15;
constexpr int32_t kLinesPerPage = 2;
constexpr int32_t kWrapWidth = 500;
constexpr int32_t kLineSpacing = 4;
constexpr int32_t kLetterbox = 100;
constexpr int32_t kBarY = 32;
constexpr int32_t kBarHeight = 90;
constexpr int32_t kBoxStep = 330;  // the lower answer's box below the upper one
constexpr int32_t kPortraitRightX = 718;
constexpr int32_t kPortraitY = 120;
constexpr int32_t kLowerPortraitY = 480;
constexpr int32_t kTextRightX = 10;   // the text beside a portrait at the right
constexpr int32_t kTextLeftX = 112;   // beside a portrait at the left
constexpr int32_t kTextY = 35;
constexpr int32_t kAnchorTopLeft = 4 | 16;
constexpr int32_t kContinueAnim = 27;  // of cGame::hudSprite
constexpr int32_t kContinueX = 400;
constexpr int32_t kIconSlot = 4;       // the centre sign and the select button
constexpr int32_t kSignAnim = 75;
constexpr int32_t kSignUpAnim = 79;
constexpr int32_t kSignDownAnim = 80;
constexpr int32_t kSignX = 400;
constexpr int32_t kSignY = 240;
constexpr int32_t kSelectFrame = 226;
constexpr int32_t kSelectPressedFrame = 227;
constexpr int32_t kSelectX = 730;
constexpr int32_t kSelectY = 250;
constexpr int32_t kUpZone = 2, kDownZone = 8, kSelectZone = 5;  // the zones of keys 2, 8, 5
constexpr int32_t kNextText = 17;
constexpr int32_t kSkipText = 20;
constexpr int32_t kSelectText = 89;
constexpr int32_t kEmptyConstant = 1;

bool isDigit(int32_t c) { return c >= '0' && c <= '9'; }

// The shared line table's end of wrapped line k (exclusive).
int32_t lineEnd(ShortArray* lines, int32_t k) { return ShortArray::get(lines, 2 * k + 1) & 0xFFFF; }

// The characters of the page that starts at wrapped line p of L lines.
int32_t pageChars(ShortArray* lines, int32_t count, int32_t p) {
  if (count <= 0) return 0;
  const int32_t end = p + kLinesPerPage < count ? lineEnd(lines, p + 1) : lineEnd(lines, count - 1);
  return p >= kLinesPerPage ? end - lineEnd(lines, p - 1) : end;
}

// The font of the boxes with the dialogue's line spacing; the constructor
// and the destructor keep and restore its spacing and height.
class DialogueFont {
 public:
  explicit DialogueFont(ASprite* font) : font_(font) {
    if (!font_) return;
    spacing_ = font_->lineSpacing;
    height_ = font_->fontHeight;
    font_->lineSpacing = kLineSpacing;
  }
  ~DialogueFont() {
    if (!font_) return;
    font_->lineSpacing = spacing_;
    font_->fontHeight = height_;
  }
  ASprite* get() const { return font_; }

 private:
  ASprite* font_;
  int32_t spacing_ = 0, height_ = 0;
};

struct Page {
  ShortArray* lines = nullptr;  // the shared line table, valid until the next wrap
  int32_t count = 0;            // wrapped lines
  int32_t chars = 0;            // of the page shown
};

Page wrap(ASprite* font, String* text, int32_t p) {
  Page page;
  page.lines = font->wrapText(text, kWrapWidth, -1, false);
  if (!page.lines) return page;
  page.count = ShortArray::get(page.lines, 0);
  page.chars = pageChars(page.lines, page.count, p);
  return page;
}

String* lineText(int32_t n) { return static_cast<String*>(ObjectArray::get(cGame::dialogueTexts, n)); }
int32_t side(int32_t n) { return IntArray::get(cGame::dialogueSides, n); }
int32_t textX(int32_t s) { return s != 0 ? kTextRightX : kTextLeftX; }
int32_t shown(int32_t box) { return IntArray::get(cGame::dialogueShown, box); }
void setShown(int32_t box, int32_t v) { IntArray::set(cGame::dialogueShown, box, v); }
int32_t pageStart(int32_t box) { return IntArray::get(cGame::dialogueState, box); }
void setPageStart(int32_t box, int32_t v) { IntArray::set(cGame::dialogueState, box, v); }

// The portrait of line n, where the sprite has it.
void drawPortrait(Graphics* g, int32_t n, int32_t x, int32_t y) {
  cSprite* faces = cGame::hudSprite2;
  const int32_t anim = IntArray::get(cGame::dialoguePortraits, n) - 1;
  if (!faces || !faces->sprite || anim < 0 || anim >= faces->sprite->getAnimCount()) return;
  faces->paintAnimation(g, anim, true, x, y, 0);
}

// A key press on a page of `box`: a page not yet shown whole is finished;
// a whole one turns to the next page, or, on the last, `onLastPage` runs.
template <class LastPage>
void turnPage(int32_t box, const Page& page, LastPage onLastPage) {
  const int32_t p = pageStart(box);
  const bool complete = shown(box) >= page.chars;
  if (!complete) {
    setShown(box, page.chars);
  } else if (p < page.count - kLinesPerPage) {
    setPageStart(box, p + kLinesPerPage);
    setShown(box, 0);
  } else {
    onLastPage();
  }
}

bool& missingSignLogged() {
  static bool logged = false;
  return logged;
}

// The centre sign: its animation's frame by the state's frame count.
void drawCentreSign(Graphics* g, cSprite* icons) {
  const int32_t anim = CTouch::isZonePressed(kUpZone)     ? kSignUpAnim
                       : CTouch::isZonePressed(kDownZone) ? kSignDownAnim
                                                          : kSignAnim;
  const int32_t frames =
      icons && icons->sprite && anim < icons->sprite->getAnimCount() ? icons->getAFrameCount(anim) : 0;
  if (frames <= 0) {
    if (!missingSignLogged()) {
      missingSignLogged() = true;
      Log::print("cGame::updateDialogue: sprite %d has no frames in animation %d; the centre sign is not drawn",
                 kIconSlot, anim);
    }
    return;
  }
  icons->paintAFrame(g, anim, cGame::stateFrames % frames, kSignX, kSignY, 0, 0, 0);
}

void endDialogue() { cGame::dialogueLine = int32_t{cGame::dialogueLineCount}; }

void updateLines(Graphics* g) {
  const int32_t n = cGame::dialogueLine;
  const int32_t s = side(n);
  cGame::drawBar(kBarY, kBarHeight);
  drawPortrait(g, n, s != 0 ? kPortraitRightX : 0, kPortraitY);
  Page page;
  {
    DialogueFont dialogue(SpriteLoading::fontSprite2());
    ASprite* font = dialogue.get();
    if (!nullCheck(font)) return;
    String* text = lineText(n);
    const int32_t p = pageStart(0);
    page = wrap(font, text, p);
    if (shown(0) < page.chars) {
      setShown(0, shown(0) + 1);
    } else if (cSprite* hud = cGame::hudSprite) {
      if (hud->sprite && kContinueAnim < hud->sprite->getAnimCount())
        hud->paintAnimation(g, kContinueAnim, true, kContinueX, 3 * font->fontHeight + 35, 0);
    }
    if (page.lines && text) font->drawPage(g, text, page.lines, textX(s), kTextY, p, kLinesPerPage, kAnchorTopLeft, shown(0));
  }
  cGame::drawSoftKeys(cGame::getString(kSkipText), cGame::getString(kNextText), false, false);

  bool pressed = false;
  if (cGame::isKeyPressed(GK_SOFT_LEFT)) {
    pressed = true;
    turnPage(0, page, [] {
      cGame::dialogueLine = cGame::dialogueLine + 1;
      setPageStart(0, 0);
      setShown(0, 0);
    });
  } else if (cGame::isKeyPressed(GK_SOFT_RIGHT)) {
    pressed = true;
    cGame::cutsceneSkip = 1;
    endDialogue();
  }
  if (pressed) cGame::playSfx(SND_MENU_CONFIRM, 1);
  if (cGame::dialogueLine >= cGame::dialogueLineCount) cGame::setGameState(GS_PLAY);
}

void startAnswerScene(int32_t choice) {
  const int32_t id = choice >= 0 ? IntArray::get(cGame::dialogueChoiceScenes, choice) : -1;
  const int32_t scene = cGame::findCutscene(id);
  if (scene < 0) {
    Log::print("cGame::updateDialogue: the level has no cut-scene %d for answer %d; none starts", id, choice);
    return;
  }
  cGame::startCutscene(scene, true, true);
}

void updateQuestion(Graphics* g) {
  cGame::hudVisible = false;
  const int32_t s = side(0);
  const int32_t choice = cGame::dialogueChoice;
  Page pages[2];
  {
    DialogueFont dialogue(SpriteLoading::fontSprite2());
    ASprite* font = dialogue.get();
    if (!nullCheck(font)) return;
    for (int32_t i = 0; i < 2; ++i) {
      cGame::drawBar(kBarY + kBoxStep * i, kBarHeight);
      if (choice == 0) drawPortrait(g, i, s != 0 ? kPortraitRightX : 0, kPortraitY);
      if (choice == 1) drawPortrait(g, i, s != 0 ? kPortraitRightX : 0, kLowerPortraitY);
      font->setCurrentPalette(i == choice ? 1 : 0);
      String* text = lineText(i);
      const int32_t p = pageStart(i);
      pages[i] = wrap(font, text, p);
      if (shown(i) < pages[i].chars) setShown(i, shown(i) + 1);
      if (pages[i].lines && text)
        font->drawPage(g, text, pages[i].lines, textX(s), kTextY + kBoxStep * i, p, kLinesPerPage, kAnchorTopLeft,
                       pages[i].chars);
      font->setCurrentPalette(0);
    }
  }
  cSprite* icons = cGame::getSprite(kIconSlot);
  drawCentreSign(g, icons);

  if (choice >= 0) {
    cGame::drawSoftKeys(nullptr, cGame::getString(kSelectText), false, false);
    if (icons)
      icons->paintFrame(g, CTouch::isZonePressed(kSelectZone) ? kSelectPressedFrame : kSelectFrame, kSelectX,
                        kSelectY, 0, 0, 0);
  }
  if (choice >= 0 && cGame::isKeyPressed(GK_SELECT)) {
    turnPage(choice, pages[choice], [choice] {
      endDialogue();
      setPageStart(choice, 0);
      setShown(choice, 0);
    });
    cGame::playSfx(SND_MENU_CONFIRM, 1);
  } else if (cGame::isKeyPressed(GK_DIR_DOWN)) {
    cGame::dialogueChoice = 1;
  } else if (cGame::isKeyPressed(GK_DIR_UP)) {
    cGame::dialogueChoice = 0;
  }
  if (cGame::dialogueLine >= cGame::dialogueLineCount) {
    cGame::setGameState(GS_PLAY);
    startAnswerScene(cGame::dialogueChoice);
  }
}

}  // namespace

void cGame::initDialogue() {
  missingSignLogged() = false;
  dialogueTexts = ObjectArray::newArray(kMaxLines);
  dialoguePortraits = IntArray::newArray(kMaxLines);
  dialogueSides = IntArray::newArray(kMaxLines);
  dialogueShown = IntArray::newArray(2);
  dialogueChoiceScenes = IntArray::newArray(kMaxLines);
  dialogueChoice = -1;
}

bool cGame::loadNumberedTextLines(int32_t kind, int32_t pack, int32_t first, int32_t last) {
  if (first == -1) return false;
  if (last < first) last = first;
  if (kind == 1 && last == first) {
    Log::print("cGame::loadNumberedTextLines: a question needs two lines, text %d is one; no dialogue", first);
    return false;
  }
  int64_t count = int64_t{last} - first + 1;
  if (count > kMaxLines) {
    Log::print("cGame::loadNumberedTextLines: texts %d-%d are %lld lines; the dialogue takes the first %d", first,
               last, static_cast<long long>(count), kMaxLines);
    count = kMaxLines;
  }
  dialogueKind = kind;
  dialogueLineCount = static_cast<int32_t>(count);
  for (int32_t i = 0; i < count; ++i) {
    const int32_t index = first + i;
    String* t = index >= 0 && index < TextPack::kMaxStrings ? getString(TextPack::textId(pack, index)) : nullptr;
    const bool wellFormed = t && t->length() >= 2 && isDigit(t->charAt(0)) && isDigit(t->charAt(1));
    if (!wellFormed) {
      Log::print("cGame::loadNumberedTextLines: text %d of pack %d is not a dialogue line (a portrait digit, a "
                 "side digit, the words); it is shown empty, without a portrait",
                 index, pack);
      IntArray::set(dialoguePortraits, i, -1);
      IntArray::set(dialogueSides, i, 0);
      ObjectArray::set(dialogueTexts, i, StaticClass::constant(kEmptyConstant));
      continue;
    }
    IntArray::set(dialoguePortraits, i, t->charAt(0) - '0');
    IntArray::set(dialogueSides, i, t->charAt(1) - '0');
    String* words = t->substring(2);
    ObjectArray::set(dialogueTexts, i, words ? words->trim() : nullptr);
  }
  dialogueLine = 0;
  IntArray::set(dialogueShown, 0, 0);
  IntArray::set(dialogueShown, 1, 0);
  dialogueChoice = -1;
  cameraStepX = 0;
  cameraStepY = 0;
  return true;
}

void cGame::updateDialogue() {
  Graphics* g = graphics;
  if (!nullCheck(g)) return;
  letterboxTarget = kLetterbox;
  g->setClip(0, 0, kScreenW, kScreenH);
  paintGame();
  if (dialogueLine < 0 || dialogueLine >= dialogueLineCount || dialogueLine >= kMaxLines) {
    // Nothing to show (the count of an earlier dialogue): back to play.
    setGameState(GS_PLAY);
    return;
  }
  if (dialogueKind == 1)
    updateQuestion(g);
  else
    updateLines(g);
}
