// The tool's one connection to the mesh through the bridge node: the profile
// and network it was made from, the own node address, the sequence counters,
// the route table, the framed link and the packet key. It sends packets,
// answers route requests for the own address, discovers routes for unicast
// RPCs and waits for the answers that nodes send back as RPCs of their own.
// Every wait runs on an injected clock, so tests drive it without sleeping.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "ostrel/args.h"
#include "ostrel/error.h"
#include "ostrel/vorn_profile.h"
#include "vorn2proto/aes_crypto.h"
#include "vorn2proto/clock.h"
#include "vorn2proto/log.h"
#include "vorn2proto/serial.h"
#include "vorn2proto/vorn2.h"

namespace ostrel::vorn {

using Address = vorn2proto::vorn2::Address;
using DataType = vorn2proto::vorn2::DataType;
using Args = std::vector<DataType>;

// vmStat request codes (and the one answer-only code) of the node built-in.
inline constexpr uint8_t VMSTAT_CHUNK_WRITTEN = 2;
inline constexpr uint8_t VMSTAT_NVPARAM = 4;
inline constexpr uint8_t VMSTAT_FIRMWARE_INFO = 6;
inline constexpr uint8_t VMSTAT_NETWORK = 7;
inline constexpr uint8_t VMSTAT_SCRIPT_NAME = 10;
inline constexpr uint8_t VMSTAT_NEIGHBORS = 12;

// Ids of the node built-ins this module calls.
inline constexpr uint16_t CFUNC_SAVE_NV_PARAM = 22;
inline constexpr uint16_t CFUNC_VM_STAT = 42;
inline constexpr uint16_t CFUNC_CALLBACK = 62;
inline constexpr uint16_t CFUNC_DM_CALLOUT = 75;

// The NV parameters that hold the node's network: its id, channel and key.
inline constexpr uint8_t NVPARAM_NETWORK_ID = 3;
inline constexpr uint8_t NVPARAM_CHANNEL = 4;
inline constexpr uint8_t NVPARAM_ENCRYPTION_KEY = 51;

// The fixed first target of every directed multicast call.
inline constexpr Address DM_FIRST_TARGET{0x5C, 0xE8, 0xC8};

// A wait limit in milliseconds that saturates: more than the clock can count
// becomes the longest wait it can, never a wrapped short one.
std::chrono::nanoseconds saturating_ms(uint64_t ms);

// A wrapping 8-bit packet or generated-name counter.
struct Vorn2SequenceNumber {
    uint8_t seq = 0;

    // A counter with a start value from the system's random source.
    static Vorn2SequenceNumber create();
    // Advances by one (255 is followed by 0) and gives the new value.
    uint8_t next() { return ++seq; }
    std::string debug() const;
};

// The 16-bit counter of the route messages the tool originates; once
// advanced it stays within 256..65535.
struct Vorn2MeshSequenceNumber {
    uint16_t seq = 0;

    uint16_t next();
    std::string debug() const;
};

class Error {
public:
    enum class Kind : uint8_t { Vorn2Proto, VornSerial, Io, Utf8, Serial, NoRoute, NoResponse, InvalidVmStat };

    static Error vorn2proto(vorn2proto::vorn2::Vorn2CodecError source);
    static Error vorn_serial(vorn2proto::serial::Error source);
    static Error io(vorn2proto::serial::IoError source);
    // Text that is not UTF-8; the description of the fault.
    static Error utf8(std::string source);
    // A serial port that cannot be opened or configured.
    static Error serial(vorn2proto::serial::PortError source);
    static Error no_route(const Address& destination);
    static Error no_response() { return Error(Kind::NoResponse); }
    static Error invalid_vmstat() { return Error(Kind::InvalidVmStat); }

    Kind kind() const { return kind_; }
    // The link to the bridge is gone (the port hung up, the proxy closed the
    // connection): waiting on will never hear anything.
    bool is_hangup() const;
    std::string message() const;
    std::vector<std::string> causes() const;
    std::string debug() const;

private:
    using Source = std::variant<std::monostate, vorn2proto::vorn2::Vorn2CodecError, vorn2proto::serial::Error,
                                vorn2proto::serial::IoError, vorn2proto::serial::PortError, std::string>;
    explicit Error(Kind kind, Source source = {}) : kind_(kind), source_(std::move(source)) {}

    Kind kind_;
    Source source_;  // the wrapped error; NoRoute keeps its hex text here
};

template <class T = void>
using VornResult = std::expected<T, Error>;

// One RPC that reached the tool: the calling node and its values.
struct Rpc {
    Address origin;
    Args args;
};

// A node's answer to the vmStat built-in.
struct VmStatResponse {
    Address origin{};
    uint8_t hibyte = 0;
    uint8_t code = 0;
    DataType data;

    // Reads an RPC heard from `origin` as a tellVmStat answer.
    static VornResult<VmStatResponse> from_reply(const Address& origin, const Args& args);
    std::string debug() const;
};

class Vorn {
public:
    // Puts a connection together over an open framed link and draws the
    // three counters; get_vorn is the way the program makes one.
    Vorn(vorn_profile::Profile profile, vorn_profile::Network network, Address address,
         vorn2proto::serial::PacketSerialLink conn, std::optional<vorn2proto::aes_crypto::VornAesCrypto> crypto,
         vorn2proto::Clock& clock = vorn2proto::system_clock());

    Vorn(Vorn&&) noexcept = default;
    // Its link holds a clock by reference: it moves, but is never reassigned.
    Vorn& operator=(Vorn&&) = delete;
    Vorn(const Vorn&) = delete;
    Vorn& operator=(const Vorn&) = delete;

    vorn_profile::Profile profile;
    vorn_profile::Network network;
    Address address{};
    Vorn2SequenceNumber seq;
    Vorn2MeshSequenceNumber mesh_seq;
    Vorn2SequenceNumber gensym_seq;
    std::map<Address, Address> routes;
    vorn2proto::serial::PacketSerialLink conn;
    std::optional<vorn2proto::aes_crypto::VornAesCrypto> crypto;

    // Encodes, enciphers when a key is held (never Ack or Nak) and sends one packet.
    VornResult<> tx(vorn2proto::vorn2::Packet packet);
    // One link read; an RPC meant for the tool, or nothing. Answers route
    // requests for the own address and applies route errors on the way.
    VornResult<std::optional<Rpc>> rx_rpc();

    // Sends an RPC unicast over the known next hop, discovering a route first
    // when none is known. No answer is awaited.
    VornResult<> ucast_rpc(const Address& destination, Args args);

    // A unicast call that waits for the matching answer; its values, or
    // nothing when no answer came in all attempts. Without `expected` the call
    // is wrapped in callback with a generated answer name.
    VornResult<std::optional<Args>> call_ucast_rpc(const Address& destination, Args args,
                                                   std::optional<DataType> expected, bool check_code, uint8_t code,
                                                   std::optional<uint8_t> attempts = std::nullopt,
                                                   std::optional<uint64_t> timeout_ms = std::nullopt);

    // "bridge" (any case): an RPC multicast answered by anyone; 6 hex digits:
    // a directed multicast answered by that node. Without `expected` the call
    // is wrapped in dmCallout with a generated answer name.
    VornResult<std::optional<Rpc>> call_rpc_dwim(std::string_view target, Args args,
                                                 std::optional<DataType> expected, bool check_code, uint8_t code);

    // vmStat(code, extra...) answered by tellVmStat, by call_rpc_dwim.
    VornResult<VmStatResponse> call_vmstat(std::string_view target, uint8_t code,
                                           std::span<const uint8_t> extra = {});
    // The same, by call_ucast_rpc with the network's default attempts and time-out.
    VornResult<VmStatResponse> call_vmstat_ucast(const Address& destination, uint8_t code,
                                                 std::span<const uint8_t> extra = {});

    // A generated answer name: Str of 0xCB and the advanced gensym counter.
    DataType next_gensym();

    // A directed multicast from this node, numbered with the advanced packet
    // counter; the caller sends it with tx.
    vorn2proto::vorn2::RpcDirectedMulticastPacket directed_multicast(uint16_t group, uint8_t ttl, uint8_t delay,
                                                                     std::vector<Address> targets, Args args);

    vorn2proto::Clock& clock() const { return *clock_; }

    // The stop that the calls, route discovery and the link ask: once it is
    // requested, the attempt under way is the last and nothing waits on for
    // an answer. None: never stopped.
    void set_stop(vorn2proto::Stop* stop);

    // Debug text for log records; shows no password and no key.
    std::string debug() const;

private:
    // One read of the link: at most one packet, deciphered with the key.
    std::expected<std::optional<vorn2proto::vorn2::Packet>, vorn2proto::serial::Error> next_packet();
    VornResult<> send_route_request(const Address& destination);
    VornResult<> send_route_reply(const vorn2proto::vorn2::MeshBroadcastPacket& request);
    VornResult<> discover_route(const Address& destination);
    void apply_route_error(const vorn2proto::vorn2::RouteError& error);

    // Marks the exchange as sensitive when the call writes or reads the
    // network's encryption key, so that no dump shows it.
    std::optional<vorn2proto::log::SensitiveScope> guard_secret(const Args& args);
    std::string debug_conn() const;

    // Whether the command has been told to stop.
    bool stopped() const { return stop_ && stop_->requested(); }

    vorn2proto::Clock* clock_;
    vorn2proto::Stop* stop_ = nullptr;
    bool handled_secret_ = false;  // a key has passed through the link's buffers
};

// Builds the connection for a command from its parsed arguments (`rc`,
// `profile`, `network`): database, profile, network, link, key, counters.
Result<Vorn> get_vorn(const cli::ArgMatches& args);
Result<Vorn> get_vorn(const cli::ArgMatches& args, vorn2proto::Clock& clock);
// The same for a command that may be told to stop: the set-up's waits (the
// name lookup, the TCP connection, the proxy login) end at once when it is,
// with "Interrupted", and the connection asks it from then on.
Result<Vorn> get_vorn(const cli::ArgMatches& args, vorn2proto::Stop& stop);

// "bridge" in any case: the bridge node rather than a node address.
bool is_bridge(std::string_view target);

}  // namespace ostrel::vorn
