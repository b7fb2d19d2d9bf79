// The built binary's start-up, exit statuses, log set-up and the commands
// that the dispatcher carries out itself.
#include <gtest/gtest.h>
#include <re2/re2.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/process.h"

namespace {

// Runs the built binary as a child process and checks its exit status and the exact or partial
// text of both output streams. Each test gets its own temporary home directory, which run() passes
// as HOME and rcfile() places the database in, and which is removed afterwards. Tests set up
// unusual conditions, such as a full output device, closed descriptors or a terminal on standard
// error, through ProcessOptions. The colour test starts some of its children without run(),
// because the defaults added there would decide the result.
class Startup : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp replaces the six X's in place, so the string must be writable and holds the real
        // directory name only after the call.
        std::string pattern = (std::filesystem::temp_directory_path() / "ostrel-startup-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        home_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(home_); }

    // A run with a private HOME and database; `env` adds to the environment.
    e2e::ProcessResult run(std::vector<std::string> args, std::vector<std::string> env = {},
                           e2e::ProcessOptions options = {}) {
        // Arguments and environment set in `options` by the caller are overwritten here; pass them
        // as parameters instead.
        options.args = std::move(args);
        options.env = std::move(env);
        // A default is added only when the caller hasn't set that variable. The name is compared
        // with its '=' included, so an entry such as HOMEPAGE=x would not keep HOME from being
        // added, while OSTREL_LOG_STYLE=always does replace the default "never".
        for (std::string base : {"HOME=" + home_.string(), std::string("OSTREL_LOG_STYLE=never")}) {
            const std::string name = base.substr(0, base.find('=') + 1);
            if (std::ranges::none_of(options.env, [&](const auto& e) { return e.starts_with(name); }))
                options.env.push_back(base);
        }
        return e2e::run_process(OSTREL_BIN, options);
    }
    std::string rcfile() const { return (home_ / "ostrel.db").string(); }

    std::filesystem::path home_;
};

bool contains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

TEST_F(Startup, StatusesAndStreamsOfTheDispatcherAndParser) {
    // A null part field selects the exact comparison, so an empty `out` beside it means the stream
    // must be empty. With a part set, the exact field is ignored: the --help row's empty `out`
    // doesn't claim that nothing is printed.
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out;       // exact, unless out_part is set
        const char* out_part;  // part of standard output
        std::string err;       // exact, unless err_part is set
        const char* err_part;  // part of standard error
    };
    const Case cases[] = {
        // No arguments: the root help, on standard error.
        {{}, 2, "", nullptr, "", "Generate completion scripts for your shell"},
        // Arguments but no subcommand: a parse error.
        {{"-p", "x"}, 2, "", nullptr, "", "ostrel"},
        {{"--version"}, 0, "ostrel 7.0.1-0-d7i7z6e37r7\n", nullptr, "", nullptr},
        {{"--help"}, 0, "", "Generate completion scripts for your shell", "", nullptr},
        {{"xyzzy"}, 0, "\"Nothing happens.\"\n", nullptr, "", nullptr},
        {{"autocomplete"}, 0, "", nullptr, "", nullptr},
        {{"ac", "--generate", "zsh"}, 0, "", "ostrel", "Generating completion file for zsh...\n", nullptr},
        {{"autocomplete", "--generate", "tcsh"}, 2, "", nullptr, "", "tcsh"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const auto r = run(c.args);
        EXPECT_EQ(r.status, c.status);
        if (c.out_part)
            EXPECT_TRUE(contains(r.out, c.out_part)) << r.out;
        else
            EXPECT_EQ(r.out, c.out);
        if (c.err_part)
            EXPECT_TRUE(contains(r.err, c.err_part)) << r.err;
        else
            EXPECT_EQ(r.err, c.err);
    }
}

// The root command does accept --version, as the table above shows, but the scripts must not offer
// it for any of these shells.
TEST_F(Startup, CompletionScriptOffersNoVersionOption) {
    for (const char* shell : {"bash", "elvish", "fish", "powershell", "zsh"}) {
        const auto r = run({"autocomplete", "--generate", shell});
        EXPECT_EQ(r.status, 0) << shell;
        EXPECT_EQ(r.err, std::string("Generating completion file for ") + shell + "...\n");
        EXPECT_TRUE(contains(r.out, "ostrel")) << shell;
        EXPECT_FALSE(contains(r.out, "--version")) << shell;
    }
}

TEST_F(Startup, FailedCommandPrintsTheReportAndExitsWithOne) {
    const auto r = run({"node", "nonode", "info", "--rcfile", rcfile()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    // The connection's own error record may come first; the report starts a line.
    EXPECT_TRUE(r.err.starts_with("Error: ") || contains(r.err, "\nError: ")) << r.err;
    EXPECT_TRUE(r.err.ends_with("\n")) << r.err;
}

TEST_F(Startup, FailedWriteToStandardOutputIsAnError) {
    e2e::ProcessOptions options;
    // Opening /dev/full succeeds and each write to it fails with ENOSPC, which is where the "No
    // space left on device" text comes from.
    options.stdout_file = "/dev/full";
    const auto r = run({"xyzzy"}, {}, options);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Error: failed to write to standard output: No space left on device\n");

    const auto ac = run({"ac", "--generate", "bash"}, {}, options);
    EXPECT_EQ(ac.status, 1);
    // Only the end is compared, because this command also writes its "Generating completion file"
    // line to standard error; xyzzy has no such line and is compared whole.
    EXPECT_TRUE(ac.err.ends_with("Error: failed to write to standard output: No space left on device\n"))
        << ac.err;
}

TEST_F(Startup, ClosedStandardDescriptorsAreHarmless) {
    // Standard output alone, standard error alone, then all three. A closed number is the first
    // one the system hands out to the next file opened, so the low descriptors can end up naming
    // something else in the child.
    const std::vector<std::vector<int>> closed = {{1}, {2}, {0, 1, 2}};
    for (const auto& fds : closed) {
        SCOPED_TRACE(::testing::PrintToString(fds));
        e2e::ProcessOptions options;
        options.closed_fds = fds;
        // The statuses are those the same commands give with their streams open: 0, 2 and 1. A
        // closed standard output thus still counts as success, unlike the failed write to
        // /dev/full.
        EXPECT_EQ(run({"xyzzy"}, {"OSTREL_LOG=trace"}, options).status, 0);
        EXPECT_EQ(run({"-p", "x"}, {}, options).status, 2);
        EXPECT_EQ(run({"node", "nonode", "info", "--rcfile", rcfile()}, {}, options).status, 1);
    }
}

TEST_F(Startup, LogWarningsComeFirstAndNeverStopTheRun) {
    struct Case {
        const char* spec;
        const char* warning;
    };
    // The first warning quotes only the level, 'loud', since the rest of that directive is
    // readable; the second quotes the whole spec.
    const Case cases[] = {
        {"OSTREL_LOG=ostrel=loud", "warning: invalid logging spec 'loud', ignoring it\n"},
        {"OSTREL_LOG=a/b/c", "warning: invalid logging spec 'a/b/c' (too many '/'s), ignoring it\n"},
    };
    for (const auto& c : cases) {
        const auto r = run({"xyzzy"}, {c.spec});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, "\"Nothing happens.\"\n");
        // Exact, so the warning is the only thing on standard error and no log record follows it.
        EXPECT_EQ(r.err, c.warning);
    }
}

TEST_F(Startup, TraceRecordOfTheParsedArguments) {
    const auto r = run({"xyzzy"}, {"OSTREL_LOG=ostrel=trace"});
    EXPECT_EQ(r.status, 0);
    // FullMatch makes standard error exactly one record: a header line with nine fractional digits
    // of a second, then any number of lines indented by four spaces. A second record would start
    // with '[' at the margin and break the match.
    EXPECT_TRUE(RE2::FullMatch(r.err,
                               R"(\[\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{9}Z TRACE ostrel\] MATCHES: [^\n]*)"
                               R"((\n    [^\n]*)*\n)"))
        << r.err;
    EXPECT_TRUE(contains(r.err, "xyzzy")) << r.err;
    // Another target's directive, or a level below trace, writes nothing.
    EXPECT_EQ(run({"xyzzy"}, {"OSTREL_LOG=debug,vorn2proto=trace"}).err, "");
}

TEST_F(Startup, TraceRecordLeavesOutSecrets) {
    const std::vector<std::vector<std::string>> lines = {
        {"config", "network", "x", "encryption_key", "SECRETKEY"},
        {"cfg", "p", "x", "password", "SECRETKEY"},
        {"node", "00a1b2", "nvparam", "security.encryption-key", "SECRETKEY"},
        {"rpc", "s", "u", "00a1b2", "saveNvParam", "51", "SECRETKEY"},
    };
    // Taken by value, because the database option is appended to each copy.
    for (auto args : lines) {
        SCOPED_TRACE(::testing::PrintToString(args));
        args.insert(args.end(), {"--rcfile", rcfile()});
        const auto r = run(args, {"OSTREL_LOG=ostrel=trace"});
        // The exit status is left unchecked; what matters is that the record was written, since
        // without it the absence of the secret would prove nothing.
        EXPECT_TRUE(contains(r.err, "MATCHES: ")) << r.err;
        EXPECT_TRUE(contains(r.err, "<redacted>")) << r.err;
        // Searches all of standard error, so an error message that repeats the value fails the
        // test too.
        EXPECT_FALSE(contains(r.err, "SECRETKEY")) << r.err;
    }
}

TEST_F(Startup, ColourOnATerminalUnlessTurnedOff) {
    e2e::ProcessOptions on_tty;
    on_tty.stderr_pty = true;
    // Calls run_process directly: run() would add OSTREL_LOG_STYLE=never and turn the colour off
    // in the automatic case. HOME therefore has to be given here.
    auto run_on_tty = [&](std::vector<std::string> env) {
        e2e::ProcessOptions o = on_tty;
        o.args = {"xyzzy"};
        o.env = {"HOME=" + home_.string(), "OSTREL_LOG=trace"};
        o.env.insert(o.env.end(), env.begin(), env.end());
        return e2e::run_process(OSTREL_BIN, o);
    };
    const auto automatic = run_on_tty({"TERM=xterm"});
    EXPECT_EQ(automatic.status, 0);
    // Escape code 90 is grey, 36 is cyan and 0 resets, so the bracket and the level are coloured
    // separately.
    EXPECT_TRUE(contains(automatic.err, "\x1b[90m[\x1b[0m")) << automatic.err;
    EXPECT_TRUE(contains(automatic.err, "\x1b[36mTRACE\x1b[0m")) << automatic.err;

    for (const char* off : {"OSTREL_LOG_STYLE=never", "NO_COLOR=1"}) {
        const auto plain = run_on_tty({"TERM=xterm", off});
        // Shows that a record was written, so the missing escape codes below can't be due to empty
        // output.
        EXPECT_TRUE(contains(plain.err, "MATCHES: ")) << off;
        EXPECT_FALSE(contains(plain.err, "\x1b[")) << off;
    }
    // Not a terminal: automatic means no colour; "always" forces it.
    EXPECT_FALSE(
        contains(run({"xyzzy"}, {"OSTREL_LOG=trace", "TERM=xterm", "OSTREL_LOG_STYLE=auto"}).err, "\x1b["));
    EXPECT_TRUE(
        contains(run({"xyzzy"}, {"OSTREL_LOG=trace", "OSTREL_LOG_STYLE=always"}).err, "\x1b[36mTRACE"));
}

}  // namespace
