// Time and CPU bounds that the end-to-end fault tables share: how much slower
// an instrumented build runs, and how much CPU a run may use beyond what
// starting the binary costs before it counts as a busy loop.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define OSTREL_INSTRUMENTED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OSTREL_INSTRUMENTED 1
#endif
#endif

namespace run_bounds {

#ifdef OSTREL_INSTRUMENTED
// An instrumented debug build runs every turn several times slower: its time
// bound only tells a command that ends from one that hangs, and its CPU bound
// leaves room for the sanitizers' own bookkeeping on every read and write.
inline constexpr double SLOW_BUILD = 3.0;
inline constexpr double CPU_BASE = 0.3;
inline constexpr double CPU_SHARE = 0.2;
#else
inline constexpr double SLOW_BUILD = 1.0;
// A little, plus a fraction of the wall time that a command blocked in its
// reads never comes near and a spinning one exceeds.
inline constexpr double CPU_BASE = 0.15;
inline constexpr double CPU_SHARE = 0.1;
#endif

}  // namespace run_bounds
