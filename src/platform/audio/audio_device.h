// What the audio service plays through: a device with one buffer per sound
// and a fixed pool of voices, both made once. The service decides which
// voice plays what; a device only starts, stops and reports.
#pragma once

#include <cstdint>

namespace dc {

struct PcmSound;

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  // A buffer holding `sound`: its number for `start`, or -1 when the device
  // could not take it (that sound stays silent).
  virtual int addBuffer(const PcmSound& sound) = 0;
  virtual void start(int voice, int buffer, float pitch, float gain, bool loop) = 0;
  virtual void stop(int voice) = 0;
  virtual void setGain(int voice, float gain) = 0;
  virtual bool playing(int voice) = 0;
  // Once a frame, with the frame's unscaled seconds: the null device plays
  // its voices out by this clock.
  virtual void advance(double /*seconds*/) {}
  // The device went away while playing (unplugged, the server stopped).
  virtual bool lost() { return false; }
  // Sources started so far: the tests read it to know nothing played.
  int64_t started() const { return started_; }

 protected:
  int64_t started_ = 0;
};

}  // namespace dc
