#include "runtime/lang/String.h"

#include <cstring>
#include <vector>

#include "runtime/core/Application.h"
#include "runtime/core/Array.h"
#include "runtime/core/Log.h"
#include "runtime/core/ObjectManager.h"
#include "runtime/lang/StringBuffer.h"
#include "runtime/lang/TextSupport.h"

KM_INSTANCE_FACTORY(String);

// ---- byte decoders ----------------------------------------------------------------------
namespace {

enum Encoding { kLatin1, kUtf8, kShiftJis, kUnknown };

// One decoded unit and the bytes it took. `left` (at least 1) bounds every
// read: a sequence that needs more bytes than are left is cut.
struct Step {
  uint16_t unit;
  int32_t used;
  bool cut;
};
using StepFn = Step (*)(const uint8_t* b, int32_t left);

Step latin1Step(const uint8_t* b, int32_t) { return {b[0], 1, false}; }

Step utf8Step(const uint8_t* b, int32_t left) {
  const uint8_t lead = b[0];
  switch (lead >> 4) {
    case 0xC:
    case 0xD:
      if (left < 2) return {lead, 1, true};
      return {static_cast<uint16_t>(((lead & 0x1F) << 6) | (b[1] & 0x3F)), 2, false};
    case 0xE:
      if (left < 3) return {lead, 1, true};
      return {static_cast<uint16_t>(((lead & 0x0F) << 12) | ((b[1] & 0x3F) << 6) | (b[2] & 0x3F)),
              3, false};
    default:  // 0x00-0xBF and 0xF0-0xFF: one unit of the byte's value
      return {lead, 1, false};
  }
}

Step shiftJisStep(const uint8_t* b, int32_t left) {
  const uint8_t lead = b[0];
  if (lead < 0x80 || (lead >= 0xA0 && lead <= 0xDF)) return {lead, 1, false};
  if (left < 2) return {lead, 1, true};
  return {static_cast<uint16_t>((lead << 8) | b[1]), 2, false};
}

// Counts the units of `n` bytes (out null) or writes at most `room` of them.
int32_t decodeBytes(StepFn step, const uint8_t* b, int32_t n, uint16_t* out, int32_t room,
                    bool* cut) {
  int32_t units = 0;
  for (int32_t i = 0; i < n; ++units) {
    if (out && units >= room) break;
    const Step s = step(b + i, n - i);
    if (out) out[units] = s.unit;
    if (s.cut) *cut = true;
    i += s.used;
  }
  return units;
}

int encodingOf(const String* name) {
  if (!name) return kLatin1;
  if (name->equalsIgnoreCaseCString("UTF-8") || name->equalsIgnoreCaseCString("UTF8")) return kUtf8;
  if (name->isPrefixOfCString("ISO-8859-1")) return kLatin1;
  if (name->isPrefixOfCString("SJIS")) return kShiftJis;
  return kUnknown;
}

const uint8_t* bytesOf(ByteArray* a, int64_t offset) {
  return reinterpret_cast<const uint8_t*>(a->elements()) + offset;
}

// The Latin-1 case rules of String (wider than those of java_lang_Character).
uint16_t lowerUnit(uint16_t u) {
  return ((u >= 0x41 && u <= 0x5A) || (u >= 0xC0 && u <= 0xDE)) ? u + 0x20 : u;
}
uint16_t upperUnit(uint16_t u) {
  return ((u >= 0x61 && u <= 0x7A) || (u >= 0xE0 && u <= 0xFE)) ? u - 0x20 : u;
}
uint8_t lowerByte(uint8_t b) { return static_cast<uint8_t>(lowerUnit(b)); }

}  // namespace

// ---- storage ------------------------------------------------------------------------------

void String::release() {
  if (chars && chars != inlineBuffer)
    if (ObjectManager* manager = ObjectManager::getInstance()) manager->freeData(chars);
  chars = nullptr;
}

uint16_t* String::allocate(int32_t n, bool block) {
  release();
  chars = inlineBuffer;
  count = 1;
  inlineBuffer[0] = 0;
  if (n < 0) n = 0;
  if (n <= kMaxInlineLength && !block) {
    count = n + 1;
    inlineBuffer[n] = 0;
    return inlineBuffer;
  }
  ObjectManager* manager = ObjectManager::getInstance();
  const size_t units = static_cast<size_t>(n) + (block ? 2 : 1);
  void* memory = manager ? manager->allocate(units * sizeof(uint16_t), 1) : nullptr;
  if (!memory) {
    Log::print("String: no memory for %d units", n);
    return nullptr;
  }
  chars = static_cast<uint16_t*>(memory);
  manager->setDataOwner(chars, reinterpret_cast<void**>(&chars));
  count = n + 1;
  chars[n] = 0;
  return chars;
}

template <class Fill>
String* String::make(int32_t n, Fill&& fill) {
  String* s = newObject<String>();
  if (s)
    if (uint16_t* units = s->allocate(n)) fill(units);
  return s;
}

void String::finalize() { release(); }

// ---- constructors ---------------------------------------------------------------------------

void String::init() { allocate(0); }

void String::init(String* source) {
  allocate(0);
  if (!nullCheck(source)) return;
  const int32_t n = source->length();
  uint16_t* units = allocate(n, true);
  if (units && n > 0) std::memcpy(units, source->units(), static_cast<size_t>(n) * 2);
}

void String::init(CharArray* units) { initChars(units, 0, units ? units->length : 0); }
void String::init(CharArray* units, int32_t offset, int32_t n) { initChars(units, offset, n); }
void String::init(ByteArray* bytes) { initLatin1(bytes, 0, bytes ? bytes->length : 0); }
void String::init(ByteArray* bytes, int32_t offset, int32_t n) { initLatin1(bytes, offset, n); }
void String::init(ByteArray* bytes, String* encoding) {
  initWithEncoding(bytes, 0, bytes ? bytes->length : 0, encoding);
}
void String::init(ByteArray* bytes, int32_t offset, int32_t n, String* encoding) {
  initWithEncoding(bytes, offset, n, encoding);
}

void String::init(StringBuffer* buffer) {
  allocate(0);
  if (!nullCheck(buffer)) return;
  const int32_t n = buffer->used;
  uint16_t* units = allocate(n);
  // The buffer's block is read after the allocation, which may have moved it.
  if (units && n > 0) std::memcpy(units, buffer->chars, static_cast<size_t>(n) * 2);
}

void String::initChars(CharArray* array, int32_t offset, int32_t n) {
  allocate(0);
  if (!nullCheck(array)) return;
  int64_t begin = offset, end = int64_t{offset} + n;
  text::clampRange(begin, end, array->length, "String(char[])");
  const int32_t length = static_cast<int32_t>(end - begin);
  uint16_t* units = allocate(length);
  if (units && length > 0)
    std::memcpy(units, array->elements() + begin, static_cast<size_t>(length) * 2);
}

void String::decode(ByteArray* bytes, int32_t offset, int32_t n, int encoding) {
  allocate(0);
  if (!nullCheck(bytes)) return;
  int64_t begin = offset, end = int64_t{offset} + n;
  text::clampRange(begin, end, bytes->length, "String(byte[])");
  const int32_t length = static_cast<int32_t>(end - begin);
  if (length == 0) return;
  const StepFn step = encoding == kUtf8 ? utf8Step : encoding == kShiftJis ? shiftJisStep : latin1Step;
  bool cut = false;
  const int32_t units =
      step == latin1Step ? length : decodeBytes(step, bytesOf(bytes, begin), length, nullptr, 0, &cut);
  uint16_t* out = allocate(units);
  // The bytes are read again after the allocation, which may have moved them.
  if (out) decodeBytes(step, bytesOf(bytes, begin), length, out, units, &cut);
  if (cut) Log::print("%s text cut off inside a character", encoding == kUtf8 ? "UTF-8" : "SJIS");
}

void String::initLatin1(ByteArray* bytes, int32_t offset, int32_t n) {
  decode(bytes, offset, n, kLatin1);
}
void String::initUtf8(ByteArray* bytes, int32_t offset, int32_t n) { decode(bytes, offset, n, kUtf8); }
void String::initShiftJis(ByteArray* bytes, int32_t offset, int32_t n) {
  decode(bytes, offset, n, kShiftJis);
}

void String::initWithEncoding(ByteArray* bytes, int32_t offset, int32_t n, String* encoding) {
  const int e = encodingOf(encoding);
  if (e == kUnknown) {
    allocate(0);
    Log::print("unsupported encoding %s", toNativeString(encoding).c_str());
    return;
  }
  decode(bytes, offset, n, e);
}

void String::initFromCString(const char* text) {
  allocate(0);
  if (!text) {
    reportNullPointer();
    return;
  }
  const size_t n = std::strlen(text);
  std::vector<char> keep;
  const char* from = text::stable(text, n, keep);
  uint16_t* units = allocate(static_cast<int32_t>(n));
  if (!units) return;
  for (size_t i = 0; i < n; ++i) units[i] = static_cast<uint8_t>(from[i]);
}

void String::initFromWideString(const char16_t* text) {
  allocate(0);
  if (!text) {
    reportNullPointer();
    return;
  }
  size_t n = 0;
  while (text[n]) ++n;
  std::vector<char16_t> keep;
  const char16_t* from = text::stable(text, n, keep);
  uint16_t* units = allocate(static_cast<int32_t>(n));
  if (units && n > 0) std::memcpy(units, from, n * 2);
}

void String::initUnits(const uint16_t* buffer, int32_t offset, int32_t n) {
  allocate(0);
  if (n <= 0) return;
  if (!buffer || offset < 0) {
    reportNullPointer();
    return;
  }
  std::vector<uint16_t> keep;
  const uint16_t* from = text::stable(buffer + offset, static_cast<size_t>(n), keep);
  uint16_t* units = allocate(n);
  if (units) std::memcpy(units, from, static_cast<size_t>(n) * 2);
}

void String::initUnitBuffer(const uint16_t* buffer, int32_t length) { initUnits(buffer, 0, length); }

void String::initLength(int32_t length) {
  uint16_t* units = allocate(length);
  if (units && length > 0) std::memset(units, 0, static_cast<size_t>(length) * 2);
}

String* String::initBytesUntilZero(ByteArray* bytes, int32_t offset, int32_t n) {
  String* s = newObject<String>();
  if (!s || !nullCheck(bytes)) return s;
  int64_t begin = offset, end = int64_t{offset} + n;
  text::clampRange(begin, end, bytes->length, "String(byte[])");
  const uint8_t* b = bytesOf(bytes, begin);
  int64_t zero = 0;
  while (zero < end - begin && b[zero] != 0) ++zero;
  s->initLatin1(bytes, static_cast<int32_t>(begin), static_cast<int32_t>(zero));
  return s;
}

// ---- Object operations ----------------------------------------------------------------------

bool String::equals(Object* other) {
  if (other == this) return true;
  if (!other || other->classId() != cid::String) return false;
  const String* s = static_cast<const String*>(other);
  const int32_t n = length();
  return s->length() == n && std::memcmp(units(), s->units(), static_cast<size_t>(n) * 2) == 0;
}

int32_t String::hashCode() {
  uint32_t h = 0;
  const uint16_t* u = units();
  for (int32_t i = 0, n = length(); i < n; ++i) h = 31u * h + u[i];
  return static_cast<int32_t>(h);
}

// ---- queries -------------------------------------------------------------------------------

uint16_t String::charAt(int32_t index) const {
  if (static_cast<uint32_t>(index) < static_cast<uint32_t>(length())) [[likely]]
    return units()[index];
  Log::print("charAt OOB");
  Application::logCallTrace();
  return 0;
}

int32_t String::compareTo(String* other) {
  if (!nullCheck(other)) return 0;
  const int32_t a = length(), b = other->length();
  const uint16_t *x = units(), *y = other->units();
  for (int32_t i = 0, n = a < b ? a : b; i < n; ++i)
    if (x[i] != y[i]) return int32_t{x[i]} - int32_t{y[i]};
  return a - b;
}

bool String::equalsIgnoreCase(String* other) {
  if (!other) return false;
  const int32_t n = length();
  if (other->length() != n) return false;
  const uint16_t *x = units(), *y = other->units();
  for (int32_t i = 0; i < n; ++i) {
    if (x[i] == y[i]) continue;
    if (x[i] > 0xFF || y[i] > 0xFF || lowerUnit(x[i]) != lowerUnit(y[i])) return false;
  }
  return true;
}

bool String::equalsIgnoreCaseCString(const char* name) const {
  if (!name) return false;
  const uint16_t* u = units();
  for (int32_t i = 0, n = length(); i < n; ++i) {
    const uint8_t c = static_cast<uint8_t>(name[i]);
    if (c == 0 || lowerByte(static_cast<uint8_t>(u[i])) != lowerByte(c)) return false;
  }
  return true;
}

bool String::isPrefixOfCString(const char* name) const {
  if (!name) return false;
  const uint16_t* u = units();
  for (int32_t i = 0, n = length(); i < n; ++i) {
    const uint8_t c = static_cast<uint8_t>(name[i]);
    if (c == 0 || u[i] != c) return false;
  }
  return true;
}

bool String::regionMatches(bool ignoreCase, int32_t toffset, String* other, int32_t ooffset,
                           int32_t len) {
  if (!nullCheck(other)) return false;
  if (toffset < 0 || ooffset < 0 || int64_t{toffset} + len > length() ||
      int64_t{ooffset} + len > other->length())
    return false;
  const uint16_t *x = units() + toffset, *y = other->units() + ooffset;
  for (int32_t i = 0; i < len; ++i) {
    if (x[i] == y[i]) continue;
    if (!ignoreCase || x[i] > 0xFF || y[i] > 0xFF) return false;
    if (upperUnit(x[i]) != upperUnit(y[i]) && lowerUnit(x[i]) != lowerUnit(y[i])) return false;
  }
  return true;
}

bool String::startsWith(String* prefix, int32_t toffset) {
  if (toffset < 0 || !prefix) return false;
  const int32_t n = prefix->length();
  if (int64_t{toffset} + n > length()) return false;
  return n == 0 || std::memcmp(units() + toffset, prefix->units(), static_cast<size_t>(n) * 2) == 0;
}

bool String::startsWith(String* prefix) { return startsWith(prefix, 0); }

bool String::endsWith(String* suffix) {
  if (!suffix) return false;
  return startsWith(suffix, length() - suffix->length());
}

int32_t String::indexOf(int32_t unit) { return indexOf(unit, 0); }

int32_t String::indexOf(int32_t unit, int32_t fromIndex) {
  const int32_t n = length();
  if (fromIndex < 0) fromIndex = 0;
  const uint16_t* u = units();
  for (int32_t i = fromIndex; i < n; ++i)
    if (u[i] == unit) return i;
  return -1;
}

int32_t String::indexOf(String* text) { return indexOf(text, 0); }

int32_t String::indexOf(String* text, int32_t fromIndex) {
  if (!nullCheck(text)) return -1;
  const int32_t n = length(), k = text->length();
  if (fromIndex < 0) fromIndex = 0;
  if (k == 0) return fromIndex <= n ? fromIndex : -1;
  if (k == 1) return indexOf(text->units()[0], fromIndex);
  const uint16_t *u = units(), *t = text->units();
  for (int32_t i = fromIndex; i <= n - k; ++i)
    if (u[i] == t[0] && std::memcmp(u + i, t, static_cast<size_t>(k) * 2) == 0) return i;
  return -1;
}

int32_t String::lastIndexOf(int32_t unit) { return lastIndexOf(unit, length() - 1); }

int32_t String::lastIndexOf(int32_t unit, int32_t fromIndex) {
  const uint16_t* u = units();
  for (int32_t i = fromIndex < length() - 1 ? fromIndex : length() - 1; i >= 0; --i)
    if (u[i] == unit) return i;
  return -1;
}

// ---- derived texts ----------------------------------------------------------------------------
// Each new String is allocated first; the source units are read inside the
// fill, after the allocation that may have moved them.

String* String::substring(int32_t begin) { return substring(begin, length()); }

String* String::substring(int32_t begin, int32_t end) {
  int64_t b = begin, e = end;
  text::clampRange(b, e, length(), "substring");
  const int32_t n = static_cast<int32_t>(e - b);
  return make(n, [&](uint16_t* out) { std::memcpy(out, units() + b, static_cast<size_t>(n) * 2); });
}

String* String::concat(String* other) {
  if (!nullCheck(other) || other->length() == 0) return this;
  const int32_t a = length(), b = other->length();
  return make(a + b, [&](uint16_t* out) {
    std::memcpy(out, units(), static_cast<size_t>(a) * 2);
    std::memcpy(out + a, other->units(), static_cast<size_t>(b) * 2);
  });
}

String* String::replace(uint16_t oldUnit, uint16_t newUnit) {
  if (oldUnit == newUnit) return this;
  const int32_t first = indexOf(oldUnit, 0);
  if (first < 0) return this;
  const int32_t n = length();
  return make(n, [&](uint16_t* out) {
    const uint16_t* u = units();
    for (int32_t i = 0; i < n; ++i) out[i] = (i >= first && u[i] == oldUnit) ? newUnit : u[i];
  });
}

String* String::toLowerCase() {
  const int32_t n = length();
  return make(n, [&](uint16_t* out) {
    const uint16_t* u = units();
    for (int32_t i = 0; i < n; ++i) out[i] = lowerUnit(u[i]);
  });
}

String* String::toUpperCase() {
  const int32_t n = length();
  return make(n, [&](uint16_t* out) {
    const uint16_t* u = units();
    for (int32_t i = 0; i < n; ++i) out[i] = upperUnit(u[i]);
  });
}

String* String::trim() {
  const uint16_t* u = units();
  int32_t i = 0, j = length();
  while (i < j && u[i] <= 0x20) ++i;
  while (j > i && u[j - 1] <= 0x20) --j;
  return make(j - i, [&](uint16_t* out) {
    std::memcpy(out, units() + i, static_cast<size_t>(j - i) * 2);
  });
}

CharArray* String::toCharArray() {
  const int32_t n = length();
  CharArray* a = CharArray::newArray(n);
  if (a && n > 0 && a->elements())
    std::memcpy(a->elements(), units(), static_cast<size_t>(n) * 2);
  return a;
}

void String::getChars(int32_t srcBegin, int32_t srcEnd, CharArray* dst, int32_t dstBegin) {
  text::copyToCharArray(units(), length(), srcBegin, srcEnd, dst, dstBegin, "getChars");
}

ByteArray* String::getBytes() {
  const int32_t n = length();
  ByteArray* a = ByteArray::newArray(n);
  if (!a) {
    reportNullPointer();
    return nullptr;
  }
  int8_t* out = a->elements();
  const uint16_t* u = units();
  for (int32_t i = 0; i < n && out; ++i) out[i] = static_cast<int8_t>(u[i]);
  return a;
}

ByteArray* String::getBytes(String* encoding) {
  if (encoding && encodingOf(encoding) == kUtf8) return encodeUtf8();
  return nullptr;
}

ByteArray* String::encodeUtf8() {
  const int32_t n = length();
  int32_t size = 0;
  for (int32_t i = 0; i < n; ++i) {
    const uint16_t u = units()[i];
    size += (u >= 0x01 && u <= 0x7F) ? 1 : u <= 0x7FF ? 2 : 3;
  }
  ByteArray* a = ByteArray::newArray(size);
  if (!a) {
    reportNullPointer();
    return nullptr;
  }
  uint8_t* out = reinterpret_cast<uint8_t*>(a->elements());
  const uint16_t* u = units();
  for (int32_t i = 0, k = 0; i < n && out; ++i) {
    const uint16_t c = u[i];
    if (c >= 0x01 && c <= 0x7F) {
      out[k++] = static_cast<uint8_t>(c);
    } else if (c <= 0x7FF) {
      out[k++] = static_cast<uint8_t>(0xC0 | ((c >> 6) & 0x1F));
      out[k++] = static_cast<uint8_t>(0x80 | (c & 0x3F));
    } else {
      out[k++] = static_cast<uint8_t>(0xE0 | (c >> 12));
      out[k++] = static_cast<uint8_t>(0x80 | ((c >> 6) & 0x3F));
      out[k++] = static_cast<uint8_t>(0x80 | (c & 0x3F));
    }
  }
  return a;
}

uint16_t String::toUpperCaseUnit(uint16_t unit) { return upperUnit(unit); }
uint16_t String::toLowerCaseUnit(uint16_t unit) { return lowerUnit(unit); }

// ---- number and value texts ---------------------------------------------------------------------

String* String::fromLatin1(const char* bytes, int32_t n) {
  return make(n, [&](uint16_t* out) {
    for (int32_t i = 0; i < n; ++i) out[i] = static_cast<uint8_t>(bytes[i]);
  });
}

String* String::valueOf(int32_t value) {
  const text::NumberText t = text::NumberText::ofInt(value);
  return fromLatin1(t.text, t.length);
}

String* String::valueOf(int64_t value) {
  const text::NumberText t = text::NumberText::ofLong(value);
  return fromLatin1(t.text, t.length);
}

String* String::valueOf(float value) { return valueOf(static_cast<double>(value)); }

String* String::valueOf(double value) {
  const text::NumberText t = text::NumberText::ofDouble(value);
  return fromLatin1(t.text, t.length);
}

String* String::valueOf(bool value) { return value ? fromLatin1("true", 4) : fromLatin1("false", 5); }

String* String::valueOf(uint16_t unit) {
  return make(unit ? 1 : 0, [&](uint16_t* out) { out[0] = unit; });
}

// ---- conversions with native text ----------------------------------------------------------------

String* String::fromCString(const char* text) {
  String* s = newObject<String>();
  if (s) s->initFromCString(text);
  return s;
}

String* String::fromWideString(const char16_t* text) {
  String* s = newObject<String>();
  if (s) s->initFromWideString(text);
  return s;
}

String* String::fromUnits(const uint16_t* units, int32_t length) {
  String* s = newObject<String>();
  if (s) s->initUnits(units, 0, length);
  return s;
}

const char* String::toCString(String* s) {
  if (!nullCheck(s)) return "";
  const int32_t n = s->length();
  ByteArray* a = ByteArray::newArray(n + 1);
  if (!a || !a->elements()) {
    reportNullPointer();
    return "";
  }
  char* out = reinterpret_cast<char*>(a->elements());
  const uint16_t* u = s->units();
  for (int32_t i = 0; i < n; ++i) out[i] = static_cast<char>(u[i]);
  out[n] = '\0';
  return out;
}

std::string String::toNativeString(String* s) {
  if (!nullCheck(s)) return {};
  const int32_t n = s->length();
  std::string text(static_cast<size_t>(n), '\0');
  const uint16_t* u = s->units();
  for (int32_t i = 0; i < n; ++i) text[i] = static_cast<char>(u[i]);
  return text;
}

// ---- CharArray::toString ------------------------------------------------------------------------
// The array's units up to the first zero unit or its length.
String* CharArray::toString() {
  int32_t n = 0;
  const uint16_t* u = elements();
  while (u && n < length && u[n] != 0) ++n;
  return String::make(n, [&](uint16_t* out) { std::memcpy(out, elements(), static_cast<size_t>(n) * 2); });
}
