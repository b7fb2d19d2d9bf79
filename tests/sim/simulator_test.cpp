// The simulated bridge over a real pseudo-terminal: acknowledgements, the
// node built-ins and their wrappers, routes, multicast reach and the faults.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <thread>

#include "sim/peer.h"
#include "sim/simulator.h"

namespace vornsim {
namespace {

using namespace std::chrono_literals;

// The longest wait for something that should arrive. Where a test expects silence, or reads until
// the line falls quiet, it mostly uses 300 or 500 ms instead, because that wait is spent in full
// on each run.
constexpr auto kWait = 2000ms;
// These addresses have to match default_nodes(), and so does their order: tests that change a node
// through config.nodes reach kNodeA as nodes[1] and kNodeB as nodes[2].
constexpr Address kBridge{0x5D, 0xE2, 0xC8};
constexpr Address kNodeA{0x0A, 0x1B, 0x2C};
constexpr Address kNodeB{0x0A, 0x1B, 0x2D};

// Runs a simulator and a tool-side peer on the two ends of one pseudo-terminal. Each test calls
// start() itself, since many need their own configuration, and then plays the tool with send() and
// next_packet().
class SimOverPty : public ::testing::Test {
protected:
    // Returns void because the ASSERT macros leave the enclosing function with a plain return. The
    // simulator has to be up first, as the peer opens the slave path it reports.
    void start(SimConfig config = {}) {
        auto s = Simulator::start(std::move(config));
        ASSERT_TRUE(s.has_value()) << s.error();
        sim = std::move(*s);
        auto p = Peer::open_pty(sim->pty_path());
        ASSERT_TRUE(p.has_value()) << p.error();
        peer.emplace(std::move(*p));
    }

    // Encodes the packet, enciphers it if a key is given, and sends it as one data frame.
    // frame_seq numbers the frame on the line and comes back in the acknowledgement; it is
    // separate from packet.seq, though most tests use one number for both.
    void send(std::uint8_t frame_seq, const Packet& packet, const std::optional<Key>& key = std::nullopt) {
        auto bytes = encode_packet(packet);
        ASSERT_TRUE(bytes.has_value()) << bytes.error();
        Bytes data = *bytes;
        if (key) {
            data = *encipher_packet(*key, data);
        }
        ASSERT_TRUE(peer->send_frame(frame_seq, data));
    }

    // The next data frame's packet, skipping acknowledgements.
    std::optional<Packet> next_packet(const std::optional<Key>& key = std::nullopt) {
        // The time-out applies to each frame, so an acknowledgement that is skipped starts a new
        // wait of kWait.
        while (auto frame = peer->next_frame(kWait)) {
            if (frame->is_ack()) {
                continue;
            }
            Bytes data = frame->data;
            // The flag sits in the second byte, hence the size check. A clear packet is decoded as
            // it is even when a key is given, so a test that expects silence would also notice an
            // answer sent in the clear.
            if (key && data.size() > 1 && (data[1] & kEncipheredBit)) {
                data = *decipher_packet(*key, data);
            }
            auto p = decode_packet(data);
            EXPECT_TRUE(p.has_value()) << p.error();
            // A packet that does not decode has already failed the test above; the caller gets
            // nullopt, just as after a time-out.
            return p ? std::optional<Packet>(*p) : std::nullopt;
        }
        return std::nullopt;
    }

    // Members are destroyed in reverse order, so the peer goes before the simulator unless a test
    // resets sim itself.
    std::unique_ptr<Simulator> sim;
    std::optional<Peer> peer;
};

// The arguments of a tellVmStat answer. The second packs two bytes into one integer, the high byte
// above the request's code: code 10 with high byte 255 gives 0xFF0A, and code 7 with high byte 4
// gives 0x0407.
std::vector<Value> tell_vmstat(std::uint8_t code, std::uint8_t hibyte, Value data) {
    return {Value::str("tellVmStat"), Value::integer(static_cast<std::uint16_t>(hibyte << 8 | code)), std::move(data)};
}

TEST_F(SimOverPty, BridgeAcknowledgesThenAnswersVmStat) {
    start();
    // The frame number 0x21 and the packet number 7 differ on purpose: the acknowledgement must
    // carry the frame's.
    send(0x21, bridge_call(7, {Value::cfunc(42), Value::integer(10)}));
    auto ack = peer->next_frame(kWait);
    ASSERT_TRUE(ack.has_value());
    EXPECT_TRUE(ack->is_ack());
    EXPECT_EQ(ack->seq, 0x21);
    auto answer = next_packet();
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->kind, Kind::RpcUnicast);
    EXPECT_EQ(answer->origin, kBridge);
    EXPECT_EQ(answer->dest, kToolAddress);
    EXPECT_EQ(answer->args, tell_vmstat(10, 255, Value::str("bridge")));
    // Checks that the call was recorded once, and makes sure there is an element before the next
    // line indexes it.
    ASSERT_TRUE(sim->wait_for([](auto& got) { return got.size() == 1; }, kWait));
    EXPECT_EQ(sim->received_packets()[0].args[0], Value::cfunc(42));
}

// Asks one node for several codes and compares whole argument lists. With code 4 the next argument
// selects a stored value: 4 holds the channel, and 200, which holds nothing, is answered with none
// instead of silence.
TEST_F(SimOverPty, VmStatCodesAnswerFromTheNodeState) {
    start();
    struct Case {
        std::vector<Value> request;
        std::vector<Value> answer;
    };
    // For code 7 the high byte is the channel, 4, and the data is the network id. For code 12 the
    // string is a run of five-byte entries, a three-byte address and two more bytes each, so the
    // ten bytes here list the bridge and kNodeB.
    const Case cases[] = {
        {{Value::cfunc(42), Value::integer(4), Value::integer(4)}, tell_vmstat(4, 0, Value::integer(4))},
        {{Value::cfunc(42), Value::integer(4), Value::integer(200)}, tell_vmstat(4, 0, Value::none())},
        {{Value::cfunc(42), Value::integer(6)}, tell_vmstat(6, 0, Value::str("2.8.2,1,0,0,4,23,0,sim"))},
        {{Value::cfunc(42), Value::integer(7)}, tell_vmstat(7, 4, Value::integer(0x1C2C))},
        {{Value::cfunc(42), Value::integer(10)}, tell_vmstat(10, 180, Value::str("simscript"))},
        {{Value::cfunc(42), Value::integer(12)},
         tell_vmstat(12, 0, Value::str(Bytes{0x5D, 0xE2, 0xC8, 255, 180, 0x0A, 0x1B, 0x2D, 120, 180}))},
    };
    std::uint8_t seq = 0;
    for (const auto& c : cases) {
        // A new number for each case, in the frame and in the packet, keeps a request from passing
        // for a repeat of the one before.
        ++seq;
        send(seq, node_call(seq, kNodeA, c.request));
        auto answer = next_packet();
        ASSERT_TRUE(answer.has_value()) << describe(c.request);
        EXPECT_EQ(answer->origin, kNodeA);
        EXPECT_EQ(answer->args, c.answer) << describe(c.request);
    }
}

TEST_F(SimOverPty, UnicastCallbackAfterRouteDiscovery) {
    start();
    Packet request;
    request.kind = Kind::MeshBroadcast;
    request.group = 1;
    request.ttl = 5;
    request.prev = kToolAddress;
    request.seq = 1;
    request.msg_id = kRouteRequestId;
    // The reply turns the two ends round: the node asked for becomes its origin and the tool its
    // target. The 300 sent along with the tool's address returns as target_seq; it does not fit in
    // one byte, so a number cut to eight bits would show up as 44.
    request.route = {5, kNodeA, 0, 0, kToolAddress, 300, 0, {}, {}};
    send(1, request);
    auto reply = next_packet();
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->kind, Kind::MeshUnicast);
    EXPECT_EQ(reply->route.origin, kNodeA);
    EXPECT_EQ(reply->route.target, kToolAddress);
    EXPECT_EQ(reply->route.target_seq, 300);
    EXPECT_EQ(reply->prev, kNodeA);

    Packet call;
    call.kind = Kind::RpcUnicast;
    // The next hop is whoever delivered the reply. Here that is kNodeA itself, so next and dest
    // are the same address.
    call.next = reply->prev;
    call.prev = kToolAddress;
    call.seq = 2;
    call.dest = kNodeA;
    call.origin = kToolAddress;
    Value name = Value::str(Bytes{0xCB, 0x07});
    // Function 62 wraps the call that follows the name. The node first sends what the inner call
    // sends by itself, the tellVmStat, and then calls the name back with the inner call's return
    // value, which is none. The two reads below rely on that order.
    call.args = {Value::cfunc(62), name, Value::cfunc(42), Value::integer(4), Value::integer(3)};
    send(2, call);
    auto vmstat = next_packet();
    auto callback = next_packet();
    ASSERT_TRUE(vmstat && callback);
    EXPECT_EQ(vmstat->args, tell_vmstat(4, 0, Value::integer(0x1C2C)));
    EXPECT_EQ(callback->kind, Kind::RpcUnicast);
    EXPECT_EQ(callback->args, (std::vector<Value>{name, Value::none()}));
}

TEST_F(SimOverPty, DmCalloutAnswersByDirectedMulticastAndChangesTheNode) {
    start();
    Value name = Value::str(Bytes{0xCB, 0x01});
    // Function 75 also wraps a call, the one after the name, but takes the address to answer as
    // its first argument. The inner call writes 0x0400 to value 11 under the mask 0x0500.
    send(1, node_call(1, kNodeB,
                      {Value::cfunc(75), Value::str(Bytes{0x00, 0x00, 0x10}), Value::integer(1), Value::integer(5),
                       Value::integer(50), name, Value::cfunc(22), Value::integer(11), Value::integer(0x0400),
                       Value::integer(0x0500)}));
    auto answer = next_packet();
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->kind, Kind::RpcDirectedMulticast);
    EXPECT_EQ(answer->origin, kNodeB);
    EXPECT_EQ(answer->targets, std::vector<Address>{kToolAddress});
    EXPECT_EQ(answer->args, (std::vector<Value>{name, Value::none()}));
    // Only the masked bits change: 0x0100 & ~0x0500 | 0x0400.
    EXPECT_EQ(sim->node(kNodeB)->nv.at(11), Value::integer(0x0400));
    // The other node starts from the same 0x0100 and keeps it, which shows that the call ran on
    // its target alone.
    EXPECT_EQ(sim->node(kNodeA)->nv.at(11), Value::integer(0x0100));
}

// Sends one ping in several forms and lists who answers. The plain bridge call stops at the
// bridge; with a time to live of 5 it reaches all three nodes, and in group 2 it reaches none.
TEST_F(SimOverPty, MulticastReachFollowsTimeToLiveAndTargets) {
    start();
    struct Case {
        Packet packet;
        std::vector<Address> answering;
    };
    auto ping = std::vector<Value>{Value::cfunc(42), Value::integer(10)};
    Packet everyone = node_call(0, kNodeA, ping);
    // With no targets left the call is meant for every node, and the time to live alone limits it:
    // at 1 just the bridge answers.
    everyone.targets.clear();
    Packet everyone_ttl1 = everyone;
    everyone_ttl1.ttl = 1;
    Packet mcast_ttl5 = bridge_call(0, ping);
    mcast_ttl5.ttl = 5;
    Packet other_group = bridge_call(0, ping);
    other_group.group = 2;
    const Case cases[] = {
        {bridge_call(0, ping), {kBridge}},
        {mcast_ttl5, {kBridge, kNodeA, kNodeB}},
        {other_group, {}},
        {node_call(0, kNodeA, ping), {kNodeA}},
        {node_call(0, kBridge, ping), {kBridge}},
        {everyone, {kBridge, kNodeA, kNodeB}},
        {everyone_ttl1, {kBridge}},
    };
    std::uint8_t seq = 0;
    for (const auto& c : cases) {
        Packet p = c.packet;
        p.seq = ++seq;
        send(seq, p);
        std::vector<Address> answering;
        // Reads until the line is quiet for 300 ms. That allows for a case with no answer at all
        // and keeps a second answer from spilling into the next case. The comparison below also
        // checks the order of the answers.
        while (auto frame = peer->next_frame(300ms)) {
            if (!frame->is_ack()) {
                answering.push_back(decode_packet(frame->data)->origin);
            }
        }
        EXPECT_EQ(answering, c.answering) << describe(p);
    }
}

TEST_F(SimOverPty, ImageUploadAndRebootTakeEffect) {
    start();
    // The last two bytes, low byte first, make 0xBB3D, the value the node has to report for 40
    // once it has rebooted with this image.
    Bytes image{1, 2, 3, 4, 0x3D, 0xBB};
    std::uint8_t seq = 0;
    auto call = [&](std::vector<Value> args) {
        ++seq;
        send(seq, node_call(seq, kNodeA, std::move(args)));
    };
    call({Value::cfunc(28)});
    auto erased = next_packet();
    ASSERT_TRUE(erased.has_value());
    EXPECT_EQ(erased->args[0], Value::str("tellVmStat"));
    // The image goes over in two pieces, four bytes at offset 0 and two at offset 4. Each is
    // answered with code 2 and its own offset, and the test waits for that answer before it sends
    // more.
    call({Value::cfunc(29), Value::integer(0), Value::str(Bytes(image.begin(), image.begin() + 4))});
    EXPECT_EQ(next_packet()->args, tell_vmstat(2, 0, Value::integer(0)));
    call({Value::cfunc(29), Value::integer(4), Value::str(Bytes(image.begin() + 4, image.end()))});
    EXPECT_EQ(next_packet()->args, tell_vmstat(2, 0, Value::integer(4)));
    // The reboot sends no answer, so the next packet read must belong to the query after it; an
    // unexpected answer here would fail the comparison of the CRC.
    call({Value::cfunc(25), Value::integer(0)});
    call({Value::cfunc(42), Value::integer(4), Value::integer(40)});
    auto crc = next_packet();
    ASSERT_TRUE(crc.has_value());
    EXPECT_EQ(crc->args, tell_vmstat(4, 0, Value::integer(0xBB3D))) << "the image's CRC after the reboot";
    EXPECT_EQ(sim->node(kNodeA)->image, image);

    // A new channel takes effect at the reboot, and the node drops off the
    // bridge's channel.
    call({Value::cfunc(22), Value::integer(4), Value::integer(9)});
    // The new channel is stored but not yet in use, so the high byte still says 4.
    call({Value::cfunc(42), Value::integer(7)});
    EXPECT_EQ(next_packet()->args, tell_vmstat(7, 4, Value::integer(0x1C2C)));
    call({Value::cfunc(25), Value::integer(0)});
    call({Value::cfunc(42), Value::integer(7)});
    while (auto frame = peer->next_frame(300ms)) {
        EXPECT_TRUE(frame->is_ack()) << "no answer from another channel";
    }
    // The node can no longer be reached over the air, so its state is read from the simulator. The
    // two reboots are the one after the upload and the one that moved it to channel 9.
    auto node = sim->node(kNodeA);
    EXPECT_EQ(node->channel, 9);
    EXPECT_EQ(node->reboots, 2u);
}

TEST_F(SimOverPty, WildcardNetworkIdHearsNodesOfOtherNetworks) {
    SimConfig config;
    // An empty list would make the simulator use the default nodes by itself, but then there would
    // be nothing to index here.
    config.nodes = default_nodes();
    config.nodes[1].net_id = 0x7777;
    config.nodes[2].channel = 9;
    start(config);
    auto ping = std::vector<Value>{Value::cfunc(42), Value::integer(7)};
    // Sends a ping without targets and returns the origins of the answers in order.
    // Acknowledgements left over from the calls in between are skipped.
    auto heard = [&](std::uint8_t seq) {
        Packet p = node_call(seq, kNodeA, ping);
        p.targets.clear();
        send(seq, p);
        std::vector<Address> out;
        while (auto frame = peer->next_frame(300ms)) {
            if (!frame->is_ack()) {
                out.push_back(decode_packet(frame->data)->origin);
            }
        }
        return out;
    };
    EXPECT_EQ(heard(1), std::vector<Address>{kBridge});
    // Function 36 sets the bridge's network id, and 0xFFFF matches any, so kNodeA on 0x7777 is
    // heard. Function 23 then moves the bridge to channel 9, where kNodeB is, and kNodeA on
    // channel 4 is lost. Both work at once, without a reboot.
    send(2, bridge_call(2, {Value::cfunc(36), Value::integer(0xFFFF)}));
    EXPECT_EQ(heard(3), (std::vector<Address>{kBridge, kNodeA}));
    send(4, bridge_call(4, {Value::cfunc(23), Value::integer(9)}));
    EXPECT_EQ(heard(5), (std::vector<Address>{kBridge, kNodeB}));
}

TEST_F(SimOverPty, EncryptedNetworkAnswersOnlyEncipheredCalls) {
    Key key{'k', 'e', 'y', '-', 'o', 'f', '-', 's', 'i', 'x', 't', 'e', 'e', 'n', '!', '!'};
    SimConfig config;
    config.key = key;
    start(config);
    send(1, bridge_call(1, {Value::cfunc(42), Value::integer(10)}), key);
    auto answer = next_packet(key);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->args, tell_vmstat(10, 255, Value::str("bridge")));
    // The same call as before, without the key. next_packet() would return a clear answer as well
    // as an enciphered one, so nullopt means that neither came.
    send(2, bridge_call(2, {Value::cfunc(42), Value::integer(10)}));
    EXPECT_FALSE(next_packet(key).has_value()) << "a clear call on an encrypted network goes unanswered";
}

TEST_F(SimOverPty, RepeatedFrameIsAcknowledgedButRunOnce) {
    start();
    Faults f;
    // The first frame goes unacknowledged, so the single "ack 48" (0x30) belongs to the repeat and
    // the single "data" to the one run of the call.
    f.drop_acks = 1;
    sim->set_faults(f);
    auto call = bridge_call(1, {Value::cfunc(42), Value::integer(10)});
    send(0x30, call);
    send(0x30, call);  // what a tool does when no acknowledgement came
    std::vector<std::string> seen;
    while (auto frame = peer->next_frame(500ms)) {
        seen.push_back(frame->is_ack() ? "ack " + std::to_string(frame->seq) : "data");
    }
    // The answer to the first frame and the acknowledgement of the second may arrive in either
    // order.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::string>{"ack 48", "data"}));
}

TEST_F(SimOverPty, FaultsBreakWhatTheySay) {
    start();
    auto ping = [&](std::uint8_t seq) { send(seq, bridge_call(seq, {Value::cfunc(42), Value::integer(10)})); };
    // Turns what arrives into short strings: the reader's complaint, an acknowledgement with its
    // number, or the first two data bytes in hex, which are enough to tell a normal answer from an
    // undecodable one.
    auto events = [&] {
        std::vector<std::string> out;
        while (auto e = peer->next_event(300ms)) {
            out.push_back(!e->frame              ? e->problem
                          : e->frame->is_ack() ? "ack " + std::to_string(e->frame->seq)
                                               : "data " + to_hex(std::span(e->frame->data).first(2)));
        }
        return out;
    };
    struct Case {
        const char* name;
        Faults faults;
        std::vector<std::string> expected;
    };
    Faults wrong_ack;
    wrong_ack.wrong_ack_seq = 1;
    Faults bad_checksum;
    bad_checksum.bad_checksums = 1;
    Faults garbage;
    garbage.garbage_bytes = 4;
    Faults undecodable;
    undecodable.undecodable = 1;
    Faults silent_late;
    silent_late.late = 1000ms;
    // The cases send frames 1 to 6, so each acknowledgement shows its case's place in the table,
    // except for the wrong one, where 2 becomes 3. Garbage shows up twice because the
    // acknowledgement and the answer are separate writes. The late case has to stay last: its
    // answer comes after the 300 ms window and would land in the next case.
    const Case cases[] = {
        {"none", {}, {"ack 1", "data 2c04"}},
        {"wrong ack", wrong_ack, {"ack 3", "data 2c04"}},
        {"bad checksum", bad_checksum, {"ack 3", "bad checksum"}},
        {"garbage", garbage, {"bytes outside a frame", "ack 4", "bytes outside a frame", "data 2c04"}},
        {"undecodable", undecodable, {"ack 5", "data 010a"}},
        {"late", silent_late, {"ack 6"}},
    };
    std::uint8_t seq = 0;
    for (const auto& c : cases) {
        sim->set_faults(c.faults);
        ping(++seq);
        EXPECT_EQ(events(), c.expected) << c.name;
    }
}

TEST_F(SimOverPty, SplitAndCoalescedWritesKeepFramesWhole) {
    start();
    Faults split;
    split.split_writes = 3;
    sim->set_faults(split);
    send(1, bridge_call(1, {Value::cfunc(42), Value::integer(10)}));
    EXPECT_TRUE(peer->next_frame(kWait)->is_ack());
    ASSERT_TRUE(next_packet().has_value());
    std::size_t pieces = 0;
    for (const auto& e : sim->log_entries()) {
        if (e["dir"] == "tx" && e["event"] == "bytes") {
            // Two hex digits per byte, so pieces of at most three bytes give at most six
            // characters.
            EXPECT_LE(e["hex"].get<std::string>().size(), 6u);
            ++pieces;
        }
    }
    EXPECT_GT(pieces, 4u);

    // A fresh Faults also sets split_writes back to 0; left at 3, it would break the single write
    // expected below into pieces.
    Faults coalesce;
    coalesce.coalesce = true;
    sim->set_faults(coalesce);
    // The log still holds the pieces from the first half, so the writes are counted before and
    // after and the difference is compared.
    std::size_t writes_before = 0;
    for (const auto& e : sim->log_entries()) {
        writes_before += e["dir"] == "tx" && e["event"] == "bytes";
    }
    send(2, bridge_call(2, {Value::cfunc(42), Value::integer(10)}));
    EXPECT_TRUE(peer->next_frame(kWait)->is_ack());
    ASSERT_TRUE(next_packet().has_value());
    std::size_t writes_after = 0;
    for (const auto& e : sim->log_entries()) {
        writes_after += e["dir"] == "tx" && e["event"] == "bytes";
    }
    EXPECT_EQ(writes_after - writes_before, 1u) << "acknowledgement and answer in one write";
}

TEST_F(SimOverPty, InjectedRpcsReachTheTool) {
    start();
    // The tool has sent nothing yet, so the simulator uses the tool address it starts with,
    // 000010.
    sim->inject_rpc(kNodeB, {Value::str("hello"), Value::integer(1)});
    auto p = next_packet();
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->origin, kNodeB);
    EXPECT_EQ(p->dest, kToolAddress);
    EXPECT_EQ(p->args, (std::vector<Value>{Value::str("hello"), Value::integer(1)}));
    sim->inject_undecodable();
    // Read as a raw frame, because next_packet() would fail the test on a packet that does not
    // decode.
    auto frame = peer->next_frame(kWait);
    ASSERT_TRUE(frame.has_value());
    EXPECT_EQ(frame->data, (Bytes{0x01, 0x0A}));
}

TEST_F(SimOverPty, SilentNodeHearsButNeverAnswers) {
    SimConfig config;
    config.nodes = default_nodes();
    config.nodes[1].silent = true;
    start(config);
    send(1, node_call(1, kNodeA, {Value::cfunc(42), Value::integer(10)}));
    // This acknowledgement comes from the bridge, which takes the frame off the line whether or
    // not the node answers.
    EXPECT_TRUE(peer->next_frame(kWait)->is_ack());
    EXPECT_FALSE(peer->next_frame(300ms).has_value());
}

// A log file of this process's own, so that suites run side by side (two
// builds, two checkouts) never write into one file.
std::string log_path_of_this_run(const std::string& name) {
    return ::testing::TempDir() + "/" + name + "." + std::to_string(::getpid()) + ".jsonl";
}

TEST_F(SimOverPty, LogHoldsEveryFrameWithItsTime) {
    SimConfig config;
    config.log_path = log_path_of_this_run("vornsim_log_test");
    start(config);
    send(1, bridge_call(1, {Value::cfunc(42), Value::integer(10)}));
    ASSERT_TRUE(next_packet().has_value());
    // The simulator is still running, so the entries have to reach the file as they are made, not
    // when it stops. A line cut short would make the parser throw.
    std::ifstream in(config.log_path);
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(nlohmann::json::parse(line));
    }
    auto has = [&](const char* dir, const char* event) {
        return std::any_of(lines.begin(), lines.end(), [&](auto& l) { return l["dir"] == dir && l["event"] == event; });
    };
    EXPECT_TRUE(has("rx", "frame"));
    EXPECT_TRUE(has("rx", "packet"));
    EXPECT_TRUE(has("tx", "packet"));
    EXPECT_TRUE(has("tx", "bytes"));
    double last = 0;
    for (auto& l : lines) {
        // Entries may share a time, but none may be earlier than the one before it.
        EXPECT_GE(l["t"].get<double>(), last);
        last = l["t"].get<double>();
    }
}

// A tool that holds the port open but stops reading leaves the simulator
// waiting for room to write a long queue of answers: a stop ends it there,
// without waiting that out or trying the rest of the queue.
TEST_F(SimOverPty, StopEndsAWriteThatWaitsForAToolThatStoppedReading) {
    SimConfig config;
    config.log_path = log_path_of_this_run("vornsim_stop_test");
    config.nodes = default_nodes();
    // One request for code 12 now brings 20000 answers a millisecond apart, far more than the
    // unread pseudo-terminal can hold.
    config.nodes[1].neighbour_repeats = 20000;
    config.nodes[1].neighbour_repeat_every = 1ms;
    start(config);
    send(1, node_call(1, kNodeA, {Value::cfunc(42), Value::integer(12)}));
    // The tool's end fills up: the writes stop while answers are still due.
    auto written = [&] {
        auto entries = sim->log_entries();
        return std::count_if(entries.begin(), entries.end(),
                             [](auto& e) { return e["dir"] == "tx" && e["event"] == "bytes"; });
    };
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    for (auto before = written(); std::chrono::steady_clock::now() < deadline;) {
        std::this_thread::sleep_for(500ms);
        auto now = written();
        // Two equal counts 500 ms apart mean that the writes have stalled. The minimum of 100
        // keeps a slow start from being taken for that.
        if (now == before && now > 100) {
            break;
        }
        before = now;
    }
    // Destroying the simulator stops it while the peer still holds the port open, so the blocked
    // write ends by the stop and not by a hang-up. The in-memory log goes with it, which is why
    // the file is read afterwards.
    sim.reset();
    // Nothing was written or given up on once the stop came.
    std::ifstream in(config.log_path);
    std::vector<nlohmann::json> entries;
    for (std::string line; std::getline(in, line);) {
        entries.push_back(nlohmann::json::parse(line));
    }
    // Removed before the assertions, so that a failing one does not leave the file behind.
    std::filesystem::remove(config.log_path);
    ASSERT_FALSE(entries.empty());
    ASSERT_EQ(entries.back()["event"], "stopped");
    // The moment the stop was asked for, in seconds since the start like each entry's "t", so the
    // two can be compared directly.
    const double requested = entries.back()["requested"];
    for (const auto& e : entries) {
        if (e["t"].get<double>() >= requested) {
            EXPECT_NE(e["event"], "bytes") << e.dump();
            EXPECT_EQ(e["event"].get<std::string>().find("writes dropped"), std::string::npos) << e.dump();
        }
    }
}

}  // namespace
}  // namespace vornsim
