// Checkpoint snapshots: the 16-byte record of a level object written and
// read back (with and without the state, a pushable crate's parameter, the
// linked id an earlier save left), the values that do not fit, and the
// checkpoint's removed marks: objects removed before it stay out, an actor
// in animation 157 comes back, an object back from an earlier restart is
// not taken for removed.
#include "tests/support/game/ActorTestSupport.h"

namespace gametest {
namespace {

using ActorSnapshotTest = ActorTest;

std::vector<int32_t> snapshot(int32_t k) {
  std::vector<int32_t> bytes;
  for (int32_t i = 0; i < 16; ++i)
    bytes.push_back(ByteArray::get(cGame::objectStates, 16 * k + i) & 0xFF);
  return bytes;
}

TEST_F(ActorSnapshotTest, ARecordRoundTrips) {
  cActor* linked = actor(39, 44);
  cActor* a = actor(85, 3);
  a->anim = 12;
  a->frame = 3;
  a->x = 1234;
  a->y = -56;
  a->aiState = 70000;
  a->flags = 0x1A3;
  a->linked = linked;
  cGame::saveActorSnapshot(a, 5);
  EXPECT_EQ(snapshot(5), (std::vector<int32_t>{12, 3, 0xD2, 0x04, 0xC8, 0xFF, 0x70, 0x11, 0x01,
                                               0x00, 0xA3, 0x01, 0, 0, 44, 0}));
  EXPECT_EQ(snapshot(4), std::vector<int32_t>(16, 0));
  EXPECT_EQ(snapshot(6), std::vector<int32_t>(16, 0));

  // Without the state: position, flags, animation and frame, written as
  // they are (no animation change: the timers and the boxes stay).
  cActor* b = actor(85, 3);
  b->anim = 1;
  b->frameTimer = 2;
  b->aiState = 5;
  b->linkedId = 9;
  b->boxesDirty = false;
  EXPECT_TRUE(callsOf([&] { cGame::restoreActorSnapshot(b, 5, false); }).empty());
  EXPECT_EQ(b->x, 1234);
  EXPECT_EQ(b->y, -56);
  EXPECT_EQ(b->flags, 0x1A3);
  EXPECT_EQ(b->anim, 12);
  EXPECT_EQ(b->frame, 3);
  EXPECT_EQ(b->frameTimer, 2);
  EXPECT_FALSE(b->boxesDirty);
  EXPECT_EQ(b->prevAnim, -1);
  EXPECT_EQ(b->aiState, 5);
  EXPECT_EQ(b->linkedId, 9);
  // With it: the AI state and the linked id too.
  cGame::restoreActorSnapshot(b, 5, true);
  EXPECT_EQ(b->aiState, 70000);
  EXPECT_EQ(b->linkedId, 44);
}

TEST_F(ActorSnapshotTest, TheLinkedIdOfAnEarlierSaveStays) {
  cActor* a = actor(85, 3);
  a->linked = actor(39, 300);
  cGame::saveActorSnapshot(a, 0);
  a->linked = nullptr;
  a->aiState = 4;
  cGame::saveActorSnapshot(a, 0);
  EXPECT_EQ(snapshot(0)[14] | snapshot(0)[15] << 8, 300);
  cActor* b = actor(85, 3);
  b->linkedId = 7;
  cGame::restoreActorSnapshot(b, 0, true);
  EXPECT_EQ(b->linkedId, 300);
  EXPECT_EQ(b->aiState, 4);
  // An id of 0 or below is not taken.
  ByteArray::set(cGame::objectStates, 14, 0);
  ByteArray::set(cGame::objectStates, 15, 0);
  cGame::restoreActorSnapshot(b, 0, true);
  EXPECT_EQ(b->linkedId, 300);
  ByteArray::set(cGame::objectStates, 15, -1);
  cGame::restoreActorSnapshot(b, 0, true);
  EXPECT_EQ(b->linkedId, 300);
}

TEST_F(ActorSnapshotTest, APushableCrateKeepsItsParameterAsItsState) {
  for (int32_t value : {9, -3, 1000}) {
    cActor* crate = fromParams(record(21, 60, 100, 0, 0, 0, {value}));
    crate->aiState = 77;
    cGame::saveActorSnapshot(crate, 2);
    EXPECT_EQ(crate->aiState, value);
    EXPECT_EQ(cGame::getIntLE(cGame::objectStates, 2 * 16 + 6), value);
    // Whatever withState says, the crate takes it back, parameter 7 too.
    cActor* again = fromParams(record(21, 60, 100, 0, 0, 0, {5}));
    cGame::restoreActorSnapshot(again, 2, false);
    EXPECT_EQ(again->aiState, value);
    EXPECT_EQ(ShortArray::get(again->params, 7), value);
  }
  // A state that does not fit the parameter: its low 16 bits.
  cActor* crate = fromParams(record(21, 60, 100, 0, 0, 0, {5}));
  cGame::setIntLE(cGame::objectStates, 16 * 2 + 6, 0x12345);
  cGame::restoreActorSnapshot(crate, 2, false);
  EXPECT_EQ(crate->aiState, 0x12345);
  EXPECT_EQ(ShortArray::get(crate->params, 7), 0x2345);
}

TEST_F(ActorSnapshotTest, ValuesWiderThanTheirFieldsComeBackCut) {
  cActor* a = actor(85, 3);
  a->anim = 300;
  a->frame = 257;
  a->x = 40000;
  a->y = 70000;
  cGame::saveActorSnapshot(a, 599);
  cActor* b = actor(85, 3);
  cGame::restoreActorSnapshot(b, 599, false);
  EXPECT_EQ(b->anim, 44);
  EXPECT_EQ(b->frame, 1);
  EXPECT_EQ(b->x, -25536);
  EXPECT_EQ(b->y, 4464);
  // Animation 157 reads back as 157 (unsigned).
  a->anim = 157;
  cGame::saveActorSnapshot(a, 599);
  cGame::restoreActorSnapshot(b, 599, false);
  EXPECT_EQ(b->anim, 157);
}

TEST_F(ActorSnapshotTest, ARecordThatDoesNotExistIsLoggedAndLeftAlone) {
  cActor* a = actor(85, 3);
  a->x = 5;
  for (int32_t k : {-1, 600, 100000}) {
    const std::vector<std::string> log = rt::logLinesOf([&] {
      cGame::saveActorSnapshot(a, k);
      cGame::restoreActorSnapshot(a, k, true);
    });
    EXPECT_EQ(log.size(), 2u) << k;
  }
  EXPECT_EQ(a->x, 5);
  for (int32_t k = 0; k < 600; ++k) ASSERT_EQ(snapshot(k), std::vector<int32_t>(16, 0)) << k;
}

TEST_F(ActorSnapshotTest, TheCheckpointMarksTheObjectsThatAreGone) {
  // Level objects 0-4: 1 in animation 157, 2 removed before the checkpoint,
  // 4 back after a restart although its status still says removed; and an
  // actor made at run time.
  std::vector<cActor*> objects;
  for (int32_t k = 0; k < 5; ++k) {
    objects.push_back(actor(85, 10 + k));
    cGame::addActor(objects.back());
    objects.back()->objectIndex = k;
    objects.back()->anim = 20 + k;
    objects.back()->x = 100 * k;
  }
  objects[1]->anim = 157;
  cGame::removeActor(objects[2]);
  ByteArray::set(cGame::objectStatus, 4, static_cast<int8_t>(157));
  cActor* projectile = actor(-2, -1);
  cGame::addActor(projectile);
  projectile->anim = 33;
  cGame::saveCheckpointSnapshots();

  EXPECT_EQ(snapshot(0)[0], 20);
  EXPECT_EQ(snapshot(1)[0], 157);
  EXPECT_EQ(snapshot(3)[0], 23);
  EXPECT_EQ(snapshot(2), std::vector<int32_t>(16, 0));  // not listed, not written
  for (int32_t k = 5; k < 600; ++k) ASSERT_EQ(snapshot(k), std::vector<int32_t>(16, 0)) << k;
  EXPECT_FALSE(cGame::isRemovedAtCheckpoint(0));
  EXPECT_FALSE(cGame::isRemovedAtCheckpoint(1));  // animation 157 is not a removal
  EXPECT_TRUE(cGame::isRemovedAtCheckpoint(2));
  EXPECT_FALSE(cGame::isRemovedAtCheckpoint(4));
  EXPECT_FALSE(cGame::isRemovedAtCheckpoint(5));

  // One removed after the checkpoint comes back at a restart from it.
  cGame::removeActor(objects[3]);
  EXPECT_FALSE(cGame::isRemovedAtCheckpoint(3));
  // The restart: the object in animation 157 is rebuilt and restored.
  cActor* rebuilt = actor(85, 11);
  cGame::restoreActorSnapshot(rebuilt, 1, false);
  EXPECT_EQ(rebuilt->anim, 157);
  EXPECT_EQ(rebuilt->x, 100);

  // A later checkpoint overwrites the marks; a fresh start clears them.
  cGame::removeActor(objects[0]);
  cGame::saveCheckpointSnapshots();
  EXPECT_TRUE(cGame::isRemovedAtCheckpoint(0));
  EXPECT_TRUE(cGame::isRemovedAtCheckpoint(3));
  cGame::clearCheckpointRemovals();
  for (int32_t k = 0; k < 600; ++k) ASSERT_FALSE(cGame::isRemovedAtCheckpoint(k)) << k;
}

}  // namespace
}  // namespace gametest
