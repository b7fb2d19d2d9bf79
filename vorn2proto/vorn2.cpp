/*
 * Converts packets between wire bytes, typed records, debug text and JSON, and turns command-line
 * words into argument values and addresses. Packet::from_bytes checks the outer frame, deciphers
 * if the mark in byte 1 asks for it and hands the bytes to the record decoder for that kind;
 * to_bytes goes the other way through a Writer, with finish setting the length byte last. Failures
 * travel as Vorn2CodecError in CodecResult, passed up by TRY. Encoders and decoders repeat the
 * same byte offsets and must change together, and log::sensitive decides whether payloads and
 * arguments appear in debug text.
 */
#include "vorn2proto/vorn2.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

#include "vorn2proto/log.h"
#include "vorn2proto/try.h"

namespace vorn2proto::vorn2 {
namespace {

constexpr std::string_view TARGET = "vorn2proto::vorn2";

// ---------------------------------------------------------------------------
// Packet kinds

struct KindRow {
    PacketType type;
    std::string_view name;
};

// The names serve as debug text and as the pid value and outer key in JSON, and through
// packet_type_from_code the table decides which codes are known at all. A kind missing from it is
// refused as UnknownPacketType before decode_kind is reached, so a new kind needs a row here as
// well as a case there.
constexpr std::array<KindRow, 10> KINDS{{
    {PacketType::DataModeBroadcast, "DataModeBroadcast"},
    {PacketType::DataModeUnicast, "DataModeUnicast"},
    {PacketType::Nak, "Nak"},
    {PacketType::RpcUnicast, "RpcUnicast"},
    {PacketType::Ack, "Ack"},
    {PacketType::MeshBroadcast, "MeshBroadcast"},
    {PacketType::MeshUnicast, "MeshUnicast"},
    {PacketType::RpcMulticast, "RpcMulticast"},
    {PacketType::Traceroute, "Traceroute"},
    {PacketType::RpcDirectedMulticast, "RpcDirectedMulticast"},
}};

// ---------------------------------------------------------------------------
// Wire helpers

class Writer {
public:
    Writer() { out_.reserve(MAX_PACKET_LENGTH); }
    void byte(uint8_t b) { out_.push_back(b); }
    // High byte first, the order read_word expects: 0x1234 goes out as 12 34.
    void word(uint16_t w) {
        out_.push_back(static_cast<uint8_t>(w >> 8));
        out_.push_back(static_cast<uint8_t>(w & 0xff));
    }
    void address(const Address& a) { bytes(a); }
    void bytes(std::span<const uint8_t> b) { out_.insert(out_.end(), b.begin(), b.end()); }
    std::size_t size() const { return out_.size(); }
    // Hands out the buffer itself: finish patches byte 0 through it and then moves the buffer
    // away, so a Writer is spent once finish has returned a packet.
    std::vector<uint8_t>& data() { return out_; }

private:
    std::vector<uint8_t> out_;
};

uint16_t read_word(std::span<const uint8_t> d, std::size_t at) {
    // No bounds check here or in read_address: callers must have made sure that at + 1 (at + 2 for
    // an address) lies inside the span. The shifted byte is an int, hence the cast back to 16
    // bits.
    return static_cast<uint16_t>((d[at] << 8) | d[at + 1]);
}

Address read_address(std::span<const uint8_t> d, std::size_t at) { return {d[at], d[at + 1], d[at + 2]}; }

// Byte 0 and the 256-byte limit: byte 0 must describe the whole packet.
CodecResult<std::vector<uint8_t>> finish(Writer& w, std::optional<uint8_t> fixed_length = std::nullopt) {
    // Byte 0 counts the bytes after itself, which is why 256 is the largest size: 256 - 1 = 255
    // still fits in one byte. The size is checked before the cast, since a 257-byte packet would
    // otherwise wrap to 0. out[0] exists because the encoders write a placeholder there first.
    auto& out = w.data();
    if (out.size() > MAX_PACKET_LENGTH) return std::unexpected(Vorn2CodecError::PacketTooLong{out.size()});
    // Layouts of fixed size pass their length as a constant (8 for a 9-byte Nak or Ack, 22 for a
    // 23-byte route reply); the others take it from what was written.
    out[0] = fixed_length ? *fixed_length : static_cast<uint8_t>(out.size() - 1);
    return std::move(out);
}

// Length byte (filled by finish), kind, then group/ttl/prev/seq.
void write_broadcast_header(Writer& w, PacketType pid, uint16_t group, uint8_t ttl, const Address& prev,
                            uint8_t seq) {
    // These writes fix the offsets the decoders read: group at 2, ttl at 4, prev at 5, seq at 8,
    // so the kind's own fields start at byte 9.
    w.byte(0);
    w.byte(static_cast<uint8_t>(pid));
    w.word(group);
    w.byte(ttl);
    w.address(prev);
    w.byte(seq);
}

void write_unicast_header(Writer& w, PacketType pid, const Address& next, const Address& prev, uint8_t seq) {
    // Nine bytes like the broadcast header, with next at 2 in place of group and ttl; prev and seq
    // stay at 5 and 8 in both layouts.
    w.byte(0);
    w.byte(static_cast<uint8_t>(pid));
    w.address(next);
    w.address(prev);
    w.byte(seq);
}

// Appends the argument blob and the CRC of everything from `crc_from` on.
CodecResult<std::vector<uint8_t>> append_args_and_crc(Writer& w, std::span<const DataType> args,
                                                      std::size_t crc_from, bool log_payload) {
    const auto blob = TRY(encode_args(args));
    w.bytes(blob);
    // crc_from is where the covered range begins: 15 and 12 are the blob's first byte for unicast
    // and multicast, while for the directed multicast 12 also takes in orig_ttl, delay,
    // target_size and the targets. The CRC has to be computed before it is appended, or it would
    // cover itself.
    const uint16_t crc = crc16_arc(std::span(w.data()).subspan(crc_from));
    w.word(crc);
    if (log_payload) {
        // The CRC is computed from the payload, so it is redacted together with it: for a short
        // secret the checksum alone would narrow down the bytes.
        const bool secret = log::sensitive();
        LOG_DEBUG(TARGET, "Payload: \"{}\"", log::hex_unless_sensitive(blob));
        if (secret)
            LOG_DEBUG(TARGET, "CRC: {}", log::redacted);
        else
            LOG_DEBUG(TARGET, "CRC: {}, [{}, {}]", crc, crc >> 8, crc & 0xff);
    }
    return finish(w);
}

// The checks every record decoder makes before it reads its fields.
CodecResult<void> check_record(std::span<const uint8_t> d, PacketType kind) {
    // Size comes first because the later tests read d[0] and d[1]. Byte 0 must equal the size
    // minus one exactly, which is stricter than the first length test in Packet::from_bytes.
    const std::size_t n = d.size();
    if (n < 2) return std::unexpected(Vorn2CodecError::PacketTooShort{n});
    if (d[0] != n - 1) return std::unexpected(Vorn2CodecError::PacketLengthMismatch{d[0], n - 1});
    // The mark is masked off, so a packet whose type byte still carries it after deciphering is
    // accepted as its kind. The test also catches a deciphered type byte that differs from the
    // kind decode_kind chose by.
    if ((d[1] & ~ENCIPHERED_MARK) != static_cast<uint8_t>(kind))
        return std::unexpected(Vorn2CodecError::PacketTypeMismatch{kind, d[1]});
    // Nak and Ack have no enciphered form, so the mark on one of them is an error even though the
    // kind matches.
    const bool never_enciphered = kind == PacketType::Nak || kind == PacketType::Ack;
    if (never_enciphered && (d[1] & ENCIPHERED_MARK)) return std::unexpected(Vorn2CodecError::CryptoMismatch{});
    return {};
}

CodecResult<void> require_length(std::span<const uint8_t> d, PacketType kind, bool ok) {
    // Reporting reads d[0], so check_record has to have passed first. check_at_least and
    // check_exactly keep that order, and the direct calls in the decoders come after one of those
    // two.
    if (!ok) return std::unexpected(Vorn2CodecError::PacketLengthInvalidForType{d[0], kind});
    return {};
}

CodecResult<void> check_at_least(std::span<const uint8_t> d, PacketType kind, std::size_t min) {
    // min counts the whole packet, byte 0 included, and makes offsets 0 to min - 1 readable: with
    // 12 the decoder may read d[11].
    TRY(check_record(d, kind));
    return require_length(d, kind, d.size() >= min);
}

CodecResult<void> check_exactly(std::span<const uint8_t> d, PacketType kind, std::size_t len) {
    TRY(check_record(d, kind));
    return require_length(d, kind, d.size() == len);
}

// ---------------------------------------------------------------------------
// Debug texts

template <class T>
std::string join(const T& items, auto&& one) {
    std::string out = "[";
    bool first = true;
    for (const auto& item : items) {
        if (!first) out += ", ";
        first = false;
        out += one(item);
    }
    return out + "]";
}

std::string bytes_debug(std::span<const uint8_t> bytes) {
    // Decimal numbers, not characters: the address 4b 7c 80 reads [75, 124, 128].
    return join(bytes, [](uint8_t b) { return std::to_string(b); });
}

std::string addresses_debug(const std::vector<Address>& addrs) {
    return join(addrs, [](const Address& a) { return debug_text(a); });
}

// Payloads and argument lists may carry a secret; they are shown only while
// the exchange is not marked sensitive.
std::string payload_debug(std::span<const uint8_t> bytes) {
    return log::sensitive() ? std::string(log::redacted) : bytes_debug(bytes);
}

// Fields as "name: value" pairs inside braces.
std::string record(std::string_view name, std::initializer_list<std::pair<std::string_view, std::string>> fields) {
    // The shared shape of the debug texts, for example UnknownMessageId { msg_id: 9 }. Values
    // arrive already formatted, so nested records and lists go in as they are, and a list that was
    // redacted stays redacted.
    std::string out(name);
    out += " { ";
    bool first = true;
    for (const auto& [field, value] : fields) {
        if (!first) out += ", ";
        first = false;
        out += fmt::format("{}: {}", field, value);
    }
    return out + " }";
}

std::string num(unsigned v) { return std::to_string(v); }

}  // namespace

// ---------------------------------------------------------------------------
// Packet kinds

std::string_view packet_type_name(PacketType type) {
    for (const auto& row : KINDS)
        if (row.type == type) return row.name;
    return "Unknown";
}

std::optional<PacketType> packet_type_from_code(uint8_t code) {
    for (const auto& row : KINDS)
        if (static_cast<uint8_t>(row.type) == code) return row.type;
    return std::nullopt;
}

// ---------------------------------------------------------------------------
// Values

DataType DataType::str(std::string_view text) {
    return Str{std::vector<uint8_t>(text.begin(), text.end())};
}

std::expected<uint16_t, Vorn2CodecError> DataType::to_uint16() const {
    // Only Int converts. Bool and CFunc also travel as a 16-bit field in the blob, yet they are
    // refused here rather than read as numbers.
    if (const auto* i = get_if<Int>()) return i->value;
    return std::unexpected(
        Vorn2CodecError::BadDataTypeConversion{fmt::format("Could not convert {} to u16", debug())});
}

std::string DataType::debug() const {
    // Prints the value whatever log::sensitive says, so encode_args and the list form of
    // debug_text check that before calling it. Strings come out as byte numbers: Str([97, 98]) for
    // ab.
    struct Visitor {
        std::string operator()(const None&) const { return "None"; }
        std::string operator()(const Int& v) const { return fmt::format("Int({})", v.value); }
        std::string operator()(const Str& v) const { return fmt::format("Str({})", bytes_debug(v.bytes)); }
        std::string operator()(const CFunc& v) const { return fmt::format("CFunc({})", v.id); }
        std::string operator()(const Bool& v) const { return fmt::format("Bool({})", v.value); }
    };
    return std::visit(Visitor{}, value);
}

// ---------------------------------------------------------------------------
// Debug texts

std::string debug_text(PacketType type) { return std::string(packet_type_name(type)); }

std::string debug_text(const Address& address) { return bytes_debug(address); }

std::string debug_text(std::span<const DataType> args) {
    // One redaction replaces the whole list, so not even the number or kinds of arguments show.
    // The RPC packet texts get their args field through here.
    if (log::sensitive()) return std::string(log::redacted);
    return join(args, [](const DataType& v) { return v.debug(); });
}

std::string debug_text(const MeshBroadcastMessage& message) {
    struct Visitor {
        std::string operator()(const RouteRequest& m) const {
            return record("RouteRequest", {{"hop_limit", num(m.hop_limit)},
                                           {"target", debug_text(m.target)},
                                           {"target_seq", num(m.target_seq)},
                                           {"target_dist", num(m.target_dist)},
                                           {"origin", debug_text(m.origin)},
                                           {"origin_seq", num(m.origin_seq)},
                                           {"origin_dist", num(m.origin_dist)},
                                           {"extra_addrs", addresses_debug(m.extra_addrs)}});
        }
        std::string operator()(const RouteError& m) const {
            const auto extra = join(m.extra, [](const RouteErrorEntry& e) {
                return fmt::format("({}, {})", debug_text(e.address), e.seq);
            });
            return record("RouteError", {{"hop_limit", num(m.hop_limit)},
                                         {"target", debug_text(m.target)},
                                         {"target_seq", num(m.target_seq)},
                                         {"extra", extra}});
        }
    };
    return std::visit(Visitor{}, message);
}

std::string debug_text(const MeshUnicastMessage& message) {
    // from_bytes builds no other unicast message than RouteReply, so std::get is enough. A second
    // message type would need a visitor here, in to_bytes and in message_json.
    const auto& m = std::get<RouteReply>(message);
    return record("RouteReply", {{"hop_limit", num(m.hop_limit)},
                                 {"target", debug_text(m.target)},
                                 {"target_seq", num(m.target_seq)},
                                 {"target_dist", num(m.target_dist)},
                                 {"origin", debug_text(m.origin)},
                                 {"origin_seq", num(m.origin_seq)},
                                 {"origin_dist", num(m.origin_dist)}});
}

std::string debug_text(const DataModeBroadcastPacket& p) {
    return record("DataModeBroadcastPacket",
                  {{"length", num(p.length)}, {"pid", debug_text(p.pid)}, {"group", num(p.group)},
                   {"ttl", num(p.ttl)}, {"prev", debug_text(p.prev)}, {"seq", num(p.seq)},
                   {"origin", debug_text(p.origin)}, {"payload", payload_debug(p.payload)}});
}

std::string debug_text(const DataModeUnicastPacket& p) {
    return record("DataModeUnicastPacket",
                  {{"length", num(p.length)}, {"pid", debug_text(p.pid)}, {"next", debug_text(p.next)},
                   {"prev", debug_text(p.prev)}, {"seq", num(p.seq)}, {"dest", debug_text(p.dest)},
                   {"origin", debug_text(p.origin)}, {"payload", payload_debug(p.payload)}});
}

std::string debug_text(const NakPacket& p) {
    return record("NakPacket", {{"length", num(p.length)}, {"pid", debug_text(p.pid)},
                                {"dest", debug_text(p.dest)}, {"origin", debug_text(p.origin)},
                                {"seq", num(p.seq)}});
}

std::string debug_text(const RpcUnicastPacket& p) {
    return record("RpcUnicastPacket",
                  {{"length", num(p.length)}, {"pid", debug_text(p.pid)}, {"next", debug_text(p.next)},
                   {"prev", debug_text(p.prev)}, {"seq", num(p.seq)}, {"dest", debug_text(p.dest)},
                   {"origin", debug_text(p.origin)}, {"args", debug_text(p.args)}});
}

std::string debug_text(const AckPacket& p) {
    return record("AckPacket", {{"length", num(p.length)}, {"pid", debug_text(p.pid)},
                                {"dest", debug_text(p.dest)}, {"origin", debug_text(p.origin)},
                                {"seq", num(p.seq)}});
}

std::string debug_text(const MeshBroadcastPacket& p) {
    return record("MeshBroadcastPacket",
                  {{"length", num(p.length)}, {"pid", debug_text(p.pid)}, {"group", num(p.group)},
                   {"ttl", num(p.ttl)}, {"prev", debug_text(p.prev)}, {"seq", num(p.seq)},
                   {"msg_id", num(p.msg_id)}, {"message", debug_text(p.message)}});
}

std::string debug_text(const MeshUnicastPacket& p) {
    return record("MeshUnicastPacket",
                  {{"length", num(p.length)}, {"pid", debug_text(p.pid)}, {"next", debug_text(p.next)},
                   {"prev", debug_text(p.prev)}, {"seq", num(p.seq)}, {"msg_id", num(p.msg_id)},
                   {"message", debug_text(p.message)}});
}

std::string debug_text(const RpcMulticastPacket& p) {
    return record("RpcMulticastPacket",
                  {{"length", num(p.length)}, {"pid", debug_text(p.pid)}, {"group", num(p.group)},
                   {"ttl", num(p.ttl)}, {"prev", debug_text(p.prev)}, {"seq", num(p.seq)},
                   {"origin", debug_text(p.origin)}, {"args", debug_text(p.args)}});
}

std::string debug_text(const RpcDirectedMulticastPacket& p) {
    return record("RpcDirectedMulticastPacket",
                  {{"length", num(p.length)}, {"pid", debug_text(p.pid)}, {"group", num(p.group)},
                   {"ttl", num(p.ttl)}, {"prev", debug_text(p.prev)}, {"seq", num(p.seq)},
                   {"origin", debug_text(p.origin)}, {"orig_ttl", num(p.orig_ttl)}, {"delay", num(p.delay)},
                   {"target_size", num(p.target_size)}, {"targets", addresses_debug(p.targets)},
                   {"args", debug_text(p.args)}});
}

// ---------------------------------------------------------------------------
// Errors

std::string Vorn2CodecError::message() const {
    using E = Vorn2CodecError;
    // std::visit needs an overload for each alternative of kind, so a new error does not compile
    // until it has a text both here and in debug().
    struct Visitor {
        std::string operator()(const E::RpcArgsMismatch& e) const {
            return fmt::format("count of args {} did not match type array size {}", e.count, e.size);
        }
        std::string operator()(const E::RpcArgsBadOffset& e) const {
            return fmt::format("offset outside RPC arg blob (offset {}, length {})", e.offset, e.length);
        }
        std::string operator()(const E::RpcArgsBadLength& e) const {
            return fmt::format("length outside RPC arg blob (size {} at offset {}, length {})", e.size, e.offset,
                               e.length);
        }
        std::string operator()(const E::RpcArgsUnknownTypeCode& e) const {
            return fmt::format("Unrecognized type code {}", e.code);
        }
        std::string operator()(const E::PacketTooShort& e) const {
            return fmt::format("Packet too short, length {}", e.length);
        }
        std::string operator()(const E::PacketTypeError&) const { return "Could not find packet type"; }
        std::string operator()(const E::PacketTypeMismatch& e) const {
            return fmt::format("Packet type mismatch, expected {} vs actual {}", e.expected, e.pid);
        }
        std::string operator()(const E::PacketLengthMismatch& e) const {
            return fmt::format("Packet length mismatch, declared length {} vs. actual length {}", e.length,
                               e.actual);
        }
        std::string operator()(const E::PacketLengthInvalidForType& e) const {
            return fmt::format("Packet length {} invalid for type {}", e.length, e.pid);
        }
        std::string operator()(const E::UnknownMessageId& e) const {
            return fmt::format("MeshBroadcast with unknown message id {}", e.msg_id);
        }
        std::string operator()(const E::UnsupportedPacketType& e) const {
            return fmt::format("Packet type {} not supported yet", e.pid);
        }
        std::string operator()(const E::UnknownPacketType& e) const {
            return fmt::format("Packet type {} unknown", e.pid);
        }
        std::string operator()(const E::EncodeTooManyArgs& e) const {
            return fmt::format("Too many args ({}) to encode", e.count);
        }
        std::string operator()(const E::ArgsTooShort& e) const { return fmt::format("Args too short {}", e.length); }
        std::string operator()(const E::SeqTooLong& e) const { return fmt::format("Sequence too long {}", e.length); }
        std::string operator()(const E::OffsetTooLarge& e) const {
            return fmt::format("Offset too large to encode in typecode {}", e.offset);
        }
        std::string operator()(const E::DmcastTargetsSizeInvalid& e) const {
            return fmt::format("Target addrs size is not a multiple of 3: {}", e.size);
        }
        std::string operator()(const E::BadAddress& e) const {
            return "Could not decode address from string: " + log::debug_quoted(e.address);
        }
        std::string operator()(const E::BadDataTypeConversion& e) const { return "DataType conversion: " + e.text; }
        std::string operator()(const E::CryptoMismatch&) const { return "Encryption Mismatch"; }
        // The message names the failure in general terms; what the cipher reported is kept in
        // source and comes out through causes() and debug().
        std::string operator()(const E::CryptoError&) const { return "Encryption Error"; }
        std::string operator()(const E::PacketTooLong& e) const {
            return fmt::format("Packet too long to encode, length {}", e.length);
        }
    };
    return std::visit(Visitor{}, kind);
}

std::vector<std::string> Vorn2CodecError::causes() const {
    const auto* crypto = get_if<CryptoError>();
    // Only a CryptoError has anything underneath. The list runs from the nearest cause to the
    // deepest: the message of source first, then whatever source lists itself.
    if (!crypto) return {};
    std::vector<std::string> out{crypto->source.message()};
    for (auto& c : crypto->source.causes()) out.push_back(std::move(c));
    return out;
}

std::string Vorn2CodecError::debug() const {
    using E = Vorn2CodecError;
    struct Visitor {
        std::string operator()(const E::RpcArgsMismatch& e) const {
            return record("RpcArgsMismatch", {{"count", num(e.count)}, {"size", num(e.size)}});
        }
        std::string operator()(const E::RpcArgsBadOffset& e) const {
            return record("RpcArgsBadOffset", {{"offset", num(e.offset)}, {"length", num(e.length)}});
        }
        std::string operator()(const E::RpcArgsBadLength& e) const {
            return record("RpcArgsBadLength",
                          {{"size", num(e.size)}, {"offset", num(e.offset)}, {"length", num(e.length)}});
        }
        std::string operator()(const E::RpcArgsUnknownTypeCode& e) const {
            return record("RpcArgsUnknownTypeCode", {{"code", num(e.code)}});
        }
        std::string operator()(const E::PacketTooShort& e) const {
            return record("PacketTooShort", {{"length", num(e.length)}});
        }
        std::string operator()(const E::PacketTypeError&) const { return "PacketTypeError"; }
        std::string operator()(const E::PacketTypeMismatch& e) const {
            return record("PacketTypeMismatch", {{"expected", debug_text(e.expected)}, {"pid", num(e.pid)}});
        }
        std::string operator()(const E::PacketLengthMismatch& e) const {
            return record("PacketLengthMismatch", {{"length", num(e.length)}, {"actual", num(e.actual)}});
        }
        std::string operator()(const E::PacketLengthInvalidForType& e) const {
            return record("PacketLengthInvalidForType", {{"length", num(e.length)}, {"pid", debug_text(e.pid)}});
        }
        std::string operator()(const E::UnknownMessageId& e) const {
            return record("UnknownMessageId", {{"msg_id", num(e.msg_id)}});
        }
        std::string operator()(const E::UnsupportedPacketType& e) const {
            return record("UnsupportedPacketType", {{"pid", debug_text(e.pid)}});
        }
        std::string operator()(const E::UnknownPacketType& e) const {
            return record("UnknownPacketType", {{"pid", num(e.pid)}});
        }
        std::string operator()(const E::EncodeTooManyArgs& e) const {
            return record("EncodeTooManyArgs", {{"count", num(e.count)}});
        }
        std::string operator()(const E::ArgsTooShort& e) const {
            return record("ArgsTooShort", {{"length", num(e.length)}});
        }
        std::string operator()(const E::SeqTooLong& e) const {
            return record("SeqTooLong", {{"length", num(e.length)}});
        }
        std::string operator()(const E::OffsetTooLarge& e) const {
            return record("OffsetTooLarge", {{"offset", num(e.offset)}});
        }
        std::string operator()(const E::DmcastTargetsSizeInvalid& e) const {
            return record("DmcastTargetsSizeInvalid", {{"size", num(e.size)}});
        }
        std::string operator()(const E::BadAddress& e) const {
            return record("BadAddress", {{"address", log::debug_quoted(e.address)}});
        }
        std::string operator()(const E::BadDataTypeConversion& e) const {
            return "BadDataTypeConversion(" + log::debug_quoted(e.text) + ")";
        }
        std::string operator()(const E::CryptoMismatch&) const { return "CryptoMismatch"; }
        std::string operator()(const E::CryptoError& e) const {
            return record("CryptoError", {{"source", e.source.debug()}});
        }
        std::string operator()(const E::PacketTooLong& e) const {
            return record("PacketTooLong", {{"length", num(e.length)}});
        }
    };
    return std::visit(Visitor{}, kind);
}

// ---------------------------------------------------------------------------
// CRC and argument blob

uint16_t crc16_arc(std::span<const uint8_t> bytes) {
    // Bitwise CRC-16/ARC: start at 0, shift right, and fold in 0xA001 when a one falls out. The
    // single byte 01 gives 0xC0C1, and an empty span gives 0.
    uint16_t crc = 0;
    for (uint8_t b : bytes) {
        crc ^= b;
        for (int i = 0; i < 8; ++i) crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : crc >> 1;
    }
    return crc;
}

namespace {

constexpr std::size_t MAX_ARGS = 255;
// One byte holds a string's length and two bytes hold its offset, which sets the limits 255 and
// 0xffff.
constexpr std::size_t MAX_STRING = 255;
constexpr std::size_t MAX_OFFSET = 0xffff;

// Values on the wire, shared by encode_args and decode_args. 3 is not among them, so decode_args
// answers it with RpcArgsUnknownTypeCode.
enum TypeCode : uint8_t { CODE_NONE = 0, CODE_INT = 1, CODE_STR = 2, CODE_CFUNC = 4, CODE_BOOL = 5 };

}  // namespace

CodecResult<std::vector<uint8_t>> encode_args(std::span<const DataType> args) {
    if (args.size() > MAX_ARGS) return std::unexpected(Vorn2CodecError::EncodeTooManyArgs{args.size()});
    // An empty list cannot be expressed: the first blob byte holds the count minus one, so 0 there
    // already means one argument.
    if (args.empty()) return std::unexpected(Vorn2CodecError::ArgsTooShort{0});

    std::vector<uint8_t> blob;
    // Two buffers grow side by side: blob takes three bytes per argument, and strings collects the
    // string bytes that follow the last entry. For Int 5 and Str ab the result is 01, then 01 00
    // 05, then 02 00 06, then 02 61 62.
    std::vector<uint8_t> strings;
    blob.reserve(1 + 3 * args.size());
    blob.push_back(static_cast<uint8_t>(args.size() - 1));
    // Where the next string will land, counted from blob byte 1 and so without the count byte. Two
    // arguments put the first string at 3 * 2 = 6.
    std::size_t offset = 3 * args.size();
    auto entry = [&](uint8_t code, uint16_t field) {
        blob.push_back(code);
        blob.push_back(static_cast<uint8_t>(field >> 8));
        blob.push_back(static_cast<uint8_t>(field & 0xff));
    };
    for (const auto& arg : args) {
        if (log::sensitive())
            LOG_TRACE(TARGET, "Encoding argument {}", log::redacted);
        else
            LOG_TRACE(TARGET, "Encoding argument {}", arg.debug());
        if (const auto* s = arg.get_if<DataType::Str>()) {
            // Reachable within the argument limit: 255 strings of 255 bytes would put the last one
            // at 765 + 254 * 256 = 65789, past what the 16-bit field holds.
            if (offset > MAX_OFFSET) return std::unexpected(Vorn2CodecError::OffsetTooLarge{offset});
            if (s->bytes.size() > MAX_STRING) return std::unexpected(Vorn2CodecError::SeqTooLong{s->bytes.size()});
            entry(CODE_STR, static_cast<uint16_t>(offset));
            strings.push_back(static_cast<uint8_t>(s->bytes.size()));
            strings.insert(strings.end(), s->bytes.begin(), s->bytes.end());
            // The extra one is the length byte in front of the string; an empty string still takes
            // that byte.
            offset += s->bytes.size() + 1;
        } else if (const auto* i = arg.get_if<DataType::Int>()) {
            entry(CODE_INT, i->value);
        } else if (const auto* f = arg.get_if<DataType::CFunc>()) {
            entry(CODE_CFUNC, f->id);
        } else if (const auto* b = arg.get_if<DataType::Bool>()) {
            entry(CODE_BOOL, b->value ? 1 : 0);
        } else {
            // None has no value, but its field is written all the same so that entry i stays at a
            // fixed place, 3 * i.
            entry(CODE_NONE, 0);
        }
    }
    blob.insert(blob.end(), strings.begin(), strings.end());
    return blob;
}

CodecResult<std::vector<DataType>> decode_args(std::span<const uint8_t> blob) {
    const std::size_t total = blob.size();
    if (total == 0) return std::unexpected(Vorn2CodecError::ArgsTooShort{0});
    // A first byte of 1 means two entries, which need 3 * 2 + 1 = 7 bytes in all. The test that
    // follows keeps the entry reads in the loop inside area; the bytes past the entries are where
    // strings live.
    const std::size_t count = std::size_t{blob[0]} + 1;
    if (3 * count + 1 > total) return std::unexpected(Vorn2CodecError::RpcArgsMismatch{count, total});

    // Offsets count from blob byte 1.
    const auto area = blob.subspan(1);
    const std::size_t a = area.size();
    std::vector<DataType> out;
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        LOG_TRACE(TARGET, "Decoding argument {}", i);
        const uint8_t code = area[3 * i];
        const uint16_t value = read_word(area, 3 * i + 1);
        switch (code) {
            case CODE_NONE: out.emplace_back(DataType::None{}); break;
            case CODE_INT: out.emplace_back(DataType::Int{value}); break;
            case CODE_CFUNC: out.emplace_back(DataType::CFunc{value}); break;
            // Any nonzero field counts as true, though encode_args writes 1.
            case CODE_BOOL: out.emplace_back(DataType::Bool{value != 0}); break;
            case CODE_STR: {
                // The order of the two tests matters: the offset must point at a length byte
                // before that byte is read, and then the length byte plus the string must end
                // inside area. With a = 9, offset 6 and size 2 pass, as 6 + 2 + 1 = 9; size 3 is
                // refused.
                if (value >= a) return std::unexpected(Vorn2CodecError::RpcArgsBadOffset{value, a});
                const std::size_t size = area[value];
                if (value + size + 1 > a)
                    return std::unexpected(Vorn2CodecError::RpcArgsBadLength{size, value, a});
                const auto s = area.subspan(value + 1, size);
                out.emplace_back(DataType::Str{{s.begin(), s.end()}});
                break;
            }
            default: return std::unexpected(Vorn2CodecError::RpcArgsUnknownTypeCode{code});
        }
    }
    return out;
}

// ---------------------------------------------------------------------------
// Record encoders

CodecResult<std::vector<uint8_t>> DataModeBroadcastPacket::to_bytes() const {
    // origin fills bytes 9 to 11 and the payload starts at 12, as from_bytes expects. A payload of
    // four bytes makes 16 in all and a length byte of 15; more than 244 payload bytes is refused
    // by finish.
    Writer w;
    write_broadcast_header(w, pid, group, ttl, prev, seq);
    w.address(origin);
    w.bytes(payload);
    return finish(w);
}

CodecResult<std::vector<uint8_t>> DataModeUnicastPacket::to_bytes() const {
    Writer w;
    write_unicast_header(w, pid, next, prev, seq);
    w.address(dest);
    w.address(origin);
    w.bytes(payload);
    return finish(w);
}

namespace {
CodecResult<std::vector<uint8_t>> encode_ack(PacketType pid, const Address& dest, const Address& origin,
                                             uint8_t seq) {
    // Nak and Ack share one layout and differ in the pid alone. It has no next or prev, so neither
    // header helper fits: dest goes at 2, origin at 5 and seq at 8, nine bytes in all.
    Writer w;
    w.byte(0);
    w.byte(static_cast<uint8_t>(pid));
    w.address(dest);
    w.address(origin);
    w.byte(seq);
    return finish(w, 8);
}
}  // namespace

CodecResult<std::vector<uint8_t>> NakPacket::to_bytes() const { return encode_ack(pid, dest, origin, seq); }
CodecResult<std::vector<uint8_t>> AckPacket::to_bytes() const { return encode_ack(pid, dest, origin, seq); }

CodecResult<std::vector<uint8_t>> RpcUnicastPacket::to_bytes() const {
    Writer w;
    write_unicast_header(w, pid, next, prev, seq);
    w.address(dest);
    w.address(origin);
    // 15 is the number of bytes written by now, so the CRC starts with the blob. A field added
    // above would move that number here and in from_bytes.
    return append_args_and_crc(w, args, 15, false);
}

CodecResult<std::vector<uint8_t>> MeshBroadcastPacket::to_bytes() const {
    Writer w;
    write_broadcast_header(w, pid, group, ttl, prev, seq);
    // msg_id and message are separate fields and both go out as they stand. They must agree, since
    // the decoder picks the message layout from msg_id.
    w.byte(msg_id);
    struct Visitor {
        Writer& w;
        void operator()(const RouteRequest& m) const {
            w.byte(m.hop_limit);
            w.address(m.target);
            w.word(m.target_seq);
            w.byte(m.target_dist);
            w.address(m.origin);
            w.word(m.origin_seq);
            w.byte(m.origin_dist);
            // No count is written for the trailing addresses; the decoder finds them from the
            // packet length. The fixed part ends at byte 22, so they begin at 23.
            for (const auto& a : m.extra_addrs) w.address(a);
        }
        void operator()(const RouteError& m) const {
            w.byte(m.hop_limit);
            w.address(m.target);
            w.word(m.target_seq);
            // Entries of five bytes, address then sequence number, run from byte 16 to the end
            // without a count.
            for (const auto& e : m.extra) {
                w.address(e.address);
                w.word(e.seq);
            }
        }
    };
    std::visit(Visitor{w}, message);
    return finish(w);
}

CodecResult<std::vector<uint8_t>> MeshUnicastPacket::to_bytes() const {
    Writer w;
    write_unicast_header(w, pid, next, prev, seq);
    w.byte(msg_id);
    const auto& m = std::get<RouteReply>(message);
    // The same thirteen bytes that follow msg_id in a RouteRequest, in the order read_route_fields
    // reads them. With the nine header bytes and msg_id they make the 23 bytes behind the constant
    // 22.
    w.byte(m.hop_limit);
    w.address(m.target);
    w.word(m.target_seq);
    w.byte(m.target_dist);
    w.address(m.origin);
    w.word(m.origin_seq);
    w.byte(m.origin_dist);
    return finish(w, 22);
}

CodecResult<std::vector<uint8_t>> RpcMulticastPacket::to_bytes() const {
    Writer w;
    write_broadcast_header(w, pid, group, ttl, prev, seq);
    w.address(origin);
    // The one encoder that lets payload and CRC go to the debug log.
    return append_args_and_crc(w, args, 12, true);
}

CodecResult<std::vector<uint8_t>> RpcDirectedMulticastPacket::to_bytes() const {
    Writer w;
    write_broadcast_header(w, pid, group, ttl, prev, seq);
    w.address(origin);
    w.byte(orig_ttl);
    w.byte(delay);
    // target_size is written from its own field, not counted from targets. It must equal three
    // times the number of targets, or the decoder looks for the blob in the wrong place.
    w.byte(target_size);
    for (const auto& t : targets) w.address(t);
    return append_args_and_crc(w, args, 12, false);
}

// ---------------------------------------------------------------------------
// Record decoders

CodecResult<DataModeBroadcastPacket> DataModeBroadcastPacket::from_bytes(std::span<const uint8_t> d) {
    // TRY on a check returns its error from here and otherwise yields nothing, so past this line
    // d[0] to d[11] can be read. Exactly 12 bytes is a packet with an empty payload.
    TRY(check_at_least(d, KIND, 12));
    const auto payload = d.subspan(12);
    // pid is set to KIND rather than d[1], which drops the enciphered mark from the record. The
    // payload is copied, so the record can outlive the buffer it came from.
    return DataModeBroadcastPacket{d[0],          KIND, read_word(d, 2), d[4], read_address(d, 5), d[8],
                                   read_address(d, 9), {payload.begin(), payload.end()}};
}

CodecResult<DataModeUnicastPacket> DataModeUnicastPacket::from_bytes(std::span<const uint8_t> d) {
    TRY(check_at_least(d, KIND, 15));
    const auto payload = d.subspan(15);
    return DataModeUnicastPacket{d[0],
                                 KIND,
                                 read_address(d, 2),
                                 read_address(d, 5),
                                 d[8],
                                 read_address(d, 9),
                                 read_address(d, 12),
                                 {payload.begin(), payload.end()}};
}

CodecResult<NakPacket> NakPacket::from_bytes(std::span<const uint8_t> d) {
    TRY(check_exactly(d, KIND, 9));
    return NakPacket{d[0], KIND, read_address(d, 2), read_address(d, 5), d[8]};
}

CodecResult<AckPacket> AckPacket::from_bytes(std::span<const uint8_t> d) {
    TRY(check_exactly(d, KIND, 9));
    return AckPacket{d[0], KIND, read_address(d, 2), read_address(d, 5), d[8]};
}

CodecResult<RpcUnicastPacket> RpcUnicastPacket::from_bytes(std::span<const uint8_t> d) {
    // 19 is the 15 bytes before the blob plus the smallest blob, a count byte and one three-byte
    // entry.
    TRY(check_at_least(d, KIND, 19));
    auto args = TRY(decode_args(d.subspan(15)));
    return RpcUnicastPacket{d[0],
                            KIND,
                            read_address(d, 2),
                            read_address(d, 5),
                            d[8],
                            read_address(d, 9),
                            read_address(d, 12),
                            std::move(args)};
}

namespace {

// The seven fixed fields that RouteRequest and RouteReply share, from byte 10.
template <class M>
void read_route_fields(std::span<const uint8_t> d, M& m) {
    // Reads as far as byte 22, so the caller must have established 23 bytes first:
    // read_broadcast_message does it with require_length, MeshUnicastPacket::from_bytes with
    // check_exactly.
    m.hop_limit = d[10];
    m.target = read_address(d, 11);
    m.target_seq = read_word(d, 14);
    m.target_dist = d[16];
    m.origin = read_address(d, 17);
    m.origin_seq = read_word(d, 20);
    m.origin_dist = d[22];
}

CodecResult<MeshBroadcastMessage> read_broadcast_message(std::span<const uint8_t> d) {
    // The caller has checked for ten bytes, enough to reach msg_id. The length each message type
    // needs is checked in its own branch, before its fields are read.
    const uint8_t msg_id = d[9];
    if (msg_id == MSG_ID_ROUTE_ERROR) {
        TRY(require_length(d, PacketType::MeshBroadcast, d.size() >= 16));
        RouteError m{d[10], read_address(d, 11), read_word(d, 14), {}};
        // Takes whole entries while five bytes remain: 26 bytes give entries at 16 and 21. A
        // shorter remainder is left unread.
        for (std::size_t at = 16; at + 5 <= d.size(); at += 5)
            m.extra.push_back({read_address(d, at), read_word(d, at + 3)});
        return m;
    }
    if (msg_id == MSG_ID_ROUTE_REQUEST) {
        TRY(require_length(d, PacketType::MeshBroadcast, d.size() >= 23));
        RouteRequest m;
        read_route_fields(d, m);
        // The same scheme in steps of three: 29 bytes give two addresses, at 23 and 26.
        for (std::size_t at = 23; at + 3 <= d.size(); at += 3) m.extra_addrs.push_back(read_address(d, at));
        return m;
    }
    return std::unexpected(Vorn2CodecError::UnknownMessageId{msg_id});
}

}  // namespace

CodecResult<MeshBroadcastPacket> MeshBroadcastPacket::from_bytes(std::span<const uint8_t> d) {
    TRY(check_at_least(d, KIND, 10));
    auto message = TRY(read_broadcast_message(d));
    return MeshBroadcastPacket{d[0], KIND, read_word(d, 2), d[4], read_address(d, 5), d[8], d[9], std::move(message)};
}

CodecResult<MeshUnicastPacket> MeshUnicastPacket::from_bytes(std::span<const uint8_t> d) {
    TRY(check_exactly(d, KIND, 23));
    // The length check above makes d[9] readable. RouteReply is the one layout read for mesh
    // unicast, so another id is refused even when the length fits.
    if (d[9] != MSG_ID_ROUTE_REPLY) return std::unexpected(Vorn2CodecError::UnknownMessageId{d[9]});
    RouteReply m;
    read_route_fields(d, m);
    return MeshUnicastPacket{d[0], KIND, read_address(d, 2), read_address(d, 5), d[8], d[9], m};
}

CodecResult<RpcMulticastPacket> RpcMulticastPacket::from_bytes(std::span<const uint8_t> d) {
    // Twelve bytes reach just past origin, so a packet that stops there passes this test and is
    // then refused by decode_args with ArgsTooShort.
    TRY(check_at_least(d, KIND, 12));
    auto args = TRY(decode_args(d.subspan(12)));
    return RpcMulticastPacket{d[0], KIND, read_word(d, 2), d[4], read_address(d, 5), d[8], read_address(d, 9),
                              std::move(args)};
}

CodecResult<RpcDirectedMulticastPacket> RpcDirectedMulticastPacket::from_bytes(std::span<const uint8_t> d) {
    TRY(check_at_least(d, KIND, 16));
    // target_size counts bytes, three per address. Both tests come before the loop: the remainder
    // test keeps the last address whole, and the length test keeps the loop inside the packet.
    // With target_size 6 the targets sit at 15 and 18 and the blob starts at 21.
    const std::size_t target_size = d[14];
    if (target_size % 3 != 0) return std::unexpected(Vorn2CodecError::DmcastTargetsSizeInvalid{target_size});
    TRY(require_length(d, KIND, 15 + target_size <= d.size()));
    std::vector<Address> targets;
    for (std::size_t at = 15; at < 15 + target_size; at += 3) targets.push_back(read_address(d, at));
    auto args = TRY(decode_args(d.subspan(15 + target_size)));
    RpcDirectedMulticastPacket p;
    p.length = d[0];
    p.group = read_word(d, 2);
    p.ttl = d[4];
    p.prev = read_address(d, 5);
    p.seq = d[8];
    p.origin = read_address(d, 9);
    p.orig_ttl = d[12];
    p.delay = d[13];
    p.target_size = d[14];
    p.targets = std::move(targets);
    p.args = std::move(args);
    return p;
}

static_assert(PacketCodec<DataModeBroadcastPacket> && PacketCodec<DataModeUnicastPacket> &&
              PacketCodec<NakPacket> && PacketCodec<RpcUnicastPacket> && PacketCodec<AckPacket> &&
              PacketCodec<MeshBroadcastPacket> && PacketCodec<MeshUnicastPacket> &&
              PacketCodec<RpcMulticastPacket> && PacketCodec<RpcDirectedMulticastPacket>);

// ---------------------------------------------------------------------------
// Packets

namespace {

template <class Variant>
CodecResult<Packet> decode_as(std::span<const uint8_t> d) {
    using Record = decltype(Variant::packet);
    // Record is the type of the variant's packet member, so naming the variant in decode_kind is
    // enough to select both the decoder and the wrapper for its result.
    auto r = TRY(Record::from_bytes(d));
    return Packet(Variant{std::move(r)});
}

CodecResult<Packet> decode_kind(PacketType kind, std::span<const uint8_t> d) {
    // There is no default case, so a compiler can warn when a new PacketType is left out.
    // Traceroute is a known kind without a decoder, which is why it ends in UnsupportedPacketType,
    // while an unlisted code has already failed as UnknownPacketType.
    switch (kind) {
        case PacketType::DataModeBroadcast: return decode_as<Packet::DataModeBroadcast>(d);
        case PacketType::DataModeUnicast: return decode_as<Packet::DataModeUnicast>(d);
        case PacketType::Nak: return decode_as<Packet::Nak>(d);
        case PacketType::RpcUnicast: return decode_as<Packet::RpcUnicast>(d);
        case PacketType::Ack: return decode_as<Packet::Ack>(d);
        case PacketType::MeshBroadcast: return decode_as<Packet::MeshBroadcast>(d);
        case PacketType::MeshUnicast: return decode_as<Packet::MeshUnicast>(d);
        case PacketType::RpcMulticast: return decode_as<Packet::RpcMulticast>(d);
        case PacketType::RpcDirectedMulticast: return decode_as<Packet::RpcDirectedMulticast>(d);
        case PacketType::Traceroute: break;
    }
    return std::unexpected(Vorn2CodecError::UnsupportedPacketType{PacketType::Traceroute});
}

}  // namespace

CodecResult<Packet> Packet::from_bytes(std::span<const uint8_t> data, const PacketDecipher* cipher) {
    LOG_TRACE(TARGET, "Decoding: \"{}\"", log::hex_unless_sensitive(data));
    const std::size_t n = data.size();
    if (n < 2) return std::unexpected(Vorn2CodecError::PacketTooShort{n});
    // Looser than the check further down: the data may be longer than byte 0 declares, since an
    // enciphered packet is measured again once deciphered. A plain packet meets that exact test
    // too, so extra bytes after it are refused there.
    if (data[0] > n - 1) return std::unexpected(Vorn2CodecError::PacketLengthMismatch{data[0], n - 1});
    // The kind comes from the outer type byte with the mark removed; check_record later requires
    // the deciphered type byte to agree with it.
    const auto kind = packet_type_from_code(data[1] & ~ENCIPHERED_MARK);
    if (!kind) return std::unexpected(Vorn2CodecError::UnknownPacketType{data[1]});

    // Declared outside the branch because packet is a view: after deciphering it points into this
    // vector, which must live until decode_kind has copied what it needs. Without the mark, packet
    // keeps pointing at data and cipher may be null.
    std::vector<uint8_t> deciphered;
    std::span<const uint8_t> packet = data;
    if (data[1] & ENCIPHERED_MARK) {
        if (!cipher) return std::unexpected(Vorn2CodecError::CryptoMismatch{});
        deciphered = TRY(cipher->decipher_packet(data));
        packet = deciphered;
    }
    LOG_TRACE(TARGET, "Decrypted: \"{}\"", log::hex_unless_sensitive(packet));
    if (packet.empty() || packet.size() - 1 != packet[0])
        return std::unexpected(
            Vorn2CodecError::PacketLengthMismatch{packet.empty() ? 0u : packet[0], packet.size() - 1});
    return decode_kind(*kind, packet);
}

CodecResult<std::vector<uint8_t>> Packet::to_bytes() const {
    return std::visit([](const auto& v) { return v.packet.to_bytes(); }, value);
}

PacketType Packet::kind() const {
    // Read from the record type's KIND constant, so the answer follows the variant held even if
    // the pid field was set to something else.
    return std::visit([](const auto& v) { return std::remove_cvref_t<decltype(v.packet)>::KIND; }, value);
}

std::string Packet::debug() const {
    return std::visit(
        [this](const auto& v) {
            return fmt::format("{} {{ packet: {} }}", packet_type_name(kind()), debug_text(v.packet));
        },
        value);
}

// ---------------------------------------------------------------------------
// JSON form

namespace {

using nlohmann::ordered_json;

ordered_json address_json(const Address& a) { return ordered_json::array({a[0], a[1], a[2]}); }

ordered_json addresses_json(const std::vector<Address>& addrs) {
    auto out = ordered_json::array();
    for (const auto& a : addrs) out.push_back(address_json(a));
    return out;
}

ordered_json bytes_json(std::span<const uint8_t> bytes) {
    auto out = ordered_json::array();
    // Numbers rather than a JSON string, because the library requires strings to be UTF-8 and
    // these bytes need not be.
    for (uint8_t b : bytes) out.push_back(b);
    return out;
}

ordered_json value_json(const DataType& v) {
    // Double braces around a name and a value make a one-key object: Int 5 becomes {"Int":5} and
    // the string ab becomes {"Str":[97,98]}. None has no value and is the bare string "None".
    struct Visitor {
        ordered_json operator()(const DataType::None&) const { return "None"; }
        ordered_json operator()(const DataType::Int& i) const { return {{"Int", i.value}}; }
        ordered_json operator()(const DataType::Str& s) const { return {{"Str", bytes_json(s.bytes)}}; }
        ordered_json operator()(const DataType::CFunc& f) const { return {{"CFunc", f.id}}; }
        ordered_json operator()(const DataType::Bool& b) const { return {{"Bool", b.value}}; }
    };
    return std::visit(Visitor{}, v.value);
}

ordered_json args_json(const std::vector<DataType>& args) {
    auto out = ordered_json::array();
    for (const auto& a : args) out.push_back(value_json(a));
    return out;
}

template <class M>
void put_route_fields(ordered_json& o, const M& m) {
    // ordered_json keeps insertion order, so the order of these statements is the order of the
    // keys in the output; the same holds for the put_fields overloads.
    o["hop_limit"] = m.hop_limit;
    o["target"] = address_json(m.target);
    o["target_seq"] = m.target_seq;
    o["target_dist"] = m.target_dist;
    o["origin"] = address_json(m.origin);
    o["origin_seq"] = m.origin_seq;
    o["origin_dist"] = m.origin_dist;
}

ordered_json message_json(const MeshBroadcastMessage& message) {
    struct Visitor {
        ordered_json operator()(const RouteRequest& m) const {
            ordered_json o = ordered_json::object();
            put_route_fields(o, m);
            o["extra_addrs"] = addresses_json(m.extra_addrs);
            return {{"RouteRequest", o}};
        }
        ordered_json operator()(const RouteError& m) const {
            ordered_json o = ordered_json::object();
            o["hop_limit"] = m.hop_limit;
            o["target"] = address_json(m.target);
            o["target_seq"] = m.target_seq;
            auto extra = ordered_json::array();
            // Pairs, not objects: [[75,124,128],7] for the address 4b 7c 80 with sequence number
            // 7.
            for (const auto& e : m.extra) extra.push_back(ordered_json::array({address_json(e.address), e.seq}));
            o["extra"] = std::move(extra);
            return {{"RouteError", o}};
        }
    };
    return std::visit(Visitor{}, message);
}

ordered_json message_json(const MeshUnicastMessage& message) {
    ordered_json o = ordered_json::object();
    put_route_fields(o, std::get<RouteReply>(message));
    return {{"RouteReply", o}};
}

// The fields after length and pid, in declared order.
void put_fields(ordered_json& o, const DataModeBroadcastPacket& p) {
    o["group"] = p.group;
    o["ttl"] = p.ttl;
    o["prev"] = address_json(p.prev);
    o["seq"] = p.seq;
    o["origin"] = address_json(p.origin);
    o["payload"] = bytes_json(p.payload);
}
void put_fields(ordered_json& o, const DataModeUnicastPacket& p) {
    o["next"] = address_json(p.next);
    o["prev"] = address_json(p.prev);
    o["seq"] = p.seq;
    o["dest"] = address_json(p.dest);
    o["origin"] = address_json(p.origin);
    o["payload"] = bytes_json(p.payload);
}
// One body for two records with equal fields. The constraint keeps a later record type that also
// has dest, origin and seq from matching here and losing its other fields without notice.
template <class P>
    requires std::same_as<P, NakPacket> || std::same_as<P, AckPacket>
void put_fields(ordered_json& o, const P& p) {
    o["dest"] = address_json(p.dest);
    o["origin"] = address_json(p.origin);
    o["seq"] = p.seq;
}
void put_fields(ordered_json& o, const RpcUnicastPacket& p) {
    o["next"] = address_json(p.next);
    o["prev"] = address_json(p.prev);
    o["seq"] = p.seq;
    o["dest"] = address_json(p.dest);
    o["origin"] = address_json(p.origin);
    o["args"] = args_json(p.args);
}
void put_fields(ordered_json& o, const MeshBroadcastPacket& p) {
    o["group"] = p.group;
    o["ttl"] = p.ttl;
    o["prev"] = address_json(p.prev);
    o["seq"] = p.seq;
    o["msg_id"] = p.msg_id;
    o["message"] = message_json(p.message);
}
void put_fields(ordered_json& o, const MeshUnicastPacket& p) {
    o["next"] = address_json(p.next);
    o["prev"] = address_json(p.prev);
    o["seq"] = p.seq;
    o["msg_id"] = p.msg_id;
    o["message"] = message_json(p.message);
}
void put_fields(ordered_json& o, const RpcMulticastPacket& p) {
    o["group"] = p.group;
    o["ttl"] = p.ttl;
    o["prev"] = address_json(p.prev);
    o["seq"] = p.seq;
    o["origin"] = address_json(p.origin);
    o["args"] = args_json(p.args);
}
void put_fields(ordered_json& o, const RpcDirectedMulticastPacket& p) {
    o["group"] = p.group;
    o["ttl"] = p.ttl;
    o["prev"] = address_json(p.prev);
    o["seq"] = p.seq;
    o["origin"] = address_json(p.origin);
    o["orig_ttl"] = p.orig_ttl;
    o["delay"] = p.delay;
    o["target_size"] = p.target_size;
    o["targets"] = addresses_json(p.targets);
    o["args"] = args_json(p.args);
}

}  // namespace

nlohmann::ordered_json Packet::serialize() const {
    return std::visit(
        [this](const auto& v) {
            // Builds three levels, kind name, packet and fields:
            // {"Ack":{"packet":{"length":8,"pid":"Ack", ...}}}. length and pid come from the
            // record's own fields, the outer key from kind(). Payloads and arguments are written
            // in full; log::sensitive plays no part here.
            ordered_json record = ordered_json::object();
            record["length"] = v.packet.length;
            record["pid"] = packet_type_name(v.packet.pid);
            put_fields(record, v.packet);
            ordered_json inner = ordered_json::object();
            inner["packet"] = std::move(record);
            ordered_json out = ordered_json::object();
            out[std::string(packet_type_name(kind()))] = std::move(inner);
            return out;
        },
        value);
}

// ---------------------------------------------------------------------------
// Command-line texts

namespace {

// The cast matters: isxdigit is undefined for negative values other than EOF, and a byte above
// 0x7f is negative where char is signed.
bool is_hex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool equals_ignoring_case(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

// One or more digits of the base whose value is at most `max`.
std::optional<uint32_t> parse_digits(std::string_view digits, int base, uint32_t max) {
    // max is tested after each digit, so value is at most max before the next multiplication. With
    // the limits passed here, 0xffff and 32768, the 32-bit value cannot overflow however long the
    // text is.
    if (digits.empty()) return std::nullopt;
    uint32_t value = 0;
    for (char c : digits) {
        const bool ok = base == 16 ? is_hex(c) : is_digit(c);
        if (!ok) return std::nullopt;
        const uint32_t d = is_digit(c) ? c - '0' : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
        value = value * base + d;
        if (value > max) return std::nullopt;
    }
    return value;
}

std::string_view strip_plus(std::string_view s) { return s.starts_with('+') ? s.substr(1) : s; }

std::optional<DataType> parse_keyword(std::string_view text) {
    if (equals_ignoring_case(text, "false")) return DataType::Bool{false};
    if (equals_ignoring_case(text, "true")) return DataType::Bool{true};
    if (equals_ignoring_case(text, "none") || equals_ignoring_case(text, "null")) return DataType::None{};
    return std::nullopt;
}

std::optional<DataType> parse_number(std::string_view text) {
    // A hexadecimal text that fails, such as 0x10000, falls through; the decimal attempt stops at
    // the x and the result is empty, so parse_for_vorn makes it a string. A plus is accepted after
    // the prefix: 0x+1f is 31.
    if (text.starts_with("0x") || text.starts_with("0X")) {
        if (auto v = parse_digits(strip_plus(text.substr(2)), 16, 0xffff))
            return DataType::Int{static_cast<uint16_t>(*v)};
    }
    if (auto v = parse_digits(strip_plus(text), 10, 0xffff)) {
        LOG_DEBUG(TARGET, "unsigned: {}", *v);
        return DataType::Int{static_cast<uint16_t>(*v)};
    }
    if (text.starts_with('-')) {
        // Goes down to -32768, kept as two's complement in the unsigned field: -1 becomes 65535
        // and -32768 becomes 0x8000.
        if (auto v = parse_digits(text.substr(1), 10, 32768)) {
            const int32_t signed_value = -static_cast<int32_t>(*v);
            LOG_DEBUG(TARGET, "signed: {}", signed_value);
            return DataType::Int{static_cast<uint16_t>(signed_value)};
        }
    }
    return std::nullopt;
}

std::string_view strip_quotes(std::string_view text) {
    // A size of two or more keeps a lone quote from being taken as both ends. One pair is removed,
    // so an inner pair survives.
    const bool paired = text.size() >= 2 && (text.front() == '"' || text.front() == '\'') &&
                        text.back() == text.front();
    return paired ? text.substr(1, text.size() - 2) : text;
}

uint8_t hex_value(char c) {
    return static_cast<uint8_t>(is_digit(c) ? c - '0' : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10);
}

std::vector<uint8_t> unescape(std::string_view s) {
    std::vector<uint8_t> out;
    out.reserve(s.size());
    auto put = [&](char c) { out.push_back(static_cast<uint8_t>(c)); };
    for (std::size_t i = 0; i < s.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept.
        if (s[i] != '\\' || i + 1 == s.size()) {
            put(s[i]);
            continue;
        }
        const char c = s[++i];
        switch (c) {
            case '0': out.push_back(0x00); break;
            case 'n': out.push_back(0x0a); break;
            case 'r': out.push_back(0x0d); break;
            case 't': out.push_back(0x09); break;
            case '\\': put('\\'); break;
            case 'x': {
                // i stands on the x, so two more characters must exist after it: \x41 gives the
                // one byte 0x41.
                if (i + 2 < s.size() && is_hex(s[i + 1]) && is_hex(s[i + 2])) {
                    out.push_back(static_cast<uint8_t>(hex_value(s[i + 1]) << 4 | hex_value(s[i + 2])));
                    i += 2;
                    break;
                }
                // A broken escape stays as typed, up to and including the
                // character that broke it.
                put('\\');
                put('x');
                // \x4g comes out as the four characters typed. The breaking character is consumed
                // even when it is a backslash, so it does not start an escape of its own.
                if (i + 1 < s.size() && is_hex(s[i + 1])) put(s[++i]);
                if (i + 1 < s.size()) put(s[++i]);
                break;
            }
            default:
                put('\\');
                put(c);
        }
    }
    return out;
}

}  // namespace

DataType parse_for_vorn(std::string_view text) {
    // The order decides the type: keyword, number, then string. Quotes are removed only in the
    // last step, so a quoted "true" or "12" misses the first two and becomes a string without its
    // quotes. The last step accepts whatever is left, and an empty text gives an empty string
    // value.
    if (auto v = parse_keyword(text)) return *v;
    if (auto v = parse_number(text)) return *v;
    return DataType::Str{unescape(strip_quotes(text))};
}

// ---------------------------------------------------------------------------
// Address texts

namespace {

// A byte as the character it is taken for, in single quotes.
std::string char_debug(uint8_t b) {
    if (b == '\'') return "'\\''";
    if (b == '"') return "'\"'";
    if (b < 0x80) {
        std::string q = log::debug_quoted(std::string(1, static_cast<char>(b)));
        // Cuts off the first and last character, the double quotes debug_quoted puts around its
        // text, and sets single quotes in their place.
        return "'" + q.substr(1, q.size() - 2) + "'";
    }
    // Bytes above ASCII are shown as the code point of the same value, which
    // is escaped when it is a control or format character.
    if (b < 0xa0 || b == 0xad) return fmt::format("'\\u{{{:x}}}'", b);
    std::string out = "'";
    // Two-byte UTF-8 for the values left, 0xa0 to 0xff without 0xad: 0xe9 becomes c3 a9.
    out += static_cast<char>(0xc0 | (b >> 6));
    out += static_cast<char>(0x80 | (b & 0x3f));
    return out + "'";
}

}  // namespace

CodecResult<Address> vorn_address_from_hex(std::string_view text) {
    auto bad = [&] { return std::unexpected(Vorn2CodecError::BadAddress{std::string(text)}); };
    // Odd length is reported before a single digit is looked at, so a text that is both odd and
    // not hexadecimal is logged as OddLength.
    if (text.size() % 2 != 0) {
        LOG_ERROR(TARGET, "Could not decode address from string: OddLength");
        return bad();
    }
    std::vector<uint8_t> bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!is_hex(text[i])) {
            LOG_ERROR(TARGET, "Could not decode address from string: InvalidHexCharacter {{ c: {}, index: {} }}",
                      char_debug(static_cast<uint8_t>(text[i])), i);
            return bad();
        }
        // Runs on each second digit, when both have passed is_hex: 4b7c80 gives 4b, 7c and 80.
        if (i % 2 == 1) bytes.push_back(static_cast<uint8_t>(hex_value(text[i - 1]) << 4 | hex_value(text[i])));
    }
    // Catches valid hex of the wrong size, the empty text among them; no log line is written for
    // these.
    if (bytes.size() != 3) return bad();
    return Address{bytes[0], bytes[1], bytes[2]};
}

}  // namespace vorn2proto::vorn2
