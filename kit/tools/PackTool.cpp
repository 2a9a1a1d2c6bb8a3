// kmkit pack: lists and extracts the entries of a resource pack through the
// engine's own pack reader. The pack file (and its sub-pack files beside it,
// FILE<separator>1, FILE<separator>2, ...) go into the archive of a data root
// in a temporary folder, with the constant strings the reader uses, and a
// runtime context reads them from there as the game would. The runtime's log
// lines go to stderr (its start-up and shut-down lines only with --verbose);
// the listing goes to stdout; the closing summary comes after the log.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/resources/ResourcePack.h"
#include "kit/Archive.h"
#include "kit/Bytes.h"
#include "kit/Constants.h"
#include "kit/DataRoot.h"
#include "kit/tools/Commands.h"
#include "kit/tools/LogToStderr.h"
#include "kit/tools/ReaderContext.h"
#include "runtime/core/Application.h"
#include "runtime/core/Array.h"
#include "runtime/core/StaticClass.h"
#include "runtime/lang/String.h"
#include "wince/host.h"

namespace kit::tools {

namespace {

namespace fs = std::filesystem;

constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

int usage(const std::string& message) {
  std::fprintf(stderr,
               "kmkit: pack: %s\n"
               "usage: kmkit pack list FILE [--separator SEP]\n"
               "       kmkit pack extract FILE INDEX OUT [--separator SEP]\n",
               message.c_str());
  return kExitUsage;
}

int failed(const std::string& message) {
  std::fprintf(stderr, "kmkit: pack: %s\n", message.c_str());
  return kExitFailed;
}

// The pack and its sub-pack files ("<name><separator><k>" beside it), as
// archive entries named by their file names.
std::vector<ArchiveFile> packFiles(const fs::path& file, const std::string& separator) {
  std::vector<ArchiveFile> files{{file.filename().string(), readFile(file.string())}};
  const std::string prefix = file.filename().string() + separator;
  std::error_code ec;
  fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
  for (const fs::directory_entry& e : fs::directory_iterator(folder, ec)) {
    const std::string name = e.path().filename().string();
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    if (name.find_first_not_of("0123456789", prefix.size()) != std::string::npos) continue;
    if (e.is_regular_file()) files.push_back({name, readFile(e.path().string())});
  }
  return files;
}

// What a command ends with: its exit code and the line that sums it up,
// printed once the runtime is closed, so that it follows every log line.
struct Outcome {
  int code = 0;
  std::string line;  // on stdout when code is 0, else on stderr
  int report() const {
    if (!line.empty()) std::fprintf(code == 0 ? stdout : stderr, "%s\n", line.c_str());
    return code;
  }
};

Outcome failure(const std::string& message) { return {kExitFailed, "kmkit: pack: " + message}; }

const char* formOf(bool compressed) { return compressed ? "compressed" : "stored"; }

Outcome list(ReaderContext& context, const std::string& file) {
  const int32_t entries = ResourcePack::packEntryCount();
  std::FILE* out = context.out();
  std::fprintf(out, "%s: %d entries in %d sub-pack files\n", file.c_str(), entries,
               ResourcePack::packSubPackCount());
  std::fprintf(out, "%7s %10s  %-10s %4s\n", "entry", "size", "form", "type");
  int bad = 0;
  for (int32_t i = 0; i < entries; ++i) {
    const int32_t size = ResourcePack::seekPackEntry(i);
    if (size < 0) {
      std::fprintf(out, "%7d %10s  %-10s %4s\n", i, "-", "unreadable", "-");
      ++bad;
    } else if (size == 0) {
      std::fprintf(out, "%7d %10d  %-10s %4s\n", i, 0, "empty", "-");
    } else {
      std::fprintf(out, "%7d %10d  %-10s %4d\n", i, size,
                   formOf(ResourcePack::packEntryCompressed()), ResourcePack::packEntryType());
    }
  }
  std::fflush(out);
  if (bad > 0) return failure(std::to_string(bad) + " entries of " + file + " cannot be reached");
  return {};
}

Outcome extract(const std::string& file, int32_t index, const std::string& to) {
  if (index >= ResourcePack::packEntryCount()) {
    return failure(file + " has no entry " + std::to_string(index) + " (it has " +
                   std::to_string(ResourcePack::packEntryCount()) + ")");
  }
  ByteArray* bytes = ResourcePack::readPackEntry(index);
  if (!bytes) return failure("entry " + std::to_string(index) + " of " + file + " cannot be read");
  std::vector<uint8_t> data;
  if (bytes->length > 0) {
    const auto* p = reinterpret_cast<const uint8_t*>(bytes->elements());
    data.assign(p, p + bytes->length);
  }
  writeFile(to, data);
  char line[512];
  std::snprintf(line, sizeof line, "kmkit: wrote %s: entry %d, %zu bytes (%s, type %d)", to.c_str(),
                index, data.size(), formOf(ResourcePack::packEntryCompressed()),
                ResourcePack::packEntryType());
  return {0, line};
}

std::optional<int32_t> parseIndex(const std::string& text) {
  if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  return std::stoi(text);
}

}  // namespace

int pack(const std::vector<std::string>& argsIn) {
  std::vector<std::string> args;
  std::string separator = "_";
  for (size_t i = 0; i < argsIn.size(); ++i) {
    if (argsIn[i] == "--separator") {
      if (i + 1 >= argsIn.size()) return usage("--separator needs a value");
      separator = argsIn[++i];
    } else {
      args.push_back(argsIn[i]);
    }
  }
  if (args.empty()) return usage("list or extract?");
  const std::string& what = args[0];
  std::optional<int32_t> index;
  if (what == "list") {
    if (args.size() != 2) return usage("list needs FILE");
  } else if (what == "extract") {
    if (args.size() != 4) return usage("extract needs FILE, INDEX and OUT");
    index = parseIndex(args[2]);
    if (!index) return usage("INDEX must be an entry number, not \"" + args[2] + "\"");
  } else {
    return usage("unknown pack command \"" + what + "\"");
  }
  const std::string& file = args[1];
  if (!fs::is_regular_file(file)) return failed("cannot open " + file);

  Outcome outcome;
  {
    std::vector<ArchiveFile> files = packFiles(file, separator);
    std::vector<std::string> constants(226, "");
    constants[54] = "UTF-8";
    constants[225] = separator;
    files.push_back({"constants.bin", buildConstants(constants)});
    ReaderContext context(std::move(files), "kmkit-pack-");
    const std::string name = "/" + fs::path(file).filename().string();
    ResourcePack::openPack(String::fromCString(name.c_str()));
    if (!ResourcePack::packReady())
      outcome = failure(file + " is not a resource pack (the log above says why)");
    else
      outcome = index ? extract(file, *index, args[3]) : list(context, file);
  }
  return outcome.report();
}

}  // namespace kit::tools
