/*
 * Turns player operations into messages to another process and keeps a local state word beside it.
 * An operation sends either a plain command or a copied data block, and both go through send,
 * which finds the window and waits for the answer. init must run first, because it fixes the id
 * and the path that later messages carry. Where an answer is checked, a negative one means
 * failure: a line is printed, and start, stop, pause and close then skip their final change of
 * state.
 */
#include "platform/media/MediaServerPlayer.h"

#include <strings.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "platform/media/SoundFiles.h"
#include "runtime/core/Log.h"
#include "runtime/lang/String.h"
#include "runtime/thread/RunToken.h"
#include "runtime/thread/SendWaitRegion.h"

using Player = javax_microedition_media_Player;
using namespace melodrome;

namespace {

// Hands out ids from 0 up. The file number is one higher, so the first player has id 0 and a file
// named "sound1".
std::atomic<int32_t> gPlayersMade{0};
std::atomic<bool> gLookedUp{false};
std::atomic<bool> gReportedMissing{false};

// The server's window, or null. The first lookup of the run waits a while
// for a server that is still starting.
HWND serverWindow() {
  HWND window = FindWindowW(kServerWindowName, kServerWindowName);
  // The exchange lets a single caller do the waiting; a thread that finds the flag already set
  // goes on at once with the null window.
  if (!window && !gLookedUp.exchange(true)) {
    SafeRegion region;  // no runtime object is touched while it waits
    // The steady clock keeps the limit right even when the system time is changed during the wait.
    const auto until =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(MediaServerPlayer::kServerWaitMs);
    while (!window && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      window = FindWindowW(kServerWindowName, kServerWindowName);
    }
  }
  // Set also when the first try found the window, so a window that disappears later costs no wait.
  gLookedUp = true;
  if (!window && !gReportedMissing.exchange(true))
    Log::print("MediaServerPlayer: no media server window \"VantoMelodrome\"; "
               "its sounds stay silent and every command reads 0");
  return window;
}

// The reply as the server's 32-bit result.
int32_t replyOf(LRESULT reply) { return static_cast<int32_t>(static_cast<uint32_t>(reply)); }

// The reply is waited for outside the run token, so that a slow server holds
// no other runtime thread, input or collection; a window procedure of this
// thread that the wait runs takes the token back. What is sent lives in
// native memory (the block is a copy on this thread's stack).
int32_t send(UINT message, WPARAM wParam, LPARAM lParam) {
  HWND window = serverWindow();
  if (!window) return 0;
  LRESULT reply;
  {
    SendWaitRegion region;
    reply = SendMessageW(window, message, wParam, lParam);
  }
  return replyOf(reply);
}

}  // namespace

int32_t MediaServerPlayer::playersMade() { return gPlayersMade.load(); }

void MediaServerPlayer::forgetServerLookup() {
  gLookedUp = false;
  gReportedMissing = false;
}

const char* MediaServerPlayer::extensionOf(const char* type) {
  static constexpr struct {
    const char* subtype;
    const char* extension;
  } kExtensions[] = {{"x-wav", "wav"}, {"midi", "mid"}, {"amr", "amr"}, {"mpeg", "mp3"}, {"aac", "aac"}};
  // The text after the first slash is compared whole, ignoring case: "audio/X-WAV" gives "wav" and
  // a bare "midi" gives "mid". A null type or an unlisted subtype gives the literal text "NULL",
  // which then serves as the extension in the file name.
  if (!type) return "NULL";
  const char* slash = std::strchr(type, '/');
  const char* subtype = slash ? slash + 1 : type;
  for (const auto& e : kExtensions)
    if (strcasecmp(subtype, e.subtype) == 0) return e.extension;
  return "NULL";
}

void MediaServerPlayer::init(const uint8_t* bytes, int32_t length, const char* type) {
  Object::init();
  state = UNREALIZED;
  // The order of the steps matters from here on: id and extension make up the path, widePath is
  // copied from it, and the file is written before the open command, since the server can only
  // open what is already there.
  playerId = gPlayersMade.fetch_add(1);
  std::snprintf(contentType, sizeof contentType, "%s", type ? type : "");
  std::snprintf(extension, sizeof extension, "%s", extensionOf(type));
  const std::string file = media::sound_files::devicePath(playerId + 1, extension);
  // The longest name, "\temp\sound2147483647.NULL", has 26 characters and so fits into path.
  std::snprintf(path, sizeof path, "%s", file.c_str());
  // One char per unit is a complete conversion here, because the path holds ASCII characters only.
  for (size_t i = 0; i < kPathUnits - 1 && path[i]; ++i) widePath[i] = static_cast<char16_t>(path[i]);
  // A file that cannot be written is left out; the server's open then fails.
  media::sound_files::write(path, bytes, length > 0 ? static_cast<size_t>(length) : 0);
  copyData(MSG_OPEN, 0, 1);
}

void MediaServerPlayer::finalize() { close(); }

void* MediaServerPlayer::getInterface(int32_t interfaceId) {
  switch (interfaceId) {
    case cid::javax_microedition_media_Controllable:
    case cid::javax_microedition_media_Player:
      // The cast moves the pointer to the base subobject. A void* carries no type, so the caller
      // has to get the address of exactly the view it asked for.
      return static_cast<Player*>(this);
    case cid::javax_microedition_media_control_VolumeControl:
      return static_cast<javax_microedition_media_control_VolumeControl*>(this);
    default:
      return Object::getInterface(interfaceId);
  }
}

// For the volume command wParam carries the value; the other callers put the player's id there.
int32_t MediaServerPlayer::command(int32_t code, WPARAM wParam) {
  return send(WM_USER, wParam, code);
}

// The block carries the path, and the player's id goes into wParam. dwData is 1 from init and
// setMediaTime, while setLoopCount passes its count there.
int32_t MediaServerPlayer::copyData(int32_t code, int32_t argument, ULONG_PTR dwData) {
  MediaServerCopyData block{};
  block.command = code;
  block.argument = argument;
  std::memcpy(block.path, widePath, sizeof block.path);
  // Both structures live in this stack frame, so the message has to be sent synchronously; a
  // posted one would leave its pointers dangling.
  COPYDATASTRUCT data{dwData, sizeof block, &block};
  return send(WM_COPYDATA, static_cast<WPARAM>(playerId), reinterpret_cast<LPARAM>(&data));
}

// ---- Player -------------------------------------------------------------------------

Object* MediaServerPlayer::getControl(String* name) {
  return media::nameMatches(name, "VolumeControl") ? this : nullptr;
}

// Changes only the local word and sends nothing, whatever the state was before.
void MediaServerPlayer::realize() { state = REALIZED; }

void MediaServerPlayer::prefetch() {
  // A started, stopped or paused player passes through REALIZED again on its way to PREFETCHED.
  if (state != REALIZED) realize();
  state = PREFETCHED;
}

void MediaServerPlayer::start() {
  // A start while STARTED takes this path too and sends the play command again. After a negative
  // answer the player stays PREFETCHED.
  if (state != PREFETCHED) prefetch();
  if (command(MSG_PLAY, static_cast<WPARAM>(playerId)) < 0) {
    std::printf("ERROR - Could not send play to server window.\n");
    return;
  }
  state = STARTED;
}

void MediaServerPlayer::stop() {
  // A player already STOPPED or PAUSED is left alone, so a second call sends nothing.
  if (state != PREFETCHED && state != STARTED) return;
  if (command(MSG_STOP, static_cast<WPARAM>(playerId)) < 0) {
    std::printf("ERROR - Could not send MSG_STOP to server window.\n");
    return;
  }
  state = STOPPED;
}

void MediaServerPlayer::pause() {
  if (state != PREFETCHED && state != STARTED) return;
  if (command(MSG_PAUSE, static_cast<WPARAM>(playerId)) < 0) {
    std::printf("ERROR - Could not send MSG_PAUSE to server window.\n");
    return;
  }
  state = PAUSED;
}

void MediaServerPlayer::close() {
  // The server is told before the file is deleted. After a negative answer the file, path and
  // state are kept, so a later close can try again. After success the emptied path keeps a
  // repeated close, such as the one from finalize, from deleting anything.
  if (command(MSG_CLOSE, static_cast<WPARAM>(playerId)) < 0) {
    std::printf("ERROR - Could not send MSG_CLOSE to server window.\n");
    return;
  }
  if (path[0]) media::sound_files::remove(path);
  std::memset(path, 0, sizeof path);
  std::memset(widePath, 0, sizeof widePath);
  state = CLOSED;
}

int64_t MediaServerPlayer::setMediaTime(int64_t now) {
  if (state < REALIZED) return -1;
  // Only the low 32 bits of the time travel, so 4294967297 would arrive as 1. The result is the
  // server's answer, not the time asked for.
  const int32_t reply =
      copyData(MSG_SETPOSITION, static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(now))), 1);
  if (reply < 0) std::printf("ERROR - Could not send MSG_SETPOSITION to server window.\n");
  return reply;
}

int64_t MediaServerPlayer::getMediaTime() {
  if (state < REALIZED) return 0;
  const int32_t reply = command(MSG_GETPOSITION, static_cast<WPARAM>(playerId));
  if (reply >= 0) return reply;
  std::printf("ERROR - Could not get media stream position.\n");
  return -1;
}

int32_t MediaServerPlayer::getState() {
  const int32_t reply = command(MSG_GETSTATE, static_cast<WPARAM>(playerId));
  if (reply >= 0) return reply;
  std::printf("ERROR - Could not get media state.\n");
  return 0;
}

int64_t MediaServerPlayer::getDuration() {
  // The server's own state decides here, not the local word, so a duration takes two messages.
  // Without a window the state reads 0 and the second is not sent.
  if (getState() <= 199) return 0;
  const int32_t reply = command(MSG_GETDURATION, static_cast<WPARAM>(playerId));
  if (reply >= 0) return reply;
  std::printf("ERROR - Could not get media duration.\n");
  return 0;
}

String* MediaServerPlayer::getContentType() { return String::fromCString(contentType); }

void MediaServerPlayer::setLoopCount(int32_t count) {
  // Negative counts become 100000. 0 and 1 send nothing and leave the state alone; any other count
  // puts the local state back to REALIZED, so the next start goes through prefetch.
  if (count < 0) count = 100000;
  if (count == 0 || count == 1) return;
  realize();
  if (copyData(MSG_SETLOOPCOUNT, 0, static_cast<ULONG_PTR>(count)) < 0) {
    std::printf("ERROR - Could not send MSG_SETPOSITION to server window.\n");
    return;
  }
  std::printf("loopcount sent, %d\n", count);
}

// ---- VolumeControl --------------------------------------------------------------------

int32_t MediaServerPlayer::getLevel() {
  if (state < REALIZED) return 0;
  const int32_t reply = command(MSG_GETVOLUME, static_cast<WPARAM>(playerId));
  if (reply >= 0) return reply / 100;
  std::printf("ERROR - Could not getLevel().\n");
  return 0;
}

bool MediaServerPlayer::isMuted() { return state >= REALIZED && getLevel() == -100; }

int32_t MediaServerPlayer::setLevel(int32_t newLevel) {
  if (state < REALIZED) return -1;
  const int32_t before = level;
  // Stored before the answer is known; setMute(false) later sends this value again.
  level = newLevel;
  if (command(MSG_SETVOLUME, static_cast<WPARAM>(static_cast<intptr_t>(newLevel))) >= 0) return before;
  std::printf("ERROR - Could not set volume level.\n");
  return 0;
}

void MediaServerPlayer::setMute(bool mute) {
  if (state < REALIZED) return;
  // Muting leaves level untouched, so unmuting can restore it. The way through intptr_t extends
  // the sign, which keeps -10000 negative for a receiver that reads wParam as signed.
  const intptr_t value = mute ? -10000 : level;
  if (command(MSG_SETVOLUME, static_cast<WPARAM>(value)) < 0)
    std::printf("ERROR - Could not set volume level.\n");
}
