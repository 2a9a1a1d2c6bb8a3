// kmkit promo list: the promotion file as the game's own reader finds it.
// PromoHub's set-up and load steps run over a runtime context: on a data
// root as it is (its archive's promotion file, constant strings and
// app.jad), or on a promotion file put into a temporary data root with the
// constant strings and the properties given. The listing goes to stdout,
// the reader's log lines to stderr.
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string_view>
#include <string>
#include <vector>

#include "game/promo/PromoHub.h"
#include "kit/Bytes.h"
#include "kit/Constants.h"
#include "kit/DemoSet.h"
#include "kit/tools/Commands.h"
#include "kit/tools/PromoWords.h"
#include "kit/tools/ReaderContext.h"
#include "platform/lcdui/javax_microedition_lcdui_Image.h"
#include "platform/midlet/javax_microedition_midlet_MIDlet.h"
#include "runtime/core/Array.h"
#include "runtime/core/ObjectManager.h"
#include "runtime/core/StaticClass.h"
#include "runtime/lang/ConstantStrings.h"
#include "runtime/lang/String.h"

namespace kit::tools {

namespace {

namespace fs = std::filesystem;
using Image = javax_microedition_lcdui_Image;

// Also the exit code of a listing that printed in full but found no page available, so a script
// can tell that case from success.
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

// Prints the message and the syntax, then returns the exit code, so a caller can end with "return
// usage(...)".
int usage(const std::string& message) {
  std::fprintf(stderr,
               "kmkit: promo: %s\n"
               "usage: kmkit promo list DATAROOT|FILE [--constants TEXT] [--jad APP.JAD] [--set N]\n",
               message.c_str());
  return kExitUsage;
}

// A null string prints as (none), so callers can pass a failed lookup straight in.
std::string text(String* s) { return s ? String::toNativeString(s) : "(none)"; }

// The quotes keep an empty string, printed as "", apart from a missing one, printed as (none).
std::string quoted(String* s) { return s ? "\"" + String::toNativeString(s) + "\"" : "(none)"; }

// Null for a null array, an index out of range, a null element or an element of another class. The
// static_cast is valid only because classId() has been compared first.
String* stringAt(ObjectArray* a, int32_t i) {
  Object* o = a && i >= 0 && i < a->length ? ObjectArray::get(a, i) : nullptr;
  return o && o->classId() == cid::String ? static_cast<String*>(o) : nullptr;
}

// Same checks as stringAt, for a nested table. A null result can go straight to words() or
// images(), which print a placeholder for it.
ObjectArray* arrayAt(ObjectArray* a, int32_t i) {
  Object* o = a && i >= 0 && i < a->length ? ObjectArray::get(a, i) : nullptr;
  return o && o->classId() == cid::ObjectArray ? static_cast<ObjectArray*>(o) : nullptr;
}

// Same checks as stringAt, for a nested row of integers.
IntArray* intsAt(ObjectArray* a, int32_t i) {
  Object* o = a && i >= 0 && i < a->length ? ObjectArray::get(a, i) : nullptr;
  return o && o->classId() == cid::IntArray ? static_cast<IntArray*>(o) : nullptr;
}

// Joins the strings with spaces. A null array gives "(unreadable)" and an empty one "(none)"; an
// element that is no string still takes its place as "(none)", so positions can be counted.
std::string words(ObjectArray* a) {
  if (!a) return "(unreadable)";
  std::string out;
  for (int32_t i = 0; i < a->length; ++i) out += (i ? " " : "") + text(stringAt(a, i));
  return out.empty() ? "(none)" : out;
}

// dynamic_cast gives null both for a null pointer and for an object that is no image, so either
// prints as "-".
std::string size(Object* o) {
  auto* img = dynamic_cast<Image*>(o);
  return img ? std::to_string(img->getWidth()) + "x" + std::to_string(img->getHeight()) : "-";
}

// A gap keeps its place in the row: three elements with the middle one null print as, say, "12x8 -
// 16x16".
std::string images(ObjectArray* a) {
  if (!a) return "(none)";
  std::string out;
  for (int32_t i = 0; i < a->length; ++i) out += (i ? " " : "") + size(ObjectArray::get(a, i));
  return out.empty() ? "(none)" : out;
}

// Loads the offset table, tries each entry once and releases the table again, so it leaves no
// header loaded for the steps that follow.
void listEntries(std::FILE* out) {
  if (!PromoHub::loadHeader()) {
    std::fprintf(out, "entries: the offset table does not read\n");
    return;
  }
  IntArray* table = PromoHub::offsetTable;
  const int32_t n = table ? table->length : 0;
  // Neighbouring offsets bound an entry, so n offsets make n - 1 entries: 5 offsets give 4
  // entries, and an empty or null table gives 0 rather than -1.
  std::fprintf(out, "entries: %d (%d offsets)\n", n > 0 ? n - 1 : 0, n);
  for (int32_t i = 0; i + 1 < n; ++i) {
    // Offsets are taken as unsigned and subtracted in 64 bits below, so a table that runs
    // backwards shows as such: from 300 to 200 prints -100 bytes instead of a huge wrapped number.
    const uint32_t from = static_cast<uint32_t>(IntArray::get(table, i));
    const uint32_t to = static_cast<uint32_t>(IntArray::get(table, i + 1));
    ByteArray* e = PromoHub::readEntry(i);
    std::fprintf(out, "  entry %d: at %u, %lld bytes%s\n", i, from,
                 static_cast<long long>(int64_t{to} - from), e ? "" : " (reads as null)");
  }
  // The local table pointer is not used past this point.
  PromoHub::releaseHeader();
}

// The named slots are tested first; whatever is left is a title, whose slot number is also its
// index in titleKeys.
std::string slotName(int32_t s) {
  if (s == PromoHub::catalogueSlot) return "catalogue";
  if (s == PromoHub::listSlotA) return "list 0";
  if (s == PromoHub::listSlotB) return "list 1";
  if (s == PromoHub::portalSlot) return "portal";
  if (s == PromoHub::extraSlot) return "extra";
  return "title " + text(stringAt(PromoHub::titleKeys, s));
}

// Prints what setupResources() left in PromoHub's static fields. list() calls it only with at
// least one slot.
void listSlots(std::FILE* out) {
  std::fprintf(out, "text sets: %s\n", words(PromoHub::textSetCodes).c_str());
  std::fprintf(out, "titles: %s\n", words(PromoHub::titleKeys).c_str());
  for (int32_t l = 0; l < 3; ++l)
    std::fprintf(out, "list %d keys: %s\n", l, words(arrayAt(PromoHub::listKeys, l)).c_str());
  std::fprintf(out, "extra page: %s; font: %s\n", PromoHub::hasExtraSlot ? "yes" : "no",
               PromoHub::fontWide ? "wide" : "narrow");
  std::fprintf(out, "link template: %s%s\n", quoted(PromoHub::linkTemplateBase).c_str(),
               PromoHub::appendTextSetCode ? " (links carry the text-set code)" : "");
  std::fprintf(out, "default link: %s; catalogue caption: %s\n", quoted(PromoHub::defaultLink).c_str(),
               quoted(PromoHub::catalogueCaption).c_str());
  const int32_t slots = PromoHub::slotCount;
  // The braces turn the field into a plain int32_t, because a variadic call does not convert an
  // argument to suit %d.
  std::fprintf(out, "slots: %d, %d available\n", slots, int32_t{PromoHub::availableCount});
  for (int32_t s = 0; s < slots; ++s) {
    const bool on = BoolArray::get(PromoHub::slotAvailable, s) != 0;
    std::fprintf(out, "  slot %d %s: %s, kind %d, link %s\n", s, slotName(s).c_str(),
                 on ? "available" : "not available", IntArray::get(PromoHub::slotKinds, s),
                 quoted(stringAt(PromoHub::slotLinks, s)).c_str());
    // Only the two list slots have rows to print below; -1 marks the others, which end with their
    // heading line.
    const int32_t l = s == PromoHub::listSlotA ? 0 : s == PromoHub::listSlotB ? 1 : -1;
    if (l < 0) continue;
    ObjectArray* links = arrayAt(PromoHub::listLinks, l);
    IntArray* keys = intsAt(PromoHub::listRowKeys, l);
    IntArray* captions = intsAt(PromoHub::listRowTexts, l);
    ObjectArray* listKeys = arrayAt(PromoHub::listKeys, l);
    // The row count comes from listCounts, not from the length of the row arrays.
    const int32_t rows = IntArray::get(PromoHub::listCounts, l);
    for (int32_t r = 0; r < rows; ++r) {
      // Rows are indirect: r picks the link, while the key number k found at r picks both the
      // key's name and its caption. If row 2 holds key 5, it shows key 5 and caption 5 but link 2.
      const int32_t k = IntArray::get(keys, r);
      std::fprintf(out, "    row %d: key %s, caption text %d, link %s\n", r,
                   text(stringAt(listKeys, k)).c_str(), IntArray::get(captions, k),
                   quoted(stringAt(links, r)).c_str());
    }
  }
}

// Stores the chosen text set before the first load step, runs the steps in ascending order, and
// reads the results only after the last one.
void listLoad(std::FILE* out, int32_t set) {
  PromoHub::textSetIndex = set;
  // The extra page adds one step: steps -1 to 10 with it, -1 to 9 without.
  const int32_t last = PromoHub::hasExtraSlot ? 10 : 9;
  for (int32_t step = -1; step <= last; ++step) PromoHub::loadStep(step);
  ObjectArray* texts = PromoHub::texts;
  std::fprintf(out, "loaded text set %d (%s): %d texts\n", set,
               text(stringAt(PromoHub::textSetCodes, set)).c_str(), texts ? texts->length : 0);
  for (int32_t i = 0; texts && i < texts->length; ++i)
    std::fprintf(out, "  text %d: %s\n", i, quoted(stringAt(texts, i)).c_str());
  ByteArray* glyphs = PromoHub::glyphTable;
  // Table elements per character code, by which the length is divided to get the highest code:
  // 1024 elements of a narrow font give 1024 / 4 - 1 = 255. Without a table the line prints -1.
  const int32_t r = PromoHub::fontWide ? 6 : 4;
  std::fprintf(out, "glyph table: codes 0-%d, line height %d, letter spacing %d; strips %s\n",
               glyphs ? glyphs->length / r - 1 : -1, int32_t{PromoHub::lineHeight},
               int32_t{PromoHub::letterSpacing}, images(PromoHub::glyphStrips).c_str());
  std::fprintf(out, "interface images: %s\n", images(PromoHub::interfaceImages).c_str());
  std::fprintf(out, "page images: %s\n", images(PromoHub::pageImages).c_str());
  for (int32_t l = 0; l < 3; ++l)
    std::fprintf(out, "list %d row images: %s\n", l, images(arrayAt(PromoHub::listRowImages, l)).c_str());
  std::fprintf(out, "catalogue banner: %s; special banner: %s\n", size(PromoHub::catalogueBanner).c_str(),
               size(PromoHub::specialBanner).c_str());
}

// Takes the arguments after "list". Options are checked first, then a runtime is started over the
// target, and PromoHub is run and printed while that runtime lives.
int list(const std::vector<std::string>& args) {
  if (args.empty()) return usage("list needs a data root or a promotion file");
  std::string constantsText, jad;
  int32_t set = 0;
  // Options come as name and value, so i stays on the names. A repeated option keeps its last
  // value.
  for (size_t i = 1; i < args.size(); i += 2) {
    if (i + 1 >= args.size()) return usage(args[i] + " needs a value");
    if (args[i] == "--constants") constantsText = args[i + 1];
    else if (args[i] == "--jad") jad = args[i + 1];
    else if (args[i] == "--set") set = std::stoi(args[i + 1]);
    else return usage("unknown option " + args[i]);
  }
  const std::string& target = args[0];
  // Has to come before a ReaderContext is made, since its constructor starts the runtime.
  declarePromoReferenceWords();
  std::unique_ptr<ReaderContext> context;
  if (fs::is_directory(target)) {
    if (!constantsText.empty() || !jad.empty()) return usage("a data root brings its own constants and app.jad");
    context = std::make_unique<ReaderContext>(target);
  } else {
    // Indices 0 to 225 exist from the start. The two defaults go in before the numbered lines are
    // read, so that a given constants text can replace them.
    std::vector<std::string> constants(226, "");
    constants[7] = "/promo.bin";
    constants[54] = "UTF-8";
    if (!constantsText.empty()) {
      const std::vector<uint8_t> b = readFile(constantsText);
      for (const auto& [n, s] : parseNumberedLines(std::string(b.begin(), b.end()), constantsText)) {
        // Numbers outside 0 to 65535 are skipped, which also bounds the resize below: 300 grows
        // the table to 301 entries, with the gap left empty.
        if (n < 0 || n > 0xFFFF) continue;
        if (static_cast<size_t>(n) >= constants.size()) constants.resize(n + 1);
        constants[n] = s;
      }
    }
    // Taken after the overrides, so the promotion file is archived under whatever name constant 7
    // ends up with. The leading slash goes: "/promo.bin" is stored as "promo.bin".
    std::string name = constants[7];
    if (!name.empty() && name[0] == '/') name.erase(0, 1);
    std::vector<ArchiveFile> files{{"constants.bin", buildConstants(constants)}, {name, readFile(target)}};
    if (!jad.empty()) files.push_back({"app.jad", readFile(jad)});
    context = std::make_unique<ReaderContext>(files, "kmkit-promo-");
  }
  // Belongs to the context, so all printing has to happen before the reset below.
  std::FILE* out = context->out();
  PromoHub::staticInit();
  PromoHub::midlet = newObject<javax_microedition_midlet_MIDlet>();
  listEntries(out);
  PromoHub::setupResources();
  if (!PromoHub::dataReady) {
    std::fprintf(out, "no page is available: the menus do not offer the promotion screen\n");
  }
  // Tests the slot count rather than dataReady, so slots are still listed when none of them is
  // available.
  if (PromoHub::slotCount > 0) listSlots(out);
  if (PromoHub::slotCount > 0) listLoad(out, set);
  // Copied while the runtime is still up; the reset then closes it and removes a temporary data
  // root.
  const bool ready = PromoHub::dataReady;
  context.reset();
  return ready ? 0 : kExitFailed;
}

}  // namespace

// Drops the subcommand's name before handing the rest on; a missing or unknown subcommand ends in
// the usage text.
int promo(const std::vector<std::string>& args) {
  if (args.empty()) return usage("no promo command given");
  if (args[0] == "list") return list({args.begin() + 1, args.end()});
  return usage("unknown promo command \"" + args[0] + "\"");
}

}  // namespace kit::tools
