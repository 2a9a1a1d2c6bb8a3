// The hero's health at a level start with the level-start values that go
// with it, the switch into the power modes, and the speed stops that the
// mechanisms use when they take hold of the hero.
#include "game/actors/cActor.h"
#include "game/flow/cGame.h"
#include "runtime/core/Log.h"

namespace {

constexpr int32_t kBaseHealth = 52;
constexpr int32_t kHealthPerStep = 12;  // per three upgrades
constexpr int32_t kMaxUpgrades = 20;    // the shop sells no more

}  // namespace

void cGameHeroServices::resetHeroHealth() {
  // The upgrades come from the save record or a checkpoint's bytes; a count
  // outside what the shop sells would make the maximum wrap (it is kept in
  // a byte), so it is taken within range.
  int32_t upgrades = cGame::healthUpgrades;
  if (upgrades < 0 || upgrades > kMaxUpgrades) {
    const int32_t kept = upgrades < 0 ? 0 : kMaxUpgrades;
    Log::print("cGame::resetHeroHealth: %d health upgrades taken as %d", upgrades, kept);
    upgrades = kept;
  }
  const int32_t maxHealth = static_cast<int8_t>(kBaseHealth + kHealthPerStep * (upgrades / 3));
  cGame::heroMaxHealth = maxHealth;
  if (cActor* hero = cGame::player) hero->health = maxHealth;
  cGame::displayedHealth = maxHealth;
  cGame::powerGaugeShown = int8_t{cGame::level == 0 ? int8_t{0} : int8_t{1}};
  if (cGame::level == 7) {
    cGame::fadeFrames = 7;
    cGame::fadeDone = false;
  } else {
    cGame::fadeDone = true;
  }
  cGame::fadeDirection = 1;
  cGame::fadeFrame = 0;
  cActor::crumbleSwitch = 1;
  cActor::climbAllowed = 1;
  cGame::hintVisible = false;
  cGame::struggleActive = 0;
  cActor::powerEnded = 0;
  cGame::arenaWaveCleared = false;
  cActor::lastKillId = -1;
  cGame::savedMusic = -1;
  cGame::savedMusicLoop = -1;
  cGame::cutsceneSkip = 0;
  if (cGame::gameMode == 2) cGame::arenaBannerX = 0;
}

void cActor::setHeroPowerMode(int32_t mode) {
  if (mode == heroPowerMode) Log::print("cActor::setHeroPowerMode: already in mode %d", mode);
  cActor* hero = cGame::player;
  if (mode == 1) {
    heroPowerMode = 1;
    heroPowerTime = 5;
    if (!hero) return;
    isAnimFinished(hero);  // parks an ended animation on its last frame
    updateBoxes(hero);
    setAnim(hero, 118);
  } else if (mode == 2) {
    heroPowerMode = 2;
    heroPowerTime = 15;
    if (hero) setAnimCentred(hero, 173);
  }
}

void cActor::stopHero(cActor* hero) {
  stopHeroX(hero);
  stopHeroY(hero);
}

void cActor::stopHeroX(cActor* hero) {
  if (!nullCheck(hero)) return;
  hero->vx = 0;
  hero->ax = 0;
}

void cActor::stopHeroY(cActor* hero) {
  if (!nullCheck(hero)) return;
  hero->vy = 0;
  hero->ay = 0;
}
