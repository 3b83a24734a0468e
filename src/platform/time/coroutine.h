// <coroutine> where the toolchain has it; the web toolchain's libc++ 13 has
// only <experimental/coroutine>. Code uses dc::coro::* and nothing else.
#pragma once

#if __has_include(<coroutine>) && !defined(__EMSCRIPTEN__)
#include <coroutine>
namespace dc::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace dc::coro
#else
#include <experimental/coroutine>
namespace dc::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace dc::coro
#endif
