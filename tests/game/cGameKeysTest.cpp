// Key input through the device's keys: the key bits, the folding of key
// events into the frame's pressed, held and released words, what a frame's
// handler sees, the cheat sequences, consuming keys, and the key maps and
// key slots.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "game/flow/cGame.h"
#include "platform/host/MainWindow.h"
#include "runtime/lang/java_lang_Integer.h"
#include "runtime/util/java_util_Hashtable.h"
#include "tests/support/game/GameTestSupport.h"

namespace gametest {
namespace {

TEST(Keys, MaskOfEveryKeyCode) {
  struct Row {
    int32_t code, mask;
  };
  // A digit d takes bit d, so '5' gives 1 << 5 = 0x20. '/' and ':' are the characters just outside
  // '0' to '9'; a range check that is off by one fails on them. A code without a bit must give 0,
  // as callers OR the masks together or test them against groups of keys.
  const Row rows[] = {
      {'0', 0x1},    {'1', 0x2},   {'5', 0x20},  {'9', 0x200}, {'#', 0x400},  {'*', 0x800},
      {-3, 0x1000},  {-4, 0x2000}, {-1, 0x4000}, {-2, 0x8000}, {-5, 0x10000}, {-7, 0x20000},
      {-6, 0x40000}, {10, 0},      {-8, 0},      {'/', 0},     {':', 0},      {0, 0},
  };
  for (const Row& r : rows) EXPECT_EQ(cGame::getKeyMask(r.code), r.mask) << r.code;
  // '5' and fire both act.
  EXPECT_NE(cGame::getKeyMask('5') & GK_ACTION, 0);
  // The two codes have different bits, 0x20 and 0x10000, so GK_ACTION is tested for overlap and
  // not for equality.
  EXPECT_NE(cGame::getKeyMask(-5) & GK_ACTION, 0);
}

using KeysTest = GameTest;

// The three frame words after a frame's key step.
struct Words {
  int32_t pressed, held, released;
  bool operator==(const Words&) const = default;
};
// gtest prints a failed comparison through this operator; hex lets the words be read against the
// key bits.
std::ostream& operator<<(std::ostream& o, const Words& w) {
  return o << std::hex << "{pressed 0x" << w.pressed << ", held 0x" << w.held << ", released 0x"
           << w.released << "}";
}
// The values must stay in the order of the members of Words: pressed, held, released.
Words frameWords() {
  return {int32_t(get("cGame::keysPressed")), int32_t(get("cGame::keysHeld")),
          int32_t(get("cGame::keysReleased"))};
}

TEST_F(KeysTest, EventsFoldIntoTheFrameWords) {
  using Step = std::function<void(harness::GameHarness&)>;
  // The key is captured by value because the step runs later, when the parameter no longer exists.
  auto down = [](Key k) -> Step { return [k](harness::GameHarness& g) { g.keyDown(k); }; };
  auto up = [](Key k) -> Step { return [k](harness::GameHarness& g) { g.keyUp(k); }; };
  auto tap = [](Key k) -> Step { return [k](harness::GameHarness& g) { g.press(k); }; };
  const Step nothing = [](harness::GameHarness&) {};
  struct Case {
    const char* what;
    std::vector<Step> before;  // events before the first frame
    std::vector<Step> then;    // events before the second frame
    Words after;               // the words after the second frame
  };
  // Held follows the last event of each key and cannot be worked out from pressed and released
  // alone. Both the tapped 2 and the re-pressed 4 end up pressed and released, yet only the 4,
  // whose last event was a press, is held.
  const Case cases[] = {
      {"a press and release in one interval: pressed and released, not held",
       {},
       {tap(Key::Fire)},
       {GK_FIRE, 0, GK_FIRE}},
      {"a key held down: pressed once, then held", {down(Key::Fire)}, {nothing}, {0, GK_FIRE, 0}},
      {"a key tapped before another is pressed is not held (no ghost key)",
       {},
       {tap(Key::K2), down(Key::Fire)},
       {GK_2 | GK_FIRE, GK_FIRE, GK_2}},
      {"a key released and pressed again stays down when another is released",
       {down(Key::K4), down(Key::Fire)},
       {up(Key::K4), down(Key::K4), up(Key::Fire)},
       {GK_4, GK_4, GK_4 | GK_FIRE}},
      {"a release in the next interval", {down(Key::Up)}, {up(Key::Up)}, {0, 0, GK_UP}},
      {"an unknown key changes no word",
       {},
       {[](harness::GameHarness& g) {
         // The unknown key goes straight to the window, down and up, so a stray bit in any of the
         // three words would show.
         wince::injectKey(g.window(), 'Q', true);
         wince::injectKey(g.window(), 'Q', false);
         MainWindow::pumpMessages();
       }},
       {0, 0, 0}},
      {"two keys at once",
       {},
       {down(Key::Left), down(Key::SoftLeft)},
       {GK_LEFT | GK_SOFT_LEFT, GK_LEFT | GK_SOFT_LEFT, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The frame that ends the previous case leaves its releases in the frame words, so each case
    // starts by clearing them.
    cGame::clearKeys();
    for (const Step& s : c.before) s(h);
    // This frame uses up the presses of the first events. A key held from here on therefore shows
    // only in held after the second frame.
    frames(1);
    for (const Step& s : c.then) s(h);
    frames(1);
    EXPECT_EQ(frameWords(), c.after);
    // Whatever is still down goes up again, and is forgotten.
    for (Key k : {Key::Fire, Key::K2, Key::K4, Key::Up, Key::Left, Key::SoftLeft}) h.keyUp(k);
    frames(1);
  }
}

TEST_F(KeysTest, DuringTheLevelEndOnlyTheLeftSoftKeyIsKept) {
  cGame::setGameState(GS_PLAY);
  // While this counter is above 0 the frames ignore the keys, and the check of the held FIRE below
  // would fail.
  cGame::inputBlockFrames = 0;
  h.keyDown(Key::Fire);
  frames(1);
  ASSERT_EQ(get("cGame::keysHeld"), GK_FIRE);
  cGame::endCountdown = 20;
  // Even the key already held goes, at the next press.
  h.keyDown(Key::K5);
  // No frame has run since the press of 5, so it is the key event itself that empties all six
  // words, pending ones included.
  for (const char* w :
       {"cGame::keysPressedPending", "cGame::keysReleasedPending", "cGame::keysDown",
        "cGame::keysPressed", "cGame::keysHeld", "cGame::keysReleased"})
    EXPECT_EQ(get(w), 0) << w;
  h.keyDown(Key::SoftLeft);
  EXPECT_EQ(get("cGame::keysPressedPending"), GK_SOFT_LEFT);
  frames(1);
  // Held stays 0 although the key was not let go: in the countdown only the press comes through.
  EXPECT_EQ(frameWords(), (Words{GK_SOFT_LEFT, 0, 0}));
}

// What the handler of each frame saw.
std::vector<Words> gSeen;
// Handlers are plain functions without captures, so what they see goes into a global list.
void recordWords() { gSeen.push_back(frameWords()); }

// A press sets held at once, while pressed and released wait in the pending words for the key
// step, which follows the frame's handler. So frame 3 sees a tapped key as held and frame 4 sees
// it as pressed and released.
TEST_F(KeysTest, APressBeforeFrameNIsHeldInNAndPressedInNPlusOne) {
  gSeen.clear();
  // With its handler replaced, the boot state never moves on, and the recorder runs in all five
  // frames.
  h.replaceHandler(GS_BOOT, &recordWords);
  frames(2);
  h.press(Key::Fire);  // before frame 3
  frames(3);
  ASSERT_EQ(gSeen.size(), 5u);
  EXPECT_EQ(gSeen[2], (Words{0, GK_FIRE, 0}));        // frame 3: held at once
  EXPECT_EQ(gSeen[3], (Words{GK_FIRE, 0, GK_FIRE}));  // frame 4: pressed and released
  EXPECT_EQ(gSeen[4], (Words{0, 0, 0}));
}

std::vector<int32_t> gCheats;
void checkCheats() { gCheats.push_back(cGame::checkCheatCode()); }

TEST_F(KeysTest, CheatSequences) {
  h.replaceHandler(GS_BOOT, &checkCheats);
  // Each row: the keys pressed before each frame (empty: none), and the
  // frames whose check matched, with the sequence.
  using Keys = std::vector<Key>;
  struct Case {
    const char* what;
    std::vector<Keys> frames;
    std::vector<std::pair<size_t, int32_t>> matches;  // (frame index, sequence)
  };
  // The fourth key goes down before frame index 3 and is seen as pressed at index 4, hence the 4
  // in the matches. With three empty frames in between it is 7.
  const Case cases[] = {
      {"sequence 0", {{Key::K2}, {Key::K6}, {Key::K4}, {Key::K8}}, {{4, 0}}},
      {"sequence 1", {{Key::K2}, {Key::K4}, {Key::K8}, {Key::K6}}, {{4, 1}}},
      {"sequence 2", {{Key::K2}, {Key::K8}, {Key::K6}, {Key::K4}}, {{4, 2}}},
      {"sequence 3", {{Key::K2}, {Key::K6}, {Key::K8}, {Key::K4}}, {{4, 3}}},
      {"sequence 4", {{Key::K2}, {Key::K8}, {Key::K4}, {Key::K6}}, {{4, 4}}},
      {"frames without a press do not break it",
       {{Key::K2}, {}, {Key::K6}, {}, {}, {Key::K4}, {Key::K8}},
       {{7, 0}}},
      {"another key in between breaks it; typed again it matches",
       {{Key::K2},
        {Key::K6},
        {Key::Fire},
        {Key::K4},
        {Key::K8},
        {Key::K2},
        {Key::K6},
        {Key::K4},
        {Key::K8}},
       {{9, 0}}},
      {"two keys in one frame never match a digit",
       {{Key::K2}, {Key::K6, Key::K1}, {Key::K4}, {Key::K8}},
       {}},
      {"after a match the next one starts from the beginning",
       {{Key::K2}, {Key::K6}, {Key::K4}, {Key::K8}, {Key::K6}, {Key::K4}, {Key::K8}},
       {{4, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Digits left by the previous case could otherwise complete a sequence in this one.
    cGame::recentKeys = nullptr;
    frames(1);  // nothing pressed
    // Dropping the result of the idle frame makes index 0 the first frame of the case.
    gCheats.clear();
    // A key is pressed in the frame after its press: one frame more.
    for (const Keys& keys : c.frames) {
      // All keys go down before any goes up, within one interval, so two keys share one pressed
      // word, which then equals no single digit.
      for (Key k : keys) h.keyDown(k);
      for (Key k : keys) h.keyUp(k);
      frames(1);
    }
    frames(1);
    std::vector<std::pair<size_t, int32_t>> got;
    for (size_t i = 0; i < gCheats.size(); ++i)
      if (gCheats[i] >= 0) got.emplace_back(i, gCheats[i]);
    // Comparing the whole list also catches a match too many or on the wrong frame.
    EXPECT_EQ(got, c.matches);
  }
  EXPECT_EQ(get("cGame::recentKeys"), 1);  // the last case left keys in the buffer
}

TEST_F(KeysTest, ConsumingFireWhileHeldHidesItUntilPressedAgain) {
  frames(1);  // the boot's switch to the loading screen clears the keys
  h.keyDown(Key::Fire);
  frames(2);
  ASSERT_TRUE(cGame::isKeyHeld(GK_FIRE));
  cGame::consumeKeys(GK_FIRE);
  EXPECT_EQ(get("cGame::keysHeld"), 0);
  // The key is still physically down, so it must leave keysDown as well, or the next frame could
  // show it as held again.
  EXPECT_EQ(get("cGame::keysDown"), 0);
  frames(1);
  EXPECT_FALSE(cGame::isKeyHeld(GK_FIRE));
  h.keyUp(Key::Fire);
  h.keyDown(Key::Fire);
  frames(1);
  EXPECT_TRUE(cGame::isKeyPressed(GK_FIRE));
  EXPECT_TRUE(cGame::isKeyHeld(GK_FIRE));
  EXPECT_TRUE(cGame::isAnyKeyPressed());
}

TEST_F(KeysTest, ClearKeysAlsoClearsTheHerosKeys) {
  h.keyDown(Key::Fire);
  cActorStatics::heroInput = 0x55;
  cGame::clearKeys();
  // No frame has run, so the press is still waiting in the pending word; clearing must drop that
  // too.
  EXPECT_EQ(get("cActor::heroInput"), 0);
  EXPECT_EQ(get("cGame::keysDown"), 0);
  EXPECT_EQ(get("cGame::keysPressedPending"), 0);
}

TEST_F(KeysTest, ExtraModeByCheatOrTheFirstDifficultyDone) {
  EXPECT_FALSE(cGame::isExtraModeUnlocked());
  put("cGame::saveData[4]", 1);
  EXPECT_TRUE(cGame::isExtraModeUnlocked());
  // Only the value 1 unlocks the mode; a test for nonzero would wrongly accept 2.
  put("cGame::saveData[4]", 2);
  EXPECT_FALSE(cGame::isExtraModeUnlocked());
  cGame::cheatUnlockAll = true;
  EXPECT_TRUE(cGame::isExtraModeUnlocked());
}

// Returns -1 for a key that is not in the table, so a row with -1 states that the key is absent. A
// newly made Integer finds its entry because keys compare by value.
int32_t lookup(java_util_Hashtable* table, int32_t key) {
  Object* v = table->get(newObject<java_lang_Integer>(key));
  return v ? static_cast<java_lang_Integer*>(v)->value : -1;
}

TEST_F(KeysTest, KeyMapsAsTheConstructorLeavesThem) {
  java_util_Hashtable* codes = cGame::keyCodeToAction;
  java_util_Hashtable* game = cGame::gameKeyToAction;
  ASSERT_TRUE(codes && game);
  // Fire (-5) is found only in the game key table and '5' only in this one.
  const std::pair<int32_t, int32_t> codeRows[] = {
      {'0', 6},  {'1', 7},  {'2', 8},  {'3', 9},  {'4', 10}, {'5', 11}, {'6', 12}, {'7', 13},
      {'8', 14}, {'9', 15}, {'#', 17}, {'*', 16}, {-6, 18},  {-7, 19},  {-5, -1}};
  for (const auto& [key, action] : codeRows) EXPECT_EQ(lookup(codes, key), action) << key;
  const std::pair<int32_t, int32_t> gameRows[] = {{-5, 5}, {-1, 1}, {-2, 2},
                                                  {-3, 3}, {-4, 4}, {'5', -1}};
  for (const auto& [key, action] : gameRows) EXPECT_EQ(lookup(game, key), action) << key;
}

TEST_F(KeysTest, KeySlotsAgeBeforeEveryFrame) {
  // Both pointers are taken before the frame and read after it, so the ageing has to work in place
  // on the same arrays.
  ByteArray* slots = cGame::keySlots;
  ByteArray* copy = cGame::keySlotsFrame;
  ASSERT_TRUE(slots && copy);
  ASSERT_EQ(slots->length, 24);
  struct Row {
    int32_t slot, before, after, copied;
  };
  // The copy gets the value from before the ageing. A positive slot then counts up by one and
  // stops at 126, though 127 stays as it is; a negative one returns to 0. In slots 18 and 23 the
  // aged value is also negated: 5 becomes 6, then -6. Slot 17 is the last before them and gives
  // plain 6.
  const Row rows[] = {
      {0, -3, 0, -3}, {1, 1, 2, 1},   {2, 125, 126, 125}, {3, 126, 126, 126}, {4, 127, 127, 127},
      {5, 0, 0, 0},   {18, 5, -6, 5}, {23, 1, -2, 1},     {17, 5, 6, 5},
  };
  for (const Row& r : rows) ByteArray::set(slots, r.slot, static_cast<int8_t>(r.before));
  frames(1);
  for (const Row& r : rows) {
    EXPECT_EQ(ByteArray::get(slots, r.slot), r.after) << r.slot;
    EXPECT_EQ(ByteArray::get(copy, r.slot), r.copied) << r.slot;
  }
  // Slot 1 counts as just pressed with 1 in the copy, although the slot itself has already aged to
  // 2.
  EXPECT_TRUE(cGame::isKeySlotJustPressed(1));
  EXPECT_FALSE(cGame::isKeySlotJustPressed(2));
  cGame::clearKeySlots();
  for (int32_t i = 0; i < 24; ++i) {
    EXPECT_EQ(ByteArray::get(slots, i), 0);
    EXPECT_EQ(ByteArray::get(copy, i), 0);
  }
}

}  // namespace
}  // namespace gametest
