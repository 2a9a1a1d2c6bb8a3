/*
 * Finds a resource by name and opens a stream on its bytes. getResourceAsStream first tries a name
 * ending in ".bar" as a separate file, then falls back to openEntry, which has loadIndex fill the
 * static words and searches them. Names, offsets and sizes are parallel arrays in StaticClass: one
 * position describes the same entry in all three. They are copied from an ArchiveIndex that lives
 * only as long as loadIndex runs.
 */
#include "runtime/io/ResourceArchive.h"

#include <cerrno>
#include <cstring>

#include "runtime/core/Class.h"

#include <string_view>

#include "runtime/core/Application.h"
#include "runtime/core/Array.h"
#include "runtime/core/Log.h"
#include "runtime/core/StaticClass.h"
#include "runtime/io/ArchiveIndex.h"
#include "runtime/io/javax_microedition_io_File.h"
#include "runtime/lang/String.h"
#include "wince/host.h"

namespace {

// Copies the units, so the result does not depend on the String afterwards. `s` must not be null;
// the callers here run nullCheck first.
std::u16string unitsOf(const String* s) {
  return std::u16string(reinterpret_cast<const char16_t*>(s->units()), size_t(s->length()));
}

// A name fit for a log line: printable ASCII as it is, any other unit as '?'.
std::string printable(std::u16string_view name) {
  std::string out;
  for (char16_t u : name.substr(0, 120)) out.push_back(u >= 0x20 && u < 0x7F ? char(u) : '?');
  return out;
}

String* fromUnits(const std::u16string& units) {
  return String::fromUnits(reinterpret_cast<const uint16_t*>(units.data()),
                           static_cast<int32_t>(units.size()));
}

}  // namespace

String* ResourceArchive::getArchivePath() {
  return String::fromCString((std::string(wince::kAppDataFolder) + "\\data.bar").c_str());
}

void ResourceArchive::loadIndex() {
  StaticClass* s = StaticClass::getInstance();
  // The archive File word doubles as the "already loaded" mark, so later calls return here.
  if (!s || s->getRef(StaticClass::kArchiveFileWord)) return;
  String* path = getArchivePath();
  javax_microedition_io_File* archive = path ? newObject<javax_microedition_io_File>(path) : nullptr;
  // Nothing has been stored at this point, so a later lookup tries again.
  if (!archive) return;
  // Set before reading: a broken archive is not read again.
  s->setRef(StaticClass::kArchiveFileWord, archive);

  ArchiveIndex index;
  // Opened and logged by the path as written (the File keeps it lower-cased;
  // names match either way), so the log names the folders as they are made.
  const std::string devicePath = std::string(wince::kAppDataFolder) + "\\data.bar";
  if (std::FILE* f = openDeviceFile(devicePath, "rb")) {
    index = ArchiveIndex::parse(f);
    std::fclose(f);
  } else {
    // Saved at once, because the path mapping and the logging below may change errno.
    const int error = errno;
    std::optional<std::string> host = wince::mapDevicePath(devicePath);
    Log::print("ResourceArchive: cannot open the archive %s (%s: %s); no resource can be found",
               devicePath.c_str(), host ? host->c_str() : "not a device path",
               error == EISDIR ? "not a file" : std::strerror(error));
  }

  const auto& entries = index.entries();
  // After a failed open the index is empty: n is 0, the arrays are made with length 0, and every
  // lookup misses.
  const int32_t n = static_cast<int32_t>(entries.size());
  s->setRef(StaticClass::kArchiveNamesWord, ObjectArray::newArray(n));
  s->setRef(StaticClass::kArchiveOffsetsWord, IntArray::newArray(n));
  s->setRef(StaticClass::kArchiveSizesWord, IntArray::newArray(n));
  // Positions follow the archive's order, so of two entries with equal names openEntry finds the
  // earlier one. An unusable entry leaves a gap and does not shift those after it.
  for (int32_t i = 0; i < n; ++i) {
    const ArchiveEntry& e = entries[size_t(i)];
    if (!e.usable) continue;  // a null name never matches
    String* name = fromUnits(e.name);
    // The arrays already hang on their static words and are fetched from there each time, so no
    // array pointer is held in a local while the name Strings are made.
    ObjectArray::set(s->getObject<ObjectArray>(StaticClass::kArchiveNamesWord), i, name);
    IntArray::set(s->getObject<IntArray>(StaticClass::kArchiveOffsetsWord), i, e.offset);
    IntArray::set(s->getObject<IntArray>(StaticClass::kArchiveSizesWord), i, e.size);
  }
}

java_io_InputStream* ResourceArchive::openEntry(String* name) {
  if (!nullCheck(name)) return nullptr;
  loadIndex();
  StaticClass* s = StaticClass::getInstance();
  if (!s) return nullptr;
  ObjectArray* names = s->getObject<ObjectArray>(StaticClass::kArchiveNamesWord);
  // Still null when loadIndex gave up before making the arrays.
  if (!names) return nullptr;
  std::u16string wanted = unitsOf(name);
  // Same rule as ArchiveIndex::find, applied again here because the search runs over the static
  // arrays.
  if (!wanted.empty() && wanted[0] == u'/') wanted.erase(0, 1);
  int32_t hit = -1;
  for (int32_t i = 0; i < names->length && hit < 0; ++i) {
    String* entry = static_cast<String*>(ObjectArray::get(names, i));
    if (!entry) continue;
    // A view on the String's own units, used only within this pass of the loop, which saves a copy
    // per entry.
    std::u16string_view stored(reinterpret_cast<const char16_t*>(entry->units()),
                               size_t(entry->length()));
    if (equalsIgnoreCase(stored, wanted)) hit = i;
  }
  if (hit < 0) return nullptr;
  const int32_t offset = IntArray::get(s->getObject<IntArray>(StaticClass::kArchiveOffsetsWord), hit);
  const int32_t size = IntArray::get(s->getObject<IntArray>(StaticClass::kArchiveSizesWord), hit);

  auto* archive = s->getObject<javax_microedition_io_File>(StaticClass::kArchiveFileWord);
  FileInputStreamImpl* file = archive ? archive->openInputStream() : nullptr;
  if (!file) {
    Log::print("ResourceArchive: cannot open the archive again for \"%s\"",
               printable(unitsOf(name)).c_str());
    return nullptr;
  }
  // Offsets count from the start of the archive, and the file was just opened there. An entry with
  // offset 300 and size 50 covers bytes 300 to 349: the skip sets the start, the size passed below
  // sets the limit.
  file->skip(offset);
  auto* stream = newObject<javax_microedition_io_ResourceInputStream>(file, size);
  // Without a stream to take over the open file, it has to be closed here.
  if (!stream) file->close();
  return stream;
}

std::string ResourceArchive::subPackDevicePath(const std::u16string& name) {
  std::u16string_view rest(name);
  if (!rest.empty() && rest[0] == u'/') rest.remove_prefix(1);
  // One leading '/' is already gone, so another separator here means an absolute name.
  if (rest.empty() || rest[0] == u'/' || rest[0] == u'\\') return {};
  std::string path = wince::kAppDataFolder;
  std::string part;
  // Closes the part collected so far and appends it with a backslash; false means the name is
  // refused. Empty parts vanish, so "/packs//a.bar" becomes the data folder plus "\packs\a.bar".
  auto endPart = [&]() {
    if (part == "." || part == "..") return false;
    if (!part.empty()) path += '\\' + part;
    part.clear();
    return true;
  };
  for (char16_t u : rest) {
    // Each unit is stored as one char, so a unit above 0xFF would lose its high bits and turn into
    // another character: 0x012E would become '.'. A NUL would end the path early once it is passed
    // on as a C string.
    if (u == 0 || u == u':' || u > 0xFF) return {};
    if (u == u'/' || u == u'\\') {
      if (!endPart()) return {};
    } else {
      part.push_back(static_cast<char>(u));
    }
  }
  // The last part has no separator after it, so it is closed and checked here; a name ending in
  // ".." is refused as well.
  return endPart() ? path : std::string();
}

// The class it is called on plays no part: all classes share one lookup.
java_io_InputStream* Class::getResourceAsStream(String* name) {
  return ResourceArchive::getResourceAsStream(name);
}

java_io_InputStream* ResourceArchive::getResourceAsStream(String* name) {
  if (!nullCheck(name)) return nullptr;
  const std::u16string units = unitsOf(name);
  constexpr std::u16string_view kSubPack = u".bar";
  // The length is tested first, since the subtraction would wrap for names under four units. The
  // suffix must match exactly: "X.BAR" goes straight to the archive, where case is ignored.
  if (units.size() >= kSubPack.size() &&
      std::u16string_view(units).substr(units.size() - kSubPack.size()) == kSubPack) {
    const std::string devicePath = subPackDevicePath(units);
    if (devicePath.empty()) {
      Log::print("ResourceArchive: the file name \"%s\" is refused: a pack file must lie inside "
                 "the application folder",
                 printable(units).c_str());
    } else if (String* path = String::fromCString(devicePath.c_str())) {
      auto* file = newObject<javax_microedition_io_File>(path);
      // A file that cannot be opened is no error here: control falls through to the archive.
      if (java_io_InputStream* stream = file ? file->openInputStream() : nullptr) return stream;
    }
  }
  // Gets the name unchanged, suffix included, so an archive entry may itself be called "x.bar".
  return openEntry(name);
}
