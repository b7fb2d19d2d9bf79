/*
 * Talks to a network of nodes through a bridge: it opens the link a profile describes, sends calls
 * and waits for their answers. The call methods guard and wrap the arguments, send by way of tx,
 * which serializes, enciphers and writes, and then poll rx_rpc until an answer matches or the time
 * is up. While listening, rx_rpc also handles route traffic, so the routes that ucast_rpc relies
 * on can change during a wait. Sent packets draw on shared sequence counters, and a Stop ends the
 * waits early. Set-up at the end builds the connection in order: profile, network, link, key.
 */
#include "ostrel/vorn.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>

#include "ostrel/proxy.h"
#include "ostrel/util_text.h"
#include "vorn2proto/log.h"
#include "vorn2proto/random.h"

namespace ostrel::vorn {

namespace v2 = vorn2proto::vorn2;
namespace slog = vorn2proto::log;

namespace {

constexpr std::string_view TARGET = "ostrel::vorn";

// Route discovery: passes, and how long each listens for the reply.
constexpr int ROUTE_PASSES = 3;
constexpr auto ROUTE_PASS_WAIT = std::chrono::seconds(3);
// A call's default time-out is read as seconds up to this value, as milliseconds beyond it.
constexpr uint64_t CB_TIMEOUT_MAX_SECONDS = 16;

// The number in msg_id must agree with the alternative stored in message: 0x50 goes with
// RouteReply, 0x51 with RouteRequest.
constexpr uint8_t MSG_ROUTE_REPLY = 0x50;
constexpr uint8_t MSG_ROUTE_REQUEST = 0x51;

// One 32-bit number from the operating system's random source. A counter
// works from any start value, so a kernel that gives none costs only the
// record.
uint32_t random_u32() {
    const auto value = vorn2proto::random::random_u32();
    if (value) return *value;
    LOG_ERROR(TARGET, "No random start value for a sequence counter, starting at 0: {}",
              value.error().message());
    return 0;
}

std::string hex_address(const Address& a) { return slog::hex(a); }

std::string debug_address(const Address& a) { return v2::debug_text(a); }

DataType cfunc(uint16_t id) { return DataType::CFunc{id}; }
DataType integer(uint16_t value) { return DataType::Int{value}; }

// The record of a received packet of one kind, to take its values out.
template <class Variant>
auto* record_of(v2::Packet& packet) {
    // Null for another kind of packet, so the callers can chain these as tests. The pointer leads
    // into the packet itself: values may be moved out through it, but it dies with the packet.
    auto* held = std::get_if<Variant>(&packet.value);
    return held ? &held->packet : nullptr;
}

std::chrono::nanoseconds cb_timeout(uint64_t value) {
    // So 16 waits 16 seconds but 17 waits 17 milliseconds. With 0 the wait loops still read once,
    // since they test the time after reading.
    if (value <= CB_TIMEOUT_MAX_SECONDS) return std::chrono::seconds(value);
    return saturating_ms(value);
}

// Whether the call (possibly wrapped in callback or dmCallout) writes or reads
// the encryption key NV parameter: such exchanges must not show up in dumps.
bool touches_encryption_key(const Args& args) {
    // The index of the function proper. A dmCallout puts six values before it (itself, address,
    // group, ttl, delay, tag) and a callback two (itself, tag). These offsets must follow the
    // layouts that call_rpc_dwim and call_ucast_rpc build, or a wrapped key exchange would go
    // unnoticed.
    size_t at = 0;
    if (!args.empty() && args[0] == cfunc(CFUNC_DM_CALLOUT)) at = 6;
    else if (!args.empty() && args[0] == cfunc(CFUNC_CALLBACK)) at = 2;
    // Guarantees that args[at] and args[at + 1] exist; the vmStat test below checks for its third
    // value itself.
    if (args.size() < at + 2) return false;
    const DataType& func = args[at];
    if (func == cfunc(CFUNC_SAVE_NV_PARAM)) return args[at + 1] == integer(NVPARAM_ENCRYPTION_KEY);
    if (func == cfunc(CFUNC_VM_STAT))
        return args.size() >= at + 3 && args[at + 1] == integer(VMSTAT_NVPARAM) &&
               args[at + 2] == integer(NVPARAM_ENCRYPTION_KEY);
    return false;
}

// The values an RPC packet carries; none for the other kinds.
const Args& rpc_args_of(const v2::Packet& packet) {
    // Static, so that the reference returned for other packets stays valid. In the other cases the
    // result points into the packet, which must outlive it.
    static const Args none;
    if (const auto* p = packet.record<v2::RpcUnicastPacket>()) return p->args;
    if (const auto* p = packet.record<v2::RpcMulticastPacket>()) return p->args;
    if (const auto* p = packet.record<v2::RpcDirectedMulticastPacket>()) return p->args;
    return none;
}

// The values' debug text; while the exchange is sensitive every string but
// the answer's name is replaced, since one of them may be the key.
std::string debug_args(const Args& args) {
    std::string out = "[";
    for (size_t i = 0; i < args.size(); ++i) {
        if (i) out += ", ";
        // The choice is made at the moment of the call, so the scope from guard_secret must still
        // be held when values are logged.
        bool hide = slog::sensitive() && i > 0 && args[i].is<DataType::Str>();
        out += hide ? std::string(slog::redacted) : args[i].debug();
    }
    return out + "]";
}

std::string debug_routes(const std::map<Address, Address>& routes) {
    std::string out = "{";
    bool first = true;
    for (const auto& [dest, next] : routes) {
        if (!first) out += ", ";
        first = false;
        out += debug_address(dest) + ": " + debug_address(next);
    }
    return out + "}";
}

// The answer test of every call: origin, first value, and the code in the
// low byte of the second value when asked for.
bool matches(const Rpc& rpc, const std::optional<Address>& from, const DataType& expected, bool check_code,
             uint8_t code) {
    // Without an address any origin will do; call_rpc_dwim relies on this for the bridge, whose
    // address it doesn't know.
    if (from && rpc.origin != *from) return false;
    if (rpc.args.empty() || rpc.args[0] != expected) return false;
    if (!check_code) return true;
    if (rpc.args.size() < 2) return false;
    auto second = rpc.args[1].get_if<DataType::Int>();
    // The high byte is ignored: a second value of 0x0305 matches code 5. A second value that isn't
    // an integer doesn't match at all.
    return second && uint8_t(second->value & 0xFF) == code;
}

std::string debug_kind(Error::Kind kind) {
    // Indexed by the enumerator's number, so the order here must follow Error::Kind.
    static constexpr std::array names{"Vorn2Proto", "VornSerial", "Io",      "Utf8",
                                      "Serial",     "NoRoute",    "NoResponse", "InvalidVmStat"};
    return names[size_t(kind)];
}

}  // namespace

std::chrono::nanoseconds saturating_ms(uint64_t ms) {
    // The largest count of milliseconds whose nanoseconds still fit in 64 signed bits,
    // 9223372036854. Larger input is cut to it before the multiplication, which would otherwise
    // overflow.
    constexpr uint64_t max_ms = uint64_t(std::numeric_limits<int64_t>::max()) / 1'000'000;
    return std::chrono::nanoseconds(int64_t(std::min(ms, max_ms)) * 1'000'000);
}

bool is_bridge(std::string_view target) {
    constexpr std::string_view word = "bridge";
    // Setting bit 0x20 turns an ASCII capital into its small letter ('B' 0x42 becomes 0x62), so
    // word must stay in lower case. The sizes are compared first, which rules out longer text such
    // as "bridge1".
    return target.size() == word.size() &&
           std::ranges::equal(target, word, [](char a, char b) { return (a | 0x20) == b; });
}

// ---- counters ----

Vorn2SequenceNumber Vorn2SequenceNumber::create() { return {uint8_t(random_u32())}; }

std::string Vorn2SequenceNumber::debug() const { return fmt::format("Vorn2SequenceNumber {{ seq: {} }}", seq); }

uint16_t Vorn2MeshSequenceNumber::next() {
    ++seq;
    // Keeps the results within 256 to 65535. A start of 10 steps to 11 and is lifted to 256, the
    // next result is 257, and after 65535 the counter wraps to 0 and is lifted to 256 again.
    if (seq < 257) seq = 256;
    return seq;
}

std::string Vorn2MeshSequenceNumber::debug() const {
    return fmt::format("Vorn2MeshSequenceNumber {{ seq: {} }}", seq);
}

// ---- errors ----

Error Error::vorn2proto(v2::Vorn2CodecError source) { return Error(Kind::Vorn2Proto, std::move(source)); }
Error Error::vorn_serial(vorn2proto::serial::Error source) { return Error(Kind::VornSerial, std::move(source)); }
Error Error::io(vorn2proto::serial::IoError source) { return Error(Kind::Io, source); }
Error Error::serial(vorn2proto::serial::PortError source) { return Error(Kind::Serial, std::move(source)); }
Error Error::utf8(std::string source) { return Error(Kind::Utf8, std::move(source)); }
// The address is kept as text, and message() takes it out with std::get, so a NoRoute error must
// hold a string or message() would throw.
Error Error::no_route(const Address& destination) { return Error(Kind::NoRoute, hex_address(destination)); }

bool Error::is_hangup() const {
    // Just these two kinds of source can tell that the link has gone; an error with another source
    // counts as no hang-up.
    if (const auto* e = std::get_if<vorn2proto::serial::Error>(&source_)) return e->is_hangup();
    if (const auto* e = std::get_if<vorn2proto::serial::IoError>(&source_)) return e->is_hangup();
    return false;
}

std::string Error::message() const {
    switch (kind_) {
    case Kind::Vorn2Proto: return "vorn2proto error";
    case Kind::VornSerial: return "vorn2proto serial error";
    case Kind::Io: return "io error";
    case Kind::Utf8: return "utf8 error";
    case Kind::Serial: return "serialport error";
    case Kind::NoRoute: return "no route to target " + std::get<std::string>(source_);
    case Kind::NoResponse: return "no response";
    case Kind::InvalidVmStat: return "not a VmStat response";
    }
    return {};
}

std::vector<std::string> Error::causes() const {
    return std::visit(
        [kind = kind_](const auto& s) -> std::vector<std::string> {
            using S = std::decay_t<decltype(s)>;
            if constexpr (std::is_same_v<S, std::monostate>) return {};
            else if constexpr (std::is_same_v<S, std::string>) {
                // message() already contains the address, so giving it as a cause would show it
                // twice. The text of a Utf8 error isn't in its message and is therefore passed on.
                if (kind == Kind::NoRoute) return {};
                return {s};
            }
            else {
                std::vector<std::string> out{s.message()};
                for (auto& c : s.causes()) out.push_back(std::move(c));
                return out;
            }
        },
        source_);
}

std::string Error::debug() const {
    std::string name = debug_kind(kind_);
    return std::visit(
        [&](const auto& s) -> std::string {
            using S = std::decay_t<decltype(s)>;
            if constexpr (std::is_same_v<S, std::monostate>) return name;
            else if constexpr (std::is_same_v<S, std::string>) return fmt::format("{}({})", name, slog::debug_quoted(s));
            else if constexpr (std::is_same_v<S, v2::Vorn2CodecError>)
                return fmt::format("{} {{ source: {} }}", name, s.debug());
            else return fmt::format("{} {{ source: {} }}", name, s.debug());
        },
        source_);
}

// ---- vmStat answers ----

VornResult<VmStatResponse> VmStatResponse::from_reply(const Address& origin, const Args& args) {
    if (args.size() != 3) return std::unexpected(Error::invalid_vmstat());
    // The name is tested here because the values come in as they are; to_vmstat leaves this out,
    // as its callers had matches() compare the name.
    if (args[0] != DataType::str("tellVmStat")) return std::unexpected(Error::invalid_vmstat());
    auto word = args[1].to_uint16();
    if (!word) return std::unexpected(Error::invalid_vmstat());
    // One word carries two bytes: 0x0305 gives hibyte 3 and code 5.
    return VmStatResponse{origin, uint8_t(*word >> 8), uint8_t(*word & 0xFF), args[2]};
}

std::string VmStatResponse::debug() const {
    return fmt::format("VmStatResponse {{ origin: {}, hibyte: {}, code: {}, data: {} }}", debug_address(origin),
                       hibyte, code, data.debug());
}

// ---- the connection ----

Vorn::Vorn(vorn_profile::Profile profile_, vorn_profile::Network network_, Address address_,
           vorn2proto::serial::PacketSerialLink conn_, std::optional<vorn2proto::aes_crypto::VornAesCrypto> crypto_,
           vorn2proto::Clock& clock)
    : profile(std::move(profile_)),
      network(std::move(network_)),
      address(address_),
      seq(Vorn2SequenceNumber::create()),
      mesh_seq{uint16_t(random_u32())},
      gensym_seq(Vorn2SequenceNumber::create()),
      conn(std::move(conn_)),
      crypto(std::move(crypto_)),
      clock_(&clock) {}

// For the cipher just its presence is shown. The link's part goes through debug_conn, which may
// hide the buffers.
std::string Vorn::debug() const {
    return fmt::format(
        "Vorn {{ profile: {}, network: {}, address: {}, seq: {}, mesh_seq: {}, gensym_seq: {}, routes: {}, conn: {}, "
        "crypto: {} }}",
        profile.debug(), network.debug(), debug_address(address), seq.debug(), mesh_seq.debug(),
        gensym_seq.debug(), debug_routes(routes), debug_conn(), crypto ? "Some(VornAesCrypto)" : "None");
}

std::string Vorn::debug_conn() const {
    // The link's buffers keep the bytes of the last reads; once a key has
    // passed through them they show only a placeholder.
    if (!handled_secret_ && !slog::sensitive()) return conn.debug();
    return fmt::format("PacketSerialLink {{ name: {}, seq: {}, buf: {}, serbuf: {}, expect_ack: {} }}",
                       slog::debug_quoted(conn.name()), conn.seq(), slog::redacted, slog::redacted, conn.expect_ack());
}

void Vorn::set_stop(vorn2proto::Stop* stop) {
    // The pointer is kept but not owned, so the Stop must outlive its use here. The link gets the
    // same one, so that its reads and the wait loops above it follow one request.
    stop_ = stop;
    conn.set_stop(stop);
}

v2::RpcDirectedMulticastPacket Vorn::directed_multicast(uint16_t group, uint8_t ttl, uint8_t delay,
                                                       std::vector<Address> targets, Args args) {
    v2::RpcDirectedMulticastPacket packet{};
    packet.group = group;
    packet.ttl = ttl;
    // This node both creates the packet and sends it on its first hop, so prev and origin are the
    // same address.
    packet.prev = address;
    packet.seq = seq.next();
    packet.origin = address;
    packet.orig_ttl = ttl;
    packet.delay = delay;
    // The size counts bytes, three to an address, so two targets give 6. It must fit in one byte,
    // which allows 85 targets at most (255). It is computed before targets is moved away.
    packet.target_size = static_cast<uint8_t>(3 * targets.size());
    packet.targets = std::move(targets);
    packet.args = std::move(args);
    return packet;
}

DataType Vorn::next_gensym() {
    uint8_t n = gensym_seq.next();
    // A two-byte tag that the answer must bear as its first value, which tells it from the answers
    // to other calls. The counter is one byte wide, so tags come round again after at most 256
    // calls.
    return DataType::Str{{0xCB, n}};
}

// Logging counts as sensitive for as long as the returned scope lives, so a caller must keep the
// result in a variable; dropped at once, it would protect nothing.
std::optional<slog::SensitiveScope> Vorn::guard_secret(const Args& args) {
    if (!touches_encryption_key(args)) return std::nullopt;
    // The scope ends with the exchange, but the link's buffers may still hold its bytes. This flag
    // stays set so that debug_conn goes on hiding them.
    handled_secret_ = true;
    return std::optional<slog::SensitiveScope>(std::in_place);
}

VornResult<> Vorn::tx(v2::Packet packet) {
    auto kind = packet.kind();
    // Taken before the packet becomes bytes, so the scope covers enciphering and the link's write
    // as well.
    auto secret = guard_secret(rpc_args_of(packet));
    auto bytes = packet.to_bytes();
    if (!bytes) return std::unexpected(Error::vorn2proto(std::move(bytes).error()));
    std::vector<uint8_t> wire = std::move(*bytes);
    // Nak and Ack packets go out as they are even when a key is set.
    if (crypto && kind != v2::PacketType::Nak && kind != v2::PacketType::Ack) {
        auto enciphered = crypto->encipher_packet(wire);
        if (!enciphered)
            return std::unexpected(Error::vorn2proto(std::move(enciphered).error()));
        wire = std::move(*enciphered);
    }
    // The link takes the finished bytes: enciphering has to come before this, since it works on
    // the whole serialized packet.
    auto sent = conn.psp_tx(wire);
    if (!sent) return std::unexpected(Error::vorn_serial(std::move(sent).error()));
    return {};
}

std::expected<std::optional<v2::Packet>, vorn2proto::serial::Error> Vorn::next_packet() {
    return conn.next_vorn_packet(crypto);
}

void Vorn::apply_route_error(const v2::RouteError& error) {
    // Erasing an address without a route does nothing. The next ucast_rpc to an erased address
    // finds no route and starts a discovery.
    routes.erase(error.target);
    for (const auto& entry : error.extra) routes.erase(entry.address);
}

VornResult<> Vorn::send_route_reply(const v2::MeshBroadcastPacket& packet) {
    // The packet must hold a RouteRequest, or std::get throws; rx_rpc tests for that before it
    // calls.
    const auto& request = std::get<v2::RouteRequest>(packet.message);
    v2::MeshUnicastPacket reply{};
    reply.pid = v2::PacketType::MeshUnicast;
    // Goes back to the neighbour that passed the request on, which need not be the node that
    // asked.
    reply.next = packet.prev;
    reply.prev = address;
    reply.seq = seq.next();
    reply.msg_id = MSG_ROUTE_REPLY;
    // The roles are swapped: the asking node becomes the target, and this node the origin at
    // distance 0. The hop limit is one more than the distance the request had covered, so a
    // distance of 2 gives 3.
    reply.message = v2::RouteReply{
        .hop_limit = uint8_t(request.origin_dist + 1),
        .target = request.origin,
        .target_seq = request.origin_seq,
        .target_dist = request.origin_dist,
        .origin = address,
        .origin_seq = mesh_seq.next(),
        .origin_dist = 0,
    };
    return tx(v2::Packet(std::move(reply)));
}

VornResult<std::optional<Rpc>> Vorn::rx_rpc() {
    // Reads once per call. An error means that the read failed; an empty optional means there is
    // nothing for the caller, whether no packet came, it was meant for another node, or it was
    // route traffic dealt with here. Callers therefore have to loop.
    auto received = next_packet();
    if (!received) return std::unexpected(Error::vorn_serial(std::move(received).error()));
    if (!*received) return std::optional<Rpc>{};
    v2::Packet& packet = **received;

    if (auto* p = record_of<v2::Packet::RpcUnicast>(packet)) {
        // Unicast packets for other nodes can be heard too and are dropped.
        if (p->dest != address) return std::optional<Rpc>{};
        return Rpc{p->origin, std::move(p->args)};
    }
    // There is no destination to compare, so the call is handed on whatever its group; matches()
    // sorts out later whether it is the answer.
    if (auto* p = record_of<v2::Packet::RpcMulticast>(packet)) return Rpc{p->origin, std::move(p->args)};
    if (auto* p = record_of<v2::Packet::RpcDirectedMulticast>(packet)) {
        // Taken just when this node's address is in the target list.
        if (std::ranges::find(p->targets, address) == p->targets.end()) return std::optional<Rpc>{};
        return Rpc{p->origin, std::move(p->args)};
    }
    // Route traffic yields no RPC, but it is acted on here: an error removes routes, and a request
    // that looks for this node is answered.
    if (auto* p = record_of<v2::Packet::MeshBroadcast>(packet)) {
        if (auto* error = std::get_if<v2::RouteError>(&p->message)) apply_route_error(*error);
        else if (auto* request = std::get_if<v2::RouteRequest>(&p->message); request && request->target == address)
            (void)send_route_reply(*p);  // a reply that cannot be sent is dropped
    }
    return std::optional<Rpc>{};
}

// ---- routes and unicast ----

VornResult<> Vorn::send_route_request(const Address& destination) {
    // Each request draws fresh numbers from both counters, so a further pass isn't a copy of the
    // one before. This node is the origin at distance 0, and the ttl and hop limit both start from
    // the network's default.
    v2::MeshBroadcastPacket request{};
    request.pid = v2::PacketType::MeshBroadcast;
    request.group = 1;
    request.ttl = network.default_ttl;
    request.prev = address;
    request.seq = seq.next();
    request.msg_id = MSG_ROUTE_REQUEST;
    request.message = v2::RouteRequest{
        .hop_limit = network.default_ttl,
        .target = destination,
        .target_seq = 0,
        .target_dist = 0,
        .origin = address,
        .origin_seq = mesh_seq.next(),
        .origin_dist = 0,
        .extra_addrs = {},
    };
    return tx(v2::Packet(std::move(request)));
}

VornResult<> Vorn::discover_route(const Address& destination) {
    for (int pass = 0; pass < ROUTE_PASSES; ++pass) {
        // The first request goes out even if a stop was already asked for; later passes don't.
        if (pass > 0 && stopped()) break;
        // A request that can't be sent ends the search at once; just silence leads to another
        // pass.
        TRY(send_route_request(destination));
        auto start = clock_->now();
        // Reads at least once, and a failed read is passed over like an empty one. The clock is
        // checked between reads, so a pass can last somewhat beyond its 3 seconds; a silent node
        // costs about 9 seconds over the three passes.
        do {
            // Packets go straight to this loop: anything but the reply is lost.
            auto received = next_packet();
            if (received && *received) {
                v2::Packet& packet = **received;
                if (auto* p = record_of<v2::Packet::MeshUnicast>(packet)) {
                    // Replies to other searches are passed over: the origin of a reply is the node
                    // that was looked for.
                    if (std::get<v2::RouteReply>(p->message).origin == destination) {
                        // The neighbour that delivered the reply becomes the next hop towards the
                        // destination, which may lie further away.
                        routes[destination] = p->prev;
                        return {};
                    }
                } else if (auto* p = record_of<v2::Packet::MeshBroadcast>(packet)) {
                    auto* error = std::get_if<v2::RouteError>(&p->message);
                    // A report that this very node can't be reached ends the search at once,
                    // without using up the remaining passes.
                    if (error && error->target == destination) {
                        routes.erase(destination);
                        return std::unexpected(Error::no_route(destination));
                    }
                }
            }
        } while (!stopped() && clock_->now() - start <= ROUTE_PASS_WAIT);
    }
    // Reached after the last silent pass and also after a stop, so an interrupted search reports a
    // missing route too.
    return std::unexpected(Error::no_route(destination));
}

VornResult<> Vorn::ucast_rpc(const Address& destination, Args args) {
    // A known route is used without asking again, until a route error removes it. On success
    // discover_route has stored the entry, so at() below can't throw.
    if (!routes.contains(destination)) TRY(discover_route(destination));
    v2::RpcUnicastPacket packet{};
    packet.pid = v2::PacketType::RpcUnicast;
    packet.next = routes.at(destination);
    packet.prev = address;
    packet.seq = seq.next();
    packet.dest = destination;
    packet.origin = address;
    // Moved into the packet, so a caller that may retry has to pass a copy, as call_ucast_rpc
    // does.
    packet.args = std::move(args);
    return tx(v2::Packet(std::move(packet)));
}

// ---- calls ----

VornResult<std::optional<Args>> Vorn::call_ucast_rpc(const Address& destination, Args args,
                                                     std::optional<DataType> expected, bool check_code, uint8_t code,
                                                     std::optional<uint8_t> attempts,
                                                     std::optional<uint64_t> timeout_ms) {
    // A count of 0 sends nothing and gives the empty result straight away.
    uint8_t tries = attempts.value_or(network.default_cb_retries);
    // A time-out given by the caller is taken as milliseconds; just the network's default goes
    // through cb_timeout's split between seconds and milliseconds.
    auto timeout = timeout_ms ? saturating_ms(*timeout_ms) : cb_timeout(network.default_cb_timeout);
    // With no known answer name the call is wrapped so that the answer comes back under a fresh
    // tag: {getLq} is sent as {callback, tag, getLq}. With a name given, the arguments go out
    // unchanged.
    if (!expected) {
        expected = next_gensym();
        args.insert(args.begin(), {cfunc(CFUNC_CALLBACK), *expected});
    }
    // Held until the method returns, so it covers the retries and the traces of what is heard, not
    // just the sending.
    auto secret = guard_secret(args);

    // Once stopped, the attempt under way is the last, whatever the count.
    for (uint8_t attempt = 0; attempt < tries && !(attempt > 0 && stopped()); ++attempt) {
        auto start = clock_->now();
        // Passes a copy, as a later attempt needs the arguments again. The tag stays the same over
        // the attempts, so a late answer to an earlier one still counts. A failure to send ends
        // the call without a retry.
        TRY(ucast_rpc(destination, args));
        do {
            auto heard = rx_rpc();
            // A failed read is treated like silence: listening goes on until the time is up.
            if (heard && *heard) {
                Rpc& rpc = **heard;
                LOG_TRACE(TARGET, "RX RPC: {}, {}, {}", debug_address(rpc.origin), debug_args(rpc.args),
                          debug());
                if (matches(rpc, destination, *expected, check_code, code))
                    return std::optional<Args>(std::move(rpc.args));
            }
        } while (!stopped() && clock_->now() - start <= timeout);
    }
    // Silence isn't an error here; the empty value leaves it to the caller to decide, as
    // call_vmstat_ucast does with no_response.
    return std::optional<Args>{};
}

VornResult<std::optional<Rpc>> Vorn::call_rpc_dwim(std::string_view target, Args args,
                                                   std::optional<DataType> expected, bool check_code, uint8_t code) {
    // Stays empty for the bridge, which later picks the kind of packet and lets matches() accept
    // any origin.
    std::optional<Address> node;
    if (!is_bridge(target)) {
        auto parsed = v2::vorn_address_from_hex(target);
        if (!parsed) return std::unexpected(Error::vorn2proto(std::move(parsed).error()));
        node = *parsed;
    }
    if (!expected) {
        expected = next_gensym();
        // The wrapper holds this node's address, the group, ttl and delay for the way back, and
        // the tag to answer under. The call proper starts at index 6, which touches_encryption_key
        // counts on.
        Args wrapped{cfunc(CFUNC_DM_CALLOUT),
                     DataType::Str{{address.begin(), address.end()}},
                     integer(network.default_group),
                     integer(network.default_ttl),
                     integer(network.default_delay),
                     *expected};
        // The strings and other values are moved out of args, which is then replaced by the
        // wrapped list.
        wrapped.insert(wrapped.end(), std::make_move_iterator(args.begin()), std::make_move_iterator(args.end()));
        args = std::move(wrapped);
    }
    // Must come before the log line below, or that would print a key in plain text.
    auto secret = guard_secret(args);
    LOG_DEBUG(TARGET, "CALL_ARGS: {}", debug_args(args));

    auto timeout = std::chrono::seconds(network.default_cb_timeout);
    for (uint8_t attempt = 0; attempt < network.default_cb_retries && !(attempt > 0 && stopped());
         ++attempt) {
        auto start = clock_->now();
        if (node) {
            // The target list is DM_FIRST_TARGET followed by the node, six bytes in all. args is
            // passed by copy, because the next attempt sends it again under a new sequence number.
            TRY(tx(v2::Packet(directed_multicast(network.default_group, network.default_ttl,
                                                  network.default_delay, {DM_FIRST_TARGET, *node}, args))));
        } else {
            // The bridge's address isn't known, so the call goes out as a multicast with a ttl of
            // 1. The origin of the answer then tells the address, which resolve_target_addr makes
            // use of.
            v2::RpcMulticastPacket packet{};
            packet.pid = v2::PacketType::RpcMulticast;
            packet.group = 1;
            packet.ttl = 1;
            packet.prev = address;
            packet.seq = seq.next();
            packet.origin = address;
            packet.args = args;
            TRY(tx(v2::Packet(std::move(packet))));
        }
        do {
            auto heard = rx_rpc();
            if (heard && *heard) {
                Rpc& rpc = **heard;
                LOG_TRACE(TARGET, "{}, {}, {}", debug_address(rpc.origin), debug_args(rpc.args), debug());
                // The whole Rpc is returned and not just its values, since for the bridge the
                // origin is news to the caller.
                if (matches(rpc, node, *expected, check_code, code)) return std::optional<Rpc>(std::move(rpc));
            }
        } while (!stopped() && clock_->now() - start <= timeout);
    }
    return std::optional<Rpc>{};
}

namespace {
Args vmstat_args(uint8_t code, std::span<const uint8_t> extra) {
    Args args{cfunc(CFUNC_VM_STAT), integer(code)};
    // Each extra byte becomes an integer value of its own: code 5 with the extra byte 7 gives
    // {vmStat, 5, 7}. For an NV parameter its id is therefore the third value, where
    // touches_encryption_key looks for it.
    for (uint8_t b : extra) args.push_back(integer(b));
    return args;
}

VornResult<VmStatResponse> to_vmstat(const Address& origin, const Args& values) {
    // The name and code were already compared by matches(), but it demands just two values, so the
    // count is tested here.
    if (values.size() != 3) {
        LOG_ERROR(TARGET, "Bad vmStat response: {}", debug_args(values));
        return std::unexpected(Error::invalid_vmstat());
    }
    const auto* word = values[1].get_if<DataType::Int>();
    if (!word) return std::unexpected(Error::no_response());
    // The word is split as in from_reply: high byte first, then the code that the call asked for.
    return VmStatResponse{origin, uint8_t(word->value >> 8), uint8_t(word->value & 0xFF), values[2]};
}
}  // namespace

VornResult<VmStatResponse> Vorn::call_vmstat(std::string_view target, uint8_t code, std::span<const uint8_t> extra) {
    Args args = vmstat_args(code, extra);
    // The call below guards itself, but that scope ends when it returns. This one stays open for
    // to_vmstat, which may log the answer's values.
    auto secret = guard_secret(args);
    // The answer's name is fixed, so no wrapper is added, and the code is compared as well:
    // otherwise the answer to a different vmStat call would match.
    auto answer = TRY(call_rpc_dwim(target, std::move(args), DataType::str("tellVmStat"), true, code));
    // Here silence does become an error, also when the wait was cut short by a stop.
    if (!answer) return std::unexpected(Error::no_response());
    return to_vmstat(answer->origin, answer->args);
}

VornResult<VmStatResponse> Vorn::call_vmstat_ucast(const Address& destination, uint8_t code,
                                                   std::span<const uint8_t> extra) {
    Args args = vmstat_args(code, extra);
    auto secret = guard_secret(args);
    auto answer = TRY(call_ucast_rpc(destination, std::move(args), DataType::str("tellVmStat"), true, code));
    if (!answer) return std::unexpected(Error::no_response());
    // The destination can stand for the origin, because matches() accepted answers from that
    // address alone.
    return to_vmstat(destination, *answer);
}

}  // namespace ostrel::vorn

// ---- set-up ----

namespace ostrel::vorn {

namespace {

constexpr Address FALLBACK_ADDRESS{0x00, 0x00, 0x10};
// The network option's value that means "the network named in the profile".
constexpr std::string_view PROFILE_NETWORK = "*profile*";

Address own_address(const vorn_profile::Profile& profile) {
    auto address = v2::vorn_address_from_hex(profile.address);
    // An address that doesn't parse is no error: the connection then takes the fallback 00 00 10
    // as its own.
    return address ? *address : FALLBACK_ADDRESS;
}

// The link to the bridge, opened by the profile's link kind.
struct OpenedLink {
    // Owned here until build_vorn moves it into the connection; on a failure before that it is
    // closed along with this record.
    std::unique_ptr<vorn2proto::serial::ReadWrite> link;
    std::string name;
    // True for a serial port and false for the proxy connection; it is handed to PacketSerialLink
    // as it is.
    bool expect_ack;
    std::optional<Address> own;  // read already, for the proxy login
};

Result<OpenedLink> open_serial(const vorn_profile::SerialLink& serial) {
    auto port = vorn2proto::serial::SerialPortLink::open(serial.device, serial.speed);
    if (!port) return std::unexpected(Error::serial(std::move(port).error()));
    return OpenedLink{std::move(*port), serial.device, true, std::nullopt};
}

Result<OpenedLink> open_tcp(const vorn_profile::TcpLink& tcp, const vorn_profile::Profile& profile,
                            vorn2proto::Clock& clock, vorn2proto::Stop* stop) {
    // The proxy login warns once when the profile asks for ssl, which is not supported.
    auto socket = vorn2proto::serial::TcpLink::connect(tcp.host, tcp.port, clock,
                                                       vorn2proto::serial::TcpLink::DEFAULT_TIMEOUT, stop);
    if (!socket) return std::unexpected(Error::io(std::move(socket).error()));
    // Read before the login, which needs it, and returned in own so that the connection uses the
    // same address.
    const Address own = own_address(profile);
    auto pending = TRY(proxy::handshake(**socket, tcp, own, clock, proxy::random_cnonce, stop));
    // What the handshake returned must travel with the socket: PrefetchedLink takes both and is
    // the link from here on.
    return OpenedLink{std::make_unique<proxy::PrefetchedLink>(std::move(*socket), std::move(pending)),
                      tcp.username, false, own};
}

Result<OpenedLink> open_link(const vorn_profile::Profile& profile, vorn2proto::Clock& clock,
                             vorn2proto::Stop* stop) {
    return std::visit(
        [&](const auto& link) -> Result<OpenedLink> {
            using L = std::decay_t<decltype(link)>;
            // The other branch takes whatever isn't a serial link, so a third kind of link would
            // need a test of its own.
            if constexpr (std::is_same_v<L, vorn_profile::SerialLink>) return open_serial(link);
            else
                return open_tcp(link, profile, clock, stop);
        },
        profile.link);
}

Result<std::optional<vorn2proto::aes_crypto::VornAesCrypto>> make_key(const vorn_profile::Network& network) {
    // A network without encryption is a success with an empty value, which makes tx send its
    // packets unenciphered.
    if (!network.encryption) return std::nullopt;
    // The profile holds the key in escaped form, so \x4F stands for one byte. It has to be
    // unescaped first, or the cipher would get the characters of the escape.
    auto key = vorn2proto::aes_crypto::VornAesCrypto::from_key(util::unescape_bytes(network.encryption_key));
    if (!key) return std::unexpected(ostrel::Error(std::move(key).error()));
    return std::optional(std::move(*key));
}

Result<Vorn> build_vorn(const cli::ArgMatches& args, vorn2proto::Clock& clock, vorn2proto::Stop* stop) {
    // The file, profile and network are read before the link is touched, so a wrong name is
    // reported without opening a port or connecting.
    auto db = TRY(vorn_profile::open_db(args.get_one("rc")));
    auto profile_name = TRY(util::arg_value(args, "profile"));
    auto profile = TRY(vorn_profile::read_profile(db, profile_name));
    auto network_name = TRY(util::arg_value(args, "network"));
    // Both choices are views of strings held in this function, so profile must not be moved from
    // before this point.
    auto network = TRY(vorn_profile::read_network(db, network_name == PROFILE_NETWORK
                                                          ? std::string_view(profile.network)
                                                          : network_name));
    // Kept as a result instead of returning at once with TRY, since a stop and the error record
    // below have to be dealt with first.
    auto opened = open_link(profile, clock, stop);
    // A set-up that the user stopped has not failed: there is nothing to report but that.
    if (!opened && stop && stop->requested()) return std::unexpected(ostrel::Error("Interrupted"));
    // The key is tried just when the link is open. Otherwise this is an empty success, so that the
    // link's error is the one returned below.
    auto key = opened ? make_key(network) : Result<std::optional<vorn2proto::aes_crypto::VornAesCrypto>>();
    if (!opened || !key) {
        // The link, if it was opened, is dropped (and closed) with `opened`.
        LOG_ERROR(TARGET, "Couldn't get Vorn instance with profile: {}, network: {}", profile.debug_pretty(),
                  network.debug_pretty());
        return std::unexpected(!opened ? std::move(opened).error() : std::move(key).error());
    }
    // Read after the link and the key, unless the proxy login needed it.
    const Address address = opened->own ? *opened->own : own_address(profile);
    // From here the connection owns the link, and opened is left with moved-from parts.
    vorn2proto::serial::PacketSerialLink conn(std::move(opened->link), std::move(opened->name), opened->expect_ack,
                                              clock);
    // The address was worked out beforehand because profile is moved away here.
    Vorn vorn(std::move(profile), std::move(network), address, std::move(conn), std::move(*key), clock);
    // So far the Stop served only the opening of the link; now the calls and the link's reads
    // follow it too. It is null for the overloads that take none.
    vorn.set_stop(stop);
    return vorn;
}

}  // namespace

Result<Vorn> get_vorn(const cli::ArgMatches& args) {
    // With no Stop given, the waits end by their time-outs alone.
    return build_vorn(args, vorn2proto::system_clock(), nullptr);
}

// The connection keeps a pointer to the clock, so the clock must outlive the returned object.
Result<Vorn> get_vorn(const cli::ArgMatches& args, vorn2proto::Clock& clock) {
    return build_vorn(args, clock, nullptr);
}

// The Stop is kept by pointer as well and must live as long as the connection uses it. A request
// during set-up that makes the link fail to open gives the "Interrupted" error.
Result<Vorn> get_vorn(const cli::ArgMatches& args, vorn2proto::Stop& stop) {
    return build_vorn(args, vorn2proto::system_clock(), &stop);
}

}  // namespace ostrel::vorn
