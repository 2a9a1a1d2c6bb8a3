// PromoHub: the promotion screen (runtime class 138). A full-screen page
// viewer of the maker's titles, a catalogue, two lists of offers and a portal
// page, all from the screen's own resource file "PromoData"; choosing a page
// opens its link in the browser and ends the game. The main menus (item 28),
// the notice screen and the direct-link item (155) open it; the game drives
// it from GS_PROMO and GS_PROMO_LINK (cGame::updatePromo), once a frame:
// paint first, then update with the frame's key action. The stylus handlers
// run inside CTouch's input callbacks (which hold the run token), never in
// the middle of a frame, and only write action, pressedZone and
// touchActionPending.
//
// All state is static (the rows of PromoHub in game/flow/GameWords.h). The
// object of class 138 exists only when initialize is given a command
// listener, which this game never does; it answers the Runnable view (48)
// and the CommandListener view (90).
//
// The routines come in three families, one file each:
//
//   PromoHub.cpp           the state machine and driver: initialize, open,
//                          the direct link, update, the link building and
//                          launch, the visit store, staticInit
//   PromoHubResources.cpp  the resource file: set-up, load steps, the field
//                          readers, the slots and their links
//   PromoHubText.cpp       the font, measuring, wrapping, captions
//   PromoHubPaint.cpp      painting, hitTest and the pointer handlers
#pragma once

#include <cstdint>

#include "game/flow/GameWords.h"
#include "runtime/core/Object.h"
#include "runtime/thread/java_lang_Runnable.h"

class BoolArray;
class ByteArray;
class IntArray;
class ObjectArray;
class ShortArray;
class String;
class javax_microedition_lcdui_Command;
class javax_microedition_lcdui_Graphics;
class javax_microedition_lcdui_Image;

// The CommandListener interface: one operation, commandAction.
class javax_microedition_lcdui_CommandListener {
 public:
  static constexpr uint16_t kClassId = cid::javax_microedition_lcdui_CommandListener;
  virtual void commandAction(javax_microedition_lcdui_Command* command, Object* displayable) = 0;
};

class PromoHub : public Object,
                 public java_lang_Runnable,
                 public javax_microedition_lcdui_CommandListener,
                 public PromoHubStatics {
  KM_CLASS(PromoHub, cid::PromoHub, Object)
 public:
  using Graphics = javax_microedition_lcdui_Graphics;
  using Image = javax_microedition_lcdui_Image;

  // Screen states.
  static constexpr int32_t kStateLoading = 0;
  static constexpr int32_t kStateBrowsing = 1;
  static constexpr int32_t kStateClosed = 4;
  static constexpr int32_t kStateBuildingLink = 6;
  static constexpr int32_t kStateDirectLink = 7;

  // Action codes (keys, touch and commands give the same numbers).
  static constexpr int32_t kActionNone = 0;
  static constexpr int32_t kActionUp = 21;
  static constexpr int32_t kActionDown = 32;
  static constexpr int32_t kActionPreviousPage = 23;
  static constexpr int32_t kActionNextPage = 24;
  static constexpr int32_t kActionSelect = 25;
  static constexpr int32_t kActionBack = 26;
  static constexpr int32_t kActionLink = 27;

  // Slot kinds (slotKinds).
  static constexpr int32_t kKindTitle = 4;      // a promoted title whose link was set
  static constexpr int32_t kKindCatalogue = 5;  // the catalogue set from its own property

  // The object's views: Runnable (48) and CommandListener (90).
  void* getInterface(int32_t interfaceId) override;

  // ==== the state machine and driver (PromoHub.cpp) ===============================
  // The class initialiser, run in the static store's start-up order (12).
  static void staticInit();
  // Keeps the MIDlet and the canvas and runs the one-time set-up; a later call
  // only recomputes the layout words. listener is always null in this game.
  static void initialize(Object* midlet, Object* canvas, int32_t width, int32_t height,
                         Object* listener);
  // Opens the screen for browsing on text set `index` with `caption` under
  // the progress bar.
  static void open(String* caption, int32_t index);
  // open's second half: only for 0 <= index < the number of text sets.
  static void openAt(String* caption, int32_t index);
  // Opens the screen in direct-link mode (nothing is loaded or drawn).
  static void openDirectLink();
  // True when the application properties name a direct link (directLink).
  static bool resolveDirectLink();
  // One step with the frame's action; true when the screen has closed and
  // the game leaves it.
  static bool update(int32_t action);
  // Sets the list mode and the link button of the page of currentItem.
  static void preparePage();
  // Opens pendingLink in the browser and ends the game (run by paint).
  static void launchPendingLink();
  // The number of available slots.
  static int32_t countAvailable();
  // The first available slot, -1 when none.
  static int32_t firstAvailable();
  // 0 when dataReady (itemsAvailable) is set and a slot is available, else -1.
  static int32_t availability();
  // Makes the visit store named by constant string 58 exist.
  static void recordVisit();
  // The command listener's operation: OK selects, back closes.
  void commandAction(javax_microedition_lcdui_Command* command, Object* displayable) override;
  // The Runnable's operation: does nothing.
  void run() override;

  // ==== the resource file (PromoHubResources.cpp) =================================
  // The one-time set-up: the entry table, entry 0 and the application
  // properties decide the slots, their links and dataReady.
  static void setupResources();
  // One loading step, -1 .. loadEnd - 1.
  static void loadStep(int32_t step);
  // Reads the file's offset table; false on a stream failure.
  static bool loadHeader();
  // Entry i whole, or null (out of range, empty, unreadable).
  static ByteArray* readEntry(int32_t i);
  // Field readers at the shared read position, which they advance.
  static int32_t readU16(ByteArray* data);
  static ByteArray* readBlob(ByteArray* data);
  static Image* readImage(ByteArray* data);
  static ObjectArray* readStringList(ByteArray* data);
  // A copy of text n of the loaded text set.
  static String* getText(int32_t n);
  // Whether a property value can serve as a link (flags 1, 2, 4).
  static bool isUsableLink(String* value, int32_t flags);
  // The link of `key` in a link template, placed into `base`.
  static String* extractLinkValue(String* linkTemplate, String* key, String* base);
  static void setupTitle(int32_t slot, String* key, int32_t flags, String* propertyKey,
                         String* base);
  static void setupList(int32_t list, ObjectArray* keys, int32_t lastCaptionText,
                        String* templateKey);
  static void assignTextIndices();
  // Recolours palette entry `paletteIndex` of the PNG in bytes[start,
  // start + length) in place and decodes it.
  static Image* recolorImage(ByteArray* bytes, int32_t start, int32_t length,
                             int32_t paletteIndex, int32_t colour);
  // Drops the loaded images (with all: everything loaded).
  static void unloadResources(bool all);
  static void releaseHeader();

  // ==== text, painting and touch (PromoHubText.cpp, PromoHubPaint.cpp) =============
  static int32_t getGlyphMetric(int32_t code, int32_t metric);
  // Measures text and, unless measuring only, draws it (width is not used).
  static void drawText(String* text, Graphics* g, int32_t width, int32_t x, int32_t y,
                       int32_t anchor);
  static void drawTextById(int32_t n, Graphics* g, int32_t x, int32_t y, int32_t anchor);
  static ShortArray* computeLineBreaks(String* text, int32_t limit, bool useBreaks);
  static String* insertBreakMarks(String* text);
  static String* stripBreakChars(String* text);
  static String* wrapText(String* text, int32_t width, int32_t maxLines, bool useBreaks);
  // Wraps the loaded texts for the page layout (when loading ends).
  static void prepareTexts();
  // Lays out the catalogue caption (load step 2).
  static void layoutCatalogueCaption();

  // Draws the screen; a pending link is opened instead (launchPendingLink).
  static void paint(Graphics* g);
  static void paintPage(Graphics* g);
  static void paintList(Graphics* g);
  static void layoutLinkButton();
  static void paintLinkButton(Graphics* g);
  static void paintSoftKeys(Graphics* g);
  static void paintProgress(Graphics* g, int32_t y, int32_t width, int32_t step, int32_t end);
  static void drawArrow(Graphics* g, int32_t x, int32_t y, int32_t size, int32_t colour,
                        bool vertical, bool down);
  static void fillTranslucent(Graphics* g, int32_t x, int32_t y, int32_t w, int32_t h,
                              int32_t argb);
  static void fillGradient(Graphics* g, int32_t x, int32_t y, int32_t w, int32_t h,
                           int32_t top, int32_t bottom);
  static void clipToScreen(Graphics* g, int32_t x, int32_t y, int32_t w, int32_t h);
  // The action code of the control at (x, y) in game coordinates; 0 when x
  // or y is not above 0, the screen is not open or it is still loading.
  static int32_t hitTest(int32_t x, int32_t y);
  // The stylus handlers (CTouch calls them with landscape coordinates).
  static void pointerPressed(int32_t x, int32_t y);
  static void pointerDragged(int32_t x, int32_t y);
  static void pointerReleased(int32_t x, int32_t y);

  // ==== tests =========================================================================
  // Tests and scripts: n slots, all available (slotCount, slotAvailable,
  // availableCount).
  static void makeSlotsAvailable(int32_t n);
};
