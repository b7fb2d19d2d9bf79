// Moves that survive Ctrl-C, run as the built binary against the simulated
// mesh with real signals and real timings: `node T move` and `find --move`
// interrupted before a move writes, during it, and twice during it; `find`
// interrupted while it listens. Also the record of the moves done when the
// result cannot be written.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "e2e/child.h"
#include "e2e/harness.h"
#include "e2e/mesh_helpers.h"

namespace {

using namespace std::chrono_literals;
using namespace e2e::mesh;

constexpr std::uint16_t HOME_NET_ID = 0x1C2C;

const std::string MOVED = R"({"device.feature-bits":"0x0100","net.channel":9,"net.network-id":"0xbeef",)"
                          R"("security.enable-encryption":"AES-128"})";
const std::string TOLD_A =
    "Ctrl-C: finishing the move of 0a1b2c so that it is not left half-done; press Ctrl-C again to abandon it\n";
const std::string MOVED_A = "Already moved: 0a1b2c to network \"dest\" (channel 9, network ID 0xbeef)";
const std::string HEARD_A = "Heard, not moved: 0a1b2c on channel 4, network ID 0x1c2c";
const std::string HEARD_B = "Heard, not moved: 0a1b2d on channel 4, network ID 0x1c2c";

// How a case sets up the mesh: the harness options to change.
using Setup = std::function<void(e2e::HarnessOptions&)>;

// Answers come late, so that a move takes seconds and a signal lands in it.
const Setup LATE = [](e2e::HarnessOptions& o) { o.sim.faults.late = 250ms; };

// 0a1b2c stops answering after so many calls, and each call waits 10 s for
// its answer: the tool is then waiting in the next call when a signal comes.
Setup silent_after(std::uint32_t calls) {
    return [calls](e2e::HarnessOptions& o) {
        o.cb_timeout = 10;
        o.sim.nodes = vornsim::default_nodes();
        o.sim.nodes[1].calls_before_silence = calls;
    };
}

struct Case {
    const char* name;
    std::vector<std::string> args;
    Setup setup;
    std::string when;  // the call to 0a1b2c after which the signals are sent
    int presses;
    int status;
    std::string out;
    std::string err;
    std::vector<std::string> calls_to_a;  // empty: not checked
    bool a_moved;
};

// Whether the call has reached 0a1b2c, once it has or after 60 s.
bool reached(e2e::SimHarness& h, const std::string& call) {
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    for (;;) {
        const auto calls = calls_to(h, NODE_A);
        if (std::ranges::find(calls, call) != calls.end()) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(10ms);
    }
}

// Whether the node was left as it was: it heard nothing but pings.
bool untouched(e2e::SimHarness& h, const Address& node) {
    return std::ranges::all_of(calls_to(h, node), [](const std::string& call) { return call == "vmStat 7"; }) &&
           h.sim().node(node)->channel == 4;
}

// Runs the case: the signals are sent once the call has reached the node,
// each after the tool has taken up the one before.
void run_case(const Case& c) {
    SCOPED_TRACE(c.name);
    auto options = quick();
    c.setup(options);
    e2e::SimHarness h(options);
    plant_network(h, destination());
    auto child = e2e::spawn_ostrel(h, c.args);
    ASSERT_TRUE(reached(h, c.when)) << child->err();
    child->signal(SIGINT);
    if (c.presses == 2) {
        ASSERT_TRUE(child->wait_for([](const auto&, const std::string& err) { return err.find("Ctrl-C:") != err.npos; },
                                    20s))
            << child->err();
        child->signal(SIGINT);
    }
    const auto last = std::chrono::steady_clock::now();
    const auto r = child->finish();
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    // Each of the cases waiting 10 s for an answer ends at once instead.
    EXPECT_LT(std::chrono::steady_clock::now() - last, 8s);
    if (!c.calls_to_a.empty()) {
        EXPECT_EQ(calls_to(h, NODE_A), c.calls_to_a);
    }
    const auto a = c.a_moved ? after_reboot(h, NODE_A) : *h.sim().node(NODE_A);
    EXPECT_EQ(a.reboots, c.a_moved ? 1u : 0u);
    if (c.a_moved) {
        EXPECT_EQ(a.channel, 9);
        EXPECT_EQ(a.net_id, 0xBEEF);
    }
    if (c.args[0] == "find") {
        // The bridge is back on its own network, and no other node was touched.
        EXPECT_EQ(calls_to(h, BRIDGE).back(), "reboot 3000");
        EXPECT_EQ(after_reboot(h, BRIDGE).net_id, HOME_NET_ID);
        EXPECT_TRUE(untouched(h, NODE_B));
    }
}

TEST(MoveInterrupt, NodeMoveStopsBeforeItWritesFinishesOnceWrittenAndIsAbandonedOnASecondCtrlC) {
    const Case cases[] = {
        {"before the first write",
         {"node", "0a1b2c", "move", "dest"},
         silent_after(0),
         "vmStat 10",
         1,
         1,
         "",
         "Error: Interrupted\n",
         {"vmStat 10"},
         false},
        {"once, after the first write",
         {"node", "0a1b2c", "move", "dest"},
         LATE,
         "save 4",
         1,
         0,
         MOVED + "\n",
         TOLD_A,
         with_probe(MOVE_CALLS),
         true},
        {"twice",
         {"node", "0a1b2c", "move", "dest"},
         silent_after(3),
         "save 3",
         2,
         1,
         "",
         TOLD_A +
             "Error: Partial move of 0a1b2c!  Written before the interruption: channel 9, network ID 0xbeef.\n\n"
             "Caused by:\n    Interrupted\n",
         {"vmStat 10", "save 4", "read 4", "save 3"},
         false},
    };
    for (const auto& c : cases) run_case(c);
}

// The first Ctrl-C lets the move under way finish and starts no other,
// whether the targets are given or every node is searched for; it also
// ends a channel's listening, with nothing moved. The second abandons the
// move, and the bridge's reboot is sent without waiting for its answer.
TEST(MoveInterrupt, FindMovesNoFurtherNodeAfterACtrlCAndNamesTheNodesHeard) {
    const std::string interrupted = "Error: Interrupted\n\nCaused by:\n    0: ";
    const Case cases[] = {
        {"during a move, targets given",
         {"find", "--move", "dest", "0a1b2c,0a1b2d"},
         LATE,
         "save 4",
         1,
         1,
         "",
         TOLD_A + interrupted + MOVED_A + "\n    1: " + HEARD_B + "\n",
         {},
         true},
        {"during a move, every node",
         {"find", "--move", "dest"},
         LATE,
         "save 4",
         1,
         1,
         "",
         TOLD_A + interrupted + MOVED_A + "\n    1: " + HEARD_B + "\n",
         {},
         true},
        {"twice during a move",
         {"find", "--move", "dest", "0a1b2c,0a1b2d"},
         silent_after(4),  // the two pings, the channel's write and its read-back
         "save 3",
         2,
         1,
         "",
         TOLD_A +
             "Error: Partial move of 0a1b2c!  Written before the interruption: channel 9, network ID 0xbeef.\n\n"
             "Caused by:\n    0: Interrupted\n    1: " +
             HEARD_B + "\n",
         {"save 4", "read 4", "save 3"},  // the pings name 0a1b2d last
         false},
    };
    for (const auto& c : cases) run_case(c);
}

TEST(MoveInterrupt, FindListeningOnAChannelMovesNothingAfterACtrlC) {
    e2e::SimHarness h(quick());
    plant_network(h, destination());
    auto child = e2e::spawn_ostrel(h, {"find", "--move", "dest"}, {"OSTREL_LOG=ostrel::find=debug"});
    // Both nodes have answered; the channel's window has seconds to run.
    const auto heard_both = [](const std::string&, const std::string& err) {
        return err.find("HEARD RESPONSE: VmStatResponse { origin: [10, 27, 44]") != err.npos &&
               err.find("HEARD RESPONSE: VmStatResponse { origin: [10, 27, 45]") != err.npos;
    };
    ASSERT_TRUE(child->wait_for(heard_both, 20s)) << child->err();
    child->signal(SIGINT);
    const auto r = child->finish();
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(r.err.ends_with("Error: Interrupted\n\nCaused by:\n    0: " + HEARD_A + "\n    1: " + HEARD_B + "\n"))
        << r.err;
    EXPECT_TRUE(untouched(h, NODE_A));
    EXPECT_TRUE(untouched(h, NODE_B));
    EXPECT_EQ(after_reboot(h, BRIDGE).net_id, HOME_NET_ID);
}

// The moves are done and the nodes rebooted; a result that cannot be
// written must not lose the word of them.
TEST(MoveRecord, AResultThatCannotBeWrittenStillNamesTheMovesDone) {
    const std::string full = "Error: failed to write to standard output: No space left on device\n\nCaused by:\n";
    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"find", "--move", "dest", "0a1b2c,0a1b2d"},
         full + "    0: " + MOVED_A +
             "\n    1: Already moved: 0a1b2d to network \"dest\" (channel 9, network ID 0xbeef)\n"},
        {{"node", "0a1b2c", "move", "dest"},
         full + "    Moved: 0a1b2c to network \"dest\" (channel 9, network ID 0xbeef)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0]);
        e2e::SimHarness h(quick());
        plant_network(h, destination());
        e2e::ProcessOptions run;
        run.stdout_file = "/dev/full";
        const auto r = h.run(c.args, {}, run);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(after_reboot(h, NODE_A).channel, 9);
    }
}

}  // namespace
