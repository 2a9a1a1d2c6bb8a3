// The shop: its tables, the loading of what a category needs, and its
// frame. Category 0 sells viewers of characters and their moves (unlocked
// by story progress), 1 sells four costumes (then chosen or put away), 2
// plays five music tracks, 3 shows three gallery pictures that can be
// panned. Money and purchases go to the save record at once. The screen
// itself is the shop painter's (cGameShopPaint.cpp), fed by these statics.
#include <algorithm>

#include "engine/resources/ResourcePack.h"
#include "engine/sprite/ASprite.h"
#include "engine/sprite/SpriteLoading.h"
#include "engine/sprite/cSprite.h"
#include "game/actors/ActorSupport.h"
#include "game/flow/SaveData.h"
#include "game/flow/SoundPlayer.h"
#include "game/flow/StaticField.h"
#include "engine/effects/PixelEffects.h"
#include "game/flow/cGame.h"
#include "game/flow/cGameInternal.h"
#include "platform/lcdui/javax_microedition_lcdui_Graphics.h"
#include "platform/lcdui/javax_microedition_lcdui_Image.h"
#include "runtime/core/Application.h"
#include "runtime/core/Exceptions.h"
#include "runtime/core/Log.h"
#include "runtime/core/StaticClass.h"
#include "runtime/lang/java_lang_System.h"

using actors::elementAs;

namespace {

using Image = javax_microedition_lcdui_Image;

// The viewed gallery picture: the level background's slot, free while no
// level runs.
constexpr RefField<Image, PixelEffects::kBackgroundImageWord> kBackgroundImage{};

constexpr int32_t kItems = 0, kCostumeShop = 1, kMusic = 2, kGallery = 3;
// kNoCostume is one past the last costume index, 3. It also serves as a row number: prepareShop
// applies look 4 when the items are on show.
constexpr int32_t kItemCount = 8, kCostumeCount = 4, kNoCostume = 4;
constexpr int32_t kCostumePrice = 300;
// These values stand in the second place of an item or costume row and in the matching save bytes,
// so changing them changes how an existing save reads.
constexpr int32_t kForSale = 0, kBought = 1, kLocked = 2;
constexpr int32_t kCheatMoney = 100000;
constexpr int32_t kSpritePack = 178, kInterfacePack = 164, kBackgroundPack = 182;
constexpr int32_t kSoldierSlot = 24;
// The slide runs from 240 down to 50 in steps of 10, which takes 19 frames.
constexpr int32_t kSlideStart = 240, kSlideEnd = 50, kSlideStep = 10;
constexpr int32_t kPanStep = 10;
constexpr int32_t kBandTop = 50;
constexpr int32_t kBoxText = 105, kPoorText = 110, kBackText = 18;
constexpr int32_t kPutAwayText = 140, kChooseText = 139;
constexpr int32_t kIconAnim = 26;
constexpr int32_t kLoadSite = 1;
constexpr ExceptionTableEntry kLoadCatch[] = {{cid::java_lang_Exception, 1, 2}, {0, 0, 0}};

IntArray* row(ObjectArray* rows, int32_t i) {
  return rows && i >= 0 && i < rows->length ? elementAs<IntArray>(rows, i) : nullptr;
}
// Gives 0 for a null array or a bad index. 0 is also sprite slot 0, price 0 and kForSale, so a
// caller that must tell a missing row from a real one has to test the row itself.
int32_t at(IntArray* a, int32_t i) { return a && i >= 0 && i < a->length ? IntArray::get(a, i) : 0; }
int32_t count(ObjectArray* a) { return a ? a->length : 0; }
int32_t count(IntArray* a) { return a ? a->length : 0; }

// Builds an array of int arrays. The rows may differ in length, as the animation lists in
// initShopStatics do.
ObjectArray* pairs(std::initializer_list<std::initializer_list<int32_t>> rows) {
  ObjectArray* out = ObjectArray::newArray(static_cast<int32_t>(rows.size()));
  int32_t i = 0;
  for (auto r : rows) ObjectArray::set(out, i++, cgame::intArrayOf(r));
  return out;
}

void playIfEnabled(int32_t sound) {
  if (cGame::sfxEnabled) cGame::playSfx(sound, 0);
}

// Writes the amount into the save record in memory; the purchase code calls save() afterwards,
// once the ownership bytes are set too.
void saveMoney() { cGame::setIntLE(cGame::saveData, SaveData::kMoney, cGame::money); }

void save() { cGame::saveOrLoad(true); }

cSprite* slotSprite(int32_t slot) { return elementAs<cSprite>(cGame::sprites, slot); }

// The slots a loading category works through.
int32_t workCount(int32_t category) {
  switch (category) {
    case kItems: return count(cGame::shopItems.get());
    case kCostumeShop: return 1;
    // Three steps for the music and the gallery. The gallery builds one picture per step and must
    // match galleryEntries; the music loads nothing and just counts.
    default: return 3;
  }
}

bool inRange(int32_t v, int32_t n) { return v >= 0 && v < n; }

// The costume look of row `look` on the shop's preview.
void applyLook(int32_t look) {
  ASprite* preview = cGame::shopPreview;
  IntArray* r = row(cGame::costumeLooks, look);
  if (!preview || !r) return;
  // A look row holds the palette first and the module mapping second. The mappings must already be
  // installed on the sprite, which prepareShop does before it applies a look.
  preview->setCurrentPalette(at(r, 0));
  preview->applyModuleMapping(at(r, 1));
}

// Moves the bands one step and ends exactly on kSlideEnd: from 60 the next call gives 50 and sets
// shopSlideDone. Until then the callers skip their own input handling.
void slideIn() {
  cGame::shopSlideY = cGame::shopSlideY - kSlideStep;
  if (cGame::shopSlideY <= kSlideEnd) {
    cGame::shopSlideY = kSlideEnd;
    cGame::shopSlideDone = true;
  }
}

void moveCursor(int32_t n) {
  // An empty list would make the modulo below divide by zero.
  if (n <= 0) return;
  if (cGame::isKeyPressed(GK_DIR_LEFT)) {
    // Adding n before the modulo keeps the value from going negative: with n = 4 and cursor 0, (0
    // + 4 - 1) % 4 gives 3, the last entry.
    cGame::shopCursor = (cGame::shopCursor + n - 1) % n;
  } else if (cGame::isKeyPressed(GK_DIR_RIGHT)) {
    cGame::shopCursor = (cGame::shopCursor + 1) % n;
  } else {
    return;
  }
  playIfEnabled(SND_MENU_MOVE);
  // The new entry may have a shorter animation, so its preview starts again at frame 0.
  cGame::shopPreviewFrame = 0;
}

String* text(int32_t id) { return cGame::getString(id); }

// Runs one frame of the item category. The cursor has two meanings: while browsing it indexes
// shopOffered, and while viewing it indexes the animations of shopViewedItem. The confirm box
// opens only while browsing, and viewing starts only with the box closed, so the two states do not
// overlap.
void updateItems() {
  ObjectArray* offered = cGame::shopOffered;
  const int32_t cursor = cGame::shopCursor;
  IntArray* viewedAnims = row(cGame::shopItemAnims, cGame::shopViewedItem);
  const int32_t e = cGame::shopViewing ? count(viewedAnims) : count(offered);
  IntArray* item = row(offered, cursor);
  const int32_t index = at(item, 2);
  const int32_t price = at(cGame::shopItemPrices, index);
  if (cGame::shopViewing && !cGame::shopSlideDone) {
    slideIn();
  } else {
    if (cGame::confirmBox) {
      // This runs after drawShopScreen, so the box lies over the finished screen.
      if (price > cGame::money)
        cGame::drawFramedText(text(kPoorText), 1, nullptr, text(kBackText));
      else
        cGame::drawFramedTextYesNo(text(kBoxText), 0, true, true);
    } else {
      moveCursor(e);
      if (!cGame::shopViewing && (cGame::isKeyPressed(GK_DIR_LEFT) || cGame::isKeyPressed(GK_DIR_RIGHT))) {
        cSprite* s = slotSprite(at(row(offered, cGame::shopCursor), 0));
        // The preview changes sprite only if the new one is loaded; otherwise the previous sprite
        // stays in view.
        if (s && s->loaded) cGame::shopPreview = s->sprite;
      }
    }
    // Read again because moveCursor may have moved the cursor since the first read.
    item = row(offered, cGame::shopCursor);
    // The money is tested again here, not just for the choice of text. With too little money the
    // left soft key does nothing and the box stays until rightSoftKey closes it.
    if (cGame::confirmBox && cGame::isKeyPressed(GK_SOFT_LEFT) && at(item, 1) == kForSale &&
        cGame::money >= at(cGame::shopItemPrices, at(item, 2))) {
      const int32_t i = at(item, 2);
      cGame::confirmBox = false;
      IntArray::set(item, 1, kBought);
      // The offered row is a copy made by prepareShop, so the purchase must be entered in both.
      // The save bytes below are filled from shopItems; without this line the purchase would be
      // lost on the next visit.
      IntArray::set(row(cGame::shopItems, i), 1, kBought);
      cGame::money = cGame::money - at(cGame::shopItemPrices, i);
      saveMoney();
      for (int32_t k = 0; k < count(cGame::shopItems.get()); ++k)
        ByteArray::set(cGame::saveData, SaveData::kShopItem + k,
                       static_cast<int8_t>(at(row(cGame::shopItems, k), 1)));
      save();
      playIfEnabled(SND_MENU_CONFIRM);
    } else if (!cGame::confirmBox && !cGame::shopViewing && cGame::isKeyPressed(GK_SELECT) && item) {
      if (at(item, 1) == kBought) {
        cGame::shopSlideY = kSlideStart;
        cGame::shopSlideDone = false;
        cGame::shopViewing = true;
        // The cursor is about to count animations, so the item is remembered by its index in
        // shopItems; rightSoftKey uses it to find the way back.
        cGame::shopViewedItem = at(item, 2);
        cGame::shopCursor = 0;
      } else if (at(item, 1) == kForSale) {
        cGame::confirmBox = true;
      }
      cGame::shopPreviewFrame = 0;
      playIfEnabled(SND_MENU_CONFIRM);
    }
  }
  IntArray* anims = cGame::shopViewing ? row(cGame::shopItemAnims, cGame::shopViewedItem)
                                       : row(cGame::shopItemAnims, at(row(offered, cGame::shopCursor), 2));
  // While browsing, the first animation of the item is shown. Item 4 shows 66 in the list; once it
  // is viewed, cursor 3 selects 147.
  cGame::shopPreviewAnim = at(anims, cGame::shopViewing ? cGame::shopCursor : 0);
  if (ASprite* preview = cGame::shopPreview) {
    const bool soldier = cGame::shopViewing &&
                         at(row(cGame::shopItems, cGame::shopViewedItem), 0) == kSoldierSlot;
    const int32_t a = cGame::shopPreviewAnim;
    // Animations 147 and 148 of the soldier sprite need palette 2. The palette stays on the
    // sprite, so the other cases must set it back to 0.
    preview->setCurrentPalette(soldier && (a == 147 || a == 148) ? 2 : 0);
  }
}

// Runs one frame of the costume category. Buying and choosing are separate confirmations: a
// purchase marks the costume as bought, and a second box on the same entry offers to wear it. The
// rows of cGame::costumes are used directly, without a copy as for the items.
void updateCostumes() {
  ObjectArray* list = cGame::costumes;
  const int32_t c = cGame::shopCursor;
  IntArray* costume = row(list, c);
  const bool bought = at(costume, 1) == kBought;
  const int32_t id = at(costume, 0);
  if (cGame::confirmBox) {
    if (bought)
      cGame::drawFramedTextYesNo(text(id == cGame::chosenCostume ? kPutAwayText : kChooseText), 0,
                                 true, true);
    else if (cGame::money >= kCostumePrice)
      cGame::drawFramedTextYesNo(text(kBoxText), 0, true, true);
    else
      cGame::drawFramedText(text(kPoorText), 1, nullptr, text(kBackText));
  } else if (!cGame::costumeNotice) {
    // The cursor stands still while the box or the notice is up, so the costume read above is
    // still the one the confirmation below acts on.
    moveCursor(kCostumeCount);
  }
  if (cGame::confirmBox && cGame::isKeyPressed(GK_SOFT_LEFT)) {
    bool closes = true;
    // Buying needs a costume that is not yet owned and enough money. What remains here is putting
    // away the chosen one, choosing an owned one, or a price that cannot be paid.
    if (bought || cGame::money < kCostumePrice) {
      if (id == cGame::chosenCostume) {
        cGame::chosenCostume = kNoCostume;
        ByteArray::set(cGame::saveData, SaveData::kChosenCostume, kNoCostume);
        save();
      } else if (bought) {
        cGame::chosenCostume = id;
        ByteArray::set(cGame::saveData, SaveData::kChosenCostume, static_cast<int8_t>(id));
        save();
        cGame::costumeNotice = true;
        // drawShopScreen clears the notice when stateFrames is a multiple of 30, so restarting the
        // counter here sets how long the notice stays.
        cGame::stateFrames = 0;
      } else {
        closes = false;  // neither bought nor affordable: the box stays
      }
    } else {
      IntArray::set(costume, 1, kBought);
      cGame::money = cGame::money - kCostumePrice;
      saveMoney();
      for (int32_t k = 0; k < kCostumeCount; ++k)
        ByteArray::set(cGame::saveData, SaveData::kCostume + k,
                       static_cast<int8_t>(at(row(list, k), 1)));
      save();
    }
    if (closes) {
      cGame::confirmBox = false;
      playIfEnabled(SND_MENU_CONFIRM);
    }
  } else if (!cGame::confirmBox && cGame::isKeyPressed(GK_SELECT) && !cGame::shopViewing &&
             !cGame::costumeNotice) {
    cGame::confirmBox = true;
    cGame::shopPreviewFrame = 0;
    playIfEnabled(SND_MENU_CONFIRM);
  }
  // Applied each frame, after any cursor move, so the preview wears the costume under the cursor
  // whether or not it is owned.
  applyLook(cGame::shopCursor);
}

// The gallery picture in view: x and y kept within its bounds, the arrows
// showing where more of it lies.
void clampPicture() {
  Image* picture = kBackgroundImage;
  if (!picture) return;
  const int32_t w = picture->getWidth(), h = picture->getHeight();
  const int32_t s = cGame::kScreenW, bottom = cGame::galleryBottom;
  ByteArray* arrows = cGame::navArrowShown;
  int32_t x = cGame::galleryX, y = cGame::galleryY;
  // A picture as wide as the screen cannot pan sideways: x is held at 0 and both side arrows go
  // off.
  if (w == s) x = 0;
  if (x + w > s) ByteArray::set(arrows, 1, 1);
  else x = s - w, ByteArray::set(arrows, 1, 0);
  // The lower edge may not rise above the bottom band. With bottom 430, height 480 and y = -60,
  // the edge would be at 420, so y becomes -50 and the down arrow goes off.
  if (y + h > bottom) ByteArray::set(arrows, 3, 1);
  else y = bottom - h, ByteArray::set(arrows, 3, 0);
  // The left and top limits are applied last and so win for a picture smaller than the view: it
  // ends at x = 0 and y = kBandTop.
  if (x < 0) ByteArray::set(arrows, 0, 1);
  else x = 0, ByteArray::set(arrows, 0, 0);
  if (y < kBandTop) ByteArray::set(arrows, 2, 1);
  else y = kBandTop, ByteArray::set(arrows, 2, 0);
  cGame::galleryX = x;
  cGame::galleryY = y;
}

// Runs one frame of the music or gallery list, or of an open picture. The visible part of the list
// is the range from shopListTop up to, but not including, shopListEnd; both must move together to
// keep its length.
void updateLists() {
  const int32_t category = cGame::shopCategory;
  const int32_t n = category == kMusic ? count(cGame::shopTracks.get()) : count(cGame::galleryEntries.get());
  if (cGame::shopViewing) {
    if (!cGame::shopSlideDone) {
      slideIn();
    } else {
      // The picture moves against the key, so LEFT uncovers what lies further left. Held keys pan
      // on each frame, and clampPicture then pulls the position back into range.
      if (cGame::isKeyHeld(GK_DIR_LEFT)) cGame::galleryX = cGame::galleryX + kPanStep;
      if (cGame::isKeyHeld(GK_DIR_RIGHT)) cGame::galleryX = cGame::galleryX - kPanStep;
      if (cGame::isKeyHeld(GK_DIR_UP)) cGame::galleryY = cGame::galleryY + kPanStep;
      if (cGame::isKeyHeld(GK_DIR_DOWN)) cGame::galleryY = cGame::galleryY - kPanStep;
      clampPicture();
    }
    return;
  }
  if (n <= 0) return;
  const int32_t rows = cGame::shopListRows;
  if (cGame::isKeyPressed(GK_DIR_UP)) {
    cGame::shopCursor = (cGame::shopCursor + n - 1) % n;
    // Going up from the first entry wraps to the last and moves the window to the end: with 5
    // entries and 4 rows it becomes 1 to 5.
    if (cGame::shopCursor == n - 1) {
      cGame::shopListEnd = n;
      cGame::shopListTop = n - rows;
    } else if (cGame::shopCursor < cGame::shopListTop) {
      cGame::shopListTop = cGame::shopListTop - 1;
      cGame::shopListEnd = cGame::shopListEnd - 1;
    }
    playIfEnabled(SND_MENU_MOVE);
  } else if (cGame::isKeyPressed(GK_DIR_DOWN)) {
    cGame::shopCursor = (cGame::shopCursor + 1) % n;
    if (cGame::shopCursor == 0) {
      cGame::shopListTop = 0;
      // Wrapping to the first entry puts the window back at the top.
      cGame::shopListEnd = rows;
    } else if (cGame::shopCursor >= cGame::shopListEnd) {
      cGame::shopListTop = cGame::shopListTop + 1;
      cGame::shopListEnd = cGame::shopListEnd + 1;
    }
    playIfEnabled(SND_MENU_MOVE);
  }
  if (!cGame::isKeyPressed(GK_SELECT)) return;
  if (category == kMusic) {
    // The running music is stopped before the selected track starts.
    SoundPlayer::stopAll();
    cGame::playMusic(at(cGame::shopTracks, cGame::shopCursor), 0);
    return;
  }
  Image* picture = elementAs<Image>(cGame::galleryImages, cGame::shopCursor);
  if (!picture) {
    // Its build failed while the shop loaded: nothing to open.
    Log::print("cGame::updateShop: gallery picture %d was not built; not opened",
               int32_t{cGame::shopCursor});
    return;
  }
  cGame::shopPreview = nullptr;
  // drawShopScreen and clampPicture both read the open picture from this slot, so it must be set
  // before shopViewing takes effect.
  kBackgroundImage = picture;
  cGame::shopSlideY = kSlideStart;
  cGame::shopSlideDone = false;
  cGame::shopViewing = true;
  // Starts with the picture centred. Its bounds are not applied until the slide has ended, when
  // clampPicture first runs.
  cGame::galleryX = cGame::kScreenW / 2 - picture->getWidth() / 2;
  cGame::galleryY = cGame::kScreenH / 2 - picture->getHeight() / 2;
  playIfEnabled(SND_MENU_CONFIRM);
}

// The preview's and the HUD icon's frames, on even frames.
void stepPreview() {
  if ((cGame::stateFrames & 1) != 0) return;
  cGame::shopPreviewFrame = cGame::shopPreviewFrame + 1;
  cGame::iconAnimFrame = cGame::iconAnimFrame + 1;
  cSprite* hud = cGame::hudSprite;
  const int32_t icons = hud && hud->sprite ? hud->getAFrameCount(kIconAnim) : 0;
  if (cGame::iconAnimFrame >= icons) cGame::iconAnimFrame = 0;
  ASprite* preview = cGame::shopPreview;
  const int32_t a = cGame::shopPreviewAnim;
  // The animation index is checked before its frames are counted; an index out of range counts as
  // no frames and holds frame 0.
  const int32_t frames = preview && inRange(a, preview->getAnimCount()) ? preview->getAFrameCount(a) : 0;
  if (cGame::shopPreviewFrame >= frames) {
    // An animation without frames holds frame 0 (logged once).
    if (frames == 0 && preview) {
      static bool logged = false;
      if (!logged) {
        logged = true;
        Log::print("cGame::updateShop: the preview's animation %d has no frames; frame 0 held", a);
      }
    }
    cGame::shopPreviewFrame = 0;
  }
}

// Steps back one level per press: first the notice, then the confirm box, then the viewer, and
// last the shop itself. The order of the tests matters, since a box or notice must close without
// leaving the shop.
void rightSoftKey() {
  cGame::shopPreviewFrame = 0;
  const int32_t category = cGame::shopCategory;
  if (cGame::costumeNotice) {
    cGame::costumeNotice = false;
  } else if (cGame::confirmBox) {
    cGame::confirmBox = false;
  } else if (cGame::shopViewing) {
    ByteArray* arrows = cGame::navArrowShown;
    // Panning may have switched some arrows off, so all four are turned on again for the screens
    // that follow.
    for (int32_t k = 0; k < 4; ++k) ByteArray::set(arrows, k, 1);
    cGame::galleryY = 240;
    cGame::shopSlideDone = true;
    cGame::shopViewing = false;
    if (category == kItems || category == kCostumeShop) {
      // Locked items are left out of shopOffered, so an item's place there can differ from its
      // index. The third value of a row holds the index and finds the entry again.
      ObjectArray* offered = cGame::shopOffered;
      for (int32_t k = 0; k < count(offered); ++k)
        if (at(row(offered, k), 2) == cGame::shopViewedItem) cGame::shopCursor = k;
    }
  } else {
    cGame::popScreen();
    cGame::menuId = MENU_SHOP;
    if (category == kMusic) {
      SoundPlayer::stopAll();
      // A shop track may still be playing, so the menu music is started again on the way out.
      cGame::playMusic(SND_MENU_MUSIC, 0);
    }
    cGame::leaveShop();
  }
  playIfEnabled(SND_MENU_BACK);
}

}  // namespace

void cGame::initShopStatics() {
  // Each row is a sprite slot and a state. The unlock, price, name and animation tables below run
  // parallel to this one, so an item must be added to or removed from all five. Slot 24 appears
  // twice: items 3 and 4 share a sprite and differ in their animations.
  shopItems = pairs({{0, 0}, {46, 0}, {47, 0}, {24, 0}, {24, 0}, {36, 0}, {52, 0}, {55, 0}});
  shopItemUnlock = cgame::intArrayOf({0, 1, 2, 1, 4, 1, 4, 5});
  shopItemPrices = cgame::intArrayOf({300, 200, 200, 100, 100, 100, 100, 50});
  shopItemNames = cgame::intArrayOf({113, 115, 117, 118, 119, 120, 121, 123});
  // The first number of a row is the animation shown while browsing; the viewer steps through the
  // whole row.
  shopItemAnims = pairs({{0, 101, 1, 5, 43, 284, 54, 56, 285, 93, 96, 124, 133, 286, 146, 287, 157,
                          193, 194, 288, 289, 290},
                         {0, 1, 19, 2, 12, 16, 18, 6, 29},
                         {20, 21, 22, 23, 24},
                         {0, 2, 3, 28, 39, 6, 8, 9, 10, 12, 21, 23, 41},
                         {66, 67, 73, 147, 148, 100, 149, 111, 114, 42, 44, 46, 49, 52, 156},
                         {0, 1, 2, 10, 29, 4, 9, 12},
                         {0, 1, 2, 3, 5, 8},
                         {18, 19, 20}});
  costumes = pairs({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
  shopTracks = cgame::intArrayOf({1, 15, 16, 12, 11});
  shopTrackNames = cgame::intArrayOf({124, 129, 131, 130, 132});
  // 0 and 2 select sprites of the background pack in loadShopImage, and 1000 selects the picture
  // composed there from several sprites.
  galleryEntries = cgame::intArrayOf({0, 2, 1000});
  galleryNames = cgame::intArrayOf({133, 135, 137});
  shopSlideY = kSlideStart;
  galleryBottom = 430;
}

// Loads a category over several frames, with stateFrames as the step: 1 opens the pack, 2 does the
// work, 3 closes the pack, 4 prepares the shop and enters it. Step 2 is repeated by setting the
// counter back, which leaves a frame between two loads for the bar to advance.
void cGame::updateShopLoading() {
  drawDimmedBackdrop();
  drawBar(195, 90);
  const int32_t category = shopCategory;
  const int32_t n = workCount(category);
  if (category == kGallery && !galleryImages) galleryImages = ObjectArray::newArray(3);
  drawLoadingBar(shopLoadCount, n, 240, 203);
  const int32_t f = stateFrames;
  if (category == kItems || category == kCostumeShop) {
    if (f == 1) ResourcePack::openPack(StaticClass::constant(kSpritePack));
    if (f == 2) {
      const int32_t slot = category == kItems ? at(row(shopItems, shopLoadCount), 0) : 0;
      cSprite* s = slotSprite(slot);
      // A sprite that is already loaded is kept, so the second item on slot 24 costs no second
      // load.
      if (!s || !s->loaded) ObjectArray::set(sprites, slot, loadCSprite(slot));
      if (Application::checkPendingException(kLoadSite)) {
        Object* e = Application::getPendingException();
        if (Application::findExceptionHandler(kLoadCatch) == 0) {
          // Printed; the rest of the list stays unloaded.
          Log::print("cGame::updateShopLoading: %s", cgame::describeException(e).c_str());
          cgame::logExceptionTrace(e);
        }
        // Neither count is changed here, so step 2 is not repeated: the next frames close the pack
        // and open the shop with what has been loaded.
        return;
      }
      shopLoadCount = shopLoadCount + 1;
      if (shopLoadCount < n) stateFrames = stateFrames - 1;
    }
    if (f == 3) ResourcePack::closePack();
  } else if (category == kMusic) {
    shopLoadCount = shopLoadCount + 1;
  } else if (f == 2) {
    // One picture per frame. loadShopImage opens and closes its own pack, so the gallery has
    // nothing to do in steps 1 and 3.
    ObjectArray::set(galleryImages, shopLoadCount, loadShopImage(at(galleryEntries, shopLoadCount)));
    shopLoadCount = shopLoadCount + 1;
    if (shopLoadCount < n) stateFrames = stateFrames - 1;
  }
  if (f == 4) {
    // The cursor, the window and the preview must be set before the shop state draws its first
    // frame.
    prepareShop();
    cgame::switchState(GS_SHOP, "the shop loaded");
    shopLoadCount = 0;
  }
}

// Builds one gallery picture: a scene composed of sprites, a level background, or a single
// rendered sprite frame. It may return null, which updateLists checks before it opens a picture.
Image* cGame::loadShopImage(int32_t entry) {
  Image* image = nullptr;
  if (entry == 1000) {
    ResourcePack::openPack(StaticClass::constant(kSpritePack));
    ASprite* ground = loadSpriteNoCache(12, 1, false, false);
    ASprite* hill = loadSpriteNoCache(14, 1, false, false);
    loadSpriteNoCache(11, 1, false, false);
    ASprite* figure = loadSpriteNoCache(20, 1, false, false);
    image = Image::createImage(kScreenW, kScreenH);
    if (image) {
      Graphics* g = image->getGraphics();
      g->setColor(0xF4B967);
      // The sky and ground areas meet at row 246 and together cover the image, before the sprites
      // are painted over them.
      g->fillRect(0, 246, kScreenW, kScreenH - 246);
      g->setColor(static_cast<int32_t>(0xFF6C3326u));
      g->fillRect(0, 0, kScreenW, 246);
      if (ground) ground->paintFrame(g, 0, 400, 165, 0, 0, 0);
      if (hill) hill->paintFrame(g, 0, 400, 240, 0, 0, 0);
      if (figure) figure->paintFrame(g, 6, 400, 160, 0, 0, 0);
    }
  } else {
    ResourcePack::openPack(StaticClass::constant(kBackgroundPack));
    if (entry == 0) {
      ASprite* a = loadSpriteNoCache(0, 1, false, false);
      ASprite* b = loadSpriteNoCache(1, 1, false, false);
      image = cgame::backgroundPicture(a, b);
    } else {
      ASprite* s = loadSpriteNoCache(entry, 1, true, true);
      ObjectArray::set(levelSprites, 4, s);
      if (s) {
        s->setCurrentPalette(0);
        image = renderAFrameImage(s, 0, 0, 0, static_cast<int32_t>(0xFFFF00FFu));
      }
      ObjectArray::set(levelSprites, 4, nullptr);
    }
  }
  // The three ways of building a picture share this close, so an early return above would leave
  // the pack open.
  ResourcePack::closePack();
  java_lang_System::gc();
  return image;
}

// Rebuilds the state of the chosen category from the save record and the tables. For items it
// makes the list of what is on offer; for items and costumes it sets up the preview sprite; for
// the lists it works out how many rows fit.
void cGame::prepareShop() {
  confirmBox = false;
  for (int32_t k = 0; k < 4; ++k) ByteArray::set(navArrowShown, k, 1);
  const int32_t category = shopCategory;
  if (category == kItems) {
    shopPreviewAnim = 0;
    shopPreviewFrame = 0;
    // The progress byte plus one, at most 7: a saved 3 gives 4.
    const int32_t open =
        cheatUnlockAll ? 7 : std::min(ByteArray::get(saveData, 6) + 1, 7);
    levelListCount = open;
    ObjectArray* items = shopItems;
    int32_t offeredCount = 0;
    for (int32_t i = 0; i < count(items); ++i) {
      IntArray* item = row(items, i);
      int32_t state = ByteArray::get(saveData, SaveData::kShopItem + i);
      // An item with unlock value 4 needs open to be at least 5. The lock is worked out anew on
      // each visit, so a saved kLocked turns into kForSale once progress allows it.
      if (open < at(shopItemUnlock, i) + 1) {
        state = kLocked;
      } else {
        if (state == kLocked) state = kForSale;
        ++offeredCount;
      }
      IntArray::set(item, 1, state);
    }
    // The first pass counted the unlocked items, so the array has exactly the room the second pass
    // fills.
    ObjectArray* offered = ObjectArray::newArray(offeredCount);
    for (int32_t i = 0, k = 0; i < count(items); ++i) {
      IntArray* item = row(items, i);
      if (at(item, 1) == kLocked) continue;
      // The row is a copy of slot and state plus the index into the item tables; a later change of
      // state has to be made in shopItems as well.
      ObjectArray::set(offered, k++, cgame::intArrayOf({at(item, 0), at(item, 1), i}));
    }
    shopOffered = offered;
  }
  if (category == kItems || category == kCostumeShop) {
    shopCursor = 0;
    ResourcePack::openPack(StaticClass::constant(kInterfacePack));
    if (cSprite* soldiers = slotSprite(kSoldierSlot); soldiers && soldiers->loaded) {
      for (int32_t t = 0; t < 2; ++t)
        soldiers->setModuleMapping(t, readPackEntry(5 + t));
      soldiers->applyModuleMapping(1);
    }
    if (cSprite* hero = slotSprite(at(row(shopItems, 0), 0)); hero && hero->loaded) {
      shopPreview = hero->sprite;
      // The mappings come from the interface pack, so this must stay between opening and closing
      // it, and before applyLook below uses them.
      for (int32_t t = 0; t < 5; ++t) hero->setModuleMapping(t, readPackEntry(t));
    }
    ResourcePack::closePack();
    if (category == kCostumeShop) {
      chosenCostume = ByteArray::get(saveData, SaveData::kChosenCostume);
      applyLook(0);
    } else {
      applyLook(kNoCostume);
    }
    for (int32_t k = 0; k < kCostumeCount; ++k)
      IntArray::set(row(costumes, k), 1, ByteArray::get(saveData, SaveData::kCostume + k));
    // A saved 0 names costume 0 but is also what an unset byte holds, so it counts as a choice
    // only if that costume has been bought.
    if (category == kCostumeShop && chosenCostume == 0 && at(row(costumes, 0), 1) != kBought)
      chosenCostume = kNoCostume;
    shopPreviewAnim = at(row(shopItemAnims, 0), 0);
  } else {
    const int32_t n = category == kMusic ? count(shopTracks.get()) : count(galleryEntries.get());
    ASprite* font = SpriteLoading::fontSprite();
    cSprite* arrow = arrowSprite;
    const int32_t arrowW = arrow ? arrow->getFrameWidth(0) : 0;
    const int32_t lineH = (font ? font->fontHeight : 0) + 20;
    // Rows that fit between the arrows and margins. On a screen 480 high, with arrows 30 wide and
    // lines of 80, (480 - 60 - 100) / 80 gives 4, so five tracks need scrolling.
    const int32_t fit = lineH > 0 ? (kScreenH - 2 * arrowW - 100) / lineH : n;
    shopListRows = std::min(n, fit);
    shopListEnd = shopListRows;
    shopListTop = 0;
    shopCursor = 0;
  }
}

// Draws first and handles the keys afterwards, so a key press shows on the next frame, while the
// confirm boxes are drawn by the category's update on top of this one.
void cGame::updateShop() {
  if (checkCheatCode() == 3) money = kCheatMoney;
  drawShopScreen();
  const int32_t category = shopCategory;
  if (category == kItems)
    updateItems();
  else if (category == kCostumeShop)
    updateCostumes();
  else
    updateLists();
  if (category == kItems || category == kCostumeShop) stepPreview();
  // Handled last because it may leave the shop and release the preview and the pictures that the
  // calls above use.
  if (isKeyPressed(GK_SOFT_RIGHT)) rightSoftKey();
}

// Releases what the shop loaded. The money goes into the save record in memory here, without a
// call to save().
void cGame::leaveShop() {
  confirmBox = false;
  saveMoney();
  shopPreview = nullptr;
  for (int32_t i = 0; i < count(shopItems.get()); ++i) {
    const int32_t slot = at(row(shopItems, i), 0);
    cSprite* s = slotSprite(slot);
    // Kept sprites stay loaded. Where two items share a slot, the second finds it already empty
    // and is passed over.
    if (s && s->loaded && !isKeptSprite(slot)) ObjectArray::set(sprites, slot, nullptr);
  }
  if (ObjectArray* level = levelSprites)
    for (int32_t k = 0; k < level->length; ++k) ObjectArray::set(level, k, nullptr);
  kBackgroundImage = nullptr;
  costumeNotice = false;
  if (ObjectArray* images = galleryImages)
    for (int32_t k = 0; k < images->length; ++k) ObjectArray::set(images, k, nullptr);
  // With the array gone, the next gallery visit makes a new one and builds its pictures again.
  galleryImages = nullptr;
}
