// The promotion screen's state machine and driver on slots and links set by
// hand: the game state's key order and its leaving, paging and list moves,
// the link built from a slot or a row (text-set code, the browser check), the
// direct-link rule, the visit store, the object's views and commands.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>
#include <string>
#include <vector>

#include "game/flow/CTouch.h"
#include "game/flow/FrameGate.h"
#include "game/flow/GameConstants.h"
#include "game/flow/VantoKM10.h"
#include "game/flow/cGame.h"
#include "game/promo/PromoHub.h"
#include "kit/DataRoot.h"
#include "platform/lcdui/javax_microedition_lcdui_Command.h"
#include "runtime/core/Array.h"
#include "runtime/lang/String.h"
#include "runtime/thread/RunToken.h"
#include "tests/support/game/GameTestSupport.h"

namespace gametest {
namespace {

// A null C string stays a null String, so the test tables can tell a missing link from an empty
// one.
String* str(const char* s) { return s ? String::fromCString(s) : nullptr; }

// The order is kept, so a code's position in the list is the text-set index that selects it.
ObjectArray* strings(const std::vector<const char*>& v) {
  ObjectArray* a = ObjectArray::newArray(static_cast<int32_t>(v.size()));
  for (size_t i = 0; i < v.size(); ++i) ObjectArray::set(a, static_cast<int32_t>(i), str(v[i]));
  return a;
}

// Null gets a text of its own, so a missing string does not pass for an empty one and a failure
// can still be printed.
std::string text(String* s) { return s ? String::toNativeString(s) : "(null)"; }

// The constant strings the driver reads, as a test names them.
harness::fixture::FixtureOptions promoOptions(
    std::vector<std::pair<std::string, std::string>> properties = {}) {
  harness::fixture::FixtureOptions o;
  // Pairs of index and text. 17 marks a slot without a link, 57 goes before the text-set code in a
  // link, 52 and 27 name the application properties of the direct link, and 58 names the visit
  // store.
  o.constants = {{17, "NONE"},         {23, "LANGX"}, {26, "?go=direct"}, {27, "Promo-Rule"},
                 {50, "en"},           {51, "--"},     {52, "Promo-Direct"}, {57, "&lang="},
                 {58, "kmpromo"}};
  for (auto& p : properties) o.appProperties.push_back(p);
  return o;
}

// Fixture that fills PromoHub's static fields by hand, then drives the screen either through
// update() with an action or through whole frames with keys. browse() sets up a slot page and
// browseList() a list page; both call preparePage(), which works out from those fields what the
// page offers.
class PromoHubDriverTest : public GameTest {
 protected:
  void SetUp() override {
    // Started without application properties; restartWith() serves the tests that need some.
    start(promoOptions());
    useMidlet();
  }
  void restartWith(const harness::fixture::FixtureOptions& o) {
    restart(o);
    useMidlet();
  }
  // The screen's MIDlet (the boot state's initialize gives it).
  static void useMidlet() { PromoHub::midlet = static_cast<Object*>(cGame::midlet.get()); }

  // A browsing screen over `available` (one flag a slot), every slot with a
  // link of its own, page 0 of them shown.
  void browse(const std::vector<int>& available, int32_t item = 0) {
    const int32_t n = static_cast<int32_t>(available.size());
    BoolArray* a = BoolArray::newArray(n);
    ObjectArray* links = ObjectArray::newArray(n);
    int32_t count = 0;
    for (int32_t i = 0; i < n; ++i) {
      BoolArray::set(a, i, available[static_cast<size_t>(i)] ? 1 : 0);
      count += available[static_cast<size_t>(i)] ? 1 : 0;
      ObjectArray::set(links, i, str(("https://promo.invalid/slot" + std::to_string(i)).c_str()));
    }
    PromoHub::slotAvailable = a;
    PromoHub::slotLinks = links;
    PromoHub::slotKinds = IntArray::newArray(n);
    PromoHub::slotCount = n;
    // This count has to agree with the flags in slotAvailable: paging moves only when it is at
    // least 2.
    PromoHub::availableCount = count;
    PromoHub::textSetCodes = strings({"en", "de"});
    // Index 1 selects "de", which is why the links built with a code in these tests carry that
    // one.
    PromoHub::textSetIndex = 1;
    PromoHub::dataReady = true;
    PromoHub::isOpen = true;
    PromoHub::directLinkMode = false;
    PromoHub::touchActionPending = false;
    PromoHub::screenState = PromoHub::kStateBrowsing;
    PromoHub::currentItem = item;
    // Called last, because it derives the list mode, the link button and its caption from the
    // fields above and puts the list cursor back to 0.
    PromoHub::preparePage();
  }
  // A list page of `length` rows, `rows` of them shown.
  void browseList(int32_t length, int32_t rows) {
    browse({1, 1, 1});
    // Slot 1 becomes the first list page, whose row count and links are element 0 of listCounts
    // and listLinks. Element 1 belongs to the second list page.
    PromoHub::listSlotA = 1;
    PromoHub::listCounts = IntArray::newArray(2);
    IntArray::set(PromoHub::listCounts, 0, length);
    ObjectArray* lists = ObjectArray::newArray(2);
    std::vector<std::string> names;
    ObjectArray* rowLinks = ObjectArray::newArray(length);
    for (int32_t i = 0; i < length; ++i)
      ObjectArray::set(rowLinks, i, str(("https://promo.invalid/row" + std::to_string(i)).c_str()));
    ObjectArray::set(lists, 0, rowLinks);
    PromoHub::listLinks = lists;
    PromoHub::currentItem = 1;
    // browse() prepared page 0, so the page is prepared again now that the current item is the
    // list; otherwise the list mode would still be that of slot 0.
    PromoHub::preparePage();
    PromoHub::listRows = rows;
  }
};

// The keys go through the whole game state here, not straight into update(). The order matters
// when two are pressed together: Fire alone gives 25, but Fire with SoftRight gives 26.
TEST_F(PromoHubDriverTest, TheFirstPressedKeyOfTheOrderGivesTheAction) {
  struct Case {
    std::vector<Key> keys;
    int32_t action;
  } cases[] = {
      {{Key::Up}, 21},    {{Key::Down}, 32},      {{Key::Left}, 23},
      {{Key::Right}, 24}, {{Key::SoftRight}, 26}, {{Key::Fire}, 25},
      {{Key::Fire, Key::SoftRight}, 26},  // back before select
  };
  // Without data the state would leave for the menu loading on its first frame and take no key.
  PromoHub::dataReady = true;
  PromoHub::screenState = 5;  // a state that acts on nothing
  cGame::setGameState(GS_PROMO);
  frames(2);
  for (const Case& c : cases) {
    // All keys of a row go down before one comes up, so they count as pressed together although
    // they are released before the next frame. The action is read after the second frame, not the
    // first.
    for (Key k : c.keys) h.keyDown(k);
    for (Key k : c.keys) h.keyUp(k);
    frames(1);  // held
    frames(1);  // pressed
    EXPECT_EQ(get("PromoHub::action"), c.action);
    EXPECT_EQ(get("cGame::gameState"), GS_PROMO);
  }
}

// Three things make the state leave: no data, a closed screen (state 4), or direct-link mode
// without a link found. Leaving records the state that was left, restarts the frame count and
// lifts the animation freeze.
TEST_F(PromoHubDriverTest, TheStateLeavesForTheMenuLoadingWhenTheScreenCloses) {
  struct Case {
    const char* what;
    int32_t gameState, screenState;
    bool ready, directMode, directFound, leaves;
  } cases[] = {
      {"no slot: the first frame leaves", GS_PROMO, 1, false, false, false, true},
      {"browsing stays", GS_PROMO, 1, true, false, false, false},
      {"closed: leaves", GS_PROMO, 4, true, false, false, true},
      {"the direct link without a link", GS_PROMO_LINK, 0, true, true, false, true},
      {"the direct link pending", GS_PROMO_LINK, 7, true, true, true, false},
      {"the direct link opened", GS_PROMO_LINK, 4, true, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PromoHub::dataReady = c.ready;
    PromoHub::screenState = c.screenState;
    PromoHub::directLinkMode = c.directMode;
    PromoHub::directLinkFound = c.directFound;
    PromoHub::isOpen = true;
    cGame::setGameState(c.gameState);
    // Set beforehand, so that false afterwards shows that the leaving cleared it.
    cGame::freezeAnimations = true;
    frames(1);
    EXPECT_EQ(get("cGame::gameState"), c.leaves ? GS_MENU_LOADING : c.gameState);
    if (c.leaves) {
      EXPECT_EQ(get("cGame::prevGameState"), c.gameState);
      EXPECT_EQ(get("cGame::stateFrames"), 0);
      EXPECT_FALSE(cGame::freezeAnimations);
    }
    // Closing the ordinary screen also clears isOpen; the direct-link rows are not checked for
    // that.
    if (c.screenState == 4 && !c.directMode) {
      EXPECT_FALSE(PromoHub::isOpen);
    }
  }
}

// The search skips unavailable slots and goes round the ends. With slots 0, 2 and 3 available,
// left from 0 comes to 4 first, which is unavailable, and settles on 3.
TEST_F(PromoHubDriverTest, PagingStepsToTheNextAvailableSlotAndWrapsBothWays) {
  struct Case {
    std::vector<int> available;
    int32_t from, action, to;
  } cases[] = {
      {{1, 0, 1, 1, 0}, 0, 24, 2},  // over an unavailable slot
      {{1, 0, 1, 1, 0}, 3, 24, 0},  // past the end to the first
      {{1, 0, 1, 1, 0}, 0, 23, 3},  // before the first to the last
      {{1, 0, 1, 1, 0}, 2, 23, 0},
      {{0, 1, 0, 0, 1}, 4, 24, 1},
      {{1, 0, 0, 0, 0}, 0, 24, 0},  // one slot: nothing moves
      {{1, 0, 0, 0, 0}, 0, 23, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " action " + std::to_string(c.action));
    browse(c.available, c.from);
    // Both flags are cleared, so one found set must come from this update.
    PromoHub::previousArrowFlash = false;
    PromoHub::nextArrowFlash = false;
    EXPECT_FALSE(PromoHub::update(c.action));
    EXPECT_EQ(PromoHub::currentItem, c.to);
    EXPECT_EQ(PromoHub::pageSlot, c.to);
    // With a single available slot there is no other page to go to, so neither arrow flashes.
    const bool moved = PromoHub::availableCount >= 2;
    EXPECT_EQ(PromoHub::previousArrowFlash, moved && c.action == 23);
    EXPECT_EQ(PromoHub::nextArrowFlash, moved && c.action == 24);
  }
}

// The top row follows the cursor only when the cursor would leave the rows shown. With 3 rows
// shown from top 0, rows 0 to 2 are visible; moving down from 2 to 3 shifts the top to 1. Unlike
// paging, the list does not wrap.
TEST_F(PromoHubDriverTest, ListMovesStopAtTheEndsAndScrollByOneRow) {
  struct Case {
    int32_t length, rows, cursor, top, action, cursorAfter, topAfter;
  } cases[] = {
      {5, 3, 0, 0, 21, 0, 0},  // up on row 0
      {5, 3, 4, 2, 32, 4, 2},  // down on the last row
      {5, 3, 1, 0, 32, 2, 0},  // within the rows shown
      {5, 3, 2, 0, 32, 3, 1},  // past the last row shown: scrolls
      {5, 3, 2, 2, 21, 1, 1},  // above the first row shown: scrolls
      {5, 3, 3, 2, 21, 2, 2},
      {2, 2, 0, 0, 32, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.cursor) + "/" + std::to_string(c.top) + " action " +
                 std::to_string(c.action));
    browseList(c.length, c.rows);
    ASSERT_TRUE(PromoHub::listMode);
    ASSERT_EQ(PromoHub::listLength, c.length);
    // Set after browseList(), because preparePage() puts the cursor back to 0.
    PromoHub::listCursor = c.cursor;
    PromoHub::listTop = c.top;
    PromoHub::update(c.action);
    EXPECT_EQ(PromoHub::listCursor, c.cursorAfter);
    EXPECT_EQ(PromoHub::listTop, c.topAfter);
  }
  // Not on a list page, up and down do nothing.
  browse({1, 1});
  // The list fields get usable values, so the missing list mode is what has to stop the move.
  PromoHub::listCursor = 0;
  PromoHub::listLength = 3;
  PromoHub::listRows = 3;
  PromoHub::update(32);
  EXPECT_EQ(PromoHub::listCursor, 0);
}

// The page's role outranks its link: list page 0 has a link but no button, while the portal and
// extra pages have a button without a link. On the other pages the button needs a link that is not
// null, empty or "NONE". In these rows kind 4 gives caption 10 and kind 0 gives 9.
TEST_F(PromoHubDriverTest, ThePageDecidesTheListModeAndTheLinkButton) {
  struct Case {
    const char* what;
    int32_t slot, kind;
    const char* link;
    bool listMode, button;
    int32_t caption;
  } cases[] = {
      {"a title with a link", 0, 4, "https://promo.invalid/t", false, true, 10},
      {"a page without a link", 0, 0, nullptr, false, false, 9},
      {"an empty link", 0, 0, "", false, false, 9},
      {"the no-link mark", 0, 0, "NONE", false, false, 9},
      {"list page 0", 1, 0, "https://promo.invalid/l", true, false, 9},
      {"list page 1", 2, 0, nullptr, true, false, 9},
      {"the portal page", 3, 0, nullptr, false, true, 9},
      {"the extra page", 4, 0, nullptr, false, true, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    browse({1, 1, 1, 1, 1});
    PromoHub::listSlotA = 1;
    PromoHub::listSlotB = 2;
    PromoHub::portalSlot = 3;
    PromoHub::extraSlot = 4;
    PromoHub::listCounts = IntArray::newArray(2);
    // Only the second list page gets rows, so 7 against 0 shows that each page reads its own
    // element.
    IntArray::set(PromoHub::listCounts, 1, 7);
    ObjectArray::set(PromoHub::slotLinks, c.slot, str(c.link));
    IntArray::set(PromoHub::slotKinds, c.slot, c.kind);
    PromoHub::currentItem = c.slot;
    // A cursor left over from another page, which preparePage() has to reset.
    PromoHub::listCursor = 2;
    PromoHub::preparePage();
    EXPECT_EQ(PromoHub::listMode, c.listMode);
    EXPECT_EQ(PromoHub::hasLinkButton, c.button);
    EXPECT_EQ(PromoHub::linkButtonText, c.caption);
    EXPECT_EQ(PromoHub::listCursor, 0);
    if (c.listMode) {
      // The list pages sit in slots 1 and 2, so their list index is the slot minus 1.
      EXPECT_EQ(PromoHub::listIndex, c.slot - 1);
      EXPECT_EQ(PromoHub::listLength, c.slot == 2 ? 7 : 0);
    }
  }
}

// With "&lang=" as separator and "de" as code, a link without the separator gets both at its end.
// Where the separator is present, up to two characters after it give way to the code and the rest
// stays: "&lang=en&y=2" becomes "&lang=de&y=2". A "?lang=" does not count, as it lacks the
// ampersand. The last rows hold addresses for which no link may be built.
TEST_F(PromoHubDriverTest, SelectBuildsTheLinkWithTheTextSetCode) {
  struct Case {
    const char* what;
    const char* link;
    bool append;
    const char* built;  // null: nothing is built, browsing goes on
  } cases[] = {
      {"as it is", "https://promo.invalid/a?x=1", false, "https://promo.invalid/a?x=1"},
      {"the code appended", "https://promo.invalid/a?x=1", true,
       "https://promo.invalid/a?x=1&lang=de"},
      {"two characters after the separator replaced", "https://promo.invalid/a?lang=&lang=en&y=2",
       true, "https://promo.invalid/a?lang=&lang=de&y=2"},
      {"one character after the separator", "https://promo.invalid/a?&lang=e", true,
       "https://promo.invalid/a?&lang=de"},
      {"the separator at the end", "https://promo.invalid/a?&lang=", true,
       "https://promo.invalid/a?&lang=de"},
      {"no link", nullptr, false, nullptr},
      {"an empty link", "", true, nullptr},
      {"not a web address", "javascript:alert(1)", false, nullptr},
      {"a file", "file:///etc/passwd", false, nullptr},
      {"no host", "https:///path", false, nullptr},
      {"a blank", "https://promo.invalid/a;rm -rf ~", false,
       nullptr},
      {"a control character", "https://promo.invalid/a\x01", false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    browse({1, 1});
    ObjectArray::set(PromoHub::slotLinks, 0, str(c.link));
    PromoHub::appendTextSetCode = c.append;
    // Cleared so that the link of an earlier row is not taken for this row's.
    PromoHub::pendingLink = nullptr;
    // Selecting only changes the state; the link is built by the next update, which gets no
    // action.
    EXPECT_FALSE(PromoHub::update(PromoHub::kActionSelect));
    EXPECT_EQ(PromoHub::screenState, PromoHub::kStateBuildingLink);
    EXPECT_FALSE(PromoHub::update(PromoHub::kActionNone));
    // A built link keeps the screen in this state until a paint opens it. A refused one leaves
    // nothing pending and falls back to browsing.
    if (c.built) {
      EXPECT_EQ(text(PromoHub::pendingLink), c.built);
      EXPECT_EQ(PromoHub::screenState, PromoHub::kStateBuildingLink);
    } else {
      EXPECT_EQ(PromoHub::pendingLink.get(), nullptr);
      EXPECT_EQ(PromoHub::screenState, PromoHub::kStateBrowsing);
    }
  }
}

// On a list page the row's link takes the place of the slot's own. Slot 1 has the link "slot1",
// but with the cursor on 2 the result is "row2".
TEST_F(PromoHubDriverTest, ALinkFromAListIsTheCursorRowsLink) {
  browseList(4, 4);
  PromoHub::listCursor = 2;
  PromoHub::update(PromoHub::kActionLink);
  PromoHub::update(PromoHub::kActionNone);
  EXPECT_EQ(text(PromoHub::pendingLink), "https://promo.invalid/row2");
}

// This follows a selection from the key press to the opened link. The answer to the message box
// makes no difference: notifyDestroyed follows platformRequest in both rounds.
TEST_F(PromoHubDriverTest, PaintOpensTheBuiltLinkAndTheGameEndsWhateverTheAnswer) {
  for (const char* answer : {"yes", "no"}) {
    SCOPED_TRACE(answer);
    ScopedEnv env;
    env.set("KM_MSGBOX_ANSWER", answer);
    // The answer is in the environment before the game restarts, so the new run has it from its
    // beginning. Each round needs a new run, as the one before ended with notifyDestroyed.
    restartWith(promoOptions());
    browse({1, 1}, 1);
    cGame::setGameState(GS_PROMO);
    h.press(Key::Fire);
    frames(1);  // held
    h.takeEvents();
    frames(1);  // pressed: state 6
    EXPECT_EQ(PromoHub::screenState, PromoHub::kStateBuildingLink);
    // Still null, because the frame that takes the key only enters the state.
    EXPECT_EQ(PromoHub::pendingLink.get(), nullptr);
    frames(1);  // the link is built
    EXPECT_EQ(text(PromoHub::pendingLink), "https://promo.invalid/slot1");
    // The frame that builds the link sends no request yet; that is left to the next paint.
    EXPECT_TRUE(take({Kind::Lifecycle}).empty());
    h.frame();  // the paint opens it
    EXPECT_EQ(take({Kind::Lifecycle}),
              (std::vector<std::string>{"platformRequest https://promo.invalid/slot1",
                                        "notifyDestroyed"}));
    // The pending link is dropped and the state is browsing again, so a later paint has no link to
    // open a second time.
    EXPECT_EQ(PromoHub::screenState, PromoHub::kStateBrowsing);
    EXPECT_EQ(PromoHub::pendingLink.get(), nullptr);
  }
}

// First, "en" must be among the text-set codes. A rule property that holds the mark "--" then
// decides; without the mark the direct property is used, if the browser check accepts it. The rule
// needs two marks with text after the second, as in "a--x--b", and yields the default link. With
// the code appended, LANGX in that link becomes "--" and "?go=direct" goes at the end.
TEST_F(PromoHubDriverTest, TheDirectLinkRule) {
  struct Case {
    const char* what;
    std::vector<const char*> codes;
    std::vector<std::pair<std::string, std::string>> properties;
    bool append;
    const char* link;  // null: none
  } cases[] = {
      {"no text set allows it", {"de"}, {{"Promo-Direct", "https://promo.invalid/d"}}, false,
       nullptr},
      {"the direct property", {"de", "en"}, {{"Promo-Direct", "https://promo.invalid/d"}}, false,
       "https://promo.invalid/d"},
      {"no property", {"en"}, {}, false, nullptr},
      {"a rule without the mark", {"en"},
       {{"Promo-Rule", "x"}, {"Promo-Direct", "https://promo.invalid/d"}}, false,
       "https://promo.invalid/d"},
      {"the rule: the default link", {"en"}, {{"Promo-Rule", "a--x--b"}}, false,
       "https://promo.invalid/home/LANGX"},
      {"the rule with the code", {"en"}, {{"Promo-Rule", "a--x--b"}}, true,
       "https://promo.invalid/home/--?go=direct"},
      {"the rule cut short", {"en"}, {{"Promo-Rule", "a--x--"}}, false, nullptr},
      {"the rule's second mark missing", {"en"}, {{"Promo-Rule", "a--x-+b"}}, false, nullptr},
      {"the mark at the end", {"en"}, {{"Promo-Rule", "--"}}, false, nullptr},
      {"a direct link the browser cannot open", {"en"}, {{"Promo-Direct", "mailto:x@y"}}, false,
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The application properties belong to the start options, so each row needs a restart. The
    // codes and the default link are set after it.
    restartWith(promoOptions(c.properties));
    PromoHub::textSetCodes = strings(c.codes);
    PromoHub::defaultLink = str("https://promo.invalid/home/LANGX");
    PromoHub::appendTextSetCode = c.append;
    // The returned value and directLinkFound have to agree in each row.
    EXPECT_EQ(PromoHub::resolveDirectLink(), c.link != nullptr);
    EXPECT_EQ(PromoHub::directLinkFound, c.link != nullptr);
    if (c.link) {
      EXPECT_EQ(text(PromoHub::directLink), c.link);
    }
  }
}

TEST_F(PromoHubDriverTest, TheDirectLinkOpensOnTheFirstPaintAndTheScreenCloses) {
  restartWith(promoOptions({{"Promo-Direct", "https://promo.invalid/direct"}}));
  PromoHub::textSetCodes = strings({"en"});
  cGame::setGameState(GS_PROMO_LINK);
  // This finds the link and sets the state, but the request itself waits for the first frame.
  PromoHub::openDirectLink();
  EXPECT_EQ(PromoHub::screenState, PromoHub::kStateDirectLink);
  h.takeEvents();
  frames(1);
  EXPECT_EQ(take({Kind::Lifecycle}),
            (std::vector<std::string>{"platformRequest https://promo.invalid/direct",
                                      "notifyDestroyed"}));
  EXPECT_EQ(PromoHub::screenState, PromoHub::kStateClosed);
  EXPECT_EQ(get("cGame::gameState"), GS_MENU_LOADING);
}

// Two text sets are known, so the indexes -1 and 2 lie just outside either end, and open() must
// refuse both.
TEST_F(PromoHubDriverTest, OpeningNeedsAKnownTextSetAndLeavesTheVisitStore) {
  PromoHub::textSetCodes = strings({"en", "de"});
  PromoHub::makeSlotsAvailable(3);
  // With slot 0 taken away, the first available slot is 1, which cannot be confused with a current
  // item that was simply left at 0.
  BoolArray::set(PromoHub::slotAvailable, 0, 0);
  for (int32_t index : {-1, 2}) {
    PromoHub::isOpen = false;
    PromoHub::open(str("x"), index);
    EXPECT_FALSE(PromoHub::isOpen) << index;
  }
  const std::string folder = kit::appFolderIn(dataRoot());
  auto storeFiles = [&] {
    std::vector<std::string> names;
    // The folder may not exist yet, and iterating over a missing directory would throw.
    if (std::filesystem::exists(folder))
      for (const auto& e : std::filesystem::directory_iterator(folder))
        if (e.path().filename().string().find("kmpromo") != std::string::npos) {
          names.push_back(e.path().filename().string());
        }
    return names;
  };
  EXPECT_EQ(storeFiles().size(), 1u);  // a failed open records the visit too
  PromoHub::open(str("Loading"), 1);
  EXPECT_TRUE(PromoHub::isOpen);
  EXPECT_EQ(PromoHub::screenState, PromoHub::kStateLoading);
  // Loading begins at -1, one step before position 0.
  EXPECT_EQ(PromoHub::loadPosition, -1);
  EXPECT_EQ(PromoHub::loadEnd, 10);
  EXPECT_EQ(PromoHub::textSetIndex, 1);
  EXPECT_EQ(PromoHub::currentItem, 1);  // the first available slot
  EXPECT_EQ(text(PromoHub::loadingCaption), "Loading");
  EXPECT_EQ(PromoHub::lineWidths->length, 10);
  EXPECT_NE(PromoHub::systemFont.get(), nullptr);
  // Still one file after three calls to open(): they share one store and do not add a new one per
  // visit.
  EXPECT_EQ(storeFiles().size(), 1u);
}

// The store's name comes from a constant string. Here it holds two steps up the folder tree, which
// must not carry the file out of the application's folder.
TEST_F(PromoHubDriverTest, TheVisitStoresNameStaysInTheDataFolder) {
  restartWith([] {
    auto o = promoOptions();
    // This is a second entry for 58, after the one from promoOptions(). The test relies on the
    // later one counting, since it looks for "visit" in the file names.
    o.constants.push_back({58, "../../visit"});
    return o;
  }());
  PromoHub::textSetCodes = strings({"en"});
  PromoHub::open(str("x"), 0);
  const std::string folder = kit::appFolderIn(dataRoot());
  bool inside = false;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    inside = inside || e.path().filename().string().find("visit") != std::string::npos;
  // Without this check the loop below would also pass if no store had been written at all.
  EXPECT_TRUE(inside);
  // The whole test folder is searched, so a file that landed higher up or in a subfolder is found
  // too.
  for (const auto& e : std::filesystem::recursive_directory_iterator(testFolder()))
    if (e.path().filename().string().find("visit") != std::string::npos) {
      EXPECT_EQ(e.path().parent_path().string(), std::filesystem::path(folder).string());
    }
}

// Without the extra slot the positions run from -1 to 10, which is 12 frames; with it they run to
// 11, which is 13. The last frame of either run is the closing one.
TEST_F(PromoHubDriverTest, TheLoadingStepsRunOneAFrameAndAClosingFrameFollows) {
  for (bool extra : {false, true}) {
    SCOPED_TRACE(extra);
    browse({1, 1});
    PromoHub::hasExtraSlot = extra;
    PromoHub::open(str("x"), 0);
    // The step each loading frame runs: -1 .. 9 (10), then the closing frame.
    std::vector<int32_t> steps;
    // The limit of 20 ends the loop if loading does not finish; the comparison of the steps then
    // fails.
    for (int32_t frame = 0; frame < 20 && PromoHub::screenState == PromoHub::kStateLoading;
         ++frame) {
      // Noted before the update, which moves the position on.
      steps.push_back(PromoHub::loadPosition);
      PromoHub::update(0);
    }
    std::vector<int32_t> expected;
    for (int32_t s = -1; s <= (extra ? 11 : 10); ++s) expected.push_back(s);
    EXPECT_EQ(steps, expected);
    EXPECT_EQ(PromoHub::screenState, PromoHub::kStateBrowsing);
  }
}

TEST_F(PromoHubDriverTest, TheObjectAnswersItsTwoViewsAndItsCommands) {
  EXPECT_EQ(PromoHub::instance.get(), nullptr);  // the game gives no listener
  PromoHub::midlet = nullptr;
  // An object is needed just to stand as the listener, and a plain PromoHub does for that.
  Object* listener = newObject<PromoHub>();
  PromoHub::initialize(static_cast<Object*>(cGame::midlet.get()), listener, 800, 480, listener);
  ASSERT_NE(PromoHub::instance.get(), nullptr);
  EXPECT_TRUE(PromoHub::hasListener);
  auto* hub = static_cast<PromoHub*>(PromoHub::instance.get());
  // An object with several interface bases holds each at its own address, so the expected pointers
  // are made with static_cast and not compared as plain addresses of the hub.
  EXPECT_EQ(hub->getInterface(cid::java_lang_Runnable), static_cast<java_lang_Runnable*>(hub));
  EXPECT_EQ(hub->getInterface(cid::javax_microedition_lcdui_CommandListener),
            static_cast<javax_microedition_lcdui_CommandListener*>(hub));
  EXPECT_EQ(hub->getInterface(cid::java_lang_Thread), nullptr);
  hub->run();

  browse({1, 1});
  auto* ok = newObject<javax_microedition_lcdui_Command>(str("OK"), 4, 1);
  auto* back = newObject<javax_microedition_lcdui_Command>(str("Back"), 2, 1);
  auto* other = newObject<javax_microedition_lcdui_Command>(str("Other"), 1, 1);
  // commandAction() acts on the commands held in these two fields: OK works like select, Back
  // closes the screen, and another command changes nothing.
  PromoHub::okCommand = ok;
  PromoHub::backCommand = back;
  hub->commandAction(other, nullptr);
  EXPECT_EQ(PromoHub::screenState, PromoHub::kStateBrowsing);
  hub->commandAction(ok, nullptr);
  EXPECT_EQ(PromoHub::screenState, PromoHub::kStateBuildingLink);
  // OK has moved the screen on to building a link, so browsing is restored before Back is tried.
  PromoHub::screenState = PromoHub::kStateBrowsing;
  hub->commandAction(back, nullptr);
  EXPECT_EQ(PromoHub::screenState, PromoHub::kStateClosed);
  PromoHub::update(0);  // closing drops the commands
  EXPECT_EQ(PromoHub::okCommand.get(), nullptr);
  EXPECT_EQ(PromoHub::backCommand.get(), nullptr);
}

// The odd height shows the rounding: 321 / 2 is truncated to 160. The layout is set even though no
// MIDlet and no listener are given.
TEST_F(PromoHubDriverTest, TheLayoutWordsFollowEveryInitialize) {
  PromoHub::initialize(nullptr, nullptr, 240, 321, nullptr);
  EXPECT_EQ(PromoHub::layoutWidth, 240);
  EXPECT_EQ(PromoHub::layoutHeight, 321);
  EXPECT_EQ(PromoHub::layoutHalfWidth, 120);
  EXPECT_EQ(PromoHub::layoutHalfHeight, 160);
  EXPECT_EQ(PromoHub::layoutTopY, 16);
  EXPECT_EQ(PromoHub::layoutMiddleY, 160);
  EXPECT_EQ(PromoHub::layoutBottomY, 298);
  EXPECT_EQ(PromoHub::softKeyMarginLeft, 2);
  EXPECT_EQ(PromoHub::softKeyMarginRight, 2);
}

// ---- the stylus between frames ------------------------------------------------------------

HANDLE gEntered, gResume;
// The start value -1 tells a handler that never got to its end from one that read 0. It is atomic
// because the frame and the test may run on different threads.
std::atomic<int32_t> gPointerInStep{-1};

// A frame that gives the run token up in its middle (as the link launch's
// pause does) until told to go on.
void pausingHandler() {
  // Tells the test that the frame has reached its middle, before the token is given up.
  SetEvent(gEntered);
  {
    SafeRegion region;
    WaitForSingleObject(gResume, INFINITE);
  }
  // Read once the token is back, so a stylus callback let in during the pause would show up here
  // as 700.
  gPointerInStep = CTouch::pointerX;
}

// Three parties take part: a frame that stops in its middle, the test thread that puts the stylus
// down and has to wait, and a helper that lets the frame go on.
TEST_F(PromoHubDriverTest, TheStylusWaitsForTheFramesEnd) {
  // Both events reset themselves after one wait and start unsignalled, so neither wait can pass
  // early.
  gEntered = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  gResume = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  CTouch::pointerX = 0;
  h.replaceHandler(GS_BOOT, &pausingHandler);
  ASSERT_TRUE(h.beginFrame());
  {
    // The test gives up the run token while it waits, so that the frame can run as far as its
    // signal.
    SafeRegion region;
    WaitForSingleObject(gEntered, INFINITE);
  }
  // touchDown() does not come back before the frame has ended, so the test thread cannot signal
  // gResume itself: each would wait for the other. The helper first waits until a callback is
  // counted as waiting, which shows that the stylus arrived while the frame was still open.
  std::thread resume([] {
    while (framegate::waitingCallbacks() == 0) std::this_thread::yield();
    SetEvent(gResume);
  });
  h.touchDown(700, 450);
  resume.join();
  h.endFrame();
  EXPECT_EQ(gPointerInStep.load(), 0);  // the frame never saw the stylus
  // Once the frame is over, the held-back position has been delivered.
  EXPECT_EQ(get("CTouch::pointerX"), 700);
  // Closed only after the helper is joined and the frame has ended, since both use these handles.
  CloseHandle(gEntered);
  CloseHandle(gResume);
}

}  // namespace
}  // namespace gametest
