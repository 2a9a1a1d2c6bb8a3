// libFuzzer entry over the save record's load: arbitrary record files in the
// game's record store, loaded into cGame::saveData and repaired, then the
// main menu entered from them and the record saved again. One runtime
// context with the game's static initialisers over a data root in a
// temporary folder; the log goes to /dev/null.
//
// Input: a form byte, then the bytes of the record file.
//   form % 4 == 0   the store holds record 1
//   form % 4 == 1   the store holds record 2 only (no record 1)
//   form % 4 == 2   the index lists record 1 but its file is missing
//   form % 4 == 3   the store has handed out ids up to form / 4 and holds none
// After the load the record in memory has its 512 bytes, what it read of
// record 1 (cut or padded with 0) with the bytes used as indexes in range;
// the main menu is one of its two; the save leaves record 1 equal to the
// record in memory; nothing stays pending.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "game/flow/SaveData.h"
#include "game/flow/cGame.h"
#include "kit/Archive.h"
#include "kit/Bytes.h"
#include "kit/Constants.h"
#include "kit/DataRoot.h"
#include "kit/RecordStore.h"
#include "runtime/core/Application.h"
#include "runtime/core/Array.h"
#include "runtime/core/ObjectManager.h"
#include "runtime/core/StaticClass.h"
#include "wince/host.h"

namespace {

void check(bool condition) {
  if (!condition) __builtin_trap();
}

using Bytes = std::vector<uint8_t>;

const kit::RecordStoreFileNames kNames{"rs_", ".rms", "#"};
constexpr const char* kStore = "kestrelmoor";

std::string gRoot, gFolder;
Application* gApp = nullptr;

// The archive: the constant strings the record store and the sound manager
// read, nothing else.
Bytes archive() {
  std::vector<std::string> c(226, "");
  c[2] = "audio/x-wav";
  c[4] = "sound slot ";
  c[5] = " ";
  c[54] = "UTF-8";
  c[139] = "store full";
  c[140] = "\\";
  c[141] = "rs_";
  c[142] = ".rms";
  c[143] = "not written";
  c[144] = "#";
  c[201] = kStore;
  c[225] = "_";
  return kit::buildArchive({{"constants.bin", kit::buildConstants(c)}});
}

void setUpOnce() {
  gRoot = wince::makeTempFolder("km-fuzz-save-");
  check(!gRoot.empty());
  std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(gRoot, ec);
  });
  gFolder = gRoot + "/Vantorel/Kestrelmoor";
  kit::installArchive(gRoot, archive());
  setenv("KM_DATA_ROOT", gRoot.c_str(), 1);
  setenv("KM_BACKEND", "headless", 1);
  wince::reloadSettings();
  check(std::freopen("/dev/null", "w", stdout) != nullptr);
  gApp = new Application();
  check(gApp->init(4 << 20, 8 << 20, Application::Startup::kContextOnly));
  check(gApp->staticClass->loadConstantStrings());
  // The static initialisers the flow needs, in their start-up order.
  for (int order : {6, 7, 8, 10, 11, 17}) StaticClass::initializer(order)();
}

std::string file(int32_t id) { return gFolder + "/" + kit::recordFileName(kNames, kStore, id); }
std::string index() { return gFolder + "/" + kit::recordStoreFileName(kNames, kStore); }

int32_t value(const Bytes& b, size_t at, bool isSigned) {
  const int32_t v = at < b.size() ? b[at] : 0;
  return isSigned ? static_cast<int8_t>(v) : v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!gApp) setUpOnce();
  if (size == 0) return 0;
  const uint8_t form = data[0];
  const Bytes record(data + 1, data + size);
  std::error_code ec;
  for (int32_t id : {1, 2}) std::filesystem::remove(file(id), ec);
  switch (form % 4) {
    case 0:
      kit::writeFile(file(1), record);
      kit::writeFile(index(), kit::buildRecordStoreIndex(1, {1}));
      break;
    case 1:
      kit::writeFile(file(2), record);
      kit::writeFile(index(), kit::buildRecordStoreIndex(2, {2}));
      break;
    case 2:
      kit::writeFile(index(), kit::buildRecordStoreIndex(1, {1}));
      break;
    default:
      kit::writeFile(index(), kit::buildRecordStoreIndex(form / 4, {}));
      break;
  }
  ByteArray* memory = cGame::saveData;
  for (int32_t i = 0; i < SaveData::kSize; ++i) ByteArray::set(memory, i, 0);

  cGame::saveOrLoad(false);
  check(Application::getPendingException() == nullptr);
  check(static_cast<ByteArray*>(cGame::saveData) == memory && memory->length == SaveData::kSize);
  const bool read = form % 4 == 0;
  for (int32_t i = 0; i < SaveData::kSize; ++i) {
    const int32_t got = ByteArray::get(memory, i);
    bool repaired = false;
    for (const SaveData::Repair& r : SaveData::kRepairs)
      if (i >= r.first && i < r.first + r.count) {
        const int32_t in = value(record, static_cast<size_t>(i), r.isSigned);
        const int32_t now = r.isSigned ? got : got & 0xFF;
        check(now >= r.min && now <= r.max);
        if (read) check(now == (in >= r.min && in <= r.max ? in : r.replacement));
        repaired = true;
      }
    if (!repaired) check(got == (read ? static_cast<int8_t>(value(record, i, false)) : 0));
  }
  // No record 1 to read: no save yet.
  if (form % 4 == 1 || form % 4 == 3) check(cGame::noSaveYet);

  cGame::setGameState(GS_MAIN_MENU);
  check(cGame::menuId == MENU_MAIN || cGame::menuId == MENU_MAIN_FIRST);
  check(Application::getPendingException() == nullptr);

  cGame::saveOrLoad(true);
  check(Application::getPendingException() == nullptr);
  const Bytes saved = kit::readFile(file(1));
  check(saved.size() == static_cast<size_t>(SaveData::kSize));
  for (int32_t i = 0; i < SaveData::kSize; ++i)
    check(saved[static_cast<size_t>(i)] == static_cast<uint8_t>(ByteArray::get(memory, i)));
  static int runs = 0;
  if (++runs % 64 == 0) ObjectManager::getInstance()->gc(0);
  return 0;
}
