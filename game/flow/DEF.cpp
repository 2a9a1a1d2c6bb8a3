/*
 * Computes the layout and timing constants once at start-up from the configured width, height and
 * frame rate. The registrar enters the initialiser at order 7, so the configuration it reads must
 * be set by then. Later changes to the configuration do not reach these values until staticInit
 * runs again.
 */
#include "game/flow/DEF.h"

#include "engine/math/FixedMath.h"
#include "game/flow/VTLibConfiguration.h"
#include "game/flow/cGameInternal.h"
#include "runtime/core/Array.h"

namespace {
const struct Registrar {
  Registrar() { StaticClass::registerInitializer(7, &DEF::staticInit); }
} registrar;

}  // namespace

void DEF::staticInit() {
  const int32_t W = VTLibConfiguration::SCREEN_WIDTH;
  const int32_t H = VTLibConfiguration::SCREEN_HEIGHT;
  const int32_t F = VTLibConfiguration::FPS;
  // cGame's static initialiser has not run yet: this reads 0.
  const int32_t one = StaticClass::getInstance()->getInt(FixedMath::kFixedOneWord);

  SCREEN_WIDTH = W;
  SCREEN_HEIGHT = H;
  // The guard avoids a division by zero; at 15 frames per second the result truncates to 66 ms.
  FRAME_MS = F != 0 ? 1000 / F : 0;
  HALF_WIDTH = W / 2;
  HALF_HEIGHT = H / 2;
  H_MINUS_90 = H - 90;
  W_MINUS_80 = W - 80;
  H_MINUS_45 = H - 45;
  // Negative on screens narrower than 400: a width of 240 gives -80.
  W_MINUS_400_HALF = (W - 400) / 2;
  W_MINUS_400_HALF_PLUS_200 = (W - 400) / 2 + 200;
  W_MINUS_760_HALF = (W - 760) / 2;
  H_MINUS_60_HALF = (H - 60) / 2;
  HALF_H_MINUS_30 = H / 2 - 30;
  HALF_H_PLUS_60 = H / 2 + 60;
  W_MINUS_17 = W - 17;
  W_MINUS_20 = W - 20;
  W_MINUS_60 = W - 60;
  H_MINUS_25 = H - 25;
  H_MINUS_42 = H - 42;
  // Dividing first loses the remainder: a height of 320 gives 53 * 5 = 265, not 266.
  FIVE_SIXTHS_H = H / 6 * 5;
  W_MINUS_10 = W - 10;
  TIME_TRIAL_LIMITS = cgame::intArrayOf({373, 375, 145, 465, 435, 231, 430, 300, 510});
  QUARTER_FIXED_ONE = one / 4;
  FPS = F;
  TWO_F = 2 * F;
  THREE_F = 3 * F;
  FIVE_F = 5 * F;
  SIX_F = 6 * F;
  THREE_F_2 = 3 * F;
  // Reads TWO_F, so it must come after that assignment.
  TWO_F_PLUS_65 = TWO_F + 65;
  TWO_F_PLUS_120 = TWO_F + 120;
  QUARTER_W = W / 4;
  MOUNT_OFFSETS = cgame::intArrayOf({-100, -50, 50, 100});
  SOLDIER_STEPS = cgame::intArrayOf(
      {0, 0, 0, 0, 0, 0, 0, 5, 5, 10, 10, 10, 20, 25, 40, 60, 100, 100, 100, 100, 100, 100});
  HERO_ENEMY_TYPES = cgame::intArrayOf({85, 110, 100, 84, 86, 115, 130});
  H_MINUS_55 = H - 55;
  W_MINUS_180 = W - 180;
  W_MINUS_68 = W - 68;
  H_MINUS_197 = H - 197;
  W_MINUS_73 = W - 73;
  HALF_W_MINUS_50 = W / 2 - 50;
  HALF_W_PLUS_150 = W / 2 + 150;
  HALF_W_MINUS_40 = W / 2 - 40;
  HALF_W_PLUS_110 = W / 2 + 110;
  HALF_H_PLUS_10 = H / 2 + 10;
  // H - H / 2 is the larger half when H is odd; a height of 320 gives (160 + 20) / 5 = 36.
  RISING_STEP = (H - H / 2 + 20) / 5;
}
