/*
 * Checks logging from the spec text to the bytes written. parse_filter() turns a spec into
 * directives, an optional message pattern and a list of warnings; decide_colour() turns
 * environment settings into a yes or no; format_record() turns one record into text. These are
 * tested as plain calls, mostly from tables. SinkTest then joins filter, format and descriptor by
 * installing a real sink that writes into a pipe. Its tests must install first, log next and call
 * written() last, because that call closes the writing end.
 */
#include "ostrel/log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "ostrel/progress.h"

namespace {

using ostrel::log::Level;
using namespace std::chrono_literals;

// One question put to a parsed filter: whether a record of this level and target passes.
struct Probe {
    Level level;
    const char* target;
    bool written;
};

// A spec of nullopt means that none was given, as opposed to an empty one. The warnings are
// compared as a whole list, so a missing, extra or reordered one fails the case.
struct FilterCase {
    const char* name;
    std::optional<std::string_view> spec;
    std::vector<std::string> warnings;
    std::vector<Probe> probes;
};

TEST(LogFilter, DirectivesDecideByLongestMatchingTarget) {
    // With "debug,ostrel::vorn=trace", a Trace record for ostrel::vorn_profile passes because its
    // target begins with ostrel::vorn, while ostrel::node falls back to the bare debug. A bad
    // directive is dropped alone and the others stand; if none is left, Error for all targets
    // applies, as for an unset spec. Two slashes discard the whole spec. In
    // "ostrel=trace,info,ostrel=warn,error" the later entries win, which leaves warn for ostrel
    // and error elsewhere.
    const std::vector<FilterCase> cases = {
        {"unset", std::nullopt, {}, {{Level::Error, "ostrel", true}, {Level::Warn, "ostrel", false}}},
        {"empty", "", {}, {{Level::Error, "vorn2proto::serial", true}, {Level::Warn, "x", false}}},
        {"level for everything plus a deeper target",
         "debug,ostrel::vorn=trace",
         {},
         {{Level::Trace, "ostrel::vorn", true},
          {Level::Trace, "ostrel::vorn_profile", true},
          {Level::Trace, "ostrel::node", false},
          {Level::Debug, "ostrel::node", true},
          {Level::Debug, "vorn2proto::serial", true}}},
        {"target alone means every level",
         "ostrel",
         {},
         {{Level::Trace, "ostrel", true},
          {Level::Trace, "ostrel::node", true},
          {Level::Error, "vorn2proto::serial", false}}},
        {"off silences a prefix",
         "warn,ostrel::vorn=off",
         {},
         {{Level::Warn, "ostrel::node", true},
          {Level::Info, "ostrel::node", false},
          {Level::Error, "ostrel::vorn", false},
          {Level::Error, "ostrel::vorn_profile", false}}},
        {"too many slashes",
         "a/b/c",
         {"warning: invalid logging spec 'a/b/c' (too many '/'s), ignoring it"},
         {{Level::Error, "a", true}, {Level::Warn, "a", false}}},
        {"unknown level name",
         "ostrel=loud",
         {"warning: invalid logging spec 'loud', ignoring it"},
         {{Level::Error, "ostrel", true}, {Level::Warn, "ostrel", false}}},
        {"three pieces",
         "info, a=b=c ,x=debug",
         {"warning: invalid logging spec 'a=b=c', ignoring it"},
         {{Level::Info, "a", true}, {Level::Debug, "a", false}, {Level::Debug, "x::y", true}}},
        {"level names in any case, blanks and empty parts skipped",
         " , TRACE ,, vorn2proto= Info ,",
         {},
         {{Level::Trace, "ostrel", true},
          {Level::Info, "vorn2proto::serial", true},
          {Level::Debug, "vorn2proto::serial", false}}},
        {"empty level after = means trace",
         "error,ostrel::node=",
         {},
         {{Level::Trace, "ostrel::node", true}, {Level::Warn, "ostrel::vorn", false}}},
        {"later directive replaces an earlier one for the same target",
         "ostrel=trace,info,ostrel=warn,error",
         {},
         {{Level::Info, "ostrel::node", false},
          {Level::Warn, "ostrel", true},
          {Level::Warn, "other", false}}},
        {"prefix is plain text, not a path segment",
         "ostrel::no=debug",
         {},
         {{Level::Debug, "ostrel::node", true}, {Level::Debug, "ostrel::vorn", false}}},
        {"warnings keep their order and the rest stands",
         "x=bad,y=a=b,debug",
         {"warning: invalid logging spec 'bad', ignoring it",
          "warning: invalid logging spec 'y=a=b', ignoring it"},
         {{Level::Debug, "x", true}, {Level::Trace, "x", false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto parsed = ostrel::log::parse_filter(c.spec);
        EXPECT_EQ(parsed.warnings, c.warnings);
        for (const auto& p : c.probes)
            EXPECT_EQ(parsed.filter.enabled(p.level, p.target), p.written)
                << "level " << static_cast<int>(p.level) << " target " << p.target;
    }
}

TEST(LogFilter, DirectivesAreOrderedByTargetLengthAndKnowTheirMaximum) {
    const auto parsed = ostrel::log::parse_filter("ostrel::node=info,ostrel=debug,warn,b=trace");
    using D = ostrel::log::Directive;
    // The order is by target length and not by place in the spec: no target first, then 1, 6 and
    // 12 characters.
    const std::vector<D> expected = {{std::nullopt, Level::Warn},
                                     {"b", Level::Trace},
                                     {"ostrel", Level::Debug},
                                     {"ostrel::node", Level::Info}};
    EXPECT_EQ(parsed.filter.directives(), expected);
    // The maximum covers all targets, so b=trace alone raises it to Trace. In the next check x=off
    // does not lower the Warn that holds elsewhere.
    EXPECT_EQ(parsed.filter.max_level(), Level::Trace);
    EXPECT_EQ(ostrel::log::parse_filter("warn,x=off").filter.max_level(), Level::Warn);
}

TEST(LogFilter, MessagePatternKeepsOnlyMatchingRecords) {
    // The text after the slash is a regular expression searched for anywhere in the message, with
    // case respected: "RPC" is found inside the first message, and "rpc" in the second does not
    // count. enabled() looks at level and target, matches() at the message.
    const auto parsed = ostrel::log::parse_filter("trace/RPC");
    EXPECT_TRUE(parsed.warnings.empty());
    EXPECT_TRUE(parsed.filter.enabled(Level::Trace, "ostrel::rpc"));
    EXPECT_TRUE(parsed.filter.matches("Sending Unicast RPC: x"));
    EXPECT_FALSE(parsed.filter.matches("Sending unicast rpc"));

    // Nothing stands before the slash, so the levels fall back to Error while the pattern still
    // applies. The anchors make it cover the whole message, which is why a leading x fails.
    const auto anchored = ostrel::log::parse_filter("/^a+b$");
    EXPECT_TRUE(anchored.filter.matches("aaab"));
    EXPECT_FALSE(anchored.filter.matches("xaab"));
    EXPECT_TRUE(anchored.filter.enabled(Level::Error, "t"));
    EXPECT_FALSE(anchored.filter.enabled(Level::Warn, "t"));
}

TEST(LogFilter, BadPatternWarnsAndLeavesNoMessageFilter) {
    const auto parsed = ostrel::log::parse_filter("debug/(unclosed");
    ASSERT_EQ(parsed.warnings.size(), 1u);
    EXPECT_EQ(parsed.warnings[0], "warning: invalid regex filter - missing ): (unclosed, ignoring it");
    // A pattern that does not compile is dropped as if none had been given, so matches() accepts
    // any message. The debug before the slash still counts.
    EXPECT_FALSE(parsed.filter.has_message_filter());
    EXPECT_TRUE(parsed.filter.enabled(Level::Debug, "x"));
    EXPECT_TRUE(parsed.filter.matches("anything"));
}

TEST(LogColour, ExplicitStyleThenAutomaticRulesInOrder) {
    using Env = ostrel::log::StyleEnvironment;
    struct Case {
        const char* name;
        Env env;
        bool colour;
    };
    // The starting point for the terminal cases: colour is on here, so a case that expects none
    // shows what its one change does.
    const Env tty{.term = "xterm", .stderr_is_terminal = true};
    // Takes the environment by value, so a change made for one case cannot reach the next.
    auto with = [](Env e, auto change) {
        change(e);
        return e;
    };
    // An exact "always" or "never" settles the matter. Any other style, "ALWAYS" included, leaves
    // it to the other variables, and an empty Env then gives no colour. NO_COLOR and
    // CLICOLOR_FORCE count as unset when empty, whereas CI counts as set even when empty.
    const Case cases[] = {
        {"always", with(Env{}, [](Env& e) { e.log_style = "always"; }), true},
        {"never on a terminal", with(tty, [](Env& e) { e.log_style = "never"; }), false},
        {"ALWAYS is automatic", with(Env{}, [](Env& e) { e.log_style = "ALWAYS"; }), false},
        {"terminal with TERM", tty, true},
        {"not a terminal", with(tty, [](Env& e) { e.stderr_is_terminal = false; }), false},
        {"NO_COLOR wins over CLICOLOR_FORCE",
         with(tty, [](Env& e) { e.no_color = "1", e.clicolor_force = "1"; }), false},
        {"empty NO_COLOR is ignored", with(tty, [](Env& e) { e.no_color = ""; }), true},
        {"CLICOLOR_FORCE without terminal", with(Env{}, [](Env& e) { e.clicolor_force = "1"; }), true},
        {"empty CLICOLOR_FORCE is ignored", with(Env{}, [](Env& e) { e.clicolor_force = ""; }), false},
        {"CLICOLOR=0", with(tty, [](Env& e) { e.clicolor = "0"; }), false},
        {"dumb terminal", with(tty, [](Env& e) { e.term = "dumb"; }), false},
        {"dumb terminal with CLICOLOR", with(tty, [](Env& e) { e.term = "dumb", e.clicolor = "1"; }), true},
        {"no TERM, CI set", with(tty, [](Env& e) { e.term.reset(), e.ci = ""; }), true},
        {"no TERM at all", with(tty, [](Env& e) { e.term.reset(); }), false},
    };
    for (const auto& c : cases) EXPECT_EQ(ostrel::log::decide_colour(c.env), c.colour) << c.name;
}

// 2025-03-01T09:15:02.123456000Z
const auto WHEN = std::chrono::sys_days{std::chrono::year{2025} / 3 / 1} + 9h + 15min + 2s + 123456us;

TEST(LogFormat, PlainRecords) {
    // Level names are padded to five characters so that targets line up, and the fraction has nine
    // digits whatever the clock's precision.
    EXPECT_EQ(ostrel::log::format_record(Level::Info, "ostrel::node", "hello", WHEN, false),
              "[2025-03-01T09:15:02.123456000Z INFO  ostrel::node] hello\n");
    // Each line break inside a message is followed by four blanks, so continuation lines cannot be
    // taken for new records. This holds for a trailing break too, which leaves a last line of four
    // blanks.
    EXPECT_EQ(ostrel::log::format_record(Level::Error, "ostrel", "two\nlines\n", WHEN + 7ns, false),
              "[2025-03-01T09:15:02.123456007Z ERROR ostrel] two\n    lines\n    \n");
    EXPECT_EQ(
        ostrel::log::format_record(Level::Trace, "t", "", std::chrono::system_clock::time_point{}, false),
        "[1970-01-01T00:00:00.000000000Z TRACE t] \n");
}

TEST(LogFormat, ColouredBracketsAndLevelOnly) {
    // The padding of "WARN " lies inside the coloured part; the time and the target carry no
    // colour.
    EXPECT_EQ(ostrel::log::format_record(Level::Warn, "ostrel::vorn", "m", WHEN, true),
              "\x1b[90m[\x1b[0m2025-03-01T09:15:02.123456000Z \x1b[33mWARN \x1b[0m "
              "ostrel::vorn\x1b[90m]\x1b[0m m\n");
    const std::pair<Level, const char*> colours[] = {{Level::Error, "\x1b[1;31mERROR"},
                                                     {Level::Info, "\x1b[32mINFO "},
                                                     {Level::Debug, "\x1b[34mDEBUG"},
                                                     {Level::Trace, "\x1b[36mTRACE"}};
    for (auto [level, styled] : colours)
        EXPECT_NE(ostrel::log::format_record(level, "t", "m", WHEN, true).find(styled), std::string::npos)
            << styled;
}

// The sink as the program uses it, writing into a pipe with a fixed clock.
class SinkTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(::pipe(fds_), 0); }
    // The sink is removed before the descriptors close, so that no later record is written to a
    // closed or reused one.
    void TearDown() override {
        vorn2proto::log::reset();
        ::close(fds_[0]);
        if (fds_[1] >= 0) ::close(fds_[1]);
    }
    // The sink is installed for the whole process, which is why TearDown resets it. Colour is off
    // and the clock returns WHEN, so the expected text can be spelled out in full.
    void install(std::string_view spec) {
        vorn2proto::log::install(std::make_unique<ostrel::log::FdSink>(
            ostrel::log::parse_filter(spec).filter, false, [] { return WHEN; }, fds_[1]));
    }
    // Returns what has reached the pipe. The writing end is closed first, since read() would
    // otherwise wait for more instead of reporting the end. Nothing drains the pipe before this
    // call, so a test's output has to fit in the pipe's buffer.
    std::string written() {
        ::close(fds_[1]);
        // Marks the end as closed, so that TearDown does not close the same number twice.
        fds_[1] = -1;
        std::string out;
        char buf[4096];
        for (ssize_t n; (n = ::read(fds_[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
        return out;
    }

    int fds_[2] = {-1, -1};
};

TEST_F(SinkTest, WritesPassingRecordsAndNeverFormatsFilteredOnes) {
    install("warn,ostrel::rpc=debug/RPC");
    int formatted = 0;
    // Counts how often a log argument is evaluated, which shows whether a call got as far as
    // building its message.
    auto counted = [&formatted] { return ++formatted; };
    LOG_DEBUG("ostrel::rpc", "Sending Unicast RPC: {}", counted());
    LOG_DEBUG("ostrel::rpc", "no match {}", counted());
    LOG_TRACE("ostrel::rpc", "too detailed {}", counted());
    LOG_INFO("ostrel::node", "too detailed {}", counted());
    LOG_ERROR("vorn2proto::serial", "RPC lost");
    // The first two calls pass on level and are formatted, the second being dropped afterwards
    // because its text lacks RPC. The trace and info calls stop at the level, before their
    // arguments are evaluated.
    EXPECT_EQ(formatted, 2);
    EXPECT_EQ(written(),
              "[2025-03-01T09:15:02.123456000Z DEBUG ostrel::rpc] Sending Unicast RPC: 1\n"
              "[2025-03-01T09:15:02.123456000Z ERROR vorn2proto::serial] RPC lost\n");
}

// A record takes the row of a bar drawn where it is written, the bar drawn
// again below it; once the bar is finished, the record is written as it stands.
TEST_F(SinkTest, ARecordTakesTheRowOfABarDrawnThere) {
    install("info");
    {
        // The bar gets the descriptor the sink writes to, which is how a record finds a bar on its
        // row. The inner scope ends the bar before written() closes that descriptor.
        ostrel::progress::ProgressBar bar(3, ostrel::progress::DEFAULT_BAR,
                                          ostrel::progress::Target{.fd = fds_[1], .terminal = true, .width = 20});
        LOG_INFO("ostrel::find", "Found");
        bar.finish();
        LOG_INFO("ostrel::find", "Rebooted");
    }
    const std::string drawn = "\r\x1b[2K>------------ 0/3";
    // In order: the bar drawn at 0/3, its row erased and given to the record, the bar drawn again,
    // the finished bar with a line feed, and the second record without any erasing.
    EXPECT_EQ(written(), drawn + "\r\x1b[2K[2025-03-01T09:15:02.123456000Z INFO  ostrel::find] Found\n" + drawn +
                             "\r\x1b[2K############# 3/3\n"
                             "[2025-03-01T09:15:02.123456000Z INFO  ostrel::find] Rebooted\n");
}

}  // namespace
