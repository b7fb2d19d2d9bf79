// `node <target> energy`, `topology` and `move` run as the built binary
// against the simulated mesh: what reaches the mesh, what is printed, how
// failures end, and the state of each node afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "e2e/harness.h"
#include "e2e/mesh_helpers.h"

namespace {

using namespace std::chrono_literals;
using namespace e2e::mesh;

// ---- energy ----

TEST(NodeEnergy, ClearPercentagesFromTheNodesReadings) {
    // Each pass builds a new harness, so the simulator's packet log starts empty and the counts
    // below hold for one run on one kind of link.
    for (const Link& link : LINKS) {
        SCOPED_TRACE(link.name);
        e2e::SimHarness h(quick(link.transport, link.encrypted));
        const auto r = h.run({"node", "0a1b2c", "energy", "-q", "2"});
        ASSERT_EQ(r.status, 0) << r.err;
        const auto out = nlohmann::json::parse(r.out);
        // `out` is const, and `operator[]` on a const JSON object is undefined for a missing key,
        // so a short answer has to stop the test here.
        ASSERT_EQ(out.size(), 16u);
        // Readings 90 88 91 85 70 …: twice 21 below the floor of 91 on channel 4.
        EXPECT_EQ(out["channel_04_clear_pct"], 0.0);
        // `EXPECT_EQ` compares doubles exactly, so the expected value is written as a formula
        // instead of a rounded decimal. The reading 90 is 1 below the floor of 91, which counts
        // twice out of 42. On channel 3 the reading 85 is 6 below, giving 12 of 42, and on channel
        // 4 the reading 70 is 21 below, giving 42 of 42 and so 0.
        EXPECT_EQ(out["channel_00_clear_pct"], (1.0 - 2.0 / 42.0) * 100.0);
        EXPECT_EQ(out["channel_03_clear_pct"], (1.0 - 12.0 / 42.0) * 100.0);
        // A reading above the floor (95) is as clear as one at it (91).
        EXPECT_EQ(out["channel_13_clear_pct"], 100.0);
        EXPECT_EQ(out["channel_02_clear_pct"], 100.0);
        // `-q 2` must give two requests, each naming the asked node as its last target.
        const auto sent = received(h, Kind::RpcDirectedMulticast, 2);
        ASSERT_EQ(sent.size(), 2u);
        for (const Packet& p : sent) {
            EXPECT_EQ(p.targets, (std::vector<Address>{FIRST, NODE_A}));
            ASSERT_EQ(p.args.size(), 7u);
            EXPECT_EQ(p.args[0], Value::cfunc(75));
            EXPECT_EQ(p.args[6], Value::cfunc(51));
        }
    }
}

// A channel without a single sample is reported as fully clear, and the run still succeeds. A
// malformed number ends with status 1 and nothing on standard output.
TEST(NodeEnergy, OptionsAndNodesThatGiveNoSample) {
    auto options = quick();
    options.sim.nodes = with_silent(NODE_B);
    e2e::SimHarness h(options);
    std::string all_clear = "{";
    // Builds the exact text of the answer, from channel_00 to channel_15 with a comma before each
    // entry but the first. Comparing text also fixes the order of the keys and the form `100.0`,
    // which a parsed comparison would not see.
    for (int ch = 0; ch < 16; ++ch)
        all_clear += fmt::format("{}\"channel_{:02}_clear_pct\":100.0", ch ? "," : "", ch);
    all_clear += "}\n";
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out;
        std::string err;
    };
    // 4294967296 is 2^32, one more than an unsigned 32-bit number can hold. `--delay=-1` is one
    // argument, so the minus sign stays with the value.
    const std::vector<Case> cases = {
        {{"node", "0a1b2c", "energy", "--queries", "0"}, 0, all_clear, ""},
        {{"node", "0a1b2d", "energy"}, 0, all_clear, ""},  // never answers
        {{"node", "0a1b2c", "energy", "-q", "x"}, 1, "", "Error: invalid digit found in string\n"},
        {{"node", "0a1b2c", "energy", "--delay=-1"}, 1, "", "Error: invalid digit found in string\n"},
        {{"node", "0a1b2c", "energy", "-c", "4294967296"},
         1,
         "",
         "Error: number too large to fit in target type\n"},
        {{"node", "0a1b2c", "energy", "-q", ""}, 1, "", "Error: cannot parse integer from empty string\n"},
    };
    for (const auto& c : cases) {
        const auto r = h.run(c.args);
        EXPECT_EQ(r.status, c.status) << c.args[3];
        EXPECT_EQ(r.out, c.out) << c.args[3];
        EXPECT_EQ(r.err, c.err) << c.args[3];
    }
    // Only the silent node was asked: --queries 0 and bad options send nothing.
    const auto sent = of_kind(h.sim().received_packets(), Kind::RpcDirectedMulticast);
    // The log covers all the runs of the loop, so a single packet here shows that the others sent
    // none. It also shows that the silent node got one request when no `-q` was given.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].targets.back(), NODE_B);

    // The bridge, by its bridge form, with a delay after each query.
    const auto r = h.run({"node", "BRIDGE", "energy", "-q", "2", "-d", "300", "-c", "+100"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(nlohmann::json::parse(r.out)["channel_04_clear_pct"], 0.0);
    const auto asked = of_kind(h.sim().received_packets(), Kind::RpcMulticast);
    // Requests to the bridge are plain multicasts, so the directed one that went to the silent
    // node earlier is not counted here.
    ASSERT_EQ(asked.size(), 2u);
    const auto times = rx_times(h, Kind::RpcMulticast);
    ASSERT_EQ(times.size(), 2u);
    // The delay of 300 is in milliseconds and the times are in seconds. The bound of 0.29 leaves
    // 10 ms for differences between the clocks.
    EXPECT_GE(times[1] - times[0], 0.29);
}

// ---- topology ----

TEST(NodeTopology, NeighbourValuesAveragedPerAddress) {
    for (const Link& link : LINKS) {
        SCOPED_TRACE(link.name);
        e2e::SimHarness h(quick(link.transport, link.encrypted));
        // The node's neighbours: the bridge (255, 180) and 0a1b2d (120, 180).
        auto r = h.run({"node", "0a1b2c", "topology"});
        ASSERT_EQ(r.status, 0) << r.err;
        // Each value is the mean of a neighbour's two readings with the fraction dropped: (120 +
        // 180) / 2 = 150, and (255 + 180) / 2 = 217.5, printed as 217.
        EXPECT_EQ(r.out, R"({"0a1b2d":150,"5de2c8":217})"
                         "\n");
        auto got = h.sim().received_packets();
        ASSERT_GE(got.size(), 2u);
        EXPECT_EQ(got[0].kind, Kind::MeshBroadcast);  // the route to the node first
        const auto asked = of_kind(got, Kind::RpcUnicast);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].dest, NODE_A);
        EXPECT_EQ(asked[0].args, (std::vector<Value>{Value::cfunc(42), Value::integer(12)}));

        // "bridge" asks the bridge for its address, then unicasts to it.
        r = h.run({"node", "Bridge", "topology"});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, R"({"0a1b2c":217,"0a1b2d":187})"
                         "\n");
        // The log still holds the first run's packets, so it is fetched again and the last unicast
        // is taken: the first one went to the node. The first run sent no multicast, so that count
        // needs no such care.
        got = h.sim().received_packets();
        const auto bridge_form = of_kind(got, Kind::RpcMulticast);
        ASSERT_EQ(bridge_form.size(), 1u);
        EXPECT_EQ(bridge_form[0].args, (std::vector<Value>{Value::cfunc(42), Value::integer(10)}));
        EXPECT_EQ(of_kind(got, Kind::RpcUnicast).back().dest, BRIDGE);
    }
}

// The quiet time counts from the request: a node whose route reply and
// answer each take 1.5 s is still heard.
TEST(NodeTopology, ASlowRouteDiscoveryDoesNotCutTheGatheringShort) {
    auto options = quick();
    options.sim.nodes = vornsim::default_nodes();
    // Entry 1 of the default nodes is 0a1b2c. Its two delays add up to about 3 s before the
    // neighbours arrive.
    options.sim.nodes[1].answer_delay = 1500ms;
    e2e::SimHarness h(options);
    const auto r = h.run({"node", "0a1b2c", "topology"}, {"OSTREL_LOG=ostrel::node=debug"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, R"({"0a1b2d":150,"5de2c8":217})"
                     "\n");
    // The answer is five bytes for each neighbour, three of address and two of readings: 93, 226,
    // 200 is 5de2c8 with 255 and 180, and 10, 27, 45 is 0a1b2d with 120 and 180.
    EXPECT_NE(r.err.find("Got: [93, 226, 200, 255, 180, 10, 27, 45, 120, 180]"), std::string::npos) << r.err;
}

// A node that keeps repeating its neighbour answer would hold the gathering
// for ever: it stops at 4096 answers, with a warning, and prints the
// averages of what came.
TEST(NodeTopology, ANodeThatKeepsAnsweringIsCutOffAtTheAnswerBound) {
    auto options = quick();
    options.sim.nodes = vornsim::default_nodes();
    // 5000 repeats are more than the bound of 4096, so the gathering is cut off while answers are
    // still coming. The repeats are alike, so the averages equal those of a single answer.
    options.sim.nodes[1].neighbour_repeats = 5000;
    options.sim.nodes[1].neighbour_repeat_every = 1ms;
    e2e::SimHarness h(options);
    e2e::ProcessOptions run;
    // Thousands of answers at 1 ms or more apart take seconds, so this run sets its own time-out.
    run.timeout = 120s;
    const auto r = h.run({"node", "0a1b2c", "topology"}, {"OSTREL_LOG=warn"}, run);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, R"({"0a1b2d":150,"5de2c8":217})"
                     "\n");
    EXPECT_NE(r.err.find("Stopped gathering topology after 4096 answers; the averages are of those alone"),
              std::string::npos)
        << r.err;
}

// ---- move ----

TEST(NodeMove, MovesTheNodeOntoTheDestinationsSettings) {
    for (const Link& link : LINKS) {
        SCOPED_TRACE(link.name);
        e2e::SimHarness h(quick(link.transport, link.encrypted));
        // `move dest` looks the network up by name in the database, so the row must be there
        // before the run.
        plant_network(h, destination());
        const auto r = h.run({"node", "0A1B2C", "move", "dest"});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, R"({"device.feature-bits":"0x0100","net.channel":9,"net.network-id":"0xbeef",)"
                         R"("security.enable-encryption":"AES-128"})"
                         "\n");
        // The node is probed before anything is written, so one that cannot be reached is left
        // unchanged.
        EXPECT_EQ(calls_to(h, NODE_A), with_probe(MOVE_CALLS));
        const auto node = after_reboot(h, NODE_A);
        EXPECT_EQ(node.channel, 9);
        EXPECT_EQ(node.net_id, 0xBEEF);
        // The key must arrive as its raw bytes in a string value, not in the escaped form that a
        // network row can hold.
        EXPECT_EQ(node.nv.at(51), Value::str(DEST_KEY));
        EXPECT_EQ(node.nv.at(50), Value::integer(1));
        // On its new channel the node is out of the bridge's hearing.
        const auto ping = h.run({"node", "0a1b2c", "ping"});
        EXPECT_EQ(ping.status, 1);
        EXPECT_EQ(ping.err, "Error: no response\n");
    }
}

TEST(NodeMove, TheBridgeMovesItself) {
    e2e::SimHarness h(quick());
    plant_network(h, destination());
    const auto r = h.run({"node", "bridge", "move", "dest"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto got = h.sim().received_packets();
    // The bridge gets the same calls in the same order as another node would, but none of them as
    // a directed multicast.
    EXPECT_EQ(of_kind(got, Kind::RpcDirectedMulticast).size(), 0u);
    EXPECT_EQ(calls_to(h, BRIDGE), with_probe(MOVE_CALLS));
    const auto bridge = after_reboot(h, BRIDGE);
    EXPECT_EQ(bridge.channel, 9);
    EXPECT_EQ(bridge.nv.at(51), Value::str(DEST_KEY));
}

TEST(NodeMove, FailuresAndWhatTheyLeaveWritten) {
    auto options = quick();
    options.sim.nodes = with_silent(NODE_B);
    // The 4 here is the parameter number seen in `save 4`, which happens to equal the channel the
    // node starts on. The write is answered but does not stick, so reading it back gives 4 where 9
    // was expected.
    options.sim.nodes[1].fixed_nv = {4};  // 0a1b2c keeps its channel
    vornsim::NodeConfig fading;            // 0a1b2e answers the probe and one write, then nothing
    fading.address = {0x0A, 0x1B, 0x2E};
    // The two answered calls are the probe and `save 4`, so `read 4` gets no answer. The channel
    // is still reported as written, because its write was acknowledged.
    fading.calls_before_silence = 2;
    options.sim.nodes.push_back(fading);
    e2e::SimHarness h(options);
    plant_network(h, destination());
    auto bad_key = destination();
    bad_key.name = "badkey";
    bad_key.encryption_key = "fifteen bytes!!";
    plant_network(h, bad_key);
    auto long_key = destination();
    long_key.name = "longkey";
    // With encryption off the 16-byte rule does not apply, so only the packet limit can refuse
    // this key.
    long_key.encryption = false;
    long_key.encryption_key = std::string(240, 'k');
    plant_network(h, long_key);
    struct Case {
        std::vector<std::string> args;
        std::string err;
        // An empty list means the network was refused before anything was sent to the node, not
        // even the probe.
        std::vector<std::string> calls;  // what the node was asked
    };
    const std::vector<Case> cases = {
        {{"node", "0a1b2c", "move", "nowhere"},
         "Error: Unable to read network from config\n\nCaused by:\n    0: database error\n    1: Query "
         "returned no "
         "rows\n",
         {}},
        {{"node", "0a1b2c", "move", "badkey"},
         "Error: Network badkey has encryption on but its key is 15 bytes long once unescaped, not 16; no "
         "node is "
         "moved there\n",
         {}},
        // Too long to write in one packet, even with encryption off.
        {{"node", "0a1b2c", "move", "longkey"},
         "Error: Network longkey has a key of 240 bytes once unescaped, too long to write to a node in one "
         "packet; no node is moved there\n",
         {}},
        {{"node", "0a1b2d", "move", "dest"},
         "Error: Unable to talk to target node.\n\nCaused by:\n    no response\n",
         {"vmStat 10"}},
        {{"node", "0a1b2e", "move", "dest"},
         "Error: Partial move of 0a1b2e!  Written before the failure: channel 9.\n\nCaused by:\n    no "
         "response\n",
         {"vmStat 10", "save 4", "read 4"}},
        {{"node", "0a1b2c", "move", "dest"},
         "Error: Partial move of 0a1b2c!  Failed to set channel, expected Int(9), read: Int(4).\n",
         {"vmStat 10", "save 4", "read 4"}},
    };
    for (const auto& c : cases) {
        // The simulator's log grows over the whole loop, and several cases name the same node. The
        // count taken before the run limits `calls_to` to what this run sent.
        const auto before = h.sim().received_packets().size();
        const auto r = h.run(c.args);
        EXPECT_EQ(r.status, 1) << c.args[3];
        EXPECT_EQ(r.out, "") << c.args[3];
        EXPECT_EQ(r.err, c.err) << c.args[3];
        EXPECT_EQ(calls_to(h, *vornsim::parse_address(c.args[1]), before), c.calls) << c.args[3];
    }
    // A reboot may follow some time after the command has ended. Without this wait, a count of
    // zero could just mean that the test looked too early.
    std::this_thread::sleep_for(3500ms);
    // A move that fails part way must not restart the node, since it would come up with only some
    // of the new settings.
    EXPECT_EQ(h.sim().node(NODE_A)->reboots, 0u);
    EXPECT_EQ(h.sim().node(NODE_A)->channel, 4);
}

}  // namespace
