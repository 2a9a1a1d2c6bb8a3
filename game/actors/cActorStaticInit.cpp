// cActor's static initialiser (start-up order 8, after DEF): the class
// statics shared by the actor subsystems, the hero combo chain, the key
// masks of the keypad digits, the arena waves, the enemy types and the
// quick-time step templates.
#include <vector>

#include "game/actors/ActorPaintSupport.h"
#include "game/actors/ActorSupport.h"
#include "game/actors/cActor.h"
#include "game/actors/mechanisms/CheckpointRecord.h"
#include "game/flow/cGame.h"
#include "runtime/core/StaticClass.h"

namespace {

const struct Registrar {
  Registrar() { StaticClass::registerInitializer(8, &cActor::staticInit); }
} registrar;

constexpr int32_t kPathCapacity = 100;
constexpr int32_t kCrossingPointSize = 32;
constexpr int32_t kCheckpointBytes = 32;

// An Object[] of int[] rows, each a new array.
ObjectArray* rows(const std::vector<std::vector<int32_t>>& values) {
  ObjectArray* a = ObjectArray::newArray(static_cast<int32_t>(values.size()));
  for (size_t i = 0; i < values.size(); ++i) {
    IntArray* row = IntArray::newArray(static_cast<int32_t>(values[i].size()));
    for (size_t k = 0; k < values[i].size(); ++k)
      IntArray::set(row, static_cast<int32_t>(k), values[i][k]);
    ObjectArray::set(a, static_cast<int32_t>(i), row);
  }
  return a;
}

// The combo chain: row 0 the animation the hero is in, row 1 the key mask
// that goes on, row 2 the animation it goes on with (-1 none).
constexpr int32_t kComboColumns = 11;
constexpr int32_t kCombo[3][kComboColumns] = {
    {97, 98, 100, 100, 149, 151, 152, 265, 194, 195, 136},
    {0x10020, 0x10020, 0x10020, 0x4004, 0x10020, 0x10020, 0x10020, 0x10020, 0x10020, 0x10020,
     0x10020},
    {98, 100, 149, 265, 151, -1, -1, 195, 195, 136, 136},
};

}  // namespace

void cActor::staticInit() {
  actors::resetTypeWarnings();
  actorpaint::resetWarnings();
  pathList = ObjectArray::newArray(kPathCapacity);
  pathIds = IntArray::newArray(kPathCapacity);
  crossingPoint = IntArray::newArray(kCrossingPointSize);
  heroAnimTime = -1;
  quickTimeReleaseFrame = -1;
  rivalBarShown = 1;
  cGame::cheatNoDamage = false;

  IntArray* combo = IntArray::newArray(3 * kComboColumns);
  heroComboTable = combo;
  for (int32_t r = 0; r < 3; ++r)
    for (int32_t c = 0; c < kComboColumns; ++c)
      IntArray::set(combo, r * kComboColumns + c, kCombo[r][c]);
  digitKeyMasks = IntArray::initValues(IntArray::newArray(10), 10, 0x1, 0x2, 0x4004, 0x8, 0x1010,
                                       0x10020, 0x2040, 0x80, 0x8100, 0x200);

  heroInput = 0;
  powerTimer = 0;
  heroPowerMode = 0;
  fallStartY = 0;
  lastBoxCentreX = 0;
  lastBoxCentreY = 0;
  lastSpawned = nullptr;
  paintGraphics = nullptr;
  enemyMaxHealth = IntArray::initValues(IntArray::newArray(3), 3, 1000, 1000, 1000);
  arenaWaves = rows({{85, 1, 30, 6, 30},
                     {85, 1, 30, 6, 30},
                     {130, 1, 30, 5, 30},
                     {130, 1, 30, 5, 30},
                     {100, 1, 30, 4, 30},
                     {140, 5, 30, 4, 30},
                     {85, 1, 30, 3, 30},
                     {85, 1, 30, 2, 30},
                     {85, 1, 30, 1, 30},
                     {85, 1, 30, 1, 30}});
  checkpoint = ByteArray::newArray(kCheckpointBytes);
  enemyTypes =
      IntArray::initValues(IntArray::newArray(9), 9, 121, 85, 110, 100, 86, 130, 132, 136, 140);
  // The hero's attacks: the combo search starts at the table's first entry;
  // power mode 2 aims at these types.
  comboStep = 0;
  spawnRows = makeSpawnRows();  // the arena wave spawners' rows
  shootableTypes = IntArray::initValues(IntArray::newArray(7), 7, 85, 110, 100, 84, 86, 115, 130);
  heroSqueezeBounds = IntArray::newArray(4);
  mountSlots = IntArray::newArray(4);  // the mount creatures' slots around the hero, all free
  // The boss fight: its arena (left, top, right, bottom), its counters and
  // the pillars it uses; the rival's states after its sequences.
  bossArena = IntArray::newArray(4);
  bossPhaseFrames = 0;
  bossLastPhase = 0;
  bossBounces = 0;
  bossLastStrikeFrame = 0;
  bossPillarCount = 6;
  rivalReturnState = -1;
  rivalWaitFrames = -1;
  rivalRecoverState = -1;
  rivalRecoverAnim = -1;
  effectPool = nullptr;
  effectCount = 0;
  cGame::effectsOff = false;
  effectMargin = SCREEN_HEIGHT / 8;
  heroProjectile = nullptr;
  enemyProjectile = nullptr;
  crankMeter = 0;
  lastKillId = -1;
  hitEffectsOff = false;

  quickTimeKind1 =
      rows({{0, 90, 51, 0, 0, 0, 8196}, {0, 91, -1, 0, 0, 0, 4624}, {0, 0, -1, 0, 0, 0, 4128}});
  quickTimeKind2 = rows({{0, 0, -1, 0, 0, 0, 4608, 37}, {65568, -1, -1, 0, 0, 0, 152}});
  // Four opening steps, eight times the same step, two closing steps.
  std::vector<std::vector<int32_t>> kind34 = {{0, -1, -1, -1, -1, 0, 2, 12},
                                              {0, 0, -1, 0, 0, 0, 2304, 13},
                                              {65568, 92, -1, 0, 0, 0, 0, 22},
                                              {0, 93, -1, 0, 0, 0, 512, 23}};
  kind34.insert(kind34.end(), 8, {65568, -1, 20, -1, -1, 0, 1088, -1, 94, 24});
  kind34.push_back({0, 94, -1, 0, 0, 0, 512, 24});
  kind34.push_back({0, 0, -1, 0, 0, 0, 512, 24});
  quickTimeKind34 = rows(kind34);
  quickTimeKind5 = rows({{0, 124, -1, -1, -1, 0, 2050, 9}, {0, -1, -1, -1, -1, 0, 4624}});
  quickTimeKind6 = rows({{65568, -1, 51, 0, 0, 0, 0}, {0, -1, 51, 0, 0, 0, 0}});
  ObjectArray* soldier = ObjectArray::newArray(2);
  quickTimeSoldier = soldier;
  ObjectArray::set(soldier, 1, IntArray::initValues(IntArray::newArray(3), 3, -1, 15, 17));
}

void cActor::clearCheckpointId() { CheckpointRecord::clearId(); }
