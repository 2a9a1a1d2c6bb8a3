// kmkit: the data kit's command. Builds the files that the game reads.
//
//   kmkit bar OUT.bar DIR             archive of every file below DIR
//   kmkit constants OUT.bin TEXTFILE  constant strings, one a line
//   kmkit install DATAROOT DIR        archive of DIR as DATAROOT's data.bar
//   kmkit pack, png-preview, dump     read data back (kit/tools/)
//   kmkit save show, save make        the save record as text and back
//   kmkit cutscene list               a level's cut-scenes as the game reads them
//   kmkit promo list                  the promotion file as the game reads it
//   kmkit help
//
// A first argument --verbose (or -v) shows the runtime's start-up and
// shut-down lines in the commands that start one.
//
// Exit codes: 0 done, 1 the input could not be turned into the file (the
// message says why), 2 the command line is wrong.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "kit/Archive.h"
#include "kit/Bytes.h"
#include "kit/Constants.h"
#include "kit/DataRoot.h"
#include "kit/tools/Commands.h"

namespace {

constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

constexpr const char* kUsage =
    "usage: kmkit [--verbose] COMMAND ARGUMENTS...\n"
    "  kmkit bar OUT.bar DIR\n"
    "      Writes the resource archive OUT.bar holding every file below DIR. An entry is\n"
    "      named by its path relative to DIR with '/' separators (the game opens it as\n"
    "      \"/\" + that path, in any case); entries are sorted by name, so the same\n"
    "      folder always gives the same archive.\n"
    "  kmkit constants OUT.bin TEXTFILE\n"
    "      Writes the constant-string file OUT.bin from TEXTFILE: UTF-8, one string a\n"
    "      line, the first line is constant 0; \\n stands for a line feed, \\\\ for a\n"
    "      backslash.\n"
    "  kmkit install DATAROOT DIR\n"
    "      Writes the archive of every file below DIR as the data root's archive,\n"
    "      DATAROOT/Vantorel/Kestrelmoor/data.bar, making the folders it needs.\n"
    "  kmkit pack list FILE [--separator SEP]\n"
    "      Lists the entries of the resource pack FILE as the game's reader finds them:\n"
    "      index, size in the pack, stored, compressed or empty, and type. Sub-pack k\n"
    "      is read from FILE + SEP + k beside it (SEP stands for constant string 225;\n"
    "      \"_\" when not given).\n"
    "  kmkit pack extract FILE INDEX OUT [--separator SEP]\n"
    "      Writes entry INDEX of the pack FILE to OUT, decompressed.\n"
    "  kmkit png-preview IN.png OUT.png\n"
    "      Decodes IN.png as the game does (RGB565, RGB565 with the colour key 0xF81F, or\n"
    "      ARGB4444 for PNGs with alpha), prints its size and pixel type, and writes\n"
    "      OUT.png, 8-bit RGBA, of the pixels the game gets: the colour key transparent.\n"
    "  kmkit demo build SRC DATAROOT [--type1 amr] | check DATAROOT NEEDS | preview DATAROOT OUT\n"
    "      Builds the demo data set from SRC (data/), checks it against the needs files,\n"
    "      or paints its contact sheets (data/README.md).\n"
    "  kmkit dump FILE\n"
    "      Prints the heap dump FILE (memdump.dat, written by the runtime) record by\n"
    "      record, then the bytes and objects of each class (docs/memdump.md).\n"
    "  kmkit save show FILE | make OUT TEXT\n"
    "      Prints the game's save record field by field, FILE a record file or a data\n"
    "      root (its record 1 of the game's store, read as the game reads it); or writes\n"
    "      the 512-byte record OUT from TEXT, \"field value\" lines (kit/SaveRecord.h).\n"
    "  kmkit cutscene list FILE\n"
    "      Lists the cut-scenes of FILE, a level pack's entry 1 (kmkit pack extract\n"
    "      LEVEL.pack 1 FILE) or a cut-scene text source (kit/Cutscene.h), as the game's\n"
    "      loader walks them: scene by scene, track by track, each key frame's ops by\n"
    "      name; a scene the loader drops is named with the reason (exit code 1).\n"
    "  kmkit promo list DATAROOT|FILE [--constants TEXT] [--jad APP.JAD] [--set N]\n"
    "      Lists the promotion screen's file as the game's reader finds it: its entries,\n"
    "      the text sets, keys and slots with their links and list rows, then what the\n"
    "      load steps read for text set N (0): texts, glyph table, images. DATAROOT is a\n"
    "      data root (its archive's file, constant strings and app.jad); FILE a\n"
    "      promotion file, read with the constant strings of TEXT (\"N: text\" lines,\n"
    "      data/constants.txt) and the properties of APP.JAD. Exit code 1 when no page\n"
    "      is available.\n"
    "  kmkit help\n"
    "      Shows this text.\n"
    "--verbose (-v) before the command shows the runtime's start-up and shut-down\n"
    "lines of the commands that start one (pack, demo); without it only the lines\n"
    "in between, each before the command's own summary.\n"
    "exit codes: 0 done, 1 the file could not be made, 2 wrong command line\n";

int usageError(const std::string& message) {
  std::fprintf(stderr, "kmkit: %s\n%s", message.c_str(), kUsage);
  return kExitUsage;
}

// A file of `files` that is `out` itself (an earlier archive written into the
// folder it is made from) would make every run differ: leave it out.
void dropOutput(std::vector<kit::ArchiveFile>& files, const std::string& folder,
                const std::string& out) {
  namespace fs = std::filesystem;
  std::error_code outError, folderError;
  fs::path outPath = fs::weakly_canonical(out, outError);
  fs::path folderPath = fs::weakly_canonical(folder, folderError);
  if (outError || folderError) return;
  fs::path rel = outPath.lexically_relative(folderPath);
  if (rel.empty() || *rel.begin() == "..") return;
  std::string name = rel.generic_string();
  std::erase_if(files, [&](const kit::ArchiveFile& f) {
    if (f.name != name) return false;
    std::fprintf(stderr, "kmkit: leaving out %s (the output file)\n", name.c_str());
    return true;
  });
}

// The archive of every file below `folder`, for writing to `out`.
std::vector<uint8_t> archiveOfFolder(const std::string& folder, const std::string& out,
                                     size_t& entries) {
  std::vector<kit::ArchiveFile> files = kit::readFolder(folder);
  dropOutput(files, folder, out);
  entries = files.size();
  return kit::buildArchive(files);
}

int makeArchive(const std::string& out, const std::string& folder) {
  size_t entries = 0;
  std::vector<uint8_t> bytes = archiveOfFolder(folder, out, entries);
  kit::writeFile(out, bytes);
  std::printf("kmkit: wrote %s: %zu entries, %zu bytes\n", out.c_str(), entries, bytes.size());
  return 0;
}

int installArchive(const std::string& dataRoot, const std::string& folder) {
  size_t entries = 0;
  std::vector<uint8_t> bytes = archiveOfFolder(folder, kit::archivePathIn(dataRoot), entries);
  std::string path = kit::installArchive(dataRoot, bytes);
  std::printf("kmkit: wrote %s: %zu entries, %zu bytes\n", path.c_str(), entries, bytes.size());
  return 0;
}

int makeConstants(const std::string& out, const std::string& textFile) {
  std::vector<uint8_t> text = kit::readFile(textFile);
  std::vector<std::string> strings;
  try {
    strings = kit::parseConstantsText(
        std::string_view(reinterpret_cast<const char*>(text.data()), text.size()));
  } catch (const kit::Error& e) {
    throw kit::Error(textFile + ": " + e.what());
  }
  std::vector<uint8_t> bytes = kit::buildConstants(strings);
  kit::writeFile(out, bytes);
  std::printf("kmkit: wrote %s: %zu strings, %zu bytes\n", out.c_str(), strings.size(),
              bytes.size());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Line by line also into a pipe, so that the runtime's log (which the
  // reading commands send to stderr) and kmkit's own lines keep their order.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && (args[0] == "--verbose" || args[0] == "-v")) {
    kit::tools::verbose = true;
    args.erase(args.begin());
  }
  if (args.empty()) return usageError("no command given");
  const std::string& command = args[0];
  try {
    if (command == "help" || command == "--help" || command == "-h") {
      if (args.size() != 1) return usageError("help takes no arguments");
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (command == "bar") {
      if (args.size() != 3) return usageError("bar needs OUT.bar and DIR");
      return makeArchive(args[1], args[2]);
    }
    if (command == "constants") {
      if (args.size() != 3) return usageError("constants needs OUT.bin and TEXTFILE");
      return makeConstants(args[1], args[2]);
    }
    if (command == "install") {
      if (args.size() != 3) return usageError("install needs DATAROOT and DIR");
      return installArchive(args[1], args[2]);
    }
    if (command == "png-preview") return kit::tools::pngPreview({args.begin() + 1, args.end()});
    if (command == "pack") return kit::tools::pack({args.begin() + 1, args.end()});
    if (command == "demo") return kit::tools::demo({args.begin() + 1, args.end()});
    if (command == "dump") return kit::tools::dump({args.begin() + 1, args.end()});
    if (command == "save") return kit::tools::save({args.begin() + 1, args.end()});
    if (command == "cutscene") return kit::tools::cutscene({args.begin() + 1, args.end()});
    if (command == "promo") return kit::tools::promo({args.begin() + 1, args.end()});

    return usageError("unknown command \"" + command + "\"");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kmkit: %s: %s\n", command.c_str(), e.what());
    return kExitFailed;
  }
}
