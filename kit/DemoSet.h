// The demo data set: the game's resource archive built from the reviewable
// sources in data/ (constants.txt, app.jad, archive.txt and what it names).
// Loading gives the archive's content as a model (constant strings,
// properties, packs of entries, single files) that a test can change before
// the archive is written, so that every fault the checks look for can be
// made on purpose.
//
//   kit::DemoSet set = kit::loadDemoSet("data", {});
//   kit::installArchive(root, kit::buildArchive(kit::demoArchiveFiles(set)));
//
// The same sources always give the same bytes.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "kit/AppJad.h"
#include "kit/Archive.h"
#include "kit/Pack.h"
#include "kit/Sprite.h"

namespace kit {

struct DemoOptions {
  // Type-1 sounds (and the start-up sound file) as AMR, constant string 3
  // "audio/amr"; otherwise MIDI files and "audio/midi".
  bool type1Amr = false;
};

struct DemoPack {
  std::string name;  // the archive entry, e.g. "ui.pack"
  std::vector<PackEntry> entries;
  std::vector<std::string> kinds;  // the archive.txt kind of each entry ("" for none)
};

struct DemoSet {
  std::vector<std::string> constants;  // constant 0 first
  std::vector<AppProperty> properties;
  std::vector<DemoPack> packs;
  std::vector<ArchiveFile> files;  // single files other than constants.bin and app.jad

  DemoPack* pack(const std::string& name);
};

// Throws kit::Error naming the source file (and line) of what is wrong.
DemoSet loadDemoSet(const std::string& sourceFolder, const DemoOptions& options);

// The archive's files: constants.bin, app.jad, every pack file, the single
// files; sorted by name.
std::vector<ArchiveFile> demoArchiveFiles(const DemoSet& set);

// "N: text" lines (comments start with '#'): a map from N to the text, which
// is what follows the colon and one blank; a text in double quotes keeps its
// blanks; \n stands for a line feed, \\ for a backslash, \" for a quote.
// Throws kit::Error naming `what` and the line.
std::map<int, std::string> parseNumberedLines(std::string_view text, const std::string& what);

// A font's character map as the typed array of shorts the game installs: the
// (character, frame) pairs in `buckets` buckets by character mod buckets,
// each bucket's first pair in the head and the rest in an extension record;
// a bucket of no character draws NUL with frame 1 (the missing glyph).
std::vector<uint8_t> buildCharacterMap(const std::vector<std::pair<int32_t, int32_t>>& charFrames,
                                       int32_t buckets = 16);
// The map of a font whose frame 2 is the space and frame 3 + i draws chars[i].
std::vector<uint8_t> buildCharacterMap(const std::u16string& chars);

// The hero from its pose table (see data/sprites/hero/anims.txt).
Sprite buildHeroSprite(const std::string& tablePath);

// A font sprite of a fonts description (see data/fonts/fonts.json).
Sprite buildFontSprite(const std::string& fontsPath, int index);
std::u16string fontCharacters(const std::string& fontsPath);

}  // namespace kit
