// `find` against the simulated mesh: the built binary where the search ends
// early, fails or is interrupted, runs in real time over three channels and
// over all 16 with several nodes on one channel, and the whole sweep of 16
// channels in-process with short waits. Also the destination key of a move,
// which no log record may show.
#include "ostrel/find.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "e2e/child.h"
#include "e2e/harness.h"
#include "e2e/mesh_helpers.h"

namespace {

using namespace std::chrono_literals;
using namespace e2e::mesh;

// The simulated bridge starts on this id, and so do nodes made by `node_at` unless another id is
// passed. The expected outputs spell the same value as "0x1c2c", so a change here has to be made
// there too.
constexpr std::uint16_t HOME_NET_ID = 0x1C2C;

// One call of the bridge form or one ping, with where the bridge was.
struct Step {
    // Text from `describe_step`, such as "CFunc(23)(4)" or "ping ttl 5 5ce8c8 0a1b2c". The
    // expected steps compare it literally, so its format is part of the tests.
    std::string what;
    int channel;
    std::uint16_t net_id;
    // Lets `EXPECT_EQ` compare whole vectors of steps, so a missing, extra or reordered call fails
    // as surely as a wrong one.
    bool operator==(const Step&) const = default;
};

// Reduces a packet to one comparable line. A directed multicast with two values counts as a ping;
// anything else is read as a function number followed by its first argument, which must be present
// because `at()` throws without it.
std::string describe_step(const Packet& p) {
    if (p.kind == Kind::RpcDirectedMulticast && p.args.size() == 2) {
        std::string targets;
        for (const auto& t : p.targets) targets += " " + vornsim::address_hex(t);
        return fmt::format("ping ttl {}{}", p.ttl, targets);
    }
    // A call that starts with CFunc(75) carries the interesting call further in: its function is
    // at index 6 and its first argument at index 7. The size check of more than 7 makes both
    // indexes valid. Other calls are read from index 0.
    const std::size_t at = p.args.size() > 7 && p.args[0] == Value::cfunc(75) ? 6 : 0;
    return fmt::format("CFunc({})({})", p.args[at].number, p.args.at(at + 1).number);
}

// The bridge calls and pings that reached the simulator, in order.
std::vector<Step> steps(e2e::SimHarness& h) {
    // Both lists are read with the same index, so tuning i has to belong to packet i. A tuning
    // shows the bridge as it was before the call took effect: "CFunc(23)(9)" is listed on channel
    // 4, and only the ping after it on channel 9.
    const auto packets = h.sim().received_packets();
    const auto tunings = h.sim().bridge_tunings();
    std::vector<Step> out;
    for (std::size_t i = 0; i < packets.size(); ++i) {
        const Packet& p = packets[i];
        // The same test as in `describe_step`; the two must agree, or a packet let through here
        // would be described as the wrong kind.
        const bool ping = p.kind == Kind::RpcDirectedMulticast && p.args.size() == 2;
        if (p.kind == Kind::RpcMulticast || ping)
            out.push_back({describe_step(p), tunings[i].channel, tunings[i].net_id});
    }
    return out;
}

// The steps of a search that ends on its first channel, 4.
std::vector<Step> first_channel_steps(const std::string& ping) {
    // The first call sets network id 65535, which is 0xFFFF, and is still recorded on the home id;
    // the steps after it are on 0xFFFF. The ping goes out twice, and the closing reboot is still
    // sent from 0xFFFF because the reboot itself is what restores the home id.
    return {{"CFunc(36)(65535)", 4, HOME_NET_ID},
            {"CFunc(23)(4)", 4, 0xFFFF},
            {ping, 4, 0xFFFF},
            {ping, 4, 0xFFFF},
            {"CFunc(25)(3000)", 4, 0xFFFF}};
}

// Covers how targets are read as well as the search. Each case expects the same five steps and
// differs in the targets and ttl its ping carries.
TEST(Find, ExplicitTargetsFoundOnTheFirstChannel) {
    const std::string found_a = R"("0a1b2c":{"net.channel":4,"net.network-id":"0x1c2c"})";
    const std::string found_b = R"("0a1b2d":{"net.channel":4,"net.network-id":"0x1c2c"})";
    struct Case {
        std::vector<std::string> args;
        std::string input;
        std::string out;
        std::string ping;
    };
    // The first case gives one node in two spellings and expects it once in the ping. The second
    // reads a bracketed, partly quoted list from standard input and expects it sorted. In the
    // third, ttl 300 gives the same 5 as no ttl at all, and "-" with empty input adds no target.
    // The leading 5ce8c8 is in each ping although no case asks for it.
    const std::vector<Case> cases = {
        {{"find", "0A1B2C,0a1b2c"}, "", "{" + found_a + "}", "ping ttl 5 5ce8c8 0a1b2c"},
        {{"find", "-", "-t", "9"},
         "[0a1b2d, '0a1b2c']\n",
         "{" + found_a + "," + found_b + "}",
         "ping ttl 9 5ce8c8 0a1b2c 0a1b2d"},
        {{"f", "--ttl", "300", "0a1b2d,-"}, "", "{" + found_b + "}", "ping ttl 5 5ce8c8 0a1b2d"},
    };
    for (const Link& link : LINKS) {
        SCOPED_TRACE(link.name);
        for (const auto& c : cases) {
            // A new simulator for each case, so the bridge starts on its home id and the recorded
            // packets belong to this run alone.
            e2e::SimHarness h(quick(link.transport, link.encrypted));
            e2e::ProcessOptions run;
            run.stdin_text = c.input;
            const auto r = h.run(c.args, {}, run);
            ASSERT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(r.out, c.out + "\n");
            // The command can exit before the simulator has recorded the last packet. This waits
            // up to 2 s for the fifth; if it never comes, the comparison below fails and shows
            // what is missing.
            h.sim().wait_for([](const auto& all) { return all.size() >= 5; }, 2s);
            EXPECT_EQ(steps(h), first_channel_steps(c.ping)) << c.args[1];
            // The reboot puts the bridge back on its own network id.
            if (&c == &cases.front()) {
                EXPECT_EQ(after_reboot(h, BRIDGE).net_id, HOME_NET_ID);
            }
        }
    }
}

TEST(Find, MoveTheFoundNodesAndKeepTheKeyOutOfTheLog) {
    for (const Link& link : LINKS) {
        SCOPED_TRACE(link.name);
        e2e::SimHarness h(quick(link.transport, link.encrypted));
        plant_network(h, destination());
        const auto r = h.run({"find", "--move", "dest", "0a1b2c"}, {"OSTREL_LOG=trace"});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out,
                  R"({"0a1b2c":{"device.feature-bits":"0x0100","net.channel":9,"net.network-id":"0xbeef",)"
                  R"("security.enable-encryption":"AES-128"}})"
                  "\n");
        // The node sees both pings before any call of the move, so the move starts only after the
        // second ping has gone out.
        std::vector<std::string> calls = {"vmStat 7", "vmStat 7"};  // the two pings
        calls.insert(calls.end(), MOVE_CALLS.begin(), MOVE_CALLS.end());
        EXPECT_EQ(calls_to(h, NODE_A), calls);
        const auto node = after_reboot(h, NODE_A);
        EXPECT_EQ(node.channel, 9);
        EXPECT_EQ(node.net_id, 0xBEEF);
        EXPECT_EQ(node.nv.at(51), Value::str(DEST_KEY));
        // Shows that the trace log did describe the destination network. Without this, the search
        // for the key below would also pass on a log that says nothing.
        EXPECT_NE(r.err.find("MOVING 0a1b2c TO Network {"), std::string::npos);
        for (const auto& form : key_forms()) EXPECT_EQ(r.err.find(form), std::string::npos) << form;

        // The same for `node move`, of the other node.
        const auto moved = h.run({"node", "0a1b2d", "move", "dest"}, {"OSTREL_LOG=trace"});
        ASSERT_EQ(moved.status, 0) << moved.err;
        EXPECT_EQ(after_reboot(h, NODE_B).nv.at(51), Value::str(DEST_KEY));
        // The placeholder proves that a record which would have held the key was written with the
        // key replaced, and not that logging was simply off.
        EXPECT_NE(moved.err.find("<redacted>"), std::string::npos);
        for (const auto& form : key_forms()) EXPECT_EQ(moved.err.find(form), std::string::npos) << form;
    }
}

TEST(Find, RefusalsBeforeTheBridgeIsTouched) {
    // One simulator serves all the cases: each is refused before anything is sent, so the checks
    // after the loop hold for all of them together.
    e2e::SimHarness h(quick());
    auto bad_key = destination("badkey");
    // The doubled backslashes leave eight characters of text, `\x01\x02`, which unescape to two
    // bytes. The expected error says 2, so the length has to be taken after unescaping.
    bad_key.encryption_key = "\\x01\\x02";
    plant_network(h, bad_key);
    // One address here and 76 from the loop, 0a0001 to 0a004c, make 77, one above the limit. They
    // all differ, so dropping duplicates cannot bring the list back under it.
    std::string too_many = "0a0000";
    for (int i = 1; i < 77; ++i) too_many += fmt::format(",0a00{:02x}", i);
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    auto long_key = destination("longkey");
    // With encryption off the rule of exactly 16 bytes does not apply, so this key is refused for
    // its length alone.
    long_key.encryption = false;
    long_key.encryption_key = std::string(300, 'k');
    plant_network(h, long_key);
    // The "-" case reads empty input, which a plain `find` accepts as adding no target. With
    // `--move` the same input is an error, because an empty target list means every node that
    // answers.
    const std::vector<Case> cases = {
        {{"find", too_many}, "Error: Too many targets: 77 given, but one ping carries at most 76\n"},
        // A mistyped target would leave no target at all: every node in range.
        {{"find", "zz", "--move", "default"},
         "Error: Unusable target: \"zz\" is not a node address; with --move every target must be a node "
         "address, so nothing was sent\n"},
        {{"find", "0a1b2c,", "-m", "default"},
         "Error: Unusable target: \"\" is not a node address; with --move every target must be a node "
         "address, so nothing was sent\n"},
        {{"find", "-", "--move", "default"},
         "Error: Unusable target: \"-\" read no line of targets from standard input; with --move every target "
         "must be a node address, so nothing was sent\n"},
        {{"find", "--move", "longkey"},
         "Error: Network longkey has a key of 300 bytes once unescaped, too long to write to a node in one "
         "packet; no node is moved there\n"},
        {{"find", "-m", "nowhere"},
         "Error: Unable to read network from config\n\nCaused by:\n    0: database error\n    1: Query "
         "returned no "
         "rows\n"},
        {{"find", "--move", "badkey", "0a1b2c"},
         "Error: Network badkey has encryption on but its key is 2 bytes long once unescaped, not 16; no "
         "node is "
         "moved there\n"},
    };
    for (const auto& c : cases) {
        // With logging off, standard error holds the error report and nothing else, so it can be
        // compared in full.
        const auto r = h.run(c.args, {"OSTREL_LOG=off"});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.err);
    }
    // No packet at all may have arrived, and the bridge needs no reboot because its network id was
    // never changed.
    EXPECT_TRUE(h.sim().received_packets().empty());
    EXPECT_EQ(h.sim().node(BRIDGE)->net_id, HOME_NET_ID);
}

TEST(Find, ABridgeThatDoesNotAnswerIsRebootedAndTheSearchFails) {
    auto options = quick(vornsim::Transport::Tcp, true);
    options.sim.nodes = with_silent(BRIDGE);
    e2e::SimHarness h(options);
    const auto r = h.run({"find"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("Error: The bridge did not answer when set to the wildcard network ID"),
              std::string::npos)
        << r.err;
    h.sim().wait_for([](const auto& all) { return all.size() >= 2; }, 2s);
    // The reboot is recorded on the home id because the silent bridge never took the wildcard. It
    // is sent all the same, as a missing answer does not tell the command whether the id was
    // changed. No channel is set and no ping is sent.
    EXPECT_EQ(steps(h),
              (std::vector<Step>{{"CFunc(36)(65535)", 4, HOME_NET_ID}, {"CFunc(25)(3000)", 4, HOME_NET_ID}}));
}

// The real waits, over channels 4, 9 and 1: the second ping follows the
// first after 350 ms, each channel is listened to for 5 s unless the last
// target turns up, and each ping lists the targets not found yet.
TEST(FindTiming, ThreeChannelsInRealTime) {
    auto options = quick();
    options.sim.nodes = vornsim::default_nodes();
    // Node 1 is 0a1b2c and node 2 is 0a1b2d. They sit on the second and third channels of the
    // search order, and the second node also has a foreign network id, which the wildcard id must
    // bridge.
    options.sim.nodes[1].channel = 9;
    options.sim.nodes[2].channel = 1;
    options.sim.nodes[2].net_id = 0x0042;
    e2e::SimHarness h(options);
    const auto r = h.run({"find", "0a1b2d,0a1b2c"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, R"({"0a1b2c":{"net.channel":9,"net.network-id":"0x1c2c"},)"
                     R"("0a1b2d":{"net.channel":1,"net.network-id":"0x0042"}})"
                     "\n");
    const std::string both = "ping ttl 5 5ce8c8 0a1b2c 0a1b2d";
    const std::string last = "ping ttl 5 5ce8c8 0a1b2d";
    EXPECT_EQ(steps(h), (std::vector<Step>{{"CFunc(36)(65535)", 4, HOME_NET_ID},
                                           {"CFunc(23)(4)", 4, 0xFFFF},
                                           {both, 4, 0xFFFF},
                                           {both, 4, 0xFFFF},
                                           {"CFunc(23)(9)", 4, 0xFFFF},
                                           {both, 9, 0xFFFF},
                                           {both, 9, 0xFFFF},
                                           {"CFunc(23)(1)", 9, 0xFFFF},
                                           {last, 1, 0xFFFF},
                                           {last, 1, 0xFFFF},
                                           {"CFunc(25)(3000)", 1, 0xFFFF}}));
    // Pings 0 and 1 belong to channel 4, 2 and 3 to channel 9, 4 and 5 to channel 1. Calls 0 to 4
    // are the wildcard id, the three channel changes and the reboot. The sizes are asserted first
    // because the checks below index into both lists.
    const auto pings = rx_times(h, Kind::RpcDirectedMulticast);
    const auto calls = rx_times(h, Kind::RpcMulticast);
    ASSERT_EQ(pings.size(), 6u);
    ASSERT_EQ(calls.size(), 5u);
    // Times are in seconds; 0.34 leaves 10 ms of slack below the 350 ms wait.
    for (std::size_t i = 0; i < 6; i += 2) EXPECT_GE(pings[i + 1] - pings[i], 0.34);
    EXPECT_GE(calls[2] - pings[1], 5.0);  // all of channel 4
    EXPECT_GE(calls[3] - pings[3], 5.0);  // all of channel 9: one target was still missing
    EXPECT_LT(calls[4] - pings[5], 2.0);  // channel 1 ends with the last target
}

// ---- several nodes on one channel ----

constexpr Address NODE_C{0x0A, 0x1B, 0x2E};
constexpr Address NODE_D{0x0A, 0x1B, 0x2F};
constexpr Address NODE_E{0x0A, 0x1B, 0x30};

// Sets address, channel and network id and leaves the other settings at their defaults.
vornsim::NodeConfig node_at(const Address& address, std::uint8_t channel, std::uint16_t net_id = HOME_NET_ID) {
    vornsim::NodeConfig c;
    c.address = address;
    c.channel = channel;
    c.net_id = net_id;
    return c;
}

// Compared with the `dump()` of parsed JSON, which sorts object keys and adds no spaces. The text
// must therefore keep its keys in alphabetical order, whatever order the command printed.
const std::string MOVED = R"({"device.feature-bits":"0x0100","net.channel":9,"net.network-id":"0xbeef",)"
                          R"("security.enable-encryption":"AES-128"})";

// The result holds exactly these nodes, each moved, and each node now lives
// on the destination's channel and network id.
void expect_all_moved(e2e::SimHarness& h, const std::string& out, const std::vector<Address>& nodes) {
    const auto result = nlohmann::json::parse(out);
    // Catches nodes that should not be in the result; the loop catches those that are missing or
    // wrong.
    EXPECT_EQ(result.size(), nodes.size()) << out;
    for (const Address& a : nodes) {
        // A node missing from the result falls back to a null value, so the check fails with
        // "null" and the full output instead of throwing.
        EXPECT_EQ(result.value(vornsim::address_hex(a), nlohmann::json()).dump(), MOVED) << out;
        const auto node = after_reboot(h, a);
        EXPECT_EQ(node.channel, 9) << vornsim::address_hex(a);
        EXPECT_EQ(node.net_id, 0xBEEF) << vornsim::address_hex(a);
    }
}

// Nodes that answer one ping together are each moved: their answers are
// heard out before the first move's calls, which would read them away. With
// explicit targets the search ends on the channel where the last one is.
TEST(FindTiming, EveryNodeThatAnswersOnAChannelWithTargetsIsMoved) {
    struct Case {
        std::vector<vornsim::NodeConfig> extra;
        std::string targets;
        std::vector<Address> moved;
    };
    // The second case adds a node on another network id and names it first, so neither the order
    // of the targets nor the home id decides who is moved.
    const std::vector<Case> cases = {
        {{}, "0a1b2c,0a1b2d", {NODE_A, NODE_B}},
        {{node_at(NODE_C, 4, 0x0042)}, "0a1b2e,0a1b2c,0a1b2d", {NODE_A, NODE_B, NODE_C}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.targets);
        auto options = quick();
        options.sim.nodes = vornsim::default_nodes();
        options.sim.nodes.insert(options.sim.nodes.end(), c.extra.begin(), c.extra.end());
        e2e::SimHarness h(options);
        plant_network(h, destination());
        const auto r = h.run({"find", "--move", "dest", c.targets});
        ASSERT_EQ(r.status, 0) << r.err;
        expect_all_moved(h, r.out, c.moved);
        const auto tuned = steps(h);
        ASSERT_FALSE(tuned.empty());
        EXPECT_EQ(tuned.back().what, "CFunc(25)(3000)");
        // A single channel change shows that the search stopped on channel 4 once its last target
        // was found.
        EXPECT_EQ(std::ranges::count_if(tuned, [](const Step& s) { return s.what.starts_with("CFunc(23)"); }), 1);
    }
}

// Without targets every channel is searched, in real time, and every node
// on it moved: three on channel 4 and two on channel 12.
TEST(FindTiming, EveryNodeOnEveryChannelIsMovedInAWholeSweep) {
    auto options = quick();
    // Channel 9, the destination, is searched right after channel 4, so nodes moved from 4 may
    // already live there when it is pinged. The result must still hold each address once, five in
    // all.
    options.sim.nodes = vornsim::default_nodes();
    options.sim.nodes.push_back(node_at(NODE_C, 4, 0x0042));
    options.sim.nodes.push_back(node_at(NODE_D, 12, 0x0043));
    options.sim.nodes.push_back(node_at(NODE_E, 12, 0x0044));
    e2e::SimHarness h(options);
    plant_network(h, destination());
    e2e::ProcessOptions run;
    // Listening alone takes 16 times 5 s, or 80 s, and five moves come on top.
    run.timeout = 300s;
    const auto r = h.run({"find", "--move", "dest"}, {}, run);
    ASSERT_EQ(r.status, 0) << r.err;
    expect_all_moved(h, r.out, {NODE_A, NODE_B, NODE_C, NODE_D, NODE_E});
    EXPECT_EQ(after_reboot(h, BRIDGE).net_id, HOME_NET_ID);
}

// A move that fails part-way ends the search, yet the bridge is rebooted
// onto its own network, and the error names the nodes moved before.
TEST(Find, AFailedMoveStillRebootsTheBridgeAndNamesTheMovesDone) {
    struct Case {
        const char* name;
        std::function<void(vornsim::NodeConfig&)> fault;  // of 0a1b2d
        std::string err;
    };
    const std::string moved_a =
        "Already moved: 0a1b2c to network \"dest\" (channel 9, network ID 0xbeef)\n";
    // The expected text follows the form of the report: a single cause stands unnumbered, while
    // several are numbered from 0. The nodes already moved come last in the chain, after the cause
    // of the failure itself.
    const std::vector<Case> cases = {
        {"keeps its channel",
         [](vornsim::NodeConfig& n) { n.fixed_nv = {4}; },
         "Error: Partial move of 0a1b2d!  Failed to set channel, expected Int(9), read: Int(4).\n\nCaused "
         "by:\n    " +
             moved_a},
        // Two pings and the channel's write answered, then nothing.
        {"goes silent",
         [](vornsim::NodeConfig& n) { n.calls_before_silence = 3; },
         "Error: Partial move of 0a1b2d!  Written before the failure: channel 9.\n\nCaused by:\n    0: no "
         "response\n    1: " +
             moved_a},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto options = quick();
        options.sim.nodes = vornsim::default_nodes();
        c.fault(options.sim.nodes[2]);
        e2e::SimHarness h(options);
        plant_network(h, destination());
        const auto r = h.run({"find", "--move", "dest", "0a1b2c,0a1b2d"});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(after_reboot(h, BRIDGE).net_id, HOME_NET_ID);
        // The finished move of the first node is not undone when the second fails.
        EXPECT_EQ(after_reboot(h, NODE_A).channel, 9);
        // The failed node is never rebooted: the move stops at the failure, before it gets that
        // far.
        EXPECT_EQ(h.sim().node(NODE_B)->reboots, 0u);
    }
}

// Ctrl-C during the sweep: the bridge is rebooted and the nodes found are
// named; a second Ctrl-C, while the bridge's reboot goes unanswered, ends
// the command at once, with the same report.
TEST(FindInterrupt, CtrlCRebootsTheBridgeAndASecondOneEndsAtOnce) {
    // Two nodes answering two pings give four lines. By the fourth, both nodes are known and the
    // search is still listening on its first channel, so an interrupt sent then has both to
    // report.
    const auto heard_all = [](const std::string&, const std::string& err) {
        std::size_t n = 0;
        for (auto at = err.find("HEARD RESPONSE"); at != std::string::npos; at = err.find("HEARD RESPONSE", at + 1))
            ++n;
        return n >= 4;
    };
    const std::string both_found = "Error: Interrupted\n\nCaused by:\n"
                                   "    0: Already found: 0a1b2c on channel 4, network ID 0x1c2c\n"
                                   "    1: Already found: 0a1b2d on channel 4, network ID 0x1c2c\n";
    {
        e2e::SimHarness h(quick());
        auto child = e2e::spawn_ostrel(h, {"find"}, {"OSTREL_LOG=ostrel::find=debug"});
        ASSERT_TRUE(child->wait_for(heard_all, 20s)) << child->err();
        child->signal(SIGINT);
        const auto r = child->finish();
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_EQ(r.out, "");
        // The debug log shares standard error with the report, so only the end of the text is
        // compared.
        EXPECT_TRUE(r.err.ends_with(both_found)) << r.err;
        EXPECT_EQ(steps(h).back().what, "CFunc(25)(3000)");
        EXPECT_EQ(after_reboot(h, BRIDGE).net_id, HOME_NET_ID);
    }
    {
        auto options = quick();
        options.cb_timeout = 10;
        e2e::SimHarness h(options);
        auto child = e2e::spawn_ostrel(h, {"find"}, {"OSTREL_LOG=ostrel::find=debug"});
        ASSERT_TRUE(child->wait_for(heard_all, 20s)) << child->err();
        // Silenced only now, because a bridge silent from the start would fail the search at its
        // first call. This way the search runs normally and it is the reboot that stays
        // unanswered.
        h.sim().update_node(BRIDGE, [](vornsim::Node& n) { n.config.silent = true; });
        child->signal(SIGINT);
        // The second signal must wait until the first has been handled: two pending SIGINTs merge
        // into one, and the command would then see a single interrupt.
        ASSERT_TRUE(child->wait_for(
            [](const std::string&, const std::string& err) { return err.find("Got interrupt") != std::string::npos; },
            20s));
        // Taken before the signal is sent, so the measured time covers the whole way out.
        const auto second = std::chrono::steady_clock::now();
        child->signal(SIGINT);
        const auto r = child->finish();
        // Unanswered, the reboot would hold the command for 10 s.
        EXPECT_LT(std::chrono::steady_clock::now() - second, 8s);
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(r.err.ends_with(both_found)) << r.err;
    }
}

// ---- the whole sweep, in-process with short waits ----

ostrel::cli::ArgMatches connection_args(e2e::SimHarness& h) {
    // Stands in for a parsed command line. The config file is the harness's own, so the connection
    // made from it leads to the simulator.
    ostrel::cli::ArgMatches args;
    args.set_values("rc", {h.rcfile()});
    args.set_values("profile", {"default"}, true);
    args.set_values("network", {"*profile*"}, true);
    return args;
}

TEST(FindSweep, EveryChannelInOrderFindsAndMovesNodesSpreadOverThem) {
    for (const Link& link : LINKS) {
        SCOPED_TRACE(link.name);
        auto options = quick(link.transport, link.encrypted);
        auto nodes = vornsim::default_nodes();
        // Channel 15 is the last in the search order, so this node is found only if the sweep runs
        // to its end.
        nodes[1].channel = 15;
        nodes[1].net_id = 0x1111;
        nodes[2].channel = 4;  // answers together with 0a1b2e
        vornsim::NodeConfig c;
        c.address = {0x0A, 0x1B, 0x2E};
        c.channel = 4;
        c.net_id = 0x2222;
        nodes.push_back(c);
        options.sim.nodes = nodes;
        e2e::SimHarness h(options);
        const auto dest = destination();

        auto vorn = ostrel::vorn::get_vorn(connection_args(h));
        ASSERT_TRUE(vorn) << vorn.error().message();
        ostrel::progress::ProgressBar bar(16, ostrel::progress::COUNT_BAR,
                                          ostrel::progress::Target::hidden());
        ostrel::find::Search plan;
        plan.ttl = 3;
        // The plan holds a pointer, so `dest` has to outlive the search.
        plan.destination = &dest;
        // Replaces the 350 ms and 5 s of the real command. Sixteen channels at 250 ms still take
        // at least 4 s for each link.
        plan.timings = {.between_pings = 20ms, .listen = 250ms};
        const auto found = ostrel::find::search(*vorn, plan, bar);
        ASSERT_TRUE(found) << found.error().report();
        // The bar moves on by one for each channel, also for those where no node answers.
        EXPECT_EQ(bar.position(), 16u);
        ASSERT_EQ(found->result.size(), 3u);
        for (const char* key : {"0a1b2c", "0a1b2d", "0a1b2e"})
            EXPECT_EQ(found->result[key]["net.channel"], 9) << key;

        std::vector<int> tuned;
        // "CFunc(23)(" is ten characters long, so `substr(10)` of "CFunc(23)(15)" is "15)", and
        // `stoi` stops at the bracket and gives 15.
        for (const Step& s : steps(h))
            if (s.what.starts_with("CFunc(23)")) tuned.push_back(std::stoi(s.what.substr(10)));
        // Seven channels come first in a fixed order, then the remaining nine ascending. Each
        // channel from 0 to 15 appears exactly once, so finding nodes early neither ends the sweep
        // nor repeats a channel.
        EXPECT_EQ(tuned, (std::vector<int>{4, 9, 1, 7, 0, 10, 12, 2, 3, 5, 6, 8, 11, 13, 14, 15}));
        for (const Address& a : {NODE_A, NODE_B, Address{0x0A, 0x1B, 0x2E}}) {
            const auto node = after_reboot(h, a);
            EXPECT_EQ(node.channel, 9);
            EXPECT_EQ(node.net_id, 0xBEEF);
            EXPECT_EQ(node.nv.at(51), Value::str(DEST_KEY));
        }
        // The search itself sends the bridge back, not the command around it: this holds although
        // `search` was called directly.
        EXPECT_EQ(after_reboot(h, BRIDGE).net_id, HOME_NET_ID);
    }
}

}  // namespace
