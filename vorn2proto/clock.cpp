/*
 * Supplies the steady clock and real sleeps, and cuts a wait on any clock into slices so that a
 * requested stop ends it early.
 */
#include "vorn2proto/clock.h"

#include <algorithm>
#include <thread>

namespace vorn2proto {
namespace {
class SystemClock final : public Clock {
public:
    time_point now() override { return std::chrono::steady_clock::now(); }
    void sleep(std::chrono::nanoseconds duration) override { std::this_thread::sleep_for(duration); }
};
}  // namespace

Clock& system_clock() {
    static SystemClock clock;
    return clock;
}

bool sleep_unless_stopped(Clock& clock, Stop* stop, std::chrono::nanoseconds duration) {
    if (!stop) {
        clock.sleep(duration);
        return true;
    }
    while (!stop->requested()) {
        if (duration.count() <= 0) return true;
        // A 50 ms wait sleeps 20, 20 and 10 ms; the stop is asked before each slice and once more
        // at zero.
        const auto slice = std::min<std::chrono::nanoseconds>(duration, STOP_SLICE);
        clock.sleep(slice);
        duration -= slice;
    }
    return false;
}

}  // namespace vorn2proto
