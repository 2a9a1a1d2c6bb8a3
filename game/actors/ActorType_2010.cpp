/*
 * Copies the compile-time sprite slots into a runtime int array kept in a StaticClass word, from
 * which lookups then read; while no table is there, they answer -1.
 */
#include "game/actors/ActorType_2010.h"

#include "game/actors/ActorTypeTable.h"
#include "runtime/core/Array.h"
#include "runtime/core/Object.h"
#include "runtime/core/StaticClass.h"

namespace {

// Constructing this object during static initialisation registers the initialiser, so no other
// code has to name it.
const struct Registrar {
  Registrar() { StaticClass::registerInitializer(11, &ActorType_2010::staticInit); }
} registrar;

}  // namespace

void ActorType_2010::staticInit() {
  StaticClass* s = StaticClass::getInstance();
  if (!s) return;
  IntArray* t = IntArray::newArray(actortypes::kTypeCount);
  s->setRef(StaticClass::kActorTypeTableWord, t);
  for (int32_t type = 0; type < actortypes::kTypeCount; ++type)
    IntArray::set(t, type, actortypes::kSpriteSlots[type]);
}

void* constantInterfaceView(Object* object, int32_t interfaceId) {
  switch (interfaceId) {
    case cid::ActorType_2010:
      return markerView(object, 1);
    case cid::DEF:
      return markerView(object, 2);
    default:
      return nullptr;
  }
}

IntArray* ActorType_2010::table() {
  StaticClass* s = StaticClass::getInstance();
  return s ? s->getObject<IntArray>(StaticClass::kActorTypeTableWord) : nullptr;
}

int32_t ActorType_2010::spriteSlotOf(int32_t type) {
  IntArray* t = table();
  // Type -2 fails the range test and gives -1, while type 59 passes and gives its stored -2, so
  // callers must expect both.
  if (!t || type < 0 || type >= t->length) return actortypes::kNoSprite;
  return IntArray::get(t, type);
}
