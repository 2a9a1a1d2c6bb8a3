// javax_microedition_media_Manager (100): the only maker of sound players.
//
// createPlayer(stream, type) reads the whole stream and picks the player:
//
//   type (name test, in order)       or, without a type, the first bytes   player
//   "audio/x-wav"                     "RIFF"                                SoundPlayerWAVE
//   "audio/ogg"                       "OggS"                                SoundPlayerOGG
//   "audio/midi"                      "MThd"                                MediaServerPlayer ("audio/midi")
//   "audio/amr"                       -                                     MediaServerPlayer ("audio/amr")
//   anything else, an empty stream, fewer than four bytes, no signature     DummyPlayer
//
// The name test passes when the type equals the beginning of the listed text
// ignoring case, so "audio" and "" pick the WAV player. A bad sound file is
// only found when the player is realized.
#pragma once

#include <cstdint>

#include "runtime/core/ClassIds.h"

class Object;
class ObjectArray;
class String;
class java_io_InputStream;

class javax_microedition_media_Manager {
 public:
  static constexpr uint16_t kClassId = cid::javax_microedition_media_Manager;

  // A new player object over the stream's bytes, or null: for a null stream,
  // a heap that cannot hold the player or the bytes, and a stream that
  // delivers fewer bytes than it said were available (logged; an exception
  // the stream raised is taken and logged too). Raises nothing.
  static Object* createPlayer(java_io_InputStream* stream, String* type);
  // No locator is supported: always null.
  static Object* createPlayer(String* locator);
  // "audio/x-wav", "audio/ogg", "audio/midi", "audio/amr".
  static ObjectArray* getSupportedContentTypes(String* protocol);
  // "file".
  static ObjectArray* getSupportedProtocols(String* contentType);

  // Removes the sound files the players leave in the private temp folder.
  // The program calls it at start and at exit (after the media server has
  // been told to close).
  static void cleanTemporaryFiles();
};
