/*
 * Drives one player made by the media Manager: init hands over the clip's bytes and keeps whatever
 * player comes back, and the playback calls look up its Player view anew each time. Without a view
 * they do nothing, apart from the argument checks in play. Playback state stays in the player, not
 * in the clip.
 */
#include "platform/media/com_samsung_util_AudioClip.h"

#include "platform/media/javax_microedition_media_Manager.h"
#include "platform/media/javax_microedition_media_Player.h"
#include "runtime/core/Array.h"
#include "runtime/core/Exceptions.h"
#include "runtime/io/java_io_InputStream.h"
#include "runtime/lang/ConstantStrings.h"
#include "runtime/lang/String.h"
#include "runtime/lang/StringBuffer.h"
#include "runtime/lang/java_lang_System.h"

namespace {

// java_lang_IllegalArgumentException with constant string `text` followed
// by the value.
void throwBadArgument(int32_t text, int32_t value) {
  StringBuffer* message = newObject<StringBuffer>();
  if (!message) return;
  message->append(getConstantString(text))->append(value);
  throwNew(cid::java_lang_IllegalArgumentException, message->toString());
}

}  // namespace

void com_samsung_util_AudioClip::init(int32_t type, ByteArray* data, int32_t offset, int32_t length) {
  Object::init();
  int32_t contentType;
  switch (type) {
    case 3:
      contentType = 3;
      break;
    case 1:
      contentType = 290;
      break;
    case 2:
      contentType = 291;
      break;
    default:
      throwBadArgument(292, type);
      return;
  }
  // The copy holds just the clip's range, so the stream can begin at 0 whatever the offset was.
  ByteArray* copy = ByteArray::newArray(length);
  java_lang_System::arraycopy(data, offset, copy, 0, length);
  auto* stream = newObject<java_io_ByteArrayInputStream>(copy, 0, length);
  // createPlayer reads the stream before it returns, so the clip keeps a reference to the player
  // only.
  player = javax_microedition_media_Manager::createPlayer(stream, getConstantString(contentType));
}

void com_samsung_util_AudioClip::init(int32_t, String* file) {
  Object::init();
  // The type is ignored and this overload answers null, so later playback calls find no view and
  // return.
  player = javax_microedition_media_Manager::createPlayer(file);
}

void com_samsung_util_AudioClip::play(int32_t loop, int32_t volume) {
  // Both checks come before the view lookup, so a bad argument raises even on a clip without a
  // player.
  if (loop < 0 || loop > 255) {
    throwBadArgument(293, loop);
    return;
  }
  if (volume < 0 || volume > 5) {
    throwBadArgument(294, volume);
    return;
  }
  javax_microedition_media_Player* view = media::playerView(player);
  if (!view) return;
  // The count must be stored before start: the WAV player takes it into its wave header at
  // realize. Loops 0 and 1 leave the player's count untouched.
  if (loop > 1) view->setLoopCount(loop);
  view->start();
}

void com_samsung_util_AudioClip::pause() { stop(); }

void com_samsung_util_AudioClip::resume() {
  if (javax_microedition_media_Player* view = media::playerView(player)) view->start();
}

void com_samsung_util_AudioClip::stop() {
  if (javax_microedition_media_Player* view = media::playerView(player)) view->stop();
}
