/*
 * Turns play requests into voices on one output device. A sound id indexes both the loaded list
 * and the table of device buffers, and a slot per voice records what it plays, for whom and since
 * when. A play passes the setting, the buffer check and the voice choice before the device starts
 * anything. The serial in a slot tells a caller's handle whether the voice is still its own.
 * Loading sounds or changing device rebuilds the buffer table, since its numbers mean something
 * only to the device that gave them.
 */
#include "platform/audio/audio.h"

#include <algorithm>

#include "platform/audio/null_audio_device.h"
#include "platform/audio/openal_device.h"
#include "platform/base/limits.h"
#include "platform/base/log.h"
#include "platform/base/trace.h"
#include "platform/storage/file_read.h"
#include "platform/storage/settings.h"

namespace dc {

Audio::Audio(Log& log, Trace& trace, Settings& settings)
    : log_(log), trace_(trace), settings_(settings), device_(std::make_unique<NullAudioDevice>()) {}

Audio::~Audio() = default;

void Audio::loadSounds(const std::filesystem::path& folder, std::span<const SoundEntry> sounds) {
  // The voices play sounds of the list being replaced.
  for (int i = 0; i < kVoices; ++i) stop({i, slots_[size_t(i)].serial});
  sounds_.clear();
  sounds_.reserve(sounds.size());
  for (const SoundEntry& entry : sounds) {
    // The entry is added before its file is read, so a sound that fails still takes its place and
    // the ids after it don't shift.
    Loaded& sound = sounds_.emplace_back();
    sound.name = std::string(entry.name);
    sound.entry = entry;
    const std::filesystem::path file = folder / (sound.name + ".wav");
    std::string problem;
    const auto bytes = readFileCapped(file, file.string(), limits::kSoundFileBytes, &problem);
    if (!bytes) {
      log_.line("audio: " + problem + "; '" + sound.name + "' plays silent");
      continue;
    }
    const auto* data = reinterpret_cast<const uint8_t*>(bytes->data());
    if (!readWav({data, bytes->size()}, sound.pcm, &problem)) {
      log_.line("audio: " + file.string() + ": " + problem + "; '" + sound.name + "' plays silent");
      sound.pcm = {};
      continue;
    }
    sound.ok = true;
  }
  // The entries view the names the list gave; from now on they view our own.
  for (Loaded& sound : sounds_) sound.entry.name = sound.name;
  buttonClick_ = find("click");
  uploadBuffers();
}

Audio::SoundId Audio::find(std::string_view name) const {
  for (size_t i = 0; i < sounds_.size(); ++i)
    if (sounds_[i].name == name) return SoundId(i);
  return kNoSound;
}

void Audio::useDevice(std::unique_ptr<AudioDevice> device) {
  // No voice is stopped one by one: the old device goes away on the next line. Emptied slots make
  // handles from before the change read as stopped.
  for (Slot& slot : slots_) slot = {};
  device_ = std::move(device);
  uploadBuffers();
}

bool Audio::openOutput(const char* name) {
  std::string problem;
  auto output = OpenAlDevice::open(name, kVoices, &problem);
  if (!output) {
    log_.line("audio: " + problem + "; the game plays silent");
    return false;
  }
  useDevice(std::move(output));
  return true;
}

void Audio::uploadBuffers() {
  // One place per sound, even for those that failed to load, so a sound id can index this table
  // directly. The -1 stays where there is nothing to play.
  buffers_.assign(sounds_.size(), -1);
  for (size_t i = 0; i < sounds_.size(); ++i) {
    if (!sounds_[i].ok) continue;
    buffers_[i] = device_->addBuffer(sounds_[i].pcm);
    if (buffers_[i] < 0)
      log_.line("audio: the device refused '" + sounds_[i].name + "'; it plays silent");
  }
}

// The four gains multiply: master 0.5, group 0.8, entry 0.5 and a play gain of 1 give 0.2. Only
// the master and the group are clamped to 0..1.
float Audio::mixGain(const Loaded& sound, float gain) const {
  return master_ * groups_[size_t(sound.entry.group)] * sound.entry.gain * gain;
}

// Chooses in one pass over the voices. With a limit of 2 and this sound on voices 3 and 7, started
// at plays 10 and 12, voice 3 is returned even if others are free. Below the limit the first free
// voice wins, then the oldest that isn't a loop. The result is -1 when loops hold every voice and
// the sound's own limit isn't reached.
int Audio::pickVoice(SoundId sound) {
  const int limit = sounds_[size_t(sound)].entry.voiceLimit;
  int mine = 0, oldestMine = -1, free = -1, oldest = -1;
  for (int i = 0; i < kVoices; ++i) {
    Slot& slot = slots_[size_t(i)];
    // Nothing reports the end of a sound, so finished voices are found and emptied here, when a
    // voice is next needed.
    if (slot.sound != kNoSound && !device_->playing(i)) slot = {};
    if (slot.sound == kNoSound) {
      if (free < 0) free = i;
      continue;
    }
    if (slot.sound == sound) {
      ++mine;
      if (oldestMine < 0 || slot.startedAt < slots_[size_t(oldestMine)].startedAt) oldestMine = i;
    }
    // A loop is never taken for another sound: it would fall silent for good.
    if (!sounds_[size_t(slot.sound)].entry.loop &&
        (oldest < 0 || slot.startedAt < slots_[size_t(oldest)].startedAt))
      oldest = i;
  }
  if (limit > 0 && mine >= limit) return oldestMine;
  return free >= 0 ? free : oldest;
}

Voice Audio::play(SoundId sound, const void* owner, float pitch, float gain) {
  if (sound < 0 || size_t(sound) >= sounds_.size()) return {};
  const Loaded& loaded = sounds_[size_t(sound)];
  const bool on = soundSwitch_.on(settings_, log_);
  const float mixed = mixGain(loaded, gain);
  // Traced before the checks that may end the play, so a muted or silent sound still leaves its
  // line.
  if (trace_.enabled()) {
    Trace::Line line = trace_.line("sound");
    line.str("name", loaded.name).num("pitch", pitch).num("gain", mixed);
    if (!on) line.boolean("muted", true);
  }
  const int buffer = buffers_[size_t(sound)];
  if (!on || buffer < 0) return {};
  const int voice = pickVoice(sound);
  if (voice < 0) return {};
  device_->stop(voice);
  Slot& slot = slots_[size_t(voice)];
  // The new serial cuts off the handle of whatever the voice played before: its owner can no
  // longer stop this sound by mistake. The gain is kept unmixed so that applyGains can mix it
  // again.
  slot = {sound, owner, ++serials_, ++plays_, gain};
  device_->start(voice, buffer, pitch, mixed, loaded.entry.loop);
  return {voice, slot.serial};
}

bool Audio::playing(Voice voice) {
  if (voice.slot < 0 || voice.slot >= kVoices) return false;
  const Slot& slot = slots_[size_t(voice.slot)];
  // The slot may still name a sound that has run out, so the device has the last word.
  return slot.serial == voice.serial && slot.sound != kNoSound && device_->playing(voice.slot);
}

void Audio::stop(Voice voice) {
  if (voice.slot < 0 || voice.slot >= kVoices) return;
  Slot& slot = slots_[size_t(voice.slot)];
  if (slot.serial != voice.serial || slot.sound == kNoSound) return;
  device_->stop(voice.slot);
  slot = {};
}

void Audio::stopOwnedBy(const void* owner) {
  for (int i = 0; i < kVoices; ++i) {
    Slot& slot = slots_[size_t(i)];
    if (slot.sound == kNoSound || slot.owner != owner) continue;
    if (sounds_[size_t(slot.sound)].entry.outlivesScene) {
      // With no owner, it can't be stopped by a later scene that happens to be allocated at the
      // same address.
      slot.owner = nullptr;  // its scene is gone; it finishes on its own
      continue;
    }
    device_->stop(i);
    slot = {};
  }
}

void Audio::update(double unscaledSeconds) {
  device_->advance(unscaledSeconds);
  if (device_->lost()) {
    log_.line("audio: the output device was lost; the game plays silent");
    // The null device never reports itself lost, so this happens once per loss. The slots are
    // emptied, so loops that were playing don't resume.
    useDevice(std::make_unique<NullAudioDevice>());
  }
}

void Audio::setMasterGain(float gain) {
  master_ = std::clamp(gain, 0.0f, 1.0f);
  applyGains();
}

void Audio::setGroupGain(AudioGroup group, float gain) {
  groups_[size_t(group)] = std::clamp(gain, 0.0f, 1.0f);
  applyGains();
}

// Reaches the voices already playing; later plays mix the new gains in by themselves.
void Audio::applyGains() {
  for (int i = 0; i < kVoices; ++i) {
    const Slot& slot = slots_[size_t(i)];
    if (slot.sound != kNoSound)
      device_->setGain(i, mixGain(sounds_[size_t(slot.sound)], slot.gain));
  }
}

}  // namespace dc
