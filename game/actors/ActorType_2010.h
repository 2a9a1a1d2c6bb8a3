// ActorType_2010: the names of the actor types, and the class's static
// initialiser (start-up order 11), which fills the type table of static
// word 0: an int[153], indexed by type 0-152, with each type's sprite slot
// (ActorTypeTable.h). Type -2, the projectile, lies outside the table: its
// spawner gives it its sprite. cActor and cGame implement it as a constant
// interface (the names are theirs: cActor::HERO).
#pragma once

#include <cstdint>

class IntArray;
class Object;

// The views of the game's two constant interfaces, ActorType_2010 (125)
// and DEF (133), for the classes that implement both (cActor, cGame): two
// distinct marker addresses inside the object; null for any other
// identifier.
void* constantInterfaceView(Object* object, int32_t interfaceId);

struct ActorType_2010 {
  static constexpr int32_t PROJECTILE = -2;
  static constexpr int32_t HERO = 0;
  static constexpr int32_t CHECKPOINT = 1;
  static constexpr int32_t TRIGGER_ZONE = 2;
  static constexpr int32_t EFFECT = 3;
  static constexpr int32_t SCRIPT_OBJECT = 4;
  static constexpr int32_t ATTACHED_ICON = 7;
  static constexpr int32_t GRAB_POINT = 9;
  static constexpr int32_t SWING_TARGET = 15;
  static constexpr int32_t RUNNER_RADIUS_HAZARD = 19;
  static constexpr int32_t PICKUP = 20;
  static constexpr int32_t PUSHABLE_CRATE = 21;
  static constexpr int32_t CAMERA_ZONE = 32;
  static constexpr int32_t RUNNER_TRIGGER = 34;
  static constexpr int32_t RUNNER_HERO = 37;
  static constexpr int32_t RUNNER_CONTACT_HAZARD = 41;
  static constexpr int32_t POWER_PLATFORM = 42;
  static constexpr int32_t RISING_DECORATION = 43;
  static constexpr int32_t MOVING_PLATFORM = 47;
  static constexpr int32_t RUNNER_TIMED_HAZARD = 52;
  static constexpr int32_t RUNNER_BOX_HAZARD = 54;
  static constexpr int32_t RUNNER_MOVING_HAZARD = 57;
  static constexpr int32_t RUNNER_PURSUER = 61;
  static constexpr int32_t RUNNER_JUMP_OBSTACLE = 62;
  static constexpr int32_t TIMED_HAZARD = 67;
  static constexpr int32_t HOOK_CARRIER = 81;
  static constexpr int32_t STATE_RELAY = 82;
  static constexpr int32_t LIFT = 83;
  static constexpr int32_t LEVER = 84;
  static constexpr int32_t SOLDIER = 85;
  static constexpr int32_t WEAK_SOLDIER = 86;
  static constexpr int32_t PATH_GATE = 88;
  static constexpr int32_t BREAKABLE = 92;
  static constexpr int32_t PATH_START = 93;
  static constexpr int32_t PATH_POINT = 94;
  static constexpr int32_t HANG_BAR = 95;
  static constexpr int32_t DEATH_EFFECT = 97;
  static constexpr int32_t CRUMBLING_PLATFORM = 98;
  static constexpr int32_t KILL_TRAP = 99;
  static constexpr int32_t HEAVY_SOLDIER = 100;
  static constexpr int32_t CHASER = 101;
  static constexpr int32_t CRUSHER_PLATFORM = 102;
  static constexpr int32_t PUZZLE_ELEMENT = 104;
  static constexpr int32_t PUZZLE_CONTROLLER = 105;
  static constexpr int32_t DROPPED_PICKUP = 106;
  static constexpr int32_t SPRINGBOARD = 107;
  static constexpr int32_t ATTACK_COORDINATOR = 108;
  static constexpr int32_t HANGING_CARRIER = 109;
  static constexpr int32_t DIVING_ENEMY = 110;
  static constexpr int32_t DOOR = 112;
  static constexpr int32_t HINT_TRIGGER = 113;
  static constexpr int32_t BREAKABLE_WALL = 114;
  static constexpr int32_t CRANK = 116;
  static constexpr int32_t PATH_PLATFORM = 117;
  static constexpr int32_t RIVAL = 118;
  static constexpr int32_t BOSS = 119;
  static constexpr int32_t PATROL_SOLDIER = 130;
  static constexpr int32_t PERIODIC_TRAP = 131;
  static constexpr int32_t GRABBER_ENEMY = 132;
  static constexpr int32_t PUSH_BLOCK = 133;
  static constexpr int32_t SWINGING_OBSTACLE = 134;
  static constexpr int32_t COUNTERWEIGHT_LIFT = 135;
  static constexpr int32_t ELITE_SOLDIER = 136;
  static constexpr int32_t BLOCK_SWITCH = 137;
  static constexpr int32_t ROTATION_HUB = 138;
  static constexpr int32_t SINKING_SURFACE = 139;
  static constexpr int32_t MOUNT_CREATURE = 140;
  static constexpr int32_t CUTSCENE_TRIGGER = 145;
  static constexpr int32_t COUNTER = 148;

  static void staticInit();
  // The table of word 0 (null before the start-up).
  static IntArray* table();
  // The sprite slot of `type`, or -1 for a type outside 0-152 or without a
  // table.
  static int32_t spriteSlotOf(int32_t type);
};
