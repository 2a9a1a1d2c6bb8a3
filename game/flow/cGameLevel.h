// The canvas's level operations: level loading (a level number made into a
// playable world, one load step a frame of GS_LEVEL_LOADING), the level
// start and restart, the tear-down between levels, the per-level counters
// and the small level functions other parts call. The canvas has them as
// its own (cGame::loadLevelStep); their statics are the word map's
// (GameWords.h: cGame::levelObjects, cGame::mapWidth, ...).
//
//   cGameLevelLoading.cpp    the loading state, the load steps, the map, the
//                            objects, the needed sprites, the spawner, the
//                            collision lookup, the level tables
//   cGameLevelStart.cpp      startLevel, resetLevel, resetWorld
//   cGameLevelState.cpp      the level counters, the distance, sprite and
//                            map helpers, the path-table steps, the link
//                            pool, the helpers nothing calls
//   cGameCamera.cpp          the camera's set-up when play starts
//
// The level pack (constant strings 211-219, one per level):
//
//   0        the object list (LevelObjectList.h)
//   1        the cut-scenes
//   2-4, 5-7, 8-10  tile layers 0-2: map header, tiles, tile flags
//   11       the map size in tiles: width, height, s16 little-endian
//   12       the collision map: width x height bytes, row after row
//
// A level whose pack does not hold together (a missing or empty entry 0, a
// missing entry 11 or 12, a
// map size of 0 or less, a collision map that is not width x height, an
// object record that is refused, more than 600 numbered objects) or whose
// sprites do not load fails its loading: the failure is logged, the level
// is torn down and the game goes to the main menu with
// cGame::levelLoadFailed set (text kLoadFailedText tells the player).
//
// Game thread only.
#pragma once

#include <cstdint>

class ByteArray;
class IntArray;
class cSprite;

struct cGameLevel {
  static constexpr int32_t kLevelCount = 9;
  static constexpr int32_t kSpriteSlots = 66;
  static constexpr int32_t kLevelSpriteSlots = 8;  // cGame::levelSprites
  static constexpr int32_t kTileSize = 48;
  static constexpr int32_t kOutsideMap = 20;  // the collision value outside the map
  static constexpr int32_t kLastLoadStep = 87;
  static constexpr int32_t kFirstPlayFrame = 89;
  static constexpr int32_t kFullPowerGauge = 31;
  static constexpr int32_t kLinkEntries = 40;
  static constexpr int32_t kPathNodeCapacity = 600;
  // The text of the failed loading (text pack 0).
  static constexpr int32_t kLoadFailedText = 157;

  // ---- level loading (cGameLevelLoading.cpp) -----------------------------------------------
  // The level tables (part of the canvas's static initialiser).
  static void initLevelTables();
  // The GS_LEVEL_LOADING frame handler.
  static void updateLevelLoading();
  // Runs load step `step`; true once every step has run (87 and up).
  static bool loadLevelStep(int32_t step);
  // 0: the three tileset sprites of the level; anything else only collects.
  static void loadTilesetSprites(int32_t arg);
  // The tile layers, the map size and the collision map from the level
  // pack; false (logged) when the map does not hold together.
  static bool loadLevelMap(int32_t level);
  // The object list and the cut-scenes; false (logged) without entry 0.
  static bool loadLevelObjects(int32_t level);
  // Takes entry 11 (the map size) and entry 12 (the collision map) as the
  // level's map: false (logged, no map kept) when the size is shorter than
  // four bytes or not positive, or the cells are not width x height.
  static bool takeLevelMap(ByteArray* size, ByteArray* cells);
  // cGame::neededSprites from cGame::levelObjects; false (logged) when a
  // record is refused or there are more than 600 numbered objects.
  static bool flagNeededSprites();
  static bool isKeptSprite(int32_t slot);
  // Creates the level's actors from cGame::levelObjects.
  static void spawnLevelObjects(bool fromCheckpoint);
  // The collision value of tile (tx, ty): 20 outside the map, above it 0 on
  // auto-scroll levels.
  static int32_t getCollisionCell(int32_t tx, int32_t ty);
  // Level kind 2.
  static bool isAutoScroll();

  // ---- level start and tear-down (cGameLevelStart.cpp) -----------------------------------
  static void startLevel(bool fromCheckpoint);
  static void resetLevel();
  static void resetWorld();

  // ---- level state (cGameLevelState.cpp) ---------------------------------------------------
  static void incrementLevelStat(int32_t index);
  static void resetLevelStats();
  static int32_t approxDistance(int32_t dx, int32_t dy);
  static cSprite* getSprite(int32_t slot);
  static void clearCollisionMap();
  // The node records' next ids made into indexes (-1: none).
  static void resolvePathLinks();
  // The bounding box of a path record, grown by 144 pixels.
  static void computePathBounds(IntArray* path);
  static void resetLinkPool();
  static void walkLinkPool();
  static int32_t getLinkKey(int32_t i);
  static int32_t getLinkNext(int32_t i);
  // Nothing in the game calls these three.
  static int32_t getCollisionCellNoLadder(int32_t tx, int32_t ty);
  static int32_t clamp(int32_t v, int32_t low, int32_t high);
  static int32_t scanTiles(int32_t x, int32_t y, int32_t value, int32_t direction);

  // ---- the loading screen (cGameScreens.cpp) --------------------------------------------------
  // Title, level name, description, then the loading bar (load steps 1-87)
  // or the finished bar and the blinking prompt.
  static void drawLevelLoadingScreen();

  // ---- the cut-scene tables (cGameCutscenes.cpp) ----------------------------------------------
  // Builds the tables from entry 1 (null: nothing); a scene that runs past
  // the end is dropped with what follows it, logged.
  static void loadCutscenes(ByteArray* data);
  // Every scene idle, every track at its first key frame, no follow-up.
  static void resetCutscenes();

  // ---- the camera's set-up (cGameCamera.cpp) ---------------------------------------------------
  // When play starts or restarts: the arena bounds and the depth of
  // auto-scroll levels, the camera zeroed, then snapped onto the hero.
  static void initCamera();
};
