#include "platform/time/sequence_frames.h"

#include <array>
#include <memory>
#include <new>

namespace dc::sequence_frames {

namespace {

constexpr std::size_t kClassStep = 64;
constexpr std::size_t kClasses = 48;  // frames up to 3 KB
constexpr std::size_t kBlockBytes = 256 * 1024;

// A freed frame holds the link to the next free one of its class.
struct FreeFrame {
  FreeFrame* next;
};

struct Store {
  std::unique_ptr<std::byte[]> block;
  std::size_t used = 0;
  std::array<FreeFrame*, kClasses> free{};

  bool owns(const void* p) const {
    const auto* b = static_cast<const std::byte*>(p);
    return block && b >= block.get() && b < block.get() + kBlockBytes;
  }
};

Store& store() {
  thread_local Store s;
  return s;
}

std::size_t classOf(std::size_t size) {
  return (size + kClassStep - 1) / kClassStep - 1;
}

}  // namespace

void reserve() {
  Store& s = store();
  if (!s.block) s.block = std::make_unique<std::byte[]>(kBlockBytes);
}

void* allocate(std::size_t size) {
  Store& s = store();
  const std::size_t c = classOf(size);
  if (c >= kClasses) return ::operator new(size);
  if (FreeFrame* f = s.free[c]) {
    s.free[c] = f->next;
    return f;
  }
  const std::size_t bytes = (c + 1) * kClassStep;
  if (s.block && s.used + bytes <= kBlockBytes) {
    void* p = s.block.get() + s.used;
    s.used += bytes;
    return p;
  }
  return ::operator new(size);
}

void release(void* frame, std::size_t size) noexcept {
  Store& s = store();
  const std::size_t c = classOf(size);
  if (c >= kClasses || !s.owns(frame)) {
    ::operator delete(frame);
    return;
  }
  auto* f = static_cast<FreeFrame*>(frame);
  f->next = s.free[c];
  s.free[c] = f;
}

}  // namespace dc::sequence_frames
