// The pack reader: resource packs of numbered entries, each stored or
// LZMA-compressed behind a one-byte header, read strictly forwards through
// one input stream; typed arrays; string lists; split packs.
//
// Every operation is a static member: the game's canvas class cGame inherits
// the struct, so the game reads `cGame::readPackEntry(7)`. The reader keeps
// one pack open at a time; its state lives in static-store words 200-239
// (the constants below). Game thread only: nothing here is locked.
//
//   ResourcePack::setPackSourceMode(ResourcePack::kSourceArchive);
//   ResourcePack::openPack(name);
//   ByteArray* bytes = ResourcePack::readPackEntry(3);      // null on failure
//   Object* table = ResourcePack::readPackArray(4);         // a typed array
//   ResourcePack::closePack();
//
// Pack layout (little-endian): the first file, named by the pack's name,
// opens with the entry count E (u16), the sub-pack count N (s16, 1 without
// sub-packs) and N first-entry indexes (u16, the first 0). Each file then
// holds the offset table of its Mk entries, Mk + 1 u32 positions from that
// file's start, and the entries. Sub-pack file k >= 1 is named by the pack's
// name, constant string 225 and k in decimal. An entry of size 0 is empty;
// otherwise its first byte h is the header: h <= 126 a stored payload of
// type h, h >= 127 an LZMA payload of type h - 127.
//
// Bad data never reads or writes outside an array: a pack whose header,
// sub-pack table or offsets do not hold together is refused when it is
// opened, an entry that cannot be read gives null, and each such failure is
// one log line that names the pack and the entry.
#pragma once

#include <cstdint>

class ByteArray;
class IntArray;
class Object;
class ShortArray;
class String;
class java_io_InputStream;

struct ResourcePack {
  // ---- the static-store words of the reader ----------------------------------
  static constexpr int kPackNameWord = 200;            // String: the open pack (its first file)
  static constexpr int kPackStreamWord = 201;          // input stream on the current file, or null
  static constexpr int kPackSourceModeWord = 202;      // int: where streams come from
  static constexpr int kPackSourceBytesWord = 203;     // ByteArray: the in-memory source
  static constexpr int kPackSourceOffsetWord = 204;    // int: its start in the bytes
  static constexpr int kPackPositionWord = 205;        // int: stream position in the current file
  static constexpr int kPackEntryCountWord = 206;      // int: E
  static constexpr int kPackSubPackCountWord = 207;    // int: N
  static constexpr int kPackFirstEntriesWord = 208;    // ShortArray: first entry of each sub-pack
  static constexpr int kPackSubPackWord = 209;         // int: the sub-pack of the current file
  static constexpr int kPackOffsetsWord = 210;         // IntArray: its offset table
  static constexpr int kPackEntryTypeWord = 211;       // int: type of the last entry positioned on
  static constexpr int kPackEntryCompressedWord = 212; // int 0/1: that entry is LZMA-compressed
  static constexpr int kPackSkipBufferWord = 213;      // ByteArray: 256 bytes of skip scratch
  static constexpr int kStreamBytesReadWord = 214;     // int: bytes counted by the given-stream reads
  static constexpr int kStringListWord = 215;          // ObjectArray of ByteArray
  static constexpr int kSplitStreamWord = 216;         // split pack: the open part's stream
  static constexpr int kSplitNameWord = 217;           // String
  static constexpr int kSplitPartWord = 218;           // int
  static constexpr int kSplitPartSizeWord = 219;       // int: bytes of part 0
  static constexpr int kSplitOffsetsWord = 220;        // IntArray: absolute entry positions
  static constexpr int kSplitRewindableWord = 221;     // int 0/1
  static constexpr int kPackFileSizeWord = 222;        // int: bytes of the current file
  static constexpr int kSplitPartOpenedSizeWord = 223; // int: bytes of the open part
  // Words 224-239 are free.

  // Where openStream takes its streams from (kPackSourceModeWord).
  enum PackSourceMode : int32_t {
    kSourceArchive = 1,  // the named resource (the archive, or a .bar file of its own)
    kSourceBytes = 3,    // the in-memory bytes from their offset; the name is ignored
  };

  static constexpr int32_t kSkipChunk = 256;
  // Typed arrays nest at most this deep (an array of arrays is depth 1).
  static constexpr int kMaxTypedArrayDepth = 32;
  // No entry decodes to more than this.
  static constexpr int32_t kMaxEntrySize = 15 << 20;

  // ---- reads on the current stream ---------------------------------------------
  // Each adds what it consumed to the position.
  // One byte 0-255; -1 at the end of the stream (or without a stream), which
  // consumes nothing; a read that throws is cleared and gives 0 (1 byte).
  static int32_t readStreamByte();
  static int32_t readStreamShortLE();  // unsigned, low byte first
  static int32_t readStreamIntLE();
  // Reads until len bytes have come, the stream ends or a read throws (the
  // exception is cleared); the number of bytes that came.
  static int32_t readStreamFully(ByteArray* buf, int32_t off, int32_t len);
  // Moves n bytes on: an in-memory stream skips, an archive stream reads
  // through the skip scratch.
  static void skipStream(int32_t n);
  // Closes the stream (a close that throws is ignored); position 0.
  static void closeStream();

  // ---- reads on a given stream ---------------------------------------------------
  // Each counts the bytes it consumed into the stream-bytes word and leaves a
  // thrown exception pending for the caller.
  static int32_t readByte(java_io_InputStream* in);  // read(): -1 at the end, 0 on a throw
  static int32_t readShortLE(java_io_InputStream* in);  // bytes masked to 8 bits, low first
  static int32_t readIntLE(java_io_InputStream* in);
  // As readStreamFully; the count of bytes that came.
  static int32_t readFully(java_io_InputStream* in, ByteArray* buf, int32_t off, int32_t len);

  // ---- packs ---------------------------------------------------------------------------
  // A stream on `name` in the current source mode, or null.
  static java_io_InputStream* openStream(String* name);
  // Opens the pack: nothing when the pack of that name is open (or was, and
  // was only closed since). Otherwise closes the previous one and reads the
  // header and sub-pack 0's offsets. A file that does not open or does not
  // hold together is logged and leaves a pack of no entries.
  static void openPack(String* name, ByteArray* bytes, int32_t offset);
  // Source mode 1, then openPack(name, null, 0).
  static void openPack(String* name);
  // closeStream; an in-memory source is dropped; a collection is requested.
  static void closePack();
  // Moves the stream to `target` of the current file, reopening the file to
  // go back. False (logged) when the file does not open again.
  static bool seekStream(int32_t target);
  // Reads the offset table of the current sub-pack from the stream. False
  // (logged; no table) when it is cut short, falls, or points past the file.
  static bool readPackOffsets();
  // Positions the stream on entry i (switching sub-pack files as needed) and
  // reads its header byte into the type and compressed words. The payload
  // size (0 for an empty entry, whose header is not read), or -1 (logged)
  // when there is no entry i or it cannot be reached.
  static int32_t seekPackEntry(int32_t i);
  // The payload of the entry seekPackEntry has just positioned on (`size` as
  // it answered): a new array of the stored bytes or of the decoded LZMA
  // data; null (logged) when it is cut short or does not decode.
  static ByteArray* readPackPayload(int32_t size);
  // Entry i as bytes: seekPackEntry, then readPackPayload. An empty entry is
  // an empty array.
  static ByteArray* readPackEntry(int32_t i);
  // Entry i as a typed array (read only within the entry); null (logged) for
  // an empty or unreadable entry.
  static Object* readPackArray(int32_t i);
  // True when the open pack's header and current offset table were read.
  static bool packReady();

  // ---- typed arrays -----------------------------------------------------------------------
  // One typed array from `in` through readByte and readFully (so every byte
  // is counted): a ByteArray, ShortArray, IntArray or an ObjectArray of such
  // values. Null (logged) when the stream ends or throws (cleared) before
  // the value is complete, when it nests deeper than kMaxTypedArrayDepth or
  // when the arrays do not fit in the heaps.
  static Object* readTypedArray(java_io_InputStream* in);

  // ---- LZMA entries -----------------------------------------------------------------------
  // Reads the `len` payload bytes from `in` (counted as readFully counts)
  // and decodes them: the new array, or null (logged) when the payload is
  // cut short, malformed, or decodes to more than kMaxEntrySize.
  static ByteArray* lzmaDecodeEntry(java_io_InputStream* in, int32_t len);

  // ---- string lists -----------------------------------------------------------------------
  // Loads the list file `name` once (later calls do nothing while a list is
  // loaded); the pack stream and its position are left as they were. A file
  // that is missing or cut short is logged and loads nothing.
  static void loadStringList(String* name);
  // String i of the list decoded by constant string 54's encoding; constant
  // string 1 for an index outside the list or with no list loaded.
  static String* getListString(int32_t i);

  // ---- split packs ----------------------------------------------------------------------------
  // One logical file cut into parts of equal size: part 0 is named by the
  // name, part p > 0 by name + constant 225 + p. Part 0 opens with a u16
  // count C and C u32 absolute positions; entry i is [position[i],
  // position[i + 1]) and opens with the entry header.
  static java_io_InputStream* openSplitPart(String* name, int32_t part, ByteArray* bytes,
                                            int32_t offset);
  static java_io_InputStream* openSplitPack(String* name);
  // The entry's payload as stored (compressed or not; the header byte sets
  // the type and compressed words); null on any failure.
  static ByteArray* readSplitPackEntry(String* name, int32_t index, int32_t closeAfter);
  static ByteArray* readSplitEntryByIndex(int32_t index);
  static void closeSplitStream();
  static void closeSplit();

  // ---- observing the reads ------------------------------------------------------------
  // Called with the open pack's name and the entry each time seekPackEntry
  // is asked for an entry (the frame harness records them); null: none.
  using EntryObserver = void (*)(String* pack, int32_t entry);
  static void setEntryObserver(EntryObserver observer);

  // ---- the state words ----------------------------------------------------------------------
  static int32_t packSourceMode();
  static void setPackSourceMode(int32_t mode);
  static String* packName();
  static int32_t packPosition();
  static int32_t packEntryCount();
  static int32_t packSubPackCount();
  static int32_t packEntryType();
  static bool packEntryCompressed();
  static int32_t streamBytesRead();
  static void setStreamBytesRead(int32_t n);
};
