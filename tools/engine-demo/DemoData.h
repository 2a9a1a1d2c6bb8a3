// The engine demo's data: every file of its resource archive, made with the
// data kit from generated pixels and texts (no outside art), always the same
// bytes.
//
//   constants.bin  the constant strings the engine reads (pack names, the
//                  text encoding, the sub-pack separator, number texts)
//   ui.pack        0 the character map, 1 the small font, 2 the large font
//                  (three palettes), 3 the small font again (the game's
//                  third UI font slot)
//   math.pack      0 the cosine table
//   text.pack      0 the texts of slot 0 (stored), 1 the story of slot 1
//                  (LZMA-compressed)
//   tiles.pack     0 the tileset: 48 x 48 tiles as frames
//   sprites.pack   0 the sprite sheet: the walker, the coin, a shadow
//   level1.pack    a level pack: 0 the coins as level objects, 2-10 three
//                  tile layers, 11 the map size, 12 the collision map
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kit/Archive.h"

namespace demo {

// Constant strings (their numbers are the game's).
constexpr int32_t kDefaultTextConstant = 1;
constexpr int32_t kEncodingConstant = 54;
constexpr int32_t kUiPackConstant = 166;
constexpr int32_t kSpritePackConstant = 178;
constexpr int32_t kTilesPackConstant = 179;
constexpr int32_t kMathPackConstant = 185;
constexpr int32_t kTextFileConstant = 186;
constexpr int32_t kSeparatorConstant = 225;
constexpr const char* kLevelPack = "/level1.pack";

// The view and the level.
constexpr int32_t kScreenWidth = 800, kScreenHeight = 480;
constexpr int32_t kTile = 48;
constexpr int32_t kBackWidth = 40, kBackHeight = 10;     // layer 0: sky and hills, wraps
constexpr int32_t kLevelWidth = 100, kLevelHeight = 12;  // layers 1 and 2, and the collision map
constexpr int32_t kSolid = 20;                           // collision value of the ground

// Texts: slot 0 entry 0, slot 1 entry 1 of the text file.
enum TextIndex : int32_t { kTitleText = 0, kFrameText = 1, kScoreText = 2, kTimeText = 3 };

// Level objects of entry 0: (type, id, x, y) records; type 7 is a coin.
constexpr int32_t kCoinType = 7;

// The sprite sheet: animations and frames.
constexpr int32_t kWalkAnim = 0, kCoinAnim = 1, kShadowFrame = 8;

// The archive's files, constants.bin first.
std::vector<kit::ArchiveFile> buildFiles();

}  // namespace demo
