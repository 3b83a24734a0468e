// Counts heap allocations made through operator new, so a benchmark or a test
// can show that a frame of play does not touch the heap. Linking
// alloc_counter.cpp replaces the global allocation functions for the whole
// binary.
#pragma once

#include <cstddef>
#include <string>

namespace dc::bench {

// Allocations made since the program started (every form of operator new).
std::size_t allocations();

// Keeps the call stack of the next allocation, so a frame that allocated can
// say where: armed before the frame, read after it.
void keepNextAllocationStack();
// The stack kept since the last arming, one frame a line (demangled where the
// binary exports its names); empty when nothing has allocated since.
std::string keptAllocationStack();

}  // namespace dc::bench
