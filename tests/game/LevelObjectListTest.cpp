// The level object list's record reader: what it takes, what it refuses
// (and where the next record starts then), and the minimum counts of the
// types against the routines that read them.
#include "game/flow/LevelObjectList.h"

#include <gtest/gtest.h>

#include <vector>

#include "kit/ObjectList.h"

namespace {

using levelobjects::Fault;

// Feeds the object list reader with bytes built in memory and compares what it reports for each
// record. list() encodes rows of parameters through the kit, and walk() calls levelobjects::read
// repeatedly, each call filling a Record and returning the offset where the next one starts. The
// tests then look at the fault, type, count and values, and at the text describe() makes of them.
// Encoder and reader have to agree on the format, since most of the bytes come from the kit.
std::vector<uint8_t> list(std::vector<std::vector<int32_t>> records) {
  std::vector<kit::ObjectRecord> r;
  for (auto& p : records) r.push_back({p});
  return kit::encodeObjectList(r);
}

// Every record of the bytes as the reader walks them.
std::vector<levelobjects::Record> walk(const std::vector<uint8_t>& bytes) {
  std::vector<levelobjects::Record> out;
  // One Record serves for every read, so values left over from an earlier record would show up in
  // the later copies.
  levelobjects::Record r;
  // The loop has no step of its own: read must return an offset beyond at even for a refused
  // record, or the walk would never end.
  for (size_t at = 0; at < bytes.size();) {
    at = levelobjects::read(bytes.data(), bytes.size(), at, &r);
    out.push_back(r);
  }
  return out;
}

// Eight parameters, the type 20 first and the id second, which is enough for the reader to take
// the record.
std::vector<int32_t> orb(int32_t id) { return {20, id, 10, 20, 0, 4, 0, 0}; }

TEST(LevelObjectList, EachRecordIsTakenOrRefusedAndTheWalkGoesOn) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    std::vector<Fault> faults;  // one per record read
    std::vector<int32_t> types;
  };
  // 31 parameters are one more than the reader takes; the row with 30 below covers the other side
  // of the limit.
  std::vector<uint8_t> tooMany = list({std::vector<int32_t>(31, 20), orb(2)});
  std::vector<uint8_t> zero = {0};
  for (uint8_t b : list({orb(2)})) zero.push_back(b);
  // As a signed byte 0xFF is -1, so the count is negative and the record is that single byte.
  std::vector<uint8_t> negative = {0xFF};
  for (uint8_t b : list({orb(3)})) negative.push_back(b);
  std::vector<uint8_t> cut = list({orb(1), orb(2)});
  // Dropping one byte leaves the last 16-bit value of the second orb half present.
  cut.pop_back();
  // A record refused for its count or its length reports type 0, while one refused for too few
  // parameters or a bad type still reports the type it was given.
  const Case cases[] = {
      {"two orbs", list({orb(1), orb(2)}), {Fault::None, Fault::None}, {20, 20}},
      {"31 parameters, then an orb", tooMany, {Fault::TooMany, Fault::None}, {0, 20}},
      {"30 parameters of a trigger zone", list({[] {
         std::vector<int32_t> p(30, 0);
         p[0] = 2;
         return p;
       }()}),
       {Fault::None},
       {2}},
      {"no parameters, then an orb", zero, {Fault::NoParameters, Fault::None}, {0, 20}},
      {"a negative count, then an orb", negative, {Fault::NoParameters, Fault::None}, {0, 20}},
      {"the second orb cut short", cut, {Fault::None, Fault::CutShort}, {20, 0}},
      {"a trigger zone of 15 parameters", list({{2, 1, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 96, 96, 0}}),
       {Fault::TooFew},
       {2}},
      {"a hero of 6 parameters", list({{0, 1, 96, 383, 0, 0}}), {Fault::TooFew}, {0}},
      {"a path point of 6 parameters", list({{94, 7, 100, 200, 0, -1}}), {Fault::None}, {94}},
      {"a path start of 5", list({{93, 7, 100, 200, 0}}), {Fault::TooFew}, {93}},
      {"type 59", list({{59, 1, 0, 0, 0, 0, 0}}), {Fault::BadType}, {59}},
      {"type 69", list({{69, 1, 0, 0, 0, 0, 0}}), {Fault::BadType}, {69}},
      {"type -3", list({{-3, 1, 0, 0, 0, 0, 0}}), {Fault::BadType}, {-3}},
      {"a type the table does not name", list({{5, 1, 0, 0, 0, 0, 0}}), {Fault::None}, {5}},
      {"a type past the table", list({{400, 1, 0, 0, 0, 0, 0}}), {Fault::None}, {400}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<levelobjects::Record> records = walk(c.bytes);
    // The loop below indexes faults and types by record, so a different count has to stop the case
    // here.
    ASSERT_EQ(records.size(), c.faults.size());
    for (size_t i = 0; i < records.size(); ++i) {
      EXPECT_EQ(records[i].fault, c.faults[i]) << i;
      EXPECT_EQ(records[i].type, c.types[i]) << i;
      // A refused record leaves no values behind; a taken one keeps only its own.
      const int32_t kept = records[i].taken() ? records[i].n : 0;
      // For a taken orb this checks the parameters from index 8 on; for a refused record it checks
      // the whole buffer.
      for (int32_t k = kept; k < levelobjects::kMaxParams; ++k) EXPECT_EQ(records[i].params[k], 0) << k;
      EXPECT_EQ(records[i].taken(), levelobjects::describe(records[i]).empty());
    }
  }
}

TEST(LevelObjectList, ValuesAreSignedLittleEndianShorts) {
  // The values cover both ends of the 16-bit range, and 0x1234 would come back as 0x3412 if the
  // bytes were swapped. Type 47 needs 13 parameters, hence the zeros at the end.
  const std::vector<uint8_t> bytes = list({{47, -2, 32767, -32768, 0x1234, 1, 0, 0, 0, 0, 0, 0, 0}});
  levelobjects::Record r;
  EXPECT_EQ(levelobjects::read(bytes.data(), bytes.size(), 0, &r), bytes.size());
  ASSERT_TRUE(r.taken()) << levelobjects::describe(r);
  EXPECT_EQ(r.n, 13);
  EXPECT_EQ(std::vector<int32_t>(r.params, r.params + 5), (std::vector<int32_t>{47, -2, 32767, -32768, 0x1234}));
}

TEST(LevelObjectList, TheMinimumNamesTheRoutineThatReadsTheLastParameter) {
  struct Case {
    int32_t type, count;
    const char* routine;
  };
  // Type 5 has no row of its own and falls back to 7 parameters read by cActor::initFromParams.
  const Case cases[] = {
      {0, 7, "cActor::initFromParams"},       {1, 8, "cActor::updateCheckpoint"},
      {2, 20, "cGame::updateTriggerZone"},    {47, 13, "cActor::initFromParams"},
      {85, 23, "cActor::spawnDrops"},         {93, 6, "cGame::spawnLevelObjects"},
      {138, 20, "cActor::initFromParams"},    {5, 7, "cActor::initFromParams"},
  };
  for (const Case& c : cases) {
    const levelobjects::Reads m = levelobjects::minimumOf(c.type);
    EXPECT_EQ(m.count, c.count) << c.type;
    EXPECT_STREQ(m.routine, c.routine) << c.type;
  }
  // No row asks for fewer than every actor reads, or more than the buffer holds.
  for (const levelobjects::Reads& r : levelobjects::kReads) {
    EXPECT_GT(r.count, levelobjects::kActorParams) << r.type;
    EXPECT_LE(r.count, levelobjects::kMaxParams) << r.type;
  }
  levelobjects::Record r;
  // Twelve parameters are fewer than the 20 of type 2, so the message has to name the offset, the
  // type, the count and the routine.
  const std::vector<uint8_t> shortZone = list({{2, 1, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0}});
  levelobjects::read(shortZone.data(), shortZone.size(), 0, &r);
  EXPECT_EQ(levelobjects::describe(r),
            "the record at byte 0 (type 2) has 12 parameters: cGame::updateTriggerZone reads 20");
}

}  // namespace
