// The shop's session, one shop frame at a time with the keys of that frame:
// the first category's unlock table, buying at exactly the price and a
// refused purchase, a purchase in the store and read back by a second run
// over that store, the money cheat, the costumes bought, chosen and put
// away, the music player, the gallery's clamps and arrows, and what leaving
// frees.
#include "engine/sprite/ASprite.h"
#include "engine/sprite/cSprite.h"
#include "game/flow/GameConstants.h"
#include "game/flow/SaveData.h"
#include "game/flow/cGame.h"
#include "platform/lcdui/javax_microedition_lcdui_Image.h"
#include "runtime/core/Array.h"
#include "tests/support/game/FlowTestSupport.h"
#include "tests/support/game/PlayTestSupport.h"

namespace gametest {
namespace {

class ShopSession : public PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    cGame::sfxEnabled = true;
    cGame::musicEnabled = true;
    cGame::cheatUnlockAll = false;
    cGame::confirmBox = false;
    cGame::shopViewing = false;
    cGame::costumeNotice = false;
    cGame::gameState = GS_SHOP;
  }
  void TearDown() override {
    cGame::keysPressed = 0;
    cGame::keysHeld = 0;
    cGame::cheatUnlockAll = false;
    PlayTest::TearDown();
  }
  static void storeByte(int32_t i, int32_t v) {
    ByteArray::set(cGame::saveData, i, static_cast<int8_t>(v));
  }
  static int32_t stored(int32_t i) { return ByteArray::get(cGame::saveData, i); }
  // One shop frame with these keys pressed (and held).
  static void frame(int32_t pressed = 0, int32_t held = 0) {
    cGame::keysPressed = pressed;
    cGame::keysHeld = held | pressed;
    cGame::updateShop();
    cGame::stateFrames = cGame::stateFrames + 1;  // as the frame routine counts
    cGame::keysPressed = 0;
    cGame::keysHeld = 0;
  }
  static void enter(int32_t category) {
    cGame::shopCategory = category;
    cGame::prepareShop();
  }
  static std::vector<int32_t> offered() {
    std::vector<int32_t> out;
    ObjectArray* o = cGame::shopOffered;
    for (int32_t i = 0; o && i < o->length; ++i)
      out.push_back(IntArray::get(static_cast<IntArray*>(ObjectArray::get(o, i)), 2));
    return out;
  }
  static int32_t offeredState(int32_t k) {
    return IntArray::get(static_cast<IntArray*>(ObjectArray::get(cGame::shopOffered, k)), 1);
  }
};

TEST_F(ShopSession, TheUnlockTable) {
  struct Case {
    const char* what;
    int32_t reached;  // save byte 6
    bool cheat;
    int32_t storedState1;
    std::vector<int32_t> items;
    int32_t state1;
  };
  const Case cases[] = {
      {"a new game: item 0 only", 0, false, 0, {0}, -1},
      {"level 1 reached", 1, false, 0, {0, 1, 3, 5}, 0},
      {"a stored lock now met is for sale", 1, false, 2, {0, 1, 3, 5}, 0},
      {"bought stays bought", 3, false, 1, {0, 1, 2, 3, 5}, 1},
      {"item 7 from level 5", 5, false, 0, {0, 1, 2, 3, 4, 5, 6, 7}, 0},
      {"the unlock cheat", 0, true, 0, {0, 1, 2, 3, 4, 5, 6, 7}, 0},
      {"far past the end", 100, false, 0, {0, 1, 2, 3, 4, 5, 6, 7}, 0},
  };
  for (const Case& c : cases) {
    storeByte(6, c.reached);
    storeByte(SaveData::kShopItem + 1, c.storedState1);
    cGame::cheatUnlockAll = c.cheat;
    enter(0);
    EXPECT_EQ(offered(), c.items) << c.what;
    if (c.state1 >= 0) {
      EXPECT_EQ(offeredState(1), c.state1) << c.what;
    }
    EXPECT_EQ(cGame::levelListCount, c.cheat ? 7 : std::min(c.reached + 1, 7)) << c.what;
  }
}

TEST_F(ShopSession, BuyingAtExactlyThePriceAndARefusal) {
  storeByte(6, 0);
  storeByte(SaveData::kShopItem, 0);
  enter(0);
  // 299 of 300: the box says so and nothing changes.
  cGame::money = 299;
  frame(GK_FIRE);
  EXPECT_TRUE(cGame::confirmBox);
  frame(GK_SOFT_LEFT);
  EXPECT_EQ(cGame::money, 299);
  EXPECT_EQ(offeredState(0), 0);
  EXPECT_EQ(stored(SaveData::kShopItem), 0);
  EXPECT_TRUE(cGame::confirmBox);
  frame(GK_SOFT_RIGHT);  // closes the box
  EXPECT_FALSE(cGame::confirmBox);
  EXPECT_EQ(cGame::gameState, GS_SHOP);
  // Exactly 300: bought, 0 left, the money and the item states saved.
  cGame::money = 300;
  frame(GK_FIRE);
  frame(GK_SOFT_LEFT);
  EXPECT_FALSE(cGame::confirmBox);
  EXPECT_EQ(cGame::money, 0);
  EXPECT_EQ(offeredState(0), 1);
  EXPECT_EQ(stored(SaveData::kShopItem), 1);
  EXPECT_EQ(cGame::getIntLE(cGame::saveData, SaveData::kMoney), 0);
  // A bought item opens the viewer, which slides in without reading keys.
  frame(GK_FIRE);
  EXPECT_TRUE(cGame::shopViewing);
  EXPECT_EQ(cGame::shopViewedItem, 0);
  for (int32_t i = 0; i < 19; ++i) frame(GK_DIR_RIGHT);
  EXPECT_TRUE(cGame::shopSlideDone);
  EXPECT_EQ(cGame::shopSlideY, 50);
  EXPECT_EQ(cGame::shopCursor, 0);
  frame(GK_DIR_RIGHT);
  EXPECT_EQ(cGame::shopCursor, 1);
  EXPECT_EQ(cGame::shopPreviewAnim, 101);
  frame(GK_SOFT_RIGHT);
  EXPECT_FALSE(cGame::shopViewing);
}

TEST_F(ShopSession, APurchaseIsInTheStoreAndASecondRunOverItReadsItBack) {
  storeByte(6, 3);
  for (int32_t i = 0; i < SaveData::kShopItems; ++i) storeByte(SaveData::shopItem(i), 0);
  enter(0);
  ASSERT_EQ(offered(), (std::vector<int32_t>{0, 1, 2, 3, 5}));
  cGame::money = 1000;
  frame(GK_DIR_RIGHT);  // item 1
  frame(GK_FIRE);
  frame(GK_SOFT_LEFT);
  ASSERT_EQ(offeredState(1), 1);
  const int32_t left = cGame::money;
  ASSERT_LT(left, 1000);
  // The purchase itself wrote the record: the money and the item states.
  const std::vector<uint8_t> record = recordInStore();
  ASSERT_EQ(record.size(), static_cast<size_t>(SaveData::kSize));
  EXPECT_EQ(record[SaveData::kMoney] | record[SaveData::kMoney + 1] << 8 |
                record[SaveData::kMoney + 2] << 16 | record[SaveData::kMoney + 3] << 24,
            left);
  // Item 1 bought, the others offered (0) or still locked (2).
  const int32_t states[SaveData::kShopItems] = {0, 1, 0, 0, 2, 0, 2, 2};
  for (int32_t i = 0; i < SaveData::kShopItems; ++i)
    EXPECT_EQ(record[static_cast<size_t>(SaveData::shopItem(i))], states[i]) << "item " << i;

  // A second run over the same store, the record loaded as at the start.
  h.stop();
  startOn([](const std::string&) {});
  cGame::saveOrLoad(false);
  EXPECT_EQ(cGame::getIntLE(cGame::saveData, SaveData::kMoney), left);
  cGame::gameState = GS_SHOP;
  enter(0);
  EXPECT_EQ(offered(), (std::vector<int32_t>{0, 1, 2, 3, 5}));
  EXPECT_EQ(offeredState(0), 0);
  EXPECT_EQ(offeredState(1), 1);  // bought: it opens the viewer, not the box
  frame(GK_DIR_RIGHT);
  frame(GK_FIRE);
  EXPECT_TRUE(cGame::shopViewing);
  EXPECT_FALSE(cGame::confirmBox);
}

TEST_F(ShopSession, TheMoneyCheatIsTheFourthSequenceOnly) {
  struct Case {
    const char* what;
    std::vector<int32_t> keys;
    int32_t money;
  };
  const Case cases[] = {
      {"the fourth sequence", {GK_2, GK_6, GK_8, GK_4}, 100000},
      {"after other keys", {GK_STAR, GK_2, GK_2, GK_6, GK_8, GK_4}, 100000},
      {"the first sequence", {GK_2, GK_6, GK_4, GK_8}, 7},
      {"the unlock sequence", {GK_2, GK_8, GK_4, GK_6}, 7},
      {"one key short", {GK_2, GK_6, GK_8}, 7},
  };
  for (const Case& c : cases) {
    cGame::recentKeys = nullptr;
    storeByte(6, 0);
    enter(2);  // the music player: its rows take no number key
    cGame::money = 7;
    for (size_t k = 0; k < c.keys.size(); ++k) {
      frame(c.keys[k]);
      if (k + 1 < c.keys.size()) {
        EXPECT_EQ(cGame::money, 7) << c.what << ": key " << k;
      }
    }
    EXPECT_EQ(cGame::money, c.money) << c.what;
    EXPECT_EQ(cGame::gameState, GS_SHOP) << c.what;
  }
}

TEST_F(ShopSession, CostumesBoughtChosenAndPutAway) {
  for (int32_t k = 0; k < 4; ++k) storeByte(SaveData::kCostume + k, 0);
  storeByte(SaveData::kChosenCostume, 4);
  enter(1);
  EXPECT_EQ(cGame::chosenCostume, 4);
  cGame::money = 300;
  frame(GK_DIR_RIGHT);  // costume 1
  frame(GK_FIRE);
  frame(GK_SOFT_LEFT);  // buys it
  EXPECT_EQ(cGame::money, 0);
  EXPECT_EQ(stored(SaveData::kCostume + 1), 1);
  EXPECT_FALSE(cGame::confirmBox);
  frame(GK_FIRE);
  frame(GK_SOFT_LEFT);  // wears it
  EXPECT_EQ(cGame::chosenCostume, 1);
  EXPECT_EQ(stored(SaveData::kChosenCostume), 1);
  EXPECT_TRUE(cGame::costumeNotice);
  // Left and right are ignored while the notice shows.
  frame(GK_DIR_RIGHT);
  EXPECT_EQ(cGame::shopCursor, 1);
  frame(GK_SOFT_RIGHT);  // clears the notice
  EXPECT_FALSE(cGame::costumeNotice);
  frame(GK_FIRE);
  frame(GK_SOFT_LEFT);  // the chosen one again: put away
  EXPECT_EQ(cGame::chosenCostume, 4);
  EXPECT_EQ(stored(SaveData::kChosenCostume), 4);
  // Costume 2, neither bought nor affordable: the box stays open.
  frame(GK_DIR_RIGHT);
  frame(GK_FIRE);
  frame(GK_SOFT_LEFT);
  EXPECT_TRUE(cGame::confirmBox);
  EXPECT_EQ(stored(SaveData::kCostume + 2), 0);
  // The preview wears the look of the costume under the cursor.
  IntArray* look = static_cast<IntArray*>(ObjectArray::get(cGame::costumeLooks, 2));
  if (ASprite* preview = cGame::shopPreview) {
    EXPECT_EQ(preview->getCurrentPalette(), IntArray::get(look, 0));
    EXPECT_EQ(preview->getCurrentMapping(), IntArray::get(look, 1));
  }
}

TEST_F(ShopSession, TheMusicPlayer) {
  enter(2);
  take({Kind::Sound});
  frame(GK_DIR_DOWN);
  frame(GK_DIR_DOWN);
  frame(GK_FIRE);
  EXPECT_EQ(cGame::shopCursor, 2);
  bool played16 = false;
  for (const std::string& s : take({Kind::Sound}))
    if (s.rfind("SoundPlayer::play 16 0", 0) == 0) played16 = true;
  EXPECT_TRUE(played16);
  frame(GK_DIR_UP);
  frame(GK_DIR_UP);
  frame(GK_DIR_UP);  // wraps to the last row
  EXPECT_EQ(cGame::shopCursor, 4);
  EXPECT_EQ(cGame::shopListEnd, 5);
  // Leaving plays the menu music again.
  cGame::gameState = GS_MAIN_MENU;
  cGame::pushScreen();
  cGame::gameState = GS_SHOP;
  take({Kind::Sound});
  frame(GK_SOFT_RIGHT);
  bool menuMusic = false;
  for (const std::string& s : take({Kind::Sound}))
    if (s.rfind("SoundPlayer::play 0 0", 0) == 0) menuMusic = true;
  EXPECT_TRUE(menuMusic);
  EXPECT_EQ(cGame::menuId, MENU_SHOP);
}

TEST_F(ShopSession, TheGalleryPansWithinItsPicture) {
  cGame::shopCategory = 3;
  cGame::galleryImages = ObjectArray::newArray(3);
  ObjectArray::set(cGame::galleryImages, 0, javax_microedition_lcdui_Image::createImage(800, 600));
  ObjectArray::set(cGame::galleryImages, 1, javax_microedition_lcdui_Image::createImage(1000, 300));
  cGame::prepareShop();
  // An 800-wide picture: no sideways panning, no side arrows.
  frame(GK_FIRE);
  EXPECT_TRUE(cGame::shopViewing);
  for (int32_t i = 0; i < 20; ++i) frame();
  frame(0, GK_DIR_LEFT | GK_DIR_UP);
  EXPECT_EQ(cGame::galleryX, 0);
  EXPECT_EQ(ByteArray::get(cGame::navArrowShown, 0), 0);
  EXPECT_EQ(ByteArray::get(cGame::navArrowShown, 1), 0);
  EXPECT_EQ(cGame::galleryY, 240 - 300 + 10);  // centred, then up a step
  EXPECT_EQ(ByteArray::get(cGame::navArrowShown, 2), 1);
  EXPECT_EQ(ByteArray::get(cGame::navArrowShown, 3), 1);  // more below
  for (int32_t i = 0; i < 30; ++i) frame(0, GK_DIR_DOWN);
  EXPECT_EQ(cGame::galleryY, 430 - 600);
  EXPECT_EQ(ByteArray::get(cGame::navArrowShown, 3), 0);
  frame(GK_SOFT_RIGHT);
  EXPECT_FALSE(cGame::shopViewing);
  // The wide one pans to its right edge and no further.
  frame(GK_DIR_DOWN);
  frame(GK_FIRE);
  for (int32_t i = 0; i < 20; ++i) frame();
  for (int32_t i = 0; i < 30; ++i) frame(0, GK_DIR_RIGHT);
  EXPECT_EQ(cGame::galleryX, 800 - 1000);
  EXPECT_EQ(ByteArray::get(cGame::navArrowShown, 0), 1);
  EXPECT_EQ(ByteArray::get(cGame::navArrowShown, 1), 0);
  frame(GK_SOFT_RIGHT);
  // A picture whose build failed opens nothing.
  frame(GK_DIR_DOWN);
  frame(GK_FIRE);
  EXPECT_FALSE(cGame::shopViewing);
}

TEST_F(ShopSession, LoadingTakesAFramePerEntryThenOpensTheShop) {
  // Categories 0-3: frames 1 to 4, frame 2 once per entry of the work list
  // (8 sprite slots, the hero, none, the three pictures).
  const int32_t frames[] = {11, 4, 4, 6};
  for (int32_t category = 0; category < 4; ++category) {
    cGame::shopCategory = category;
    cGame::setGameState(GS_SHOP_LOADING);
    int32_t n = 0;
    while (cGame::gameState == GS_SHOP_LOADING && n < 40) {
      ASSERT_TRUE(h.frame());
      ++n;
    }
    EXPECT_EQ(cGame::gameState, GS_SHOP) << category;
    EXPECT_EQ(n, frames[category]) << category;
    EXPECT_EQ(cGame::shopLoadCount, 0) << category;
    if (category == 3) {
      for (int32_t i = 0; i < 3; ++i)
        EXPECT_NE(ObjectArray::get(cGame::galleryImages, i), nullptr) << i;
      auto* wide = static_cast<javax_microedition_lcdui_Image*>(ObjectArray::get(cGame::galleryImages, 2));
      EXPECT_EQ(wide->getWidth(), 800);
    }
    cGame::leaveShop();
  }
}

TEST_F(ShopSession, LeavingFreesTheShopsSprites) {
  for (int32_t slot : {0, 24, 36, 46, 47, 52, 55}) {
    cSprite* s = newObject<cSprite>();
    s->loaded = 1;
    ObjectArray::set(cGame::sprites, slot, s);
  }
  cGame::money = 1234;
  cGame::leaveShop();
  for (int32_t slot : {36, 46, 47, 52, 55})
    EXPECT_EQ(ObjectArray::get(cGame::sprites, slot), nullptr) << slot;
  for (int32_t slot : {0, 24}) EXPECT_NE(ObjectArray::get(cGame::sprites, slot), nullptr) << slot;
  EXPECT_EQ(cGame::getIntLE(cGame::saveData, SaveData::kMoney), 1234);
  EXPECT_EQ(cGame::galleryImages.get(), nullptr);
  EXPECT_EQ(cGame::shopPreview.get(), nullptr);
}

}  // namespace
}  // namespace gametest
