// The promotion screen's state machine and driver (PromoHub.h): set-up and
// opening, the frame step, the link building and launch, the direct link,
// the visit store and the class initialiser.
#include "game/promo/PromoHub.h"

#include <algorithm>
#include <string>

#include "platform/lcdui/javax_microedition_lcdui_Command.h"
#include "platform/lcdui/javax_microedition_lcdui_Font.h"
#include "platform/midlet/javax_microedition_midlet_MIDlet.h"
#include "platform/rms/javax_microedition_rms_RecordStore.h"
#include "runtime/core/Application.h"
#include "runtime/core/Array.h"
#include "runtime/core/Log.h"
#include "runtime/core/StaticClass.h"
#include "runtime/lang/ConstantStrings.h"
#include "runtime/lang/String.h"
#include "runtime/thread/java_lang_Thread.h"
#include "wince/browser.h"

namespace {

using MIDlet = javax_microedition_midlet_MIDlet;

// The constant strings the driver reads.
constexpr int32_t kNoLink = 17;           // a slot link that shows no link button
constexpr int32_t kDirectLinkSuffix = 26; // appended to the default link
constexpr int32_t kDirectLinkKey = 27;    // the property of the direct-link rule
constexpr int32_t kLinkPlaceholder = 23;  // replaced in the direct link
constexpr int32_t kDirectTextSet = 50;    // the text set that allows a direct link
constexpr int32_t kDirectMark = 51;       // the mark of the direct-link rule
constexpr int32_t kDirectLinkProperty = 52;
constexpr int32_t kTextSetSeparator = 57;  // before the text-set code of a link
constexpr int32_t kVisitStore = 58;        // the visit store's name

// Fixed texts of the link button's caption.
constexpr int32_t kLinkCaption = 9;
constexpr int32_t kTitleLinkCaption = 10;

constexpr int32_t kLaunchPauseMs = 200;
constexpr int32_t kLineWidthSlots = 10;

// The font of the loading caption: face 0, style 0, size 8.
constexpr int32_t kCaptionFontSize = 8;

String* C(int32_t n) { return getConstantString(n); }

bool isEmpty(String* s) { return !s || s->length() == 0; }

bool contentEquals(String* a, String* b) { return a && b && a->equals(b); }

MIDlet* theMidlet() { return static_cast<MIDlet*>(static_cast<Object*>(PromoHub::midlet)); }

// Property n: the MIDlet's application property whose key is constant n.
String* property(int32_t n) {
  MIDlet* m = theMidlet();
  return m ? m->getAppProperty(C(n)) : nullptr;
}

// Null counts as empty text, so links can be joined from optional parts without tests; the result
// is null only when both parts are.
String* cat(String* a, String* b) {
  if (!a) return b;
  if (!b) return a;
  return a->concat(b);
}

// Copies the UTF-16 units one by one without decoding them; null gives an empty string, just as an
// empty text does.
std::wstring wide(String* s) {
  std::wstring w;
  if (!s) return w;
  const uint16_t* u = s->units();
  for (int32_t i = 0; i < s->length(); ++i) w += static_cast<wchar_t>(u[i]);
  return w;
}

// A link the browser can be started on (http or https, printable, a host).
bool opensInBrowser(String* link, const char* what) {
  if (wince::isBrowserUrl(wide(link))) return true;
  Log::print("PromoHub: the %s \"%s\" is not a web address the browser can open; it is not offered",
             what, String::toNativeString(link).c_str());
  return false;
}

// A missing array and an index outside it both give null, so callers need only test the string,
// for instance when the slot is -1.
String* stringAt(ObjectArray* a, int32_t i) {
  if (!a || i < 0 || i >= a->length) return nullptr;
  return static_cast<String*>(ObjectArray::get(a, i));
}

// Drops an exception the store left pending: failures of the visit store
// are ignored.
bool dropPending() {
  // Returns whether there was an exception, which is how recordVisit learns that a store call
  // failed.
  if (!Application::getPendingException()) return false;
  Application::setPendingException(nullptr);
  return true;
}

}  // namespace

// ---- the object -----------------------------------------------------------------------

void* PromoHub::getInterface(int32_t interfaceId) {
  switch (interfaceId) {
    case cid::java_lang_Runnable:
      return static_cast<java_lang_Runnable*>(this);
    case cid::javax_microedition_lcdui_CommandListener:
      return static_cast<javax_microedition_lcdui_CommandListener*>(this);
    default:
      return nullptr;
  }
}

void PromoHub::run() {}

// Commands are told apart by identity, not by label, and are turned into the same actions that
// update takes from the keys.
void PromoHub::commandAction(javax_microedition_lcdui_Command* command, Object*) {
  if (!hasListener || !command) return;
  if (command == okCommand.get())
    update(kActionSelect);
  else if (command == backCommand.get())
    update(kActionBack);
}

// ---- start-up -------------------------------------------------------------------------

namespace {
// The constructor of this static object registers staticInit during program start-up; staticInit
// itself is run later, by the runtime.
struct Registrar {
  Registrar() { StaticClass::registerInitializer(12, &PromoHub::staticInit); }
} registrar;
}  // namespace

// The special slots start at -1, which no real slot index equals, so preparePage treats none of
// them as present until the set-up has assigned them.
void PromoHub::staticInit() {
  // The driver.
  availableCount = -1;
  textSetCodes = ObjectArray::newArray(0);
  screenState = kStateLoading;
  currentItem = 0;

  // The resource file's slots (set by the set-up).
  catalogueSlot = -1;
  listSlotA = -1;
  listSlotB = -1;
  portalSlot = -1;
  extraSlot = -1;
  defaultLink = C(1);

  // Text and painting.
  softKeyMarginLeft = 2;
  softKeyMarginRight = 2;
  stripIndex = 1;
  breakTable = ShortArray::newArray(50);
}

// The layout is worked out on every call, but the rest runs only once: when midlet is already set,
// a further call just adopts the new size. Without a canvas nothing but the layout is set either,
// and a later call can still complete the set-up.
void PromoHub::initialize(Object* m, Object* c, int32_t width, int32_t height, Object* l) {
  layoutWidth = width;
  layoutHeight = height;
  layoutHalfWidth = width >> 1;
  layoutHalfHeight = height >> 1;
  // The percentages multiply before dividing to keep precision in whole numbers: a height of 320
  // gives 16 for the top, 160 for the middle and 297 for the bottom.
  layoutTopY = height * 5 / 100;
  layoutMiddleY = height / 2;
  layoutBottomY = height * 93 / 100;
  if (midlet.get() || !c) return;
  if (l) {
    hasListener = true;
    if (!instance.get()) instance = static_cast<Object*>(newObject<PromoHub>());
    listener = l;
  }
  midlet = m;
  canvas = c;
  setupResources();
}

// ---- opening --------------------------------------------------------------------------

void PromoHub::open(String* caption, int32_t index) {
  // With the flag set and the action at none, the first update that gets past its data check
  // ignores the action passed to it, so the key that opened the screen does not act on it as well.
  touchActionPending = true;
  action = kActionNone;
  pressedZone = 0;
  directLinkMode = false;
  openAt(caption, index);
  // Every load step runs whatever the number of titles: -1 .. 9, and 10 for
  // the extra page.
  loadEnd = hasExtraSlot ? 11 : 10;
  recordVisit();
  // Has to follow openAt, which resets currentItem to 0. The result is -1 when no slot is
  // available.
  currentItem = firstAvailable();
}

void PromoHub::openAt(String* caption, int32_t index) {
  ObjectArray* codes = textSetCodes;
  // The index is checked before any field is changed, so a wrong one leaves the state of the
  // screen as it was.
  if (!codes || index < 0 || index >= codes->length) {
    Log::print("PromoHub::open: there is no text set %d; the screen does not open", index);
    return;
  }
  loadPosition = -1;
  textSetIndex = index;
  loadingCaption = caption;
  screenState = kStateLoading;
  currentItem = 0;
  listTop = 0;
  listCursor = 0;
  lineWidths = IntArray::newArray(kLineWidthSlots);
  isOpen = true;
  systemFont = javax_microedition_lcdui_Font::getFont(javax_microedition_lcdui_Font::FACE_SYSTEM,
                                                      javax_microedition_lcdui_Font::STYLE_PLAIN,
                                                      kCaptionFontSize);
}

// On success the link is already pending, and launchPendingLink does the rest and closes the
// screen. Nothing is loaded in this mode, since update returns before its state machine.
void PromoHub::openDirectLink() {
  directLinkMode = true;
  if (resolveDirectLink()) {
    pendingLink = directLink.get();
    screenState = kStateDirectLink;
  }
}

// Works in three stages: one of the text sets must be the one that allows direct links, then the
// link is built from the default link or read from a property, and finally the browser check
// decides. directLink and directLinkFound change only after all three have succeeded.
bool PromoHub::resolveDirectLink() {
  ObjectArray* codes = textSetCodes;
  bool allowed = false;
  for (int32_t i = 0; codes && i < codes->length && !allowed; ++i)
    allowed = contentEquals(stringAt(codes, i), C(kDirectTextSet));
  if (!allowed) return false;

  String* link = nullptr;
  String* rule = property(kDirectLinkKey);
  String* mark = C(kDirectMark);
  const int32_t d = rule && mark ? rule->indexOf(mark) : -1;
  if (d >= 0) {
    // The rule holds the mark, any one character and the mark again.
    const int32_t L = mark->length();
    // With a mark of length 1 found at 3, the second mark is the character at 5, and the rule must
    // be at least 7 long, so at least one character has to follow the second mark.
    if (d + 2 * L + 1 >= rule->length()) return false;
    if (!rule->substring(d + L + 1, d + 2 * L + 1)->equals(mark)) return false;
    link = defaultLink;
    if (appendTextSetCode) {
      link = cat(link, C(kDirectLinkSuffix));
      String* placeholder = C(kLinkPlaceholder);
      const int32_t u = link && !isEmpty(placeholder) ? link->indexOf(placeholder) : -1;
      // Only the first placeholder is replaced, and the mark takes its place. A link without the
      // placeholder stays as it is.
      if (u >= 0)
        link = cat(cat(link->substring(0, u), mark), link->substring(u + placeholder->length()));
    }
  } else {
    link = property(kDirectLinkProperty);
  }
  if (isEmpty(link) || !opensInBrowser(link, "direct link")) return false;
  directLink = link;
  directLinkFound = true;
  return true;
}

// ---- the frame step -------------------------------------------------------------------

bool PromoHub::update(int32_t act) {
  if (directLinkMode) return !directLinkFound || screenState == kStateClosed;
  if (!dataReady) return true;
  // An action stored beforehand takes precedence for one call, and the act passed with that call
  // is dropped.
  if (touchActionPending)
    touchActionPending = false;
  else
    action = act;

  switch (static_cast<int32_t>(screenState)) {
    case kStateLoading:
      // Each call runs one load step, which spreads the loading over the frames. With loadEnd at
      // 10 the steps -1 to 9 take eleven calls, and a twelfth prepares the texts and the first
      // page.
      if (loadPosition < loadEnd) {
        loadStep(loadPosition);
      } else {
        prepareTexts();
        screenState = kStateBrowsing;
        preparePage();
      }
      loadPosition = loadPosition + 1;
      break;

    case kStateBrowsing:
      switch (static_cast<int32_t>(action)) {
        case kActionUp:
          if (listMode && listCursor >= 1) {
            const int32_t old = listCursor;
            listCursor = old - 1;
            // The list scrolls only when the cursor leaves the top visible row: with both at 3,
            // the cursor and listTop go to 2.
            if (listTop >= old) listTop = listTop - 1;
          }
          break;
        case kActionDown:
          if (listMode && listCursor < listLength - 1) {
            const int32_t old = listCursor;
            listCursor = old + 1;
            // Scrolls when the cursor leaves the last visible row. With 5 rows and listTop 0,
            // moving down from row 4 makes listTop 1, while moving from row 3 leaves it.
            if (old - listTop + 1 >= listRows) listTop = listTop + 1;
          }
          break;
        case kActionPreviousPage:
        case kActionNextPage: {
          if (availableCount < 2) break;
          const int32_t n = slotCount;
          BoolArray* available = slotAvailable;
          const int32_t step = action == kActionPreviousPage ? -1 : 1;
          int32_t item = currentItem;
          // Adding n before the remainder keeps the index from going negative: of 5 slots, one
          // step back from 0 gives (0 - 1 + 5) % 5 = 4. Slots that are not available are passed
          // over, and the limit of n tries ends the search after one full round.
          for (int32_t tries = 0; tries < n; ++tries) {
            item = (item + step + n) % n;
            if (BoolArray::get(available, item)) break;
          }
          currentItem = item;
          if (step < 0)
            previousArrowFlash = true;
          else
            nextArrowFlash = true;
          listTop = 0;
          listCursor = 0;
          preparePage();
          break;
        }
        case kActionSelect:
        case kActionLink:
          screenState = kStateBuildingLink;
          break;
        case kActionBack:
          screenState = kStateClosed;
          break;
        default:
          break;
      }
      break;

    // Reached on the update after the one that handled Back, which still returned false. The
    // resources are released here, so the caller has to keep calling update until it returns true.
    case kStateClosed:
      unloadResources(true);
      if (hasListener) {
        backCommand = nullptr;
        okCommand = nullptr;
      }
      isOpen = false;
      return true;

    // In a list the link comes from the row under the cursor, otherwise from the slot. A link that
    // is empty or that the browser cannot open returns the screen to browsing and leaves
    // pendingLink alone.
    case kStateBuildingLink: {
      String* link = nullptr;
      if (listMode) {
        auto* rows = static_cast<ObjectArray*>(ObjectArray::get(listLinks, listIndex));
        link = stringAt(rows, listCursor);
      } else {
        link = stringAt(slotLinks, currentItem);
      }
      if (isEmpty(link)) {
        Log::print("PromoHub::update: page %d (row %d) has no link; back to browsing",
                   static_cast<int32_t>(currentItem), listMode ? static_cast<int32_t>(listCursor) : -1);
        screenState = kStateBrowsing;
        break;
      }
      if (appendTextSetCode) {
        String* separator = C(kTextSetSeparator);
        String* code = stringAt(textSetCodes, textSetIndex);
        // An empty separator counts as not found, because searching for it would match at the
        // start of the link; the code then goes to the end.
        const int32_t p = isEmpty(separator) ? -1 : link->indexOf(separator);
        if (p < 0) {
          link = cat(cat(link, separator), code);
        } else {
          // The two characters after the separator (as many as there are)
          // give way to the code.
          const int32_t rest = std::min(p + separator->length() + 2, link->length());
          link = cat(cat(cat(link->substring(0, p), separator), code), link->substring(rest));
        }
      }
      if (!opensInBrowser(link, "link")) {
        screenState = kStateBrowsing;
        break;
      }
      // The state stays at link building, so further updates build the same link again until
      // launchPendingLink takes it and changes the state.
      pendingLink = link;
      break;
    }

    default:
      break;
  }
  return false;
}

// The link button follows from the slot's own link first, then the special slots override it: list
// pages never show it, because their rows carry the links, and the portal and extra pages always
// do. Must run after each change of currentItem, since the list position and mode belong to the
// page.
void PromoHub::preparePage() {
  const int32_t slot = currentItem;
  pageSlot = slot;
  listCursor = 0;
  listLength = 0;
  listTop = 0;
  listMode = false;
  String* link = stringAt(slotLinks, slot);
  hasLinkButton = !isEmpty(link) && !contentEquals(link, C(kNoLink));
  if (slot == listSlotA || slot == listSlotB) {
    listMode = true;
    listIndex = slot == listSlotA ? 0 : 1;
    hasLinkButton = false;
  } else if (slot == portalSlot || slot == extraSlot) {
    hasLinkButton = true;
  }
  linkButtonText = IntArray::get(slotKinds, slot) == kKindTitle ? kTitleLinkCaption : kLinkCaption;
  if (listMode) listLength = IntArray::get(listCounts, listIndex);
}

// Does nothing without a pending link, so it can be called at any time. The link is cleared before
// the request, which keeps one choice from being launched twice.
void PromoHub::launchPendingLink() {
  String* link = pendingLink;
  if (isEmpty(link)) return;
  pendingLink = nullptr;
  MIDlet* m = theMidlet();
  if (m) m->platformRequest(link);
  java_lang_Thread::sleep(kLaunchPauseMs);
  dropPending();  // an interruption is ignored
  // Set before notifyDestroyed, so the state is already settled when the application is told to
  // end.
  screenState = directLinkMode ? kStateClosed : kStateBrowsing;
  if (m) m->notifyDestroyed();
}

// ---- slots ----------------------------------------------------------------------------

int32_t PromoHub::countAvailable() {
  BoolArray* a = slotAvailable;
  int32_t n = 0;
  for (int32_t i = 0; a && i < a->length; ++i) n += BoolArray::get(a, i) ? 1 : 0;
  return n;
}

int32_t PromoHub::firstAvailable() {
  BoolArray* a = slotAvailable;
  for (int32_t i = 0; a && i < a->length; ++i)
    if (BoolArray::get(a, i)) return i;
  return -1;
}

// 0 means that the screen has something to show and -1 that it has not, either because the data is
// not ready or because no slot is available.
int32_t PromoHub::availability() { return dataReady && countAvailable() > 0 ? 0 : -1; }

// Replaces the whole array, so earlier marks are lost. slotCount is kept equal to the array's
// length, on which the page search in update relies for its indexes; a negative n counts as 0.
void PromoHub::makeSlotsAvailable(int32_t n) {
  BoolArray* a = BoolArray::newArray(std::max(n, 0));
  for (int32_t i = 0; i < n; ++i) BoolArray::set(a, i, 1);
  slotAvailable = a;
  slotCount = std::max(n, 0);
  availableCount = std::max(n, 0);
}

// Opens the store if it exists and creates it otherwise, then closes it without writing a record:
// its existence is the whole trace of the visit. Each store call is followed by dropPending, so
// that a failure does not stay pending for the code that runs next.
void PromoHub::recordVisit() {
  using Store = javax_microedition_rms_RecordStore;
  String* name = C(kVisitStore);
  Store* store = Store::openRecordStore(name, false);
  if (dropPending()) store = nullptr;
  if (!store) {
    store = Store::openRecordStore(name, true);
    if (dropPending()) store = nullptr;
  }
  if (store) {
    store->closeRecordStore();
    dropPending();
  }
}
