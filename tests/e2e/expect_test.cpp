// `node expect` and `network expect` through the built binary against the
// simulated mesh: which RPCs match, what a match prints, and how time-outs,
// Ctrl-C and bad patterns end the wait.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <string>
#include <vector>

#include "e2e/child.h"
#include "e2e/harness.h"

namespace {

using namespace std::chrono_literals;
using vornsim::Address;
using vornsim::Value;

constexpr Address NODE_A{0x0A, 0x1B, 0x2C};
constexpr Address NODE_B{0x0A, 0x1B, 0x2D};
constexpr Address BRIDGE{0x5D, 0xE2, 0xC8};

bool contains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

// Starts the command with trace records of the heard RPCs, sends `filler`
// until the first "Heard RPC" shows that the wait (and its Ctrl-C handler)
// is running, then sends `last` from its node.
std::unique_ptr<e2e::Child> start_waiting(e2e::SimHarness& h, const std::vector<std::string>& args,
                                          const Address& filler_from, const std::vector<Value>& filler) {
    auto child = e2e::spawn_ostrel(h, args, {"OSTREL_LOG=ostrel::node=trace,ostrel::network=trace"});
    const bool waiting = e2e::poke_until(
        *child, [&] { h.sim().inject_rpc(filler_from, filler); },
        [](const std::string&, const std::string& err) { return contains(err, "Heard RPC: "); });
    EXPECT_TRUE(waiting) << child->err();
    return child;
}

TEST(NetworkExpect, MatchesTheFunctionNameAnywhereCaseSensitively) {
    struct Case {
        const char* pattern;
        std::vector<Value> rpc;
        const char* line;  // nullptr: no match
    };
    const Case cases[] = {
        {"^vmSt", {Value::cfunc(42), Value::integer(4)}, R"j({"0a1b2c":["CFunc(vmStat)",4]})j"},
        {"^vmSt", {Value::str("vmStatX")}, R"j({"0a1b2c":["vmStatX"]})j"},
        {"Stat",
         {Value::str("tellVmStat"), Value::integer(0x0A0A), Value::none()},
         R"j({"0a1b2c":["tellVmStat",2570,null]})j"},
        {R"(CFunc\(200\))", {Value::cfunc(200)}, R"j({"0a1b2c":["CFunc(CFunc(200))"]})j"},
        // Invalid UTF-8 reads as U+FFFD, which the pattern can match.
        {"^a\xEF\xBF\xBD"
         "b$",
         {Value::str(vornsim::Bytes{'a', 0xE2, 0x82, 'b'})},
         R"j({"0a1b2c":["a\\xE2\\x82b"]})j"},
        {"stat", {Value::cfunc(42)}, nullptr},
    };
    for (const auto& c : cases) {
        e2e::SimHarness h;
        // Int and Bool first values have no function name: skipped, never matched.
        auto child = start_waiting(h, {"network", "expect", c.pattern, "--timeout", c.line ? "30" : "2"},
                                   NODE_B, {Value::integer(42)});
        h.sim().inject_rpc(NODE_B, {Value::boolean(true)});
        h.sim().inject_rpc(NODE_A, c.rpc);
        auto r = child->finish();
        if (c.line) {
            EXPECT_EQ(r.status, 0) << c.pattern << ": " << r.err;
            EXPECT_EQ(r.out, std::string(c.line) + "\n") << c.pattern;
        } else {
            EXPECT_EQ(r.status, 1) << c.pattern;
            EXPECT_EQ(r.out, "");
            EXPECT_TRUE(contains(r.err,
                                 "Error: unable to hear RPC from the network\n\nCaused by:\n    "
                                 "Timed out while expecting RPC matching stat"))
                << r.err;
        }
    }
}

TEST(NetworkExpect, CtrlCEndsItWithTheTimeOutError) {
    e2e::SimHarness h;
    auto child = start_waiting(h, {"network", "expect", "never"}, NODE_A, {Value::str("other")});
    child->signal(SIGINT);
    auto r = child->finish();
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(contains(r.err, "Got interrupt"));
    EXPECT_TRUE(contains(r.err,
                         "Error: unable to hear RPC from the network\n\nCaused by:\n    "
                         "Timed out while expecting RPC matching never"))
        << r.err;
}

TEST(Expect, ErrorsBeforeAndAtTheEndOfTheWait) {
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    const Case cases[] = {
        {{"network", "expect", "x", "--timeout", "0"},
         "Error: unable to hear RPC from the network\n\nCaused by:\n    Timed out while expecting RPC "
         "matching x\n"},
        {{"node", "0A1B2C", "expect", "x", "-t", "0"},
         "Error: Timed out while expecting RPC matching x from 0A1B2C\n"},
        {{"network", "expect", "(unclosed"},
         "Error: unable to hear RPC from the network\n\nCaused by:\n    missing ): (unclosed\n"},
        {{"node", "0a1b2c", "expect", "a[", "--timeout", "1"},
         "Error: invalid regular expression \"a[\"\n\nCaused by:\n    missing ]: [\n"},
        {{"network", "expect", "x", "--timeout=-1"},
         "Error: unable to hear RPC from the network\n\nCaused by:\n    invalid digit found in string\n"},
        {{"node", "0a1b2c", "expect", "x", "--timeout="}, "Error: cannot parse integer from empty string\n"},
    };
    e2e::SimHarness h;
    for (const auto& c : cases) {
        auto r = h.run(c.args);
        EXPECT_EQ(r.status, 1) << c.args[2];
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(contains(r.err, c.err)) << r.err;
    }
}

TEST(NodeExpect, PrintsTheValuesOfTheFirstMatchFromTheTargetOnly) {
    e2e::SimHarness h;
    // Upper-case hex in the target still names the sender 0a1b2c.
    auto child = start_waiting(h, {"node", "0A1B2C", "expect", "Stat"}, NODE_A, {Value::integer(1)});
    h.sim().inject_rpc(NODE_A, {});
    h.sim().inject_rpc(NODE_B, {Value::str("tellVmStat"), Value::integer(1)});
    h.sim().inject_rpc(NODE_A, {Value::str("tellVmStat"), Value::integer(0x0A0A), Value::str("x")});
    h.sim().inject_rpc(NODE_A, {Value::str("tellVmStat"), Value::integer(2)});
    auto r = child->finish();
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "[\"tellVmStat\",2570,\"x\"]\n");
    EXPECT_TRUE(contains(
        r.err, "Heard RPC: \"0a1b2d\" [Str([116, 101, 108, 108, 86, 109, 83, 116, 97, 116]), Int(1)]"))
        << r.err;
}

TEST(NodeExpect, TheWordBridgeStandsForTheBridgesOwnAddress) {
    e2e::SimHarness h;
    auto child = start_waiting(h, {"node", "Bridge", "expect", "^vmStat$"}, NODE_A, {Value::cfunc(42)});
    h.sim().inject_rpc(BRIDGE, {Value::cfunc(42), Value::boolean(false)});
    auto r = child->finish();
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "[\"CFunc(vmStat)\",false]\n");
}

TEST(NodeExpect, CtrlCEndsItWithTheTimeOutErrorNamingTheTargetAsWritten) {
    e2e::SimHarness h;
    auto child = start_waiting(h, {"node", "bridge", "expect", "never"}, NODE_A, {Value::str("other")});
    for (int i = 0; i < 3; ++i) child->signal(SIGINT);
    auto r = child->finish();
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(contains(r.err, "Got interrupt"));
    EXPECT_TRUE(contains(r.err, "Error: Timed out while expecting RPC matching never from bridge\n"))
        << r.err;
}

// The proxy drops the connection right after the bridge's address query:
// the wait that follows ends at its first receive with the closed connection
// as its error, long before its time-out (the close may also discard the
// answer to the query, which gives "no response").
TEST(NodeExpect, AClosedProxyConnectionEndsTheWaitWithAnError) {
    e2e::HarnessOptions options;
    options.sim.transport = vornsim::Transport::Tcp;
    options.sim.faults.close_after_frames = 1;
    e2e::SimHarness h(options);
    e2e::ProcessOptions run;
    run.timeout = 60s;
    auto r = h.run({"node", "bridge", "expect", "x", "--timeout", "600"}, {}, run);
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.status, 1);
    // The proxy closes, or resets the connection when the tool's bytes are still unread.
    const std::string link_error = "Error: vorn2proto serial error\n\nCaused by:\n    0: io error\n    1: ";
    EXPECT_TRUE(contains(r.err, link_error + "connection closed\n") ||
                contains(r.err, link_error + "Connection reset by peer (os error 104)\n") ||
                contains(r.err, "no response"))
        << r.err;
    EXPECT_TRUE(std::ranges::any_of(h.sim().log_entries(), [](const auto& e) {
        return e.value("event", "") == "proxy connection closed";
    }));
}

}  // namespace
