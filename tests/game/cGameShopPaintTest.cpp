// The shop screen painted from the shop's state set by name: the left soft
// key by category and entry, the list rows, the costume notice's end.
#include <gtest/gtest.h>

#include "game/flow/cGame.h"
#include "game/flow/cGameInternal.h"
#include "runtime/core/Array.h"
#include "tests/support/game/MenuPaintSupport.h"

namespace gametest {
namespace {

// Paints the shop from state set by hand, with no shop session or key input behind it. SetUp fills
// the static lists that the paint reads, each test then picks category, cursor and list window,
// calls drawShopScreen and checks the soft labels, the pixels or the notice flag. Since that state
// is static, a test has to set again whatever an earlier paint or case changed.
class ShopScreenPaint : public MenuPainting {
 protected:
  void SetUp() override {
    MenuPainting::SetUp();
    cGame::uiSprite = marker(0x20);
    cGame::menuId = 95;
    cGame::shopCursor = 0;
    cGame::shopViewing = false;
    cGame::costumeNotice = false;
    cGame::shopSlideY = 240;
    // Element 1 of an entry is its state, 0 for sale and 1 bought. Slots 2 to 7 stay null, so
    // category 0 cases keep the cursor on 0 or 1.
    ObjectArray* offered = ObjectArray::newArray(8);
    ObjectArray::set(offered, 0, cgame::intArrayOf({0, 0, 0}));   // for sale
    ObjectArray::set(offered, 1, cgame::intArrayOf({46, 1, 1}));  // bought
    cGame::shopOffered = offered;
    cGame::shopItemPrices = cgame::intArrayOf({300, 200, 200, 100, 100, 100, 100, 50});
    cGame::shopItemNames = cgame::intArrayOf({113, 115, 117, 118, 119, 120, 121, 123});
    ObjectArray* anims = ObjectArray::newArray(8);
    ObjectArray::set(anims, 0, cgame::intArrayOf({0, 1, 2}));
    cGame::shopItemAnims = anims;
    ObjectArray* costumes = ObjectArray::newArray(4);
    // Costumes 0 and 1 are bought, 2 and 3 for sale; with 1 chosen, cursors 0, 1 and 2 give the
    // three different labels.
    for (int32_t i = 0; i < 4; ++i) ObjectArray::set(costumes, i, cgame::intArrayOf({i, i < 2 ? 1 : 0}));
    cGame::costumes = costumes;
    cGame::chosenCostume = 1;
    cGame::shopTrackNames = cgame::intArrayOf({124, 129, 131, 130, 132});
    cGame::galleryNames = cgame::intArrayOf({133, 135, 137});
  }
};

TEST_F(ShopScreenPaint, TheLeftSoftKeyFollowsTheCategoryAndTheEntry) {
  struct Case {
    const char* what;
    int32_t category, cursor;
    bool viewing, notice;
    int32_t left;  // text id, -1 none
  } cases[] = {
      {"an item for sale", 0, 0, false, false, 102},
      {"an item bought", 0, 1, false, false, 112},
      {"an item's viewer", 0, 0, true, false, -1},
      {"the costume worn", 1, 1, false, false, 104},
      {"a costume bought", 1, 0, false, false, 103},
      {"a costume for sale", 1, 2, false, false, 102},
      {"while the costume notice shows", 1, 2, false, true, -1},
      {"the music list, every row", 2, 3, false, false, 111},
      {"the gallery list", 3, 1, false, false, 112},
      {"a gallery picture", 3, 1, true, false, -1},
  };
  // Not a multiple of 30, since on those frames the paint itself clears costumeNotice.
  cGame::stateFrames = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cGame::shopCategory = c.category;
    cGame::shopCursor = c.cursor;
    cGame::shopViewing = c.viewing;
    // Only item 0 has an animation list in SetUp.
    cGame::shopViewedItem = 0;
    cGame::costumeNotice = c.notice;
    cGame::shopListRows = 3;
    cGame::shopListTop = 0;
    cGame::shopListEnd = 3;
    cGame::drawShopScreen();
    EXPECT_EQ(static_cast<String*>(cGame::rightSoftLabel), text(18));
    // This compares pointers, so the label must be the very String that text() returns, not an
    // equal copy.
    EXPECT_EQ(static_cast<String*>(cGame::leftSoftLabel), c.left == -1 ? nullptr : text(c.left));
  }
}

TEST_F(ShopScreenPaint, TheListRowsStandAroundTheCentreWithTheCursorRowHighlighted) {
  // Must equal the marker value SetUp gives uiSprite, or no expected colour matches.
  constexpr uint32_t kUi = 0x20;
  cGame::shopCategory = 2;
  cGame::shopListRows = 3;
  cGame::shopListTop = 1;
  cGame::shopListEnd = 4;
  cGame::shopCursor = 2;
  cGame::drawShopScreen();
  const int32_t step = SpriteLoading::fontSprite()->getFontHeight() + 20;
  // The last row has no gap below it, hence the minus 20. With a font height of 20, step is 40,
  // the block 100 high and the rows start at 190, 230 and 270.
  const int32_t y0 = 240 - (3 * step - 20) / 2;
  for (int32_t i = 1; i < 4; ++i) {
    const int32_t y = y0 + (i - 1) * step;
    EXPECT_EQ(at(31, y + 1), frameColour(i == 2 ? 16 : 17, kUi)) << i;
  }
  // shopListEnd is exclusive: rows 1 to 3 are drawn, and the place of a fourth stays black.
  EXPECT_EQ(at(31, y0 + 3 * step + 1), 0u) << "no row past the list's end";
}

TEST_F(ShopScreenPaint, TheCostumeNoticeEndsOnTheNextThirtiethFrame) {
  cGame::shopCategory = 1;
  cGame::shopCursor = 2;
  for (const auto& [frames, stays] : {std::pair{29, true}, {31, true}, {30, false}, {60, false}}) {
    // Raised again each round because the paint at frame 30 lowers it.
    cGame::costumeNotice = true;
    cGame::stateFrames = frames;
    cGame::drawShopScreen();
    EXPECT_EQ(static_cast<bool>(cGame::costumeNotice), stays) << frames;
  }
}

}  // namespace
}  // namespace gametest
