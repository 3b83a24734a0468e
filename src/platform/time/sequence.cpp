#include "platform/time/sequence.h"

#include <algorithm>
#include <cstddef>
#include <exception>
#include <new>

#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/time/sequence_frames.h"
#include "platform/time/time.h"

namespace dc {

void Sequence::promise_type::unhandled_exception() {
  std::terminate();
}

namespace {

// Each frame starts with the store it came from (none: the heap), so that
// freeing it, which is told only the frame and its size, finds its way back.
struct alignas(std::max_align_t) FrameHeader {
  SequenceFrames* store;
};
constexpr std::size_t kHeader = sizeof(FrameHeader);

void* afterHeader(void* base, SequenceFrames* store) {
  new (base) FrameHeader{store};
  return static_cast<std::byte*>(base) + kHeader;
}

}  // namespace

void* Sequence::promise_type::allocateFor(Component& owner, std::size_t size) {
  SequenceFrames& store = owner.engine().sequenceFrames();
  return afterHeader(store.allocate(size + kHeader), &store);
}

void* Sequence::promise_type::operator new(std::size_t size) {
  return afterHeader(::operator new(size + kHeader), nullptr);
}

void Sequence::promise_type::operator delete(void* frame, std::size_t size) noexcept {
  void* base = static_cast<std::byte*>(frame) - kHeader;
  SequenceFrames* store = static_cast<FrameHeader*>(base)->store;
  if (store)
    store->release(base, size + kHeader);
  else
    ::operator delete(base);
}

Sequence& Sequence::operator=(Sequence&& other) noexcept {
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = other.handle_;
    other.handle_ = {};
  }
  return *this;
}

Sequence::~Sequence() {
  if (handle_) handle_.destroy();
}

Wait wait(float seconds) {
  return Wait{Time::exact(seconds)};
}
Wait wait(double seconds) {
  return Wait{seconds};
}

void Wait::await_suspend(Sequence::Handle h) const {
  h.promise().scheduler->sleep(seconds);
}

// Room for the runs a level has going at once (each cut starts several), so
// starting one in play does not grow the queue.
constexpr size_t kExpectedRuns = 256;

Scheduler::Scheduler() {
  entries_.reserve(kExpectedRuns);
}

Scheduler::~Scheduler() {
  for (Entry& e : entries_)
    if (!e.dead && e.handle) e.handle.destroy();
}

void Scheduler::start(Component& owner, Sequence sequence) {
  Sequence::Handle h = sequence.release();
  if (!h) return;
  h.promise().scheduler = this;
  Entry e;
  e.handle = h;
  e.owner = Ref<Component>(owner);
  e.ownerKey = &owner;
  e.startFrame = Time::frameCount();
  entries_.push_back(e);
  step(entries_.size() - 1);
}

void Scheduler::step(size_t index) {
  const size_t saved = current_;
  current_ = index;
  ++depth_;
  entries_[index].running = true;
  entries_[index].suspended = false;
  Sequence::Handle h = entries_[index].handle;
  h.resume();
  // The step may have started other sequences: entries_ can have moved.
  Entry& e = entries_[index];
  e.running = false;
  --depth_;
  current_ = saved;
  if (h.done() || e.cancelled || !e.owner) {
    h.destroy();
    e.handle = {};
    e.dead = true;
  }
  if (depth_ == 0) compact();
}

void Scheduler::sleep(double seconds) {
  Entry& e = entries_[current_];
  e.wakeAt = Time::clock() + std::max(seconds, 0.0);
  e.startFrame = Time::frameCount();
  e.suspended = true;
}

void Scheduler::stopOwnedBy(const Component& owner) {
  for (Entry& e : entries_) {
    if (e.dead || e.ownerKey != &owner) continue;
    if (e.running) {
      e.cancelled = true;  // ends at its next suspension
    } else {
      e.handle.destroy();
      e.handle = {};
      e.dead = true;
    }
  }
}

void Scheduler::resumeDue() {
  const int64_t frame = Time::frameCount();
  const double now = Time::clock();
  ++depth_;  // no compaction while we walk by index
  const size_t n = entries_.size();
  for (size_t i = 0; i < n; ++i) {
    const Entry& e = entries_[i];
    if (e.dead || !e.suspended || e.running) continue;
    // A wait counts from the frame it began in, never that same frame.
    if (e.startFrame >= frame || now + Time::kTolerance < e.wakeAt) continue;
    step(i);
  }
  --depth_;
  compact();
}

void Scheduler::compact() {
  if (depth_ != 0) return;
  entries_.erase(
      std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.dead; }),
      entries_.end());
}

size_t Scheduler::runningCount() const {
  return size_t(
      std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.dead; }));
}

}  // namespace dc
