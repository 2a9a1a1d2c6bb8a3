// com_samsung_util_AudioClip (13): the phone vendor's simple sound clip,
// over a player of the media Manager. Nothing in the game uses it.
//
// The content types and messages are constant strings: 3, 290 and 291 the
// types of clip types 3, 1 and 2; 292, 293 and 294 the beginnings of the
// messages of a bad type, loop and volume.
#pragma once

#include <cstdint>

#include "runtime/core/Object.h"

class ByteArray;
class String;

class com_samsung_util_AudioClip : public Object {
  KM_CLASS(com_samsung_util_AudioClip, cid::com_samsung_util_AudioClip, Object)
  KM_REFS(com_samsung_util_AudioClip, player)
 public:
  Object* player;  // a player object, or null

  // A clip of `length` bytes of `data` from `offset`; any type but 1-3
  // raises java_lang_IllegalArgumentException.
  void init(int32_t type, ByteArray* data, int32_t offset, int32_t length);
  // By file name: no player (no locator is supported).
  void init(int32_t type, String* file);

  static bool isSupported() { return true; }
  // Loop 0-255 and volume 0-5, else java_lang_IllegalArgumentException (the
  // loop checked first); a loop above 1 becomes the player's loop count. The
  // volume is checked only.
  void play(int32_t loop, int32_t volume);
  void pause();   // the player's stop
  void resume();  // the player's start
  void stop();
};
