// The runtime context of the game's fuzz targets: made once per process on
// the headless back end with the log going to /dev/null, the static
// initialisers the actors and the level code need run in their start-up
// order, and every sprite slot a handle (as the level loader leaves them).
#pragma once

#include <cstdio>
#include <cstdlib>

#include "engine/sprite/cSprite.h"
#include "game/flow/cGame.h"
#include "runtime/core/Application.h"
#include "runtime/core/StaticClass.h"
#include "wince/host.h"

namespace gamefuzz {

inline void check(bool condition) {
  if (!condition) __builtin_trap();
}

inline Application& context() {
  static Application* app = [] {
    setenv("KM_BACKEND", "headless", 1);
    wince::reloadSettings();
    check(std::freopen("/dev/null", "w", stdout) != nullptr);
    auto* a = new Application();
    check(a->init(4 << 20, 8 << 20, Application::Startup::kContextOnly));
    for (int order : {6, 7, 8, 10, 11}) StaticClass::initializer(order)();
    ObjectArray* sprites = ObjectArray::newArray(cGame::kSpriteSlots);
    cGame::sprites = sprites;
    for (int32_t s = 0; s < cGame::kSpriteSlots; ++s) ObjectArray::set(sprites, s, newObject<cSprite>());
    return a;
  }();
  return *app;
}

}  // namespace gamefuzz
