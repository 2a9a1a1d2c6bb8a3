// Projectiles and aiming: the shooter turned toward its target, the aiming
// or shooting animation by the angle in 30-degree steps (at most two steps
// off the horizontal), and the shot itself, a bolt (type -2) flying at 30
// pixels a frame along the aim with its frame pre-rotated to the angle.
// The hero and the diving enemy shoot through it.
#include "engine/sprite/ASprite.h"
#include "engine/sprite/cSprite.h"
#include "game/actors/ActorSupport.h"
#include "game/actors/cActor.h"
#include "game/flow/cGame.h"
#include "platform/lcdui/javax_microedition_lcdui_Image.h"
#include "runtime/core/Log.h"

using actors::jmul;
using actors::jneg;
using actors::jsub;

namespace {

constexpr int32_t kBoltSlot = 24, kBoltAnim = 79, kBoltLayer = 100;
constexpr int32_t kBoltSpeed = 7680;  // 30 pixels a frame, 24.8
constexpr int32_t kBoltData = 14;
// Each value is the level pose in the middle of five, so steps -2 to 2 give 162-166 for shots and
// 167-171 for aiming. The two hero sets must stay 5 apart, because updateHeroPowerState goes from
// a finished shot to its aiming pose with anim + 5.
constexpr int32_t kHeroShot = 164, kHeroAim = 169, kEnemyShot = 44;
constexpr int32_t kLockIconFrameA = 183, kLockIconFrameB = 184;
constexpr int32_t kKeyColour = static_cast<int32_t>(0xFFFF00FFu);

// Entries 1 and 3 are the box's top and bottom; a missing or short box reads as 0.
int32_t edge(IntArray* box, int32_t i) { return box && box->length >= 4 ? IntArray::get(box, i) : 0; }
int32_t middleY(IntArray* box) { return (edge(box, 1) + edge(box, 3)) / 2; }

// The sprite frame the actor's current animation frame shows; -1 without.
int32_t shownFrame(cActor* a) {
  cSprite* handle = a ? a->sprite : nullptr;
  ASprite* s = handle ? handle->sprite : nullptr;
  // The order matters: the animation index has to be in range before its frame count is asked for.
  if (!s || a->anim < 0 || a->anim >= s->getAnimCount() || a->frame < 0 ||
      a->frame >= s->getAFrameCount(a->anim))
    return -1;
  return s->getAnimFrame(a->anim, a->frame);
}

}  // namespace

// Turns and poses the shooter on every call within reach, but spawns a bolt only when `fire` is
// set. A null result therefore also means "aimed only", which leaves updateHeroAim free to call
// again next frame.
cActor* cActor::fireProjectile(cActor* shooter, cActor* target, bool byHero, bool fire) {
  if (!nullCheck(shooter) || !nullCheck(target)) return nullptr;
  const int32_t sx = shooter->x, sy = jsub(middleY(shooter->collisionBox), 6);
  const int32_t tx = target->x;
  int32_t ty = middleY(target->collisionBox);
  if (byHero) {
    // Aimed at the head unless the lock-on icon shows.
    const int32_t icon = shownFrame(target->child);
    if (icon != kLockIconFrameA && icon != kLockIconFrameB) ty = jsub(edge(target->collisionBox, 1), 5);
  }
  // Screen y grows downward, so the y difference is taken as shooter minus target to make upward
  // angles positive.
  const int32_t a = cGame::atan2(jsub(tx, sx), jsub(sy, ty));
  const int32_t d = jmul(a, 360) >> 8;
  int32_t e;
  if (d < 91 || d > 269) {
    // The hero's facing is true to the left, the other shooter's is true to the right, hence the
    // value mirrored by byHero.
    shooter->facing = !byHero;
    e = d > 270 ? d - 360 : d;
  } else {
    shooter->facing = byHero;
    e = 180 - d;
  }
  // For a = 32, d is 45, e is 45 and u is 60 / 30 = 2, so a firing hero gets animation 166.
  const int32_t u = (e + 15) / 30;
  const int32_t anim = byHero ? (fire ? kHeroShot : kHeroAim) + u : kEnemyShot + u;
  // The shooter has already been turned here, but keeps its old animation.
  if (u > 2 || u < -2) {
    Log::print("cActor::fireProjectile: angle %d out of reach (step %d)", d, u);
    return nullptr;
  }
  setAnim(shooter, anim);
  if (!fire) return nullptr;

  cActor* bolt = spawn(shooter, PROJECTILE, kBoltSlot, kBoltAnim, kBoltLayer);
  if (!bolt) return nullptr;
  cGame::addActor(bolt);
  if (byHero)
    heroProjectile = bolt;
  else
    enemyProjectile = bolt;
  bolt->flags = kFlagAlwaysActive;
  bolt->aiState = byHero ? 4 : 2;
  bolt->facing = false;
  bolt->x = sx;
  bolt->y = sy;
  bolt->fx = actors::jshl(sx, 8);
  bolt->fy = actors::jshl(sy, 8);
  IntArray* data = IntArray::newArray(kBoltData);
  bolt->data = data;
  bolt->refs = ObjectArray::newArray(1);
  if (data) {
    IntArray::set(data, 0, actors::jshl(sx, 8));
    IntArray::set(data, 1, actors::jshl(sy, 8));
    // Must be set before buildRotatedFrameImage, which reads its angle from this slot.
    IntArray::set(data, 3, a);
  }
  bolt->vx = jmul(cGame::cos(a), kBoltSpeed) >> 8;
  // The sine is taken as the cosine of a quarter turn (64) minus the angle, then negated because
  // up is negative y.
  bolt->vy = jneg(jmul(cGame::cos(jsub(64, a)), kBoltSpeed) >> 8);
  IntArray* image = buildRotatedFrameImage(bolt);
  if (byHero)
    heroProjectileImage = image;
  else
    enemyProjectileImage = image;
  return bolt;
}

IntArray* cActor::buildRotatedFrameImage(cActor* projectile) {
  if (!nullCheck(projectile)) return nullptr;
  cSprite* handle = projectile->sprite;
  ASprite* s = handle ? handle->sprite : nullptr;
  IntArray* data = projectile->data;
  // Eight entries are needed because the placement goes into slots 4 to 7.
  if (!nullCheck(s) || !nullCheck(data) || data->length < 8) return nullptr;
  if (shownFrame(projectile) < 0) {
    Log::print("cActor::buildRotatedFrameImage: animation %d frame %d not in the sprite",
               projectile->anim, projectile->frame);
    return nullptr;
  }
  javax_microedition_lcdui_Image* frame =
      cGame::renderAFrameImage(s, projectile->anim, projectile->frame, 0, kKeyColour);
  if (!frame) return nullptr;
  const int32_t w = frame->getWidth(), h = frame->getHeight();
  IntArray* pixels = IntArray::newArray(jmul(w, h));
  IntArray* placement = IntArray::newArray(4);
  if (!pixels || !placement) return nullptr;
  getRGBWithKey(frame, pixels, 0, w, 0, 0, w, h, kKeyColour);
  IntArray* rotated = cGame::rotatePixels(pixels, w, h, 0, h / 2, IntArray::get(data, 3), placement);
  if (!rotated) return nullptr;
  // Reached only after a successful rotation, so a failure leaves these slots untouched.
  for (int32_t i = 0; i < 4; ++i) IntArray::set(data, 4 + i, IntArray::get(placement, i));
  return rotated;
}
