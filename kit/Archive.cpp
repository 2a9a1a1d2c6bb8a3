/*
 * Packs named files into one archive and collects such files from a folder. The index is written
 * first, with zeros for the offsets and sizes, because the data starts where the index ends and
 * that is known only after the last name. A second pass fills in those fields, and the data
 * follows in the same order.
 */
#include "kit/Archive.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <map>
#include <system_error>

#include "kit/Bytes.h"
#include "kit/ModifiedUtf8.h"

namespace kit {

namespace {

constexpr size_t kMaxEntries = 32767;

// The runtime's case-insensitive comparison of names: units up to 0xFF in
// 0x41-0x5A and 0xC0-0xDE equal the unit 0x20 above them.
std::u16string foldCase(std::u16string_view name) {
  std::u16string out(name);
  // The second range takes in 0xD7, so the multiplication and division signs count as equal.
  for (char16_t& u : out) {
    if ((u >= 0x41 && u <= 0x5A) || (u >= 0xC0 && u <= 0xDE)) u = static_cast<char16_t>(u + 0x20);
  }
  return out;
}

}  // namespace

std::vector<uint8_t> buildArchive(const std::vector<ArchiveFile>& files) {
  if (files.size() > kMaxEntries) {
    throw Error(std::to_string(files.size()) + " files: an archive holds at most " +
                std::to_string(kMaxEntries));
  }
  ByteWriter index;
  index.be16(static_cast<uint32_t>(files.size()));
  std::map<std::u16string, const std::string*> seen;
  std::vector<size_t> offsetFields;
  for (const ArchiveFile& f : files) {
    if (f.name.empty()) throw Error("a file has an empty name");
    // Wraps the errors of the conversion, the duplicate check and the writing, so that each
    // message names the file.
    try {
      std::u16string units = utf8ToUtf16(f.name);
      auto [it, added] = seen.emplace(foldCase(units), &f.name);
      if (!added) throw Error("differs from \"" + *it->second + "\" only in case");
      writeUtf(index, units);
    } catch (const Error& e) {
      throw Error("name \"" + f.name + "\": " + e.what());
    }
    offsetFields.push_back(index.size());
    index.be32(0);  // offset, filled in below
    index.be32(0);  // size
  }

  // One file named "a" makes an index of 2 + 3 + 8 = 13 bytes, so its data starts at 13.
  uint64_t offset = index.size();
  for (size_t i = 0; i < files.size(); ++i) {
    uint64_t size = files[i].data.size();
    // Checked before patching, so every offset and size written fits a signed 32-bit field.
    if (offset + size > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
      throw Error("the archive would be larger than 2147483647 bytes (at \"" + files[i].name +
                  "\")");
    }
    index.patchBe32(offsetFields[i], static_cast<uint32_t>(offset));
    index.patchBe32(offsetFields[i] + 4, static_cast<uint32_t>(size));
    offset += size;
  }
  for (const ArchiveFile& f : files) index.bytes(f.data);
  return index.take();
}

std::vector<ArchiveFile> readFolder(const std::string& folder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) throw Error(folder + " is not a folder");
  std::vector<ArchiveFile> files;
  fs::recursive_directory_iterator it(folder, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    std::error_code kind;  // a dangling link is no regular file, and no error
    if (!it->is_regular_file(kind)) continue;
    ArchiveFile f;
    f.name = it->path().lexically_relative(folder).generic_string();
    f.data = readFile(it->path().string());
    files.push_back(std::move(f));
  }
  // A failed step of the iterator ends the loop early, and a partial list must not pass for the
  // whole folder.
  if (ec) throw Error("cannot list " + folder + ": " + ec.message());
  // Directory iteration has no fixed order; sorting gives the same archive for the same files.
  std::sort(files.begin(), files.end(),
            [](const ArchiveFile& a, const ArchiveFile& b) { return a.name < b.name; });
  return files;
}

}  // namespace kit
