/*
 * Sets two constants at start-up; DEF must have run before the copy.
 */
#include "game/flow/DEFG.h"

#include "game/flow/DEF.h"

namespace {
const struct Registrar {
  Registrar() { StaticClass::registerInitializer(14, &DEFG::staticInit); }
} registrar;
}  // namespace

void DEFG::staticInit() {
  VALUE_5120 = 5120;
  TWO_F_PLUS_120 = int32_t{DEF::TWO_F_PLUS_120};
}
