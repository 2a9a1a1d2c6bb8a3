/*
 * Builds the run-time form of the static-field map: one constant table of named words, one of
 * alternative spellings and one of the number ranges each class owns. A lookup by name first turns
 * an alias into its row name and then scans the word table; a lookup by number scans the ranges.
 * The tables are constexpr, so they already hold their values when the initialiser at the bottom
 * walks the word table and registers the game's reference words with the static store. After that
 * the code only reads, and callers receive pointers straight into the tables.
 */
#include "game/flow/GameWords.h"

#include <initializer_list>

#include "engine/draw/DrawHelpers.h"
#include "engine/effects/PixelEffects.h"
#include "engine/math/FixedMath.h"
#include "engine/resources/ResourcePack.h"
#include "engine/resources/TextPack.h"
#include "engine/sprite/SpriteLoading.h"
#include "engine/text/NumberFormat.h"
#include "engine/tiles/TileLayer.h"
#include "runtime/core/StaticClass.h"

namespace gamewords {
namespace {

// Turns one header row into a Word initialiser. For example X(cGame, level, 715, Int, int32_t)
// becomes {"cGame::level", 715, Kind::Int, Owner::Game}. The C++ type is dropped, since the
// run-time map needs only the kind. The trailing comma lets the rows follow one another without
// separators.
#define KM_WORD_ROW(cls, name, word, kind, type) {#cls "::" #name, word, Kind::kind, Owner::Game},

// The rows come in the order in which KM_GAME_WORDS lists its groups, not in word order: the cGame
// rows from 665 stand before the cActor tile rows from 577. A search by number therefore can't
// bisect this table. Engine and runtime rows take their numbers from the constants of the owning
// classes, so they follow any change made there.
constexpr Word kWords[] = {
    KM_GAME_WORDS(KM_WORD_ROW)

    // The engine's words that the game names (set by the engine's start-up
    // functions, declared by the engine).
    {"cGame::packSource", ResourcePack::kPackSourceModeWord, Kind::Int, Owner::Engine},
    {"cGame::packEntryType", ResourcePack::kPackEntryTypeWord, Kind::Int, Owner::Engine},
    {"cGame::streamBytesRead", ResourcePack::kStreamBytesReadWord, Kind::Int, Owner::Engine},
    {"cGame::stringList", ResourcePack::kStringListWord, Kind::Ref, Owner::Engine},
    {"cGame::textEncoding", TextPack::kTextEncodingWord, Kind::Ref, Owner::Engine},
    {"cGame::cosTable", FixedMath::kCosTableWord, Kind::Ref, Owner::Engine},
    {"cGame::mathTable2", FixedMath::kMathTable2Word, Kind::Ref, Owner::Engine},
    {"cGame::random", FixedMath::kRandomWord, Kind::Ref, Owner::Engine},
    {"cGame::fixedOne", FixedMath::kFixedOneWord, Kind::Int, Owner::Engine},
    {"cGame::angleUnitsPerTurn", FixedMath::kAngleUnitsPerTurnWord, Kind::Int, Owner::Engine},
    {"cGame::angleQuarter", FixedMath::kAngleQuarterWord, Kind::Int, Owner::Engine},
    {"cGame::angleHalf", FixedMath::kAngleHalfWord, Kind::Int, Owner::Engine},
    {"cGame::angleThreeQuarters", FixedMath::kAngleThreeQuartersWord, Kind::Int, Owner::Engine},
    {"cGame::angleFull", FixedMath::kAngleFullWord, Kind::Int, Owner::Engine},
    {"cGame::languageCode", NumberFormat::kLanguageCodeWord, Kind::Ref, Owner::Engine},
    {"cGame::spriteIdsKeepData", SpriteLoading::kSpriteIdsKeepDataWord, Kind::Ref, Owner::Engine},
    {"cGame::currentSpritePack", SpriteLoading::kCurrentSpritePackWord, Kind::Ref, Owner::Engine},
    {"cGame::sprite29Mapping", SpriteLoading::kSprite29MappingWord, Kind::Ref, Owner::Engine},
    {"cGame::fontSprite", SpriteLoading::kFontSpriteWord, Kind::Ref, Owner::Engine},
    {"cGame::fontSprite2", SpriteLoading::kFontSprite2Word, Kind::Ref, Owner::Engine},
    {"cGame::fontSprite3", SpriteLoading::kFontSprite3Word, Kind::Ref, Owner::Engine},
    {"cGame::stripWidth", DrawHelpers::kStripWidthWord, Kind::Int, Owner::Engine},
    {"cGame::stripBuffer", DrawHelpers::kStripBufferWord, Kind::Ref, Owner::Engine},
    {"cGame::stripImage", DrawHelpers::kStripImageWord, Kind::Ref, Owner::Engine},
    {"cGame::gradientHeight", DrawHelpers::kGradientHeightWord, Kind::Int, Owner::Engine},
    {"cGame::gradientColumn", DrawHelpers::kGradientColumnWord, Kind::Ref, Owner::Engine},
    {"cGame::flatColour", DrawHelpers::kFlatColourWord, Kind::Int, Owner::Engine},
    {"cGame::flatPalette", DrawHelpers::kFlatPaletteWord, Kind::Ref, Owner::Engine},
    {"cGame::effectFlags", PixelEffects::kEffectFlagsWord, Kind::Int, Owner::Engine},
    {"cGame::effectFlagsLow", PixelEffects::kEffectFlagsLowWord, Kind::Int, Owner::Engine},
    {"cGame::effectParams", PixelEffects::kEffectParamsWord, Kind::Ref, Owner::Engine},
    {"cGame::ownBufferEnabled", PixelEffects::kOwnBufferEnabledWord, Kind::Byte, Owner::Engine},
    {"cGame::spriteEffectsEnabled", PixelEffects::kSpriteEffectsEnabledWord, Kind::Byte,
     Owner::Engine},
    {"cGame::effectsInitialised", PixelEffects::kEffectsInitialisedWord, Kind::Byte, Owner::Engine},
    {"cGame::backgroundImage", PixelEffects::kBackgroundImageWord, Kind::Ref, Owner::Engine},
    {"cGame::backgroundGraphics", PixelEffects::kBackgroundGraphicsWord, Kind::Ref, Owner::Engine},
    {"VTLibPlayer::tileLayersEnabled", TileLayer::kEnabledWord, Kind::Int, Owner::Engine},
    {"VTLibPlayer::layerCount", TileLayer::kLayerCountWord, Kind::Int, Owner::Engine},
    {"VTLibPlayer::viewParams", TileLayer::kViewParamsWord, Kind::Ref, Owner::Engine},

    // The words the runtime and the library fix.
    {"ActorType_2010::table", StaticClass::kActorTypeTableWord, Kind::Ref, Owner::Runtime},
    {"VantoKM10::instance", StaticClass::kMidletInstanceWord, Kind::Ref, Owner::Runtime},
    {"javax_microedition_midlet_MIDlet::instance", StaticClass::kStartedMidletWord, Kind::Ref,
     Owner::Runtime},
    {"java_lang_System::out", StaticClass::kSystemOutWord, Kind::Ref, Owner::Runtime},
    {"java_lang_System::err", StaticClass::kSystemErrWord, Kind::Ref, Owner::Runtime},
    {"java_lang_System::properties", StaticClass::kSystemPropertiesWord, Kind::Ref, Owner::Runtime},
};

#undef KM_WORD_ROW

// Each target must be spelled exactly like a row of kWords, because only one step is followed.
// Several aliases may share a target: mountHoverFrames and mountRestFrames both mean DEF::TWO_F,
// so they name a single word and can't hold different values.
constexpr Alias kAliases[] = {
    {"cGame::frameGraphics", "cGame::screenGraphics"},
    {"cGame::packSourceMode", "cGame::packSource"},
    {"cGame::spritePackName", "cGame::currentSpritePack"},
    {"DEF::SCREEN_WIDTH_2", "DEF::SCREEN_WIDTH"},
    {"DEF::SCREEN_WIDTH_3", "DEF::SCREEN_WIDTH"},
    {"DEF::SCREEN_HEIGHT_2", "DEF::SCREEN_HEIGHT"},
    {"cGame::healthStat", "cGame::healthUpgrades"},
    {"cGame::levelSaveByte", "cGame::levelProgress"},
    {"cGame::powerAvailable", "cGame::powerGaugeShown"},
    {"cGame::shownHealth", "cGame::displayedHealth"},
    {"cGame::hintBoxOn", "cGame::hintVisible"},
    {"cGame::waveBannerX", "cGame::arenaBannerX"},
    // the actor framework's other spellings
    {"cActor::tileUnderFeet", "cActor::tileFeet"},
    {"cActor::tileAtHead", "cActor::tileHead"},
    {"cActor::tileAtFeet", "cActor::tileAboveFeet"},
    {"cActor::tileUnderLeft", "cActor::tileFeetLeft"},
    {"cActor::tileUnderRight", "cActor::tileFeetRight"},
    {"cActor::hitCeiling", "cActor::headBumped"},
    {"cActor::wallTileLeft", "cActor::wallScanLeft"},
    {"cActor::wallTileRight", "cActor::wallScanRight"},
    {"cActor::wallHeightLeft", "cActor::wallRowsLeft"},
    {"cActor::wallHeightRight", "cActor::wallRowsRight"},
    {"cActor::pathProbe", "cActor::crossingPoint"},
    {"cActor::onBeam", "cActor::heroMeterShown"},
    {"cActor::wasOnBeam", "cActor::heroMeterShownBefore"},
    {"cGame::slowFall", "cGame::shaftFall"},
    {"cGame::debugFreeMove", "cGame::debugFreeze"},
    {"cGame::fallLoopTop", "cGame::shaftTop"},
    {"cGame::fallLoopBottom", "cGame::shaftBottom"},
    {"cGame::fallLoopEnd", "cGame::shaftEnding"},
    {"cGame::screenFlashValue", "cGame::screenFlashTime"},
    {"cGame::screenFlashColour", "cGame::screenFlashFade"},
    {"cGame::powerFlashSeconds", "cGame::powerSeconds"},
    {"cGame::powerFlashFrames", "cGame::powerFrames"},
    {"cGame::debugMode", "cGame::cheatDebug"},
    {"cActor::powerFlash", "cActor::powerActive"},
    {"cActor::powerFlashMode", "cActor::powerTint"},
    {"cActor::powerFlashEnded", "cActor::powerEnded"},
    {"cActor::heroBounds", "cActor::heroSqueezeBounds"},
    {"cActor::typeGroups", "cActor::enemyTypes"},
    {"cActor::comboTable", "cActor::heroComboTable"},
    {"cActor::animSlowdown", "cActor::strobeActive"},
    {"cActor::animSlowdownPeriod", "cActor::strobePeriod"},
    {"PromoHub::itemsAvailable", "PromoHub::dataReady"},
    // the quick-time finisher's other spellings
    {"cActor::quickTimeSceneX", "cActor::sceneOriginX"},
    {"cActor::quickTimeSceneY", "cActor::sceneOriginY"},
    {"CTouch::touchX", "CTouch::pointerX"},
    {"CTouch::touchY", "CTouch::pointerY"},
    // the mount creature's spellings
    {"DEF::mountSlotOffsets", "DEF::MOUNT_OFFSETS"},
    {"DEF::mountHoverFrames", "DEF::TWO_F"},
    {"DEF::mountRestFrames", "DEF::TWO_F"},
    {"DEF::framesIn5s", "DEF::FIVE_F"},
    // the runner levels' device switch
    {"cGame::deviceVariant", "cGame::narrowDepthWindow"},
    // the boss's bounce, set per level by the rival under the boss
    {"DEFG::bossBounceSpeed", "DEFG::VALUE_5120"},
    {"DEFG::bossBounceFrames", "DEFG::TWO_F_PLUS_120"},
};

// The ranges are inclusive and don't overlap, so a word lies in one run at most. The gaps, such as
// 200-479 and 660, belong to the engine or the runtime. The cActor statics occupy two runs, and
// the second is labelled cActorBehaviours although its rows are still named "cActor::...".
constexpr Run kRuns[] = {
    {"ActorType_2010", 1, 3}, {"VTLibConfiguration", 4, 19},
    {"DEF", 20, 83},          {"DEFG", 84, 87},
    {"DBG", 88, 95},          {"SoundPlayer", 96, 111},
    {"PromoHub", 112, 199},   {"CTouch", 480, 529},
    {"cActor", 530, 659},     {"VantoKM10", 661, 663},
    {"cGame", 665, 1014},     {"cActorBehaviours", 1015, 1163},
};

// Takes the array by reference so that its length is deduced at compile time; a plain pointer does
// not compile here. For kRuns it gives 12.
template <class T, size_t N>
constexpr int countOf(const T (&)[N]) {
  return static_cast<int>(N);
}

}  // namespace

// The count is written unconditionally, so the pointer must not be null. The returned table is
// static storage: it stays valid for the whole run and the caller must not free it.
const Word* words(int* count) {
  *count = countOf(kWords);
  return kWords;
}

// Aliases have no rows in words(), so a listing of every accepted spelling has to read both
// tables.
const Alias* aliases(int* count) {
  *count = countOf(kAliases);
  return kAliases;
}

const Run* runs(int* count) {
  *count = countOf(kRuns);
  return kRuns;
}

// The match is exact and includes the class prefix: "cGame::level" finds word 715, while "level"
// finds nothing. The row carries its own name, not the alias asked for, and may belong to the
// engine: "cGame::spritePackName" leads to the row "cGame::currentSpritePack" with Owner::Engine.
const Word* find(std::string_view name) {
  // Aliases are tried before the rows, so an alias spelled like an existing row would hide that
  // row.
  for (const Alias& a : kAliases)
    if (a.alias == name) {
      name = a.name;
      // Stops after one replacement; going on would compare the new name with the remaining
      // aliases.
      break;
    }
  for (const Word& w : kWords)
    if (w.name == name) return &w;
  return nullptr;
}

// Answers by range, not by row. Word 542, the unused second half of the long at 541, still yields
// the cActor run although no row carries that number.
const Run* runOf(int word) {
  for (const Run& r : kRuns)
    if (word >= r.first && word <= r.last) return &r;
  return nullptr;
}

// False means only that the word isn't reserved, not that a row uses it: the spare word 2 also
// gives false.
bool isReservedWord(int word) {
  // The last range excludes its upper bound, unlike 200-479, which includes both ends.
  return word == StaticClass::kActorTypeTableWord || (word >= 200 && word <= 479) || word == 660 ||
         word == StaticClass::kMidletInstanceWord ||
         (word >= StaticClass::kSystemOutWord && word < StaticClass::kFieldWords);
}

// The count covers the rows handed to the store, whatever the store does with them.
int declareReferenceWords() {
  int n = 0;
  for (const Word& w : kWords) {
    // Both tests matter: cGame::instance (665) passes, cGame::gameState (697) is skipped as an
    // Int, and cGame::stringList is skipped because it is the engine's, although it is a Ref.
    if (w.owner != Owner::Game || w.kind != Kind::Ref) continue;
    StaticClass::declareReferenceWords({w.word});
    ++n;
  }
  return n;
}

namespace {
// The game's reference words are roots from the first start-up on.
[[maybe_unused]] const int kDeclared = declareReferenceWords();
}  // namespace

}  // namespace gamewords
