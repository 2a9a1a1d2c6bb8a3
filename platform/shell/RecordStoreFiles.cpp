/*
 * Turns a store name into device paths, maps these to host paths and keeps the record files and
 * their index in step. The constructor or reattach fixes the names; open then loads the index into
 * index_, which the record methods consult before they touch a file. Changes to the list of
 * records are made in index_, written out, and taken back in memory when the write fails. Host
 * paths come from indexHostPath and recordHostPath, which give nothing once setNames has refused
 * the naming, so that one flag blocks all file access.
 */
#include "platform/shell/RecordStoreFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unordered_set>

#include "platform/shell/ShellLog.h"
#include "wince/atomicfile.h"
#include "wince/host.h"

namespace {

// A damaged index file is not read past this size (4 million records).
constexpr size_t kMaxIndexBytes = 8 + 4 * (size_t{1} << 22);
// A record is at most as large as a byte array can be.
constexpr size_t kMaxRecordBytes = 0x7FFFFFFF;

// True for either half of a pair. The callers test for a complete pair first, so there it means an
// unpaired half.
bool isSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDFFF; }

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string toUtf8(std::u16string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    uint32_t c = s[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      // Joins both halves and steps over the second: 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200
      // = 0x1F600.
      c = 0x10000 + ((c - 0xD800) << 10) + (s[++i] - 0xDC00);
    } else if (isSurrogate(static_cast<char16_t>(c))) {
      c = 0xFFFD;
    }
    wince::appendUtf8(out, c);
  }
  return out;
}

// The runtime's String lower-casing: 0x41-0x5A and 0xC0-0xDE go 0x20 up.
std::u16string lowerCase(std::u16string s) {
  // File names depend on this exact mapping: with other ranges, stores already on disk would no
  // longer be found under their names.
  for (char16_t& u : s)
    if ((u >= 0x41 && u <= 0x5A) || (u >= 0xC0 && u <= 0xDE)) u = static_cast<char16_t>(u + 0x20);
  return s;
}

bool isSeparator(char16_t u) { return u == u'\\' || u == u'/'; }

// A store name as one piece of a file name.
std::u16string sanitizeName(std::u16string_view name) {
  std::u16string out(name);
  for (size_t i = 0; i < out.size(); ++i) {
    char16_t u = out[i];
    // A complete pair is skipped as a whole; otherwise the surrogate test below would replace its
    // halves.
    bool paired = (u >= 0xD800 && u <= 0xDBFF && i + 1 < out.size() && out[i + 1] >= 0xDC00 &&
                   out[i + 1] <= 0xDFFF);
    if (paired) {
      ++i;
      continue;
    }
    if (isSeparator(u) || u == 0 || std::u16string_view(u":*?<>|").find(u) != std::u16string_view::npos ||
        isSurrogate(u))
      out[i] = u'_';
  }
  return out;
}

// A name made only of dots would be "." or ".." or a hidden name on the host:
// its dots become "_" too.
std::u16string onlyDotsReplaced(std::u16string name) {
  // An empty name passes the test as well and stays empty. ".." becomes "__", while "..a" is left
  // alone.
  if (std::all_of(name.begin(), name.end(), [](char16_t u) { return u == u'.'; }))
    std::replace(name.begin(), name.end(), u'.', u'_');
  return name;
}

// A vendor or suite name as one folder of the store's path.
std::u16string folderName(std::u16string_view name) {
  return onlyDotsReplaced(lowerCase(sanitizeName(name)));
}

constexpr std::string_view kProgramFilesFolder = "\\Program Files";

// A naming piece that sits inside a file name may not split or end it.
bool fitsInFileName(std::u16string_view s) {
  return std::none_of(s.begin(), s.end(), [](char16_t u) { return isSeparator(u) || u == 0; });
}

// Widens each byte without decoding, so it suits ASCII text only.
std::u16string utf16(std::string_view ascii) { return std::u16string(ascii.begin(), ascii.end()); }

std::u16string decimal(int32_t id) { return utf16(std::to_string(id)); }

// Needs four readable bytes. Each is widened to unsigned before the shift, because a byte of 0x80
// or more moved up 24 bits would not fit a signed int. 00 00 01 02 gives 258.
uint32_t readBe32(const uint8_t* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}

// Missing is kept apart from Failed so that open can answer NotFound and getRecord NoFile.
enum class ReadResult { Ok, Missing, Failed };

// The whole regular file at `path`, up to `limit` bytes (a larger file fails).
ReadResult readWholeFile(const std::string& path, size_t limit, std::vector<uint8_t>& out) {
  // After a failure in mid-read the bytes read so far remain in the output.
  out.clear();
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // Not logged: a store that does not exist yet is an ordinary case.
    if (errno == ENOENT) return ReadResult::Missing;
    shell::log("cannot open %s: %s", path.c_str(), std::strerror(errno));
    return ReadResult::Failed;
  }
  struct stat st;
  // Opening a directory for reading can succeed, so the type is checked on the open descriptor,
  // which is also the one read below.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    shell::log("cannot read %s: not a file", path.c_str());
    close(fd);
    return ReadResult::Failed;
  }
  uint8_t chunk[65536];
  for (;;) {
    ssize_t n = read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      shell::log("cannot read %s: %s", path.c_str(), std::strerror(errno));
      close(fd);
      return ReadResult::Failed;
    }
    if (n == 0) break;
    // Tested before the append, so the output never grows past the limit.
    if (out.size() + static_cast<size_t>(n) > limit) {
      shell::log("cannot read %s: larger than %zu bytes", path.c_str(), limit);
      close(fd);
      return ReadResult::Failed;
    }
    out.insert(out.end(), chunk, chunk + n);
  }
  close(fd);
  return ReadResult::Ok;
}

}  // namespace

// ---- the index ----------------------------------------------------------------

std::vector<uint8_t> RecordStoreIndex::encode() const {
  // With last identifier 3 and records 1 and 3, the 16 bytes hold the words 3, 2, 1, 3.
  std::vector<uint8_t> out;
  out.reserve(8 + 4 * ids.size());
  auto be32 = [&out](uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
  };
  be32(static_cast<uint32_t>(lastRecordId));
  be32(static_cast<uint32_t>(ids.size()));
  for (int32_t id : ids) be32(static_cast<uint32_t>(id));
  return out;
}

std::string RecordStoreIndex::decode(std::span<const uint8_t> bytes, RecordStoreIndex& out) {
  out = RecordStoreIndex();
  std::string problem;
  // Keeps the first problem only; later damage is still repaired, but not reported.
  auto note = [&problem](std::string text) {
    if (problem.empty()) problem = std::move(text);
  };
  if (bytes.empty()) return problem;

  // Read before the header length is checked, so a file cut to 4 to 7 bytes still yields the last
  // identifier and numbers already used are not handed out again.
  if (bytes.size() >= 4) out.lastRecordId = static_cast<int32_t>(readBe32(bytes.data()));
  if (out.lastRecordId < 0) {
    note("negative last identifier " + std::to_string(out.lastRecordId));
    out.lastRecordId = 0;
  }
  if (bytes.size() < 8) {
    note(std::to_string(bytes.size()) + " bytes, shorter than the 8-byte header");
    return problem;
  }

  int32_t count = static_cast<int32_t>(readBe32(bytes.data() + 4));
  // The division drops a partial identifier at the end: 19 bytes leave 11 after the header, room
  // for 2.
  size_t present = (bytes.size() - 8) / 4;
  // A negative count must become 0 before the conversion, which would make it a huge size.
  size_t wanted = count < 0 ? 0 : static_cast<size_t>(count);
  if (count < 0) note("negative count " + std::to_string(count));
  if (wanted > present)
    note("count " + std::to_string(count) + " but room for " + std::to_string(present) + " ids");
  else if (bytes.size() > 8 + 4 * wanted)
    note(std::to_string(bytes.size() - 8 - 4 * wanted) + " bytes after the ids");

  std::unordered_set<int32_t> seen;
  for (size_t i = 0; i < std::min(wanted, present); ++i) {
    int32_t id = static_cast<int32_t>(readBe32(bytes.data() + 8 + 4 * i));
    if (id < 1) {
      note("id " + std::to_string(id) + " below 1");
      continue;
    }
    if (!seen.insert(id).second) {
      note("id " + std::to_string(id) + " twice");
      continue;
    }
    // With a last identifier of 2 and the ids 1 and 5, it is raised to 5, so the next record gets
    // 6. Left at 2, it would lead addRecord to hand out 5 a second time.
    if (id > out.lastRecordId) {
      note("id " + std::to_string(id) + " above the last identifier " +
           std::to_string(out.lastRecordId));
      out.lastRecordId = id;
    }
    out.ids.push_back(id);
  }
  return problem;
}

// ---- the store's files ----------------------------------------------------------

RecordStoreFiles::RecordStoreFiles(std::u16string_view name, const RecordStoreNaming& naming,
                                   std::u16string_view vendor, std::u16string_view suite) {
  // Only the store name is sanitized here. The naming strings go in as they are and are checked by
  // setNames.
  std::u16string fileName = lowerCase(naming.prefix + sanitizeName(name) + naming.extension);
  std::u16string folder = utf16(wince::kAppDataFolder);
  if (!vendor.empty() && !suite.empty())
    folder = utf16(kProgramFilesFolder) + naming.separator + folderName(vendor) + naming.separator +
             folderName(suite);
  // Taken before fileName is moved from. An empty file name would make the path end at the
  // folder's separator.
  bool fileNameOk = !fileName.empty();
  devicePath_ = folder + naming.separator + onlyDotsReplaced(std::move(fileName));
  setNames(naming, fileNameOk);
}

// The index is taken over without the repairs decode makes, so the owner must pass one that
// already keeps its rules.
RecordStoreFiles RecordStoreFiles::reattach(std::u16string_view devicePath,
                                            const RecordStoreNaming& naming,
                                            RecordStoreIndex index) {
  RecordStoreFiles files;
  files.devicePath_ = devicePath;
  files.setNames(naming, !devicePath.empty());
  files.index_ = std::move(index);
  return files;
}

void RecordStoreFiles::setNames(const RecordStoreNaming& naming, bool fileNameOk) {
  // The file name inside devicePath_ is already lower-cased. With index file "a.db", separator "-"
  // and extension ".db", record 3 is "a.db-3.db".
  recordPrefix_ = devicePath_ + lowerCase(naming.recordSeparator);
  extension_ = lowerCase(naming.extension);
  // all_of also holds for an empty string, hence the separate test; without a separator, folder
  // and file name would run together.
  bool separatorOk = !naming.separator.empty() &&
                     std::all_of(naming.separator.begin(), naming.separator.end(), isSeparator);
  namesOk_ = separatorOk && fileNameOk && fitsInFileName(naming.prefix) &&
             fitsInFileName(naming.extension) && fitsInFileName(naming.recordSeparator);
  if (!namesOk_)
    shell::log("record store %s: refused, its naming does not make plain file names in the data folder",
               toUtf8(devicePath_).c_str());
}

std::optional<std::string> RecordStoreFiles::indexHostPath() const {
  if (!namesOk_) return std::nullopt;
  return wince::mapDevicePath(toUtf8(devicePath_));
}

std::optional<std::string> RecordStoreFiles::recordHostPath(int32_t id) const {
  if (!namesOk_) return std::nullopt;
  return wince::mapDevicePath(toUtf8(recordPrefix_ + decimal(id) + extension_));
}

bool RecordStoreFiles::contains(int32_t id) const {
  return std::find(index_.ids.begin(), index_.ids.end(), id) != index_.ids.end();
}

RecordStoreFiles::Status RecordStoreFiles::open(bool create) {
  // Reset first, so that a second open keeps no identifiers from the one before, whatever its
  // result.
  index_ = RecordStoreIndex();
  std::optional<std::string> path = indexHostPath();
  if (!path) return Status::Failed;

  std::vector<uint8_t> bytes;
  switch (readWholeFile(*path, kMaxIndexBytes, bytes)) {
    case ReadResult::Missing:
      return create ? Status::Ok : Status::NotFound;
    case ReadResult::Failed:
      shell::log("record store %s: its index cannot be read; opened without records",
                 path->c_str());
      return Status::Ok;
    case ReadResult::Ok:
      break;
  }
  std::string problem = RecordStoreIndex::decode(bytes, index_);
  if (!problem.empty())
    shell::log("record store %s: damaged index (%s); opened with %zu records, last id %d",
               path->c_str(), problem.c_str(), index_.ids.size(), index_.lastRecordId);
  return Status::Ok;
}

RecordStoreFiles::Status RecordStoreFiles::writeIndex() {
  std::optional<std::string> path = indexHostPath();
  if (!path) return Status::Failed;
  if (!wince::writeFileAtomically(*path, index_.encode())) {
    shell::log("record store %s: the index was not written", path->c_str());
    return Status::Failed;
  }
  return Status::Ok;
}

// Only memory needs undoing: the atomic write leaves the old index file in place when it fails.
RecordStoreFiles::Status RecordStoreFiles::writeIndexOrRestore(const RecordStoreIndex& before) {
  Status s = writeIndex();
  if (s != Status::Ok) index_ = before;
  return s;
}

RecordStoreFiles::Status RecordStoreFiles::addRecord(std::span<const uint8_t> data, int32_t& id) {
  id = 0;
  // Checked before the addition, which would overflow a signed integer.
  if (index_.lastRecordId == INT32_MAX) {
    shell::log("record store %s: no record identifier left", toUtf8(devicePath_).c_str());
    return Status::Failed;
  }
  int32_t next = index_.lastRecordId + 1;
  std::optional<std::string> path = recordHostPath(next);
  if (!path) return Status::Failed;
  // If the index write below fails, this file stays behind unlisted. The last identifier is
  // restored as well, so the next addRecord takes the same number and replaces the file.
  if (!wince::writeFileAtomically(*path, data)) {
    shell::log("record store %s: record %d was not written", toUtf8(devicePath_).c_str(), next);
    return Status::Failed;
  }
  RecordStoreIndex before = index_;
  index_.lastRecordId = next;
  index_.ids.push_back(next);
  Status s = writeIndexOrRestore(before);
  // On every failure the caller's id stays 0, which is no valid identifier.
  if (s == Status::Ok) id = next;
  return s;
}

RecordStoreFiles::Status RecordStoreFiles::setRecord(int32_t id, std::span<const uint8_t> data) {
  if (!contains(id)) return Status::InvalidId;
  std::optional<std::string> path = recordHostPath(id);
  if (!path) return Status::Failed;
  if (!wince::writeFileAtomically(*path, data)) {
    shell::log("record store %s: record %d was not written", toUtf8(devicePath_).c_str(), id);
    return Status::Failed;
  }
  // The identifiers have not changed, so there is nothing to restore if this fails.
  return writeIndex();
}

RecordStoreFiles::Status RecordStoreFiles::getRecord(int32_t id, std::vector<uint8_t>& out) const {
  out.clear();
  // The index decides, not the disk: a deleted record's file still exists, but its identifier is
  // refused here.
  if (!contains(id)) return Status::InvalidId;
  std::optional<std::string> path = recordHostPath(id);
  if (!path) return Status::Failed;
  switch (readWholeFile(*path, kMaxRecordBytes, out)) {
    case ReadResult::Ok: return Status::Ok;
    case ReadResult::Missing: return Status::NoFile;
    case ReadResult::Failed: break;
  }
  return Status::Failed;
}

RecordStoreFiles::Status RecordStoreFiles::getRecordSize(int32_t id, int32_t& size) const {
  size = 0;
  if (!contains(id)) return Status::InvalidId;
  std::optional<std::string> path = recordHostPath(id);
  if (!path) return Status::Failed;
  struct stat st;
  if (stat(path->c_str(), &st) != 0) {
    if (errno == ENOENT) return Status::NoFile;
    shell::log("cannot size %s: %s", path->c_str(), std::strerror(errno));
    return Status::Failed;
  }
  // The upper bound also makes the cast to int32_t below exact.
  if (!S_ISREG(st.st_mode) || static_cast<uint64_t>(st.st_size) > kMaxRecordBytes) {
    shell::log("cannot size %s: not a record file", path->c_str());
    return Status::Failed;
  }
  size = static_cast<int32_t>(st.st_size);
  return Status::Ok;
}

// Asks the file system about each record on every call. The sum is 64-bit because two records of
// the largest size already exceed an int32_t.
int64_t RecordStoreFiles::size() const {
  int64_t total = 0;
  for (int32_t id : index_.ids) {
    int32_t n;
    if (getRecordSize(id, n) == Status::Ok) total += n;
  }
  return total;
}

// A failure is only logged, since by now the written index no longer lists the record.
void RecordStoreFiles::emptyRecordFile(int32_t id) {
  std::optional<std::string> path = recordHostPath(id);
  if (!path || !wince::writeFileAtomically(*path, {}))
    shell::log("record store %s: the file of deleted record %d keeps its bytes",
               toUtf8(devicePath_).c_str(), id);
}

RecordStoreFiles::Status RecordStoreFiles::deleteRecord(int32_t id) {
  auto it = std::find(index_.ids.rbegin(), index_.ids.rend(), id);
  if (it == index_.ids.rend()) return Status::InvalidId;
  RecordStoreIndex before = index_;
  // A reverse iterator's base is one past its element, so it is advanced first. In 4, 7, 9 with
  // the search at 7, base() points at 9 and next(it).base() at 7.
  index_.ids.erase(std::next(it).base());
  // The index goes first: with the file emptied first, a crash in between would leave a listed
  // record without its bytes.
  Status s = writeIndexOrRestore(before);
  if (s == Status::Ok) emptyRecordFile(id);
  return s;
}

RecordStoreFiles::Status RecordStoreFiles::deleteAllRecords() {
  RecordStoreIndex before = index_;
  index_.ids.clear();
  Status s = writeIndexOrRestore(before);
  if (s != Status::Ok) return s;
  // Walks the saved copy, as index_.ids is empty by now. One file that cannot be emptied does not
  // stop the rest.
  for (auto it = before.ids.rbegin(); it != before.ids.rend(); ++it) emptyRecordFile(*it);
  return Status::Ok;
}
