/*
 * Tests control names and finds the Player view of an object, checking for null and freed objects
 * before touching them.
 */
#include "platform/media/javax_microedition_media_Player.h"

#include "runtime/core/Object.h"
#include "runtime/lang/String.h"

namespace media {

bool nameMatches(String* name, const char* listed) {
  return name && !name->header.isFreed() && name->equalsIgnoreCaseCString(listed);
}

bool namesVolumeRateOrTempo(String* name) {
  return nameMatches(name, "VolumeControl") || nameMatches(name, "RateControl") ||
         nameMatches(name, "TempoControl");
}

javax_microedition_media_Player* playerView(Object* player) {
  if (!player || player->header.isFreed()) return nullptr;
  // getInterface returns an untyped address already adjusted to the requested subobject, so the
  // cast is valid only for the type that belongs to this identifier.
  return static_cast<javax_microedition_media_Player*>(
      player->getInterface(cid::javax_microedition_media_Player));
}

}  // namespace media
