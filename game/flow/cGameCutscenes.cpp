// The cut-scene queries of the flow. The scenes' tables are made when a
// level's cut-scenes load; until then there is no scene and none runs.
#include "game/flow/cGame.h"
#include "runtime/core/Array.h"

bool cGame::isCutsceneActive() {
  if (ShortArray* states = cutsceneStates) {
    for (int32_t i = 0; i < states->length; ++i)
      if (ShortArray::get(states, i) >= 0) return true;
  }
  cutsceneFreeze = 0;
  return false;
}
