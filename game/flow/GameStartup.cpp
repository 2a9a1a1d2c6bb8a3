// The class static initialisers of the game program, in the order in which
// the static store's start-up runs them, and who registers each:
//
//    1 java_lang_System      the runtime
//    2 VantoKM10             VantoKM10.cpp
//    3 java_lang_Boolean     the runtime
//    4 ASprite               the engine
//    5 BitmapFont            the engine
//    6 VTLibConfiguration    VTLibConfiguration.cpp
//    7 DEF                   DEF.cpp
//    8 cActor                the actor framework
//    9 CTouch                touch input
//   10 cGame                 cGameStaticInit.cpp
//   11 ActorType_2010        the actor framework
//   12 PromoHub              the promotion screen
//   13 DBG                   DBG.cpp
//   14 DEFG                  DEFG.cpp
//   15 VTLibPlayer           VTLibPlayer.cpp
//   16 java_lang_Runtime     the runtime
//   17 SoundPlayer           the sound manager
//
// A class registers its initialiser from its own file when the program
// starts. The engine's files that do so hold nothing else the game calls, so
// this file names their initialisers to link them into the program.
#include "engine/font/BitmapFont.h"
#include "engine/sprite/ASprite.h"

namespace {
[[gnu::used]] void (*const kEngineInitialisers[])() = {&ASprite::staticInit,
                                                       &BitmapFont::staticInit};
}  // namespace
