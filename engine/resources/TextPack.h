// Text packs: every text of the game is string `index` of a pack slot,
// addressed by its TextId = slot << 10 | index (32 slots of up to 1024
// strings). A text pack is one entry (0-31) of a resource pack; loading it
// decodes all its strings once with the text encoding, so drawing code can
// ask for a text every frame without allocating.
//
//   TextPack::loadTextPack(textFileName, 3);        // entry 3 of the text file
//   String* s = TextPack::getString(TextPack::textId(2, 5));   // null when empty
//
// Static members that the game's canvas class inherits; game thread only.
// The tables live in static-store words 240-259.
//
// Entry layout (little-endian): slot u8, count C (32-bit), C end offsets
// (32-bit; string i spans [end[i - 1], end[i]), end[-1] = 0), then the data.
// A pack that does not hold together (a slot of 32 or more, a negative
// count, falling end offsets, data cut short) is logged and loads nothing;
// a count above 1024 keeps the first 1024 strings.
#pragma once

#include <cstdint>

class ByteArray;
class String;
class java_io_InputStream;

struct TextPack {
  // ---- the static-store words ----------------------------------------------------
  static constexpr int kSlotOfEntryWord = 240;  // IntArray[32]: slot of each loaded entry, or -1
  static constexpr int kCountsWord = 241;       // IntArray[32]: strings per slot (0: none)
  static constexpr int kOffsetsWord = 242;      // ObjectArray[32] of IntArray: C + 1 offsets
  static constexpr int kDataWord = 243;         // ObjectArray[32] of ByteArray: the bytes
  static constexpr int kStringsWord = 244;      // ObjectArray[32] of ObjectArray: decoded strings
  static constexpr int kTextEncodingWord = 245; // String: the encoding name (constant 54)
  // Words 246-259 are free.

  static constexpr int32_t kSlots = 32;
  static constexpr int32_t kMaxStrings = 1024;
  // The constant string naming the text file.
  static constexpr int32_t kTextFileConstant = 186;

  static constexpr int32_t textId(int32_t slot, int32_t index) { return slot << 10 | index; }

  // Loads the text pack stored as `entry` (0-31) of the named pack: any
  // earlier load of the entry is unloaded, the strings are decoded and the
  // raw bytes dropped. The pack is closed afterwards.
  static void loadTextPack(String* packName, int32_t entry);
  // The same, always reading the entry whole into memory first.
  static void loadTextPackBuffered(String* packName, int32_t entry);
  // loadTextPack of the text file (constant string 186).
  static void loadTextPackFromTextFile(int32_t entry);

  // The text of `textId`; null for an empty string, and null with a log line
  // for an id whose slot holds nothing or whose index is not below the
  // slot's count.
  static String* getString(int32_t textId);
  static String* getStringInSlot(int32_t slot, int32_t index);

  static void unloadTextPack(int32_t entry);
  static void unloadAllTextPacks();
  // Decodes the slot's strings into its string table and drops its bytes.
  static void cacheTextPack(int32_t slot);
  static void cacheAllTextPacks();

  // Parses one text pack from `in` into the tables (made here if needed):
  // the slot it fills, or -1 (logged) when the pack is refused; a refused
  // pack changes nothing.
  static int32_t parseTextPack(java_io_InputStream* in);

  // UTF-8 of up to three bytes per unit; any malformed sequence makes the
  // whole result constant string 1.
  static String* decodeUtf8(ByteArray* bytes, int32_t off, int32_t len);

  static String* textEncoding();
  static void setTextEncoding(String* encoding);
};
