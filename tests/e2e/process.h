// Runs a program as a child process for end-to-end tests: given arguments and
// environment, optional text on standard input, standard error on a
// pseudo-terminal or standard output into a file when asked, chosen
// descriptors closed; captures both outputs and the exit status, and kills
// the child when it outlives its time-out. Header-only, so that every e2e
// test file can include it.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace e2e {

struct ProcessOptions {
    std::vector<std::string> args;           // after the program path
    std::vector<std::string> env;            // "NAME=value" entries
    bool inherit_env = false;                // start from this process's environment (env entries win)
    std::optional<std::string> stdin_text;   // none: standard input is /dev/null
    std::optional<std::string> stdout_file;  // write standard output there instead of capturing it
    bool stderr_pty = false;                 // standard error on a pseudo-terminal (raw mode)
    std::vector<int> closed_fds;             // descriptors (0, 1, 2) closed in the child before exec
    std::chrono::milliseconds timeout{60000};
};

struct ProcessResult {
    int status = -1;  // exit status; -1 when ended by a signal
    int signal = 0;   // the signal that ended it, else 0
    bool timed_out = false;
    std::string out;
    std::string err;
};

namespace detail {

inline std::vector<std::string> child_environment(const ProcessOptions& o) {
    std::vector<std::string> env;
    auto name_of = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
    if (o.inherit_env) {
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            bool overridden = false;
            for (const auto& mine : o.env) overridden = overridden || name_of(mine) == name_of(entry);
            if (!overridden) env.push_back(entry);
        }
    }
    env.insert(env.end(), o.env.begin(), o.env.end());
    return env;
}

inline std::vector<char*> pointers(std::vector<std::string>& texts) {
    std::vector<char*> out;
    for (auto& t : texts) out.push_back(t.data());
    out.push_back(nullptr);
    return out;
}

inline void check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

// Runs in the child between fork and exec: only async-signal-safe calls.
[[noreturn]] inline void exec_child(int in_fd, int out_fd, int err_fd, const std::vector<int>& closed,
                                    char* const* argv, char* const* envp) {
    if (::dup2(in_fd, 0) < 0 || ::dup2(out_fd, 1) < 0 || ::dup2(err_fd, 2) < 0) ::_exit(127);
    for (int fd = 3; fd < 1024; ++fd) ::close(fd);
    for (int fd : closed) ::close(fd);
    ::signal(SIGPIPE, SIG_DFL);
    ::execve(argv[0], argv, envp);
    ::_exit(127);
}

// The argument and environment vectors to exec a program with, and the texts
// they point into.
class ExecVectors {
  public:
    ExecVectors(const std::string& program, const ProcessOptions& o)
        : argv_texts_(1, program), env_texts_(child_environment(o)) {
        argv_texts_.insert(argv_texts_.end(), o.args.begin(), o.args.end());
        argv_ = pointers(argv_texts_);
        envp_ = pointers(env_texts_);
    }
    ExecVectors(const ExecVectors&) = delete;
    ExecVectors& operator=(const ExecVectors&) = delete;

    char* const* argv() const { return argv_.data(); }
    char* const* envp() const { return envp_.data(); }

  private:
    std::vector<std::string> argv_texts_;
    std::vector<std::string> env_texts_;
    std::vector<char*> argv_;
    std::vector<char*> envp_;
};

}  // namespace detail

inline ProcessResult run_process(const std::string& program, const ProcessOptions& o) {
    using namespace std::chrono;
    const detail::ExecVectors exec(program, o);

    int in_pipe[2], out_pipe[2] = {-1, -1}, err_pair[2];
    detail::check(::pipe2(in_pipe, O_CLOEXEC) == 0, "pipe");
    int out_write = -1;
    if (o.stdout_file) {
        out_write = ::open(o.stdout_file->c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        detail::check(out_write >= 0, "open stdout file");
    } else {
        detail::check(::pipe2(out_pipe, O_CLOEXEC) == 0, "pipe");
        out_write = out_pipe[1];
    }
    if (o.stderr_pty) {
        int master, slave;
        detail::check(::openpty(&master, &slave, nullptr, nullptr, nullptr) == 0, "openpty");
        termios t{};
        ::tcgetattr(slave, &t);
        ::cfmakeraw(&t);
        ::tcsetattr(slave, TCSANOW, &t);
        ::fcntl(master, F_SETFD, FD_CLOEXEC);
        ::fcntl(slave, F_SETFD, FD_CLOEXEC);
        err_pair[0] = master;
        err_pair[1] = slave;
    } else {
        detail::check(::pipe2(err_pair, O_CLOEXEC) == 0, "pipe");
    }

    const pid_t pid = ::fork();
    detail::check(pid >= 0, "fork");
    if (pid == 0)
        detail::exec_child(in_pipe[0], out_write, err_pair[1], o.closed_fds, exec.argv(), exec.envp());

    ::close(in_pipe[0]);
    ::close(out_write);
    ::close(err_pair[1]);

    // Feed standard input, then close it; a child that does not read it gets EPIPE on our side.
    const std::string input = o.stdin_text.value_or("");
    size_t fed = 0;
    int in_fd = in_pipe[1];
    ::fcntl(in_fd, F_SETFL, O_NONBLOCK);
    if (input.empty()) {
        ::close(in_fd);
        in_fd = -1;
    }

    ProcessResult result;
    int out_fd = o.stdout_file ? -1 : out_pipe[0];
    int err_fd = err_pair[0];
    const auto deadline = steady_clock::now() + o.timeout;
    auto drain = [](int& fd, std::string& into) {
        char buf[4096];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0)
            into.append(buf, static_cast<size_t>(n));
        else if (n == 0 || errno != EINTR) {  // EIO on a pty once the child is gone
            ::close(fd);
            fd = -1;
        }
    };
    while (out_fd >= 0 || err_fd >= 0 || in_fd >= 0) {
        pollfd fds[3] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}, {in_fd, POLLOUT, 0}};
        const auto left = duration_cast<milliseconds>(deadline - steady_clock::now()).count();
        if (left <= 0 && !result.timed_out) {
            result.timed_out = true;
            ::kill(pid, SIGKILL);
        }
        // After the kill, keep draining: the pipes close as the child dies.
        const int ready =
            ::poll(fds, 3, result.timed_out ? 1000 : static_cast<int>(std::min<long>(left, 1000)));
        if (ready < 0 && errno != EINTR) break;
        if (ready <= 0) {
            if (result.timed_out && ready == 0) break;
            continue;
        }
        if (fds[0].revents) drain(out_fd, result.out);
        if (fds[1].revents) drain(err_fd, result.err);
        if (fds[2].revents) {
            const ssize_t n = ::write(in_fd, input.data() + fed, input.size() - fed);
            if (n > 0) fed += static_cast<size_t>(n);
            if ((n < 0 && errno != EAGAIN && errno != EINTR) || fed == input.size()) {
                ::close(in_fd);
                in_fd = -1;
            }
        }
    }
    for (int fd : {out_fd, err_fd, in_fd})
        if (fd >= 0) ::close(fd);

    int wstatus = 0;
    while (::waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(wstatus)) result.status = WEXITSTATUS(wstatus);
    if (WIFSIGNALED(wstatus)) result.signal = WTERMSIG(wstatus);
    return result;
}

}  // namespace e2e
