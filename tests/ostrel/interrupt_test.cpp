#include "ostrel/interrupt.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <limits>
#include <string>
#include <thread>

#include "vorn2proto/log_capture.h"

namespace ostrel::interrupt {
namespace {

using namespace std::chrono_literals;
using vorn2proto::log::Level;
using TryRecv = Receiver::TryRecv;

TEST(InterruptChannel, DeliversEveryMessageThenReportsTheGoneSender) {
    auto [sender, receiver] = make_channel();
    EXPECT_EQ(receiver.try_recv(), TryRecv::Empty);
    sender.send();
    sender.send();
    EXPECT_EQ(receiver.try_recv(), TryRecv::Message);
    { Sender gone = std::move(sender); }
    // Queued messages come before the disconnection.
    EXPECT_EQ(receiver.try_recv(), TryRecv::Message);
    EXPECT_EQ(receiver.try_recv(), TryRecv::Disconnected);
    EXPECT_EQ(receiver.try_recv(), TryRecv::Disconnected);
}

TEST(InterruptChannel, PollLogsEachOutcomeUnderTheCommandsTarget) {
    vorn2proto::testing::LogCapture log;
    auto [sender, receiver] = make_channel();
    EXPECT_EQ(poll_interrupt(receiver, "ostrel::node"), Poll::Nothing);
    EXPECT_TRUE(log.records().empty());

    sender.send();
    EXPECT_EQ(poll_interrupt(receiver, "ostrel::node"), Poll::Interrupted);
    { Sender gone = std::move(sender); }
    EXPECT_EQ(poll_interrupt(receiver, "ostrel::network"), Poll::Disconnected);

    ASSERT_EQ(log.records().size(), 2u);
    EXPECT_EQ(log.records()[0].level, Level::Debug);
    EXPECT_EQ(log.records()[0].target, "ostrel::node");
    EXPECT_EQ(log.records()[0].message, "Got interrupt");
    EXPECT_EQ(log.records()[1].level, Level::Error);
    EXPECT_EQ(log.records()[1].target, "ostrel::network");
    EXPECT_EQ(log.records()[1].message, "Got disconnected from our signal handler?");
    EXPECT_FALSE(ends_wait(Poll::Nothing));
    EXPECT_TRUE(ends_wait(Poll::Interrupted));
    EXPECT_TRUE(ends_wait(Poll::Disconnected));
}

TEST(WaitTimer, EndsOnlyWhenMoreThanTheTimeOutHasPassed) {
    struct Case {
        std::optional<uint64_t> timeout;
        std::chrono::nanoseconds elapsed;
        bool timed_out;
    };
    const Case cases[] = {
        {0, 0ns, false},
        {0, 1ns, true},
        {5, 5s, false},
        {5, 5s + 1ns, true},
        {std::nullopt, 1000h, false},
        // Too large for the clock: saturates instead of wrapping to a past time-out.
        {std::numeric_limits<uint64_t>::max(), 1000h, false},
        {uint64_t(1) << 62, 1000h, false},
    };
    for (const auto& c : cases) {
        vorn2proto::ManualClock clock;
        const WaitTimer timer(clock, c.timeout);
        clock.advance(c.elapsed);
        EXPECT_EQ(timer.timed_out(), c.timed_out)
            << "timeout " << (c.timeout ? std::to_string(*c.timeout) : "none") << ", elapsed "
            << c.elapsed.count();
    }
    EXPECT_EQ(saturating_seconds(std::numeric_limits<uint64_t>::max()), std::chrono::nanoseconds::max());
    EXPECT_EQ(saturating_seconds(7), 7s);
}

bool has_thread_named(const std::string& name) {
    DIR* dir = ::opendir("/proc/self/task");
    if (!dir) return false;
    bool found = false;
    while (const dirent* entry = ::readdir(dir)) {
        std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
        std::string line;
        if (std::getline(comm, line) && line == name) found = true;
    }
    ::closedir(dir);
    return found;
}

// Waits for the "ctrl-c" thread to pass a signal on; it runs on its own, so
// the message arrives a little after the signal.
TryRecv receive_soon(Receiver& receiver) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    TryRecv got = receiver.try_recv();
    while (got == TryRecv::Empty && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::yield();
        got = receiver.try_recv();
    }
    return got;
}

// One installation per process: everything about the real handler is here.
TEST(InterruptHandler, TurnsEverySigintIntoOneMessageOnceInstalled) {
    auto receiver = install_interrupt_handler();
    ASSERT_TRUE(receiver.has_value()) << receiver.error().message();
    EXPECT_TRUE(has_thread_named("ctrl-c"));

    // The process survives the signals; each becomes one message.
    for (int i = 0; i < 3; ++i) ASSERT_EQ(::raise(SIGINT), 0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(receive_soon(*receiver), TryRecv::Message);
    EXPECT_EQ(receiver->try_recv(), TryRecv::Empty);

    struct sigaction current {};
    ASSERT_EQ(::sigaction(SIGINT, nullptr, &current), 0);
    EXPECT_TRUE(current.sa_flags & SA_RESTART);

    auto second = install_interrupt_handler();
    ASSERT_FALSE(second.has_value());
    EXPECT_EQ(second.error().kind(), Error::Kind::MultipleHandlers);
    EXPECT_EQ(second.error().message(), "Ctrl-C error: Ctrl-C signal handler already registered");
    // The refused installation leaves the first one working.
    ASSERT_EQ(::raise(SIGINT), 0);
    EXPECT_EQ(receive_soon(*receiver), TryRecv::Message);
}

// What the process does when the signal comes.
void (*disposition(int signal))(int) {
    struct sigaction current {};
    ::sigaction(signal, nullptr, &current);
    return current.sa_handler;
}

// Started under nohup, the process holds SIGHUP ignored (and, in the
// background of a script, SIGINT too): the hang-up stays ignored, while
// Ctrl-C and SIGTERM are caught. Run in a process of its own, since a
// process installs one handler.
TEST(InterruptHandlerDeathTest, ASignalStartedIgnoredStaysSoButCtrlC) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ::signal(SIGHUP, SIG_IGN);
            ::signal(SIGINT, SIG_IGN);
            auto receiver = install_interrupt_handler(Signals::CtrlCTermAndHangUp);
            if (!receiver) ::_exit(10);
            if (disposition(SIGHUP) != SIG_IGN) ::_exit(11);
            if (disposition(SIGINT) == SIG_IGN || disposition(SIGTERM) == SIG_DFL) ::_exit(12);
            ::raise(SIGHUP);
            ::raise(SIGTERM);
            ::raise(SIGINT);
            if (receive_soon(*receiver) != TryRecv::Message || receive_soon(*receiver) != TryRecv::Message)
                ::_exit(13);
            // The hang-up brought nothing.
            std::this_thread::sleep_for(200ms);
            ::_exit(receiver->try_recv() == TryRecv::Empty ? 0 : 14);
        },
        ::testing::ExitedWithCode(0), "");
}

// A Ctrl-C typed on a terminal is echoed there ("^C") where the cursor
// stands: the first text written to a terminal after it starts a row of its
// own, with a line feed unless it starts with one itself, and only that
// text. A SIGINT sent by kill leaves no echo and changes nothing, nor
// does a typed one change what goes elsewhere than to a terminal. Run in a
// process of its own: a session whose controlling terminal is a
// pseudo-terminal that echoes Ctrl-C and turns it into SIGINT.
TEST(InterruptHandlerDeathTest, TheFirstTextOnATerminalAfterATypedCtrlCStartsARowOfItsOwn) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            termios mode{};
            ::cfmakeraw(&mode);
            mode.c_lflag |= ISIG | ECHO | ECHOCTL;
            mode.c_cc[VINTR] = 0x03;
            int master = -1;
            int slave = -1;
            int pipe_fds[2];
            if (::openpty(&master, &slave, nullptr, &mode, nullptr) != 0 || ::pipe(pipe_fds) != 0)
                ::_exit(10);
            if (::setsid() < 0 || ::ioctl(slave, TIOCSCTTY, 0) < 0) ::_exit(11);
            auto receiver = install_interrupt_handler();
            if (!receiver) ::_exit(12);
            const auto typed = [&] {
                return ::write(master, "\x03", 1) == 1 && receive_soon(*receiver) == TryRecv::Message;
            };
            const std::string report = "Error: Interrupted\n";

            if (::raise(SIGINT) != 0 || receive_soon(*receiver) != TryRecv::Message) ::_exit(13);
            if (clear_of_echo_at(slave, report) != report) ::_exit(14);

            if (!typed()) ::_exit(15);
            if (clear_of_echo_at(pipe_fds[1], report) != report) ::_exit(16);
            if (clear_of_echo(report, false) != report) ::_exit(17);
            if (clear_of_echo_at(slave, report) != "\n" + report) ::_exit(18);
            if (clear_of_echo_at(slave, report) != report) ::_exit(19);

            // A note starts a row of its own already; a redraw, which goes back
            // over its row and erases it, starts on the row below the echo.
            // Either takes the echo's mark.
            for (const auto& [text, written] :
                 {std::pair<std::string, std::string>("\nCtrl-C: a note\n", "\nCtrl-C: a note\n"),
                  std::pair<std::string, std::string>("\r\x1b[2K[#>-]", "\n\r\x1b[2K[#>-]")}) {
                if (!typed()) ::_exit(20);
                if (clear_of_echo(text, true) != written) ::_exit(21);
                if (clear_of_echo(report, true) != report) ::_exit(22);
            }
            ::_exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(InterruptError, Texts) {
    EXPECT_EQ(Error(Error::Kind::System).message(), "Ctrl-C error: Unexpected system error");
    EXPECT_TRUE(Error(Error::Kind::System).causes().empty());
}

}  // namespace
}  // namespace ostrel::interrupt
