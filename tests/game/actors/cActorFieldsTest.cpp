// The actor record: the class (identifier 128, made by identifier, its
// interface markers, the reference fields the collector sees), the initial
// values of a new actor, the type table of static word 0, the class statics
// after the start-up, the resident sprite slots and the field names the
// harness reads.
#include <map>
#include <set>

#include "game/actors/ActorTypeTable.h"
#include "game/actors/cActorFields.h"
#include "runtime/core/Class.h"
#include "runtime/core/StaticClass.h"
#include "tests/support/game/ActorTestSupport.h"

namespace gametest {
namespace {

using ActorRecordTest = ActorTest;

// Goes through the number 128 rather than the C++ type, so it fails if the class registry loses or
// renumbers the entry even though newObject<cActor>() would still compile.
TEST_F(ActorRecordTest, IsClass128MadeByIdentifierWithTwoMarkerInterfaces) {
  Object* o = ObjectManager::newInstance(128);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->classId(), 128);
  EXPECT_TRUE(Class::instanceOf(o, cid::ActorType_2010));
  EXPECT_TRUE(Class::instanceOf(o, cid::DEF));
  EXPECT_FALSE(Class::instanceOf(o, cid::java_lang_Runnable));
  void* types = o->getInterface(cid::ActorType_2010);
  void* def = o->getInterface(cid::DEF);
  EXPECT_NE(types, nullptr);
  EXPECT_NE(def, nullptr);
  // Each marker has its own address inside the object. A lookup that handed back the same pointer
  // for both would pass the two null checks above and fail here.
  EXPECT_NE(types, def);
  // An identifier the record does not implement gives null, not the object itself.
  EXPECT_EQ(o->getInterface(cid::cGame), nullptr);
}

// Compares two separate descriptions of the record: the offsets the class registered for the
// collector and the kinds in the field list. A missing offset would let a live object be
// collected, and an extra one would make the collector treat a plain number as a pointer.
TEST_F(ActorRecordTest, TheCollectorSeesEveryReferenceFieldAndOnlyThose) {
  newObject<cActor>();  // registers the class's table
  const Class* c = Class::forId(cid::cActor);
  ASSERT_TRUE(c->referencesRegistered);
  // Sets, so the order in which the offsets were registered does not matter.
  std::set<size_t> offsets(c->referenceOffsets, c->referenceOffsets + c->referenceCount);
  int count = 0;
  const actorfields::Field* fields = actorfields::fields(&count);
  std::set<size_t> expected;
  for (int i = 0; i < count; ++i)
    if (actorfields::isReference(fields[i].kind)) expected.insert(fields[i].offset);
  EXPECT_EQ(offsets, expected);
  // Counts every field, numbers included, so adding a field to the list means changing this figure
  // as well.
  EXPECT_EQ(count, 117);  // the record, the sensing fields, the kill mark, the state counter
  // Declaration order is kept.
  for (int i = 1; i < count; ++i)
    EXPECT_LT(fields[i - 1].offset, fields[i].offset) << fields[i].name;
}

TEST_F(ActorRecordTest, AReferenceOnlyAnActorHoldsSurvivesACollection) {
  cActor* a = actor();
  a->data = IntArray::newArray(3);
  IntArray::set(a->data, 2, 77);
  a->hubActors = ObjectArray::newArray(4);
  // This object lies one step deeper than the int array: the collector has to follow the actor's
  // field to the array and then the array's element to the second actor.
  ObjectArray::set(a->hubActors, 1, actor(39, 5));
  ObjectManager::getInstance()->gc(0);
  // Reads the contents back, since a pointer that is merely still set would prove nothing about
  // the memory behind it.
  EXPECT_EQ(IntArray::get(a->data, 2), 77);
  EXPECT_EQ(static_cast<cActor*>(ObjectArray::get(a->hubActors, 1))->id, 5);
}

// Each field in the list falls under one of three rules: a named array exists with its length, any
// other reference is null, and a number is 0 unless notZero names it. A new field that starts at
// something else needs an entry in one of the two maps.
TEST_F(ActorRecordTest, ANewActorHasTheInitialValues) {
  cActor* a = newObject<cActor>();
  cGame::player = a;  // read by name
  const std::map<std::string, int64_t> notZero = {
      {"prevAnim", -1},     {"nextAnim", -1},     {"anim", -1},
      {"pathIndex", -1},    {"spriteScale", 100}, {"scale", 100},
      {"shadowW", -1},      {"shadowH", -1},      {"shadowColour", 0x5A000000},
      {"crateValue", 1},    {"hubMode", -1},      {"hubState", -1},
      {"hubTarget", -1},    {"hubValue", -1},     {"hubSign", 1},
      {"hubFlagA", 1},      {"hubFlagB", 1},      {"hubStep", 5},
      {"viewDistance", 10}, {"viewRange", 1},     {"eliteValueE", -1},
      {"sinkValueA", -1}};
  const std::map<std::string, int32_t> arrays = {{"hubIds", 4}, {"hubActors", 4}, {"hubAngles", 4}};
  int count = 0;
  const actorfields::Field* fields = actorfields::fields(&count);
  for (int i = 0; i < count; ++i) {
    const std::string name(fields[i].name);
    harness::StaticValue v;
    std::string why;
    // Stops at the first field the harness cannot resolve, so the loop also proves that the listed
    // fields can be read by name.
    ASSERT_TRUE(harness::readStatic("player." + name, &v, &why)) << why;
    // Has to come before the general reference case: the hub arrays are references too and would
    // fail its null check.
    if (arrays.count(name)) {
      EXPECT_FALSE(v.isNull) << name;
      EXPECT_EQ(get("player." + name + ".length"), arrays.at(name));
    } else if (v.isReference) {
      EXPECT_TRUE(v.isNull) << name;
    } else {
      EXPECT_EQ(v.number, notZero.count(name) ? notZero.at(name) : 0) << name;
    }
  }
}

// Checks types 0 to 152 in three ways: the static read by name, spriteSlotOf and isKnownType.
// Listing a type with -1 differs from leaving it out: 19 is listed, so it is known but has no
// slot, while 5 is absent, so it has no slot and is unknown.
TEST_F(ActorRecordTest, TheTypeTableGivesEveryTypeItsSpriteSlot) {
  // Type: slot, for the types that have one or are named; all others -1.
  const std::map<int32_t, int32_t> slots = {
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
      {141, 56}, {142, 57}, {145, 59}, {146, 61}, {147, 62}, {148, 47}, {149, 64}};
  EXPECT_EQ(get("ActorType_2010::table.length"), 153);
  for (int32_t type = 0; type < 153; ++type) {
    const int32_t want = slots.count(type) ? slots.at(type) : -1;
    EXPECT_EQ(get("ActorType_2010::table[" + std::to_string(type) + "]"), want) << type;
    EXPECT_EQ(ActorType_2010::spriteSlotOf(type), want) << type;
    EXPECT_EQ(actortypes::isKnownType(type), slots.count(type) == 1) << type;
  }
  // The projectile lies outside the table, as does anything past 152.
  for (int32_t type : {ActorType_2010::PROJECTILE, -1, 153, 1000})
    EXPECT_EQ(ActorType_2010::spriteSlotOf(type), -1) << type;
  // Here -2 is a type. The same number in the table, for types 59 and 69, is a slot value.
  EXPECT_EQ(ActorType_2010::PROJECTILE, -2);
  EXPECT_EQ(ActorType_2010::MOUNT_CREATURE, 140);
  // Compares function addresses, so exchanging the two registrations would fail even if both
  // initializers still ran.
  EXPECT_EQ(StaticClass::initializer(8), &cActor::staticInit);
  EXPECT_EQ(StaticClass::initializer(11), &ActorType_2010::staticInit);
}

TEST_F(ActorRecordTest, TheClassStaticsStartAsTheTablesSay) {
  // References are listed beside numbers, and a null one such as cGame::player reads as 0. Combo
  // entries 14 and 16 hold the same values as digitKeyMasks 2 and 5.
  const std::vector<std::pair<std::string, int64_t>> values = {
      {"cActor::pathList.length", 100},
      {"cActor::pathIds.length", 100},
      {"cActor::crossingPoint.length", 32},
      {"cActor::heroAnimTime", -1},
      {"cGame::cheatNoDamage", 0},
      {"cActor::heroComboTable.length", 33},
      {"cActor::heroComboTable[0]", 97},
      {"cActor::heroComboTable[10]", 136},
      {"cActor::heroComboTable[14]", 0x4004},
      {"cActor::heroComboTable[16]", 0x10020},
      {"cActor::heroComboTable[25]", 265},
      {"cActor::heroComboTable[27]", -1},
      {"cActor::heroComboTable[32]", 136},
      {"cActor::digitKeyMasks[2]", 0x4004},
      {"cActor::digitKeyMasks[5]", 0x10020},
      {"cActor::digitKeyMasks[8]", 0x8100},
      {"cActor::digitKeyMasks[9]", 0x200},
      {"cActor::enemyMaxHealth[2]", 1000},
      {"cActor::arenaWaves.length", 10},
      {"cActor::checkpoint.length", 32},
      {"cActor::enemyTypes[0]", 121},
      {"cActor::enemyTypes[8]", 140},
      {"cActor::effectPool", 0},
      {"cGame::effectsOff", 0},
      {"cActor::effectMargin", 60},
      {"cActor::lastSpawned", 0},
      {"cActor::quickTimeKind1.length", 3},
      {"cActor::quickTimeKind2.length", 2},
      {"cActor::quickTimeKind34.length", 14},
      {"cActor::quickTimeKind5.length", 2},
      {"cActor::quickTimeKind6.length", 2},
      {"cActor::quickTimeSoldier.length", 2},
      {"cGame::actorCount", 0},
      {"cGame::player", 0},
      {"cGame::mapUndoStack.length", 500},
      {"cGame::mapUndoTop", -1},
      {"cGame::drawLists.length", 611},
      {"cGame::checkpointRemoved.length", 600},
      {"cGame::risingDecoration", 0},
  };
  for (const auto& [name, value] : values) EXPECT_EQ(get(name), value) << name;

  // The rows of the tables of arrays.
  auto row = [](ObjectArray* rows, int32_t r) {
    std::vector<int32_t> out;
    IntArray* a = static_cast<IntArray*>(ObjectArray::get(rows, r));
    // Rows differ in length (quickTimeKind34 has 10 values in row 4 and 8 in row 13), so the
    // array's own length is used. A null row gives an empty vector instead of a crash.
    for (int32_t i = 0; a && i < a->length; ++i) out.push_back(IntArray::get(a, i));
    return out;
  };
  using V = std::vector<int32_t>;
  EXPECT_EQ(row(cActor::arenaWaves, 1), (V{85, 1, 30, 6, 30}));
  EXPECT_EQ(row(cActor::arenaWaves, 5), (V{140, 5, 30, 4, 30}));
  EXPECT_EQ(row(cActor::arenaWaves, 9), (V{85, 1, 30, 1, 30}));
  EXPECT_EQ(row(cActor::quickTimeKind1, 0), (V{0, 90, 51, 0, 0, 0, 8196}));
  // The leading 65568 is 0x10020, the value digitKeyMasks[5] holds.
  EXPECT_EQ(row(cActor::quickTimeKind34, 4), (V{65568, -1, 20, -1, -1, 0, 1088, -1, 94, 24}));
  EXPECT_EQ(row(cActor::quickTimeKind34, 11), row(cActor::quickTimeKind34, 4));
  // Rows 4 and 11 are equal in content but are separate arrays, so a write to one must not show in
  // the other.
  EXPECT_NE(ObjectArray::get(cActor::quickTimeKind34, 11),
            ObjectArray::get(cActor::quickTimeKind34, 4));
  EXPECT_EQ(row(cActor::quickTimeKind34, 13), (V{0, 0, -1, 0, 0, 0, 512, 24}));
  EXPECT_EQ(row(cActor::quickTimeKind5, 1), (V{0, -1, -1, -1, -1, 0, 4624}));
  // Tested directly, because row() would return the same empty vector for a null row and for one
  // of length 0.
  EXPECT_EQ(ObjectArray::get(cActor::quickTimeSoldier, 0), nullptr);
  EXPECT_EQ(row(cActor::quickTimeSoldier, 1), (V{-1, 15, 17}));
}

TEST_F(ActorRecordTest, QuickTimeStepsAreTheSoldiersOnly) {
  cActor* soldier = actor(ActorType_2010::SOLDIER);
  // The arguments after the actor are row and index: row 1 of quickTimeSoldier is {-1, 15, 17}, so
  // index 1 gives 15 and index 2 gives 17.
  EXPECT_EQ(cActor::getQuickTimeStep(soldier, 1, 1), 15);
  EXPECT_EQ(cActor::getQuickTimeStep(soldier, 1, 2), 17);
  EXPECT_EQ(cActor::getQuickTimeStep(actor(ActorType_2010::WEAK_SOLDIER), 1, 1), -1);
  EXPECT_EQ(cActor::getQuickTimeStep(nullptr, 1, 1), -1);
  // Entry 0 of that row is -1, a valid value, so reading it must record no calls.
  EXPECT_TRUE(callsOf([&] { cActor::getQuickTimeStep(soldier, 1, 0); }).empty());
  // The row the table leaves empty reads 0, logged.
  EXPECT_FALSE(
      rt::logLinesOf([&] { EXPECT_EQ(cActor::getQuickTimeStep(soldier, 0, 0), 0); }).empty());
}

TEST_F(ActorRecordTest, ResidentSpriteSlots) {
  const std::set<int32_t> resident = {0, 1, 3, 4, 23, 24, 28, 34, 40, 45, 59, 60};
  // Starts at -1, the slot of types without a sprite, and runs past 64, the highest slot in the
  // type table.
  for (int32_t slot = -1; slot <= 66; ++slot)
    EXPECT_EQ(cGame::isResidentSprite(slot), resident.count(slot) == 1) << slot;
}

TEST_F(ActorRecordTest, TheCheckpointRecordsNamesAndTheFlowsSpellingsAnswerByName) {
  const std::vector<std::pair<const char*, const char*>> aliases = {
      {"cGame::healthStat", "cGame::healthUpgrades"},
      {"cGame::levelSaveByte", "cGame::levelProgress"},
      {"cGame::powerAvailable", "cGame::powerGaugeShown"},
      {"cGame::shownHealth", "cGame::displayedHealth"},
      {"cGame::hintBoxOn", "cGame::hintVisible"},
      {"cGame::waveBannerX", "cGame::arenaBannerX"}};
  for (const auto& [alias, name] : aliases) {
    // The real name must be found first: if both lookups returned null, the comparison below would
    // pass.
    ASSERT_NE(gamewords::find(name), nullptr) << name;
    EXPECT_EQ(gamewords::find(alias), gamewords::find(name)) << alias;
  }
  put("cGame::healthStat", 300);  // one byte
  // Written through the alias and read through the real name, which shows one shared byte: 300 -
  // 256 = 44.
  EXPECT_EQ(get("cGame::healthUpgrades"), 44);
}

}  // namespace
}  // namespace gametest
