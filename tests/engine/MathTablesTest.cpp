// The math pack's loaders: the cosine table from the pack constant string
// 185 names (the second table cleared), both tables from given entries, a
// negative entry giving no table, and a missing pack giving none with a log
// line and nothing pending.
#include "engine/math/FixedMath.h"
#include "kit/TypedArray.h"
#include "tests/support/engine/PackFixture.h"

namespace packtest {
namespace {

using kit::PackEntry;
using kit::TypedArray;

// Packs two small tables, loads them through FixedMath and reads back what it then holds.
// installMathPack must run first, since it writes the pack and the constant string that
// loadCosineTable looks up. The tables are static state in FixedMath, so each load is judged by
// what it leaves in both slots, the untouched or cleared one included.
class MathTables : public PackTest {
 protected:
  void installMathPack() {
    TypedArray cos;
    cos.kind = TypedArray::kInts;
    cos.values = {256, 255, 251, 245};
    TypedArray second;
    second.kind = TypedArray::kShorts;
    second.values = {7, 8};
    install(kit::buildPack("/math.pack",
                           {PackEntry::stored(kit::encodeTypedArray(cos)),
                            PackEntry::lzma(kit::encodeTypedArray(second))},
                           1, kSeparator),
            {{FixedMath::kMathPackName, "/math.pack"}});
    // A failed ASSERT returns only from this helper; the calling test is marked failed but still
    // runs on.
    ASSERT_TRUE(app.staticClass->loadConstantStrings());
  }
  // A null table reads as an empty vector. An array that is not an IntArray is read as 16-bit
  // values.
  static std::vector<int32_t> values(Object* o) {
    std::vector<int32_t> out;
    if (!o) return out;
    auto* a = static_cast<Array*>(o);
    for (int32_t i = 0; i < a->length; ++i)
      out.push_back(o->classId() == cid::IntArray ? IntArray::get(static_cast<IntArray*>(o), i)
                                                  : ShortArray::get(static_cast<ShortArray*>(o), i));
    return out;
  }
};

TEST_F(MathTables, TheCosineTableComesFromTheNamedPackAndTheSecondIsCleared) {
  installMathPack();
  // The second slot starts filled, so finding it null afterwards proves that the load cleared it.
  FixedMath::setMathTables(nullptr, IntArray::newArray(3));
  FixedMath::loadCosineTable();
  EXPECT_EQ(values(FixedMath::cosTable()), (std::vector<int32_t>{256, 255, 251, 245}));
  EXPECT_EQ(FixedMath::mathTable2(), nullptr);
  EXPECT_EQ(FixedMath::cos(1), 255);
}

TEST_F(MathTables, BothTablesFromTheEntriesGivenANegativeOneGivingNone) {
  installMathPack();
  FixedMath::loadMathTables(str("/math.pack"), 0, 1);
  EXPECT_EQ(values(FixedMath::cosTable()).size(), 4u);
  EXPECT_EQ(values(FixedMath::mathTable2()), (std::vector<int32_t>{7, 8}));
  // The first slot still holds four values from the load above, so the null below shows that -1
  // empties it rather than skipping it.
  FixedMath::loadMathTables(str("/math.pack"), -1, 1);
  EXPECT_EQ(FixedMath::cosTable(), nullptr);
  EXPECT_EQ(values(FixedMath::mathTable2()), (std::vector<int32_t>{7, 8}));
}

TEST_F(MathTables, AMissingPackGivesNoTablesAndALogLine) {
  installMathPack();
  // Capture begins after the pack is installed, so only the failing load can supply the log text.
  rt::LogCapture log;
  FixedMath::loadMathTables(str("/nowhere.pack"), 0, 1);
  EXPECT_EQ(FixedMath::cosTable(), nullptr);
  EXPECT_EQ(FixedMath::mathTable2(), nullptr);
  EXPECT_NE(log.text(), "");
  EXPECT_EQ(Application::getPendingException(), nullptr);
}

}  // namespace
}  // namespace packtest
