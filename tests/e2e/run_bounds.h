// Time and CPU bounds that the end-to-end fault tables share: how much slower
// an instrumented build runs, and how much CPU a run may use beyond what
// starting the binary costs before it counts as a busy loop; and the
// measurement of one run of the binary that the bounds are held against.
#pragma once

#include <sys/resource.h>

#include <chrono>
#include <type_traits>
#include <utility>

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

// The most CPU a run may take, given what starting the binary took and the
// run's wall time.
inline double cpu_bound(double start_up_cpu, double wall) {
    return start_up_cpu + CPU_BASE + CPU_SHARE * wall;
}

// CPU time (user and system) of the children this process has waited for.
inline double children_cpu_seconds() {
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

struct Cost {
    double wall;
    double cpu;
};

// Calls `run`, which starts one child and waits for it, and measures the
// call's wall time and the child's CPU time.
template <class Run>
std::pair<std::invoke_result_t<Run>, Cost> measured(Run&& run) {
    const double cpu_before = children_cpu_seconds();
    const auto start = std::chrono::steady_clock::now();
    auto result = std::forward<Run>(run)();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return {std::move(result), {wall, children_cpu_seconds() - cpu_before}};
}

}  // namespace run_bounds
