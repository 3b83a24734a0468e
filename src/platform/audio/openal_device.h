// The device that plays: OpenAL (OpenAL Soft on the desktop, emscripten's
// Web Audio one in the phone build). No OpenAL type leaves openal_device.cpp.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_device.h"

namespace dc {

class OpenAlDevice : public AudioDevice {
 public:
  // The named output (null: the system's default) with `voices` sources made
  // now; null, with the reason in `error`, when it cannot be opened.
  static std::unique_ptr<OpenAlDevice> open(const char* name, int voices, std::string* error);
  // A device that mixes into memory only when asked (`render`), with no
  // backend at all: the tests hear what a played sound gives. Desktop only.
  static std::unique_ptr<OpenAlDevice> openLoopback(int sampleRate, int voices, std::string* error);
  ~OpenAlDevice() override;
  OpenAlDevice(const OpenAlDevice&) = delete;
  OpenAlDevice& operator=(const OpenAlDevice&) = delete;

  int addBuffer(const PcmSound& sound) override;
  void start(int voice, int buffer, float pitch, float gain, bool loop) override;
  void stop(int voice) override;
  void setGain(int voice, float gain) override;
  bool playing(int voice) override;
  bool lost() override;

  // Loopback only: mixes `frames` stereo frames into `out` (2 × frames samples).
  void render(int16_t* out, int frames);
  // The device's mixing rate and how often it mixes (the update size the
  // output works in), for the latency a tap's sound has.
  int frequency() const;
  int refresh() const;

 private:
  struct Handles;
  explicit OpenAlDevice(std::unique_ptr<Handles> handles);
  // The context on an opened device (with `attributes`, null for the
  // device's own) and the voices; `what` names the device in an error.
  static std::unique_ptr<OpenAlDevice> withContext(std::unique_ptr<Handles> handles,
                                                   const int* attributes, const char* what,
                                                   int voices, std::string* error);
  bool makeSources(int voices, std::string* error);
  std::unique_ptr<Handles> al_;
};

}  // namespace dc
