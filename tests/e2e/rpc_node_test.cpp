// `rpc call|send …`, `node <target> call|send …`, `node ping` and `node
// reboot` run as the built binary against the simulated bridge and mesh: what
// reaches the mesh, what is printed, and how failures end.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "e2e/child.h"
#include "e2e/harness.h"
#include "ostrel/util.h"

namespace {

using namespace std::chrono_literals;
using vornsim::Address;
using vornsim::Kind;
using vornsim::Packet;
using vornsim::Value;

constexpr Address BRIDGE{0x5D, 0xE2, 0xC8};
constexpr Address NODE_A{0x0A, 0x1B, 0x2C};
constexpr Address NODE_B{0x0A, 0x1B, 0x2D};
constexpr Address OWN{0x00, 0x00, 0x10};
constexpr Address FIRST{0x5C, 0xE8, 0xC8};

// The network default the harness plants: group 1, ttl 5, delay 50.
constexpr std::uint16_t DEFAULT_GROUP = 1;
constexpr std::uint8_t DEFAULT_TTL = 5;
constexpr std::uint8_t DEFAULT_DELAY = 50;

constexpr std::uint16_t VM_STAT = 42;
constexpr std::uint16_t SCAN_ENERGY = 51;
constexpr std::uint16_t CALLBACK = 62;
constexpr std::uint16_t DM_CALLOUT = 75;

const vornsim::Key KEY{'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'};

Value address_value(const Address& a) { return Value::str(vornsim::Bytes(a.begin(), a.end())); }

std::vector<Packet> of_kind(const std::vector<Packet>& packets, Kind kind) {
    std::vector<Packet> out;
    std::ranges::copy_if(packets, std::back_inserter(out), [&](const Packet& p) { return p.kind == kind; });
    return out;
}

// The packets of one kind once at least `count` of them have arrived (the TCP
// link does not wait for acknowledgements, so the last ones may still be on
// their way when the binary exits).
std::vector<Packet> received(e2e::SimHarness& h, Kind kind, std::size_t count) {
    h.sim().wait_for([&](const auto& all) { return of_kind(all, kind).size() >= count; }, 2s);
    return of_kind(h.sim().received_packets(), kind);
}

// The node's scanEnergy result as the binary prints it.
nlohmann::json energy_json(e2e::SimHarness& h, const Address& a) {
    const auto node = h.sim().node(a);
    const auto& e = node->config.energy;
    return ostrel::util::datatype_to_json(vorn2proto::vorn2::DataType::Str{{e.begin(), e.end()}});
}

// A node's NV parameter once the mesh has it (the write may still be on its
// way when the binary exits), or None.
Value nv_value(e2e::SimHarness& h, const Address& a, std::uint8_t id) {
    for (int i = 0; i < 200; ++i) {
        const auto node = h.sim().node(a);
        if (node->nv.contains(id)) return node->nv.at(id);
        std::this_thread::sleep_for(10ms);
    }
    return Value::none();
}

e2e::HarnessOptions quick(vornsim::Transport transport = vornsim::Transport::Pty, bool encrypted = false) {
    e2e::HarnessOptions o;
    o.sim.transport = transport;
    if (encrypted) o.sim.key = KEY;
    o.cb_timeout = 1;
    o.cb_retries = 1;
    return o;
}

std::vector<vornsim::NodeConfig> with_silent(const Address& silent) {
    auto nodes = vornsim::default_nodes();
    for (auto& n : nodes) n.silent = n.address == silent;
    return nodes;
}

struct Link {
    const char* name;
    vornsim::Transport transport;
    bool encrypted;
};
const Link LINKS[] = {{"pty, clear", vornsim::Transport::Pty, false}, {"tcp, encrypted", vornsim::Transport::Tcp, true}};

// ---- send ----

TEST(RpcSend, MulticastTakesValidOptionsAndFallsBackOnOthers) {
    struct Case {
        std::vector<std::string> options;
        std::uint16_t group;
        std::uint8_t ttl;
    };
    const std::vector<Case> cases = {
        {{"-g", "7", "-t", "2"}, 7, 2},
        {{"--group", "+7", "--ttl", "300"}, 7, DEFAULT_TTL},
        {{"-g", "65536", "--ttl=-1"}, DEFAULT_GROUP, DEFAULT_TTL},
        {{"-g", "0x10", "-t", "x"}, DEFAULT_GROUP, DEFAULT_TTL},
        {{"-g", "", "-t", "255"}, DEFAULT_GROUP, 255},
        {{}, DEFAULT_GROUP, DEFAULT_TTL},
    };
    e2e::SimHarness h(quick());
    for (const auto& c : cases) {
        std::vector<std::string> args = {"rpc", "send", "multicast"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.insert(args.end(), {"vmStat", "10"});
        const auto before = of_kind(h.sim().received_packets(), Kind::RpcMulticast).size();
        auto r = h.run(args);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "");
        auto sent = received(h, Kind::RpcMulticast, before + 1);
        ASSERT_EQ(sent.size(), before + 1);
        const Packet& p = sent.back();
        EXPECT_EQ(p.group, c.group) << c.options.size();
        EXPECT_EQ(p.ttl, c.ttl);
        EXPECT_EQ(p.prev, OWN);
        EXPECT_EQ(p.origin, OWN);
        EXPECT_EQ(p.args, (std::vector<Value>{Value::cfunc(VM_STAT), Value::integer(10)}));
    }
}

TEST(RpcSend, DirectedMulticastListsExactlyTheGivenTargets) {
    for (const Link& link : LINKS) {
        SCOPED_TRACE(link.name);
        e2e::SimHarness h(quick(link.transport, link.encrypted));
        // "bridge" costs one question to the bridge, then the packet lists
        // its address where the word stood.
        auto r = h.run({"rpc", "send", "directed-multicast", "BRIDGE,,0a1b2c", "-g", "3", "-t", "4", "-d", "9",
                        "poke", "1", "2"});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "");
        auto sent = received(h, Kind::RpcDirectedMulticast, 1);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].targets, (std::vector<Address>{BRIDGE, NODE_A}));
        EXPECT_EQ(sent[0].group, 3);
        EXPECT_EQ(sent[0].ttl, 4);
        EXPECT_EQ(sent[0].orig_ttl, 4);
        EXPECT_EQ(sent[0].delay, 9);
        EXPECT_EQ(sent[0].args, (std::vector<Value>{Value::cfunc(1), Value::integer(1), Value::integer(2)}));
        auto asked = of_kind(h.sim().received_packets(), Kind::RpcMulticast);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].args, (std::vector<Value>{Value::cfunc(VM_STAT), Value::integer(10)}));
        EXPECT_EQ(sent[0].enciphered, link.encrypted);
    }
}

TEST(RpcSend, DirectedMulticastEdgeLists) {
    e2e::SimHarness h(quick());
    // Commas only: a packet with no targets at all, network defaults.
    auto r = h.run({"rpc", "send", "directed-multicast", ",,,", "vmStat", "10"});
    ASSERT_EQ(r.status, 0) << r.err;
    auto sent = received(h, Kind::RpcDirectedMulticast, 1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(sent[0].targets.empty());
    EXPECT_EQ(sent[0].group, DEFAULT_GROUP);
    EXPECT_EQ(sent[0].delay, DEFAULT_DELAY);

    // The node form: its target text alone, never split at ",".
    r = h.run({"node", "0a1b2c", "send", "directed-multicast", "vmStat", "10"});
    ASSERT_EQ(r.status, 0) << r.err;
    sent = received(h, Kind::RpcDirectedMulticast, 2);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].targets, std::vector<Address>{NODE_A});
    r = h.run({"node", "0a1b2c,0a1b2d", "send", "directed-multicast", "vmStat", "10"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Error: vorn2codec error"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(of_kind(h.sim().received_packets(), Kind::RpcDirectedMulticast).size(), 2u);
}

TEST(RpcSend, RefusesTargetListsThatDoNotFitThePacket) {
    e2e::SimHarness h(quick());
    // Each entry is "bridge", which would cost a question to the bridge:
    // the count is checked before any of them is asked.
    std::string many = "bridge";
    for (int i = 1; i < 86; ++i) many += ",bridge";
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    const std::vector<Case> cases = {
        {{"rpc", "send", "directed-multicast", many, "vmStat", "10"},
         "Error: too many targets: 86 given, at most 85 fit in one packet"},
        {{"rpc", "call", "directed-multicast", many.substr(7), "vmStat", "10"},
         "Error: too many targets: 85 given, at most 84 fit in one packet"},
    };
    for (const auto& c : cases) {
        auto r = h.run(c.args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.error + "\n");
    }
    EXPECT_TRUE(h.sim().received_packets().empty());
}

TEST(RpcSend, UnicastResolvesTheBridgeAndRoutesFirst) {
    for (const Link& link : LINKS) {
        SCOPED_TRACE(link.name);
        e2e::SimHarness h(quick(link.transport, link.encrypted));
        auto r = h.run({"rpc", "send", "unicast", "Bridge", "saveNvParam", "4", "11"});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "");
        auto sent = received(h, Kind::RpcUnicast, 1);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].dest, BRIDGE);
        EXPECT_EQ(sent[0].args, (std::vector<Value>{Value::cfunc(22), Value::integer(4), Value::integer(11)}));
        EXPECT_EQ(of_kind(h.sim().received_packets(), Kind::MeshBroadcast).size(), 1u);  // one route request
        EXPECT_EQ(nv_value(h, BRIDGE, 4), Value::integer(11));
    }
}

TEST(RpcSend, FailuresFollowTheOrderOfTheSteps) {
    e2e::SimHarness h(quick());
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    const std::vector<Case> cases = {
        // The unicast send reads its argument list before its target...
        {{"rpc", "send", "unicast", "nohex!", "mcastRpc", "1"}, "Error: Must provide mcastRpc ttl\n"},
        // ...the directed send its targets first.
        {{"rpc", "send", "directed-multicast", "0a1b2c,zz", "mcastRpc", "1"},
         "Error: vorn2codec error\n\nCaused by:\n    "},
        {{"rpc", "send", "multicast", "42"}, "Error: Must provide RPC function\n"},
        {{"-p", "nope", "rpc", "send", "unicast", "nohex!", "vmStat"}, "Error: "},
    };
    for (const auto& c : cases) {
        auto r = h.run(c.args);
        EXPECT_EQ(r.status, 1) << c.args.back();
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
    }
    EXPECT_TRUE(h.sim().received_packets().empty());
}

// ---- call ----

TEST(RpcCall, UnicastWrapsInCallbackAndPrintsTheAnswer) {
    for (const Link& link : LINKS) {
        SCOPED_TRACE(link.name);
        e2e::SimHarness h(quick(link.transport, link.encrypted));
        auto r = h.run({"rpc", "call", "unicast", "0A1B2C", "scanEnergy"});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, nlohmann::json({{"0a1b2c", {energy_json(h, NODE_A)}}}).dump() + "\n");
        auto sent = received(h, Kind::RpcUnicast, 1);
        ASSERT_EQ(sent.size(), 1u);  // answered in the first attempt
        ASSERT_EQ(sent[0].args.size(), 3u);
        EXPECT_EQ(sent[0].args[0], Value::cfunc(CALLBACK));
        ASSERT_EQ(sent[0].args[1].bytes.size(), 2u);
        EXPECT_EQ(sent[0].args[1].bytes[0], 0xCB);
        EXPECT_EQ(sent[0].args[2], Value::cfunc(SCAN_ENERGY));
    }
}

TEST(RpcCall, UnicastWithCallbackSendsUnwrapped) {
    e2e::SimHarness h(quick());
    // The bridge answers vmStat 10 with tellVmStat(lq << 8 | 10, script name).
    auto r = h.run({"rpc", "call", "unicast", "bridge", "-c", "tellVmStat", "vmStat", "10"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, R"({"5de2c8":[65290,"bridge"]})"
                     "\n");
    auto sent = received(h, Kind::RpcUnicast, 1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].dest, BRIDGE);
    EXPECT_EQ(sent[0].args, (std::vector<Value>{Value::cfunc(VM_STAT), Value::integer(10)}));
}

TEST(RpcCall, UnicastSilenceIsNullAfterEveryAttempt) {
    e2e::SimHarness h(quick());
    struct Case {
        std::vector<std::string> options;
        std::size_t sent;
    };
    // The callback name is one no node sends, so no attempt is answered.
    const std::vector<Case> cases = {
        {{"-a", "0"}, 0},
        {{"-a", "3", "-w", "0"}, 3},
        {{"-a", "2", "-w", "50"}, 2},
    };
    std::size_t total = 0;
    for (const auto& c : cases) {
        std::vector<std::string> args = {"node", "0a1b2c", "call", "unicast", "-c", "nobody"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back("scanEnergy");
        auto r = h.run(args);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "{\"0a1b2c\":null}\n");
        total += c.sent;
        EXPECT_EQ(received(h, Kind::RpcUnicast, total).size(), total) << c.options[1];
    }
}

TEST(RpcCall, DirectedMulticastRecordsEachTargetOrNull) {
    for (const Link& link : LINKS) {
        SCOPED_TRACE(link.name);
        auto options = quick(link.transport, link.encrypted);
        options.sim.nodes = with_silent(NODE_A);
        e2e::SimHarness h(options);
        auto r = h.run({"rpc", "call", "directed-multicast", "0a1b2d,0A1B2C", "-a", "2", "-w", "300", "-g", "1",
                        "-t", "3", "-d", "4", "scanEnergy"});
        ASSERT_EQ(r.status, 0) << r.err;
        // Sorted by address; the silent node is null.
        EXPECT_EQ(r.out, nlohmann::json({{"0a1b2c", nullptr}, {"0a1b2d", {energy_json(h, NODE_B)}}}).dump() + "\n");
        // One node stayed silent, so both attempts went out, with one name.
        auto sent = received(h, Kind::RpcDirectedMulticast, 2);
        ASSERT_EQ(sent.size(), 2u);
        for (const Packet& p : sent) {
            EXPECT_EQ(p.targets, (std::vector<Address>{FIRST, NODE_B, NODE_A}));
            EXPECT_EQ(p.group, 1);
            EXPECT_EQ(p.ttl, 3);
            EXPECT_EQ(p.orig_ttl, 3);
            EXPECT_EQ(p.delay, 4);
            ASSERT_EQ(p.args.size(), 7u);
            EXPECT_EQ(p.args[0], Value::cfunc(DM_CALLOUT));
            EXPECT_EQ(p.args[1], address_value(OWN));
            EXPECT_EQ(p.args[2], Value::integer(1));
            EXPECT_EQ(p.args[3], Value::integer(3));
            EXPECT_EQ(p.args[4], Value::integer(4));
            EXPECT_EQ(p.args[5].bytes[0], 0xCB);
            EXPECT_EQ(p.args[6], Value::cfunc(SCAN_ENERGY));
        }
        EXPECT_EQ(sent[0].args[5], sent[1].args[5]);
        EXPECT_NE(sent[0].seq, sent[1].seq);
    }
}

TEST(RpcCall, DirectedMulticastEndsOnceEveryTargetAnswered) {
    e2e::SimHarness h(quick());
    struct Case {
        std::vector<std::string> args;
        std::string out;
        std::size_t sent;
    };
    const std::vector<Case> cases = {
        // Both answer in the first of three attempts.
        {{"rpc", "call", "directed-multicast", "0a1b2c,0a1b2d", "-a", "3", "-c", "tellVmStat", "vmStat", "10"},
         R"({"0a1b2c":[46090,"simscript"],"0a1b2d":[30730,"simscript"]})", 1},
        // Listed twice: printed once, and the list never counts as complete.
        {{"rpc", "call", "directed-multicast", "0a1b2c,0a1b2c", "-a", "3", "-w", "100", "-c", "tellVmStat",
          "vmStat", "10"},
         R"({"0a1b2c":[46090,"simscript"]})", 3},
        // The node form lists the fixed first target and the node.
        {{"node", "0a1b2d", "call", "directed-multicast", "-a", "3", "-c", "tellVmStat", "vmStat", "10"},
         R"({"0a1b2d":[30730,"simscript"]})", 1},
        // Nothing is sent with no attempts.
        {{"rpc", "call", "directed-multicast", "0a1b2c,0a1b2d", "-a", "0", "vmStat", "10"},
         R"({"0a1b2c":null,"0a1b2d":null})", 0},
        // An empty list is complete at once when nothing answered.
        {{"rpc", "call", "directed-multicast", ",", "-a", "3", "vmStat", "10"}, "{}", 1},
    };
    std::size_t total = 0;
    for (const auto& c : cases) {
        auto r = h.run(c.args);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, c.out + "\n");
        total += c.sent;
        auto sent = received(h, Kind::RpcDirectedMulticast, total);
        EXPECT_EQ(sent.size(), total) << c.args[3];
        if (c.args[0] == "node") {
            EXPECT_EQ(sent.back().targets, (std::vector<Address>{FIRST, NODE_B}));
        }
    }
}

TEST(RpcCall, DirectedMulticastIgnoresOtherNamesAndNodes) {
    e2e::SimHarness h(quick());
    // While the binary listens: answers with another name, from a node outside
    // the list, then the one that counts.
    std::thread answers([&] {
        if (!h.sim().wait_for([](const auto& all) { return !of_kind(all, Kind::RpcDirectedMulticast).empty(); }, 5s))
            return;
        h.sim().inject_rpc(NODE_A, {Value::str("other"), Value::integer(1)});
        h.sim().inject_rpc(NODE_B, {Value::str("mine"), Value::integer(2)});
        h.sim().inject_rpc(NODE_A, {Value::str("mine"), Value::integer(3), Value::str("x")});
    });
    auto r = h.run({"rpc", "call", "directed-multicast", "0a1b2c", "-a", "1", "-w", "3000", "-c", "mine", "poke"});
    answers.join();
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, R"({"0a1b2c":[3,"x"]})"
                     "\n");
}

// ---- ping and reboot ----

TEST(NodePing, PrintsTheLinkQualityOfBridgeAndNodes) {
    for (const Link& link : LINKS) {
        SCOPED_TRACE(link.name);
        e2e::SimHarness h(quick(link.transport, link.encrypted));
        auto r = h.run({"node", "BRIDGE", "ping"});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "{\"lq\":255}\n");
        auto asked = received(h, Kind::RpcMulticast, 1);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].group, 1);
        EXPECT_EQ(asked[0].ttl, 1);

        for (const char* text : {"0a1b2c", "0A1B2C"}) {
            r = h.run({"node", text, "ping"});
            ASSERT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(r.out, "{\"lq\":180}\n");
        }
        auto sent = received(h, Kind::RpcDirectedMulticast, 2);
        ASSERT_EQ(sent.size(), 2u);
        for (const Packet& p : sent) {
            EXPECT_EQ(p.targets, (std::vector<Address>{FIRST, NODE_A}));
            EXPECT_EQ(p.args, (std::vector<Value>{Value::cfunc(VM_STAT), Value::integer(10)}));
        }
    }
}

TEST(NodePing, FailuresPrintNothing) {
    auto options = quick();
    options.cb_retries = 2;
    options.sim.nodes = with_silent(NODE_B);
    e2e::SimHarness h(options);
    struct Case {
        std::vector<std::string> args;
        std::string error;
        std::size_t sent;
    };
    const std::vector<Case> cases = {
        {{"node", "0a1b2d", "ping"}, "Error: no response\n", 2},
        {{"node", "0a1b2", "ping"}, "Error: vorn2proto error\n\nCaused by:\n    ", 0},
        // The connection comes first: a missing profile is reported before
        // the target text is read.
        {{"-p", "nope", "node", "0a1b2", "ping"}, "Error: database error", 0},
    };
    std::size_t total = 0;
    for (const auto& c : cases) {
        auto r = h.run(c.args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
        total += c.sent;
        EXPECT_EQ(h.sim().received_packets().size(), total);
    }
}

TEST(NodeReboot, AsksForARebootAndSucceedsWithoutAnAnswer) {
    auto options = quick();
    options.sim.nodes = with_silent(NODE_B);
    e2e::SimHarness h(options);
    for (const char* target : {"0a1b2c", "0a1b2d"}) {
        auto r = h.run({"node", target, "reboot"});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "");
    }
    auto sent = received(h, Kind::RpcDirectedMulticast, 2);
    ASSERT_EQ(sent.size(), 2u);
    for (const Packet& p : sent) {
        ASSERT_EQ(p.args.size(), 8u);
        EXPECT_EQ(p.args[0], Value::cfunc(DM_CALLOUT));
        EXPECT_EQ(p.args[6], Value::cfunc(25));
        EXPECT_EQ(p.args[7], Value::integer(3000));
    }
    EXPECT_EQ(sent[0].targets.back(), NODE_A);
    EXPECT_EQ(sent[1].targets.back(), NODE_B);

    auto r = h.run({"node", "bridgeX", "reboot"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Error: vorn2proto error"), std::string::npos) << r.err;
}

// ---- secrets ----

TEST(RpcSecrets, AnEncryptionKeyWriteReachesNoLogRecord) {
    const std::string key = "SeCrEtKeY0123456";
    const std::string key_hex = "5365437245744b655930313233343536";
    const std::string key_bytes = "83, 101, 67, 114";  // a byte dump's first bytes
    struct Case {
        std::vector<std::string> args;
        Address node;
    };
    const std::vector<Case> cases = {
        {{"rpc", "send", "unicast", "0a1b2c", "saveNvParam", "51", key}, NODE_A},
        {{"rpc", "send", "unicast", "0a1b2c", "save\\x4evParam", "0x+33", key}, NODE_A},
        {{"node", "0a1b2d", "send", "directed-multicast", "saveNvParam", "51", key}, NODE_B},
        {{"rpc", "send", "multicast", "-t", "1", "saveNvParam", "51", key}, BRIDGE},
        {{"node", "0a1b2c", "call", "unicast", "saveNvParam", "51", key}, NODE_A},
        {{"rpc", "call", "directed-multicast", "0a1b2d", "rpc", "5de2c8", "saveNvParam", "51", key}, BRIDGE},
    };
    for (const Link& link : LINKS) {
        SCOPED_TRACE(link.name);
        e2e::SimHarness h(quick(link.transport, link.encrypted));
        for (const auto& c : cases) {
            auto r = h.run(c.args, {"OSTREL_LOG=trace"});
            ASSERT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(r.err.find(key), std::string::npos) << c.args[2];
            EXPECT_EQ(r.err.find(key_hex), std::string::npos) << c.args[2];
            EXPECT_EQ(r.err.find(key_bytes), std::string::npos) << c.args[2];
            EXPECT_NE(r.err.find("<redacted>"), std::string::npos) << c.args[2];
        }
        // The writes themselves went through unchanged.
        for (const Address& a : {NODE_A, NODE_B}) EXPECT_EQ(nv_value(h, a, 51), Value::str(key));
    }
}

// ---- time-outs, in real time ----

// The receive times of the directed multicasts that reached the simulator.
std::vector<double> directed_times(e2e::SimHarness& h) {
    std::vector<double> times;
    for (const auto& e : h.sim().log_entries())
        if (e.value("event", "") == "packet" && e.value("dir", "") == "rx" &&
            e["packet"].dump().find("RpcDirectedMulticast") != std::string::npos)
            times.push_back(e["t"].get<double>());
    return times;
}

// Each attempt of a call listens for the network's call-back time-out: whole
// seconds up to 16, milliseconds above. Read the other way, 20 would be 20 s
// an attempt and the run would outlast its time-out.
TEST(RpcCallTiming, DefaultWaitIsSecondsUpTo16AndMillisecondsAbove) {
    for (std::uint8_t cb_timeout : {1, 20}) {
        auto options = quick();
        options.cb_timeout = cb_timeout;
        e2e::SimHarness h(options);
        e2e::ProcessOptions run;
        run.timeout = 15s;
        auto r = h.run({"rpc", "call", "directed-multicast", "0a1b2c", "-a", "2", "-c", "nobody", "scanEnergy"}, {},
                       run);
        ASSERT_FALSE(r.timed_out);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "{\"0a1b2c\":null}\n");
        auto times = directed_times(h);
        ASSERT_EQ(times.size(), 2u);
        if (cb_timeout == 1) {
            EXPECT_GE(times[1] - times[0], 0.9);
        }
    }
}

// A wait too long for the clock in nanoseconds waits as long as it can,
// rather than overflowing into one that has passed already.
TEST(RpcCallTiming, AHugeWaitKeepsListening) {
    e2e::SimHarness h(quick());
    for (const char* wait : {"9223372036855", "18446744073709551615"}) {
        SCOPED_TRACE(wait);
        auto child = e2e::spawn_ostrel(
            h, {"rpc", "call", "directed-multicast", "0a1b2c", "-a", "1", "-w", wait, "-c", "nobody", "scanEnergy"});
        const auto before = of_kind(h.sim().received_packets(), Kind::RpcDirectedMulticast).size();
        received(h, Kind::RpcDirectedMulticast, before + 1);
        EXPECT_FALSE(child->wait_for([](const std::string& out, const std::string& err) { return !out.empty() || !err.empty(); },
                                     1s))
            << child->out() << child->err();
    }
}

// A ping of a silent node waits the whole call-back time-out, in seconds, in
// each of the network's attempts before it reports "no response".
TEST(NodePingTiming, SilentNodeIsAskedOncePerAttempt) {
    auto options = quick();
    options.cb_retries = 2;
    options.sim.nodes = with_silent(NODE_A);
    e2e::SimHarness h(options);
    auto r = h.run({"node", "0a1b2c", "ping"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Error: no response\n");
    auto times = directed_times(h);
    ASSERT_EQ(times.size(), 2u);
    EXPECT_GE(times[1] - times[0], 0.9);
}

}  // namespace
