// The promotion screen from the main menu, on the demo set with a kit-made
// promotion file: the more-games item loads the pages step by step, keys
// page and move through the lists, back returns to the main menu, choosing
// a page asks the platform and ends the game whatever the answer, a link
// the browser cannot open launches nothing, and the direct-link item opens
// its link without loading or drawing anything.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "game/flow/GameConstants.h"
#include "game/promo/PromoHub.h"
#include "kit/DataRoot.h"
#include "kit/PromoData.h"
#include "platform/host/ApplicationImpl.h"
#include "tests/support/game/BootTestSupport.h"
#include "tests/support/game/PromoFileSupport.h"
#include "wince/browser.h"

namespace gametest {
namespace {

using Properties = std::vector<kit::AppProperty>;

constexpr int32_t kMoreGamesCursor = 4;   // item 28 of the main menus
constexpr int32_t kDirectLinkCursor = 5;  // item 155

class PromoHubFlowTest : public BootTest {
 protected:
  void TearDown() override {
    wince::browser::recordLaunches(false);
    BootTest::TearDown();
  }

  // The demo set with `file` as its promotion file and `properties` added to
  // its app.jad, booted to the main menu.
  void bootWith(const kit::PromoFile& file, const Properties& properties) {
    const std::vector<uint8_t> bytes = kit::buildPromoData(file);
    startDemo([&](kit::DemoSet& set) {
      set.files.erase(std::remove_if(set.files.begin(), set.files.end(),
                                     [](const kit::ArchiveFile& f) { return f.name == "promo.bin"; }),
                      set.files.end());
      set.files.push_back({"promo.bin", bytes});
      std::erase_if(set.properties, [](const kit::AppProperty& p) {
        return p.first.rfind("promo-", 0) == 0;
      });
      for (const kit::AppProperty& p : properties) set.properties.push_back(p);
    });
    bootToMainMenu();
  }
  void bootWithTitles(int titles) {
    promotest::SampleOptions o;
    o.titles = titles;
    bootWith(promotest::sampleFile(o), promotest::plainLinks(titles));
  }

  // Item 28: the frame that opens the screen.
  void openFromMenu() {
    ASSERT_EQ(int32_t{cGame::gameState}, GS_MAIN_MENU);
    ASSERT_EQ(PromoHub::availability(), 0);
    cGame::menuCursor = kMoreGamesCursor;
    pressAndRun(Key::Fire);
    ASSERT_EQ(int32_t{cGame::gameState}, GS_PROMO);
    ASSERT_TRUE(PromoHub::isOpen);
  }
  // Frames until the screen browses; answers how many it took.
  int loadPages() {
    int n = 0;
    while (n < 40 && PromoHub::screenState == PromoHub::kStateLoading) {
      frames(1);
      ++n;
    }
    return n;
  }
  void browseFromMenu() {
    openFromMenu();
    loadPages();
    ASSERT_EQ(int32_t{PromoHub::screenState}, PromoHub::kStateBrowsing);
  }

  std::vector<std::string> lifecycle() {
    std::vector<std::string> out;
    for (const std::string& t : take({Kind::Lifecycle}))
      if (t.rfind("platformRequest", 0) == 0 || t == "notifyDestroyed") out.push_back(t);
    return out;
  }
  bool visitStoreExists() const {
    const std::string folder = kit::appFolderIn(dataRoot());
    if (!std::filesystem::exists(folder)) return false;
    for (const auto& e : std::filesystem::directory_iterator(folder))
      if (e.path().filename().string().find("kmpromo") != std::string::npos) return true;
    return false;
  }
};

TEST_F(PromoHubFlowTest, TheMoreGamesItemLoadsInElevenStepsAndAClosingFrame) {
  for (int titles : {0, 1, 2, 3}) {
    SCOPED_TRACE(titles);
    bootWithTitles(titles);
    EXPECT_FALSE(visitStoreExists());
    openFromMenu();
    std::vector<int32_t> positions;
    for (int frame = 0; frame < 40 && PromoHub::screenState == PromoHub::kStateLoading; ++frame) {
      frames(1);
      positions.push_back(PromoHub::loadPosition);
    }
    std::vector<int32_t> expected;
    for (int32_t p = 0; p <= 11; ++p) expected.push_back(p);  // steps -1 .. 9, then the closing frame
    EXPECT_EQ(positions, expected);
    EXPECT_EQ(int32_t{PromoHub::screenState}, PromoHub::kStateBrowsing);
    EXPECT_EQ(int32_t{PromoHub::slotCount}, titles + 4);
    EXPECT_EQ(int32_t{PromoHub::currentItem}, 0);
    EXPECT_TRUE(visitStoreExists());
  }
}

TEST_F(PromoHubFlowTest, PagesWrapBothWaysAndListsMoveTheirCursor) {
  bootWithTitles(2);
  browseFromMenu();
  // Slots: titles 0 and 1, the catalogue 2, list pages 3 and 4, the portal 5.
  std::vector<int32_t> forward;
  for (int i = 0; i < 6; ++i) {
    pressAndRun(Key::Right);
    forward.push_back(PromoHub::currentItem);
  }
  EXPECT_EQ(forward, (std::vector<int32_t>{1, 2, 3, 4, 5, 0}));
  pressAndRun(Key::Left);
  EXPECT_EQ(int32_t{PromoHub::currentItem}, 5);
  pressAndRun(Key::Left);
  pressAndRun(Key::Left);
  ASSERT_EQ(int32_t{PromoHub::currentItem}, 3);  // list 0: three rows
  ASSERT_TRUE(PromoHub::listMode);
  EXPECT_EQ(int32_t{PromoHub::listLength}, 3);
  std::vector<int32_t> cursor;
  for (Key k : {Key::Up, Key::Down, Key::Down, Key::Down, Key::Up}) {
    pressAndRun(k);
    cursor.push_back(PromoHub::listCursor);
  }
  EXPECT_EQ(cursor, (std::vector<int32_t>{0, 1, 2, 2, 1}));
  EXPECT_EQ(int32_t{PromoHub::listTop}, 0);  // every row shows
  pressAndRun(Key::Right);  // a page change starts at the top
  EXPECT_EQ(int32_t{PromoHub::currentItem}, 4);
  EXPECT_EQ(int32_t{PromoHub::listCursor}, 0);
  EXPECT_EQ(int32_t{PromoHub::listLength}, 2);
}

TEST_F(PromoHubFlowTest, BackReturnsToTheMainMenu) {
  bootWithTitles(1);
  browseFromMenu();
  pressAndRun(Key::SoftRight);
  EXPECT_EQ(int32_t{PromoHub::screenState}, PromoHub::kStateClosed);
  EXPECT_EQ(int32_t{cGame::gameState}, GS_PROMO);
  frames(1);  // the closed screen's update leaves
  EXPECT_EQ(int32_t{cGame::gameState}, GS_MENU_LOADING);
  EXPECT_EQ(int32_t{cGame::prevGameState}, GS_PROMO);
  EXPECT_FALSE(PromoHub::isOpen);
  for (int i = 0; i < 210 && cGame::gameState != GS_MAIN_MENU; ++i) frames(1);
  EXPECT_EQ(int32_t{cGame::gameState}, GS_MAIN_MENU);
  EXPECT_TRUE(lifecycle().empty());
}

// Links through a template that asks for the text-set code.
Properties templateLinks() {
  return {{"promo-template", "https://promo.invalid/{v}?lang=&lang=xx"},
          {"promo-titles", "title0=first;title1=second"},
          {"promo-home", "https://promo.invalid/home"}};
}

TEST_F(PromoHubFlowTest, SelectOpensTheLinkWithTheTextSetCodeAndTheGameEndsWhateverTheAnswer) {
  for (const char* answer : {"yes", "no"}) {
    SCOPED_TRACE(answer);
    ScopedEnv env;
    env.set("KM_MSGBOX_ANSWER", answer);
    wince::browser::recordLaunches(true);
    bootWith(promotest::sampleFile(), templateLinks());
    browseFromMenu();
    pressAndRun(Key::Right);
    ASSERT_EQ(int32_t{PromoHub::currentItem}, 1);
    h.takeEvents();
    h.press(Key::Fire);
    frames(1);  // held
    frames(1);  // pressed: the link is to be built
    EXPECT_EQ(int32_t{PromoHub::screenState}, PromoHub::kStateBuildingLink);
    EXPECT_EQ(PromoHub::pendingLink.get(), nullptr);
    frames(1);  // built
    ASSERT_NE(PromoHub::pendingLink.get(), nullptr);
    EXPECT_TRUE(lifecycle().empty());
    const std::string url = "https://promo.invalid/second?lang=&lang=en&n=02";
    EXPECT_EQ(String::toNativeString(PromoHub::pendingLink), url);
    h.frame();  // the next paint opens it
    EXPECT_EQ(lifecycle(), (std::vector<std::string>{"platformRequest " + url, "notifyDestroyed"}));
    const auto launches = wince::browser::takeRecordedLaunches();
    if (std::string(answer) == "yes") {
      ASSERT_EQ(launches.size(), 1u);
      ASSERT_EQ(launches[0].size(), 2u);  // the browser and the URL, nothing else
      EXPECT_EQ(launches[0][1], url);
    } else {
      EXPECT_TRUE(launches.empty());
    }
    EXPECT_EQ(ApplicationImpl::getInstance().running, 0);  // the main loop ends
  }
}

TEST_F(PromoHubFlowTest, ALinkTheBrowserCannotOpenLaunchesNothingAndBrowsingGoesOn) {
  Properties p = promotest::plainLinks(1);
  for (kit::AppProperty& q : p)
    if (q.first == "promo-link-title0") q.second = "javascript:alert(1)";
  bootWith(promotest::sampleFile([] {
             promotest::SampleOptions o;
             o.titles = 1;
             return o;
           }()),
           p);
  browseFromMenu();
  ASSERT_EQ(int32_t{PromoHub::currentItem}, 0);
  h.takeEvents();
  pressAndRun(Key::Fire);
  frames(2);
  EXPECT_EQ(int32_t{PromoHub::screenState}, PromoHub::kStateBrowsing);
  EXPECT_EQ(PromoHub::pendingLink.get(), nullptr);
  EXPECT_TRUE(lifecycle().empty());
  EXPECT_EQ(ApplicationImpl::getInstance().running, 1);
  pressAndRun(Key::Right);  // browsing goes on
  EXPECT_EQ(int32_t{PromoHub::currentItem}, 1);
}

TEST_F(PromoHubFlowTest, TheDirectLinkItemOpensItsLinkWithoutLoadingOrDrawing) {
  Properties p = promotest::plainLinks(2);
  p.push_back({"promo-direct", "https://direct.invalid/go"});
  bootWith(promotest::sampleFile(), p);
  ASSERT_TRUE(cGame::directLinkAvailable);
  cGame::menuCursor = kDirectLinkCursor;
  h.press(Key::Fire);
  frames(1);  // held
  h.takeEvents();
  frames(1);  // pressed: the direct link is pending
  ASSERT_EQ(int32_t{cGame::gameState}, GS_PROMO_LINK);
  EXPECT_EQ(int32_t{PromoHub::screenState}, PromoHub::kStateDirectLink);
  const uint64_t menuView = h.viewHash();
  h.frame();
  EXPECT_EQ(lifecycle(), (std::vector<std::string>{"platformRequest https://direct.invalid/go",
                                                   "notifyDestroyed"}));
  EXPECT_EQ(h.viewHash(), menuView);  // nothing drawn
  EXPECT_FALSE(PromoHub::isOpen);     // nothing loaded
  EXPECT_EQ(int32_t{PromoHub::screenState}, PromoHub::kStateClosed);
  EXPECT_EQ(ApplicationImpl::getInstance().running, 0);
}

}  // namespace
}  // namespace gametest
