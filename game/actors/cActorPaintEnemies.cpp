// The painters of the enemies and the two bosses. The soldier family picks
// a palette from the animation (the hurt looks) and a module mapping (the
// armour above 70 % health), paints through the common painter and adds
// its extra: a hint icon above the hero or the enemy, or the gauge of a
// struggle. The bosses paint the parts they own (satellites, clones,
// falling objects) and register for the HUD's boss bar. Positions are
// level pixels; gauges and bars are drawn in screen pixels (level less the
// camera) on cActor::paintGraphics.
#include <algorithm>

#include "engine/draw/OffscreenTarget.h"
#include "engine/sprite/ASprite.h"
#include "engine/sprite/cSprite.h"
#include "game/actors/ActorPaintSupport.h"
#include "game/actors/ActorSupport.h"
#include "game/actors/cActor.h"
#include "game/flow/cGame.h"
#include "platform/lcdui/javax_microedition_lcdui_Graphics.h"
#include "runtime/core/Log.h"

using actors::elementAs;
using actors::jadd;
using actors::jmul;
using actors::jsub;
using actorpaint::levelParam;
using actorpaint::paintHintIcon;
using actorpaint::paintThroughHandle;
using actorpaint::refAt;

namespace {

constexpr int32_t kBlack = 0x000000, kWhite = 0xFFFFFF, kRed = 0xFF0000;

int32_t enemyFullHealth() {
  return IntArray::get(cActor::enemyMaxHealth, cGame::difficulty);
}

// Above this much health a soldier wears its armour (700 of 1000).
int32_t armourThreshold() { return jmul(enemyFullHealth(), 7) / 10; }

// The key-hold meter as a gauge's needle.
int32_t mashValue() {
  const int32_t m = cActor::mashMeter;
  return jmul(m, m <= 0 ? 20 : 10);
}

bool isHurtAnim(int32_t anim, bool with153) {
  return anim == 10 || anim == 11 || anim == 16 || anim == 21 || (with153 && anim == 153);
}

void setLook(cActor* enemy, int32_t palette, int32_t mapping) {
  cSprite* s = enemy->sprite;
  if (!s) return;
  s->setCurrentPalette(palette);
  s->applyModuleMapping(mapping);
}

// The struggle gauge at level (cx, cy).
void struggleGauge(int32_t cx, int32_t cy, int32_t value) {
  cGame::drawGradientBarH(cActor::paintGraphics, jsub(cx, cGame::cameraX),
                          jsub(cy, cGame::cameraY), 36, value);
}

// Midway between the enemy and the hero (the halving truncates toward 0).
int32_t midwayX(cActor* enemy, cActor* hero) {
  return jsub(enemy->x, jsub(enemy->x, hero->x) / 2);
}

// The common painter at the camera.
void paintCommon(cActor* actor) { cActor::paintSprite(actor, cGame::cameraX, cGame::cameraY); }

// The animation step of a part a boss paints itself.
void stepPart(cActor* part) { cActor::advanceAnimation(part); }

}  // namespace

void cActor::paintSoldier(cActor* enemy) {
  if (!nullCheck(enemy)) return;
  const int32_t anim = enemy->anim;
  const bool armour = enemy->type == DIVING_ENEMY || enemy->health > armourThreshold() ||
                      anim == 10 || (levelParam(enemy, 7) & 0x10) != 0;
  setLook(enemy, isHurtAnim(anim, true) ? 1 : 0, armour ? 1 : 0);
  paintCommon(enemy);
  // The action hint over the hero, near enough to act on the soldier.
  if (anim != 9 || heroPowerMode != 0 || cGame::isCutsceneActive()) return;
  cActor* hero = cGame::player;
  if (!hero) return;
  if (actors::jabs(jsub(enemy->x, hero->x)) < 110 && actors::jabs(jsub(enemy->y, hero->y)) < 48)
    paintHintIcon(0, hero->x, jsub(hero->y, 163));
}

void cActor::paintWeakSoldier(cActor* enemy) {
  if (!nullCheck(enemy)) return;
  const int32_t anim = enemy->anim;
  setLook(enemy, isHurtAnim(anim, false) ? 1 : 0,
          enemy->health > armourThreshold() || anim == 10 ? 1 : 0);
  paintCommon(enemy);
  cActor* hero = cGame::player;
  if (!hero || (anim != 75 && anim != 84)) return;
  const int32_t dy = anim == 75 ? -120 : 160;
  struggleGauge(midwayX(enemy, hero), jadd(enemy->y, dy), jmul(IntArray::get(enemy->data, 2), 10));
}

void cActor::paintGrabberEnemy(cActor* enemy) {
  if (!nullCheck(enemy)) return;
  const int32_t anim = enemy->anim;
  setLook(enemy, isHurtAnim(anim, false) ? 1 : 2,
          enemy->health > armourThreshold() || anim == 10 ? 1 : 0);
  paintCommon(enemy);
}

void cActor::paintPatrolSoldier(cActor* enemy) {
  if (!nullCheck(enemy)) return;
  const int32_t anim = enemy->anim;
  const bool hurt = anim == 110 || anim == 115 || anim == 124 || anim == 129;
  setLook(enemy, hurt ? 1 : 0, 1);
  paintCommon(enemy);
  cActor* hero = cGame::player;
  if (!hero || (anim != 125 && anim != 145)) return;
  struggleGauge(midwayX(enemy, hero), jsub(enemy->y, 80), jmul(IntArray::get(enemy->data, 5), 10));
}

void cActor::paintHeavySoldier(cActor* enemy) {
  if (!nullCheck(enemy)) return;
  cSprite* s = enemy->sprite;
  if (enemy->anim == 6) {
    // The collapse with its overlay, flipped by switch 3.
    paintThroughHandle(enemy);
    const bool flip = BoolArray::get(enemy->switches, 3) ? enemy->facing : !enemy->facing;
    if (s)
      s->paintAFrame(paintGraphics, 7, enemy->frame, enemy->x, enemy->y, flip ? 1 : 0,
                     cGame::cameraX, cGame::cameraY);
    return;
  }
  // The body is drawn twice at the same place.
  paintThroughHandle(enemy);
  paintCommon(enemy);
  if (enemy->anim == 4 && enemy->health <= jmul(enemyFullHealth(), 3) / 10) {
    if (enemy->facing)
      paintHintIcon(14, jadd(enemy->x, 100), jsub(enemy->y, 45));
    else
      paintHintIcon(17, jsub(enemy->x, 100), jsub(enemy->y, 45));
  }
}

void cActor::paintEliteSoldier(cActor* enemy) {
  if (!nullCheck(enemy)) return;
  paintCommon(enemy);
  if (cGame::isCutsceneActive()) return;
  cActor* hero = cGame::player;
  if (!hero) return;
  Graphics* g = paintGraphics;
  const int32_t camX = cGame::cameraX, camY = cGame::cameraY;
  if (enemy->anim == 15) {
    cGame::drawGradientBarV(g, jadd(jsub(enemy->x, camX), 200), jsub(jsub(enemy->y, 70), camY), 60,
                            mashValue());
    paintHintIcon(67, jadd(hero->x, 30), jsub(hero->y, 145));
  } else if (enemy->anim == 20) {
    cGame::drawGradientBarH(g, jsub(jsub(enemy->x, 40), camX), jsub(jsub(enemy->y, 265), camY), 60,
                            mashValue());
    const int32_t mx =
        jsub(jadd(IntArray::get(hero->collisionBox, 0), IntArray::get(enemy->collisionBox, 2)), 5) >>
        1;
    paintHintIcon(66, mx, jsub(hero->y, 313));
  }
}

void cActor::paintRivalRunner(cActor* rival) {
  if (!nullCheck(rival)) return;
  if ((!cGame::isCutsceneActive() || cGame::cutsceneFreeze == 0) && rivalBarShown != 0 &&
      rival->aiState < 500)
    drawHealthBarAbove(rival);
  paintCommon(rival);
}

void cActor::drawHealthBarAbove(cActor* actor) {
  if (!nullCheck(actor)) return;
  Graphics* g = paintGraphics;
  if (!nullCheck(g)) return;
  const int32_t top = std::min(jsub(jsub(actor->y, cGame::cameraY), 150), cGame::screenHeight - 8);
  const int32_t left = jsub(actor->x, cGame::cameraX);
  g->setColor(kBlack);
  g->fillRect(jsub(left, 35), top, 70, 8);
  g->setColor(kWhite);
  g->fillRect(jsub(left, 34), top + 1, 68, 6);
  g->setColor(kRed);
  g->fillRect(jsub(left, 34), top + 1, static_cast<int32_t>(int64_t{actor->health} * 68 / 200), 6);
}

void cActor::paintRivalBoss(cActor* rival) {
  if (!nullCheck(rival)) return;
  cSprite* s = rival->sprite;
  ASprite* data = s ? s->sprite : nullptr;
  const int32_t state = rival->aiState;
  if (data) {
    const bool hurt = state == 100 || state == 113 || (state == 112 && rival->frame <= 5);
    data->setCurrentPalette(hurt ? 2 : 0);
  }
  paintThroughHandle(rival);

  Graphics* g = paintGraphics;
  const int32_t camX = cGame::cameraX, camY = cGame::cameraY;
  cActor* hero = cGame::player;
  if (hero && hero->anim != 186 && hero->anim != 293) {
    const int32_t m = mashValue();
    const bool free = state != 500 && !cGame::isCutsceneActive();
    if (state == 110 || (rival->anim == 18 && free)) {
      // The tug of war between them.
      const int32_t mx = static_cast<int32_t>(
          (int64_t{IntArray::get(rival->collisionBox, 0)} + IntArray::get(hero->collisionBox, 2)) /
          2);
      cGame::drawGradientBarH(g, jsub(mx, camX), jsub(jsub(rival->y, 150), camY), 60,
                              rival->facing ? m : actors::jneg(m));
      paintHintIcon(66, mx, jsub(hero->y, 190));
    }
    if (rival->anim == 21 && free) {
      // The push: 150 pixels to its right facing left, 160 to its left facing right.
      const int32_t my = static_cast<int32_t>(
          (int64_t{IntArray::get(rival->collisionBox, 1)} + IntArray::get(hero->collisionBox, 3)) /
          2);
      const int32_t gx = rival->facing ? jadd(jsub(rival->x, camX), 150)
                                       : jsub(jsub(rival->x, camX), 160);
      cGame::drawGradientBarV(g, gx, jsub(my, camY), 60, actors::jneg(m));
      paintHintIcon(66, rival->facing ? jadd(rival->x, 230) : jsub(rival->x, 230), my);
    }
  }
  if (state <= 0 || rival->health <= 0) return;
  cGame::bossBarActor = rival;
  if (cActor* part = refAt(rival, 0)) {
    paintThroughHandle(part);
    stepPart(part);
  }
  for (int32_t i = 1; i <= 2; ++i) {
    cActor* clone = refAt(rival, i);
    if (!clone || clone->aiState == 0) continue;
    const int32_t kept = data ? data->getCurrentPalette() : 0;
    if (data) data->setCurrentPalette(1);
    const bool blinkedOut =
        (clone->aiState == 40 || clone->aiState == 10) && (cGame::stateFrames & 1) == 0;
    if (!blinkedOut && clone->sprite)
      clone->sprite->paintAFrame(g, clone->anim, clone->frame, clone->x, clone->y,
                                 clone->facing ? 1 : 0, camX, camY);
    stepPart(clone);
    if (data) data->setCurrentPalette(kept);
  }
  // The falling objects cast no shadows while a crumbling platform stands.
  bool shadowsOff = false;
  for (int32_t i = 0; i < cGame::actorCount && !shadowsOff; ++i) {
    cActor* a = elementAs<cActor>(cGame::actors, i);
    if (a && a->type == CRUMBLING_PLATFORM && a->anim != 5) shadowsOff = true;
  }
  for (int32_t i = 3; i <= 20; ++i) {
    cActor* object = refAt(rival, i);
    if (!object) break;
    if (object->aiState == 0) continue;
    paintThroughHandle(object);
    stepPart(object);
    if (!shadowsOff && rival->anim != 2) paintGroundShadow(object);
  }
  if (!hero) return;
  if (hero->onGround && state == 51 && rivalFinisherTimer <= THREE_F_2 && !cGame::screenFlash)
    paintHintIcon(5, hero->x, jsub(hero->y, 180));
  if (hero->anim == 267 || hero->anim == 268) paintHintIcon(74, hero->x, jsub(hero->y, 180));
}

void cActor::paintBoss(cActor* boss) {
  if (!nullCheck(boss)) return;
  if (boss->aiState > 0 && boss->health > 0) cGame::bossBarActor = boss;
  cSprite* s = boss->sprite;
  const int32_t anim = boss->anim;
  if (s && anim != 9 && anim != 10 && anim != 11 && anim != 15) {
    const int32_t aura = anim == 2 || anim == 18 ? 17 : 16;
    s->paintAnimation(paintGraphics, aura, true, jsub(boss->x, cGame::cameraX),
                      jsub(boss->y, cGame::cameraY), boss->flags);
  }
  if (s) s->setCurrentPalette(anim == 4 ? 1 : 0);
  paintThroughHandle(boss);
  stepPart(boss);
  // No satellite while the boss gathers them (animation 7 up to frame 6).
  const bool gathering = boss->anim == 7 && boss->frame <= 6 && !boss->animEnded;
  if (!gathering) {
    for (int32_t i = 0; i < 12; ++i) {
      cActor* satellite = refAt(boss, i);
      if (!satellite || satellite->aiState == 0) continue;
      paintThroughHandle(satellite);
      stepPart(satellite);
    }
  }
  if (cActor* driven = refAt(boss, 12)) {
    paintThroughHandle(driven);
    stepPart(driven);
  }
}

void cActor::paintProjectile(cActor* projectile, int32_t x, int32_t y) {
  if (!nullCheck(projectile)) return;
  IntArray* image = projectile->aiState == 4 ? heroProjectileImage.get() : enemyProjectileImage.get();
  IntArray* d = projectile->data;
  if (!image || !d || d->length < 8) return;
  const int32_t w = IntArray::get(d, 6), h = IntArray::get(d, 7);
  OffscreenTarget::drawRGB(paintGraphics, image, 0, w, jadd(x, IntArray::get(d, 4)),
                           jadd(y, IntArray::get(d, 5)), w, h, true);
}
