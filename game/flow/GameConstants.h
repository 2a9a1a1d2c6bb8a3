// The game's named numbers: the game states, the key bits, the menu ids and
// the sound ids that the flow names. (The layout constants that follow the
// screen size live in DEF; the actor types in ActorType_2010.)
#pragma once

#include <cstdint>
#include <string_view>

// ---- game states: the value of cGame::gameState ----------------------------------------
inline constexpr int32_t GS_BOOT = 0;
inline constexpr int32_t GS_LOADING = 1;
inline constexpr int32_t GS_MAIN_MENU = 2;
inline constexpr int32_t GS_SUBMENU = 4;
inline constexpr int32_t GS_HELP = 5;
inline constexpr int32_t GS_CREDITS = 6;
inline constexpr int32_t GS_PROMO = 7;
inline constexpr int32_t GS_PLAY = 8;
inline constexpr int32_t GS_LEVEL_LOADING = 9;
inline constexpr int32_t GS_EXIT = 11;
inline constexpr int32_t GS_LEVEL_FAILED = 12;
inline constexpr int32_t GS_LEVEL_FAILED_ALT = 13;
inline constexpr int32_t GS_PAUSE_MENU = 14;
inline constexpr int32_t GS_LEVEL_RESULTS = 15;
inline constexpr int32_t GS_TITLE = 16;
inline constexpr int32_t GS_CREDITS_ALT = 18;
inline constexpr int32_t GS_DIALOGUE = 19;
inline constexpr int32_t GS_SOUND_QUESTION = 21;
inline constexpr int32_t GS_INTERSTITIAL = 22;
inline constexpr int32_t GS_SOUND_LOADING = 24;
inline constexpr int32_t GS_NOTICE = 25;
inline constexpr int32_t GS_SHOP = 31;
inline constexpr int32_t GS_SHOP_LOADING = 32;
inline constexpr int32_t GS_PROMO_LINK = 33;
inline constexpr int32_t GS_MENU_LOADING = 40;

// ---- key bits: cGame::getKeyMask of a MIDP key code ---------------------------------------
inline constexpr int32_t GK_0 = 0x1;
inline constexpr int32_t GK_1 = 0x2;
inline constexpr int32_t GK_2 = 0x4;
inline constexpr int32_t GK_3 = 0x8;
inline constexpr int32_t GK_4 = 0x10;
inline constexpr int32_t GK_5 = 0x20;
inline constexpr int32_t GK_6 = 0x40;
inline constexpr int32_t GK_7 = 0x80;
inline constexpr int32_t GK_8 = 0x100;
inline constexpr int32_t GK_9 = 0x200;
inline constexpr int32_t GK_POUND = 0x400;
inline constexpr int32_t GK_STAR = 0x800;
inline constexpr int32_t GK_LEFT = 0x1000;
inline constexpr int32_t GK_RIGHT = 0x2000;
inline constexpr int32_t GK_UP = 0x4000;
inline constexpr int32_t GK_DOWN = 0x8000;
inline constexpr int32_t GK_FIRE = 0x10000;
inline constexpr int32_t GK_SOFT_RIGHT = 0x20000;
inline constexpr int32_t GK_SOFT_LEFT = 0x40000;
// Combined masks.
inline constexpr int32_t GK_DIR_LEFT = 0x1010;   // left or '4'
inline constexpr int32_t GK_DIR_RIGHT = 0x2040;  // right or '6'
inline constexpr int32_t GK_DIR_UP = 0x4004;     // up or '2'
inline constexpr int32_t GK_DIR_DOWN = 0x8100;   // down or '8'
inline constexpr int32_t GK_ACTION = 0x10020;    // fire or '5'
inline constexpr int32_t GK_SELECT = 0x50020;    // fire, '5' or the left soft key

// ---- MIDP key codes the game's keys arrive with ---------------------------------------------
inline constexpr int32_t KEY_CODE_UP = -1;
inline constexpr int32_t KEY_CODE_DOWN = -2;
inline constexpr int32_t KEY_CODE_LEFT = -3;
inline constexpr int32_t KEY_CODE_RIGHT = -4;
inline constexpr int32_t KEY_CODE_FIRE = -5;
inline constexpr int32_t KEY_CODE_SOFT_LEFT = -6;
inline constexpr int32_t KEY_CODE_SOFT_RIGHT = -7;

// ---- menu ids: the value of cGame::menuId ---------------------------------------------------
inline constexpr int32_t MENU_MAIN_FIRST = 0;
inline constexpr int32_t MENU_PAUSE = 1;
inline constexpr int32_t MENU_LEVEL_SELECT = 2;
inline constexpr int32_t MENU_MAIN = 3;
inline constexpr int32_t MENU_DIFFICULTY = 4;
inline constexpr int32_t MENU_OPTIONS = 5;
inline constexpr int32_t MENU_OPTIONS_INGAME = 6;
inline constexpr int32_t MENU_HELP = 7;
inline constexpr int32_t MENU_EXTRAS = 8;
inline constexpr int32_t MENU_SHOP = 9;
inline constexpr int32_t MENU_RESTART = 10;

// ---- sound ids ---------------------------------------------------------------------------------
inline constexpr int32_t SND_MENU_MUSIC = 0;
inline constexpr int32_t SND_SCROLL_MUSIC = 12;
inline constexpr int32_t SND_LEVEL_FAILED = 13;
inline constexpr int32_t SND_LEVEL_COMPLETE = 14;
inline constexpr int32_t SND_MENU_MOVE = 37;
inline constexpr int32_t SND_MENU_CONFIRM = 56;
inline constexpr int32_t SND_MENU_BACK = 57;

// ---- the camera: request modes, priorities, update flags ----------------------------------
inline constexpr int32_t CAM_FOLLOW = 0;
inline constexpr int32_t CAM_SNAP = 1;
inline constexpr int32_t CAM_HOLD = 2;
inline constexpr int32_t CAM_PRIORITY_HERO = 0;
inline constexpr int32_t CAM_PRIORITY_ACTOR = 1;
inline constexpr int32_t CAM_UPDATE_FRAME = 1;
inline constexpr int32_t CAM_UPDATE_SNAP = 2;

// ---- game modes: the value of cGame::gameMode ------------------------------------------------
inline constexpr int32_t GAME_MODE_TIME_TRIAL = 1;
inline constexpr int32_t GAME_MODE_ARENA = 2;

namespace gameconstants {

// The constant's name of a game state ("GS_PLAY"), or null for a number
// without one.
const char* stateName(int32_t state);

struct Named {
  std::string_view name;
  int32_t value;
};
// The value of `name`; false when there is no such constant.
bool lookup(std::string_view name, int32_t* value);

}  // namespace gameconstants
