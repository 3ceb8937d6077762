#pragma once
// Coroutine support that compiles with both toolchains we ship with: g++ 12
// has <coroutine>, the browser build's clang 14 / libc++ only has
// <experimental/coroutine>. Everything else names sr::coro::*.
#if __has_include(<coroutine>)
#include <coroutine>
namespace sr::coro {
using std::coroutine_handle;
using std::suspend_always;
}  // namespace sr::coro
#else
#include <experimental/coroutine>
namespace sr::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
}  // namespace sr::coro
#endif
