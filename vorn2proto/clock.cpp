#include "vorn2proto/clock.h"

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

}  // namespace vorn2proto
