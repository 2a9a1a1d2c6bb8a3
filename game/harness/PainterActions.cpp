/*
 * Links actors to each other for a test, and checks what sprites and the screen show. Parsing
 * turns the words into numbers in c.args, with special values for the player and null, and running
 * resolves those to actors, so an actor need not exist when the script is read. link changes the
 * game's state, while look and pixel only compare and fail with the values they found. The
 * kActions table ties each name to its parser and runner.
 */
#include "game/harness/PainterActions.h"

#include <cstdlib>

#include "engine/sprite/ASprite.h"
#include "engine/sprite/cSprite.h"
#include "game/actors/cActor.h"
#include "game/flow/cGame.h"
#include "game/harness/Script.h"
#include "wince/present.h"

namespace harness {

namespace {

// These two values share the argument slots with actor ids, so they lie far from ordinary ids.
constexpr int64_t kPlayer = -1000000;  // "player"
constexpr int64_t kNull = -1000001;    // "null"
// Stored as the second argument of link to tell runLink which array to use.
enum Field : int64_t { kRefs = 0, kHubActors = 1 };

bool parseNumber(const std::string& word, int64_t* v, int base = 10) {
  char* end = nullptr;
  const long long n = std::strtoll(word.c_str(), &end, base);
  // The whole word has to be used: "12x" stops at the x and is refused. An empty word needs its
  // own test because its end pointer already sits on the terminator. On overflow strtoll returns
  // its largest or smallest value, which the 32-bit range test rejects.
  if (word.empty() || *end != '\0' || n < INT32_MIN || n > INT32_MAX) return false;
  *v = n;
  return true;
}

// Null is allowed only where it makes sense, as the partner that link stores.
bool parseWho(const std::string& word, int64_t* v, bool nullAllowed) {
  if (word == "player") {
    *v = kPlayer;
    return true;
  }
  if (nullAllowed && word == "null") {
    *v = kNull;
    return true;
  }
  return parseNumber(word, v);
}

cActor* actorOf(int64_t who, std::string* why) {
  cActor* a = who == kPlayer ? static_cast<cActor*>(cGame::player)
                             : cGame::findActorById(static_cast<int32_t>(who));
  if (!a) *why = who == kPlayer ? "there is no player" : "no actor has id " + std::to_string(who);
  return a;
}

bool parseLink(const std::vector<std::string>& w, Command* c, std::string* why) {
  int64_t who, index, other;
  // The size is tested first, and a false field ends the condition below before any other word is
  // read.
  const bool field = w.size() == 5 && (w[2] == "refs" || w[2] == "hubActors");
  if (!field || !parseWho(w[1], &who, false) || !parseNumber(w[3], &index) ||
      !parseWho(w[4], &other, true)) {
    *why = "do link takes an actor, refs or hubActors, an index and an actor (or null)";
    return false;
  }
  c->args = {who, w[2] == "refs" ? kRefs : kHubActors, index, other};
  return true;
}

bool parseLook(const std::vector<std::string>& w, Command* c, std::string* why) {
  int64_t who, palette, mapping;
  if (w.size() != 4 || !parseWho(w[1], &who, false) || !parseNumber(w[2], &palette) ||
      !parseNumber(w[3], &mapping)) {
    *why = "do look takes an actor, a palette and a mapping";
    return false;
  }
  c->args = {who, palette, mapping};
  return true;
}

bool parsePixel(const std::vector<std::string>& w, Command* c, std::string* why) {
  int64_t x, y, rgb;
  // Six characters are required so that a shortened colour such as "FFF" is not read as 000FFF.
  if (w.size() != 4 || !parseNumber(w[1], &x) || !parseNumber(w[2], &y) || w[3].size() != 6 ||
      !parseNumber(w[3], &rgb, 16) || x < 0 || x >= 800 || y < 0 || y >= 480) {
    *why = "do pixel takes x (0-799), y (0-479) and a colour RRGGBB";
    return false;
  }
  c->args = {x, y, rgb};
  return true;
}

uint16_t rgb565(int64_t rgb) {
  const auto r = static_cast<uint16_t>((rgb >> 16) & 0xFF), g = static_cast<uint16_t>((rgb >> 8) & 0xFF),
             b = static_cast<uint16_t>(rgb & 0xFF);
  // Drops the low bits to leave 5, 6 and 5. For 5838A0 the parts are 11, 14 and 20, which gives
  // 59D4. Colours that differ only in the dropped bits compare as equal.
  return static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
}

std::string hex(int64_t v, int digits) {
  char out[16];
  std::snprintf(out, sizeof out, "%0*llX", digits, static_cast<long long>(v));
  return out;
}

bool runLink(const Command& c, std::string* why) {
  cActor* a = actorOf(c.args[0], why);
  if (!a) return false;
  cActor* other = nullptr;
  // For null, other stays a null pointer and the element is cleared. An id that finds no actor is
  // an error.
  if (c.args[3] != kNull && !(other = actorOf(c.args[3], why))) return false;
  ObjectArray* array = c.args[1] == kRefs ? a->refs : a->hubActors;
  const int64_t i = c.args[2];
  // The array keeps its length, so an index can replace an element but not add one. A missing
  // array gives the same message as a bad index.
  if (!array || i < 0 || i >= array->length) {
    *why = "actor " + std::to_string(a->id) + " has no " +
           (c.args[1] == kRefs ? "refs" : "hubActors") + " element " + std::to_string(i);
    return false;
  }
  ObjectArray::set(array, static_cast<int32_t>(i), other);
  return true;
}

bool runLook(const Command& c, std::string* why) {
  cActor* a = actorOf(c.args[0], why);
  if (!a) return false;
  // Palette and mapping are read from the sprite data behind the handle, so actors sharing that
  // data show the same values.
  ASprite* data = a->sprite ? a->sprite->sprite : nullptr;
  if (!data) {
    *why = "actor " + std::to_string(a->id) + " has no sprite data";
    return false;
  }
  const int32_t palette = data->getCurrentPalette(), mapping = data->getCurrentMapping();
  if (palette == c.args[1] && mapping == c.args[2]) return true;
  *why = "actor " + std::to_string(a->id) + " shows palette " + std::to_string(palette) +
         " and mapping " + std::to_string(mapping);
  return false;
}

bool runPixel(const Command& c, std::string* why) {
  const wince::present::Frame view = wince::present::viewOf(wince::present::screenFrame());
  const int x = static_cast<int>(c.args[0]), y = static_cast<int>(c.args[1]);
  // The parser checks against the full screen size, but the view can be smaller before a frame is
  // shown. This test keeps at() inside it.
  if (x >= view.width || y >= view.height) {
    *why = "no frame has been shown yet";
    return false;
  }
  // The wanted colour is reduced to 16 bits as well, since the screen no longer holds the full
  // one.
  const uint16_t got = view.at(x, y), want = rgb565(c.args[2]);
  if (got == want) return true;
  *why = "the pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is 565:" +
         hex(got, 4) + ", not 565:" + hex(want, 4);
  return false;
}

struct Action {
  const char* name;
  bool (*parse)(const std::vector<std::string>&, Command*, std::string*);
  bool (*run)(const Command&, std::string*);
};

const Action kActions[] = {
    {"link", parseLink, runLink}, {"look", parseLook, runLook}, {"pixel", parsePixel, runPixel}};

// Returns null for an unknown name, which is how the parser and isPainterAction tell that an
// action belongs elsewhere.
const Action* find(const std::string& name) {
  for (const Action& a : kActions)
    if (name == a.name) return &a;
  return nullptr;
}

}  // namespace

bool parsePainterAction(const std::vector<std::string>& words, Command* c, std::string* why,
                        bool* ok) {
  const Action* a = words.empty() ? nullptr : find(words[0]);
  if (!a) return false;
  // The name is stored even if the arguments then fail to parse, so the command is usable only
  // when ok is true.
  c->name = words[0];
  *ok = a->parse(words, c, why);
  return true;
}

bool isPainterAction(const Command& c) { return find(c.name) != nullptr; }

// The result of find is used without a null test, so isPainterAction has to be true for the
// command.
bool runPainterAction(const Command& c, std::string* why) { return find(c.name)->run(c, why); }

}  // namespace harness
