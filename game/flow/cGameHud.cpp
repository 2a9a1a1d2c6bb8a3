// The in-play HUD and the touch controls, drawn by the world painter over
// the world, and the loading screens' progress bar: the health bar eased
// toward the hero's health, the power gauge that fills and drains while the
// hero's special power runs, the orb count, the boss's health bar, the
// joystick and the two buttons. Also the costume rows that the runner hero's
// paint reads. The HUD sprite's animations 20-25 place the parts: the first
// frame of animations 21 (health) and 23 (power) gives a bar's position
// (its frame-module 0) and size (the frame's).
#include <algorithm>

#include "engine/sprite/ASprite.h"
#include "engine/sprite/SpriteLoading.h"
#include "engine/sprite/cSprite.h"
#include "game/actors/ActorSupport.h"
#include "game/actors/cActor.h"
#include "game/flow/CTouch.h"
#include "game/flow/cGame.h"
#include "platform/lcdui/javax_microedition_lcdui_Graphics.h"
#include "runtime/core/Log.h"
#include "runtime/core/StaticClass.h"
#include "runtime/lang/String.h"

using actors::elementAs;
using actors::jadd;
using actors::jrem;
using actors::jsub;
using Graphics = javax_microedition_lcdui_Graphics;

namespace {

constexpr int32_t kMaxHealth = 52;
constexpr int32_t kLowHealthPercent = 34;
constexpr int32_t kHudFrame = 20, kHealthBar = 21, kHealthBarLow = 22, kPowerBar = 23,
                  kPowerFlash = 24, kPowerFrame = 25;
constexpr int32_t kGaugeIdleFrames = 120;  // a whole gauge fills over this many frames
constexpr int32_t kFramesPerPowerSecond = 15;
constexpr int32_t kBlinkPeriod = 5, kBlinkCount = 5;
constexpr int32_t kRed = 0xFF0000;
constexpr int32_t kOrbsConstant = 1;
constexpr int32_t kOrbsX = 195, kOrbsY = 32, kOrbsAnchor = 0x14;
constexpr int32_t kTouchSpriteSlot = 29;
constexpr int32_t kActionZone = 5;
constexpr int32_t kSecondaryZones[] = {12, 13, 18};
constexpr int32_t kJoystickX = 0, kJoystickY = 240;
constexpr int32_t kActionX = 591, kActionY = 355;
constexpr int32_t kSecondaryX = 661, kSecondaryY = 225;
constexpr int32_t kLoadingText = 26, kLoadingConstant = 169;
constexpr int32_t kLoadingCaptionAnchor = 0x11;
constexpr int32_t kHintLevel = 0, kActionHintText = 17;

// The costume rows: palette and module mapping, those of the worn look at
// low health, then 2 and 0; the last row is the hero without a costume.
constexpr int32_t kCostumeLooks[5][6] = {
    {5, 2, 5, 2, 2, 0}, {6, 0, 6, 1, 2, 0}, {7, 4, 7, 4, 2, 0}, {8, 3, 8, 3, 2, 0},
    {0, 0, 0, 1, 2, 0}};

// A bar's place and size from the first frame of HUD animation `anim`.
struct BarGeometry {
  int32_t x, y, w, h;
};
BarGeometry barOf(cSprite* hud, int32_t anim) {
  const int32_t f = hud->getAnimFrame(anim, 0);
  ASprite* data = hud->sprite;
  return {data ? data->getFModuleX(f, 0) : 0, data ? data->getFModuleY(f, 0) : 0,
          hud->getFrameWidth(f), hud->getFrameHeight(f)};
}

void clipToScreen(Graphics* g) { g->setClip(0, 0, cGame::screenWidth, cGame::screenHeight); }

// The health shown, one step toward the hero's: up by 1; down by 1, or
// while a dead hero's screen fades by 2 x (52 / fade frames), at least 1 and
// never below the hero's health.
int32_t easedHealth(int32_t shown, int32_t health) {
  if (shown < health) return shown + 1;
  if (shown == health) return shown;
  const int32_t s = cGame::fadeFrames;
  if (health == 0 && s != 0) {
    const int32_t step = std::max(2 * (kMaxHealth / s), 1);
    return std::max(jsub(shown, step), health);
  }
  return shown - 1;
}

// The direction key the joystick holds this frame, 0 for none.
int32_t joystickDirectionKey() {
  for (int32_t key : {'1', '2', '3', '4', '6', '7', '8', '9'})
    if (CTouch::isJoystickDirection(key)) return key;
  return 0;
}

int32_t joystickFrame(int32_t key, bool autoScroll) {
  if (autoScroll) {
    switch (key) {
      case '2': return 3;
      case '4': return 12;
      case '6': return 6;
      case '8': return 9;
      case '1': case '3': case '7': case '9': break;
      default: return 1;
    }
  }
  switch (key) {
    case '1': return 13;
    case '2': return 2;
    case '3': return 4;
    case '4': return 11;
    case '6': return 5;
    case '7': return 10;
    case '8': return 8;
    case '9': return 7;
    default: return 0;
  }
}

}  // namespace

void cGame::initHudStatics() {
  ObjectArray* rows = ObjectArray::newArray(5);
  for (int32_t r = 0; r < 5; ++r) {
    IntArray* row = IntArray::newArray(6);
    for (int32_t i = 0; i < 6; ++i) IntArray::set(row, i, kCostumeLooks[r][i]);
    ObjectArray::set(rows, r, row);
  }
  costumeLooks = rows;
  powerGaugeStep = 1;
  powerGaugeBlink = 0;
  hintTextIndex = -1;
  joystickRedraw = 0;
}

void cGame::drawHud() {
  if (endCountdown > 0) return;
  Graphics* g = graphics;
  cSprite* hud = hudSprite;
  if (!nullCheck(g) || !nullCheck(hud)) return;
  clipToScreen(g);
  hud->paintAnimation(g, kHudFrame, true, 0, 0, 0);

  const BarGeometry bar = barOf(hud, kHealthBar);
  cActor* hero = player;
  const int32_t health = hero ? hero->health : displayedHealth;
  displayedHealth = easedHealth(displayedHealth, health);
  g->setClip(bar.x, bar.y, static_cast<int32_t>(int64_t{displayedHealth} * bar.w / kMaxHealth),
             bar.h);
  if (static_cast<int64_t>(health) * 100 / kMaxHealth < kLowHealthPercent)
    hud->paintAnimation(g, kHealthBarLow, true, 0, 0, 0);
  else
    hud->paintAnimation(g, kHealthBar, false, 0, 0, 0);

  drawPowerGauge();
  clipToScreen(g);

  if (ASprite* font = SpriteLoading::fontSprite3()) {
    String* label = StaticClass::getInstance()->getConstantString(kOrbsConstant);
    String* count = String::valueOf(IntArray::get(levelStats, 3));
    String* text = label ? label->concat(count) : count;
    font->drawString(g, text, nullptr, kOrbsX, kOrbsY, kOrbsAnchor, true);
  }

  if (cActor* boss = bossBarActor) {
    cActor::drawBossGauge(boss);
    bossBarActor = nullptr;
  }
}

void cGame::drawPowerGauge() {
  if (!powerGaugeShown) return;
  Graphics* g = graphics;
  cSprite* hud = hudSprite;
  if (!nullCheck(g) || !nullCheck(hud)) return;
  const BarGeometry bar = barOf(hud, kPowerBar);
  const int32_t w = bar.w;
  bool overdrawRed = false;
  if (w <= 0) {
    // Without a width the gauge has no steps.
    static bool logged = false;
    if (!logged) {
      logged = true;
      Log::print("cGame::drawPowerGauge: the gauge is %d pixels wide; no steps, no fill", w);
    }
  } else {
    const int32_t frames =
        cActor::powerActive ? kFramesPerPowerSecond * powerSeconds : kGaugeIdleFrames;
    powerGaugeStep = std::max(frames / w, 1);
    if (jrem(stateFrames, powerGaugeStep) == 0) {
      int32_t gauge = powerGauge;
      if (cActor::powerActive) {
        if (gauge > 0) gauge -= 1;
        if (gauge < 0) gauge = 0;
        overdrawRed = gauge < w / 2;
      } else {
        gauge = std::min(gauge + 1, w);
      }
      powerGauge = gauge;
      IntArray::set(levelStats, 5, gauge);
    }
  }
  hud->paintAnimation(g, kPowerFrame, true, 0, 0, 0);
  if (w <= 0) return;
  const int32_t filled = std::clamp<int32_t>(powerGauge, 0, w);
  g->setClip(bar.x, bar.y, filled, bar.h);
  hud->paintAnimation(g, kPowerBar, true, 0, 0, 0);
  if (overdrawRed) {
    g->setColor(kRed);
    g->fillRect(bar.x, bar.y, filled, bar.h);
  }
  if (powerGauge >= w) {
    if (powerGaugeBlink < kBlinkCount && jrem(stateFrames, kBlinkPeriod) != 0) {
      clipToScreen(g);
      hud->paintAnimation(g, kPowerFlash, true, 0, 0, 0);
      // A blink ends with the last frame of its period.
      if (jrem(stateFrames, kBlinkPeriod) == kBlinkPeriod - 1) powerGaugeBlink = powerGaugeBlink + 1;
    }
  } else {
    powerGaugeBlink = 0;
  }
}

void cGame::drawTouchControls(Graphics* g) {
  cActor* hero = player;
  if (!hero) return;
  cSprite* s = elementAs<cSprite>(sprites, kTouchSpriteSlot);
  if (!nullCheck(s) || !nullCheck(g)) return;
  s->applyModuleMapping(!hero->onGround && !hero->standingOn ? 0 : -1);
  const bool autoScroll = isAutoScroll();

  const bool joystickHidden = CTouch::isDialogueLayout() || (cutsceneFreeze && cutsceneSkippable);
  if (!joystickHidden || joystickRedraw) {
    joystickRedraw = 0;
    s->paintFrame(g, joystickFrame(joystickDirectionKey(), autoScroll), kJoystickX, kJoystickY,
                  0, 0, 0);
  }

  const int32_t mode = cActor::heroPowerMode;
  if (CTouch::isZoneEnabled(kActionZone)) {
    const bool pressed = CTouch::isZonePressed(kActionZone);
    const bool runnerPressed = pressed && cActor::runnerButtonFlag;
    int32_t frame;
    bool hintOnTop = false;
    if (mode == 1) {
      frame = pressed ? 25 : 24;
    } else if (mode == 2 && !autoScroll) {
      frame = pressed ? 27 : 26;
    } else if (autoScroll) {
      frame = runnerPressed ? 31 : 30;
    } else {
      const bool levelHint = level == kHintLevel && hintTextIndex == kActionHintText;
      if (cActor::powerPointReady || cActor::actionHint || levelHint) {
        if (levelHint) hintTextIndex = -1;
        frame = pressed ? 15 : 14;
        hintOnTop = cActor::actionHint != 0;
      } else {
        frame = pressed ? 23 : 22;
      }
    }
    s->paintFrame(g, frame, kActionX, kActionY, 0, 0, 0);
    if (hintOnTop) s->paintFrame(g, 22, kActionX, kActionY, 0, 0, 0);
  }

  if (mode != 1 && mode != 2) {
    bool shown = false, pressed = false;
    for (int32_t zone : kSecondaryZones) {
      if (CTouch::isZoneEnabled(zone)) shown = true;
      if (CTouch::isZonePressed(zone)) pressed = true;
    }
    if (shown) s->paintFrame(g, pressed ? 21 : 20, kSecondaryX, kSecondaryY, 0, 0, 0);
  }

  cActor::powerPointReady = 0;
  cActor::actionHint = 0;
}

void cGame::drawLoadingBar(int32_t value, int32_t max, int32_t barY, int32_t captionY) {
  Graphics* g = graphics;
  cSprite* bar = uiSprite;
  if (!nullCheck(g) || !nullCheck(bar)) return;
  if (max <= 0) {
    // A bar without a full value shows no progress.
    static bool logged = false;
    if (!logged) {
      logged = true;
      Log::print("cGame::drawLoadingBar: full value %d; the bar is drawn empty", max);
    }
    value = 0;
    max = 1;
  }
  IntArray* rect = IntArray::newArray(4);
  bar->getModuleRect(rect, 0, 0);
  const int32_t mw = IntArray::get(rect, 2) - IntArray::get(rect, 0);
  const int32_t mh = IntArray::get(rect, 3) - IntArray::get(rect, 1);
  const int32_t x =
      jadd(static_cast<int32_t>(int64_t{kScreenW} * value / max), mw / 2);
  g->setClip(x, barY, kScreenW - x, kScreenH - barY);
  bar->paintFrame(g, 8, 0, barY, 0, 0, 0);
  if (value > 0) {
    g->setClip(0, barY, x, kScreenH - barY);
    bar->paintFrame(g, 7, 0, barY, 0, 0, 0);
  }
  clipToScreen(g);
  bar->paintModule(g, 0, x - mw / 2, barY - mh / 4 + 2, 0);
  if (ASprite* font = SpriteLoading::fontSprite()) {
    String* text = getString(kLoadingText);
    String* tail = StaticClass::getInstance()->getConstantString(kLoadingConstant);
    if (text && tail) text = text->concat(tail);
    else if (!text) text = tail;
    font->setCurrentPalette(0);
    font->drawString(g, text, nullptr, kScreenW / 2, captionY, kLoadingCaptionAnchor, false);
  }
}

void cGame::resetHudGauge() {
  powerGauge = kFullPowerGauge;
  hudVisible = true;
}

void cGame::setBossBarActor(cActor* actor) { bossBarActor = actor; }
