/*
 * Parses the harness's script text into a flat list of Commands, checking each line's frames, verb
 * and arguments so that mistakes surface before the game runs. parseScript resets the Script and
 * hands over to parseLines, which calls itself for every include and appends to the same Script.
 * Line order is therefore the order of the text with includes expanded in place. The running count
 * in Script::sections is shared across files, so a wait inside an included file also starts a new
 * section for the lines that follow the include.
 */
#include "game/harness/Script.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "game/flow/GameConstants.h"
#include "game/harness/LevelActions.h"
#include "game/harness/StaticAccess.h"

namespace harness {
namespace {

struct VerbRow {
  const char* word;
  Verb verb;
};

// Verb::ExpectHash has no word of its own; parseLines switches to it when "expect" is followed by
// "hash".
constexpr VerbRow kVerbs[] = {
    {"press", Verb::Press}, {"release", Verb::Release},
    {"hold", Verb::Hold},   {"tap", Verb::Tap},
    {"down", Verb::Down},   {"drag", Verb::Drag},
    {"up", Verb::Up},       {"tapscreen", Verb::TapScreen},
    {"hide", Verb::Hide},   {"show", Verb::Show},
    {"set", Verb::Set},     {"seed", Verb::Seed},
    {"save", Verb::Save},   {"expect", Verb::Expect},
    {"do", Verb::Do},
    {"png", Verb::Png},     {"point", Verb::Point},
    {"wait", Verb::Wait},
};

// The script itself is depth 0. The limit also stops a file that includes itself.
constexpr int kMostIncludes = 8;

// Splits at white space, with no quoting, so a file name cannot contain a space. A carriage return
// counts as white space, which lets files with CRLF line ends parse.
std::vector<std::string> wordsOf(std::string_view line) {
  std::vector<std::string> out;
  std::istringstream in{std::string(line)};
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

// Accepts an optional sign, then decimal or 0x digits, and requires the whole string to be used.
// The sign is taken off by hand so that the base can be chosen from the digits behind it: "-0x10"
// gives -16.
bool parseInteger(std::string_view s, int64_t* v) {
  if (s.empty()) return false;
  const std::string text(s);
  // strtoull sets errno on overflow but does not clear it on success, so an old ERANGE would look
  // like a new one.
  errno = 0;
  char* end = nullptr;
  const bool negative = text[0] == '-';
  const char* digits = text.c_str() + (negative || text[0] == '+' ? 1 : 0);
  // Base 10 is named outright so that a leading zero does not mean octal: "010" is 10.
  const int base = digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X') ? 16 : 10;
  const unsigned long long u = std::strtoull(digits, &end, base);
  // strtoull would take a minus sign itself, so a second one, as in "--5", is refused here.
  if (end == digits || *end != '\0' || errno == ERANGE || *digits == '-') return false;
  *v = negative ? -static_cast<int64_t>(u) : static_cast<int64_t>(u);
  return true;
}

bool parseHash(std::string_view s, uint64_t* h) {
  if (s.substr(0, 2) == "0x") s.remove_prefix(2);
  // Sixteen hex digits fill the 64 bits; one more would push the top digit out. Shorter hashes are
  // read as if padded with zeros on the left.
  if (s.empty() || s.size() > 16) return false;
  uint64_t v = 0;
  for (char c : s) {
    int d;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    else
      return false;
    v = v << 4 | static_cast<uint64_t>(d);
  }
  *h = v;
  return true;
}

// "@5" gives 5 and 5, "@6-8" gives 6 and 8. Frame 0, a reversed range and an open one such as
// "@6-" are refused, and the upper bound keeps both numbers within int32_t.
bool parseFrames(std::string_view s, int32_t* first, int32_t* last) {
  if (s.size() < 2 || s[0] != '@') return false;
  s.remove_prefix(1);
  const size_t dash = s.find('-');
  int64_t a, b;
  if (dash == std::string_view::npos) {
    if (!parseInteger(s, &a)) return false;
    b = a;
  } else if (!parseInteger(s.substr(0, dash), &a) || !parseInteger(s.substr(dash + 1), &b)) {
    return false;
  }
  if (a < 1 || b < a || b > 10000000) return false;
  *first = static_cast<int32_t>(a);
  *last = static_cast<int32_t>(b);
  return true;
}

bool parseCoordinate(const std::string& s, int32_t* v) {
  int64_t n;
  // The range keeps the number within int32_t; it does not hold the point inside the picture.
  if (!parseInteger(s, &n) || n < -100000 || n > 100000) return false;
  *v = static_cast<int32_t>(n);
  return true;
}

}  // namespace

// runScript uses this to pick what acts before and after a frame. A new verb not listed here falls
// to Phase::Input.
Phase phaseOf(Verb verb) {
  switch (verb) {
    case Verb::Set:
    case Verb::Seed:
    case Verb::Save:
    case Verb::Do:
      return Phase::BeforeInput;
    case Verb::Expect:
    case Verb::ExpectHash:
    case Verb::Png:
    case Verb::Point:
    case Verb::Wait:
      return Phase::AfterFrame;
    default:
      return Phase::Input;
  }
}

int32_t Script::lastFrame() const {
  int32_t last = 0;
  for (const Command& c : commands) last = std::max(last, c.last);
  return last;
}

// Gives 0 for a section without commands, such as the one after a closing wait, and the runner
// then runs no frame for it unless a frame count was asked for.
int32_t Script::lastFrame(int32_t section) const {
  int32_t last = 0;
  for (const Command& c : commands)
    if (c.section == section) last = std::max(last, c.last);
  return last;
}

bool parseValue(std::string_view text, ScriptValue* value, std::string* why) {
  *value = ScriptValue{};
  value->text = std::string(text);
  if (text == "null") {
    value->kind = ScriptValue::Kind::Null;
    return true;
  }
  if (text == "nonnull") {
    value->kind = ScriptValue::Kind::NonNull;
    return true;
  }
  // Parts between bars are combined with OR, so "0x10|3" gives 19 and "1|1" stays 1. "null" and
  // "nonnull" count only as the whole text, being handled above.
  int64_t total = 0;
  size_t start = 0;
  for (;;) {
    const size_t bar = text.find('|', start);
    const std::string_view part =
        text.substr(start, bar == std::string_view::npos ? text.npos : bar - start);
    int64_t v;
    int32_t named;
    if (part == "true")
      v = 1;
    else if (part == "false")
      v = 0;
    else if (gameconstants::lookup(part, &named))
      v = named;
    else if (!parseInteger(part, &v)) {
      *why = "not a value: " + std::string(part);
      return false;
    }
    total |= v;
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
  value->number = total;
  return true;
}

namespace {

// Reads one file's lines into `script`. On failure `error` is set and the commands read so far
// stay in the Script.
bool parseLines(std::string_view text, const std::string& name, const std::string& folder,
                int depth, Script* script, std::string* error) {
  int line = 0;
  size_t pos = 0;
  while (pos <= text.size()) {
    // find answers npos on a last line without a newline; min turns that into the end of the text.
    const size_t end = std::min(text.find('\n', pos), text.size());
    std::string_view raw = text.substr(pos, end - pos);
    pos = end + 1;
    ++line;
    // Cuts at the first '#' wherever it stands, so no argument can contain one.
    if (const size_t hash = raw.find('#'); hash != std::string_view::npos)
      raw = raw.substr(0, hash);
    const std::vector<std::string> w = wordsOf(raw);
    if (w.empty()) {
      if (end == text.size()) break;
      continue;
    }
    auto fail = [&](const std::string& what) {
      *error = name + ":" + std::to_string(line) + ": " + what;
      return false;
    };
    if (w[0] == "include") {
      if (w.size() != 2) return fail("include takes a file name");
      if (depth >= kMostIncludes) return fail("includes nest more than 8 deep");
      // A relative name is looked for beside the file that includes it, not beside the outermost
      // script. An absolute name, or one in a script with no folder, is used as written.
      const std::string file = w[1][0] == '/' || folder.empty() ? w[1] : folder + "/" + w[1];
      std::ifstream in(file, std::ios::binary);
      if (!in) return fail("cannot read " + file);
      const std::string inner((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      const size_t slash = file.find_last_of('/');
      const std::string innerFolder = slash == std::string::npos ? "" : file.substr(0, slash);
      const std::string innerName =
          name + ">" + (slash == std::string::npos ? file : file.substr(slash + 1));
      // The inner call has already put its own name and line into `error`, so nothing is added
      // here.
      if (!parseLines(inner, innerName, innerFolder, depth + 1, script, error)) return false;
      if (end == text.size()) break;
      continue;
    }
    Command c;
    c.line = line;
    c.at = name + ":" + std::to_string(line);
    c.folder = folder;
    // Taken before a wait raises the count, so the wait belongs to the section it closes.
    c.section = script->sections - 1;
    if (!parseFrames(w[0], &c.first, &c.last))
      return fail("a command starts with @N or @A-B (frames from 1), not " + w[0]);
    if (w.size() < 2) return fail("no command after " + w[0]);
    const VerbRow* row = nullptr;
    for (const VerbRow& r : kVerbs)
      if (w[1] == r.word) row = &r;
    if (!row) return fail("no command " + w[1]);
    c.verb = row->verb;
    // Joined again with single spaces, without the frames, for use in messages.
    for (size_t i = 1; i < w.size(); ++i) c.text += (i > 1 ? " " : "") + w[i];
    const size_t args = w.size() - 2;
    auto need = [&](size_t n) {
      return args == n ? true : fail(w[1] + " takes " + std::to_string(n) + " argument(s)");
    };
    std::string why;
    switch (c.verb) {
      case Verb::Press:
      case Verb::Release:
      case Verb::Hold:
        if (!need(1)) return false;
        if (!keyByName(w[2], &c.key)) return fail("no key " + w[2]);
        break;
      case Verb::Tap:
      case Verb::Down:
      case Verb::Drag:
      case Verb::Up:
      case Verb::TapScreen:
        if (!need(2)) return false;
        if (!parseCoordinate(w[2], &c.x) || !parseCoordinate(w[3], &c.y))
          return fail("not a point: " + w[2] + " " + w[3]);
        break;
      case Verb::Hide:
      case Verb::Show:
        if (!need(0)) return false;
        break;
      case Verb::Set:
        if (!need(2)) return false;
        if (!isStaticExpression(w[2], &why)) return fail(why);
        if (!parseValue(w[3], &c.value, &why)) return fail(why);
        // There is no particular object for "nonnull" to store, so it makes sense only as a test.
        if (c.value.kind == ScriptValue::Kind::NonNull) return fail("set takes a number or null");
        c.name = w[2];
        break;
      case Verb::Seed: {
        if (!need(1)) return false;
        if (!parseValue(w[2], &c.value, &why) || c.value.kind != ScriptValue::Kind::Number)
          return fail("seed takes a number");
        break;
      }
      case Verb::Save:
        if (!need(1)) return false;
        c.name = w[2];
        break;
      case Verb::Expect:
        if (!need(2)) return false;
        // Tested before the static, so "hash" in this place is always the keyword.
        if (w[2] == "hash") {
          c.verb = Verb::ExpectHash;
          if (!parseHash(w[3], &c.hash)) return fail("not a hash: " + w[3]);
          break;
        }
        if (!isStaticExpression(w[2], &why)) return fail(why);
        if (!parseValue(w[3], &c.value, &why)) return fail(why);
        c.name = w[2];
        break;
      case Verb::Do:
        if (!parseAction(std::vector<std::string>(w.begin() + 2, w.end()), &c, &why)) return fail(why);
        break;
      case Verb::Png:
        if (args > 1) return fail("png takes at most a file name");
        if (args == 1) c.name = w[2];
        break;
      case Verb::Point:
        if (!need(1)) return false;
        c.name = w[2];
        break;
      case Verb::Wait: {
        if (args != 2 && args != 3) return fail("wait takes a static, a value and at most a limit");
        // A wait closes its section, so it can act only once.
        if (c.first != c.last) return fail("wait takes one frame, not a range");
        if (!isStaticExpression(w[2], &why)) return fail(why);
        if (!parseValue(w[3], &c.value, &why)) return fail(why);
        c.name = w[2];
        c.within = kDefaultWaitFrames;
        int64_t most = 0;
        if (args == 3 && (!parseInteger(w[4], &most) || most < 1 || most > 10000000))
          return fail("a wait's limit is 1..10000000 frames, not " + w[4]);
        if (args == 3) c.within = static_cast<int32_t>(most);
        break;
      }
      // Not reached from a script word, as kVerbs has no row for it; the case completes the
      // switch.
      case Verb::ExpectHash:
        break;
    }
    // A section ends with its wait: no line of it may act later.
    const bool waits = c.verb == Verb::Wait;
    // Lines after the wait fall in the next section, so checking the earlier ones is enough. With
    // "@1-90 hold FIRE" above it, "@60 wait" is refused; a range ending at 60 is fine.
    if (waits)
      for (const Command& o : script->commands)
        if (o.section == c.section && o.last > c.first)
          return fail("the wait comes before frame " + std::to_string(o.last) + " of line " + o.at);
    script->commands.push_back(std::move(c));
    if (waits) ++script->sections;
    if (end == text.size()) break;
  }
  return true;
}

}  // namespace

bool parseScript(std::string_view text, const std::string& name, const std::string& folder,
                 Script* script, std::string* error) {
  script->name = name;
  script->folder = folder;
  script->commands.clear();
  script->sections = 1;
  return parseLines(text, name, folder, 0, script, error);
}

}  // namespace harness
