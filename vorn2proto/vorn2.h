// Over-the-air packets of the Vorn mesh: the nine packet kinds as plain
// records, the mesh routing messages, the RPC values and the argument blob
// that RPC packets carry, and the codec between all of them and wire bytes.
//
// Every 16-bit number on the wire is big-endian, node addresses travel as
// they are, and a packet is at most 256 bytes long (byte 0 holds its length
// minus one). RPC packets end in a CRC-16/ARC trailer that is always written
// and never checked. Decoders take bytes from the air: every length and
// offset is checked before it is used, and every failure is a Vorn2CodecError.
#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json_fwd.hpp>

#include "vorn2proto/aes_crypto_error.h"

namespace vorn2proto::vorn2 {

// A node address: 3 bytes in wire order.
using Address = std::array<uint8_t, 3>;

// The packet kind, carried in the low 7 bits of byte 1; bit 7 marks an
// enciphered packet and is never part of a PacketType.
enum class PacketType : uint8_t {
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

inline constexpr uint8_t ENCIPHERED_MARK = 0x80;
inline constexpr std::size_t MAX_PACKET_LENGTH = 256;

// The kind's name, as debug texts, messages and the JSON form show it.
std::string_view packet_type_name(PacketType type);
// The kind with this code (byte 1 without the enciphered mark), if any.
std::optional<PacketType> packet_type_from_code(uint8_t code);

class Vorn2CodecError;

// One RPC value.
class DataType {
public:
    struct None {
        bool operator==(const None&) const = default;
    };
    // 16 bits; a negative number is held as its two's complement.
    struct Int {
        uint16_t value;
        bool operator==(const Int&) const = default;
    };
    // Any bytes, not necessarily text.
    struct Str {
        std::vector<uint8_t> bytes;
        bool operator==(const Str&) const = default;
    };
    // The id of a node built-in function.
    struct CFunc {
        uint16_t id;
        bool operator==(const CFunc&) const = default;
    };
    struct Bool {
        bool value;
        bool operator==(const Bool&) const = default;
    };
    using Variant = std::variant<None, Int, Str, CFunc, Bool>;

    DataType() = default;
    DataType(None v) : value(v) {}              // NOLINT: implicit on purpose
    DataType(Int v) : value(v) {}               // NOLINT
    DataType(Str v) : value(std::move(v)) {}    // NOLINT
    DataType(CFunc v) : value(v) {}             // NOLINT
    DataType(Bool v) : value(v) {}              // NOLINT

    static DataType str(std::string_view text);

    template <class T>
    bool is() const {
        return std::holds_alternative<T>(value);
    }
    template <class T>
    const T* get_if() const {
        return std::get_if<T>(&value);
    }

    // The number of an Int; any other value is a BadDataTypeConversion.
    std::expected<uint16_t, Vorn2CodecError> to_uint16() const;
    // "None", "Int(5)", "Str([104, 105])", "CFunc(42)", "Bool(true)".
    std::string debug() const;

    bool operator==(const DataType&) const = default;

    Variant value;
};

// The codec's error; also that of the argument blob and of address texts.
class Vorn2CodecError {
public:
    struct RpcArgsMismatch {
        std::size_t count;
        std::size_t size;
        bool operator==(const RpcArgsMismatch&) const = default;
    };
    struct RpcArgsBadOffset {
        std::size_t offset;
        std::size_t length;
        bool operator==(const RpcArgsBadOffset&) const = default;
    };
    struct RpcArgsBadLength {
        std::size_t size;
        std::size_t offset;
        std::size_t length;
        bool operator==(const RpcArgsBadLength&) const = default;
    };
    struct RpcArgsUnknownTypeCode {
        uint8_t code;
        bool operator==(const RpcArgsUnknownTypeCode&) const = default;
    };
    struct PacketTooShort {
        std::size_t length;
        bool operator==(const PacketTooShort&) const = default;
    };
    struct PacketTypeError {
        bool operator==(const PacketTypeError&) const = default;
    };
    struct PacketTypeMismatch {
        PacketType expected;
        uint8_t pid;
        bool operator==(const PacketTypeMismatch&) const = default;
    };
    struct PacketLengthMismatch {
        std::size_t length;
        std::size_t actual;
        bool operator==(const PacketLengthMismatch&) const = default;
    };
    struct PacketLengthInvalidForType {
        uint8_t length;
        PacketType pid;
        bool operator==(const PacketLengthInvalidForType&) const = default;
    };
    struct UnknownMessageId {
        uint8_t msg_id;
        bool operator==(const UnknownMessageId&) const = default;
    };
    struct UnsupportedPacketType {
        PacketType pid;
        bool operator==(const UnsupportedPacketType&) const = default;
    };
    struct UnknownPacketType {
        uint8_t pid;
        bool operator==(const UnknownPacketType&) const = default;
    };
    struct EncodeTooManyArgs {
        std::size_t count;
        bool operator==(const EncodeTooManyArgs&) const = default;
    };
    struct ArgsTooShort {
        std::size_t length;
        bool operator==(const ArgsTooShort&) const = default;
    };
    struct SeqTooLong {
        std::size_t length;
        bool operator==(const SeqTooLong&) const = default;
    };
    struct OffsetTooLarge {
        std::size_t offset;
        bool operator==(const OffsetTooLarge&) const = default;
    };
    struct DmcastTargetsSizeInvalid {
        std::size_t size;
        bool operator==(const DmcastTargetsSizeInvalid&) const = default;
    };
    struct BadAddress {
        std::string address;
        bool operator==(const BadAddress&) const = default;
    };
    struct BadDataTypeConversion {
        std::string text;
        bool operator==(const BadDataTypeConversion&) const = default;
    };
    struct CryptoMismatch {
        bool operator==(const CryptoMismatch&) const = default;
    };
    struct CryptoError {
        aes_crypto::Vorn2CryptoError source;
        bool operator==(const CryptoError&) const = default;
    };
    // A packet whose encoding would not fit the 256 bytes that byte 0 can
    // describe; nothing is sent.
    struct PacketTooLong {
        std::size_t length;
        bool operator==(const PacketTooLong&) const = default;
    };

    using Variant = std::variant<RpcArgsMismatch, RpcArgsBadOffset, RpcArgsBadLength, RpcArgsUnknownTypeCode,
                                 PacketTooShort, PacketTypeError, PacketTypeMismatch, PacketLengthMismatch,
                                 PacketLengthInvalidForType, UnknownMessageId, UnsupportedPacketType,
                                 UnknownPacketType, EncodeTooManyArgs, ArgsTooShort, SeqTooLong, OffsetTooLarge,
                                 DmcastTargetsSizeInvalid, BadAddress, BadDataTypeConversion, CryptoMismatch,
                                 CryptoError, PacketTooLong>;

    template <class T>
        requires std::constructible_from<Variant, T&&> && (!std::same_as<std::remove_cvref_t<T>, Vorn2CodecError>)
    Vorn2CodecError(T&& kind) : kind(std::forward<T>(kind)) {}  // NOLINT: implicit on purpose

    template <class T>
    bool is() const {
        return std::holds_alternative<T>(kind);
    }
    template <class T>
    const T* get_if() const {
        return std::get_if<T>(&kind);
    }

    // The display text.
    std::string message() const;
    // The display texts of the wrapped error (CryptoError only).
    std::vector<std::string> causes() const;
    // The variant name and its fields, for log records.
    std::string debug() const;

    bool operator==(const Vorn2CodecError&) const = default;

    Variant kind;
};

template <class T>
using CodecResult = std::expected<T, Vorn2CodecError>;

// Mesh routing messages. A mesh packet keeps its msg_id apart from the
// message and the encoder writes the packet's msg_id as it stands.
inline constexpr uint8_t MSG_ID_ROUTE_REQUEST = 0x51;
inline constexpr uint8_t MSG_ID_ROUTE_ERROR = 0x45;
inline constexpr uint8_t MSG_ID_ROUTE_REPLY = 0x50;

struct RouteRequest {
    uint8_t hop_limit = 0;
    Address target{};
    uint16_t target_seq = 0;
    uint8_t target_dist = 0;
    Address origin{};
    uint16_t origin_seq = 0;
    uint8_t origin_dist = 0;
    std::vector<Address> extra_addrs;
    bool operator==(const RouteRequest&) const = default;
};

// One entry of a route error: an address and its sequence number.
struct RouteErrorEntry {
    Address address{};
    uint16_t seq = 0;
    bool operator==(const RouteErrorEntry&) const = default;
};

struct RouteError {
    uint8_t hop_limit = 0;
    Address target{};
    uint16_t target_seq = 0;
    std::vector<RouteErrorEntry> extra;
    bool operator==(const RouteError&) const = default;
};

struct RouteReply {
    uint8_t hop_limit = 0;
    Address target{};
    uint16_t target_seq = 0;
    uint8_t target_dist = 0;
    Address origin{};
    uint16_t origin_seq = 0;
    uint8_t origin_dist = 0;
    bool operator==(const RouteReply&) const = default;
};

using MeshBroadcastMessage = std::variant<RouteRequest, RouteError>;
using MeshUnicastMessage = std::variant<RouteReply>;

// The records. `length` is byte 0 as received; senders leave it 0 and the
// encoder writes the computed value. `pid` is written to byte 1 as it stands.
// Each record offers from_bytes (one plain packet of its kind) and to_bytes.

struct DataModeBroadcastPacket {
    static constexpr PacketType KIND = PacketType::DataModeBroadcast;
    uint8_t length = 0;
    PacketType pid = KIND;
    uint16_t group = 0;
    uint8_t ttl = 0;
    Address prev{};
    uint8_t seq = 0;
    Address origin{};
    std::vector<uint8_t> payload;

    static CodecResult<DataModeBroadcastPacket> from_bytes(std::span<const uint8_t> data);
    CodecResult<std::vector<uint8_t>> to_bytes() const;
    bool operator==(const DataModeBroadcastPacket&) const = default;
};

struct DataModeUnicastPacket {
    static constexpr PacketType KIND = PacketType::DataModeUnicast;
    uint8_t length = 0;
    PacketType pid = KIND;
    Address next{};
    Address prev{};
    uint8_t seq = 0;
    Address dest{};
    Address origin{};
    std::vector<uint8_t> payload;

    static CodecResult<DataModeUnicastPacket> from_bytes(std::span<const uint8_t> data);
    CodecResult<std::vector<uint8_t>> to_bytes() const;
    bool operator==(const DataModeUnicastPacket&) const = default;
};

struct NakPacket {
    static constexpr PacketType KIND = PacketType::Nak;
    uint8_t length = 0;
    PacketType pid = KIND;
    Address dest{};
    Address origin{};
    uint8_t seq = 0;

    static CodecResult<NakPacket> from_bytes(std::span<const uint8_t> data);
    CodecResult<std::vector<uint8_t>> to_bytes() const;
    bool operator==(const NakPacket&) const = default;
};

struct RpcUnicastPacket {
    static constexpr PacketType KIND = PacketType::RpcUnicast;
    uint8_t length = 0;
    PacketType pid = KIND;
    Address next{};
    Address prev{};
    uint8_t seq = 0;
    Address dest{};
    Address origin{};
    std::vector<DataType> args;

    static CodecResult<RpcUnicastPacket> from_bytes(std::span<const uint8_t> data);
    CodecResult<std::vector<uint8_t>> to_bytes() const;
    bool operator==(const RpcUnicastPacket&) const = default;
};

struct AckPacket {
    static constexpr PacketType KIND = PacketType::Ack;
    uint8_t length = 0;
    PacketType pid = KIND;
    Address dest{};
    Address origin{};
    uint8_t seq = 0;

    static CodecResult<AckPacket> from_bytes(std::span<const uint8_t> data);
    CodecResult<std::vector<uint8_t>> to_bytes() const;
    bool operator==(const AckPacket&) const = default;
};

struct MeshBroadcastPacket {
    static constexpr PacketType KIND = PacketType::MeshBroadcast;
    uint8_t length = 0;
    PacketType pid = KIND;
    uint16_t group = 0;
    uint8_t ttl = 0;
    Address prev{};
    uint8_t seq = 0;
    uint8_t msg_id = 0;
    MeshBroadcastMessage message;

    static CodecResult<MeshBroadcastPacket> from_bytes(std::span<const uint8_t> data);
    CodecResult<std::vector<uint8_t>> to_bytes() const;
    bool operator==(const MeshBroadcastPacket&) const = default;
};

struct MeshUnicastPacket {
    static constexpr PacketType KIND = PacketType::MeshUnicast;
    uint8_t length = 0;
    PacketType pid = KIND;
    Address next{};
    Address prev{};
    uint8_t seq = 0;
    uint8_t msg_id = 0;
    MeshUnicastMessage message;

    static CodecResult<MeshUnicastPacket> from_bytes(std::span<const uint8_t> data);
    CodecResult<std::vector<uint8_t>> to_bytes() const;
    bool operator==(const MeshUnicastPacket&) const = default;
};

struct RpcMulticastPacket {
    static constexpr PacketType KIND = PacketType::RpcMulticast;
    uint8_t length = 0;
    PacketType pid = KIND;
    uint16_t group = 0;
    uint8_t ttl = 0;
    Address prev{};
    uint8_t seq = 0;
    Address origin{};
    std::vector<DataType> args;

    static CodecResult<RpcMulticastPacket> from_bytes(std::span<const uint8_t> data);
    CodecResult<std::vector<uint8_t>> to_bytes() const;
    bool operator==(const RpcMulticastPacket&) const = default;
};

struct RpcDirectedMulticastPacket {
    static constexpr PacketType KIND = PacketType::RpcDirectedMulticast;
    uint8_t length = 0;
    PacketType pid = KIND;
    uint16_t group = 0;
    uint8_t ttl = 0;
    Address prev{};
    uint8_t seq = 0;
    Address origin{};
    uint8_t orig_ttl = 0;
    uint8_t delay = 0;
    // The byte length of `targets` (3 per address); written as it stands.
    uint8_t target_size = 0;
    std::vector<Address> targets;
    std::vector<DataType> args;

    static CodecResult<RpcDirectedMulticastPacket> from_bytes(std::span<const uint8_t> data);
    CodecResult<std::vector<uint8_t>> to_bytes() const;
    bool operator==(const RpcDirectedMulticastPacket&) const = default;
};

// What every record offers.
template <class R>
concept PacketCodec = requires(const R& r, std::span<const uint8_t> bytes) {
    { R::KIND } -> std::convertible_to<PacketType>;
    { R::from_bytes(bytes) } -> std::same_as<CodecResult<R>>;
    { r.to_bytes() } -> std::same_as<CodecResult<std::vector<uint8_t>>>;
};

// What the packet decoder needs of a packet cipher: turning a received packet
// marked enciphered (at least 2 bytes, byte 0 within the packet, a known kind)
// into the packet bytes in clear, byte 1 keeping its mark.
class PacketDecipher {
public:
    virtual ~PacketDecipher() = default;
    virtual CodecResult<std::vector<uint8_t>> decipher_packet(std::span<const uint8_t> packet) const = 0;
};

// One over-the-air packet: a record of one of the nine kinds.
class Packet {
public:
    struct DataModeBroadcast {
        DataModeBroadcastPacket packet;
        bool operator==(const DataModeBroadcast&) const = default;
    };
    struct DataModeUnicast {
        DataModeUnicastPacket packet;
        bool operator==(const DataModeUnicast&) const = default;
    };
    struct Nak {
        NakPacket packet;
        bool operator==(const Nak&) const = default;
    };
    struct RpcUnicast {
        RpcUnicastPacket packet;
        bool operator==(const RpcUnicast&) const = default;
    };
    struct Ack {
        AckPacket packet;
        bool operator==(const Ack&) const = default;
    };
    struct MeshBroadcast {
        MeshBroadcastPacket packet;
        bool operator==(const MeshBroadcast&) const = default;
    };
    struct MeshUnicast {
        MeshUnicastPacket packet;
        bool operator==(const MeshUnicast&) const = default;
    };
    struct RpcMulticast {
        RpcMulticastPacket packet;
        bool operator==(const RpcMulticast&) const = default;
    };
    struct RpcDirectedMulticast {
        RpcDirectedMulticastPacket packet;
        bool operator==(const RpcDirectedMulticast&) const = default;
    };
    using Variant = std::variant<DataModeBroadcast, DataModeUnicast, Nak, RpcUnicast, Ack, MeshBroadcast,
                                 MeshUnicast, RpcMulticast, RpcDirectedMulticast>;

    template <class T>
        requires std::constructible_from<Variant, T&&> && (!std::same_as<std::remove_cvref_t<T>, Packet>)
    Packet(T&& v) : value(std::forward<T>(v)) {}  // NOLINT: implicit on purpose
    Packet(DataModeBroadcastPacket p) : value(DataModeBroadcast{std::move(p)}) {}  // NOLINT
    Packet(DataModeUnicastPacket p) : value(DataModeUnicast{std::move(p)}) {}      // NOLINT
    Packet(NakPacket p) : value(Nak{std::move(p)}) {}                              // NOLINT
    Packet(RpcUnicastPacket p) : value(RpcUnicast{std::move(p)}) {}                // NOLINT
    Packet(AckPacket p) : value(Ack{std::move(p)}) {}                              // NOLINT
    Packet(MeshBroadcastPacket p) : value(MeshBroadcast{std::move(p)}) {}          // NOLINT
    Packet(MeshUnicastPacket p) : value(MeshUnicast{std::move(p)}) {}              // NOLINT
    Packet(RpcMulticastPacket p) : value(RpcMulticast{std::move(p)}) {}            // NOLINT
    Packet(RpcDirectedMulticastPacket p) : value(RpcDirectedMulticast{std::move(p)}) {}  // NOLINT

    // Decodes the data of one received frame, deciphering it first when it is
    // marked enciphered (no cipher given: CryptoMismatch).
    static CodecResult<Packet> from_bytes(std::span<const uint8_t> data, const PacketDecipher* cipher = nullptr);
    // The wire bytes, not enciphered.
    CodecResult<std::vector<uint8_t>> to_bytes() const;
    // The JSON form: {"<variant>":{"packet":{...record fields in order...}}}.
    nlohmann::ordered_json serialize() const;
    // The variant name and the record, for log records.
    std::string debug() const;

    // The kind of the variant held (not the record's pid).
    PacketType kind() const;

    // The record, when the packet holds that kind.
    template <PacketCodec R>
    const R* record() const {
        const R* found = nullptr;
        std::visit(
            [&](const auto& v) {
                if constexpr (std::same_as<std::remove_cvref_t<decltype(v.packet)>, R>) found = &v.packet;
            },
            value);
        return found;
    }

    bool operator==(const Packet&) const = default;

    Variant value;
};

// The argument blob of the RPC kinds.
CodecResult<std::vector<uint8_t>> encode_args(std::span<const DataType> args);
CodecResult<std::vector<DataType>> decode_args(std::span<const uint8_t> blob);

// A command-line text as an RPC value: booleans, none/null, 16-bit numbers
// (hex with 0x, unsigned, signed), else a string with quotes removed and
// backslash escapes applied. Never fails.
DataType parse_for_vorn(std::string_view text);

// Exactly 6 hex digits, either case, as a node address.
CodecResult<Address> vorn_address_from_hex(std::string_view text);

// CRC-16/ARC (reflected 0x8005, initial 0, no final XOR).
uint16_t crc16_arc(std::span<const uint8_t> bytes);

// Debug texts of the other types, for log records.
std::string debug_text(PacketType type);
std::string debug_text(const Address& address);
std::string debug_text(std::span<const DataType> args);
std::string debug_text(const MeshBroadcastMessage& message);
std::string debug_text(const MeshUnicastMessage& message);
std::string debug_text(const DataModeBroadcastPacket& p);
std::string debug_text(const DataModeUnicastPacket& p);
std::string debug_text(const NakPacket& p);
std::string debug_text(const RpcUnicastPacket& p);
std::string debug_text(const AckPacket& p);
std::string debug_text(const MeshBroadcastPacket& p);
std::string debug_text(const MeshUnicastPacket& p);
std::string debug_text(const RpcMulticastPacket& p);
std::string debug_text(const RpcDirectedMulticastPacket& p);

}  // namespace vorn2proto::vorn2

// "{}" in log records prints the debug text.
template <>
struct fmt::formatter<vorn2proto::vorn2::Packet> : fmt::formatter<std::string_view> {
    auto format(const vorn2proto::vorn2::Packet& p, fmt::format_context& ctx) const {
        return fmt::formatter<std::string_view>::format(p.debug(), ctx);
    }
};
template <>
struct fmt::formatter<vorn2proto::vorn2::DataType> : fmt::formatter<std::string_view> {
    auto format(const vorn2proto::vorn2::DataType& v, fmt::format_context& ctx) const {
        return fmt::formatter<std::string_view>::format(v.debug(), ctx);
    }
};
template <>
struct fmt::formatter<vorn2proto::vorn2::Vorn2CodecError> : fmt::formatter<std::string_view> {
    auto format(const vorn2proto::vorn2::Vorn2CodecError& e, fmt::format_context& ctx) const {
        return fmt::formatter<std::string_view>::format(e.debug(), ctx);
    }
};
template <>
struct fmt::formatter<vorn2proto::vorn2::PacketType> : fmt::formatter<std::string_view> {
    auto format(vorn2proto::vorn2::PacketType t, fmt::format_context& ctx) const {
        return fmt::formatter<std::string_view>::format(vorn2proto::vorn2::packet_type_name(t), ctx);
    }
};
