// DummyPlayer: what the Manager makes for data it cannot play. It takes every
// Player and control operation, moves through the states (each operation
// sets its state from any state) and makes no sound.
//
// Views: Controllable (99) and Player (102) one subobject, VolumeControl
// (107), RateControl (105) and TempoControl (106) one subobject. Header class
// identifier 0.
#pragma once

#include <cstdint>

#include "platform/media/javax_microedition_media_Player.h"
#include "runtime/core/Object.h"

class DummyPlayer : public Object,
                    public javax_microedition_media_Player,
                    public javax_microedition_media_control_VolumeControl,
                    public javax_microedition_media_control_TempoControl {
  KM_CLASS(DummyPlayer, cid::Object, Object)
 public:
  int32_t state;

  void init() {
    Object::init();
    state = UNREALIZED;
  }

  void finalize() override { close(); }
  void* getInterface(int32_t interfaceId) override;

  Object* getControl(String* name) override;
  ObjectArray* getControls() override { return nullptr; }
  void realize() override { state = REALIZED; }
  void prefetch() override { state = PREFETCHED; }
  void start() override { state = STARTED; }
  void stop() override { state = PREFETCHED; }
  void deallocate() override { state = REALIZED; }
  void close() override { state = CLOSED; }
  int64_t setMediaTime(int64_t) override { return -1; }
  int64_t getMediaTime() override { return -1; }
  int32_t getState() override { return state; }
  int64_t getDuration() override { return -1; }
  String* getContentType() override;
  void setLoopCount(int32_t) override {}

  int32_t getLevel() override { return -1; }
  bool isMuted() override { return false; }
  int32_t setLevel(int32_t) override { return 0; }
  void setMute(bool) override {}

  int32_t getMinRate() override { return 0; }
  int32_t getMaxRate() override { return 0; }
  int32_t getRate() override { return 0; }
  int32_t setRate(int32_t) override { return 0; }
  int32_t setTempo(int32_t) override { return -1; }
  int32_t getTempo() override { return -1; }
};
