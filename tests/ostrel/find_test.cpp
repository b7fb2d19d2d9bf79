// `find` and the move of a node, over a scripted link on a manual clock: the
// target-reading rules, the ping's size limit, the destination check, the
// move's steps and comparisons, and the search across channels.
#include "ostrel/find.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "vorn_fixture.h"

namespace {

using namespace vorn_fixture;
using ostrel::vorn_profile::Network;

constexpr Address BRIDGE{0x5D, 0xE2, 0xC8};
constexpr Address NODE_A{0x0A, 0x1B, 0x2C};
constexpr Address NODE_B{0x0A, 0x1B, 0x2D};
constexpr Address FIRST{0x5C, 0xE8, 0xC8};

// ---- targets ----

TEST(FindTargets, ReadingRulesForValuesAndStandardInput) {
    struct Case {
        const char* name;
        std::vector<std::string> values;
        std::string input;
        std::vector<Address> targets;
        std::vector<std::string> unusable;  // what a move refuses
    };
    const std::string no_line = "\"-\" read no line of targets from standard input";
    const std::vector<Case> cases = {
        {"either case, duplicates vanish", {"0A1B2C", "0a1b2c"}, "", {NODE_A}, {}},
        {"sorted by bytes", {"5de2c8", "0a1b2d", "0a1b2c"}, "", {NODE_A, NODE_B, BRIDGE}, {}},
        {"no addresses at all",
         {"bridge", "12345", "0a1b2cff"},
         "",
         {},
         {"\"bridge\" is not a node address", "\"12345\" is not a node address",
          "\"0a1b2cff\" is not a node address"}},
        {"a listed line", {"-"}, "[0a1b2c, '5de2c8']\n", {NODE_A, BRIDGE}, {}},
        {"quotes and blanks around pieces", {"-"}, " \"0a1b2d\" ,\t0a1b2c \r\n", {NODE_A, NODE_B}, {}},
        {"a blank inside the bracket stays", {"-"}, "[ 0a1b2c ]\n", {}, {"\" 0a1b2c \" is not a node address"}},
        {"each dash reads the next line", {"-", "-"}, "0a1b2c\n0a1b2d\n", {NODE_A, NODE_B}, {}},
        {"the end of input adds nothing", {"-", "0a1b2d"}, "", {NODE_B}, {no_line}},
        {"a last line without its end", {"-"}, "0a1b2c", {NODE_A}, {}},
        {"text that is not UTF-8", {"-"}, "0a1b2c,\xff\n", {}, {no_line}},
        {"an empty piece", {"-"}, "0a1b2c,\n", {NODE_A}, {"\"\" is not a node address"}},
    };
    for (const auto& c : cases) {
        std::FILE* input = std::tmpfile();
        ASSERT_NE(input, nullptr);
        std::fputs(c.input.c_str(), input);
        std::rewind(input);
        const auto read = ostrel::find::read_targets(c.values, input);
        EXPECT_EQ(read.addresses, c.targets) << c.name;
        EXPECT_EQ(read.unusable, c.unusable) << c.name;
        std::fclose(input);
    }
}

// The ping's length byte bounds the list: the fixed target and 76 more fit,
// one more does not.
TEST(FindTargets, OnePingCarriesTheFixedTargetAndAtMost76More) {
    ASSERT_EQ(ostrel::find::max_explicit_targets(), 76u);
    for (size_t extra : {size_t{76}, size_t{77}}) {
        v2::RpcDirectedMulticastPacket ping{};
        ping.targets.assign(extra + 1, FIRST);
        ping.target_size = uint8_t(3 * ping.targets.size());
        ping.args = {cfunc(42), integer(7)};
        EXPECT_EQ(v2::Packet(ping).to_bytes().has_value(), extra == 76) << extra;
    }
}

// ---- the destination ----

TEST(MoveDestination, AKeyMustSuitTheEncryptionAndFitTheOnePacketThatWritesIt) {
    struct Case {
        bool encryption;
        std::string key;
        bool ok;
    };
    const std::vector<Case> cases = {
        {true, "0123456789abcdef", true},
        {true, "\\x00\\x01\\x02\\x03\\x04\\x05\\x06\\x07\\x08\\x09\\x0a\\x0b\\x0c\\x0d\\x0e\\x0f", true},
        {true, "0123456789abcde", false},
        {true, "", false},
        {true, "0123456789abcdef0", false},
        {false, "", true},
        {false, "short", true},
        {false, std::string(150, 'k'), true},
        // Too long for the one packet that writes it, with encryption off as well.
        {false, std::string(256, 'k'), false},
        {false, std::string(230, 'k'), false},
    };
    for (const auto& c : cases) {
        Network n = Network::new_named("dest");
        n.encryption = c.encryption;
        n.encryption_key = c.key;
        const auto checked = ostrel::find::check_destination(n);
        EXPECT_EQ(checked.has_value(), c.ok) << c.key;
        if (!checked) {
            const std::string why = c.encryption ? "Network dest has encryption on"
                                                 : fmt::format("Network dest has a key of {} bytes once "
                                                               "unescaped, too long to write to a node in one packet",
                                                               c.key.size());
            EXPECT_NE(checked.error().message().find(why), std::string::npos) << checked.error().message();
            EXPECT_EQ(checked.error().message().find(c.key.empty() ? "\x01" : c.key), std::string::npos);
        }
    }
}

// ---- the move ----

// A node at NODE that keeps NV parameters: saveNvParam (wrapped in
// dmCallout) writes them, vmStat reads them back, reboot is counted. A
// read-back given in `read_back` replaces what the table holds.
struct NvNode {
    std::map<int, DataType> nv{
        {4, integer(4)}, {3, integer(0x1C2C)}, {51, bytes({})}, {50, integer(0)}, {11, integer(0x0033)}};
    std::map<int, DataType> read_back;
    bool answers_reads = true;
    std::vector<int> writes;  // ids in order
    int reboots = 0;

    void attach(Fixture& f) {
        f.link->responder = [this](ScriptedLink& link, const v2::Packet& p) {
            const auto* dm = p.record<v2::RpcDirectedMulticastPacket>();
            if (!dm || dm->targets.back() != NODE) return;
            const Args& a = dm->args;
            if (a[0] == cfunc(42) && answers_reads) {
                const int id = a[2].to_uint16().value();
                const DataType value = read_back.contains(id) ? read_back.at(id) : nv.at(id);
                link.deliver(rpc_unicast(NODE, OWN, tell_vmstat(4, value)));
            } else if (a[0] == cfunc(75)) {
                if (a[6] == cfunc(22)) {
                    const int id = a[7].to_uint16().value();
                    writes.push_back(id);
                    nv[id] = a.size() > 9
                                 ? integer(uint16_t((nv[id].to_uint16().value() & ~a[9].to_uint16().value()) |
                                                    a[8].to_uint16().value()))
                                 : a[8];
                }
                if (a[6] == cfunc(25)) ++reboots;
                link.deliver(rpc_unicast(NODE, OWN, {a[5], DataType::None{}}));
            }
        };
    }
};

Network destination(bool encryption, std::string key, bool rpc_crc, bool packet_crc) {
    Network n = Network::new_named("dest");
    n.channel = 9;
    n.net_id = 0xBEEF;
    n.encryption = encryption;
    n.encryption_key = std::move(key);
    n.rpc_crc = rpc_crc;
    n.packet_crc = packet_crc;
    return n;
}

TEST(MoveHelper, WritesEachParameterReadsItBackAndReboots) {
    Fixture f;
    NvNode node;
    node.attach(f);
    const auto report =
        ostrel::find::move_helper(*f.vorn, "0a0b0c", destination(true, "0123456789abcdef", true, true));
    ASSERT_TRUE(report) << report.error().message();
    EXPECT_EQ(report->dump(), R"({"device.feature-bits":"0x0533","net.channel":9,"net.network-id":"0xbeef",)"
                              R"("security.enable-encryption":"AES-128"})");
    EXPECT_EQ(node.writes, (std::vector<int>{4, 3, 51, 50, 11}));
    EXPECT_EQ(node.nv.at(51), DataType::str("0123456789abcdef"));
    EXPECT_EQ(node.reboots, 1);

    // An empty key and encryption off write an empty text and Int 0.
    NvNode clear;
    Fixture g;
    clear.attach(g);
    clear.nv[51] = DataType::str("old key");
    const auto off = ostrel::find::move_helper(*g.vorn, "0a0b0c", destination(false, "", false, true));
    ASSERT_TRUE(off) << off.error().message();
    EXPECT_EQ((*off)["security.enable-encryption"], "No");
    EXPECT_EQ(clear.nv.at(51), bytes({}));
    EXPECT_EQ(clear.nv.at(11), integer(0x0433));
}

TEST(MoveHelper, AReadBackThatDiffersEndsTheMoveWhereItFailed) {
    struct Case {
        const char* name;
        std::map<int, DataType> read_back;
        bool packet_crc;
        std::string message;
        std::vector<int> writes;
    };
    const std::string partial = "Partial move of 0a0b0c!  Failed to set ";
    const std::vector<Case> cases = {
        {"channel kept", {{4, integer(4)}}, false, partial + "channel, expected Int(9), read: Int(4).", {4}},
        {"network id as text",
         {{3, DataType::str("x")}},
         false,
         partial + "network ID, expected Int(48879), read: Str([120]).",
         {4, 3}},
        {"other key", {{51, DataType::str("0123456789abcdeX")}}, false, partial + "crypto key.", {4, 3, 51}},
        {"encryption off",
         {{50, integer(0)}},
         false,
         partial + "encryption type, expected Int(1), read: Int(0).",
         {4, 3, 51, 50}},
        // A late answer to the key's read-back names the same request code.
        {"text after the key",
         {{50, DataType::str("0123456789abcdef")}},
         false,
         partial + "encryption type, expected Int(1), read: Str(<redacted>).",
         {4, 3, 51, 50}},
        {"flags not an Int",
         {{11, DataType::None{}}},
         true,
         partial + "CRC flags, expected 1024, read: 65535.",
         {4, 3, 51, 50, 11}},
        {"flags not set",
         {{11, integer(0x0100)}},
         true,
         partial + "CRC flags, expected 1024, read: 256.",
         {4, 3, 51, 50, 11}},
    };
    for (const auto& c : cases) {
        Fixture f;
        NvNode node;
        node.read_back = c.read_back;
        node.attach(f);
        const auto report = ostrel::find::move_helper(
            *f.vorn, "0a0b0c", destination(true, "0123456789abcdef", false, c.packet_crc));
        ASSERT_FALSE(report) << c.name;
        EXPECT_EQ(report.error().message(), c.message) << c.name;
        EXPECT_EQ(node.writes, c.writes) << c.name;
        EXPECT_EQ(node.reboots, 0) << c.name;
    }
}

// A node that goes silent mid-move holds what was written and takes it up
// at its next reboot: the error says the move was partial and what went out.
TEST(MoveHelper, ANodeThatStopsAnsweringEndsAPartialMove) {
    struct Case {
        int reads_answered;
        std::string message;
        std::vector<int> writes;
    };
    const std::string partial = "Partial move of 0a0b0c!  Written before the failure: ";
    const std::vector<Case> cases = {
        {0, partial + "channel 9.", {4}},
        {2, partial + "channel 9, network ID 0xbeef, crypto key.", {4, 3, 51}},
        {4, partial + "channel 9, network ID 0xbeef, crypto key, encryption type 0, CRC flags 1024.",
         {4, 3, 51, 50, 11}},
    };
    for (const auto& c : cases) {
        Fixture f;
        NvNode node;
        node.attach(f);
        auto reads = std::make_shared<int>(0);
        auto answer = f.link->responder;
        f.link->responder = [&node, answer, reads, limit = c.reads_answered](ScriptedLink& link,
                                                                              const v2::Packet& p) {
            const auto* dm = p.record<v2::RpcDirectedMulticastPacket>();
            if (dm && dm->args[0] == cfunc(42) && ++*reads > limit) node.answers_reads = false;
            answer(link, p);
        };
        const auto report =
            ostrel::find::move_helper(*f.vorn, "0a0b0c", destination(false, "", false, true));
        ASSERT_FALSE(report);
        EXPECT_EQ(report.error().message(), c.message);
        EXPECT_EQ(report.error().causes(), std::vector<std::string>{"no response"});
        EXPECT_EQ(node.writes, c.writes);
        EXPECT_EQ(node.reboots, 0);
    }
}

// ---- the search ----

// The bridge and the nodes around it, for the search: the bridge follows
// setChannel and answers its calls; each node answers a ping on the
// channels it is on with the network id it holds there.
struct Air {
    struct Node {
        std::map<uint8_t, DataType> on;  // channel → network id answer
        bool answers_unlisted = false;   // answers pings that do not list it
    };
    std::map<Address, Node> nodes;
    bool bridge_answers = true;
    uint8_t channel = 0;
    std::vector<std::string> events;
    std::vector<std::vector<Address>> ping_targets;

    void attach(Fixture& f) {
        f.link->responder = [this](ScriptedLink& link, const v2::Packet& p) {
            if (const auto* m = p.record<v2::RpcMulticastPacket>()) {
                const Args& a = m->args;
                const uint16_t value = a[7].to_uint16().value();
                if (a[6] == cfunc(23)) channel = uint8_t(value);
                events.push_back(fmt::format("{}({})", a[6].debug(), value));
                if (bridge_answers) link.deliver(rpc_unicast(BRIDGE, OWN, {a[5], DataType::None{}}));
                return;
            }
            const auto* dm = p.record<v2::RpcDirectedMulticastPacket>();
            if (!dm || dm->args != Args{cfunc(42), integer(7)}) return;
            events.push_back(fmt::format("ping on {} ttl {}", channel, dm->ttl));
            ping_targets.push_back(dm->targets);
            if (dm->targets.empty())
                link.deliver(
                    rpc_unicast(BRIDGE, OWN, tell_vmstat(uint16_t(channel << 8 | 7), integer(0xFFFF))));
            for (const auto& [address, node] : nodes) {
                const bool listed =
                    dm->targets.empty() || std::ranges::find(dm->targets, address) != dm->targets.end();
                if (!node.on.contains(channel) || !(listed || node.answers_unlisted)) continue;
                link.deliver(
                    rpc_unicast(address, OWN, tell_vmstat(uint16_t(channel << 8 | 7), node.on.at(channel))));
            }
        };
    }

    std::vector<std::string> channel_events(std::initializer_list<int> channels, uint8_t ttl) const {
        std::vector<std::string> out{"CFunc(36)(65535)"};
        for (int ch : channels) {
            out.push_back(fmt::format("CFunc(23)({})", ch));
            out.push_back(fmt::format("ping on {} ttl {}", ch, ttl));
            out.push_back(fmt::format("ping on {} ttl {}", ch, ttl));
        }
        out.push_back("CFunc(25)(3000)");
        return out;
    }
};

ostrel::Result<nlohmann::json> run_search(Fixture& f, std::vector<Address> targets, uint8_t ttl = 5) {
    ostrel::progress::ProgressBar bar(16, ostrel::progress::COUNT_BAR, ostrel::progress::Target::hidden());
    ostrel::find::Search plan;
    plan.targets = std::move(targets);
    plan.ttl = ttl;
    return ostrel::find::search(*f.vorn, plan, bar);
}

TEST(FindSearch, WithoutTargetsEveryChannelIsSearchedInOrderAndEachNodeReportedOnce) {
    Fixture f;
    Air air;
    air.nodes[NODE_A].on = {{9, integer(0x1111)}};
    air.nodes[NODE_B].on = {{4, integer(0x2222)}, {1, integer(0x3333)}};
    air.attach(f);
    const auto found = run_search(f, {}, 7);
    ASSERT_TRUE(found) << found.error().message();
    EXPECT_EQ(found->dump(), R"({"0a1b2c":{"net.channel":9,"net.network-id":"0x1111"},)"
                             R"("0a1b2d":{"net.channel":4,"net.network-id":"0x2222"}})");
    EXPECT_EQ(air.events, air.channel_events({4, 9, 1, 7, 0, 10, 12, 2, 3, 5, 6, 8, 11, 13, 14, 15}, 7));
    for (const auto& t : air.ping_targets) EXPECT_TRUE(t.empty());
}

TEST(FindSearch, ExplicitTargetsNarrowEachPingAndEndTheSearchOnceAllAreFound) {
    Fixture f;
    Air air;
    air.nodes[NODE_A].on = {{9, integer(0x1111)}};
    air.nodes[NODE_B].on = {{4, integer(0x2222)}};
    air.nodes[NODE].on = {{4, integer(0x4444)}};
    air.nodes[NODE].answers_unlisted = true;  // heard, but not searched for
    air.attach(f);
    const auto found = run_search(f, {NODE_A, NODE_B});
    ASSERT_TRUE(found) << found.error().message();
    EXPECT_EQ(found->size(), 2u);
    EXPECT_FALSE(found->contains("0a0b0c"));
    EXPECT_EQ(air.events, air.channel_events({4, 9}, 5));
    using Targets = std::vector<Address>;
    EXPECT_EQ(air.ping_targets,
              (std::vector<Targets>{
                  {FIRST, NODE_A, NODE_B}, {FIRST, NODE_A, NODE_B}, {FIRST, NODE_A}, {FIRST, NODE_A}}));
}

TEST(FindSearch, TheBridgeIsNeverFoundSoATargetThatIsTheBridgeSearchesEveryChannel) {
    Fixture f;
    Air air;
    air.nodes[BRIDGE].on = {{4, integer(0xFFFF)}};
    air.attach(f);
    const auto found = run_search(f, {BRIDGE});
    ASSERT_TRUE(found) << found.error().message();
    EXPECT_EQ(found->dump(), "{}");
    EXPECT_EQ(air.events.size(), 2u + 16 * 3);
}

// Whatever ends the search after the wildcard step, the bridge is still
// rebooted back onto its own network, and the error names what was found.
TEST(FindSearch, FailuresStillRebootTheBridgeAndNameTheNodesFound) {
    // A found node whose network id is not an Int.
    {
        Fixture f;
        Air air;
        air.nodes[NODE_A].on = {{4, integer(0x1111)}};
        air.nodes[NODE_B].on = {{9, DataType::str("hi")}};
        air.attach(f);
        const auto found = run_search(f, {});
        ASSERT_FALSE(found);
        EXPECT_EQ(found.error().message(), "DataType conversion: Could not convert Str([104, 105]) to u16");
        EXPECT_EQ(found.error().causes(),
                  std::vector<std::string>{"Already found: 0a1b2c on channel 4, network ID 0x1111"});
        EXPECT_EQ(air.events, air.channel_events({4, 9}, 5));
    }
    // A bridge that does not answer the wildcard step is still rebooted, and
    // the search fails rather than report no nodes.
    {
        Fixture f;
        Air air;
        air.bridge_answers = false;
        air.attach(f);
        const auto found = run_search(f, {});
        ASSERT_FALSE(found);
        EXPECT_NE(found.error().message().find("The bridge did not answer"), std::string::npos);
        const auto retries = f.vorn->network.default_cb_retries;
        std::vector<std::string> expected(retries, "CFunc(36)(65535)");
        expected.insert(expected.end(), retries, "CFunc(25)(3000)");
        EXPECT_EQ(air.events, expected);
    }
}

// A Ctrl-C stops the sweep where it is: the channel being heard ends, its
// nodes are still reported, no further channel is tried, and the bridge is
// rebooted.
TEST(FindSearch, AnInterruptStopsTheSweepAndRebootsTheBridge) {
    Fixture f;
    Air air;
    air.nodes[NODE_A].on = {{4, integer(0x1111)}};
    air.nodes[NODE_B].on = {{9, integer(0x2222)}};
    air.attach(f);
    auto [sender, receiver] = ostrel::interrupt::make_channel();
    f.link->on_idle = [&, sent = false](ScriptedLink&) mutable {
        if (!sent && air.events.size() == 4) sender.send();
        sent = sent || air.events.size() == 4;
    };
    ostrel::progress::ProgressBar bar(16, ostrel::progress::COUNT_BAR, ostrel::progress::Target::hidden());
    ostrel::find::Search plan;
    plan.ttl = 5;
    plan.interrupts = &receiver;
    const auto found = ostrel::find::search(*f.vorn, plan, bar);
    ASSERT_FALSE(found);
    EXPECT_EQ(found.error().message(), "Interrupted");
    EXPECT_EQ(found.error().causes(),
              std::vector<std::string>{"Already found: 0a1b2c on channel 4, network ID 0x1111"});
    EXPECT_EQ(air.events, air.channel_events({4}, 5));
}

}  // namespace
