// A child run as a terminal's session runs it: a new session whose
// controlling terminal is a pseudo-terminal (raw, 120 columns), which is also
// its standard input, output and error (or output goes to a pipe). The test
// reads what the terminal shows, and can close the terminal as a closed
// window or a dropped SSH session does: the kernel then sends the session
// SIGHUP, and every later write to the terminal fails. Header-only, like
// child.h.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "e2e/harness.h"
#include "e2e/process.h"

namespace e2e {

// How the terminal is set up and the child started on it.
struct TerminalOptions {
    unsigned short columns = 120;
    // Ctrl-C typed (see TerminalChild::type) sends SIGINT and is echoed as ^C,
    // as on a terminal in its usual mode; else the terminal is raw.
    bool ctrl_c_echoed = false;
    // Started with SIGHUP ignored, as nohup starts a command.
    bool hangup_ignored = false;
    // Standard output goes to a pipe that the test reads (output()), as when
    // the output is piped on to another program; standard input and error
    // stay on the terminal.
    bool output_piped = false;
};

class TerminalChild {
  public:
    TerminalChild(const std::string& program, const std::vector<std::string>& args,
                  const std::vector<std::string>& env, const TerminalOptions& options = {}) {
        const detail::ExecVectors exec(program, ProcessOptions{.args = args, .env = env});

        termios mode{};
        ::cfmakeraw(&mode);
        if (options.ctrl_c_echoed) {
            mode.c_lflag |= ISIG | ECHO | ECHOCTL;
            mode.c_cc[VINTR] = 0x03;
        }
        winsize size{};
        size.ws_row = 24;
        size.ws_col = options.columns;
        int slave = -1;
        detail::check(::openpty(&master_, &slave, nullptr, &mode, &size) == 0, "openpty");
        int out_pipe[2] = {-1, -1};
        if (options.output_piped) detail::check(::pipe2(out_pipe, O_CLOEXEC) == 0, "pipe2");
        pid_ = ::fork();
        detail::check(pid_ >= 0, "fork");
        if (pid_ == 0) {
            if (::setsid() < 0 || ::ioctl(slave, TIOCSCTTY, 0) < 0) ::_exit(127);
            if (options.hangup_ignored) ::signal(SIGHUP, SIG_IGN);
            detail::exec_child(slave, options.output_piped ? out_pipe[1] : slave, slave, {}, exec.argv(),
                               exec.envp());
        }
        ::close(slave);
        if (options.output_piped) {
            ::close(out_pipe[1]);
            output_fd_ = out_pipe[0];
            ::fcntl(output_fd_, F_SETFL, O_NONBLOCK);
        }
    }
    TerminalChild(const TerminalChild&) = delete;
    TerminalChild& operator=(const TerminalChild&) = delete;
    ~TerminalChild() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        close_terminal();
        if (output_fd_ >= 0) ::close(output_fd_);
    }

    pid_t pid() const { return pid_; }
    // What was written to standard output when it is piped.
    const std::string& output() const { return output_; }
    // Everything the terminal has been sent so far.
    const std::string& shown() const { return shown_; }

    // Reads what the terminal is sent until the condition holds, the terminal
    // is closed, or the time-out passes; whether it held.
    bool read_until(const std::function<bool(const std::string& shown)>& done,
                    std::chrono::milliseconds timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (!done(shown_)) {
            if (master_ < 0 || gone_ || std::chrono::steady_clock::now() > deadline) return done(shown_);
            read_some(20);
        }
        return true;
    }

    // Types the text on the terminal's keyboard, once what the terminal was
    // sent before is read, as a user sees it before pressing a key: a typed
    // Ctrl-C makes the terminal throw away what it was sent and has not
    // passed on yet.
    void type(const std::string& text) {
        while (master_ >= 0 && !gone_ && read_some(0)) {
        }
        detail::check(::write(master_, text.data(), text.size()) == static_cast<ssize_t>(text.size()),
                      "type");
    }

    // The terminal goes away.
    void close_terminal() {
        if (master_ >= 0) ::close(master_);
        master_ = -1;
    }

    // Reads the terminal (while it is open) until the child exits; killed
    // after the time-out.
    ProcessResult finish(std::chrono::milliseconds timeout = std::chrono::seconds(60)) {
        ProcessResult result;
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        int wstatus = 0;
        while (::waitpid(pid_, &wstatus, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                result.timed_out = true;
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, &wstatus, 0);
                break;
            }
            if (master_ >= 0)
                read_some(20);
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        pid_ = -1;
        while (master_ >= 0 && !gone_ && read_some(0)) {
        }
        read_output();
        if (WIFEXITED(wstatus)) result.status = WEXITSTATUS(wstatus);
        if (WIFSIGNALED(wstatus)) result.signal = WTERMSIG(wstatus);
        result.err = shown_;
        return result;
    }

  private:
    // One read of what is waiting, after at most `wait_ms`; whether it gave anything.
    bool read_some(int wait_ms) {
        read_output();
        pollfd p{master_, POLLIN, 0};
        if (::poll(&p, 1, wait_ms) <= 0) return false;
        char buf[4096];
        const ssize_t n = ::read(master_, buf, sizeof buf);
        if (n > 0) {
            shown_.append(buf, static_cast<size_t>(n));
            return true;
        }
        if (n < 0 && errno == EINTR) return true;
        gone_ = true;  // EIO once no process holds the terminal any more
        return false;
    }

    // Reads what is waiting in the output pipe, keeping it from filling.
    void read_output() {
        char buf[4096];
        for (ssize_t n; output_fd_ >= 0 && (n = ::read(output_fd_, buf, sizeof buf)) > 0;)
            output_.append(buf, static_cast<size_t>(n));
    }

    pid_t pid_ = -1;
    int master_ = -1;
    int output_fd_ = -1;
    std::string output_;
    bool gone_ = false;
    std::string shown_;
};

// `ostrel --rcfile <db> args...` against the harness's simulator, run as a
// terminal's session, with the environment's settings added.
inline std::unique_ptr<TerminalChild> spawn_on_terminal(SimHarness& h, const std::vector<std::string>& args,
                                                        const TerminalOptions& options = {},
                                                        const std::vector<std::string>& extra_env = {}) {
    std::vector<std::string> all{"--rcfile", h.rcfile()};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<std::string> env = {"HOME=" + h.home().string(), "OSTREL_LOG_STYLE=never"};
    env.insert(env.end(), extra_env.begin(), extra_env.end());
    return std::make_unique<TerminalChild>(OSTREL_BIN, all, env, options);
}

// Whether the process has caught the signal, as a command does once its
// handler stands.
inline bool catches(pid_t pid, int signal) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("SigCgt:", 0) == 0)
            return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1;
    return false;
}

}  // namespace e2e
