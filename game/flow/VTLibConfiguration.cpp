/*
 * Registers an initialiser under order 6 while the program's globals are constructed; the
 * configuration's static words hold the values below only once the runtime has run it, so earlier
 * readers miss them.
 */
#include "game/flow/VTLibConfiguration.h"

#include "game/flow/GameConstants.h"

namespace {
const struct Registrar {
  Registrar() { StaticClass::registerInitializer(6, &VTLibConfiguration::staticInit); }
} registrar;
}  // namespace

void VTLibConfiguration::staticInit() {
  SCREEN_WIDTH = 800;
  SCREEN_HEIGHT = 480;
  FPS = 15;
  KEY_SOFT_LEFT = KEY_CODE_SOFT_LEFT;
  KEY_SOFT_RIGHT = KEY_CODE_SOFT_RIGHT;
  KEY_FIRE = KEY_CODE_FIRE;
  KEY_UP = KEY_CODE_UP;
  KEY_DOWN = KEY_CODE_DOWN;
  KEY_LEFT = KEY_CODE_LEFT;
  KEY_RIGHT = KEY_CODE_RIGHT;
  TIME_1 = 75000;
  TIME_2 = 40000;
  TIME_3 = 700;
  VALUE_15 = 15;
  VALUE_2 = 2;
}
