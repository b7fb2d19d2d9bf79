/*
 * Exercises the mesh RPC layer against a scripted serial link and a test clock, so that what was
 * sent, what was heard and how long it took can be checked exactly. A typical test builds a
 * Fixture, presets counters or routes on f.vorn, queues packets with deliver() or sets a responder
 * that reacts to what is sent, makes a call, then inspects f.link->sent and the result. Counters
 * are preset to the value before the one expected, since each use increments first. Results often
 * have two layers: the outer one tells an error, the inner optional tells whether an answer came.
 * The later tests cover stopping, vmStat replies and keeping secrets out of the log and debug
 * text.
 */
#include "ostrel/vorn.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <mutex>

#include <set>

#include "vorn_fixture.h"
#include "vorn2proto/log.h"

namespace {

using namespace vorn_fixture;

template <class R>
const R& record(const v2::Packet& p) {
    const R* r = p.record<R>();
    // EXPECT rather than ASSERT, because a function that returns a value cannot use ASSERT. The
    // test therefore runs on after a wrong packet type, and the static empty record gives the
    // caller something valid to compare instead of a null dereference.
    EXPECT_NE(r, nullptr) << p.debug();
    static R empty{};
    return r ? *r : empty;
}

// ---- counters ----

TEST(VornCounters, PacketSequenceWrapsAndEveryPacketTakesTheNext) {
    Fixture f;
    f.vorn->routes[NODE] = HOP;
    // The counter is incremented before use, so a start of 254 gives 255 to the first packet and
    // wraps to 0 for the second.
    f.vorn->seq.seq = 254;
    ASSERT_TRUE(f.vorn->ucast_rpc(NODE, {cfunc(25)}));
    ASSERT_TRUE(f.vorn->ucast_rpc(NODE, {cfunc(25)}));
    ASSERT_EQ(f.link->sent.size(), 2u);
    EXPECT_EQ(record<v2::RpcUnicastPacket>(f.link->sent[0]).seq, 255);
    EXPECT_EQ(record<v2::RpcUnicastPacket>(f.link->sent[1]).seq, 0);
}

TEST(VornCounters, MeshSequenceSkipsTheLowRange) {
    struct Case {
        uint16_t start;
        uint16_t first;
    };
    // The next value is start + 1, lifted to 256 when it falls below that. So 100 gives 256 and
    // not 101, 65535 wraps to 0 and is lifted to 256, while 255 reaches 256 by plain counting and
    // 300 simply gives 301.
    for (auto [start, first] : {Case{100, 256}, Case{300, 301}, Case{65535, 256}, Case{255, 256}, Case{256, 257}}) {
        ostrel::vorn::Vorn2MeshSequenceNumber n{start};
        EXPECT_EQ(n.next(), first) << start;
    }
}

TEST(VornCounters, GeneratedNamesDifferAndWrap) {
    Fixture f;
    // A generated name is the byte 0xCB followed by the incremented counter: 254 yields 255, then
    // 0. The callback tests below rely on this to know the name before the call is made.
    f.vorn->gensym_seq.seq = 254;
    EXPECT_EQ(f.vorn->next_gensym(), bytes({0xCB, 255}));
    EXPECT_EQ(f.vorn->next_gensym(), bytes({0xCB, 0}));
}

TEST(VornCounters, StartValuesAreDrawnAnewForEachConnection) {
    // Eight connections with the same three counters would be a one in 2^200 draw.
    std::set<std::tuple<uint8_t, uint16_t, uint8_t>> seen;
    for (int i = 0; i < 8; ++i) {
        Fixture f;
        seen.insert({f.vorn->seq.seq, f.vorn->mesh_seq.seq, f.vorn->gensym_seq.seq});
    }
    // Only one difference among the eight is asked for, because a single counter may well repeat
    // by chance between two connections.
    EXPECT_GT(seen.size(), 1u);
}

// ---- sending ----

TEST(VornTx, EncryptedNetworkSendsAckAndNakInClearAndTheRestEnciphered) {
    Fixture f(default_network(), true);
    v2::AckPacket ack{};
    ack.dest = NODE;
    ack.origin = OWN;
    v2::NakPacket nak{};
    nak.dest = NODE;
    nak.origin = OWN;
    ASSERT_TRUE(f.vorn->tx(ack));
    ASSERT_TRUE(f.vorn->tx(nak));
    ASSERT_TRUE(f.vorn->tx(rpc_multicast(OWN, 1, {cfunc(25)})));
    // frames holds the bytes as they went out and sent the packets decoded from them, so the test
    // can check both that a frame was enciphered and that it can still be read.
    ASSERT_EQ(f.link->frames.size(), 3u);
    EXPECT_EQ(f.link->frames[0][1], 0x05);
    EXPECT_EQ(f.link->frames[1][1], 0x03);
    EXPECT_EQ(f.link->frames[2][1], 0x88);
    // The receiver's key reads the enciphered one back.
    ASSERT_EQ(f.link->sent.size(), 3u);
    EXPECT_EQ(record<v2::RpcMulticastPacket>(f.link->sent[2]).args, Args{cfunc(25)});
}

TEST(VornTx, PacketThatDoesNotFitIsRefusedBeforeAnythingIsSent) {
    Fixture f;
    // An address takes three bytes, so 90 targets make 270 bytes before the arguments are even
    // added.
    std::vector<Address> targets(90, NODE);
    auto packet = rpc_dmcast(OWN, targets, {cfunc(25)});
    auto sent = f.vorn->tx(packet);
    ASSERT_FALSE(sent);
    EXPECT_EQ(sent.error().message(), "vorn2proto error");
    EXPECT_FALSE(sent.error().causes().empty());
    // raw_writes catches even a partial frame, so its being empty shows that the size was checked
    // before the first byte went to the link.
    EXPECT_TRUE(f.link->raw_writes.empty());
}

// ---- receiving ----

TEST(VornRxRpc, PassesOnOnlyTheRpcsMeantForTheTool) {
    struct Case {
        const char* name;
        v2::Packet packet;
        bool delivered;
    };
    const Args call{cfunc(1), integer(5)};
    // A multicast is passed on whatever its group, a unicast only when its destination is OWN, and
    // a directed multicast when OWN stands anywhere in the target list, not just first.
    std::vector<Case> cases{
        {"unicast to me", rpc_unicast(NODE, OWN, call), true},
        {"unicast to another", rpc_unicast(NODE, OTHER, call), false},
        {"multicast of any group", rpc_multicast(NODE, 0x1234, call), true},
        {"dmcast listing me second", rpc_dmcast(NODE, {OTHER, OWN}, call), true},
        {"dmcast without me", rpc_dmcast(NODE, {OTHER, HOP}, call), false},
        {"route request for another", route_request(OTHER), false},
    };
    for (auto& c : cases) {
        Fixture f;
        f.link->deliver(c.packet);
        auto got = f.vorn->rx_rpc();
        ASSERT_TRUE(got) << c.name;
        ASSERT_EQ(got->has_value(), c.delivered) << c.name;
        if (c.delivered) {
            EXPECT_EQ((*got)->origin, NODE) << c.name;
            EXPECT_EQ((*got)->args, call) << c.name;
        }
        // Receiving must not cause traffic here. In particular, the route request for another node
        // is neither answered nor forwarded.
        EXPECT_TRUE(f.link->sent.empty()) << c.name;
    }
}

TEST(VornRxRpc, NothingReceivedGivesNothing) {
    Fixture f;
    auto got = f.vorn->rx_rpc();
    ASSERT_TRUE(got);
    EXPECT_FALSE(got->has_value());
}

TEST(VornRxRpc, RouteErrorRemovesKnownRoutesWhoeverSentIt) {
    Fixture f;
    f.vorn->routes = {{NODE, HOP}, {OTHER, HOP}, {HOP, HOP}};
    // The error names NODE itself and OTHER in its list, and both entries go. The unknown 9,9,9 is
    // ignored. HOP keeps its own entry, although the two removed routes ran through it: entries
    // are matched by destination, not by next hop.
    f.link->deliver(route_error(NODE, {OTHER, Address{9, 9, 9}}));
    ASSERT_TRUE(f.vorn->rx_rpc());
    EXPECT_EQ(f.vorn->routes, (std::map<Address, Address>{{HOP, HOP}}));

    // An error about an address without a route leaves the table as it was.
    f.link->deliver(route_error(Address{8, 8, 8}, {}));
    ASSERT_TRUE(f.vorn->rx_rpc());
    EXPECT_EQ(f.vorn->routes.size(), 1u);
}

TEST(VornRxRpc, RouteRequestForOwnAddressIsAnsweredAtOnce) {
    Fixture f;
    f.vorn->seq.seq = 41;
    f.vorn->mesh_seq.seq = 300;
    f.link->deliver(route_request(OWN));
    auto got = f.vorn->rx_rpc();
    ASSERT_TRUE(got);
    // The request is handled inside rx_rpc() and is no RPC, so the caller sees an empty result
    // although a packet was sent in between.
    EXPECT_FALSE(got->has_value());
    ASSERT_EQ(f.link->sent.size(), 1u);
    const auto& reply = record<v2::MeshUnicastPacket>(f.link->sent[0]);
    EXPECT_EQ(reply.next, HOP);
    EXPECT_EQ(reply.prev, OWN);
    EXPECT_EQ(reply.seq, 42);
    EXPECT_EQ(reply.msg_id, 0x50);
    // The reply turns the roles round: the asking NODE becomes the target and OWN the origin. Two
    // separate counters are used: the packet's seq went from 41 to 42, the mesh counter from 300
    // to 301.
    EXPECT_EQ(std::get<v2::RouteReply>(reply.message),
              (v2::RouteReply{.hop_limit = 0, .target = NODE, .target_seq = 777, .target_dist = 255,
                              .origin = OWN, .origin_seq = 301, .origin_dist = 0}));
}

// ---- routes ----

TEST(VornRoutes, KnownRouteSendsAtOnce) {
    Fixture f;
    f.vorn->routes[NODE] = HOP;
    ASSERT_TRUE(f.vorn->ucast_rpc(NODE, {cfunc(25)}));
    ASSERT_EQ(f.link->sent.size(), 1u);
    const auto& p = record<v2::RpcUnicastPacket>(f.link->sent[0]);
    EXPECT_EQ(p.next, HOP);
    EXPECT_EQ(p.prev, OWN);
    EXPECT_EQ(p.dest, NODE);
    EXPECT_EQ(p.origin, OWN);
    EXPECT_EQ(p.args, Args{cfunc(25)});
}

TEST(VornRoutes, UnansweredDiscoverySendsThreeRequestsThenNoRoute) {
    Fixture f;
    f.vorn->seq.seq = 10;
    f.vorn->mesh_seq.seq = 1000;
    auto start = f.clock.now();
    // An RPC heard during discovery is lost, not kept for later.
    f.link->deliver(rpc_unicast(NODE, OWN, {cfunc(1)}));
    auto sent = f.vorn->ucast_rpc(NODE, {cfunc(25)});
    ASSERT_FALSE(sent);
    // The message shows the address as six lower-case hex digits without separators, here for
    // NODE.
    EXPECT_EQ(sent.error().message(), "no route to target 0a0b0c");
    // Three passes in nine to ten seconds put one listening pass at about three seconds. The upper
    // bound shows that no fourth pass is begun.
    EXPECT_GT(f.clock.now() - start, 9s);
    EXPECT_LT(f.clock.now() - start, 10s);
    ASSERT_EQ(f.link->sent.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const auto& p = record<v2::MeshBroadcastPacket>(f.link->sent[i]);
        // Each request takes fresh numbers from both counters: packet sequence 11, 12, 13 and mesh
        // sequence 1001, 1002, 1003. A repeat under an old number would not meet these checks.
        EXPECT_EQ(p.seq, 11 + i);
        EXPECT_EQ(p.group, 1);
        EXPECT_EQ(p.ttl, 5);
        EXPECT_EQ(p.prev, OWN);
        EXPECT_EQ(p.msg_id, 0x51);
        EXPECT_EQ(std::get<v2::RouteRequest>(p.message),
                  (v2::RouteRequest{.hop_limit = 5, .target = NODE, .target_seq = 0, .target_dist = 0,
                                    .origin = OWN, .origin_seq = uint16_t(1001 + i), .origin_dist = 0,
                                    .extra_addrs = {}}));
    }
    auto later = f.vorn->rx_rpc();
    ASSERT_TRUE(later);
    EXPECT_FALSE(later->has_value());
}

TEST(VornRoutes, ReplyFromDestinationAddsItsPrevAsNextHop) {
    Fixture f;
    f.link->responder = [](ScriptedLink& link, const v2::Packet& p) {
        // The responder runs for the RPC as well, which goes out once the route is known. This
        // guard keeps it from answering that RPC with more route replies.
        if (p.kind() != v2::PacketType::MeshBroadcast) return;
        link.deliver(route_reply(OTHER, OTHER));  // another node's reply: dropped
        link.deliver(route_reply(NODE, HOP));
    };
    ASSERT_TRUE(f.vorn->ucast_rpc(NODE, {cfunc(25)}));
    EXPECT_EQ(f.vorn->routes, (std::map<Address, Address>{{NODE, HOP}}));
    // The first packet is the route request and the second the RPC itself, sent through the hop
    // just learned. The reply from OTHER must add no entry to the table.
    ASSERT_EQ(f.link->sent.size(), 2u);
    EXPECT_EQ(record<v2::RpcUnicastPacket>(f.link->sent[1]).next, HOP);
}

TEST(VornRoutes, RouteErrorForDestinationEndsDiscoveryAtOnce) {
    Fixture f;
    f.link->responder = [](ScriptedLink& link, const v2::Packet&) { link.deliver(route_error(NODE, {})); };
    auto start = f.clock.now();
    auto sent = f.vorn->ucast_rpc(NODE, {cfunc(25)});
    ASSERT_FALSE(sent);
    EXPECT_EQ(sent.error().message(), "no route to target 0a0b0c");
    // A route error about the wanted destination is taken as a final answer: one request instead
    // of three, and less than a second instead of the nine that an unanswered discovery takes.
    EXPECT_EQ(f.link->sent.size(), 1u);
    EXPECT_LT(f.clock.now() - start, 1s);
}

// ---- calls ----

TEST(VornCallDwim, UnansweredCallSendsEachAttemptWithANewSequenceNumber) {
    Fixture f;
    f.vorn->seq.seq = 7;
    auto start = f.clock.now();
    auto got = f.vorn->call_rpc_dwim("0a0b0c", {cfunc(25)}, DataType::str("done"), false, 0);
    ASSERT_TRUE(got);
    EXPECT_FALSE(got->has_value());
    // Two attempts in four to five seconds make about two seconds of waiting for each, and the
    // wait after the last attempt is served in full too.
    EXPECT_GT(f.clock.now() - start, 4s);
    EXPECT_LT(f.clock.now() - start, 5s);
    ASSERT_EQ(f.link->sent.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const auto& p = record<v2::RpcDirectedMulticastPacket>(f.link->sent[i]);
        EXPECT_EQ(p.seq, 8 + i);
        EXPECT_EQ(p.group, 1);
        EXPECT_EQ(p.ttl, 5);
        EXPECT_EQ(p.orig_ttl, 5);
        EXPECT_EQ(p.delay, 50);
        EXPECT_EQ(p.prev, OWN);
        EXPECT_EQ(p.origin, OWN);
        // The size counts bytes, not addresses: two targets of three bytes each give 6. The fixed
        // address goes first and the node asked for second.
        EXPECT_EQ(p.target_size, 6);
        EXPECT_EQ(p.targets, (std::vector<Address>{{0x5C, 0xE8, 0xC8}, NODE}));
        EXPECT_EQ(p.args, Args{cfunc(25)});
    }
}

TEST(VornCallDwim, BridgeInAnyCaseIsAMulticastAnsweredByAnyone) {
    for (std::string_view target : {"bridge", "BRIDGE", "BrIdGe"}) {
        Fixture f;
        f.link->responder = [](ScriptedLink& link, const v2::Packet&) {
            // The answer comes from OTHER, a node the caller did not name. For the bridge any
            // origin is accepted, and the result's origin tells who it was.
            link.deliver(rpc_multicast(OTHER, 1, {DataType::str("done"), integer(0x0304)}));
        };
        // With the flag set, the answer's second argument is tested as well, and only by its low
        // byte: 0x0304 matches the code 4.
        auto got = f.vorn->call_rpc_dwim(target, {cfunc(25)}, DataType::str("done"), true, 4);
        ASSERT_TRUE(got) << target;
        ASSERT_TRUE(got->has_value()) << target;
        EXPECT_EQ((*got)->origin, OTHER);
        const auto& p = record<v2::RpcMulticastPacket>(f.link->sent.at(0));
        EXPECT_EQ(p.group, 1);
        EXPECT_EQ(p.ttl, 1);
        EXPECT_EQ(p.origin, OWN);
    }
}

TEST(VornCallDwim, AnswerTestSkipsOtherNodesOtherNamesAndOtherCodes) {
    Fixture f;
    // All five packets are queued by the one send and read in this order, so every wrong one has
    // to be passed over without ending the wait or causing a second attempt.
    f.link->responder = [](ScriptedLink& link, const v2::Packet&) {
        link.deliver(rpc_unicast(OTHER, OWN, tell_vmstat(0x0004, integer(1))));           // wrong node
        link.deliver(rpc_unicast(NODE, OWN, {DataType::str("tellVmStat")}));              // no code
        link.deliver(rpc_unicast(NODE, OWN, tell_vmstat(0x0005, integer(2))));            // wrong code
        link.deliver(rpc_unicast(NODE, OWN, {DataType::str("other"), integer(4), integer(3)}));  // wrong name
        link.deliver(rpc_unicast(NODE, OWN, tell_vmstat(0x0904, integer(4))));            // the answer
    };
    // The target is given in upper-case hex here and in lower case elsewhere; both must give the
    // same address. The expected code 4 is matched against the low byte, so 0x0904 fits and 0x0005
    // does not.
    auto got = f.vorn->call_rpc_dwim("0A0B0C", {cfunc(42), integer(4)}, DataType::str("tellVmStat"), true, 4);
    ASSERT_TRUE(got);
    ASSERT_TRUE(got->has_value());
    EXPECT_EQ((*got)->args, tell_vmstat(0x0904, integer(4)));
    EXPECT_EQ(f.link->sent.size(), 1u);
}

TEST(VornCallDwim, WithoutExpectedAnswerTheCallIsWrappedInDmCallout) {
    Fixture f;
    // The call will draw 0x21, so the responder can name the callback in advance.
    f.vorn->gensym_seq.seq = 0x20;
    f.link->responder = [](ScriptedLink& link, const v2::Packet&) {
        link.deliver(rpc_unicast(NODE, OWN, {bytes({0xCB, 0x21}), integer(9)}));
    };
    auto got = f.vorn->call_rpc_dwim("0a0b0c", {cfunc(25), integer(3)}, std::nullopt, false, 0);
    ASSERT_TRUE(got);
    ASSERT_TRUE(got->has_value());
    // The answer is handed back whole, with the generated name still in front. A caller that wants
    // the values has to skip the first argument.
    EXPECT_EQ((*got)->args, (Args{bytes({0xCB, 0x21}), integer(9)}));
    const auto& p = record<v2::RpcDirectedMulticastPacket>(f.link->sent.at(0));
    // Without an expected name the layer makes one up and puts the call inside function 75: the
    // tool's own address, three integers and the generated name come first, then the original
    // function and its arguments unchanged.
    EXPECT_EQ(p.args, (Args{cfunc(75), bytes({0x00, 0x00, 0x10}), integer(1), integer(5), integer(50),
                            bytes({0xCB, 0x21}), cfunc(25), integer(3)}));
}

TEST(VornCallDwim, BadTargetAndZeroRetries) {
    // A name that merely begins with bridge, an address of five digits and one with letters
    // outside hex must each be refused before anything is written.
    for (std::string_view target : {"bridge1", "0a0b0", "zzzzzz", ""}) {
        Fixture f;
        auto got = f.vorn->call_rpc_dwim(target, {cfunc(25)}, DataType::str("x"), false, 0);
        ASSERT_FALSE(got) << target;
        EXPECT_EQ(got.error().message(), "vorn2proto error");
        EXPECT_TRUE(f.link->raw_writes.empty());
    }
    auto network = default_network();
    // Zero attempts is no error: the send loop does not run and the result is empty, the same as
    // when nobody answered. The caller cannot tell the two apart from the result.
    network.default_cb_retries = 0;
    for (std::string_view target : {"bridge", "0a0b0c"}) {
        Fixture f(network);
        auto got = f.vorn->call_rpc_dwim(target, {cfunc(25)}, std::nullopt, false, 0);
        ASSERT_TRUE(got);
        EXPECT_FALSE(got->has_value());
        EXPECT_TRUE(f.link->raw_writes.empty());
    }
}

TEST(VornCallUcast, DefaultTimeOutIsSecondsUpTo16AndMillisecondsFrom17) {
    struct Case {
        uint8_t cb_timeout;
        std::chrono::milliseconds low, high;
    };
    // The unit changes between 16 and 17: 16 waits 16000 ms, 17 only 17 ms. The upper bounds leave
    // room for the last read, which may end after the deadline. A value of 0 still lets some time
    // pass in reading, so it does not skip the wait.
    for (auto c : {Case{16, 16000ms, 16100ms}, Case{17, 17ms, 100ms}, Case{255, 255ms, 300ms}, Case{0, 1ms, 50ms}}) {
        auto network = default_network();
        // One attempt over a known route makes the time measured exactly one time-out, without any
        // route discovery or repeat in it.
        network.default_cb_retries = 1;
        network.default_cb_timeout = c.cb_timeout;
        Fixture f(network);
        f.vorn->routes[NODE] = HOP;
        auto start = f.clock.now();
        auto got = f.vorn->call_ucast_rpc(NODE, {cfunc(25)}, DataType::str("x"), false, 0);
        ASSERT_TRUE(got);
        EXPECT_FALSE(got->has_value());
        EXPECT_GT(f.clock.now() - start, c.low) << int(c.cb_timeout);
        EXPECT_LT(f.clock.now() - start, c.high) << int(c.cb_timeout);
    }
}

TEST(VornCallUcast, HugeTimeOutSaturatesInsteadOfEndingAtOnce) {
    Fixture f;
    f.vorn->routes[NODE] = HOP;
    // A year passes after the send; the answer comes only after that.
    f.link->responder = [&](ScriptedLink&, const v2::Packet&) { f.clock.advance(std::chrono::hours(24 * 365)); };
    int idle = 0;
    f.link->on_idle = [&](ScriptedLink& link) {
        // Delivering on the second idle read makes the wait prove itself twice: it has to go on
        // after the clock has jumped a year, and once more after a read that found nothing.
        if (++idle == 2) link.deliver(rpc_unicast(NODE, OWN, {DataType::str("x")}));
    };
    // The last two arguments are the number of attempts and the time-out. Adding the largest
    // 64-bit value to the current time would wrap into the past, so the deadline has to be capped.
    auto got = f.vorn->call_ucast_rpc(NODE, {cfunc(25)}, DataType::str("x"), false, 0, 1,
                                      std::numeric_limits<uint64_t>::max());
    ASSERT_TRUE(got);
    EXPECT_TRUE(got->has_value());
}

TEST(VornCallUcast, WrapsInCallbackAndTakesAnswerFromTheDestinationOnly) {
    Fixture f;
    f.vorn->routes[NODE] = HOP;
    // The generated name wraps here: 255 is followed by 0, which is what both answers carry.
    f.vorn->gensym_seq.seq = 255;
    f.link->responder = [](ScriptedLink& link, const v2::Packet&) {
        // This answer has the right name but comes from OTHER, so only the origin check can reject
        // it. The differing second value, 1 against 2, shows which of the two was taken.
        link.deliver(rpc_unicast(OTHER, OWN, {bytes({0xCB, 0}), integer(1)}));
        link.deliver(rpc_unicast(NODE, OWN, {bytes({0xCB, 0}), integer(2)}));
    };
    auto got = f.vorn->call_ucast_rpc(NODE, {cfunc(23), integer(4)}, std::nullopt, false, 0);
    ASSERT_TRUE(got);
    ASSERT_TRUE(got->has_value());
    // Unlike call_rpc_dwim(), this call returns the arguments alone. The origin would tell nothing
    // new, since only the destination's answer is accepted.
    EXPECT_EQ(**got, (Args{bytes({0xCB, 0}), integer(2)}));
    EXPECT_EQ(record<v2::RpcUnicastPacket>(f.link->sent.at(0)).args,
              (Args{cfunc(62), bytes({0xCB, 0}), cfunc(23), integer(4)}));
}

TEST(VornCallUcast, ZeroAttemptsSendsNothingAndRouteFailureEndsAtOnce) {
    Fixture f;
    // The explicit count of 0 takes the place of the network's default. No route is known either,
    // so the empty link also shows that no discovery was started.
    auto none = f.vorn->call_ucast_rpc(NODE, {cfunc(25)}, std::nullopt, false, 0, 0);
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->has_value());
    EXPECT_TRUE(f.link->raw_writes.empty());

    auto failed = f.vorn->call_ucast_rpc(NODE, {cfunc(25)}, std::nullopt, false, 0, 5);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().message(), "no route to target 0a0b0c");
    // Five attempts were allowed, but a failed discovery ends the call. Trying again after each
    // failure would have sent 15 requests.
    EXPECT_EQ(f.link->sent.size(), 3u);  // one discovery, no further attempts
}

// ---- the stop ----

// A stop the test requests when it chooses; it counts how often it is asked.
struct TestStop final : vorn2proto::Stop {
    bool on = false;
    int asked = 0;
    bool requested() override {
        ++asked;
        return on;
    }
};

// Once the command is told to stop, a call makes the attempt under way and no
// other, whatever count it was given or copied, and waits no longer for an
// answer; route discovery makes no further pass. The clock is never moved by
// it: the time taken is what the reads took.
TEST(VornStop, OnceStoppedTheAttemptUnderWayIsTheLastAndNothingWaitsOn) {
    using Call = std::function<void(Vorn&)>;
    struct Case {
        const char* name;
        Call call;
        int idle_reads;  // the reads that find nothing before the stop; -1: stopped before the call
    };
    // Builds the same call for either kind of target. The lambda keeps only a view of the name,
    // which stays valid because the callers below pass string literals.
    const auto dwim = [](std::string_view target) {
        return [target](Vorn& v) {
            // Five attempts are allowed so that a call which overlooks the stop shows up as more
            // than one packet sent.
            v.network.default_cb_retries = 5;
            EXPECT_EQ(v.call_rpc_dwim(target, {cfunc(25)}, DataType::str("done"), false, 0).value(),
                      std::nullopt);
        };
    };
    const Call ucast = [](Vorn& v) {
        // With the route in place the single packet counted below is the call itself and not a
        // route request.
        v.routes[NODE] = HOP;
        // A count of its own, copied before the first attempt.
        EXPECT_EQ(v.call_ucast_rpc(NODE, {cfunc(25)}, DataType::str("done"), false, 0, 9).value(),
                  std::nullopt);
    };
    const Call discovery = [](Vorn& v) {
        EXPECT_EQ(v.ucast_rpc(NODE, {cfunc(25)}).error().message(), "no route to target 0a0b0c");
    };
    const Case cases[] = {
        {"bridge call, stopped while it waits", dwim("bridge"), 5},
        {"node call, stopped while it waits", dwim("0a0b0c"), 5},
        {"node call, stopped before it", dwim("0a0b0c"), -1},
        {"unicast call with its own count, stopped while it waits", ucast, 5},
        {"unicast call, stopped before it", ucast, -1},
        {"route discovery, stopped while it listens", discovery, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        TestStop stop;
        stop.on = c.idle_reads < 0;
        f.vorn->set_stop(&stop);
        int idle = 0;
        // With idle_reads at 5, the first five empty reads leave the stop off and the sixth turns
        // it on. Once on it stays on, because the left side of the test is then true and the
        // counter no longer moves.
        f.link->on_idle = [&](ScriptedLink&) { stop.on = stop.on || ++idle > c.idle_reads; };
        const auto start = f.clock.now();
        c.call(*f.vorn);
        // One packet in every case, also when the stop came before the call: a call already told
        // to stop still makes its first attempt.
        EXPECT_EQ(f.link->sent.size(), 1u);
        EXPECT_GT(stop.asked, 0);
        // Each idle read takes 10 ms: one more read after the stop at most.
        EXPECT_EQ(f.clock.now() - start, 10ms * (std::max(c.idle_reads, 0) + 1));
    }
}

// ---- vmStat ----

TEST(VornVmStat, ReadsTheAnswerAndRefusesOtherShapes) {
    struct Case {
        Args answer;
        std::optional<std::string> error;
    };
    // The two refused answers carry the right name and code, so they pass the answer test and end
    // the wait. Only then are they found to have two or four arguments instead of three, which is
    // why the error is not \"no response\".
    std::vector<Case> cases{
        {tell_vmstat(0x0A04, DataType::str("x")), std::nullopt},
        {{DataType::str("tellVmStat"), integer(0x0A04)}, "not a VmStat response"},
        {{DataType::str("tellVmStat"), integer(0x0A04), integer(1), integer(2)}, "not a VmStat response"},
    };
    for (auto& c : cases) {
        Fixture f;
        f.link->responder = [&](ScriptedLink& link, const v2::Packet&) {
            link.deliver(rpc_unicast(NODE, OWN, c.answer));
        };
        auto got = f.vorn->call_vmstat("0a0b0c", 4, std::vector<uint8_t>{51});
        const auto& sent = record<v2::RpcDirectedMulticastPacket>(f.link->sent.at(0));
        // The extra bytes given to the query follow the code as integers, one argument for each.
        EXPECT_EQ(sent.args, (Args{cfunc(42), integer(4), integer(51)}));
        if (c.error) {
            ASSERT_FALSE(got);
            EXPECT_EQ(got.error().message(), *c.error);
        } else {
            ASSERT_TRUE(got);
            EXPECT_EQ(got->origin, NODE);
            // The answer's second argument holds two values: 0x0A04 splits into the high byte 10
            // and the code 4.
            EXPECT_EQ(got->hibyte, 10);
            EXPECT_EQ(got->code, 4);
            EXPECT_EQ(got->data, DataType::str("x"));
        }
    }
}

TEST(VornVmStat, NoAnswerIsNoResponse) {
    Fixture f;
    auto got = f.vorn->call_vmstat("bridge", 10);
    ASSERT_FALSE(got);
    // The underlying call reports silence as an empty optional; the vmStat calls turn that into an
    // error, both by name and by unicast.
    EXPECT_EQ(got.error().message(), "no response");
    EXPECT_EQ(f.link->sent.size(), 2u);

    f.vorn->routes[NODE] = HOP;
    auto ucast = f.vorn->call_vmstat_ucast(NODE, 6);
    ASSERT_FALSE(ucast);
    EXPECT_EQ(ucast.error().message(), "no response");
}

TEST(VornVmStat, UnicastQueryGivesTheDestinationAsOrigin) {
    Fixture f;
    f.vorn->routes[NODE] = HOP;
    f.link->responder = [](ScriptedLink& link, const v2::Packet&) {
        link.deliver(rpc_unicast(NODE, OWN, tell_vmstat(0x0207, integer(0x1C2C))));
    };
    auto got = f.vorn->call_vmstat_ucast(NODE, 7);
    ASSERT_TRUE(got);
    // The unicast call yields arguments without an origin, so the response is filled in with the
    // destination that was asked.
    EXPECT_EQ(got->origin, NODE);
    EXPECT_EQ(got->hibyte, 2);
    EXPECT_EQ(got->data, integer(0x1C2C));
}

TEST(VornVmStat, FromReply) {
    constexpr Address origin{0, 0, 0x10};
    auto good = ostrel::vorn::VmStatResponse::from_reply(origin, tell_vmstat(0x0A04, DataType::str("x")));
    ASSERT_TRUE(good);
    EXPECT_EQ(good->origin, origin);
    EXPECT_EQ(good->hibyte, 10);
    EXPECT_EQ(good->code, 4);
    EXPECT_EQ(good->data, DataType::str("x"));
    EXPECT_EQ(good->debug(), "VmStatResponse { origin: [0, 0, 16], hibyte: 10, code: 4, data: Str([120]) }");

    // Each of these breaks one rule: the second argument has to be an integer and not a function,
    // there must be exactly three arguments, and the name is compared with its case, so tellVmstat
    // is not tellVmStat.
    for (const Args& bad : {Args{DataType::str("tellVmStat"), cfunc(0x0A04), DataType::str("x")},
                            Args{DataType::str("tellVmStat"), integer(1), integer(2), integer(3)},
                            Args{DataType::str("tellVmstat"), integer(1), integer(2)}}) {
        auto r = ostrel::vorn::VmStatResponse::from_reply(origin, bad);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().kind(), ostrel::vorn::Error::Kind::InvalidVmStat);
    }
}

// ---- secrets ----

class CapturingSink final : public vorn2proto::log::Sink {
public:
    // Every level is let through, so a secret written only at the most detailed level is caught as
    // well.
    bool enabled(vorn2proto::log::Level, std::string_view) const override { return true; }
    void write(vorn2proto::log::Level, std::string_view target, std::string_view message) override {
        records.push_back(std::string(target) + " " + std::string(message));
    }
    std::vector<std::string> records;
};

class VornSecrets : public ::testing::Test {
protected:
    void SetUp() override {
        auto sink = std::make_unique<CapturingSink>();
        // The pointer is taken before the sink is moved into the log, which owns it from then on.
        // It can be used until TearDown() resets the log.
        records = &sink->records;
        vorn2proto::log::install(std::move(sink));
    }
    void TearDown() override { vorn2proto::log::reset(); }

    void expect_no_secret() {
        // An empty log would pass every search below without proving anything, so there must be
        // records first.
        ASSERT_FALSE(records->empty());
        std::string key_hex = vorn2proto::log::hex(std::span(reinterpret_cast<const uint8_t*>(KEY.data()), KEY.size()));
        std::string key_list = "48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 97, 98";  // the key's bytes in decimal
        for (const auto& r : *records) {
            EXPECT_EQ(r.find(KEY), std::string::npos) << r;
            // Only the first 12 characters of the hex form are searched for, so a dump that was
            // cut short is found too.
            EXPECT_EQ(r.find(key_hex.substr(0, 12)), std::string::npos) << r;
            EXPECT_EQ(r.find(key_list), std::string::npos) << r;
            EXPECT_EQ(r.find("hunter2-secret"), std::string::npos) << r;
        }
    }

    std::vector<std::string>* records = nullptr;
};

TEST_F(VornSecrets, WritingTheKeyParameterShowsTheKeyNowhere) {
    Fixture f;
    f.link->responder = [](ScriptedLink& link, const v2::Packet&) {
        // The key travels both ways, in the call and in the answer, so logging on the sending and
        // on the receiving side is tested at once. The name ends in 1 because the counter is set
        // to 0 below.
        link.deliver(rpc_unicast(NODE, OWN, {bytes({0xCB, 1}), DataType::str(KEY)}));
    };
    f.vorn->gensym_seq.seq = 0;
    auto got = f.vorn->call_rpc_dwim("0a0b0c", {cfunc(22), integer(51), DataType::str(KEY)}, std::nullopt, false, 0);
    ASSERT_TRUE(got);
    expect_no_secret();
    // Shows that the arguments were logged at all: the key is absent because it was masked, not
    // because the line was left out.
    EXPECT_THAT(*records, testing::Contains(testing::HasSubstr("CALL_ARGS: ")));
}

TEST_F(VornSecrets, ReadingTheKeyParameterShowsTheKeyNowhere) {
    for (bool unicast : {false, true}) {
        Fixture f;
        f.vorn->routes[NODE] = HOP;
        f.link->responder = [](ScriptedLink& link, const v2::Packet& p) {
            if (p.kind() == v2::PacketType::RpcDirectedMulticast || p.kind() == v2::PacketType::RpcUnicast)
                link.deliver(rpc_unicast(NODE, OWN, tell_vmstat(0x0004, DataType::str(KEY))));
        };
        auto got = unicast ? f.vorn->call_vmstat_ucast(NODE, 4, std::vector<uint8_t>{51})
                           : f.vorn->call_vmstat("0a0b0c", 4, std::vector<uint8_t>{51});
        ASSERT_TRUE(got);
        // Only the log hides the key; the caller still receives it in full. The records pile up
        // over both passes, so the second check covers the first pass again.
        EXPECT_EQ(got->data, DataType::str(KEY));
        expect_no_secret();
    }
}

TEST(VornDebug, ShowsFieldsInOrderWithoutPasswordOrKey) {
    auto network = default_network();
    network.encryption = true;
    network.encryption_key = std::string(KEY);
    Fixture f(network, true);
    f.vorn->routes[NODE] = HOP;
    f.vorn->seq.seq = 3;
    std::string text = f.vorn->debug();
    EXPECT_EQ(text.find(KEY), std::string::npos);
    EXPECT_EQ(text.find("hunter2-secret"), std::string::npos);
    EXPECT_THAT(text, testing::StartsWith("Vorn { profile: "));
    // The text stops before the mesh counter's value, which is drawn at random. Addresses appear
    // here as decimal bytes, unlike the hex form in error messages: 0a0b0c becomes [10, 11, 12].
    EXPECT_THAT(text, testing::HasSubstr("address: [0, 0, 16], seq: Vorn2SequenceNumber { seq: 3 }, mesh_seq: "
                                         "Vorn2MeshSequenceNumber { seq: "));
    EXPECT_THAT(text, testing::HasSubstr("routes: {[10, 11, 12]: [119, 136, 153]}, conn: PacketSerialLink {"));
    EXPECT_THAT(text, testing::EndsWith("crypto: Some(VornAesCrypto) }"));
}

TEST(VornError, TextsAndCauses) {
    using ostrel::vorn::Error;
    EXPECT_EQ(Error::no_route(NODE).message(), "no route to target 0a0b0c");
    EXPECT_TRUE(Error::no_route(NODE).causes().empty());
    EXPECT_EQ(Error::no_response().message(), "no response");
    EXPECT_EQ(Error::invalid_vmstat().message(), "not a VmStat response");
    auto serial_err = Error::vorn_serial(serial::Error(serial::Error::TxFailed{}));
    EXPECT_EQ(serial_err.message(), "vorn2proto serial error");
    EXPECT_EQ(serial_err.causes(), std::vector<std::string>{"failed to Tx (no ack?)"});
    // Converting to the general error keeps the message and the chain of causes and adds no level
    // of its own, as the report shows.
    ostrel::Error top = serial_err;
    EXPECT_EQ(top.report(), "vorn2proto serial error\n\nCaused by:\n    failed to Tx (no ack?)");
}

}  // namespace
