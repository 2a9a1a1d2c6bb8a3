// Actor painting: cActor::paint with its visibility rules and per-type
// preparation, the per-type dispatch, the common painter (scale easing on
// ordinary levels; perspective, shadows and depth scales on auto-scroll
// levels), the ground shadow, the framed health bar and the keyed pixel
// read. Each actor handed to cActor::paint is a step of the world
// painter's trace ("paint ID TYPE", GameRecorder.h). Everything draws on
// cActor::paintGraphics in screen coordinates (level pixels less the
// camera). An actor's animation advances when it is painted (or passed
// over), not when it is updated.
#include <algorithm>
#include <cstdlib>

#include "engine/draw/DrawHelpers.h"
#include "engine/draw/OffscreenTarget.h"
#include "engine/sprite/ASprite.h"
#include "engine/sprite/cSprite.h"
#include "game/actors/ActorSupport.h"
#include "game/actors/cActor.h"
#include "game/flow/GameRecorder.h"
#include "game/flow/cGame.h"
#include "platform/lcdui/javax_microedition_lcdui_Graphics.h"
#include "platform/lcdui/javax_microedition_lcdui_Image.h"
#include "runtime/core/Log.h"

using actors::elementAs;
using actors::jadd;
using actors::jmul;
using actors::jrem;
using actors::jsub;

namespace {

// On this level a RIVAL is drawn by paintRivalBoss; on any other level paintRivalRunner draws it.
constexpr int32_t kRivalBossLevel = 6;
constexpr int32_t kGroundLine = 400;  // the ground line of the perspective
constexpr int32_t kShadowW = 80, kShadowH = 10;
constexpr int32_t kShadowColour = static_cast<int32_t>(0xA0000000u);
constexpr int32_t kMinShadowSpan = 20;  // less of a platform under it: no shadow
// Once the ground is closer than this many pixels below the hero's collision box, the shadow on a
// platform is drawn whole, however little of the platform lies under it.
constexpr int32_t kNearGround = 24;
constexpr int32_t kSolid = 10;  // collision values from here on carry a shadow
constexpr int32_t kWhite = 0xFFFFFF, kGreen = 0x00FF00, kRed = 0xFF0000;

int32_t boxAt(IntArray* box, int32_t i) { return IntArray::get(box, i); }

// The types drawn in perspective on auto-scroll levels.
bool isPerspectiveType(int32_t t) {
  switch (t) {
    case 19: case 20: case 29: case 37: case 41: case 43: case 52: case 54: case 57: case 61:
    case 62: case 63: case 67:
      return true;
    default:
      return false;
  }
}

// The scale factor e of depth difference d (d != 0): |((d - 1000) * 2000) /
// (-980 * d)|, the division truncating before the absolute value.
int32_t perspectiveFactor(int32_t d) {
  // The 64-bit products keep a large depth from overflowing. At d = 39 this is 1922000 / 38220, so
  // e is 50, the value at which paintSprite leaves distances from the anchor unchanged. At d = 100
  // it gives 18, and a negative d gives a positive factor too (-100 gives 22). A d of 0 would
  // divide by zero, so the caller must rule it out.
  const int64_t q = ((int64_t{d} - 1000) * 2000) / (int64_t{-980} * d);
  return static_cast<int32_t>(q < 0 ? -q : q);
}

// Turns e into a scale in percent, each type having its own multiplier for its size. With e = 50
// an ordinary type gets 200, type 20 gets 50 and type 29 gets 500.
int32_t perspectiveScale(int32_t type, int32_t e) {
  switch (type) {
    case 20: return e;
    case 29: return jmul(10, e);
    case 63: return jmul(2, e);
    case 61: {
      const int32_t s = jmul(5, e);
      // The result stays strictly below the cap. With the narrow window e = 27 gives 135, while e
      // = 28 reaches 140 and is held at 139.
      const int32_t cap = cGame::narrowDepthWindow ? 140 : 200;
      return s >= cap ? cap - 1 : s;
    }
    default: return jmul(4, e);
  }
}

void setSpriteScales(cSprite* s, int32_t scale) {
  if (!s) return;
  s->scaleX = scale;
  s->scaleY = scale;
}

// The ground shadow image, made on first use.
IntArray* groundShadowImage() {
  // The image is kept in cActor::shadowImage, so the ellipse is filled only when that field is
  // empty and later shadows reuse the pixels.
  IntArray* img = cActor::shadowImage;
  if (!img) {
    img = IntArray::newArray(kShadowW * kShadowH);
    DrawHelpers::fillEllipseMask(img, kShadowW, kShadowH, kShadowColour);
    cActor::shadowImage = img;
  }
  return img;
}

// (sx, sy) is the centre of the shadow in level pixels, so the image starts 40 pixels to the left
// of it and 5 above.
void drawGroundShadowAt(cActor::Graphics* g, int32_t sx, int32_t sy) {
  OffscreenTarget::drawRGB(g, groundShadowImage(), 0, kShadowW,
                           jsub(jsub(sx, kShadowW / 2), cGame::cameraX),
                           jsub(jsub(sy, kShadowH / 2), cGame::cameraY), kShadowW, kShadowH, true);
}

// Takes level columns and leaves the full screen height open. The clip stays set on the graphics
// after the call, so the caller has to put the whole screen back.
void clipColumns(cActor::Graphics* g, int32_t left, int32_t right) {
  g->setClip(jsub(left, cGame::cameraX), 0, jsub(right, left), cGame::screenHeight);
}

}  // namespace

// True on the frames where the animation must wait. With a period of 3 it steps when stateFrames
// is 0, 3, 6 and so on, and is held on the two frames between. ATTACHED_ICON is exempt and keeps
// its full speed.
bool cActor::isAnimHeldBySlowdown(cActor* actor) {
  if (!strobeActive || !actor || actor->type == ATTACHED_ICON) return false;
  const int32_t period = strobePeriod;
  // A period of 0 or 1 holds nothing back.
  if (period == 0) return false;
  return jrem(cGame::stateFrames, period) != 0;
}

namespace {

// The animation step under the slow-down rule.
void animate(cActor* actor) {
  if (!cActor::isAnimHeldBySlowdown(actor)) cActor::advanceAnimation(actor);
}

}  // namespace

// Culls first, then takes one of two routes: paintByType for the types with their own painter, or
// the preparation below followed by paintSprite. Each route does its own animation step, so an
// actor must not pass through both in a frame.
void cActor::paint(cActor* actor) {
  if (!nullCheck(actor)) return;
  // The world painter's step trace names each actor handed to the painter.
  gamerecorder::record(gamerecorder::Kind::Paint, "paint", {actor->id, actor->type});
  const bool inView = isInView(actor);
  const bool alwaysActive = (actor->flags & kFlagAlwaysActive) != 0;
  // An actor out of view is not drawn, but its animation still runs under the slow-down rule, so
  // it does not come back into view on a stale frame.
  if (!alwaysActive && !inView) {
    animate(actor);
    return;
  }
  const bool autoScroll = cGame::isAutoScroll();
  // Always-active actors got past the first test, so on ordinary levels their frame box is checked
  // against the view here. A missing box counts as off screen, and during shaftFall nothing is
  // culled. The step on this path ignores the slow-down.
  if (alwaysActive && !autoScroll) {
    IntArray* fb = actor->frameBox;
    if ((!fb || !rectsIntersect(fb, cGame::viewRect)) && !cGame::shaftFall) {
      advanceAnimation(actor);
      return;
    }
  }
  // A hidden actor returns before any animation step, so its animation stands still until the flag
  // is cleared. kFlagNoPaint differs: it suppresses only the drawing further down.
  if ((actor->flags & kFlagHidden) != 0) return;
  const int32_t t = actor->type;
  // On ordinary levels, coming into view ends the no-paint state, so the flag holds back only the
  // four types excluded here or an actor that isInView rejects.
  if (!autoScroll && inView && t != CHECKPOINT && t != TRIGGER_ZONE && t != SCRIPT_OBJECT &&
      t != PUZZLE_CONTROLLER)
    actor->flags &= ~kFlagNoPaint;
  // These types leave here because paintByType handles their animation step itself, and without
  // the slow-down rule. Falling through would step them a second time.
  if (t <= HERO || t == 65 || t >= HOOK_CARRIER) {
    paintByType(actor);
    return;
  }
  cSprite* s = actor->sprite;
  switch (t) {
    case EFFECT:
      if (s) {
        cActor* hero = cGame::player;
        // Palette 1 marks the effect that is the hero's current child while it plays animation 0.
        // Palette 0 is set otherwise, since the choice stays on the sprite.
        s->setCurrentPalette(hero && hero->child == actor && actor->anim == 0 ? 1 : 0);
      }
      break;
    case ATTACHED_ICON:
      // Returning here also skips the animation step, so the icon waits on its current frame until
      // powerPointReady is set.
      if (actor->anim == 76 && !powerPointReady) return;
      break;
    case SWING_TARGET:
    case RUNNER_HERO:
    case RUNNER_CONTACT_HAZARD:
    case RUNNER_BOX_HAZARD:
      // On ordinary levels paintSprite writes the sprite's scales only while easing toward a
      // target, so these types hand over their own scale before each paint.
      setSpriteScales(s, actor->scale);
      break;
    case MOVING_PLATFORM:
      if (s) s->setCurrentPalette(actor->platformMode == 2 ? 1 : 0);
      break;
    default:
      break;
  }
  if ((actor->flags & kFlagNoPaint) == 0) paintSprite(actor, cGame::cameraX, cGame::cameraY);
  animate(actor);
}

// How a case ends matters: break leads to the animation step at the bottom, return skips it. A new
// type that steps its own animation must return.
void cActor::paintByType(cActor* actor) {
  if (!nullCheck(actor)) return;
  const bool painted = (actor->flags & kFlagNoPaint) == 0;
  const int32_t camX = cGame::cameraX, camY = cGame::cameraY;
  cSprite* s = actor->sprite;
  Graphics* g = paintGraphics;
  switch (actor->type) {
    case HERO:
      if (painted) paintHero(actor);
      break;
    case PROJECTILE:
      if (painted) paintProjectile(actor, jsub(actor->x, camX), jsub(actor->y, camY));
      return;
    case HOOK_CARRIER:
      if (painted) paintHookCarrier(actor);
      break;
    case LIFT: {
      IntArray* fb = actor->frameBox;
      // A lift outside the view returns before the step, so its animation pauses while it is off
      // screen.
      if (!fb || !rectsIntersect(fb, cGame::viewRect)) return;
      if (painted && s)
        s->paintAFrame(g, actor->anim, actor->frame, actor->x, actor->y, actor->flags, camX, camY);
      break;
    }
    case SOLDIER:
    case DIVING_ENEMY:
      if (painted) paintSoldier(actor);
      break;
    case WEAK_SOLDIER:
      if (painted) paintWeakSoldier(actor);
      break;
    case 87:
      return;
    case HEAVY_SOLDIER:
      if (painted) paintHeavySoldier(actor);
      break;
    case CHASER:
      if (painted) paintChaser(actor);
      break;
    case DROPPED_PICKUP:
      if (painted) paintDroppedPickup(actor);
      break;
    case HANGING_CARRIER:
      if (painted) paintRope(actor);
      break;
    case RIVAL:
      if (painted) {
        if (cGame::level == kRivalBossLevel)
          paintRivalBoss(actor);
        else
          paintRivalRunner(actor);
      }
      break;
    case BOSS:
      if (painted) paintBoss(actor);
      // paintBoss has already stepped the boss along with its parts, so a break here would run its
      // animation at double speed.
      return;
    case PATROL_SOLDIER:
      if (painted) paintPatrolSoldier(actor);
      break;
    case PERIODIC_TRAP:
      if (painted) paintPeriodicTrap(actor);
      break;
    case GRABBER_ENEMY:
      if (painted) paintGrabberEnemy(actor);
      break;
    case COUNTERWEIGHT_LIFT:
      if (painted) paintCounterweightLift(actor);
      break;
    case ELITE_SOLDIER:
      if (painted) paintEliteSoldier(actor);
      break;
    case ROTATION_HUB:
      if (painted) paintRotationHub(actor);
      break;
    case MOUNT_CREATURE:
      if (painted) paintSprite(actor, camX, camY);
      break;
    case COUNTER:
      // The sprite data itself: it draws whether or not the handle is loaded.
      if (painted && s && nullCheck(s->sprite))
        s->sprite->paintAFrame(g, actor->anim, actor->frame, jsub(actor->x, camX),
                               jsub(actor->y, camY), actor->flags, 0, 0);
      break;
    default:
      if (painted && s)
        s->paintAFrame(g, actor->anim, actor->frame, actor->x, actor->y, actor->flags, camX, camY);
      break;
  }
  advanceAnimation(actor);
}

// Works in three stages: settle the scale and position, deal with the static and unloaded cases
// that return early, then draw through the sprite data with the type's palette, shadow and scaled
// animation.
void cActor::paintSprite(cActor* actor, int32_t camX, int32_t camY) {
  if (!nullCheck(actor)) return;
  cSprite* s = actor->sprite;
  if (!s) return;
  Graphics* g = paintGraphics;
  const int32_t t = actor->type;
  int32_t px = actor->x, py = actor->y, groundY = -1;
  if (!cGame::isAutoScroll()) {
    const int32_t target = actor->targetScale;
    // Each paint covers half the remaining distance and snaps when within 1, because the
    // truncating halving could otherwise stall just short. From 100 to 200 it goes 150, 175, 187,
    // 193, 196, 198, 200. A target of 0 means no easing.
    if (target != 0 && target != actor->scale) {
      int32_t scale = static_cast<int32_t>((int64_t{actor->scale} + target) / 2);
      if (std::llabs(int64_t{target} - scale) <= 1) scale = target;
      actor->scale = scale;
      setSpriteScales(s, scale);
    }
  } else {
    // scrollPos carries 8 fractional bits, which the shift drops to give whole depth units like
    // those of z.
    const int32_t d = jsub(actor->z, cGame::scrollPos >> 8);
    if (isPerspectiveType(t) && d == 0) {
      // No projection exists at the scroll position itself: the actor is
      // drawn as it stands, at full scale.
      static bool logged = false;
      if (!logged) {
        logged = true;
        Log::print("cActor::paintSprite: actor %d of type %d at depth difference 0; drawn "
                   "without perspective",
                   actor->id, t);
      }
    }
    if (isPerspectiveType(t) && d != 0) {
      const int32_t e = perspectiveFactor(d);
      actor->targetScale = perspectiveScale(t, e);
      // The anchor the camera keeps: its position + (400, 246).
      const int64_t ax = cGame::viewAnchorX, ay = cGame::viewAnchorY;
      // Distances from the anchor shrink or grow by e / 50. Here y counts upward from the ground
      // line: with ay = 200, y = 40 and e = 25, py is 200 + 160 * 25 / 50 = 280, while groundY,
      // the same sum for y = 0, is 300. The shadow thus stays on the ground when the actor rises.
      px = actors::jint(ax + (actor->x - ax) * e / 50);
      py = actors::jint(ay + (kGroundLine - ay - actor->y) * e / 50);
      groundY = actors::jint(ay + (kGroundLine - ay) * e / 50);
    } else {
      actor->targetScale = 100;
    }
    // No easing on auto-scroll levels: the scale must match the depth of this very frame, so it is
    // taken over at once.
    actor->scale = actor->targetScale;
    setSpriteScales(s, actor->targetScale);
  }
  // A negative frameTimer marks a still picture. anim is then a module number or, if it is
  // negative, frame is a frame number; the palettes, shadow and scaled animations below do not
  // apply.
  if (actor->frameTimer < 0) {
    if (actor->anim >= 0)
      s->paintModule(g, actor->anim, px, py, actor->flags);
    else if (actor->frame >= 0)
      s->paintFrame(g, actor->frame, px, py, actor->flags, camX, camY);
    return;
  }
  if (!s->loaded) {
    s->paintAFrame(g, actor->anim, actor->frame, px, py, actor->flags, camX, camY);
    return;
  }
  ASprite* data = s->sprite;
  if (!nullCheck(data)) return;
  if (t == PICKUP) {
    if (actor->anim == 4) s->setCurrentPalette(0);
    if (actor->anim == 5) s->setCurrentPalette(1);
  } else if (t == RUNNER_HERO) {
    // The chosen costume's row holds the palette at index 0 and the module mapping at index 1.
    IntArray* row = elementAs<IntArray>(cGame::costumeLooks, cGame::chosenCostume);
    if (nullCheck(row)) {
      data->setCurrentPalette(IntArray::get(row, 0));
      data->applyModuleMapping(IntArray::get(row, 1));
    }
  }
  // data[0] is a percentage applied to the width alone: a scaleX of 200 with 50 becomes 100, and
  // the height is untouched.
  if (t == PICKUP) s->scaleX = jmul(s->scaleX, IntArray::get(actor->data, 0)) / 100;
  if (cGame::isAutoScroll() && actor->shadowW != -1 && actor->shadowH != -1) {
    const int32_t scale = actor->scale;
    // Shadow sizes carry 8 fractional bits, and adding 128 rounds to the nearest pixel. A shadowW
    // of 7680 is 30 pixels, which scale 50 turns into 15. The minimums of 2 and 1 keep a distant
    // shadow visible; -1 in either size means the actor has none.
    const int32_t w = std::max(jmul(scale, jadd(actor->shadowW, 128) >> 8) / 100, 2);
    const int32_t h = std::max(jmul(scale, jadd(actor->shadowH, 128) >> 8) / 100, 1);
    cGame::fillTranslucentEllipse(g, jsub(jsub(px, w / 2), camX), jsub(groundY, camY), w, h,
                                  actor->shadowColour);
  }
  int32_t a = actor->anim;
  if (t == PICKUP || t == RUNNER_BOX_HAZARD || t == RUNNER_MOVING_HAZARD ||
      t == RUNNER_JUMP_OBSTACLE) {
    a = getScaledAnim(actor);
    // A sprite without the pre-shrunk animations the scale asks for is drawn
    // with its plain one (once logged), never past its animation table.
    const int32_t anims = data->getAnimCount();
    if (a != actor->anim && (a < 0 || a >= anims)) {
      static bool logged = false;
      if (!logged) {
        logged = true;
        Log::print("cActor::paintSprite: actor %d of type %d: its sprite has %d animations, "
                   "not the scaled animation %d; animation %d drawn",
                   actor->id, t, anims, a, int32_t{actor->anim});
      }
      a = actor->anim;
    }
  }
  // The camera is already taken off the position, so the camera arguments are 0; passing it again
  // would shift the actor twice.
  data->paintAFrame(g, a, actor->frame, jsub(px, camX), jsub(py, camY), actor->flags, 0, 0);
  if (t == RUNNER_PURSUER && pursuerCatching) {
    if (cSprite* warning = elementAs<cSprite>(cGame::sprites, 21))
      warning->paintAnimation(g, 0, true, cGame::screenWidth / 2, 210, 0);
  }
}

void cActor::paintWithCamera(cActor* actor) {
  paintSprite(actor, cGame::cameraX, cGame::cameraY);
}

// Scans the collision cells downward for the ground, then picks where the shadow falls. Other
// actors get it on that ground; the hero's may fall on the platform stood on, on the last
// platform, or on the ground.
void cActor::paintGroundShadow(cActor* actor) {
  if (!nullCheck(actor)) return;
  IntArray* cb = actor->collisionBox;
  Graphics* g = paintGraphics;
  if (!nullCheck(cb) || !nullCheck(g)) return;
  const int32_t cx = actor->anim == 12 ? actor->x : (boxAt(cb, 0) + boxAt(cb, 2)) >> 1;
  const int32_t tx = cx / kTile;
  int32_t ty = jadd(boxAt(cb, 3), 1) / kTile;
  bool found = false;
  // The search gives up one tile below the bottom of the screen, as a shadow on lower ground would
  // not be seen. found then stays false.
  const int64_t searchEnd = int64_t{cGame::cameraY} + cGame::screenHeight + kTile;
  while (int64_t{ty} * kTile < searchEnd) {
    if (cGame::getCollisionCell(tx, ty) >= kSolid) {
      found = true;
      break;
    }
    ++ty;
  }
  const int32_t cell = cGame::getCollisionCell(tx, ty);
  int32_t groundY = jadd(jmul(ty, kTile), 1);
  cActor* last = lastPlatform;
  // The last platform may have moved since its boxes were computed, so they are refreshed before
  // its edges are compared below.
  if (last) updateBoxes(last);

  if (actor->type != HERO) {
    if (!found) return;
    if (actor->type == TIMED_HAZARD)
      cGame::fillTranslucentEllipse(g, jsub(jsub(cx, 18), cGame::cameraX),
                                    jsub(jsub(groundY, 5), cGame::cameraY), 36, 10, kShadowColour);
    else
      drawGroundShadowAt(g, cx, groundY);
    return;
  }
  if (heroOnPath) return;

  const int32_t bottom = boxAt(cb, 3);
  cActor* on = actor->standingOn;
  IntArray* lastBox = last ? last->collisionBox : nullptr;
  if (IntArray::get(heroSqueezeBounds, 3) < groundY && on) {
    updateBoxes(on);
    IntArray* pb = on->collisionBox;
    if (nullCheck(pb)) {
      const bool near = found && groundY - bottom < kNearGround;
      // The shadow's columns are cut to those over the platform. With cx = 100 and a wide platform
      // starting at 90, columns 90 to 140 remain; starting at 125 only 15 would, below the
      // minimum, so nothing is drawn unless the ground is near.
      const int32_t left = std::max(cx - kShadowW / 2, boxAt(pb, 0));
      const int32_t right = std::min(cx + kShadowW / 2, boxAt(pb, 2));
      if (right - left >= kMinShadowSpan || near) {
        if (!near && !isSlopeTile(actor, cell)) clipColumns(g, left, right);
        drawGroundShadowAt(g, cx, bottom);
      }
    }
  } else if (lastBox && bottom <= boxAt(lastBox, 1) + 1 && groundY > boxAt(lastBox, 1) &&
             boxAt(lastBox, 0) < cx && cx < boxAt(lastBox, 2)) {
    // Here the hero is over the last platform, no lower than its top, and the ground line lies
    // beneath that top, so the platform catches the shadow first.
    const int32_t left = std::max(cx - kShadowW / 2, boxAt(lastBox, 0));
    const int32_t right = std::min(cx + kShadowW / 2, boxAt(lastBox, 2));
    if (right - left >= kMinShadowSpan) {
      clipColumns(g, left, right);
      drawGroundShadowAt(g, cx, boxAt(lastBox, 1));
    }
  } else if (found) {
    if (isSlopeTile(actor, cell)) {
      // On a slope the surface lies above the line taken from the tile row, so the line is raised
      // by the slope's depth at cx.
      groundY = jsub(groundY, groundDepthAt(actor, cx, groundY));
      drawGroundShadowAt(g, cx, groundY);
    } else {
      int32_t l = cx - kShadowW / 2;
      // Over a ledge the shadow must not hang in the air. If the left end falls in a non-solid
      // cell of column 5, it moves to the start of column 6; the right end moves back to the start
      // of its own column.
      if (cGame::getCollisionCell(l / kTile, groundY / kTile) < kSolid) l = (l / kTile) * kTile + kTile;
      int32_t r = cx + kShadowW / 2;
      if (cGame::getCollisionCell(r / kTile, groundY / kTile) < kSolid) r = (r / kTile) * kTile;
      clipColumns(g, l, r);
      drawGroundShadowAt(g, cx, groundY);
    }
  }
  // Undoes clipColumns, as later drawing on the same graphics would be cut to the shadow's
  // columns. The earlier returns all come before any clip is set.
  g->setClip(0, 0, cGame::screenWidth, cGame::screenHeight);
}

void cActor::drawHealthBar(cActor* actor, int32_t x, int32_t y, int32_t width, int32_t height,
                           int32_t maxHealth) {
  if (!nullCheck(actor)) return;
  Graphics* g = paintGraphics;
  if (!nullCheck(g)) return;
  // -1 asks for the default in each of these four arguments, so it cannot be used as a real
  // coordinate or size.
  if (x == -1) x = 310;
  if (y == -1) y = cGame::screenHeight - 30;
  if (width == -1) width = 180;
  if (height == -1) height = 5;
  g->setColor(kWhite);
  // drawRect covers one pixel more than the size it is given, so this frame encloses exactly width
  // by height - 1 pixels, the area the fill below may use.
  g->drawRect(x, y, jadd(width, 1), height);
  const int32_t health = actor->health;
  if (health > (maxHealth >> 1))
    g->setColor(kGreen);
  else
    g->setColor((cGame::stateFrames & 1) != 0 ? kWhite : kRed);
  if (maxHealth == 0) {
    // A bar without a full value has no fill.
    static bool logged = false;
    if (!logged) {
      logged = true;
      Log::print("cActor::drawHealthBar: actor %d has a full health of 0; no fill", actor->id);
    }
    return;
  }
  // The product is taken in 64 bits and truncated: 250 of 1000 on a width of 180 fills 45 pixels.
  // Health of 1 would give 0, so a living actor is raised to one pixel.
  int32_t fill = static_cast<int32_t>(int64_t{width} * health / maxHealth);
  if (fill == 0 && health >= 1) fill = 1;
  g->fillRect(x + 1, y + 1, fill, height - 1);
}

// Reads the pixels, then turns those matching the key into 0, which is fully transparent in ARGB.
// The comparison covers all 32 bits, so keyColour must include the alpha byte.
void cActor::getRGBWithKey(javax_microedition_lcdui_Image* image, IntArray* rgb, int32_t offset,
                           int32_t scanLength, int32_t x, int32_t y, int32_t width,
                           int32_t height, int32_t keyColour) {
  if (!nullCheck(image) || !nullCheck(rgb)) return;
  image->getRGB(rgb, offset, scanLength, x, y, width, height);
  // The count is capped at the array's length, and the 64-bit product keeps a large width times
  // height from wrapping before the comparison.
  const int64_t n = std::min<int64_t>(int64_t{width} * height, rgb->length);
  for (int64_t i = 0; i < n; ++i) {
    const int32_t k = static_cast<int32_t>(i);
    if (IntArray::get(rgb, k) == keyColour) IntArray::set(rgb, k, 0);
  }
}
