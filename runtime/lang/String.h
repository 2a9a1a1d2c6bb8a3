// String: the runtime's immutable UTF-16 text.
//
// A text of up to 14 units lives in the inline buffer; a longer one in a
// block of the data heap whose owner is the `chars` field (compaction moves
// the block and rewrites the field). `count` is the length + 1: the unit at
// index length is always 0.
//
//   String* s = newObject<String>(bytes, 0, n, encodingName);   // new String(byte[],int,int,String)
//   String* t = String::fromCString("data.bar");
//   std::string name = String::toNativeString(t);               // a copy that stays valid
//
// Nothing here raises an exception. Null arguments log "NullPointer" and the
// call trace; a range outside the text or an array logs "<operation> OOB";
// either way the operation carries on with a defined result (an empty text,
// a range cut to the text, or nothing copied) and never reads or writes
// outside the text or the array.
//
// Java's char is uint16_t here: pass `uint16_t('a')` to the char overloads.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/core/Object.h"

class ByteArray;
class CharArray;
class StringBuffer;

class String : public Object {
  KM_CLASS(String, cid::String, Object)
 public:
  static constexpr int32_t kInlineUnits = 16;
  static constexpr int32_t kMaxInlineLength = 14;

  uint16_t inlineBuffer[kInlineUnits];
  uint16_t* chars;  // the inline buffer or a data-heap block
  int32_t count;    // length + 1

  // ---- constructors (each fills a String that newObject has made) -----------------
  void init();                                            // the empty text
  void init(String* source);                              // a copy, always in a block
  void init(CharArray* units);                            // all units of the array
  void init(CharArray* units, int32_t offset, int32_t n);
  void init(ByteArray* bytes);                            // Latin-1
  void init(ByteArray* bytes, int32_t offset, int32_t n);
  void init(ByteArray* bytes, String* encoding);
  void init(ByteArray* bytes, int32_t offset, int32_t n, String* encoding);
  void init(StringBuffer* buffer);                        // the buffer's current units
  void initChars(CharArray* units, int32_t offset, int32_t n);
  void initLatin1(ByteArray* bytes, int32_t offset, int32_t n);
  // By encoding name: null is Latin-1; a name that begins "UTF-8" or "UTF8"
  // (any case) is UTF-8; one that begins "ISO-8859-1" is Latin-1; one that
  // begins "SJIS" is SJIS (both case-sensitive). A name that begins none of
  // them gives the empty text and a log line.
  void initWithEncoding(ByteArray* bytes, int32_t offset, int32_t n, String* encoding);
  // UTF-8 of up to three bytes per unit; the continuation bytes are not
  // checked; a lead byte 0x80-0xBF or 0xF0-0xFF is one unit of its own value,
  // and so is a lead byte whose sequence the range cuts off (logged).
  void initUtf8(ByteArray* bytes, int32_t offset, int32_t n);
  // SJIS byte pairing: a byte below 0x80 or in 0xA0-0xDF is one unit of its
  // value; any other byte and the next one make the unit (b << 8) | b2 (the
  // raw code; no table). A pair cut off by the range is one unit (logged).
  void initShiftJis(ByteArray* bytes, int32_t offset, int32_t n);
  void initFromCString(const char* text);        // each byte widened (Latin-1)
  void initFromWideString(const char16_t* text);  // NUL-terminated UTF-16
  void initUnits(const uint16_t* units, int32_t offset, int32_t n);
  void initUnitBuffer(const uint16_t* units, int32_t length);
  void initLength(int32_t length);  // `length` zero units
  // A new String of the bytes of the range up to the first zero byte (Latin-1).
  static String* initBytesUntilZero(ByteArray* bytes, int32_t offset, int32_t n);

  // ---- the Object operations -----------------------------------------------------------
  void finalize() override;  // frees the block
  bool equals(Object* other) override;
  String* toString() override { return this; }
  int32_t hashCode() override;  // h = 31 * h + unit

  // ---- queries -------------------------------------------------------------------------
  int32_t length() const { return count > 0 ? count - 1 : 0; }
  const uint16_t* units() const { return chars ? chars : inlineBuffer; }
  // The unit at `index`; outside the text it logs "charAt OOB" and answers 0.
  uint16_t charAt(int32_t index) const;

  int32_t compareTo(String* other);
  bool equalsIgnoreCase(String* other);
  // Name tests against a NUL-terminated byte string: true when this text
  // equals the beginning of `name` (so the empty text passes every test).
  bool equalsIgnoreCaseCString(const char* name) const;  // Latin-1 letters folded
  bool isPrefixOfCString(const char* name) const;        // exact
  bool regionMatches(bool ignoreCase, int32_t toffset, String* other, int32_t ooffset,
                     int32_t len);
  bool startsWith(String* prefix, int32_t toffset);
  bool startsWith(String* prefix);
  bool endsWith(String* suffix);
  int32_t indexOf(int32_t unit);
  int32_t indexOf(int32_t unit, int32_t fromIndex);
  int32_t indexOf(String* text);
  int32_t indexOf(String* text, int32_t fromIndex);
  int32_t lastIndexOf(int32_t unit);
  int32_t lastIndexOf(int32_t unit, int32_t fromIndex);

  // ---- derived texts -------------------------------------------------------------------
  String* substring(int32_t begin);
  String* substring(int32_t begin, int32_t end);  // a range outside the text is cut to it
  String* concat(String* other);                  // this when `other` is empty
  String* replace(uint16_t oldUnit, uint16_t newUnit);  // this when nothing changes
  String* toLowerCase();  // + 0x20 on 0x41-0x5A and 0xC0-0xDE
  String* toUpperCase();  // - 0x20 on 0x61-0x7A and 0xE0-0xFE
  String* trim();         // always a new String
  CharArray* toCharArray();
  void getChars(int32_t srcBegin, int32_t srcEnd, CharArray* dst, int32_t dstBegin);
  ByteArray* getBytes();                  // the low 8 bits of every unit
  ByteArray* getBytes(String* encoding);  // UTF-8 for a UTF-8 name, else null
  ByteArray* encodeUtf8();                // the unit 0 becomes C0 80

  static uint16_t toUpperCaseUnit(uint16_t unit);  // the Latin-1 rules above
  static uint16_t toLowerCaseUnit(uint16_t unit);

  // ---- number and value texts ----------------------------------------------------------
  static String* valueOf(int32_t value);  // "%d"
  static String* valueOf(int64_t value);  // the whole 64-bit value in decimal
  static String* valueOf(float value);    // "%f" of the value widened to double
  static String* valueOf(double value);   // "%f": 1.5 gives 1.500000
  static String* valueOf(bool value);     // "true" or "false"
  static String* valueOf(uint16_t unit);  // one unit; the zero unit gives ""

  // ---- conversions with native text ------------------------------------------------------
  static String* fromCString(const char* text);
  static String* fromWideString(const char16_t* text);
  static String* fromUnits(const uint16_t* units, int32_t length);
  // A NUL-terminated byte string of the low 8 bits of every unit, in a new
  // ByteArray that is garbage at once: valid only until the next allocation.
  // Use it at once (parsing); null for a null String (logged).
  static const char* toCString(String* s);
  // The same bytes as a native copy, for callers that keep them (file names).
  static std::string toNativeString(String* s);

 private:
  friend class CharArray;
  // Frees a block the String may already have.
  void release();
  // Sets up storage for `n` units (inline when n <= 14 unless `block`) and
  // writes the terminating 0. Answers the units to fill, valid only until
  // the next allocation, or null when no memory could be had (the String is
  // then empty and the failure logged). `block` also gives room for one unit
  // more (the copy constructor's layout).
  uint16_t* allocate(int32_t n, bool block = false);
  // A new String of `n` units filled by fill(units) after the allocation.
  template <class Fill>
  static String* make(int32_t n, Fill&& fill);
  // A new String of native bytes widened to units.
  static String* fromLatin1(const char* bytes, int32_t n);
  // Shared body of the byte decoders.
  void decode(ByteArray* bytes, int32_t offset, int32_t n, int encoding);
};
