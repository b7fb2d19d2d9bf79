// `find` over a scripted link on a manual clock: the target-reading rules,
// the ping's size limit, and the search across channels.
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

// NODE_A and NODE_B differ only in the last byte, 2C against 2D, and BRIDGE starts with 5D, so
// sorting by bytes gives NODE_A, NODE_B, BRIDGE.
constexpr Address BRIDGE{0x5D, 0xE2, 0xC8};
constexpr Address NODE_A{0x0A, 0x1B, 0x2C};
constexpr Address NODE_B{0x0A, 0x1B, 0x2D};
// The fixed target, expected at the head of the list in each ping that names targets.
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
    // A bad piece costs only itself: "0a1b2c," still yields NODE_A and reports the empty piece. A
    // line that is not UTF-8 is dropped whole, so its 0a1b2c is not returned and the message is
    // the one for no line.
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
        // C requires a repositioning call between writing a stream and reading it back, and the
        // read has to start at the first byte.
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
    // The list holds extra + 1 addresses of three bytes, so 231 bytes must encode and 234 must
    // not. Both counts still fit target_size, so the refusal has to come from encoding the packet
    // as a whole, not from a wrapped count here.
    for (size_t extra : {size_t{76}, size_t{77}}) {
        v2::RpcDirectedMulticastPacket ping{};
        ping.targets.assign(extra + 1, FIRST);
        ping.target_size = uint8_t(3 * ping.targets.size());
        ping.args = {cfunc(42), integer(7)};
        EXPECT_EQ(v2::Packet(ping).to_bytes().has_value(), extra == 76) << extra;
    }
}

// ---- the search ----

// The bridge and the nodes around it, for the search: the bridge follows
// setChannel and answers its calls; each node answers a ping on the
// channels it is on with the network id it holds there.
struct Air {
    // A node can be on several channels at once. Its answer is a DataType rather than a number, so
    // a test can also send a value that is no network id.
    struct Node {
        std::map<uint8_t, DataType> on;  // channel → network id answer
        bool answers_unlisted = false;   // answers pings that do not list it
    };
    std::map<Address, Node> nodes;
    bool bridge_answers = true;
    // Set by CFunc(23) calls and read by later pings; a ping before any such call would be heard
    // on channel 0.
    uint8_t channel = 0;
    std::vector<std::string> events;
    std::vector<std::vector<Address>> ping_targets;

    void attach(Fixture& f) {
        // The responder keeps a pointer to this Air, so the Air must not move or go away while the
        // link can still call it. Changes to nodes or bridge_answers after attach take effect on
        // the next packet.
        f.link->responder = [this](ScriptedLink& link, const v2::Packet& p) {
            // A multicast is a call to the bridge: a[5] is sent back in the reply, a[6] is the
            // function and a[7] its argument.
            if (const auto* m = p.record<v2::RpcMulticastPacket>()) {
                const Args& a = m->args;
                const uint16_t value = a[7].to_uint16().value();
                if (a[6] == cfunc(23)) channel = uint8_t(value);
                // Recorded before the reply is decided, so a call the bridge leaves unanswered
                // still counts as an event, and each retry adds another.
                events.push_back(fmt::format("{}({})", a[6].debug(), value));
                if (bridge_answers) link.deliver(rpc_unicast(BRIDGE, OWN, {a[5], DataType::None{}}));
                return;
            }
            const auto* dm = p.record<v2::RpcDirectedMulticastPacket>();
            if (!dm || dm->args != Args{cfunc(42), integer(7)}) return;
            events.push_back(fmt::format("ping on {} ttl {}", channel, dm->ttl));
            ping_targets.push_back(dm->targets);
            // A ping without a list reaches the bridge too, which answers with 0xFFFF. The high
            // byte of the first value carries the channel: on channel 9 it is 0x0907.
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

    // Builds the events of a full run: the wildcard call, then for each channel one CFunc(23) and
    // two pings, then the reboot call. Channels {4, 9} give 1 + 2 * 3 + 1 = 8 entries.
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

ostrel::Result<ostrel::find::Found> run_search(Fixture& f, std::vector<Address> targets, uint8_t ttl = 5) {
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
    // Channel 4 is searched before channel 1, so 0x2222 is reported and the later answer 0x3333 is
    // ignored.
    air.nodes[NODE_B].on = {{4, integer(0x2222)}, {1, integer(0x3333)}};
    air.attach(f);
    const auto found = run_search(f, {}, 7);
    ASSERT_TRUE(found) << found.error().message();
    EXPECT_EQ(found->result.dump(), R"({"0a1b2c":{"net.channel":9,"net.network-id":"0x1111"},)"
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
    EXPECT_EQ(found->result.size(), 2u);
    EXPECT_FALSE(found->result.contains("0a0b0c"));
    EXPECT_EQ(air.events, air.channel_events({4, 9}, 5));
    using Targets = std::vector<Address>;
    // The list shrinks between channels, not between pings: NODE_B answers the first ping on
    // channel 4 but is still listed in the second, and is gone on channel 9.
    EXPECT_EQ(air.ping_targets,
              (std::vector<Targets>{
                  {FIRST, NODE_A, NODE_B}, {FIRST, NODE_A, NODE_B}, {FIRST, NODE_A}, {FIRST, NODE_A}}));
}

TEST(FindSearch, TheBridgeIsNeverFoundSoATargetThatIsTheBridgeSearchesEveryChannel) {
    Fixture f;
    Air air;
    // With an explicit list the responder adds no bridge answer of its own, so this entry makes
    // the bridge reply as a listed node.
    air.nodes[BRIDGE].on = {{4, integer(0xFFFF)}};
    air.attach(f);
    const auto found = run_search(f, {BRIDGE});
    ASSERT_TRUE(found) << found.error().message();
    EXPECT_EQ(found->result.dump(), "{}");
    // The wildcard call and the reboot make 2, and each of the 16 channels adds 3, for 50 events.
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
        // Channel 4 comes first, so NODE_A is already found when this text arrives on channel 9.
        // Both pings on 9 still appear in the events expected below.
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
        // Each unanswered call is sent default_cb_retries times. No CFunc(23) or ping lies between
        // the two groups, as no channel is tried without the wildcard step.
        std::vector<std::string> expected(retries, "CFunc(36)(65535)");
        expected.insert(expected.end(), retries, "CFunc(25)(3000)");
        EXPECT_EQ(air.events, expected);
    }
}

// A Ctrl-C stops the sweep where it is: the channel being heard ends, no
// further channel is tried, and the bridge is rebooted. Its nodes are still
// reported; with a destination none is moved, and each is named as heard.
TEST(FindSearch, AnInterruptStopsTheSweepAndRebootsTheBridge) {
    const Network dest = Network::new_named("dest");
    struct Case {
        const Network* destination;
        std::string cause;
    };
    const Case cases[] = {
        {nullptr, "Already found: 0a1b2c on channel 4, network ID 0x1111"},
        {&dest, "Heard, not moved: 0a1b2c on channel 4, network ID 0x1111"},
    };
    for (const auto& c : cases) {
        Fixture f;
        Air air;
        air.nodes[NODE_A].on = {{4, integer(0x1111)}};
        air.nodes[NODE_B].on = {{9, integer(0x2222)}};
        air.attach(f);
        auto [sender, receiver] = ostrel::interrupt::make_channel();
        ostrel::move::Interrupts interrupts("ostrel::find", "Ctrl-C: stopping\n");
        interrupts.watch(std::move(receiver));
        f.vorn->set_stop(&interrupts);
        f.link->on_idle = [&, sent = false](ScriptedLink&) mutable {
            // Four events mean that the wildcard call, CFunc(23)(4) and both pings on channel 4
            // have gone out. The link may be idle more than once at that count, so sent limits the
            // signal to one.
            if (!sent && air.events.size() == 4) sender.send();
            sent = sent || air.events.size() == 4;
        };
        ostrel::progress::ProgressBar bar(16, ostrel::progress::COUNT_BAR, ostrel::progress::Target::hidden());
        ostrel::find::Search plan;
        plan.ttl = 5;
        plan.destination = c.destination;
        plan.interrupts = &interrupts;
        const auto found = ostrel::find::search(*f.vorn, plan, bar);
        ASSERT_FALSE(found);
        EXPECT_EQ(found.error().message(), "Interrupted");
        EXPECT_EQ(found.error().causes(), std::vector<std::string>{c.cause});
        // The reboot call still closes the list, so the stop must not keep it from being sent.
        EXPECT_EQ(air.events, air.channel_events({4}, 5));
    }
}

}  // namespace
