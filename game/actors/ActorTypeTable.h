// The actor types' sprite slots as data: each type of the game's type list
// with the sprite slot its actors take (an index into cGame::sprites; -1: no
// sprite from the table, -2: none either, see ActorType_2010.h). Every type
// 0-152 that the list does not name holds -1. Header-only and free of the
// runtime, so that the data kit can hold level data against it.
#pragma once

#include <array>
#include <cstdint>

namespace actortypes {

inline constexpr int32_t kTypeCount = 153;  // types 0-152
inline constexpr int32_t kNoSprite = -1;
inline constexpr int32_t kBadSlot = -2;  // types 59 and 69

struct Row {
  int32_t type;
  int32_t spriteSlot;
};

// The types the game knows, in type order.
inline constexpr Row kRows[] = {
    {0, 0},    {1, 1},    {2, 1},    {3, 2},    {4, 3},    {7, 4},    {9, 5},    {15, 6},
    {19, -1},  {20, 40},  {21, 7},   {29, 14},  {32, -1},  {34, 1},   {37, 0},   {39, 8},
    {41, 9},   {42, 10},  {43, 11},  {47, 18},  {52, 17},  {54, 50},  {57, 19},  {59, -2},
    {61, 20},  {62, 16},  {63, 60},  {65, -1},  {67, 13},  {69, -2},  {74, 22},  {81, 25},
    {82, -1},  {83, 23},  {84, 34},  {85, 24},  {86, 24},  {87, 25},  {88, 26},  {90, 60},
    {91, 13},  {92, 27},  {95, 28},  {96, 13},  {97, 32},  {98, 33},  {99, 35},  {100, 36},
    {101, 63}, {102, 37}, {104, 39}, {105, -1}, {106, 40}, {107, 41}, {108, -1}, {109, 42},
    {110, 24}, {112, 43}, {113, -1}, {114, 44}, {115, 44}, {116, 45}, {117, 26}, {118, 46},
    {119, 47}, {120, 48}, {121, -1}, {122, 49}, {129, 7},  {130, 24}, {131, 13}, {132, 24},
    {133, 51}, {134, 33}, {135, 37}, {136, 52}, {137, 53}, {138, 18}, {139, 54}, {140, 55},
    {141, 56}, {142, 57}, {145, 59}, {146, 61}, {147, 62}, {148, 47}, {149, 64},
};

// The slot of every type 0-152.
constexpr std::array<int32_t, kTypeCount> spriteSlots() {
  std::array<int32_t, kTypeCount> slots{};
  for (int32_t& s : slots) s = kNoSprite;
  for (const Row& r : kRows) slots[r.type] = r.spriteSlot;
  return slots;
}
inline constexpr std::array<int32_t, kTypeCount> kSpriteSlots = spriteSlots();

// The type is one of the list's.
constexpr bool isKnownType(int32_t type) {
  for (const Row& r : kRows)
    if (r.type == type) return true;
  return false;
}

// The path objects of level data (the start of a level path and its
// points): read into the level paths, never made into actors.
inline constexpr int32_t kPathStart = 93;
inline constexpr int32_t kPathPoint = 94;

}  // namespace actortypes
