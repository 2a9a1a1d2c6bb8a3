/*
 * Turns the words of a send-event, damage-enemy or count-kill line into a Command and later
 * carries it out on the game's actors. Parsing checks the word count and the numbers without
 * looking at the game; the actors are looked up only when the command runs. The two halves share
 * the Command's name and its arguments in written order, so running relies on the counts that
 * parsing checked.
 */
#include "game/harness/EventActions.h"

#include <cstdlib>

#include "game/actors/cActor.h"
#include "game/flow/cGame.h"
#include "game/harness/Script.h"

namespace harness {

namespace {

constexpr int64_t kPlayer = -1000000;  // "player"

struct Action {
  const char* name;
  // Counted with the action's own word: send-event's 5 to 6 words leave 4 or 5 arguments.
  size_t minWords, maxWords;  // with the action's name
  const char* usage;
};

const Action kActions[] = {
    {"send-event", 5, 6, "do send-event takes WHO EVENT A B [SENDER] (WHO: player or an id)"},
    {"damage-enemy", 3, 3, "do damage-enemy takes WHO DAMAGE"},
    {"count-kill", 2, 2, "do count-kill takes WHO"},
};

bool parseNumber(const std::string& word, int64_t* out) {
  if (word == "player") {
    *out = kPlayer;
    return true;
  }
  char* end = nullptr;
  const long long v = std::strtoll(word.c_str(), &end, 10);
  // On overflow strtoll returns its largest or smallest value, which the range test refuses; the
  // end test refuses trailing letters, as in 12x.
  if (word.empty() || *end != '\0' || v < INT32_MIN || v > INT32_MAX) return false;
  *out = v;
  return true;
}

bool find(int64_t who, cActor** out, std::string* why) {
  *out = who == kPlayer ? static_cast<cActor*>(cGame::player)
                        : cGame::findActorById(static_cast<int32_t>(who));
  if (*out) return true;
  *why = who == kPlayer ? "there is no player" : "no actor has id " + std::to_string(who);
  return false;
}

}  // namespace

bool parseEventAction(const std::vector<std::string>& words, Command* c, std::string* why,
                      bool* ok) {
  for (const Action& a : kActions) {
    if (words[0] != a.name) continue;
    *ok = false;
    // From here the word is claimed: a wrong count or number still returns true, with ok false and
    // the usage in why.
    c->name = a.name;
    c->args.clear();
    if (words.size() < a.minWords || words.size() > a.maxWords) {
      *why = a.usage;
      return true;
    }
    for (size_t i = 1; i < words.size(); ++i) {
      int64_t v = 0;
      if (!parseNumber(words[i], &v)) {
        *why = a.usage;
        return true;
      }
      c->args.push_back(v);
    }
    *ok = true;
    return true;
  }
  return false;
}

bool isEventAction(const Command& c) {
  for (const Action& a : kActions)
    if (c.name == a.name) return true;
  return false;
}

bool runEventAction(const Command& c, std::string* why) {
  cActor* target = nullptr;
  if (!find(c.args[0], &target, why)) return false;
  if (c.name == "send-event") {
    // Without a fifth argument the target is its own sender.
    cActor* sender = target;
    if (c.args.size() > 4 && !find(c.args[4], &sender, why)) return false;
    cActor::sendEvent(target, static_cast<int32_t>(c.args[1]), static_cast<int32_t>(c.args[2]),
                      static_cast<int32_t>(c.args[3]), sender);
  } else if (c.name == "damage-enemy") {
    cActor::damageEnemy(target, static_cast<int32_t>(c.args[1]));
  } else {
    cActor::countKill(target);
  }
  return true;
}

}  // namespace harness
