// Animation changes with their side effects (the previous animation, the
// timers, the dirty boxes; for the hero the sound cue, the change time and
// the start of a fall), the three aligned changes, the knock-back, the AI
// state, the animation step that painting makes, the release of an actor
// that leaves the game and the links between actors.
#include "engine/sprite/cSprite.h"
#include "game/actors/ActorSupport.h"
#include "game/actors/cActor.h"
#include "game/flow/SoundPlayer.h"
#include "game/flow/cGame.h"
#include "runtime/lang/java_lang_System.h"

using actors::elementAs;
using actors::jadd;
using actors::jrem;
using actors::jsub;

namespace {

// The hero's sound cue of a new animation: -1 none.
int32_t heroCue(int32_t anim) {
  switch (anim) {
    case 5:
      return 24;
    case 6:
      return 21;
    case 13:
      return 29;
    case 50:
    case 93:
    case 151:
      return 27;
    case 121:
    case 122:
      return 57;
    case 266:
    case 279:
    case 281:
      return 56;
    default:
      // Guard animations not listed above share cue 57, but heroPowerMode 2 silences them; 121 and
      // 122 are matched earlier and sound in every mode.
      return cActor::isGuardAnim(anim) && cActor::heroPowerMode != 2 ? 57 : -1;
  }
}

// The animations for which setAnim stores the hero's y in fallStartY; 24 is the one knockBack uses
// by default.
bool startsFall(int32_t anim) {
  switch (anim) {
    case 7:
    case 15:
    case 22:
    case 23:
    case 24:
    case 108:
      return true;
    default:
      return false;
  }
}

// Parks the frame on the last frame of the current animation.
void parkOnLastFrame(cActor* a) {
  cSprite* s = a->sprite;
  // updateAnimation has already wrapped the frame to 0 by the time animEnded is set, so with 5
  // frames this puts it back to 4.
  if (nullCheck(s)) a->frame = jsub(s->getAFrameCount(a->anim), 1);
}

// Box arrays hold left, top, right and bottom at 0 to 3.
int32_t boxAt(IntArray* b, int32_t i) { return IntArray::get(b, i); }

}  // namespace

void cActor::setAnim(cActor* actor, int32_t anim) {
  if (!nullCheck(actor)) return;
  const bool hero = actor->type == HERO;
  // The hero's part runs before the test for an unchanged animation, so asking again for the
  // current one still plays its cue.
  if (hero) {
    if (anim == 94) {
      SoundPlayer::stopAll();
    } else if (anim == 186) {
      actor->health = 0;
    } else if (const int32_t cue = heroCue(anim); cue >= 0 && cGame::sfxEnabled) {
      SoundPlayer::play(cue, 1);
    }
    // Needs the old animation, so it must come before anim is overwritten. y drops by the height
    // of the stored box: top 40 and bottom 140 move it down by 100.
    if (anim == 23 && actor->anim == 28) {
      IntArray* b = actor->collisionBox;
      if (nullCheck(b)) actor->y = jadd(actor->y, jsub(boxAt(b, 3), boxAt(b, 1)));
    }
  }
  if (anim == actor->anim) return;
  // 24 is never remembered: going from 5 to 24 to 7 leaves prevAnim at 5.
  if (actor->anim != 24) actor->prevAnim = actor->anim;
  actor->anim = anim;
  actor->frame = 0;
  actor->frameTimer = 0;
  actor->animTicks = 0;
  actor->flags &= ~kFlagPaused;
  actor->boxesDirty = true;
  actor->animEnded = false;
  if (hero) {
    heroAnimTime = java_lang_System::currentTimeMillis();
    // Taken after the shift for 23 above, so the fall is measured from the moved y.
    if (startsFall(anim)) fallStartY = actor->y;
  }
}

void cActor::setAnimCentred(cActor* actor, int32_t anim) {
  if (!nullCheck(actor)) return;
  if (actor->animEnded) parkOnLastFrame(actor);
  IntArray* b = updateBoxes(actor);
  // The box still belongs to the old animation, because setAnim comes last. Left 100 and right 141
  // give x 120; 118 keeps its x.
  if (anim != 118 && nullCheck(b)) actor->x = jadd(boxAt(b, 0), boxAt(b, 2)) >> 1;
  setAnim(actor, anim);
}

void cActor::setAnimOnFeet(cActor* actor, int32_t anim) {
  if (!nullCheck(actor)) return;
  if (actor->animEnded) parkOnLastFrame(actor);
  IntArray* b = updateBoxes(actor);
  if (nullCheck(b)) {
    actor->x = jadd(boxAt(b, 0), boxAt(b, 2)) >> 1;
    actor->y = boxAt(b, 3);
  }
  setAnim(actor, anim);
}

void cActor::setAnimAligned(cActor* actor, int32_t anim, int32_t align) {
  if (!nullCheck(actor)) return;
  if (actor->animEnded) parkOnLastFrame(actor);
  // Bit 0x1 aligns to the stored box of the old animation and changes afterwards; without it the
  // new animation is set first and its own box is measured.
  const bool oldBox = (align & 0x1) != 0;
  if (!oldBox) {
    setAnim(actor, anim);
    updateBoxes(actor);
  }
  IntArray* b = actor->collisionBox;
  if (nullCheck(b)) {
    const int32_t left = boxAt(b, 0), top = boxAt(b, 1), right = boxAt(b, 2), bottom = boxAt(b, 3);
    const int32_t x = actor->x, y = actor->y;
    // The first matching bit wins, so at most one horizontal rule applies; with none, x stays. For
    // 0x4, a remembered centre of 120 and a box centre of 110 move x by 10.
    if (align & 0x800)
      actor->x = left;
    else if (align & 0x1000)
      actor->x = right;
    else if (align & 0x4)
      actor->x = jsub(jadd(x, lastBoxCentreX), jadd(left, right) >> 1);
    else if (align & 0x8)
      actor->x = jadd(jsub(x, jrem(x, kTile)), kTile / 2);

    // Again only the first match counts, in this order and not by bit value. The tile rules divide
    // before multiplying to drop the remainder within a tile.
    if (align & 0x40)
      actor->y = top;
    else if (align & 0x80)
      actor->y = bottom;
    else if (align & 0x2000)
      actor->y = jsub(bottom / kTile * kTile, 1);
    else if (align & 0x4000)
      actor->y = jsub(jadd(bottom, kTile / 2) / kTile * kTile, 1);
    else if (align & 0x100)
      actor->y = jsub(top / kTile * kTile, 1);
    else if (align & 0x200)
      actor->y = jadd(top / kTile * kTile, kTile - 1);
    else if (align & 0x20)
      actor->y = jsub(jadd(y, lastBoxCentreY), jadd(top, bottom) >> 1);
    else if (align & 0x400)
      actor->y = jadd(y, jsub(y, top));

    // Not part of the chain above: it centres whatever y that chain chose within its tile row.
    if (align & 0x10) actor->y = jadd(jsub(actor->y, jrem(actor->y, kTile)), kTile / 2);
  }
  if (oldBox) setAnim(actor, anim);
}

void cActor::knockBack(cActor* actor, int32_t speedY) {
  if (!nullCheck(actor)) return;
  int32_t anim = 24;
  if (actor == cGame::player.get()) {
    const int32_t now = actor->anim;
    if (now == 16) anim = 25;
    if (now == 41 || now == 43) anim = 43;
    if (now == 37) anim = 37;
  }
  // 0x20 has bit 0x1 clear, so the new animation is in place before its box centre is brought to
  // lastBoxCentreY. For 37 and 43 the hero may already be in that animation, which then runs on
  // without a restart.
  setAnimAligned(actor, anim, 0x20);
  actor->y = jadd(actor->y, 24);
  actor->vy = speedY;
  actor->ay = 2304;
}

void cActor::setAIState(cActor* actor, int32_t state) {
  if (nullCheck(actor)) actor->aiState = state;
}

void cActor::setAIStateAnim(cActor* actor, int32_t state, int32_t anim) {
  if (!nullCheck(actor)) return;
  actor->aiState = state;
  // -1 changes the state alone and leaves the animation running.
  if (anim != -1) setAnim(actor, anim);
}

void cActor::updateAnimation(cActor* actor) {
  if (!nullCheck(actor)) return;
  if (cGame::slowMotion) {
    // A period of 0 steps every frame, as the frame routine runs it.
    const int32_t period = cGame::slowMotionPeriod;
    // With period 4 only frames whose counter leaves 3 pass. Skipped frames return before
    // animEnded is cleared, so it stays visible until the next real step.
    if (period != 0 && jrem(cGame::frameCounter, period) != jsub(period, 1)) return;
  }
  actor->animEnded = false;
  cSprite* s = actor->sprite;
  if ((actor->flags & kFlagPaused) != 0 || !s || actor->frameTimer < 0) return;
  const int32_t t = s->getAFrameTime(actor->anim, actor->frame);
  // A time of 0 holds the frame for good. A time of 3 moves on at the third step.
  if (t == 0) return;
  actor->frameTimer = jadd(actor->frameTimer, 1);
  actor->animTicks = jadd(actor->animTicks, 1);
  if (actor->frameTimer < t) return;
  actor->frameTimer = 0;
  actor->frame = jadd(actor->frame, 1);
  if (actor->frame >= s->getAFrameCount(actor->anim)) {
    // The end shows together with frame 0 and lasts until the next step clears it; callers that
    // need the final pose must park the frame.
    actor->animEnded = true;
    actor->frame = 0;
  }
}

void cActor::advanceAnimation(cActor* actor) {
  if (!nullCheck(actor)) return;
  if (cGame::freezeAnimations) {
    cSprite* s = actor->sprite;
    const bool animates =
        s && (s == cGame::hudSprite.get() || s == elementAs<cSprite>(cGame::sprites, 11));
    // While frozen, only actors drawn with the HUD sprite or the sprite in slot 11 keep moving.
    if (!animates) return;
  }
  updateAnimation(actor);
}

void cActor::release(cActor* actor) {
  if (!nullCheck(actor)) return;
  actor->collisionBox = nullptr;
  actor->attackBox = nullptr;
  actor->frameBox = nullptr;
  actor->x = 0;
  actor->y = 0;
  // The child is only let go, not released. linked stays too; setLinked with null ends a link and
  // clears the other side's flag.
  actor->child = nullptr;
}

void cActor::setLinked(cActor* actor, cActor* other) {
  if (!nullCheck(actor)) return;
  // The old link goes first, so linking the same actor again ends with its flag set. The link is
  // one-way: other's own linked is not touched.
  if (cActor* old = actor->linked) {
    old->flags &= ~kFlagLinked;
    actor->linked = nullptr;
  }
  if (other) {
    actor->linked = other;
    other->flags |= kFlagLinked;
  }
}
