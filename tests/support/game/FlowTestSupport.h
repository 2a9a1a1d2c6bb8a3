// The results, level-failed and dialogue tests: the demo data with the
// start-up loaded (fonts, sprites, texts), save records built field by
// field from SaveData's field list, read back from memory and from the
// record store's file, and the recorded calls the screens make.
#pragma once

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "game/flow/SaveData.h"
#include "game/harness/FlowActions.h"
#include "game/harness/SaveInstall.h"
#include "tests/support/game/LevelTestSupport.h"

namespace gametest {

// A save record made by field names (SaveData::kFields): value (r, c) of
// the named field, little-endian in the field's width.
class SaveRecord {
 public:
  SaveRecord() : bytes(SaveData::kSize, 0) {}
  explicit SaveRecord(std::vector<uint8_t> b) : bytes(std::move(b)) {}

  SaveRecord& set(const std::string& field, int32_t r, int32_t c, int64_t value) {
    const SaveData::Field* f = find(field);
    EXPECT_NE(f, nullptr) << "no field " << field;
    if (!f) return *this;
    EXPECT_TRUE(r >= 0 && r < f->rows && c >= 0 && c < f->columns) << field << "[" << r << "][" << c << "]";
    const int32_t at = f->offset(r, c);
    for (int32_t k = 0; k < f->width; ++k) bytes[at + k] = static_cast<uint8_t>(value >> (8 * k));
    return *this;
  }
  SaveRecord& set(const std::string& field, int32_t c, int64_t value) { return set(field, 0, c, value); }
  SaveRecord& set(const std::string& field, int64_t value) { return set(field, 0, 0, value); }

  std::vector<uint8_t> bytes;

 private:
  static const SaveData::Field* find(const std::string& name) {
    for (const SaveData::Field& f : SaveData::kFields)
      if (name == f.name) return &f;
    return nullptr;
  }
};

// The bytes of cGame::saveData.
inline std::vector<uint8_t> recordInMemory() {
  std::vector<uint8_t> out;
  ByteArray* d = cGame::saveData;
  for (int32_t i = 0; d && i < d->length; ++i) out.push_back(static_cast<uint8_t>(Array::getByte(d, i)));
  return out;
}

// The bytes of record 1 as the store's file holds them.
inline std::vector<uint8_t> recordInStore() {
  std::vector<uint8_t> out;
  std::string why;
  EXPECT_TRUE(harness::readStoredSaveRecord(&out, &why)) << why;
  return out;
}

// The offsets where two records differ, "offset: got want" each.
inline std::vector<std::string> recordDifferences(const std::vector<uint8_t>& got, const std::vector<uint8_t>& want) {
  std::vector<std::string> out;
  if (got.size() != want.size()) return {"sizes " + std::to_string(got.size()) + " and " + std::to_string(want.size())};
  for (size_t i = 0; i < got.size(); ++i)
    if (got[i] != want[i])
      out.push_back(std::to_string(i) + ": " + std::to_string(got[i]) + " not " + std::to_string(want[i]));
  return out;
}

class FlowTest : public LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    std::string why;
    ASSERT_TRUE(harness::loadStartup(&why)) << why;
  }

  // `record` becomes record 1 of the game's store, and the record in memory.
  void installSave(const SaveRecord& record) {
    const std::string path = testFolder() + "/record.sav";
    {
      std::ofstream out(path, std::ios::binary);
      out.write(reinterpret_cast<const char*>(record.bytes.data()), static_cast<std::streamsize>(record.bytes.size()));
    }
    std::string why;
    ASSERT_TRUE(harness::installSaveRecord(path, &why)) << why;
  }

  // The level's counters: enemies defeated, restarts, play time (ms), orbs.
  static void setStats(int32_t enemies, int32_t restarts, int32_t ms, int32_t orbs) {
    IntArray::set(cGame::levelStats, 0, enemies);
    IntArray::set(cGame::levelStats, 1, restarts);
    IntArray::set(cGame::levelStats, 2, ms);
    IntArray::set(cGame::levelStats, 3, orbs);
  }
  static int32_t stat(int32_t i) { return IntArray::get(cGame::levelStats, i); }

  // The level's end as the exit makes it, on level `level` in `mode` and
  // difficulty `d`, without a level in play (the results tear down what
  // there is).
  static void exitLevel(int32_t level, int32_t mode, int32_t d) {
    cGame::level = level;
    cGame::gameMode = mode;
    cGame::difficulty = d;
    harness::levelExit();
  }

  // The text (pack 0) that the soft keys drew last as their left label:
  // `candidates` are tried; 0 for no label, -1 for another.
  static int32_t leftLabelText(std::initializer_list<int32_t> candidates) {
    String* label = cGame::leftSoftLabel;
    if (!label || label->length() == 0) return 0;
    for (int32_t id : candidates)
      if (String* t = cGame::getString(id); t && String::toNativeString(t) == String::toNativeString(label)) return id;
    return -1;
  }
  static bool played(const std::vector<std::string>& sounds, int32_t id) {
    const std::string prefix = "SoundPlayer::play " + std::to_string(id) + " ";
    for (const std::string& s : sounds)
      if (s.rfind(prefix, 0) == 0) return true;
    return false;
  }
};

}  // namespace gametest
