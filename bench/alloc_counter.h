// Counts heap allocations made through operator new, so a benchmark can show
// that a steady frame does not touch the heap. Linking alloc_counter.cpp
// replaces the global allocation functions for the whole benchmark binary.
#pragma once

#include <cstddef>

namespace dc::bench {

// Allocations made since the program started (every form of operator new).
std::size_t allocations();

}  // namespace dc::bench
