// Tweens: values of scene objects driven over scaled game time.
//
// [SECTION] TweenId    — a small value handle; all zeros is none
// [SECTION] TweenSetup — the chainable options of a tween just started
// [SECTION] TweenManager — one per scene: starting, killing, the frame update
//
// Timing. A tween counts from the frame in which it is started and advances by
// each later frame's scaled time: its elapsed time is Time::clock() minus the
// clock when it started minus its delay, compared with Time::kTolerance, and
// float durations are read through Time::exact(). So a 1 s tween at 1/60 s
// ends on exactly the 60th frame after the one it started in (the 200th at
// time scale 0.3). Start values are read at the tween's first update after its
// delay. At the end the value is exactly the end value, then onComplete runs
// once; a zero (or negative) duration lands on the end at the first update.
//
// Order. Tweens update in the order they were started, so when two drive the
// same value the later one wins. Shakes are the exception: a shake adds its
// offset to the position after every other tween of the update has written
// it (its callbacks run then too), so it composes with a move of the same
// object and with other shakes instead of holding the position it began at.
// A tween started from a callback during the update runs from the next update
// on.
//
// Lifetime. `kill` and `killAll` stop tweens where they are, without
// onComplete; a killed shake takes its offset with it. A tween whose object
// is destroyed stops without touching it and without completing. A tween
// asked for with a non-finite end value (or on a destroyed object) is not
// started: its setup is empty and its id never active, so no NaN ever
// reaches a transform.
//
// The update allocates nothing: tweens live in reusable slots whose addresses
// never move, so a callback may start or kill tweens while the update runs.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/base/inline_function.h"
#include "platform/base/math.h"
#include "platform/base/random.h"
#include "platform/core/ref.h"
#include "platform/time/ease.h"

namespace dc {

class GameObject;
class TweenManager;

// [SECTION] TweenId
// Slot index and generation: a finished tween's id reads inactive forever,
// even once its slot holds a newer tween.
struct TweenId {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0: no tween
  explicit operator bool() const { return generation != 0; }
  bool operator==(const TweenId&) const = default;
};

// Callbacks live in the tween's slot: starting a tween in play does not
// allocate.
using TweenCallback = InlineFunction<void()>;
using TweenGetter = InlineFunction<float()>;
using TweenSetter = InlineFunction<void(float)>;

// [SECTION] TweenSetup
// Returned by every start call; each option applies to that tween while it is
// still running (on a finished or refused tween it does nothing).
class TweenSetup {
 public:
  TweenSetup() = default;
  TweenSetup(TweenManager& manager, TweenId id) : manager_(&manager), id_(id) {}

  TweenSetup& ease(Ease ease);
  // Seconds of scaled time before the tween begins (negative reads as 0).
  TweenSetup& delay(float seconds);
  // Runs once when the tween reaches its end (not when killed or when its
  // object is destroyed).
  TweenSetup& onComplete(TweenCallback fn);
  // Runs after every update that writes the value, the last one included.
  TweenSetup& onUpdate(TweenCallback fn);
  // Rounds the written values to whole units (rotations ignore it).
  TweenSetup& snapping(bool on);

  TweenId id() const { return id_; }
  operator TweenId() const { return id_; }

 private:
  TweenManager* manager_ = nullptr;
  TweenId id_;
};

// [SECTION] TweenManager
class TweenManager {
 public:
  TweenManager();
  ~TweenManager();
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  // --- starting (every tween targets `object`; kill and destroy apply to it)
  // World position.
  TweenSetup move(GameObject& object, Vec3 end, float duration);
  // Local position.
  TweenSetup localMove(GameObject& object, Vec3 end, float duration);
  // One axis of the world position (0 x, 1 y, 2 z); the others are left to
  // whatever else moves them. An axis outside 0..2 starts nothing.
  TweenSetup moveAxis(GameObject& object, int axis, float end, float duration);
  // Local scale, to `end` on all three axes, or per axis.
  TweenSetup scale(GameObject& object, float end, float duration);
  TweenSetup scale(GameObject& object, Vec3 end, float duration);
  // Jumps to `end` (world or local position): the straight way there, eased,
  // plus `numJumps` (at least 1) parabolic hops of height `power` above it.
  TweenSetup jump(GameObject& object, Vec3 end, float power, int numJumps, float duration,
                  bool snapping = false);
  TweenSetup localJump(GameObject& object, Vec3 end, float power, int numJumps, float duration,
                       bool snapping = false);
  // Shakes the world position around wherever the object's other tweens put
  // it, and leaves it there at the end.
  // `vibrato` hops a second (at least two in all), each up to `strength` per
  // axis away, turning from the last one by up to `randomness` degrees
  // (0..180; 0 swings straight back and forth); with `fadeOut` the hops
  // shrink to nothing towards the end. Random numbers come from the scene's
  // engine, so a run with the same seed shakes the same way.
  TweenSetup shakePosition(GameObject& object, float duration, Vec3 strength, int vibrato = 10,
                           float randomness = 90, bool snapping = false, bool fadeOut = true);
  TweenSetup shakePosition(GameObject& object, float duration, float strength, int vibrato = 10,
                           float randomness = 90, bool snapping = false, bool fadeOut = true);
  // Local rotation, along the shorter way.
  TweenSetup localRotate(GameObject& object, Quat end, float duration);
  // A real number read through `getter` (at the start) and written through
  // `setter`; `owner` is what kill and destroy apply to.
  TweenSetup to(GameObject& owner, TweenGetter getter, TweenSetter setter, float end,
                float duration);

  // --- stopping, without completing
  void kill(TweenId id);
  void killAll(GameObject& object);
  void clear();

  bool isActive(TweenId id) const;
  size_t activeCount() const { return activeCount_; }

  // Advances every running tween by the frame's scaled time (phase 5 of the
  // frame) and runs their callbacks.
  void update();

  // One tween's state; defined with the update.
  struct Slot;
  enum class Kind : uint8_t;

 private:
  friend class TweenSetup;
  static constexpr uint32_t kBlock = 64;

  Slot* find(TweenId id) const;
  Slot& slot(uint32_t index) const;
  uint32_t acquire(GameObject& target, Kind kind, float duration);
  TweenSetup setup(uint32_t index);
  void beginIfDue(Slot& s);
  void step(Slot& s);
  void stop(Slot& s);
  void collect();

  // Fixed-size blocks: a slot never moves once made.
  std::vector<std::unique_ptr<Slot[]>> blocks_;
  uint32_t slotCount_ = 0;
  std::vector<uint32_t> free_;
  // Running (and killed, until collected) slots in start order.
  std::vector<uint32_t> order_;
  size_t activeCount_ = 0;
  bool updating_ = false;
  bool pendingCollect_ = false;
};

}  // namespace dc
