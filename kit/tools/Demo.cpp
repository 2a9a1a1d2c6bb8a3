// kmkit demo: the demo data set.
//
//   kmkit demo build SRC DATAROOT [--type1 amr]
//   kmkit demo check DATAROOT NEEDS
//   kmkit demo preview DATAROOT OUT
//
// build turns the sources in SRC (data/) into DATAROOT's data.bar, the same
// bytes for the same sources. check reads that archive back through the
// system's own readers (the runtime's constant strings, the engine's packs,
// sprites, fonts, text packs and tile layers, the platform's PNG and WAV
// readers) and holds it against every line of the needs files in NEEDS: one
// thing the game relies on a line, with the routines that read it. Each line
// that does not hold is printed with the routines that need it. preview
// paints contact sheets of the sprites (rectangles 0 and 1 outlined), the
// fonts and the levels into OUT as PNG files.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/draw/DrawHelpers.h"
#include "engine/math/FixedMath.h"
#include "engine/resources/ResourcePack.h"
#include "engine/resources/TextPack.h"
#include "engine/sprite/ASprite.h"
#include "engine/sprite/SpriteLoading.h"
#include "engine/tiles/TileLayer.h"
#include "game/actors/ActorTypeTable.h"
#include "game/flow/LevelObjectList.h"
#include "kit/Bytes.h"
#include "kit/DataRoot.h"
#include "kit/DemoSet.h"
#include "kit/ObjectList.h"
#include "kit/RecordStore.h"
#include "kit/SpriteBuilder.h"
#include "kit/tools/Commands.h"
#include "kit/tools/LogToStderr.h"
#include "kit/tools/PromoWords.h"
#include "platform/lcdui/javax_microedition_lcdui_Graphics.h"
#include "platform/lcdui/javax_microedition_lcdui_Image.h"
#include "platform/media/WavFile.h"
#include "platform/midlet/javax_microedition_midlet_MIDlet.h"
#include "runtime/core/Application.h"
#include "runtime/core/Array.h"
#include "runtime/core/StaticClass.h"
#include "runtime/lang/String.h"
#include "wince/host.h"

#ifdef KM_ASAN
// The collector finds objects on the machine stack; keep locals there.
extern "C" const char* __asan_default_options() { return "detect_stack_use_after_return=0"; }
#endif

namespace kit::tools {

namespace {

namespace fs = std::filesystem;
using Graphics = javax_microedition_lcdui_Graphics;
using Image = javax_microedition_lcdui_Image;

constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
// The side of a tile in pixels, the same across and down. Map sizes are stored in tiles, so a
// level 17 tiles wide is 17 * 48 = 816 pixels.
constexpr int32_t kTile = 48;

int usage(const std::string& message) {
  std::fprintf(stderr,
               "kmkit: demo: %s\n"
               "usage: kmkit demo build SRC DATAROOT [--type1 amr]\n"
               "       kmkit demo check DATAROOT NEEDS\n"
               "       kmkit demo preview DATAROOT OUT\n",
               message.c_str());
  return kExitUsage;
}

// ---- a runtime over a data root -----------------------------------------------------------

// The data root as the game's device folder, a runtime context on the
// headless back end with the engine's statics set up, and the runtime's log
// on stderr while it lives; `out()` is the command's own output.
class DemoRuntime {
 public:
  // Brings the runtime up in a fixed order: settings, log, application, constant strings, then the
  // engine's statics. It throws Error when a stage fails, so a DemoRuntime that exists can be used
  // at once.
  explicit DemoRuntime(const std::string& dataRoot) {
    setenv("KM_DATA_ROOT", dataRoot.c_str(), 1);
    setenv("KM_BACKEND", "headless", 1);
    // Both variables are set before this call, which makes the runtime read its settings again.
    // Set after it, they would not be part of that reading.
    wince::reloadSettings();
    if (!log_.out()) throw Error("cannot move the log");
    bool started;
    {
      // The inner scope ends the quieting right after init(), so the lines logged by the loading
      // below and by the command's own work are shown even without --verbose.
      QuietUnlessVerbose quiet(verbose);
      started = app_.init();
    }
    if (!started) throw Error("cannot start the runtime");
    running_ = true;
    // The constant strings come before all the work on the archive: packs, texts and sounds are
    // named here by constant number, and the text encoding set a few lines below is itself
    // constant 54.
    if (!app_.staticClass->loadConstantStrings()) {
      throw Error("no constants.bin in " + archivePathIn(dataRoot) + " (or it does not read)");
    }
    ASprite::staticInit();
    DrawHelpers::initDrawingStatics();
    FixedMath::initStaticWords();
    SpriteLoading::initSpriteLoadingStatics();
    TileLayer::initStaticWords();
    ResourcePack::setPackSourceMode(ResourcePack::kSourceArchive);
    TextPack::setTextEncoding(constant(54));
  }
  ~DemoRuntime() { close(); }
  // Ends the runtime (its shut-down lines with --verbose only); the command's
  // summary comes after it.
  void close() {
    // check and preview close the runtime by hand and the destructor calls close() again. The flag
    // turns the second call into nothing.
    if (!running_) return;
    QuietUnlessVerbose quiet(verbose);
    app_.close();
    running_ = false;
  }
  DemoRuntime(const DemoRuntime&) = delete;
  DemoRuntime& operator=(const DemoRuntime&) = delete;

  // Still usable after close(), because log_ lives as long as the object does. That is how the
  // summary gets printed after the shut-down lines.
  std::FILE* out() const { return log_.out(); }
  static String* constant(int32_t n) { return StaticClass::getInstance()->getConstantString(n); }

 private:
  // The member order matters: log_ is built before app_ and destroyed after it, so whatever app_
  // prints while it is built or torn down falls within the life of the log.
  LogToStderr log_;
  Application app_;
  bool running_ = false;
};

// Tells a missing constant (nullopt, also for a number outside 0 to 65535) from one that exists
// and is empty (""). The result is a native copy, so callers can keep it without holding a runtime
// object.
std::optional<std::string> constantText(int32_t n) {
  if (n < 0 || n >= 0x10000) return std::nullopt;
  String* s = DemoRuntime::constant(n);
  if (!s) return std::nullopt;
  return String::toNativeString(s);
}

// The cast is unchecked: it relies on the array being one that loadFonts filled, where every
// element is a sprite.
ASprite* font(ObjectArray* fonts, size_t k) {
  return static_cast<ASprite*>(ObjectArray::get(fonts, static_cast<int32_t>(k)));
}

// The strings text slot `slot` holds (0 when it holds nothing).
int32_t textCount(int32_t slot) {
  // No table yet, a negative slot and a slot past the table's end all give 0, so a loop over index
  // < textCount(slot) needs no check of its own.
  auto* counts = static_cast<IntArray*>(StaticClass::getInstance()->getRef(TextPack::kCountsWord));
  return counts && slot >= 0 && slot < counts->length ? IntArray::get(counts, slot) : 0;
}

// Copies the elements out of the runtime's array, so that the bytes stay valid whatever the
// collector does later and whichever pack is opened next. Null and empty arrays both give an empty
// vector.
std::vector<uint8_t> native(ByteArray* a) {
  if (!a || a->length <= 0) return {};
  const auto* p = reinterpret_cast<const uint8_t*>(a->elements());
  return std::vector<uint8_t>(p, p + a->length);
}

// Opens the pack that constant `c` names; its entry count, or -1.
int32_t openPack(int32_t c) {
  String* name = DemoRuntime::constant(c);
  if (!name) return -1;
  // The open pack is state shared by the whole engine: the seek and read calls take an entry
  // number but no pack. Code that may have opened another pack in between, as loadSprite does, has
  // to call openPack again before it reads on.
  ResourcePack::openPack(name);
  return ResourcePack::packReady() ? ResourcePack::packEntryCount() : -1;
}

// The state of one pack entry in a form that outlives the open pack. A default Entry means "not
// there", and its size of -1 makes a test for size <= 0 cover missing, unreadable and empty
// entries alike.
struct Entry {
  bool present = false;  // the pack opened and has the entry
  int32_t size = -1;     // payload size, 0 empty, -1 unreadable
  // Read only once the seek has succeeded, so it stays 0 for an entry that is missing or
  // unreadable and means nothing there.
  int32_t type = 0;
  std::vector<uint8_t> bytes;
};

// Opens the pack anew on each call, so callers can mix entries of several packs freely. It also
// leaves that pack as the open one.
Entry readEntry(int32_t packConstant, int32_t index) {
  Entry e;
  const int32_t count = openPack(packConstant);
  if (count < 0 || index < 0 || index >= count) return e;
  e.present = true;
  e.size = ResourcePack::seekPackEntry(index);
  if (e.size < 0) return e;
  e.type = ResourcePack::packEntryType();
  if (e.size > 0) {
    ByteArray* b = ResourcePack::readPackEntry(index);
    // The seek gave a size but the read failed. Setting the size back to -1 keeps callers that
    // test size > 0 from taking the empty vector for a payload.
    if (!b) e.size = -1;
    e.bytes = native(b);
  }
  return e;
}

// The sprite of an entry, loaded as the game loads it; null when it does
// not load. The pointer is valid while it is held on the stack.
ASprite* loadSprite(int32_t packConstant, int32_t index) {
  const int32_t count = openPack(packConstant);
  // The seek rejects empty and unreadable entries before the sprite loader sees them. The sprite's
  // pack stays open afterwards, so a caller in the middle of another pack must reopen its own.
  if (count < 0 || index < 0 || index >= count || ResourcePack::seekPackEntry(index) <= 0) return nullptr;
  ASprite* s = SpriteLoading::loadSpriteSimple(index);
  // A sprite without frames counts as not loaded. Callers rely on this: the font check asks for
  // the modules of frame 0 without testing that there is one.
  if (!s || s->getFrameCount() <= 0) return nullptr;
  return s;
}

// The UI fonts of these entries with the character map installed, in an
// array (a native container would hide them from the collector); null when
// one does not load.
ObjectArray* loadFonts(int32_t uiPack, const std::vector<int32_t>& entries, int32_t mapEntry) {
  ObjectArray* fonts = ObjectArray::newArray(static_cast<int32_t>(entries.size()));
  for (size_t k = 0; k < entries.size(); ++k) {
    ASprite* f = loadSprite(uiPack, entries[k]);
    if (!f) return nullptr;
    ObjectArray::set(fonts, static_cast<int32_t>(k), f);
  }
  // Makes the UI pack the open one for the map whatever the loop did, even when the list of
  // entries is empty and no sprite was loaded.
  openPack(uiPack);
  Object* map = ResourcePack::readPackArray(mapEntry);
  // The class is tested here because the next line casts the object to a ShortArray without a
  // further check.
  if (!map || map->classId() != cid::ShortArray) return nullptr;
  // All the fonts are given the same map object, so one character stands for the same frame number
  // in each of them.
  for (size_t k = 0; k < entries.size(); ++k) font(fonts, k)->setCharMap(static_cast<ShortArray*>(map));
  return fonts;
}

// Loads every non-empty entry of the text file as a text pack; the
// entries loaded.
std::vector<int32_t> loadTexts(int32_t textFile) {
  std::vector<int32_t> loaded;
  // When the pack does not open, the count is -1, the loop does not run and the result is empty.
  // That is no error here.
  const int32_t count = openPack(textFile);
  for (int32_t e = 0; e < count && e < TextPack::kSlots; ++e) {
    // loadTextPack is given the file by name, so the loop does not count on which pack is open
    // after it and opens the text file again before each seek.
    openPack(textFile);
    if (ResourcePack::seekPackEntry(e) <= 0) continue;
    TextPack::loadTextPack(DemoRuntime::constant(textFile), e);
    loaded.push_back(e);
  }
  return loaded;
}

// ---- the needs -------------------------------------------------------------------------------

struct Need {
  std::string file;
  int line = 0;
  std::vector<std::string> what;  // the words before "by"
  std::string text;               // the line's words before "by", as written
  std::string routines;
};

// Reads the .txt files of the folder into one list. The line 'constant 12 is "a b" by Foo' becomes
// the words constant, 12, is and a b, with Foo as the routines. A malformed line throws Error with
// its file and number, so nothing is checked against a list that was read only in part.
std::vector<Need> readNeeds(const std::string& folder) {
  std::vector<fs::path> files;
  std::error_code ec;
  // With the error code given, a folder that cannot be opened yields an empty range instead of an
  // exception. The test after the loop turns it into an Error with the folder's name.
  for (const fs::directory_entry& e : fs::directory_iterator(folder, ec)) {
    if (e.is_regular_file() && e.path().extension() == ".txt") files.push_back(e.path());
  }
  if (ec) throw Error("cannot read " + folder + ": " + ec.message());
  // A directory is walked in no particular order. Sorting keeps the failures in the same order
  // from run to run and from machine to machine.
  std::sort(files.begin(), files.end());
  std::vector<Need> needs;
  for (const fs::path& f : files) {
    const std::vector<uint8_t> bytes = readFile(f.string());
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
      // A comment within a line starts at a blank followed by #, so a # in the middle of a word
      // stays. The cut is made before quotes are looked at, and so is the split at the first " by
      // " below.
      if (size_t hash = line.find(" #"); hash != std::string::npos) line.resize(hash);
      if (line.empty() || line[0] == '#') continue;
      Need need{f.filename().string(), n, {}, {}, {}};
      const size_t by = line.find(" by ");
      if (by == std::string::npos) throw Error(need.file + " line " + std::to_string(n) + ": no \"by ROUTINE\"");
      need.text = line.substr(0, by);
      need.routines = line.substr(by + 4);
      while (!need.routines.empty() && need.routines.back() == ' ') need.routines.pop_back();
      // Words, a quoted text being one word (without its quotes).
      for (size_t i = 0; i < need.text.size();) {
        if (need.text[i] == ' ') {
          ++i;
        } else if (need.text[i] == '"') {
          // Two quotes in a row give an empty word, which is how a line can name the empty text.
          const size_t end = need.text.find('"', i + 1);
          if (end == std::string::npos) throw Error(need.file + " line " + std::to_string(n) + ": an open quote");
          need.what.push_back(need.text.substr(i + 1, end - i - 1));
          i = end + 1;
        } else {
          // The last word has no blank after it: find then gives npos, which min brings down to
          // the end of the text.
          const size_t end = std::min(need.text.find(' ', i), need.text.size());
          need.what.push_back(need.text.substr(i, end - i));
          i = end;
        }
      }
      while (!need.text.empty() && need.text.back() == ' ') need.text.pop_back();
      // Every Need returned has at least one word. Checker::run counts on that when it takes the
      // first word without a check.
      if (need.what.empty()) throw Error(need.file + " line " + std::to_string(n) + ": nothing is needed");
      needs.push_back(std::move(need));
    }
  }
  return needs;
}

// Word i as a decimal number, which must fill the whole word: "12x" is refused. The Error thrown
// here is caught in Checker::run and reported as a line that does not read, so the remaining lines
// are still checked.
int32_t num(const Need& n, size_t i) {
  if (i >= n.what.size()) throw Error("too few words");
  const std::string& w = n.what[i];
  char* end = nullptr;
  const long v = std::strtol(w.c_str(), &end, 10);
  // The test for an empty word is needed because strtol reads nothing from it and leaves the end
  // pointer on the terminator, which would look like a valid 0.
  if (w.empty() || *end != '\0') throw Error("\"" + w + "\" is not a number");
  return static_cast<int32_t>(v);
}

std::pair<int32_t, int32_t> range(const Need& n, size_t i) {
  if (i >= n.what.size()) throw Error("too few words");
  const std::string& w = n.what[i];
  // The search starts at the second character, so that a leading minus is a sign and not the dash
  // of a range. "7" gives 7 to 7, "3-7" gives 3 to 7, "-2" gives -2 to -2 and "-2-5" gives -2 to
  // 5.
  const size_t dash = w.find('-', 1);
  if (dash == std::string::npos) return {num(n, i), num(n, i)};
  return {std::atoi(w.substr(0, dash).c_str()), std::atoi(w.substr(dash + 1).c_str())};
}

// Options after the fixed words: "frames 3", "ends", ...
std::map<std::string, int32_t> options(const Need& n, size_t from) {
  // A word followed by one that starts with a digit or a minus takes it as its value, and any
  // other word gets 1. "frames 3 ends" gives frames = 3 and ends = 1. When a word is repeated, the
  // last one counts.
  std::map<std::string, int32_t> o;
  for (size_t i = from; i < n.what.size(); ++i) {
    const std::string& w = n.what[i];
    if (i + 1 < n.what.size() && !n.what[i + 1].empty() &&
        (std::isdigit(static_cast<unsigned char>(n.what[i + 1][0])) || n.what[i + 1][0] == '-')) {
      o[w] = num(n, i + 1);
      ++i;
    } else {
      o[w] = 1;
    }
  }
  return o;
}

std::string lower(std::string s) {
  // tolower is undefined for negative values, and char may be signed. Going through unsigned char
  // keeps bytes above 127 within its range.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The player that a content type picks: the first listed type that begins
// with it, ignoring case ("" for none).
std::string playerOf(const std::string& type) {
  static const char* kTypes[] = {"audio/x-wav", "audio/ogg", "audio/midi", "audio/amr"};
  if (type.empty()) return "";
  for (const char* t : kTypes) {
    // rfind with position 0 tests only the beginning. The listed type must begin with the given
    // one, not the other way round: "audio/m" picks audio/midi, "AUDIO/" picks audio/x-wav as the
    // first match, and "audio/midi;x" picks none.
    if (lower(std::string(t)).rfind(lower(type), 0) == 0) return t;
  }
  return "";
}

// Tells a sound's format from its opening bytes. It answers with the same strings as playerOf, so
// that what the data is and what the content type picks can be compared directly.
std::string formatOf(const std::vector<uint8_t>& b) {
  auto starts = [&](const char* m) {
    const size_t n = std::strlen(m);
    // The length is tested first, so data shorter than the mark is never read past its end.
    return b.size() >= n && std::equal(m, m + n, b.begin());
  };
  if (starts("RIFF")) return "audio/x-wav";
  if (starts("OggS")) return "audio/ogg";
  if (starts("MThd")) return "audio/midi";
  if (starts("#!AMR")) return "audio/amr";
  return "";
}

// One kind of need: "" when the line holds, else why not.
using Check = std::function<std::string(const Need&)>;

// Maps the first word of a need to the method that checks it. The methods look at the engine
// through its static state, and the two flags at the end record what this checker has already
// loaded into that state. A Checker therefore belongs to one running DemoRuntime and must not
// outlive it.
class Checker {
 public:
  // The lambdas hold this, so a copied or moved Checker would still call into the object it came
  // from. check() keeps a single one in place.
  Checker() {
    checks_["constant"] = [this](const Need& n) { return constant(n); };
    checks_["entry"] = [this](const Need& n) { return entry(n); };
    checks_["text"] = [this](const Need& n) { return text(n); };
    checks_["sounds"] = [this](const Need& n) { return sounds(n); };
    checks_["sound"] = [this](const Need& n) { return sound(n); };
    checks_["anim"] = [this](const Need& n) { return anim(n); };
    checks_["frame"] = [this](const Need& n) { return frame(n); };
    checks_["palettes"] = [this](const Need& n) { return palettes(n); };
    checks_["level"] = [this](const Need& n) { return level(n); };
    checks_["objects"] = [this](const Need& n) { return objects(n); };
    checks_["glyphs"] = [this](const Need& n) { return glyphs(n); };
    checks_["promo"] = [this](const Need& n) { return promo(n); };
  }

  // "" when the need holds, else why not. A reader that raised an exception
  // (a PNG that does not decode) leaves it pending: it is dropped, so that
  // it cannot fail the next line.
  std::string run(const Need& n) {
    auto it = checks_.find(n.what[0]);
    if (it == checks_.end()) return "unknown need \"" + n.what[0] + "\"";
    std::string why;
    try {
      why = it->second(n);
    } catch (const Error& e) {
      why = std::string("the line does not read: ") + e.what();
    }
    Application::setPendingException(nullptr);
    return why;
  }

 private:
  // Word 1 is the constant's number, word 2 the kind of test and the words from 3 on its operands.
  // The constant must exist whatever the kind, and an empty one still counts as existing.
  std::string constant(const Need& n) {
    const int32_t c = num(n, 1);
    const std::optional<std::string> v = constantText(c);
    if (!v) return "constants.bin has no constant " + std::to_string(c);
    const std::string& kind = n.what.at(2);
    const std::string shown = "\"" + *v + "\"";
    if (kind == "is") return *v == n.what.at(3) ? "" : "it is " + shown + ", not \"" + n.what.at(3) + "\"";
    if (kind == "nonempty") return v->empty() ? "it is empty" : "";
    if (kind == "length") return static_cast<int32_t>(v->size()) == num(n, 3) ? "" : shown + " is not " + n.what[3] + " characters";
    if (kind == "blank") {
      // At least one character and nothing but spaces. The test for emptiness is needed because
      // the search finds no other character in an empty string either.
      return !v->empty() && v->find_first_not_of(' ') == std::string::npos ? "" : shown + " is not a blank";
    }
    if (kind == "not-inside") {
      if (v->empty()) return "it is empty, and a missing property is inside anything";
      // Case is ignored on both sides: a constant "Foo" fails against the text "xfooy".
      return lower(n.what.at(3)).find(lower(*v)) == std::string::npos ? "" : shown + " is inside \"" + n.what[3] + "\"";
    }
    if (kind == "file" || kind == "png") {
      java_io_InputStream* in = ResourcePack::openStream(DemoRuntime::constant(c));
      if (!in) return "the archive has no file " + shown;
      if (kind == "png" && !Image::createImage(DemoRuntime::constant(c))) return shown + " is not a PNG the game decodes";
      return "";
    }
    if (kind == "pack") {
      const int32_t count = openPack(c);
      if (count < 0) return shown + " is not a resource pack in the archive";
      // The number is a minimum, so a pack with more entries than the line asks for passes.
      return count >= num(n, 3) ? "" : shown + " has " + std::to_string(count) + " entries, not " + n.what[3];
    }
    if (kind == "strings") {
      // The list file, loaded as the game loads it, holds K strings or more.
      ResourcePack::loadStringList(DemoRuntime::constant(c));
      const int32_t k = num(n, 3);
      // List strings count from 0, so a list of 5 is tested by asking for string 4. Null and the
      // object of constant 1 both count as "no such string". The second is compared by pointer,
      // not by text.
      String* last = ResourcePack::getListString(k - 1);
      return last && last != DemoRuntime::constant(1) ? "" : shown + " is not a list of " + n.what[3] + " strings";
    }
    if (kind == "separator") return *v == "/" || *v == "\\" ? "" : shown + " is not a folder separator";
    if (kind == "store-name") {
      try {
        RecordStoreFileNames names{constantText(num(n, 3)).value_or(""), constantText(num(n, 4)).value_or(""),
                                   constantText(num(n, 5)).value_or("")};
        // Called only to see whether it throws, and the name it makes is dropped. A constant that
        // is missing goes in as an empty part.
        recordFileName(names, *v, 1);
      } catch (const Error& e) {
        return std::string("the record store's files cannot be named: ") + e.what();
      }
      return "";
    }
    if (kind == "picks") {
      // The word type1 stands for whatever format the sound pack's type-1 entries really have, so
      // the same line can serve a data set built with --type1 amr and one built without.
      const std::string want = n.what.at(3) == "type1" ? typeOneFormat() : n.what.at(3);
      const std::string got = playerOf(*v);
      return got == want ? "" : shown + " picks the " + (got.empty() ? "silent" : got) + " player, not " + want;
    }
    if (kind == "holds") {
      java_io_InputStream* in = ResourcePack::openStream(DemoRuntime::constant(c));
      if (!in) return "the archive has no file " + shown;
      std::vector<uint8_t> head;
      // Eight bytes are enough, as the longest mark that formatOf looks for has five. A shorter
      // file just ends the loop early.
      for (int i = 0; i < 8; ++i) {
        const int32_t b = ResourcePack::readByte(in);
        if (b < 0) break;
        head.push_back(static_cast<uint8_t>(b));
      }
      // Word 3 is the number of the constant that holds the content type. The player it picks must
      // be the one for the format of the file's bytes.
      const std::string want = playerOf(constantText(num(n, 3)).value_or(""));
      return formatOf(head) == want ? "" : shown + " does not hold " + want + " data";
    }
    return "unknown constant need \"" + kind + "\"";
  }

  // The format of the sound pack's type-1 entries (constant 0 names it).
  std::string typeOneFormat() {
    // Looks at the first type-1 entry that has data and takes its format for all of them. With no
    // such entry, or no pack at all (count -1), the answer is audio/midi.
    const int32_t count = openPack(0);
    for (int32_t i = 0; i < count; ++i) {
      const Entry e = readEntry(0, i);
      if (e.size > 0 && e.type == 1) return formatOf(e.bytes);
    }
    return "audio/midi";
  }

  // entry P E[-F] KIND ...: each entry of the range.
  std::string entry(const Need& n) {
    // Stops at the first entry that fails, so a line reports one reason even when several entries
    // of its range are wrong.
    const auto [first, last] = range(n, 2);
    for (int32_t i = first; i <= last; ++i) {
      const std::string why = entryAt(n, i);
      if (!why.empty()) return why;
    }
    return "";
  }

  // The tests run from the general to the particular: there, readable, not empty, then the kind's
  // own. The kinds below may therefore take the first byte of the payload without asking whether
  // there is one.
  std::string entryAt(const Need& n, int32_t i) {
    const int32_t p = num(n, 1);
    const std::string& kind = n.what.at(3);
    const Entry e = readEntry(p, i);
    const std::string where = "entry " + std::to_string(i) + " of " + constantText(p).value_or("?");
    if (!e.present) return where + " does not exist";
    if (e.size < 0) return where + " cannot be read";
    if (e.size == 0) return where + " is empty";
    const std::map<std::string, int32_t> o = options(n, 4);
    if (kind == "bytes") return "";
    if (kind == "png") {
      // The decoder takes a runtime array and the payload is held as native bytes, so it is copied
      // back into one first.
      ByteArray* b = ByteArray::newArray(static_cast<int32_t>(e.bytes.size()));
      std::copy(e.bytes.begin(), e.bytes.end(), reinterpret_cast<uint8_t*>(b->elements()));
      return Image::createImage(b, 0, b->length) ? "" : where + " is not a PNG the game decodes";
    }
    if (kind == "charmap") {
      openPack(p);
      Object* map = ResourcePack::readPackArray(i);
      // loadFonts applies the same test before it casts the map, so a map that passes here is one
      // it accepts.
      return map && map->classId() == cid::ShortArray ? "" : where + " is not a typed array of shorts";
    }
    if (kind == "ints") {
      openPack(p);
      Object* a = ResourcePack::readPackArray(i);
      if (!a || a->classId() != cid::IntArray) return where + " is not a typed array of ints";
      return static_cast<IntArray*>(a)->length >= o.at("count") ? "" : where + " is too short";
    }
    if (kind == "text") {
      // The first byte of a text pack is the slot it fills, and it has to equal the entry's own
      // number. A TextId carries the slot in its upper bits, so a pack with another number there
      // would answer to other ids.
      if (e.bytes[0] != i) {
        return where + " is the text pack of slot " + std::to_string(e.bytes[0]) +
               ": its TextIds would be those of slot " + std::to_string(e.bytes[0]);
      }
      ensureTexts();
      return textCount(i) > 0 ? "" : where + " is not a text pack the game loads";
    }
    if (kind == "mapping") {
      // A pair is two 16-bit numbers, so the payload must be a multiple of 4 bytes.
      if (e.bytes.size() % 4 != 0) return where + " is not a list of (source, target) module pairs";
      // Words 4 and 5 name the pack and the entry of the sprite. Opening that pack does no harm to
      // the mapping, whose bytes were already copied out.
      ASprite* s = loadSprite(num(n, 4), num(n, 5));
      if (!s) return "the sprite the mapping is for does not load";
      for (size_t k = 0; k < e.bytes.size(); k += 2) {
        // Low byte first: the bytes 5 and 1 give 5 + 256 = 261. The step of 2 takes source and
        // target in turn, so both are held against the sprite's module count.
        const int32_t m = e.bytes[k] | e.bytes[k + 1] << 8;
        if (m >= s->moduleCount) return where + " names module " + std::to_string(m) + ", the sprite has " + std::to_string(s->moduleCount);
      }
      return "";
    }
    if (kind == "sprite" || kind == "font") {
      ASprite* s = loadSprite(p, i);
      if (!s) return where + " is not a sprite the game loads";
      if (kind == "font" && s->getFModuleCount(0) < 3) return where + ": frame 0 has fewer than 3 metric frame modules";
      // The numbers for frames, anims and modules are minimums, and each is tested only when the
      // line names it.
      if (o.count("frames") && s->getFrameCount() < o.at("frames")) return where + " has " + std::to_string(s->getFrameCount()) + " frames, not " + std::to_string(o.at("frames"));
      if (o.count("anims") && s->getAnimCount() < o.at("anims")) return where + " has " + std::to_string(s->getAnimCount()) + " animations, not " + std::to_string(o.at("anims"));
      if (o.count("modules") && s->moduleCount < o.at("modules")) return where + " has " + std::to_string(s->moduleCount) + " modules, not " + std::to_string(o.at("modules"));
      return "";
    }
    return "unknown entry need \"" + kind + "\"";
  }

  std::string text(const Need& n) {
    ensureTexts();
    const auto [first, last] = range(n, 1);
    // An id is slot * 1024 + index: 3077 is slot 3, index 5. A range may run across the end of a
    // slot, but every id in it must then exist.
    for (int32_t id = first; id <= last; ++id) {
      if (!TextPack::getString(id)) {
        return "text " + std::to_string(id) + " (slot " + std::to_string(id >> 10) + ", index " + std::to_string(id & 1023) + ") is missing or empty";
      }
    }
    return "";
  }

  void ensureTexts() {
    // Loads the texts on first use for all the checks that need them. The flag is set whether or
    // not anything loaded, so a missing text file is tried once and each line that depends on it
    // then fails on its own.
    if (!textsLoaded_) loadTexts(186);
    textsLoaded_ = true;
  }

  std::string sounds(const Need& n) {
    const int32_t p = num(n, 1), count = num(n, 2);
    const int32_t have = openPack(p);
    if (have < count) return "the sound pack has " + std::to_string(std::max(have, 0)) + " entries, not " + std::to_string(count);
    for (int32_t i = 0; i < count; ++i) {
      const Entry e = readEntry(p, i);
      const std::string slot = "sound " + std::to_string(i);
      if (e.size <= 0) return slot + " is empty: its type would be the last entry's, and the player gets no data";
      if (e.type > 1) return slot + " has type " + std::to_string(e.type) + ": the bulk load stops at it";
      // Type 0 entries are played under the content type in constant 2 and type 1 entries under
      // the one in constant 3. The data must be what that player reads.
      const std::string want = e.type == 0 ? playerOf(constantText(2).value_or("")) : playerOf(constantText(3).value_or(""));
      if (formatOf(e.bytes) != want) return slot + " (type " + std::to_string(e.type) + ") does not hold " + want + " data";
      media::wav::Header h;
      // A WAV needs more than its opening mark: the header has to parse and some samples must
      // follow. The header is looked at only after it has parsed, since it is not filled in
      // before.
      if (want == "audio/x-wav" && (!media::wav::parseHeader(e.bytes.data(), e.bytes.size(), &h) || h.pcmLength == 0)) {
        return slot + " is not a WAV file the player reads";
      }
    }
    return "";
  }

  std::string sound(const Need& n) {
    // The entry is named by words 1 and 2 and the expected type is word 4. Word 3 only makes the
    // line readable and is not looked at.
    const Entry e = readEntry(num(n, 1), num(n, 2));
    if (e.size <= 0) return "the sound is missing or empty";
    return e.type == num(n, 4) ? "" : "it has type " + std::to_string(e.type) + ", not " + n.what[4];
  }

  std::string anim(const Need& n) {
    const int32_t p = num(n, 1), i = num(n, 2);
    const auto [first, last] = range(n, 3);
    // The options that count here are frames (a minimum), ends, rect0 and rect1. Those that ask
    // about single frames must hold for every frame of every animation in the range.
    const std::map<std::string, int32_t> o = options(n, 4);
    ASprite* s = loadSprite(p, i);
    if (!s) return "sprite " + std::to_string(i) + " does not load";
    for (int32_t a = first; a <= last; ++a) {
      const std::string what = "animation " + std::to_string(a);
      if (a >= s->getAnimCount()) return what + " does not exist (the sprite has " + std::to_string(s->getAnimCount()) + ")";
      const int32_t frames = s->getAFrameCount(a);
      // An animation must have at least one frame even when the line does not ask for any, or the
      // loop below would pass it without looking at anything.
      if (frames < std::max(1, o.count("frames") ? o.at("frames") : 1)) {
        return what + " has " + std::to_string(frames) + " frames, not " + std::to_string(o.count("frames") ? o.at("frames") : 1);
      }
      for (int32_t k = 0; k < frames; ++k) {
        const std::string at = what + " frame " + std::to_string(k);
        if (o.count("ends") && s->getAFrameTime(a, k) == 0) return at + " has time 0: it holds for ever and the animation never ends";
        // Rectangles belong to the sprite's frames, not to the animation's steps, so the step is
        // translated to its sprite frame first.
        const int32_t f = s->getAnimFrame(a, k);
        // Rectangle 0 is the collision box, rectangle 1 the attack box.
        for (int32_t r : {0, 1}) {
          if (!o.count("rect" + std::to_string(r))) continue;
          int32_t rect[4];
          // The rectangle is read only after frameRect has filled it. A width or height of 0 fails
          // just as a missing rectangle does.
          if (!s->frameRect(f, r, rect, 0) || rect[2] <= 0 || rect[3] <= 0) {
            return at + " (sprite frame " + std::to_string(f) + ") has no rectangle " + std::to_string(r) +
                   ": its box is a point and meets nothing";
          }
        }
      }
    }
    return "";
  }

  std::string frame(const Need& n) {
    ASprite* s = loadSprite(num(n, 1), num(n, 2));
    if (!s) return "the sprite does not load";
    const int32_t f = num(n, 3);
    // Frames count from 0, so frame 5 needs a sprite with at least 6.
    return f < s->getFrameCount() ? "" : "frame " + std::to_string(f) + " does not exist (the sprite has " + std::to_string(s->getFrameCount()) + ")";
  }

  std::string palettes(const Need& n) {
    ASprite* s = loadSprite(num(n, 1), num(n, 2));
    if (!s) return "the sprite does not load";
    return s->paletteCount >= num(n, 3) ? "" : "it has " + std::to_string(s->paletteCount) + " palettes, not " + n.what[3];
  }

  std::string level(const Need& n) {
    const int32_t p = num(n, 1);
    const std::string& kind = n.what.at(2);
    const int32_t count = openPack(p);
    // The entries of a level pack as used here: 0 the objects, 1 the cut-scenes, 2 to 10 three
    // tile layers of three entries each, 11 the map size and 12 the collision map. This makes 13,
    // and the count is tested before any of them is read.
    if (count < 13) return "the level pack has " + std::to_string(std::max(count, 0)) + " entries, not 13";
    if (kind == "cutscenes") {
      const Entry e = readEntry(p, 1);
      return e.size > 0 ? "" : "entry 1 (the cut-scenes) is empty: the parser reads its first byte";
    }
    const Entry size = readEntry(p, 11);
    if (size.bytes.size() < 4) return "entry 11 (the map size) is shorter than 4 bytes";
    // Width, then height, in tiles, each a signed 16-bit number with the low byte first. The cast
    // keeps the sign: two bytes of 255 give -1, which the tests below refuse, and not 65535.
    const int32_t w = static_cast<int16_t>(size.bytes[0] | size.bytes[1] << 8), h = static_cast<int16_t>(size.bytes[2] | size.bytes[3] << 8);
    const std::string dims = std::to_string(w) + " x " + std::to_string(h);
    if (kind == "map") {
      // 17 tiles are 816 pixels, 16 more than the 800 that are subtracted. 16 tiles are only 768.
      if (w < 17) return "the map is " + dims + " tiles: narrower than 17, so the parallax divides by levelWidth - 800 <= 0";
      // The widest map that passes has 682 tiles, 32736 pixels. With 683 it would be 32784, past
      // what a signed 16-bit number holds.
      if (int64_t{w} * kTile > 32767) return "the map is " + dims + " tiles: wider than 32767 pixels, so snapshot x wraps";
      if (h <= 0) return "the map is " + dims + " tiles";
      const Entry map = readEntry(p, 12);
      // The collision map has one byte for each tile. A missing or unreadable entry has size -1
      // and fails here too.
      if (map.size != w * h) return "entry 12 (the collision map) has " + std::to_string(map.size) + " bytes, not " + dims;
      return "";
    }
    if (kind == "layers") {
      // level P layers TILES E0 E1 E2: the three layers take the tilesets.
      TileLayer::initTileLayers(800, 480, kTile, kTile);
      for (int32_t k = 0; k < 3; ++k) {
        ASprite* tiles = loadSprite(num(n, 3), num(n, 4 + k));
        if (!tiles) return "tileset " + n.what[4 + k] + " does not load";
        // loadSprite has left the tilesets' pack open. Without this the three reads below would
        // take entries of that pack instead of the level's.
        openPack(p);
        // Layer k has its header, cells and flags in three entries in a row from 2 + 3k on: layer
        // 1 uses entries 5, 6 and 7.
        ByteArray* header = ResourcePack::readPackEntry(2 + 3 * k);
        ByteArray* cells = ResourcePack::readPackEntry(3 + 3 * k);
        ByteArray* flags = ResourcePack::readPackEntry(4 + 3 * k);
        if (!TileLayer::createLayer(k, header, cells, flags, tiles, -1, 16, 0, 0)) {
          return "tile layer " + std::to_string(k) + " (entries " + std::to_string(2 + 3 * k) + "-" + std::to_string(4 + 3 * k) + ") is refused";
        }
      }
      return "";
    }
    return "unknown level need \"" + kind + "\"";
  }

  std::string objects(const Need& n) {
    const int32_t p = num(n, 1);
    const std::string& kind = n.what.at(2);
    const Entry e = readEntry(p, 0);
    if (!e.present) return "the level pack has no entry 0";
    if (kind == "records") {
      // Every record as the game's reader takes it (the spawner refuses the rest).
      levelobjects::Record r;
      // Each read returns where the next record starts and leaves its verdict in r. The walk ends
      // at the first record that is refused, and an empty list holds no records and passes.
      for (size_t at = 0, k = 0; at < e.bytes.size(); ++k) {
        at = levelobjects::read(e.bytes.data(), e.bytes.size(), at, &r);
        if (!r.taken()) return "record " + std::to_string(k) + ": " + levelobjects::describe(r);
      }
      return "";
    }
    // The other kinds ask about the meaning of the records, not their form, so they use the kit's
    // own decoder, which gives all of them at once.
    const std::vector<ObjectRecord> records = decodeObjectList(e.bytes);
    auto at = [](size_t k, const ObjectRecord& r) {
      return "record " + std::to_string(k) + " (type " + (r.params.empty() ? std::string("?") : std::to_string(r.params[0])) + ")";
    };
    for (size_t k = 0; k < records.size(); ++k) {
      const ObjectRecord& r = records[k];
      const int32_t type = r.params.empty() ? -1 : r.params[0];
      if (kind == "types") {
        // The type table's types (and the path objects, which make paths).
        if (r.params.empty()) return at(k, r) + " has no type";
        // Path objects are let through before the type table is asked, since they are not held to
        // having an entry or a sprite slot there.
        const bool path = type == actortypes::kPathStart || type == actortypes::kPathPoint;
        if (!path && !actortypes::isKnownType(type)) return at(k, r) + ": no actor type of the type table";
        // This test must stay behind the one for a known type, because the type is used as the
        // index into the slot table.
        if (!path && actortypes::kSpriteSlots[type] == actortypes::kBadSlot) return at(k, r) + ": its type has no sprite slot";
      }
      if (kind == "no-type") {
        if (r.params.empty()) return at(k, r) + " has no type";
        if (type < 0) return at(k, r) + ": a negative type has no sprite slot";
        // The words from 3 on are the forbidden types, as many as the line lists.
        for (size_t j = 3; j < n.what.size(); ++j)
          if (type == num(n, j)) return at(k, r) + ": type " + n.what[j] + " would take sprite slot -2";
      }
    }
    if (kind == "has") {
      // One matching record is enough, unlike in the kinds above, which every record has to pass.
      // The type is word 3, and the options anim and n narrow the match.
      const int32_t type = num(n, 3);
      const std::map<std::string, int32_t> o = options(n, 4);
      for (const ObjectRecord& r : records) {
        if (r.params.empty() || r.params[0] != type) continue;
        // Parameter 5 is the object's animation. A record with fewer than six parameters has none
        // and cannot match when one is asked for.
        if (o.count("anim") && (r.params.size() < 6 || r.params[5] != o.at("anim"))) continue;
        if (o.count("n") && static_cast<int32_t>(r.params.size()) < o.at("n")) continue;
        return "";
      }
      return "no object of type " + n.what[3] + (o.count("anim") ? " in animation " + std::to_string(o.at("anim")) : "") +
             (o.count("n") ? " with " + std::to_string(o.at("n")) + " parameters" : "");
    }
    return "";
  }

  // glyphs UIPACK MAP F1 F2 F3: every text of the text file, drawn in each font,
  // finds a glyph for each character (never frame 1, the missing-glyph box).
  std::string glyphs(const Need& n) {
    ensureTexts();
    std::vector<int32_t> entries;
    // The words from 3 on are the pack entries of the fonts, as many as the line lists. The map's
    // entry is word 2.
    for (size_t k = 3; k < n.what.size(); ++k) entries.push_back(num(n, k));
    ObjectArray* fonts = loadFonts(num(n, 1), entries, num(n, 2));
    if (!fonts) return "the fonts or their character map do not load";
    for (int32_t slot = 0; slot < TextPack::kSlots; ++slot) {
      for (int32_t index = 0; index < textCount(slot); ++index) {
        String* s = TextPack::getStringInSlot(slot, index);
        if (!s) continue;
        for (int32_t u = 0; u < s->length(); ++u) {
          const uint16_t c = s->charAt(u);
          // These three characters start a code that takes the next character with it, and neither
          // is looked up as a glyph. In A, backslash, 3, B only A and B are looked up. The loop's
          // own step then moves past the second one.
          if (c == '\\' || c == 1 || c == 2) {
            ++u;
            continue;
          }
          // Control characters and the space are not held to having a glyph.
          if (c < 32 || c == ' ') continue;
          for (size_t f = 0; f < entries.size(); ++f) {
            if (font(fonts, f)->getCharFrame(c) <= 1) {
              return "text " + std::to_string(slot << 10 | index) + " has '" + std::string(1, static_cast<char>(c)) +
                     "', which font " + std::to_string(entries[f]) + " draws as the missing-glyph box";
            }
          }
        }
      }
    }
    return "";
  }

  // promo available N: the promotion file (constant 7), set up by the
  // screen's own reader on the archive's app.jad, has N pages or more.
  // promo loads S: every load step of text set S finds what it reads: the
  // texts, the space glyph, the three strips, the 14 interface images and an
  // image for every available page.
  std::string promo(const Need& n) {
    // Both forms have exactly three words. Testing that once makes words 1 and 2 safe to use
    // below.
    if (n.what.size() != 3) return "promo takes available N or loads S";
    // The set-up runs once for all promo lines, and its order matters: the screen's statics first,
    // then the midlet object, then the resources that are read with both in place.
    if (!promoSetUp_) {
      PromoHub::staticInit();
      PromoHub::midlet = newObject<javax_microedition_midlet_MIDlet>();
      PromoHub::setupResources();
      promoSetUp_ = true;
    }
    if (!PromoHub::dataReady) return "no page is available";
    if (n.what[1] == "available") {
      const int32_t have = PromoHub::availableCount;
      return have >= num(n, 2) ? "" : "only " + std::to_string(have) + " pages are available";
    }
    if (n.what[1] != "loads") return "promo takes available N or loads S";
    PromoHub::textSetIndex = num(n, 2);
    // Runs all the load steps one after the other, from -1 to 9, or to 10 when there is an extra
    // slot. The text set is chosen before the first of them.
    for (int32_t step = -1; step <= (PromoHub::hasExtraSlot ? 10 : 9); ++step) PromoHub::loadStep(step);
    // An array that was never made, one that is too short and an empty place in it all count as
    // the same failure.
    auto missing = [](ObjectArray* a, int32_t i) {
      return !a || i >= a->length || !ObjectArray::get(a, i);
    };
    ObjectArray* texts = PromoHub::texts;
    if (!texts || texts->length == 0) return "the text set does not load";
    if (PromoHub::lineHeight <= 0) return "the font has no space glyph";
    for (int32_t k = 0; k < 3; ++k)
      if (missing(PromoHub::glyphStrips, k)) return "glyph strip " + std::to_string(k) + " does not load";
    for (int32_t i = 0; i < 14; ++i)
      if (missing(PromoHub::interfaceImages, i)) return "interface image " + std::to_string(i) + " does not load";
    // A slot that is not available may lack its image, so only the available ones are tested.
    for (int32_t s = 0; s < PromoHub::slotCount; ++s)
      if (BoolArray::get(PromoHub::slotAvailable, s) && missing(PromoHub::pageImages, s))
        return "the page of slot " + std::to_string(s) + " has no image";
    PromoHub::unloadResources(true);
    return "";
  }

  std::map<std::string, Check> checks_;
  bool promoSetUp_ = false;
  bool textsLoaded_ = false;
};

// The archive is looked for and the needs are read before the runtime starts, so a wrong path or a
// malformed line is reported without one. Then every need is run, and a failure does not stop the
// rest. The result is 0 only when all of them hold.
int check(const std::string& root, const std::string& needsFolder) {
  if (!fs::is_regular_file(archivePathIn(root))) {
    std::fprintf(stderr, "kmkit: demo check: no archive %s\n", archivePathIn(root).c_str());
    return kExitFailed;
  }
  const std::vector<Need> needs = readNeeds(needsFolder);
  int failures = 0;
  {
    declarePromoReferenceWords();
    DemoRuntime runtime(root);
    Checker checker;
    for (const Need& n : needs) {
      const std::string why = checker.run(n);
      if (why.empty()) continue;
      ++failures;
      std::fprintf(runtime.out(), "kmkit: demo check: %s line %d: %s: %s (needed by %s)\n", n.file.c_str(), n.line,
                   n.text.c_str(), why.c_str(), n.routines.c_str());
    }
    // Closed before the summary, so that the summary is the last thing printed. out() still works
    // then, and it is flushed while the runtime object and its log exist.
    runtime.close();
    std::fprintf(runtime.out(), "kmkit: demo check: %zu needs, %d not met\n", needs.size(), failures);
    std::fflush(runtime.out());
  }
  return failures ? kExitFailed : 0;
}

// ---- build ------------------------------------------------------------------------------------

int build(const std::vector<std::string>& args) {
  // args[0] is the word build itself, so the plain form has three words and the one with the
  // option five. Any other count or spelling is a usage error.
  if (args.size() != 3 && !(args.size() == 5 && args[3] == "--type1" && args[4] == "amr")) {
    return usage("build needs SRC and DATAROOT, and takes --type1 amr");
  }
  DemoOptions options;
  // Five words got past the test above only as --type1 amr, so the count alone tells whether it
  // was given.
  options.type1Amr = args.size() == 5;
  // From here on it is a straight line: the sources are loaded, laid out as the archive's files,
  // joined into bytes and installed under the data root. No runtime is started, so the message can
  // go to stdout directly.
  const DemoSet set = loadDemoSet(args[1], options);
  const std::vector<ArchiveFile> files = demoArchiveFiles(set);
  const std::vector<uint8_t> bytes = buildArchive(files);
  const std::string path = installArchive(args[2], bytes);
  std::printf("kmkit: wrote %s: %zu files, %zu bytes\n", path.c_str(), files.size(), bytes.size());
  return 0;
}

// ---- preview ------------------------------------------------------------------------------

void savePng(Image* image, const std::string& path) {
  ArgbImage out;
  out.width = image->getWidth();
  out.height = image->getHeight();
  // One row is read at a time into the same small array, so the runtime's heap never has to hold a
  // second copy of a large sheet. The pixels gather in a native vector.
  IntArray* row = IntArray::newArray(out.width);
  for (int32_t y = 0; y < out.height; ++y) {
    image->getRGB(row, 0, out.width, 0, y, out.width, 1);
    const int32_t* p = row->elements();
    out.pixels.insert(out.pixels.end(), p, p + out.width);
  }
  // Forces every pixel opaque, whatever its top byte held, so the sheets look the same in every
  // viewer.
  for (uint32_t& px : out.pixels) px |= 0xFF000000u;
  writePng(path, out);
}

// Keep a Sheet in a local variable: the collector finds the two objects through the machine stack
// and would not see them in a native container.
struct Sheet {
  Image* image;
  Graphics* g;
};

Sheet newSheet(int32_t w, int32_t h, int32_t colour) {
  Image* image = Image::createImage(w, h);
  if (!image) throw Error("no memory for a " + std::to_string(w) + " x " + std::to_string(h) + " sheet");
  Graphics* g = image->getGraphics();
  g->setColor(colour);
  g->fillRect(0, 0, w, h);
  return {image, g};
}

void label(ASprite* font, Graphics* g, const std::string& text, int32_t x, int32_t y) {
  // Without a font the sheet is simply left unlabelled.
  if (font) font->drawString(g, String::fromCString(text.c_str()), nullptr, x, y, 0, true);
}

// One animation frame at (x, y) with rectangles 0 (green) and 1 (red) outlined.
void paintWithRects(ASprite* s, Graphics* g, int32_t a, int32_t k, int32_t x, int32_t y) {
  s->paintAFrame(g, a, k, x, y, 0, 0, 0);
  // The outlines go on after the frame so that they lie on top of it. They are looked up by sprite
  // frame, as rectangles belong to that and not to the animation's step.
  const int32_t f = s->getAnimFrame(a, k);
  const int32_t colours[2] = {0x20FF40, 0xFF3030};
  for (int32_t i = 0; i < 2; ++i) {
    int32_t r[4];
    if (!s->frameRect(f, i, r, 0) || (r[2] == 0 && r[3] == 0)) continue;
    g->setColor(colours[i]);
    // Rectangles are relative to the frame, so the step's own offset is added. drawRect covers one
    // pixel more than the width and height it gets, hence the - 1: a box 10 wide at 5 is drawn
    // with 9 and covers 5 to 14.
    g->drawRect(x + s->getAFrameX(a, k) + r[0], y + s->getAFrameY(a, k) + r[1], r[2] - 1, r[3] - 1);
  }
}

// Animation frame k of a at its painted bounds' centre in a cell, standing on
// the cell's floor (rectangles outlined).
void paintInCell(ASprite* s, Graphics* g, int32_t a, int32_t k, int32_t x, int32_t y, int32_t cw, int32_t ch) {
  IntArray* box = IntArray::newArray(4);
  // The bounds at position 0, 0, as left, top, right and bottom. They can be negative, and the
  // sums below take the left and top off again so that the painted picture lands where it is
  // wanted.
  s->getAFrameRect(box, a, k, 0, 0, 0);
  const int32_t* b = box->elements();
  // With a cell 150 wide and bounds from -20 to 30, the picture is 50 wide and px is x + 50 + 20,
  // which puts its left edge at x + 50, in the middle.
  const int32_t px = x + (cw - (b[2] - b[0])) / 2 - b[0];
  // The picture's bottom stands 12 pixels above the cell's. One taller than ch - 28 is held at y +
  // 16 instead, below the number, and runs off the bottom: in a cell 150 high a picture of 80
  // starts at y + 58, one of 140 at y + 16.
  const int32_t py = y + ch - 12 - std::min(b[3] - b[1], ch - 28) - b[1];
  paintWithRects(s, g, a, k, px, py);
}

// Every animation of a sprite, frame 0 of each in a grid cell with its number.
void animationSheet(ASprite* s, ASprite* font, const std::string& path, int32_t cellW, int32_t cellH) {
  const int32_t count = s->getAnimCount(), columns = 16;
  // Rounds up, so 17 animations take 2 rows. At least one row is kept, as a sprite without
  // animations would otherwise ask for a sheet of height 0.
  const int32_t rows = std::max(1, (count + columns - 1) / columns);
  Sheet sh = newSheet(columns * cellW, rows * cellH, 0x283040);
  for (int32_t a = 0; a < count; ++a) {
    const int32_t x = (a % columns) * cellW, y = (a / columns) * cellH;
    // The clip keeps a large picture or its outlines from running into the neighbouring cells.
    sh.g->setClip(x, y, cellW, cellH);
    sh.g->setColor(0x343E52);
    sh.g->drawRect(x, y, cellW - 1, cellH - 1);
    if (s->getAFrameCount(a) > 0) paintInCell(s, sh.g, a, 0, x, y, cellW, cellH);
    label(font, sh.g, std::to_string(a), x + 3, y + 2);
  }
  sh.g->setClip(0, 0, sh.image->getWidth(), sh.image->getHeight());
  savePng(sh.image, path);
}

// Paints everything with the engine's own drawing into off-screen images and saves each as a PNG.
// What does not load is left out or leaves an empty cell. Only the UI fonts are required, since
// their first one labels the sheets.
int preview(const std::string& root, const std::string& outFolder) {
  fs::create_directories(outFolder);
  DemoRuntime runtime(root);
  ObjectArray* fonts = loadFonts(166, {1, 2, 3}, 0);
  if (!fonts) throw Error("the UI fonts do not load");
  ASprite* main = font(fonts, 0);
  std::vector<std::string> written;
  // Notes each path as it hands it out. The list is printed at the end, after the runtime has
  // closed.
  auto out = [&](const std::string& name) {
    written.push_back((fs::path(outFolder) / name).string());
    return written.back();
  };

  // The game sprites side by side: animation 0, frame 0 of each.
  {
    const int32_t count = std::max(openPack(178), 0), columns = 13, cw = 150, ch = 150;
    Sheet sh = newSheet(columns * cw, ((count + columns - 1) / columns) * ch, 0x283040);
    for (int32_t e = 0; e < count; ++e) {
      ASprite* s = loadSprite(178, e);
      const int32_t x = (e % columns) * cw, y = (e / columns) * ch;
      sh.g->setClip(x, y, cw, ch);
      sh.g->setColor(0x343E52);
      sh.g->drawRect(x, y, cw - 1, ch - 1);
      // A sprite that does not load or has no frames leaves an empty cell that still bears its
      // number, so the cells stay in step with the entry numbers.
      if (s && s->getAnimCount() > 0 && s->getAFrameCount(0) > 0) paintInCell(s, sh.g, 0, 0, x, y, cw, ch);
      label(main, sh.g, std::to_string(e), x + 4, y + 3);
    }
    savePng(sh.image, out("sprites.png"));
  }
  // The file name is asked for only when the sprite has loaded, so a missing one does not appear
  // in the list of files written.
  if (ASprite* hero = loadSprite(178, 0)) animationSheet(hero, main, out("hero.png"), 110, 124);
  for (int32_t e = 0; e < 2; ++e)
    if (ASprite* s = loadSprite(163, e)) animationSheet(s, main, out("hud-" + std::to_string(e) + ".png"), 300, 120);
  for (int32_t e : {29, 30, 38, 40})
    if (ASprite* s = loadSprite(178, e)) animationSheet(s, main, out("sprite-" + std::to_string(e) + ".png"), 240, 240);

  // The fonts: every character, and the texts of text pack 0 in the main font.
  {
    Sheet sh = newSheet(1200, 900, 0x202838);
    std::string all;  // the characters the map knows
    for (char c = 33; c < 127; ++c)
      if (main->getCharFrame(c) > 1) all += c;
    int32_t y = 10;
    for (size_t f = 0; f < 3; ++f) {
      ASprite* ft = font(fonts, f);
      for (int32_t p = 0; p < 4; ++p) {
        ft->setCurrentPalette(p);
        // The characters are drawn in two halves on two lines, so each palette takes two line
        // heights plus a small gap.
        label(ft, sh.g, all.substr(0, all.size() / 2), 10, y);
        label(ft, sh.g, all.substr(all.size() / 2), 10, y + ft->fontHeight + 2);
        y += 2 * (ft->fontHeight + 4);
      }
      // The palette is a setting of the font object itself, and the first of these fonts labels
      // all the sheets that follow. Left as it was, it would draw them in the last palette.
      ft->setCurrentPalette(0);
    }
    loadTexts(186);
    int32_t x = 10;
    for (int32_t i = 0; i < textCount(0) && y < 880; ++i) {
      String* s = TextPack::getStringInSlot(0, i);
      if (!s) continue;
      main->drawString(sh.g, s, nullptr, x, y, 0, true);
      // Three columns, at 10, 410 and 810: the next step gives 1210, which is past 900 and starts
      // a new row. The loop stops at 880, just short of the sheet's height of 900.
      x += 400;
      if (x > 900) {
        x = 10;
        y += main->fontHeight + 4;
      }
    }
    savePng(sh.image, out("fonts.png"));
  }

  // The levels: every tile layer and the objects (type numbers at their places).
  for (int32_t lv = 0; lv < 9; ++lv) {
    // The nine level packs are named by the constants 211 to 219. A level whose pack is missing or
    // too short is skipped without a message.
    const int32_t packConstant = 211 + lv;
    if (openPack(packConstant) < 13) continue;
    const Entry size = readEntry(packConstant, 11);
    if (size.bytes.size() < 4) continue;
    const int32_t w = size.bytes[0] | size.bytes[1] << 8, h = size.bytes[2] | size.bytes[3] << 8;
    Sheet sh = newSheet(w * kTile, h * kTile, 0x000000);
    // The view is made as large as the whole map, so that a single paint at scroll 0 shows all of
    // it and not just one screen.
    TileLayer::initTileLayers(w * kTile, h * kTile, kTile, kTile);
    for (int32_t k = 0; k < 3; ++k) {
      ASprite* tiles = loadSprite(179, k);
      // As in the layers check, loading the tileset has opened another pack, so the level's is
      // opened again before its entries are read.
      openPack(packConstant);
      ByteArray* header = ResourcePack::readPackEntry(2 + 3 * k);
      ByteArray* cells = ResourcePack::readPackEntry(3 + 3 * k);
      ByteArray* flags = ResourcePack::readPackEntry(4 + 3 * k);
      if (tiles && TileLayer::createLayer(k, header, cells, flags, tiles, -1, 16, 0, 0)) {
        TileLayer::updateLayerScroll(k, 0, 0);
        // Each layer is painted as soon as it is made, so layer 0 lies at the bottom and layer 2
        // on top.
        TileLayer::paintLayers(sh.g, 0, 0, k);
      }
    }
    // The object bytes are copied out here, so the sprite loads in the loop below may open other
    // packs.
    const Entry objects = readEntry(packConstant, 0);
    for (const ObjectRecord& r : decodeObjectList(objects.bytes)) {
      // Parameter 0 is the type and 2 and 3 are the position, so a record with fewer than four
      // parameters has no place on the map.
      if (r.params.size() < 4) continue;
      const int32_t type = r.params[0], x = r.params[2], y = r.params[3];
      // Types 0, 1 and 20 are shown by a sprite (entries 0, 1 and 40) and type 2 by the outline of
      // its area, from parameters 12 and 13. Any other type gets only its number.
      if (type == 0 || type == 20) {
        if (ASprite* s = loadSprite(178, type == 0 ? 0 : 40)) paintWithRects(s, sh.g, 0, 0, x, y);
      } else if (type == 2 && r.params.size() > 13) {
        // An area in animation 4 is drawn in yellow, any other in red.
        sh.g->setColor(r.params.size() > 5 && r.params[5] == 4 ? 0xF0C020 : 0xFF3030);
        sh.g->drawRect(x, y, r.params[12], r.params[13]);
      } else if (type == 1) {
        if (ASprite* s = loadSprite(178, 1)) paintWithRects(s, sh.g, 0, 0, x, y);
      }
      label(main, sh.g, std::to_string(type), x + 2, y + 2);
    }
    savePng(sh.image, out("level" + std::to_string(lv) + ".png"));
  }
  runtime.close();
  for (const std::string& f : written) std::fprintf(runtime.out(), "kmkit: wrote %s\n", f.c_str());
  std::fflush(runtime.out());
  return 0;
}

}  // namespace

// Picks the subcommand by its first word. check and preview have their argument count tested here,
// while build tests its own because of its option. An Error thrown by any of them is not caught
// here and goes on to the caller.
int demo(const std::vector<std::string>& args) {
  if (args.empty()) return usage("build, check or preview?");
  if (args[0] == "build") return build(args);
  if (args[0] == "check") {
    if (args.size() != 3) return usage("check needs DATAROOT and NEEDS");
    return check(args[1], args[2]);
  }
  if (args[0] == "preview") {
    if (args.size() != 3) return usage("preview needs DATAROOT and OUT");
    return preview(args[1], args[2]);
  }
  return usage("unknown demo command \"" + args[0] + "\"");
}

}  // namespace kit::tools
