// CTouch's layouts and steps per game state: the layout runs in the frame in
// which the game enters the state and enables the zones the screen shows;
// the step runs every frame of the state and feeds the stylus through them.
// The menu steps lay out one item rectangle per menu row and move the
// cursor to the touched row; the play step keeps the soft keys, the up
// zone's key and the action zone right and runs the joystick.
#include <algorithm>

#include "game/flow/CTouch.h"
#include "game/flow/GameConstants.h"
#include "game/promo/PromoHub.h"
#include "engine/sprite/ASprite.h"
#include "engine/sprite/cSprite.h"
#include "game/actors/cActor.h"
#include "game/flow/SaveData.h"
#include "game/flow/cGame.h"
#include "runtime/core/Array.h"

namespace {

constexpr int32_t kAutoScrollKind = 2;  // cGame::levelKinds
constexpr int32_t kPauseOnlyLevel = 7;  // the final level: only the pause zone
constexpr int32_t kLoadingTapFrame = 88;
constexpr int32_t kLeftSoftKey = -6, kRightSoftKey = -7;
constexpr int32_t kMoreGamesItem = 28, kDirectLinkItem = 155;
constexpr int32_t kSideButtonItems = 3;  // help, credits and quit: the side buttons

struct Zone {
  int32_t zone, x, y, w, h;
};
constexpr Zone kCorners[] = {
    {1, 0, 0, 90, 65}, {3, 710, 0, 90, 65}, {7, 0, 365, 90, 65}, {9, 710, 365, 90, 65}};
constexpr Zone kActionZone{5, 590, 352, 105, 105};
constexpr Zone kUpZone{12, 655, 220, 105, 105};
constexpr Zone kWholeScreen{5, 0, 0, 800, 480};
constexpr Zone kPauseZone{14, 700, 0, 100, 100};
constexpr Zone kSkipZone{15, 620, 430, 180, 50};
constexpr Zone kJoystickPad{CTouch::JOYSTICK_BUTTON, -13, 223, 274, 274};

void hold(const Zone& z) { CTouch::setZone(z.zone, z.x, z.y, z.w, z.h, CTouch::ZONE_HOLD); }

// A zone that a step sets again every frame: its rectangle and mode, and
// enabled when it was off. A zone the stylus holds stays pressed: enabling
// it afresh each frame would press its key again every frame.
void keep(const Zone& z, int32_t mode) {
  if (!CTouch::isZoneEnabled(z.zone)) {
    CTouch::setZone(z.zone, z.x, z.y, z.w, z.h, mode);
    return;
  }
  CTouch::setZoneRect(z.zone, z.x, z.y, z.w, z.h);
  CTouch::setZoneField(z.zone, CTouch::kZoneMode, mode);
}

int32_t itemCountOf(int32_t menu) {
  ObjectArray* menus = cGame::menus;
  if (!menus || menu < 0 || menu >= menus->length) return 0;
  IntArray* items = static_cast<IntArray*>(ObjectArray::get(menus, menu));
  return items ? items->length : 0;
}

int32_t itemOf(int32_t menu, int32_t index) {
  ObjectArray* menus = cGame::menus;
  if (!menus || menu < 0 || menu >= menus->length) return -1;
  IntArray* items = static_cast<IntArray*>(ObjectArray::get(menus, menu));
  return items && index >= 0 && index < items->length ? IntArray::get(items, index) : -1;
}

bool isMainMenu(int32_t menu) { return menu == MENU_MAIN_FIRST || menu == MENU_MAIN; }

bool isAutoScrollLevel() {
  IntArray* kinds = cGame::levelKinds;
  return kinds && IntArray::get(kinds, cGame::level) == kAutoScrollKind;
}

bool promotionShown() { return PromoHub::dataReady && PromoHub::countAvailable() > 0; }

bool saveShowsProgress() {
  ByteArray* save = cGame::saveData;
  return save && (ByteArray::get(save, SaveData::kNextLevel) > 0 ||
                  ByteArray::get(save, SaveData::kStoryDone0) > 0);
}

}  // namespace

void CTouch::setSoftKeys(bool left, bool right) {
  setZoneField(kZoneLeftSoft, kZoneKey, kLeftSoftKey);
  setZoneField(kZoneRightSoft, kZoneKey, kRightSoftKey);
  leftSoftVisible = left;
  rightSoftVisible = right;
}

void CTouch::setCornerZones() {
  for (const Zone& z : kCorners) keep(z, ZONE_TAP);
}

void CTouch::disableCornerZones() {
  for (const Zone& z : kCorners) disableZone(z.zone);
}

bool CTouch::runLayout(int32_t state) {
  switch (state) {
    case GS_MAIN_MENU:
      cGame::levelListTop = 0;
      setSoftKeys(false, false);
      layoutMenu = -1;
      rowCount = -1;
      promoRow = -1;
      for (int32_t i = 0; i < kLockCount; ++i) setLock(i, false);
      return true;
    case GS_SUBMENU:
    case GS_LEVEL_FAILED:
      setSoftKeys(false, false);
      return true;
    case GS_HELP:
      setSoftKeys(false, false);
      hold({4, 296, 405, 74, 74});
      hold({6, 450, 405, 74, 74});
      setLock(kLockHelp, true);
      return true;
    case GS_CREDITS:
      setSoftKeys(false, false);
      hold({8, 350, 380, 100, 100});
      setLock(kLockCredits, true);
      return true;
    case GS_PROMO:
      setSoftKeys(false, true);
      setLock(kLockPromo, true);
      return true;
    case GS_PLAY:
      playLayout();
      return true;
    case GS_LEVEL_LOADING:
      setLock(kLockTitle, true);
      return true;
    case GS_PAUSE_MENU:
      setSoftKeys(false, false);
      layoutMenu = -1;
      rowCount = -1;
      return true;
    case GS_LEVEL_RESULTS:
    case GS_SOUND_QUESTION:
      setSoftKeys(true, true);
      return true;
    case GS_TITLE:
      hold(kWholeScreen);
      setLock(kLockTitle, true);
      return true;
    case GS_DIALOGUE:
      if (cGame::dialogueKind == 1) {
        hold({8, 350, 251, 100, 70});
        hold({2, 350, 159, 100, 70});
        hold({5, 510, 190, 100, 100});
      } else {
        setSoftKeys(true, true);
      }
      return true;
    case GS_INTERSTITIAL:
      setSoftKeys(true, false);
      hold({8, 350, 380, 100, 100});
      setLock(kLockCredits, true);
      return true;
    case GS_NOTICE:
      setSoftKeys(false, false);
      setLock(kLockPromo, false);
      return true;
    case GS_SHOP: {
      setSoftKeys(false, false);
      const int32_t category = cGame::shopCategory;
      const bool sideways = category == 0 || category == 1 || category == 4 || category == 3;
      const bool upDown = category == 2 || category == 3;
      if (sideways) {
        hold({4, 0, 190, 100, 100});
        hold({6, 700, 190, 100, 100});
      }
      if (upDown) {
        hold({2, 350, 50, 100, 100});
        hold({8, 350, 332, 100, 100});
      }
      return true;
    }
    default:
      return false;
  }
}

void CTouch::runStep(int32_t state) {
  switch (state) {
    case GS_MAIN_MENU:
      mainMenuStep();
      return;
    case GS_PAUSE_MENU:
      pauseMenuStep();
      return;
    case GS_PLAY:
      playStep();
      return;
    case GS_SUBMENU:
    case GS_CREDITS:
    case GS_LEVEL_FAILED:
    case GS_LEVEL_RESULTS:
    case GS_DIALOGUE:
    case GS_SOUND_QUESTION:
    case GS_INTERSTITIAL:
      processZones(pointerX, pointerY);
      followSoftKeyLabels();
      return;
    case GS_HELP:
    case GS_NOTICE:
      processZones(pointerX, pointerY);
      followSoftKeyLabels();
      handlePageArrows();
      return;
    case GS_PROMO:
      if (isLocked(kLockPromo)) {
        leftSoftVisible = false;
        rightSoftVisible = true;
      }
      placeSoftKeyZones();
      processZones(pointerX, pointerY);
      handlePageArrows();
      return;
    case GS_LEVEL_LOADING:
      if (cGame::stateFrames >= kLoadingTapFrame) keep(kWholeScreen, ZONE_HOLD);
      else disableZone(kWholeScreen.zone);
      processZones(pointerX, pointerY);
      return;
    case GS_TITLE:
      processZones(pointerX, pointerY);
      return;
    case GS_SHOP:
      cornerKeys = true;
      setCornerZones();
      processZones(pointerX, pointerY);
      followSoftKeyLabels();
      return;
    default:
      return;
  }
}

// ---- play ----------------------------------------------------------------------------------------

void CTouch::playLayout() {
  setSoftKeys(false, true);
  if (cGame::level != kPauseOnlyLevel) {
    hold(kUpZone);
    setZoneField(kZoneUp, kZoneKey, '2');
    hold(kActionZone);
    joystickEnabled = false;
    joystickFourWay = false;
    joystickDirection = -1;
    joystickHeldKey = -1;
    setButton(kJoystickPad.zone, kJoystickPad.x, kJoystickPad.y, kJoystickPad.w, kJoystickPad.h);
    joystickEnabled = true;
    joystickFourWay = isAutoScrollLevel();
  }
  setLock(kLockPlay, true);
  setLock(kLockCredits, false);
  setLock(kLockHelp, false);
}

void CTouch::playStep() {
  const bool autoScroll = isAutoScrollLevel();
  // The soft keys: skip while a skippable scene runs (not on auto-scroll
  // levels), else pause; the pause zone sits in the top-right corner. The
  // skippable flag alone is not enough: it stays set from start-up until a
  // scene ends, and the pause button is painted whenever no skippable scene
  // runs, so it must answer then.
  const bool sceneRuns = cGame::cutsceneSkippable != 0 && cGame::isCutsceneActive();
  const bool skip = sceneRuns && !autoScroll;
  leftSoftVisible = !skip;
  rightSoftVisible = skip;
  placeSoftKeyZones();
  setZoneRect(kPauseZone.zone, kPauseZone.x, kPauseZone.y, kPauseZone.w, kPauseZone.h);
  setZoneRect(kSkipZone.zone, kSkipZone.x, kSkipZone.y, kSkipZone.w, kSkipZone.h);

  // The up zone's key follows the hero's facing and animation. Without a
  // hero (a level without its record) the zone keeps its key.
  if (cActor* hero = cGame::player) {
    const int32_t anim = hero->anim;
    int32_t key;
    if (hero->facing) {
      key = (anim == 4 || anim == 5 || anim == 71 || anim == 157) ? '3' : '1';
    } else if (autoScroll) {
      key = '2';
    } else {
      key = (anim == 4 || anim == 5 || anim == 71) ? '1' : '3';
    }
    const int32_t old = zoneField(kZoneUp, kZoneKey);
    setZoneField(kZoneUp, kZoneKey, key);
    upKey = key;
    if (key != old) {
      if (old == '1') cGame::consumeKeys(GK_1);
      else if (old == '3') cGame::consumeKeys(GK_3);
      else if (old == '2') cGame::consumeKeys(GK_DIR_UP);
    }
  }

  // The action zone: away while a skippable scene runs; the final level
  // has none.
  if (sceneRuns) disableZone(kActionZone.zone);
  else if (cGame::level != kPauseOnlyLevel) keep(kActionZone, ZONE_HOLD);

  processZones(pointerX, pointerY);
  hitItems(pointerX, pointerY);
  updateButtons(pointerX, pointerY);
  updateJoystick();
}

// ---- the menus --------------------------------------------------------------------------------

void CTouch::pauseMenuStep() {
  const int32_t menu = cGame::menuId;
  if (layoutMenu < 0 || layoutMenu != menu) {
    clearItems();
    layoutMenu = menu;
    rowCount = menu == MENU_LEVEL_SELECT ? int32_t{cGame::levelListCount} : itemCountOf(menu);
    const int32_t items = itemCountOf(layoutMenu);
    const bool ingame = menu == MENU_OPTIONS_INGAME;
    cSprite* ui = cGame::uiSprite;
    ASprite* sprite = ui ? ui->sprite : nullptr;
    for (int32_t i = 0; i < rowCount && items > 0; ++i) {
      const int32_t f = 6 / items + i + (ingame ? 1 : 0);
      const int32_t e = sprite ? sprite->getFrameHeight(f) : 0;
      const int32_t m = sprite ? sprite->getFModuleY(f, 0) : 0;
      const int32_t y = m + e / 2 + 170 + 15 * i - (e + 26) / 2 + (ingame ? 0 : 30);
      addItemRect(200, y, 400, e + 26, '5');
      cornerKeys = true;
      setCornerZones();
    }
  }
  processZones(pointerX, pointerY);
  if (!cGame::confirmBox) {
    const int32_t r = hitItems(pointerX, pointerY);
    if (r >= 0 && r != cGame::menuCursor) {
      cGame::menuCursor = r;
      cGame::stateFrames = 0;
      resetPointer();
    }
  }
  followSoftKeyLabels();
}

void CTouch::mainMenuStep() {
  if (layoutMenu == MENU_LEVEL_SELECT) {
    cornerKeys = true;
    setCornerZones();
  } else if (cornerKeys) {
    disableCornerZones();
  }

  const int32_t menu = cGame::menuId;
  const bool main = isMainMenu(menu);
  const bool promotion = main && promotionShown();
  const bool link = cGame::directLinkAvailable;
  const bool progress = saveShowsProgress();
  if (layoutMenu < 0 || layoutMenu != menu) {
    clearItems();
    layoutMenu = menu;
    int32_t rows = menu == MENU_LEVEL_SELECT ? int32_t{cGame::levelListCount} : itemCountOf(menu);
    if (main) rows -= kSideButtonItems;
    rowCount = rows;
    if (main && !(promotion && link)) {
      for (int32_t i = 0; i < rows; ++i) {
        const int32_t item = itemOf(menu, i);
        if (!promotion && item == kMoreGamesItem) promoRow = i;
        if (!link && item == kDirectLinkItem) {
          linkRow = i;
          break;
        }
      }
    }
    int32_t g = 291 - 32 * rows;
    if (main) g += (link ? 10 : 0) + (promotion ? 10 : 17);
    if (rows > 0) {
      if (menu == MENU_LEVEL_SELECT) {
        const bool trial = cGame::gameMode == 1;
        const int32_t n = trial ? 1 : std::min<int32_t>(cGame::levelListCount, 3);
        const int32_t b = (3 - n) * 88 / 2;
        addItemRows(n, 115, b + (trial ? 91 : 111), 570, 68, 0, 88, '5');
      } else {
        if ((menu == MENU_OPTIONS || menu == MENU_OPTIONS_INGAME) && cGame::noSaveYet) --rows;
        if (menu == MENU_MAIN_FIRST && progress) --rows;
        if (main && !promotion) --rows;
        if (main && !link) --rows;
        rowCount = rows;
        addItemRows(rows, 145, g - 25, 509, 50, 0, 64, '5');
      }
    }
  }

  processZones(pointerX, pointerY);
  if (!cGame::confirmBox) {
    const int32_t h = hitItems(pointerX, pointerY);
    if (h >= 0) {
      // The h-th shown item: the rows leave out the first item of the first
      // main menu with progress, and the more-games and direct-link items
      // that are not offered.
      const int32_t shownMenu = layoutMenu;
      const bool shownMain = isMainMenu(shownMenu);
      int32_t index = h;
      if (shownMenu != MENU_LEVEL_SELECT) {
        int32_t seen = -1;
        const int32_t items = itemCountOf(shownMenu);
        for (index = 0; index < items; ++index) {
          const bool hidden = (shownMenu == MENU_MAIN_FIRST && progress && index == 0) ||
                              (shownMain && !promotion && index == promoRow) ||
                              (shownMain && !link && index == linkRow);
          if (!hidden && ++seen == h) break;
        }
      }
      cGame::menuCursor = index + cGame::levelListTop;
      resetPointer();
    }
  }
  followSoftKeyLabels();
}
