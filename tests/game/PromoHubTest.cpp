// The promotion screen as the game meets it while the archive holds no
// promotion file (the recorded stand-ins of game/promo), and its game state:
// the handler hands the key over, paints, steps and leaves for the menu
// loading when the screen closes.
#include <gtest/gtest.h>

#include "game/flow/GameConstants.h"
#include "game/flow/cGame.h"
#include "game/promo/PromoHub.h"
#include "tests/support/game/GameTestSupport.h"

namespace gametest {
namespace {

class PromoHubTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    PromoHub::resetStandInAnswers();
  }
  void TearDown() override {
    PromoHub::resetStandInAnswers();
    GameTest::TearDown();
  }
};

TEST_F(PromoHubTest, WithoutAPromotionFileNothingIsAvailableAndNothingOpens) {
  EXPECT_FALSE(PromoHub::dataReady);
  EXPECT_EQ(PromoHub::countAvailable(), 0);
  EXPECT_EQ(PromoHub::availability(), -1);
  EXPECT_FALSE(PromoHub::resolveDirectLink());
  // Values other than 0 go in first, so that the zeros expected after open show that it cleared
  // them.
  PromoHub::pressedZone = 24;
  PromoHub::action = 25;
  EXPECT_EQ(callsOf([] { PromoHub::open(nullptr, 0); }),
            std::vector<std::string>{"PromoHub::open 0"});
  EXPECT_TRUE(PromoHub::touchActionPending);
  EXPECT_EQ(PromoHub::action, 0);
  EXPECT_EQ(PromoHub::pressedZone, 0);
  EXPECT_EQ(PromoHub::currentItem, -1);
  EXPECT_FALSE(PromoHub::isOpen);
  EXPECT_EQ(PromoHub::hitTest(400, 240), 0);
}

TEST_F(PromoHubTest, AvailabilityNeedsTheDataAndAnAvailableSlot) {
  struct Case {
    bool ready;
    int32_t slots, availability;
  } cases[] = {{false, 0, -1}, {false, 3, -1}, {true, 0, -1}, {true, 1, 0}};
  // Slots alone are not enough: 3 slots without data still give -1, and only data together with a
  // slot gives 0.
  for (const Case& c : cases) {
    PromoHub::dataReady = c.ready;
    PromoHub::standInAnswers().slotsAvailable = c.slots;
    EXPECT_EQ(PromoHub::availability(), c.availability) << c.ready << " " << c.slots;
  }
}

TEST_F(PromoHubTest, TheHitTestAnswersOnlyOnAnOpenScreenPastLoadingAndAbovePointZero) {
  PromoHub::standInAnswers().zoneHit = 26;
  struct Case {
    bool open;
    int32_t state, x, y, hit;
  } cases[] = {
      {false, 1, 700, 450, 0}, {true, 0, 700, 450, 0}, {true, 1, 0, 450, 0},
      {true, 1, 700, 0, 0},    {true, 1, -5, 450, 0},  {true, 1, 700, 450, 26},
  };
  for (const Case& c : cases) {
    PromoHub::isOpen = c.open;
    PromoHub::screenState = c.state;
    EXPECT_EQ(PromoHub::hitTest(c.x, c.y), c.hit) << c.open << " " << c.state << " " << c.x << "," << c.y;
  }
}

TEST_F(PromoHubTest, TheStateLeavesForTheMenuLoadingWhenTheScreenCloses) {
  struct Case {
    const char* what;
    int32_t state;
    bool ready, directMode, closes, leaves;
  } cases[] = {
      {"no slot: the first frame leaves", GS_PROMO, false, false, false, true},
      {"a screen with items that stays", GS_PROMO, true, false, false, false},
      {"a screen with items that closes", GS_PROMO, true, false, true, true},
      {"the direct link without a link", GS_PROMO_LINK, true, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PromoHub::dataReady = c.ready;
    PromoHub::directLinkMode = c.directMode;
    PromoHub::directLinkFound = false;
    PromoHub::standInAnswers().closes = c.closes;
    cGame::setGameState(c.state);
    // Set beforehand so that the check after leaving proves the flag was cleared.
    cGame::freezeAnimations = true;
    // Drops the events recorded so far, so that calls holds those of the one frame under test.
    h.takeEvents();
    frames(1);
    const std::vector<std::string> calls = take({Kind::StandIn});
    EXPECT_NE(std::find(calls.begin(), calls.end(), "PromoHub::paint"), calls.end());
    // Painting and stepping are expected in every case, also on the frame that leaves; the 0 is
    // the action when no key is pressed.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "PromoHub::update 0"), calls.end());
    EXPECT_EQ(get("cGame::gameState"), c.leaves ? GS_MENU_LOADING : c.state);
    if (c.leaves) {
      EXPECT_EQ(get("cGame::prevGameState"), c.state);
      // The new state has not counted a frame yet when the handler's frame ends.
      EXPECT_EQ(get("cGame::stateFrames"), 0);
      EXPECT_FALSE(cGame::freezeAnimations);
    }
  }
}

TEST_F(PromoHubTest, TheFirstPressedKeyOfTheOrderGivesTheAction) {
  struct Case {
    std::vector<Key> keys;
    int32_t action;
  } cases[] = {
      {{Key::Up}, 21},   {{Key::Down}, 32},     {{Key::Left}, 23},
      {{Key::Right}, 24}, {{Key::SoftRight}, 26}, {{Key::Fire}, 25},
      {{Key::Fire, Key::SoftRight}, 26},  // back before select
  };
  PromoHub::dataReady = true;
  // The screen must stay open, or the first row would leave GS_PROMO and the later rows would have
  // no screen to act on.
  PromoHub::standInAnswers().closes = false;
  cGame::setGameState(GS_PROMO);
  frames(2);
  for (const Case& c : cases) {
    // The keys go down and up again before a frame runs, and the press must still arrive: it is
    // held on the next frame and acts on the one after.
    for (Key k : c.keys) h.keyDown(k);
    for (Key k : c.keys) h.keyUp(k);
    frames(1);  // held
    // Clearing after the held frame means the update call found below belongs to the pressed
    // frame.
    h.takeEvents();
    frames(1);  // pressed
    const std::vector<std::string> calls = take({Kind::StandIn});
    EXPECT_NE(std::find(calls.begin(), calls.end(), "PromoHub::update " + std::to_string(c.action)),
              calls.end())
        << c.action;
    EXPECT_EQ(get("cGame::gameState"), GS_PROMO);
  }
}

}  // namespace
}  // namespace gametest
