// The actor list and its free slots, the lookups, the cut-scene list, the
// display list (layer order, depth order with type 19 first, the layer
// counters, a full list), the actors found by type, emptying the list,
// spawning and attached icons, the impact-effect pool on a fixed seed and
// the rising decoration.
#include "runtime/lang/java_lang_Math.h"
#include "runtime/util/java_util_Random.h"
#include "tests/support/game/ActorTestSupport.h"

namespace gametest {
namespace {

using ActorListTest = ActorTest;

cActor* slot(int32_t i) { return static_cast<cActor*>(ObjectArray::get(cGame::actors, i)); }
cActor* drawn(int32_t i) { return static_cast<cActor*>(ObjectArray::get(cGame::drawLists, i)); }

// Reads only the first drawCount entries, so whatever the array holds past the count cannot affect
// a comparison.
std::vector<int32_t> drawnIds() {
  std::vector<int32_t> ids;
  for (int32_t i = 0; i < cGame::drawCount; ++i) ids.push_back(drawn(i)->id);
  return ids;
}

// Slots 0-4 are filled, slot 3 is freed, and two more actors go in: the first must land in 3 and
// only the second may extend the list to 5.
TEST_F(ActorListTest, FreedSlotsAreReusedBeforeTheListGrows) {
  std::vector<cActor*> listed;
  for (int32_t i = 0; i < 5; ++i) {
    listed.push_back(actor(39, 10 + i));
    // A value other than kRuntimeObject goes in first, so the check after addActor proves that
    // adding overwrites it. An index set before adding would be lost.
    listed.back()->objectIndex = 7;
    cGame::addActor(listed.back());
    EXPECT_EQ(listed.back()->objectIndex, cActor::kRuntimeObject);  // the spawner sets it after
  }
  // Set after adding, as a level spawner would. It is what makes the removal below write to
  // objectStatus[3].
  listed[3]->objectIndex = 3;
  listed[3]->x = 40;
  // The position, box and child get values that differ from a blank actor, so the zero and null
  // checks after the removal show that the actor was really reset.
  listed[3]->collisionBox = newBox(1, 2, 3, 4);
  cActor* child = actor(7, 50);
  listed[3]->child = child;
  cGame::removeActor(listed[3]);
  EXPECT_EQ(slot(3), nullptr);
  EXPECT_EQ(get("cGame::freeSlotCount"), 1);
  // The mark 157 does not fit a signed byte and reads back as 157 - 256 = -99.
  EXPECT_EQ(get("cGame::objectStatus[3]"), -99);  // 157: removed
  EXPECT_EQ(listed[3]->x, 0);
  EXPECT_EQ(listed[3]->collisionBox, nullptr);
  EXPECT_EQ(listed[3]->child, nullptr);

  cActor *first = actor(39, 20), *second = actor(39, 21);
  cGame::addActor(first);
  cGame::addActor(second);
  EXPECT_EQ(slot(3), first);
  EXPECT_EQ(slot(5), second);
  // Five slots plus the one appended make 6. The reused slot 3 adds no new index, and the free
  // count drops from 1 back to 0.
  EXPECT_EQ(get("cGame::actorCount"), 6);
  EXPECT_EQ(get("cGame::freeSlotCount"), 0);

  // An actor made at run time leaves no removed mark; one not listed, or
  // null, changes nothing.
  cGame::removeActor(second);
  EXPECT_EQ(get("cGame::objectStatus[0]"), 0);
  // Removing the same actor twice must not record its slot as free twice, or two later actors
  // could be given one slot. The free count of 1 below covers this call and the next two.
  cGame::removeActor(second);
  cGame::removeActor(actor(39, 30));
  cGame::removeActor(nullptr);
  EXPECT_EQ(get("cGame::freeSlotCount"), 1);
}

TEST_F(ActorListTest, AFullListDropsFurtherActors) {
  // The ids run from 0 to 599 in step with the slots, so id 599 must be found in slot 599, the
  // last one.
  for (int32_t i = 0; i < 600; ++i) cGame::addActor(actor(39, i));
  cActor* late = actor(39, 600);
  // The dropped actor still has its objectIndex replaced by kRuntimeObject, so a caller cannot use
  // that field to tell whether the actor was listed.
  late->objectIndex = 12;
  cGame::addActor(late);
  EXPECT_EQ(get("cGame::actorCount"), 600);
  EXPECT_EQ(late->objectIndex, cActor::kRuntimeObject);
  EXPECT_EQ(cGame::findActorById(600), nullptr);
  EXPECT_EQ(cGame::findActorById(599), slot(599));
}

TEST_F(ActorListTest, LookupsByIdFindTheHeroAndTheLowestSlot) {
  cActor* hero = actor(0, 1);
  // The hero is never passed to addActor, so finding id 1 shows that the lookup also looks at
  // cGame::player.
  cGame::player = hero;
  // Two actors share id 5, in slots 0 and 1. The lookup must return slot 0 while it is occupied,
  // and slot 1 once the first actor is removed and leaves a null there.
  cActor *a = actor(39, 5), *b = actor(39, 5), *c = actor(39, 6);
  cGame::addActor(a);
  cGame::addActor(b);
  cGame::addActor(c);
  cGame::addCutsceneActor(actor(39, 7));
  EXPECT_EQ(cGame::findActorById(1), hero);
  EXPECT_EQ(cGame::findActorById(5), a);
  EXPECT_EQ(cGame::findActorById(6), c);
  EXPECT_EQ(cGame::findActorById(7), nullptr);  // cut-scene actors are not searched
  EXPECT_NE(cGame::findCutsceneActor(7), nullptr);
  EXPECT_EQ(cGame::findCutsceneActor(5), nullptr);
  cGame::removeActor(a);
  EXPECT_EQ(cGame::findActorById(5), b);
  // Now the hero and the actor in slot 1 both have id 5, and the hero takes precedence over the
  // list.
  hero->id = 5;
  EXPECT_EQ(cGame::findActorById(5), hero);
}

TEST_F(ActorListTest, TheCutsceneListHoldsTenAndClearsWithoutReleasing) {
  std::vector<cActor*> made;
  // Ids 100-110 are eleven actors for ten places: 109 is the last one kept and 110 is dropped.
  for (int32_t i = 0; i < 11; ++i) {
    made.push_back(actor(39, 100 + i));
    // A released actor has its x set to 0, so an x still at 5 after clearing shows that the list
    // only lets go of its references.
    made.back()->x = 5;
    cGame::addCutsceneActor(made.back());
  }
  EXPECT_EQ(get("cGame::cutsceneActorCount"), 10);
  EXPECT_NE(cGame::findCutsceneActor(109), nullptr);
  EXPECT_EQ(cGame::findCutsceneActor(110), nullptr);
  cGame::clearCutsceneActors();
  EXPECT_EQ(get("cGame::cutsceneActorCount"), 0);
  EXPECT_EQ(ObjectArray::get(cGame::cutsceneActors, 0), nullptr);
  EXPECT_EQ(cGame::findCutsceneActor(100), nullptr);
  EXPECT_EQ(made[0]->x, 5);
}

TEST_F(ActorListTest, OrdinaryLevelsPaintByLayerInInsertionOrder) {
  autoScroll(false);
  struct Entry {
    int32_t id, layer;
  };
  // Layers sort upwards and equal layers keep their insertion order: -50 gives 4, 7; -10 gives 6,
  // 9; 100 gives 1, 3; then 101, 302 and 400.
  const Entry entries[] = {{1, 100}, {2, 101}, {3, 100}, {4, -50}, {5, 400},
                           {6, -10}, {7, -50}, {8, 302}, {9, -10}};
  for (const Entry& e : entries) cGame::insertDrawList(actor(39, e.id, e.layer));
  EXPECT_EQ(drawnIds(), (std::vector<int32_t>{4, 7, 6, 9, 1, 3, 2, 8, 5}));
  // The two actors at -50 count as back and the two at -10 as mid. Only the one at 400 counts as
  // front; 302 does not.
  EXPECT_EQ(get("cGame::drawCountBack"), 2);
  EXPECT_EQ(get("cGame::drawCountMid"), 2);
  EXPECT_EQ(get("cGame::drawCountFront"), 1);
}

TEST_F(ActorListTest, AutoScrollLevelsPaintByDepthWithType19First) {
  autoScroll(true);
  struct Entry {
    int32_t id, type, z, layer;
  };
  // The list grows as 1; 2 1; 2 3 1; 2 3 4 1; 5 2 3 4 1; 5 2 6 3 4 1; and 7 goes last. Actor 5
  // leads in spite of its depth of 90, and actor 4 precedes actor 1 because both have depth 50 and
  // it came later. Layers play no part in this order.
  const Entry entries[] = {{1, 39, 50, -50}, {2, 19, 10, 100}, {3, 39, 20, 100}, {4, 39, 50, 400},
                           {5, 19, 90, 100}, {6, 39, 5, -10},  {7, 39, 95, 100}};
  for (const Entry& e : entries) {
    cActor* a = actor(e.type, e.id, e.layer);
    a->z = e.z;
    cGame::insertDrawList(a);
  }
  // Type 19 in front (the later one first), then by depth, a newcomer
  // before earlier ones of its depth; the type-19 entries are passed over.
  EXPECT_EQ(drawnIds(), (std::vector<int32_t>{5, 2, 6, 3, 4, 1, 7}));
  EXPECT_EQ(get("cGame::drawCountBack"), 1);  // counted on every level kind
  EXPECT_EQ(get("cGame::drawCountMid"), 1);
  EXPECT_EQ(get("cGame::drawCountFront"), 1);
}

TEST_F(ActorListTest, TheDisplayListTakesAFullListTheCutsceneActorsAndTheHero) {
  autoScroll(false);
  // 611 is 600 listed actors, 10 cut-scene actors and the hero, so a full game fits exactly.
  // Cycling through three layers makes most insertions fall inside the list rather than at its
  // end.
  for (int32_t i = 0; i < 611; ++i) cGame::insertDrawList(actor(39, i, 100 + i % 3));
  EXPECT_EQ(get("cGame::drawCount"), 611);
  cActor* extra = actor(39, 700);
  // One actor too many is dropped with exactly one log line, and the count stays as it was.
  const std::vector<std::string> log = rt::logLinesOf([&] { cGame::insertDrawList(extra); });
  EXPECT_EQ(get("cGame::drawCount"), 611);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("is not painted"), std::string::npos);
  for (int32_t i = 1; i < 611; ++i) ASSERT_LE(drawn(i - 1)->layer, drawn(i)->layer);
}

TEST_F(ActorListTest, BuildingTheDisplayList) {
  autoScroll(false);
  // Listed actors two half screens from the view centre (out of view):
  // plain ones stay out, always-active and linked ones go in, unpainted
  // ones too (their painter skips them).
  cGame::cameraX = 0;
  cGame::cameraY = 0;
  cGame::viewRect = newBox(0, 0, 799, 479);
  struct Listed {
    int32_t id, flags, layer;
  };
  // With the view at x 0-799, these actors stand 800 pixels from its centre. Actor 1 has no flags
  // and stays out; 0x10 brings in 2 and 4, and 0x100 brings in 3, which leads because of its layer
  // 50.
  for (const Listed& l : {Listed{1, 0, 100}, Listed{2, 0x10, 100}, Listed{3, 0x100, 50},
                          Listed{4, 0x80 | 0x10, 100}, Listed{5, 0x20, 100}}) {
    cActor* a = actor(39, l.id, l.layer);
    a->flags = l.flags;
    a->x = -400;
    cGame::addActor(a);
  }
  cGame::removeActor(cGame::findActorById(5));  // a freed slot is skipped
  cActor* hero = actor(0, 9, 101);
  cGame::player = hero;
  cActor* scene = actor(39, 20, 100);
  // The flag that brings actor 2 in from outside the view does not help a cut-scene actor, which
  // must be in view itself.
  scene->flags = 0x10;
  scene->sprite = handle();
  scene->x = -400;
  cGame::addCutsceneActor(scene);

  // No cut-scene runs: the cut-scene actors are not looked at.
  cGame::buildDisplayLists();
  EXPECT_EQ(drawnIds(), (std::vector<int32_t>{3, 2, 4, 9}));

  // While one runs, a cut-scene actor goes in only when in view.
  cGame::cutsceneStates = ShortArray::newArray(2);
  ShortArray::set(cGame::cutsceneStates, 0, -1);
  ShortArray::set(cGame::cutsceneStates, 1, 0);
  // The same four ids come out again, so each build starts from an empty list instead of adding to
  // the previous one.
  cGame::buildDisplayLists();
  EXPECT_EQ(drawnIds(), (std::vector<int32_t>{3, 2, 4, 9}));
  scene->x = 400;
  scene->y = 240;
  cGame::buildDisplayLists();
  // Actor 20 shares layer 100 with 2 and 4 but is inserted after the listed actors, so it follows
  // them. The hero's layer 101 puts him last.
  EXPECT_EQ(drawnIds(), (std::vector<int32_t>{3, 2, 4, 20, 9}));
  scene->x = -400;

  // An unpainted hero stays out.
  hero->flags = 0x80;
  cGame::buildDisplayLists();
  EXPECT_EQ(drawnIds(), (std::vector<int32_t>{3, 2, 4}));
  EXPECT_EQ(get("cGame::drawCountBack"), 0);
}

TEST_F(ActorListTest, ActorsByTypeComeFromTheDisplayList) {
  autoScroll(false);
  // The result has 15 entries even when nothing matches, so callers must test entries for null and
  // not rely on the length.
  ObjectArray* none = cGame::findActorsByType(85);
  ASSERT_EQ(none->length, 15);
  for (int32_t i = 0; i < 15; ++i) EXPECT_EQ(ObjectArray::get(none, i), nullptr);

  // Seventeen matches exceed the usual 15 entries, and the array grows to hold them all, in
  // display order.
  for (int32_t i = 0; i < 17; ++i) cGame::insertDrawList(actor(85, i));
  cGame::insertDrawList(actor(86, 50));
  cActor *mount = actor(140, 60), *mounted = actor(140, 61);
  mount->anim = 0;
  mounted->anim = 3;
  cGame::insertDrawList(mount);
  cGame::insertDrawList(mounted);
  ObjectArray* soldiers = cGame::findActorsByType(85);
  EXPECT_EQ(soldiers->length, 17);
  EXPECT_EQ(static_cast<cActor*>(ObjectArray::get(soldiers, 16))->id, 16);
  ObjectArray* mounts = cGame::findActorsByType(140);
  EXPECT_EQ(ObjectArray::get(mounts, 0), mounted);  // animation 0 does not count
  EXPECT_EQ(ObjectArray::get(mounts, 1), nullptr);

  // The hero's type: the hero alone, the length still from the list.
  cActor* hero = actor(85, 99);
  cGame::player = hero;
  ObjectArray* heroes = cGame::findActorsByType(85);
  EXPECT_EQ(heroes->length, 17);
  EXPECT_EQ(ObjectArray::get(heroes, 0), hero);
  EXPECT_EQ(ObjectArray::get(heroes, 1), nullptr);
}

TEST_F(ActorListTest, EmptyingTheListReleasesTheActorsAndUndoesMapEdits) {
  std::vector<cActor*> made;
  for (int32_t i = 0; i < 4; ++i) {
    made.push_back(actor(39, i));
    made.back()->x = 10;
    cGame::addActor(made.back());
  }
  // Leaves a null in slot 1 and one free slot, so emptying has to cope with a gap and also reset
  // the free count. Otherwise the actor added at the end would go to slot 1 instead of slot 0.
  cGame::removeActor(made[1]);
  cActor* hero = actor(0, 9);
  hero->x = 10;
  cGame::player = hero;
  // Two collision-map edits to undo: (value, cell) pairs, the last on top.
  cGame::collisionMap = ByteArray::newArray(8);
  IntArray* undo = cGame::mapUndoStack;
  // The top is raised before each write, so the pushes are 20, 3, 10, 5. Popping then gives cell 5
  // with value 10, followed by cell 3 with value 20.
  for (int32_t v : {20, 3, 10, 5}) IntArray::set(undo, ++cGame::mapUndoTop, v);
  cGame::removeAllActors();
  EXPECT_EQ(get("cGame::actorCount"), 0);
  EXPECT_EQ(get("cGame::freeSlotCount"), 0);
  EXPECT_EQ(get("cGame::player"), 0);
  for (int32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(slot(i), nullptr);
    EXPECT_EQ(made[i]->x, 0);
  }
  EXPECT_EQ(hero->x, 10);  // the hero is dropped, not released
  EXPECT_EQ(get("cGame::collisionMap[5]"), 10);
  EXPECT_EQ(get("cGame::collisionMap[3]"), 20);
  EXPECT_EQ(get("cGame::mapUndoTop"), -1);
  cGame::addActor(actor(39, 40));
  EXPECT_EQ(cGame::findActorById(40), slot(0));
}

TEST_F(ActorListTest, SpawnedActorsAndAttachedIcons) {
  cSprite* icons = handle(4);
  cSprite* effects = handle(2);
  cActor* parent = actor(85, 3);
  parent->x = 300;
  parent->y = 200;
  parent->z = 7;
  parent->facing = true;
  cActor* made = nullptr;
  // Slot 2 selects the effects sprite and 150 is the layer. Position and facing come from the
  // parent, and the depth is the parent's 7 plus 1, which on levels sorted by depth paints the new
  // actor after its parent.
  std::vector<std::string> calls =
      callsOf([&] { made = cActor::spawn(parent, ActorType_2010::EFFECT, 2, 3, 150); });
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(get("cActor::lastSpawned"), 1);
  EXPECT_EQ(made->id, -1);
  EXPECT_EQ(made->viewDistance, 0);
  EXPECT_EQ(made->type, 3);
  EXPECT_EQ(made->sprite, effects);
  EXPECT_EQ(made->anim, 3);
  EXPECT_EQ(made->layer, 150);
  EXPECT_EQ(made->x, 300);
  EXPECT_EQ(made->y, 200);
  EXPECT_EQ(made->z, 8);
  EXPECT_TRUE(made->facing);
  EXPECT_EQ(made->fx, 0);  // the physics step takes the pixel copy up
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(box(made->collisionBox), (std::vector<int32_t>{295, 180, 305, 200}));  // its frame's
  // The caller has to pass the new actor to addActor if the game is to find it in the list.
  EXPECT_EQ(get("cGame::actorCount"), 0);  // not listed

  // The icon sits 30 pixels above the given point: 180 - 30 = 150, and for the second call 100 -
  // 30 = 70. It does not take over the parent's facing.
  cActor::attachChild(parent, 5, 310, 180);
  cActor* icon = parent->child;
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(get("cActor::lastSpawned"), 0);
  EXPECT_EQ(icon->type, ActorType_2010::ATTACHED_ICON);
  EXPECT_EQ(icon->sprite, icons);
  EXPECT_EQ(icon->anim, 5);
  EXPECT_EQ(icon->layer, 302);
  EXPECT_EQ(icon->x, 310);
  EXPECT_EQ(icon->y, 150);
  EXPECT_FALSE(icon->facing);
  // A parent that already has a child keeps it: the icon is only moved, and the animation 9 passed
  // here is ignored.
  cActor::attachChild(parent, 9, 400, 100);
  EXPECT_EQ(parent->child, icon);
  EXPECT_EQ(icon->anim, 5);  // kept
  EXPECT_EQ(icon->x, 400);
  EXPECT_EQ(icon->y, 70);
}

// A sprite whose animations 7-10 have two frames of one step each.
ASprite* effectSprite() {
  kit::Sprite s;
  s.flags = kit::Sprite::kMeasureBounds;
  s.modules = {kit::SpriteModule::shape(kit::kModuleRectFilled, 0xFFFFFF00, 4, 4)};
  // The module's top left corner lies on the frame's origin, so the pixel at an effect's own
  // position is painted. The painting check relies on this.
  s.addFrame({{0, 0, 0}});
  for (int32_t a = 0; a <= 10; ++a) s.addAnimation({{0, 1}, {0, 1}});
  const std::vector<uint8_t> bytes = kit::writeSprite(s);
  ByteArray* data = ByteArray::newArray(static_cast<int32_t>(bytes.size()));
  std::memcpy(data->elements(), bytes.data(), bytes.size());
  ASprite* sprite = newObject<ASprite>();
  // An ASSERT macro returns without a value and so would not compile in a function that returns a
  // sprite.
  EXPECT_TRUE(sprite->load(data, 0));
  return sprite;
}

cActor* effect(int32_t i) { return static_cast<cActor*>(ObjectArray::get(cActor::effectPool, i)); }

TEST_F(ActorListTest, ImpactEffectsOnAFixedSeed) {
  // The sprite has to be in its level slot before the pool is created, since the pool's handles
  // are expected to be loaded straight away.
  ObjectArray::set(cGame::levelSprites, 7, effectSprite());
  cActor::createEffectPool();
  ASSERT_EQ(get("cActor::effectPool.length"), 2);
  for (int32_t i = 0; i < 2; ++i) {
    EXPECT_EQ(effect(i)->type, -1);
    EXPECT_EQ(effect(i)->id, -1);
    EXPECT_EQ(effect(i)->anim, -1);
    EXPECT_EQ(effect(i)->sprite->scaleX, 100);
    EXPECT_EQ(effect(i)->sprite->loaded, 1);
  }
  EXPECT_NE(effect(0)->sprite, effect(1)->sprite);

  java_util_Random* r = newObject<java_util_Random>(int64_t{1234});
  cGame::setRandom(r);
  // A second generator with the same seed predicts the game's draws. The two stay in step only
  // while the game draws x, y and animation in this order and takes nothing else from its
  // generator.
  java_util_Random* same = newObject<java_util_Random>(int64_t{1234});
  auto draw = [same] { return java_lang_Math::abs(same->nextInt()); };
  struct Expected {
    int32_t x, y, anim;
  };
  std::vector<Expected> expected;
  for (int32_t i = 0; i < 3; ++i) {
    const int32_t r1 = draw(), r2 = draw(), r3 = draw();
    // This gives x from 0 to 799, y from 60 to 419 and an animation from 7 to 10.
    expected.push_back({r1 % 800, 60 + r2 % 360, 7 + r3 % 4});
  }

  // Both idle: one call starts two effects at their own places.
  cActor::spawnImpactEffect();
  EXPECT_EQ(get("cActor::effectCount"), 2);
  for (int32_t i = 0; i < 2; ++i) {
    EXPECT_EQ(effect(i)->x, expected[i].x);
    EXPECT_EQ(effect(i)->y, expected[i].y);
    EXPECT_EQ(effect(i)->anim, expected[i].anim);
    EXPECT_GE(effect(i)->y, 60);
    EXPECT_LT(effect(i)->y, 420);
  }
  // This call must not draw any random numbers either: the third prediction is compared with the
  // effect started later, and a draw here would shift it.
  cActor::spawnImpactEffect();  // both playing: nothing
  EXPECT_EQ(effect(0)->x, expected[0].x);

  // An effect plays its animation once: two steps, then idle.
  cActor::updateEffectPool();
  EXPECT_EQ(effect(0)->frame, 1);
  cActor::updateEffectPool();
  EXPECT_TRUE(effect(0)->animEnded);
  EXPECT_EQ(effect(0)->frame, 0);
  // Both effects ended on the same update, so the second is set back to playing by hand. The next
  // update then frees only the first one and the count falls to 1.
  effect(1)->anim = 8;  // still playing
  effect(1)->animEnded = false;
  cActor::updateEffectPool();
  // Going idle takes a third update: the first moves to frame 1, the second sets animEnded and
  // returns to frame 0, and the third clears the animation.
  EXPECT_EQ(effect(0)->anim, -1);
  EXPECT_EQ(get("cActor::effectCount"), 1);

  // One playing: a call starts one, in the idle slot.
  cActor::spawnImpactEffect();
  EXPECT_EQ(get("cActor::effectCount"), 2);
  EXPECT_EQ(effect(0)->x, expected[2].x);
  EXPECT_EQ(effect(0)->y, expected[2].y);

  // Painted in screen coordinates.
  javax_microedition_lcdui_Image* screen = javax_microedition_lcdui_Image::createImage(800, 480);
  cActor::paintGraphics = screen->getGraphics();
  cActor::paintEffectPool();
  EXPECT_NE(pixel(screen, effect(0)->x, effect(0)->y), 0u);

  cActor::clearEffectPool();
  EXPECT_EQ(get("cActor::effectCount"), 0);
  EXPECT_EQ(effect(0)->anim, -1);
  EXPECT_EQ(effect(1)->anim, -1);
}

TEST_F(ActorListTest, ImpactEffectsOffShowNothing) {
  cGame::effectsOff = true;
  ObjectArray::set(cGame::levelSprites, 7, effectSprite());
  cActor::createEffectPool();
  // No pool is made while effects are off, so the three calls below must cope with a null pool.
  EXPECT_EQ(get("cActor::effectPool"), 0);
  cActor::spawnImpactEffect();
  cActor::updateEffectPool();
  cActor::clearEffectPool();
  EXPECT_EQ(get("cActor::effectCount"), 0);

  // A pool made while effects were on stays inert once they are off.
  cGame::effectsOff = false;
  cActor::createEffectPool();
  cActor::spawnImpactEffect();
  cGame::effectsOff = true;
  cActor::updateEffectPool();
  cActor::clearEffectPool();
  // Neither the update nor the clearing touched the pool: both effects still count as playing and
  // the first is still on frame 0.
  EXPECT_EQ(get("cActor::effectCount"), 2);
  EXPECT_EQ(effect(0)->frame, 0);
}

TEST_F(ActorListTest, TheRisingDecorationClimbsInBandsOf52) {
  handle(11);
  cGame::graphics = javax_microedition_lcdui_Image::createImage(800, 480)->getGraphics();
  struct Step {
    int32_t call, y, frame;
  };
  // Each call climbs 3 pixels from 480, and the frame is the climbed distance divided by 52. Call
  // 17 gives 51 / 52 = 0, call 18 gives 54 / 52 = 1 and call 86 gives 258 / 52 = 4. Call 87 would
  // reach 261, past the five bands, so y returns to 480 while the frame stays 4 until the next
  // call.
  const Step steps[] = {{1, 477, 0},  {2, 474, 0},  {17, 429, 0}, {18, 426, 1},
                        {70, 270, 4}, {86, 222, 4}, {87, 480, 4}, {88, 477, 0}};
  int32_t call = 0;
  for (const Step& s : steps) {
    // The calls accumulate over the table, so its rows must be in ascending order of call.
    while (call < s.call) {
      cGame::updateRisingDecoration();
      ++call;
    }
    cActor* d = static_cast<cActor*>(ObjectArray::get(cGame::risingDecoration, 0));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->y, s.y) << "call " << s.call;
    // The decoration keeps its frame number in z, not in the frame field.
    EXPECT_EQ(d->z, s.frame) << "call " << s.call;
    EXPECT_EQ(d->x, 400);
    EXPECT_EQ(d->type, ActorType_2010::RISING_DECORATION);
  }
}

}  // namespace
}  // namespace gametest
