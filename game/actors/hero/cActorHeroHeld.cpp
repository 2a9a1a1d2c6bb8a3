// The hero held by objects: what the hero's own update does in the states
// that the carriers, the crank, the grabber enemy, the patrol soldier's
// struggles and the mount creature put it in. The object moves the hero
// and ends most of them; here are the keys read, the speeds set and the
// state each goes on to.
//
//   79-84   the hook carrier: catching the hook, hanging, carried down and
//           up, jumping off
//   157     the hanging carrier: hanging (the jump block may run)
//   187-191 the crank: taking hold, working, done
//   234     the grabber's hold on a climbing hero
//   247-248 the end of the patrol soldier's struggle: won, lost
//   251-256 the mount creature: mounting, dropping off, landing
//   258     the jump at the mount creature, 276 getting off it
#include "game/actors/ActorSupport.h"
#include "game/actors/hero/HeroSupport.h"

using actors::jadd;
using namespace hero;

namespace {

constexpr int32_t kCrankIcon = 66, kCrankIconAbove = 85;
constexpr int32_t kDropSpeed = 3840;
constexpr int32_t kStrikeSound = 57;

bool ended(cActor* hero) { return cActor::isAnimFinished(hero); }

// The hook carrier's hanging hero: DOWN lets go; '1' or LEFT jumps off to
// the left when facing left, else turns the hero left; '3' or RIGHT the
// same to the right.
void hangFromHook(cActor* hero) {
  if (hero->vy != 0) {
    cActor::setAnim(hero, hero->vy < 0 ? 83 : 82);
    return;
  }
  if (pressed(GK_DIR_DOWN)) {
    cActor::setAnim(hero, 0);
    cActor::heroJumpAllowed = 1;
  } else if (pressed(GK_1 | GK_DIR_LEFT)) {
    if (hero->facing) {
      cActor::setAnim(hero, 84);
      cActor::heroJumpAllowed = 1;
    } else {
      cGame::clearKeys();
      hero->facing = true;
    }
  } else if (pressed(GK_3 | GK_DIR_RIGHT)) {
    if (!hero->facing) {
      cActor::setAnim(hero, 84);
      cActor::heroJumpAllowed = 1;
    } else {
      cGame::clearKeys();
      hero->facing = false;
    }
  } else {
    cActor::heroJumpAllowed = 1;
  }
}

cActor* heldCrank(cActor* hero) {
  cActor* c = hero->linked;
  return c && c->type == cActor::CRANK ? c : nullptr;
}

// The crank: the hold taken (the mashing icon over the crank), the hero
// letting go by LEFT or RIGHT, the end of the work.
void workCrank(cActor* hero) {
  switch (hero->anim) {
    case 187:
      hero->vy = 0;
      if (ended(hero)) {
        cActor::setAnim(hero, 188);
        if (cActor* crank = heldCrank(hero))
          cActor::attachChild(hero, kCrankIcon, crank->x, crank->y - kCrankIconAbove);
      }
      break;
    case 191:
      if (ended(hero)) {
        cActor::releaseChild(hero);
        cGame::hintVisible = false;
        cGame::struggleActive = 0;
        cActor::setAnim(hero, 0);
      }
      break;
    default:  // 188-190
      if (pressed(GK_DIR_LEFT) || pressed(GK_DIR_RIGHT)) {
        cActor::setAnim(hero, 0);
        cActor::releaseChild(hero);
        if (cActor* crank = heldCrank(hero)) crank->aiState = 0;
      }
      break;
  }
}

// Dropping from the mount: down at a steady speed until the feet reach a
// free tile over ground, then onto that ground. True when it landed.
bool dropFromMount(cActor* hero) {
  hero->vy = kDropSpeed;
  if (cActor::tileFeet <= 11 && cActor::tileBelowFeet >= 12) {
    hero->vy = 0;
    hero->y = jadd((hero->y / kTile) * kTile, kTile);
    cActor::setAnim(hero, 255);
    return true;
  }
  return false;
}

}  // namespace

bool cActor::updateHeroHeldState(cActor* hero) {
  if (!nullCheck(hero)) return false;
  switch (hero->anim) {
    case 79:
      if (ended(hero)) setAnim(hero, hero->vy < 0 ? 83 : (hero->vy > 0 ? 82 : 80));
      return true;
    case 80:
      hangFromHook(hero);
      return true;
    case 82:
    case 83:
      if (hero->vy == 0) setAnim(hero, 80);
      return true;
    case 84:
      collideWithTiles(hero);
      if (ended(hero)) setAnimOnFeet(hero, 7);
      return true;
    case 157:
      if (hero->vy == 0) heroJumpAllowed = 1;
      return true;
    case 187:
    case 188:
    case 189:
    case 190:
    case 191:
      workCrank(hero);
      return true;
    case 234:
      hero->vx = 0;
      hero->vy = 0;
      if (ended(hero)) setAnim(hero, 67);
      return true;
    case 247:
      if (ended(hero)) setAnim(hero, 169);
      return true;
    case 248:
      if (ended(hero)) setAnimOnFeet(hero, 0);
      return true;
    case 251:
      if (ended(hero)) setAnimOnFeet(hero, 250);
      return true;
    case 252:
    case 256:
      if (ended(hero)) setAnim(hero, 250);
      return true;
    case 253:
      // Letting go close over the ground (or on it, holding a creature that
      // flies away) lands at once: the drop would sink the feet into the
      // ground before the landing check of 254 could find it.
      if (!dropFromMount(hero) && ended(hero)) setAnim(hero, 254);
      return true;
    case 254:
      dropFromMount(hero);
      return true;
    case 255:
      if (ended(hero)) setAnim(hero, 0);
      return true;
    case 276:
      collideWithTiles(hero);
      stopHeroX(hero);
      if (ended(hero)) setAnimOnFeet(hero, 0);
      return true;
    case 258:
      if (ended(hero)) {
        setAnimOnFeet(hero, 194);
        stopHero(hero);
        cGame::playSfx(kStrikeSound, 1);
        comboStep = 0;
      }
      return true;
    default:
      return false;
  }
}
