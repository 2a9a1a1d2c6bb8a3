// Actors made from level parameters: the common parameters, every per-type
// set-up row as one table (layers, flags, arrays, health, shadows, set-up
// values, boxes, the starting animation, the calls it makes), the sprite
// of the type (none, logged once, for the types the table cannot serve) and
// records shorter than their type reads.
#include <functional>
#include <map>

#include "tests/support/game/ActorTestSupport.h"

namespace gametest {
namespace {

using ActorInitTest = ActorTest;

// One set-up case. The fields after checks have defaults, so a row may stop early; it then expects
// no recorded call, an ordinary level and no further checks. A check name without "::" is read
// from the new actor through the player pointer.
struct Row {
  const char* what;
  std::vector<int32_t> params;
  // Checks: "x" is the new actor's field, "cActor::..." a static.
  std::vector<std::pair<std::string, int64_t>> checks;
  std::vector<std::string> calls = {};  // stand-in calls during the set-up
  bool autoScroll = false;
  // For what a name and a number cannot express: whole boxes, and whether two fields point to the
  // same object.
  std::function<void(cActor*)> more = nullptr;
};

std::vector<int32_t> boxOf(IntArray* b) {
  // A missing box gives an empty list, so comparing it with four numbers fails with a readable
  // message instead of reading through null.
  if (!b) return {};
  return {IntArray::get(b, 0), IntArray::get(b, 1), IntArray::get(b, 2), IntArray::get(b, 3)};
}

// A record of n parameters: type, id, x, y, p4, p5, p6 and then p7 on, with
// the parameters in `at` set (index: value).
std::vector<int32_t> rec(int32_t type, int32_t x, int32_t y, std::map<int32_t, int32_t> at = {},
                         int32_t n = 20) {
  // The values in `at` are written last and may replace the first four. Each index in it must be
  // below n, since the vector does not check it, and n must be at least 4. A record of 9 can
  // therefore set parameters up to 8.
  std::vector<int32_t> r(n, 0);
  r[0] = type;
  r[1] = 50;
  r[2] = x;
  r[3] = y;
  for (const auto& [k, v] : at) r[k] = v;
  return r;
}

TEST_F(ActorInitTest, EveryTypesSetUp) {
  // Every sprite slot gets a handle first, so a null sprite in a row comes from the type and not
  // from an unloaded slot.
  for (int32_t s = 0; s < kSlots; ++s) handle(s);
  // The soldiers' health is looked up by difficulty, so entry 1 and difficulty 1 belong together.
  // The plain soldiers get the 1500 as it stands, the elite soldier 2400, which is 1.6 times as
  // much.
  IntArray::set(cActor::enemyMaxHealth, 1, 1500);
  cGame::difficulty = 1;
  // An earlier object of type 65 for the trigger zone to link to, one of
  // another type for the hang bar.
  cActor* placeholder = actor(65, 7);
  // Both objects must be in the actor list before the rows run, because links are searched by id
  // during the set-up. Id 7 is found by the trigger zone and id 8 by the hang bar; an id that is
  // not in the list, such as 90, stays in linkedId with no link.
  cGame::addActor(placeholder);
  cActor* other = actor(39, 8);
  cGame::addActor(other);

  // The box update and the drop onto the map are real: nothing is recorded.
  const auto updates = std::vector<std::string>{};
  using V = std::vector<int32_t>;
  // Some values are derived. The hero's y goes to the nearest multiple of 48, less 1: 500 gives
  // 479 and 504, just past the middle, gives 527. The moving platform's first limit is 1000 + 100
  // = 1100 and the second 1100 - 300 = 800, stored with the smaller one first; the vertical one
  // has 300 + 10 = 310 and 310 + 200 = 510. Its speed is the parameter times 256, so 2 gives 512.
  const Row rows[] = {
      {"the hero",
       rec(0, 96, 500, {}),
       {{"y", 479},
        {"fy", 479 << 8},
        {"fx", 96 << 8},
        {"layer", 101},
        {"health", 52},
        {"recentDamage", 0},
        {"scale", 100},
        {"spriteScale", 100},
        {"cActor::fallStartY", 500},
        {"cGame::heroMaxHealth", 52},
        {"anim", 0}},
       updates},
      {"the hero just below a tile edge",
       rec(0, 96, 504, {}),
       {{"y", 527}, {"cActor::fallStartY", 504}},
       updates},
      {"the hero on an auto-scroll level",
       rec(0, 1000, 300, {}),
       {{"z", 300},
        {"y", -1},
        {"cActor::arenaBoundsOn", 1},
        {"cActor::arenaLeft", 200},
        {"cActor::arenaRight", 1800},
        {"cGame::scrollPos", 300 << 8}},
       updates,
       true},
      {"a checkpoint",
       rec(1, 1200, 383, {{5, 2}}),
       {{"layer", 300}, {"flags", 0x80}, {"anim", 2}},
       updates},
      {"a trigger zone linked to a placeholder",
       rec(2, 100, 200,
           {{4, 3},
            {5, 4},
            {6, 1},
            {7, 11},
            {8, 12},
            {9, 13},
            {10, 14},
            {11, 15},
            {12, 96},
            {13, 144},
            {14, 7}}),
       {{"layer", 300},
        {"value2", 3},
        {"value3", 11},
        {"value4", 12},
        {"attachMode", 13},
        {"value0", 14},
        {"value1", 15},
        {"linkedId", 7},
        {"flags", 0x91},
        {"facing", 1},
        {"anim", 4}},
       {},
       false,
       [&](cActor* a) {
         EXPECT_EQ(a->linked, placeholder);
         // Parameters 12 and 13 are a width and a height: 100 + 96 = 196 and 200 + 144 = 344.
         EXPECT_EQ(boxOf(a->collisionBox), (V{100, 200, 196, 344}));
         EXPECT_EQ(boxOf(a->frameBox), (V{100, 200, 196, 344}));
         // The two boxes hold equal values in separate arrays, so moving one does not move the
         // other.
         EXPECT_NE(a->frameBox, a->collisionBox);
         EXPECT_EQ(boxOf(a->attackBox), (V{0, 0, 0, 0}));
       }},
      {"a trigger zone linked to a later object",
       rec(2, 100, 200, {{14, 90}}),
       {{"linkedId", 90}, {"linked", 0}, {"flags", 0x80}}},
      {"a script object",
       rec(4, 100, 200,
           {{7, -10},
            {8, -20},
            {9, 30},
            {10, 40},
            {11, 5},
            {12, 6},
            {13, 7},
            {14, 8},
            {16, 5},
            {17, 12},
            {18, -1}}),
       {{"layer", 0},
        {"value3", 5},
        {"linkedId", 6},
        {"value6", 7},
        {"attachMode", 8},
        {"value0", 0x10020},
        {"flags", 0x80}},
       {},
       false,
       [](cActor* a) {
         // Parameters 7 and 8 are an offset from the actor and 9 and 10 a size: 100 - 10 = 90 and
         // 90 + 30 = 120 across, 200 - 20 = 180 and 180 + 40 = 220 down.
         EXPECT_EQ(boxOf(a->collisionBox), (V{90, 180, 120, 220}));
         // Unlike the trigger zone's, these are one and the same array, so a write through either
         // field changes both.
         EXPECT_EQ(a->frameBox, a->collisionBox);
         EXPECT_EQ(boxOf(a->attackBox), (V{0, 0, 0, 0}));
       }},
      {"a script object worked by three keys",
       rec(4, 0, 0, {{16, 0}, {17, 2}, {18, 8}}),
       {{"value0", 0x1 | 0x4004 | 0x8100}}},
      {"an icon at a fixed place",
       rec(7, 100, 200, {{7, 10}, {8, 20}, {9, 30}, {10, 40}, {11, 4}, {12, 1}}),
       {{"layer", 302},
        {"value0", 10},
        {"value2", 20},
        {"linkedId", 4},
        {"attachMode", 1},
        {"flags", 0x10}},
       {},
       false,
       [](cActor* a) {
         // With parameter 12 at 1 the box ignores the actor's position (100, 200): it starts at
         // (10, 20) and ends at (10 + 30, 20 + 40).
         EXPECT_EQ(boxOf(a->collisionBox), (V{10, 20, 40, 60}));
         EXPECT_EQ(boxOf(a->frameBox), (V{0, 0, 0, 0}));
       }},
      {"an icon beside its actor",
       rec(7, 100, 200, {{7, 10}, {8, 20}, {9, 30}, {10, 40}, {12, 0}}),
       {{"flags", 0}},
       {},
       false,
       [](cActor* a) {
         // With parameter 12 at 0 the same numbers count from the actor, so the box starts at (100
         // + 10, 200 + 20).
         EXPECT_EQ(boxOf(a->collisionBox), (V{110, 220, 140, 260}));
       }},
      {"a grab point",
       rec(9, 0, 0, {{4, 1}, {5, 1}, {7, 2}, {8, 3}, {9, 4}, {10, 5}}),
       {{"layer", 100},
        {"value0", 2},
        {"value1", 3},
        {"value3", 4},
        {"value4", 1},
        {"linkedId", 5}},
       updates},
      {"a grab point behind", rec(9, 0, 0, {{5, 2}}), {{"layer", 1}}, updates},
      {"a swing target facing right",
       rec(15, 1000, 500, {{4, 9}, {5, 7}, {7, 100}}),
       {{"value2", 9}, {"scale", 100}, {"spriteScale", 100}},
       {},
       false,
       [](cActor* a) {
         // The box is 914 wide and 512 high, most of it left of the actor. The attack box is the
         // square of 15 pixels in its lower left corner.
         EXPECT_EQ(boxOf(a->collisionBox), (V{1000 - 866, 500 - 38, 1000 + 48, 500 + 474}));
         EXPECT_EQ(boxOf(a->attackBox), (V{1000 - 866, 500 + 459, 1000 - 851, 500 + 474}));
         EXPECT_EQ(boxOf(a->frameBox), boxOf(a->collisionBox));
       }},
      {"a swing target facing left, half size",
       rec(15, 1000, 500, {{5, 8}, {6, 1}, {7, 50}}),
       {{"scale", 50}, {"spriteScale", 50}},
       {},
       false,
       [](cActor* a) {
         // (dx, W, T, H) = (-387, 410, -17, 231), v = 7.
         EXPECT_EQ(boxOf(a->collisionBox), (V{1000 + 387 - 410, 500 - 17, 1000 + 387, 500 + 214}));
         // Facing left mirrors the box, so the attack square moves to the lower right corner. Its
         // side shrinks with the scale and is cut to a whole number: 15 * 50 / 100 gives 7.
         EXPECT_EQ(boxOf(a->attackBox), (V{1000 + 380, 500 + 207, 1000 + 387, 500 + 214}));
         EXPECT_EQ(a->sprite->scaleX, 100);  // not touched
       }},
      {"a swing target of another animation",
       rec(15, 0, 0, {{5, 3}, {7, 100}}),
       {},
       {},
       false,
       [](cActor* a) {
         // The actor stands at (0, 0), so these are the bare offsets that an animation other than
         // 7 and 8 gets.
         EXPECT_EQ(boxOf(a->collisionBox), (V{-442, -38, 48, 254}));
       }},
      {"a radius hazard", rec(19, 0, 0), {{"scale", 1}, {"sprite", 0}}, updates},
      {"a contact hazard",
       rec(41, 0, 0),
       {{"scale", 1}, {"spriteScale", 1}},
       updates,
       false,
       [](cActor* a) { EXPECT_EQ(a->sprite->scaleY, 1); }},
      {"a timed hazard",
       rec(67, 0, 0),
       {{"scale", 1}},
       updates,
       false,
       [](cActor* a) { EXPECT_EQ(a->sprite->scaleX, 1); }},
      {"a pickup",
       rec(20, 300, 200, {{7, 55}}),
       {{"y", 200},
        {"shadowW", 3072},
        {"shadowH", 2048},
        {"data.length", 1},
        {"data[0]", 100},
        {"scale", 1},
        {"layer", 100}},
       updates},
      {"a pickup on an auto-scroll level",
       rec(20, 300, 1000, {{7, 55}}),
       {{"y", 55}, {"z", 1000}, {"fy", 55 << 8}},
       updates,
       true},
      {"scenery in depth on an auto-scroll level",
       rec(39, 300, 1000),
       {{"y", 0}, {"z", 1000}},
       updates,
       true},
      {"a pushable crate", rec(21, 0, 0), {{"viewRange", 2}}, updates},
      {"auto-scroll scenery", rec(29, 0, 0), {{"vz", 768}, {"scale", 1}}, updates},
      {"a camera zone",
       rec(32, 100, 100, {{7, 1}, {8, 2}, {9, 3}, {10, 4}}),
       {{"flags", 0x10}},
       {},
       false,
       [](cActor* a) {
         // An offset and then a size: the corner is (100 + 1, 100 + 2) and the far corner (101 +
         // 3, 102 + 4).
         EXPECT_EQ(boxOf(a->collisionBox), (V{101, 102, 104, 106}));
       }},
      {"a periodic trap", rec(131, 0, 0), {{"flags", 0x10}}, updates},
      {"a runner trigger",
       rec(34, 100, 100, {{7, 50}, {8, 60}}),
       {{"flags", 0x90}},
       updates,
       false,
       [](cActor* a) {
         // Here parameters 7 and 8 are the size itself, with no offset before it: 100 + 50 and 100
         // + 60.
         EXPECT_EQ(boxOf(a->collisionBox), (V{100, 100, 150, 160}));
       }},
      {"the runner hero",
       rec(37, 0, 40),
       {{"layer", 101},
        {"health", 52},
        {"cGame::heroMaxHealth", 52},
        {"cGame::scrollSpeed", 768},
        {"vz", 768},
        {"shadowW", 7680},
        {"shadowH", 4096},
        {"flags", 0x10},
        {"scale", 100}},
       updates},
      {"a power platform",
       rec(42, 0, 0, {{4, 2}, {5, 1}, {7, 6}, {8, 9}}),
       {{"layer", -10}, {"value3", 6}, {"linkedId", 9}, {"attachMode", 2}},
       updates},
      {"a power platform in front", rec(42, 0, 0, {{5, 2}}), {{"layer", 102}}, updates},
      {"a moving platform with swapped limits",
       rec(47, 1000, 300, {{4, 0}, {5, 1}, {7, 100}, {9, -300}, {11, 2}, {12, 5}}),
       {{"value0", 800},
        {"value1", 1100},
        {"value2", 512},
        {"value3", 5},
        {"value4", 0},
        {"vx", 512},
        {"vy", 0},
        {"aiState", 1},
        {"flags", 0x10},
        {"layer", 98}},
       updates},
      {"a moving platform at rest",
       rec(47, 1000, 300, {{4, 2}, {5, 0}, {7, 100}, {9, -300}, {11, 2}}),
       {{"value0", 800}, {"value1", 1100}, {"vx", 0}, {"aiState", 0}},
       updates},
      {"a vertical moving platform, hidden",
       rec(47, 1000, 300, {{4, 1}, {5, 3}, {6, 0x20}, {8, 10}, {10, 200}, {11, 1}}),
       {{"value0", 310}, {"value1", 510}, {"vy", 256}, {"vx", 0}, {"flags", 0x20}},
       updates},
      {"a box hazard with a shadow",
       rec(54, 0, 0, {{5, 3}}),
       {{"shadowW", 43520}, {"shadowH", 2048}, {"scale", 1}},
       updates},
      {"a box hazard without", rec(54, 0, 0, {{5, 2}}), {{"shadowW", -1}, {"scale", 1}}, updates},
      {"the pursuer",
       rec(61, 0, 900),
       {{"flags", 0x10}, {"data.length", 13}, {"vz", 768}, {"y", 200}},
       updates,
       true,
       [](cActor* a) { EXPECT_EQ(cGame::runnerPursuer.get(), a); }},
      {"scenery with a shadow", rec(63, 0, 0), {{"shadowW", 12800}, {"shadowH", 1280}}, updates},
      {"a hook carrier", rec(81, 0, 0), {{"refs.length", 1}}, updates},
      {"a state relay",
       rec(82, 0, 0),
       {{"flags", 0x10}, {"refs.length", 3}, {"data.length", 1}},
       {}},
      {"a lift", rec(83, 0, 0, {{9, -9}}), {{"layer", -9}, {"flags", 0x10}}, updates},
      {"a lever",
       rec(84, 0, 0, {{5, 2}, {7, 6}, {8, 0}}),
       {{"anim", 6}, {"flags", 0x10}, {"layer", 99}, {"params[5]", 2}},
       updates},
      {"a lever that no strike works",
       rec(84, 0, 0, {{7, 1}, {8, -1}}),
       {{"flags", 0}, {"anim", 1}},
       updates},
      {"a soldier",
       rec(85, 0, 0),
       {{"health", 1500}, {"data.length", 4}, {"timeStamps.length", 1}},
       updates},
      {"a weak soldier",
       rec(86, 0, 0),
       {{"health", 1500}, {"data.length", 3}, {"timeStamps.length", 1}},
       updates},
      {"a path gate",
       rec(88, 0, 0),
       {{"layer", -10}, {"viewRange", 3}, {"timeStamps.length", 1}},
       updates},
      {"a breakable", rec(92, 0, 0), {{"layer", -10}}, updates},
      {"a crumbling platform", rec(98, 0, 0), {{"layer", -10}}, updates},
      {"a crusher platform", rec(102, 0, 0), {{"layer", -10}}, updates},
      {"scenery behind", rec(115, 0, 0), {{"layer", -10}}, updates},
      {"a hang bar",
       rec(95, 0, 0, {{7, 8}}),
       {{"layer", 98}, {"flags", 0x10}, {"linkedId", 8}},
       updates,
       false,
       [&](cActor* a) { EXPECT_EQ(a->linked, other); }},
      {"a kill trap",
       rec(99, 0, 0, {{7, 300}, {9, 900}}),
       {{"trapTimeA", 300}, {"trapTimeB", 900}},
       updates},
      {"a heavy soldier", rec(100, 0, 0), {{"health", 1500}, {"switches.length", 4}}, updates},
      {"a chaser in front",
       rec(101, 0, 0, {{10, 1}}),
       {{"data.length", 16}, {"layer", 100}},
       updates},
      {"a chaser behind", rec(101, 0, 0), {{"layer", -50}}, updates},
      {"a puzzle element", rec(104, 0, 0, {{7, 33}}), {{"layer", 33}}, updates},
      {"scenery in its own layer", rec(146, 0, 0, {{7, -3}}), {{"layer", -3}}, updates},
      {"a puzzle controller", rec(105, 0, 0), {{"refs.length", 4}}, updates},
      {"a dropped pickup",
       rec(106, 0, 0),
       {{"data[0]", 10}, {"data[1]", 19200}, {"data[2]", 100}},
       updates},
      {"an attack coordinator",
       rec(108, 0, 0),
       {{"data.length", 1},
        {"timeStamps.length", 1},
        {"refs.length", 8},
        {"switches.length", 1},
        {"flags", 0x10}},
       {}},
      {"a hanging carrier", rec(109, 0, 0), {{"data.length", 1}}, updates},
      {"a diving enemy",
       rec(110, 0, 0),
       {{"health", 10}, {"data.length", 2}, {"refs.length", 4}},
       updates},
      {"a door",
       rec(112, 0, 0),
       {{"layer", 0}, {"refs.length", 1}, {"switches[0]", 0}, {"flags", 0x10}},
       updates},
      {"a breakable wall", rec(114, 0, 0), {{"layer", -9}}, updates},
      {"a crank", rec(116, 0, 0, {{10, 44}}), {{"layer", 44}}, updates},
      {"a path platform", rec(117, 0, 0), {{"layer", -10}, {"flags", 0x10}}, updates},
      {"a sinking surface", rec(139, 0, 0), {{"layer", -10}, {"flags", 0x10}}, updates},
      {"the rival elsewhere",
       rec(118, 0, 0),
       {{"health", 200}, {"refs.length", 1}, {"data", 0}},
       updates},
      {"a patrol soldier",
       rec(130, 0, 0),
       {{"health", 1500}, {"data.length", 6}, {"timeStamps.length", 1}},
       updates},
      {"a grabber",
       rec(132, 0, 0),
       {{"health", 1500},
        {"data.length", 4},
        {"data[3]", -1},
        {"layer", 200},
        {"timeStamps.length", 1}},
       updates},
      {"a push block", rec(133, 0, 0), {{"refs.length", 2}, {"viewRange", 2}}, updates},
      {"a counterweight lift",
       rec(135, 0, 0),
       {{"refs.length", 3}, {"data.length", 1}, {"layer", -10}},
       updates},
      {"an elite soldier",
       rec(136, 0, 0),
       {{"health", 2400}, {"data.length", 3}, {"timeStamps.length", 1}},
       updates},
      {"a block switch", rec(137, 0, 0), {{"layer", -50}}, updates},
      {"a rotation hub",
       rec(138, 0, 0, {{7, 0}, {8, 1}, {9, 2}, {10, 3}, {11, 4}, {18, 6}, {19, 9}}),
       {{"layer", 0},
        {"hubMode", 0},
        {"flags", 0x10},
        {"hubTarget", 6},
        {"hubStep", 9},
        {"hubIds[0]", 1},
        {"hubIds[3]", 4},
        {"hubAngles[1]", 90},
        {"hubAngles[3]", 270}},
       updates},
      {"a rotation hub of mode 1",
       rec(138, 0, 0, {{7, 1}, {8, 1}, {9, 2}, {10, 3}, {11, 4}}),
       {{"hubAngles[0]", -270}, {"hubAngles[1]", 0}},
       updates},
      {"a rotation hub of mode 1 with one arm free",
       rec(138, 0, 0, {{7, 1}, {8, 1}, {9, -1}, {10, 3}, {11, 4}}),
       {{"hubAngles[0]", 0}},
       updates},
      {"a mount creature",
       rec(140, 0, 0),
       {{"health", 1500}, {"data.length", 6}, {"refs.length", 1}, {"layer", 0}},
       updates},
      {"scenery in layer 0", rec(142, 0, 0), {{"layer", 0}}, updates},
      {"a cut-scene trigger", rec(145, 0, 0), {{"layer", 0}}, updates},
      {"a counter", rec(148, 0, 0, {{7, 301}}), {{"layer", 301}, {"data.length", 1}}, updates},
      {"a type no row names",
       rec(5, 0, 0),
       {{"layer", 100}, {"data", 0}, {"refs", 0}, {"sprite", 0}},
       updates},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // The mode is set in each row and before the actor is made, since the set-up reads it to
    // choose between y and z. It also undoes the mode of the row before.
    autoScroll(r.autoScroll);
    cActor* a = nullptr;
    const std::vector<std::string> calls = callsOf([&] { a = fromParams(r.params); });
    ASSERT_NE(a, nullptr);
    // The whole list is compared, so an unexpected call fails the row as much as a missing one.
    // All rows expect an empty list, whether they name `updates`, write {} or leave it out.
    EXPECT_EQ(calls, r.calls);
    // The lookup by name starts from a static, so the new actor is made the player for the checks.
    // This happens after the set-up, which must not find itself as the player.
    cGame::player = a;
    for (const auto& [name, value] : r.checks)
      EXPECT_EQ(get(name.find("::") == std::string::npos ? "player." + name : name), value) << name;
    if (r.more) r.more(a);
    // The common part: the copy of the parameters, the flags, the sprite.
    EXPECT_EQ(a->params->length, static_cast<int32_t>(r.params.size()));
    EXPECT_EQ(a->id, 50);
    EXPECT_EQ(a->type, r.params[0]);
    // The facing is bit 0 of parameter 6 alone. The hidden platform's 0x20 there leaves it at 0.
    EXPECT_EQ(a->facing, (r.params[6] & 1) != 0);
    // Some types, such as 19 and 5, have no sprite at all, so the owner is checked where there is
    // one.
    if (a->sprite) {
      EXPECT_EQ(a->sprite->ownerType, r.params[0]);
    }
    // The next row must again be set up without a player.
    cGame::player = nullptr;
  }
}

TEST_F(ActorInitTest, TheRivalOnLevelSixAndTheBossesSatellites) {
  for (int32_t s = 0; s < kSlots; ++s) handle(s);
  // The level decides the size of the rival's arrays: here 22 references and one data value, while
  // the table's row for the same type expects one reference and no data array.
  cGame::level = 6;
  cActor* rival = fromParams(rec(118, 0, 0));
  EXPECT_EQ(rival->refs->length, 22);
  EXPECT_EQ(rival->data->length, 1);

  cGame::level = 0;
  cActor* boss = nullptr;
  const std::vector<std::string> calls = callsOf([&] { boss = fromParams(rec(119, 400, 300)); });
  EXPECT_EQ(boss->health, 200);
  EXPECT_EQ(boss->data->length, 5);
  // This has to stop the test on failure, because the loop below reads the first 12 entries.
  ASSERT_EQ(boss->refs->length, 14);
  for (int32_t i = 0; i < 12; ++i) {
    cActor* s = static_cast<cActor*>(ObjectArray::get(boss->refs, i));
    ASSERT_NE(s, nullptr) << i;
    EXPECT_EQ(s->type, 119);
    // The satellites share the boss's type number 119 but take their sprite from slot 47.
    EXPECT_EQ(s->sprite, ObjectArray::get(cGame::sprites, 47));
    EXPECT_EQ(s->layer, 100);
    EXPECT_EQ(s->x, 400);
    EXPECT_EQ(s->id, -1);
    ASSERT_NE(s->collisionBox, nullptr) << i;  // the spawn made its boxes
    // The box is built around the boss's position (400, 300): 5 pixels to each side and 20 pixels
    // up from the feet.
    EXPECT_EQ(box(s->collisionBox), (std::vector<int32_t>{395, 280, 405, 300})) << i;
  }
  EXPECT_EQ(ObjectArray::get(boss->refs, 12), nullptr);
  EXPECT_EQ(get("cActor::lastSpawned"), 0);
  // The satellites are reachable through the boss's references but are not entered in the actor
  // list, which stays empty because this test adds nothing to it.
  EXPECT_EQ(get("cGame::actorCount"), 0);
  EXPECT_TRUE(calls.empty());
}

TEST_F(ActorInitTest, TheHerosStartingAnimationPlaysItsCue) {
  handle(0);
  cActor* hero = nullptr;
  EXPECT_EQ(callsOf([&] {
              // Parameter 5 is the starting animation. The hero rows in the table start with 0 and
              // expect no call, so the sound belongs to animation 5. The height 383 is 8 * 48 - 1,
              // a place where the drop onto the map changes nothing.
              hero = fromParams(rec(0, 96, 383, {{5, 5}}));
            }),
            (std::vector<std::string>{"SoundPlayer::play 24 1 started DummyPlayer"}));
  EXPECT_EQ(hero->anim, 5);
  EXPECT_GE(get("cActor::heroAnimTime"), 0);
}

TEST_F(ActorInitTest, TypesTheTableCannotServeGetNoSpriteAndAreLoggedOnce) {
  for (int32_t s = 0; s < kSlots; ++s) handle(s);
  struct Case {
    int32_t type;
    bool logged;
  };
  // The cases cover unused numbers inside the range, negative ones, one past the end and the
  // largest value a short can hold. Types 19 and 65 are different: they have no sprite by design,
  // so nothing is logged for them.
  for (const Case c : {Case{59, true}, Case{69, true}, Case{-2, true}, Case{-7, true},
                       Case{153, true}, Case{32767, true}, Case{19, false}, Case{65, false}}) {
    std::vector<std::string> first = rt::logLinesOf([&] {
      cActor* a = fromParams(rec(c.type, 0, 0));
      EXPECT_EQ(a->sprite, nullptr) << c.type;
      // The odd number is kept as the actor's type; only the sprite is left out.
      EXPECT_EQ(a->type, c.type);
    });
    // The second actor of the same type must be silent, so the log remembers each type and not
    // just that something was logged once.
    std::vector<std::string> second = rt::logLinesOf([&] { fromParams(rec(c.type, 0, 0)); });
    EXPECT_EQ(first.size(), c.logged ? 1u : 0u) << c.type;
    if (c.logged && !first.empty()) {
      EXPECT_NE(first[0].find(std::to_string(c.type)), std::string::npos);
    }
    EXPECT_TRUE(second.empty()) << c.type;
  }
  // A type with a slot takes the slot's handle.
  cActor* crate = fromParams(rec(21, 0, 0));
  // The slot differs from the type number: type 21 uses slot 7.
  EXPECT_EQ(crate->sprite, ObjectArray::get(cGame::sprites, 7));
  EXPECT_EQ(crate->sprite->ownerType, 21);
}

TEST_F(ActorInitTest, ParametersBeyondTheRecordReadZeroAndAreLogged) {
  // A rotation hub reads parameters up to 19; this record has 9.
  cActor* hub = nullptr;
  // Parameters 9, 10, 11, 18 and 19 all lie past the end of this record, yet a single line is
  // written for it, naming 18.
  const std::vector<std::string> log = rt::logLinesOf([&] {
    hub = fromParams(rec(138, 10, 20, {{7, 0}, {8, 12}}, 9));
  });
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("reads parameter 18 of a record of 9"), std::string::npos) << log[0];
  // Parameter 8 is the last one the record has, so it still arrives, while the next id comes from
  // parameter 9 and reads 0.
  EXPECT_EQ(IntArray::get(hub->hubIds, 0), 12);
  EXPECT_EQ(IntArray::get(hub->hubIds, 1), 0);
  EXPECT_EQ(hub->hubTarget, 0);
  EXPECT_EQ(hub->params->length, 9);

  // n beyond the array: the copy has n values, the missing ones 0.
  ShortArray* three = ShortArray::newArray(3);
  // The three values are type, id and x. The y and everything after it are missing.
  ShortArray::set(three, 0, 39);
  ShortArray::set(three, 1, 4);
  ShortArray::set(three, 2, 77);
  // The set-up is called directly here so that the count can differ from the length of the array.
  cActor* a = static_cast<cActor*>(ObjectManager::newInstance(cid::cActor));
  const std::vector<std::string> short_ =
      rt::logLinesOf([&] { cActor::initFromParams(a, 8, three); });
  EXPECT_EQ(a->x, 77);
  EXPECT_EQ(a->y, 0);
  EXPECT_EQ(a->params->length, 8);
  EXPECT_EQ(ShortArray::get(a->params, 2), 77);
  EXPECT_EQ(ShortArray::get(a->params, 7), 0);
  EXPECT_FALSE(short_.empty());
  // No record at all: an empty actor of type 0 would be the hero; it is
  // made as a type-0 actor all the same, with nothing read.
  cActor* none = static_cast<cActor*>(ObjectManager::newInstance(cid::cActor));
  rt::logLinesOf([&] { cActor::initFromParams(none, 0, nullptr); });
  // The parameters are an empty array and not null, so code that asks for their length still
  // works.
  EXPECT_EQ(none->params->length, 0);
  EXPECT_EQ(none->x, 0);
}

TEST_F(ActorInitTest, ASetUpStartsFromTheConstructedState) {
  cActor* a = fromParams(rec(85, 10, 20));
  // These fields are spoilt on purpose, on top of the health and data array the soldier's set-up
  // left behind, so that anything the second set-up fails to reset shows up below.
  a->anim = 33;
  a->prevAnim = 7;
  a->hubStep = 0;
  a->refs = ObjectArray::newArray(3);
  // Seven values reach parameter 6, the last of the common ones, so a plain type such as 39 needs
  // no more.
  ShortArray* p = ShortArray::newArray(7);
  ShortArray::set(p, 0, 39);
  ShortArray::set(p, 5, 2);
  cActor::initFromParams(a, 7, p);
  EXPECT_EQ(a->type, 39);
  EXPECT_EQ(a->anim, 2);
  EXPECT_EQ(a->prevAnim, -1);
  // 5 is the value from construction; type 39 does not set the field, so the 0 written above must
  // have been replaced by the reset.
  EXPECT_EQ(a->hubStep, 5);
  EXPECT_EQ(a->refs, nullptr);
  EXPECT_EQ(a->data, nullptr);
  // The soldier's health must not carry over to a type that sets none.
  EXPECT_EQ(a->health, 0);
}

}  // namespace
}  // namespace gametest
