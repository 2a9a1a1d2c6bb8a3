/*
 * Answers the lookups for a silent player: views and controls come from shared media helpers, and
 * the content type is fixed.
 */
#include "platform/media/DummyPlayer.h"

#include "runtime/lang/String.h"

void* DummyPlayer::getInterface(int32_t interfaceId) {
  void* view = media::viewOf(this, interfaceId);
  return view ? view : Object::getInterface(interfaceId);
}

Object* DummyPlayer::getControl(String* name) {
  return media::namesVolumeRateOrTempo(name) ? this : nullptr;
}

String* DummyPlayer::getContentType() { return String::fromCString("audio/dummy"); }
