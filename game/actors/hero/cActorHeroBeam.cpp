// The hero on a beam (collision value 34): walking it (111) and standing
// on it (112). The balance drifts while the hero walks, by +5 or -5 a frame
// drawn anew each time the hero starts walking (two chances in three for
// +5), and comes back toward the middle by 5 a frame while it stands; past
// 36 either way (the balance is kept x 10) the hero falls off.
#include "game/actors/ActorSupport.h"
#include "game/actors/hero/HeroSupport.h"

using actors::jadd;
using namespace hero;

namespace {

constexpr int32_t kBeamSpeed = 768;
constexpr int32_t kDrift = 5;
constexpr int32_t kBalanceLimit = 36;

}  // namespace

bool cActor::walkBeam(cActor* hero) {
  if (!nullCheck(hero)) return false;
  if (heroMeterShownBefore != 1) {
    // Just stepped on: the balance starts in the middle.
    beamBalance = 0;
    beamDriftPending = 1;
  }
  heroJumpAllowed = 0;
  heroAttackAllowed = 1;
  heroMeterShown = 1;
  const bool left = held(GK_DIR_LEFT);
  if (left || held(GK_DIR_RIGHT)) {
    hero->vx = left ? -kBeamSpeed : kBeamSpeed;
    setAnim(hero, 111);
    hero->facing = left;
    if (beamDriftPending) {
      beamDrift = cGame::randomInclusive(0, 2) > 0 ? kDrift : -kDrift;
      beamDriftPending = 0;
    }
    beamBalance = jadd(beamBalance, beamDrift);
  } else {
    setAnim(hero, 112);
    hero->vx = 0;
    const int32_t b = beamBalance;
    beamBalance = b > kDrift ? b - kDrift : b < -kDrift ? b + kDrift : 0;
    beamDriftPending = 1;
  }
  if (within(beamBalance / 10, -kBalanceLimit, kBalanceLimit)) return true;
  // The balance is lost: off the beam.
  hero->vx = 0;
  hero->vy = 0;
  hero->y = jadd(hero->y, kTile);
  setAnim(hero, 23);
  return true;
}
