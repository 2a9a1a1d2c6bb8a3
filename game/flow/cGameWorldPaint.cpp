// World painting: one play frame into the 800 x 480 back buffer. The
// parallax background, the three tile layers interleaved with the display
// lists, the screen flash, the endless-shaft fall, the auto-scroll sky, the
// HUD, the pause button, the letterbox bars, the cut-scene prompts and the
// story text of the final level.
//
// Each step that draws tells the recorder (Kind::Paint) what it drew, so a
// test reads the painter's order: "parallax -40", "layer 0", "list back 2",
// with the actors handed to cActor::paint between them.
#include <string>

#include "engine/sprite/ASprite.h"
#include "engine/sprite/cSprite.h"
#include "game/actors/ActorSupport.h"
#include "game/actors/cActor.h"
#include "game/flow/CTouch.h"
#include "game/flow/GameRecorder.h"
#include "game/flow/VTLibPlayer.h"
#include "game/flow/cGame.h"
#include "platform/lcdui/javax_microedition_lcdui_Graphics.h"
#include "platform/lcdui/javax_microedition_lcdui_Image.h"
#include "runtime/core/Log.h"
#include "runtime/core/StaticClass.h"

using actors::elementAs;
using actors::jadd;
using actors::jsub;
using Graphics = javax_microedition_lcdui_Graphics;
using Image = javax_microedition_lcdui_Image;

namespace {

constexpr int32_t kScreenW = cGame::kScreenW;
constexpr int32_t kScreenH = cGame::kScreenH;
constexpr int32_t kTile = 48;
constexpr int32_t kTopLeft = 20;  // anchor: top | left
constexpr int32_t kCentre = 3;    // anchor: vertical and horizontal centre

constexpr int32_t kBackgroundSpriteA = 4;  // cGame::levelSprites
constexpr int32_t kBackgroundSpriteB = 5;
constexpr int32_t kPowerGradientTint = -10;
constexpr int32_t kPowerGradientTop = static_cast<int32_t>(0x99007CFFu);
constexpr int32_t kPowerGradientBottom = static_cast<int32_t>(0xFF000000u);
// Turns the power's seconds into a count of painted frames.
constexpr int32_t kFramesPerSecond = 15;
constexpr int32_t kShaftStep = 10;
constexpr int32_t kShaftHideAnim = 11;
constexpr int32_t kSkyHorizon = 246;
constexpr int32_t kSkyLow = 0xF4B967;
constexpr int32_t kSkyHigh = static_cast<int32_t>(0xFF6C3326u);
constexpr int32_t kBackdropSprite = 12;
constexpr int32_t kOverlaySprite = 15;
constexpr int32_t kRunnerOverlayAnim = 220;
constexpr int32_t kClockY = 30;
constexpr int32_t kTimeUpConstant = 172;
constexpr int32_t kPauseSprite = 29;
constexpr int32_t kPauseFrame = 16;
constexpr int32_t kPausePressedFrame = 17;
constexpr int32_t kPauseZone = 14;
constexpr int32_t kPauseX = 727;
constexpr int32_t kPauseY = 5;
constexpr int32_t kSkipText = 20;
constexpr int32_t kNoLabelConstant = 1;
constexpr int32_t kStoryLevel = 7;
constexpr int32_t kDebugConstant = 170;
constexpr int32_t kNoDamageConstant = 171;
constexpr int32_t kDebugPalette = 3;
constexpr int32_t kLetterboxStep = 20;
constexpr int32_t kLetterboxLineColour = 0x8CB5AD;
constexpr int32_t kFlashLayerFloor = -100;
constexpr int32_t kFlashRestartTime = -10;
constexpr int32_t kFlashType = 103;
constexpr int32_t kMiddleLayer = -10;
constexpr int32_t kFrontLayer = 400;
constexpr int32_t kPowerIconAnim = 59;
constexpr int32_t kStoryTop = 100;
constexpr int32_t kStoryBandTop = 105;
constexpr int32_t kStoryBandHeight = 270;
constexpr int32_t kStoryClipHeight = 380;
constexpr int32_t kStoryShade = static_cast<int32_t>(0xAA000000u);
constexpr int32_t kStoryLineHeight = 30;
constexpr int32_t kStoryText = 13313;
constexpr int32_t kStoryAnchor = 0x11;  // top | horizontal centre

// A typed view of the word in which PixelEffects keeps the background image; it reads as null when
// there is none, and paintBackground then falls back to the sprites.
constexpr RefField<Image, PixelEffects::kBackgroundImageWord> kBackgroundImage{};

void trace(const std::string& what) { gamerecorder::record(gamerecorder::Kind::Paint, what); }

Graphics* screen() { return cGame::graphics; }

// Painters leave their own clip behind, so steps that draw over the whole screen call this first.
void clipScreen() {
  if (Graphics* g = screen()) g->setClip(0, 0, kScreenW, kScreenH);
}

// Floor division (the divisor is positive).
int32_t floorDiv(int32_t a, int32_t b) {
  // C++ division rounds towards zero, so a negative quotient with a remainder is lowered by one:
  // -7 / 3 gives -2, and the result is -3.
  const int32_t q = a / b;
  return (a % b != 0 && a < 0) ? q - 1 : q;
}

bool isSkippableSceneActive() { return cGame::isCutsceneActive() && cGame::cutsceneSkippable != 0; }

// Without a player, or during a screen flash, the tile layers and the back, middle and front lists
// are left out; the overlay list is still painted.
bool worldShown() { return !cGame::screenFlash && cGame::player != nullptr; }

cActor* drawEntry(int32_t i) { return elementAs<cActor>(cGame::drawLists, i); }

// An attached child is painted when it may be and is visible: not flagged
// "no paint", and always active or in view.
cActor* visibleChild(cActor* a) {
  cActor* child = a->child;
  if (!child || (child->flags & cActor::kFlagNoPaint) != 0) return nullptr;
  if ((child->flags & cActor::kFlagAlwaysActive) == 0 && !cActor::isInView(child)) return nullptr;
  return child;
}

// The layer is changed just for this paint call and then put back, so the actor's own layer
// survives the frame.
void paintWithLayer(cActor* a, int32_t layer) {
  const int32_t saved = a->layer;
  a->layer = layer;
  cActor::paint(a);
  a->layer = saved;
}

void paintPauseButton() {
  cSprite* s = cGame::getSprite(kPauseSprite);
  const int32_t frame = CTouch::isZonePressed(kPauseZone) ? kPausePressedFrame : kPauseFrame;
  trace("pause button " + std::to_string(frame));
  if (!nullCheck(s)) return;
  s->paintFrame(screen(), frame, kPauseX, kPauseY, 0, 0, 0);
}

// A background image wins over the sprites. Otherwise level sprites 4 and 5 are painted in that
// order, 5 over 4, both moved by the same backgroundX.
void paintBackground(Graphics* g) {
  clipScreen();
  if (Image* image = kBackgroundImage) {
    trace("background image");
    g->drawImage(image, cGame::backgroundX, 0, kTopLeft);
    return;
  }
  trace("background sprites");
  if (!cGame::levelSprites) return;
  for (int32_t slot : {kBackgroundSpriteA, kBackgroundSpriteB}) {
    Object* o = ObjectArray::get(cGame::levelSprites, slot);
    // The slot is an untyped reference, so its class is checked before the cast.
    if (!o || !Class::instanceOf(o, cid::ASprite)) continue;
    static_cast<ASprite*>(o)->paintAFrame(g, 0, 0, cGame::backgroundX, 0, 0, 0, 0);
  }
}

void endPower() {
  cActor::powerActive = 0;
  cActor::powerEnded = 1;
  trace("power end");
}

// The special power's screen effect and its time.
void paintPower(Graphics* g) {
  // The gradient belongs to one tint value; the timing below runs for any tint. paintGame calls
  // this outside auto-scroll levels, so the time stands still in those.
  if (cActor::powerTint == kPowerGradientTint) {
    trace("power gradient");
    cGame::fillGradient(g, 0, 0, kScreenW, kScreenH, kPowerGradientTop, kPowerGradientBottom,
                        true);
  }
  const int32_t seconds = cGame::powerSeconds;
  // Zero seconds means no time limit: the power lasts as long as a cut-scene is active.
  if (seconds == 0) {
    if (!cGame::isCutsceneActive()) endPower();
    return;
  }
  const int32_t before = cGame::powerFrames;
  cGame::powerFrames = jadd(before, 1);
  // The count before the increment is compared: with 10 seconds the limit is 150, so counting from
  // 0 the power ends on the call that finds 150 already counted.
  if (before >= actors::jmul(seconds, kFramesPerSecond)) endPower();
}

// The endless shaft: the world painted with the camera moved down by the
// fall, and a second time below the shaft's bottom from its top.
void paintShaftFall() {
  // With cameraY 1000, offset 250, bottom 1200 and top 400, the camera is at 1250 and 50 rows lie
  // below the shaft. The first pass fills the upper 430 rows. The second uses camera 400 - 1200 -
  // 480 + 1250 = -30, so screen row 430 shows world row 400, the shaft's top.
  const int32_t y0 = cGame::cameraY;
  const int32_t y = jadd(y0, cGame::shaftOffset);
  const int32_t bottom = cGame::shaftBottom;
  // cameraY holds the fallen position just while the world is painted; it goes back to y0 at the
  // end, so the fall lives in shaftOffset alone.
  cGame::cameraY = y;
  Graphics* g = screen();
  const int32_t below = jsub(y, bottom);
  trace("shaft " + std::to_string(y));
  if (below > 0 && g) g->setClip(0, 0, kScreenW, kScreenH - below);
  cGame::paintWorldLayers(cGame::cameraX, y);
  if (below > 0) {
    if (g) g->setClip(0, kScreenH - below, kScreenW, below);
    cGame::paintWorldLayers(cGame::cameraX, jadd(jsub(jsub(cGame::shaftTop, bottom), kScreenH), y));
  }
  clipScreen();
  cGame::shaftOffset = jadd(cGame::shaftOffset, kShaftStep);
  // Once the camera is more than a screen past the bottom, the picture comes wholly from the
  // second pass, so the offset can jump without a visible break. In the example above, offset 690
  // gives camera 1690, beyond 1680; it becomes 690 - 1200 - 480 + 400 = -590, camera 410, the very
  // position the second pass would have used.
  if (jadd(y0, cGame::shaftOffset) > jadd(bottom, kScreenH)) {
    if (!cGame::shaftEnding) {
      cGame::shaftOffset = jadd(jsub(jsub(cGame::shaftOffset, bottom), kScreenH), cGame::shaftTop);
      trace("shaft wrap");
    } else {
      // An ending fall stops at the point where it would have wrapped. The camera locks are
      // released and the crumbling platforms in animation 11 are hidden and lose their
      // always-active flag.
      cActor::setCameraLocks(0, 0);
      for (int32_t i = 0; i < cGame::actorCount; ++i) {
        cActor* a = elementAs<cActor>(cGame::actors, i);
        if (a && a->type == cActor::CRUMBLING_PLATFORM && a->anim == kShaftHideAnim)
          a->flags = (a->flags | cActor::kFlagHidden) & ~cActor::kFlagAlwaysActive;
      }
      cGame::shaftEnding = false;
      cGame::shaftFall = false;
      trace("shaft end");
    }
  }
  cGame::cameraY = y0;
}

// The time left of a time trial, or constant string 172 once it is up.
void paintClock(Graphics* g) {
  // Element 2 of the stats is in milliseconds and the limit in seconds: a limit of 120 with 45900
  // leaves 120 - 45 = 75 seconds.
  IntArray* stats = cGame::levelStats;
  const int32_t limit = IntArray::get(cGame::TIME_TRIAL_LIMITS, cGame::level);
  const int32_t left = jsub(limit, IntArray::get(stats, 2) / 1000);
  String* text = left > 0 ? cGame::formatMinutesSeconds(left) : StaticClass::constant(kTimeUpConstant);
  trace(left > 0 ? "clock " + std::to_string(left) : std::string("clock up"));
  ASprite* font = SpriteLoading::fontSprite();
  if (!nullCheck(font)) return;
  font->setCurrentPalette(0);
  font->drawStringFlags(g, text, kScreenW / 2, kClockY, kCentre, true);
}

void drainPowerGauge() {
  // A step below 1 would make the remainder below divide by zero. With step 3 the gauge loses one
  // unit on state frames 0, 3, 6 and so on, and stops at 0.
  if (cGame::powerGaugeStep < 1) cGame::powerGaugeStep = 1;
  if (cGame::stateFrames % cGame::powerGaugeStep == 0 && cGame::powerGauge > 0)
    cGame::powerGauge -= 1;
}

void paintDebugLabel(Graphics* g, int32_t constant) {
  ASprite* font = SpriteLoading::fontSprite();
  trace("debug label " + std::to_string(constant));
  if (!nullCheck(font)) return;
  font->setCurrentPalette(kDebugPalette);
  font->drawStringFlags(g, StaticClass::constant(constant), 20, 20, kTopLeft, true);
  font->setCurrentPalette(0);
}

// paintGame runs for each frame, so this flag keeps the narrow-level message to one line per run
// of the program.
bool& narrowLevelLogged() {
  static bool logged = false;
  return logged;
}

}  // namespace

// Later steps cover earlier ones, so the order of calls is the picture's depth order. Several
// steps also change hudVisible, which the HUD step reads on the next frame.
void cGame::paintGame() {
  Graphics* g = graphics;
  if (!nullCheck(g)) return;
  const bool autoScroll = isAutoScroll();

  // 1. The parallax: the background's right edge meets the level's.
  if (!autoScroll) {
    // With a level 2400 wide, a background 1200 wide and the camera at 800, the result is -(400 *
    // 800 / 1600) = -200. At the camera's end, 1600, it is -400, and the background's right edge
    // stands at 800. The span must be positive, as it is the divisor.
    const int32_t span = jsub(levelWidth, kScreenW);
    if (span > 0) {
      backgroundX = -(actors::jmul(jsub(backgroundWidth, kScreenW), cameraX) / span);
    } else {
      // A level no wider than the screen has nothing to scroll over.
      if (!narrowLevelLogged()) {
        narrowLevelLogged() = true;
        Log::print("cGame::paintGame: level %d is %d pixels wide, no wider than the screen; "
                   "the background stays at 0",
                   int32_t{level}, int32_t{levelWidth});
      }
      backgroundX = 0;
    }
  } else {
    // The background moves by about a third of the camera's way and is shifted by half its width
    // in whole tiles: camera 900 and width 1000 give (300 - 900) / 2 - 960 / 2 = -780.
    const int32_t t = jsub(floorDiv(cameraX, 3), cameraX);
    backgroundX = t / 2 - (kTile * floorDiv(backgroundWidth, kTile)) / 2;
  }
  trace("parallax " + std::to_string(int32_t{backgroundX}));

  // 2. Who is painted.
  buildDisplayLists();

  if (!autoScroll) {
    // 3. Background, the special power, the world.
    paintBackground(g);
    // The power's gradient goes over the background but under the tiles and actors.
    if (cActor::powerActive != 0) paintPower(g);
    if (!shaftFall)
      paintWorldLayers(cameraX, cameraY);
    else
      paintShaftFall();
  } else {
    // 4. The auto-scroll sky.
    trace("sky");
    // Two flat bands meet at row 246, and the rising decoration and the backdrop sprite are drawn
    // over them. Tile layers are not painted in these levels.
    g->setColor(kSkyLow);
    g->fillRect(0, kSkyHorizon, kScreenW, kScreenH - kSkyHorizon);
    g->setColor(kSkyHigh);
    g->fillRect(0, 0, kScreenW, kSkyHorizon);
    updateRisingDecoration();
    clipScreen();
    if (cSprite* s = getSprite(kBackdropSprite)) s->paintAnimation(g, 0, true, 400, 165, 0);
  }

  // 5-7. The overlay list, the runner's overlay, the impact effects.
  paintOverlayList();
  if (autoScroll) {
    // The full-screen overlay is shown as long as the hero is in this one animation.
    cActor* hero = player;
    if (hero && hero->anim == kRunnerOverlayAnim)
      if (cSprite* s = getSprite(kOverlaySprite))
        s->paintAnimation(g, 0, true, kScreenW / 2, kScreenH / 2, 0);
  }
  cActor::paintEffectPool();

  // 8. Tile layer 2 in front of the actors, then the front list.
  if (!autoScroll) {
    clipScreen();
    if (worldShown()) {
      // The scroll of layer 2 is set here because paintWorldLayers sets just layers 0 and 1.
      updateLayerScroll(2, cameraX, cameraY);
      trace("layer 2");
      paintLayers(g, 0, 0, 2);
      paintFrontList();
    }
  }

  // 9. The HUD and the time-trial clock; a hidden HUD still drains the gauge.
  if (hudVisible) {
    trace("hud");
    drawHud();
    if (gameMode == GAME_MODE_TIME_TRIAL) paintClock(g);
  } else if (powerGaugeShown != 0 && cActor::powerActive != 0) {
    drainPowerGauge();
  }

  // 10. The pause button outside arena mode.
  const bool skippable = isSkippableSceneActive();
  // In a skippable scene the button shows in auto-scroll levels alone. This runs before the
  // letterbox moves, so bars still closing after their target went to 0 are painted over it.
  if (gameMode != GAME_MODE_ARENA && gameState == GS_PLAY && cutsceneFreeze == 0 &&
      letterboxTarget == 0 && (!skippable || autoScroll))
    paintPauseButton();

  // 11-13. The bars, the skip prompt, the damage border.
  drawLetterbox();
  if (skippable) {
    trace("soft keys");
    drawSoftKeys(getString(kSkipText), StaticClass::constant(kNoLabelConstant), false, false);
  }
  // The value counts the frames still to show: 5 gives the border on five frames.
  if (damageFlash > 0) {
    trace("damage frame");
    drawDebugFrame();
    damageFlash -= 1;
  }

  // 14. The pause button in arena mode.
  if (gameMode == GAME_MODE_ARENA && gameState == GS_PLAY && cutsceneFreeze == 0 && !skippable)
    paintPauseButton();

  // 15. The hint box, or the HUD back once no scene runs.
  if (hintVisible) {
    trace("hint box");
    drawHintBox();
  } else if (!isCutsceneActive()) {
    hudVisible = true;
  }

  // 16-18. Touch controls and the fade, the story text, the debug labels.
  drawTouchControls(g);
  // What follows is painted after the fade step, so the story text and the debug labels lie over
  // anything it draws.
  stepFade();
  if (level == kStoryLevel) drawStoryCrawl();
  if (cheatDebug) paintDebugLabel(g, kDebugConstant);
  if (cheatNoDamage) paintDebugLabel(g, kNoDamageConstant);
}

// Both scrolls are set before anything is drawn, then actors and tiles alternate: the back list
// lies behind layer 0 and the middle list between layers 0 and 1. The camera comes as arguments
// because paintShaftFall calls this twice with different positions.
void cGame::paintWorldLayers(int32_t x, int32_t y) {
  if (!worldShown()) return;
  updateLayerScroll(0, x, y);
  updateLayerScroll(1, x, y);
  paintBackList();
  trace("layer 0");
  paintLayers(graphics, 0, 0, 0);
  paintMiddleList();
  trace("layer 1");
  paintLayers(graphics, 0, 0, 1);
}

// Does paintGame's front step for a camera given by the caller, with the clip reset even when the
// world is not shown.
void cGame::paintFrontLayer(int32_t x, int32_t y) {
  clipScreen();
  if (!worldShown()) return;
  updateLayerScroll(2, x, y);
  trace("layer 2");
  paintLayers(graphics, 0, 0, 2);
  paintFrontList();
}

// buildDisplayLists must have run, since the four lists share one array and are told apart by
// counts. With 12 entries, 3 back, 4 middle and 2 front, the back list is 0 to 2, the middle 3 to
// 6, the overlay 7 to 9 and the front 10 to 11.
void cGame::paintBackList() {
  const int32_t end = drawCountBack;
  trace("list back " + std::to_string(end));
  for (int32_t i = 0; i < end; ++i)
    if (cActor* a = drawEntry(i)) cActor::paint(a);
}

void cGame::paintMiddleList() {
  const int32_t first = drawCountBack, end = first + drawCountMid;
  trace("list middle " + std::to_string(end - first));
  for (int32_t i = first; i < end; ++i) {
    cActor* a = drawEntry(i);
    if (!a) continue;
    cActor::paint(a);
    // The child is painted straight after its parent, so it covers the parent but not the actors
    // later in the list.
    cActor* child = visibleChild(a);
    if (!child) continue;
    // The test of the current animation means that setAnim is called on the change and not again
    // on each frame.
    if (child->type == cActor::ATTACHED_ICON && cActor::heroPowerMode == 1 && child->anim != kPowerIconAnim)
      cActor::setAnim(child, kPowerIconAnim);
    paintWithLayer(child, kMiddleLayer);
  }
}

// During a flash the screen is blacked out and just a few actors appear on it: the hero, actors of
// type 103 and the quick-time target, provided their layer is above -100.
void cGame::paintOverlayList() {
  clipScreen();
  Graphics* g = graphics;
  const bool flash = screenFlash;
  if (flash && g) {
    trace("flash");
    g->setColor(0);
    g->fillRect(0, 0, kScreenW, kScreenH);
  }
  const int32_t first = drawCountBack + drawCountMid, end = drawCount - drawCountFront;
  trace("list overlay " + std::to_string(end > first ? end - first : 0));
  cActor* hero = player;
  cActor* target = cActor::quickTimeTarget;
  for (int32_t i = first; i < end; ++i) {
    cActor* a = drawEntry(i);
    if (!a) continue;
    if (flash && (a->layer <= kFlashLayerFloor ||
                  !(a == hero || a->type == kFlashType || (target && a == target))))
      continue;
    if (effectsOff && a->type == cActor::DEATH_EFFECT) continue;
    cActor::paint(a);
    if (cActor* child = visibleChild(a)) cActor::paint(child);
  }
  // The flash's repeat countdown: at its end a flash that has faded starts
  // again.
  if (cActor::screenFlashHold > 0) {
    // The hold drops by one per frame. A flash restarts at time -10 if it is still on with its
    // time at exactly 0 in the frame where the hold runs out; otherwise the countdown ends without
    // effect.
    cActor::screenFlashHold -= 1;
    if (cActor::screenFlashHold == 0 && screenFlash && screenFlashTime == 0) {
      screenFlash = true;
      screenFlashTime = kFlashRestartTime;
    }
  }
  walkLinkPool();
}

void cGame::paintFrontList() {
  const int32_t end = drawCount, first = end - drawCountFront;
  trace("list front " + std::to_string(end - first));
  // A front count larger than the list would make the start negative, so it is raised to 0.
  for (int32_t i = first < 0 ? 0 : first; i < end; ++i) {
    cActor* a = drawEntry(i);
    if (!a) continue;
    cActor::paint(a);
    // A mount's child is painted as if on layer 400, straight after the mount; children of other
    // actors in this list are not painted here.
    if (a->type == cActor::MOUNT_CREATURE)
      if (cActor* child = visibleChild(a)) paintWithLayer(child, kFrontLayer);
  }
}

void cGame::drawLetterbox() {
  const int32_t target = letterboxTarget;
  int32_t h = letterboxHeight;
  if (h != target) {
    const int32_t gap = jsub(target, h);
    // The bars move 20 pixels per frame and take the target itself once the gap is smaller, so
    // they cannot swing around it: from 0 to 55 the heights are 20, 40, 55.
    if (actors::jabs(gap) >= kLetterboxStep)
      h = gap > 0 ? h + kLetterboxStep : h - kLetterboxStep;
    else
      h = target;
    letterboxHeight = h;
  }
  clipScreen();
  if (h <= 0) return;
  Graphics* g = graphics;
  // Visible bars switch the HUD off, also when there is no graphics to draw on.
  hudVisible = false;
  trace("letterbox " + std::to_string(h) + (h <= kScreenH / 2 ? " lines" : ""));
  if (!g) return;
  g->setColor(0);
  g->fillRect(0, 0, kScreenW, h);
  g->fillRect(0, kScreenH - h, kScreenW, h);
  // Above 240 the two bars overlap and cover the whole screen, so there is no edge left to mark.
  if (h <= kScreenH / 2) {
    g->setColor(kLetterboxLineColour);
    g->fillRect(0, h, kScreenW, 1);
    g->fillRect(0, kScreenH - h, kScreenW, 1);
  }
}

void cGame::drawStoryCrawl() {
  Graphics* g = graphics;
  if (!nullCheck(g)) return;
  // The bars were already drawn in this frame, so the target takes effect from the next one and
  // holds them at 100 as long as the story level is painted.
  letterboxTarget = kStoryTop;
  trace("story crawl");
  g->setClip(0, kStoryTop, kScreenW, kStoryClipHeight);
  fillRectTranslucent(g, 0, kStoryBandTop, kScreenW, kStoryBandHeight, kStoryShade);
  // With the crawl off, the shaded band is still drawn but the text does not move.
  if (!storyCrawl) return;
  ASprite* font = SpriteLoading::fontSprite2();
  if (!nullCheck(font)) return;
  const int32_t palette = font->getCurrentPalette();
  // The shared font gets a line height of 30 for the wrap and the page; its own height and palette
  // must go back afterwards, or other texts would be drawn with these.
  const int32_t lineHeight = font->fontHeight;
  font->setCurrentPalette(0);
  font->fontHeight = kStoryLineHeight;
  g->setClip(0, kStoryBandTop, kScreenW, kStoryBandHeight);
  String* text = getString(kStoryText);
  ShortArray* lines = font->wrapText(text, kScreenW, 0, false);
  const int32_t count = lines ? ShortArray::get(lines, 0) : 0;
  const int32_t height = (count + 1) * (kStoryLineHeight + font->lineSpacing);
  // Ten lines without extra spacing give a height of 11 * 30 = 330, so the text moves as long as
  // the offset is at most 330 + 270 = 600. At speed 2 it comes to rest at 602.
  if (jadd(jsub(height, storyCrawlOffset), kStoryBandHeight) >= 0)
    storyCrawlOffset = jadd(storyCrawlOffset, storyCrawlSpeed);
  const int32_t offset = storyCrawlOffset;
  // The text starts at y 270, inside the band, and moves up as the offset grows; the clip cuts it
  // at rows 105 and 375.
  if (text && lines)
    font->drawPage(g, text, lines, kScreenW / 2, kStoryBandHeight - offset, 0, count, kStoryAnchor,
                   -1);
  font->fontHeight = lineHeight;
  font->setCurrentPalette(palette);
  // The title logo closes the text; the full-screen backdrop made with it
  // is not needed here.
  if (!titleLogo) {
    buildBackdrops(0);
    menuBackground = nullptr;
  }
  // The clip opens up to the top of the screen so that the logo is not cut at the band. In the
  // example above the logo's centre starts at 240 + 330 + 270 = 840, below the screen, and comes
  // to rest at 840 - 602 = 238, close to the middle.
  g->setClip(0, 0, kScreenW, kStoryClipHeight);
  if (Image* logo = titleLogo)
    g->drawImage(logo, kScreenW / 2, jadd(jadd(jsub(240, offset), height), kStoryBandHeight),
                 kCentre);
}
