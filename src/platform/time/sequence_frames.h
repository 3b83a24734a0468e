// Where the frames of timed sequences live. A cut starts a handful of
// sequences, each a coroutine frame of a few hundred bytes: taken from the
// heap, every cut would allocate in the middle of play. Frames come instead
// from a block reserved when the first scene's queue is made, in size classes
// whose freed frames are handed out again; only a frame larger than any class,
// or one asked for when the block is spent, goes to the heap.
//
// One store per thread: a sequence starts, resumes and ends on the thread
// that runs its scene.
#pragma once

#include <cstddef>

namespace dc::sequence_frames {

// Makes the block (once per thread); before play, so its one allocation is
// part of the load.
void reserve();
void* allocate(std::size_t size);
// `size` is the one `allocate` was given.
void release(void* frame, std::size_t size) noexcept;

}  // namespace dc::sequence_frames
