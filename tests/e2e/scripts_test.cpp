// The README's own scripts as a user meets them: `scripts/run` and
// `scripts/demo` keep standard output for the command's JSON, on a first
// build and on a build with nothing to do, and a Ctrl-C at the terminal
// stops the command under `scripts/demo`, not the simulated bridge behind it.
// The scripts run from a copy of scripts/ with a stand-in for cmake that
// links in the programs this suite built and talks as the build tool does,
// so that no test pays for a build of its own.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/child.h"
#include "e2e/process.h"

namespace {

namespace fs = std::filesystem;

// What ninja prints on standard output around a build; the scripts must keep
// all of it off theirs.
constexpr const char* kStandInCmake = R"(#!/bin/sh
[ "$1" = --build ] || exit 0
dir=$2
echo "[0/2] Re-checking globbed directories..."
if [ -e "$dir/ostrel" ]; then
  echo "ninja: no work to do."
  exit 0
fi
mkdir -p "$dir/tests"
ln -s "$STAND_IN_OSTREL" "$dir/ostrel"
ln -s "$STAND_IN_VORNSIM" "$dir/tests/vornsim"
echo "[2/2] Linking CXX executable ostrel"
)";

class Scripts : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "ostrel-scripts-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        top_ = pattern;
        fs::create_directories(top_ / "repo" / "scripts");
        fs::create_directories(top_ / "bin");
        fs::create_directories(top_ / "home");
        for (const char* script : {"run", "demo", "jobs", "install-deps"})
            fs::copy_file(fs::path(OSTREL_SOURCE_DIR) / "scripts" / script, top_ / "repo" / "scripts" / script);
        std::ofstream(top_ / "bin" / "cmake") << kStandInCmake;
        fs::permissions(top_ / "bin" / "cmake", fs::perms::owner_all);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(top_, ignored);
    }

    std::string script(const char* name) const { return (top_ / "repo" / "scripts" / name).string(); }

    std::vector<std::string> environment() const {
        const char* path = std::getenv("PATH");
        return {"PATH=" + (top_ / "bin").string() + ":" + (path ? path : "/usr/bin:/bin"),
                "HOME=" + (top_ / "home").string(), "STAND_IN_OSTREL=" OSTREL_BIN,
                "STAND_IN_VORNSIM=" VORNSIM_BIN, "OSTREL_LOG_STYLE=never"};
    }

    e2e::ProcessResult run(const char* name, std::vector<std::string> args) const {
        return e2e::run_process(script(name),
                                {.args = std::move(args), .env = environment(), .timeout = std::chrono::minutes(2)});
    }

    fs::path top_;
};

TEST_F(Scripts, RunKeepsTheBuildOffStandardOutputAndSaysNothingWhenThereIsNothingToBuild) {
    const auto first = run("run", {"xyzzy"});
    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.out, "\"Nothing happens.\"\n");
    EXPECT_NE(first.err.find("Linking CXX executable ostrel"), std::string::npos) << first.err;

    const auto again = run("run", {"xyzzy"});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.out, "\"Nothing happens.\"\n");
    EXPECT_EQ(again.err, "");
}

TEST_F(Scripts, DemoPrintsTheBridgesAnswerAloneOnStandardOutput) {
    for (int round = 0; round < 2; ++round) {
        const auto demo = run("demo", {"node", "bridge", "ping"});
        EXPECT_EQ(demo.status, 0) << demo.err;
        EXPECT_EQ(demo.out.rfind("{\"lq\":", 0), 0u) << demo.out;
        EXPECT_EQ(demo.out.find('\n'), demo.out.size() - 1) << demo.out;
        EXPECT_EQ(demo.err.find("no work to do"), std::string::npos) << demo.err;
    }
}

// The text of a file under /proc, empty when its process has just ended
// (reading it then fails, which the stream reports by throwing).
std::string proc_text(const fs::path& path) {
    try {
        std::ifstream in(path);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    } catch (const std::ios_base::failure&) {
        return {};
    }
}

// The process of PROGRAM in process group GROUP that has caught SIGINT, as a
// command does once its Ctrl-C handler stands; 0 while there is none.
pid_t catching_sigint(pid_t group, const std::string& program) {
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const std::string text = proc_text(entry.path() / "stat");
        const auto open = text.find('('), close = text.rfind(')');
        if (open == std::string::npos || close == std::string::npos) continue;
        if (text.substr(open + 1, close - open - 1) != program) continue;
        std::istringstream rest(text.substr(close + 2));
        std::string state;
        long parent = 0, pgrp = 0;
        rest >> state >> parent >> pgrp;
        if (pgrp != group) continue;
        std::ifstream status(entry.path() / "status");
        for (std::string line; std::getline(status, line);) {
            if (line.rfind("SigCgt:", 0) != 0) continue;
            const unsigned long long caught = std::stoull(line.substr(7), nullptr, 16);
            if (caught & (1ULL << (SIGINT - 1))) return static_cast<pid_t>(std::stol(name));
        }
    }
    return 0;
}

// A Ctrl-C at the terminal goes to the whole foreground process group: the
// demo's shell and the command. The command stops as it does against a real
// bridge, which the Ctrl-C never reaches.
TEST_F(Scripts, CtrlCUnderTheDemoStopsTheCommandAloneAndTheDemoEndsAsItDoes) {
    for (const char* command : {"listen", "sniff"}) {
        SCOPED_TRACE(command);
        // A session of its own stands for the terminal's foreground job.
        e2e::Child demo("/usr/bin/setsid", {script("demo"), "network", command}, environment());
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (catching_sigint(demo.pid(), "ostrel") == 0 && std::chrono::steady_clock::now() < deadline)
            demo.wait_for([](const std::string&, const std::string&) { return false; },
                          std::chrono::milliseconds(50));
        ASSERT_NE(catching_sigint(demo.pid(), "ostrel"), 0) << "the command never started waiting: " << demo.err();
        demo.signal_group(SIGINT);
        const auto ended = demo.finish(std::chrono::minutes(1));
        EXPECT_FALSE(ended.timed_out);
        EXPECT_EQ(ended.status, 0) << ended.err;
        EXPECT_EQ(ended.err.find("Error"), std::string::npos) << ended.err;
    }
}

}  // namespace
