// The promotion screen's touch: the hit test's zones over the layout the
// last paint made (a list page of 13 rows, 9 of them shown, and a title
// page with its link button), and stylus sequences through CTouch: a press
// highlights, a drag clears, a release over a control becomes the next
// action; on a list a press moves the cursor and the release selects.
// Also what the painter does with a list it cannot lay out, and the link
// button's highlight.
#include <gtest/gtest.h>

#include "game/promo/PromoHub.h"
#include "tests/support/game/GameTestSupport.h"
#include "tests/support/game/PromoTestSupport.h"

namespace gametest {
namespace {

class PromoHubTouchTest : public GameTest {
 protected:
  PromoScreen screen;
  PromoImage* canvas = nullptr;
  javax_microedition_lcdui_Graphics* g = nullptr;

  void SetUp() override {
    GameTest::SetUp();
    screen.list0Keys = 13;
    screen.install();
    canvas = PromoImage::createImage(800, 480);
    g = canvas->getGraphics();
  }
  void showList(int32_t cursor = 0) {
    screen.show(PromoScreen::kListA);
    PromoHub::listCursor = cursor;
    PromoHub::paint(g);
  }
  uint32_t pixel(int32_t x, int32_t y) {
    IntArray* one = IntArray::newArray(1);
    canvas->getRGB(one, 0, 1, x, y, 1, 1);
    return static_cast<uint32_t>(IntArray::get(one, 0)) & 0xFFFFFF;
  }
  // A colour as the 16-bit screen keeps it.
  static uint32_t onScreen(uint32_t rgb) {
    PromoImage* one = plainImage(1, 1, rgb);
    IntArray* out = IntArray::newArray(1);
    one->getRGB(out, 0, 1, 0, 0, 1, 1);
    return static_cast<uint32_t>(IntArray::get(out, 0)) & 0xFFFFFF;
  }
};

// The list page: rows of 30 from y 122 (9 shown), x 35..765 (e = 8); the up
// arrow's y 89, the down arrow's 392; the page arrows 20 x 40, the back
// button 60 x 40.
TEST_F(PromoHubTouchTest, TheListPageLaysOutItsRowsAndArrows) {
  showList();
  EXPECT_EQ(PromoHub::listRows, 9);
  IntArray* layout = PromoHub::paintLayout;
  ASSERT_NE(layout, nullptr);
  EXPECT_EQ(IntArray::get(layout, 4), 35);   // list x
  EXPECT_EQ(IntArray::get(layout, 5), 730);  // list width
  EXPECT_EQ(IntArray::get(layout, 6), 122);  // top
  EXPECT_EQ(IntArray::get(layout, 7), 30);   // row height
  EXPECT_EQ(IntArray::get(layout, 9), 392);  // down arrow
}

TEST_F(PromoHubTouchTest, TheHitTestAnswersTheZoneUnderThePoint) {
  struct Case {
    const char* what;
    int32_t slot, cursor, x, y, code, cursorAfter;
  } cases[] = {
      {"the cursor row selects", PromoScreen::kListA, 0, 400, 137, 25, 0},
      {"another row takes the cursor", PromoScreen::kListA, 0, 400, 197, 0, 2},
      {"a row of the scrolled part", PromoScreen::kListA, 10, 400, 317, 0, 8},
      {"a row's edge is outside it", PromoScreen::kListA, 0, 400, 122, 0, 0},
      {"the list's margin is outside the rows", PromoScreen::kListA, 0, 59, 137, 0, 0},
      {"below the rows: down", PromoScreen::kListA, 0, 400, 420, 32, 0},
      {"down from the last row: nothing", PromoScreen::kListA, 12, 400, 420, 0, 12},
      {"above the rows: up", PromoScreen::kListA, 3, 400, 100, 21, 3},
      {"up from row 0: nothing", PromoScreen::kListA, 0, 400, 100, 0, 0},
      {"the left page arrow", PromoScreen::kListA, 0, 20, 240, 23, 0},
      {"the right page arrow", PromoScreen::kListA, 0, 780, 240, 24, 0},
      {"the back button", PromoScreen::kListA, 0, 760, 450, 26, 0},
      {"no button on the left", PromoScreen::kListA, 0, 50, 450, 0, 0},
      {"x not above 0", PromoScreen::kListA, 0, 0, 240, 0, 0},
      {"y not above 0", PromoScreen::kListA, 0, 400, 0, 0, 0},
      {"the link button", PromoScreen::kTitle, 0, 400, 240, 27, 0},
      {"the link button's edge", PromoScreen::kTitle, 0, 370, 240, 0, 0},
      {"the title page's arrows answer too", PromoScreen::kTitle, 0, 20, 240, 23, 0},
  };
  for (const Case& c : cases) {
    screen.show(c.slot);
    PromoHub::listCursor = c.cursor;
    PromoHub::listTop = std::max(0, c.cursor - 8);
    PromoHub::paint(g);
    EXPECT_EQ(PromoHub::hitTest(c.x, c.y), c.code) << c.what;
    EXPECT_EQ(PromoHub::listCursor, c.cursorAfter) << c.what;
  }
  // Loading, or closed: nothing answers.
  showList();
  PromoHub::screenState = PromoHub::kStateLoading;
  EXPECT_EQ(PromoHub::hitTest(20, 240), 0);
  PromoHub::screenState = PromoHub::kStateBrowsing;
  PromoHub::isOpen = false;
  EXPECT_EQ(PromoHub::hitTest(20, 240), 0);
}

TEST_F(PromoHubTouchTest, ATapOnARowMovesTheCursorAndTheReleaseSelectsIt) {
  showList();
  h.touchDown(400, 197);
  EXPECT_EQ(PromoHub::listCursor, 2);
  EXPECT_EQ(PromoHub::pressedZone, 0);
  h.touchUp(400, 197);
  EXPECT_EQ(PromoHub::action, PromoHub::kActionSelect);
  EXPECT_TRUE(PromoHub::touchActionPending);
  EXPECT_EQ(PromoHub::pressedZone, 0);
  // The next update runs the touch action instead of the keys'.
  PromoHub::update(PromoHub::kActionBack);
  EXPECT_EQ(PromoHub::screenState, PromoHub::kStateBuildingLink);
}

TEST_F(PromoHubTouchTest, APressHighlightsADragClearsAndAReleaseOutsideDoesNothing) {
  showList();
  h.touchDown(400, 420);
  EXPECT_EQ(PromoHub::pressedZone, PromoHub::kActionDown);
  h.touchDrag(400, 30);
  EXPECT_EQ(PromoHub::pressedZone, 0);
  EXPECT_EQ(PromoHub::action, 0);
  h.touchUp(400, 30);
  EXPECT_EQ(PromoHub::pressedZone, 0);
  EXPECT_FALSE(PromoHub::touchActionPending);

  h.touchDown(760, 450);
  EXPECT_EQ(PromoHub::pressedZone, PromoHub::kActionBack);
  h.touchDrag(780, 240);  // onto the next-page arrow
  EXPECT_EQ(PromoHub::pressedZone, PromoHub::kActionNextPage);
  h.touchUp(780, 240);
  EXPECT_EQ(PromoHub::action, PromoHub::kActionNextPage);
  EXPECT_TRUE(PromoHub::touchActionPending);
  EXPECT_EQ(PromoHub::pressedZone, 0);
}

TEST_F(PromoHubTouchTest, AListWithoutARowHeightDrawsNoRows) {
  PromoHub::lineHeight = 0;
  ObjectArray::set(PromoHub::listRowImages, 0, ObjectArray::newArray(13));  // no row images
  showList();
  EXPECT_EQ(PromoHub::listRows, 0);
  EXPECT_EQ(PromoHub::hitTest(400, 137), 0);
  EXPECT_EQ(PromoHub::listCursor, 0);
}

TEST_F(PromoHubTouchTest, TheLinkButtonIsFilledInThePressedColourWhilePressed) {
  screen.show(PromoScreen::kTitle);
  PromoHub::pressedZone = PromoHub::kActionLink;
  PromoHub::paint(g);
  // The button is 60 x 16 at (370, 232); its outlines around it.
  EXPECT_EQ(pixel(371, 233), onScreen(0x5800F2));
  EXPECT_EQ(pixel(368, 230), onScreen(0xDE9C00));
  PromoHub::pressedZone = 0;
  PromoHub::paintLinkButton(g);
  EXPECT_EQ(pixel(371, 233), onScreen(0xCF0900));
}

}  // namespace
}  // namespace gametest
