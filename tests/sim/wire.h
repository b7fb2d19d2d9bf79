// The simulator's own reading and writing of the bytes the tool exchanges
// with a bridge: frames with their escapes and checksum, over-the-air
// packets with the RPC argument blob and its CRC-16 trailer.
//
// It is written apart from the protocol library on purpose: the simulator is
// the tool's peer in tests, so a mistake shared by both sides would pass
// unseen. Packets are one flat record here (fields a kind does not carry stay
// at their defaults), which keeps the mesh model short.
#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace vornsim {

using Bytes = std::vector<std::uint8_t>;
using Address = std::array<std::uint8_t, 3>;

std::string to_hex(std::span<const std::uint8_t> bytes);
std::string address_hex(const Address& address);
std::optional<Address> parse_address(std::string_view hex);

// ---- frames ----

inline constexpr std::uint8_t kFrameStart = 0xC0;
inline constexpr std::uint8_t kFrameEnd = 0xC1;
inline constexpr std::uint8_t kFrameEsc = 0xC2;

Bytes encode_frame(std::uint8_t seq, std::span<const std::uint8_t> data);

struct Frame {
    std::uint8_t seq = 0;
    Bytes data;  // empty for an acknowledgement
    bool is_ack() const { return data.empty(); }
};

// What one cut of the receive stream gave: a good frame, or bytes that were
// not one (noise before a start byte, a bad escape, a bad checksum).
struct FrameEvent {
    std::optional<Frame> frame;
    Bytes raw;  // the bytes this event consumed, escapes and all
    std::string problem;  // empty for a good frame
};

// Cuts a byte stream into frames. Bytes are fed as they arrive; every call of
// next() hands out at most one event.
class FrameReader {
public:
    void feed(std::span<const std::uint8_t> bytes);
    std::optional<FrameEvent> next();
    std::size_t pending() const { return buf_.size(); }

private:
    Bytes buf_;
};

// ---- RPC values and the argument blob ----

struct Value {
    enum class Kind : std::uint8_t { None = 0, Int = 1, Str = 2, CFunc = 4, Bool = 5 };
    Kind kind = Kind::None;
    std::uint16_t number = 0;  // Int, CFunc; Bool as 0 or 1
    Bytes bytes;               // Str

    static Value none() { return {}; }
    static Value integer(std::uint16_t n) { return {Kind::Int, n, {}}; }
    static Value cfunc(std::uint16_t id) { return {Kind::CFunc, id, {}}; }
    static Value boolean(bool b) { return {Kind::Bool, static_cast<std::uint16_t>(b ? 1 : 0), {}}; }
    static Value str(std::string_view text) { return {Kind::Str, 0, Bytes(text.begin(), text.end())}; }
    static Value str(Bytes b) { return {Kind::Str, 0, std::move(b)}; }

    bool is_str(std::string_view text) const;
    bool operator==(const Value&) const = default;
};

std::string describe(const Value& value);
std::string describe(const std::vector<Value>& values);

std::expected<Bytes, std::string> encode_blob(const std::vector<Value>& values);
std::expected<std::vector<Value>, std::string> decode_blob(std::span<const std::uint8_t> blob);

std::uint16_t crc16_arc(std::span<const std::uint8_t> bytes);

// ---- packets ----

enum class Kind : std::uint8_t {
    DataModeBroadcast = 1,
    DataModeUnicast = 2,
    Nak = 3,
    RpcUnicast = 4,
    Ack = 5,
    MeshBroadcast = 6,
    MeshUnicast = 7,
    RpcMulticast = 8,
    Traceroute = 9,
    RpcDirectedMulticast = 11,
};

inline constexpr std::uint8_t kRouteRequestId = 0x51;
inline constexpr std::uint8_t kRouteErrorId = 0x45;
inline constexpr std::uint8_t kRouteReplyId = 0x50;
inline constexpr std::uint8_t kEncipheredBit = 0x80;

std::string_view kind_name(Kind kind);
// Bytes of the routing header that stay in clear on an encrypted network;
// nullopt for a byte that names no kind.
std::optional<std::size_t> clear_header_size(std::uint8_t kind_byte);

struct RouteMessage {
    std::uint8_t hop_limit = 0;
    Address target{};
    std::uint16_t target_seq = 0;
    std::uint8_t target_dist = 0;
    Address origin{};
    std::uint16_t origin_seq = 0;
    std::uint8_t origin_dist = 0;
    std::vector<Address> extra_addrs;                       // route request
    std::vector<std::pair<Address, std::uint16_t>> extra;  // route error
};

struct Packet {
    Kind kind = Kind::RpcUnicast;
    std::uint16_t group = 0;
    std::uint8_t ttl = 0;
    Address next{};
    Address prev{};
    std::uint8_t seq = 0;
    Address dest{};
    Address origin{};
    std::uint8_t orig_ttl = 0;
    std::uint8_t delay = 0;
    std::vector<Address> targets;
    std::vector<Value> args;
    Bytes payload;
    std::uint8_t msg_id = 0;
    RouteMessage route;
    bool enciphered = false;  // as received; ignored when encoding
};

// The clear wire form of a packet (the RPC kinds with their CRC trailer).
std::expected<Bytes, std::string> encode_packet(const Packet& packet);
// Reads one clear packet (bit 7 of byte 1 may be set when the caller has
// deciphered it already).
std::expected<Packet, std::string> decode_packet(std::span<const std::uint8_t> bytes);

std::string describe(const Packet& packet);

}  // namespace vornsim
