/*
 * Reports a boss's progress as one line of text, built from the aiState of the actor and of
 * objects in its refs. The script action records that line as a trace event and prints it with the
 * frame number in front.
 */
#include "game/harness/BossActions.h"

#include <cstdio>

#include "game/actors/cActor.h"
#include "game/flow/GameRecorder.h"
#include "game/flow/cGame.h"
#include "game/harness/PlayActions.h"
#include "game/harness/Script.h"

namespace harness {
namespace {

constexpr NumberAction kActions[] = {
    {"boss-trace", 1, "do boss-trace ID"},
};
constexpr size_t kActionCount = sizeof kActions / sizeof kActions[0];
// Positions in the boss's refs, so the array must be longer than the index before either is read.
constexpr int32_t kThrownRef = 12, kRivalRef = 13;

}  // namespace

bool parseBossAction(const std::vector<std::string>& words, Command* c, std::string* why, bool* ok) {
  return parseNumberAction(kActions, kActionCount, words, c, why, ok);
}

bool isBossAction(const Command& c) { return findNumberAction(kActions, kActionCount, c.name) != nullptr; }

std::string bossTraceLine(int32_t id) {
  cActor* b = cGame::findActorById(id);
  int32_t rival = -1;
  if (b && b->refs && b->refs->length > kRivalRef)
    if (Object* r = ObjectArray::get(b->refs, kRivalRef); r && r->classId() == cid::cActor)
      rival = static_cast<cActor*>(r)->aiState;
  char line[128];
  int n = std::snprintf(line, sizeof line, "boss phase %d rival %d", b ? b->aiState : -1, rival);
  // The position is appended at offset n, over the first terminator. Even with the longest 32-bit
  // numbers both pieces take about 71 characters, well within 128.
  if (b && b->refs && b->refs->length > kThrownRef)
    if (Object* t = ObjectArray::get(b->refs, kThrownRef); t && t->classId() == cid::cActor && n > 0)
      std::snprintf(line + n, sizeof line - n, " thrown %d %d", static_cast<cActor*>(t)->x,
                    static_cast<cActor*>(t)->y);
  return line;
}

// A missing boss is no failure: the line then reads "boss phase -1 rival -1" and the script goes
// on.
bool runBossAction(const Command& c, std::string*) {
  const std::string line = bossTraceLine(static_cast<int32_t>(c.args[0]));
  gamerecorder::record(gamerecorder::Kind::Trace, line);
  std::printf("%d %s\n", static_cast<int>(cGame::frameCounter), line.c_str());
  std::fflush(stdout);
  return true;
}

}  // namespace harness
