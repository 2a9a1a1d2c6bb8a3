// The floors whose solidity changes: the crumbling platform (type 98), the
// power platform (42) and the sinking surface (139). Each stands still and
// meets the hero through the platform contact.
//
// The crumbling platform's role is its start animation: 4 waits and starts
// to crumble (0) once the hero comes near or onto it, 5 is crumbled; 11 is
// a slow-fall platform of the shaft, released by the release event (its
// cActor::timer holds the release's cGame::stateFrames, 0 once it falls),
// which falls after parameter 7 frames at parameter 8 fiftieths of a tile
// a frame, carrying the decoration of id parameter 9, and goes to 13 at the
// bottom of the view (a hero still on it dies); 14 is the hit platform of
// level 6. Any other animation is a plain ledge.
//
// The power platform is solid only while the power flag is off: animation 0
// a block, 1 a ledge (whose underside still knocks a jumping hero's head
// back while the flag is on).
//
// The sinking surface keeps its state in cActor::sinkValueA (sinkState: -1
// the hero not on it, 0 landed, 1 sinking, 2 sunk) and the hero's y between
// steps in cActor::sinkValueB (sinkY). A standing hero sinks 2 pixels a
// frame, a moving one half a pixel; past three sevenths of the surface's
// height it falls through. Any tile under the feet stops the sinking.
#include "engine/sprite/cSprite.h"
#include "game/actors/ActorSupport.h"
#include "game/actors/cActor.h"
#include "game/actors/mechanisms/MechanismServices.h"
#include "game/flow/cGame.h"

using actors::jadd;
using actors::jdiv;
using actors::jmul;
using actors::jsub;
using actors::param;

namespace {

constexpr int32_t kNearAbove = 240;  // half the screen's height
constexpr int32_t kCrumbleSound = 36;
constexpr int32_t kFallLayer = 100;
constexpr int32_t kShaftStartAbove = 40;
constexpr int32_t kTileFall = 12288;  // one tile a frame, 24.8
constexpr int32_t kViewHeight = 480;
constexpr int32_t kRivalLevel = 6;
constexpr int32_t kDying = 186;

// The crumbling platform's animations.
constexpr int32_t kCrumbling = 0, kWaiting = 4, kCrumbled = 5, kFallen7 = 7, kSlowFall = 11,
                  kGone = 13, kHit = 14;

// The sinking surface's states.
constexpr int32_t kOff = -1, kLanded = 0, kSinking = 1, kSunk = 2;
constexpr int32_t kSinkStill = 512, kSinkMoving = 128;
constexpr int32_t kClimbingUp = 29;

struct Box {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  bool valid = false;
};

Box boxOf(IntArray* b) {
  if (!b || b->length < 4) return {};
  return {IntArray::get(b, 0), IntArray::get(b, 1), IntArray::get(b, 2), IntArray::get(b, 3), true};
}

// The hero stands on it only through the standing contact.
void standingContact(cActor* platform) {
  cGame::handlePlatformContact(platform, true, false, false, false, 0);
}

bool isRiding(int32_t anim) { return anim == 250 || anim == 251 || anim == 252; }

// The full contact of a slow-fall platform: a riding hero (on the mount
// creature) is let go of, any other can stand, catch the edge, hop and is
// held out of the sides.
void slowFallContact(cActor* platform, cActor* hero) {
  cActor::updateBoxes(platform);
  if (isRiding(hero->anim)) {
    hero->standingOn = nullptr;
    cActor::grabbedPlatform = nullptr;
    return;
  }
  cGame::handlePlatformContact(platform, true, true, true, true, 0);
}

// The decoration of id parameter 9 (0: none) follows the platform's
// movement from their level positions.
cActor* decorationOf(const cActor* platform) {
  const int32_t id = param(platform, 9);
  return id > 0 ? cGame::findActorById(id) : nullptr;
}

void slowFall(cActor* platform, cActor* hero) {
  platform->layer = kFallLayer;
  if (jsub(cGame::stateFrames, platform->timer) < param(platform, 7)) {
    standingContact(platform);
    return;
  }
  if (platform->timer != 0) {
    platform->timer = 0;
    platform->y = jsub(cGame::shaftTop, kShaftStartAbove);
    platform->fy = actors::jshl(platform->y, 8);
    platform->vy = jdiv(jmul(param(platform, 8), kTileFall), 50);
  }
  cActor* decoration = decorationOf(platform);
  if (decoration) {
    decoration->x = jadd(param(decoration, 2), jsub(platform->x, param(platform, 2)));
    decoration->y = jadd(param(decoration, 3), jsub(platform->y, param(platform, 3)));
  }
  cActor::updateBoxes(platform);
  if (boxOf(platform->collisionBox).bottom >= jadd(cGame::cameraY, kViewHeight)) {
    cActor::setAnim(platform, kGone);
    if (hero->standingOn == platform || cActor::grabbedPlatform == platform) {
      hero->health = 0;
      cActor::setAnim(hero, kDying);
    }
    if (decoration) cGame::removeActor(decoration);
  }
  slowFallContact(platform, hero);
}

}  // namespace

void cGameMechanismServices::updateCrumblingPlatform(cActor* platform) {
  if (!nullCheck(platform)) return;
  cActor* hero = cGame::player;
  if (!hero) return;
  switch (platform->anim) {
    case kWaiting: {
      cActor::updateBoxes(platform);
      const Box p = boxOf(platform->collisionBox);
      const bool near = hero->x > p.left && hero->x < p.right &&
                        jsub(p.top, kNearAbove) < hero->y && hero->y < p.bottom;
      if (near || platform->carrying) cActor::setAnim(platform, kCrumbling);
      platform->flags = (platform->flags & ~cActor::kFlagHidden) | cActor::kFlagAlwaysActive;
      break;
    }
    case kCrumbling:
      if (platform->frame == 1 && platform->frameTimer == 0) cGame::playSfx(kCrumbleSound, 1);
      if (cActor::isAnimFinished(platform)) cActor::setAnim(platform, kCrumbled);
      break;
    case kSlowFall:
      if (cGame::shaftFall)
        slowFall(platform, hero);
      else
        slowFallContact(platform, hero);
      return;  // no further contact this frame
    case kGone:
      if (cGame::shaftFall) {
        if (cActor::isAnimFinished(platform)) {
          cGame::removeActor(platform);
          return;
        }
      } else if (cGame::level == kRivalLevel && cActor::isAnimFinished(platform)) {
        cActor::setAnim(platform, kCrumbled);
      }
      break;
    case kHit:
      if (cGame::level == kRivalLevel && cActor::isAnimFinished(platform))
        cActor::setAnim(platform, kFallen7);
      break;
    default:
      break;
  }
  standingContact(platform);
}

void cGameMechanismServices::updatePowerPlatform(cActor* platform) {
  if (!nullCheck(platform)) return;
  cActor* hero = cGame::player;
  if (!hero) return;
  const bool powered = cActor::powerFlag != 0;
  switch (platform->anim) {
    case 1: {  // the ledge
      cActor::updateBoxes(platform);
      const Box p = boxOf(platform->collisionBox), h = boxOf(hero->collisionBox);
      if (p.valid && h.valid && p.bottom < (jadd(h.top, h.bottom) >> 1)) cActor::pushHeroBelow(platform);
      cGame::handlePlatformContact(platform, !powered, false, false, false, 0);
      break;
    }
    case 0:  // the block
      if (powered) break;
      cGame::handlePlatformContact(platform, false, false, true, true, 0);
      if (cActor::grabbedPlatform != platform && hero->standingOn != platform)
        cActor::actAsSolid(platform, false, true);
      break;
    default:
      break;
  }
}

void cGameMechanismServices::updateSinkingSurface(cActor* surface) {
  if (!nullCheck(surface)) return;
  cActor* hero = cGame::player;
  if (!hero || hero->anim == kDying) return;
  auto contact = [surface] { cGame::handlePlatformContactDefault(surface, true, false, false, false); };
  cActor::updateBoxes(surface);
  Box s = boxOf(surface->collisionBox);
  if (hero->anim == kClimbingUp) {
    if (cActor::rectsIntersect(hero->collisionBox, surface->collisionBox)) {
      hero->y = s.top;
      surface->sinkValueB = s.top;
      contact();
      surface->sinkValueA = kLanded;
    }
    return;
  }
  surface->sinkValueB = hero->y;
  cActor::updateBoxes(hero);
  if (!cActor::rectsIntersect(hero->collisionBox, surface->collisionBox)) {
    contact();
    surface->sinkValueA = kOff;
    return;
  }

  // Landing, or a hero no longer standing still or walking: the landing
  // is taken again.
  int32_t state = surface->sinkValueA;
  Box h = boxOf(hero->collisionBox);
  const bool onNothing = hero->standingOn == nullptr;
  const bool rightInside = s.left < h.right && h.right < s.right;
  if ((onNothing && state != kSunk && (state <= 0 || !rightInside)) ||
      (!cActor::isStandOrWalkAnim(hero->anim) && state != kSunk && cActor::isAnimFinished(hero))) {
    cActor::setAnim(hero, 0);
    contact();
    if (cActor::isStandOrWalkAnim(hero->anim) || state == kSunk) {
      hero->y = surface->sinkValueB;
    } else {
      s = boxOf(surface->collisionBox);
      hero->y = s.top;
      surface->sinkValueB = s.top;
    }
    hero->vy = 0;
    if (cSprite* sprite = hero->sprite) sprite->scaleX = 100;
    state = kLanded;
  }

  h = boxOf(hero->collisionBox);
  s = boxOf(surface->collisionBox);
  if (!surface->carrying || !hero->standingOn || h.bottom < s.top)
    state = kOff;
  else if (state < 0)
    state = kLanded;
  surface->sinkValueA = state;
  if (!hero->standingOn) return;
  switch (state) {
    case kLanded:
      if (cSprite* sprite = hero->sprite) sprite->scaleX = 100;
      cActor::setAnim(hero, 0);
      surface->sinkValueA = kSinking;
      break;
    case kSinking:
      if (cActor::tileFeet != 0) break;
      hero->vy = hero->anim == 0 ? kSinkStill : kSinkMoving;
      if (h.bottom > jadd(s.top, jsub(s.bottom, s.top) * 3 / 7)) surface->sinkValueA = kSunk;
      break;
    case kSunk:
      if (cActor::tileFeet == 0) cActor::knockBack(hero, 0);
      break;
    default:
      break;
  }
}
