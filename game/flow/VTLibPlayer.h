// VTLibPlayer: the library's player class. Its statics hold the tile-layer
// tables of the engine (TileLayer, which it inherits); its static
// initialiser (start-up order 15) gives them their start values. (The
// channel sound player the class also holds belongs to the sound manager.)
#pragma once

#include "engine/tiles/TileLayer.h"

struct VTLibPlayer : TileLayer {
  // The tile layers' start values: four layers, disabled.
  static void staticInit();
};
