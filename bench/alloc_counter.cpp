#include "alloc_counter.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

namespace {

// Benchmarks may run helper threads; a relaxed atomic keeps the count whole.
std::atomic<std::size_t> gAllocations{0};

// The stack of the first allocation after an arming. backtrace() reaches
// malloc, never operator new, so taking it here cannot recurse.
constexpr int kStackDepth = 40;
std::atomic<bool> gKeepStack{false};
void* gStack[kStackDepth];
int gStackDepth = 0;

void count() {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (gKeepStack.exchange(false, std::memory_order_acq_rel))
    gStackDepth = backtrace(gStack, kStackDepth);
}

void* allocate(std::size_t size) {
  count();
  if (size == 0) size = 1;
  for (;;) {
    if (void* p = std::malloc(size)) return p;
    std::new_handler handler = std::get_new_handler();
    if (!handler) std::abort();
    handler();
  }
}

void* allocateAligned(std::size_t size, std::align_val_t align) {
  count();
  std::size_t a = static_cast<std::size_t>(align);
  if (a < sizeof(void*)) a = sizeof(void*);
  if (size == 0) size = 1;
  // aligned_alloc wants a size that is a multiple of the alignment.
  size = (size + a - 1) / a * a;
  for (;;) {
    if (void* p = std::aligned_alloc(a, size)) return p;
    std::new_handler handler = std::get_new_handler();
    if (!handler) std::abort();
    handler();
  }
}

}  // namespace

namespace dc::bench {
std::size_t allocations() {
  return gAllocations.load(std::memory_order_relaxed);
}

void keepNextAllocationStack() {
  // The first backtrace() loads the unwinder, which allocates: not in a
  // frame being counted.
  static const bool warm = [] {
    void* frame[1];
    return backtrace(frame, 1) >= 0;
  }();
  (void)warm;
  gStackDepth = 0;
  gKeepStack.store(true, std::memory_order_release);
}

std::string keptAllocationStack() {
  gKeepStack.store(false, std::memory_order_release);
  std::string out;
  const std::unique_ptr<char*, decltype(&std::free)> names(backtrace_symbols(gStack, gStackDepth),
                                                           &std::free);
  if (!names) return out;
  // Frame 0 and 1 are this file's own.
  for (int i = 2; i < gStackDepth; ++i) {
    std::string line = names.get()[i];
    // "binary(mangled+0x1f) [0x...]": the name between '(' and '+'.
    const auto open = line.find('(');
    const auto plus = line.find('+', open);
    if (open != std::string::npos && plus != std::string::npos && plus > open + 1) {
      const std::string mangled = line.substr(open + 1, plus - open - 1);
      int status = 0;
      const std::unique_ptr<char, decltype(&std::free)> plain(
          abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status), &std::free);
      if (status == 0 && plain) line = plain.get();
    }
    out += "  " + line + "\n";
  }
  return out;
}
}  // namespace dc::bench

// The replaceable allocation functions. Without exceptions a failed
// allocation aborts, so the nothrow forms return null only where malloc
// itself would.
void* operator new(std::size_t size) {
  return allocate(size);
}
void* operator new[](std::size_t size) {
  return allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  count();
  return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  count();
  return std::malloc(size ? size : 1);
}
void* operator new(std::size_t size, std::align_val_t align) {
  return allocateAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align) {
  return allocateAligned(size, align);
}
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
  return allocateAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
  return allocateAligned(size, align);
}

void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  std::free(p);
}
