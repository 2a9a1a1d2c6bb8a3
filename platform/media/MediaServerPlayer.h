// MediaServerPlayer: MIDI and AMR sounds, played by the media server program
// (Melodrome) on behalf of the game.
//
// The constructor writes the sound to "\temp\sound<id + 1>.<ext>" and opens
// it in the server; every operation after that is one synchronous window
// message to the server's window (protocol/MediaServerCopyData.h), looked up by class
// and title before each message. The local state word follows the
// operations; getState asks the server.
//
// A missing server window is no failure: nothing is sent and the reply reads
// 0, which counts as success (logged once per run). The first message of the
// run waits up to kServerWaitMs (real time) for the window, since the server
// is started with the game and may still be starting. The reply is waited for
// in a safe region, so other runtime threads, input and the collector run
// meanwhile. A reply that does not come within the channel's time-out reads 0
// as well, and from then on the server counts as gone: every message answers
// 0 at once until the server answers again (the channel logs both).
//
// The player's messages go to standard output with printf, without the log's
// thread prefix.
//
// Views: Player (102, also answering Controllable, 99) and VolumeControl
// (107). Header class identifier 102.
#pragma once

#include <cstdint>

#include "protocol/MediaServerCopyData.h"
#include "platform/media/javax_microedition_media_Player.h"
#include "runtime/core/Object.h"
#include "wince/window.h"

class MediaServerPlayer : public Object,
                          public javax_microedition_media_Player,
                          public javax_microedition_media_control_VolumeControl {
  KM_CLASS(MediaServerPlayer, cid::javax_microedition_media_Player, Object)
 public:
  static constexpr uint32_t kServerWaitMs = 1000;

  char path[40];                             // "\temp\sound%d.%s"; empty once released
  char16_t widePath[melodrome::kPathUnits];  // the same, UTF-16, NUL-ended
  int32_t state;
  int32_t level;           // the last level given to setLevel
  char contentType[32];    // the type it was made with
  char extension[8];       // from the subtype
  int32_t playerId;

  // Writes the file (a file that cannot be written is skipped) and sends
  // the open command.
  void init(const uint8_t* bytes, int32_t length, const char* type);

  void finalize() override;  // close
  void* getInterface(int32_t interfaceId) override;

  // Controllable and Player.
  Object* getControl(String* name) override;
  ObjectArray* getControls() override { return nullptr; }
  void realize() override;
  void prefetch() override;
  void start() override;
  void stop() override;
  void deallocate() override {}
  void close() override;
  int64_t setMediaTime(int64_t now) override;
  int64_t getMediaTime() override;
  int32_t getState() override;
  int64_t getDuration() override;
  String* getContentType() override;
  void setLoopCount(int32_t count) override;
  // In PREFETCHED or STARTED: the server pauses the sound (state 500).
  void pause();

  // VolumeControl.
  int32_t getLevel() override;
  bool isMuted() override;
  int32_t setLevel(int32_t newLevel) override;
  void setMute(bool mute) override;

  // The file extension for a content type's subtype (after the first '/').
  static const char* extensionOf(const char* type);
  // Players made so far in this run (the next player's id).
  static int32_t playersMade();
  // Tests: the next message is the run's first again (it waits for the
  // window, and a missing window is reported again).
  static void forgetServerLookup();

 private:
  // WM_USER with the command code in lParam; the reply's low 32 bits.
  int32_t command(int32_t code, WPARAM wParam);
  // WM_COPYDATA with the 208-byte block.
  int32_t copyData(int32_t code, int32_t argument, ULONG_PTR dwData);
};
