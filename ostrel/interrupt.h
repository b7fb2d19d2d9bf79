// Ctrl-C for the commands that wait until the user stops them or a time-out
// passes, and for those that move nodes and must not stop half-way (see
// move.h). Installing the interrupt handler catches SIGINT for the rest of the
// process (for the commands that move nodes, SIGTERM and SIGHUP as well);
// every such signal then puts one empty message on a channel whose receiving
// end the waiting command polls once per turn of its loop, so the command
// finishes in order (spinner finished, result printed) instead of being
// killed. At most one handler exists per process.
//
// The signal handler itself only writes one byte to a pipe (and marks a
// Ctrl-C typed on the terminal, see clear_of_echo); a detached thread named
// "ctrl-c" reads the pipe and sends the messages, so nothing that is unsafe in
// a signal handler ever runs in one.
#pragma once

#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vorn2proto/clock.h"

namespace ostrel::interrupt {

class Error {
  public:
    enum class Kind : uint8_t {
        System,            // the system refused the signal action, the pipe or the thread
        MultipleHandlers,  // a handler is installed already
    };
    explicit Error(Kind kind) : kind_(kind) {}

    Kind kind() const { return kind_; }
    // "Ctrl-C error: " and "Unexpected system error" or "Ctrl-C signal handler already registered".
    std::string message() const;
    std::vector<std::string> causes() const { return {}; }

  private:
    Kind kind_;
};

namespace detail {
struct Channel;
}

// An unbounded first-in first-out channel of empty messages.
class Sender {
  public:
    explicit Sender(std::shared_ptr<detail::Channel> channel) : channel_(std::move(channel)) {}
    Sender(Sender&&) noexcept = default;
    Sender& operator=(Sender&&) noexcept = default;
    Sender(const Sender&) = delete;
    Sender& operator=(const Sender&) = delete;
    // The receiver sees the channel disconnected once the sender is gone.
    ~Sender();

    // Queues one message; kept even when nobody receives any more.
    void send();

  private:
    std::shared_ptr<detail::Channel> channel_;
};

class Receiver {
  public:
    enum class TryRecv : uint8_t { Message, Empty, Disconnected };

    explicit Receiver(std::shared_ptr<detail::Channel> channel) : channel_(std::move(channel)) {}

    // Takes at most one message, never blocking; queued messages are
    // received before a gone sender is reported.
    TryRecv try_recv();

  private:
    std::shared_ptr<detail::Channel> channel_;
};

std::pair<Sender, Receiver> make_channel();

// Which signals count as a Ctrl-C.
enum class Signals : uint8_t {
    CtrlC,
    // Also SIGTERM and SIGHUP (a terminal closed, a session dropped), for a
    // command that must not be killed half-way through changing a device. A
    // SIGHUP counts only when it comes first: it never makes a second press.
    // Either stays ignored when the process was started with it ignored, as
    // under nohup: the command is then meant to outlive the terminal.
    CtrlCTermAndHangUp,
};

// Registers the handler to run on the "ctrl-c" thread once per SIGINT (and
// the other signals chosen), given the signal's number, for the rest of the
// process. On failure nothing stays installed.
std::expected<void, Error> set_handler(std::function<void(int)> handler, Signals signals = Signals::CtrlC);

// Installs the interrupt handler on a new channel; its receiving end.
std::expected<Receiver, Error> install_interrupt_handler(Signals signals = Signals::CtrlC);

// A Ctrl-C typed on a terminal is echoed there ("^C") where the cursor
// stands, and whatever is written next would be glued to the echo, so the
// handler marks a typed one (the terminal's, not one sent with kill). These
// give `text` as it is to be written: to a terminal, the first text after the
// mark starts a row of its own, with one line feed put first unless it starts
// with one itself, and takes the mark. A text that starts with a carriage
// return (a redraw, which then erases its row) gets the line feed too: it
// would go back over the echo's row. Off a terminal the text is unchanged and
// the mark stays.
std::string clear_of_echo(std::string_view text, bool terminal);
// The same for a descriptor, asked whether it is a terminal only once a
// typed Ctrl-C is marked.
std::string clear_of_echo_at(int fd, std::string_view text);
// Takes the mark: whether a Ctrl-C was typed since the last text written to
// a terminal took it. For a writer that puts its text clear of the echo itself.
bool take_typed_echo();
// Whether a SIGINT has come that the handler has not run for yet. The
// terminal echoes a typed Ctrl-C as it sends the signal, so until the
// handler has marked it the echo may already stand where the cursor stood;
// a writer that would go back over that row (a redraw) waits.
bool ctrl_c_pending();

enum class Poll : uint8_t { Nothing, Interrupted, Disconnected };

// Polls the channel once, writing "Got interrupt" (debug) or "Got
// disconnected from our signal handler?" (error) under the log target.
Poll poll_interrupt(Receiver& receiver, std::string_view log_target);

// Whether the wait ends after this poll: interrupted or disconnected.
inline bool ends_wait(Poll poll) { return poll != Poll::Nothing; }

// The start of a wait and its time-out in whole seconds, on the monotonic
// clock. A time-out too large for the clock never passes, rather than
// wrapping round into one that has passed already.
class WaitTimer {
  public:
    WaitTimer(vorn2proto::Clock& clock, std::optional<uint64_t> timeout_secs);

    // Whether more than the time-out has elapsed since the timer was made;
    // never without a time-out.
    bool timed_out() const;

  private:
    vorn2proto::Clock* clock_;
    vorn2proto::Clock::time_point start_;
    std::optional<std::chrono::nanoseconds> timeout_;
};

// Whole seconds as a duration, saturating at the largest one.
std::chrono::nanoseconds saturating_seconds(uint64_t seconds);

}  // namespace ostrel::interrupt
