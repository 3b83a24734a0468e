/*
 * Plays sounds through OpenAL, with one source per voice and one buffer per sound. Both ways of
 * opening, the real output and the loopback, get a device first and then meet in withContext,
 * which adds the context and the sources. Voice and buffer numbers are indexes into the vectors in
 * Handles, not OpenAL's own names. Calls on sources and buffers act on the current context, which
 * withContext sets and the destructor sets again. Errors are read from OpenAL's stored error
 * state, so it is emptied before a call whose outcome matters.
 */
#include "platform/audio/openal_device.h"

#include <AL/al.h>
#include <AL/alc.h>
#ifndef __EMSCRIPTEN__
#include <AL/alext.h>
#endif

#include "platform/audio/openal_library.h"
#include "platform/audio/wav.h"

namespace dc {

// This struct has no destructor of its own. Until an OpenAlDevice holds it, whoever fails must
// close the device and context by hand.
struct OpenAlDevice::Handles {
  const OpenAlLibrary* al = nullptr;
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  std::vector<ALuint> buffers;
  std::vector<ALuint> sources;
  bool loopback = false;
#ifndef __EMSCRIPTEN__
  LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
#endif
};

namespace {

// Formats the code in hex, the way OpenAL's headers list them: 40964 becomes 0xA004. Reading the
// error also clears it, so this must run before other ALC calls on the device.
std::string alcError(const OpenAlLibrary& al, ALCdevice* device, const char* what) {
  const ALCenum code = al.alcGetError(device);
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%X", unsigned(code));
  return std::string(what) + " (ALC error " + hex + ")";
}

}  // namespace

OpenAlDevice::OpenAlDevice(std::unique_ptr<Handles> handles) : al_(std::move(handles)) {}

OpenAlDevice::~OpenAlDevice() {
  if (!al_) return;
  if (al_->context) {
    // Another device may have made its own context current since, and the deletes below would then
    // hit that one.
    al_->al->alcMakeContextCurrent(al_->context);
    for (ALuint source : al_->sources) al_->al->alSourceStop(source);
    // Sources go before buffers, because OpenAL refuses to delete a buffer still attached to a
    // source.
    if (!al_->sources.empty())
      al_->al->alDeleteSources(ALsizei(al_->sources.size()), al_->sources.data());
    if (!al_->buffers.empty())
      al_->al->alDeleteBuffers(ALsizei(al_->buffers.size()), al_->buffers.data());
    // A context has to be released as the current one before it is destroyed, and the device can
    // close only once its context is gone.
    al_->al->alcMakeContextCurrent(nullptr);
    al_->al->alcDestroyContext(al_->context);
  }
  if (al_->device) al_->al->alcCloseDevice(al_->device);
}

std::unique_ptr<OpenAlDevice> OpenAlDevice::open(const char* name, int voices, std::string* error) {
  auto handles = std::make_unique<Handles>();
  handles->al = openAlLibrary(error);
  if (!handles->al) return nullptr;
  handles->device = handles->al->alcOpenDevice(name);
  if (!handles->device) {
    // There is no device to ask, so the error is read with a null one.
    if (error) *error = alcError(*handles->al, nullptr, "no audio device could be opened");
    return nullptr;
  }
  return withContext(std::move(handles), nullptr, "the audio device", voices, error);
}

// Takes over the opened device: on failure it is closed here, and the caller has nothing left to
// release.
std::unique_ptr<OpenAlDevice> OpenAlDevice::withContext(std::unique_ptr<Handles> handles,
                                                        const int* attributes, const char* what,
                                                        int voices, std::string* error) {
  const OpenAlLibrary& al = *handles->al;
  handles->context = al.alcCreateContext(handles->device, attributes);
  if (!handles->context || !al.alcMakeContextCurrent(handles->context)) {
    // The message is built before the cleanup, which needs the device and could change its error.
    if (error)
      *error = alcError(al, handles->device, (std::string(what) + " gave no context").c_str());
    if (handles->context) al.alcDestroyContext(handles->context);
    al.alcCloseDevice(handles->device);
    return nullptr;
  }
  // From here the destructor cleans up, so a failure in makeSources only has to return null.
  std::unique_ptr<OpenAlDevice> device(new OpenAlDevice(std::move(handles)));
  if (!device->makeSources(voices, error)) return nullptr;
  return device;
}

std::unique_ptr<OpenAlDevice> OpenAlDevice::openLoopback(int sampleRate, int voices,
                                                         std::string* error) {
#ifdef __EMSCRIPTEN__
  (void)sampleRate;
  (void)voices;
  if (error) *error = "no loopback device in the browser";
  return nullptr;
#else
  const OpenAlLibrary* al = openAlLibrary(error);
  if (!al) return nullptr;
  // Loopback is an extension of OpenAL Soft, so its functions are looked up by name at run time.
  // This comes before anything is opened, and leaving early has nothing to close.
  auto openLoop = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
      al->alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(
      al->alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  if (!openLoop || !render) {
    if (error) *error = "this OpenAL has no loopback device";
    return nullptr;
  }
  auto handles = std::make_unique<Handles>();
  handles->al = al;
  handles->loopback = true;
  handles->renderSamples = render;
  handles->device = openLoop(nullptr);
  if (!handles->device) {
    if (error) *error = alcError(*al, nullptr, "the loopback device could not be opened");
    return nullptr;
  }
  // Pairs of key and value, ended by a 0. Stereo and 16-bit samples must agree with the int16_t
  // buffer that render fills: 100 frames write 200 samples.
  const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                               ALC_STEREO_SOFT,
                               ALC_FORMAT_TYPE_SOFT,
                               ALC_SHORT_SOFT,
                               ALC_FREQUENCY,
                               sampleRate,
                               0};
  return withContext(std::move(handles), attributes, "the loopback device", voices, error);
#endif
}

bool OpenAlDevice::makeSources(int voices, std::string* error) {
  // Drops any error left by an earlier call, which the check below would otherwise blame on
  // alGenSources.
  al_->al->alGetError();
  al_->sources.resize(size_t(voices));
  al_->al->alGenSources(ALsizei(voices), al_->sources.data());
  if (al_->al->alGetError() != AL_NO_ERROR) {
    // The names were never made, so the destructor must not find them and try to delete them.
    al_->sources.clear();
    if (error) *error = "the audio device has no room for " + std::to_string(voices) + " voices";
    return false;
  }
  return true;
}

int OpenAlDevice::addBuffer(const PcmSound& sound) {
  al_->al->alGetError();
  ALuint buffer = 0;
  al_->al->alGenBuffers(1, &buffer);
  if (al_->al->alGetError() != AL_NO_ERROR) return -1;
  // OpenAL wants the size in bytes: 1000 mono samples are passed as 2000.
  al_->al->alBufferData(buffer, AL_FORMAT_MONO16, sound.samples.data(),
                        ALsizei(sound.samples.size() * sizeof(int16_t)), ALsizei(sound.sampleRate));
  if (al_->al->alGetError() != AL_NO_ERROR) {
    // The buffer exists but holds no sound. It isn't in the vector yet, so nothing else would
    // delete it.
    al_->al->alDeleteBuffers(1, &buffer);
    return -1;
  }
  // Only buffers that were filled are added, and none is removed before the destructor, so a
  // number given out stays good as long as the device.
  al_->buffers.push_back(buffer);
  return int(al_->buffers.size()) - 1;
}

void OpenAlDevice::start(int voice, int buffer, float pitch, float gain, bool loop) {
  if (voice < 0 || size_t(voice) >= al_->sources.size() || buffer < 0 ||
      size_t(buffer) >= al_->buffers.size())
    return;
  const ALuint source = al_->sources[size_t(voice)];
  // OpenAL rejects a new buffer on a source that is playing, so the source is stopped first.
  al_->al->alSourceStop(source);
  al_->al->alSourcei(source, AL_BUFFER, ALint(al_->buffers[size_t(buffer)]));
  al_->al->alSourcef(source, AL_PITCH, pitch);
  al_->al->alSourcef(source, AL_GAIN, gain);
  al_->al->alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
  // The game's sounds are heard where the player is, not placed in the world.
  al_->al->alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
  al_->al->alSourcePlay(source);
  ++started_;
}

void OpenAlDevice::stop(int voice) {
  if (voice >= 0 && size_t(voice) < al_->sources.size())
    al_->al->alSourceStop(al_->sources[size_t(voice)]);
}

void OpenAlDevice::setGain(int voice, float gain) {
  if (voice >= 0 && size_t(voice) < al_->sources.size())
    al_->al->alSourcef(al_->sources[size_t(voice)], AL_GAIN, gain);
}

bool OpenAlDevice::playing(int voice) {
  if (voice < 0 || size_t(voice) >= al_->sources.size()) return false;
  ALint state = AL_STOPPED;
  al_->al->alGetSourcei(al_->sources[size_t(voice)], AL_SOURCE_STATE, &state);
  return state == AL_PLAYING;
}

bool OpenAlDevice::lost() {
#ifdef ALC_CONNECTED
  if (al_->loopback) return false;
  // Starts as connected, so a query that writes nothing isn't taken for a lost device.
  ALCint connected = 1;
  al_->al->alcGetIntegerv(al_->device, ALC_CONNECTED, 1, &connected);
  return connected == 0;
#else
  return false;
#endif
}

void OpenAlDevice::render(int16_t* out, int frames) {
#ifndef __EMSCRIPTEN__
  // On a device opened with open() this does nothing and leaves `out` as it was.
  if (al_->loopback) al_->renderSamples(al_->device, out, frames);
#else
  (void)out;
  (void)frames;
#endif
}

int OpenAlDevice::frequency() const {
  ALCint value = 0;
  al_->al->alcGetIntegerv(al_->device, ALC_FREQUENCY, 1, &value);
  return value;
}

// Like frequency, gives 0 if the query writes no value.
int OpenAlDevice::refresh() const {
  ALCint value = 0;
  al_->al->alcGetIntegerv(al_->device, ALC_REFRESH, 1, &value);
  return value;
}

}  // namespace dc
