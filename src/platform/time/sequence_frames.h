// Where the frames of timed sequences live. A cut starts a handful of
// sequences, each a coroutine frame of a few hundred bytes: taken from the
// heap, every cut would allocate in the middle of play. Frames come instead
// from a block the engine reserves when it is made, in size classes whose
// freed frames are handed out again; only a frame larger than any class, or
// one asked for when the block is spent, goes to the heap.
//
// One store per engine, used by the thread that runs the engine's scenes;
// the engine outlives every scene and so every frame it handed out.
#pragma once

#include <array>
#include <cstddef>
#include <memory>

namespace dc {

class SequenceFrames {
 public:
  SequenceFrames();
  SequenceFrames(const SequenceFrames&) = delete;
  SequenceFrames& operator=(const SequenceFrames&) = delete;

  void* allocate(std::size_t size);
  // `size` is the one `allocate` was given.
  void release(void* frame, std::size_t size) noexcept;

 private:
  static constexpr std::size_t kClassStep = 64;
  static constexpr std::size_t kClasses = 48;  // frames up to 3 KB
  static constexpr std::size_t kBlockBytes = 256 * 1024;

  // A freed frame holds the link to the next free one of its class.
  struct FreeFrame {
    FreeFrame* next;
  };

  bool owns(const void* frame) const;

  std::unique_ptr<std::byte[]> block_;
  std::size_t used_ = 0;
  std::array<FreeFrame*, kClasses> free_{};
};

}  // namespace dc
