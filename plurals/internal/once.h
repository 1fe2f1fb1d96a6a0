// Tables of entries with pointers, built once on first use from constant
// tables of offsets: the constant data then needs no load-time relocation
// in a shared library, and the built entries live in zero-initialised
// static storage, never freed, never on the heap. Internal, not installed.
//
// No function-local static and no mutex: the library is built without
// exceptions and a C program links it without the C++ runtime, so the
// guard is a plain atomic int (lock-free, inline).
#ifndef PLURALS_INTERNAL_ONCE_H
#define PLURALS_INTERNAL_ONCE_H

#include "namespace.h"

#include <atomic>

#if defined(__has_include)
#if __has_include(<sched.h>)
#include <sched.h>
#define PLURALS_ONCE_YIELD() sched_yield()
#endif
#endif
#ifndef PLURALS_ONCE_YIELD
#define PLURALS_ONCE_YIELD() ((void)0)
#endif

namespace plurals_internal {

// 0: not built, 1: one caller is building, 2: ready.
using OnceState = std::atomic<int>;

#if defined(__GNUC__)
#define PLURALS_ONCE_SLOW __attribute__((noinline, cold))
#else
#define PLURALS_ONCE_SLOW
#endif

// The first call's part, out of line: build, or wait for the build.
template <typename Build>
PLURALS_ONCE_SLOW void BuildOrWait(OnceState& state, Build build) {
  int expected = 0;
  if (state.compare_exchange_strong(expected, 1, std::memory_order_acquire, std::memory_order_acquire)) {
    build();
    state.store(2, std::memory_order_release);
    return;
  }
  // The build is a few thousand stores: waiting is short.
  while (state.load(std::memory_order_acquire) != 2) PLURALS_ONCE_YIELD();
}

// Runs `build` once over the program's life: the first caller builds,
// the others that come meanwhile wait until it is done; every caller
// returns with the built storage visible to it. `state` must have static
// storage duration, zero-initialised (OnceState{0} is a constant initializer).
// After the first call, one load and one comparison.
template <typename Build>
inline void Once(OnceState& state, Build build) {
  if (state.load(std::memory_order_acquire) != 2) BuildOrWait(state, build);
}

}  // namespace plurals_internal

#endif  // PLURALS_INTERNAL_ONCE_H
