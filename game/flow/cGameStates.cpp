// The game-state machine's operations: the state change with its entry
// actions, the screen stack of nested menu screens, level loading's entry,
// the screen fade and the darkened menu backdrop.
#include <algorithm>
#include <string>

#include "game/actors/cActor.h"
#include "game/actors/mechanisms/MechanismServices.h"
#include "game/flow/GameRecorder.h"
#include "game/flow/SoundPlayer.h"
#include "game/flow/StandIns.h"
#include "game/flow/cGame.h"
#include "game/flow/cGameInternal.h"
#include "platform/lcdui/javax_microedition_lcdui_Graphics.h"
#include "platform/lcdui/javax_microedition_lcdui_Image.h"
#include "runtime/core/Array.h"
#include "runtime/core/Log.h"

using Graphics = javax_microedition_lcdui_Graphics;
using Image = javax_microedition_lcdui_Image;

namespace {

// Counts state changes. Comparing it with an earlier value reveals a new entry even when the state
// number is the same again.
uint64_t gStateEntry = 0;

// SaveData bytes the main menu's choice reads.
constexpr int32_t kLastDifficultyByte = 3;
constexpr int32_t kDifficultyDoneByte = 4;
// The difficulty is added to the index, so difficulty 2 reads byte 11.
constexpr int32_t kNextLevelByte = 9;  // + difficulty
constexpr int32_t kLevelCount = 7;
constexpr int32_t kNoMusicLevel = 7;  // the last level plays no results jingle
constexpr int32_t kCreditsBottomMargin = 65;
constexpr int32_t kInterstitialFadeFrames = 10;

// A byte of the save record, through the checked array (an index outside it
// is logged and reads 0).
int32_t saveByte(int32_t index) { return Array::getByte(cGame::saveData, index); }

// Music starts only while it is switched on.
void playMusic(int32_t id) {
  if (cGame::musicEnabled) SoundPlayer::play(id, 1);
}

// Gives the number and the name, or the number alone for a state without a name.
std::string stateText(int32_t state) {
  const char* name = gameconstants::stateName(state);
  return std::to_string(state) + (name ? std::string(" ") + name : std::string());
}

// The entry actions of state n (old: the state being left).
void enter(int32_t n, int32_t old) {
  switch (n) {
    case GS_MAIN_MENU: {
      const int32_t d = saveByte(kLastDifficultyByte);
      const int32_t next = saveByte(kNextLevelByte + d);
      // Values 1 to 6 select the main menu. A 0, or 7 and above, selects the other one: with
      // difficulty 1, byte 10 holding 3 gives MENU_MAIN and holding 7 gives MENU_MAIN_FIRST.
      if (next != 0 && next < kLevelCount) {
        cGame::menuId = MENU_MAIN;
        cGame::menuCursor = 0;
      } else {
        cGame::menuId = MENU_MAIN_FIRST;
        // The cursor starts on the second row when either byte shows progress, otherwise on the
        // first.
        cGame::menuCursor =
            saveByte(kNextLevelByte) > 0 || saveByte(kDifficultyDoneByte) > 0 ? 1 : 0;
      }
      // The main menu is the bottom of the screen stack: whatever led here
      // without popping (the promotion screen's return, the credits left
      // by the skip cheat) leaves nothing on it.
      cGame::screenTop = -1;
      // Coming from these states leaves the sound running instead of restarting the menu music.
      // They are given as plain numbers, so renumbering the states would change which ones count.
      const bool keepsMusic = (old >= 2 && old <= 6) || (old >= 16 && old <= 18) || old == 30;
      if (!keepsMusic) {
        SoundPlayer::stopAll();
        playMusic(SND_MENU_MUSIC);
      }
      break;
    }
    case GS_CREDITS:
    case GS_CREDITS_ALT:
      cGame::creditsScrollY = cGame::screenHeight - kCreditsBottomMargin;
      break;
    case GS_PROMO:
      SoundPlayer::stopAll();
      cGame::setSaveFlag(0);
      break;
    case GS_PLAY:
      // Only the arrival from loading starts the music here, so a return from a dialogue does not
      // start it a second time.
      if (old == GS_LEVEL_LOADING) cGame::resumeMusic();
      mechanisms::restampKillTrap();
      break;
    case GS_LEVEL_LOADING: {
      SoundPlayer::stopAll();
      cActor::clearCheckpointId();
      const int64_t objects = cGame::maxObjects;
      if (ByteArray* states = cGame::objectStates) {
        // The clearing is bounded by the array's real length as well as by the object count, and
        // the product is formed in 64 bits so that it cannot overflow. This n hides the state
        // parameter of the same name.
        const int64_t n = std::min<int64_t>(objects * cGame::kSnapshotBytes, states->length);
        for (int32_t i = 0; i < n; ++i) ByteArray::set(states, i, 0);
      }
      if (ByteArray* status = cGame::objectStatus) {
        const int64_t n = std::min<int64_t>(objects, status->length);
        for (int32_t i = 0; i < n; ++i) ByteArray::set(status, i, 0);
      }
      cGame::clearCheckpointRemovals();
      cGame::resetLevelStats();
      // Releases both pictures for the duration of the level; the title and the dimmed backdrop
      // build them again when they find no background.
      cGame::titleLogo = nullptr;
      cGame::menuBackground = nullptr;
      break;
    }
    case GS_LEVEL_FAILED:
    case GS_LEVEL_FAILED_ALT:
      SoundPlayer::stopAll();
      playMusic(SND_LEVEL_FAILED);
      break;
    case GS_PAUSE_MENU:
      SoundPlayer::stopAll();
      break;
    case GS_LEVEL_RESULTS:
      SoundPlayer::stopAll();
      if (cGame::level != kNoMusicLevel) playMusic(SND_LEVEL_COMPLETE);
      break;
    case GS_DIALOGUE:
      // Both entries are reset so that a dialogue starts from its beginning and not where the
      // previous one stopped.
      IntArray::set(cGame::dialogueState, 0, 0);
      IntArray::set(cGame::dialogueState, 1, 0);
      // A level may open with a dialogue instead of play, and then its music has to start here.
      if (old == GS_LEVEL_LOADING) cGame::resumeMusic();
      break;
    case GS_INTERSTITIAL:
      cGame::resetLevel();
      SoundPlayer::stopAll();
      playMusic(SND_MENU_MUSIC);
      // Arms a fade of direction 0, which updateInterstitial steps through during its first ten
      // frames.
      cGame::fadeFrames = kInterstitialFadeFrames;
      cGame::fadeDone = false;
      cGame::fadeDirection = 0;
      cGame::fadeFrame = 0;
      cGame::creditsScrollY = cGame::screenHeight - kCreditsBottomMargin;
      break;
    default:
      break;
  }
}

}  // namespace

namespace cgame {
uint64_t stateEntry() { return gStateEntry; }
void nextStateEntry() { ++gStateEntry; }
}  // namespace cgame

// Takes both states as arguments because gameState already holds the new one when setGameState and
// popScreen call it.
void cGame::noteStateChange(int32_t from, int32_t to, const char* how) {
  cgame::nextStateEntry();
  gamerecorder::record(gamerecorder::Kind::State,
                       std::string(how) + " " + stateText(from) + " -> " + stateText(to));
}

void cGame::setGameState(int32_t n) {
  const int32_t old = gameState;
  // Entry actions run while gameState still holds the old state, so code they call must not expect
  // the new one there.
  enter(n, old);
  freezeAnimations = n == GS_LEVEL_FAILED || n == GS_LEVEL_FAILED_ALT || n == GS_DIALOGUE;
  clearKeys();
  if (n == GS_PAUSE_MENU) {
    // Kept before the counter is reset below. Pausing at frame 340 stores 340, and going back to
    // play continues at 340; in arena mode, or towards any other state, the count restarts at 0.
    savedStateFrames = int32_t{stateFrames};
    menuId = MENU_PAUSE;
  }
  if (old == GS_PAUSE_MENU && n == GS_PLAY && gameMode != GAME_MODE_ARENA)
    stateFrames = int32_t{savedStateFrames};
  else
    stateFrames = 0;
  prevGameState = old;
  gameState = n;
  noteStateChange(old, n, "setGameState");
  // Comes last, so that the painting already sees the new state and menu.
  if (n == GS_PAUSE_MENU || n == GS_LEVEL_RESULTS) paintGame();
}

// ---- the screen stack ---------------------------------------------------------------------------

void cGame::pushScreen() {
  // screenTop is the index of the newest entry and -1 when the stack is empty. Pushing saves the
  // current state, menu and cursor but does not change the state; that is left to the caller.
  const int32_t top = screenTop;
  if (top + 1 >= kScreenStackSize) {
    // The game nests a few screens only; a ninth would write past the stack.
    Log::print("cGame::pushScreen: the screen stack is full (%d screens); state %d is not kept",
               kScreenStackSize, int32_t{gameState});
    // The cursor is reset here as well, so the new screen starts on its first row even though the
    // old one was not saved.
    menuCursor = 0;
    return;
  }
  screenTop = top + 1;
  IntArray::set(screenStates, top + 1, gameState);
  IntArray::set(screenMenus, top + 1, menuId);
  IntArray::set(screenCursors, top + 1, menuCursor);
  menuCursor = 0;
}

// Restores the saved screen directly and not through setGameState: no entry actions run, the music
// is left alone and prevGameState keeps its value.
void cGame::popScreen() {
  const int32_t top = screenTop;
  if (top < 0 || top >= kScreenStackSize) {
    Log::print("cGame::popScreen: the screen stack is empty; back to the main menu");
    // Entering the main menu also sets screenTop to -1, which repairs an index outside the stack.
    setGameState(GS_MAIN_MENU);
    return;
  }
  const int32_t from = gameState;
  gameState = IntArray::get(screenStates, top);
  menuId = IntArray::get(screenMenus, top);
  menuCursor = IntArray::get(screenCursors, top);
  screenTop = top - 1;
  stateFrames = 0;
  noteStateChange(from, gameState, "popScreen");
}

void cGame::startLevelLoading(int32_t n) {
  titleLogo = nullptr;
  menuBackground = nullptr;
  // Set before the state change, so that the entry actions run with the new level number.
  level = n;
  setGameState(GS_LEVEL_LOADING);
}

// ---- the screen fade
// ---------------------------------------------------------------------------------

void cGame::stepFade() {
  if (fadeDone) return;
  int32_t step;
  if (fadeFrames <= 0) {
    // No length: the fade jumps to its end rather than dividing by zero.
    if (!cgame::zeroFadeLogged()) {
      cgame::zeroFadeLogged() = true;
      Log::print("cGame::stepFade: a fade of %d frames jumps to its end", int32_t{fadeFrames});
    }
    step = 255;
  } else {
    // Whole-number division: 10 frames give a step of 25, so ten steps from 0 reach 250 and the
    // eleventh is capped at 255. Lengths from 1 to 255 give a step of at least 1.
    step = 255 / fadeFrames;
  }
  // Unsigned, so that the shift yields an alpha from 0 to 255; a signed shift would turn an alpha
  // of 128 into -128.
  const uint32_t colour = static_cast<uint32_t>(int32_t{fadeColor});
  int32_t levelValue = static_cast<int32_t>(colour >> 24);
  // The first step replaces whatever alpha an earlier fade left behind with the starting level of
  // this direction.
  if (fadeFrame == 0) levelValue = fadeDirection == 1 ? 255 : fadeDirection == 0 ? 0 : levelValue;
  fadeFrame += 1;
  if (fadeDirection == 0) {
    // A rising fade holds at 255 without setting fadeDone, so the full cover stays until another
    // fade is armed.
    levelValue = levelValue + step >= 255 ? 255 : levelValue + step;
  } else if (fadeDirection == 1) {
    if (levelValue - step <= 0) {
      levelValue = 0;
      fadeDone = true;
      fadeFrame = 0;
    } else {
      levelValue -= step;
    }
  }
  // Only the alpha byte changes; the red, green and blue of fadeColor are carried over.
  fadeColor =
      static_cast<int32_t>((colour & 0x00FFFFFFu) | static_cast<uint32_t>(levelValue) << 24);
}

// ---- the darkened menu backdrop
// ---------------------------------------------------------------------

void cGame::drawDimmedBackdrop() {
  if (menuBackground == nullptr) {
    buildBackdrops(0);
    backdropDimmed = false;
  }
  Image* backdrop = menuBackground;
  if (!nullCheck(backdrop)) return;
  // The darkening is painted into the image itself, so it must happen once per build; repeated on
  // every frame, it would make the picture darker each time.
  if (!backdropDimmed) {
    Graphics* own = backdrop->getGraphics();
    DrawHelpers::fillRectTranslucent(own, 0, 0, screenWidth, screenHeight, kDimColour);
    backdropDimmed = true;
  }
  // Without a Graphics only the drawing is skipped; the image is darkened by then and ready for
  // the next frame.
  if (Graphics* g = graphics) g->drawImage(backdrop, 0, 0, 0);
}
