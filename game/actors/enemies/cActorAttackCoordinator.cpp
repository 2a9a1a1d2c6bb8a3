// The attack coordinator (actor type 108): an invisible level object that
// makes a squad of up to eight soldiers take turns. Once a member engages
// (its flag 0x10), it picks one living member at random every interval and
// lets it attack (the member's data[3] = 1), telling all the others to wait
// (2); it removes itself once no member is left.
//
// Level parameters: 7 the interval in ms; 8-15 the members' ids (0, -1 or
// an unknown id: none). data[0] the number of members, refs[0 ..] the
// members in parameter order, timeStamps[0] the time of the last pick,
// switches[0] the list has been built.
//
// When the last members die in one update there is no one left to pick:
// the coordinator makes no pick then and is removed on its next update.
#include "game/actors/ActorPaintSupport.h"
#include "game/actors/ActorSupport.h"
#include "game/actors/enemies/EnemySupport.h"
#include "game/actors/cActor.h"
#include "game/flow/DBG.h"
#include "game/flow/cGame.h"
#include "runtime/lang/String.h"
#include "runtime/lang/java_lang_System.h"

using actors::elementAs;
using enemies::param;

namespace {

constexpr int32_t kMembers = 8, kFirstMemberParam = 8;
constexpr int32_t kAttack = 1, kWait = 2;
constexpr int32_t kPermission = 3;  // the member's data word it reads

cActor* member(cActor* c, int32_t i) { return elementAs<cActor>(c->refs, i); }

void permit(cActor* m, int32_t value) {
  if (m && m->data) IntArray::set(m->data, kPermission, value);
}

// The members from the parameters, each told to wait. A member without a
// data array cannot read a permission: it is not counted, and the next
// member found takes its place.
void buildList(cActor* c) {
  BoolArray::set(c->switches, 0, true);
  int32_t count = 0;
  for (int32_t i = 0; i < kMembers; ++i) {
    const int32_t id = param(c, kFirstMemberParam + i);
    if (id == 0 || id == -1) continue;
    cActor* m = cGame::findActorById(id);
    if (!m) continue;
    ObjectArray::set(c->refs, count, m);
    if (m->data) {
      permit(m, kWait);
      ++count;
    } else {
      DBG::print(String::fromCString("attack coordinator: member without data"), 0);
    }
  }
  IntArray::set(c->data, 0, count);
}

bool anyEngaged(cActor* c, int32_t count) {
  for (int32_t i = 0; i < count; ++i)
    if (cActor* m = member(c, i); m && (m->flags & cActor::kFlagAlwaysActive) != 0) return true;
  return false;
}

// Takes the dead members out, the others moving up in their order.
int32_t dropDead(cActor* c, int32_t count) {
  for (int32_t i = 0; i < count;) {
    cActor* m = member(c, i);
    if (!m || m->health >= 1) {
      ++i;
      continue;
    }
    for (int32_t j = i; j + 1 < count; ++j) ObjectArray::set(c->refs, j, ObjectArray::get(c->refs, j + 1));
    ObjectArray::set(c->refs, count - 1, nullptr);
    --count;
  }
  IntArray::set(c->data, 0, count);
  return count;
}

}  // namespace

void cActorEnemyServices::updateAttackCoordinator(cActor* c) {
  if (!nullCheck(c)) return;
  if (!c->switches || c->switches->length < 1 || !c->data || c->data->length < 1 || !c->refs ||
      c->refs->length < kMembers || !c->timeStamps || c->timeStamps->length < 1) {
    actorpaint::warnOnce("attack coordinator set-up",
                         "cActor::updateAttackCoordinator: coordinator %d has no set-up; it waits",
                         c->id);
    return;
  }
  if (!BoolArray::get(c->switches, 0)) buildList(c);
  int32_t count = IntArray::get(c->data, 0);
  if (count == 0) {
    for (int32_t i = 0; i < c->refs->length; ++i) ObjectArray::set(c->refs, i, nullptr);
    cGame::removeActor(c);
    return;
  }
  if (!anyEngaged(c, count)) return;
  count = dropDead(c, count);
  if (count == 0) return;  // no one left to pick
  const int64_t now = java_lang_System::currentTimeMillis();
  if (now - Long64Array::get(c->timeStamps, 0) <= param(c, 7)) return;
  Long64Array::set(c->timeStamps, 0, now);
  const int32_t k = cGame::randomRange(0, count);
  for (int32_t i = 0; i < count; ++i) permit(member(c, i), kWait);
  permit(member(c, k), kAttack);
}
