/*
 * Carves frames off one block front to back and keeps a free list per size class. A freed block
 * frame returns to its list, never to the unused tail.
 */
#include "platform/time/sequence_frames.h"

#include <new>

namespace dc {

namespace {

// Rounds up to a zero-based class: 64 bytes give 0, 65 give 1. Size 0 wraps to a huge class and so
// goes to the heap.
std::size_t classOf(std::size_t size, std::size_t step) {
  return (size + step - 1) / step - 1;
}

}  // namespace

// Not zeroed, as a frame's bytes are the coroutine's to write (the web
// toolchain's library has no make_unique_for_overwrite).
SequenceFrames::SequenceFrames() : block_(new std::byte[kBlockBytes]) {}

bool SequenceFrames::owns(const void* frame) const {
  const auto* b = static_cast<const std::byte*>(frame);
  return b >= block_.get() && b < block_.get() + kBlockBytes;
}

void* SequenceFrames::allocate(std::size_t size) {
  const std::size_t c = classOf(size, kClassStep);
  if (c >= kClasses) return ::operator new(size);
  if (FreeFrame* f = free_[c]) {
    free_[c] = f->next;
    return f;
  }
  const std::size_t bytes = (c + 1) * kClassStep;
  if (used_ + bytes <= kBlockBytes) {
    void* p = block_.get() + used_;
    used_ += bytes;
    return p;
  }
  return ::operator new(size);
}

void SequenceFrames::release(void* frame, std::size_t size) noexcept {
  const std::size_t c = classOf(size, kClassStep);
  // A small frame may still be from the heap, taken once the block was spent.
  if (c >= kClasses || !owns(frame)) {
    ::operator delete(frame);
    return;
  }
  auto* f = static_cast<FreeFrame*>(frame);
  f->next = free_[c];
  free_[c] = f;
}

}  // namespace dc
