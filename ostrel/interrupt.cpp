#include "ostrel/interrupt.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <span>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "vorn2proto/log.h"
#include "vorn2proto/try.h"

namespace ostrel::interrupt {

namespace detail {

struct Channel {
    std::mutex mutex;
    uint64_t pending = 0;
    bool sender_alive = true;
};

}  // namespace detail

namespace {

constexpr std::string_view TARGET = "ostrel::interrupt";

// The write end of the self-pipe and the mark of a typed Ctrl-C, the only
// things the signal handler touches.
std::atomic<int> signal_pipe_write{-1};
std::atomic<bool> typed_echo{false};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs a lock-free descriptor");
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler needs a lock-free mark");

extern "C" void on_signal(int signal, siginfo_t* info, void*) {
    const int saved = errno;
    // The terminal's driver sends the Ctrl-C typed on it, right after echoing
    // it; a SIGINT sent with kill leaves nothing on the terminal.
    if (signal == SIGINT && info && info->si_code == SI_KERNEL) typed_echo.store(true);
    // Every signal caught has a number below 32.
    const auto byte = static_cast<char>(signal);
    const int fd = signal_pipe_write.load(std::memory_order_relaxed);
    // A full pipe already holds enough wake-ups; the byte may be dropped.
    if (fd >= 0) {
        const ssize_t ignored = ::write(fd, &byte, 1);
        (void)ignored;
    }
    errno = saved;
}

// The process-wide installed mark and the registered handler. Allocated once
// and never freed: the detached thread uses the handler until the process ends.
struct Notifier {
    std::mutex mutex;
    bool installed = false;
    std::function<void(int)> handler;
};

Notifier& notifier() {
    static Notifier* const instance = new Notifier;
    return *instance;
}

void run_ctrl_c_thread(int read_fd, const std::function<void(int)>* handler) {
    char buf[64];
    for (;;) {
        const ssize_t n = ::read(read_fd, buf, sizeof buf);
        if (n > 0) {
            for (ssize_t i = 0; i < n; ++i) (*handler)(static_cast<unsigned char>(buf[i]));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // The handler stays registered (and its channel connected), so waiting
        // commands simply run to their time-outs.
        LOG_ERROR(TARGET, "Ctrl-C notifier stopped: {}",
                  n == 0 ? "signal pipe closed" : std::strerror(errno));
        return;
    }
}

void close_pipe(const int fds[2]) {
    ::close(fds[0]);
    ::close(fds[1]);
}

constexpr int CTRL_C[] = {SIGINT};
constexpr int CTRL_C_TERM_HUP[] = {SIGINT, SIGTERM, SIGHUP};

// The signals caught, each with the disposition it had before.
using Caught = std::vector<std::pair<int, struct sigaction>>;

void restore_signals(const Caught& caught) {
    for (const auto& [signal, previous] : caught) ::sigaction(signal, &previous, nullptr);
}

// Whether the process holds the signal ignored, as it was started under
// nohup (SIGHUP) or by a parent that wants it to outlive a SIGTERM.
bool ignored(int signal) {
    struct sigaction current {};
    return ::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

// Catches every one of the signals or, when the system refuses one, none.
// Ctrl-C is caught whatever it was; a hang-up or a termination that the
// process was started with ignored stays ignored, since whoever started it
// chose that it should outlive them.
bool catch_signals(std::span<const int> signals, Caught& caught) {
    struct sigaction action {};
    action.sa_sigaction = on_signal;
    action.sa_flags = SA_RESTART | SA_SIGINFO;
    ::sigemptyset(&action.sa_mask);
    for (const int signal : signals) {
        if (signal != SIGINT && ignored(signal)) continue;
        struct sigaction previous {};
        if (::sigaction(signal, &action, &previous) != 0) {
            restore_signals(caught);
            caught.clear();
            return false;
        }
        caught.emplace_back(signal, previous);
    }
    return true;
}

}  // namespace

std::string Error::message() const {
    switch (kind_) {
        case Kind::System:
            return "Ctrl-C error: Unexpected system error";
        case Kind::MultipleHandlers:
            return "Ctrl-C error: Ctrl-C signal handler already registered";
    }
    return "Ctrl-C error";
}

Sender::~Sender() {
    if (!channel_) return;
    const std::lock_guard lock(channel_->mutex);
    channel_->sender_alive = false;
}

void Sender::send() {
    const std::lock_guard lock(channel_->mutex);
    ++channel_->pending;
}

Receiver::TryRecv Receiver::try_recv() {
    const std::lock_guard lock(channel_->mutex);
    if (channel_->pending > 0) {
        --channel_->pending;
        return TryRecv::Message;
    }
    return channel_->sender_alive ? TryRecv::Empty : TryRecv::Disconnected;
}

std::pair<Sender, Receiver> make_channel() {
    auto channel = std::make_shared<detail::Channel>();
    return {Sender(channel), Receiver(channel)};
}

std::expected<void, Error> set_handler(std::function<void(int)> handler, Signals signals) {
    Notifier& n = notifier();
    const std::lock_guard lock(n.mutex);
    if (n.installed) return std::unexpected(Error(Error::Kind::MultipleHandlers));

    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return std::unexpected(Error(Error::Kind::System));
    // The handler must never block on a full pipe.
    if (::fcntl(fds[1], F_SETFL, O_NONBLOCK) != 0) {
        close_pipe(fds);
        return std::unexpected(Error(Error::Kind::System));
    }

    signal_pipe_write.store(fds[1]);
    const std::span<const int> caught =
        signals == Signals::CtrlC ? std::span<const int>(CTRL_C) : std::span<const int>(CTRL_C_TERM_HUP);
    Caught previous;
    if (!catch_signals(caught, previous)) {
        signal_pipe_write.store(-1);
        close_pipe(fds);
        return std::unexpected(Error(Error::Kind::System));
    }

    n.handler = std::move(handler);
    try {
        std::thread thread(run_ctrl_c_thread, fds[0], &n.handler);
        ::pthread_setname_np(thread.native_handle(), "ctrl-c");
        thread.detach();
    } catch (const std::system_error&) {
        restore_signals(previous);
        signal_pipe_write.store(-1);
        close_pipe(fds);
        n.handler = nullptr;
        return std::unexpected(Error(Error::Kind::System));
    }
    n.installed = true;
    return {};
}

std::expected<Receiver, Error> install_interrupt_handler(Signals signals) {
    auto [sender, receiver] = make_channel();
    auto shared = std::make_shared<Sender>(std::move(sender));
    // The handler runs on the "ctrl-c" thread alone, so `heard` needs no lock.
    // Nobody chooses to hang up: a hang-up counts as a first Ctrl-C, and after
    // any other signal it adds nothing, so that a terminal that closes never
    // abandons what a first Ctrl-C let finish.
    TRY(set_handler(
        [shared, heard = false](int signal) mutable {
            if (signal == SIGHUP && heard) return;
            heard = true;
            shared->send();
        },
        signals));
    return std::move(receiver);
}

bool take_typed_echo() { return typed_echo.exchange(false); }

bool ctrl_c_pending() {
    sigset_t pending;
    return ::sigpending(&pending) == 0 && ::sigismember(&pending, SIGINT) == 1;
}

std::string clear_of_echo(std::string_view text, bool terminal) {
    if (!terminal || !take_typed_echo()) return std::string(text);
    // A carriage return goes back over the echo's row: what follows it (a
    // redraw's erase, above all) would overwrite the echo or erase it.
    if (text.starts_with('\n')) return std::string(text);
    return "\n" + std::string(text);
}

std::string clear_of_echo_at(int fd, std::string_view text) {
    if (!typed_echo.load()) return std::string(text);
    return clear_of_echo(text, ::isatty(fd) == 1);
}

Poll poll_interrupt(Receiver& receiver, std::string_view log_target) {
    switch (receiver.try_recv()) {
        case Receiver::TryRecv::Message:
            LOG_DEBUG(log_target, "Got interrupt");
            return Poll::Interrupted;
        case Receiver::TryRecv::Disconnected:
            LOG_ERROR(log_target, "Got disconnected from our signal handler?");
            return Poll::Disconnected;
        case Receiver::TryRecv::Empty:
            break;
    }
    return Poll::Nothing;
}

std::chrono::nanoseconds saturating_seconds(uint64_t seconds) {
    constexpr uint64_t limit = uint64_t(std::chrono::nanoseconds::max().count() / 1'000'000'000);
    if (seconds > limit) return std::chrono::nanoseconds::max();
    return std::chrono::seconds(seconds);
}

WaitTimer::WaitTimer(vorn2proto::Clock& clock, std::optional<uint64_t> timeout_secs)
    : clock_(&clock), start_(clock.now()) {
    if (timeout_secs) timeout_ = saturating_seconds(*timeout_secs);
}

bool WaitTimer::timed_out() const {
    if (!timeout_) return false;
    return clock_->now() - start_ > *timeout_;
}

}  // namespace ostrel::interrupt
