// The monotonic clock and sleeper behind every wait, so that tests can put a
// scripted clock in its place and never sleep for real; and the stop that a
// command's waits and retries ask about once the user gives up on it.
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

// Whether the command has been told to stop: every wait that a stop must cut
// short and every loop that would make a further attempt asks it. Once it
// says yes, the attempt under way is still made whole, but nothing waits on
// and nothing is tried again. Reading a clock never stops anything.
class Stop {
  public:
    virtual ~Stop() = default;
    virtual bool requested() = 0;
};

// How long a wait that a stop must cut short goes on before it asks the stop
// again: short enough that a Ctrl-C is acted on at once as the user sees it.
inline constexpr std::chrono::milliseconds STOP_SLICE{20};

// Sleeps for the duration unless the stop, asked before, in slices during and
// at the end of the sleep, is requested; false once it is. No stop: a plain
// sleep.
bool sleep_unless_stopped(Clock& clock, Stop* stop, std::chrono::nanoseconds duration);

}  // namespace vorn2proto
