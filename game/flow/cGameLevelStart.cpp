// The level start and tear-down: the restart of a loaded level from its
// beginning or from the last checkpoint, the level reset between levels,
// and the world reset of the level-wide statics.
#include "engine/resources/ResourcePack.h"
#include "engine/tiles/TileLayer.h"
#include "game/actors/ActorSupport.h"
#include "game/actors/cActor.h"
#include "game/actors/mechanisms/CheckpointRecord.h"
#include "game/actors/mechanisms/MechanismServices.h"
#include "game/flow/SoundPlayer.h"
#include "game/flow/cGame.h"
#include "game/flow/cGameInternal.h"
#include "platform/lcdui/javax_microedition_lcdui_Image.h"
#include "runtime/core/Log.h"
#include "runtime/lang/java_lang_System.h"

using Checkpoint = CheckpointRecord;

namespace {

constexpr int32_t kHeroStandingAnim = 0;
constexpr int32_t kRunnerRestartAnim = 199;
constexpr int32_t kPlaySecondsToMs = 1000;
constexpr int32_t kPowerShownLevel = 0;

constexpr RefField<javax_microedition_lcdui_Image, PixelEffects::kBackgroundImageWord>
    kBackgroundImage{};

void collect() { java_lang_System::gc(); }

// Camera shake, damage flash, arena bounds, camera bounds and the hero's
// one-frame focus offsets: all off (the restart and the reset do the same).
void stopLevelEffects() {
  cGame::shakeAmplitude = 0;
  cGame::shakeContinuous = false;
  cGame::damageFlash = 0;
  cActor::arenaBoundsOn = 0;
  cActor::arenaLeft = 0;
  cActor::arenaRight = 0;
  cActor::arenaLimitA = 0;
  cActor::arenaLimitB = 0;
  cGame::cameraMinX = 0;
  cGame::cameraMaxX = 0;
  cGame::cameraMinY = 0;
  cGame::cameraMaxY = 0;
  cGame::focusOverrideX = 0;
  cGame::focusOverrideY = 0;
}

// The hero back at the checkpoint of the record.
void placeHeroAtCheckpoint(cActor* hero) {
  hero->x = Checkpoint::get(Checkpoint::kX);
  hero->y = Checkpoint::get(Checkpoint::kY);
  hero->z = Checkpoint::get(Checkpoint::kZ);
  hero->fx = actors::jshl(hero->x, 8);
  hero->fy = actors::jshl(hero->y, 8);
  hero->fz = actors::jshl(hero->z, 8);
  if (cGame::isAutoScroll()) {
    cActor::setAnim(hero, kRunnerRestartAnim);
  } else {
    if (Checkpoint::get(Checkpoint::kParameter7) == 0) cActor::collideWithMap(hero);
    cActor::setAnim(hero, kHeroStandingAnim);
  }
}

void setFacingLeft(cActor* hero, bool left) {
  hero->facing = left;
  if (left)
    hero->flags |= cActor::kFlagFacingLeft;
  else
    hero->flags &= ~cActor::kFlagFacingLeft;
}

}  // namespace

namespace cgame {

void enterPlay(const char* how) {
  const int32_t from = cGame::gameState;
  cGame::prevGameState = from;
  cGame::stateFrames = from == GS_PAUSE_MENU && cGame::gameMode != GAME_MODE_ARENA
                           ? int32_t{cGame::savedStateFrames}
                           : 0;
  cGame::gameState = GS_PLAY;
  cGame::arenaWaveCleared = false;
  cGame::noteStateChange(from, GS_PLAY, how);
}

}  // namespace cgame

void cGameLevel::startLevel(bool fromCheckpoint) {
  cActor::powerPointReady = 0;
  if (!fromCheckpoint && !isAutoScroll()) cGame::inputBlockFrames = 2;
  SoundPlayer::stopAll();
  cGame::removeAllActors();
  spawnLevelObjects(fromCheckpoint);

  IntArray* stats = cGame::levelStats;
  if (!fromCheckpoint) {
    clearCollisionMap();
    collect();
    if (!loadLevelMap(cGame::level))
      Log::print("cGame::startLevel: the map of level %d did not load again; the restart goes on",
                 int32_t{cGame::level});
    resetLevelStats();
    Checkpoint::clearId();
  } else {
    incrementLevelStat(1);
    cActor* hero = cGame::player;
    if (!Checkpoint::reached()) {
      const int32_t restarts = IntArray::get(stats, 1);
      resetLevelStats();
      IntArray::set(stats, 1, restarts);
      if (hero) setFacingLeft(hero, false);
    } else {
      if (hero) {
        placeHeroAtCheckpoint(hero);
        setFacingLeft(hero, Checkpoint::get(Checkpoint::kFacingLeft) == 1);
      }
      IntArray::set(stats, 0, Checkpoint::get(Checkpoint::kEnemiesDefeated));
      IntArray::set(stats, 3, Checkpoint::get(Checkpoint::kOrbs));
      IntArray::set(stats, 2, Checkpoint::get(Checkpoint::kPlaySeconds) * kPlaySecondsToMs);
      // The gauge starts full, as at a level start; the record's bytes 21-22
      // say only whether it is shown.
      IntArray::set(stats, 5, kFullPowerGauge);
      cActor::restartValueA = Checkpoint::get(Checkpoint::kRestartValueA);
      cActor::restartValueB = Checkpoint::get(Checkpoint::kRestartValueB);
    }
  }

  cGame::resetHeroHealth();
  stopLevelEffects();
  resetCutscenes();
  initCamera();
  cGame::powerGauge = kFullPowerGauge;
  cGame::hudVisible = true;
  cGame::screenFlash = false;
  cGame::screenFlashTime = 0;
  cGame::risingDecoration = nullptr;
  cGame::endCountdown = 0;
  cGame::letterboxTarget = 0;

  cGame::resumeMusic();
  mechanisms::restampKillTrap();
  cGame::freezeAnimations = false;
  cGame::clearKeys();
  cgame::enterPlay(fromCheckpoint ? "startLevel from the checkpoint" : "startLevel");
  cActor::quickTimeKind = -1;
  cActor::quickTimeBusy = -1;
  // On level 0 the gauge is shown as the checkpoint left it; a restart from
  // the beginning, or one with no checkpoint reached, keeps the level start's
  // choice (resetLevelStats).
  if (cGame::level == kPowerShownLevel && fromCheckpoint && Checkpoint::reached())
    cGame::powerGaugeShown = Checkpoint::get(Checkpoint::kPowerGaugeShown) == 1 ? 1 : 0;
}

void cGameLevel::resetLevel() {
  cGame::removeAllActors();
  cGame::levelObjects = nullptr;
  resetWorld();
  cGame::cutsceneTracks = nullptr;
  cGame::cutsceneIds = nullptr;
  cGame::cutsceneStates = nullptr;
  cGame::cutsceneReadPos = nullptr;
  cGame::cutsceneData = nullptr;
  collect();
  clearCollisionMap();
  stopLevelEffects();

  if (ObjectArray* level = cGame::levelSprites)
    for (int32_t i = 0; i <= 5 && i < level->length; ++i) ObjectArray::set(level, i, nullptr);
  kBackgroundImage = nullptr;
  if (ObjectArray* sprites = cGame::sprites)
    for (int32_t s = 0; s < kSpriteSlots && s < sprites->length; ++s)
      if (!cGame::isResidentSprite(s) && !isKeptSprite(s)) ObjectArray::set(sprites, s, nullptr);

  if (ObjectArray* draw = cGame::drawLists) {
    for (int32_t i = 0; i < draw->length; ++i) {
      if (cActor* a = actors::elementAs<cActor>(draw, i)) a->sprite = nullptr;
      ObjectArray::set(draw, i, nullptr);
    }
  }
  cGame::drawCount = 0;
  cGame::drawCountBack = 0;
  cGame::drawCountMid = 0;
  cGame::drawCountFront = 0;
  cGame::risingDecoration = nullptr;
  cGame::endCountdown = 0;
  for (int32_t layer = 0; layer < TileLayer::kDefaultLayerCount; ++layer)
    TileLayer::allocateLayer(layer, true);
  collect();
}

void cGameLevel::resetWorld() {
  cGame::player = nullptr;
  cActor::lastSpawned = nullptr;
  cActor::heroProjectile = nullptr;
  cActor::enemyProjectile = nullptr;
  cActor::grabbedPlatform = nullptr;
  cActor::mashMeter = 0;
  cActor::heroPowerMode = 0;
  cActor::heroPowerTime = 0;
  cActor::setCameraLocks(0, 0);
  if (ObjectArray* paths = cActor::pathList)
    for (int32_t i = 0; i < paths->length; ++i) ObjectArray::set(paths, i, nullptr);
  cActor::pathCount = 0;
  // The node records of the path builder live while a level's objects are
  // read; none is left over from an earlier one.
  cGame::pathNodes = nullptr;
  cGame::pathNodeCount = 0;
  cActor::clearEffectPool();
  cActor::heroOnPath = 0;
  cActor::shadowImage = nullptr;

  // The behaviours' level-wide words.
  cActor::jumpDirection = -1;
  cActor::turnGraceFrames = 0;
  cActor::heroControlLock = 0;
  cActor::heroJumpBlock = 0;
  cActor::mountAttackEnabled = 0;
  // No mount creature holds a slot around the hero any more.
  if (IntArray* slots = cActor::mountSlots)
    for (int32_t i = 0; i < slots->length; ++i) IntArray::set(slots, i, 0);
  cActor::quickTimeKind = -1;
  cActor::quickTimeBusy = -1;
  cActor::aimTarget = nullptr;
  cActor::focusScrollY = -1;
  cActor::strobeActive = 0;
  cActor::strobePeriod = 0;
  cActor::powerPointReady = 0;
  cActor::lastPlatform = nullptr;
  cActor::restartValueA = -1;
  cActor::restartValueB = -1;
  // A single arena spawner spawns again in the next level.
  cActor::resetSpawners();
}
