// Game time: the one clock of the engine.
//
// Each frame has an unscaled length (capped at 1/3 s, so a hitch cannot
// teleport anything through a level) and a scaled length (unscaled × time
// scale). A time-scale write applies from the next frame on. Waits and tweens
// measure themselves against `clock()`, the exact sum of scaled frame times,
// so a 0.2 s wait at 1/60 s ends after exactly 12 frames.
//
// Durations the game passes as 32-bit floats are read as the decimal the
// designer wrote (0.2f is 0.2, not 0.200000003), see `exact()`.
//
// The clock belongs to the thread: an engine runs on one thread, and engines
// on other threads (the solver's workers) keep clocks of their own.
#pragma once

#include <cstdint>

namespace dc {

class Trace;

class Time {
 public:
  static constexpr double kMaxFrame = 1.0 / 3.0;
  static constexpr double kTolerance = 1e-9;

  // --- for the game
  static float deltaTime() { return float(scaledDelta_); }
  static float time() { return float(clock_); }
  static float timeScale() { return timeScale_; }
  static void setTimeScale(float scale);
  static float fixedDeltaTime() { return fixedDelta_; }
  static void setFixedDeltaTime(float step);
  static int64_t frameCount() { return frame_; }

  // --- exact values for the engine's timers
  static double clock() { return clock_; }
  static double unscaledClock() { return unscaledClock_; }
  static double scaledDelta() { return scaledDelta_; }
  static double unscaledDelta() { return unscaledDelta_; }
  static double fixedDeltaExact() { return exact(fixedDelta_); }
  // The shortest decimal (7 significant digits) that reads back as `seconds`.
  static double exact(float seconds);

  // --- for the frame loop
  // Back to frame 0, scale 1, step 0.02; the trace gets the time-scale lines.
  static void reset(Trace* trace);
  // Starts a frame of `unscaled` seconds (capped): advances both clocks.
  static void beginFrame(double unscaled);
  // Starts a frame of a paused game: the frame count and the unscaled clock
  // advance, game time does not (its delta is 0) and the time scale is left
  // as it is, so a slow motion under way goes on from where it stood.
  static void beginPausedFrame(double unscaled);

 private:
  static void traceScale();

  static inline thread_local int64_t frame_ = 0;
  static inline thread_local double clock_ = 0;
  static inline thread_local double unscaledClock_ = 0;
  static inline thread_local double scaledDelta_ = 0;
  static inline thread_local double unscaledDelta_ = 0;
  static inline thread_local float timeScale_ = 1;
  static inline thread_local double appliedScale_ = 1;  // the scale of the current frame
  static inline thread_local float fixedDelta_ = 0.02f;
  static inline thread_local Trace* trace_ = nullptr;
};

}  // namespace dc
