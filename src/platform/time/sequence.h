// Timed sequences: routines that run in steps on scaled game time.
//
//   Sequence HitEnemy(Ref<GameObject> enemy) {
//     ...first step...
//     co_await wait(0.5f);
//     ...second step...
//   }
//   startSequence(HitEnemy(enemy));   // on a component: runs the first step now
//
// A sequence belongs to the component that started it and ends with it
// (destroyed or deactivated) at whatever step it is; the suspended frame is
// freed with its locals. Every start is an independent run. Steps resume from
// the scheduler's queue, never by symmetric transfer (the web toolchain lacks
// it). Keep one co_await per statement (g++ 12 miscompiles some others).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/ref.h"
#include "platform/time/coroutine.h"

namespace dc {

class Component;
class Scheduler;

class Sequence {
 public:
  struct promise_type {
    promise_type() = default;  // keeps g++ from filling it from the arguments
    Sequence get_return_object() {
      return Sequence(coro::coroutine_handle<promise_type>::from_promise(*this));
    }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
    // A sequence of a component (a member of it, or a function whose first
    // parameter is one) takes its frame from its engine's store
    // (sequence_frames.h): a cut starts several sequences, and play must not
    // touch the heap. Any other comes from the heap.
    static void* operator new(std::size_t size, Component& owner, auto&... /*rest*/) {
      return allocateFor(owner, size);
    }
    static void* operator new(std::size_t size);
    static void operator delete(void* frame, std::size_t size) noexcept;
    static void* allocateFor(Component& owner, std::size_t size);
    Scheduler* scheduler = nullptr;
  };
  using Handle = coro::coroutine_handle<promise_type>;

  Sequence() = default;
  Sequence(Sequence&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
  Sequence& operator=(Sequence&& other) noexcept;
  ~Sequence();

 private:
  friend class Scheduler;
  explicit Sequence(Handle h) : handle_(h) {}
  Handle release() {
    Handle h = handle_;
    handle_ = {};
    return h;
  }
  Handle handle_{};
};

// `co_await wait(s)`: resume after `s` seconds of scaled game time, counted
// from the frame it starts in; 0 resumes in the next frame.
struct Wait {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const;
  void await_resume() const noexcept {}
};
Wait wait(float seconds);
Wait wait(double seconds);
inline Wait nextFrame() {
  return Wait{0};
}

// The per-scene queue of suspended sequences. Resumes due steps in the order
// the sequences were started.
class Scheduler {
 public:
  Scheduler();
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  void start(Component& owner, Sequence sequence);
  // Ends every run owned by `owner` (one that is running right now ends at its
  // next suspension).
  void stopOwnedBy(const Component& owner);
  // Phase 6 of the frame: runs every step whose wait is over.
  void resumeDue();

  size_t runningCount() const;

 private:
  friend struct Wait;
  struct Entry {
    Sequence::Handle handle;
    Ref<Component> owner;
    const Component* ownerKey;
    double wakeAt = 0;
    int64_t startFrame = 0;
    bool suspended = false;
    bool running = false;
    bool cancelled = false;
    bool dead = false;
  };
  void sleep(double seconds);
  void step(size_t index);
  void compact();

  std::vector<Entry> entries_;
  size_t current_ = SIZE_MAX;  // the entry whose step is running
  int depth_ = 0;
};

}  // namespace dc
