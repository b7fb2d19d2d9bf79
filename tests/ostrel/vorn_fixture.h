// A connection object over a scripted byte link and a manual clock, for
// tests of the connection and of the helpers built on it.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include "ostrel/vorn.h"
#include "vorn2proto/packet_serial.h"

namespace vorn_fixture {

using namespace std::chrono_literals;
using ostrel::vorn::Address;
using ostrel::vorn::Args;
using ostrel::vorn::DataType;
using ostrel::vorn::Vorn;
namespace v2 = vorn2proto::vorn2;
namespace ps = vorn2proto::packet_serial;
namespace serial = vorn2proto::serial;

constexpr Address OWN{0x00, 0x00, 0x10};
constexpr Address NODE{0x0A, 0x0B, 0x0C};
constexpr Address OTHER{0x01, 0x02, 0x03};
constexpr Address HOP{0x77, 0x88, 0x99};
constexpr std::string_view KEY = "0123456789abcdef";

inline DataType cfunc(uint16_t id) { return DataType::CFunc{id}; }
inline DataType integer(uint16_t v) { return DataType::Int{v}; }
inline DataType bytes(std::vector<uint8_t> b) { return DataType::Str{std::move(b)}; }

// A byte link played by the test: every frame the connection writes is
// decoded and handed to the responder, which may queue frames to be read.
// A read with nothing queued lets the read time-out pass on the manual clock.
class ScriptedLink final : public serial::ReadWrite {
public:
    using Responder = std::function<void(ScriptedLink&, const v2::Packet&)>;

    // Both the clock and the key are borrowed and must outlive the link. A null key means that
    // packets travel in plain form.
    ScriptedLink(vorn2proto::ManualClock& clock, const vorn2proto::aes_crypto::VornAesCrypto* key)
        : clock_(clock), key_(key) {}

    std::expected<size_t, serial::IoError> read(std::span<uint8_t> buf) override {
        // The idle hook gets one chance to queue a frame before the read times out, which is why
        // the queue is tested again afterwards.
        if (incoming_.empty() && on_idle) on_idle(*this);
        if (incoming_.empty()) {
            // Moving the clock is what lets a caller's deadline expire; without it, a loop waiting
            // for an answer would never end.
            clock_.advance(10ms);
            return std::unexpected(serial::IoError::custom(serial::IoError::Kind::TimedOut, "timed out"));
        }
        auto chunk = std::move(incoming_.front());
        incoming_.pop_front();
        // One read takes one queued frame and does not put back what exceeds buf, so the buffer
        // must hold a whole frame.
        size_t n = std::min(chunk.size(), buf.size());
        std::copy_n(chunk.begin(), n, buf.begin());
        return n;
    }

    // The responder runs inside the write, so its answers are already queued when the connection
    // starts to read. Data is kept in three stages: raw_writes takes everything, frames only what
    // parses as a frame with data, and sent only what also decodes as a packet. A test can thus
    // still see a write that never became a packet.
    std::expected<size_t, serial::IoError> write(std::span<const uint8_t> data) override {
        raw_writes.emplace_back(data.begin(), data.end());
        auto [frame, rest] = ps::packet_serial_parse_next(data);
        if (frame && !frame->data.empty()) {
            frames.push_back(frame->data);
            auto packet = v2::Packet::from_bytes(frame->data, key_);
            if (packet) {
                sent.push_back(*packet);
                if (responder) responder(*this, *packet);
            }
        }
        return data.size();
    }
    std::expected<void, serial::IoError> flush() override { return {}; }
    std::expected<void, serial::IoError> set_baud_rate(uint32_t) override { return {}; }

    // Queues one packet as a frame for a later read, enciphered when keyed.
    void deliver(const v2::Packet& packet) {
        // A packet that cannot be encoded makes value() throw, which fails the test at its cause.
        auto data = packet.to_bytes().value();
        // Ack and Nak packets stay in plain form even on a keyed link.
        if (key_ && packet.kind() != v2::PacketType::Ack && packet.kind() != v2::PacketType::Nak)
            data = key_->encipher_packet(data).value();
        // Each frame gets the next sequence number, from 0x40 upwards, wrapping from 0xFF to 0.
        incoming_.push_back(ps::packet_serial_encode(next_seq_++, data));
    }

    Responder responder;
    std::function<void(ScriptedLink&)> on_idle;  // a read that finds nothing queued
    std::vector<std::vector<uint8_t>> raw_writes;
    std::vector<std::vector<uint8_t>> frames;  // the data of every frame written
    std::vector<v2::Packet> sent;              // the packets decoded from them

private:
    vorn2proto::ManualClock& clock_;
    const vorn2proto::aes_crypto::VornAesCrypto* key_;
    std::deque<std::vector<uint8_t>> incoming_;
    uint8_t next_seq_ = 0x40;
};

inline ostrel::vorn_profile::Network default_network() { return ostrel::vorn_profile::Network::new_named("default"); }

// Holds a connection together with the clock, key and link that it works on. The members' order
// matters: vorn is declared last and so destroyed first, while the clock and key that its link
// refers to still exist. The link refers to members by address, so a Fixture must stay where it
// was built.
struct Fixture {
    explicit Fixture(ostrel::vorn_profile::Network network = default_network(), bool encrypted = false) {
        std::optional<vorn2proto::aes_crypto::VornAesCrypto> crypto;
        if (encrypted) {
            crypto = vorn2proto::aes_crypto::VornAesCrypto::from_key(
                         std::span(reinterpret_cast<const uint8_t*>(KEY.data()), KEY.size()))
                         .value();
            // The copy stays here for the link, because crypto itself is moved into the connection
            // below.
            key = *crypto;
        }
        auto owned = std::make_unique<ScriptedLink>(clock, key ? &*key : nullptr);
        // Taken before ownership moves on; from then on the connection owns the link and this
        // pointer only gives tests access to it.
        link = owned.get();
        auto profile = ostrel::vorn_profile::Profile::new_tcp("test");
        std::get<ostrel::vorn_profile::TcpLink>(profile.link).password = "hunter2-secret";
        vorn.emplace(std::move(profile), std::move(network), OWN,
                     serial::PacketSerialLink(std::move(owned), "test", false, clock), std::move(crypto), clock);
    }

    vorn2proto::ManualClock clock;
    std::optional<vorn2proto::aes_crypto::VornAesCrypto> key;
    ScriptedLink* link = nullptr;
    std::optional<Vorn> vorn;
};

// The sender is also the previous hop and the receiver the next one, as between direct neighbours.
inline v2::Packet rpc_unicast(Address origin, Address dest, Args args) {
    v2::RpcUnicastPacket p{};
    p.next = dest;
    p.prev = origin;
    p.dest = dest;
    p.origin = origin;
    p.args = std::move(args);
    return p;
}

inline v2::Packet rpc_multicast(Address origin, uint16_t group, Args args) {
    v2::RpcMulticastPacket p{};
    p.group = group;
    p.ttl = 3;
    p.prev = origin;
    p.origin = origin;
    p.args = std::move(args);
    return p;
}

inline v2::Packet rpc_dmcast(Address origin, std::vector<Address> targets, Args args) {
    v2::RpcDirectedMulticastPacket p{};
    p.group = 1;
    p.ttl = 3;
    p.prev = origin;
    p.origin = origin;
    // The size counts bytes, three for each address, so two targets give 6. It must be computed
    // before the list is moved away, and fits its 8 bits up to 85 targets.
    p.target_size = uint8_t(targets.size() * 3);
    p.targets = std::move(targets);
    p.args = std::move(args);
    return p;
}

// Tells OWN that a route to from exists by way of prev. The same address for both means a direct
// neighbour; different ones give a route with a hop in between.
inline v2::Packet route_reply(Address from, Address prev) {
    v2::MeshUnicastPacket p{};
    p.next = OWN;
    p.prev = prev;
    p.msg_id = v2::MSG_ID_ROUTE_REPLY;
    p.message = v2::RouteReply{.hop_limit = 9, .target = OWN, .origin = from};
    return p;
}

inline v2::Packet route_error(Address target, std::vector<Address> extra) {
    v2::MeshBroadcastPacket p{};
    p.group = 1;
    p.ttl = 2;
    p.prev = OTHER;
    p.msg_id = v2::MSG_ID_ROUTE_ERROR;
    v2::RouteError e{.hop_limit = 2, .target = target, .target_seq = 0, .extra = {}};
    // Every further address that is out of reach is listed with the fixed sequence number 7.
    for (auto a : extra) e.extra.push_back({a, 7});
    p.message = e;
    return p;
}

// NODE is looking for the target, and HOP is the neighbour that passed the request on.
inline v2::Packet route_request(Address target) {
    v2::MeshBroadcastPacket p{};
    p.group = 1;
    p.ttl = 4;
    p.prev = HOP;
    p.seq = 9;
    p.msg_id = v2::MSG_ID_ROUTE_REQUEST;
    p.message = v2::RouteRequest{.hop_limit = 4,
                                 .target = target,
                                 .origin = NODE,
                                 .origin_seq = 777,
                                 .origin_dist = 255,
                                 .extra_addrs = {}};
    return p;
}

// The form of a node's answer to a query: the name, a word telling which query it belongs to, then
// the data.
inline Args tell_vmstat(uint16_t word, DataType data) { return {DataType::str("tellVmStat"), integer(word), std::move(data)}; }

}  // namespace vorn_fixture
