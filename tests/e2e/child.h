// A child process that a test talks to while it runs: started with its
// arguments and environment, its standard output and error read as they
// come, a signal sent at the moment the test chooses, and its exit collected.
// For commands that wait until they are stopped. Header-only, like process.h.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "e2e/harness.h"
#include "e2e/process.h"

namespace e2e {

class Child {
  public:
    Child(const std::string& program, const std::vector<std::string>& args,
          const std::vector<std::string>& env) {
        const detail::ExecVectors exec(program, ProcessOptions{.args = args, .env = env});

        int in[2], out[2], err[2];
        detail::check(
            ::pipe2(in, O_CLOEXEC) == 0 && ::pipe2(out, O_CLOEXEC) == 0 && ::pipe2(err, O_CLOEXEC) == 0,
            "pipe");
        pid_ = ::fork();
        detail::check(pid_ >= 0, "fork");
        if (pid_ == 0) detail::exec_child(in[0], out[1], err[1], {}, exec.argv(), exec.envp());
        for (int fd : {in[0], in[1], out[1], err[1]}) ::close(fd);
        out_fd_ = out[0];
        err_fd_ = err[0];
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            reap();
        }
        for (int fd : {out_fd_, err_fd_})
            if (fd >= 0) ::close(fd);
    }

    // Reads until the test's condition on the output so far holds, the
    // child closes its outputs, or the time-out passes; whether it held.
    bool wait_for(const std::function<bool(const std::string& out, const std::string& err)>& done,
                  std::chrono::milliseconds timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (!done(out_, err_)) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0 || (out_fd_ < 0 && err_fd_ < 0)) return done(out_, err_);
            read_some(left);
        }
        return true;
    }

    void signal(int sig) { ::kill(pid_, sig); }
    // For a child that leads a process group of its own, as a terminal's
    // foreground job does: the signal reaches every process in it.
    void signal_group(int sig) { ::kill(-pid_, sig); }
    pid_t pid() const { return pid_; }

    // Reads everything until the child exits (killed after the time-out).
    ProcessResult finish(std::chrono::milliseconds timeout = std::chrono::seconds(60)) {
        wait_for([](const std::string&, const std::string&) { return false; }, timeout);
        ProcessResult result;
        if (out_fd_ >= 0 || err_fd_ >= 0) {
            result.timed_out = true;
            ::kill(pid_, SIGKILL);
        }
        const int wstatus = reap();
        if (WIFEXITED(wstatus)) result.status = WEXITSTATUS(wstatus);
        if (WIFSIGNALED(wstatus)) result.signal = WTERMSIG(wstatus);
        result.out = out_;
        result.err = err_;
        return result;
    }

    const std::string& out() const { return out_; }
    const std::string& err() const { return err_; }

  private:
    void read_some(std::chrono::milliseconds wait) {
        pollfd fds[2] = {{out_fd_, POLLIN, 0}, {err_fd_, POLLIN, 0}};
        const int ready = ::poll(fds, 2, static_cast<int>(std::min<long>(wait.count(), 200)));
        if (ready <= 0) return;
        if (fds[0].revents) drain(out_fd_, out_);
        if (fds[1].revents) drain(err_fd_, err_);
    }
    static void drain(int& fd, std::string& into) {
        char buf[4096];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0) {
            into.append(buf, static_cast<size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            ::close(fd);
            fd = -1;
        }
    }
    int reap() {
        int wstatus = 0;
        while (::waitpid(pid_, &wstatus, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
        return wstatus;
    }

    pid_t pid_ = -1;
    int out_fd_ = -1;
    int err_fd_ = -1;
    std::string out_;
    std::string err_;
};

// `ostrel --rcfile <db> args...` against the harness's simulator, started
// the way SimHarness::run starts it, but left running.
inline std::unique_ptr<Child> spawn_ostrel(SimHarness& h, const std::vector<std::string>& args,
                                           std::vector<std::string> env = {}) {
    std::vector<std::string> all{"--rcfile", h.rcfile()};
    all.insert(all.end(), args.begin(), args.end());
    env.push_back("HOME=" + h.home().string());
    env.push_back("OSTREL_LOG_STYLE=never");
    return std::make_unique<Child>(OSTREL_BIN, all, env);
}

// Repeats `poke` (an injection by the simulator) until the child shows that
// it handled one: the sign that its receive loop, and so its Ctrl-C handler,
// is running. Bytes injected before the tool opened its port could be lost,
// hence the repetition.
inline bool poke_until(Child& child, const std::function<void()>& poke,
                       const std::function<bool(const std::string& out, const std::string& err)>& seen,
                       std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        poke();
        if (child.wait_for(seen, std::chrono::milliseconds(250))) return true;
    }
    return false;
}

}  // namespace e2e
