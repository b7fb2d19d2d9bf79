// Moves that survive Ctrl-C, run as the built binary against the simulated
// mesh with real signals and real timings: `node T move` and `find --move`
// interrupted before a move writes, during it, and twice during it, by
// Ctrl-C, SIGTERM, SIGHUP or a terminal that closes; `find` interrupted while
// it listens; `node move` interrupted while it connects. Also where the
// notice stands on a terminal, and the record of the moves done when the
// result cannot be written.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "e2e/child.h"
#include "e2e/harness.h"
#include "e2e/mesh_helpers.h"
#include "e2e/screen.h"
#include "e2e/terminal.h"
#include "sim/listener.h"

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
    std::vector<int> signals = {};  // in place of the presses of Ctrl-C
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
    SCOPED_TRACE(fmt::format("{}; signals {}", c.name, fmt::join(c.signals, ", ")));
    auto options = quick();
    c.setup(options);
    e2e::SimHarness h(options);
    plant_network(h, destination());
    auto child = e2e::spawn_ostrel(h, c.args);
    ASSERT_TRUE(reached(h, c.when)) << child->err();
    const auto signals = c.signals.empty() ? std::vector<int>(std::size_t(c.presses), SIGINT) : c.signals;
    child->signal(signals[0]);
    if (signals.size() == 2) {
        ASSERT_TRUE(child->wait_for([](const auto&, const std::string& err) { return err.find("Ctrl-C:") != err.npos; },
                                    20s))
            << child->err();
        child->signal(signals[1]);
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

// SIGTERM and SIGHUP (a terminal closed, a session dropped) are taken as
// Ctrl-C: the first signal lets the move under way finish, a second Ctrl-C
// or SIGTERM abandons it, a second SIGHUP does not.
TEST(MoveInterrupt, SigtermAndSighupAreTakenAsCtrlC) {
    const std::vector<std::string> node_move = {"node", "0a1b2c", "move", "dest"};
    const std::string partial =
        TOLD_A +
        "Error: Partial move of 0a1b2c!  Written before the interruption: channel 9, network ID 0xbeef.\n\n"
        "Caused by:\n    Interrupted\n";
    const std::vector<std::string> partial_calls = {"vmStat 10", "save 4", "read 4", "save 3"};
    std::vector<Case> cases;
    for (const int one : {SIGTERM, SIGHUP})
        cases.push_back({"one signal at the third write",
                         node_move,
                         LATE,
                         "save 51",
                         1,
                         0,
                         MOVED + "\n",
                         TOLD_A,
                         with_probe(MOVE_CALLS),
                         true,
                         {one}});
    for (const auto& two : {std::vector{SIGINT, SIGTERM}, std::vector{SIGHUP, SIGINT}})
        cases.push_back({"two signals", node_move, silent_after(3), "save 3", 2, 1, "", partial,
                         partial_calls, false, two});
    // Nobody chooses to hang up: after another signal a hang-up (the terminal
    // closing after a Ctrl-C, or a second SIGHUP from the shell) abandons nothing.
    for (const auto& two : {std::vector{SIGINT, SIGHUP}, std::vector{SIGHUP, SIGHUP}})
        cases.push_back({"a hang-up after a signal", node_move, LATE, "save 51", 2, 0, MOVED + "\n", TOLD_A,
                         with_probe(MOVE_CALLS), true, two});
    cases.push_back(
        {"find: one signal during a move",
         {"find", "--move", "dest", "0a1b2c,0a1b2d"},
         LATE,
         "save 51",
         1,
         1,
         "",
         TOLD_A + "Error: Interrupted\n\nCaused by:\n    0: " + MOVED_A + "\n    1: " + HEARD_B + "\n",
         MOVE_CALLS,
         true,
         {SIGTERM}});
    for (const auto& c : cases) run_case(c);
}

// The terminal closes in the middle of a move: the kernel sends SIGHUP, and
// every write to the terminal fails from then on (the log, the progress bar,
// the notice). The move is finished all the same and find reboots its
// bridge; only the result goes with the terminal, and the command ends with
// status 1 instead of dying by the signal. So too when the user pressed
// Ctrl-C first and then closed the window: the hang-up is no second press.
TEST(MoveInterrupt, AClosedTerminalNeverStrandsANode) {
    const std::vector<std::string> node_move = {"node", "0a1b2c", "move", "dest"};
    const std::vector<std::string> find_move = {"find", "--move", "dest", "0a1b2c,0a1b2d"};
    const std::pair<std::vector<std::string>, bool> runs[] = {
        {node_move, false}, {find_move, false}, {node_move, true}, {find_move, true}};
    for (const auto& [args, ctrl_c_first] : runs) {
        SCOPED_TRACE(fmt::format("{}{}", args[0], ctrl_c_first ? ", Ctrl-C first" : ""));
        auto options = quick();
        LATE(options);
        e2e::SimHarness h(options);
        plant_network(h, destination());
        auto child = e2e::spawn_on_terminal(h, args);
        const auto third_write = [&](const std::string&) {
            const auto calls = calls_to(h, NODE_A);
            return std::ranges::find(calls, "save 51") != calls.end();
        };
        ASSERT_TRUE(child->read_until(third_write, 60s)) << child->shown();
        if (ctrl_c_first) {
            ::kill(child->pid(), SIGINT);
            const auto told = [](const std::string& shown) {
                return shown.find("Ctrl-C: finishing") != shown.npos;
            };
            ASSERT_TRUE(child->read_until(told, 20s)) << child->shown();
        }
        child->close_terminal();
        const auto r = child->finish();
        EXPECT_EQ(r.signal, 0);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(calls_to(h, NODE_A), args[0] == "node" ? with_probe(MOVE_CALLS) : MOVE_CALLS);
        const auto a = after_reboot(h, NODE_A);
        EXPECT_EQ(a.reboots, 1u);
        EXPECT_EQ(a.channel, 9);
        EXPECT_EQ(a.net_id, 0xBEEF);
        EXPECT_EQ(a.nv.at(51), vornsim::Value::str(DEST_KEY));
        if (args[0] == "find") {
            EXPECT_EQ(calls_to(h, BRIDGE).back(), "reboot 3000");
            EXPECT_EQ(after_reboot(h, BRIDGE).net_id, HOME_NET_ID);
            EXPECT_TRUE(untouched(h, NODE_B));
        }
    }
}

// Whether the node was moved to the destination and rebooted there.
void expect_moved(e2e::SimHarness& h, const Address& node) {
    const auto moved = after_reboot(h, node);
    EXPECT_EQ(moved.reboots, 1u);
    EXPECT_EQ(moved.channel, 9);
    EXPECT_EQ(moved.net_id, 0xBEEF);
}

// A command started under nohup is meant to outlive the terminal or session
// that started it: a hang-up changes nothing then, before a move's first
// write or during it, and find goes on to the nodes after the move under way.
// The real nohup starts it and a SIGHUP hangs it up; or it is started with
// SIGHUP ignored, as nohup leaves it, on a terminal that then closes.
TEST(MoveInterrupt, ACommandStartedUnderNohupOutlivesAHangUp) {
    const std::vector<std::string> node_move = {"node", "0a1b2c", "move", "dest"};
    const std::vector<std::string> find_move = {"find", "--move", "dest", "0a1b2c,0a1b2d"};
    const struct {
        std::vector<std::string> args;
        std::string when;
    } runs[] = {{node_move, "vmStat 10"}, {node_move, "save 3"}, {find_move, "save 4"}};
    for (const auto& run : runs) {
        SCOPED_TRACE(fmt::format("{}, hung up at {}", run.args[0], run.when));
        auto options = quick();
        LATE(options);
        e2e::SimHarness h(options);
        plant_network(h, destination());
        std::vector<std::string> args = {OSTREL_BIN, "--rcfile", h.rcfile()};
        args.insert(args.end(), run.args.begin(), run.args.end());
        e2e::Child child("/usr/bin/nohup", args, {"HOME=" + h.home().string(), "OSTREL_LOG_STYLE=never"});
        ASSERT_TRUE(reached(h, run.when)) << child.err();
        child.signal(SIGHUP);
        const auto r = child.finish();
        EXPECT_EQ(r.signal, 0);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        if (run.args[0] == "node") {
            EXPECT_EQ(r.out, MOVED + "\n");
        } else {
            const auto moved = nlohmann::json::parse(MOVED);
            EXPECT_EQ(nlohmann::json::parse(r.out, nullptr, false),
                      nlohmann::json({{"0a1b2c", moved}, {"0a1b2d", moved}}))
                << r.out;
            expect_moved(h, NODE_B);
            EXPECT_EQ(calls_to(h, BRIDGE).back(), "reboot 3000");
        }
        expect_moved(h, NODE_A);
    }

    auto options = quick();
    LATE(options);
    e2e::SimHarness h(options);
    plant_network(h, destination());
    auto child = e2e::spawn_on_terminal(h, find_move, {.hangup_ignored = true});
    ASSERT_TRUE(child->read_until([&](const std::string&) { return called(h, "save 4"); }, 60s))
        << child->shown();
    child->close_terminal();
    const auto r = child->finish();
    EXPECT_EQ(r.signal, 0);
    // Only the result is lost, with the terminal it was to be shown on.
    EXPECT_EQ(r.status, 1);
    expect_moved(h, NODE_A);
    expect_moved(h, NODE_B);
    EXPECT_EQ(calls_to(h, BRIDGE).back(), "reboot 3000");
    EXPECT_EQ(after_reboot(h, BRIDGE).net_id, HOME_NET_ID);
}

// The terminal echoes a typed Ctrl-C as ^C where the cursor stands; the
// notice starts a row of its own below it, with a bar drawn or not.
TEST(MoveInterrupt, ATypedCtrlCAndTheNoticeStandOnRowsOfTheirOwn) {
    for (const auto& args : {std::vector<std::string>{"node", "0a1b2c", "move", "dest"},
                             std::vector<std::string>{"find", "--move", "dest", "0a1b2c,0a1b2d"}}) {
        SCOPED_TRACE(args[0]);
        auto options = quick();
        LATE(options);
        e2e::SimHarness h(options);
        plant_network(h, destination());
        auto child = e2e::spawn_on_terminal(h, args, {.ctrl_c_echoed = true});
        ASSERT_TRUE(child->read_until([&](const std::string&) { return called(h, "save 4"); }, 60s))
            << child->shown();
        child->type("\x03");
        const auto r = child->finish();
        EXPECT_EQ(r.status, args[0] == "node" ? 0 : 1);
        EXPECT_NE(r.err.find("^C\n" + TOLD_A), std::string::npos) << r.err;
        expect_moved(h, NODE_A);
    }
}

const std::string PARTIAL_A =
    "Error: Partial move of 0a1b2c!  Written before the interruption: channel 9, network ID 0xbeef.\n\n";

// The rows with each of find's bars shown as "<bar>", and as "<bar>^C" where
// the echo of a Ctrl-C typed beside it ends the row.
std::vector<std::string> bars_marked(std::vector<std::string> rows) {
    for (auto& row : rows)
        if (row.find("[00:0") != std::string::npos) row = row.ends_with("^C") ? "<bar>^C" : "<bar>";
    return rows;
}

// Ctrl-C typed twice during find's move on a terminal narrower than the bar's
// line. The terminal echoes each where the cursor stands, at the bar's end:
// each echo stays whole at the end of the bar's row, the notice starts below
// the first, the bar's next redraw below the second, and the report below
// the bar as last drawn, with no row left between (the bar's end starts it).
TEST(MoveInterrupt, ATypedCtrlCStaysWholeBesideFindsBarAtAnyWidth) {
    const std::string report = PARTIAL_A + "Caused by:\n    0: Interrupted\n    1: " + HEARD_B + "\n";
    for (const unsigned short columns : {20, 40, 80}) {
        SCOPED_TRACE(columns);
        auto options = quick();
        silent_after(4)(options);
        e2e::SimHarness h(options);
        plant_network(h, destination());
        auto child = e2e::spawn_on_terminal(h, {"find", "--move", "dest", "0a1b2c,0a1b2d"},
                                            {.columns = columns, .ctrl_c_echoed = true});
        ASSERT_TRUE(child->read_until([&](const std::string&) { return called(h, "save 3"); }, 60s))
            << child->shown();
        child->type("\x03");
        // The notice, and the bar drawn again beneath it.
        const auto told = [](const std::string& shown) {
            const auto at = shown.find(TOLD_A);
            return at != shown.npos && shown.find(e2e::REDRAW, at) != shown.npos;
        };
        ASSERT_TRUE(child->read_until(told, 20s)) << child->shown();
        child->type("\x03");
        const auto r = child->finish();
        EXPECT_EQ(r.status, 1);
        // The bar's last redraw (rebooting the bridge) starts below the second echo.
        std::vector<std::string> screen = {"<bar>^C"};
        std::ranges::copy(e2e::screen_rows(TOLD_A, columns), std::back_inserter(screen));
        screen.push_back("<bar>^C");
        screen.push_back("<bar>");
        std::ranges::copy(e2e::screen_rows(report, columns), std::back_inserter(screen));
        EXPECT_EQ(bars_marked(e2e::screen_rows(r.err, columns)), screen) << r.err;
    }
}

// The rows with the time of each log record left out.
std::vector<std::string> untimed(std::vector<std::string> rows) {
    for (auto& row : rows)
        if (row.starts_with("[") && row.size() > 31 && row[31] == ' ') row.replace(1, 30, "T");
    return rows;
}

// Whatever node move writes after a Ctrl-C typed on its terminal starts a row
// of its own below the echo: the notice, a log record, and the report that
// ends it after a second press. A SIGINT sent by kill leaves no echo, and no
// empty row is left for it.
TEST(MoveInterrupt, AfterATypedCtrlCTheReportStartsARowOfItsOwn) {
    const std::string report = PARTIAL_A + "Caused by:\n    Interrupted\n";
    const std::string got = "[T DEBUG ostrel::node] Got interrupt\n";
    const struct {
        const char* name;
        bool typed;
        std::vector<std::string> env;
        std::string screen;
    } cases[] = {
        {"typed", true, {}, "^C\n" + TOLD_A + "^C\n" + report},
        {"typed, logged",
         true,
         {"OSTREL_LOG=ostrel::node=debug/Got interrupt"},
         "^C\n" + got + TOLD_A + "^C\n" + got + report},
        {"sent", false, {}, TOLD_A + report},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto options = quick();
        silent_after(3)(options);
        e2e::SimHarness h(options);
        plant_network(h, destination());
        auto child =
            e2e::spawn_on_terminal(h, {"node", "0a1b2c", "move", "dest"}, {.ctrl_c_echoed = true}, c.env);
        const auto press = [&] {
            if (c.typed)
                child->type("\x03");
            else
                ::kill(child->pid(), SIGINT);
        };
        ASSERT_TRUE(child->read_until([&](const std::string&) { return called(h, "save 3"); }, 60s))
            << child->shown();
        press();
        const auto told = [](const std::string& shown) { return shown.find(TOLD_A) != shown.npos; };
        ASSERT_TRUE(child->read_until(told, 20s)) << child->shown();
        press();
        const auto r = child->finish();
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(untimed(e2e::screen_rows(r.err, 120)), e2e::screen_rows(c.screen, 120)) << r.err;
        EXPECT_EQ(calls_to(h, NODE_A), (std::vector<std::string>{"vmStat 10", "save 4", "read 4", "save 3"}));
    }
}

// A bar wider than the terminal would wrap, and each redraw would leave its
// first rows behind: every line drawn stays short of the terminal's width.
TEST(MoveInterrupt, FindsBarFitsANarrowTerminal) {
    for (const unsigned short columns : {20, 80}) {
        SCOPED_TRACE(columns);
        e2e::SimHarness h(quick());
        plant_network(h, destination());
        auto child =
            e2e::spawn_on_terminal(h, {"find", "--move", "dest", "0a1b2c,0a1b2d"}, {.columns = columns});
        const auto r = child->finish();
        EXPECT_EQ(r.status, 0) << r.err;
        const auto lines = e2e::drawn_lines(r.err);
        ASSERT_GE(lines.size(), 3u) << r.err;
        for (const auto& line : lines) EXPECT_LT(e2e::on_screen(line), columns) << line;
    }
}

// On a terminal the notice takes the progress bar's row, and the bar is
// drawn again below it. A first Ctrl-C in find outside a move says at once
// that the search stops and the bridge is rebooted, on a terminal or not.
TEST(MoveInterrupt, TheNoticeStandsOnALineOfItsOwnBelowTheBar) {
    const std::string stopping =
        "Ctrl-C: stopping the search and rebooting the bridge; press Ctrl-C again to end at once\n";
    // Both nodes have answered the pings on channel 4, and its window has seconds to run.
    const auto listening = [](e2e::SimHarness& h) {
        if (of_kind(h.sim().received_packets(), Kind::RpcDirectedMulticast).size() < 2) return false;
        std::this_thread::sleep_for(500ms);
        return true;
    };
    const auto moving = [](e2e::SimHarness& h) {
        const auto calls = calls_to(h, NODE_A);
        return std::ranges::find(calls, "save 4") != calls.end();
    };
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::function<bool(e2e::SimHarness&)> when;
        std::string notice;
    } cases[] = {
        {"during a move", {"find", "--move", "dest", "0a1b2c,0a1b2d"}, moving, TOLD_A},
        {"while a channel is heard", {"find"}, listening, stopping},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto options = quick();
        LATE(options);
        e2e::SimHarness h(options);
        plant_network(h, destination());
        auto child = e2e::spawn_on_terminal(h, c.args);
        ASSERT_TRUE(child->read_until([&](const std::string&) { return c.when(h); }, 60s)) << child->shown();
        ::kill(child->pid(), SIGINT);
        const auto r = child->finish();
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("Pinging on channel 4..." + std::string(e2e::REDRAW) + c.notice), std::string::npos)
            << r.err;
    }
    // Off a terminal only the line is new.
    e2e::SimHarness h(quick());
    auto child = e2e::spawn_ostrel(h, {"find"});
    ASSERT_TRUE(h.sim().wait_for(
        [](const auto& packets) { return of_kind(packets, Kind::RpcDirectedMulticast).size() >= 2; }, 20s));
    std::this_thread::sleep_for(500ms);
    child->signal(SIGINT);
    const auto r = child->finish();
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, stopping +
                         "Error: Interrupted\n\nCaused by:\n"
                         "    0: Already found: 0a1b2c on channel 4, network ID 0x1c2c\n"
                         "    1: Already found: 0a1b2d on channel 4, network ID 0x1c2c\n");
}

// Nothing is written while node move connects, so a Ctrl-C there ends it at
// once with "Interrupted", whichever wait it lands in: a connection attempt
// that a proxy with a full queue leaves unanswered (minutes), or a proxy
// login that gets no reply.
TEST(MoveInterrupt, ACtrlCWhileNodeMoveConnectsEndsItAtOnce) {
    vornsim::FullListener full;
    ASSERT_TRUE(full.full);
    vornsim::Listener mute;
    const struct {
        const char* name;
        std::uint16_t port;
        bool login;  // the proxy takes the connection and reads the request
    } cases[] = {
        {"connecting", full.listener.port, false},
        {"logging in", mute.port, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        e2e::SimHarness h(quick());
        auto profile = ostrel::vorn_profile::Profile::new_tcp("default");
        auto& tcp = std::get<ostrel::vorn_profile::TcpLink>(profile.link);
        tcp.host = "127.0.0.1";
        tcp.port = c.port;
        plant_network(h, destination());
        h.plant(profile, h.network_for_sim());
        auto child = e2e::spawn_ostrel(h, {"node", "0a1b2c", "move", "dest"});
        int peer = -1;
        if (c.login) {
            pollfd listening{mute.fd, POLLIN, 0};
            ASSERT_EQ(::poll(&listening, 1, 20000), 1) << child->err();
            peer = ::accept(mute.fd, nullptr, nullptr);
            pollfd request{peer, POLLIN, 0};
            ASSERT_EQ(::poll(&request, 1, 20000), 1);  // the tool has sent its request and waits for the challenge
        } else {
            const auto deadline = std::chrono::steady_clock::now() + 20s;
            while (!e2e::catches(child->pid(), SIGINT) && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(10ms);
            std::this_thread::sleep_for(1s);  // well into the connection attempt
        }
        const auto pressed = std::chrono::steady_clock::now();
        child->signal(SIGINT);
        const auto r = child->finish();
        EXPECT_LT(std::chrono::steady_clock::now() - pressed, 5s);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "Error: Interrupted\n");
        if (peer >= 0) ::close(peer);
    }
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
