// The player interfaces of the media framework, as views: each is a C++ base
// class whose operations come in slot order, and a player answers
// getInterface(identifier) with the address of the base-class subobject.
//
// The Player view begins with the two Controllable slots, so one subobject
// serves both identifiers (99 and 102); the TempoControl view begins with the
// four RateControl slots and serves 105 and 106 the same way.
//
// getControl does not answer a view: it answers the player object itself (or
// null), and the caller asks getInterface with the control's identifier
// (107 for the volume).
//
// Times are 64-bit microseconds, rates thousandths of a percent (100000 is
// normal speed), volume levels 0-100. There are no listeners and no time
// bases.
#pragma once

#include <cstdint>

#include "runtime/core/ClassIds.h"

class Object;
class ObjectArray;
class String;

// 99: slots 0 getControl, 1 getControls.
class javax_microedition_media_Controllable {
 public:
  static constexpr uint16_t kClassId = cid::javax_microedition_media_Controllable;
  virtual Object* getControl(String* name) = 0;
  virtual ObjectArray* getControls() = 0;
};

// 102: slots 0-13.
class javax_microedition_media_Player : public javax_microedition_media_Controllable {
 public:
  static constexpr uint16_t kClassId = cid::javax_microedition_media_Player;

  // The states (getState). 500 and 600 are the media-server player's only.
  static constexpr int32_t CLOSED = 0;
  static constexpr int32_t UNREALIZED = 100;
  static constexpr int32_t REALIZED = 200;
  static constexpr int32_t PREFETCHED = 300;
  static constexpr int32_t STARTED = 400;
  static constexpr int32_t PAUSED = 500;
  static constexpr int32_t STOPPED = 600;

  virtual void realize() = 0;
  virtual void prefetch() = 0;
  virtual void start() = 0;
  virtual void stop() = 0;
  virtual void deallocate() = 0;
  virtual void close() = 0;
  virtual int64_t setMediaTime(int64_t now) = 0;
  virtual int64_t getMediaTime() = 0;
  virtual int32_t getState() = 0;
  virtual int64_t getDuration() = 0;
  virtual String* getContentType() = 0;
  virtual void setLoopCount(int32_t count) = 0;
};

// 107: slots 0-3.
class javax_microedition_media_control_VolumeControl {
 public:
  static constexpr uint16_t kClassId = cid::javax_microedition_media_control_VolumeControl;
  virtual int32_t getLevel() = 0;
  virtual bool isMuted() = 0;
  virtual int32_t setLevel(int32_t level) = 0;
  virtual void setMute(bool mute) = 0;
};

// 105: slots 0-3.
class javax_microedition_media_control_RateControl {
 public:
  static constexpr uint16_t kClassId = cid::javax_microedition_media_control_RateControl;
  virtual int32_t getMinRate() = 0;
  virtual int32_t getMaxRate() = 0;
  virtual int32_t getRate() = 0;
  virtual int32_t setRate(int32_t rate) = 0;
};

// 106: slots 0-3 as RateControl, 4 setTempo, 5 getTempo.
class javax_microedition_media_control_TempoControl
    : public javax_microedition_media_control_RateControl {
 public:
  static constexpr uint16_t kClassId = cid::javax_microedition_media_control_TempoControl;
  virtual int32_t setTempo(int32_t tempo) = 0;
  virtual int32_t getTempo() = 0;
};

namespace media {

// The control-name test of getControl (and of the Manager's content types):
// true when `name` equals the beginning of `listed`, ignoring case (so the
// empty name passes every test). False for a null or freed name.
bool nameMatches(String* name, const char* listed);

// getControl of the players with every control (WAV, Ogg, dummy): the name
// passes the test against "VolumeControl", "RateControl" or "TempoControl".
bool namesVolumeRateOrTempo(String* name);

// getInterface of the players with every control: the Controllable, Player,
// RateControl, TempoControl and VolumeControl views of `player`; null for any
// other identifier.
template <class P>
void* viewOf(P* player, int32_t interfaceId) {
  auto* view = static_cast<javax_microedition_media_Player*>(player);
  auto* tempo = static_cast<javax_microedition_media_control_TempoControl*>(player);
  switch (interfaceId) {
    case cid::javax_microedition_media_Controllable:
      return static_cast<javax_microedition_media_Controllable*>(view);
    case cid::javax_microedition_media_Player:
      return view;
    case cid::javax_microedition_media_control_RateControl:
      return static_cast<javax_microedition_media_control_RateControl*>(tempo);
    case cid::javax_microedition_media_control_TempoControl:
      return tempo;
    case cid::javax_microedition_media_control_VolumeControl:
      return static_cast<javax_microedition_media_control_VolumeControl*>(player);
    default:
      return nullptr;
  }
}

// The Player view of a player object (null for null, a freed object or an
// object without one).
javax_microedition_media_Player* playerView(Object* player);

}  // namespace media
