// What the actor framework and the game flow call of the hero: the hero's
// and the runner hero's frame, the delivery of actor events, the health
// reset of a level start, the hero's ride on the level paths, the
// quick-time hold meter and the soldier's quick-time steps. The canvas and
// the actors have them as their own (cGame::updateHero, cActor::sendEvent).
//
// sendEvent (hero/cActorEvents.cpp), the hero's frame and the health reset
// (hero/cGameHeroUpdate.cpp, hero/cActorHeroHealth.cpp), the three path
// routines (cActorHeroPaths.cpp), updateHoldMeter (cActorQuickTime.cpp) and
// getQuickTimeStep are built. The rest are recorded stand-ins
// (game/flow/StandIns.h) until their part of the hero is built: each records
// its call, with the actors by id, and changes nothing. Those that answer
// give the answer of nothing done. The ledge and climbing searches, the
// wall, rail, pole and beam moves, the camera focus, the projectiles, the
// attacks and the power modes are the hero's own (cActor.h,
// hero/cActorHeroLedges.cpp, hero/cGameHeroWalls.cpp,
// hero/cActorHeroFocus.cpp, hero/cActorHeroProjectiles.cpp,
// hero/cActorHeroAttacks.cpp, hero/cActorHeroPowerModes.cpp, ...).
#pragma once

#include <cstdint>

class cActor;

// The hero's operations on the canvas.
struct cGameHeroServices {
  // One frame of the hero (type 0), from the update dispatch.
  static void updateHero(cActor* hero);
  // The hero's health, its maximum and the HUD's copy at a level start,
  // from cGame::healthUpgrades.
  static void resetHeroHealth();
};

// The hero's operations on the actor class.
struct cActorHeroServices {
  // One frame of the runner hero (type 37) on auto-scroll levels.
  static void updateRunnerHero(cActor* hero);
  // Delivers actor event `event` with two values to `target`.
  static void sendEvent(cActor* target, int32_t event, int32_t a, int32_t b, cActor* sender);
  // The hero's collision with the level paths; whether a path was caught
  // (cActorHeroPaths.cpp, with the two below).
  static bool collideWithPaths(cActor* actor);
  // The point one step (24.8) along segment `segment` of path `path` from
  // (x, y), into cActor::crossingPoint [0] and [1].
  static void getSegmentDirection(cActor* actor, int32_t x, int32_t y, int32_t step, int32_t path,
                                  int32_t segment, bool forward);
  // Places the actor on a path segment and steps along it; false at once
  // for a negative path or segment (keepOn: wrap round the path's ends;
  // flag: reattach at the nearer end when the step leaves the path).
  static bool attachToPath(cActor* actor, int32_t x, int32_t y, int32_t step, int32_t path,
                           int32_t segment, bool forward, bool keepOn, bool flag);
  // The key-mash meter (cActor::mashMeter, the actor is not read): up by
  // `rise` in a frame with a press of keyMask, else down by `fall`; never
  // below 0, capped at `full`; whether it is full.
  static bool updateHoldMeter(cActor* actor, int32_t keyMask, int32_t full, int32_t rise,
                              int32_t fall);
  // The soldier's quick-time step: for an actor of type 85 entry b of row
  // `row` of cActor::quickTimeSoldier, else -1. A missing row or entry is
  // logged by the array check and reads 0.
  static int32_t getQuickTimeStep(cActor* actor, int32_t row, int32_t b);

  // The end of the pull-up after a swing hang (29 after 117): the flight to
  // the swing's goal point.
  static void endSwingPullUp(cActor* hero);
};
