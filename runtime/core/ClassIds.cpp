/*
 * Expands the class table into the packed names and the superclass array, after compile-time
 * checks of its row count and numbering.
 */
#include "runtime/core/ClassIds.h"

namespace {
#define KM_CLASS_ID_COUNT(id, name, super) +1
constexpr int kListed = 0 KM_CLASS_TABLE(KM_CLASS_ID_COUNT);
#undef KM_CLASS_ID_COUNT
static_assert(kListed == kClassCount, "the class table lists every identifier once");

// Identifiers must run 0, 1, 2, ... in table order.
constexpr bool identifiersInOrder() {
  int expected = 0;
  bool ok = true;
#define KM_CLASS_ID_CHECK(id, name, super) ok = ok && (id) == expected++;
  KM_CLASS_TABLE(KM_CLASS_ID_CHECK)
#undef KM_CLASS_ID_CHECK
  return ok;
}
static_assert(identifiersInOrder(), "class identifiers follow the table order");
}  // namespace

#define KM_CLASS_NAME_ENTRY(id, name, super) #name "\0"
// Adjacent literals join into one array, so a name's position is found only by walking past the
// names before it.
const char kClassNames[] = KM_CLASS_TABLE(KM_CLASS_NAME_ENTRY);
#undef KM_CLASS_NAME_ENTRY

#define KM_CLASS_SUPER_ENTRY(id, name, super) super,
const uint32_t kSuperclassIds[kClassCount] = {KM_CLASS_TABLE(KM_CLASS_SUPER_ENTRY)};
#undef KM_CLASS_SUPER_ENTRY
