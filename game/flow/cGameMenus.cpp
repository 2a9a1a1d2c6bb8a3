// The menus' frame handlers and input: the main menus (GS_MAIN_MENU and the
// menus nested under it through the screen stack), the pause menu
// (GS_PAUSE_MENU), the cursor with its skip rules, the item actions, the
// confirmation box's answers, the hidden cheats of both menus, and the
// records screen of GS_SUBMENU (a state nothing enters).
#include <algorithm>
#include <string>

#include "engine/sprite/ASprite.h"
#include "engine/sprite/SpriteLoading.h"
#include "engine/sprite/cSprite.h"
#include "game/flow/SoundPlayer.h"
#include "game/flow/VantoKM10.h"
#include "game/flow/cGame.h"
#include "game/flow/cGameInternal.h"
#include "game/promo/PromoHub.h"
#include "platform/lcdui/javax_microedition_lcdui_Graphics.h"
#include "platform/lcdui/javax_microedition_lcdui_Image.h"
#include "runtime/core/Log.h"
#include "runtime/core/StaticClass.h"
#include "runtime/lang/String.h"
#include "runtime/lang/StringBuffer.h"
#include "runtime/lang/java_lang_System.h"

using Graphics = javax_microedition_lcdui_Graphics;
using Image = javax_microedition_lcdui_Image;

namespace {

constexpr int32_t kW = cGame::kScreenW;
constexpr int32_t kH = cGame::kScreenH;

// SaveData bytes the menus read and write.
constexpr int32_t kPromoVisitedByte = 0;
constexpr int32_t kDirectLinkByte = 1;
constexpr int32_t kOptionByte = 2;
constexpr int32_t kLastDifficultyByte = 3;
// The per-difficulty fields lie back to back, so an index that is too large reads the next field:
// 4-5 here, then 6-8, 9-11 and 12-14 for difficulties 0 to 2, and 15-35 for the seven levels of
// each.
constexpr int32_t kDifficultyDoneByte = 4;  // + difficulty
constexpr int32_t kFurthestLevelByte = 6;   // + difficulty
constexpr int32_t kNextLevelByte = 9;       // + difficulty
constexpr int32_t kHealthByte = 12;         // + difficulty
constexpr int32_t kLevelProgressByte = 15;  // + 7 difficulty + level
constexpr int32_t kLevelDoneByte = 92;      // + level
// Two bytes per entry. The last one, difficulty 2 and level 6, starts at 127 + 2 * 20 = 167 and
// ends at 168, just before the arena time at 169.
constexpr int32_t kLevelScoreShort = 127;   // + 2 (7 difficulty + level)
constexpr int32_t kArenaTimeShort = 169;
constexpr int32_t kArenaWaveShort = 171;
constexpr int32_t kStoryLevels = 7;
constexpr int32_t kFirstStoryLevel = 7;  // a new game starts at level index 7
constexpr int32_t kArenaLevel = 8;
constexpr int32_t kStoryMode = 0;
constexpr int32_t kFirstPlayMode = 3;

// Constant strings of the cheat indicators and the promotion screen's title.
constexpr int32_t kDebugLabel = 170;
constexpr int32_t kNoDamageLabel = 171;
constexpr int32_t kUnlockAllLabel = 175;
constexpr int32_t kLoadFailedBackText = 17;

constexpr int32_t kMenuOverlayAnim = 12;

String* constant(int32_t n) { return StaticClass::constant(n); }
int32_t saveByte(int32_t i) { return cGame::getByte(cGame::saveData, i); }
void setSaveByte(int32_t i, int32_t v) { cGame::setByte(cGame::saveData, i, v); }

IntArray* itemsOf(int32_t menu) { return cGame::menuItems(menu); }
// A menu outside the table counts 0 items, which makes moveMenuCursor return before it divides by
// the count.
int32_t itemCount(int32_t menu) {
  IntArray* items = itemsOf(menu);
  return items ? items->length : 0;
}
// The item id under `cursor` in `menu`, -1 outside it.
int32_t itemAt(int32_t menu, int32_t cursor) {
  IntArray* items = itemsOf(menu);
  return items && cursor >= 0 && cursor < items->length ? IntArray::get(items, cursor) : -1;
}

// Zero is the value that means available; anything else hides item 28 and makes runItem ignore it.
bool promoAvailable() { return PromoHub::availability() == 0; }

// The items the cursor steps over while their condition holds.
bool isHidden(int32_t item) {
  // Hiding affects the cursor's path, not the index: a hidden item keeps its place in the menu's
  // array, so cursor values mean the same row whatever is hidden. An item without a case here is
  // never stepped over.
  switch (item) {
    case 151:
      return saveByte(kNextLevelByte) > 0 || saveByte(kDifficultyDoneByte) > 0;
    case 35:
      return !cGame::isExtraModeUnlocked() && saveByte(kLevelDoneByte) == 0;
    case 28:
      return !promoAvailable();
    case 155:
      return !cGame::directLinkAvailable;
    case 5:
      return true;
    case 81:
      return cGame::noSaveYet;
    case 145:
      return cGame::effectsOffAtStart;
    case 97:
      return !cGame::musicEnabled;
    default:
      return false;
  }
}

// A skip rule: its item, and the menus it holds in (-1 for none).
struct SkipRule {
  // The -1 filler matches no menu, because the menu ids start at 0.
  int32_t item;
  int32_t menus[2];
};
// The order matters, since moveMenuCursor goes through the table once and each rule moves the
// cursor at most one row. Neighbouring items must therefore stand in the order in which an upward
// move meets them. In MENU_MAIN, going up from item 4 with 155, 28 and 35 all hidden lands on 155,
// then 28, then 35, and ends on item 3. With 35 listed ahead of 28, the cursor would stop on the
// hidden 35.
constexpr SkipRule kUpRules[] = {{81, {5, 6}},   {145, {5, 6}}, {5, {0, 3}},   {155, {0, 3}},
                                 {28, {0, 3}},   {151, {0, 3}}, {35, {0, 3}},  {97, {9, -1}}};
// The same rules in the order of a downward move: 35, 28, 155. Going down from the last row of
// MENU_MAIN_FIRST wraps to row 0, and a hidden 151 there passes the cursor on to row 1. A new item
// that can be hidden needs an entry in both tables and a case in isHidden.
constexpr SkipRule kDownRules[] = {{151, {0, 3}}, {145, {5, 6}}, {81, {5, 6}},  {35, {0, 3}},
                                   {28, {0, 3}},  {155, {0, 3}}, {5, {0, 3}},   {97, {9, -1}}};

void sfx(int32_t id) { cGame::playSfx(id, 1); }

// The main-menu choice by the save record: MENU_MAIN while the last played
// difficulty has a next level to continue with, else MENU_MAIN_FIRST.
int32_t mainMenuChoice() {
  // With last difficulty 1, byte 10 decides: a value from 1 to 6 gives MENU_MAIN, whose first item
  // (2) continues at that level; 0 or 7 gives MENU_MAIN_FIRST.
  const int32_t next = saveByte(kNextLevelByte + saveByte(kLastDifficultyByte));
  return next != 0 && next < kStoryLevels ? MENU_MAIN : MENU_MAIN_FIRST;
}

// Opens a nested menu. The current screen is pushed before menuId and the cursor are overwritten,
// and the matching way back is popScreen in handleMenuInput or in an item's action.
void push(int32_t menu) {
  cGame::pushScreen();
  cGame::menuId = menu;
  cGame::menuCursor = 0;
}

void resumePlay() {
  cGame::setGameState(GS_PLAY);
  cGame::resumeMusic();
}


// The quit: the state written directly, then destroyApp, which saves and
// ends the game.
void quit() {
  // The old state is kept for noteStateChange, because the next line overwrites it. Without a
  // midlet the state still becomes GS_EXIT, but destroyApp is not called.
  const int32_t from = cGame::gameState;
  cGame::gameState = GS_EXIT;
  cGame::noteStateChange(from, GS_EXIT, "quit");
  if (VantoKM10* m = cGame::midlet) m->destroyApp(false);
}

// Starting over on difficulty d erases that difficulty's story progress.
void eraseDifficulty(int32_t d) {
  // The done bytes from 4 and from 92 are left alone, so restarting a difficulty does not lock the
  // harder ones or the time-trial levels again.
  setSaveByte(kFurthestLevelByte + d, 0);
  setSaveByte(kNextLevelByte + d, 0);
  setSaveByte(kHealthByte + d, 0);
  for (int32_t l = 0; l < kStoryLevels; ++l) {
    // For difficulty 1 and level 2 this clears byte 15 + 7 + 2 = 24, and the next line clears the
    // score at 127 + 2 * 9 = 145.
    setSaveByte(kLevelProgressByte + 7 * d + l, 0);
    cGame::setShortLE(cGame::saveData, kLevelScoreShort + 2 * (7 * d + l), 0);
  }
}

// Carries out the item that opened the confirmation box, once the player has accepted. A pending
// quitRequest wins over the item, so the box then quits whichever row the cursor is on.
void runConfirmed(int32_t item) {
  if (cGame::quitRequest || item == 8) {
    quit();
    return;
  }
  switch (item) {
    case 146:
      // Items 146 and 147 stand in MENU_RESTART, which was pushed over the pause menu, so that
      // screen is popped first. Item 13 asks its question from the pause menu itself and has
      // nothing to pop.
      cGame::popScreen();
      cGame::startLevel(false);
      break;
    case 13:
      cGame::startLevel(false);
      break;
    case 147:
      cGame::popScreen();
      cGame::startLevel(true);
      break;
    case 0:
      cGame::resetLevel();
      cGame::setGameState(GS_MAIN_MENU);
      break;
    case 81:
      cGame::resetSaveData();
      // Item 81 is the last row of MENU_OPTIONS and is hidden while noSaveYet holds; stepping back
      // one row takes the cursor off it, to item 24.
      cGame::menuCursor -= 1;
      break;
    case 30:
    case 31:
    case 32:
      cGame::popScreen();
      // The difficulty was stored by chooseDifficulty before it opened the box. The bytes are
      // cleared before saveOrLoad, and both come before the level starts loading.
      eraseDifficulty(cGame::difficulty);
      cGame::saveOrLoad(true);
      cGame::startLevelLoading(kFirstStoryLevel);
      break;
    default:
      break;
  }
}

// Handles items 30 to 32, which are rows 0 to 2 of MENU_DIFFICULTY, so the cursor is the
// difficulty itself. The outcome is one of four: refused as locked, the level list, the question
// before progress is erased, or a new game at once.
void chooseDifficulty() {
  const int32_t d = cGame::menuCursor;
  cGame::difficulty = d;
  // Each harder difficulty needs the done byte of the one below it: byte 4 opens difficulty 1 and
  // byte 5 opens difficulty 2. Difficulty 0 is never locked.
  const bool locked = !cGame::cheatUnlockAll && ((d == 1 && saveByte(kDifficultyDoneByte) == 0) ||
                                                 (d == 2 && saveByte(kDifficultyDoneByte + 1) == 0));
  if (locked) return;
  if (cGame::levelSelectMode) {
    // The list runs up to and including the furthest level: a stored 0 gives one row, 3 gives
    // four, and 7 is capped at the seven story levels.
    cGame::levelListCount =
        cGame::cheatUnlockAll ? kStoryLevels : std::min(saveByte(kFurthestLevelByte + d) + 1, kStoryLevels);
    push(MENU_LEVEL_SELECT);
    return;
  }
  // Progress beyond the first level would be lost, so the player is asked, and runConfirmed does
  // the erasing. With a stored 0 the game starts without a question.
  if (saveByte(kFurthestLevelByte + d) > 0) {
    cGame::confirmBox = true;
    return;
  }
  cGame::popScreen();
  cGame::startLevelLoading(kFirstStoryLevel);
  cGame::storyCrawlOffset = 0;
}

void openShopCategory(int32_t item) {
  cGame::menuId = item;
  // The category is the row in MENU_SHOP, 0 to 3 for items 95 to 98, whereas menuId receives the
  // item id.
  cGame::shopCategory = int32_t{cGame::menuCursor};
  cGame::pushScreen();
  cGame::setGameState(GS_SHOP_LOADING);
}

// Performs the selected item. Actions that need a yes only set confirmBox here; they run later
// through runConfirmed, which looks the item up again from the unchanged cursor. An id without a
// case, including the -1 of itemAt, does nothing.
void runItem(int32_t item) {
  const int32_t cursor = cGame::menuCursor;
  switch (item) {
    case 1:
      push(MENU_DIFFICULTY);
      cGame::gameMode = kStoryMode;
      // Items 1 and 3 open the same difficulty menu; this flag is what later tells
      // chooseDifficulty whether to start a game or show the level list.
      cGame::levelSelectMode = false;
      break;
    case 2:
      cGame::gameMode = kStoryMode;
      cGame::difficulty = saveByte(kLastDifficultyByte);
      cGame::startLevelLoading(saveByte(kNextLevelByte + cGame::difficulty));
      break;
    case 3:
      cGame::gameMode = kStoryMode;
      push(MENU_DIFFICULTY);
      cGame::levelSelectMode = true;
      cGame::levelListTop = 0;
      break;
    case 4:
      // The in-game variant lacks item 81, so the save data cannot be reset from the pause menu.
      push(cGame::gameState == GS_PAUSE_MENU ? MENU_OPTIONS_INGAME : MENU_OPTIONS);
      break;
    case 6:
      push(MENU_HELP);
      break;
    case 7:
      cGame::pushScreen();
      cGame::setGameState(GS_CREDITS);
      break;
    case 12:
      resumePlay();
      break;
    case 13:
      // These two modes offer the choice between items 146 and 147; the others restart after a
      // plain question.
      if (cGame::gameMode == kStoryMode || cGame::gameMode == kFirstPlayMode)
        push(MENU_RESTART);
      else
        cGame::confirmBox = true;
      break;
    case 0:
    case 8:
    case 146:
    case 147:
      cGame::confirmBox = true;
      break;
    case 24:
      cGame::sfxEnabled = !cGame::sfxEnabled;
      // The sound follows the toggle, so it is heard on switching on but not requested on
      // switching off. handleMenuInput leaves out its own confirm sound for this item.
      if (cGame::sfxEnabled) sfx(SND_MENU_CONFIRM);
      cGame::stateFrames = 0;
      break;
    case 28:
      if (!promoAvailable()) break;
      cgame::releaseSpriteSlots();
      cGame::setSaveFlag(kPromoVisitedByte);
      cGame::pushScreen();
      cGame::setGameState(GS_PROMO);
      PromoHub::open(cgame::promotionTitle(), 0);
      break;
    case 30:
    case 31:
    case 32:
      chooseDifficulty();
      break;
    case 35:
      push(MENU_EXTRAS);
      break;
    case 36:
      cGame::gameMode = GAME_MODE_TIME_TRIAL;
      // Time trial lists all seven levels, including those not yet playable; handleMenuInput
      // refuses these when they are selected.
      cGame::levelListCount = kStoryLevels;
      cGame::difficulty = 0;
      push(MENU_LEVEL_SELECT);
      break;
    case 37:
      cGame::gameMode = GAME_MODE_ARENA;
      if (!cGame::isExtraModeUnlocked()) break;
      cGame::arenaWave = 0;
      cGame::popScreen();
      cGame::startLevelLoading(kArenaLevel);
      break;
    case 47:
    case 48:
      // The topic is the row, 0 for item 47 and 1 for item 48, taken before the cursor is reset
      // below.
      cGame::helpTopic = cursor;
      cGame::pushScreen();
      cGame::setGameState(GS_HELP);
      cGame::menuCursor = 0;
      break;
    case 81:
      if (!cGame::noSaveYet) cGame::confirmBox = true;
      break;
    case 88:
      cGame::savedOption = !cGame::savedOption;
      cGame::stateFrames = 0;
      setSaveByte(kOptionByte, cGame::savedOption ? 0 : 1);
      cGame::saveOrLoad(true);
      break;
    case 94:
      push(MENU_SHOP);
      break;
    case 95:
    case 96:
    case 98:
    case 99:
      openShopCategory(item);
      break;
    case 97:
      // The same condition as in isHidden, checked again here because push puts the cursor on a
      // row without applying the skip rules.
      if (cGame::musicEnabled) openShopCategory(item);
      break;
    case 145:
      cGame::effectsOff = !cGame::effectsOff;
      break;
    case 148:
      cGame::popScreen();
      break;
    case 149:
      cGame::musicEnabled = !cGame::musicEnabled;
      cGame::stateFrames = 0;
      // Switching on has to start something, as stopAll ended what was playing: the main menu gets
      // its music back, while the pause menu only gives a confirm sound, and level music waits for
      // resumePlay.
      if (!cGame::musicEnabled)
        SoundPlayer::stopAll();
      else if (cGame::gameState == GS_MAIN_MENU)
        SoundPlayer::play(SND_MENU_MUSIC, 1);
      else if (cGame::gameState == GS_PAUSE_MENU)
        SoundPlayer::play(SND_MENU_CONFIRM, 1);  // even while sound effects are off
      break;
    case 151:
      cGame::gameMode = kFirstPlayMode;
      cGame::difficulty = 0;
      cGame::startLevelLoading(0);
      break;
    case 155:
      cGame::pushScreen();
      cGame::setSaveFlag(kDirectLinkByte);
      cGame::setGameState(GS_PROMO_LINK);
      PromoHub::openDirectLink();
      break;
    default:
      break;
  }
}

// The indicators of the set cheat flags, all at one place.
void drawCheatLabels(bool withUnlockAll) {
  ASprite* font = SpriteLoading::fontSprite();
  if (!font) return;
  const bool any = cGame::cheatDebug || cGame::cheatNoDamage || (withUnlockAll && cGame::cheatUnlockAll);
  if (!any) return;
  // The palette belongs to the shared font sprite, so it goes back to 0 after the labels;
  // otherwise later text would be drawn in palette 3.
  font->setCurrentPalette(3);
  Graphics* g = cGame::graphics;
  if (cGame::cheatDebug) font->drawStringFlags(g, constant(kDebugLabel), 20, 20, 0, false);
  if (cGame::cheatNoDamage) font->drawStringFlags(g, constant(kNoDamageLabel), 20, 20, 0, false);
  if (withUnlockAll && cGame::cheatUnlockAll)
    font->drawStringFlags(g, constant(kUnlockAllLabel), 20, 20, 0, false);
  font->setCurrentPalette(0);
}

void setFontPalette(int32_t p) {
  if (ASprite* font = SpriteLoading::fontSprite()) font->setCurrentPalette(p);
}

// The box of a level that did not load, over the main menu until the player
// answers it; true while it is shown (the menu takes no input meanwhile).
bool loadFailureBox() {
  if (!cGame::levelLoadFailed) return false;
  cGame::drawFramedText(cGame::getString(cGame::kLoadFailedText), 0, cGame::getString(kLoadFailedBackText),
                        nullptr);
  // The function still returns true in the frame of the answer, so the key that closes the box
  // does not also select or leave something in the menu beneath.
  if (cGame::isKeyPressed(GK_SELECT | GK_SOFT_RIGHT)) {
    cGame::levelLoadFailed = false;
    cGame::stateFrames = 0;
    sfx(SND_MENU_BACK);
  }
  return true;
}

// The records screen's frame of a page arrow or scroll mark; nothing (logged
// once) for an animation without frames.
void drawRecordsArrow(int32_t anim, int32_t x, int32_t y) {
  cSprite* hud = cGame::hudSprite;
  if (!hud) return;
  const int32_t count = hud->getAFrameCount(anim);
  // This also protects the modulo below from a zero count. With 4 frames and stateFrames at 10,
  // frame 2 is drawn.
  if (count <= 0) {
    static bool logged[64] = {};
    if (anim >= 0 && anim < 64 && !logged[anim]) {
      logged[anim] = true;
      Log::print("cGame::updateSubmenu: HUD animation %d has no frames; it is not drawn", anim);
    }
    return;
  }
  hud->paintAFrame(cGame::graphics, anim, int32_t{cGame::stateFrames} % count, x, y, 0, 0, 0);
}

}  // namespace

// ---- the cursor -----------------------------------------------------------------------------

void cGame::moveMenuCursor(int32_t count) {
  // Moves the cursor one row with wrap-around, then past hidden items. An empty menu must stop
  // here, as the count is a divisor.
  if (count <= 0) return;
  int32_t step;
  if (isKeyPressed(GK_DIR_UP))
    step = -1;
  else if (isKeyPressed(GK_DIR_DOWN))
    step = 1;
  else
    return;
  const int32_t menu = menuId;
  // Adding count before the second modulo keeps the result non-negative: from row 0 of 10 going
  // up, -1 % 10 is -1, and (-1 + 10) % 10 gives row 9.
  auto advance = [&](int32_t c) { return ((c + step) % count + count) % count; };
  int32_t cursor = advance(menuCursor);
  for (const SkipRule& r : step < 0 ? kUpRules : kDownRules) {
    if (menu != r.menus[0] && menu != r.menus[1]) continue;
    if (itemAt(menu, cursor) == r.item && isHidden(r.item)) cursor = advance(cursor);
  }
  menuCursor = cursor;
  sfx(SND_MENU_MOVE);
}

// ---- the input -------------------------------------------------------------------------------

void cGame::handleMenuInput(int32_t menu) {
  // While the box is open it takes all input, and this branch returns even when neither soft key
  // is pressed.
  if (confirmBox) {
    if (isKeyPressed(GK_SOFT_RIGHT)) {
      confirmBox = false;
      quitRequest = false;
      stateFrames = 0;
      sfx(SND_MENU_BACK);
    } else if (isKeyPressed(GK_SOFT_LEFT)) {
      sfx(SND_MENU_CONFIRM);
      // The box is closed before the action runs, so the screen that the action leads to does not
      // start with it still open.
      confirmBox = false;
      runConfirmed(itemAt(menu, menuCursor));
    }
    return;
  }
  if (isKeyPressed(GK_SOFT_RIGHT)) {
    if (menu == MENU_PAUSE) {
      resumePlay();
      sfx(SND_MENU_BACK);
    } else if (menu == MENU_LEVEL_SELECT || (menu >= MENU_DIFFICULTY && menu <= MENU_RESTART)) {
      popScreen();
      // The save data may have been reset in the options, which can change which main menu
      // applies, so the choice is made anew after the pop instead of returning to the earlier one.
      if (menu == MENU_OPTIONS) menuId = mainMenuChoice();
      if (menu == MENU_SHOP) menuId = MENU_EXTRAS;
      sfx(SND_MENU_BACK);
    }
    levelListTop = 0;
    return;
  }
  if (!isKeyPressed(GK_SELECT)) return;
  if (menu == MENU_LEVEL_SELECT) {
    // The row is the level index, copied before the pops so that nothing they do to menuCursor can
    // change it.
    const int32_t l = menuCursor;
    // In time trial a level must have been completed: row 2 needs byte 94 to be set. The story
    // list needs no test, because chooseDifficulty already limited its length.
    if (gameMode != GAME_MODE_TIME_TRIAL || saveByte(kLevelDoneByte + l) != 0 || cheatUnlockAll) {
      // Two screens are left: the level list and the menu it was opened from, MENU_DIFFICULTY for
      // the story or MENU_EXTRAS for time trial.
      popScreen();
      popScreen();
      startLevelLoading(l);
    }
    return;
  }
  const int32_t item = itemAt(menu, menuCursor);
  // Items 149 and 24 switch sound itself and choose their own sound in runItem.
  if (item != 149 && item != 24) sfx(SND_MENU_CONFIRM);
  runItem(item);
}

// ---- the frame handlers ------------------------------------------------------------------------

void cGame::updateMainMenu() {
  // One frame of the main menu and its nested menus. Painting comes before the input, so a change
  // made by a key shows in the next frame.
  if (checkCheatCode() == 0) cheatUnlockAll = !cheatUnlockAll;
  Graphics* g = graphics;
  if (!nullCheck(g)) return;
  g->setClip(0, 0, kW, kH);
  drawDimmedBackdrop();
  if (cSprite* hud = hudSprite) hud->paintAFrame(g, kMenuOverlayAnim, 0, 0, 0, 0, 0, 0);
  setFontPalette(0);
  paintMenu(menuId, screenWidth / 2);
  setFontPalette(0);
  // Leaving here skips the cursor, the cheat labels and the input for as long as the failure box
  // is up.
  if (loadFailureBox()) return;
  // The cursor stays still while the box is open, because the accepted action is looked up from
  // it. Otherwise the level list moves by levelListCount, since its table entry holds a single id
  // and itemCount would return 1.
  if (confirmBox)
    drawConfirmBox();
  else
    moveMenuCursor(menuId == MENU_LEVEL_SELECT ? int32_t{levelListCount} : itemCount(menuId));
  drawCheatLabels(true);
  handleMenuInput(menuId);
}

void cGame::updatePauseMenu() {
  switch (checkCheatCode()) {
    case 0:
      cheatUnlockAll = !cheatUnlockAll;
      break;
    case 1:
      cheatNoDamage = !cheatNoDamage;
      // Turning no-damage on or off always clears the debug flag, whereas code 2 leaves no-damage
      // as it is.
      cheatDebug = false;
      break;
    case 2:
      cheatDebug = !cheatDebug;
      break;
    case 4:
      // The credits leave the level for good: it is reset first, as the
      // leave item does, so that its actors do not survive into the next.
      resetLevel();
      cheatSkipCredits = true;
      updateCredits();
      break;
    default:
      break;
  }
  Graphics* g = graphics;
  if (!nullCheck(g)) return;
  g->setClip(0, 0, kW, kH);
  g->setColor(0);
  g->fillRect(0, 0, kW, kH);
  setFontPalette(0);
  paintMenu(menuId, kW / 2);
  if (isAnyKeyPressed()) stateFrames = 0;
  // As in the main menu, the cursor must keep pointing at the item in question until the box is
  // answered.
  if (confirmBox)
    drawConfirmBox();
  else
    moveMenuCursor(itemCount(menuId));
  drawCheatLabels(false);
  handleMenuInput(menuId);
}

// ---- the records screen -------------------------------------------------------------------------

void cGame::updateSubmenu() {
  Graphics* g = graphics;
  if (!nullCheck(g)) return;
  g->setClip(0, 0, kW, kH);
  if (Image* back = menuBackground) g->drawImage(back, 0, 0, 0);
  cSprite* hud = hudSprite;
  if (hud) hud->paintAFrame(g, kMenuOverlayAnim, 0, 0, 0, 0, 0, 0);
  const int32_t page = recordsPage;
  const int32_t cursor = menuCursor;
  ASprite* font = SpriteLoading::fontSprite();
  if (font) {
    font->setCurrentPalette(1);
    font->drawStringFlags(g, getString(5), kW / 2, 10, 0x11, false);
    font->setCurrentPalette(0);
    // Pages 0 to 2 are the difficulties, texts 30 to 32; page 3 is time trial and page 4 the
    // arena.
    String* subtitle = getString(page == 3 ? 36 : page == 4 ? 37 : 30 + page);
    if (subtitle) font->drawStringLines(g, subtitle, kW / 2, 72, 0x11, 0, subtitle->length());
  }
  drawRecordsArrow(15, kW / 2 - 105, 70);
  drawRecordsArrow(16, kW / 2 + 105, 70);
  if (font && page <= 3) {
    for (int32_t i = 0; i < 7; ++i) {
      // Rows are 64 pixels apart, the first 194 above the middle of the screen.
      const int32_t y = kH / 2 - 194 + 64 * i;
      StringBuffer* b = newObject<StringBuffer>();
      if (!b) break;
      b->append(getMenuItemText(MENU_LEVEL_SELECT, 0));
      b->append(constant(5));
      b->append(i + cursor + 1);
      font->drawStringFlags(g, b->toString(), 18, y, 0x14, false);
      // The best values are two-byte entries from byte 36, seven per page. Page 1, first row,
      // cursor 0 reads 2 * (7 + 18) = 50; the last row of page 3 reads byte 90, just below the
      // level-done bytes at 92.
      const int32_t best = getShortLE(saveData, 2 * (7 * page + cursor + i + 18));
      font->drawStringFlags(g, formatNumber(best), kW - 18, y, 0x18, false);
    }
    if (cursor > 0) drawRecordsArrow(17, kW / 2, 36);
    if (cursor < 0) drawRecordsArrow(18, kW / 2, 499);
  } else if (font) {
    font->drawStringFlags(g, getString(74), 3, 150, 0x14, false);
    const int32_t time = getShortLE(saveData, kArenaTimeShort);
    StringBuffer* b = newObject<StringBuffer>();
    if (b) {
      // The time is split by 60: a stored 125 gives 2 and 5, and a remainder below ten gets
      // constant 19 in front of it.
      b->append(time / 60);
      b->append(constant(167));
      if (time % 60 < 10) b->append(constant(19));
      b->append(time % 60);
      font->drawStringFlags(g, b->toString(), kW - 3, 150, 0x18, false);
    }
    font->drawStringFlags(g, getString(71), 3, 214, 0x14, false);
    StringBuffer* w = newObject<StringBuffer>();
    if (w) {
      w->append(constant(1));
      w->append(getShortLE(saveData, kArenaWaveShort));
      font->drawStringFlags(g, w->toString(), kW - 3, 214, 0x18, false);
    }
  }
  drawSoftKeys(getString(18), nullptr, true, false);
  // The five pages wrap in both directions, from 4 to 0 and from 0 to 4.
  if (isKeyPressed(GK_DIR_RIGHT)) recordsPage = recordsPage == 4 ? 0 : recordsPage + 1;
  if (isKeyPressed(GK_DIR_LEFT)) recordsPage = recordsPage == 0 ? 4 : recordsPage - 1;
  if (isKeyPressed(GK_SOFT_RIGHT)) popScreen();
  if (recordsPage <= 3) {
    if (isKeyPressed(GK_DIR_UP) && menuCursor >= 1) menuCursor = menuCursor - 1;
    if (isKeyPressed(GK_DIR_DOWN) && menuCursor < 0) menuCursor = menuCursor + 1;
  }
}
