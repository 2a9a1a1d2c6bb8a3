// The start-up chain on the demo data: each state entered on its frame, the
// pack entries each loading frame reads, the music, the committed pictures
// of the title, the main menu and the quit box (also through the game
// program); and the boot on broken or unusual data sets.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/resources/TextPack.h"
#include "engine/sprite/ASprite.h"
#include "engine/sprite/SpriteLoading.h"
#include "engine/sprite/cSprite.h"
#include "game/flow/SoundPlayer.h"
#include "platform/lcdui/javax_microedition_lcdui_Image.h"
#include "tests/support/game/BootTestSupport.h"
#include "tests/support/game/ScriptHashSupport.h"

namespace gametest {
namespace {

using FrameTexts = std::vector<std::pair<int32_t, std::string>>;

FrameTexts eventsOf(const std::vector<harness::Event>& events, Kind kind) {
  FrameTexts out;
  for (const harness::Event& e : events)
    if (e.kind == kind) out.emplace_back(e.frame, e.text);
  return out;
}

// The pack entries sought per frame, each frame's entries in order.
std::map<int32_t, std::vector<std::string>> packReads(const std::vector<harness::Event>& events) {
  std::map<int32_t, std::vector<std::string>> out;
  for (const auto& [frame, text] : eventsOf(events, Kind::Pack)) out[frame].push_back(text);
  return out;
}

std::vector<std::string> entries(const std::string& pack, std::initializer_list<int> list) {
  std::vector<std::string> out;
  for (int e : list) out.push_back(pack + " " + std::to_string(e));
  return out;
}
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

int countStarts(const std::vector<harness::Event>& events, int id) {
  int n = 0;
  const std::string prefix = "SoundPlayer::play " + std::to_string(id) + " ";
  for (const auto& [frame, text] : eventsOf(events, Kind::Sound)) n += text.rfind(prefix, 0) == 0;
  return n;
}

using BootToMainMenu = BootTest;

TEST_F(BootToMainMenu, EachStateOnItsFrameTheLoadsOfEachFrameAndTheMenuMusicOnce) {
  startDemo();
  bootToMainMenu();
  const std::vector<harness::Event> events = h.events();
  EXPECT_EQ(eventsOf(events, Kind::State),
            (FrameTexts{{1, "boot 0 GS_BOOT -> 1 GS_LOADING"},
                        {36, "loading 1 GS_LOADING -> 24 GS_SOUND_LOADING"},
                        {136, "sound loading 24 GS_SOUND_LOADING -> 21 GS_SOUND_QUESTION"},
                        {138, "sound question 21 GS_SOUND_QUESTION -> 40 GS_MENU_LOADING"},
                        {339, "menu loading 40 GS_MENU_LOADING -> 16 GS_TITLE"},
                        {341, "setGameState 16 GS_TITLE -> 2 GS_MAIN_MENU"}}));
  EXPECT_EQ(int32_t{cGame::gameState}, GS_MAIN_MENU);
  EXPECT_EQ(int32_t{cGame::stateFrames}, 1);  // frame 342 is the menu's first

  // Boot: the font and its map, text pack 0, UI sprites 6 and 7, the soft
  // keys; loading frame 2: the cosine table, the other fonts and the map;
  // 12: text packs 3, 1, 2; 22: the HUD sprites; 35: sprite 29's mapping;
  // sound loading frame 1: the backdrops (entries 4, 8, 5), 2: every sound;
  // menu loading 2, 47, 92, 137: the game sprites, 182: their mappings.
  const std::map<int32_t, std::vector<std::string>> expected = {
      {1, entries("/ui.pack", {1, 0}) + entries("/text.pack", {0}) + entries("/ui.pack", {6, 7}) +
              entries("/sprites.pack", {30, 31})},
      {3, entries("/math.pack", {0}) + entries("/ui.pack", {2, 3, 0})},
      {13, entries("/text.pack", {3, 1, 2})},
      {23, entries("/hud.pack", {0, 1})},
      {36, entries("/interface.pack", {7})},
      {37, entries("/ui.pack", {4, 8, 5})},
      {38, entries("/sounds.pack", {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                                    16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31,
                                    32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47,
                                    48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63})},
      {140, entries("/sprites.pack", {1, 3, 59, 45})},
      {185, entries("/sprites.pack", {60, 4, 40, 23, 34, 28})},
      {230, entries("/sprites.pack", {0})},
      {275, entries("/sprites.pack", {24})},
      {320, entries("/interface.pack", {5, 6, 0, 1, 2, 3, 4})},
  };
  EXPECT_EQ(packReads(events), expected);
  EXPECT_EQ(countStarts(events, SND_MENU_MUSIC), 1);
  EXPECT_TRUE(cGame::musicEnabled);
  EXPECT_TRUE(cGame::sfxEnabled);
}

TEST_F(BootToMainMenu, TheSoundAnswerCountsOnlyOnceTheQuestionShows) {
  struct Case {
    const char* what;
    int32_t pressAfter;  // the press comes after this frame
    Key key;
    int32_t menuLoadingFrom;  // 0: still asking at frame 145
    bool soundOn;
  };
  const Case cases[] = {
      {"before the frame that switches to the question: lost", 135, Key::SoftLeft, 0, true},
      {"yes on the question's first frame", 136, Key::SoftLeft, 139, true},
      {"no a few frames later", 140, Key::SoftRight, 143, false},
      {"fire is no answer", 136, Key::Fire, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    startDemo();
    runTo(c.pressAfter);
    h.press(c.key);
    runTo(145);
    if (c.menuLoadingFrom == 0) {
      EXPECT_EQ(int32_t{cGame::gameState}, GS_SOUND_QUESTION);
      continue;
    }
    EXPECT_EQ(int32_t{cGame::gameState}, GS_MENU_LOADING);
    EXPECT_EQ(int32_t{cGame::stateFrames}, 145 - c.menuLoadingFrom + 1);
    EXPECT_EQ(bool{cGame::sfxEnabled}, c.soundOn);
    EXPECT_EQ(bool{cGame::musicEnabled}, c.soundOn);
    runTo(340);
    // Without music the title comes in silence.
    EXPECT_EQ(countStarts(h.events(), SND_MENU_MUSIC), c.soundOn ? 1 : 0);
  }
}

TEST_F(BootToMainMenu, TheTitlePromptBlinksFiveFramesOnFiveOff) {
  startDemo();
  runTo(kSoundQuestionFrame - 1);
  h.press(Key::SoftLeft);
  runTo(kTitleFrame);
  std::vector<uint64_t> hashes;
  for (int i = 0; i < 10; ++i) {
    hashes.push_back(h.viewHash());
    // The banner's pointer animates on its own: held on one frame here.
    cGame::iconAnimFrame = 0;
    frames(1);
  }
  // Frames 1-4 and 10-14 of the title show the prompt (stateFrames mod 10 below 5).
  for (int i = 0; i < 4; ++i) EXPECT_EQ(hashes[i], hashes[0]) << i;
  for (int i = 4; i < 9; ++i) EXPECT_NE(hashes[i], hashes[0]) << i;
  EXPECT_EQ(hashes[9], hashes[0]);
}

TEST_F(BootToMainMenu, TheTitleTheMenuAndTheQuitBoxGiveTheirCommittedHashes) {
  startDemo();
  expectCommittedHashes(h, "boot", 347, {340, 342, 347});
}

TEST_F(BootToMainMenu, TheScriptRunsThroughTheGameProgram) {
  TempFolder folder;
  std::string err;
  const std::string out = folder.path() + "/boot.all";
  const int code = runProgram(
      {"--script", std::string(KM_GAME_SCRIPTS) + "/boot.km", "--hashes", out}, folder, &err,
      [](const std::string& root) {
        kit::installArchive(root, kit::buildArchive(kit::demoArchiveFiles(demoSet())));
      });
  ASSERT_EQ(code, 0) << err;
  std::string picked;
  std::istringstream lines(readFile(out));
  for (std::string line; std::getline(lines, line);)
    for (const char* frame : {"340 ", "342 ", "347 "})
      if (line.rfind(frame, 0) == 0) picked += line + "\n";
  EXPECT_EQ(picked, readFile(std::string(KM_GAME_SCRIPTS) + "/boot.hashes"));
}

// ---- the boot on other data sets ------------------------------------------------------------

using BootData = BootTest;

void emptyEntry(kit::DemoSet& s, const char* pack, size_t entry) {
  kit::DemoPack* p = s.pack(pack);
  ASSERT_NE(p, nullptr) << pack;
  ASSERT_LT(entry, p->entries.size());
  p->entries[entry] = kit::PackEntry{};
  p->entries[entry].empty = true;
}

TEST_F(BootData, EachDataSetReachesItsStateWithItsFieldsAndItsLogLine) {
  std::vector<uint8_t> costumeKept = preparedSave("fresh");
  costumeKept[187] = 1;  // costume 0 bought, the choice byte 0
  std::vector<uint8_t> costumeNotBought = preparedSave("fresh");
  costumeNotBought[192] = 0;
  std::vector<uint8_t> corrupt = preparedSave("progress0");
  corrupt[3] = 9;    // no difficulty 9
  corrupt[192] = 7;  // no costume 7
  const std::vector<uint8_t> progress = preparedSave("progress0");

  struct Case {
    const char* what;
    SetChange change;
    const std::vector<uint8_t>* save;
    int32_t runTo;
    int32_t state;
    int32_t money, costume, noSaveYet;
    std::string logLine;  // a line the boot logs ("" none looked for)
  };
  const Case cases[] = {
      {"no record store", {}, nullptr, 37, GS_SOUND_LOADING, 0, 4, 1, ""},
      {"costume 0 bought and chosen", {}, &costumeKept, 37, GS_SOUND_LOADING, 0, 0, 1, ""},
      {"choice 0 of a costume not bought", {}, &costumeNotBought, 37, GS_SOUND_LOADING, 0, 4, 1, ""},
      {"progress to continue", {}, &progress, 37, GS_SOUND_LOADING, 450, 4, 0, ""},
      {"a corrupt record is repaired", {}, &corrupt, 37, GS_SOUND_LOADING, 450, 4, 0,
       "lastDifficulty"},
      {"no text pack 0: the game ends",
       [](kit::DemoSet& s) { emptyEntry(s, "text.pack", 0); }, nullptr, 40, -1, 0, 4, 1,
       "cGame::updateLoading: the game cannot start without text pack 0; it ends"},
      {"ten sounds: the others are silent",
       [](kit::DemoSet& s) { s.pack("sounds.pack")->entries.resize(10); }, nullptr, 137,
       GS_SOUND_QUESTION, 0, 4, 1, ""},
      {"entry 4 not a PNG",
       [](kit::DemoSet& s) { s.pack("ui.pack")->entries[4] = kit::PackEntry::stored({1, 2, 3, 4}); },
       nullptr, 137, GS_SOUND_QUESTION, 0, 4, 1,
       "cGame::buildBackdrops: the menu backdrop (entry 4 of the UI pack) is not a PNG; the screens "
       "draw without it"},
      {"a menu sprite missing", [](kit::DemoSet& s) { emptyEntry(s, "sprites.pack", 59); }, nullptr,
       340, GS_TITLE, 0, 4, 1,
       "cGame::updateMenuLoading: game sprite 59 (entry 59 of \"/sprites.pack\") does not load; its "
       "slot stays empty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    startDemo(c.change, c.save);
    if (c.state == GS_TITLE) {
      runTo(kSoundQuestionFrame - 1);
      h.press(Key::SoftLeft);
    }
    const std::vector<std::string> log = rt::logLinesOf([&] { runTo(c.runTo); });
    if (c.state < 0) {
      EXPECT_TRUE(h.gameEnded());
      const auto lifecycle = texts(h.events(), {Kind::Lifecycle});
      EXPECT_NE(std::find(lifecycle.begin(), lifecycle.end(), "notifyDestroyed"), lifecycle.end());
    } else {
      EXPECT_EQ(int32_t{cGame::gameState}, c.state);
    }
    EXPECT_EQ(int32_t{cGame::money}, c.money);
    EXPECT_EQ(int32_t{cGame::chosenCostume}, c.costume);
    EXPECT_EQ(int32_t{cGame::noSaveYet}, c.noSaveYet);
    if (!c.logLine.empty()) {
      int found = 0;
      for (const std::string& l : log) found += l.find(c.logLine) != std::string::npos;
      EXPECT_GE(found, 1) << "no log line with: " << c.logLine;
      // The backdrop's failure is logged once, though every frame asks.
      if (c.logLine.rfind("cGame::buildBackdrops", 0) == 0) {
        EXPECT_EQ(found, 1);
      }
    }
  }
}

TEST_F(BootData, WithoutTextPackZeroTheOtherBootLoadsStillRun) {
  startDemo([](kit::DemoSet& s) { emptyEntry(s, "text.pack", 0); });
  runTo(1);
  // The text pack's failure ends no other load of the boot frame.
  EXPECT_EQ(int32_t{cGame::gameState}, GS_LOADING);
  ASSERT_NE(cGame::uiSprite, nullptr);
  EXPECT_GT(cGame::uiSprite->sprite->getFrameCount(), 0);
  ASSERT_NE(cGame::softKeySprite2, nullptr);
  EXPECT_GT(cGame::softKeySprite2->sprite->getFrameCount(), 0);
  runTo(35);
  EXPECT_FALSE(h.gameEnded());
  // It ends at the end of the first loading screen, after every load ran.
  runTo(37);
  EXPECT_TRUE(h.gameEnded());
  EXPECT_NE(cGame::hudSprite2, nullptr);
}

TEST_F(BootData, ABackdropThatCannotBeBuiltLeavesTheScreensDrawing) {
  startDemo([](kit::DemoSet& s) {
    s.pack("ui.pack")->entries[4] = kit::PackEntry::stored({1, 2, 3, 4});
    emptyEntry(s, "ui.pack", 5);
  });
  bootToMainMenu();
  EXPECT_EQ(int32_t{cGame::gameState}, GS_MAIN_MENU);
  ASSERT_NE(cGame::menuBackground, nullptr);
  EXPECT_EQ(cGame::menuBackground->getWidth(), 800);
  ASSERT_NE(cGame::titleLogo, nullptr);
  EXPECT_EQ(cGame::titleLogo->getWidth(), 1);  // the transparent stand-in
}

}  // namespace
}  // namespace gametest

namespace gametest {
namespace {

using BootEndScreens = BootTest;

// The interstitial after the last story level: a fade to opaque, "the end"
// faded in and held, a fade to opaque again, then the credits from frame 51.
TEST_F(BootEndScreens, TheInterstitialFadesShowsTheEndThenRunsTheCredits) {
  startDemo();
  bootToMainMenu();
  cGame::setGameState(GS_INTERSTITIAL);
  EXPECT_EQ(int32_t{cGame::fadeFrames}, 10);
  EXPECT_EQ(int32_t{cGame::fadeDirection}, 0);
  // Each frame of the credits scrolls them up by one pixel.
  const int32_t scrollStart = cGame::creditsScrollY;
  frames(10);
  EXPECT_EQ(int32_t{cGame::fadeDirection}, 1);  // frame 10 starts the fade toward clear
  frames(30);
  EXPECT_EQ(int32_t{cGame::fadeDirection}, 0);  // frame 40 toward opaque again
  frames(10);
  EXPECT_EQ(int32_t{cGame::creditsScrollY}, scrollStart);  // no credits up to frame 50
  frames(1);
  EXPECT_EQ(int32_t{cGame::creditsScrollY}, scrollStart - 1);  // frame 51
}

}  // namespace
}  // namespace gametest
