// The cut-scenes of a level: the tables made from the level pack's entry 1
// (CutsceneCode.h walks its bytes), the queries, and the scenes' start and
// end. The player's tick, its commands and the scripted events are in
// cGameCutscenePlayer.cpp.
//
// Tables (statics of the canvas): cGame::cutsceneIds (short[scenes], the
// scene ids in data order; the index is the scene's handle),
// cGame::cutsceneTracks (Object[scenes] of Object[tracks] of byte[]: each
// track's bytes from its kind to its last key frame, then two bytes holding
// the offset of its first key frame, low byte first),
// cGame::cutsceneReadPos (Object[scenes] of int[tracks]: each track's
// current key frame; a track is done when it reaches its length - 2) and
// cGame::cutsceneStates (short[scenes]: -1 idle, -2 finished, 0 and up the
// ticks played).
#include <vector>

#include "game/actors/cActor.h"
#include "game/flow/CutsceneCode.h"
#include "game/flow/GameRecorder.h"
#include "game/flow/cGame.h"
#include "runtime/core/Array.h"
#include "runtime/core/Log.h"

namespace {

constexpr int32_t kIdle = -1;
constexpr int32_t kFinished = -2;
constexpr int32_t kNoFollowUp = -1;
constexpr int32_t kFollowUpCancelled = -2;
constexpr int32_t kBarsClosed = 100;

ByteArray* trackOf(int32_t scene, int32_t track) {
  ObjectArray* tracks = static_cast<ObjectArray*>(ObjectArray::get(cGame::cutsceneTracks, scene));
  return static_cast<ByteArray*>(ObjectArray::get(tracks, track));
}

// Every track of `scene` back to its first key frame.
void rewindScene(int32_t scene) {
  ObjectArray* tracks = static_cast<ObjectArray*>(ObjectArray::get(cGame::cutsceneTracks, scene));
  IntArray* pos = static_cast<IntArray*>(ObjectArray::get(cGame::cutsceneReadPos, scene));
  if (!tracks || !pos) return;
  for (int32_t t = 0; t < tracks->length && t < pos->length; ++t) {
    ByteArray* bytes = static_cast<ByteArray*>(ObjectArray::get(tracks, t));
    if (!bytes || bytes->length < 2) continue;
    const int32_t n = bytes->length;
    const int32_t first = (Array::getByte(bytes, n - 2) & 0xFF) | ((Array::getByte(bytes, n - 1) & 0xFF) << 8);
    IntArray::set(pos, t, first);
  }
}

bool isValidScene(int32_t index) {
  ShortArray* states = cGame::cutsceneStates;
  return states && index >= 0 && index < states->length;
}

}  // namespace

void cGameLevel::loadCutscenes(ByteArray* data) {
  if (!data) return;
  // The entry's bytes, copied out first: the tables' allocations below may
  // move the entry's elements, which a raw pointer into them would not follow.
  const uint8_t* elements = reinterpret_cast<const uint8_t*>(data->elements());
  const std::vector<uint8_t> entry(elements, elements + (data->length > 0 ? data->length : 0));
  const uint8_t* bytes = entry.data();
  const cutscenecode::Walk walk = cutscenecode::walk(bytes, entry.size());
  if (!walk.problem.empty())
    Log::print("cGame::loadCutscenes: %s; %zu scene(s) kept", walk.problem.c_str(), walk.scenes.size());
  const int32_t count = static_cast<int32_t>(walk.scenes.size());
  ObjectArray* tracks = ObjectArray::newArray(count);
  ShortArray* ids = ShortArray::newArray(count);
  ObjectArray* readPos = ObjectArray::newArray(count);
  cGame::cutsceneTracks = tracks;
  cGame::cutsceneIds = ids;
  cGame::cutsceneReadPos = readPos;
  for (int32_t s = 0; s < count; ++s) {
    const cutscenecode::SceneSpan& scene = walk.scenes[static_cast<size_t>(s)];
    ShortArray::set(ids, s, static_cast<int16_t>(scene.id));
    const int32_t n = static_cast<int32_t>(scene.tracks.size());
    ObjectArray* list = ObjectArray::newArray(n);
    ObjectArray::set(tracks, s, list);
    IntArray* pos = IntArray::newArray(n);
    ObjectArray::set(readPos, s, pos);
    for (int32_t t = 0; t < n; ++t) {
      const cutscenecode::TrackSpan& span = scene.tracks[static_cast<size_t>(t)];
      const int32_t length = static_cast<int32_t>(span.end - span.begin);
      ByteArray* copy = ByteArray::newArray(length + 2);
      if (!copy) continue;
      for (int32_t i = 0; i < length; ++i) Array::setByte(copy, i, bytes[span.begin + static_cast<size_t>(i)]);
      const int32_t first = cutscenecode::firstKeyOffset(span.kind);
      Array::setByte(copy, length, first & 0xFF);
      Array::setByte(copy, length + 1, (first >> 8) & 0xFF);
      ObjectArray::set(list, t, copy);
      IntArray::set(pos, t, first);
    }
  }
  cGame::cutsceneStates = ShortArray::newArray(count);
  resetCutscenes();
}

void cGameLevel::resetCutscenes() {
  if (ShortArray* states = cGame::cutsceneStates) {
    for (int32_t s = 0; s < states->length; ++s) {
      ShortArray::set(states, s, kIdle);
      rewindScene(s);
    }
  }
  cGame::cutsceneFollowUp = kNoFollowUp;
}

void cGame::freeCutscenes() {
  cutsceneTracks = nullptr;
  cutsceneIds = nullptr;
  cutsceneStates = nullptr;
  cutsceneReadPos = nullptr;
}

int32_t cGame::findCutscene(int32_t id) {
  if (ShortArray* ids = cutsceneIds)
    for (int32_t i = 0; i < ids->length; ++i)
      if (ShortArray::get(ids, i) == id) return i;
  return -1;
}

bool cGame::isCutsceneActive() {
  if (ShortArray* states = cutsceneStates) {
    for (int32_t i = 0; i < states->length; ++i)
      if (ShortArray::get(states, i) >= 0) return true;
  }
  cutsceneFreeze = 0;
  return false;
}

void cGame::startCutscene(int32_t index, bool skippable, bool lock) {
  if (!isValidScene(index)) {
    Log::print("cGame::startCutscene: no scene %d (the level has %d); nothing starts", index,
               cutsceneStates ? int32_t{cutsceneStates->length} : 0);
    return;
  }
  cutsceneSkippable = skippable ? 1 : 0;
  if (cutsceneFreeze != 0) {
    clearKeys();
    cActor::clearHeroInput();
    if (cActor* hero = player) {
      hero->vx = 0;
      hero->vy = 0;
      hero->ax = 0;
      hero->ay = 0;
    }
  }
  if (skippable || lock) letterboxTarget = kBarsClosed;
  ShortArray::set(cutsceneStates, index, 0);
  gamerecorder::record(gamerecorder::Kind::Cutscene, "cGame::startCutscene", {index});
  cActor::mashMeter = 0;
  if (cutsceneFollowUp >= 0 && cutsceneFollowUp != index) cutsceneFollowUp = kFollowUpCancelled;
}

void cGame::startCutsceneLocked(int32_t index) { startCutscene(index, true, true); }

void cGame::endCutscene(int32_t index) {
  cActor::hintSceneActive = 0;
  cutsceneSkippable = 0;
  if (isValidScene(index)) ShortArray::set(cutsceneStates, index, kFinished);
  if (!isCutsceneActive()) letterboxTarget = 0;
  if (cActor* hero = player) cActor::snapToGroundAtCentre(hero);
  clearCutsceneActors();
}

void cGame::endAllCutscenes() {
  if (ShortArray* states = cutsceneStates)
    for (int32_t i = 0; i < states->length; ++i)
      if (ShortArray::get(states, i) >= 0) endCutscene(i);
}

void cGame::removeIfAnimDone(cActor* actor) {
  if (actor && actor->anim == 2 && cActor::isAnimFinished(actor)) removeActor(actor);
}

namespace cgame {

ByteArray* cutsceneTrack(int32_t scene, int32_t track) { return trackOf(scene, track); }
void rewindCutscene(int32_t scene) { rewindScene(scene); }

}  // namespace cgame
