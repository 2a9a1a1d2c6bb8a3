// What the files of cGame share beyond its statics: native bookkeeping that
// no static word holds (it belongs to no converted field).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

class ASprite;
class IntArray;
class Object;
class String;
class cSprite;
class javax_microedition_lcdui_Graphics;
class javax_microedition_lcdui_Image;

namespace cgame {

// Counts the game's state entries: every change of cGame::gameState that
// the flow makes adds one (setGameState, popScreen, the show path).
uint64_t stateEntry();
void nextStateEntry();

// "<class> in GS_BOOT (0) at frame 12": how the logs and the recorder name
// an exception and where it came.
std::string describeException(Object* exception);
// Logs the exception's recorded call trace (the trace it was thrown with),
// one log line.
void logExceptionTrace(Object* exception);

// A new int array of the values (the literal tables of the static
// initialisers); null when the heap is full.
IntArray* intArrayOf(std::initializer_list<int32_t> values);

// Frame `frame` of the handle's sprite at (x, y), no hotspot; nothing
// without a handle (the menus' and the shop's boxes, bands and rows).
void paintSpriteFrame(cSprite* sprite, javax_microedition_lcdui_Graphics* g, int32_t frame, int32_t x,
                      int32_t y, int32_t flags = 0);

// Enters GS_PLAY directly (not through setGameState): the previous state is
// remembered and the state's frame count restarts, or goes on from the
// pause menu outside the arena. `how` names the change for the recorder.
void enterPlay(const char* how);
// The first switch of a play frame holds: true once this frame of the play
// handler has left GS_PLAY, after which no later step of the frame switches.
bool playFrameHasSwitched();
// A direct switch of the state (play's exits, the cut-scenes' events): the
// previous state is remembered and the state's frame count restarts; the
// entry actions are the caller's. `how` names the change for the recorder.
void switchState(int32_t to, const char* how);
// The completed story level into the save record as the results record
// it, then saved (the results' first frame, cut-scene event 8): level 0-6,
// difficulty 0-2.
void recordStoryLevel(int32_t level, int32_t difficulty);

// The start-up screens' and the menus' shared steps (cGameStartScreens.cpp):
// a direct switch of the state that clears cGame::freezeAnimations and the
// key words too; the promotion screen's title (text 26 and constant string
// 169); the 66 sprite slots emptied and a collection requested.
void switchStateClearingKeys(int32_t to, const char* how);
String* promotionTitle();
void releaseSpriteSlots();

// The credits body with the program's version spliced in for its tag
// (constant string 203): the text before the tag, constant string 5 and the
// version (the application property constant string 202 names), the text
// after the tag. Without the property only the tag is left out (one log
// line); a body without the tag comes back as it is.
String* spliceVersion(String* body);

// The picture of two background sprites: frame 0 of animation 0 of each,
// painted into an image of their joint bounds (the level background, the
// shop's first gallery picture); null without both or without a size.
javax_microedition_lcdui_Image* backgroundPicture(ASprite* a, ASprite* b);

// The zero-length fade is logged once per start-up.
bool& zeroFadeLogged();
// The slow-motion period of 0 is logged once per start-up.
bool& zeroSlowMotionLogged();

}  // namespace cgame
