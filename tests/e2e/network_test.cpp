// `network ping`, `listen` and `sniff` through the built binary against the
// simulated mesh: what the tool sends, the lines it prints for what the mesh
// sends it, and how Ctrl-C and time-outs end the waits; and, on a real
// pseudo-terminal, where its lines and a typed Ctrl-C stand beside the
// spinner of `listen` and `expect`.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/child.h"
#include "e2e/harness.h"
#include "e2e/screen.h"
#include "e2e/terminal.h"

namespace {

using namespace std::chrono_literals;
using vornsim::Address;
using vornsim::Kind;
using vornsim::Value;

constexpr Address NODE_A{0x0A, 0x1B, 0x2C};
constexpr Address NODE_B{0x0A, 0x1B, 0x2D};
constexpr Address TOOL{0x00, 0x00, 0x10};

bool contains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

size_t count_of(const std::string& text, std::string_view part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

vornsim::Packet packet_from(Kind kind, const Address& from, std::vector<Value> args) {
    vornsim::Packet p;
    p.kind = kind;
    p.group = 1;
    p.ttl = 4;
    p.prev = from;
    p.origin = from;
    p.seq = 7;
    p.args = std::move(args);
    return p;
}

// Once the tool has closed the port, the simulator has read all it wrote.
bool port_closed(vornsim::Simulator& sim) {
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (std::chrono::steady_clock::now() < deadline) {
        for (const auto& e : sim.log_entries())
            if (e.value("event", "") == "port closed") return true;
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

size_t acks_received(vornsim::Simulator& sim) {
    size_t n = 0;
    for (const auto& e : sim.log_entries())
        if (e.value("dir", "") == "rx" && e.value("event", "") == "ack") ++n;
    return n;
}

// ---- ping ----

TEST(NetworkPing, ReportsEveryAnsweringNodeFromDirectedMulticastsToAll) {
    e2e::SimHarness h;
    auto r = h.run({"network", "ping", "--count", "+2", "--interval", "1", "--ttl", "3"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Sorted keys; the bridge is listed like any other node.
    EXPECT_EQ(r.out, "{\"0a1b2c\":180,\"0a1b2d\":120,\"5de2c8\":255}\n");

    const auto sent = h.sim().received_packets();
    ASSERT_EQ(sent.size(), 2u);
    for (const auto& p : sent) {
        EXPECT_EQ(p.kind, Kind::RpcDirectedMulticast);
        EXPECT_EQ(p.group, 1);
        EXPECT_EQ(p.ttl, 3);
        EXPECT_EQ(p.orig_ttl, 3);
        EXPECT_EQ(p.delay, 50);
        EXPECT_TRUE(p.targets.empty());
        EXPECT_EQ(p.prev, TOOL);
        EXPECT_EQ(p.origin, TOOL);
        EXPECT_EQ(p.args, (std::vector<Value>{Value::cfunc(42), Value::integer(10)}));
    }
    EXPECT_EQ(uint8_t(sent[0].seq + 1), sent[1].seq);
}

TEST(NetworkPing, CountZeroSendsNothingAndPrintsAnEmptyObject) {
    e2e::SimHarness h;
    auto r = h.run({"network", "ping", "--count", "0"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "{}\n");
    EXPECT_TRUE(h.sim().received_packets().empty());
}

TEST(NetworkPing, UnparsableNumbersEndItUnderItsContext) {
    struct Case {
        std::vector<std::string> args;
        const char* cause;
    };
    const Case cases[] = {
        {{"--count", "256"}, "number too large to fit in target type"},
        {{"--count=-1"}, "invalid digit found in string"},
        {{"--interval="}, "cannot parse integer from empty string"},
        {{"--ttl", "5x"}, "invalid digit found in string"},
    };
    e2e::SimHarness h;
    for (const auto& c : cases) {
        std::vector<std::string> args{"network", "ping"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        auto r = h.run(args);
        EXPECT_EQ(r.status, 1) << c.args[0];
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(
            contains(r.err, "Error: unable to ping the network\n\nCaused by:\n    " + std::string(c.cause)))
            << r.err;
    }
    EXPECT_TRUE(h.sim().received_packets().empty());
}

TEST(NetworkPing, KeepsTheLastQualityOfANodeAndOnlyScriptNameAnswers) {
    vornsim::SimConfig quiet;
    quiet.nodes = vornsim::default_nodes();
    for (auto& n : quiet.nodes) n.silent = true;
    e2e::SimHarness h(e2e::HarnessOptions{.sim = quiet});
    auto child = e2e::spawn_ostrel(h, {"network", "ping", "--count", "1", "--interval", "3"});
    ASSERT_TRUE(h.sim().wait_for([](const auto& got) { return !got.empty(); }, 20s));

    const Address x{0x0A, 0x0A, 0x0A}, y{0x0B, 0x0B, 0x0B}, z{0x0C, 0x0C, 0x0C};
    h.sim().inject_rpc(x, {Value::str("tellVmStat"), Value::integer(120 << 8 | 10), Value::str("s")});
    h.sim().inject_rpc(x, {Value::str("tellVmStat"), Value::integer(140 << 8 | 10), Value::str("s")});
    h.sim().inject_rpc(y, {Value::str("tellVmStat"), Value::integer(99 << 8 | 7), Value::integer(1)});
    h.sim().inject_rpc(z, {Value::str("tellVmStat")});
    h.sim().inject_rpc(z, {Value::str("tellVmStatX"), Value::integer(99 << 8 | 10)});

    auto r = child->finish();
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "{\"0a0a0a\":140}\n");
}

// ---- listen ----

TEST(NetworkListen, PrintsEveryRpcUntilCtrlCAndThenSucceeds) {
    e2e::SimHarness h;
    auto child = e2e::spawn_ostrel(h, {"network", "listen"}, {"OSTREL_LOG=ostrel::network=debug"});
    const std::vector<Value> args{Value::str("hello"), Value::integer(5), Value::cfunc(42),
                                  Value::boolean(true), Value::none()};
    ASSERT_TRUE(e2e::poke_until(
        *child, [&] { h.sim().inject_rpc(NODE_A, args); },
        [](const std::string& out, const std::string&) { return !out.empty(); }))
        << child->err();

    // Undecodable packets and RPCs meant for other nodes print nothing.
    h.sim().inject_undecodable();
    auto other = packet_from(Kind::RpcUnicast, NODE_B, {Value::str("notForUs")});
    other.dest = other.next = {0x0B, 0x0B, 0x0B};
    h.sim().inject_packet(other);
    h.sim().inject_packet(packet_from(Kind::RpcMulticast, NODE_B, {Value::str("toAll")}));
    ASSERT_TRUE(child->wait_for(
        [](const std::string& out, const std::string&) { return contains(out, "toAll"); }, 5s))
        << child->out() << child->err();

    // Pressed three times, it still ends once.
    for (int i = 0; i < 3; ++i) child->signal(SIGINT);
    auto r = child->finish();
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(count_of(r.err, "Got interrupt"), 1u) << r.err;
    EXPECT_TRUE(contains(r.err, "Listening for RPCs from the network..."));

    auto lines = lines_of(r.out);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.back(), "{\"0a1b2d\":[\"toAll\"]}");
    lines.pop_back();
    for (const auto& line : lines) EXPECT_EQ(line, "{\"0a1b2c\":[\"hello\",5,\"CFunc(vmStat)\",true,null]}");
    EXPECT_FALSE(contains(r.out, "notForUs"));
}

TEST(NetworkListenAndSniff, TimeOutsEndThemAndBadOnesAreErrors) {
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* err_part;
    };
    const Case cases[] = {
        {{"network", "listen", "--timeout", "0"}, 0, nullptr},
        {{"network", "sniff", "-t", "0"}, 0, nullptr},
        {{"network", "listen", "--timeout", "1"}, 0, nullptr},
        {{"network", "listen", "--timeout", "abc"},
         1,
         "Error: unable to listen for RPCs from the network\n\nCaused by:\n    invalid digit found in "
         "string"},
        {{"network", "sniff", "--timeout", "99999999999999999999"},
         1,
         "Error: unable to sniff for packets from the network\n\nCaused by:\n    number too large to fit in "
         "target type"},
    };
    e2e::SimHarness h;
    for (const auto& c : cases) {
        auto r = h.run(c.args);
        EXPECT_EQ(r.status, c.status) << c.args[1] << " " << c.args.back() << ": " << r.err;
        EXPECT_EQ(r.out, "");
        if (c.err_part) {
            EXPECT_TRUE(contains(r.err, c.err_part)) << r.err;
        }
    }
}

// A huge time-out saturates instead of ending the wait at once.
TEST(NetworkListen, AHugeTimeOutStillWaitsForCtrlC) {
    e2e::SimHarness h;
    auto child = e2e::spawn_ostrel(h, {"network", "listen", "--timeout", "18446744073709551615"});
    ASSERT_TRUE(e2e::poke_until(
        *child, [&] { h.sim().inject_rpc(NODE_A, {Value::str("tick")}); },
        [](const std::string& out, const std::string&) { return !out.empty(); }))
        << child->err();
    child->signal(SIGINT);
    auto r = child->finish();
    EXPECT_EQ(r.status, 0) << r.err;
}

// `network listen` with its port open, seen by the simulator.
std::unique_ptr<e2e::Child> listening(e2e::SimHarness& h) {
    auto child = e2e::spawn_ostrel(h, {"network", "listen"});
    EXPECT_TRUE(e2e::poke_until(
        *child, [&] { h.sim().inject_rpc(NODE_A, {Value::str("tick")}); },
        [](const std::string& out, const std::string&) { return !out.empty(); }))
        << child->err();
    return child;
}

TEST(NetworkListen, HoldsThePortAgainstOtherCommands) {
    e2e::SimHarness h;
    auto child = listening(h);
    auto refused = h.run({"network", "listen", "--timeout", "0"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(contains(refused.err, "Caused by:\n    0: serialport error\n    1: " + h.sim().pty_path() +
                                          " is in use by another process\n"))
        << refused.err;
}

// However it is killed, a command leaves its port free and in no exclusive
// mode, even while another user keeps the port open.
TEST(NetworkListen, AKilledCommandLeavesThePortFree) {
    e2e::SimHarness h;
    for (int sig : {SIGTERM, SIGHUP, SIGKILL}) {
        SCOPED_TRACE(strsignal(sig));
        auto child = listening(h);
        const int other_user = ::open(h.sim().pty_path().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        ASSERT_GE(other_user, 0);
        child->signal(sig);
        EXPECT_EQ(child->finish().signal, sig);
        int exclusive = -1;
        EXPECT_EQ(::ioctl(other_user, TIOCGEXCL, &exclusive), 0);
        EXPECT_EQ(exclusive, 0);
        ::close(other_user);
        EXPECT_EQ(h.run({"network", "listen", "--timeout", "0"}).status, 0);
    }
}

// ---- at a terminal ----

// The frames of a spinner without message as it ticks, and as it stands
// once finished (its frame a blank).
constexpr std::array<std::string_view, 8> TICKING = {"⠁ ", "⠂ ", "⠄ ", "⡀ ", "⢀ ", "⠠ ", "⠐ ", "⠈ "};
constexpr std::string_view FINISHED = "  ";

bool spinner_row(std::string_view row) {
    return std::ranges::any_of(TICKING, [&](std::string_view frame) { return row.starts_with(frame); });
}

// What the terminal was sent apart from the spinner: every redraw's erase,
// the frame drawn after it, and the line end below the finished spinner.
std::string without_spinner(const std::string& shown) {
    std::string rest = shown.substr(0, shown.find(e2e::REDRAW));
    for (std::string line : e2e::drawn_lines(shown)) {
        for (const auto frame : TICKING)
            if (line.starts_with(frame)) line.erase(0, frame.size());
        if (line == std::string(FINISHED) + "\n") line.clear();
        rest += line;
    }
    return rest;
}

// How many times the part was sent.
bool shown_times(const std::string& shown, std::string_view part, size_t n) { return count_of(shown, part) >= n; }

// `network listen` at a shell's prompt, RPCs coming while its spinner ticks,
// its output on the spinner's terminal or piped on: on the terminal every
// line starts a row of its own, none behind a spinner's frame, with the
// spinner drawn again below it; and the output's bytes are those written to
// the pipe, where the terminal shows the spinner alone.
TEST(NetworkListenAtATerminal, EveryLineStartsARowOfItsOwnAndItsBytesAreThoseOfAPipe) {
    constexpr unsigned short columns = 40;
    constexpr int heard = 8;
    std::string expected;
    for (int i = 0; i < heard; ++i) expected += fmt::format("{{\"0a1b2c\":[\"tick\",{}]}}\n", i);
    for (const bool piped : {false, true}) {
        SCOPED_TRACE(piped ? "piped" : "on the terminal");
        e2e::SimHarness h;
        auto child =
            e2e::spawn_on_terminal(h, {"network", "listen"}, {.columns = columns, .output_piped = piped});
        const auto out = [&] { return piped ? child->output() : child->shown(); };
        // Once the spinner is drawn the port is open and every RPC is heard.
        ASSERT_TRUE(child->read_until([](const std::string& shown) { return contains(shown, e2e::REDRAW); }, 30s))
            << child->shown();
        for (int i = 0; i < heard; ++i) {
            h.sim().inject_rpc(NODE_A, {Value::str("tick"), Value::integer(static_cast<std::uint16_t>(i))});
            const std::string line = fmt::format("\"tick\",{}]}}\n", i);
            ASSERT_TRUE(child->read_until([&](const std::string&) { return contains(out(), line); }, 20s))
                << child->shown();
            // Spread over several of the spinner's ticks.
            std::this_thread::sleep_for(50ms);
        }
        ::kill(child->pid(), SIGINT);
        const auto r = child->finish();
        ASSERT_EQ(r.status, 0) << r.err;
        const auto rows = e2e::screen_rows(r.err, columns);
        if (piped) {
            EXPECT_EQ(child->output(), expected);
            EXPECT_EQ(rows, std::vector<std::string>{}) << r.err;  // the finished spinner, a blank
            continue;
        }
        EXPECT_EQ(without_spinner(r.err), expected) << r.err;
        std::string lines;
        for (const auto& row : rows) {
            if (!contains(row, "{")) continue;
            EXPECT_TRUE(row.starts_with("{")) << r.err;
            lines += row + "\n";
        }
        EXPECT_EQ(lines, expected) << r.err;
        // No frame is left behind a line: the spinner's one copy is the
        // finished one, a blank row below the last line.
        EXPECT_EQ(std::ranges::count_if(rows, spinner_row), 0) << r.err;
    }
}

// Ctrl-C typed at the terminal while `listen` or `expect` waits under its
// spinner: the terminal echoes it at the spinner's end, and neither a later
// tick nor the finished spinner erases it; what follows starts below it.
TEST(WaitingAtATerminal, ATypedCtrlCStaysOnScreen) {
    constexpr unsigned short columns = 80;
    const struct {
        std::vector<std::string> args;
        const char* log;
        int status;
        const char* after;  // how the row that follows the echo's ends; empty: it is blank
    } cases[] = {
        {{"network", "listen"}, "info", 0, ""},
        {{"network", "expect", "zzz", "--timeout", "600"}, "info", 1, ""},
        {{"network", "listen"}, "debug", 0, "DEBUG ostrel::network] Got interrupt"},
        {{"network", "expect", "zzz", "--timeout", "600"}, "debug", 1, "DEBUG ostrel::network] Got interrupt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(fmt::format("{} at {}", c.args[1], c.log));
        e2e::SimHarness h;
        auto child = e2e::spawn_on_terminal(h, c.args, {.columns = columns, .ctrl_c_echoed = true},
                                            {std::string("OSTREL_LOG=") + c.log});
        // The spinner has ticked at least once.
        ASSERT_TRUE(child->read_until([](const std::string& shown) { return shown_times(shown, e2e::REDRAW, 2); },
                                      30s))
            << child->shown();
        child->type("\x03");
        const auto r = child->finish();
        EXPECT_EQ(r.status, c.status) << r.err;
        const auto rows = e2e::screen_rows(r.err, columns);
        const auto echoed = std::ranges::find_if(rows, [](const std::string& row) { return row.ends_with("^C"); });
        ASSERT_NE(echoed, rows.end()) << r.err;
        EXPECT_TRUE(spinner_row(*echoed) && echoed->size() == TICKING[0].size() + 2) << *echoed;
        EXPECT_EQ(count_of(r.err, "^C"), 1u) << r.err;
        // The finished spinner, a blank row, or the record of the interrupt.
        const std::string next = echoed + 1 == rows.end() ? "" : *(echoed + 1);
        if (*c.after) {
            EXPECT_TRUE(next.ends_with(c.after)) << r.err;
        } else {
            EXPECT_EQ(next, "") << r.err;
        }
        if (c.status == 1) {
            EXPECT_EQ(rows.back(), "    Timed out while expecting RPC matching zzz") << r.err;
        }
    }
}

// ---- a link that hangs up ----

// The commands that wait for whatever comes, each without an end of its
// own in sight: once the bridge's pseudo-terminal hangs up or the proxy
// closes the connection, nothing can come, and each ends at once with the
// link's error instead of waiting on until Ctrl-C.
TEST(WaitingCommands, EndWithTheLinksErrorWhenTheLinkHangsUp) {
    struct Case {
        std::vector<std::string> args;
        const char* context;  // none: the link's error stands alone
    };
    const Case cases[] = {
        {{"network", "listen"}, "Error: unable to listen for RPCs from the network\n"},
        {{"network", "sniff"}, "Error: unable to sniff for packets from the network\n"},
        {{"network", "expect", "zzz", "-t", "600"}, "Error: unable to hear RPC from the network\n"},
        {{"node", "0a1b2c", "expect", "zzz", "-t", "600"}, nullptr},
    };
    const struct {
        vornsim::Transport transport;
        std::vector<std::string> causes;  // one of them ends the report
    } links[] = {
        {vornsim::Transport::Pty, {"io error\n", "device disconnected\n", "Input/output error (os error 5)\n"}},
        {vornsim::Transport::Tcp, {"io error\n", "connection closed\n", "Connection reset by peer (os error 104)\n"}},
    };
    for (const auto& link : links) {
        e2e::HarnessOptions options;
        options.sim.transport = link.transport;
        options.sim.faults.hang_up_after = 300ms;
        for (const auto& c : cases) {
            SCOPED_TRACE(c.args[0] + " " + c.args[1] + (link.transport == vornsim::Transport::Pty ? " pty" : " tcp"));
            e2e::SimHarness h(options);
            e2e::ProcessOptions run;
            run.timeout = 30s;
            const auto r = h.run(c.args, {}, run);
            ASSERT_FALSE(r.timed_out) << r.err;
            EXPECT_EQ(r.status, 1) << r.err;
            EXPECT_EQ(r.out, "");
            if (c.context) {
                EXPECT_TRUE(r.err.starts_with(c.context)) << r.err;
            }
            EXPECT_TRUE(contains(r.err, "vorn2proto serial error") || c.args[1] == "sniff") << r.err;
            EXPECT_TRUE(contains(r.err, link.causes[0])) << r.err;
            EXPECT_TRUE(r.err.ends_with(link.causes[1]) || r.err.ends_with(link.causes[2])) << r.err;
        }
    }
}

// ---- sniff ----

TEST(NetworkSniff, PrintsEveryPacketDecipheredAndAcknowledgesOnlyTheKindsThatGetOne) {
    e2e::HarnessOptions options;
    options.sim.key =
        vornsim::Key{'s', 'i', 'x', 't', 'e', 'e', 'n', ' ', 'b', 'y', 't', 'e', ' ', 'k', 'e', 'y'};
    e2e::SimHarness h(options);
    auto child = e2e::spawn_ostrel(h, {"network", "sniff"}, {"OSTREL_LOG=ostrel::network=debug"});
    ASSERT_TRUE(e2e::poke_until(
        *child,
        [&] { h.sim().inject_packet(packet_from(Kind::RpcMulticast, NODE_A, {Value::str("probe")})); },
        [](const std::string& out, const std::string&) { return !out.empty(); }))
        << child->err();
    const size_t acks_before = acks_received(h.sim());

    // No filtering: packets for other nodes print too.
    auto dm = packet_from(Kind::RpcDirectedMulticast, NODE_B, {Value::str("dm")});
    dm.targets = {{0xAA, 0xAA, 0xAA}};
    dm.orig_ttl = 4;
    h.sim().inject_packet(dm);
    auto uc = packet_from(Kind::RpcUnicast, NODE_B, {Value::integer(1)});
    uc.dest = uc.next = {0x0B, 0x0B, 0x0B};
    h.sim().inject_packet(uc);
    auto raw = packet_from(Kind::DataModeBroadcast, NODE_A, {});
    raw.payload = {'r', 'a', 'w'};
    h.sim().inject_packet(raw, /*encipher=*/false);
    h.sim().inject_packet(packet_from(Kind::RpcMulticast, NODE_B, {Value::str("last")}));
    const std::string last = "{\"Str\":[108,97,115,116]}";
    ASSERT_TRUE(
        child->wait_for([&](const std::string& out, const std::string&) { return contains(out, last); }, 20s))
        << child->out();

    child->signal(SIGINT);
    auto r = child->finish();
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(contains(r.err, "Packet Rx: "));
    EXPECT_TRUE(contains(r.err, "Got interrupt"));

    auto lines = lines_of(r.out);
    ASSERT_GE(lines.size(), 5u);
    std::vector<nlohmann::json> tail;
    for (size_t i = lines.size() - 4; i < lines.size(); ++i) tail.push_back(nlohmann::json::parse(lines[i]));
    for (size_t i = 0; i + 4 < lines.size(); ++i)
        EXPECT_EQ(nlohmann::json::parse(lines[i])["RpcMulticast"]["packet"]["args"],
                  nlohmann::json::parse("[{\"Str\":[112,114,111,98,101]}]"));

    const auto& dm_line = tail[0]["RpcDirectedMulticast"]["packet"];
    EXPECT_EQ(dm_line["pid"], "RpcDirectedMulticast");
    EXPECT_EQ(dm_line["origin"], nlohmann::json::parse("[10,27,45]"));
    EXPECT_EQ(dm_line["targets"], nlohmann::json::parse("[[170,170,170]]"));
    EXPECT_EQ(dm_line["args"], nlohmann::json::parse("[{\"Str\":[100,109]}]"));
    EXPECT_EQ(tail[1]["RpcUnicast"]["packet"]["args"], nlohmann::json::parse("[{\"Int\":1}]"));
    EXPECT_TRUE(tail[2].contains("DataModeBroadcast")) << lines[lines.size() - 2];
    EXPECT_TRUE(tail[3].contains("RpcMulticast"));

    // Only the unicast is acknowledged; multicasts, directed multicasts and
    // data-mode broadcasts get no acknowledgement.
    ASSERT_TRUE(port_closed(h.sim()));
    EXPECT_EQ(acks_received(h.sim()) - acks_before, 1u);
}

}  // namespace
