// cGame: the game canvas, the game's only Canvas, and the game thread's
// body (runtime class 129). It implements java_lang_Runnable and the two
// constant interfaces ActorType_2010 and DEF; almost all of the game is its
// static state (GameWords.h: cGame::gameState, cGame::keysHeld, ...) and its
// static operations, spread over one file per family of members:
//
//   cGame.cpp            the constructor, the thread's start and run loop,
//                        paint and the frame routine, the state handler
//                        table, the rotated copy, visibility and the
//                        run-loop pause
//   cGameStates.cpp      setGameState and its entry actions, the screen
//                        stack, level loading's entry, the screen fade, the
//                        dimmed menu backdrop
//   cGameKeys.cpp        key input: the key bits, the event and frame words,
//                        the cheat check, the key maps and key slots
//   cGameStaticInit.cpp  cGame::staticInit: the start values of the statics
//                        and the fixed tables
//   cGameCutscenes.cpp   the cut-scene tables, queries, start and end
//   cGameCutscenePlayer.cpp  the cut-scene player: the tick, the commands,
//                        the scripted events
//   cGameSound.cpp       the sound options over the sound manager, the music
//                        of auto-scroll levels
//   cGameSave.cpp        the save record: its record store, load and save,
//                        the flag and erase operations, the record readers
//   cGameBoot.cpp        the start-up chain's loading states (boot, loading,
//                        sound loading, menu loading)
//   cGameStartScreens.cpp  the sound question, the title, the interstitial,
//                        the notice, the title and menu backdrops
//   cGameMenus.cpp       the main and pause menus, the cursor, the item
//                        actions, the confirmation box's answers, the
//                        records screen
//   cGameByteCodec.cpp   the little-endian byte codec of the records
//   cGameLevel*.cpp      level loading, level start and restart, the level
//                        state (cGameLevel.h)
//   cGameCamera.cpp      the camera: requests, the per-frame update, the
//                        set-up when play starts, the shake
//   cGamePlayFrame.cpp   the play frame (GS_PLAY) and the actor passes
//   cGameWorldPaint.cpp  world painting: background, tile layers and display
//                        lists, flash, shaft fall, letterbox, story text
//   cGameTextBoxes.cpp   the hint box, framed text, the bar, the cached
//                        translucent rectangle, the navigation arrows
//   cGameScreens.cpp     the level-loading screen
//   cGameMenuTable.cpp   the menus' model: the item table, the titles, the
//                        items' labels
//   cGameMenuPaint.cpp   the menu painter, the soft keys, the confirmation
//                        box, the title screen's banner
//   cGameShopPaint.cpp   the shop screen
//   cGamePromo.cpp       the promotion screen's state (game/promo/PromoHub.h)
//   cGameResults.cpp     the level results and the level-failed screen
//   cGameDialogue.cpp    the dialogue: its lines, pages and the question
//   cGameHud.cpp         the HUD, the power gauge, the touch controls, the
//                        loading bar, the costume rows
//   cGameTouch.cpp       the stylus operations handed to touch input
//                        (CTouch.h), the level list's arrows and the main
//                        menu's side buttons
//
// The actor framework's operations on the canvas (the actor lists, display
// lists and snapshots, game/actors/cGameActors.h) and the hero's
// (game/actors/hero/HeroServices.h), the enemies'
// (game/actors/enemies/EnemyServices.h) and the mechanisms'
// (game/actors/mechanisms/MechanismServices.h) are its own too, as are
// the engine's static operations (cGame::readPackEntry,
// cGame::cos, cGame::fillRectTranslucent, ...): it inherits their structs.
//
// Threads: the main thread calls the Displayable operations (keys, stylus,
// showNotify, hideNotify) and the MIDlet's lifecycle; the game thread runs
// run, paint and every state handler. Both hold the run token while they run
// game code; a callback waits for the end of a frame step that gave the
// token up (FrameGate.h).
#pragma once

#include <cstdint>

#include "engine/draw/DrawHelpers.h"
#include "engine/effects/PixelEffects.h"
#include "engine/math/FixedMath.h"
#include "engine/resources/ResourcePack.h"
#include "engine/resources/TextPack.h"
#include "engine/sprite/SpriteLoading.h"
#include "engine/text/NumberFormat.h"
#include "engine/tiles/TileLayer.h"
#include "game/actors/cGameActors.h"
#include "game/actors/enemies/EnemyServices.h"
#include "game/actors/hero/HeroServices.h"
#include "game/actors/mechanisms/MechanismServices.h"
#include "game/flow/DEF.h"
#include "game/flow/GameConstants.h"
#include "game/flow/GameWords.h"
#include "game/flow/cGameByteCodec.h"
#include "game/flow/cGameLevel.h"
#include "platform/lcdui/javax_microedition_lcdui_Canvas.h"
#include "runtime/thread/java_lang_Runnable.h"

class ByteArray;
class String;
class VantoKM10;
class java_io_InputStream;
class javax_microedition_lcdui_Display;
class javax_microedition_lcdui_Graphics;
class javax_microedition_lcdui_Image;
class javax_microedition_rms_RecordStore;

class cGame : public javax_microedition_lcdui_Canvas,
              public java_lang_Runnable,
              public cGameStatics,
              public DEF,
              public ResourcePack,
              public TextPack,
              public FixedMath,
              public DrawHelpers,
              public PixelEffects,
              public SpriteLoading,
              public NumberFormat,
              public TileLayer,
              public cGameByteCodec,
              public cGameActors,
              public cGameHeroServices,
              public cGameEnemyServices,
              public cGameMechanismServices,
              public cGameLevel {
  KM_CLASS(cGame, cid::cGame, javax_microedition_lcdui_Canvas)
 public:
  using Graphics = javax_microedition_lcdui_Graphics;
  using Image = javax_microedition_lcdui_Image;
  // The game's own fields where an engine struct has a member of the name.
  using cGameStatics::graphics;
  using cGameStatics::screenHeight;
  using cGameStatics::screenWidth;
  using DEF::SCREEN_HEIGHT;
  using DEF::SCREEN_WIDTH;

  // ---- sizes and numbers ---------------------------------------------------------------
  static constexpr int32_t kScreenW = 800;  // the game's landscape picture
  static constexpr int32_t kScreenH = 480;
  static constexpr int32_t kStripW = 200;  // the rotated copy's strips
  static constexpr int32_t kStripH = 240;
  static constexpr int32_t kFramePeriodMs = 66;
  static constexpr int32_t kMaxFrameTimeMs = 1000;
  static constexpr int32_t kScreenStackSize = 8;
  static constexpr int32_t kKeySlotCount = 24;
  static constexpr int32_t kMaxObjects = 600;
  static constexpr int32_t kSnapshotBytes = 16;
  static constexpr int32_t kSaveDataBytes = 512;
  static constexpr int32_t kKeyMapCapacity = 11;
  static constexpr int32_t kDimColour = static_cast<int32_t>(0xB1080808u);

  // The instance field: the moment the game thread last woke from its frame
  // sleep (milliseconds, currentTimeMillis).
  int64_t lastFrameTick;

  // ---- construction, the thread, the frame (cGame.cpp) ----------------------------
  // The constructor: display may be null (startApp passes null).
  void init(VantoKM10* midlet, javax_microedition_lcdui_Display* display);
  // The Runnable view for 48 (java_lang_Runnable), marker views for 125
  // (ActorType_2010) and 133 (DEF), null for anything else.
  void* getInterface(int32_t interfaceId) override;

  // Starts the game thread once; later calls do nothing.
  void start();
  // The game thread's body.
  void run() override;
  // Displayable paint, on the game thread (the platform's repaint).
  void paint(Graphics* g) override;
  void sizeChanged(int32_t w, int32_t h) override;
  void showNotify() override;
  void hideNotify() override;
  void keyPressed(int32_t keyCode) override;
  void keyReleased(int32_t keyCode) override;
  void pointerPressed(int32_t x, int32_t y) override;
  void pointerReleased(int32_t x, int32_t y) override;
  void pointerDragged(int32_t x, int32_t y) override;

  // The paint guard, the frame's timing, then updateFrame.
  static void paintFrame(Graphics* g);
  // One frame of the game.
  static void updateFrame();
  // Copies the 800 x 480 back buffer onto the 480 x 800 screen turned a
  // quarter turn clockwise, in eight strips of 200 x 240: back-buffer pixel
  // (bx, by) lands on screen pixel (479 - by, bx).
  static void copyToScreen(Graphics* screen, Image* backBuffer);
  static void resumeFromInterrupt();
  // The end of the run-loop pause (every startApp after the first).
  static void resume(cGame* game);
  // The run-loop pause; nothing in the game calls it.
  static void pause();

  // A state's frame handler: the table from state number to handler.
  using Handler = void (*)();
  // The handler of `state` (null for a state without one).
  static Handler stateHandler(int32_t state);
  // Tests: replaces the handler of `state` (0-40), answering the one it had.
  static Handler replaceStateHandler(int32_t state, Handler handler);
  // The handlers run inside the frame routine's catch (GS_BOOT, GS_LOADING).
  static bool isGuardedState(int32_t state);

  // ---- game states (cGameStates.cpp) ---------------------------------------------------
  static void setGameState(int32_t state);
  static void pushScreen();
  static void popScreen();
  static void startLevelLoading(int32_t level);
  static void stepFade();
  static void drawDimmedBackdrop();
  // Reports a change of cGame::gameState that did not come through
  // setGameState (the recorder's state event).
  static void noteStateChange(int32_t from, int32_t to, const char* how);

  // ---- keys (cGameKeys.cpp) ----------------------------------------------------------------
  static int32_t getKeyMask(int32_t keyCode);
  // The event side of a key event (the Displayable operations call them).
  static void keyPressedEvent(int32_t keyCode);
  static void keyReleasedEvent(int32_t keyCode);
  static void updateKeys();
  static bool isKeyHeld(int32_t mask);
  static bool isKeyPressed(int32_t mask);
  static bool isKeyReleased(int32_t mask);
  static bool isAnyKeyPressed();
  static void clearKeys();
  static void consumeKeys(int32_t mask);
  static int32_t checkCheatCode();
  static bool isExtraModeUnlocked();
  static void initKeyMap();
  static void createKeyMaps();
  // which false: cGame::keyCodeToAction; true: cGame::gameKeyToAction.
  static void putKeyMapping(bool which, int32_t key, int32_t action);
  static void ageKeySlots();
  static void clearKeySlots();
  static bool isKeySlotJustPressed(int32_t slot);

  // ---- constants (cGameStaticInit.cpp) ---------------------------------------------------
  static void staticInit();

  // ---- cut-scenes (cGameCutscenes.cpp, the player in cGameCutscenePlayer.cpp) ---------------
  // True when any scene's state is 0 or above; when false it also clears
  // cGame::cutsceneFreeze.
  static bool isCutsceneActive();
  // Drops the four tables (nothing in the game calls it).
  static void freeCutscenes();
  // The index of the first scene with the id, -1 if none.
  static int32_t findCutscene(int32_t id);
  // Starts scene `index`; an index outside the tables starts nothing (logged).
  static void startCutscene(int32_t index, bool skippable, bool lock);
  static void startCutsceneLocked(int32_t index);
  static void endCutscene(int32_t index);
  static void endAllCutscenes();
  // One tick of every running scene.
  static void updateCutscenes();
  // Runs command `op` (100-118) with its arguments at `pos` of the track
  // when now == time; answers the command's argument length.
  static int32_t runCutsceneCommand(int32_t op, ByteArray* track, int32_t pos, int32_t now,
                                    int32_t time, cActor* actor);
  // The scripted events; only count 2 acts (a1 the event, a2 its parameter).
  static void runScriptEvent(int32_t a1, int32_t a2, int32_t a3, int32_t count);
  // Removes the actor when its animation is 2 and has ended (nothing calls it).
  static void removeIfAnimDone(cActor* actor);

  // ---- sound (cGameSound.cpp) ----------------------------------------------------------------
  // SoundPlayer::play while sound effects are on.
  static void playSfx(int32_t id, int32_t second);
  // SoundPlayer::play while music is on.
  static void playMusic(int32_t id, int32_t second);
  // Paused: stops every sound. Otherwise, on an auto-scroll level
  // (cGame::levelKinds 2) with music on, plays SND_SCROLL_MUSIC.
  static void resumeMusic();

  // ---- the save record (cGameSave.cpp) ---------------------------------------------------------
  // openRecordStore(name, create, 0, true); a failure stays pending and
  // gives null.
  static javax_microedition_rms_RecordStore* openStore(String* name, bool create);
  // save: cGame::saveData as record 1 of the game's store; load: record 1
  // into cGame::saveData, repaired (SaveData.h). Never raises; a failure is
  // logged and leaves the record in memory as it was.
  static void saveOrLoad(bool save);
  // SaveData byte `index` = 1, then saves; cGame::noSaveYet is kept.
  static void setSaveFlag(int32_t index);
  // The erase: a new zeroed record keeping bytes 0 and 1, money 0, no
  // costume, saved; savedOption and noSaveYet set.
  static void resetSaveData();
  // SaveData byte `index` is 0.
  static bool isSaveByteClear(int32_t index);
  // The record readers, which nothing in the game calls.
  static void openSaveStore(String* name);
  static void closeSaveStore();
  static ByteArray* readRecordOne(String* name);
  static ByteArray* loadRecord(String* name);
  static java_io_InputStream* openRecordStream(String* name);
  static void eraseStore(String* name);

  // ---- the actor update (game/actors/cGameUpdateActor.cpp) ------------------------------------
  // One frame of one actor: the freezes, the shaft fall, physics, the depth
  // step, its type's behaviour, the boxes, the facing bit.
  static void updateActor(cActor* actor);

  // ---- the enemy combat helpers (game/actors/enemies/cGameCombatHelpers.cpp) ----------------
  // A projectile meets the enemy's collision box (a probe point in it): the
  // hero's bolt, which carries an enemy with level parameter 7 bit 0x02
  // (its speeds, refs[0], frozen for its next update) or is removed, or an
  // enemy's bolt struck back (aiState 3), which is removed. Never an enemy
  // without health. The caller applies the damage.
  static bool checkHeroProjectileHit(cActor* actor);

  // ---- the HUD and the touch controls (cGameHud.cpp) ------------------------------------
  // The costume rows (cGame::costumeLooks) and the HUD's start values; part
  // of the static initialiser.
  static void initHudStatics();
  // The health bar (eased toward the hero's health), the power gauge, the
  // orb count and the boss bar (cleared after drawing); nothing while
  // cGame::endCountdown is positive.
  static void drawHud();
  // Fills and drains the power gauge and draws it (while the level has one).
  static void drawPowerGauge();
  // The joystick, the action button and the secondary button on g; nothing
  // without a hero. Clears cActor::powerPointReady and cActor::actionHint.
  static void drawTouchControls(Graphics* g);
  // The loading screens' progress bar at barY, its caption at captionY.
  static void drawLoadingBar(int32_t value, int32_t max, int32_t barY, int32_t captionY);
  // cGame::powerGauge full and the HUD shown (nothing in the game calls it).
  static void resetHudGauge();
  // cGame::bossBarActor = actor (nothing in the game calls it).
  static void setBossBarActor(cActor* actor);

  // ---- the camera (cGameCamera.cpp) ------------------------------------------------------------
  // Keeps {x, y, speed, mode, priority} when the priority is at least the
  // kept request's: among equal priorities the last request of a frame wins.
  static void requestCamera(int32_t x, int32_t y, int32_t speed, int32_t mode, int32_t priority);
  // The request that holds the camera where it is, at the lowest priority.
  static void resetCameraRequest();
  // The per-frame update (CAM_UPDATE_FRAME); CAM_UPDATE_SNAP first puts the
  // camera on the hero's focus at once.
  static void updateCamera(int32_t flags);
  // A vertical shake of |amplitude|: decaying by 1 a frame, or alternating
  // until stopped when continuous.
  static void shakeCamera(int32_t amplitude, int32_t continuous);

  // ---- the play frame (cGamePlayFrame.cpp) -----------------------------------------------------
  // The frame handler of GS_PLAY.
  static void updatePlay();
  // The hero, its linked actor and child, then every active listed actor.
  static void updateActors();
  // The actor pass while a cut-scene freezes play.
  static void updateCutsceneActors();
  // Opens the pause menu from play (the pause key, the return to the game
  // after an interruption) and paints the world once more as its backdrop.
  static void openPauseMenu();

  // ---- world painting (cGameWorldPaint.cpp) -------------------------------------------------------
  static void paintGame();
  // Tile layers 0 and 1 with the back and middle lists, the view at (x, y).
  static void paintWorldLayers(int32_t x, int32_t y);
  static void paintBackList();
  static void paintMiddleList();
  static void paintOverlayList();
  static void paintFrontList();
  // Tile layer 2 and the front list (nothing in the game calls it).
  static void paintFrontLayer(int32_t x, int32_t y);
  static void drawLetterbox();
  static void drawStoryCrawl();

  // ---- text boxes and drawing helpers (cGameTextBoxes.cpp) -------------------------------------
  // The start values of the hint box's, the cached rectangle's and the
  // arrows' statics; installs drawBar as the engine's framed-text band.
  static void initTextBoxes();
  // The hint at the top of the play screen: band, portrait, inline icons, text.
  static void drawHintBox();
  // The centred framed box of the wrapped text (second font in `palette`)
  // with the soft keys' labels; the clip is left on the soft-key band.
  static void drawFramedText(String* text, int32_t palette, String* left, String* right);
  static void drawFramedTextYesNo(String* text, int32_t palette, bool withYes, bool withNo);
  // A translucent band across the screen from y, height h (negative: above
  // y), with two coloured edge lines at each end.
  static void drawBar(int32_t y, int32_t h);
  static void drawStandardBar(int32_t y);  // nothing in the game calls it
  // A translucent rectangle through one cached image, rebuilt (and logged on
  // standard output) only for another colour or size.
  static void fillRectAlphaCached(Graphics* g, int32_t x, int32_t y, int32_t w, int32_t h, int32_t argb);
  // Arrows around the w x h box centred at (cx, cy); mode is always 1.
  static void drawNavArrows(int32_t mode, bool vertical, bool horizontal, int32_t cx, int32_t cy,
                            int32_t w, int32_t h);
  static void drawNavArrowsHighlighted(bool vertical, bool horizontal, int32_t cx, int32_t cy,
                                       int32_t w, int32_t h);

  // ---- the screens (cGameScreens.cpp) ---------------------------------------------------------
  // The level tables of the screens (cGame::levelNameIds, levelDescIds).
  static void initScreens();

  // ---- level results and level failed (cGameResults.cpp) ------------------------------------
  // The score tables (part of the static initialiser).
  static void initResults();
  // GS_LEVEL_RESULTS: the first frame scores, records and saves the level;
  // every frame shows the rows and reads the soft keys.
  static void updateResults();
  // GS_LEVEL_FAILED and GS_LEVEL_FAILED_ALT: retry or back to the menu.
  static void updateLevelFailed();

  // ---- the dialogue (cGameDialogue.cpp) -------------------------------------------------------
  // The dialogue tables (part of the static initialiser).
  static void initDialogue();
  // Texts first..last of text pack `pack` as the dialogue's lines (kind 0)
  // or the question's two answers (kind 1); false, changing nothing, for
  // first -1 or a question of one line. At most 15 lines are taken.
  static bool loadNumberedTextLines(int32_t kind, int32_t pack, int32_t first, int32_t last);
  // GS_DIALOGUE.
  static void updateDialogue();


  // ---- the menus' model (cGameMenuTable.cpp) ------------------------------------------------
  // Fills cGame::menus (the item ids of each menu) and cGame::menuTitles and
  // sets the menus' flags to their start values.
  static void initMenuTable();
  // The item ids of menu `menu`; null for an id outside the table.
  static IntArray* menuItems(int32_t menu);
  // The label of item `index` of menu `menu`: the text of its item id; null
  // for an index outside the menu.
  static String* getMenuItemText(int32_t menu, int32_t index);

  // ---- the menus' furniture (cGameMenuPaint.cpp) ------------------------------------------------
  // The promotion screen has items to show (PromoHub::availability is 0).
  static bool isPromoAvailable();
  // Item `index` of menu `menu` as its row reads: the label, with
  // `separator` (a constant string) and on or off for the option items, text
  // 91 for item 28 while the promotion screen is available; null outside
  // the menu.
  static String* composeMenuLabel(int32_t menu, int32_t index, int32_t separator);
  // The soft keys: right and left label (null or constant string 1: none),
  // with their bars, and over the confirmation box only with overConfirm.
  static void drawSoftKeys(String* right, String* left, bool bars, bool overConfirm);
  static void drawSoftKeysFull(String* right, String* left, bool bars, bool overConfirm);
  static void drawSoftKeysNoOverlay(String* right, String* left, bool bars);
  static void drawSoftKeysWithBars(String* right, String* left);
  // The yes/no question over the current menu, chosen by the item under the
  // cursor (confirmQuestionText: its text id); the clip is left on the
  // soft-key band.
  static int32_t confirmQuestionText();
  static void drawConfirmBox();
  // The title screen's banner band at height y with its pointer icon.
  static void drawItemBanner(int32_t y);
  static void drawItemBannerRow(int32_t y, int32_t row);  // nothing in the game calls it

  // The menu `menuId` with its rows centred on x `centreX` (400), its title,
  // its soft keys and the help of a locked choice.
  static void paintMenu(int32_t menuId, int32_t centreX);
  static void paintFullRows(int32_t menuId, int32_t centreX, int32_t y0, bool promo);
  static void paintCompactRows(int32_t menuId);  // the pause menu and its sub-menus
  static void paintLevelList();
  static void paintMenuSoftKeys(int32_t menuId);
  // The touch controls' painters the menus call: cGameTouch.cpp.

  // ---- the shop screen (cGameShopPaint.cpp) ---------------------------------------------------
  // The whole GS_SHOP screen as the shop's state stands; the list rows of
  // the music and gallery categories.
  static void drawShopScreen();
  static void drawShopList();

  // ---- the promotion screen's state (cGamePromo.cpp) -------------------------------------------
  // The frame handler of GS_PROMO and GS_PROMO_LINK.
  static void updatePromo();


  // ---- help and credits (cGameHelpCredits.cpp) -------------------------------------------------
  // The help pages' tables (part of the static initialiser).
  static void initHelpStatics();
  // GS_HELP: the pages of cGame::helpTopic, the page cGame::menuCursor.
  static void updateHelp();
  // GS_CREDITS, GS_CREDITS_ALT and the credits part of GS_INTERSTITIAL.
  static void updateCredits();

  // ---- the shop (cGameShop.cpp) ---------------------------------------------------------------
  // The shop's tables (part of the static initialiser).
  static void initShopStatics();
  // GS_SHOP_LOADING: what cGame::shopCategory needs, then GS_SHOP.
  static void updateShopLoading();
  // Sets the shop up for cGame::shopCategory (at the end of loading).
  static void prepareShop();
  // A gallery picture: background pack entry 0 (both background sprites),
  // 1000 (a scene of game sprites) or another entry's first frame.
  static Image* loadShopImage(int32_t entry);
  // GS_SHOP: one frame of the shop.
  static void updateShop();
  // The clean-up when the shop is left.
  static void leaveShop();

  // ---- start-up and loading screens (cGameBoot.cpp, cGameStartScreens.cpp) ------------------
  // The handlers of GS_BOOT, GS_LOADING, GS_SOUND_LOADING, GS_MENU_LOADING
  // (cGameBoot.cpp) and of GS_SOUND_QUESTION, GS_TITLE, GS_INTERSTITIAL,
  // GS_NOTICE (cGameStartScreens.cpp).
  static void updateBoot();
  static void updateLoading();
  static void updateSoundLoading();
  static void updateMenuLoading();
  static void updateSoundQuestion();
  static void updateTitle();
  static void updateInterstitial();
  static void updateNotice();
  // cGame::menuBackground, cGame::newBadgeImage (once) and cGame::titleLogo
  // in the logo sprite's `palette`. A picture that cannot be built is logged
  // once; a blank one stands in for it, so the screens draw without it.
  static void buildBackdrops(int32_t palette);

  // ---- the menus (cGameMenus.cpp) ------------------------------------------------------------
  // The frame handlers of GS_MAIN_MENU, GS_PAUSE_MENU and GS_SUBMENU (the
  // records screen, which nothing enters).
  static void updateMainMenu();
  static void updatePauseMenu();
  static void updateSubmenu();
  // Moves cGame::menuCursor on GK_DIR_UP / GK_DIR_DOWN over `count` entries,
  // stepping over the hidden items by the skip rules of each direction.
  static void moveMenuCursor(int32_t count);
  // The frame's input of menu `menu`: the confirmation box's answer, back,
  // or the action of the item under the cursor.
  static void handleMenuInput(int32_t menu);

  // ---- touch input on the canvas (cGameTouch.cpp) ------------------------------------------
  // The start values of what touch reads of the menus: no greyed row (-1),
  // no locked level (constant string 1, the empty list). Part of the static
  // initialiser.
  static void initTouchStatics();
  // The level list's up and down arrows while they lead somewhere, and the
  // main menu's help, credits and quit buttons, each pressed while the
  // stylus is on it (softKeySprite frames 6-15).
  static void paintLevelListArrows();
  static void paintSideButtons();

  // ---- the hero's jumping, falling and landing (game/actors/hero/cGameHeroFlight.cpp) -------
  // The hero update's handler of the jump and flight states and of the
  // landings 18 and 26: 0 when the animation is none of them, 1 handled
  // (the end-of-frame actions follow), 2 handled and the frame ends.
  static int32_t updateHeroAirState(cActor* hero);
  // Puts the hero on the ground under its feet and picks the landing: 18
  // after a high jump, the roll 13 after a long fall at speed, else 26;
  // then the fall damage (unless skipFallDamage).
  static void landHero(cActor* hero, bool skipFallDamage);

  // ---- the hero's walls, rails, poles and beams (game/actors/hero/cGameHeroWalls.cpp) -------
  // The hero update's handler of the wall states (4, 6, 9, 71), the rail
  // glide 54, the pole (55, 62-66) and the two walls (235-238, 263): 0 when
  // the animation is none of them, 1 handled (the end-of-frame actions
  // follow), 2 handled and the frame ends.
  static int32_t updateHeroWallState(cActor* hero);

  // ---- the hero's frame (game/actors/hero/cGameHeroUpdate.cpp) -------------------------------
  // The ground control step; false when the hero is not supported (a fall
  // has been started or is the caller's to start).
  static bool updateHeroControl(cActor* hero);

};
