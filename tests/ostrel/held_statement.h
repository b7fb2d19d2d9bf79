// Two commands started together on one database, caught at the worst
// moment: this process's next statement that begins with a given text is
// held just before it runs (before it takes any lock), and while it is held
// the real binary runs another command on the same database. The hold ends
// when that command has ended or after HOLD, whichever comes first; a
// command that has to wait for this one's lock is then let through.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace ostrel_test {

class HeldStatement {
  public:
    // Long enough for the other command to run whole on a busy machine, and
    // well within the 5 s for which a command waits for a lock.
    static constexpr std::chrono::milliseconds HOLD{2000};

    struct Other {
        int status = -1;  // exit status; -1 when it did not run or end
        std::string err;  // its standard error
    };

    // Holds the next statement beginning with `statement` in any connection
    // this process opens from now on, and runs `ostrel --rcfile DB ARGS…`.
    HeldStatement(std::string statement, std::string db, std::vector<std::string> args)
        : statement_(std::move(statement)), db_(std::move(db)), args_(std::move(args)) {
        char dir[] = "/tmp/held_statement_XXXXXX";
        err_path_ = std::filesystem::path(::mkdtemp(dir)) / "stderr";
        current_ = this;
        ::sqlite3_auto_extension(reinterpret_cast<void (*)()>(&watch_connection));
    }
    HeldStatement(const HeldStatement&) = delete;
    HeldStatement& operator=(const HeldStatement&) = delete;
    ~HeldStatement() {
        ::sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&watch_connection));
        current_ = nullptr;
        (void)other();
        std::filesystem::remove_all(err_path_.parent_path());
    }

    bool fired() const { return fired_; }

    // Waits for the other command (a minute at most) and says how it ended.
    Other other() {
        if (pid_ > 0 && !wait_for_other(std::chrono::minutes(1))) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            pid_ = 0;
        }
        std::ostringstream err;
        err << std::ifstream(err_path_).rdbuf();
        return {status_, err.str()};
    }

  private:
    static int watch_connection(sqlite3* db, const char**, const void*) {
        ::sqlite3_trace_v2(db, SQLITE_TRACE_STMT, &on_statement, nullptr);
        return SQLITE_OK;
    }

    static int on_statement(unsigned, void*, void* stmt, void*) {
        HeldStatement* self = current_;
        const char* sql = ::sqlite3_sql(static_cast<sqlite3_stmt*>(stmt));
        if (self == nullptr || self->fired_ || sql == nullptr ||
            !std::string_view(sql).starts_with(self->statement_))
            return 0;
        self->fired_ = true;
        self->start_other();
        (void)self->wait_for_other(HOLD);
        return 0;
    }

    void start_other() {
        std::vector<std::string> argv_texts{OSTREL_BIN, "--rcfile", db_};
        argv_texts.insert(argv_texts.end(), args_.begin(), args_.end());
        std::vector<char*> argv;
        for (auto& a : argv_texts) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t files;
        ::posix_spawn_file_actions_init(&files);
        ::posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
        ::posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
        ::posix_spawn_file_actions_addopen(&files, 2, err_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (::posix_spawn(&pid_, OSTREL_BIN, &files, nullptr, argv.data(), environ) != 0) pid_ = -1;
        ::posix_spawn_file_actions_destroy(&files);
    }

    // Whether the other command ended within `limit`; its status is kept.
    bool wait_for_other(std::chrono::milliseconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (pid_ > 0) {
            int status = 0;
            const pid_t done = ::waitpid(pid_, &status, WNOHANG);
            if (done == pid_) {
                status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                pid_ = 0;
                return true;
            }
            if (done < 0 || std::chrono::steady_clock::now() >= end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return status_ >= 0;
    }

    static inline HeldStatement* current_ = nullptr;
    std::string statement_;
    std::string db_;
    std::vector<std::string> args_;
    std::filesystem::path err_path_;
    bool fired_ = false;
    pid_t pid_ = 0;
    int status_ = -1;
};

}  // namespace ostrel_test
