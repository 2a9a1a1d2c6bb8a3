/*
 * Keeps one table that pairs the spelling of each listed constant with its value, and searches it
 * in both directions. stateName goes from a number to a name and looks only at game states, while
 * lookup goes from a name of any group to its number. Both scan linearly from the start, and the
 * table is constant, so no set-up call is needed.
 */
#include "game/flow/GameConstants.h"

namespace gameconstants {
namespace {

// Takes the text and the value from the same token, so a name in the table cannot drift from its
// constant.
#define KM_NAMED(c) \
  { #c, c }

// A constant missing from this list is unknown to both searches, even though code can still use
// it.
constexpr Named kNamed[] = {
    KM_NAMED(GS_BOOT),
    KM_NAMED(GS_LOADING),
    KM_NAMED(GS_MAIN_MENU),
    KM_NAMED(GS_SUBMENU),
    KM_NAMED(GS_HELP),
    KM_NAMED(GS_CREDITS),
    KM_NAMED(GS_PROMO),
    KM_NAMED(GS_PLAY),
    KM_NAMED(GS_LEVEL_LOADING),
    KM_NAMED(GS_EXIT),
    KM_NAMED(GS_LEVEL_FAILED),
    KM_NAMED(GS_LEVEL_FAILED_ALT),
    KM_NAMED(GS_PAUSE_MENU),
    KM_NAMED(GS_LEVEL_RESULTS),
    KM_NAMED(GS_TITLE),
    KM_NAMED(GS_CREDITS_ALT),
    KM_NAMED(GS_DIALOGUE),
    KM_NAMED(GS_SOUND_QUESTION),
    KM_NAMED(GS_INTERSTITIAL),
    KM_NAMED(GS_SOUND_LOADING),
    KM_NAMED(GS_NOTICE),
    KM_NAMED(GS_SHOP),
    KM_NAMED(GS_SHOP_LOADING),
    KM_NAMED(GS_PROMO_LINK),
    KM_NAMED(GS_MENU_LOADING),

    KM_NAMED(GK_0),
    KM_NAMED(GK_1),
    KM_NAMED(GK_2),
    KM_NAMED(GK_3),
    KM_NAMED(GK_4),
    KM_NAMED(GK_5),
    KM_NAMED(GK_6),
    KM_NAMED(GK_7),
    KM_NAMED(GK_8),
    KM_NAMED(GK_9),
    KM_NAMED(GK_POUND),
    KM_NAMED(GK_STAR),
    KM_NAMED(GK_LEFT),
    KM_NAMED(GK_RIGHT),
    KM_NAMED(GK_UP),
    KM_NAMED(GK_DOWN),
    KM_NAMED(GK_FIRE),
    KM_NAMED(GK_SOFT_RIGHT),
    KM_NAMED(GK_SOFT_LEFT),
    KM_NAMED(GK_DIR_LEFT),
    KM_NAMED(GK_DIR_RIGHT),
    KM_NAMED(GK_DIR_UP),
    KM_NAMED(GK_DIR_DOWN),
    KM_NAMED(GK_ACTION),
    KM_NAMED(GK_SELECT),

    KM_NAMED(KEY_CODE_UP),
    KM_NAMED(KEY_CODE_DOWN),
    KM_NAMED(KEY_CODE_LEFT),
    KM_NAMED(KEY_CODE_RIGHT),
    KM_NAMED(KEY_CODE_FIRE),
    KM_NAMED(KEY_CODE_SOFT_LEFT),
    KM_NAMED(KEY_CODE_SOFT_RIGHT),

    KM_NAMED(MENU_MAIN_FIRST),
    KM_NAMED(MENU_PAUSE),
    KM_NAMED(MENU_LEVEL_SELECT),
    KM_NAMED(MENU_MAIN),
    KM_NAMED(MENU_DIFFICULTY),
    KM_NAMED(MENU_OPTIONS),
    KM_NAMED(MENU_OPTIONS_INGAME),
    KM_NAMED(MENU_HELP),
    KM_NAMED(MENU_EXTRAS),
    KM_NAMED(MENU_SHOP),
    KM_NAMED(MENU_RESTART),

    KM_NAMED(SND_MENU_MUSIC),
    KM_NAMED(SND_SCROLL_MUSIC),
    KM_NAMED(SND_LEVEL_FAILED),
    KM_NAMED(SND_LEVEL_COMPLETE),
    KM_NAMED(SND_MENU_MOVE),
    KM_NAMED(SND_MENU_CONFIRM),
    KM_NAMED(SND_MENU_BACK),
    KM_NAMED(GAME_MODE_TIME_TRIAL),
    KM_NAMED(GAME_MODE_ARENA),

    KM_NAMED(CAM_FOLLOW),
    KM_NAMED(CAM_SNAP),
    KM_NAMED(CAM_HOLD),
    KM_NAMED(CAM_PRIORITY_HERO),
    KM_NAMED(CAM_PRIORITY_ACTOR),
    KM_NAMED(CAM_UPDATE_FRAME),
    KM_NAMED(CAM_UPDATE_SNAP),
};

#undef KM_NAMED

}  // namespace

// The prefix test is needed because the groups share numbers: 8 is GS_PLAY, but also GK_3 and
// MENU_EXTRAS. The returned pointer is a null-terminated string literal, so it stays valid and
// must not be freed. A value such as 3, which only other groups use, gives null.
const char* stateName(int32_t state) {
  for (const Named& n : kNamed)
    if (n.value == state && n.name.substr(0, 3) == "GS_") return n.name.data();
  return nullptr;
}

const Named* all(int* count) {
  *count = static_cast<int>(sizeof kNamed / sizeof kNamed[0]);
  return kNamed;
}

// The match is exact and case-sensitive; on failure *value is left untouched.
bool lookup(std::string_view name, int32_t* value) {
  for (const Named& n : kNamed)
    if (n.name == name) {
      *value = n.value;
      return true;
    }
  return false;
}

}  // namespace gameconstants
