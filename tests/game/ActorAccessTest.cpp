// The harness's actor fields by name: scripts that set and expect fields of
// the player and of an actor by id, the forms a script may not use, and the
// failures a run names.
#include "game/harness/ActorAccess.h"
#include "game/harness/Script.h"
#include "game/harness/ScriptRunner.h"
#include "tests/support/game/ActorTestSupport.h"

namespace gametest {
namespace {

using ActorFieldAccessTest = ActorTest;

// These script lines all parse; the bad ones among them fail only while running, because whether
// an id exists or a field is null depends on the state of that frame.
TEST_F(ActorFieldAccessTest, ScriptsReadAndWriteThePlayerAndActorsById) {
  // The hero is not passed to addActor in this test, yet the script reaches it both as player and
  // as actor[1].
  cActor* hero = actor(0, 1);
  hero->anim = 5;
  cGame::player = hero;
  cActor* soldier = actor(85, 12);
  soldier->health = 30;
  soldier->collisionBox = newBox(1, 2, 9, 4);
  // The array must exist before the script writes element 0. The value 0x100000000 is 2^32, so a
  // write or read cut to 32 bits would give 0 and fail the expect in frame 4.
  soldier->timeStamps = Long64Array::newArray(1);
  cGame::addActor(soldier);

  harness::Script script;
  std::string error;
  ASSERT_TRUE(
      harness::parseScript("@1 expect player.anim 5\n"
                           "@2 set player.anim 0\n"
                           "@2 expect player.anim 0\n"
                           "@2 expect actor[12].health 30\n"
                           "@2 expect actor[1].type 0\n"
                           "@2 expect actor[12].collisionBox[2] 9\n"
                           "@2 expect actor[12].collisionBox.length 4\n"
                           "@2 expect player.linked null\n"
                           "@2 expect actor[12].collisionBox nonnull\n"
                           "@3 set actor[12].timeStamps[0] 0x100000000\n"
                           "@3 set actor[12].facing 7\n"
                           "@3 set actor[12].collisionBox null\n"
                           "@4 expect actor[12].timeStamps[0] 0x100000000\n"
                           "@4 expect actor[12].facing 1\n"
                           "@4 expect actor[12].collisionBox null\n"
                           "@4 expect actor[13].x 0\n"
                           "@4 expect player.collisionBox[0] 0\n"
                           "@4 set player.collisionBox 3\n",
                           "actors.km", "", &script, &error))
      << error;
  harness::RunOptions o;
  // The last script lines are marked @4, so a shorter run would never reach them.
  o.frames = 4;
  // A failure does not end the run: frame 4 reports three. The number after actors.km counts the
  // script's lines from 1.
  const harness::RunResult r = harness::runScript(h, script, o);
  std::vector<std::string> failures;
  for (const harness::Failure& f : r.failures) failures.push_back(f.text);
  // A frame's set comes before its input and its pass, its expect after.
  EXPECT_EQ(failures, (std::vector<std::string>{
                          "actors.km:18: frame 4: set player.collisionBox 3: cActor::collisionBox "
                          "holds a reference: only null can be set",
                          "actors.km:16: frame 4: expect actor[13].x 0: no actor has id 13",
                          "actors.km:17: frame 4: expect player.collisionBox[0] 0: "
                          "cActor::collisionBox is null"}));
  // The object itself is checked too, so a set that only the harness's own reads could see would
  // not pass.
  EXPECT_EQ(hero->anim, 0);
  EXPECT_EQ(soldier->collisionBox, nullptr);
}

// No actor is created here: each form is refused by parseScript alone, from its spelling and the
// field's type.
TEST_F(ActorFieldAccessTest, FormsAScriptMayNotUse) {
  struct Case {
    const char* line;
    // Only a part of the message, looked up with find, so the parser may put more text around it.
    const char* why;
  };
  // An element of refs is not a number, but refs[0] may lead on to a field: the last row gets as
  // far as the field name.
  const Case cases[] = {
      {"@1 expect player.nothing 0", "cActor has no field nothing"},
      {"@1 expect actor[x].anim 0", "not an actor id"},
      {"@1 expect actor[3]anim 0", "not an actor id"},
      {"@1 expect player.anim[0] 0", "is not an array of numbers"},
      {"@1 expect player.refs[0] 0", "is not an array of numbers"},
      {"@1 expect player.x.length 0", "is not an array"},
      {"@1 expect player.data[-1] 0", "not an index"},
      {"@1 expect actor[3].refs[x].anim 0", "not a refs index"},
      {"@1 expect actor[3].refs[0].nothing 0", "cActor has no field nothing"},
  };
  // Script and error are new for each case, so an earlier message cannot satisfy a later check.
  for (const Case& c : cases) {
    harness::Script s;
    std::string error;
    EXPECT_FALSE(harness::parseScript(c.line, "bad.km", "", &s, &error)) << c.line;
    EXPECT_NE(error.find(c.why), std::string::npos) << c.line << ": " << error;
  }
  // Without a player there is nothing to read.
  harness::StaticValue v;
  // The field x exists, so only the absent player can make this read fail.
  std::string why;
  EXPECT_FALSE(harness::readStatic("player.x", &v, &why));
  EXPECT_EQ(why, "there is no player");
}

}  // namespace
}  // namespace gametest
