// MIDI files through FluidSynth: one synthesizer and player per graph, the
// player timed by the samples rendered (no audio driver), so a song sounds
// the same and lasts the same on every run.
#include <fluidsynth.h>

#include <mutex>
#include <string>

#include "wince/audio.h"
#include "wince/dshow/media.h"
#include "wince/dshow/smf.h"
#include "wince/internal.h"

namespace wince::dshow {
namespace {

using detail::log;
using audio::kOutputRate;

void fluidLog(int level, const char* message, void*) {
  log("fluidsynth: %s%s", level <= FLUID_ERR ? "error: " : "", message);
}

void routeFluidLog() {
  static std::once_flag once;
  std::call_once(once, [] {
    fluid_set_log_function(FLUID_PANIC, fluidLog, nullptr);
    fluid_set_log_function(FLUID_ERR, fluidLog, nullptr);
    fluid_set_log_function(FLUID_WARN, fluidLog, nullptr);
    fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
    fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
  });
}

class MidiStream : public Stream {
 public:
  MidiStream(std::vector<uint8_t> bytes, const SmfInfo& info, std::string name)
      : bytes_(std::move(bytes)), info_(info), name_(std::move(name)) {}
  ~MidiStream() override {
    if (player_) delete_fluid_player(player_);
    if (synth_) delete_fluid_synth(synth_);
    if (settings_) delete_fluid_settings(settings_);
  }

  HRESULT open() {
    settings_ = new_fluid_settings();
    if (!settings_) return E_OUTOFMEMORY;
    fluid_settings_setnum(settings_, "synth.sample-rate", kOutputRate);
    fluid_settings_setstr(settings_, "player.timing-source", "sample");
    fluid_settings_setint(settings_, "synth.lock-memory", 0);
    synth_ = new_fluid_synth(settings_);
    if (!synth_) {
      log("RenderFile: %s: the MIDI synthesizer does not start", name_.c_str());
      return VFW_E_CANNOT_RENDER;
    }
    if (fluid_synth_sfload(synth_, kSoundFont, 1) == FLUID_FAILED) {
      log("RenderFile: %s: the sound font %s does not load", name_.c_str(), kSoundFont);
      return VFW_E_CANNOT_RENDER;
    }
    return restart(0) ? S_OK : VFW_E_CANNOT_RENDER;
  }

  REFERENCE_TIME duration() const override { return info_.duration(); }

  void seek(REFERENCE_TIME time) override { restart(info_.tickAt(time)); }

  void render(int16_t* out, size_t frames) override {
    fluid_synth_write_s16(synth_, static_cast<int>(frames), out, 0, 2, out, 1, 2);
  }

 private:
  // A fresh player from the start of the song, moved on to `tick`; the synth
  // is reset first so that nothing of the old position sounds on.
  bool restart(uint32_t tick) {
    if (player_) delete_fluid_player(player_);
    fluid_synth_system_reset(synth_);
    player_ = new_fluid_player(synth_);
    if (!player_ || fluid_player_add_mem(player_, bytes_.data(), bytes_.size()) != FLUID_OK ||
        fluid_player_play(player_) != FLUID_OK) {
      log("RenderFile: %s: the MIDI player does not start", name_.c_str());
      return false;
    }
    if (tick > 0) {
      // The player reads the song in its first callback and seeks only after
      // that: one block rendered (and dropped) gets it there.
      int16_t scratch[64 * 2];
      fluid_synth_write_s16(synth_, 64, scratch, 0, 2, scratch, 1, 2);
      if (fluid_player_seek(player_, static_cast<int>(tick)) != FLUID_OK)
        log("SetPositions: %s: the MIDI player does not seek to tick %u", name_.c_str(), tick);
    }
    return true;
  }

  std::vector<uint8_t> bytes_;
  SmfInfo info_;
  std::string name_;
  fluid_settings_t* settings_ = nullptr;
  fluid_synth_t* synth_ = nullptr;
  fluid_player_t* player_ = nullptr;
};

}  // namespace

OpenedStream openMidiStream(std::vector<uint8_t> bytes, const char* name) {
  OpenedStream r;
  SmfInfo info;
  std::string error;
  if (!parseSmf(bytes.data(), bytes.size(), info, error)) {
    log("RenderFile: %s: not a playable MIDI file: %s", name, error.c_str());
    r.hr = VFW_E_INVALID_FILE_FORMAT;
    return r;
  }
  routeFluidLog();
  auto stream = std::make_unique<MidiStream>(std::move(bytes), info, name);
  r.hr = stream->open();
  if (r.hr == S_OK) r.stream = std::move(stream);
  return r;
}

}  // namespace wince::dshow
