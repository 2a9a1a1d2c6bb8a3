// cGame::updateHero: one frame of the hero. The steps before the state
// machine (the debug free move, damage decay, the fall-speed cap, the level
// paths, the tile resolution, the finisher hook, the hero's free space, the
// power timer, the slow fall), the dispatch on the animation, which is the
// hero's state, with the ground, hurt and dying states, and the end-of-frame
// actions (deadly and harmful tiles, the attack start, the jump block, the
// grabs and drops). A hero on a level path rides it instead.
#include "game/actors/ActorSupport.h"
#include "game/actors/hero/HeroSupport.h"
#include "runtime/core/Log.h"

using actors::jabs;
using actors::jneg;
using actors::jsub;
using namespace hero;

namespace {

// Speeds are 24.8 fixed point, so 7680 is 30 pixels a frame.
constexpr int32_t kFallCap = 7680;
constexpr int32_t kFreeMoveStep = 20;
constexpr int32_t kPathCatchSpeed = 2560;
constexpr int32_t kPathSpeedGain = 256;
constexpr int32_t kRollSpeed = 3584;
constexpr int32_t kWallHopSpeed = -4608;
constexpr int32_t kMountJumpSpeed = 5632;
constexpr int32_t kDropSpeed = 3840;
constexpr int32_t kHarmfulPeriod = 30;
constexpr int32_t kHarmfulDamage = 5;
constexpr int32_t kEventDamage = 42;
constexpr int32_t kEventEndLevel = 52;
constexpr int32_t kArenaMode = 2;

// EndFrame makes updateHero return at once. EndOfFrame lets endOfFrame run first, with its tile
// damage, attacks, jumps and grabs.
enum class Next { EndOfFrame, EndFrame };

// The whole-pixel and the 24.8 position must move together: x 100 gives fx 25600. Writing x alone
// would leave the old position in fx.
void setPixelX(cActor* a, int32_t x) {
  a->x = x;
  a->fx = actors::jshl(x, 8);
}

// The screen fade to black that a death starts.
void startDeathFade() {
  // The counter restarts at 0; dyingStep and state 294 wait for it to pass 8 before they change
  // the game state.
  cGame::fadeDone = false;
  cGame::fadeFrames = 8;
  cGame::fadeDirection = 0;
  cGame::fadeFrame = 0;
}

int32_t endState() { return cGame::gameMode == kArenaMode ? GS_LEVEL_RESULTS : GS_LEVEL_FAILED; }

// ---- before the dispatch -----------------------------------------------------------------

void debugFreeMove(cActor* hero) {
  hero->vx = 0;
  hero->vy = 0;
  // One direction acts per frame, left before right before up before down, so there is no diagonal
  // move. updateHero returns right after this, so no collision or state step runs.
  if (pressedOrHeld(GK_DIR_LEFT))
    hero->x = jsub(hero->x, kFreeMoveStep);
  else if (pressedOrHeld(GK_DIR_RIGHT))
    hero->x = hero->x + kFreeMoveStep;
  else if (pressedOrHeld(GK_DIR_UP))
    hero->y = jsub(hero->y, kFreeMoveStep);
  else if (pressedOrHeld(GK_DIR_DOWN))
    hero->y = hero->y + kFreeMoveStep;
}

// The finisher's hook; whether the frame ends.
bool quickTimeHook(cActor* hero) {
  // The update comes first because the kind and the busy count tested below are read after it, not
  // as the caller saw them.
  cActor::updateQuickTimeEvent(hero);
  if (hero->anim == 90) {
    cActor::collideWithTiles(hero);
    if (hero->frame == 1 && hero->frameTimer == 0) cGame::playSfx(56, 1);
  }
  if (cActor::quickTimeKind == 6) {
    if (pressed(GK_ACTION)) {
      cActor::setAnim(hero, 152);
      if (cActor* target = cActor::quickTimeTarget) {
        // Brings the hero to 270 pixels from a target he faces. Facing left at 500 with the target
        // at 400, the gap is 270 - 100 = 170 and he backs off to 670. Beyond 270 the gap is
        // negative and he moves closer.
        const int32_t gap = jsub(270, jabs(jsub(target->x, hero->x)));
        setPixelX(hero, hero->facing ? hero->x + gap : jsub(hero->x, gap));
        cActor::setAnim(target, 123);
      }
      cActor::endQuickTimeEvent();
      return true;
    }
    cGame::consumeKeys(~GK_SELECT);
  }
  // A busy event ends the hero's frame here, before the bounds reset, the dispatch and endOfFrame.
  if (cActor::quickTimeBusy > 0) return true;
  // The mask leaves out the soft key and the digit on the facing side: 1 facing left, 3 facing
  // right.
  if (cActor::quickTimeKind == 1)
    cGame::consumeKeys(~(GK_SOFT_LEFT | (hero->facing ? GK_1 : GK_3)));
  return false;
}

// The entries are left, top, right and bottom in pixels, wide open at 0 and 0xFFFF until something
// narrows them. A missing or short array is replaced, so wallBounds can index it without a check.
// This has to run before wallBounds in the frame, or last frame's limits would remain.
void resetHeroBounds(cActor* hero) {
  IntArray* b = cActor::heroSqueezeBounds;
  if (!b || b->length < 4) {
    b = IntArray::newArray(4);
    cActor::heroSqueezeBounds = b;
  }
  IntArray::set(b, 0, 0);
  IntArray::set(b, 1, 0);
  IntArray::set(b, 2, 0xFFFF);
  IntArray::set(b, 3, 0xFFFF);
  if (hero->onGround) IntArray::set(b, 3, boxOf(hero).bottom);
  if (hero->standingOn) cActor::narrowHeroBounds(-1, -1, -1, hero->y);
}

// Against a wall (sliding, kicking, hopping): the free space stops at it.
void wallBounds(cActor* hero) {
  cActor::updateBoxes(hero);
  const Box b = boxOf(hero);
  IntArray* bounds = cActor::heroSqueezeBounds;
  // Walls are probed in the tile row through the middle of the box, one pixel outside its left and
  // right edges.
  const int32_t m = (b.top + b.bottom) / 2, row = m / kTile;
  const int32_t leftCol = (b.left - 1) / kTile, rightCol = (b.right + 1) / kTile;
  // A wall in column 5 puts the left limit at 6 * kTile, that column's right edge. Taking the
  // maximum keeps a limit that is already tighter.
  if (cGame::getCollisionCell(leftCol, row) > 9) {
    IntArray::set(bounds, 0, std::max(IntArray::get(bounds, 0), leftCol * kTile + kTile));
    // When the column 47 pixels in from the box's left edge is also blocked, at mid-height and at
    // 21 and 45 pixels above the box, the limit moves one more column to the right.
    const int32_t inner = (b.left + 47) / kTile;
    if (cGame::getCollisionCell(inner, row) > 9 &&
        cGame::getCollisionCell(inner, (b.top - 21) / kTile) > 9 &&
        cGame::getCollisionCell(inner, (b.top - 45) / kTile) > 9)
      IntArray::set(bounds, 0, std::max(IntArray::get(bounds, 0), leftCol * kTile + 2 * kTile));
  }
  // On the right the limit is the wall column's left edge, and the minimum keeps the tighter
  // value.
  if (cGame::getCollisionCell(rightCol, row) > 9)
    IntArray::set(bounds, 2, std::min(IntArray::get(bounds, 2), rightCol * kTile));
}

void slowFall(cActor* hero) {
  const Box b = boxOf(hero);
  IntArray* box = hero->collisionBox;
  // Ends the level once the hero's box, if it has any width, has left the view and he is more than
  // 240 pixels below the camera's top. The test on y keeps an exit by the top or the sides from
  // counting.
  if (b.left != b.right && !cActor::rectsIntersect(box, cGame::viewRect) &&
      cGame::cameraY + 240 < hero->y) {
    cGame::playSfx(23, 1);
    cActor::sendEvent(hero, kEventEndLevel, -1, -1, hero);
  }
  if (cActor::isFallAnim(hero->anim) || hero->anim == 7) {
    // Steering adds 2 pixels a frame until the speed reaches 6: from rest -512, -1024, -1536, and
    // then -1535 blocks a further step. The right side mirrors this with 1536.
    if (held(GK_1) && hero->vx >= -1535)
      hero->vx = jsub(hero->vx, 512);
    else if (held(GK_3) && hero->vx < 1536)
      hero->vx = hero->vx + 512;
  }
}

// ---- the states --------------------------------------------------------------------------

// Before a full-height wall: the ledge on it is caught, else the hero hops
// up the wall.
void grabOrHopUpWall(cActor* hero) {
  // The ledge is tried first, since a hop would carry the hero past one already in reach. The hop
  // starts at 18 pixels a frame, and the gravity of 768 that hopUpWall sets uses that up in about
  // six frames.
  if (cActor::grabLedge(hero, false)) {
    hero->vx = 0;
    hero->vy = 0;
    hero->ay = 0;
  } else {
    cActor::setAnim(hero, 9);
    hero->vx = 0;
    hero->vy = kWallHopSpeed;
  }
}

// The rule of every state without a step of its own.
void defaultRule(cActor* hero) {
  // Nothing happens while the animation plays. After it, control picks the next state, and a false
  // result from it means a fall.
  if (cActor::isAnimFinished(hero) && !cGame::updateHeroControl(hero)) fall(hero);
}

// Standing, stopping, crouched, fidgeting, running off an edge.
void groundStep(cActor* hero) {
  if (hero->anim == 12) hero->vx = 0;
  // Climbing down is tried before normal control, so DOWN at an edge lowers the hero onto the
  // ledge instead of being handled as an ordinary key.
  if (held(GK_DIR_DOWN) && cActor::climbDownToLedge(hero)) {
    hero->child = nullptr;
  } else if (!cGame::updateHeroControl(hero)) {
    hero->child = nullptr;
    // Withdraws a jump permission that control may have given, so endOfFrame cannot start a jump
    // in the frame the fall begins.
    cActor::heroJumpAllowed = 0;
    fall(hero);
  }
  // The animation is read again because control may just have changed it. A hero who crouches in
  // this very frame cannot attack either.
  if (hero->anim == 12) cActor::heroAttackAllowed = 0;
}

// Running: a ledge block ahead is vaulted or hopped up; else as standing.
void runStep(cActor* hero) {
  cActor::runFrames = cActor::runFrames + 1;
  if (hero->vx != 0) {
    const int32_t wall = wallTileAhead(hero);
    const int32_t height = hero->facing ? int32_t{cActor::wallRowsLeft} : int32_t{cActor::wallRowsRight};
    if (within(wall, 19, 23)) {
      // The animation follows from the wall's height in rows: one row plays 31, two rows 32, three
      // rows 33.
      if (within(height, 1, 3)) {
        hero->vx = 0;
        hero->vy = 0;
        cActor::setAnim(hero, 30 + height);
        return;
      }
      // Other heights need more than two counted run frames before the hero grabs or hops, so a
      // run begun right at the wall does not start a climb at once.
      if (cActor::runFrames > 2 && cActor::isWallColumnAhead(hero, hero->vx < 0, 0)) {
        grabOrHopUpWall(hero);
        return;
      }
    }
  }
  cActor::strobeActive = 0;
  cGame::letterboxTarget = 0;
  groundStep(hero);
}

void rollStep(cActor* hero) {
  cActor::heroJumpAllowed = 0;
  if (!supported(hero)) {
    fall(hero);
    return;
  }
  hero->vx = hero->facing ? -kRollSpeed : kRollSpeed;
  // A wall ends the roll. So does a ledge edge, unless left or right is held, which lets the hero
  // roll over it and fall through the support test above.
  if ((cActor::hitsWall(hero) ||
       (cActor::isAtLedgeEdge(hero) && !held(GK_DIR_LEFT) && !held(GK_DIR_RIGHT))) &&
      hero->vx != 0) {
    hero->vx = 0;
    cActor::setAnimAligned(hero, 13, 4);
    hero->stateCounter = 0;
  }
  if (!cActor::isAnimFinished(hero)) return;
  // stateCounter holds the extra plays: with 2 the roll animation runs three times. animEnded is
  // cleared along with the frame, or the next update would take the restarted roll for finished.
  if (hero->stateCounter > 0) {
    hero->stateCounter = hero->stateCounter - 1;
    hero->frame = 0;
    hero->frameTimer = 0;
    hero->animEnded = false;
    return;
  }
  hero->vx = 0;
  if (hero->prevAnim == 12) {
    cActor::setAnim(hero, 12);
  } else {
    cActor::setAnim(hero, 0);
    // The tile at the head is sampled again for the standing pose. Above 12 there is no headroom,
    // so the hero crouches instead.
    cActor::sampleTiles(hero);
    if (cActor::tileHead > 12) cActor::setAnim(hero, 12);
  }
}

void hurtStep(cActor* hero) {
  // Halving rounds toward zero, so the push dies out completely: 5, 2, 1, 0.
  hero->vx = hero->vx / 2;
  hero->vy = 0;
  hero->ay = 0;
  if (cActor* child = hero->child;
      child && !(child->type == cActor::ATTACHED_ICON && child->anim == 5)) {
    child->facing = hero->facing;
    child->x = hero->x;
    child->y = hero->y;
  }
  if (!supported(hero)) {
    fall(hero);
    return;
  }
  // The scan on the side behind the hero is used, because the hit slides him backward; a tile
  // above 18 there stops him.
  const int32_t behind = hero->facing ? int32_t{cActor::wallScanRight} : int32_t{cActor::wallScanLeft};
  if (behind > 18) hero->vx = 0;
  if (cActor::heroMeterShownBefore) cActor::heroMeterShown = 1;
  cActor::heroAttackAllowed = 0;
  if (!cActor::isAnimFinished(hero)) return;
  hero->child = nullptr;
  if (hero->anim == 45)
    cActor::setAnim(hero, 12);
  else
    cGame::updateHeroControl(hero);
}

// The end of the quick-time finisher: the hero turns round and stands.
void finisherEndStep(cActor* hero) {
  if (!cActor::isAnimFinished(hero)) return;
  hero->facing = !hero->facing;
  cActor::setAnim(hero, 0);
  // The box is rebuilt for the standing pose after the turn, since the ground test and the new
  // height both depend on its bottom edge.
  cActor::updateBoxes(hero);
  const Box b = boxOf(hero);
  if (cGame::getCollisionCell(hero->x / kTile, (b.bottom + 1) / kTile) < 12)
    hero->y = (b.bottom / kTile) * kTile + 47;
}

void dyingStep(cActor* hero) {
  const int32_t anim = hero->anim;
  // Matches just as frame 1 begins, so the sound and the clearing of health and child do not
  // repeat through the animation.
  if (hero->frame == 1 && hero->frameTimer == 0) {
    hero->health = 0;
    hero->child = nullptr;
    cGame::playSfx(23, 1);
  }
  // The shift rounds down, unlike the division in hurtStep: -5 goes to -2 and then stays at -1.
  hero->vx = hero->vx >> 2;
  hero->vy = 0;
  hero->ay = 0;
  if (anim == 186) {
    if (hero->animTicks == 1) startDeathFade();
    // In arena mode the death leads to the results when the animation has
    // played; the fade must not take it to the level-failed screen first.
    if (cGame::fadeFrame > 8 && cGame::gameMode != kArenaMode) {
      cGame::setGameState(GS_LEVEL_FAILED);
      return;
    }
  }
  if (cActor::isAnimFinished(hero)) cGame::setGameState(endState());
}

void outOfViewStep(cActor* hero) {
  const Box frame = [&] {
    IntArray* f = hero->frameBox;
    if (!f || f->length < 4) return Box{};
    return Box{IntArray::get(f, 0), IntArray::get(f, 1), IntArray::get(f, 2), IntArray::get(f, 3)};
  }();
  // y is at the feet, so the whole sprite must be below the screen: a frame 60 pixels high needs
  // the feet more than 60 pixels under the bottom edge. Without a frame box the height counts as
  // 0.
  if (frame.bottom + cActor::SCREEN_HEIGHT - frame.top < jsub(hero->y, cGame::cameraY)) {
    hero->vx = 0;
    hero->vy = 0;
    // The timer grows by the frame time while the hero is out of view, and the death starts once
    // it has passed 500. State 294 then waits for the fade.
    if (hero->timer > 500) {
      hero->health = 0;
      startDeathFade();
      cGame::playSfx(23, 1);
      cActor::setAnim(hero, 294);
    }
    hero->timer = hero->timer + cGame::frameTime;
  }
}

// These states have no step of their own here. Without this list they would reach defaultRule,
// which hands control back or starts a fall when the animation ends.
bool isObjectDriven(int32_t anim) {
  return isOneOf(anim, {53, 75, 91, 107, 110, 158, 159, 176, 230, 244, 249, 250, 266, 270, 279,
                        280, 281, 296});
}

// The switch goes by the animation at entry. Cases come first, then the handlers in order until
// one claims the state, and defaultRule takes what is left.
Next dispatch(cActor* hero) {
  const int32_t anim = hero->anim;
  switch (anim) {
    case 1:
      runStep(hero);
      return Next::EndOfFrame;
    case 0:
      cActor::strobeActive = 0;
      cGame::letterboxTarget = 0;
      groundStep(hero);
      return Next::EndOfFrame;
    case 2:
    case 12:
    case 101:
    case 102:
      groundStep(hero);
      return Next::EndOfFrame;
    case 3:
    case 56:
    case 111:
    case 112:
      // The result is ignored on purpose of the flow: a refusal by control does not lead to a fall
      // here, unlike in groundStep.
      cGame::updateHeroControl(hero);
      return Next::EndOfFrame;
    case 11:
    case 14:
      hero->vx = 0;
      if (cActor::isAnimFinished(hero)) cActor::setAnim(hero, anim == 11 ? 12 : 101);
      return Next::EndOfFrame;
    case 13:
      rollStep(hero);
      return Next::EndOfFrame;
    case 44:
    case 45:
    case 46:
    case 185:
      hurtStep(hero);
      return Next::EndOfFrame;
    case 59:
      hero->vx = 0;
      hero->vy = 0;
      if (cActor::isAnimFinished(hero)) cGame::updateHeroControl(hero);
      return Next::EndOfFrame;
    case 94:
      finisherEndStep(hero);
      return Next::EndOfFrame;
    case 257:
      cActor::collideWithTiles(hero);
      [[fallthrough]];
    case 161:
      if (cActor::isAnimFinished(hero)) cActor::setAnimCentred(hero, 0);
      return Next::EndOfFrame;
    case 174:
    case 227:
      cActor::stopHero(hero);
      if (cActor::isAnimFinished(hero)) cActor::setAnim(hero, 0);
      return Next::EndOfFrame;
    case 221:
    case 245:
    case 269:
      if (cActor::isAnimFinished(hero)) cActor::setAnim(hero, 0);
      return Next::EndOfFrame;
    case 228:
      if (cActor::isAnimFinished(hero)) {
        cActor::setAnimOnFeet(hero, 0);
        if (!hero->onGround) fall(hero);
      }
      return Next::EndOfFrame;
    case 295:
      if (cActor::isAnimFinished(hero)) cActor::setAnim(hero, 56);
      return Next::EndOfFrame;
    case 186:
    case 272:
      dyingStep(hero);
      return Next::EndFrame;
    case 271:
      if (cActor::isAnimFinished(hero)) cActor::setAnim(hero, 186);
      return Next::EndFrame;
    case 293:
      outOfViewStep(hero);
      return Next::EndFrame;
    case 294:
      if (cGame::fadeFrame >= 9) cGame::setGameState(GS_LEVEL_FAILED);
      return Next::EndFrame;
    case 240:
      // This flight has two ends, leaving the view or touching the ground, and both lead to the
      // same end state.
      if (!cActor::rectsIntersect(hero->collisionBox, cGame::viewRect) || hero->onGround)
        cGame::setGameState(endState());
      return Next::EndFrame;
    default:
      break;
  }
  if (cActor::updateHeroHeldState(hero)) return Next::EndOfFrame;  // carriers, crank, mounts
  if (cActor::updateHeroAttackState(hero)) return Next::EndOfFrame;  // strikes, power modes
  if (cActor::updateLedgeState(hero)) return Next::EndOfFrame;
  if (cActor::updateHeroSwingState(hero)) return Next::EndOfFrame;  // grab points, bars, swings
  if (cActor::updateHeroPushState(hero)) return Next::EndOfFrame;  // crates, push blocks
  if (isObjectDriven(anim)) return Next::EndOfFrame;
  // The result is 0 for a state that is not handled there, 1 to go on to endOfFrame, and 2 to skip
  // it, which the pole steps can ask for. The air handler below uses the same codes.
  if (const int32_t r = cGame::updateHeroWallState(hero); r != 0)
    return r == 2 ? Next::EndFrame : Next::EndOfFrame;
  switch (cGame::updateHeroAirState(hero)) {
    case 1:
      return Next::EndOfFrame;
    case 2:
      return Next::EndFrame;
    default:
      defaultRule(hero);
      return Next::EndOfFrame;
  }
}

// ---- after the dispatch ------------------------------------------------------------------

// The jump block: a rail above, a rail jump, a climbing wall, a wall hop or
// a ledge, else the jump.
void jumpBlock(cActor* hero) {
  // The branches are in order of priority and one at most is taken. A rail counts as overhead when
  // both top corners of the box are on tile 4; the reach animation 19 then queues the glide 54.
  const Box b = boxOf(hero);
  if (held(GK_JUMP) && cell(b.left, b.top) == 4 && cell(b.right, b.top) == 4) {
    if (held(GK_1))
      hero->facing = true;
    else if (held(GK_3))
      hero->facing = false;
    cActor::setAnim(hero, 19);
    hero->nextAnim = 54;
  } else if (cActor::startRailJumpHeld(hero)) {
  } else if (held(GK_JUMP) && cActor::tileHead == 9) {
    cActor::setAnim(hero, 68);
  } else if (held(GK_DIR_UP) && cActor::isWallColumnAhead(hero, hero->facing, 0)) {
    grabOrHopUpWall(hero);
  } else if ((pressedOrHeld(GK_JUMP) || cActor::hasHeroInput(GK_JUMP)) && hero->anim != 12 &&
             hero->anim != 13 && supported(hero)) {
    // Crouching and rolling are excluded, and the hero must be supported, so a jump remembered in
    // heroInput does not fire in mid-air.
    cActor::startHeroJump(hero);
  }
  // Remembered input is dropped whichever branch ran, so an old press cannot trigger a jump in a
  // later frame.
  cActor::heroInput = 0;
}

void stopAll(cActor* hero) {
  hero->vx = 0;
  hero->ax = 0;
  hero->vy = 0;
  hero->ay = 0;
}

void dropFromEdge(cActor* hero) {
  cActor::knockBack(hero, kDropSpeed);
  if (cActor* child = hero->child; child && child->type == cActor::ATTACHED_ICON) {
    cActor::release(child);
    hero->child = nullptr;
  }
  // After animation 27 the box is aligned to the tile grid and moved one pixel away from the
  // facing side, which takes it off the tile boundary.
  if (hero->prevAnim == 27) {
    cActor::updateBoxes(hero);
    if (hero->facing) {
      cActor::alignLeftToTile(hero);
      hero->x = hero->x + 1;
    } else {
      cActor::alignRightToTile(hero);
      hero->x = jsub(hero->x, 1);
    }
  }
  cActor::fallStartY = hero->y;
}

void attackStart(cActor* hero) {
  if (cActor::heroAttackAllowed) {
    if (!pressed(GK_ACTION)) return;
    // Attacking beside a linked creature jumps at it instead of striking, provided its parameter 8
    // is -1. The length is checked before that entry is read.
    cActor* mount = hero->linked;
    if (cActor::mountAttackEnabled && mount && mount->type == cActor::MOUNT_CREATURE &&
        mount->params && mount->params->length > 8 && ShortArray::get(mount->params, 8) == -1) {
      hero->facing = hero->x >= mount->x;  // facing left when at or right of it
      hero->vx = hero->facing ? -kMountJumpSpeed : kMountJumpSpeed;
      cActor::setAnim(hero, 258);
    } else {
      cActor::startHeroAttack(hero);
    }
  } else if (cActor::isFallAnim(hero->anim) && pressed(GK_ACTION)) {
    cActor::startAirStrike(hero);
  }
}

void endOfFrame(cActor* hero) {
  // Read after the dispatch, so this is the state the hero has just entered, not the one he began
  // the frame in.
  const int32_t anim = hero->anim;
  if (cActor* child = hero->child;
      child && !isOneOf(anim, {44, 45, 46, 117}) && (child->anim == 0 || hero->prevAnim == 23))
    hero->child = nullptr;
  if (cActor::isOnDeathTile(hero)) {
    hero->vy = 0;
    hero->ay = 0;
    cActor::setAnim(hero, 186);
    return;
  }
  // Damage falls on frames divisible by 30, not 30 frames after contact: touching the tile from
  // frame 31 to 59 costs nothing, while frame 60 does.
  if ((cActor::tileHead == 6 || cActor::tileFeet == 6 || cActor::tileAboveFeet == 6) &&
      cGame::stateFrames % kHarmfulPeriod == 0)
    cActor::sendEvent(hero, kEventDamage, kHarmfulDamage, 0, hero);
  attackStart(hero);
  // The block lasts one frame: it clears itself and the permission just before the jump is
  // considered.
  if (cActor::heroJumpBlock) {
    cActor::heroJumpBlock = 0;
    cActor::heroJumpAllowed = 0;
  }
  // From here on a lock, or a platform in motion, skips the jump, the grabs, the drop, the deadly
  // feet tiles and the arena limits alike.
  if (cActor::heroControlLock) return;
  if (cActor* on = hero->standingOn;
      on && on->type == cActor::MOVING_PLATFORM && (on->vx != 0 || on->vy != 0))
    return;
  if (cActor::heroJumpAllowed) jumpBlock(hero);
  if (cActor::heroGrabAllowed) {
    if (cActor::grabLedge(hero, false)) stopAll(hero);
    if (cActor::grabClimbWall(hero)) stopAll(hero);
  }
  if (cActor::heroDropAllowed && pressed(GK_DIR_DOWN)) dropFromEdge(hero);
  const int32_t back = hero->facing ? kKeysRight : kKeysLeft;
  // Leaves a request that touchWallInAir reads in the next frame as a kick off the wall.
  if (cActor::heroInAir && pressedOrHeld(GK_DIR_UP | back)) hero->stateCounter = 1;
  if (within(cActor::tileFeet, 24, 27)) {
    hero->vy = 0;
    hero->ay = 0;
    cActor::setAnim(hero, 186);
    return;
  }
  cActor::grabPointRelease = 0;
  cActor::poleLeapEnabled = 0;
  if (cActor::arenaBoundsOn) {
    const Box b = boxOf(hero);
    // Java's int arithmetic: the limits come from level data.
    const int32_t lo = actors::jadd(cActor::arenaLeft, 12);
    const int32_t hi = jsub(cActor::arenaRight, 12);
    // The box is kept 12 pixels inside the arena by moving x by the overlap: with arenaLeft 100
    // the limit is 112, and a box edge at 105 moves the hero 7 to the right.
    if (b.left < lo)
      hero->x = actors::jadd(hero->x, jsub(lo, b.left));
    else if (b.right > hi)
      hero->x = actors::jadd(hero->x, jsub(hi, b.right));
  }
}

// ---- the ride on a level path ------------------------------------------------------------

void ridePath(cActor* hero) {
  cActor::selectPathSegment(hero->pathIndex, hero->pathSegment);
  const int32_t x0 = cActor::currentSegmentX0, x1 = cActor::currentSegmentX1;
  const int32_t y0 = cActor::currentSegmentY0, y1 = cActor::currentSegmentY1;
  // Turns 256 units per circle into degrees, with y reversed so that up is positive. Facing left
  // mirrors the angle: 96 units is 135 degrees, which becomes 45 and plays 142. An angle that fits
  // no range keeps the current animation.
  int32_t a = cGame::atan2Cached(jsub(x1, x0), jsub(y0, y1)) * 360 / 256;
  hero->vx = 0;
  hero->vy = 0;
  if (hero->facing) a = jabs(180 - a);
  if (within(a, 0, 30))
    cActor::setAnim(hero, 141);
  else if (within(a, 31, 60))
    cActor::setAnim(hero, 142);
  else if (within(a, 61, 120))
    cActor::setAnim(hero, 143);
  else if (within(a, 121, 160))
    cActor::setAnim(hero, 144);
  else if (within(a, 161, 180))
    cActor::setAnim(hero, 145);
  cActor::followPath(hero, hero->pathSpeed);
  // The gain applies after the move, so the ride goes 2560, 2816, 3072 and so on.
  hero->pathSpeed = hero->pathSpeed + kPathSpeedGain;
}

}  // namespace

void cGameHeroServices::updateHero(cActor* hero) {
  if (!nullCheck(hero)) return;
  if (cGame::debugFreeze) {
    debugFreeMove(hero);
    return;
  }
  if (hero->recentDamage > 0) hero->recentDamage = std::max(0, hero->recentDamage - 3);
  cActor::checkHeroDeath(hero);
  // Counts consecutive frames in which the cap had to cut the speed. A fall at exactly 7680 is not
  // over it and resets the count.
  if (hero->vy >= kFallCap + 1) {
    hero->vy = kFallCap;
    cActor::fallFrames = cActor::fallFrames + 1;
  } else {
    cActor::fallFrames = 0;
  }
  if (!cActor::heroOnPath) {
    // The catching frame just sets up the ride; ridePath takes over from the next update. Both
    // paths return before the tile collision and the state machine.
    if (cActor::collideWithPaths(hero)) {
      cActor::heroOnPath = 1;
      hero->pathSpeed = kPathCatchSpeed;
      Log::print("cGame::updateHero: caught path %d segment %d", int32_t{hero->pathIndex},
                 int32_t{hero->pathSegment});
      return;
    }
  } else {
    ridePath(hero);
    return;
  }
  cActor::resolveTileCollision(hero, hero->anim < 24 || hero->anim == 26);
  // The permissions last one frame: cleared here, granted by the state steps in dispatch, read in
  // endOfFrame. Clearing them later would wipe what the states grant.
  cActor::heroJumpAllowed = 0;
  cActor::heroAttackAllowed = 0;
  cActor::heroGrabAllowed = 0;
  cActor::heroDropAllowed = 0;
  cActor::heroInAir = 0;
  // A dying hero in 186 is left out, so a running event cannot hold up his death.
  if (cActor::quickTimeKind != -1 && hero->anim != 186 && quickTimeHook(hero)) return;
  resetHeroBounds(hero);
  if (isOneOf(hero->anim, {4, 5, 6, 9, 10, 71})) wallBounds(hero);
  // The old value decides: at 2 the timer drops to 1 and the flag stays, at 1 it drops to 0 and
  // the flag clears in the same frame.
  const int32_t power = cActor::powerTimer;
  cActor::powerTimer = jsub(power, 1);
  if (power <= 1) cActor::powerFlag = 0;
  if (cGame::shaftFall) slowFall(hero);
  if (dispatch(hero) == Next::EndFrame) return;
  endOfFrame(hero);
}
