// The cut-scene tests: level 0 of the demo data in play, its scenes replaced
// by the test's own (written by the data kit from the text form, or given as
// bytes), and helpers to start and tick them and read the tables.
#pragma once

#include <string>
#include <vector>

#include "game/flow/cGame.h"
#include "kit/Cutscene.h"
#include "runtime/core/Array.h"
#include "tests/support/game/PlayTestSupport.h"

namespace gametest {

inline ByteArray* byteArrayOf(const std::vector<uint8_t>& bytes) {
  ByteArray* a = ByteArray::newArray(static_cast<int32_t>(bytes.size()));
  for (size_t i = 0; i < bytes.size(); ++i) Array::setByte(a, static_cast<int32_t>(i), bytes[i]);
  return a;
}

inline std::vector<uint8_t> sceneBytes(const std::string& source) {
  return kit::encodeCutscenes(kit::parseCutscenes(source));
}

class CutsceneTest : public PlayTest {
 protected:
  // The level's scenes replaced by those of `source`.
  static void load(const std::string& source) { cGame::loadCutscenes(byteArrayOf(sceneBytes(source))); }
  static void loadBytes(const std::vector<uint8_t>& bytes) { cGame::loadCutscenes(byteArrayOf(bytes)); }
  // Starts the scene with the id (skippable and locked).
  static void start(int32_t id) { cGame::startCutscene(cGame::findCutscene(id), true, true); }
  static void ticks(int n) {
    for (int i = 0; i < n; ++i) cGame::updateCutscenes();
  }
  static int32_t state(int32_t index) { return ShortArray::get(cGame::cutsceneStates, index); }
  static int32_t sceneCount() { return cGame::cutsceneStates ? int32_t{cGame::cutsceneStates->length} : -1; }
  static ByteArray* track(int32_t scene, int32_t t) {
    return static_cast<ByteArray*>(
        ObjectArray::get(static_cast<ObjectArray*>(ObjectArray::get(cGame::cutsceneTracks, scene)), t));
  }
  static std::vector<uint8_t> bytesOf(ByteArray* a) {
    std::vector<uint8_t> v;
    for (int32_t i = 0; a && i < a->length; ++i) v.push_back(static_cast<uint8_t>(Array::getByte(a, i)));
    return v;
  }
  static int32_t readPos(int32_t scene, int32_t t) {
    return IntArray::get(static_cast<IntArray*>(ObjectArray::get(cGame::cutsceneReadPos, scene)), t);
  }
  // A listed actor of id `id` at (x, y) with a short parameter list.
  static cActor* placed(int32_t id, int32_t x, int32_t y) {
    cActor* a = listedActor(id, 20);
    cActor::setPosition(a, x, y);
    a->params = ShortArray::newArray(8);
    return a;
  }
};

}  // namespace gametest
