// The byte streams: the data reader over each kind of stream and what each
// gives at the end of its data, readUTF on malformed bytes, skip, available,
// mark and reset, byte-array output growth, the data writer's byte forms and
// the print stream's handling of its stream's exceptions.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/runtime/RuntimeTestSupport.h"
#include "runtime/core/Exceptions.h"
#include "runtime/io/javax_microedition_io_File.h"
#include "runtime/io/java_io_InputStream.h"
#include "runtime/io/java_io_OutputStream.h"
#include "runtime/lang/String.h"

namespace rt {
namespace {

using Bytes = std::vector<uint8_t>;

// The helpers store bytes as int8_t and read them back through uint8_t, so 0xFF goes in as -1 and
// bytesOf returns it as 0xFF.
ByteArray* byteArray(const Bytes& bytes) {
  ByteArray* a = ByteArray::newArray(static_cast<int32_t>(bytes.size()));
  for (size_t i = 0; i < bytes.size(); ++i) ByteArray::set(a, int32_t(i), int8_t(bytes[i]));
  return a;
}

// A negative n means the whole array. Pass the count that a read answered when only part of the
// buffer was filled, as with 2 bytes read into an array of 4.
Bytes bytesOf(ByteArray* a, int32_t n = -1) {
  if (n < 0) n = a->length;
  Bytes out;
  for (int32_t i = 0; i < n; ++i) out.push_back(uint8_t(ByteArray::get(a, i)));
  return out;
}

// A null String gets its own text, so that a failed readUTF cannot be mistaken for an empty
// result. The length is passed along because the text may contain zero units.
std::u16string unitsOf(String* s) {
  return s ? std::u16string(reinterpret_cast<const char16_t*>(s->units()), size_t(s->length()))
           : u"<null>";
}

// The class of the pending exception (0 when none), which is cleared.
int pendingClass() {
  // Taking the exception also clears it. A test that provokes one must call this before its next
  // check, or the old class would be reported again and TearDown would fail.
  Object* e = Application::getPendingException();
  Application::setPendingException(nullptr);
  return e ? e->classId() : 0;
}

java_io_DataInputStream* dataOver(const Bytes& bytes) {
  return newObject<java_io_DataInputStream>(newObject<java_io_ByteArrayInputStream>(byteArray(bytes)));
}

// A stream that never gives a byte and never says so: every read answers 0,
// as a file stream does at the end of its file.
class SilentStream : public java_io_InputStream {
  KM_CLASS(SilentStream, standin::kSilentStream, java_io_InputStream)
 public:
  // SilentStream does not set this itself; the test that expects exactly 1 relies on a new object
  // starting with 0 here.
  int32_t calls;
  using java_io_InputStream::read;
  // The comma expression counts the call and then answers 0. The count lets a test prove that a
  // caller gave up instead of asking again.
  int32_t read(ByteArray*, int32_t, int32_t) override { return ++calls, 0; }
  int64_t skip(int64_t) override { return 0; }
};

// A stream whose every write raises exception class `failure`.
class FailingStream : public java_io_OutputStream {
  KM_CLASS(FailingStream, standin::kFailingStream, java_io_OutputStream)
 public:
  // The class id handed to throwNew. It differs between tests because the print stream treats I/O
  // exceptions unlike others.
  int32_t failure;
  int32_t writes;
  void init(int32_t exceptionClass) { failure = exceptionClass; }
  void write(int32_t) override {
    // Counted before raising, so a failed attempt counts too. throwNew leaves a pending exception
    // and does not unwind the C++ stack, so the calling writer has to notice it and stop by
    // itself.
    ++writes;
    throwNew(failure);
  }
  // Both array forms end in write(0), so one array write counts as one attempt and raises one
  // exception, whatever the length.
  void write(ByteArray*, int32_t, int32_t) override { write(0); }
  void write(ByteArray* b) override { write(b, 0, 0); }
};

// Fixture that makes a forgotten exception a failure. A test that expects one has to take it with
// pendingClass before it ends; the check runs ahead of the base class's teardown.
class Streams : public RuntimeTest {
 protected:
  void TearDown() override {
    EXPECT_EQ(Application::getPendingException(), nullptr);
    RuntimeTest::TearDown();
  }
};

// ---- the data reader ------------------------------------------------------------------

TEST_F(Streams, DataReadersDecodeBigEndianValues) {
  // The bytes are used up in order: 12 34 56 78 for the int, FF FE twice for the two shorts, eight
  // for the long, then 80, 02 and 00 singly, and 00 41 for the char.
  java_io_DataInputStream* in =
      dataOver({0x12, 0x34, 0x56, 0x78, 0xFF, 0xFE, 0xFF, 0xFE, 0, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0xFF,
                0x80, 0x02, 0x00, 0x00, 0x41});
  EXPECT_EQ(in->readInt(), 0x12345678);
  EXPECT_EQ(in->readShort(), -2);
  // The same two bytes as the short before, without sign extension: 0xFFFE is 65534 here and -2
  // there.
  EXPECT_EQ(in->readUnsignedShort(), 65534);
  // The low half is FF FF FF FF on purpose. If it were sign-extended before being joined to the
  // high half, the result would be -1 and not 0x1FFFFFFFF.
  EXPECT_EQ(in->readLong(), int64_t{0x1FFFFFFFF});
  EXPECT_EQ(in->readByte(), -128);
  // The byte is 0x02: a nonzero value other than 1 also reads as true.
  EXPECT_TRUE(in->readBoolean());
  EXPECT_FALSE(in->readBoolean());
  EXPECT_EQ(in->readChar(), u'A');
  // The char took the last byte. Reaching the end exactly raises nothing; only a read beyond it
  // does.
  EXPECT_EQ(pendingClass(), 0);
}

TEST_F(Streams, EveryReaderRaisesEofWhenItsBytesRunOut) {
  struct Case {
    const char* name;
    // Lambdas without captures convert to plain function pointers, so readers with different
    // result types fit one table; their results are dropped.
    void (*read)(java_io_DataInputStream*);
  };
  const Case cases[] = {
      {"readBoolean", [](java_io_DataInputStream* in) { in->readBoolean(); }},
      {"readUnsignedByte", [](java_io_DataInputStream* in) { in->readUnsignedByte(); }},
      {"readShort", [](java_io_DataInputStream* in) { in->readShort(); }},
      {"readChar", [](java_io_DataInputStream* in) { in->readChar(); }},
      {"readInt", [](java_io_DataInputStream* in) { in->readInt(); }},
      {"readLong", [](java_io_DataInputStream* in) { in->readLong(); }},
      {"readUTF", [](java_io_DataInputStream* in) { in->readUTF(); }},
  };
  for (const Case& c : cases) {
    // One byte short of every reader (a one-byte reader gets none).
    java_io_DataInputStream* in = dataOver({0x00});
    // This takes the stream's only byte, so the reader under test starts at the end of the data.
    in->readUnsignedByte();
    c.read(in);
    EXPECT_EQ(pendingClass(), cid::java_io_EOFException) << c.name;
  }
}

// The first two bytes are a big-endian count of the bytes that follow, not of units. A count
// larger than the data gives EOFException; complete data that does not decode gives
// UTFDataFormatException.
TEST_F(Streams, ReadUtfOfWellFormedAndMalformedBytes) {
  struct Case {
    Bytes bytes;
    std::u16string units;  // expected text
    int exception;         // or expected exception class
  };
  // C3 A9 decodes as (3 << 6) | 0x29 = 0xE9, and E2 82 AC as 0x2000 | 0x80 | 0x2C = 0x20AC. C0 80
  // is the two-byte form of unit 0. The refused bytes are a lead without a valid continuation, a
  // continuation without a lead, and F0, which starts no form accepted here.
  const Case cases[] = {
      {{0x00, 0x03, 0x41, 0xC3, 0xA9}, u"A\u00E9", 0},
      {{0x00, 0x02, 0xC0, 0x80}, std::u16string(1, u'\0'), 0},
      {{0x00, 0x03, 0xE2, 0x82, 0xAC}, u"\u20AC", 0},
      {{0x00, 0x00}, u"", 0},
      {{0x00, 0x02, 0xC3, 0x41}, u"", cid::java_io_UTFDataFormatException},
      {{0x00, 0x01, 0xF0}, u"", cid::java_io_UTFDataFormatException},
      {{0x00, 0x01, 0x80}, u"", cid::java_io_UTFDataFormatException},
      {{0x00, 0x01, 0xC3}, u"", cid::java_io_UTFDataFormatException},    // cut inside a unit
      {{0x00, 0x02, 0xE2, 0x82}, u"", cid::java_io_UTFDataFormatException},
      {{0x00, 0x05, 0x41, 0x42}, u"", cid::java_io_EOFException},        // fewer bytes than said
      {{0x00}, u"", cid::java_io_EOFException},
  };
  for (const Case& c : cases) {
    String* s = dataOver(c.bytes)->readUTF();
    // Taken at once, so that the next case starts with no exception pending.
    int thrown = pendingClass();
    EXPECT_EQ(thrown, c.exception) << testing::PrintToString(c.bytes);
    // When readUTF raises it also returns null, which unitsOf shows as "<null>".
    EXPECT_EQ(unitsOf(s), c.exception == 0 ? c.units : u"<null>");
  }
}

TEST_F(Streams, MalformedUtfConsumesItsBytes) {
  java_io_DataInputStream* in = dataOver({0x00, 0x02, 0xC3, 0x41, 0x7F});
  // The count says 2, so C3 and 41 are both used up although the pair is invalid. The stream
  // stands after the counted bytes, and the next read finds 7F.
  in->readUTF();
  EXPECT_EQ(pendingClass(), cid::java_io_UTFDataFormatException);
  EXPECT_EQ(in->readUnsignedByte(), 0x7F);
}

TEST_F(Streams, ReadFullyEndsWithEofWhenTheStreamStopsGiving) {
  // Fewer bytes than asked: -1 from the byte-array stream.
  ByteArray* b = ByteArray::newArray(8);
  // Three of the eight bytes arrive, then the stream answers -1. A partly filled array still ends
  // in EOFException.
  dataOver({1, 2, 3})->readFully(b);
  EXPECT_EQ(pendingClass(), cid::java_io_EOFException);
  // A stream that answers 0 (a file cut short): one call, then EOF.
  SilentStream* silent = newObject<SilentStream>();
  // An answer of 0 has to count as the end. A loop that waited for eight bytes from this stream
  // would never finish.
  newObject<java_io_DataInputStream>(silent)->readFully(b, 0, 8);
  EXPECT_EQ(pendingClass(), cid::java_io_EOFException);
  EXPECT_EQ(silent->calls, 1);
  // Nothing asked, nothing raised.
  newObject<java_io_DataInputStream>(silent)->readFully(b, 0, 0);
  // A zero length has to succeed even on a stream that can give nothing, so the end of data
  // matters only while bytes are still wanted.
  EXPECT_EQ(pendingClass(), 0);
}

TEST_F(Streams, SkipBytesStopsWhenNothingMoves) {
  // The result is the number of bytes really skipped, 3 of the 10 asked. The second stream moves
  // by 0 at once, and the loop must stop there instead of spinning.
  EXPECT_EQ(dataOver({1, 2, 3})->skipBytes(10), 3);
  EXPECT_EQ(newObject<java_io_DataInputStream>(newObject<SilentStream>())->skipBytes(10), 0);
}

// ---- the end of each kind of stream ----------------------------------------------------

// A new stream over a temporary file holding "abc" (the stream closes it).
FileInputStreamImpl* abcFile() {
  // tmpfile gives a file that is removed when it is closed, so closing the stream also cleans up.
  // It may return null, and then so does this helper.
  std::FILE* f = std::tmpfile();
  if (!f) return nullptr;
  std::fwrite("abc", 1, 3, f);
  // After writing, the position is 3, where a read would find the end. C also requires a
  // repositioning call between writing and reading the same FILE.
  std::rewind(f);
  return newObject<FileInputStreamImpl>(f);
}

using FileBacked = Streams;

// FileBacked is another name for the Streams fixture, so the check for leftover exceptions applies
// here as well.
TEST_F(FileBacked, EachStreamEndsItsOwnWay) {
  struct End {
    const char* name;
    java_io_InputStream* in;
    int32_t read;       // read() at the end
    int32_t readArray;  // read(b, 0, 4) at the end
    int exception;      // raised by read(b, 0, 4) at the end
  };
  // All three streams hold "abc" and differ only at the end. A single read answers -1 from each,
  // but an array read answers -1 from the byte array, 0 from the file, and 0 with a pending
  // EOFException from the resource. Code that loops on array reads has to handle both answers.
  const End ends[] = {
      {"byte array", newObject<java_io_ByteArrayInputStream>(byteArray({'a', 'b', 'c'})), -1, -1, 0},
      {"file", abcFile(), -1, 0, 0},
      {"resource", newObject<javax_microedition_io_ResourceInputStream>(abcFile(), 3), -1, 0,
       cid::java_io_EOFException},
  };
  ByteArray* b = ByteArray::newArray(4);
  for (const End& e : ends) {
    ASSERT_NE(e.in, nullptr);
    EXPECT_EQ(e.in->available(), 3) << e.name;
    EXPECT_EQ(e.in->read(), 'a') << e.name;
    // Four bytes are asked and two are left, so the answer is a short count. The end shows only on
    // the next read.
    EXPECT_EQ(e.in->read(b, 0, 4), 2) << e.name;
    EXPECT_EQ(bytesOf(b, 2), (Bytes{'b', 'c'})) << e.name;
    EXPECT_EQ(e.in->available(), 0) << e.name;
    EXPECT_EQ(e.in->read(), e.read) << e.name;
    EXPECT_EQ(e.in->read(b, 0, 4), e.readArray) << e.name;
    // Taken after both reads at the end, so it would also show an exception raised by the
    // single-byte read.
    EXPECT_EQ(pendingClass(), e.exception) << e.name;
    e.in->close();
  }
}

TEST_F(FileBacked, ResourceStreamIsLimitedToItsEntry) {
  // The entry is "bc" of the file "abc".
  FileInputStreamImpl* file = abcFile();
  // The resource stream begins wherever the file stands, so its start is set by moving the file
  // first: one byte on, to 'b'.
  file->skip(1);
  auto* in = newObject<javax_microedition_io_ResourceInputStream>(file, 2);
  ByteArray* b = ByteArray::newArray(10);
  EXPECT_EQ(in->read(b, 0, 10), 2);  // asks the file for 2 bytes only
  EXPECT_EQ(in->read(), -1);
  in->close();
}

TEST_F(FileBacked, ResourceSkipIsCutToTheEntry) {
  auto* in = newObject<javax_microedition_io_ResourceInputStream>(abcFile(), 3);
  in->read();
  // One of three bytes is read, so 2 remain and 100 is cut to 2. The cut has to come from the
  // resource stream, because the file stream can answer the distance asked even where it cannot
  // move, as FileSkipMarkAndReset shows with -5.
  EXPECT_EQ(in->skip(100), 2);
  EXPECT_EQ(in->available(), 0);
  in->close();
}

TEST_F(FileBacked, AFileCutShortEndsReadFullyWithEof) {
  // The entry says 10 bytes; the file holds 3.
  auto* in = newObject<java_io_DataInputStream>(
      newObject<javax_microedition_io_ResourceInputStream>(abcFile(), 10));
  // After "abc" the entry still counts 7 bytes to come, but the file has none. The resource
  // stream's array read then raises EOFException, and readFully ends with that class pending.
  in->readFully(ByteArray::newArray(10));
  EXPECT_EQ(pendingClass(), cid::java_io_EOFException);
  in->close();
}

TEST_F(FileBacked, FileSkipMarkAndReset) {
  FileInputStreamImpl* in = abcFile();
  EXPECT_EQ(in->skip(0), 0);
  // The answer is the distance asked, though the file cannot move before its start: the next read
  // still gives 'a'.
  EXPECT_EQ(in->skip(-5), -5);
  EXPECT_EQ(in->read(), 'a');
  EXPECT_TRUE(in->markSupported());
  // The position kept is 1, after 'a'. The limit of 0 does not end the mark: reset still works
  // after two more bytes have passed.
  in->mark(0);
  EXPECT_EQ(in->skip(1), 1);
  EXPECT_EQ(in->read(), 'c');
  in->reset();
  EXPECT_EQ(in->read(), 'b');
  in->close();
  // The second close must leave the FILE alone, since closing it twice is undefined behaviour. A
  // closed stream then reads as ended.
  in->close();  // once only
  EXPECT_EQ(in->read(), -1);
}

// ---- the byte-array stream ----------------------------------------------------------------

TEST_F(Streams, ByteArrayStreamRangeMarkAndSkip) {
  ByteArray* ten = byteArray({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
  // A start of 8 and a length of 5 would end at 13, so the end is cut to the array's 10. count
  // holds that end index and not the number of bytes, and available answers 10 - 8 = 2.
  auto* in = newObject<java_io_ByteArrayInputStream>(ten, 8, 5);
  EXPECT_EQ(in->count, 10);
  EXPECT_EQ(in->available(), 2);
  EXPECT_EQ(in->read(), 8);
  in = newObject<java_io_ByteArrayInputStream>(ten);
  EXPECT_TRUE(in->markSupported());
  in->skip(3);
  in->mark(0);
  EXPECT_EQ(in->read(), 3);
  // The position is 4 after the read of 3, so bytes 4 to 9 are left and the answer is 6.
  EXPECT_EQ(in->skip(100), 6);
  EXPECT_EQ(in->skip(5), 0);
  // Unlike the file stream, this one does not move for a negative distance and answers 0.
  EXPECT_EQ(in->skip(-1), 0);
  in->reset();
  EXPECT_EQ(in->read(), 3);
}

TEST_F(Streams, AnArrayRangeOutsideTheArrayReadsNothing) {
  ByteArray* b = byteArray({7, 7});
  // A start before the array, a range whose end 1 + 2 = 3 passes the length 2, and a start at the
  // very end with one byte asked.
  for (auto [off, len] : {std::pair{-1, 1}, {1, 2}, {2, 1}}) {
    LogCapture log;
    // The answer is 0 with a log entry, not -1 and not an exception. The array has to stay
    // untouched, which the last check confirms.
    EXPECT_EQ(dataOver({1, 2, 3})->read(b, off, len), 0);
    EXPECT_NE(log.text().find("OOB"), std::string::npos) << off << "," << len;
  }
  EXPECT_EQ(bytesOf(b), (Bytes{7, 7}));
}

// ---- output ----------------------------------------------------------------------------------

TEST_F(Streams, ByteArrayOutputGrowth) {
  auto* out = newObject<java_io_ByteArrayOutputStream>();
  EXPECT_EQ(out->buf->length, 32);
  // 32 bytes fill the first buffer exactly without growth. The 33rd doubles it to 64.
  for (int i = 0; i < 32; ++i) out->write(i);
  EXPECT_EQ(out->buf->length, 32);
  out->write(32);
  EXPECT_EQ(out->buf->length, 64);
  EXPECT_EQ(out->size(), 33);
  EXPECT_EQ(bytesOf(out->toByteArray())[32], 32);

  auto* big = newObject<java_io_ByteArrayOutputStream>();
  // Growth takes the larger of twice the old size and the size needed: 100 exceeds 2 x 32, so the
  // buffer becomes exactly 100. The next byte needs 101, and doubling to 200 wins.
  big->write(ByteArray::newArray(100), 0, 100);
  EXPECT_EQ(big->buf->length, 100);
  big->write(ByteArray::newArray(1), 0, 1);
  EXPECT_EQ(big->buf->length, 200);
  big->reset();
  EXPECT_EQ(big->size(), 0);
  // reset only sets the count back and keeps the grown buffer for the next use.
  EXPECT_EQ(big->buf->length, 200);
}

TEST_F(Streams, ToByteArrayHandsOutTheBufferOnlyWhenClosedAndFull) {
  // Two bytes of room and two bytes written: the buffer is exactly full, which is one of the two
  // conditions for handing it out.
  auto* out = newObject<java_io_ByteArrayOutputStream>(2);
  out->write(0x41);
  out->write(0xE9);
  // While the stream is open the result is a copy, so later writes cannot change an array already
  // given away.
  ByteArray* before = out->toByteArray();
  EXPECT_NE(before, out->buf);
  EXPECT_EQ(bytesOf(before), (Bytes{0x41, 0xE9}));
  EXPECT_EQ(unitsOf(out->toString()), u"A\u00E9");
  out->close();
  // Closed and full, the stream gives its own buffer without copying, so the caller now shares
  // that array with it.
  EXPECT_EQ(out->toByteArray(), out->buf);
}

TEST_F(Streams, DataWriterByteForms) {
  struct Case {
    const char* name;
    void (*write)(java_io_DataOutputStream*);
    Bytes bytes;
  };
  // writeChars gives two bytes for each unit and no count. writeUTF puts the byte count first:
  // 0x41 takes 1 byte, unit 0 takes 2, 0x20AC takes 3 and 0x07FF, the last unit with a two-byte
  // form, takes 2, which makes 8.
  const Case cases[] = {
      {"writeInt", [](java_io_DataOutputStream* o) { o->writeInt(0x01020304); }, {1, 2, 3, 4}},
      {"writeShort", [](java_io_DataOutputStream* o) { o->writeShort(-2); }, {0xFF, 0xFE}},
      {"writeLong", [](java_io_DataOutputStream* o) { o->writeLong(1); }, {0, 0, 0, 0, 0, 0, 0, 1}},
      {"writeBoolean", [](java_io_DataOutputStream* o) { o->writeBoolean(true); }, {1}},
      {"writeChars",
       [](java_io_DataOutputStream* o) { o->writeChars(String::fromWideString(u"A\u20AC")); },
       {0x00, 0x41, 0x20, 0xAC}},
      {"writeUTF",
       [](java_io_DataOutputStream* o) {
         // Built from units and a length, because a zero unit would end a terminated text early.
         const uint16_t units[] = {0x41, 0x00, 0x20AC, 0x07FF};
         o->writeUTF(String::fromUnits(units, 4));
       },
       {0x00, 0x08, 0x41, 0xC0, 0x80, 0xE2, 0x82, 0xAC, 0xDF, 0xBF}},
  };
  for (const Case& c : cases) {
    auto* sink = newObject<java_io_ByteArrayOutputStream>();
    c.write(newObject<java_io_DataOutputStream>(sink));
    EXPECT_EQ(bytesOf(sink->toByteArray()), c.bytes) << c.name;
  }
}

TEST_F(Streams, WriteUtfRoundTripsAndRefusesMoreThan65535Bytes) {
  // Each 0x20AC takes three bytes, and 21845 x 3 = 65535 is the largest value the two-byte count
  // can hold. With the count itself the sink receives 65537 bytes.
  std::vector<uint16_t> units(21845, 0x20AC);  // 65535 bytes
  auto* sink = newObject<java_io_ByteArrayOutputStream>();
  auto* out = newObject<java_io_DataOutputStream>(sink);
  out->writeUTF(String::fromUnits(units.data(), int32_t(units.size())));
  EXPECT_EQ(sink->size(), 65537);
  String* back = newObject<java_io_DataInputStream>(
                     newObject<java_io_ByteArrayInputStream>(sink->toByteArray()))
                     ->readUTF();
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->length(), 21845);
  // One more single-byte unit makes 65536. The size has to be known before the count goes out, so
  // a refused text leaves the sink as it was.
  units.push_back(0x41);
  out->writeUTF(String::fromUnits(units.data(), int32_t(units.size())));
  EXPECT_EQ(pendingClass(), cid::java_io_UTFDataFormatException);
  EXPECT_EQ(sink->size(), 65537);  // nothing written
}

TEST_F(Streams, PrintStreamWritesTheLowBytes) {
  auto* sink = newObject<java_io_ByteArrayOutputStream>();
  auto* print = newObject<java_io_PrintStream>(sink);
  print->println(String::fromCString("ab"));
  // Only the low byte of a unit is written, so 0x20AC becomes AC. println ends its line with the
  // single byte 0x0A.
  print->print(uint16_t(0x20AC));
  print->print(int32_t{-7});
  // The cast selects the String overload; a null String prints as "null".
  print->print(static_cast<String*>(nullptr));
  EXPECT_EQ(bytesOf(sink->toByteArray()), (Bytes{'a', 'b', 0x0A, 0xAC, '-', '7', 'n', 'u', 'l', 'l'}));
}

TEST_F(Streams, PrintStreamSwallowsIoExceptionsOnly) {
  for (int failure : {cid::java_io_IOException, cid::java_io_EOFException}) {
    auto* failing = newObject<FailingStream>(failure);
    auto* print = newObject<java_io_PrintStream>(failing);
    // The exception from each write has to be cleared inside the print stream, or it would still
    // be pending at the check below. Later calls go on reaching the failing stream.
    print->println(String::fromCString("x"));
    print->println(int32_t{5});
    print->write(1);
    print->flush();
    print->close();
    // The swallowed failures are not remembered either: checkError stays false.
    EXPECT_FALSE(print->checkError());
    EXPECT_EQ(pendingClass(), 0) << failure;
    // Two println calls and one write give at least three attempts, so an early failure does not
    // silence the print stream.
    EXPECT_GT(failing->writes, 2);
  }
  // An exception that is not an I/O exception stays pending for the caller.
  auto* print = newObject<java_io_PrintStream>(newObject<FailingStream>(cid::java_lang_NullPointerException));
  print->println(String::fromCString("x"));
  EXPECT_EQ(pendingClass(), cid::java_lang_NullPointerException);
}

TEST_F(Streams, DataWriterStopsAtTheFirstException) {
  auto* failing = newObject<FailingStream>(cid::java_io_IOException);
  // A long is eight bytes, but after the first failed write nothing more may be sent, and the
  // exception is left for the caller.
  newObject<java_io_DataOutputStream>(failing)->writeLong(-1);
  EXPECT_EQ(failing->writes, 1);
  EXPECT_EQ(pendingClass(), cid::java_io_IOException);
}

TEST_F(Streams, ConsoleDiscardsEverything) {
  auto* console = newObject<java_io_ConsoleOutputStream>();
  auto* print = newObject<java_io_PrintStream>(console);
  LogCapture log;
  print->println(String::fromCString("hidden"));
  // Both ways in are tried, through a print stream and directly with a large block; neither leaves
  // anything in the log.
  console->write(ByteArray::newArray(2000), 0, 2000);
  EXPECT_EQ(log.text(), "");
}

}  // namespace
}  // namespace rt
