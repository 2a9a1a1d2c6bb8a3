// PromoHub's resource file (kit/PromoData.h has the layout): the one-time
// set-up of the slots and their links from entry 0 and the application
// properties, the loading steps, the field readers, the links, the palette
// recolouring of the glyph strip and the unloading.
//
// The file is untrusted: every offset, length, count and glyph code is
// checked before it is used. An entry that is missing, empty, backwards or
// past the file reads as null; a field that runs past its entry makes the
// rest of the entry read as nothing (readPosition -1, one log line); a glyph
// record with a code above the highest code is skipped; a glyph strip whose
// palette cannot be found or changed is used uncoloured. Each case logs one
// "PromoData: ..." line and the screen carries on with what it has.
#include <cstring>

#include "game/promo/PromoHub.h"
#include "platform/lcdui/javax_microedition_lcdui_Command.h"
#include "platform/lcdui/javax_microedition_lcdui_Image.h"
#include "platform/midlet/javax_microedition_midlet_MIDlet.h"
#include "runtime/core/Application.h"
#include "runtime/core/Array.h"
#include "runtime/core/Class.h"
#include "runtime/core/Log.h"
#include "runtime/io/java_io_InputStream.h"
#include "runtime/lang/ConstantStrings.h"
#include "runtime/lang/String.h"
#include "runtime/lang/java_lang_System.h"

namespace {

using Image = javax_microedition_lcdui_Image;

// Constant strings by number.
constexpr int32_t kEmpty = 1;
constexpr int32_t kFileName = 7;
constexpr int32_t kNoneValue = 17;
constexpr int32_t kNullValue = 18;
constexpr int32_t kZeroValue = 19;
constexpr int32_t kEquals = 20;
constexpr int32_t kSeparator = 21;
constexpr int32_t kPortalKey = 22;
constexpr int32_t kPlaceholder = 23;
constexpr int32_t kTitlePropertyPrefix = 24;
constexpr int32_t kCountPrefix = 25;
constexpr int32_t kPageSuffix = 26;
constexpr int32_t kPagesProperty = 27;
constexpr int32_t kHomeKey = 29;
constexpr int32_t kListKeySeparator = 30;
constexpr int32_t kWideFont = 32;
constexpr int32_t kTemplateProperty = 35;
constexpr int32_t kTextSetMarker = 36;
constexpr int32_t kTitlesProperty = 37;
constexpr int32_t kHomeProperty = 38;
constexpr int32_t kCaptionProperty = 39;
constexpr int32_t kCatalogueKey = 40;
constexpr int32_t kCatalogueProperty = 41;
constexpr int32_t kList0Property = 42;
constexpr int32_t kList1Property = 43;
constexpr int32_t kPortalSuffix = 44;
constexpr int32_t kEncoding = 54;
constexpr int32_t kSpecialCodeA = 55;
constexpr int32_t kSpecialCodeB = 56;
constexpr int32_t kList0Prefix = 76;
constexpr int32_t kList1Prefix = 77;

// Sizes the array in step -1 and bounds the reads of step 3. It must stay above 11, because
// loadListImages takes interface images 10 and 11.
constexpr int32_t kInterfaceImages = 14;
constexpr int32_t kLists = 2;  // lists with rows (list 2 has keys and images only)
// 1 + 2 + 4, so isUsableLink applies all three of its tests.
constexpr int32_t kLinkFlags = 7;
// These become strips 1 and 2 of glyphStrips; strip 0 keeps the colours the file gives it.
constexpr int32_t kStripColours[2] = {0x00B4EF, 0xFF0000};

// Never null, so callers can pass the result straight to concat, equals or indexOf.
String* constant(int32_t n) {
  String* s = getConstantString(n);
  return s ? s : String::fromCString("");
}

// A null `a` counts as constant 1 and a null `b` adds nothing, so the result is a string even when
// both are null.
String* cat(String* a, String* b) {
  if (!a) a = constant(kEmpty);
  return b ? a->concat(b) : a;
}

// Two nulls do not count as the same text, so a key or code that could not be read matches
// nothing.
bool sameText(String* a, String* b) { return a && b && a->equals(b); }

// The application property whose key is `key` (null when none).
String* property(String* key) {
  // The cast gives null when midlet is null or of another class; every property then reads as
  // absent.
  auto* m = dynamic_cast<javax_microedition_midlet_MIDlet*>(static_cast<Object*>(PromoHub::midlet));
  return m && key ? m->getAppProperty(key) : nullptr;
}
String* propertyOf(int32_t keyConstant) { return property(constant(keyConstant)); }

// A failed stream operation leaves an exception pending: taken here, as the
// screen's own try blocks do.
bool streamFailed() {
  // Call this directly after each stream operation: an exception left pending would be blamed on
  // the next one. The test also clears it, so a second call answers false.
  if (!Application::getPendingException()) return false;
  Application::setPendingException(nullptr);
  return true;
}

void closeStream(java_io_InputStream* in) {
  if (!in) return;
  in->close();
  streamFailed();
}

// A null array or one without data counts as length 0, so take() refuses any field of one byte or
// more in it.
int32_t lengthOf(ByteArray* a) { return a && a->data ? a->length : 0; }

// The elements are signed; without the cast a byte of 0x80 or more would turn negative and spoil
// the shifts and ORs built on it. The index is not checked here, so callers must have checked the
// range.
uint8_t byteAt(ByteArray* a, int32_t i) { return static_cast<uint8_t>(a->elements()[i]); }

// The field readers' position, checked: the n bytes from the read position
// lie in `data`. A field past the end makes the rest of the entry unreadable.
bool take(ByteArray* data, int32_t n) {
  // Only tests, never moves the position. The length is compared with what is left instead of
  // adding n to pos, which cannot overflow: 3 bytes at 8 of 10 fail because 3 > 2. A position of
  // -1 is refused without a log line, which is what keeps it to one line per entry.
  const int32_t pos = PromoHub::readPosition;
  if (pos < 0) return false;
  if (n < 0 || n > lengthOf(data) - pos) {
    Log::print("PromoData: a field runs past the end of its entry (%d bytes at %d of %d)", n, pos,
               lengthOf(data));
    PromoHub::readPosition = -1;
    return false;
  }
  return true;
}

// Low byte first: the bytes 34 12 (hex) give 0x1234.
int32_t u16At(ByteArray* a, int32_t at) { return byteAt(a, at) | byteAt(a, at + 1) << 8; }

// The blob at the read position: its start and length (the position moves
// past it); false when it does not lie in the entry.
bool blobSpan(ByteArray* data, int32_t& start, int32_t& length) {
  // A length that cannot be read comes back as 0 but leaves readPosition at -1, so the take()
  // below still fails and a cut-off entry is not mistaken for an empty blob.
  length = PromoHub::readU16(data);
  if (!take(data, length)) return false;
  start = PromoHub::readPosition;
  PromoHub::readPosition = start + length;
  return true;
}

Image* imageAt(ByteArray* data, int32_t start, int32_t length) {
  // An empty blob stands for "no image" and is not handed to the decoder.
  if (length <= 0) return nullptr;
  return Image::createImage(data, start, length);
}

// Null for a null outer array, an index out of range or an element that is not an object array;
// count() turns that null into 0, so count(list(...)) needs no checks around it.
ObjectArray* list(ObjectArray* lists, int32_t l) {
  Object* o = lists && l >= 0 && l < lists->length ? ObjectArray::get(lists, l) : nullptr;
  return o && o->classId() == cid::ObjectArray ? static_cast<ObjectArray*>(o) : nullptr;
}

int32_t count(ObjectArray* a) { return a ? a->length : 0; }

String* stringAt(ObjectArray* a, int32_t i) {
  Object* o = a && i >= 0 && i < a->length ? ObjectArray::get(a, i) : nullptr;
  return o && o->classId() == cid::String ? static_cast<String*>(o) : nullptr;
}

// Writes outside the array, or to a null one, are dropped. The value argument is still evaluated,
// so a readImage passed here moves the read position either way.
void setElement(ObjectArray* a, int32_t i, Object* v) {
  if (a && i >= 0 && i < a->length) ObjectArray::set(a, i, v);
}

// The elements come from step 3 of loadStep, so this gives null until that step has run.
Image* interfaceImage(int32_t i) {
  Object* o = nullptr;
  ObjectArray* images = PromoHub::interfaceImages;
  if (images && i >= 0 && i < images->length) o = ObjectArray::get(images, i);
  return static_cast<Image*>(o);
}

// Reads what assignTextIndices stored, or 0 before that. Only the upper bound is tested, so
// `which` must not be negative.
int32_t textIndex(int32_t which) {
  IntArray* t = PromoHub::textIndices;
  return t && which < t->length ? IntArray::get(t, which) : 0;
}

String* chosenTextSetCode() {
  return stringAt(PromoHub::textSetCodes, PromoHub::textSetIndex);
}

// Entry 1: the chosen set's texts, each decoded with the encoding constant
// 54 names; the command labels with a listener.
void loadTexts(ByteArray* entry) {
  // Blobs have no index, so the sets before the chosen one are stepped over one at a time. If one
  // is cut short, PromoHub::texts stays as it was.
  for (int32_t s = 0; s < PromoHub::textSetIndex; ++s) {
    int32_t start = 0, length = 0;
    if (!blobSpan(entry, start, length)) return;
  }
  int32_t start = 0, length = 0;
  if (!blobSpan(entry, start, length)) return;
  // Reads below are held to this set's blob, not the whole entry, so a wrong count cannot run on
  // into the next set.
  const int32_t end = start + length;
  // Inside the set's blob: u16 B, B bytes, u16, u16 count, count - 1 ends.
  auto u16In = [&](int32_t& at) -> int32_t {
    // Once `at` is -1 it stays there and further reads give 0 without logging, so two reads in a
    // row can share one check.
    if (at < 0 || at + 2 > end) {
      if (at >= 0) Log::print("PromoData: text set %d is cut short", int32_t{PromoHub::textSetIndex});
      at = -1;
      return 0;
    }
    const int32_t v = u16At(entry, at);
    at += 2;
    return v;
  };
  int32_t at = start;
  const int32_t dataSize = u16In(at);
  if (at < 0) return;
  if (dataSize > end - at) {
    Log::print("PromoData: text set %d's data (%d bytes) runs past its blob", int32_t{PromoHub::textSetIndex},
               dataSize);
    return;
  }
  const int32_t dataStart = at;
  // The table of ends lies behind the text bytes.
  at += dataSize;
  u16In(at);  // not used
  const int32_t n = u16In(at);
  if (at < 0) return;
  // Stored in the member before it is filled: if the table of ends is cut short, the texts decoded
  // so far remain and the others stay null, which getText answers with constant 1.
  ObjectArray* texts = ObjectArray::newArray(n);
  PromoHub::texts = texts;
  String* encoding = constant(kEncoding);
  int32_t from = 0;
  int32_t bad = 0;
  for (int32_t i = 0; i < n; ++i) {
    // The last text has no stored end and runs to the end of the data. With 10 data bytes, 3 texts
    // and stored ends 4 and 4, the spans are 0-4, 4-4 (empty, left null) and 4-10.
    int32_t to = dataSize;
    if (i + 1 < n) {
      to = u16In(at);
      if (at < 0) return;
    }
    if (to > dataSize || to < from) {
      ++bad;
      continue;  // the text is left out; the next one starts where this one did
    }
    if (to > from) {
      String* text = newObject<String>(entry, dataStart + from, to - from, encoding);
      ObjectArray::set(texts, i, text);
    }
    from = to;
  }
  if (bad > 0)
    Log::print("PromoData: text set %d: %d texts end past the data or before their start; left out",
               int32_t{PromoHub::textSetIndex}, bad);
  if (PromoHub::hasListener) {
    using Command = javax_microedition_lcdui_Command;
    // The labels are read through getText, so this has to follow the filling of PromoHub::texts.
    // The base index comes from assignTextIndices.
    const int32_t base = textIndex(0);
    PromoHub::okCommand = newObject<Command>(PromoHub::getText(base + 7), Command::OK, 1);
    PromoHub::backCommand = newObject<Command>(PromoHub::getText(base + 8), Command::BACK, 1);
  }
}

// Entry 2: the strip in its three colours and the glyph table.
void loadFont(ByteArray* entry) {
  int32_t start = 0, length = 0;
  if (!blobSpan(entry, start, length)) return;
  ObjectArray* strips = ObjectArray::newArray(3);
  PromoHub::glyphStrips = strips;
  ObjectArray::set(strips, 0, imageAt(entry, start, length));
  if (length > 0) {
    // recolorImage writes into the bytes it is given, so it works on a copy and the entry stays as
    // read.
    ByteArray* copy = ByteArray::newArray(length);
    std::memcpy(copy->elements(), entry->elements() + start, static_cast<size_t>(length));
    // Both passes overwrite the same palette entry and checksum, so one copy serves both colours.
    for (int32_t k = 0; k < 2; ++k)
      ObjectArray::set(strips, k + 1, PromoHub::recolorImage(copy, 0, length, 1, kStripColours[k]));
  }
  // This is the size of the glyph records in bytes, not their number; the loop below divides it by
  // the record size.
  const int32_t recordBytes = PromoHub::readU16(entry);
  const int32_t highest = PromoHub::readU16(entry);
  // A failed read leaves the position at -1 for good, so one test covers both fields.
  if (PromoHub::readPosition < 0) return;
  // Bytes kept per glyph. In the file each record has two more in front for the code, so a wide
  // record takes 8 bytes and 80 record bytes make 10 glyphs.
  const int32_t r = PromoHub::fontWide ? 6 : 4;
  // The table is indexed directly by code, hence one row more than the highest code: highest 127
  // with 4-byte rows takes 512 bytes.
  ByteArray* table = ByteArray::newArray((highest + 1) * r);
  PromoHub::glyphTable = table;
  int32_t skipped = 0;
  for (int32_t k = 0; k < recordBytes / (r + 2); ++k) {
    if (!take(entry, r + 2)) break;
    const int32_t at = PromoHub::readPosition;
    const int32_t code = u16At(entry, at);
    // Moved on before the code is tested, so a skipped record does not hold up the ones after it.
    PromoHub::readPosition = at + r + 2;
    if (code > highest) {
      ++skipped;
      continue;
    }
    std::memcpy(table->elements() + code * r, entry->elements() + at + 2, static_cast<size_t>(r));
  }
  if (skipped > 0)
    Log::print("PromoData: %d glyph records have codes above the highest code %d; skipped", skipped,
               highest);
  // The line height is the space's height; letters are one pixel closer
  // except in the 13-pixel font.
  const int32_t h = 32 <= highest ? byteAt(table, 32 * r + (PromoHub::fontWide ? 5 : 3)) : 0;
  PromoHub::lineHeight = h;
  PromoHub::letterSpacing = h == 13 ? 0 : -1;
  PromoHub::layoutCatalogueCaption();
}

// Entries 6 and 7: a row image per key but the last, which shows interface
// image 11; the list's page shows interface image 10. A list of one key has
// an empty entry: its last row and its page still get their images.
void loadListImages(ByteArray* entry, int32_t l, int32_t slot) {
  // Needs the arrays of step -1 and the interface images of step 3. With 3 keys, rows 0 and 1 come
  // from the entry and row 2 gets image 11. If the entry breaks off, readImage gives null for the
  // remaining rows.
  ObjectArray* rows = list(PromoHub::listRowImages, l);
  const int32_t keys = count(list(PromoHub::listKeys, l));
  for (int32_t i = 0; entry && i + 1 < keys; ++i) setElement(rows, i, PromoHub::readImage(entry));
  if (keys > 0) setElement(rows, keys - 1, interfaceImage(11));
  setElement(PromoHub::pageImages, slot, interfaceImage(10));
}

}  // namespace

// ---- the field readers ------------------------------------------------------------------

int32_t PromoHub::readU16(ByteArray* data) {
  // The 0 given on failure is also a valid value; callers that must tell them apart look at
  // readPosition, which is then negative.
  if (!take(data, 2)) return 0;
  const int32_t at = readPosition;
  readPosition = at + 2;
  return u16At(data, at);
}

// Null means the blob could not be read; a blob of length 0 gives an empty array.
ByteArray* PromoHub::readBlob(ByteArray* data) {
  int32_t start = 0, length = 0;
  if (!blobSpan(data, start, length)) return nullptr;
  ByteArray* out = ByteArray::newArray(length);
  if (length > 0) std::memcpy(out->elements(), data->elements() + start, static_cast<size_t>(length));
  return out;
}

PromoHub::Image* PromoHub::readImage(ByteArray* data) {
  int32_t start = 0, length = 0;
  // Null here can mean an empty blob or a failed read; only the latter leaves readPosition
  // negative.
  if (!blobSpan(data, start, length)) return nullptr;
  return imageAt(data, start, length);
}

ObjectArray* PromoHub::readStringList(ByteArray* data) {
  const int32_t n = readU16(data);
  // Tells a failed count from a real 0, which gives an empty list. A list that breaks off later is
  // dropped whole, so callers never see a partly filled one.
  if (readPosition < 0) return nullptr;
  ObjectArray* out = ObjectArray::newArray(n);
  for (int32_t i = 0; i < n; ++i) {
    int32_t start = 0, length = 0;
    if (!blobSpan(data, start, length)) return nullptr;
    ObjectArray::set(out, i, newObject<String>(data, start, length));  // Latin-1
  }
  return out;
}

// ---- the file -----------------------------------------------------------------------------

bool PromoHub::loadHeader() {
  // Cleared first, so when the file does not open readEntry finds no table and answers null for
  // every entry.
  offsetTable = nullptr;
  java_lang_System::gc();
  java_io_InputStream* in = Class::getResourceAsStream(constant(kFileName));
  if (streamFailed() || !in) {
    Log::print("PromoData: there is no promotion file");
    return false;
  }
  // The end of the stream and a failed read both give -1, so callers need only one test.
  auto byte = [&]() -> int32_t {
    const int32_t b = in->read();
    return streamFailed() ? -1 : b;
  };
  const int32_t lo = byte(), hi = byte();
  if (lo < 0 || hi < 0) {
    Log::print("PromoData: the promotion file ends in its entry count");
    closeStream(in);
    return false;
  }
  const int32_t n = lo | hi << 8;
  IntArray* table = IntArray::newArray(n);
  offsetTable = table;
  for (int32_t i = 0; i < n; ++i) {
    uint32_t v = 0;
    for (int32_t k = 0; k < 4; ++k) {
      const int32_t b = byte();
      if (b < 0) {
        Log::print("PromoData: the promotion file ends in offset %d of %d", i, n);
        closeStream(in);
        return false;
      }
      // Built low byte first and unsigned, because a byte shifted by 24 can reach the sign bit.
      // The array keeps the bit pattern and readEntry turns it back into an unsigned value.
      v |= static_cast<uint32_t>(b) << (8 * k);
    }
    IntArray::set(table, i, static_cast<int32_t>(v));
  }
  closeStream(in);
  return true;
}

ByteArray* PromoHub::readEntry(int32_t i) {
  IntArray* table = offsetTable;
  const int32_t n = table ? table->length : 0;
  // Entry i lies between offsets i and i + 1, so n offsets describe n - 1 entries: 11 offsets give
  // entries 0 to 9.
  if (i < 0 || i >= n - 1) return nullptr;
  const uint32_t from = static_cast<uint32_t>(IntArray::get(table, i));
  const uint32_t to = static_cast<uint32_t>(IntArray::get(table, i + 1));
  // An empty entry is normal and gives null without a log line, unlike the backwards one below.
  if (to == from) return nullptr;
  if (to < from) {
    Log::print("PromoData: entry %d ends before it starts (%u < %u)", i, to, from);
    return nullptr;
  }
  // Offsets count from the end of the table, behind 2 bytes of count and 4 per offset: with 11
  // offsets, an entry at 100 starts at byte 2 + 44 + 100 = 146. The sum is 64-bit because an
  // offset alone may exceed the int32 range.
  const int64_t skipBytes = 2 + 4 * int64_t{n} + from;
  const int64_t size = int64_t{to} - from;
  java_io_InputStream* in = Class::getResourceAsStream(constant(kFileName));
  if (streamFailed() || !in) {
    Log::print("PromoData: entry %d: the promotion file does not open", i);
    return nullptr;
  }
  const int64_t skipped = in->skip(skipBytes);
  const int32_t left = streamFailed() ? -1 : in->available();
  // Tested before the array is made, so a bad offset cannot cause a huge allocation. It also
  // bounds size by an int32, which makes the casts below lossless.
  if (skipped != skipBytes || left < 0 || size > left) {
    Log::print("PromoData: entry %d (%lld bytes at %u) runs past the end of the file", i,
               static_cast<long long>(size), from);
    closeStream(in);
    return nullptr;
  }
  ByteArray* out = ByteArray::newArray(static_cast<int32_t>(size));
  for (int32_t got = 0; got < size;) {
    // A stream may deliver fewer bytes than asked for, so the loop continues from what it has.
    // Zero or less ends it, as it would otherwise never finish.
    const int32_t k = in->read(out, got, static_cast<int32_t>(size) - got);
    if (streamFailed() || k <= 0) {
      Log::print("PromoData: entry %d cannot be read", i);
      closeStream(in);
      return nullptr;
    }
    got += k;
  }
  closeStream(in);
  return out;
}

void PromoHub::releaseHeader() {
  // From here on readEntry answers null until loadHeader runs again.
  offsetTable = nullptr;
  java_lang_System::gc();
}

// ---- links --------------------------------------------------------------------------------

String* PromoHub::getText(int32_t n) {
  // Never null: an index out of range, an empty text or texts not yet loaded all give constant 1.
  ObjectArray* t = texts;
  return cat(constant(kEmpty), stringAt(t, n));
}

bool PromoHub::isUsableLink(String* value, int32_t flags) {
  // Bit 1 refuses null and blank values, bit 2 the value of constant 17, bit 4 those of constants
  // 18 and 19. With bit 1 clear, null counts as usable.
  if (!value) return (flags & 1) == 0;
  String* v = value->trim();
  if ((flags & 1) && v->length() == 0) return false;
  // The comparisons use a trimmed, upper-cased copy; the caller keeps its own string as it was.
  String* upper = v->toUpperCase();
  if ((flags & 2) && upper->equals(constant(kNoneValue))) return false;
  if ((flags & 4) && (upper->equals(constant(kNullValue)) || upper->equals(constant(kZeroValue))))
    return false;
  return true;
}

// Looks up `key` in a string of key=value pairs and applies the value to `base`. The answer is
// constant 1 when there is no link, otherwise the value itself, `base` unchanged, or `base` with
// the value in place of the placeholder.
String* PromoHub::extractLinkValue(String* linkTemplate, String* key, String* base) {
  String* none = constant(kEmpty);
  if (!linkTemplate || !key || !base) return none;
  String* pattern = key->concat(constant(kEquals));
  const int32_t p = linkTemplate->indexOf(pattern);
  if (p < 0 || base->trim()->length() == 0) return none;
  // The value starts after "key=" and runs to the next separator.
  const int32_t from = p + pattern->length();
  const int32_t sep = linkTemplate->indexOf(constant(kSeparator), from);
  // The last pair has no separator after it and runs to the end of the string.
  String* v = (sep < 0 ? linkTemplate->substring(from) : linkTemplate->substring(from, sep))->trim();
  String* upper = v->toUpperCase();
  if (v->length() == 0 || v->equals(constant(kZeroValue)) || upper->equals(constant(kNullValue)))
    return none;
  // These values are returned bare, not built into `base`: callers pass them to isUsableLink,
  // where bit 2 refuses the "none" value, and the portal's value serves only as a switch.
  if (upper->equals(constant(kNoneValue)) || key->equals(constant(kPortalKey))) return v;
  String* placeholder = constant(kPlaceholder);
  // An empty placeholder would match at 0 and put the value in front of the base, so it counts as
  // not found.
  const int32_t h = placeholder->length() > 0 ? base->indexOf(placeholder) : -1;
  if (h < 0) return base;
  // Only the first placeholder is replaced. If it were "XXX", the base "a/XXX/b" and the value
  // "12" would give "a/12/b".
  return base->substring(0, h)->concat(v)->concat(base->substring(h + placeholder->length()));
}

void PromoHub::setupTitle(int32_t slot, String* key, int32_t flags, String* propertyKey, String* base) {
  // With a template base, all titles share one property of key=value pairs; without one, each
  // title has a property of its own, named by the prefix and its key.
  String* link = linkTemplateBase ? extractLinkValue(property(propertyKey), key, base)
                                  : property(cat(constant(kTitlePropertyPrefix), key));
  // Returning here leaves the slot unavailable and titleLinkCount unchanged, so the numbers added
  // below run without gaps over the usable titles.
  if (!isUsableLink(link, flags)) return;
  BoolArray::set(slotAvailable, slot, 1);
  // The catalogue slot also passes through here when there is a template base; it is not counted
  // or numbered and gets no title kind.
  if (slot != catalogueSlot) {
    titleLinkCount += 1;
    IntArray::set(slotKinds, slot, kKindTitle);
    if (appendTextSetCode) {
      // The number has at least two digits: below 10, constant 19 goes in front. The count was
      // raised just above, so numbering starts at 1.
      const int32_t n = titleLinkCount;
      link = link->concat(constant(kCountPrefix));
      if (n < 10) link = link->concat(constant(kZeroValue));
      link = link->concat(String::valueOf(n));
    }
  }
  ObjectArray::set(slotLinks, slot, link);
}

void PromoHub::setupList(int32_t l, ObjectArray* keys, int32_t lastCaptionText, String* templateKey) {
  const int32_t n = count(keys);
  ObjectArray* links = ObjectArray::newArray(n);
  setElement(listLinks, l, links);
  IntArray* rowKeys = IntArray::newArray(n);
  setElement(listRowKeys, l, rowKeys);
  IntArray* rowTexts = IntArray::newArray(n);
  setElement(listRowTexts, l, rowTexts);
  // The arrays are already in place, so with the extra slot a list has no rows but its arrays are
  // not null.
  if (hasExtraSlot) return;
  String* prefix = constant(l == 0 ? kList0Prefix : kList1Prefix);
  String* empty = constant(kEmpty);
  int32_t rows = 0;
  for (int32_t i = 0; i < n; ++i) {
    String* key = stringAt(keys, i);
    String* link = empty;
    // The last key is a special row: its link comes from the prefix property alone or, with a
    // template base, from the pages property applied to the default link.
    if (i == n - 1) {
      if (!linkTemplateBase) {
        link = property(prefix);
      } else if (String* home = defaultLink; home && home->length() > 0) {
        link = extractLinkValue(propertyOf(kPagesProperty), key,
                                home->concat(appendTextSetCode ? constant(kPageSuffix) : empty));
      }
    } else if (linkTemplateBase) {
      // Reads defaultLink, so setupResources must set that before it calls this.
      link = sameText(key, constant(kHomeKey)) ? static_cast<String*>(defaultLink)
                                             : extractLinkValue(property(templateKey), key, linkTemplateBase);
    } else {
      link = property(cat(prefix->concat(constant(kListKeySeparator)), key));
    }
    // Captions are consecutive and end at lastCaptionText: 3 keys ending at 20 get 18, 19 and 20.
    // They are indexed by key, not by row, so a row finds its caption through listRowKeys.
    IntArray::set(rowTexts, i, lastCaptionText - n + 1 + i);
    // Usable links are packed to the front. If key 1 of 0, 1 and 2 has no usable link, the rows
    // are 2 and listRowKeys starts 0, 2.
    if (isUsableLink(link, kLinkFlags)) {
      ObjectArray::set(links, rows, link);
      IntArray::set(rowKeys, rows, i);
      ++rows;
    }
  }
  if (rows > 0) {
    BoolArray::set(slotAvailable, l == 0 ? listSlotA : listSlotB, 1);
    IntArray::set(listCounts, l, rows);
  }
}

// Works out where the groups of texts start from the numbers of keys. An empty list still takes up
// one text. With 3 titles and lists of 4 and 1 keys, base is 2 + 4 = 6 and the indices are 6, 20,
// 24 and 26.
void PromoHub::assignTextIndices() {
  const int32_t t = count(titleKeys);
  const int32_t l0 = count(list(listKeys, 0)), l1 = count(list(listKeys, 1));
  const int32_t base = (t > 1 ? t - 1 : 0) + 4;
  IntArray* idx = IntArray::newArray(4);
  IntArray::set(idx, 0, base);
  IntArray::set(idx, 1, base + 14);
  IntArray::set(idx, 2, base + 14 + (l0 > 1 ? l0 : 1));
  IntArray::set(idx, 3, base + 15 + (l0 > 1 ? l0 : 1) + (l1 > 1 ? l1 : 1));
  textIndices = idx;
}

// ---- set-up ---------------------------------------------------------------------------------

void PromoHub::setupResources() {
  // Cleared first, so each early return below leaves it false.
  dataReady = false;
  if (!loadHeader()) return;
  ByteArray* head = readEntry(0);
  if (!head) {
    Log::print("PromoData: entry 0 is missing; the promotion screen stays closed");
    releaseHeader();
    return;
  }
  // All field readers share this position and readEntry does not reset it, so it must be set to 0
  // for each new entry.
  readPosition = 0;
  // This field and the blob after it are read only to move the position on to the string lists.
  readU16(head);
  readBlob(head);
  ObjectArray* codes = readStringList(head);
  ObjectArray* titles = readStringList(head);
  ObjectArray* lists = ObjectArray::newArray(3);
  for (int32_t l = 0; l < 3; ++l) ObjectArray::set(lists, l, readStringList(head));
  const bool extra = readU16(head) == 1;
  int32_t fontStart = 0, fontLength = 0;
  const bool fontRead = blobSpan(head, fontStart, fontLength);
  // A failed read anywhere above leaves the position at -1, so one test covers them all. The
  // members are assigned only after it, so a broken entry does not leave them half replaced.
  if (readPosition < 0 || !fontRead) {
    Log::print("PromoData: entry 0 is cut short; the promotion screen stays closed");
    releaseHeader();
    return;
  }
  String* format = newObject<String>(head, fontStart, fontLength);
  fontWide = format->equals(constant(kWideFont));
  textSetCodes = codes;
  titleKeys = titles;
  listKeys = lists;
  hasExtraSlot = extra;
  // Only entry 0 is needed for the set-up; step 0 of loadStep reads the offsets again.
  releaseHeader();

  // Counts titleKeys and listKeys, so it must follow their assignment, and it must precede the
  // textIndex calls below.
  assignTextIndices();
  const int32_t t = count(titles);
  // Slots are the titles followed by the fixed ones. With 5 titles they are 0-4, catalogue 5,
  // lists 6 and 7, portal 8 and, if present, extra 9.
  slotCount = t + 4 + (extra ? 1 : 0);
  catalogueSlot = t;
  listSlotA = t + 1;
  listSlotB = t + 2;
  portalSlot = t + 3;
  // Without the extra slot this equals slotCount and lies outside the arrays, so hasExtraSlot must
  // be checked before it is used as an index.
  extraSlot = t + 4;
  slotAvailable = BoolArray::newArray(slotCount);
  slotLinks = ObjectArray::newArray(slotCount);
  slotKinds = IntArray::newArray(slotCount);
  listLinks = ObjectArray::newArray(kLists);
  listRowKeys = ObjectArray::newArray(kLists);
  listRowTexts = ObjectArray::newArray(kLists);
  listCounts = IntArray::newArray(kLists);
  titleLinkCount = 0;

  String* empty = constant(kEmpty);
  // Whether this property exists decides how every link is found: by key=value pairs applied to
  // the template, or by one property per link.
  if (String* tpl = propertyOf(kTemplateProperty)) {
    linkTemplateBase = tpl->trim();
    appendTextSetCode = tpl->indexOf(constant(kTextSetMarker)) >= 0;
  } else {
    linkTemplateBase = nullptr;
    appendTextSetCode = false;
  }
  for (int32_t i = 0; i < t; ++i)
    setupTitle(i, stringAt(titles, i), kLinkFlags, constant(kTitlesProperty), linkTemplateBase);
  String* home = propertyOf(kHomeProperty);
  // Never null, so the concat calls below need no check. It must be set before the catalogue, the
  // lists and the portal, which all use it.
  defaultLink = isUsableLink(home, kLinkFlags) ? home->trim() : empty;
  catalogueCaption = propertyOf(kCaptionProperty);
  String* pageSuffix = appendTextSetCode ? constant(kPageSuffix) : empty;
  if (!extra) {
    if (!linkTemplateBase) {
      String* link = propertyOf(kCatalogueProperty);
      if (isUsableLink(link, kLinkFlags)) {
        BoolArray::set(slotAvailable, catalogueSlot, 1);
        ObjectArray::set(slotLinks, catalogueSlot, link);
        IntArray::set(slotKinds, catalogueSlot, kKindCatalogue);
      }
    } else if (isUsableLink(defaultLink, kLinkFlags)) {
      setupTitle(catalogueSlot, constant(kCatalogueKey), kLinkFlags, constant(kPagesProperty),
                 static_cast<String*>(defaultLink)->concat(pageSuffix));
    }
  }
  // The captions of list 0 end just before text index 2. With the indices 6, 20, 24 and 26 the
  // last is 23, so 4 keys get 20 to 23; list 1 ends at 26 - 2 = 24.
  setupList(0, list(lists, 0), textIndex(2) - 1, constant(kList0Property));
  setupList(1, list(lists, 1), textIndex(3) - 2, constant(kList1Property));
  if (!extra) {
    // With a template base the portal's entry in the pages property must be usable too, but it
    // only switches the slot on: the link stored is the default one.
    bool available = isUsableLink(defaultLink, kLinkFlags);
    if (linkTemplateBase)
      available = available && isUsableLink(extractLinkValue(propertyOf(kPagesProperty), constant(kPortalKey),
                                                               defaultLink),
                                             kLinkFlags);
    if (available) {
      String* link = defaultLink;
      if (appendTextSetCode) link = link->concat(constant(kPortalSuffix));
      BoolArray::set(slotAvailable, portalSlot, 1);
      ObjectArray::set(slotLinks, portalSlot, link);
    }
  } else if (isUsableLink(defaultLink, kLinkFlags)) {
    // The extra slot stands in for the catalogue, the lists and the portal, none of which is made
    // available when it exists.
    BoolArray::set(slotAvailable, extraSlot, 1);
    ObjectArray::set(slotLinks, extraSlot, static_cast<String*>(defaultLink));
  }
  availableCount = countAvailable();
  // A file that reads well but yields no available slot still leaves the screen not ready.
  dataReady = availableCount > 0;
}

// ---- loading ----------------------------------------------------------------------------------

void PromoHub::loadStep(int32_t step) {
  // Steps build on one another: -1 makes the arrays, 0 reads the offsets, 1 to 9 read the entry of
  // that number, and the last one used releases the offsets. Each reads its entry from the start,
  // hence the reset.
  readPosition = 0;
  const int32_t t = count(titleKeys);
  switch (step) {
    case -1: {
      interfaceImages = ObjectArray::newArray(kInterfaceImages);
      pageImages = ObjectArray::newArray(slotCount);
      ObjectArray* rows = ObjectArray::newArray(3);
      listRowImages = rows;
      for (int32_t l = 0; l < 3; ++l) ObjectArray::set(rows, l, ObjectArray::newArray(count(list(listKeys, l))));
      return;
    }
    case 0:
      // The result is not needed: if the file does not open, readEntry gives null and the later
      // steps read nothing.
      loadHeader();
      return;
    case 1:
      if (ByteArray* e = readEntry(1)) loadTexts(e);
      return;
    case 2:
      if (ByteArray* e = readEntry(2)) loadFont(e);
      return;
    case 3:
      if (ByteArray* e = readEntry(3))
        for (int32_t i = 0; i < kInterfaceImages; ++i) setElement(interfaceImages, i, readImage(e));
      return;
    case 4:
      if (ByteArray* e = readEntry(4))
        for (int32_t i = 0; i < t; ++i) setElement(pageImages, i, readImage(e));
      return;
    case 5:
      if (ByteArray* e = readEntry(5)) {
        setElement(pageImages, catalogueSlot, readImage(e));
        // There is one banner per text set, in order. Those before the chosen one are read only to
        // move the position: for set 2, three are read and the third is kept. The loop stops early
        // when the entry breaks off.
        for (int32_t s = 0; s <= textSetIndex && readPosition >= 0; ++s) {
          Image* banner = readImage(e);
          if (s == textSetIndex) catalogueBanner = banner;
        }
      }
      return;
    case 6:
      // A null entry is passed on deliberately, because loadListImages still sets the last row and
      // the page image.
      loadListImages(readEntry(6), 0, listSlotA);
      return;
    case 7:
      loadListImages(readEntry(7), 1, listSlotB);
      return;
    case 8:
      if (ByteArray* e = readEntry(8)) {
        setElement(pageImages, portalSlot, readImage(e));
        String* code = chosenTextSetCode();
        // A special banner already loaded is kept; unloadResources clears it, after which this
        // step can read it again.
        if (!specialBanner && (sameText(code, constant(kSpecialCodeA)) || sameText(code, constant(kSpecialCodeB))))
          specialBanner = readImage(e);
      }
      return;
    case 9:
      // Without the extra slot entry 8 is the last one, so the offsets go now and step 10 does
      // nothing; with it they are needed here and go in step 10.
      if (!hasExtraSlot) {
        releaseHeader();
      } else if (ByteArray* e = readEntry(9)) {
        setElement(pageImages, extraSlot, readImage(e));
      }
      return;
    case 10:
      if (hasExtraSlot) releaseHeader();
      return;
    default:
      return;
  }
}

// ---- the glyph strip's colours -----------------------------------------------------------------

PromoHub::Image* PromoHub::recolorImage(ByteArray* bytes, int32_t start, int32_t length,
                                        int32_t paletteIndex, int32_t colour) {
  const int32_t size = lengthOf(bytes);
  // Written as a subtraction so that start + length cannot overflow before it has been checked.
  if (start < 0 || length <= 0 || length > size - start) return nullptr;
  const int32_t end = start + length;
  int32_t at = -1;
  // Searches for the type name instead of walking the chunks. In a PNG a chunk is a 4-byte length,
  // the type, the data and a 4-byte CRC, so the length lies just before the match.
  for (int32_t i = start; i + 4 <= end; ++i) {
    if (byteAt(bytes, i) == 'P' && byteAt(bytes, i + 1) == 'L' && byteAt(bytes, i + 2) == 'T' &&
        byteAt(bytes, i + 3) == 'E') {
      at = i;
      break;
    }
  }
  const char* fault = nullptr;
  int64_t chunk = 0;
  if (at < 0) {
    fault = "has no palette";
  } else if (at - 4 < start) {
    fault = "has its palette before its first chunk";
  } else {
    // PNG numbers have the high byte first, unlike this file's own fields. The 64-bit type keeps a
    // length above the int32 range positive for the test below.
    for (int32_t k = 0; k < 4; ++k) chunk = chunk << 8 | byteAt(bytes, at - 4 + k);
    // The palette must hold the whole colour, 3 bytes per entry, so index 1 needs 6 bytes. The
    // type, data and CRC must also end within the image, as all three are used below.
    if (paletteIndex < 0 || chunk < 3 * (int64_t{paletteIndex} + 1) || at + 4 + chunk + 4 > end)
      fault = "has a palette too short for the colour";
  }
  if (fault) {
    Log::print("PromoData: the glyph strip %s; it is used uncoloured", fault);
    // Nothing has been written at this point, so the image is made from unchanged bytes.
    return imageAt(bytes, start, length);
  }
  int8_t* p = bytes->elements();
  // Behind the 4-byte type, 3 bytes per colour: with the type at 37, index 1 starts at 44.
  const int32_t entry = at + 4 + 3 * paletteIndex;
  // Red, green, blue: 0x00B4EF is stored as 00, B4, EF.
  p[entry] = static_cast<int8_t>(colour >> 16);
  p[entry + 1] = static_cast<int8_t>(colour >> 8);
  p[entry + 2] = static_cast<int8_t>(colour);
  // CRC-32 of the chunk's type and data (the PNG polynomial, reflected).
  uint32_t crc = 0xFFFFFFFFu;
  const int32_t crcEnd = at + 4 + static_cast<int32_t>(chunk);
  for (int32_t i = at; i < crcEnd; ++i) {
    crc ^= static_cast<uint8_t>(p[i]);
    // The subtraction gives a mask of all ones when the low bit is set and 0 otherwise, so the
    // polynomial is applied without a branch.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  crc ^= 0xFFFFFFFFu;
  // Stored high byte first, as PNG requires. With the old checksum a decoder that verifies it
  // would refuse the changed palette.
  for (int32_t k = 0; k < 4; ++k) p[crcEnd + k] = static_cast<int8_t>(crc >> (24 - 8 * k));
  return imageAt(bytes, start, length);
}

// ---- unloading ------------------------------------------------------------------------------------

void PromoHub::unloadResources(bool all) {
  // Elements are cleared but the arrays stay, so after a partial unload the image steps can fill
  // them again without step -1.
  for (int32_t l = 0; l < 3; ++l) {
    ObjectArray* rows = list(listRowImages, l);
    for (int32_t i = 0; i < count(rows); ++i) ObjectArray::set(rows, i, nullptr);
  }
  ObjectArray* pages = pageImages;
  for (int32_t i = 0; i < count(pages); ++i) ObjectArray::set(pages, i, nullptr);
  catalogueBanner = nullptr;
  specialBanner = nullptr;
  // A partial unload keeps the font, the texts and the interface images, which do not belong to a
  // single page.
  if (!all) return;
  releaseHeader();
  glyphTable = nullptr;
  glyphStrips = nullptr;
  interfaceImages = nullptr;
  texts = nullptr;
  lineWidths = nullptr;
  loadingCaption = nullptr;
  // With these arrays gone setElement drops its writes, so loading after a full unload has to
  // begin at step -1.
  listRowImages = nullptr;
  pageImages = nullptr;
  java_lang_System::gc();
}
