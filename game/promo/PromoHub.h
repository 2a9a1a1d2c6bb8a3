// PromoHub: the promotion screen (runtime class 138, static state only),
// which the main menus, the notice screen and the credits open, and whose
// stylus controls CTouch hit-tests.
//
// Until the screen's resource file, its painting and its touch zones are
// built, its operations are recorded stand-ins (each records its call and
// its arguments, "PromoHub::<name> ...") that answer as the screen does
// when the archive holds no promotion file: no text sets, no slot, so
//
//   dataReady          clear (no slot was found)
//   countAvailable()   0
//   availability()     -1 (0 only with dataReady and countAvailable() > 0)
//   resolveDirectLink  false (no direct link)
//   open(caption, i)   resets the touch fields and the direct-link mode,
//                      then finds no text set i: nothing opens, currentItem -1
//   openDirectLink()   sets directLinkMode; without a direct link nothing else
//   hitTest(x, y)      0 (the screen is not open)
//   update(action)     true: the screen closes at once
//   paint(g)           draws nothing
//
// Tests change what the data would decide through the statics (dataReady,
// isOpen, screenState, ...) and standInAnswers() (the slot count, the
// direct link, the zone under a point of an open screen);
// resetStandInAnswers() restores the answers of a missing file.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "game/flow/GameWords.h"

class Object;
class String;
class javax_microedition_lcdui_Graphics;

struct PromoHub : PromoHubStatics {
  // Action codes (keys, touch and commands give the same numbers).
  static constexpr int32_t kActionNone = 0;
  static constexpr int32_t kActionUp = 21;
  static constexpr int32_t kActionDown = 32;
  static constexpr int32_t kActionPreviousPage = 23;
  static constexpr int32_t kActionNextPage = 24;
  static constexpr int32_t kActionSelect = 25;
  static constexpr int32_t kActionBack = 26;
  static constexpr int32_t kActionLink = 27;

  // Sets the screen up for a width x height layout; listener is always null
  // in this game.
  static void initialize(Object* midlet, Object* canvas, int32_t width, int32_t height,
                         Object* listener);
  // True when the application properties name a direct link.
  static bool resolveDirectLink();
  // The number of promoted items that can be shown.
  static int32_t countAvailable();
  // 0 when dataReady is set and countAvailable() > 0, else -1.
  static int32_t availability();
  // Opens the screen on text set `index` with `caption` as its loading title.
  static void open(String* caption, int32_t index);
  // Opens the screen in direct-link mode.
  static void openDirectLink();
  // The action code of the control at (x, y) in game coordinates; 0 when x
  // or y is not above 0, the screen is not open or it is still loading.
  static int32_t hitTest(int32_t x, int32_t y);
  // One step of the screen with the frame's key action; true when the
  // screen has closed and the game leaves it.
  static bool update(int32_t action);
  // Draws the screen into g (and opens a pending link).
  static void paint(javax_microedition_lcdui_Graphics* g);

  // What the stand-ins answer in place of the resource file's data.
  struct StandInAnswers {
    int32_t slotsAvailable = 0;  // countAvailable()
    bool directLink = false;     // resolveDirectLink()
    int32_t zoneHit = 0;         // hitTest() on an open screen past loading
    bool closes = true;          // update() on a screen with items
  };
  static StandInAnswers& standInAnswers();
  static void resetStandInAnswers();

  // Where the stand-ins record their calls ("PromoHub::open 0", ...); the
  // game flow installs the game recorder's stand-in record at start-up.
  using CallRecorder = void (*)(const char* routine, std::initializer_list<int64_t> args);
  static void setCallRecorder(CallRecorder recorder);
};
