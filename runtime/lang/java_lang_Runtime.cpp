/*
 * Keeps the one Runtime object in a static word and reports physical memory through sysconf.
 * staticInit must run before getRuntime can return the object.
 */
#include "runtime/lang/java_lang_Runtime.h"

#include <unistd.h>

#include <algorithm>

#include "runtime/core/ObjectManager.h"
#include "runtime/core/StaticClass.h"

namespace {

int64_t pagesInBytes(int name) {
  const long pages = sysconf(name);
  const long pageSize = sysconf(_SC_PAGESIZE);
  // sysconf gives -1 on failure, which becomes 0 here. The product is formed in 64 bits before the
  // cap: 1000000 pages of 4096 bytes give 2147483647.
  if (pages <= 0 || pageSize <= 0) return 0;
  return std::min<int64_t>(int64_t{pages} * pageSize, 0x7FFFFFFF);
}

}  // namespace

KM_INSTANCE_FACTORY(java_lang_Runtime);

void java_lang_Runtime::staticInit() {
  if (StaticClass* s = StaticClass::getInstance())
    s->setRef(StaticClass::kCurrentRuntimeWord, newObject<java_lang_Runtime>());
}

java_lang_Runtime* java_lang_Runtime::getRuntime() {
  StaticClass* s = StaticClass::getInstance();
  return s ? s->getObject<java_lang_Runtime>(StaticClass::kCurrentRuntimeWord) : nullptr;
}

int64_t java_lang_Runtime::freeMemory() { return pagesInBytes(_SC_AVPHYS_PAGES); }

int64_t java_lang_Runtime::totalMemory() { return pagesInBytes(_SC_PHYS_PAGES); }
