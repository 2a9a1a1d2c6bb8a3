// Key input: MIDP key codes to key bits, the event-side words each key event
// updates, the per-frame step that turns them into the pressed, held and
// released words, the queries, the cheat-sequence check, and the key maps
// and key slots that the game fills but never consults.
//
// A key event sets or clears only its own bit: a key tapped before another
// is pressed in the same interval is not held afterwards, and a key released
// and pressed again before another key's release stays down.
#include "game/flow/FrameGate.h"
#include "game/flow/cGame.h"
#include "runtime/core/Array.h"
#include "runtime/lang/java_lang_Integer.h"
#include "runtime/util/java_util_Hashtable.h"

namespace {

// Key events and frames meet in two stages: events only add to pending and down words, and
// updateKeys later copies these into the words the queries read, so a press or release is reported
// for one step even when both came between two steps. The cheat check compares that step's pressed
// word with stored sequences, so it has to run after updateKeys. The key maps and the key slots
// are separate tables that none of these words feed.
constexpr int32_t kCheatLength = 4;
constexpr int32_t kCheatCount = 5;
constexpr int32_t kExtraModeByte = 4;  // SaveData: difficulty 0 completed

// The slots whose grown counter is stored negated.
constexpr int32_t kNegatedSlotsFrom = 18;

java_lang_Integer* boxed(int32_t v) { return newObject<java_lang_Integer>(v); }

}  // namespace

// ---- the key bits ------------------------------------------------------------------------

int32_t cGame::getKeyMask(int32_t code) {
  // Digits take bits 0 to 9: '5' gives 1 << 5 = 32. An unknown code gives 0, which sets and clears
  // no bit in the event words.
  if (code >= '0' && code <= '9') return 1 << (code - '0');
  switch (code) {
    case '#':
      return GK_POUND;
    case '*':
      return GK_STAR;
    case KEY_CODE_LEFT:
      return GK_LEFT;
    case KEY_CODE_RIGHT:
      return GK_RIGHT;
    case KEY_CODE_UP:
      return GK_UP;
    case KEY_CODE_DOWN:
      return GK_DOWN;
    case KEY_CODE_FIRE:
      return GK_FIRE;
    case KEY_CODE_SOFT_RIGHT:
      return GK_SOFT_RIGHT;
    case KEY_CODE_SOFT_LEFT:
      return GK_SOFT_LEFT;
    default:
      return 0;
  }
}

// ---- events ---------------------------------------------------------------------------------

void cGame::keyPressed(int32_t code) {
  // The wait comes before any word changes; keyPressedEvent makes the same change without waiting.
  framegate::waitForStepEnd();
  keyPressedEvent(code);
}

void cGame::keyReleased(int32_t code) {
  framegate::waitForStepEnd();
  keyReleasedEvent(code);
}

void cGame::keyPressedEvent(int32_t code) {
  const int32_t bit = getKeyMask(code);
  // Set before the ending check, so a left soft key pressed during the countdown still reaches
  // keysPressed at the next updateKeys, though this event does not mark it held.
  keysPressedPending |= bit;
  if (gameState == GS_PLAY && endCountdown > 0) {
    // The level is ending: only the left soft key stays, in every word.
    consumeKeys(~GK_SOFT_LEFT);
    return;
  }
  // The held word is set at once, so isKeyHeld sees the key before the next updateKeys.
  keysHeld |= bit;
  keysDown |= bit;
}

void cGame::keyReleasedEvent(int32_t code) {
  const int32_t bit = getKeyMask(code);
  // keysHeld is left alone here: the key still counts as held until updateKeys copies keysDown.
  keysDown &= ~bit;
  keysReleasedPending |= bit;
}

void cGame::updateKeys() {
  const int32_t before = keysHeld;
  keysHeld = int32_t{keysDown};
  // A change restarts the count at -1, so the first unchanged step gives 0.
  keyHoldFrames = keysHeld != before ? -1 : keyHoldFrames + 1;
  keysPressed = int32_t{keysPressedPending};
  keysReleased = int32_t{keysReleasedPending};
  // Cleared only after the copies above; otherwise the same press or release would be reported
  // again in the next step.
  keysPressedPending = 0;
  keysReleasedPending = 0;
}

// ---- queries ---------------------------------------------------------------------------------

bool cGame::isKeyHeld(int32_t mask) { return (keysHeld & mask) != 0; }
// One matching bit is enough, so a mask of several keys asks whether any of them was pressed.
bool cGame::isKeyPressed(int32_t mask) { return (keysPressed & mask) != 0; }
bool cGame::isKeyReleased(int32_t mask) { return (keysReleased & mask) != 0; }
bool cGame::isAnyKeyPressed() { return keysPressed != 0; }

void cGame::clearKeys() {
  keysPressedPending = 0;
  keysReleasedPending = 0;
  keysDown = 0;
  keysPressed = 0;
  keysHeld = 0;
  keysReleased = 0;
  cActorStatics::heroInput = 0;
}

// Clearing keysDown too means a key still physically down stays unheld until its next press event.
// Unlike clearKeys, this leaves heroInput as it is.
void cGame::consumeKeys(int32_t mask) {
  keysPressedPending &= ~mask;
  keysReleasedPending &= ~mask;
  keysDown &= ~mask;
  keysPressed &= ~mask;
  keysHeld &= ~mask;
  keysReleased &= ~mask;
}

// ---- the cheat check ----------------------------------------------------------------------------

int32_t cGame::checkCheatCode() {
  if (recentKeys == nullptr) recentKeys = IntArray::newArray(kCheatLength);
  const int32_t pressed = keysPressed;
  // Steps without a press leave the history untouched, so pauses between the keys of a sequence do
  // not matter.
  if (pressed == 0) return -1;
  IntArray* recent = recentKeys;
  // The oldest entry drops out: {a, b, c, d} followed by e becomes {b, c, d, e}. The whole pressed
  // word is one entry, so two keys pressed in the same step fill one place and match only an entry
  // with exactly those bits.
  for (int32_t i = 0; i + 1 < kCheatLength; ++i)
    IntArray::set(recent, i, IntArray::get(recent, i + 1));
  IntArray::set(recent, kCheatLength - 1, pressed);
  for (int32_t s = 0; s < kCheatCount; ++s) {
    IntArray* sequence = static_cast<IntArray*>(ObjectArray::get(cheatSequences, s));
    if (!sequence) continue;
    bool match = true;
    for (int32_t j = 0; match && j < kCheatLength; ++j)
      match = IntArray::get(sequence, j) == IntArray::get(recent, j);
    if (match) {
      // Dropping the history makes the next call start with an empty one, so the keys of this
      // match cannot count toward another. When several sequences match, the lowest index wins.
      recentKeys = nullptr;
      return s;
    }
  }
  return -1;
}

bool cGame::isExtraModeUnlocked() {
  return cheatUnlockAll || Array::getByte(saveData, kExtraModeByte) == 1;
}

// ---- the key maps ------------------------------------------------------------------------------

void cGame::initKeyMap() {
  // The tables must exist first, since putKeyMapping stores nothing into a null one.
  createKeyMaps();
  static constexpr int32_t kCodeActions[][2] = {{'0', 6},
                                                {'1', 7},
                                                {'2', 1},
                                                {'3', 9},
                                                {'4', 3},
                                                {'5', 5},
                                                {'6', 4},
                                                {'7', 13},
                                                {'8', 2},
                                                {'9', 15},
                                                {'#', 17},
                                                {'*', 16},
                                                {KEY_CODE_SOFT_LEFT, 18},
                                                {KEY_CODE_SOFT_RIGHT, 19}};
  // These codes go to the second table, where up and '2' both mean action 1 and fire and '5' both
  // mean action 5.
  static constexpr int32_t kGameActions[][2] = {{KEY_CODE_FIRE, 5},
                                                {KEY_CODE_UP, 1},
                                                {KEY_CODE_DOWN, 2},
                                                {KEY_CODE_LEFT, 3},
                                                {KEY_CODE_RIGHT, 4}};
  for (const auto& m : kCodeActions) putKeyMapping(false, m[0], m[1]);
  for (const auto& m : kGameActions) putKeyMapping(true, m[0], m[1]);
}

void cGame::createKeyMaps() {
  keyCodeToAction = newObject<java_util_Hashtable>(kKeyMapCapacity);
  gameKeyToAction = newObject<java_util_Hashtable>(kKeyMapCapacity);
}

void cGame::putKeyMapping(bool which, int32_t key, int32_t action) {
  java_util_Hashtable* table = which ? gameKeyToAction.get() : keyCodeToAction.get();
  if (!nullCheck(table)) return;
  java_lang_Integer* k = boxed(key);
  // The box is new on each call, but the table compares keys by value, so an earlier entry for the
  // same code is found and removed.
  table->remove(k);
  table->put(k, boxed(action));
}

// ---- the key slots
// ---------------------------------------------------------------------------------

void cGame::ageKeySlots() {
  ByteArray* slots = keySlots;
  ByteArray* copy = keySlotsFrame;
  if (!slots || !copy) return;
  for (int32_t i = 0; i < kKeySlotCount; ++i) {
    const int32_t v = ByteArray::get(slots, i);
    // The copy takes the value before it ages, which lets isKeySlotJustPressed still see the 1.
    ByteArray::set(copy, i, static_cast<int8_t>(v));
    if (v < 0) {
      ByteArray::set(slots, i, 0);
    } else if (v >= 1 && v <= 125) {
      // Below slot 18 a 1 grows by one each call and stops at 126, which still fits a signed byte.
      // From slot 18 on, a 1 becomes -2 and the next call sets it to 0, so such a slot empties by
      // itself.
      const int32_t grown = v + 1;
      ByteArray::set(slots, i, static_cast<int8_t>(i >= kNegatedSlotsFrom ? -grown : grown));
    }
  }
}

void cGame::clearKeySlots() {
  // A null array is skipped, and each is cleared over its own length.
  for (ByteArray* a : {keySlots.get(), keySlotsFrame.get()})
    for (int32_t i = 0; a && i < a->length; ++i) ByteArray::set(a, i, 0);
}

// True only for the copy made by the ageKeySlots call that found the slot at 1; the next call
// copies 2 or -2 unless the slot was set again.
bool cGame::isKeySlotJustPressed(int32_t slot) { return ByteArray::get(keySlotsFrame, slot) == 1; }
