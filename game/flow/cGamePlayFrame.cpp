// The play frame: the handler of GS_PLAY (cut-scenes, the actor passes, the
// time-trial limit, the cut-scene skip, the camera, the painting, the end of
// the level and the pause key, and the wave banner of arena mode), and the
// two actor passes that decide which actors run in a frame.
//
// The first switch of a play frame holds: once a step of the frame has left
// GS_PLAY (the time-trial failure, a skip on the last level, the end of the
// level), no later step of that frame switches the state again; the frame
// still moves the camera and paints.
#include "engine/sprite/ASprite.h"
#include "game/actors/ActorSupport.h"
#include "game/actors/cActor.h"
#include "game/flow/SoundPlayer.h"
#include "game/flow/cGame.h"
#include "game/flow/cGameInternal.h"
#include "runtime/core/Log.h"
#include "runtime/core/StaticClass.h"
#include "runtime/lang/String.h"
#include "runtime/lang/StringBuffer.h"

using actors::elementAs;

namespace {

constexpr int32_t kLastLevel = 7;           // the final sequence
constexpr int32_t kEndCountdownFrames = 50;
constexpr int32_t kEndCentreSlack = 5;
constexpr int32_t kSkipPassLimit = 32768;   // no scene outlasts its 16-bit ticks
constexpr int32_t kBannerStep = 30;
constexpr int32_t kBannerMiddle = 400;
constexpr int32_t kBannerHoldFrames = 30;   // the state's first two seconds
constexpr int32_t kBannerBarTop = 195;
constexpr int32_t kBannerBarHeight = 90;
constexpr int32_t kBannerY = 240;
constexpr int32_t kWaveText = 144;
constexpr int32_t kSpaceConstant = 5;
constexpr int32_t kAnchorCentre = 3;
constexpr int32_t kNearView = 2;  // half screens from the view centre
constexpr int32_t kFlagCarried = cActor::kFlagLinked;

bool isPlayLimitExceeded() {
  IntArray* limits = cGame::TIME_TRIAL_LIMITS;
  IntArray* stats = cGame::levelStats;
  if (!limits || !stats) return false;
  return IntArray::get(stats, 2) / 1000 > IntArray::get(limits, cGame::level);
}

void leavePlay(int32_t to, const char* how) { cgame::switchState(to, how); }

bool isActive(const cActor* a) {
  const int32_t f = a->flags;
  return (a->viewDistance < kNearView && (f & cActor::kFlagHidden) == 0) ||
         (f & cActor::kFlagAlwaysActive) != 0;
}

// The wave banner of arena mode: scrolls in, waits in the middle while the
// state is young, scrolls out. No actor moves meanwhile.
void showWaveBanner() {
  cGame::paintGame();
  cGame::cutsceneFreeze = 1;
  int32_t x = actors::jadd(cGame::arenaBannerX, kBannerStep);
  if (x > kBannerMiddle && cGame::stateFrames < kBannerHoldFrames) x = kBannerMiddle;
  cGame::arenaBannerX = x;
  cGame::drawBar(kBannerBarTop, kBannerBarHeight);
  StringBuffer* b = newObject<StringBuffer>();
  if (!b) return;
  b->append(cGame::getString(kWaveText));
  b->append(StaticClass::constant(kSpaceConstant));
  b->append(int32_t{cGame::arenaWave} + 1);
  ASprite* font = SpriteLoading::fontSprite();
  if (!nullCheck(font)) return;
  font->drawStringFlags(cGame::graphics, b->toString(), cGame::kScreenW - x, kBannerY,
                        kAnchorCentre, true);
}

// The rest of every running cut-scene, played out within this frame.
void playOutSkippedScenes() {
  int32_t passes = 0;
  while (cGame::isCutsceneActive() && cGame::cutsceneSkip != 0) {
    if (++passes > kSkipPassLimit) {
      Log::print("cGame::updatePlay: the skipped cut-scenes still run after %d passes; the skip ends",
                 kSkipPassLimit);
      break;
    }
    cGame::updateCutscenes();
    cGame::updateCutsceneActors();
  }
}

}  // namespace

namespace cgame {

bool playFrameHasSwitched() { return cGame::gameState != GS_PLAY; }

void switchState(int32_t to, const char* how) {
  const int32_t from = cGame::gameState;
  cGame::prevGameState = from;
  cGame::stateFrames = 0;
  cGame::gameState = to;
  cGame::noteStateChange(from, to, how);
}

}  // namespace cgame

void cGame::updatePlay() {
  // 1. The hint box is shown again by the hint objects of this frame.
  hintVisible = false;
  if (cheatDebug && isKeyPressed(GK_STAR)) debugFreeze = !debugFreeze;

  // 2. Arena mode: the letterbox of the start, then the wave banner.
  if (gameMode == GAME_MODE_ARENA) {
    if (letterboxHeight > 0) {
      cutsceneFreeze = 1;
    } else if (arenaBannerX >= 0 && arenaBannerX < kScreenW) {
      showWaveBanner();
      return;
    }
  }

  // 3. Cut-scenes.
  if (isCutsceneActive()) updateCutscenes();

  // 4. The actors; the time-trial limit.
  if (cutsceneFreeze != 0) {
    updateCutsceneActors();
  } else {
    updateActors();
    cActor::updateEffectPool();
    if (gameMode == GAME_MODE_TIME_TRIAL && !cgame::playFrameHasSwitched() &&
        isPlayLimitExceeded()) {
      SoundPlayer::stopAll();
      playMusic(SND_LEVEL_FAILED, 1);
      freezeAnimations = true;
      clearKeys();
      leavePlay(GS_LEVEL_FAILED, "time trial over");
    }
  }

  // 5. The cut-scene skip.
  if (cutsceneSkip != 0 && !cgame::playFrameHasSwitched()) {
    if (level == kLastLevel) {
      SoundPlayer::stopAll();
      freezeAnimations = false;
      clearKeys();
      leavePlay(GS_LEVEL_RESULTS, "cut-scene skip");
      paintGame();
      return;
    }
    playOutSkippedScenes();
    if (isKeyPressed(GK_SOFT_RIGHT)) playSfx(SND_MENU_CONFIRM, 1);
    cutsceneSkip = 0;
    clearKeys();
  }

  // 6-7. The camera and the world.
  updateCamera(CAM_UPDATE_FRAME);
  paintGame();

  // 8. The end of the level: the hero walks to the middle, then the results.
  if (endCountdown >= 1 && !cgame::playFrameHasSwitched()) {
    if (cActor* hero = player) {
      const int32_t middle = levelWidth / 2;
      const int32_t dx = actors::jsub(middle, hero->x);
      if (actors::jabs(dx) > kEndCentreSlack) hero->x = actors::jadd(hero->x, dx / 2);
    }
    endCountdown += 1;
    if (endCountdown == kEndCountdownFrames) {
      SoundPlayer::stopAll();
      if (level != kLastLevel) playMusic(SND_LEVEL_COMPLETE, 1);
      freezeAnimations = false;
      clearKeys();
      leavePlay(GS_LEVEL_RESULTS, "level end");
      paintGame();
      return;
    }
  }

  // 9. The pause key, refused while a scene freezes play or the bars are up.
  if (isKeyPressed(GK_SOFT_LEFT) && cutsceneFreeze == 0 && letterboxTarget == 0 &&
      !cgame::playFrameHasSwitched())
    openPauseMenu();
}

void cGame::openPauseMenu() {
  menuCursor = 0;
  SoundPlayer::stopAll();
  freezeAnimations = false;
  clearKeys();
  savedStateFrames = int32_t{stateFrames};
  menuId = MENU_PAUSE;
  leavePlay(GS_PAUSE_MENU, "pause menu");
  paintGame();
}

// The first switch of a play frame holds in the actor passes too: once an
// actor has changed the game state (a level exit, a failed zone, a death),
// the pass stops, so that no later actor of the frame switches again.
void cGame::updateActors() {
  cActor* hero = player;
  if (!hero) return;
  const int32_t state = gameState;
  releaseLostPlatform();
  updateActor(hero);
  if (gameState != state) return;
  if (cActor* linked = hero->linked) updateActor(linked);
  if (cActor* child = hero->child) updateActor(child);

  // The count is read for every index: actors added during the pass run in
  // this frame too.
  for (int32_t i = 0; i < actorCount && gameState == state; ++i) {
    cActor* a = elementAs<cActor>(actors, i);
    if (!a) continue;
    const int32_t type = a->type;
    const bool runs = ((a->flags & kFlagCarried) == 0 && isActive(a)) || type == cActor::SWING_TARGET ||
                      type == cActor::PATH_GATE;
    if (!runs) continue;
    updateActor(a);
    if (cActor* still = elementAs<cActor>(actors, i))
      if (cActor* child = still->child) updateActor(child);
  }
}

void cGame::updateCutsceneActors() {
  constexpr int32_t kSceneTypeA = 65, kSceneTypeB = 66;
  const int32_t state = gameState;
  for (int32_t i = 0; i < actorCount && gameState == state; ++i) {
    cActor* a = elementAs<cActor>(actors, i);
    if (!a || (a->flags & kFlagCarried) != 0 || !isActive(a)) continue;
    const int32_t type = a->type;
    const bool skipping = cutsceneSkip != 0;
    bool runs = false;
    switch (type) {
      case cActor::MOVING_PLATFORM:
      case kSceneTypeB:
      case cActor::EFFECT:
        runs = true;
        break;
      case kSceneTypeA:
        runs = !skipping;
        break;
      case cActor::TRIGGER_ZONE:
        runs = a->linked && a->linked->type == kSceneTypeA;
        break;
      case cActor::STATE_RELAY:
      case cActor::LIFT:
      case cActor::HINT_TRIGGER:
        runs = !skipping;
        break;
      default:
        break;
    }
    if (runs) updateActor(a);
  }
}
