// The dialogue: level 0's dialogue scene of the demo data (lines of 1, 2, 3
// and 5 wrapped lines, portraits at both sides) revealed a character a
// frame and paged by the left soft key, skipped by the right one; the
// question of the dialogue trigger; and the lines and scenes the data gets
// wrong.
#include "engine/sprite/ASprite.h"
#include "engine/sprite/cSprite.h"
#include "tests/support/game/FlowTestSupport.h"
#include "tests/support/game/ScriptHashSupport.h"
#include "tests/support/runtime/RuntimeContext.h"

namespace gametest {
namespace {

constexpr int32_t kLevel0Texts = 4;  // level 0's text pack
constexpr int32_t kDialogueScene = 10, kHighRoad = 11, kLowRoad = 12;

class DialogueTest : public FlowTest {
 protected:
  void SetUp() override {
    FlowTest::SetUp();
    loadIntoPlay(0);
    frames(2);
    cGame::sfxEnabled = true;
  }
  // Starts the scene as a trigger starts one (skippable, locked); its tick
  // 0 runs in the next play frame.
  static void startScene(int32_t id) { cGame::startCutscene(cGame::findCutscene(id), true, true); }
  static int32_t sceneState(int32_t id) { return ShortArray::get(cGame::cutsceneStates, cGame::findCutscene(id)); }
  static int32_t shown(int32_t box = 0) { return IntArray::get(cGame::dialogueShown, box); }
  static String* line(int32_t n) { return static_cast<String*>(ObjectArray::get(cGame::dialogueTexts, n)); }
  // The wrapped lines of a text in the dialogue's box.
  static int32_t wrappedLines(String* s) {
    ShortArray* t = SpriteLoading::fontSprite2()->wrapText(s, 500, -1, false);
    return ShortArray::get(t, 0);
  }
  // A press of `key`: held in the next frame, read as pressed in the one
  // after it.
  void pressAndRead(Key key) {
    h.press(key);
    frames(2);
  }
};

TEST_F(DialogueTest, TheSceneRevealsACharacterAFrameAndTurnsItsPages) {
  startScene(kDialogueScene);
  frames(1);  // tick 0: command 105
  ASSERT_EQ(get("cGame::gameState"), GS_DIALOGUE);
  EXPECT_EQ(get("cGame::freezeAnimations"), 1);
  EXPECT_EQ(get("cGame::dialogueKind"), 0);
  ASSERT_EQ(get("cGame::dialogueLineCount"), 4);
  for (int32_t k = 1; k <= 5; ++k) {
    frames(1);
    EXPECT_EQ(shown(), k) << "one character a frame";
  }
  struct Line {
    int32_t portrait, side, wrapped, pages;
  } lines[] = {{1, 0, 1, 1}, {2, 1, 2, 1}, {3, 0, 3, 2}, {4, 1, 5, 3}};
  int32_t presses = 0;
  for (int32_t n = 0; n < 4; ++n) {
    SCOPED_TRACE(n);
    const Line& l = lines[n];
    ASSERT_EQ(get("cGame::dialogueLine"), n);
    EXPECT_EQ(get("cGame::dialoguePortraits[" + std::to_string(n) + "]"), l.portrait);
    EXPECT_EQ(get("cGame::dialogueSides[" + std::to_string(n) + "]"), l.side);
    EXPECT_EQ(wrappedLines(line(n)), l.wrapped);
    // Each page: a press shows it whole, the next turns it; the pages'
    // characters make up the line.
    int32_t characters = 0;
    for (int32_t p = 0; p < l.pages; ++p) {
      EXPECT_EQ(get("cGame::dialogueState[0]"), 2 * p);
      pressAndRead(Key::SoftLeft);
      ++presses;
      const int32_t page = shown();
      characters += page;
      frames(1);
      EXPECT_EQ(shown(), page) << "a page shown whole grows no more";
      pressAndRead(Key::SoftLeft);
      ++presses;
    }
    EXPECT_EQ(characters, line(n)->length());
  }
  EXPECT_EQ(presses, 14);
  EXPECT_EQ(get("cGame::gameState"), GS_PLAY);
  // The scene goes on: its event 3 wins the level.
  frames(3);
  EXPECT_EQ(get("cGame::gameState"), GS_LEVEL_RESULTS);
}

TEST_F(DialogueTest, APageShownWholeTurnsAtTheFirstPress) {
  startScene(kDialogueScene);
  frames(1);
  const int32_t length = line(0)->length();
  frames(length + 3);  // the whole line, then the continue sign
  EXPECT_EQ(shown(), length);
  pressAndRead(Key::SoftLeft);
  EXPECT_EQ(get("cGame::dialogueLine"), 1);
  EXPECT_EQ(shown(), 0);  // the next line starts
}

TEST_F(DialogueTest, TheRightSoftKeyPlaysTheRestOfTheSceneWithoutItsFollowUp) {
  startScene(kDialogueScene);
  frames(3);
  h.takeEvents();
  pressAndRead(Key::SoftRight);  // the dialogue reads it
  const std::vector<std::string> sounds = take({Kind::Sound});
  EXPECT_TRUE(played(sounds, SND_MENU_CONFIRM));
  EXPECT_EQ(get("cGame::gameState"), GS_PLAY);
  EXPECT_EQ(get("cGame::cutsceneSkip"), 1);
  frames(1);  // play: the rest of the scene within this frame
  EXPECT_EQ(get("cGame::gameState"), GS_LEVEL_RESULTS);
  EXPECT_EQ(get("cGame::cutsceneSkip"), 0);
  EXPECT_EQ(sceneState(kHighRoad), -1) << "the follow-up does not start after a skip";
}

TEST_F(DialogueTest, OnLevel7TheSkipEndsTheFinalSequenceAndLevel0Loads) {
  startDemo();
  loadIntoPlay(7);
  frames(2);
  startScene(30);
  frames(1);
  ASSERT_EQ(get("cGame::gameState"), GS_DIALOGUE);
  EXPECT_EQ(get("cGame::dialoguePortraits[0]"), 6);
  pressAndRead(Key::SoftRight);
  frames(1);  // play: a skip on level 7 goes to the results
  EXPECT_EQ(get("cGame::gameState"), GS_LEVEL_RESULTS);
  frames(1);  // which the prologue leaves for level 0
  EXPECT_EQ(get("cGame::gameState"), GS_LEVEL_LOADING);
  EXPECT_EQ(get("cGame::level"), 0);
}

TEST_F(DialogueTest, TheQuestionIsAnsweredAndItsSceneStartsOnceRead) {
  ASSERT_TRUE(harness::questionTrigger(20, 21, kHighRoad, kLowRoad));
  frames(1);
  EXPECT_EQ(get("cGame::gameState"), GS_DIALOGUE);
  EXPECT_EQ(get("cGame::dialogueKind"), 1);
  EXPECT_EQ(get("cGame::dialogueChoice"), -1);
  EXPECT_EQ(get("cGame::hudVisible"), 0);
  // Select before an answer is chosen does nothing.
  pressAndRead(Key::Fire);
  pressAndRead(Key::Fire);
  EXPECT_EQ(get("cGame::gameState"), GS_DIALOGUE);
  EXPECT_EQ(get("cGame::dialogueLine"), 0);
  // Down picks the lower answer, up the upper, down the lower again.
  pressAndRead(Key::Down);
  EXPECT_EQ(get("cGame::dialogueChoice"), 1);
  pressAndRead(Key::Up);
  EXPECT_EQ(get("cGame::dialogueChoice"), 0);
  pressAndRead(Key::K8);
  EXPECT_EQ(get("cGame::dialogueChoice"), 1);
  // Both answers reveal a character a frame; select shows the chosen one
  // whole, then ends the question and starts its scene.
  EXPECT_EQ(shown(0), shown(1));
  pressAndRead(Key::Fire);
  EXPECT_EQ(shown(1), line(1)->length());
  EXPECT_EQ(get("cGame::gameState"), GS_DIALOGUE);
  EXPECT_EQ(sceneState(kLowRoad), -1);
  pressAndRead(Key::Fire);
  EXPECT_EQ(get("cGame::gameState"), GS_PLAY);
  EXPECT_GE(sceneState(kLowRoad), 0);
  EXPECT_EQ(sceneState(kHighRoad), -1);
}

// The log lines that start with `prefix`.
size_t linesStarting(const std::vector<std::string>& log, const std::string& prefix) {
  size_t n = 0;
  for (const std::string& l : log) n += l.rfind(prefix, 0) == 0;
  return n;
}
size_t linesHolding(const std::vector<std::string>& log, const std::string& part) {
  size_t n = 0;
  for (const std::string& l : log) n += l.find(part) != std::string::npos;
  return n;
}

TEST_F(DialogueTest, LinesAndScenesTheDataGetsWrongAreMet) {
  const std::string load = "cGame::loadNumberedTextLines: ";
  const std::string notALine = " is not a dialogue line";
  struct Case {
    const char* what;
    std::function<void()> act;  // between frames, in play
    std::function<void(const std::vector<std::string>& log)> check;
  } cases[] = {
      {"more than 15 lines are cut to 15",
       [] { EXPECT_TRUE(cGame::loadNumberedTextLines(0, kLevel0Texts, 0, 40)); },
       [&](const std::vector<std::string>& log) {
         EXPECT_EQ(get("cGame::dialogueLineCount"), 15);
         EXPECT_EQ(linesHolding(log, "are 41 lines; the dialogue takes the first 15"), 1u);
         // Texts 0, 3-9 and 14 of the 15 are no lines (9), logged each.
         EXPECT_EQ(linesHolding(log, notALine), 9u);
       }},
      {"a text not led by two digits: empty, no portrait",
       [] { EXPECT_TRUE(cGame::loadNumberedTextLines(0, kLevel0Texts, 0, 0)); },
       [&](const std::vector<std::string>& log) {
         EXPECT_EQ(get("cGame::dialoguePortraits[0]"), -1);
         EXPECT_EQ(line(0)->length(), 0);
         EXPECT_EQ(linesHolding(log, "text 0 of pack 4" + notALine), 1u);
       }},
      {"a missing text: the same",
       [] { EXPECT_TRUE(cGame::loadNumberedTextLines(0, kLevel0Texts, 7, 7)); },
       [&](const std::vector<std::string>& log) {
         EXPECT_EQ(get("cGame::dialoguePortraits[0]"), -1);
         EXPECT_EQ(line(0)->length(), 0);
         EXPECT_EQ(linesHolding(log, "text 7 of pack 4" + notALine), 1u);
       }},
      {"a question of one line: none, play goes on",
       [] {
         EXPECT_FALSE(cGame::loadNumberedTextLines(1, kLevel0Texts, 20, 20));
         EXPECT_FALSE(harness::questionTrigger(20, 19, kHighRoad, kLowRoad));
       },
       [&](const std::vector<std::string>& log) {
         EXPECT_EQ(get("cGame::gameState"), GS_PLAY);
         EXPECT_EQ(linesStarting(log, load + "a question needs two lines"), 2u);
       }},
      {"an answer's scene the level lacks: none starts",
       [] {
         ASSERT_TRUE(harness::questionTrigger(20, 21, 99, 98));
         cGame::dialogueChoice = 0;
         IntArray::set(cGame::dialogueShown, 0, 999);
         cGame::keysPressed = GK_FIRE;  // read by the next frame's handler
       },
       [](const std::vector<std::string>& log) {
         EXPECT_EQ(get("cGame::gameState"), GS_PLAY);
         EXPECT_FALSE(cGame::isCutsceneActive());
         EXPECT_EQ(linesStarting(log, "cGame::updateDialogue: the level has no cut-scene 99 for answer 0; none starts"),
                   1u);
       }},
      {"a portrait the sprite lacks is not drawn",
       [] {
         ASSERT_TRUE(cGame::loadNumberedTextLines(0, kLevel0Texts, 10, 11));
         cGame::setGameState(GS_DIALOGUE);
         IntArray::set(cGame::dialoguePortraits, 0, 99);
       },
       [](const std::vector<std::string>& log) {
         EXPECT_EQ(get("cGame::gameState"), GS_DIALOGUE);
         EXPECT_EQ(linesHolding(log, "OutOfBounds"), 0u);
       }},
      {"the centre sign's animation missing: not drawn, logged once",
       [] {
         ASSERT_TRUE(harness::questionTrigger(20, 21, kHighRoad, kLowRoad));
         ObjectArray::set(cGame::sprites, 4, cGame::hudSprite2);  // 9 animations
       },
       [](const std::vector<std::string>& log) {
         EXPECT_EQ(get("cGame::gameState"), GS_DIALOGUE);
         EXPECT_EQ(linesStarting(log, "cGame::updateDialogue: sprite 4 has no frames in animation 75; the centre "
                                      "sign is not drawn"),
                   1u);
         EXPECT_EQ(linesHolding(log, "OutOfBounds"), 0u);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    startDemo();
    loadIntoPlay(0);
    frames(2);
    const std::vector<std::string> log = rt::logLinesOf([&] {
      c.act();
      frames(3);
    });
    c.check(log);
  }
}

using DialogueScript = LevelTest;

// The question with its lower answer chosen (question.km).
TEST_F(DialogueScript, TheQuestionWithAnAnswerChosenGivesItsCommittedHash) {
  expectCommittedHashes(h, "question", 94, {90});
}

}  // namespace
}  // namespace gametest
