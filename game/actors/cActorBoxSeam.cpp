// The box and tile routines of the physics and tile families that painting
// and contact call, until those families are built: the rectangle overlap
// (whole: every contact test needs its answer), and recorded stand-ins
// (game/flow/StandIns.h) of the snap of one actor against another's box,
// the tile samples around an actor and the depth below a slope's ground
// line. The stand-ins change nothing; the two that answer give 0 (no
// depth).
#include "game/actors/cActor.h"
#include "game/flow/StandIns.h"
#include "runtime/core/StaticClass.h"
#include "runtime/io/java_io_OutputStream.h"
#include "runtime/lang/java_lang_System.h"

namespace {

constexpr int32_t kShortBoxConstant = 106;  // the line a bad rectangle prints

int64_t idOf(const cActor* a) { return a ? a->id : -1; }

}  // namespace

bool cActor::rectsIntersect(IntArray* a, IntArray* b) {
  if (!a || !b || a->length < 4 || b->length < 4) {
    if (java_io_PrintStream* out = java_lang_System::out())
      out->println(StaticClass::getInstance()->getConstantString(kShortBoxConstant));
    return false;
  }
  const int32_t al = IntArray::get(a, 0), at = IntArray::get(a, 1), ar = IntArray::get(a, 2),
                ab = IntArray::get(a, 3);
  const int32_t bl = IntArray::get(b, 0), bt = IntArray::get(b, 1), br = IntArray::get(b, 2),
                bb = IntArray::get(b, 3);
  if (al > br || ar < bl || at > bb || ab < bt) return false;
  if ((al == ar && at == ab) || (bl == br && bt == bb)) return false;
  return true;
}

void cActor::snapToActor(cActor* caller, int32_t a, int32_t b, int32_t targetAlign,
                         int32_t movedAlign, cActor* target, cActor* moved) {
  standins::call("cActor::snapToActor",
                 {idOf(caller), a, b, targetAlign, movedAlign, idOf(target), idOf(moved)});
}

int32_t cActor::sampleTiles(cActor* actor) {
  standins::call("cActor::sampleTiles", {idOf(actor)});
  return 0;
}

int32_t cActor::groundDepthAt(cActor* actor, int32_t x, int32_t y) {
  standins::call("cActor::groundDepthAt", {idOf(actor), x, y});
  return 0;
}
