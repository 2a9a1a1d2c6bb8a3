// kmkit save: the game's save record (game/flow/SaveData.h) as text and back.
//
//   kmkit save show FILE       FILE: a record file, or a data root, whose record 1 of
//                              the game's store is read through the platform's record
//                              store as the game reads it
//   kmkit save make OUT TEXT   the 512 bytes of the "field value" lines of TEXT
//                              (kit/SaveRecord.h)
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "kit/Bytes.h"
#include "kit/DataRoot.h"
#include "kit/SaveRecord.h"
#include "kit/tools/Commands.h"
#include "kit/tools/LogToStderr.h"
#include "platform/rms/javax_microedition_rms_RecordStore.h"
#include "runtime/core/Application.h"
#include "runtime/core/Array.h"
#include "runtime/core/StaticClass.h"
#include "runtime/lang/String.h"
#include "wince/host.h"

namespace kit::tools {

namespace {

namespace fs = std::filesystem;

// For an Error caught in save(); wrong arguments give kExitUsage instead.
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr int32_t kStoreName = 201;  // the game's record store

int usage(const std::string& message) {
  std::fprintf(stderr,
               "kmkit: save: %s\n"
               "usage: kmkit save show FILE\n"
               "       kmkit save make OUT TEXT\n",
               message.c_str());
  return kExitUsage;
}

// Filled from a plain file or from a record store, so show() prints both alike. The note is made
// of whole "# " lines, each with its own line end, and may be empty.
struct StoreRead {
  std::vector<uint8_t> record;
  std::string where;  // how the listing names it
  std::string note;   // what else the store holds
};

// Record 1 of the game's store in the data root, read by a runtime over it.
StoreRead readFromDataRoot(const std::string& dataRoot) {
  // Checked before the settings are changed or a runtime is started, so a wrong path fails early
  // with a message naming what was looked for.
  if (!fs::exists(archivePathIn(dataRoot)))
    throw Error(dataRoot + " is neither a record file nor a data root (no " +
                archivePathIn(dataRoot) + ")");
  // Both variables have to be set before reloadSettings() and app.init(), so that the runtime
  // starts over this data root.
  setenv("KM_DATA_ROOT", dataRoot.c_str(), 1);
  setenv("KM_BACKEND", "headless", 1);
  wince::reloadSettings();
  LogToStderr log;
  Application app;
  {
    QuietUnlessVerbose quiet(verbose);
    if (!app.init()) throw Error("cannot start the runtime");
  }
  StoreRead read;
  // Once the runtime is up, failures are noted here instead of thrown, so every one of them passes
  // through app.close() below.
  std::string problem;
  if (!app.staticClass->loadConstantStrings()) {
    problem = "no constants.bin in " + archivePathIn(dataRoot) + " (or it does not read)";
  } else {
    String* name = StaticClass::getInstance()->getConstantString(kStoreName);
    // With false the store is opened only if it exists; reading a data root does not create one.
    auto* store = javax_microedition_rms_RecordStore::openRecordStore(name, false);
    // A runtime exception is left pending, not thrown as a C++ one, so it is tested before store
    // is used. Clearing it keeps the later check to what getRecord() raised.
    if (Application::getPendingException()) {
      Application::setPendingException(nullptr);
      problem = "the game has no record store in " + dataRoot + " yet";
    } else {
      read.where = String::toNativeString(store->getStorePath());
      std::string ids;
      // Walks positions, not ids: a store with records 1 and 3 gives "1, 3".
      for (int32_t i = 0; i < store->getNumRecords(); ++i)
        ids += (ids.empty() ? "" : ", ") + std::to_string(store->idAt(i));
      ByteArray* bytes = nullptr;
      // The 1 is a record id, not a position. An empty store is not asked and gets its own message
      // below.
      if (store->getNumRecords() > 0) bytes = store->getRecord(1);
      if (Application::getPendingException()) {
        Application::setPendingException(nullptr);
        problem = "the game's record store in " + dataRoot +
                  " has no record 1 (records: " + (ids.empty() ? "none" : ids) + ")";
      } else if (store->getNumRecords() == 0) {
        problem = "the game's record store in " + dataRoot + " holds no record";
      } else {
        // A null array without an exception leaves the record empty; the note then says why zero
        // bytes are listed.
        if (bytes)
          for (int32_t i = 0; i < bytes->length; ++i)
            read.record.push_back(static_cast<uint8_t>(ByteArray::get(bytes, i)));
        if (store->getNumRecords() > 1) read.note = "# the store's records: " + ids + "\n";
        if (!bytes) read.note += "# the file of record 1 is missing\n";
      }
    }
  }
  {
    QuietUnlessVerbose quiet(verbose);
    app.close();
  }
  // Thrown only now, with the runtime already closed.
  if (!problem.empty()) throw Error(problem);
  return read;
}

// A directory is read through the record store; anything else is read as raw record bytes.
int show(const std::string& file) {
  StoreRead read;
  if (fs::is_directory(file)) {
    read = readFromDataRoot(file);
    read.where = "record 1 of " + read.where;
  } else {
    read.record = readFile(file);
    read.where = file;
  }
  // The heading and the notes start with "#", which sets them apart from the field lines that
  // follow.
  std::printf("# %s: %zu bytes\n%s%s", read.where.c_str(), read.record.size(), read.note.c_str(),
              formatSaveRecord(read.record).c_str());
  return 0;
}

// The whole record is built before OUT is written, so a text that does not parse leaves an
// existing OUT as it was.
int make(const std::string& out, const std::string& textFile) {
  const std::vector<uint8_t> text = readFile(textFile);
  std::vector<uint8_t> record;
  try {
    record =
        buildSaveRecord(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()));
  } catch (const Error& e) {
    // Puts the text file's name in front of the message; save() catches it and prints it.
    throw Error(textFile + ": " + e.what());
  }
  writeFile(out, record);
  std::printf("kmkit: wrote %s: a save record of %zu bytes\n", out.c_str(), record.size());
  return 0;
}

}  // namespace

// Turns an Error from either command into a message and exit code 1. Other exception types pass
// through to the caller.
int save(const std::vector<std::string>& args) {
  if (args.empty()) return usage("save needs show or make");
  try {
    if (args[0] == "show") {
      if (args.size() != 2) return usage("show needs FILE");
      return show(args[1]);
    }
    if (args[0] == "make") {
      if (args.size() != 3) return usage("make needs OUT and TEXT");
      return make(args[1], args[2]);
    }
  } catch (const Error& e) {
    std::fprintf(stderr, "kmkit: save: %s\n", e.what());
    return kExitFailed;
  }
  return usage("unknown save command \"" + args[0] + "\"");
}

}  // namespace kit::tools
