// Asking the caches ahead for memory a loop is about to touch.
#pragma once

namespace dc {

// Every cache line of the bytes [at + from, at + to). A loop over objects
// scattered on the heap waits on memory for each in turn; asked for a few
// steps ahead, their misses overlap the work. A prefetch never faults and
// changes nothing, so an address that turns out unused costs only the ask.
inline void prefetchLines(const void* at, int from, int to) {
  const char* base = static_cast<const char*>(at);
  for (int offset = from; offset < to; offset += 64) __builtin_prefetch(base + offset, 1);
}

}  // namespace dc
