// The monotonic clock and sleeper behind every wait, so that tests can put a
// scripted clock in its place and never sleep for real.
#pragma once

#include <chrono>

namespace vorn2proto {

class Clock {
public:
    using time_point = std::chrono::steady_clock::time_point;
    virtual ~Clock() = default;
    virtual time_point now() = 0;
    virtual void sleep(std::chrono::nanoseconds duration) = 0;
};

// The real monotonic clock and sleeps.
Clock& system_clock();

// A clock for tests: time moves only when something sleeps or advance() is called.
class ManualClock final : public Clock {
public:
    time_point now() override { return now_; }
    void sleep(std::chrono::nanoseconds duration) override { now_ += duration; }
    void advance(std::chrono::nanoseconds duration) { now_ += duration; }

private:
    time_point now_{};
};

}  // namespace vorn2proto
