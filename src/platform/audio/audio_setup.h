// Hooking the audio service into an engine's scenes.
#pragma once

#include <span>

namespace dc {

class Engine;
struct SoundEntry;

// The service's name (Engine::installs).
inline constexpr const char* kAudioService = "audio";

// Loads `sounds` from the assets' sounds/ folder and gives every scene
// started from now on its part of the audio: the settings read again at its
// start, the device's clock at each frame's end, and its sounds stopped when
// it goes (the panels' jingles finish).
void installAudio(Engine& engine, std::span<const SoundEntry> sounds);

}  // namespace dc
