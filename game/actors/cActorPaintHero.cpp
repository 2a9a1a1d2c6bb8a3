// The hero's painter: the costume chosen in the shop (its normal look at
// health 31 and above, its worn look below), the glow of the timed power
// flag, the overlays of two ranges of special animations, the hold and
// swing meters, the launch slider and the ground shadow. The look is set on
// the hero's sprite data, which the shop changes too, so it is applied
// again on every frame.
#include "engine/sprite/ASprite.h"
#include "engine/sprite/cSprite.h"
#include "game/actors/ActorPaintSupport.h"
#include "game/actors/ActorSupport.h"
#include "game/actors/cActor.h"
#include "game/flow/cGame.h"
#include "platform/lcdui/javax_microedition_lcdui_Graphics.h"

using actors::elementAs;
using actors::jmul;
using actors::jsub;

namespace {

constexpr int32_t kWornBelow = 31;  // health from which the costume looks new
constexpr int32_t kGlowPalette = 2;

// The costume's look for the hero's health.
void applyHealthLook(cActor* hero, cSprite* s) {
  IntArray* row = elementAs<IntArray>(cGame::costumeLooks, cGame::chosenCostume);
  ASprite* data = s->sprite;
  if (!row || !data) return;
  if (hero->health >= kWornBelow) {
    s->applyModuleMapping(IntArray::get(row, 1));
    data->setCurrentPalette(IntArray::get(row, 0));
    data->applyModuleMapping(IntArray::get(row, 1));
  } else {
    data->setCurrentPalette(IntArray::get(row, 2));
    data->applyModuleMapping(IntArray::get(row, 3));
  }
}

// The overlay of an animation range: sprite slot `slot` paints animation
// anim - shift with the hero's frame.
void paintOverlay(cActor* hero, int32_t slot, int32_t shift) {
  cSprite* overlay = elementAs<cSprite>(cGame::sprites, slot);
  if (!overlay || !overlay->loaded || !overlay->sprite) {
    actorpaint::warnOnce(slot == 36 ? "hero overlay 36" : "hero overlay 24",
                         "cActor::paintHero: animation %d needs sprite slot %d, which is not "
                         "loaded; no overlay",
                         hero->anim, slot);
    return;
  }
  overlay->setCurrentPalette(0);
  overlay->paintAFrame(cActor::paintGraphics, jsub(hero->anim, shift), hero->frame, hero->x,
                       hero->y, hero->flags, cGame::cameraX, cGame::cameraY);
}

// The hold or the swing meter; false when neither is drawn.
bool paintMeter(cActor* hero) {
  cActor::Graphics* g = cActor::paintGraphics;
  const int32_t sx = jsub(hero->x, cGame::cameraX);
  const int32_t sy = jsub(jsub(hero->y, cGame::cameraY), 166);
  if (cActor::heroMeterShown != 0) {
    cGame::drawGradientBarH(g, sx, sy, 37, cActor::heroMeter);
    return true;
  }
  if (hero->anim >= 62 && hero->anim <= 66 && cActor::swingMeterHidden == 0) {
    cGame::drawGradientBarH(g, hero->facing ? jsub(sx, 60) : actors::jadd(sx, 60), sy, 37,
                            cActor::swingMeter);
    return true;
  }
  return false;
}

void paintLaunchSlider(cActor* hero) {
  if (hero->anim != 117) return;
  if (hero->value3 == 0) {
    actorpaint::warnOnce("launch slider",
                         "cActor::paintHero: the launch slider has no full value; not drawn");
    return;
  }
  const int32_t fill = actors::jdiv(jmul(hero->timer, 55), hero->value3);
  cGame::drawSliderBar(cActor::paintGraphics, jsub(hero->x, cGame::cameraX),
                       jsub(jsub(hero->y, cGame::cameraY), 30), 55, fill, 0);
}

}  // namespace

void cActor::paintHero(cActor* hero) {
  if (!nullCheck(hero)) return;
  cSprite* s = hero->sprite;
  Graphics* g = paintGraphics;
  const int32_t camX = cGame::cameraX, camY = cGame::cameraY;
  if (s) {
    if (powerFlag != 0) {
      const int32_t phase = actors::jrem(powerTimer, 4);
      if (powerTimer > FPS || phase == 2 || phase == 3) {
        if (s->sprite) s->sprite->setCurrentPalette(kGlowPalette);
      } else {
        applyHealthLook(hero, s);
      }
      s->paintAFrame(g, hero->anim, hero->frame, hero->x, hero->y, hero->flags, camX, camY);
    } else {
      applyHealthLook(hero, s);
      const int32_t a = hero->anim == 5 && hero->vy == 0 ? 297 : hero->anim;
      s->paintAFrame(g, a, hero->frame, hero->x, hero->y, hero->flags, camX, camY);
      if (hero->anim >= 118 && hero->anim <= 128) paintOverlay(hero, 36, 100);
      if (hero->anim >= 162 && hero->anim <= 176) paintOverlay(hero, 24, 32);
    }
  }
  if (cGame::isCutsceneActive() || !paintMeter(hero)) paintLaunchSlider(hero);
  paintGroundShadow(hero);
}
