// Recorded stand-ins (StandIns.h) of what the start-up screens and the menus
// call of parts that are built elsewhere: the promotion screen's seam and the
// touch layout's switch of the centred soft keys. Each records its call and
// changes nothing; the promotion screen answers as it does without a
// promotion file (no data, no items, availability -1, no direct link). A
// test that needs a ready promotion screen sets the answers.
#pragma once

#include <cstdint>

class Object;
class String;
class VantoKM10;
class cGame;

struct PromoHub {
  // What the stand-in answers (tests change it; resetStandInAnswers puts
  // back the answers of a game without a promotion file).
  struct StandInAnswers {
    bool dataReady = false;
    int32_t count = 0;
    bool directLink = false;
  };
  static StandInAnswers& standInAnswers();
  static void resetStandInAnswers();

  static void initialize(VantoKM10* midlet, cGame* canvas, int32_t width, int32_t height,
                         Object* listener);
  static bool resolveDirectLink();
  static bool dataReady();
  static int32_t countAvailable();
  // 0 when the data is ready and an item can be shown, else -1.
  static int32_t availability();
  static void open(String* title, int32_t item);
  static void openDirectLink();
};

namespace touchstandins {

// CTouch::centredSoftKeys: the soft keys are drawn and touched as the two
// centred buttons (the sound question sets it every frame, clears it on
// leaving).
void setCentredSoftKeys(bool on);

}  // namespace touchstandins
