// The OpenAL functions the audio device calls. On the desktop the library is
// opened the first time a device is asked for, so a process that never plays
// (the headless commands, the tests' null device) neither loads nor binds it
// and its sound backends at start.
#pragma once

#include <AL/al.h>
#include <AL/alc.h>

#include <string>

namespace dc {

struct OpenAlLibrary {
  decltype(&::alcOpenDevice) alcOpenDevice;
  decltype(&::alcCloseDevice) alcCloseDevice;
  decltype(&::alcCreateContext) alcCreateContext;
  decltype(&::alcDestroyContext) alcDestroyContext;
  decltype(&::alcMakeContextCurrent) alcMakeContextCurrent;
  decltype(&::alcGetError) alcGetError;
  decltype(&::alcGetIntegerv) alcGetIntegerv;
  decltype(&::alcGetProcAddress) alcGetProcAddress;
  decltype(&::alGetError) alGetError;
  decltype(&::alGenSources) alGenSources;
  decltype(&::alDeleteSources) alDeleteSources;
  decltype(&::alGenBuffers) alGenBuffers;
  decltype(&::alDeleteBuffers) alDeleteBuffers;
  decltype(&::alBufferData) alBufferData;
  decltype(&::alSourcei) alSourcei;
  decltype(&::alSourcef) alSourcef;
  decltype(&::alGetSourcei) alGetSourcei;
  decltype(&::alSourcePlay) alSourcePlay;
  decltype(&::alSourceStop) alSourceStop;
};

// The functions, loaded once per process; null with the reason in `error`
// when the library or one of them is missing.
const OpenAlLibrary* openAlLibrary(std::string* error);

}  // namespace dc
