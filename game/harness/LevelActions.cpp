/*
 * Loads the start-up data in one go, starts levels, and routes script actions to the group that
 * handles them. startLevel calls loadStartup while the sprite table is still null, then resets the
 * level and begins loading. parseAction offers the words to one group after another until one
 * claims the first word, and runAction finds the group again from the stored name. A new group
 * therefore needs an entry in both chains.
 */
#include "game/harness/LevelActions.h"

#include "engine/math/FixedMath.h"
#include "engine/resources/ResourcePack.h"
#include "engine/resources/TextPack.h"
#include "engine/sprite/ASprite.h"
#include "engine/sprite/SpriteLoading.h"
#include "engine/sprite/cSprite.h"
#include "engine/text/NumberFormat.h"
#include "game/flow/cGame.h"
#include "game/harness/ActorActions.h"
#include "game/harness/EventActions.h"
#include "game/harness/PainterActions.h"
#include "game/harness/CutsceneActions.h"
#include "game/harness/FlowActions.h"
#include "game/harness/HeroActions.h"
#include "game/harness/BossActions.h"
#include "game/harness/HeroPlayActions.h"
#include "game/harness/MenuActions.h"
#include "game/harness/PlayActions.h"
#include "game/harness/ZoneActions.h"
#include "game/harness/CheckpointActions.h"
#include "game/harness/Script.h"
#include "runtime/core/StaticClass.h"
#include "runtime/lang/String.h"
#include "runtime/lang/java_lang_System.h"

namespace harness {
namespace {

// Constant strings naming the packs.
constexpr int32_t kEmpty = 1;
constexpr int32_t kUiPack = 166;
constexpr int32_t kHudPack = 163;
constexpr int32_t kInterfacePack = 164;
constexpr int32_t kSpritePack = 178;
constexpr int32_t kMathPack = 185;
constexpr int32_t kTextFile = 186;

constexpr int32_t kLanguageText = 90;
constexpr int32_t kMoneyOffset = 175;
constexpr int32_t kOptionOffset = 2;
constexpr int32_t kMappingEntry29 = 7;

// The game sprites the menu loading loads, in its order.
constexpr int32_t kMenuSprites[] = {1, 3, 59, 45, 60, 4, 40, 23, 34, 28, 0, 24};

String* constant(int32_t n) { return StaticClass::constant(n); }

// Collects the names of what failed instead of stopping at the first failure, so a single message
// can list them all, such as "the font, sprite 6".
class Loads {
 public:
  // cGame::loadCSprite(n), noting a sprite that does not load.
  cSprite* sprite(int32_t n) {
    cSprite* h = cGame::loadCSprite(n);
    // The loaded flag describes the latest load, so it is read before another sprite is requested.
    // A handle can come back non-null while its data is missing, which is why both are tested.
    if (!h || !SpriteLoading::lastSpriteLoaded()) note("sprite " + std::to_string(n));
    return h;
  }
  void note(const std::string& what) { missing_ += (missing_.empty() ? "" : ", ") + what; }
  bool ok(std::string* why) const {
    if (missing_.empty()) return true;
    *why = "the start-up data does not load: " + missing_;
    return false;
  }

 private:
  std::string missing_;
};

// Puts a handle into the game's sprite table, which loadStartup has to allocate first.
void setSprite(int32_t slot, cSprite* s) { ObjectArray::set(cGame::sprites, slot, s); }

// Gives one sprite consecutive mapping tables from the pack that is open: table t comes from entry
// firstEntry + t. With firstEntry 5 and 2 tables, entries 5 and 6 become tables 0 and 1. An empty
// slot is skipped, since its failed load has already been noted.
void applyMappings(int32_t slot, int32_t firstEntry, int32_t tables) {
  cSprite* s = cGame::getSprite(slot);
  if (!s) return;
  for (int32_t t = 0; t < tables; ++t) s->setModuleMapping(t, ResourcePack::readPackEntry(firstEntry + t));
}

}  // namespace

bool loadStartup(std::string* why) {
  Loads loads;
  // The boot: the sprite table, the default font, text pack 0, the UI's and
  // the soft keys' sprites.
  cGame::sprites = ObjectArray::newArray(cGame::kSpriteSlots);
  // Entries are read from whichever pack is open, so each group of reads below sits between its
  // own open and close.
  ResourcePack::openPack(constant(kUiPack));
  ASprite* font = cGame::loadSpriteSimple(1);
  if (!SpriteLoading::lastSpriteLoaded()) loads.note("the font");
  Object* map = ResourcePack::readPackArray(0);
  // The class id is checked before the cast because readPackArray returns a plain Object whose
  // element type depends on the entry.
  if (font && map && map->classId() == cid::ShortArray) font->setCharMap(static_cast<ShortArray*>(map));
  SpriteLoading::setFontSprite(font);
  ResourcePack::closeStream();
  java_lang_System::gc();
  cGame::loadTextPack(constant(kTextFile), 0);
  ResourcePack::openPack(constant(kUiPack));
  SpriteLoading::setCurrentSpritePack(constant(kHudPack));
  cGame::uiSprite = loads.sprite(6);
  cGame::arrowSprite = loads.sprite(7);
  ResourcePack::closePack();
  ResourcePack::openPack(constant(kSpritePack));
  cGame::softKeySprite = loads.sprite(30);
  cGame::softKeySprite2 = loads.sprite(31);
  ResourcePack::closePack();
  SpriteLoading::setCurrentSpritePack(constant(kEmpty));

  // The first loading screen: the save record, the cosine table, the other
  // fonts and text packs, the HUD sprites, slot 29's mapping.
  cGame::saveOrLoad(false);
  // These two reads take their values from cGame::saveData, so they follow saveOrLoad(false)
  // above.
  cGame::money = cGame::getIntLE(cGame::saveData, kMoneyOffset);
  // The option is stored inverted: a byte of 0 gives true.
  cGame::savedOption = cGame::getByte(cGame::saveData, kOptionOffset) == 0;
  ResourcePack::openPack(constant(kMathPack));
  cGame::setMathTables(ResourcePack::readPackArray(FixedMath::kCosTableEntry), nullptr);
  // The table is read back through its accessor, so an entry that was missing or not accepted is
  // noted here.
  if (!cGame::cosTable()) loads.note("the cosine table");
  ResourcePack::closePack();
  cGame::loadFontSprites();
  for (int32_t entry : {3, 1, 2}) cGame::loadTextPack(constant(kTextFile), entry);
  // The language code is itself a string in text pack 0, so it can be looked up only after that
  // pack is loaded.
  NumberFormat::setLanguageCode(cGame::getString(TextPack::textId(0, kLanguageText)));
  ResourcePack::openPack(constant(kHudPack));
  SpriteLoading::setCurrentSpritePack(constant(kHudPack));
  cGame::hudSprite = loads.sprite(0);
  cGame::hudSprite2 = loads.sprite(1);
  ResourcePack::closeStream();
  SpriteLoading::setCurrentSpritePack(constant(kEmpty));
  ResourcePack::openPack(constant(kInterfacePack));
  SpriteLoading::setSprite29Mapping(ResourcePack::readPackEntry(kMappingEntry29));
  ResourcePack::closePack();

  // The menu loading: the resident game sprites and their mappings.
  ResourcePack::openPack(constant(kSpritePack));
  SpriteLoading::setCurrentSpritePack(constant(kSpritePack));
  // Each sprite goes into the slot that carries its own number. A failed load is noted and the
  // loop goes on with the rest.
  for (int32_t n : kMenuSprites) setSprite(n, loads.sprite(n));
  ResourcePack::closePack();
  ResourcePack::openPack(constant(kInterfacePack));
  SpriteLoading::setCurrentSpritePack(constant(kInterfacePack));
  // Slots 24 and 0 were filled by the loop above, so the mappings have to follow it. Slot 24 takes
  // entries 5 and 6, slot 0 takes entries 0 to 4.
  applyMappings(24, 5, 2);
  applyMappings(0, 0, 5);
  ResourcePack::closePack();
  SpriteLoading::setCurrentSpritePack(constant(kEmpty));
  java_lang_System::gc();
  // Failures are reported only here, after all the steps have run.
  return loads.ok(why);
}

bool startLevel(int32_t level, std::string* why) {
  // The number is checked before anything is loaded or reset, so a bad one leaves the game as it
  // was.
  if (level < 0 || level >= cGame::kLevelCount) {
    *why = "there is no level " + std::to_string(level) + " (levels 0-8)";
    return false;
  }
  // The sprite table doubles as the mark that the start-up data has been requested, because
  // loadStartup allocates it first.
  if (cGame::sprites == nullptr && !loadStartup(why)) return false;
  // The reset comes before the loading is set up, so it clears the old level's state and not the
  // new one's.
  cGame::resetLevel();
  cGame::startLevelLoading(level);
  return true;
}

bool parseAction(const std::vector<std::string>& words, Command* c, std::string* why) {
  if (words.empty()) {
    *why = "do takes an action: start-level N";
    return false;
  }
  // A group returns true when the first word is its own, and ok then says whether the arguments
  // parsed. A known action with bad arguments therefore stops here with that group's message and
  // does not fall through to "no action".
  if (bool ok = false; parsePlayAction(words, c, why, &ok)) return ok;
  if (bool ok = false; parseCutsceneAction(words, c, why, &ok)) return ok;
  if (bool ok = false; parseFlowAction(words, c, why, &ok)) return ok;
  if (bool ok = false; parseMenuAction(words, c, why, &ok)) return ok;
  if (bool ok = false; parsePainterAction(words, c, why, &ok)) return ok;
  if (bool ok = false; parseHeroAction(words, c, why, &ok)) return ok;
  if (bool ok = false; parseHeroPlayAction(words, c, why, &ok)) return ok;
  if (bool ok = false; parseEventAction(words, c, why, &ok)) return ok;
  if (bool ok = false; parseZoneAction(words, c, why, &ok)) return ok;
  if (bool ok = false; parseCheckpointAction(words, c, why, &ok)) return ok;
  if (bool ok = false; parseBossAction(words, c, why, &ok)) return ok;
  if (words[0] == "start-level") {
    // parseValue also accepts values that are not numbers, so the kind is tested separately. The
    // size test comes first and guards words[1].
    if (words.size() != 2 || !parseValue(words[1], &c->value, why) ||
        c->value.kind != ScriptValue::Kind::Number) {
      *why = "do start-level takes a level number";
      return false;
    }
    // This action keeps its level number in c->value, where runAction reads it, and not in
    // c->args.
    c->name = words[0];
    return true;
  }
  // Actor actions are recognised by name alone and parsed in a second call, unlike the groups
  // above, which do both at once.
  if (isActorAction(words[0])) return parseActorAction(words, c, why);
  *why = "no action " + words[0] + " (start-level N, update-actor, tile, hero-walk, hero-focus, camera, start-cutscene, cutscene-ticks, paint-menu, paint-shop, promo-slots, link, look, pixel, send-event, damage-enemy, count-kill, play-level, hero-trace, runner-place, runner-trace, bolt, hero-pose, hero-place, boss-trace)";
  return false;
}

bool runAction(const Command& c, std::string* why) {
  if (c.name == "start-level") return startLevel(static_cast<int32_t>(c.value.number), why);
  // rfind with position 0 is a prefix test: a name such as "tile 3" matches and "tiles" does not.
  // Such a name holds more than the action word, so comparing it with "tile" would fail.
  if (c.name == "update-actor" || c.name.rfind("tile ", 0) == 0) return runActorAction(c, why);
  // From here each test looks at the command's name and must accept what the matching parser
  // stored.
  if (isPlayAction(c)) return runPlayAction(c, why);
  if (isCutsceneAction(c)) return runCutsceneAction(c, why);
  if (isFlowAction(c)) return runFlowAction(c, why);
  if (isMenuAction(c)) return runMenuAction(c, why);
  if (isPainterAction(c)) return runPainterAction(c, why);
  if (isHeroAction(c)) return runHeroAction(c, why);
  if (isHeroPlayAction(c)) return runHeroPlayAction(c, why);
  if (isEventAction(c)) return runEventAction(c, why);
  if (isZoneAction(c)) return runZoneAction(c, why);
  if (isCheckpointAction(c)) return runCheckpointAction(c, why);
  if (isBossAction(c)) return runBossAction(c, why);
  *why = "no action " + c.name;
  return false;
}

}  // namespace harness
