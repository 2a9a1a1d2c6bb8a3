// The actor events that cActor::sendEvent delivers: a small number with two
// values a and b and a sender. Numbers without a name here are accepted and
// do nothing.
#pragma once

#include <cstdint>

struct ActorEvent {
  static constexpr int32_t HIT = 4;                 // a: damage for some senders
  static constexpr int32_t HEAVY_HIT = 18;          // a: damage from a door (112)
  static constexpr int32_t CRUSH = 21;              // a: damage
  static constexpr int32_t KNOCK_BACK = 34;
  static constexpr int32_t SET_POSITION = 37;       // a, b: x, y
  static constexpr int32_t DAMAGE = 42;             // a: damage
  static constexpr int32_t HAZARD = 44;
  static constexpr int32_t FINISHER = 45;
  static constexpr int32_t POWER_POINT = 46;
  static constexpr int32_t REMOVE_PROJECTILE = 47;
  static constexpr int32_t STRIKE = 48;
  static constexpr int32_t POWER_ON = 49;
  static constexpr int32_t POWER_OFF = 50;
  static constexpr int32_t REMOVE = 51;
  static constexpr int32_t END_LEVEL = 52;
  static constexpr int32_t SLOW_FALL = 53;          // a, b: the loop's rows
  static constexpr int32_t LAUNCH = 54;             // a, b: the speeds
  static constexpr int32_t PAINT_FLAG = 55;
  static constexpr int32_t RELEASE_PLATFORMS = 56;  // a, b: the y range
  static constexpr int32_t FLASH_BLACK = 57;        // a: flash value, b: hold
  static constexpr int32_t FLASH_OFF = 58;
  static constexpr int32_t SLOW_MOTION_ON = 59;     // a: period
  static constexpr int32_t SLOW_MOTION_OFF = 60;
  static constexpr int32_t CAMERA_LOCK = 63;        // a: lock both axes
  static constexpr int32_t FLASH_WHITE = 64;        // a: flash value, b: hold
  static constexpr int32_t IMPACT = 67;
  static constexpr int32_t SET_COUNTER = 68;        // a: actor id, b: value
};
