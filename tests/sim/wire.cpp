/*
 * Turns frames, argument blobs and packets into bytes and back, and renders values and packets as
 * text. FrameReader holds the only lasting state, a buffer that feed() fills and next() empties
 * event by event; the rest are functions that work from their arguments alone. Packets are built
 * as a routing header followed by a body that depends on the kind, and the RPC kinds put the
 * output of encode_blob() and a CRC in that body. Decoding follows the same field order with a
 * Cursor, after length tests that its unchecked reads rely on. Malformed input comes back as an
 * error text or a problem string.
 */
#include "sim/wire.h"

#include <algorithm>

#include <fmt/format.h>

namespace vornsim {

// Two lower-case digits per byte, high half first, so 0x2E becomes "2e" and an empty span gives an
// empty string.
std::string to_hex(std::span<const std::uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (auto b : bytes) {
        out.push_back(kDigits[b >> 4]);
        out.push_back(kDigits[b & 0xF]);
    }
    return out;
}

std::string address_hex(const Address& address) { return to_hex(address); }

// Accepts exactly six hex digits in either case, with no prefix or separators; everything else
// gives nullopt.
std::optional<Address> parse_address(std::string_view hex) {
    if (hex.size() != 6) {
        return std::nullopt;
    }
    Address out{};
    for (std::size_t i = 0; i < 6; ++i) {
        char c = hex[i];
        int v = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                       : -1;
        if (v < 0) {
            return std::nullopt;
        }
        // Two digits share one output byte: the first lands in the low half and the second shifts
        // it up. For "1B" the byte goes 0x00, 0x01, 0x1B.
        out[i / 2] = static_cast<std::uint8_t>(out[i / 2] << 4 | v);
    }
    return out;
}

// ---- frames ----

namespace {

// Adding 0x20 moves the three marker values 0xC0 to 0xC2 to 0xE0 to 0xE2, so 0xC1 is sent as C2
// E1. No start or end byte is then left inside a frame, which lets FrameReader find the edges by a
// plain search before it undoes any escape.
void push_escaped(Bytes& out, std::uint8_t b) {
    if (b == kFrameStart || b == kFrameEnd || b == kFrameEsc) {
        out.push_back(kFrameEsc);
        out.push_back(static_cast<std::uint8_t>(b + 0x20));
    } else {
        out.push_back(b);
    }
}

}  // namespace

// The checksum is taken over the unescaped sequence number and data, and is chosen so that all of
// them plus the checksum add up to 0 modulo 256. For seq 0x05 without data it is 0xFB, as 0x05 +
// 0xFB = 0x100.
Bytes encode_frame(std::uint8_t seq, std::span<const std::uint8_t> data) {
    Bytes out{kFrameStart};
    std::uint8_t sum = seq;
    push_escaped(out, seq);
    for (auto b : data) {
        sum = static_cast<std::uint8_t>(sum + b);
        push_escaped(out, b);
    }
    // The checksum can itself come out as a marker value, so it has to pass through the escaping
    // too.
    push_escaped(out, static_cast<std::uint8_t>(-sum));
    out.push_back(kFrameEnd);
    return out;
}

// Bytes only gather here; a chunk may end in the middle of a frame. Call next() until it returns
// nullopt to take out all that is complete.
void FrameReader::feed(std::span<const std::uint8_t> bytes) { buf_.insert(buf_.end(), bytes.begin(), bytes.end()); }

// Each call removes the bytes it reports from the front of buf_, and nullopt means that nothing
// can be decided before more bytes arrive. The checks run in order: noise, then a frame cut by a
// new start, then a missing end. After the noise step a non-empty buffer is sure to begin with a
// start byte.
std::optional<FrameEvent> FrameReader::next() {
    auto start = std::find(buf_.begin(), buf_.end(), kFrameStart);
    if (start != buf_.begin()) {
        // Noise before a frame is reported as one event of its own.
        FrameEvent noise{std::nullopt, Bytes(buf_.begin(), start), "bytes outside a frame"};
        // With no start byte in the buffer, start equals end() and the whole buffer goes out as
        // noise. Otherwise the start byte stays as the first byte for the next call.
        buf_.erase(buf_.begin(), start);
        return noise;
    }
    if (buf_.empty()) {
        return std::nullopt;
    }
    // A later start byte before the end byte abandons the earlier frame.
    auto end = std::find(buf_.begin() + 1, buf_.end(), kFrameEnd);
    // The search stops at the end byte, because a start byte after it belongs to the following
    // frame. Without an end byte it covers the whole buffer, so a cut frame is reported without
    // waiting for the new one to finish.
    auto restart = std::find(buf_.begin() + 1, end, kFrameStart);
    if (restart != end) {
        FrameEvent cut{std::nullopt, Bytes(buf_.begin(), restart), "frame cut short by a new start"};
        buf_.erase(buf_.begin(), restart);
        return cut;
    }
    // The unfinished frame stays in buf_, and the next call scans it again together with what
    // feed() has added.
    if (end == buf_.end()) {
        return std::nullopt;
    }
    FrameEvent event;
    event.raw.assign(buf_.begin(), end + 1);
    // The frame is dropped from the buffer before it is checked, so a bad one is reported once and
    // the next call moves on to what follows. raw has to be copied first, since erasing
    // invalidates the iterators.
    buf_.erase(buf_.begin(), end + 1);

    Bytes body;
    // Walks the bytes between the start and end markers, undoing the escapes. The body then holds
    // the sequence number, the data and the checksum.
    for (std::size_t i = 1; i + 1 < event.raw.size(); ++i) {
        std::uint8_t b = event.raw[i];
        if (b != kFrameEsc) {
            body.push_back(b);
            continue;
        }
        // An escape right before the end marker has no code byte of its own. The 0 put in its
        // place fails the range test below, so C0 C2 C1 is a bad escape and the end marker is
        // never taken as a code.
        std::uint8_t code = i + 2 < event.raw.size() ? event.raw[i + 1] : 0;
        if (code < 0xE0 || code > 0xE2) {
            event.problem = "bad escape";
            return event;
        }
        body.push_back(static_cast<std::uint8_t>(code - 0x20));
        // Skips the code byte, which has been used up together with its escape.
        ++i;
    }
    // A sequence number and a checksum are the least a frame can hold. The front() and end() - 1
    // used further down rely on this.
    if (body.size() < 2) {
        event.problem = "frame too short";
        return event;
    }
    std::uint8_t sum = 0;
    for (auto b : body) {
        sum = static_cast<std::uint8_t>(sum + b);
    }
    if (sum != 0) {
        event.problem = "bad checksum";
        return event;
    }
    // Leaves out the sequence number in front and the checksum at the back. A body of just those
    // two gives empty data, which is what Frame::is_ack() tests for.
    event.frame = Frame{body.front(), Bytes(body.begin() + 1, body.end() - 1)};
    return event;
}

// ---- values ----

bool Value::is_str(std::string_view text) const {
    return kind == Kind::Str && std::equal(bytes.begin(), bytes.end(), text.begin(), text.end());
}

std::string describe(const Value& value) {
    switch (value.kind) {
        case Value::Kind::None:
            return "None";
        case Value::Kind::Int:
            return fmt::format("Int({})", value.number);
        case Value::Kind::CFunc:
            return fmt::format("CFunc({})", value.number);
        case Value::Kind::Bool:
            return value.number ? "Bool(true)" : "Bool(false)";
        case Value::Kind::Str:
            // Text needs more than one expression, so it is handled after the switch.
            break;
    }
    // A single byte outside 0x20 to 0x7E switches the whole string to hex, which keeps control
    // bytes out of the output. An empty string counts as printable and shows as Str("").
    bool printable = std::all_of(value.bytes.begin(), value.bytes.end(), [](auto b) { return b >= 0x20 && b < 0x7F; });
    return printable ? fmt::format("Str(\"{}\")", std::string(value.bytes.begin(), value.bytes.end()))
                     : fmt::format("Str(0x{})", to_hex(value.bytes));
}

std::string describe(const std::vector<Value>& values) {
    std::string out = "[";
    for (std::size_t i = 0; i < values.size(); ++i) {
        out += (i ? ", " : "") + describe(values[i]);
    }
    return out + "]";
}

// Layout: a count byte, then three bytes per value (type code and a 16-bit field, high byte
// first), then the strings, each behind its length byte. The field holds the number itself or, for
// a string, the offset of its length byte. An empty list is refused because the count is stored
// minus one and so has no form for zero.
std::expected<Bytes, std::string> encode_blob(const std::vector<Value>& values) {
    if (values.empty() || values.size() > 255) {
        return std::unexpected(fmt::format("cannot encode {} values", values.size()));
    }
    Bytes types;
    Bytes strings;
    // Offsets count from the byte after the count byte, so the first string sits just behind the
    // type array. With five values that is 3 * 5 = 15, and a two-byte string there puts the next
    // one at 18.
    std::size_t offset = 3 * values.size();
    for (const auto& v : values) {
        std::uint16_t field = v.number;
        if (v.kind == Value::Kind::Str) {
            // The length has to fit one byte and the offset of the string's start has to fit the
            // 16-bit field.
            if (v.bytes.size() > 255 || offset > 0xFFFF) {
                return std::unexpected("string too long for the argument blob");
            }
            field = static_cast<std::uint16_t>(offset);
            strings.push_back(static_cast<std::uint8_t>(v.bytes.size()));
            strings.insert(strings.end(), v.bytes.begin(), v.bytes.end());
            offset += v.bytes.size() + 1;
        } else if (v.kind == Value::Kind::None) {
            // A None always goes out with a zero field, whatever number the value happens to hold.
            field = 0;
        }
        // The enumerator values of Value::Kind are the type codes on the wire, and decode_blob()
        // matches them as plain numbers. Change both together.
        types.push_back(static_cast<std::uint8_t>(v.kind));
        types.push_back(static_cast<std::uint8_t>(field >> 8));
        types.push_back(static_cast<std::uint8_t>(field));
    }
    Bytes out{static_cast<std::uint8_t>(values.size() - 1)};
    out.insert(out.end(), types.begin(), types.end());
    out.insert(out.end(), strings.begin(), strings.end());
    return out;
}

std::expected<std::vector<Value>, std::string> decode_blob(std::span<const std::uint8_t> blob) {
    if (blob.empty()) {
        return std::unexpected("empty argument blob");
    }
    // The stored count is one less than the number of values, so a byte of 0 means one value and
    // 0xFF means 256.
    std::size_t count = blob[0] + 1u;
    if (1 + 3 * count > blob.size()) {
        return std::unexpected("argument type array runs past the blob");
    }
    // Dropping the count byte makes the string offsets direct indexes into area, matching the base
    // that encode_blob() uses.
    auto area = blob.subspan(1);
    std::vector<Value> out;
    for (std::size_t i = 0; i < count; ++i) {
        std::uint8_t code = area[3 * i];
        std::uint16_t field = static_cast<std::uint16_t>(area[3 * i + 1] << 8 | area[3 * i + 2]);
        switch (code) {
            case 0:
                out.push_back(Value::none());
                break;
            case 1:
                out.push_back(Value::integer(field));
                break;
            case 4:
                out.push_back(Value::cfunc(field));
                break;
            case 5:
                out.push_back(Value::boolean(field != 0));
                break;
            case 2: {
                // The order of the two tests matters: the offset must lie inside area before the
                // length byte there can be read. The text must then end within area too. The sum
                // is computed in more than 16 bits, so a large offset cannot wrap around.
                if (field >= area.size() || field + 1u + area[field] > area.size()) {
                    return std::unexpected("string outside the argument blob");
                }
                auto s = area.subspan(field + 1u, area[field]);
                out.push_back(Value::str(Bytes(s.begin(), s.end())));
                break;
            }
            default:
                return std::unexpected(fmt::format("unknown type code {}", code));
        }
    }
    return out;
}

// Bitwise CRC that works from the lowest bit up, hence the right shifts and the byte going into
// the low half. It starts at 0 and has no final inversion, so empty input gives 0.
std::uint16_t crc16_arc(std::span<const std::uint8_t> bytes) {
    std::uint16_t crc = 0;
    for (auto b : bytes) {
        crc ^= b;
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001) : static_cast<std::uint16_t>(crc >> 1);
        }
    }
    return crc;
}

// ---- packets ----

namespace {

struct KindInfo {
    Kind kind;
    std::string_view name;
    // Counted from byte 0 of the packet, so the length and kind bytes are included.
    std::size_t clear_header;
};

// The sizes follow from the header fields that encode_packet() writes. For RpcMulticast they are
// length 1, kind 1, group 2, ttl 1, prev 3, seq 1 and origin 3, together 12. A change to a header
// layout has to be made here as well.
constexpr KindInfo kKinds[] = {
    {Kind::DataModeBroadcast, "DataModeBroadcast", 12},
    {Kind::DataModeUnicast, "DataModeUnicast", 15},
    {Kind::Nak, "Nak", 9},
    {Kind::RpcUnicast, "RpcUnicast", 15},
    {Kind::Ack, "Ack", 9},
    {Kind::MeshBroadcast, "MeshBroadcast", 9},
    {Kind::MeshUnicast, "MeshUnicast", 9},
    {Kind::RpcMulticast, "RpcMulticast", 12},
    {Kind::Traceroute, "Traceroute", 15},
    {Kind::RpcDirectedMulticast, "RpcDirectedMulticast", 12},
};

// Bit 7 is masked off, so a kind byte finds its entry whether or not the enciphered bit is set.
// Returns null for a number that is not in the table.
const KindInfo* find_kind(std::uint8_t kind_byte) {
    for (const auto& k : kKinds) {
        if (static_cast<std::uint8_t>(k.kind) == (kind_byte & 0x7F)) {
            return &k;
        }
    }
    return nullptr;
}

void put_address(Bytes& out, const Address& a) { out.insert(out.end(), a.begin(), a.end()); }
// Words travel high byte first, the order in which Cursor::word() reads them.
void put_word(Bytes& out, std::uint16_t w) {
    out.push_back(static_cast<std::uint8_t>(w >> 8));
    out.push_back(static_cast<std::uint8_t>(w));
}

// Reads fixed-position fields; every read is bounds-checked by the caller's
// length test first, so the reader only walks forward.
struct Cursor {
    std::span<const std::uint8_t> bytes;
    std::size_t at = 0;
    // Must not be called with at beyond the end, as the unsigned difference would wrap to a huge
    // count.
    std::size_t left() const { return bytes.size() - at; }
    std::uint8_t byte() { return bytes[at++]; }
    std::uint16_t word() {
        std::uint16_t w = static_cast<std::uint16_t>(bytes[at] << 8 | bytes[at + 1]);
        at += 2;
        return w;
    }
    Address address() {
        Address a{bytes[at], bytes[at + 1], bytes[at + 2]};
        at += 3;
        return a;
    }
};

// Writes 13 bytes: hop limit 1, then address 3, sequence 2 and distance 1 for the target, and the
// same 6 for the origin. read_route_fixed() has to keep the same order.
void put_route_fixed(Bytes& out, const RouteMessage& m) {
    out.push_back(m.hop_limit);
    put_address(out, m.target);
    put_word(out, m.target_seq);
    out.push_back(m.target_dist);
    put_address(out, m.origin);
    put_word(out, m.origin_seq);
    out.push_back(m.origin_dist);
}

// The caller makes sure that 13 bytes are left, since the reads here are not checked.
RouteMessage read_route_fixed(Cursor& c) {
    RouteMessage m;
    m.hop_limit = c.byte();
    m.target = c.address();
    m.target_seq = c.word();
    m.target_dist = c.byte();
    m.origin = c.address();
    m.origin_seq = c.word();
    m.origin_dist = c.byte();
    return m;
}

}  // namespace

std::string_view kind_name(Kind kind) {
    const auto* info = find_kind(static_cast<std::uint8_t>(kind));
    return info ? info->name : "Unknown";
}

// Takes the raw kind byte, so it can be asked about a packet that is still enciphered.
std::optional<std::size_t> clear_header_size(std::uint8_t kind_byte) {
    const auto* info = find_kind(kind_byte);
    if (!info) {
        return std::nullopt;
    }
    return info->clear_header;
}

// Writes the header, then the body, and fills in the length last. Fields of the record that the
// kind does not carry are ignored. Fails if the argument list cannot be encoded or the packet
// grows beyond 256 bytes.
std::expected<Bytes, std::string> encode_packet(const Packet& p) {
    // The 0 holds the place of the length byte, which is known only once the body is written.
    Bytes out{0, static_cast<std::uint8_t>(p.kind)};
    std::size_t body_start = 0;
    switch (p.kind) {
        case Kind::DataModeBroadcast:
        case Kind::RpcMulticast:
        case Kind::RpcDirectedMulticast:
        case Kind::MeshBroadcast:
            put_word(out, p.group);
            out.push_back(p.ttl);
            put_address(out, p.prev);
            out.push_back(p.seq);
            // MeshBroadcast has the same header as the other group kinds except for the origin,
            // which travels inside its route message instead.
            if (p.kind != Kind::MeshBroadcast) {
                put_address(out, p.origin);
            }
            break;
        case Kind::DataModeUnicast:
        case Kind::RpcUnicast:
        case Kind::Traceroute:
            put_address(out, p.next);
            put_address(out, p.prev);
            out.push_back(p.seq);
            put_address(out, p.dest);
            put_address(out, p.origin);
            break;
        case Kind::Nak:
        case Kind::Ack:
            put_address(out, p.dest);
            put_address(out, p.origin);
            out.push_back(p.seq);
            break;
        case Kind::MeshUnicast:
            put_address(out, p.next);
            put_address(out, p.prev);
            out.push_back(p.seq);
            break;
    }
    // Marks where the CRC of the RPC kinds starts to count; the routing header lies outside it.
    body_start = out.size();
    switch (p.kind) {
        case Kind::DataModeBroadcast:
        case Kind::DataModeUnicast:
        case Kind::Traceroute:
            out.insert(out.end(), p.payload.begin(), p.payload.end());
            break;
        case Kind::MeshBroadcast:
            out.push_back(p.msg_id);
            // A route error has a shorter fixed part, hop limit and target with its sequence,
            // followed by address and sequence pairs. Every other message id gets the full 13-byte
            // part followed by plain addresses.
            if (p.msg_id == kRouteErrorId) {
                out.push_back(p.route.hop_limit);
                put_address(out, p.route.target);
                put_word(out, p.route.target_seq);
                for (const auto& [a, w] : p.route.extra) {
                    put_address(out, a);
                    put_word(out, w);
                }
            } else {
                put_route_fixed(out, p.route);
                for (const auto& a : p.route.extra_addrs) {
                    put_address(out, a);
                }
            }
            break;
        case Kind::MeshUnicast:
            out.push_back(p.msg_id);
            put_route_fixed(out, p.route);
            break;
        case Kind::RpcDirectedMulticast:
            out.push_back(p.orig_ttl);
            out.push_back(p.delay);
            // The size is in bytes, not in addresses, so two targets give 6. More than 85 targets
            // would not fit this byte, but 86 addresses already take 258 bytes and the length
            // limit below refuses the packet.
            out.push_back(static_cast<std::uint8_t>(3 * p.targets.size()));
            for (const auto& a : p.targets) {
                put_address(out, a);
            }
            [[fallthrough]];
        case Kind::RpcUnicast:
        case Kind::RpcMulticast: {
            auto blob = encode_blob(p.args);
            if (!blob) {
                return std::unexpected(blob.error());
            }
            out.insert(out.end(), blob->begin(), blob->end());
            // For RpcDirectedMulticast the CRC covers the ttl, delay and target list as well as
            // the blob. It is computed in full before put_word() appends it.
            put_word(out, crc16_arc(std::span(out).subspan(body_start)));
            break;
        }
        case Kind::Nak:
        case Kind::Ack:
            break;
    }
    // The length byte stores the size minus one, so 256 is the largest packet it can describe.
    if (out.size() > 256) {
        return std::unexpected(fmt::format("packet of {} bytes is too long", out.size()));
    }
    out[0] = static_cast<std::uint8_t>(out.size() - 1);
    return out;
}

// Expects exactly one packet, with nothing after it. The length byte, the kind and a minimum size
// per kind are checked before the first Cursor read, since the Cursor itself checks nothing.
std::expected<Packet, std::string> decode_packet(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 2) {
        return std::unexpected("packet too short");
    }
    if (bytes[0] + 1u != bytes.size()) {
        return std::unexpected(fmt::format("length byte {} does not fit {} bytes", bytes[0], bytes.size()));
    }
    const auto* info = find_kind(bytes[1]);
    if (!info) {
        return std::unexpected(fmt::format("unknown packet kind {}", bytes[1]));
    }
    // Least total sizes that cover the fixed reads. MeshUnicast needs its 9-byte header, a message
    // id and the 13-byte route part, together 23. Parts of variable length are tested where they
    // are read.
    static constexpr std::pair<Kind, std::size_t> kMinimum[] = {
        {Kind::DataModeBroadcast, 12}, {Kind::DataModeUnicast, 15}, {Kind::Nak, 9},
        {Kind::RpcUnicast, 19},        {Kind::Ack, 9},              {Kind::MeshBroadcast, 10},
        {Kind::MeshUnicast, 23},       {Kind::RpcMulticast, 15},    {Kind::Traceroute, 15},
        {Kind::RpcDirectedMulticast, 18},
    };
    // The result is used without a test against the end, so each kind in kKinds needs a row in
    // kMinimum too.
    auto minimum = std::find_if(std::begin(kMinimum), std::end(kMinimum), [&](auto& m) { return m.first == info->kind; });
    if (bytes.size() < minimum->second) {
        return std::unexpected(fmt::format("{} of {} bytes is too short", info->name, bytes.size()));
    }
    Packet p;
    p.kind = info->kind;
    p.enciphered = (bytes[1] & kEncipheredBit) != 0;
    // Starts behind the length and kind bytes.
    Cursor c{bytes, 2};
    switch (p.kind) {
        case Kind::DataModeBroadcast:
        case Kind::RpcMulticast:
        case Kind::RpcDirectedMulticast:
        case Kind::MeshBroadcast:
            p.group = c.word();
            p.ttl = c.byte();
            p.prev = c.address();
            p.seq = c.byte();
            if (p.kind != Kind::MeshBroadcast) {
                p.origin = c.address();
            }
            break;
        case Kind::DataModeUnicast:
        case Kind::RpcUnicast:
        case Kind::Traceroute:
            p.next = c.address();
            p.prev = c.address();
            p.seq = c.byte();
            p.dest = c.address();
            p.origin = c.address();
            break;
        case Kind::Nak:
        case Kind::Ack:
            if (bytes.size() != 9) {
                return std::unexpected("Ack or Nak of other than 9 bytes");
            }
            p.dest = c.address();
            p.origin = c.address();
            p.seq = c.byte();
            // These kinds end with their header, so they return before the switch over bodies.
            return p;
        case Kind::MeshUnicast:
            p.next = c.address();
            p.prev = c.address();
            p.seq = c.byte();
            break;
    }
    switch (p.kind) {
        case Kind::Traceroute:
            return std::unexpected("Traceroute packets are not modelled");
        case Kind::DataModeBroadcast:
        case Kind::DataModeUnicast:
            p.payload.assign(bytes.begin() + static_cast<std::ptrdiff_t>(c.at), bytes.end());
            return p;
        case Kind::MeshUnicast:
            p.msg_id = c.byte();
            if (p.msg_id != kRouteReplyId || bytes.size() != 23) {
                return std::unexpected("MeshUnicast that is not a route reply");
            }
            p.route = read_route_fixed(c);
            return p;
        case Kind::MeshBroadcast:
            p.msg_id = c.byte();
            // Six bytes are the fixed part of a route error: hop limit 1, target 3 and sequence 2.
            if (p.msg_id == kRouteErrorId && c.left() >= 6) {
                p.route.hop_limit = c.byte();
                p.route.target = c.address();
                p.route.target_seq = c.word();
                while (c.left() >= 5) {
                    // The address is read in a statement of its own because the order in which
                    // function arguments are evaluated is not fixed, and the word must come after
                    // it.
                    Address a = c.address();
                    p.route.extra.emplace_back(a, c.word());
                }
                return p;
            }
            if (p.msg_id == kRouteRequestId && c.left() >= 13) {
                p.route = read_route_fixed(c);
                while (c.left() >= 3) {
                    p.route.extra_addrs.push_back(c.address());
                }
                return p;
            }
            return std::unexpected(fmt::format("MeshBroadcast with message {} of {} bytes", p.msg_id, bytes.size()));
        case Kind::RpcDirectedMulticast: {
            p.orig_ttl = c.byte();
            p.delay = c.byte();
            std::size_t size = c.byte();
            // The size must be a whole number of 3-byte addresses and fit what is left, which
            // covers the unchecked reads in the loop.
            if (size % 3 != 0 || size > c.left()) {
                return std::unexpected(fmt::format("bad target list size {}", size));
            }
            for (std::size_t i = 0; i < size / 3; ++i) {
                p.targets.push_back(c.address());
            }
            break;
        }
        // RpcUnicast and RpcMulticast carry nothing ahead of their blob.
        default:
            break;
    }
    // The RPC kinds: the blob and its CRC trailer fill the rest.
    if (c.left() < 2) {
        return std::unexpected("RPC packet without its CRC trailer");
    }
    // The test above keeps left() - 2 from wrapping around, as the count is unsigned.
    auto blob = bytes.subspan(c.at, c.left() - 2);
    auto args = decode_blob(blob);
    if (!args) {
        return std::unexpected(args.error());
    }
    p.args = std::move(*args);
    return p;
}

std::string describe(const Packet& p) {
    std::string out{kind_name(p.kind)};
    switch (p.kind) {
        case Kind::RpcUnicast:
            return out + fmt::format(" {}->{} via {} seq {} {}", address_hex(p.origin), address_hex(p.dest),
                                     address_hex(p.next), p.seq, describe(p.args));
        case Kind::RpcMulticast:
            return out + fmt::format(" from {} group {} ttl {} seq {} {}", address_hex(p.origin), p.group, p.ttl, p.seq,
                                     describe(p.args));
        case Kind::RpcDirectedMulticast: {
            std::string targets;
            for (const auto& t : p.targets) {
                // The comma goes in front of each address but the first, so none is left at the
                // end.
                targets += (targets.empty() ? "" : ",") + address_hex(t);
            }
            return out + fmt::format(" from {} group {} ttl {} seq {} to [{}] {}", address_hex(p.origin), p.group, p.ttl,
                                     p.seq, targets, describe(p.args));
        }
        case Kind::MeshBroadcast:
        case Kind::MeshUnicast:
            // A decoded route error carries no origin, so its origin shows as 000000.
            return out + fmt::format(" msg {:#x} target {} origin {} seq {}", p.msg_id, address_hex(p.route.target),
                                     address_hex(p.route.origin), p.seq);
        default:
            return out + fmt::format(" seq {}", p.seq);
    }
}

}  // namespace vornsim
