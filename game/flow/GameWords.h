// The map of the game's static fields: every static of a game class, by its
// name, to its word of the static store, its type and whether it holds a
// runtime object. It is the only place that numbers the game's words; the
// classes get their fields from it (one C++ name per row, see StaticField.h)
// and the frame harness reads and writes statics by these names.
//
// The store's words 0-1175 are shared out like this:
//
//   0          ActorType_2010's table (the runtime's)
//   1-3        ActorType_2010          (spare)
//   4-19       VTLibConfiguration
//   20-83      DEF
//   84-87      DEFG
//   88-95      DBG
//   96-111     SoundPlayer
//   112-199    PromoHub
//   200-479    the engine's statics (cSprite, ASprite, the packs, texts,
//              math, drawing, effects, fonts, tile layers), set by the
//              engine's own start-up functions
//   480-529    CTouch
//   530-659    cActor: the actor framework's statics
//   660        the MIDlet, written by the application's start (the runtime's)
//   661-663    VantoKM10
//   664        VantoKM10::instance (the runtime's)
//   665-1014   cGame
//   1015-1163  cActor: the statics of the hero, enemy and mechanism behaviours
//   1164-1175  the library's (System, Runtime, Font, the archive index)
//
// A class adds a static by adding a row at the next free word of its run
// (never renumbering a row). A long takes two word numbers: the next one is
// left unused. A row of kind Ref is declared a reference word of the store
// (a collector root, one of the 413 entries of the reference table) before
// any start-up; the other kinds must never hold an object.
//
// Row: X(class, field, word, kind, C++ type). Kinds: Int, Bool (0/1), Byte,
// Short (sign-extended), Long, Ref (the C++ type is the object's class).
// Where the game's two descriptions spell a field differently, the other
// spelling is given in the row's comment and answers by name too (aliases
// below).
#pragma once

#include <cstdint>
#include <string_view>

#include "game/flow/StaticField.h"

class Object;
class ASprite;
class BoolArray;
class ByteArray;
class IntArray;
class Long64Array;
class ObjectArray;
class ShortArray;
class String;
class cActor;
class cGame;
class cSprite;
class VantoKM10;
class java_util_Hashtable;
class javax_microedition_lcdui_Display;
class javax_microedition_lcdui_Graphics;
class javax_microedition_lcdui_Image;
class javax_microedition_rms_RecordStore;
class javax_microedition_lcdui_Command;
class javax_microedition_lcdui_Font;

// ---- VTLibConfiguration: the configuration (words 4-19) --------------------------------
#define KM_WORDS_VTLibConfiguration(X)                   \
  X(VTLibConfiguration, SCREEN_WIDTH, 4, Int, int32_t)   \
  X(VTLibConfiguration, SCREEN_HEIGHT, 5, Int, int32_t)  \
  X(VTLibConfiguration, FPS, 6, Int, int32_t)            \
  X(VTLibConfiguration, KEY_SOFT_LEFT, 7, Int, int32_t)  \
  X(VTLibConfiguration, KEY_SOFT_RIGHT, 8, Int, int32_t) \
  X(VTLibConfiguration, KEY_FIRE, 9, Int, int32_t)       \
  X(VTLibConfiguration, KEY_UP, 10, Int, int32_t)        \
  X(VTLibConfiguration, KEY_DOWN, 11, Int, int32_t)      \
  X(VTLibConfiguration, KEY_LEFT, 12, Int, int32_t)      \
  X(VTLibConfiguration, KEY_RIGHT, 13, Int, int32_t)     \
  X(VTLibConfiguration, TIME_1, 14, Int, int32_t)        \
  X(VTLibConfiguration, TIME_2, 15, Int, int32_t)        \
  X(VTLibConfiguration, TIME_3, 16, Int, int32_t)        \
  X(VTLibConfiguration, VALUE_15, 17, Int, int32_t)      \
  X(VTLibConfiguration, VALUE_2, 18, Int, int32_t)

// ---- DEF: the layout derived from the screen size and frame rate (words 20-83) ---------
// W = screen width, H = screen height, F = frames per second.
#define KM_WORDS_DEF(X)                                              \
  X(DEF, SCREEN_WIDTH, 20, Int, int32_t)  /* W; its copies too */    \
  X(DEF, SCREEN_HEIGHT, 21, Int, int32_t) /* H; its copies too */    \
  X(DEF, FRAME_MS, 22, Int, int32_t)      /* 1000 / F */             \
  X(DEF, HALF_WIDTH, 23, Int, int32_t)    /* W / 2 */                \
  X(DEF, HALF_HEIGHT, 24, Int, int32_t)   /* H / 2 */                \
  X(DEF, H_MINUS_90, 25, Int, int32_t)                               \
  X(DEF, W_MINUS_80, 26, Int, int32_t)                               \
  X(DEF, H_MINUS_45, 27, Int, int32_t)                               \
  X(DEF, W_MINUS_400_HALF, 28, Int, int32_t) /* (W - 400) / 2 */     \
  X(DEF, W_MINUS_400_HALF_PLUS_200, 29, Int, int32_t)                \
  X(DEF, W_MINUS_760_HALF, 30, Int, int32_t) /* (W - 760) / 2 */     \
  X(DEF, H_MINUS_60_HALF, 31, Int, int32_t)  /* (H - 60) / 2 */      \
  X(DEF, HALF_H_MINUS_30, 32, Int, int32_t)                          \
  X(DEF, HALF_H_PLUS_60, 33, Int, int32_t)                           \
  X(DEF, W_MINUS_17, 34, Int, int32_t)                               \
  X(DEF, W_MINUS_20, 35, Int, int32_t)                               \
  X(DEF, W_MINUS_60, 36, Int, int32_t)                               \
  X(DEF, H_MINUS_25, 37, Int, int32_t)                               \
  X(DEF, H_MINUS_42, 38, Int, int32_t)                               \
  X(DEF, FIVE_SIXTHS_H, 39, Int, int32_t) /* H / 6 * 5 */            \
  X(DEF, W_MINUS_10, 40, Int, int32_t)                               \
  X(DEF, TIME_TRIAL_LIMITS, 41, Ref, IntArray) /* int[9], seconds */ \
  X(DEF, QUARTER_FIXED_ONE, 42, Int, int32_t)  /* cGame's one / 4 */ \
  X(DEF, FPS, 43, Int, int32_t)                /* F */               \
  X(DEF, TWO_F, 44, Int, int32_t) /* alias mountHoverFrames, mountRestFrames */ \
  X(DEF, THREE_F, 45, Int, int32_t) /* actor events */               \
  X(DEF, FIVE_F, 46, Int, int32_t) /* alias framesIn5s */             \
  X(DEF, SIX_F, 47, Int, int32_t)                                    \
  X(DEF, THREE_F_2, 48, Int, int32_t) /* rival boss, painting */     \
  X(DEF, TWO_F_PLUS_65, 49, Int, int32_t)                            \
  X(DEF, TWO_F_PLUS_120, 50, Int, int32_t)                           \
  X(DEF, QUARTER_W, 51, Int, int32_t)                                \
  X(DEF, MOUNT_OFFSETS, 52, Ref, IntArray)    /* int[4]; alias mountSlotOffsets */ \
  X(DEF, SOLDIER_STEPS, 53, Ref, IntArray)    /* int[22] */          \
  X(DEF, HERO_ENEMY_TYPES, 54, Ref, IntArray) /* int[7] */           \
  X(DEF, H_MINUS_55, 55, Int, int32_t)                               \
  X(DEF, W_MINUS_180, 56, Int, int32_t)                              \
  X(DEF, W_MINUS_68, 57, Int, int32_t)                               \
  X(DEF, H_MINUS_197, 58, Int, int32_t)                              \
  X(DEF, W_MINUS_73, 59, Int, int32_t)                               \
  X(DEF, HALF_W_MINUS_50, 60, Int, int32_t)                          \
  X(DEF, HALF_W_PLUS_150, 61, Int, int32_t)                          \
  X(DEF, HALF_W_MINUS_40, 62, Int, int32_t)                          \
  X(DEF, HALF_W_PLUS_110, 63, Int, int32_t)                          \
  X(DEF, HALF_H_PLUS_10, 64, Int, int32_t)                           \
  X(DEF, RISING_STEP, 65, Int, int32_t) /* (H - H / 2 + 20) / 5 */

// ---- DEFG (words 84-87) ------------------------------------------------------------------
#define KM_WORDS_DEFG(X)                \
  X(DEFG, VALUE_5120, 84, Int, int32_t) /* alias bossBounceSpeed */ \
  X(DEFG, TWO_F_PLUS_120, 85, Int, int32_t) /* alias bossBounceFrames */

// ---- DBG: the debug output's profiling tables, never read (words 88-95) ---------------
#define KM_WORDS_DBG(X)                                \
  X(DBG, profileNames, 88, Ref, ObjectArray)  /* 17 */ \
  X(DBG, profileStarts, 89, Ref, Long64Array) /* 17 */ \
  X(DBG, profileTotals, 90, Ref, Long64Array) /* 24 */ \
  X(DBG, profileCounts, 91, Ref, ObjectArray) /* int[2][24] */

// ---- SoundPlayer: the sound manager (words 96-111) ------------------------------------------
#define KM_WORDS_SoundPlayer(X)                                                       \
  X(SoundPlayer, currentId, 96, Int, int32_t)   /* the last sound started, -1 none */ \
  X(SoundPlayer, players, 97, Ref, ObjectArray) /* Player[64] */                      \
  X(SoundPlayer, streams, 98, Ref, ObjectArray) /* InputStream[64]: read slots */     \
  X(SoundPlayer, types, 99, Ref, IntArray)      /* int[64]: the entries' types */

// ---- PromoHub: the promotion screen (words 112-199) ---------------------------------------
#define KM_WORDS_PromoHub(X)                                                                    \
  X(PromoHub, screenState, 112, Int, int32_t)   /* 0 loading, 1 browsing, 4 closed, 6, 7 */     \
  X(PromoHub, action, 113, Int, int32_t)        /* the action code of the current update */    \
  X(PromoHub, touchActionPending, 114, Bool, bool) /* the next update keeps action */          \
  X(PromoHub, currentItem, 115, Int, int32_t)   /* the slot shown */                            \
  X(PromoHub, pressedZone, 116, Int, int32_t)   /* the highlighted control, 0 none */           \
  X(PromoHub, isOpen, 117, Bool, bool)                                                          \
  X(PromoHub, directLinkMode, 118, Bool, bool)                                                  \
  X(PromoHub, directLinkFound, 119, Bool, bool)                                                 \
  X(PromoHub, dataReady, 120, Bool, bool)       /* itemsAvailable: a slot was found */          \
  X(PromoHub, listMode, 121, Bool, bool)        /* the page is a list */                        \
  X(PromoHub, listCursor, 122, Int, int32_t)    /* the list row selected */
// ---- PromoHub: the screen's driver (words 123-150) ------------------------------------------
#define KM_WORDS_PromoHubDriver(X)                                                              \
  X(PromoHub, loadPosition, 123, Int, int32_t)  /* the next load step, from -1 */               \
  X(PromoHub, loadEnd, 124, Int, int32_t)       /* slotCount + 4 */                             \
  X(PromoHub, pendingLink, 125, Ref, String)    /* the link the next paint opens */             \
  X(PromoHub, directLink, 126, Ref, String)                                                     \
  X(PromoHub, midlet, 127, Ref, Object)                                                         \
  X(PromoHub, canvas, 128, Ref, Object)                                                         \
  X(PromoHub, listener, 129, Ref, Object)                                                       \
  X(PromoHub, instance, 130, Ref, Object)       /* the object made for a listener */            \
  X(PromoHub, hasListener, 131, Bool, bool)                                                     \
  X(PromoHub, okCommand, 132, Ref, javax_microedition_lcdui_Command)                            \
  X(PromoHub, backCommand, 133, Ref, javax_microedition_lcdui_Command)                          \
  X(PromoHub, slotCount, 134, Int, int32_t)                                                     \
  X(PromoHub, availableCount, 135, Int, int32_t)                                                \
  X(PromoHub, slotAvailable, 136, Ref, BoolArray)                                               \
  X(PromoHub, slotLinks, 137, Ref, ObjectArray)  /* String per slot */                          \
  X(PromoHub, listIndex, 138, Int, int32_t)     /* the list of the list page */                 \
  X(PromoHub, listLength, 139, Int, int32_t)                                                    \
  X(PromoHub, listRows, 140, Int, int32_t)      /* rows shown */                                \
  X(PromoHub, listTop, 141, Int, int32_t)       /* the first row shown */                       \
  X(PromoHub, listLinks, 142, Ref, ObjectArray) /* per list, String per kept row */             \
  X(PromoHub, textSetCodes, 143, Ref, ObjectArray)                                              \
  X(PromoHub, textSetIndex, 144, Int, int32_t)                                                  \
  X(PromoHub, loadingCaption, 145, Ref, String)                                                 \
  X(PromoHub, appendTextSetCode, 146, Bool, bool)                                               \
  X(PromoHub, layoutWidth, 147, Int, int32_t)   /* W */                                         \
  X(PromoHub, layoutHeight, 148, Int, int32_t)  /* H */                                         \
  X(PromoHub, layoutHalfWidth, 149, Int, int32_t)                                               \
  X(PromoHub, layoutHalfHeight, 150, Int, int32_t)
// ---- PromoHub: the resource file (words 151-180) -------------------------------------------
#define KM_WORDS_PromoHubResources(X)                                                           \
  X(PromoHub, catalogueSlot, 151, Int, int32_t)                                                 \
  X(PromoHub, listSlotA, 152, Int, int32_t)                                                     \
  X(PromoHub, listSlotB, 153, Int, int32_t)                                                     \
  X(PromoHub, portalSlot, 154, Int, int32_t)    /* the default-link page */                     \
  X(PromoHub, extraSlot, 155, Int, int32_t)                                                     \
  X(PromoHub, slotKinds, 156, Ref, IntArray)    /* 4 a linked title, 5 the catalogue, else 0 */ \
  X(PromoHub, listCounts, 157, Ref, IntArray)   /* kept rows per list */                        \
  X(PromoHub, defaultLink, 158, Ref, String)                                                    \
  X(PromoHub, hasExtraSlot, 159, Bool, bool)    /* the file's extra flag */            \
  X(PromoHub, offsetTable, 160, Ref, IntArray)  /* the file's n offsets, while loading */       \
  X(PromoHub, readPosition, 161, Int, int32_t)  /* the field readers' position, -1 past the end */ \
  X(PromoHub, fontWide, 162, Bool, bool)        /* 6-byte glyph records */                      \
  X(PromoHub, titleKeys, 163, Ref, ObjectArray)                                                 \
  X(PromoHub, listKeys, 164, Ref, ObjectArray)  /* String[] per list 0-2 */                     \
  X(PromoHub, listRowKeys, 165, Ref, ObjectArray) /* per list: the key position of each row */  \
  X(PromoHub, listRowTexts, 166, Ref, ObjectArray) /* per list: the caption text of each key */ \
  X(PromoHub, linkTemplateBase, 167, Ref, String) /* null: no template (hasLinkTemplate) */     \
  X(PromoHub, lineHeight, 168, Int, int32_t)    /* the space glyph's height */                  \
  X(PromoHub, catalogueCaption, 169, Ref, String)                                               \
  X(PromoHub, titleLinkCount, 170, Int, int32_t) /* promoted titles with links */               \
  X(PromoHub, textIndices, 171, Ref, IntArray)  /* base, first list-0 and list-1 captions, reload banner */ \
  X(PromoHub, texts, 172, Ref, ObjectArray)     /* the loaded text set */                       \
  X(PromoHub, glyphTable, 173, Ref, ByteArray)  /* (highest code + 1) records */                \
  X(PromoHub, letterSpacing, 174, Int, int32_t)                                                 \
  X(PromoHub, glyphStrips, 175, Ref, ObjectArray) /* as stored, blue, red */                    \
  X(PromoHub, interfaceImages, 176, Ref, ObjectArray)                                           \
  X(PromoHub, pageImages, 177, Ref, ObjectArray) /* per slot */                                 \
  X(PromoHub, listRowImages, 178, Ref, ObjectArray) /* per list 0-2, per key */                 \
  X(PromoHub, catalogueBanner, 179, Ref, javax_microedition_lcdui_Image)                        \
  X(PromoHub, specialBanner, 180, Ref, javax_microedition_lcdui_Image)
// ---- PromoHub: text, painting and touch (words 181-199) ------------------------------------
#define KM_WORDS_PromoHubPaint(X)                                                               \
  X(PromoHub, layoutTopY, 181, Int, int32_t)    /* H*5/100 */                                   \
  X(PromoHub, layoutMiddleY, 182, Int, int32_t) /* H/2 (the second word of it) */               \
  X(PromoHub, layoutBottomY, 183, Int, int32_t) /* H*93/100 */                                  \
  X(PromoHub, softKeyMarginLeft, 184, Int, int32_t)                                             \
  X(PromoHub, softKeyMarginRight, 185, Int, int32_t)                                            \
  X(PromoHub, pageSlot, 186, Int, int32_t)      /* the slot whose page is drawn */              \
  X(PromoHub, hasLinkButton, 187, Bool, bool)                                                   \
  X(PromoHub, linkButtonText, 188, Int, int32_t) /* fixed text 9 or 10 */                       \
  X(PromoHub, previousArrowFlash, 189, Bool, bool)                                              \
  X(PromoHub, nextArrowFlash, 190, Bool, bool)                                                  \
  X(PromoHub, systemFont, 191, Ref, javax_microedition_lcdui_Font)                              \
  X(PromoHub, lineWidths, 192, Ref, IntArray)   /* int[10], a text's line widths */             \
  X(PromoHub, stripIndex, 193, Int, int32_t)     /* the glyph strip of the next text: 0 as stored, 1 blue, 2 red */ \
  X(PromoHub, measuredWidth, 194, Int, int32_t)  /* of the last text measured */ \
  X(PromoHub, measuredHeight, 195, Int, int32_t) \
  X(PromoHub, measureOnly, 196, Bool, bool)      /* the next drawText only measures */ \
  X(PromoHub, arrowFlashCount, 197, Int, int32_t) /* highlighted page arrows drawn */ \
  X(PromoHub, paintLayout, 198, Ref, IntArray)   /* int[10]: link button x, y, w, h; list x, width, top, row height, up-arrow y, down-arrow y */ \
  X(PromoHub, breakTable, 199, Ref, ShortArray)  /* short[50]: line count, then end and width per line */
#define KM_WORDS_ActorType_2010(X)

// ---- CTouch: touch input, the touch buttons and the virtual joystick (words 480-529) ------
class BoolArray;
class CTouch;
class String;
#define KM_WORDS_CTouch(X)                                                                      \
  X(CTouch, instance, 480, Ref, CTouch)                                                        \
  X(CTouch, canvas, 481, Ref, cGame)      /* receives the synthesised key calls */             \
  X(CTouch, pointerX, 482, Int, int32_t)  /* game coordinates; -9999 none */                   \
  X(CTouch, pointerY, 483, Int, int32_t)                                                       \
  X(CTouch, pointerState, 484, Int, int32_t) /* -1 none, 0 dragged, 1 released, 2 pressed */ \
  X(CTouch, zones, 485, Ref, ObjectArray)    /* 19 int[7]: x, y, w, h, key, state, mode */    \
  X(CTouch, centredSoftKeys, 486, Bool, bool)                                                  \
  X(CTouch, screenLocks, 487, Ref, BoolArray) /* bool[5] */                                    \
  X(CTouch, joystickKeys, 488, Ref, IntArray) /* int[12]: the key of each sector */            \
  X(CTouch, joystickEnabled, 489, Bool, bool)                                                  \
  X(CTouch, joystickFourWay, 490, Bool, bool)                                                  \
  X(CTouch, joystickDirection, 491, Int, int32_t) /* -1 none, -9999 the dead zone */           \
  X(CTouch, joystickHeldKey, 492, Int, int32_t)   /* -1 none */

// ---- cGame: what touch input reads of the menus and the dialogue (words 921-940) ----------
#define KM_WORDS_cGameTouch(X)                                                                  \
  X(cGame, greyedItem, 925, Int, int32_t)     /* the row a release does not select; -1 */      \
  X(cGame, lockedLevels, 926, Ref, String)    /* "<index><constant 1>" rows; constant 1 */     \
  X(cGame, pageCount, 927, Int, int32_t)      /* pages of the paged text screens */            \

// ---- cActor: the actor framework (words 530-659) --------------------------------------
#define KM_WORDS_cActor(X)                                                                  \
  X(cActor, heroInput, 530, Int, int32_t)                                                   \
  X(cActor, paintGraphics, 531, Ref, javax_microedition_lcdui_Graphics)                     \
  X(cActor, realTimeTrap, 532, Ref, Object)  /* the kill trap that last started */          \
  X(cActor, checkpoint, 533, Ref, ByteArray) /* byte[32] */                                 \
  /* the class statics and tables */                                                        \
  X(cActor, pathList, 534, Ref, ObjectArray)     /* Object[100]: the level paths */          \
  X(cActor, pathIds, 535, Ref, IntArray)         /* int[100] */                              \
  X(cActor, crossingPoint, 536, Ref, IntArray)   /* int[32] */                               \
  X(cActor, currentSegmentX0, 537, Int, int32_t) /* the segment last selected, 24.8 */       \
  X(cActor, currentSegmentX1, 538, Int, int32_t)                                            \
  X(cActor, currentSegmentY0, 539, Int, int32_t)                                            \
  X(cActor, currentSegmentY1, 540, Int, int32_t)                                            \
  X(cActor, heroAnimTime, 541, Long, int64_t)    /* ms of the hero's last animation change */ \
  X(cActor, heroComboTable, 543, Ref, IntArray)  /* int[33]; comboTable */                   \
  X(cActor, digitKeyMasks, 544, Ref, IntArray)   /* int[10] */                               \
  X(cActor, powerTimer, 545, Int, int32_t)                                                  \
  X(cActor, heroPowerMode, 546, Int, int32_t)                                               \
  X(cActor, fallStartY, 547, Int, int32_t)                                                  \
  X(cActor, lastBoxCentreX, 548, Int, int32_t)                                              \
  X(cActor, lastBoxCentreY, 549, Int, int32_t)                                              \
  X(cActor, lastSpawned, 550, Ref, cActor)                                                  \
  X(cActor, enemyMaxHealth, 551, Ref, IntArray) /* int[3], per difficulty */                \
  X(cActor, arenaWaves, 552, Ref, ObjectArray)  /* ten int[5] */                            \
  X(cActor, enemyTypes, 553, Ref, IntArray)     /* int[9]; alias typeGroups */              \
  X(cActor, effectPool, 554, Ref, ObjectArray)  /* Object[2] or null */                     \
  X(cActor, effectCount, 555, Int, int32_t)                                                 \
  X(cActor, effectMargin, 556, Int, int32_t)                                                \
  X(cActor, heroProjectile, 557, Ref, cActor)                                               \
  X(cActor, enemyProjectile, 558, Ref, cActor)                                              \
  X(cActor, crankMeter, 559, Int, int32_t)                                                  \
  X(cActor, quickTimeKind1, 560, Ref, ObjectArray)                                          \
  X(cActor, quickTimeKind2, 561, Ref, ObjectArray)                                          \
  X(cActor, quickTimeKind34, 562, Ref, ObjectArray)                                         \
  X(cActor, quickTimeKind5, 563, Ref, ObjectArray)                                          \
  X(cActor, quickTimeKind6, 564, Ref, ObjectArray)                                          \
  X(cActor, quickTimeSoldier, 565, Ref, ObjectArray)                                        \
  X(cActor, cameraLockX, 566, Bool, bool)                                                   \
  X(cActor, cameraLockY, 567, Bool, bool)                                                   \
  X(cActor, arenaBoundsOn, 568, Byte, int8_t) /* 571-572: the two limits after them */      \
  X(cActor, arenaLeft, 569, Int, int32_t)                                                   \
  X(cActor, arenaRight, 570, Int, int32_t)                                                  \
  X(cActor, arenaLimitA, 571, Int, int32_t)   /* the two limits after arenaRight, unnamed */ \
  X(cActor, arenaLimitB, 572, Int, int32_t)                                                 \
  X(cActor, restartValueA, 573, Int, int32_t) /* checkpoint record bytes 23-24 */           \
  X(cActor, restartValueB, 574, Int, int32_t) /* bytes 25-26 */                             \
  X(cActor, tileFeet, 575, Int, int32_t)      /* the tile sample under the feet */          \
  X(cActor, pathCount, 576, Int, int32_t)     /* the level paths in cActor::pathList */

// ---- cActor: the behaviours' statics (words 1015-1163) --------------------------------
#define KM_WORDS_cActorBehaviours(X)                                                  \
  X(cActor, strobeActive, 1015, Byte, int8_t)   /* the trigger zones' strobe display */      \
  X(cActor, strobePeriod, 1016, Int, int32_t)   /* its period in frames */                   \
  /* the level-wide words that the world reset gives their start values */                   \
  X(cActor, powerPointReady, 1017, Byte, int8_t) /* the power point may fire (touch button) */ \
  X(cActor, lastPlatform, 1018, Ref, cActor)     /* the platform the hero stepped off last */ \
  X(cActor, grabbedPlatform, 1019, Ref, cActor)  /* the platform the hero hops up beside */   \
  X(cActor, mashMeter, 1020, Int, int32_t)                                                   \
  X(cActor, heroPowerTime, 1021, Int, int32_t)                                               \
  X(cActor, heroOnPath, 1022, Byte, int8_t) /* the hero rides a level path */                \
  X(cActor, jumpDirection, 1023, Int, int32_t) /* -1 at a level start */                     \
  X(cActor, turnGraceFrames, 1024, Int, int32_t)                                             \
  X(cActor, heroControlLock, 1025, Byte, int8_t)                                             \
  X(cActor, heroJumpBlock, 1026, Byte, int8_t)                                               \
  X(cActor, mountAttackEnabled, 1027, Byte, int8_t)                                          \
  X(cActor, quickTimeKind, 1028, Int, int32_t) /* the finisher's kind, -1: none runs */      \
  X(cActor, quickTimeBusy, 1029, Int, int32_t) /* -1: none runs */                           \
  X(cActor, aimTarget, 1030, Ref, cActor)                                                    \
  X(cActor, focusScrollY, 1031, Int, int32_t)  /* -1 after a level reset */                  \
  X(cActor, lastSpawnerId, 1032, Int, int32_t) /* the arena spawner that spawned last */

// ---- cActor: the tile probes, shared by every actor (words 577-620) -------------------
// One set for all actors: the last sampling or resolution wrote them, for
// whichever actor it ran.
#define KM_WORDS_cActorTiles(X)                                                                \
  X(cActor, tileHead, 577, Int, int32_t)        /* tileAtHead: (x, box top) */                  \
  X(cActor, tileBelowHead, 578, Int, int32_t)   /* one tile below tileHead */                   \
  X(cActor, tileAboveFeet, 579, Int, int32_t)   /* tileAtFeet: one tile above tileFeet */       \
  X(cActor, tileBelowFeet, 580, Int, int32_t)   /* one tile below tileFeet */                   \
  X(cActor, tileFeetLeft, 581, Int, int32_t)    /* tileUnderLeft */                             \
  X(cActor, tileFeetRight, 582, Int, int32_t)   /* tileUnderRight */                            \
  X(cActor, tileFeetPrev, 583, Int, int32_t)    /* tileFeet of the sampling before */           \
  X(cActor, tileMidLeft, 584, Int, int32_t)     /* (box left, middle row) */                    \
  X(cActor, tileMidRight, 585, Int, int32_t)                                                    \
  X(cActor, tileTopLeft, 586, Int, int32_t)     /* the four box corners */                      \
  X(cActor, tileTopRight, 587, Int, int32_t)                                                    \
  X(cActor, tileBottomLeft, 588, Int, int32_t)                                                  \
  X(cActor, tileBottomRight, 589, Int, int32_t)                                                 \
  X(cActor, floorCheck, 590, Byte, int8_t)      /* the resolution stands the actor on ground */ \
  X(cActor, offSlope, 591, Byte, int8_t)                                                        \
  X(cActor, headBumped, 592, Byte, int8_t)      /* hitCeiling */                                \
  X(cActor, wallLeft, 593, Byte, int8_t)                                                        \
  X(cActor, wallRight, 594, Byte, int8_t)                                                       \
  X(cActor, wallScanLeft, 595, Int, int32_t)    /* wallTileLeft: largest value met */           \
  X(cActor, wallScanRight, 596, Int, int32_t)   /* wallTileRight */                             \
  X(cActor, wallRowsLeft, 597, Int, int32_t)    /* wallHeightLeft: contact height in rows */    \
  X(cActor, wallRowsRight, 598, Int, int32_t)   /* wallHeightRight */

// ---- cActor: the update dispatch's statics (words 1033-1090) ---------------------------
#define KM_WORDS_cActorDispatch(X)                                                             \
  X(cActor, heroMeterShown, 1033, Byte, int8_t)       /* onBeam: the hold meter shows */       \
  X(cActor, heroMeterShownBefore, 1034, Byte, int8_t) /* wasOnBeam: it showed the frame before */ \
  X(cActor, actionHint, 1035, Byte, int8_t) /* one frame: the touch controls light the action button */

// ---- cGame: what the actor update reads of the play frame (words 920-959) ---------------
#define KM_WORDS_cGameDispatch(X) \
  X(cGame, debugFreeze, 920, Bool, bool) /* debugFreeMove: only the hero is updated */

// ---- VantoKM10 (words 661-663) ---------------------------------------------------------
#define KM_WORDS_VantoKM10(X) X(VantoKM10, game, 661, Ref, cGame)

// ---- cGame (words 665-1014) ------------------------------------------------------------
#define KM_WORDS_cGame(X)                                                                   \
  /* the game thread and the frame routine */                                               \
  X(cGame, instance, 665, Ref, cGame)                                                       \
  X(cGame, midlet, 666, Ref, VantoKM10)                                                     \
  X(cGame, display, 667, Ref, javax_microedition_lcdui_Display)                             \
  X(cGame, threadState, 668, Int, int32_t)                                                  \
  X(cGame, inPaint, 669, Bool, bool)                                                        \
  X(cGame, runPaused, 670, Bool, bool)                                                      \
  X(cGame, paused, 671, Bool, bool)                                                         \
  X(cGame, framePeriod, 672, Int, int32_t)                                                  \
  X(cGame, frameTime, 673, Int, int32_t)                                                    \
  X(cGame, lastPaintTick, 674, Long, int64_t)                                               \
  X(cGame, paintTick, 676, Long, int64_t)                                                   \
  X(cGame, screenGraphics, 678, Ref, javax_microedition_lcdui_Graphics) /* frameGraphics */ \
  X(cGame, paintTarget, 679, Ref, javax_microedition_lcdui_Graphics)                        \
  X(cGame, backBuffer, 680, Ref, javax_microedition_lcdui_Image)                            \
  X(cGame, backBufferGraphics, 681, Ref, javax_microedition_lcdui_Graphics)                 \
  X(cGame, graphics, 682, Ref, javax_microedition_lcdui_Graphics)                           \
  X(cGame, frameCounter, 683, Int, int32_t)                                                 \
  X(cGame, stateFrames, 684, Int, int32_t)                                                  \
  X(cGame, inputBlockFrames, 685, Int, int32_t)                                             \
  X(cGame, playTimeStamp, 686, Long, int64_t)                                               \
  X(cGame, touch, 688, Ref, Object)                                                         \
  X(cGame, effectsOff, 689, Bool, bool)                                                     \
  X(cGame, effectsOffAtStart, 690, Bool, bool)                                              \
  X(cGame, narrowDepthWindow, 691, Bool, bool)                                              \
  X(cGame, screenWidth, 692, Int, int32_t)                                                  \
  X(cGame, screenHeight, 693, Int, int32_t)                                                 \
  X(cGame, debugBorderWidth, 694, Byte, int8_t)                                             \
  X(cGame, slowMotion, 695, Bool, bool)                                                     \
  X(cGame, slowMotionPeriod, 696, Int, int32_t)                                             \
  /* game states, the screen stack, the fade and the backdrop */                            \
  X(cGame, gameState, 697, Int, int32_t)                                                    \
  X(cGame, prevGameState, 698, Int, int32_t)                                                \
  X(cGame, savedStateFrames, 699, Int, int32_t)                                             \
  X(cGame, freezeAnimations, 700, Bool, bool)                                               \
  X(cGame, screenStates, 701, Ref, IntArray)                                                \
  X(cGame, screenMenus, 702, Ref, IntArray)                                                 \
  X(cGame, screenCursors, 703, Ref, IntArray)                                               \
  X(cGame, screenTop, 704, Int, int32_t)                                                    \
  X(cGame, fadeFrames, 705, Int, int32_t)                                                   \
  X(cGame, fadeDirection, 706, Int, int32_t)                                                \
  X(cGame, fadeFrame, 707, Int, int32_t)                                                    \
  X(cGame, fadeDone, 708, Bool, bool)                                                       \
  X(cGame, fadeColor, 709, Int, int32_t)                                                    \
  X(cGame, menuBackground, 710, Ref, javax_microedition_lcdui_Image)                        \
  X(cGame, backdropDimmed, 711, Bool, bool)                                                 \
  X(cGame, titleLogo, 712, Ref, javax_microedition_lcdui_Image)                             \
  X(cGame, menuId, 713, Int, int32_t)                                                       \
  X(cGame, menuCursor, 714, Int, int32_t)                                                   \
  /* the level, the mode and the records */                                                 \
  X(cGame, level, 715, Int, int32_t)                                                        \
  X(cGame, difficulty, 716, Int, int32_t)                                                   \
  X(cGame, gameMode, 717, Int, int32_t)                                                     \
  X(cGame, money, 718, Int, int32_t)                                                        \
  X(cGame, levelStats, 719, Ref, IntArray) /* int[6] */                                     \
  X(cGame, arenaWave, 720, Int, int32_t)                                                    \
  X(cGame, musicEnabled, 721, Bool, bool)                                                   \
  X(cGame, sfxEnabled, 722, Bool, bool)                                                     \
  X(cGame, savedOption, 723, Bool, bool)                                                    \
  X(cGame, saveData, 724, Ref, ByteArray) /* byte[512] */                                   \
  X(cGame, creditsScrollY, 725, Int, int32_t)                                               \
  X(cGame, objectStates, 726, Ref, ByteArray) /* byte[600 * 16] */                          \
  X(cGame, objectStatus, 727, Ref, ByteArray) /* byte[600] */                               \
  X(cGame, maxObjects, 728, Int, int32_t)                                                   \
  X(cGame, dialogueState, 729, Ref, IntArray) /* int[2] */                                  \
  X(cGame, endCountdown, 730, Int, int32_t)                                                 \
  X(cGame, cutsceneStates, 731, Ref, ShortArray)                                            \
  X(cGame, cutsceneSkippable, 732, Byte, int8_t)                                            \
  X(cGame, cutsceneFreeze, 733, Byte, int8_t)                                               \
  X(cGame, letterboxTarget, 734, Int, int32_t)                                              \
  /* the fixed tables and units */                                                          \
  X(cGame, angleUnitsPerDegree, 735, Int, int32_t) /* 182, 8.8 */                           \
  X(cGame, scrollSpeed, 736, Int, int32_t)                                                  \
  X(cGame, viewRect, 737, Ref, IntArray)      /* int[4] */                                  \
  X(cGame, cameraRequest, 738, Ref, IntArray) /* int[5] */                                  \
  X(cGame, levelKinds, 739, Ref, IntArray)    /* int[9] */                                  \
  X(cGame, menus, 740, Ref, ObjectArray)      /* int[11][] */                               \
  X(cGame, actors, 741, Ref, ObjectArray)     /* Object[600] */                             \
  X(cGame, drawLists, 742, Ref, ObjectArray)  /* Object[600] */                             \
  X(cGame, freeSlots, 743, Ref, IntArray)     /* int[600] */                                \
  X(cGame, freeSlotCount, 744, Int, int32_t)                                                \
  X(cGame, cutsceneActors, 745, Ref, ObjectArray) /* Object[10] */                          \
  X(cGame, cutsceneActorCount, 746, Int, int32_t)                                           \
  X(cGame, cutsceneActorMax, 747, Int, int32_t)                                             \
  /* key input */                                                                           \
  X(cGame, keysPressedPending, 748, Int, int32_t)                                           \
  X(cGame, keysReleasedPending, 749, Int, int32_t)                                          \
  X(cGame, keysDown, 750, Int, int32_t)                                                     \
  X(cGame, keysPressed, 751, Int, int32_t)                                                  \
  X(cGame, keysHeld, 752, Int, int32_t)                                                     \
  X(cGame, keysReleased, 753, Int, int32_t)                                                 \
  X(cGame, cheatSequences, 754, Ref, ObjectArray) /* five int[4] */                         \
  X(cGame, recentKeys, 755, Ref, IntArray)        /* int[4] */                              \
  X(cGame, cheatUnlockAll, 756, Bool, bool)                                                 \
  X(cGame, cheatNoDamage, 757, Bool, bool)                                                  \
  X(cGame, cheatDebug, 758, Bool, bool)                                                     \
  X(cGame, cheatSkipCredits, 759, Bool, bool)                                               \
  X(cGame, keyCodeToAction, 760, Ref, java_util_Hashtable)                                  \
  X(cGame, gameKeyToAction, 761, Ref, java_util_Hashtable)                                  \
  X(cGame, keySlots, 762, Ref, ByteArray)      /* byte[24] */                               \
  X(cGame, keySlotsFrame, 763, Ref, ByteArray) /* byte[24] */                              \
  /* the save record */                                                                     \
  X(cGame, noSaveYet, 770, Bool, bool) /* no progress to continue or erase */               \
  X(cGame, saveStore, 771, Ref, javax_microedition_rms_RecordStore)                         \
  X(cGame, saveRecordBytes, 772, Ref, ByteArray)                                            \
  X(cGame, chosenCostume, 773, Int, int32_t) /* 0-3, 4 none */

// ---- cGame: the menus' model and the shared painters' state (words 764-769, 810-819) --------
#define KM_WORDS_cGameMenus(X)                                                                  \
  X(cGame, menuTitles, 764, Ref, IntArray)     /* int[11]: title TextIds, -1 none */            \
  X(cGame, confirmBox, 765, Bool, bool)        /* the yes/no confirmation box is open */        \
  X(cGame, quitRequest, 766, Bool, bool)       /* opened by the touch quit button */            \
  X(cGame, levelSelectMode, 767, Bool, bool)   /* the difficulty menu picks a level */          \
  X(cGame, levelListCount, 768, Int, int32_t)  /* levels the level list offers */               \
  X(cGame, levelListTop, 769, Int, int32_t)    /* the level list's first row */                 \
  X(cGame, helpTopic, 810, Int, int32_t)                                                        \
  X(cGame, recordsPage, 811, Int, int32_t)     /* 0-4 */                                        \
  X(cGame, directLinkAvailable, 812, Bool, bool) /* the main menus offer item 155 */            \
  X(cGame, menuScrollTop, 813, Int, int32_t)   /* the full layout's first row */                \
  X(cGame, leftSoftLabel, 814, Ref, String)    /* the labels the soft keys last drew */         \
  X(cGame, rightSoftLabel, 815, Ref, String)                                                    \
  X(cGame, iconAnimFrame, 816, Int, int32_t)   /* hud animation 26's frame */                   \
  X(cGame, newBadgeImage, 817, Ref, javax_microedition_lcdui_Image) /* beside item 28 */

// ---- cGame: the shop's tables and state as its painter reads them (words 991-1011; the
// shop's own operations fill them) -------------------------------------------------------
#define KM_WORDS_cGameShop(X)                                                                    \
  X(cGame, shopOffered, 991, Ref, ObjectArray)    /* int[3] {sprite slot, state, item} each */    \
  X(cGame, shopCursor, 992, Int, int32_t)                                                        \
  X(cGame, shopPreview, 993, Ref, ASprite)        /* the sprite shown */                          \
  X(cGame, shopPreviewAnim, 994, Int, int32_t)                                                   \
  X(cGame, shopPreviewFrame, 995, Int, int32_t)                                                  \
  X(cGame, shopViewing, 996, Bool, bool)          /* a viewer (or gallery picture) is open */     \
  X(cGame, shopViewedItem, 997, Int, int32_t)                                                    \
  X(cGame, shopSlideDone, 998, Bool, bool)                                                       \
  X(cGame, shopSlideY, 999, Int, int32_t)         /* 240 at first */                              \
  X(cGame, costumeNotice, 1000, Bool, bool)                                                      \
  X(cGame, galleryX, 1001, Int, int32_t)                                                         \
  X(cGame, galleryY, 1002, Int, int32_t)                                                         \
  X(cGame, shopListRows, 1003, Int, int32_t)                                                     \
  X(cGame, shopListTop, 1004, Int, int32_t)                                                      \
  X(cGame, shopListEnd, 1005, Int, int32_t)                                                      \
  X(cGame, shopItemAnims, 1006, Ref, ObjectArray) /* int[8][]: each item's animations */          \
  X(cGame, shopItemNames, 1007, Ref, IntArray)    /* int[8]: TextIds */                           \
  X(cGame, shopItemPrices, 1008, Ref, IntArray)   /* int[8] */                                    \
  X(cGame, costumes, 1009, Ref, ObjectArray)      /* int[2] {id, state} each, 4 */                \
  X(cGame, shopTrackNames, 1010, Ref, IntArray)   /* int[5]: TextIds of the music rows */         \
  X(cGame, galleryNames, 1011, Ref, IntArray)     /* int[3]: TextIds of the pictures */

// ---- cGame: level loading, level start and restart (words 870-959) -------------------------
#define KM_WORDS_cGameLevel(X)                                                                 \
  /* the level tables, filled by the static initialiser */                                    \
  X(cGame, levelPackNames, 870, Ref, ObjectArray) /* String[9]: constant strings 211-219 */   \
  X(cGame, levelTextPacks, 871, Ref, IntArray)    /* int[9] */                                \
  X(cGame, tilesetPalettes, 872, Ref, ByteArray)  /* byte[36], 4 a level */                   \
  X(cGame, tilesetEntries, 873, Ref, ByteArray)   /* byte[36], 4 a level */                   \
  X(cGame, keptSprites, 874, Ref, IntArray)       /* int[14] */                               \
  X(cGame, chunkColumns, 875, Int, int32_t)                                                   \
  X(cGame, chunkRows, 876, Int, int32_t)                                                      \
  /* the loaded level */                                                                      \
  X(cGame, levelObjects, 877, Ref, ByteArray) /* level pack entry 0 */                        \
  X(cGame, mapWidth, 878, Int, int32_t)       /* in tiles */                                  \
  X(cGame, mapHeight, 879, Int, int32_t)                                                      \
  X(cGame, levelWidth, 880, Int, int32_t) /* in pixels */                                     \
  X(cGame, levelHeight, 881, Int, int32_t)                                                    \
  X(cGame, chunkTable, 882, Ref, ObjectArray) /* int[][]: never filled */                     \
  X(cGame, neededSprites, 883, Ref, IntArray) /* int[66] */                                   \
  X(cGame, backgroundEntry, 884, Int, int32_t)                                                \
  X(cGame, backgroundWidth, 885, Int, int32_t)                                                \
  X(cGame, backgroundHeight, 886, Int, int32_t)                                               \
  X(cGame, objectParams, 887, Ref, ShortArray) /* short[30]: the spawner's parameters */      \
  X(cGame, levelLoadFailed, 888, Bool, bool)   /* the last level loading failed */            \
  /* the level paths' node records and the link pool */                                      \
  X(cGame, pathNodes, 889, Ref, ObjectArray) /* Object[600] of int[6] */                      \
  X(cGame, pathNodeCount, 890, Int, int32_t)                                                  \
  X(cGame, linkPool, 891, Ref, IntArray) /* int[80] */                                        \
  X(cGame, linkCount, 892, Int, int32_t)                                                      \
  X(cGame, linkHead, 893, Int, int32_t)                                                       \
  X(cGame, linkTail, 894, Int, int32_t)                                                       \
  /* what a level start and the reset set of the camera, the painting and the HUD */          \
  X(cGame, cameraMinX, 895, Int, int32_t)                                                     \
  X(cGame, cameraMaxX, 896, Int, int32_t)                                                     \
  X(cGame, cameraMinY, 897, Int, int32_t)                                                     \
  X(cGame, cameraMaxY, 898, Int, int32_t)                                                     \
  X(cGame, focusOverrideX, 899, Int, int32_t) /* the hero's one-frame focus offsets */        \
  X(cGame, focusOverrideY, 900, Int, int32_t)                                                 \
  X(cGame, shakeAmplitude, 901, Int, int32_t)                                                 \
  X(cGame, shakeContinuous, 902, Bool, bool)                                                  \
  X(cGame, screenFlash, 903, Bool, bool)                                                      \
  X(cGame, screenFlashTime, 904, Int, int32_t)                                                \
  X(cGame, shaftOffset, 905, Int, int32_t)                                                    \
  X(cGame, shaftFall, 906, Bool, bool)                                                        \
  X(cGame, shaftEnding, 907, Bool, bool)                                                      \
  X(cGame, hudVisible, 908, Bool, bool)                                                       \
  X(cGame, powerGauge, 909, Int, int32_t)                                                     \
  X(cGame, letterboxHeight, 910, Int, int32_t)                                                \
  /* the cut-scene tables the level reset drops */                                            \
  X(cGame, cutsceneIds, 911, Ref, ShortArray)                                                 \
  X(cGame, cutsceneTracks, 912, Ref, ObjectArray)                                             \
  X(cGame, cutsceneReadPos, 913, Ref, ObjectArray)                                            \
  X(cGame, cutsceneData, 914, Ref, ByteArray) /* spare: entry 1 is parsed into the tables */ \
  /* the start-up screens' sprites */                                                         \
  X(cGame, uiSprite, 915, Ref, cSprite)                                                       \
  X(cGame, arrowSprite, 916, Ref, cSprite)                                                    \
  X(cGame, softKeySprite, 917, Ref, cSprite)                                                  \
  X(cGame, softKeySprite2, 918, Ref, cSprite)                                                 \
  X(cGame, hudSprite2, 919, Ref, cSprite)

// ---- cGame: the actor lists and what the actors read of the flow (words 960-999) ----------
// The flow's statics among them are set by their own parts (the boot makes
// cGame::sprites, level loading cGame::levelSprites and cGame::collisionMap,
// the camera cGame::cameraX, ...).
#define KM_WORDS_cGameActors(X)                                                              \
  X(cGame, actorCount, 960, Int, int32_t)                                                    \
  X(cGame, player, 961, Ref, cActor) /* the hero, never in cGame::actors */                  \
  X(cGame, drawCount, 962, Int, int32_t)                                                     \
  X(cGame, drawCountBack, 963, Int, int32_t)  /* layer -50 */                                \
  X(cGame, drawCountMid, 964, Int, int32_t)   /* layer -10 */                                \
  X(cGame, drawCountFront, 965, Int, int32_t) /* layer 400 */                                \
  X(cGame, mapUndoStack, 966, Ref, IntArray)  /* int[500] */                                 \
  X(cGame, mapUndoTop, 967, Int, int32_t)                                                    \
  X(cGame, risingDecoration, 968, Ref, ObjectArray)                                          \
  X(cGame, checkpointRemoved, 969, Ref, ByteArray) /* byte[600]: removed at the checkpoint */ \
  X(cGame, sprites, 970, Ref, ObjectArray)         /* the 66 sprite slots */                 \
  X(cGame, levelSprites, 971, Ref, ObjectArray)    /* Object[8] */                           \
  X(cGame, hudSprite, 972, Ref, cSprite)                                                     \
  X(cGame, collisionMap, 973, Ref, ByteArray)                                                \
  X(cGame, cameraX, 974, Int, int32_t)                                                       \
  X(cGame, cameraY, 975, Int, int32_t)                                                       \
  X(cGame, scrollPos, 976, Int, int32_t) /* auto-scroll depth, 8.8 */                        \
  X(cGame, heroMaxHealth, 977, Int, int32_t)                                                 \
  X(cGame, damageFlash, 978, Int, int32_t)                                                   \
  X(cGame, runnerPursuer, 979, Ref, cActor)                                                  \
  X(cGame, bossBarActor, 980, Ref, cActor)                                                   \
  X(cGame, healthUpgrades, 981, Byte, int8_t)  /* healthStat */                              \
  X(cGame, levelProgress, 982, Byte, int8_t)   /* levelSaveByte */                           \
  X(cGame, powerGaugeShown, 983, Byte, int8_t) /* powerAvailable */                          \
  X(cGame, displayedHealth, 984, Int, int32_t) /* shownHealth */                             \
  X(cGame, hintVisible, 985, Bool, bool)       /* hintBoxOn */                               \
  X(cGame, arenaBannerX, 986, Int, int32_t)    /* waveBannerX */

// ---- cGame: the camera, the play frame and world painting (words 774-869) ----------------
#define KM_WORDS_cGamePlay(X)                                                                   \
  /* the camera: the winning request's values, the step, the view */                          \
  X(cGame, cameraTargetX, 774, Int, int32_t)                                                    \
  X(cGame, cameraTargetY, 775, Int, int32_t)                                                    \
  X(cGame, cameraSpeed, 776, Int, int32_t)                                                      \
  X(cGame, cameraStepX, 777, Int, int32_t)                                                      \
  X(cGame, cameraStepY, 778, Int, int32_t)                                                      \
  X(cGame, cameraSlowYFrames, 779, Int, int32_t) /* the vertical step is 7 while above 0 */    \
  X(cGame, viewAnchorX, 780, Int, int32_t)       /* cameraX + 400 */                           \
  X(cGame, viewAnchorY, 781, Int, int32_t)       /* cameraY + 246 */                           \
  /* the play frame */                                                                         \
  X(cGame, cutsceneSkip, 782, Byte, int8_t)                                                     \
  /* world painting */                                                                         \
  X(cGame, backgroundX, 784, Int, int32_t)                                                      \
  X(cGame, screenFlashFade, 785, Int, int32_t) /* screenFlashColour */                          \
  X(cGame, shaftTop, 786, Int, int32_t)        /* fallLoopTop */                                \
  X(cGame, shaftBottom, 787, Int, int32_t)     /* fallLoopBottom */                             \
  X(cGame, powerSeconds, 788, Int, int32_t)    /* powerFlashSeconds */                          \
  X(cGame, powerFrames, 789, Int, int32_t)     /* powerFlashFrames */                           \
  X(cGame, powerGaugeStep, 790, Int, int32_t)                                                   \
  X(cGame, storyCrawl, 791, Byte, int8_t)                                                       \
  X(cGame, storyCrawlSpeed, 792, Int, int32_t)                                                  \
  X(cGame, storyCrawlOffset, 793, Int, int32_t)

// ---- cActor: what world painting reads of the behaviours (words 599-603) ---------------
#define KM_WORDS_cActorPaint(X)                                                                 \
  X(cActor, powerActive, 599, Byte, int8_t)      /* powerFlash: the special power runs */      \
  X(cActor, powerTint, 600, Int, int32_t)        /* powerFlashMode: -10 the gradient */        \
  X(cActor, powerEnded, 601, Byte, int8_t)       /* powerFlashEnded: the one-shot trigger */   \
  X(cActor, screenFlashHold, 602, Int, int32_t)  /* the screen flash's repeat countdown */     \
  X(cActor, quickTimeTarget, 603, Ref, cActor)   /* the enemy a quick-time sequence is against */

// ---- cGame: the cut-scene player, the text boxes, the screens (words 794-809) ---------
#define KM_WORDS_cGameCutscenes(X)                                                              \
  X(cGame, cutsceneFollowUp, 794, Int, int32_t) /* -1 none, -2 cancelled */                   \
  X(cGame, cutsceneMark, 795, Bool, bool)       /* command 103's flag, never read */          \
  X(cGame, cutsceneMark117, 796, Bool, bool)    /* command 117's flag, never read */ \
  /* the text boxes and drawing helpers */                                                   \
  X(cGame, hintTextPack, 798, Int, int32_t)      /* -1 */                                     \
  X(cGame, hintPortraitAnim, 799, Int, int32_t)  /* -1 none */                                \
  X(cGame, hintKeywords, 800, Ref, ObjectArray)  /* String[5]: constant strings 220-224 */    \
  X(cGame, hintKeywordAnims, 801, Ref, IntArray) /* int[5]: sprite 4's icons */               \
  X(cGame, alphaRectImage, 802, Ref, javax_microedition_lcdui_Image)                          \
  X(cGame, alphaRectColour, 803, Int, int32_t)   /* -1 */                                     \
  X(cGame, alphaRectWidth, 804, Int, int32_t)                                                 \
  X(cGame, alphaRectHeight, 805, Int, int32_t)                                                \
  X(cGame, navArrowShown, 806, Ref, ByteArray)   /* byte[4]: left, right, up, down */         \
  X(cGame, shopCategory, 807, Int, int32_t)      /* the shop's category (3: the gallery) */ \
  /* the screens */                                                                          \
  X(cGame, levelNameIds, 808, Ref, IntArray)     /* int[9]: TextIds of the level names */     \
  X(cGame, levelDescIds, 809, Ref, IntArray)     /* int[9]: TextIds of the descriptions */

// ---- cActor: what the cut-scene player reads and writes (words 1036-1039) ---------------
#define KM_WORDS_cActorCutscenes(X)                                                             \
  X(cActor, hintSceneActive, 1036, Byte, int8_t) /* a hint's scene runs */                     \
  X(cActor, sceneOriginX, 1037, Int, int32_t)    /* ops 109 and 110 are relative to it */      \
  X(cActor, sceneOriginY, 1038, Int, int32_t)                                                   \
  X(cActor, rivalBarShown, 1039, Byte, int8_t)   /* 1 at start-up; command 118 */

// ---- the painting, the HUD, the touch controls and contact (cActor 621-659, 1091-1163;
// cGame 987-1014) ---------------------------------------------------------------------------
#define KM_WORDS_cActorPainting(X)                                                            \
  X(cActor, heroSqueezeBounds, 621, Ref, IntArray) /* int[4]: heroBounds */                  \
  X(cActor, shadowImage, 622, Ref, IntArray)       /* int[800]: the 80 x 10 ground shadow */
#define KM_WORDS_cActorPaintingBehaviours(X)                                                  \
  X(cActor, pursuerCatching, 1091, Byte, int8_t) /* the pursuer can catch the runner */      \
  X(cActor, runnerButtonFlag, 1092, Byte, int8_t) /* auto-scroll scripts: frames 30/31 */
#define KM_WORDS_cGameHud(X)                                                                  \
  X(cGame, costumeLooks, 987, Ref, ObjectArray) /* five int[6] */                            \
  X(cGame, powerGaugeBlink, 988, Int, int32_t)  /* blinks of the full gauge */               \
  X(cGame, hintTextIndex, 989, Int, int32_t)    /* -1: the hint text shown */                \
  X(cGame, joystickRedraw, 990, Byte, int8_t)   /* draw the joystick once regardless */

// ---- cGame: the start-up and loading screens (words 820-849) ----------------------------
// The default font, the second font, the current sprite pack (spritePackName),
// the language code and sprite 29's mapping are the engine's words
// (SpriteLoading.h, NumberFormat.h); the badge and the direct link's flag are
// the menus' (cGame::newBadgeImage, cGame::directLinkAvailable).
#define KM_WORDS_cGameBoot(X)                                                                 \
  X(cGame, loadingImage, 820, Ref, javax_microedition_lcdui_Image) /* GS_LOADING's picture */
// ---- cGame: level results, level failed, dialogue (words 850-869) ------------------------
#define KM_WORDS_cGameResults(X)                                                              \
  /* the dialogue (cut-scene command 105, the question trigger) */                           \
  X(cGame, dialogueKind, 850, Int, int32_t)             /* 0 lines, 1 a question */          \
  X(cGame, dialogueLine, 851, Int, int32_t)             /* the line shown */                 \
  X(cGame, dialogueLineCount, 852, Int, int32_t)                                             \
  X(cGame, dialogueTexts, 853, Ref, ObjectArray)        /* String[15]: the spoken lines */   \
  X(cGame, dialoguePortraits, 854, Ref, IntArray)       /* int[15]: portrait digit, -1 none */ \
  X(cGame, dialogueSides, 855, Ref, IntArray)           /* int[15]: 0 left, else right */    \
  X(cGame, dialogueShown, 856, Ref, IntArray)           /* int[2]: characters revealed */    \
  X(cGame, dialogueChoice, 857, Int, int32_t)           /* -1 none, 0 upper, 1 lower */      \
  X(cGame, dialogueChoiceScenes, 858, Ref, IntArray)    /* int[15]: the answers' scene ids */ \
  /* the results' score tables, per difficulty */                                            \
  X(cGame, scoreBase, 859, Ref, IntArray)               /* int[3] */                         \
  X(cGame, scorePerUnit, 860, Ref, IntArray)            /* int[3] */                         \
  X(cGame, timeBonusFast, 861, Ref, IntArray)           /* int[3]: under 180 s */            \
  X(cGame, timeBonusMedium, 862, Ref, IntArray)         /* int[3]: under 300 s */            \
  X(cGame, timeBonusSlow, 863, Ref, IntArray)           /* int[3]: under 600 s */            \
  X(cGame, levelBonusKills, 864, Ref, IntArray)         /* int[7], per story level */        \
  X(cGame, arenaWaveCleared, 865, Bool, bool)           /* the level exit in arena mode */

// ---- cGame: the trigger zones (words 928-940, 866-869) ----------------------------------
#define KM_WORDS_cGameZones(X) \
  X(cGame, powerFlashColour, 928, Int, int32_t) /* the power point's effect colour (ARGB) */

// ---- cActor: what the painters of the hero, enemies and mechanisms read of the behaviours
// (words 604-612) --------------------------------------------------------------------------
#define KM_WORDS_cActorTypePainters(X)                                                          \
  X(cActor, powerFlag, 604, Byte, int8_t)            /* the timed power flag (event 49) */     \
  X(cActor, heroMeter, 605, Int, int32_t)            /* the hold meter's value */               \
  X(cActor, swingMeter, 606, Int, int32_t)           /* the swing meter's value */              \
  X(cActor, swingMeterHidden, 607, Byte, int8_t)     /* hides the swing meter */                \
  X(cActor, heroProjectileImage, 608, Ref, IntArray)  /* the hero's last shot, rotated ARGB */  \
  X(cActor, enemyProjectileImage, 609, Ref, IntArray) /* an enemy's last shot */                \
  X(cActor, rivalFinisherTimer, 610, Int, int32_t)   /* the rival boss's finisher phase */      \
  X(cActor, spotWidth, 611, Int, int32_t)            /* the periodic trap's floor spot */       \
  X(cActor, spotHeight, 612, Int, int32_t)

// ---- cActor: the quick-time finisher (words 1106-1115) ------------------------------------
// The cut-scene origin of a finisher (quickTimeSceneX, quickTimeSceneY) is
// cActor::sceneOriginX and cActor::sceneOriginY.
#define KM_WORDS_cActorQuickTime(X)                                                            \
  X(cActor, quickTimeSteps, 1106, Ref, ObjectArray)  /* the running kind's step table */       \
  X(cActor, quickTimeStepStart, 1107, Long, int64_t) /* ms: when the current step began */     \
  X(cActor, quickTimeReleaseFrame, 1109, Int, int32_t) /* -1: hero frame at the last release */ \
  X(cActor, quickTimeTimeoutWait, 1110, Int, int32_t) /* frames a time-out waited for the frames */

// ---- cGame: help and credits, the shop (words 941-959) ------------------------------------
#define KM_WORDS_cGameHelpShop(X)                                                            \
  X(cGame, helpPages1, 941, Ref, IntArray) /* int[9]: the TextIds of topic 0's pages */      \
  X(cGame, helpPages2, 942, Ref, IntArray) /* int[5]: topic 1's */                         \
  X(cGame, shopItems, 943, Ref, ObjectArray)    /* int[2] {sprite slot, state} each, 8 */      \
  X(cGame, shopItemUnlock, 944, Ref, IntArray)  /* int[8]: the story progress each needs */    \
  X(cGame, shopTracks, 945, Ref, IntArray)      /* int[5]: the music rows' sound ids */        \
  X(cGame, galleryEntries, 946, Ref, IntArray)  /* int[3]: the pictures' entries */            \
  X(cGame, galleryImages, 947, Ref, ObjectArray) /* Image[3] while the gallery is open */      \
  X(cGame, galleryBottom, 948, Int, int32_t)    /* 430 */                                      \
  X(cGame, shopLoadCount, 949, Int, int32_t)    /* the shop loading's progress */

// ---- cActor and cGame: the hero's frame, its ground states and its health (cActor words
// 1116-1135, cGame words 835-849) ---------------------------------------------------------
#define KM_WORDS_cActorHero(X)                                                                \
  X(cActor, fallFrames, 1116, Int, int32_t)       /* frames in a row at the fall-speed cap */ \
  X(cActor, runFrames, 1117, Int, int32_t)        /* frames since the run started */         \
  /* the one-frame permissions: set by the states, used by the end-of-frame actions */        \
  X(cActor, heroJumpAllowed, 1118, Byte, int8_t)                                              \
  X(cActor, heroAttackAllowed, 1119, Byte, int8_t)                                            \
  X(cActor, heroGrabAllowed, 1120, Byte, int8_t)                                              \
  X(cActor, heroDropAllowed, 1121, Byte, int8_t)                                              \
  X(cActor, heroInAir, 1122, Byte, int8_t)                                                    \
  /* set by objects for the hero's next frame, cleared at its end */                          \
  X(cActor, grabPointRelease, 1123, Byte, int8_t)                                             \
  X(cActor, poleLeapEnabled, 1124, Byte, int8_t)                                              \
  /* level-start values of the health reset */                                                \
  X(cActor, crumbleSwitch, 1125, Byte, int8_t)                                                \
  X(cActor, climbAllowed, 1126, Byte, int8_t)
#define KM_WORDS_cGameHero(X)                                                                 \
  X(cGame, savedMusic, 835, Int, int32_t)      /* -1: the music to resume, none */            \
  X(cGame, savedMusicLoop, 836, Int, int32_t)  /* -1 */                                       \
  X(cGame, struggleActive, 837, Byte, int8_t)  /* a struggle meter is shown */            \
  X(cGame, keyHoldFrames, 838, Int, int32_t)   /* frames the held keys stayed the same, -1 after a change */
// ---- cActor: enemy damage, death and drops (words 1093-1105) -------------------------------
#define KM_WORDS_cActorEnemyDamage(X)                                                          \
  X(cActor, lastKillId, 1093, Int, int32_t)     /* -1: the id of the enemy counted last */    \
  X(cActor, hitEffectsOff, 1094, Bool, bool)    /* no palette choice, no impact effects */    \
  X(cActor, specialGateOpen, 1095, Byte, int8_t) /* path gate 28 is open to the hero */

// ---- cActor: the hero's jumps and flights (words 1136-1145) ---------------------------------
#define KM_WORDS_cActorHeroAir(X)                                                            \
  X(cActor, jumpStartY, 1136, Int, int32_t)      /* y where the current jump started */

// ---- cActor: the hero's walls, rails, poles and beams (words 1060-1079) ---------------------
#define KM_WORDS_cActorHeroWalls(X)                                                            \
  X(cActor, heroLeapRequest, 1060, Byte, int8_t)  /* a jump key held on the pole, no rail jump */ \
  X(cActor, poleBalance, 1061, Int, int32_t)      /* the lean on the pole, x 10 */              \
  X(cActor, poleLeanLeft, 1062, Byte, int8_t)     /* 1: the lean grows to the left */          \
  X(cActor, beamBalance, 1063, Int, int32_t)      /* the balance on the beam, x 10 */          \
  X(cActor, beamDrift, 1064, Int, int32_t)        /* +5 or -5 a walking frame */               \
  X(cActor, beamDriftPending, 1065, Byte, int8_t) /* 1: the next walking frame draws a drift */

// ---- cActor: the hero's attacks, combos and power modes (words 1066-1082) -------------------
#define KM_WORDS_cActorHeroAttacks(X)                                                          \
  X(cActor, comboStep, 1066, Int, int32_t)        /* the combo entry the next match starts at */ \
  X(cActor, shootableTypes, 1067, Ref, IntArray)  /* int[7]: the types power mode 2 aims at */

// ---- cActor: the grab point's swing and the swing flight (words 1040-1049) -----------------
#define KM_WORDS_cActorHeroSwing(X)                                                             \
  X(cActor, grabTurnPending, 1040, Byte, int8_t) /* 1: the swing turns at its next frame 0 */  \
  X(cActor, grabJumpPending, 1041, Byte, int8_t) /* 1: the swing jumps off at frames 8-11 */   \
  X(cActor, swingGoalX, 1042, Int, int32_t)      /* the swing flight's goal; 0, 0: none */      \
  X(cActor, swingGoalY, 1043, Int, int32_t)                                                    \
  X(cActor, swingGoalScale, 1044, Int, int32_t)  /* the paint scale at the goal (percent) */

// ---- cGame: the hero's camera focus (words 821-828) ---------------------------------------
#define KM_WORDS_cGameHeroFocus(X)                                                               \
  X(cGame, lastHeroFx, 821, Int, int32_t)       /* the hero's 24.8 x at the last focus */      \
  X(cGame, cameraFollowRamp, 822, Int, int32_t) /* the follow speed while the hero moves */

// ---- cGame: the camera zones and the hint triggers (words 823-834) ------------------------
#define KM_WORDS_cGameCameraZones(X) \
  X(cGame, keyHintShown, 823, Byte, int8_t) /* the HUD's key prompt: a hint trigger waits for keys */

// ---- cActor: the runner hero of auto-scroll levels (words 1079-1090) -----------------------
// Set by the runner triggers and the pursuer, read by the runner hero; cleared at
// every level (re)start before the objects spawn.
#define KM_WORDS_cActorRunner(X)                                                             \
  X(cActor, runnerChased, 1079, Byte, int8_t)       /* the chase phase: the pursuer kills */  \
  X(cActor, runnerActionEnabled, 1080, Byte, int8_t) /* the action key sprints */            \
  X(cActor, runnerActionFrames, 1081, Int, int32_t) /* frames since the last sprint press */  \
  X(cActor, runnerJumpQueued, 1082, Byte, int8_t)   /* UP in a jump obstacle's last phase */

// ---- cActor: the arena wave spawners (words 1083-1087) -------------------------------------
// Shared by every spawner of a level; all but spawnRows (made at start-up)
// are cleared at every level start, with cActor::lastSpawnerId.
#define KM_WORDS_cActorSpawners(X)                                                            \
  X(cActor, spawnRows, 1083, Ref, ObjectArray)      /* ten int[5]: type, quota, wait, p19, p20 */ \
  X(cActor, spawnTemplates, 1084, Ref, ObjectArray) /* short[] per enemyTypes entry */        \
  X(cActor, spawnRow, 1085, Int, int32_t)           /* the row the spawners work on */       \
  X(cActor, spawnCount, 1086, Int, int32_t)         /* spawned since the last reset */       \
  X(cActor, spawnKillBase, 1087, Int, int32_t)      /* levelStats[0] when the row began */

// ---- cActor: the crank (words 1068-1078) ----------------------------------------------------
#define KM_WORDS_cActorCrank(X)                                                                  \
  X(cActor, crankTime, 1068, Int, int32_t)   /* ms since the last press or decay step */         \
  X(cActor, crankColour, 1069, Int, int32_t) /* the colour (0-2) of the crank updated last */

// ---- cActor: the mount creatures (words 1070-1078) ------------------------------------------
#define KM_WORDS_cActorMount(X) \
  X(cActor, mountSlots, 1070, Ref, IntArray) /* int[4]: 1 = the slot around the hero is taken */

// ---- cActor: the boss and the rival (words 1146-1163) ---------------------------------------
#define KM_WORDS_cActorBoss(X)                                                                   \
  X(cActor, bossPhaseFrames, 1146, Int, int32_t)     /* frames since the boss's phase began */  \
  X(cActor, bossLastPhase, 1147, Int, int32_t)       /* the phase of the previous update */     \
  X(cActor, bossBounces, 1148, Int, int32_t)         /* wall contacts of the bounce */          \
  X(cActor, bossLastStrikeFrame, 1149, Int, int32_t) /* stateFrames at the last wave hit */     \
  X(cActor, bossArena, 1150, Ref, IntArray)          /* int[4]: left, top, right, bottom */     \
  X(cActor, bossPillarCount, 1151, Int, int32_t)     /* the pillars in use (6 or 4) */          \
  X(cActor, rivalReturnState, 1152, Int, int32_t)    /* the state after a strike and dash */    \
  X(cActor, rivalWaitFrames, 1153, Int, int32_t)     /* the rain's frame count */               \
  X(cActor, rivalRecoverState, 1154, Int, int32_t)   /* the state after a stagger or struggle */ \
  X(cActor, rivalRecoverAnim, 1155, Int, int32_t)    /* and its animation */

// ---- the fields as C++ names ------------------------------------------------------------
#define KM_FIELD_Int(T, W) IntField<W>
#define KM_FIELD_Bool(T, W) BoolField<W>
#define KM_FIELD_Byte(T, W) ByteField<W>
#define KM_FIELD_Short(T, W) ShortField<W>
#define KM_FIELD_Long(T, W) LongField<W>
#define KM_FIELD_Ref(T, W) RefField<T, W>
#define KM_DECLARE_STATIC_FIELD(cls, name, word, kind, type) \
  static constexpr KM_FIELD_##kind(type, word) name{};

// Each class's statics; the class inherits its struct (cGame : cGameStatics).
struct VTLibConfigurationStatics {
  KM_WORDS_VTLibConfiguration(KM_DECLARE_STATIC_FIELD)
};
struct DEFStatics {
  KM_WORDS_DEF(KM_DECLARE_STATIC_FIELD)
};
struct DEFGStatics {
  KM_WORDS_DEFG(KM_DECLARE_STATIC_FIELD)
};
struct DBGStatics {
  KM_WORDS_DBG(KM_DECLARE_STATIC_FIELD)
};
struct SoundPlayerStatics {
  KM_WORDS_SoundPlayer(KM_DECLARE_STATIC_FIELD)
};
struct PromoHubStatics {
  KM_WORDS_PromoHub(KM_DECLARE_STATIC_FIELD) KM_WORDS_PromoHubDriver(KM_DECLARE_STATIC_FIELD)
      KM_WORDS_PromoHubResources(KM_DECLARE_STATIC_FIELD) KM_WORDS_PromoHubPaint(KM_DECLARE_STATIC_FIELD)
};
struct cActorStatics {
  KM_WORDS_cActor(KM_DECLARE_STATIC_FIELD) KM_WORDS_cActorBehaviours(KM_DECLARE_STATIC_FIELD)
      KM_WORDS_cActorTiles(KM_DECLARE_STATIC_FIELD) KM_WORDS_cActorDispatch(KM_DECLARE_STATIC_FIELD)
          KM_WORDS_cActorPaint(KM_DECLARE_STATIC_FIELD) KM_WORDS_cActorCutscenes(KM_DECLARE_STATIC_FIELD)
          KM_WORDS_cActorPainting(KM_DECLARE_STATIC_FIELD)
              KM_WORDS_cActorPaintingBehaviours(KM_DECLARE_STATIC_FIELD)
                  KM_WORDS_cActorTypePainters(KM_DECLARE_STATIC_FIELD)
                      KM_WORDS_cActorHero(KM_DECLARE_STATIC_FIELD)
                      KM_WORDS_cActorQuickTime(KM_DECLARE_STATIC_FIELD)
                      KM_WORDS_cActorEnemyDamage(KM_DECLARE_STATIC_FIELD)
                      KM_WORDS_cActorHeroAir(KM_DECLARE_STATIC_FIELD)
                      KM_WORDS_cActorHeroWalls(KM_DECLARE_STATIC_FIELD)
                      KM_WORDS_cActorHeroAttacks(KM_DECLARE_STATIC_FIELD)
                      KM_WORDS_cActorHeroSwing(KM_DECLARE_STATIC_FIELD)
                      KM_WORDS_cActorRunner(KM_DECLARE_STATIC_FIELD)
                      KM_WORDS_cActorCrank(KM_DECLARE_STATIC_FIELD)
                      KM_WORDS_cActorSpawners(KM_DECLARE_STATIC_FIELD)
                      KM_WORDS_cActorMount(KM_DECLARE_STATIC_FIELD)
                      KM_WORDS_cActorBoss(KM_DECLARE_STATIC_FIELD)
};
struct VantoKM10Statics {
  KM_WORDS_VantoKM10(KM_DECLARE_STATIC_FIELD)
};
struct cGameStatics {
  KM_WORDS_cGame(KM_DECLARE_STATIC_FIELD) KM_WORDS_cGameLevel(KM_DECLARE_STATIC_FIELD)
      KM_WORDS_cGameActors(KM_DECLARE_STATIC_FIELD) KM_WORDS_cGameDispatch(KM_DECLARE_STATIC_FIELD)
          KM_WORDS_cGamePlay(KM_DECLARE_STATIC_FIELD) KM_WORDS_cGameCutscenes(KM_DECLARE_STATIC_FIELD)
              KM_WORDS_cGameHud(KM_DECLARE_STATIC_FIELD)
                  KM_WORDS_cGameMenus(KM_DECLARE_STATIC_FIELD) KM_WORDS_cGameShop(KM_DECLARE_STATIC_FIELD)
                      KM_WORDS_cGameBoot(KM_DECLARE_STATIC_FIELD)
                      KM_WORDS_cGameResults(KM_DECLARE_STATIC_FIELD)
                      KM_WORDS_cGameZones(KM_DECLARE_STATIC_FIELD)
                      KM_WORDS_cGameTouch(KM_DECLARE_STATIC_FIELD) KM_WORDS_cGameHelpShop(KM_DECLARE_STATIC_FIELD)
                      KM_WORDS_cGameHero(KM_DECLARE_STATIC_FIELD)
                      KM_WORDS_cGameHeroFocus(KM_DECLARE_STATIC_FIELD)
                      KM_WORDS_cGameCameraZones(KM_DECLARE_STATIC_FIELD)
};
struct CTouchStatics {
  KM_WORDS_CTouch(KM_DECLARE_STATIC_FIELD)
};

// Every row, for the tables below.
#define KM_GAME_WORDS(X)                                                                         \
  KM_WORDS_VTLibConfiguration(X) KM_WORDS_DEF(X) KM_WORDS_DEFG(X) KM_WORDS_DBG(X)                \
      KM_WORDS_SoundPlayer(X) KM_WORDS_PromoHub(X) KM_WORDS_PromoHubDriver(X) KM_WORDS_PromoHubResources(X) KM_WORDS_PromoHubPaint(X) KM_WORDS_CTouch(X) KM_WORDS_ActorType_2010(X) \
          KM_WORDS_cActor(X) KM_WORDS_cActorBehaviours(X) KM_WORDS_VantoKM10(X) KM_WORDS_cGame(X) \
              KM_WORDS_cGameLevel(X) KM_WORDS_cGameActors(X) KM_WORDS_cActorTiles(X)     \
                  KM_WORDS_cActorDispatch(X) KM_WORDS_cGameDispatch(X) KM_WORDS_cGamePlay(X) \
                      KM_WORDS_cActorPaint(X) KM_WORDS_cGameCutscenes(X) KM_WORDS_cActorCutscenes(X) \
                          KM_WORDS_cActorPainting(X)                                      \
                          KM_WORDS_cActorPaintingBehaviours(X) KM_WORDS_cGameHud(X) KM_WORDS_cGameMenus(X) KM_WORDS_cGameShop(X) \
                              KM_WORDS_cGameBoot(X) KM_WORDS_cGameResults(X) KM_WORDS_cGameTouch(X) \
                                  KM_WORDS_cGameZones(X) \
                                  KM_WORDS_cActorTypePainters(X) KM_WORDS_cGameHelpShop(X) \
                                      KM_WORDS_cActorHero(X) KM_WORDS_cGameHero(X) \
                                      KM_WORDS_cActorQuickTime(X) \
                                      KM_WORDS_cActorEnemyDamage(X) \
                                      KM_WORDS_cActorHeroAir(X) \
                                      KM_WORDS_cActorHeroWalls(X) \
                                      KM_WORDS_cActorHeroAttacks(X) \
                                      KM_WORDS_cActorHeroSwing(X) \
                                      KM_WORDS_cGameHeroFocus(X) \
                                      KM_WORDS_cGameCameraZones(X) \
                                      KM_WORDS_cActorRunner(X) \
                                      KM_WORDS_cActorCrank(X) \
                                      KM_WORDS_cActorSpawners(X) \
                                      KM_WORDS_cActorMount(X) \
                                      KM_WORDS_cActorBoss(X)

// The word of a game static as a number: gw::cGame_gameState.
namespace gw {
#define KM_WORD_CONSTANT(cls, name, word, kind, type) inline constexpr int cls##_##name = word;
KM_GAME_WORDS(KM_WORD_CONSTANT)
#undef KM_WORD_CONSTANT
}  // namespace gw

// ---- the map at run time ------------------------------------------------------------------
namespace gamewords {

enum class Kind : uint8_t { Int, Bool, Byte, Short, Long, Ref };

enum class Owner : uint8_t {
  Game,     // a row of this map: the game's class owns and numbers the word
  Engine,   // a word of the engine (200-479) that the game names
  Runtime,  // a word whose use the runtime or the library fixes
};

struct Word {
  std::string_view name;  // "cGame::gameState"
  int word;
  Kind kind;
  Owner owner;
};

// A class's run of words.
struct Run {
  std::string_view owner;  // "cGame"
  int first, last;         // inclusive
};

// Every named word: the game's rows, then the engine's and the runtime's words
// that the game names.
const Word* words(int* count);
// Other spellings: {alias, name}.
struct Alias {
  std::string_view alias, name;
};
const Alias* aliases(int* count);
// The runs of the game's classes, in word order.
const Run* runs(int* count);

// The row of `name` (an alias is followed); null when there is none.
const Word* find(std::string_view name);
// The run that holds `word`, or null.
const Run* runOf(int word);

// The word numbers the store gives the runtime, the library and the engine,
// which no game row may use: 0, 200-479, 660, 664, 1164-1175.
bool isReservedWord(int word);

// Declares every Ref row as a reference word of the store. Runs once, before
// main, from GameWords.cpp; answers how many rows it declared.
int declareReferenceWords();

}  // namespace gamewords
