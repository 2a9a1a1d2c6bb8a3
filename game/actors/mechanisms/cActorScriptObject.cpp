// The script object (type 4): an invisible rectangle (its boxes are set up
// from level parameters 7-10 and never follow the animation) whose
// animation picks one of seven small behaviours:
//
//   12  camera shake: on touch a shake of parameter 11 (parameter 13 0: it
//       runs until stopped, else it decays), then the object goes
//   28  swing pole: puts a hero that touches it on the linked actor's pole
//       (parameter 12), balancing (62) or swinging (55)
//   30  pole-leap zone: the leap prompt and the leap's goal for a hero on
//       the pole
//   33  death drop: a falling toucher (parameter 14 1: any toucher) falls
//       to its death (293)
//   34  hint box: shows hint string parameter 11 while touched (parameter
//       13 set: only during a struggle)
//   35  arena wave spawner
//   36  dialogue: on touch the dialogue of lines 19-20 with the answers'
//       cut-scenes 21 and 22, then the object goes
//
// The toucher is the actor of id parameter 12 (looked up each frame), or
// the hero for -1; 28 and 30 always watch the hero. Set-up values: value3
// parameter 11, linkedId 12, value6 13, attachMode 14; timer is a
// spawner's own wait count (waitFrames); value4 notes that the missing
// toucher or link was logged. The hint box sets cGame::hintVisible
// (alias hintBoxOn), hintTextIndex (hintBoxString), hintTextPack
// (hintBoxPack) and hintPortraitAnim (hintBoxPortrait).
//
// The wave spawners share the arena's state: a template per enemy type
// (the level's first actor of each type, taken out of the level), the row
// of cActor::spawnRows being worked on, and the kills when it began. Each
// row asks for its quota of kills; the next row follows, and after the
// last the level's results. Spawners take turns (cActor::lastSpawnerId).
#include <cstdint>

#include "engine/sprite/cSprite.h"
#include "game/actors/ActorSupport.h"
#include "game/actors/cActor.h"
#include "game/flow/GameConstants.h"
#include "game/flow/cGame.h"
#include "runtime/core/Log.h"

using actors::elementAs;
using actors::jadd;
using actors::jsub;

namespace {

constexpr int32_t kShake = 12, kSwingPole = 28, kPoleLeap = 30, kDeathDrop = 33, kHintBox = 34,
                  kWaveSpawner = 35, kDialogue = 36;

// The hero on and off the pole.
constexpr int32_t kHeroSwing = 55, kHeroBalance = 62, kHeroPoleLast = 66, kHeroFlightGrow = 104,
                  kHeroFlightShrink = 105, kHeroSwingHang = 117, kHeroFallToDeath = 293;
constexpr int32_t kIconType = cActor::ATTACHED_ICON, kIconSlot = 4, kIconLayer = 302;
constexpr int32_t kIconBalance = 39, kIconLeap = 30, kIconOther = 29, kIconAbove = 160,
                  kIconAside = 60;
constexpr int32_t kBalanceSpeedX = 3584, kBalanceSpeedY = 1860, kSwingSpeedX = 3840,
                  kSwingSpeedY = 1993, kSwingSound = 24;
constexpr int32_t kDropSpeed = 3840, kDropSlowest = 256;
constexpr int32_t kNpcPortrait = 5;

// The spawners' rows: type, kill quota, wait frames, parameters 19 and 20.
constexpr int32_t kRowCount = 10, kRowWidth = 5;
constexpr int32_t kRows[kRowCount][kRowWidth] = {
    {85, 1, 30, 6, 30},  {85, 1, 30, 6, 30},  {130, 1, 30, 5, 30}, {130, 1, 30, 5, 30},
    {100, 1, 30, 4, 30}, {140, 5, 30, 4, 30}, {85, 1, 30, 3, 30},  {85, 1, 30, 2, 30},
    {85, 1, 30, 1, 30},  {85, 1, 30, 1, 30},
};
constexpr int32_t kRowType = 0, kRowQuota = 1, kRowWait = 2, kRowP19 = 3, kRowP20 = 4;
constexpr int32_t kLiveLimit = 2;        // listed enemies of the row's type the spawners keep up
constexpr int32_t kTemplateLength = 21;  // a template reaches parameter 20
constexpr int32_t kWaveLayer = 100;

// Level parameter k, or `missing` beyond the object's record.
int32_t param(cActor* a, int32_t k, int32_t missing = 0) {
  ShortArray* p = a->params;
  return p && k < p->length ? ShortArray::get(p, k) : missing;
}

bool overlaps(cActor* a, cActor* b) {
  return a && b && a->collisionBox && b->collisionBox &&
         cActor::rectsIntersect(a->collisionBox, b->collisionBox);
}

// The first time only: the object's line about what it misses.
void logOnce(cActor* object, const char* what, int32_t id) {
  if (object->value4 != 0) return;
  object->value4 = 1;
  Log::print("cActor::updateScriptObject: object %d (kind %d): %s %d names no actor; it does nothing",
             object->id, object->anim, what, id);
}

// The actor of parameter 12, the hero for -1; null (logged once) for an id
// that names none.
cActor* toucherOf(cActor* object) {
  const int32_t id = object->linkedId;
  if (id == -1) return cGame::player;
  cActor* t = cGame::findActorById(id);
  if (!t) logOnce(object, "toucher", id);
  return t;
}

// The linked actor of parameter 12, looked up while missing.
cActor* linkOf(cActor* object) {
  if (!object->linked && object->linkedId != -1)
    object->linked = cGame::findActorById(object->linkedId);
  return object->linked;
}

bool onPole(int32_t anim) {
  return anim == kHeroSwing || (anim >= kHeroBalance && anim <= kHeroPoleLast);
}

void dropChild(cActor* hero) {
  if (hero->child) cActor::releaseChild(hero);
}

void shake(cActor* object) {
  if (!overlaps(object, toucherOf(object))) return;
  cGame::shakeCamera(object->value3, object->value6 == 0 ? 1 : 0);
  cGame::removeActor(object);
}

void swingPole(cActor* pole) {
  cActor* hero = cGame::player;
  if (!hero || cActor::isDeadOrHidden(hero) || !overlaps(pole, hero)) return;
  const int32_t a = hero->anim;
  if (onPole(a) || a == kHeroFlightGrow || a == kHeroFlightShrink) return;
  cActor* link = linkOf(pole);
  if (!link) {
    logOnce(pole, "pole link", pole->linkedId);
    return;
  }
  cActor::heroLeapRequest = 0;
  hero->spriteScale = link->spriteScale;
  hero->scale = link->spriteScale;
  hero->ay = 0;
  hero->x = link->x;
  hero->y = jadd(link->y, 6);
  hero->facing = !link->facing;
  if (link->value2 != 0) {  // the balance: the linked actor's set-up value (a swing target's p4)
    hero->vx = link->facing ? kBalanceSpeedX : -kBalanceSpeedX;
    hero->vy = kBalanceSpeedY;
    cActor::setAnim(hero, kHeroBalance);
    cActor::poleBalance = 0;
    if (!hero->child) cActor::spawnChild(hero, kIconType, kIconSlot, kIconBalance, kIconLayer);
    if (cActor* icon = hero->child) {
      icon->y = jsub(hero->y, kIconAbove);
      icon->x = hero->facing ? jsub(hero->x, kIconAside) : jadd(hero->x, kIconAside);
      icon->facing = false;
    }
  } else {
    cActor::stopHero(hero);
    hero->vx = link->facing ? kSwingSpeedX : -kSwingSpeedX;
    hero->vy = kSwingSpeedY;
    cGame::playSfx(kSwingSound, 1);
    cActor::setAnim(hero, kHeroSwing);
  }
}

void poleLeap(cActor* zone) {
  cActor* hero = cGame::player;
  if (!hero || !overlaps(zone, hero)) return;
  if (!onPole(hero->anim)) {
    if (hero->anim != kHeroSwingHang) dropChild(hero);
    return;
  }
  cActor* icon = hero->child;
  const bool otherIcon = icon && icon->type == kIconType && icon->anim == kIconOther;
  if (!cActor::heroLeapRequest && !otherIcon)
    icon = cActor::spawnChild(hero, kIconType, kIconSlot, kIconLeap, kIconLayer);
  if ((icon = hero->child)) {
    icon->y = jsub(hero->y, kIconAbove);
    icon->x = hero->x;
    icon->facing = false;
    if (cActor::heroLeapRequest) dropChild(hero);
  }
  cActor* goal = linkOf(zone);
  cActor::poleLeapEnabled = 1;
  cActor::swingGoalX = goal ? goal->x : 0;
  cActor::swingGoalY = goal ? goal->y : 0;
  if (goal) cActor::swingGoalScale = goal->spriteScale;
}

void deathDrop(cActor* drop) {
  cActor* t = toucherOf(drop);
  if (!overlaps(drop, t)) return;
  const int32_t mode = drop->attachMode;
  if (!((mode == 0 && cActor::isHeroFallingAnim(t)) || mode == 1)) return;
  cActor::setAnim(t, kHeroFallToDeath);
  if (t->vy <= kDropSlowest) t->vy = kDropSpeed;
}

void hintBox(cActor* box) {
  cActor* t = toucherOf(box);
  if (overlaps(box, t) && (box->value6 == 0 || cGame::struggleActive)) {
    cGame::hintVisible = true;
    cGame::hintTextIndex = box->value3;
    cGame::hintTextPack = IntArray::get(cGame::levelTextPacks, cGame::level);
    cGame::hintPortraitAnim = t == cGame::player ? -1 : kNpcPortrait;
  } else {
    cGame::hintVisible = false;
    cGame::struggleActive = 0;
  }
}

void dialogue(cActor* trigger) {
  if (!overlaps(trigger, toucherOf(trigger))) return;
  const int32_t pack = IntArray::get(cGame::levelTextPacks, cGame::level);
  if (cGame::loadNumberedTextLines(1, pack, param(trigger, 19, -1), param(trigger, 20, -1)))
    cGame::setGameState(GS_DIALOGUE);
  IntArray::set(cGame::dialogueChoiceScenes, 0, param(trigger, 21, -1));
  IntArray::set(cGame::dialogueChoiceScenes, 1, param(trigger, 22, -1));
  trigger->flags |= cActor::kFlagHidden;
  cGame::removeActor(trigger);
}

// ---- the wave spawner ---------------------------------------------------------------------------

int32_t rowValue(int32_t row, int32_t k) {
  return IntArray::get(elementAs<IntArray>(cActor::spawnRows, row), k);
}

int32_t typeIndex(int32_t type) {
  IntArray* types = cActor::enemyTypes;
  for (int32_t i = 0; types && i < types->length; ++i)
    if (IntArray::get(types, i) == type) return i;
  return 0;
}

// The template's copy: at least up to parameter 20, which each wave sets.
ShortArray* templateOf(ShortArray* params) {
  const int32_t n = params ? params->length : 0;
  ShortArray* copy = ShortArray::newArray(n < kTemplateLength ? kTemplateLength : n);
  for (int32_t i = 0; i < n; ++i) ShortArray::set(copy, i, ShortArray::get(params, i));
  return copy;
}

void takeTemplates() {
  IntArray* types = cActor::enemyTypes;
  if (!types) return;
  if (!cActor::spawnTemplates) cActor::spawnTemplates = ObjectArray::newArray(types->length);
  ObjectArray* templates = cActor::spawnTemplates;
  for (int32_t i = 0; i < types->length && i < templates->length; ++i) {
    if (ObjectArray::get(templates, i)) continue;
    cActor* first = cGame::findFirstActorOfType(IntArray::get(types, i));
    if (!first) continue;
    ObjectArray::set(templates, i, templateOf(first->params));
    cGame::removeActor(first);
  }
}

int32_t countListed(int32_t type) {
  int32_t n = 0;
  for (int32_t i = 0; i < cGame::actorCount; ++i) {
    cActor* a = elementAs<cActor>(cGame::actors, i);
    if (a && a->type == type) ++n;
  }
  return n;
}

void waveSpawner(cActor* spawner) {
  takeTemplates();
  const int32_t listed = countListed(rowValue(cActor::spawnRow, kRowType));

  const int32_t kills = IntArray::get(cGame::levelStats, 0);
  if (jsub(kills, cActor::spawnKillBase) >= rowValue(cActor::spawnRow, kRowQuota)) {
    cActor::spawnRow = cActor::spawnRow + 1;
    cActor::spawnCount = 0;
    cActor::spawnKillBase = kills;
    if (cActor::spawnRow >= kRowCount) {
      cActor::spawnRow = 0;
      cGame::setGameState(GS_LEVEL_RESULTS);
    }
  }

  const int32_t row = cActor::spawnRow;
  if (listed < kLiveLimit) {
    spawner->timer = jadd(spawner->timer, 1);
    if (spawner->timer > rowValue(row, kRowWait)) {
      spawner->timer = 0;
      cActor::spawnCount = listed;
    }
  }

  const int32_t type = rowValue(row, kRowType);
  auto* tmpl = elementAs<ShortArray>(cActor::spawnTemplates, typeIndex(type));
  if (cActor::spawnCount >= kLiveLimit || cActor::lastSpawnerId == spawner->id || !tmpl) return;
  cActor* enemy = cActor::spawnFromParams(spawner, type, tmpl, ActorType_2010::spriteSlotOf(type),
                                          ShortArray::get(tmpl, 5), kWaveLayer);
  if (!enemy) return;
  enemy->flags = cActor::kFlagAlwaysActive;
  ShortArray::set(enemy->params, 19, static_cast<int16_t>(rowValue(row, kRowP19)));
  ShortArray::set(enemy->params, 20, static_cast<int16_t>(rowValue(row, kRowP20)));
  cActor::dropToGround(enemy);
  cGame::addActor(enemy);
  cActor::lastSpawned = nullptr;
  cActor::spawnCount = cActor::spawnCount + 1;
  cActor::lastSpawnerId = spawner->id;
}

}  // namespace

void cActorMechanismServices::updateScriptObject(cActor* object) {
  if (!nullCheck(object)) return;
  switch (object->anim) {
    case kShake:
      shake(object);
      break;
    case kSwingPole:
      swingPole(object);
      break;
    case kPoleLeap:
      poleLeap(object);
      break;
    case kDeathDrop:
      deathDrop(object);
      break;
    case kHintBox:
      hintBox(object);
      break;
    case kWaveSpawner:
      waveSpawner(object);
      break;
    case kDialogue:
      dialogue(object);
      break;
    default:
      break;
  }
}

cActor* cActorMechanismServices::spawnChild(cActor* parent, int32_t type, int32_t spriteSlot,
                                            int32_t anim, int32_t layer) {
  if (!nullCheck(parent)) return nullptr;
  parent->child = nullptr;
  cActor* c = cActor::spawn(parent, type, spriteSlot, anim, layer);
  parent->child = c;
  cActor::lastSpawned = nullptr;
  return c;
}

cActor* cActorMechanismServices::spawnFromParams(cActor* parent, int32_t type, ShortArray* params,
                                                 int32_t spriteSlot, int32_t anim, int32_t layer) {
  cActor* a = newObject<cActor>();
  cActor::lastSpawned = a;  // held while its set-up allocates
  if (!a) return nullptr;
  cActor::initFromParams(a, params ? params->length : 0, params);
  cActor::placeSpawned(a, parent, type, spriteSlot, anim, layer);
  return a;
}

cActor* cGameMechanismServices::findFirstActorOfType(int32_t type) {
  for (int32_t i = 0; i < cGame::actorCount; ++i) {
    cActor* a = elementAs<cActor>(cGame::actors, i);
    if (a && a->type == type) return a;
  }
  return nullptr;
}

ObjectArray* cActorMechanismServices::makeSpawnRows() {
  ObjectArray* rows = ObjectArray::newArray(kRowCount);
  for (int32_t r = 0; r < kRowCount; ++r) {
    IntArray* row = IntArray::newArray(kRowWidth);
    ObjectArray::set(rows, r, row);
    for (int32_t k = 0; k < kRowWidth; ++k) IntArray::set(row, k, kRows[r][k]);
  }
  return rows;
}

void cActorMechanismServices::resetSpawners() {
  cActor::spawnTemplates = nullptr;
  cActor::spawnRow = 0;
  cActor::spawnCount = 0;
  cActor::spawnKillBase = 0;
  cActor::lastSpawnerId = 0;
}
