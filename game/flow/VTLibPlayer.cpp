#include "game/flow/VTLibPlayer.h"

#include "runtime/core/StaticClass.h"

namespace {
const struct Registrar {
  Registrar() { StaticClass::registerInitializer(15, &VTLibPlayer::staticInit); }
} registrar;
}  // namespace

void VTLibPlayer::staticInit() { TileLayer::initStaticWords(); }
