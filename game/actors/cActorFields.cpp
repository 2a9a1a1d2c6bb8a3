/*
 * Expands the KM_ACTOR_FIELDS list into one constant table of names, offsets and kinds, which
 * callers get whole or search by name in a linear scan.
 */
#include "game/actors/cActorFields.h"

#include "game/actors/cActor.h"

namespace actorfields {
namespace {

#define KM_ACTOR_FIELD_ROW(name, kind) {#name, offsetof(cActor, name), Kind::kind},
constexpr Field kFields[] = {KM_ACTOR_FIELDS(KM_ACTOR_FIELD_ROW)};
#undef KM_ACTOR_FIELD_ROW

}  // namespace

const Field* fields(int* count) {
  *count = static_cast<int>(sizeof kFields / sizeof kFields[0]);
  return kFields;
}

const Field* find(std::string_view name) {
  for (const Field& f : kFields)
    if (f.name == name) return &f;
  return nullptr;
}

}  // namespace actorfields
