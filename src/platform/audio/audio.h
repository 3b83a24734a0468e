// The audio service: the engine's one output, made once and kept across
// scenes. It owns the device, a buffer per sound and a fixed pool of voices,
// and decides which voice plays what: a sound over its own voice limit, or
// one that finds every voice busy, takes the voice that has played longest.
//
// Playing allocates nothing: sounds are loaded once (by the game's list of
// names, looked up once into ids) and the trace line is only built while the
// trace is on. Each play is a `sound` line (name, pitch, gain, and `muted`
// when the "Sound" setting is off, in which case no voice starts).
//
// Headless runs keep the null device (null_audio_device.h); the window and the
// phone's page open the real output, and a device that cannot be opened or
// that goes away leaves the game silent, with one log line.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/setting_switch.h"
#include "platform/audio/wav.h"

namespace dc {

class AudioDevice;
class Log;
class Settings;
class Trace;

enum class AudioGroup : uint8_t { effects, music };

struct SoundEntry {
  std::string_view name;  // assets/sounds/<name>.wav
  AudioGroup group = AudioGroup::effects;
  int voiceLimit = 0;  // voices of this sound at once; 0: no limit of its own
  bool loop = false;
  // Plays to its end across a scene change (the panels' jingles).
  bool outlivesScene = false;
  float gain = 1;
};

// A voice started by `play`, to stop it later; it reads as stopped once its
// voice has been given to another sound.
struct Voice {
  int slot = -1;
  uint32_t serial = 0;
};

class Audio {
 public:
  using SoundId = int;
  static constexpr SoundId kNoSound = -1;
  static constexpr int kVoices = 16;

  Audio(Log& log, Trace& trace, Settings& settings);
  ~Audio();
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;

  // Reads each sound from `folder`/<name>.wav, in order (their ids are their
  // places in the list). A missing or bad file is one log line, and that
  // sound plays silent (its `sound` lines still come).
  void loadSounds(const std::filesystem::path& folder, std::span<const SoundEntry> sounds);
  SoundId find(std::string_view name) const;
  // What a HUD button's press plays: the sound named "click", if loaded.
  SoundId buttonClick() const { return buttonClick_; }

  // Plays through `device` from now on (the null device until then).
  void useDevice(std::unique_ptr<AudioDevice> device);
  // Opens the system's output (`name` null: the default) through OpenAL;
  // false, with one log line, when there is none: the game goes on silent.
  bool openOutput(const char* name = nullptr);
  AudioDevice& device() { return *device_; }

  // `owner` is the scene that starts it: its sounds stop when it goes.
  Voice play(SoundId sound, const void* owner, float pitch = 1, float gain = 1);
  void stop(Voice voice);
  bool playing(Voice voice);
  // Every voice `owner` started, except the sounds that outlive scenes.
  void stopOwnedBy(const void* owner);
  // Once a frame: the null device's clock, and a device lost since.
  void update(double unscaledSeconds);
  // The "Sound" setting is read again at the next play.
  void refreshSettings() { soundSwitch_.refresh(); }

  void setMasterGain(float gain);
  void setGroupGain(AudioGroup group, float gain);

 private:
  struct Loaded {
    SoundEntry entry;
    std::string name;  // owns the name the entry views
    PcmSound pcm;      // kept, for a device opened later
    bool ok = false;
  };
  struct Slot {
    SoundId sound = kNoSound;
    const void* owner = nullptr;
    uint32_t serial = 0;
    uint64_t startedAt = 0;  // the play count when it started: the oldest goes first
    float gain = 1;          // its own, before the groups and the master
  };
  int pickVoice(SoundId sound);
  float mixGain(const Loaded& sound, float gain) const;
  void uploadBuffers();
  void applyGains();

  Log& log_;
  Trace& trace_;
  Settings& settings_;
  SettingSwitch soundSwitch_{"Sound"};
  std::unique_ptr<AudioDevice> device_;
  std::vector<Loaded> sounds_;
  std::vector<int> buffers_;  // the device's buffer per sound; -1: silent
  std::array<Slot, kVoices> slots_{};
  SoundId buttonClick_ = kNoSound;
  uint64_t plays_ = 0;
  uint32_t serials_ = 0;
  float master_ = 1;
  std::array<float, 2> groups_{1, 1};
};

}  // namespace dc
