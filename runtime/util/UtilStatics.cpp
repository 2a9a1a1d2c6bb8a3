#include "runtime/util/UtilStatics.h"

#include <mutex>

#include "runtime/core/ObjectManager.h"

namespace {

struct Slots {
  std::mutex lock;
  ObjectManager* owner = nullptr;  // the runtime whose roots the slots are
  Object* slots[static_cast<int>(UtilStatic::kCount)] = {};
};

Slots& slots() {
  static Slots s;
  return s;
}

}  // namespace

Object*& utilStatic(UtilStatic which) {
  Slots& s = slots();
  std::lock_guard<std::mutex> hold(s.lock);
  ObjectManager* om = ObjectManager::getInstance();
  if (om != s.owner) {
    // First use in this runtime (a runtime that is gone took its objects
    // with it).
    for (Object*& slot : s.slots) slot = nullptr;
    if (om)
      om->addRootSlots(ObjectManager::kStaticFields, s.slots,
                       static_cast<size_t>(UtilStatic::kCount));
    s.owner = om;
  }
  return s.slots[static_cast<int>(which)];
}

void resetUtilStatics() {
  Slots& s = slots();
  std::lock_guard<std::mutex> hold(s.lock);
  ObjectManager* om = ObjectManager::getInstance();
  if (om && om == s.owner) om->removeRootSlots(ObjectManager::kStaticFields, s.slots);
  for (Object*& slot : s.slots) slot = nullptr;
  s.owner = nullptr;
}
