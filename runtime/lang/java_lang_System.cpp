/*
 * Sets up and hands out the shared system objects, and carries out the clock, collection and
 * array-copy calls. staticInit stores the stream and the property table in words of StaticClass,
 * and the getters and getProperty read them back from there, so it has to run first. Without a
 * StaticClass instance the getters return null.
 */
#include "runtime/lang/java_lang_System.h"

#include <cstring>

#include "runtime/core/Application.h"
#include "runtime/core/Array.h"
#include "runtime/core/Log.h"
#include "runtime/core/ObjectManager.h"
#include "runtime/core/StaticClass.h"
#include "runtime/io/java_io_OutputStream.h"
#include "runtime/lang/String.h"
#include "runtime/util/java_util_Hashtable.h"
#include "wince/win32.h"

namespace {
// The one property of the table.
constexpr int32_t kConstantPropertyKey = 281;
constexpr int32_t kConstantPropertyValue = 282;
}  // namespace

void java_lang_System::staticInit() {
  StaticClass* s = StaticClass::getInstance();
  if (!s) return;
  java_io_ConsoleOutputStream* console = newObject<java_io_ConsoleOutputStream>();
  java_io_PrintStream* print = newObject<java_io_PrintStream>(console);
  s->setRef(StaticClass::kSystemOutWord, print);
  s->setRef(StaticClass::kSystemErrWord, print);
  java_util_Hashtable* table = newObject<java_util_Hashtable>();
  s->setRef(StaticClass::kSystemPropertiesWord, table);
  if (table)
    table->put(StaticClass::constant(kConstantPropertyKey),
               StaticClass::constant(kConstantPropertyValue));
}

java_io_PrintStream* java_lang_System::out() {
  StaticClass* s = StaticClass::getInstance();
  return s ? s->getObject<java_io_PrintStream>(StaticClass::kSystemOutWord) : nullptr;
}

java_io_PrintStream* java_lang_System::err() {
  StaticClass* s = StaticClass::getInstance();
  return s ? s->getObject<java_io_PrintStream>(StaticClass::kSystemErrWord) : nullptr;
}

java_util_Hashtable* java_lang_System::properties() {
  StaticClass* s = StaticClass::getInstance();
  return s ? s->getObject<java_util_Hashtable>(StaticClass::kSystemPropertiesWord) : nullptr;
}

String* java_lang_System::getProperty(String* key) {
  if (!nullCheck(key)) return nullptr;
  if (key->isPrefixOfCString("microedition.media.version")) return String::fromCString("1.0");
  java_util_Hashtable* table = properties();
  Object* value = table ? table->get(key) : nullptr;
  if (!value) return String::fromCString("PROPERTY VALUE EMPTY");
  // The cast is unchecked, so code that adds entries through properties() must store Strings as
  // values.
  return static_cast<String*>(value);
}

int64_t java_lang_System::currentTimeMillis() {
  // The unsigned step avoids sign extension: a tick count of 0x80000000 gives 2147483648, not a
  // negative time.
  return static_cast<int64_t>(uint64_t{GetTickCount()});
}

void java_lang_System::gc() {
  if (ObjectManager* manager = ObjectManager::getInstance()) manager->gc(ObjectManager::kThrottled);
}

void java_lang_System::arraycopy(Object* src, int32_t srcPos, Object* dst, int32_t dstPos,
                                 int32_t count) {
  // A zero count ends here, before the null and class checks, so it logs nothing even for null
  // arrays.
  if (count == 0) return;
  if (!nullCheck(src) || !nullCheck(dst)) return;
  const uint16_t id = src->classId();
  // The casts to Array below depend on this test, and equal identifiers let one element width
  // serve both sides.
  if (id != dst->classId() || !Array::isArrayClass(id)) {
    Log::print("arraycopy class %d to %d", id, dst->classId());
    Application::logCallTrace();
    return;
  }
  Array* s = static_cast<Array*>(src);
  Array* d = static_cast<Array*>(dst);
  // 64-bit sums: positions near 2^31 must not wrap into range.
  auto fits = [count](const Array* a, int32_t pos) {
    return pos >= 0 && a->data && int64_t{pos} + count <= int64_t{a->length};
  };
  // A negative count needs its own test, since it could pass the sum in fits: position 5 with
  // count -3 gives 2, which is within a length of 4.
  if (count < 0 || !fits(s, srcPos) || !fits(d, dstPos)) {
    Log::print("arraycopy OOB srcPos %d dstPos %d count %d", srcPos, dstPos, count);
    Application::logCallTrace();
    return;
  }
  const size_t width = static_cast<size_t>(Array::widthOf(id));
  char* to = static_cast<char*>(d->data) + static_cast<size_t>(dstPos) * width;
  const char* from = static_cast<const char*>(s->data) + static_cast<size_t>(srcPos) * width;
  // Ranges within one array may overlap, as when elements 0..3 move to 1..4, and memcpy does not
  // allow that.
  if (s == d)
    std::memmove(to, from, static_cast<size_t>(count) * width);
  else
    std::memcpy(to, from, static_cast<size_t>(count) * width);
}
