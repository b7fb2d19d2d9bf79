/*
 * Pins the packet codec byte for byte: encoding, decoding, the argument blob with its CRC trailer,
 * and the log, debug and JSON texts. Fixed hex strings fix the wire layout in both directions, and
 * generated packets are then sent through to_bytes and from_bytes and compared with what went in.
 * Marked packets are decoded with a fake cipher, to see the decoder's own handling, and with the
 * real AES one. Tests that look at log output create a LogCapture before the calls they observe,
 * and clear it where earlier records would blur a later check.
 */
#include "vorn2proto/vorn2.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>

#include "vorn2proto/aes_crypto.h"
#include "vorn2proto/log_capture.h"

namespace vorn2proto::vorn2 {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using vorn2proto::testing::LogCapture;
using Bytes = std::vector<uint8_t>;

// "0a 05 ff" → the bytes; blanks and '|' are ignored.
Bytes hex(std::string_view text) {
    // Gathers the hex digits first and pairs them afterwards, so separators may stand anywhere:
    // "04 002a" gives 04, 00, 2a. Other characters are dropped without an error. An odd last digit
    // is dropped too, because the loop needs i + 1 inside the string, so a mistyped literal shows
    // up only as a failing comparison.
    Bytes out;
    std::string digits;
    for (char c : text)
        if (std::isxdigit(static_cast<unsigned char>(c))) digits += c;
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2) out.push_back(std::stoi(digits.substr(i, 2), nullptr, 16));
    return out;
}

// Copies the characters only; no terminating zero is added.
Bytes text_bytes(std::string_view s) { return {s.begin(), s.end()}; }

// The two addresses differ in each of their three bytes, so an encoder or decoder that swaps two
// address fields cannot pass unnoticed. In decimal dumps they read [0, 0, 16] and [93, 1, 2].
const Address OWN{0x00, 0x00, 0x10};
const Address NODE{0x5d, 0x01, 0x02};

// Stands in for the packet cipher: hands back what it was given (or a fixed
// result), so that the decoder's handling of marked packets can be seen alone.
class FakeDecipher : public PacketDecipher {
public:
    explicit FakeDecipher(std::optional<CodecResult<Bytes>> result = std::nullopt) : result_(std::move(result)) {}
    CodecResult<Bytes> decipher_packet(std::span<const uint8_t> packet) const override {
        // A fixed result wins whatever the packet holds. Without one the bytes come back as a copy
        // with the mark in byte 1 still set, which a real cipher would have removed.
        if (result_) return *result_;
        return Bytes(packet.begin(), packet.end());
    }

private:
    // Two layers: an empty optional means echo the packet, while a filled one holds either bytes
    // or an error to return.
    std::optional<CodecResult<Bytes>> result_;
};

// ---------------------------------------------------------------------------
// CRC trailer

TEST(Crc16Arc, CheckValueOfTheDigitString) { EXPECT_EQ(crc16_arc(text_bytes("123456789")), 0xBB3D); }

TEST(Crc16Arc, TrailerCoversEverythingAfterTheClearHeaderHighByteFirst) {
    RpcMulticastPacket mcast{.group = 1, .ttl = 5, .prev = OWN, .seq = 7, .origin = OWN,
                             .args = {DataType::CFunc{42}, DataType::Int{4}}};
    RpcUnicastPacket ucast{.next = NODE, .prev = OWN, .seq = 7, .dest = NODE, .origin = OWN,
                           .args = {DataType::CFunc{42}}};
    RpcDirectedMulticastPacket dmcast{.group = 1, .ttl = 5, .prev = OWN, .seq = 7, .origin = OWN, .orig_ttl = 5,
                                      .delay = 50, .target_size = 6, .targets = {{0x5c, 0xe8, 0xc8}, NODE},
                                      .args = {DataType::CFunc{42}}};
    // The number is where the clear header ends. With group and ttl it is 1 + 1 + 2 + 1 + 3 + 1 +
    // 3 = 12 bytes; with next and dest instead it is 1 + 1 + 3 + 3 + 1 + 3 + 3 = 15. The directed
    // multicast also starts at 12, so its orig_ttl, delay, size byte and targets are under the CRC
    // as well.
    const std::vector<std::pair<Packet, std::size_t>> cases{{mcast, 12}, {ucast, 15}, {dmcast, 12}};
    for (const auto& [packet, from] : cases) {
        const auto bytes = packet.to_bytes().value();
        // The last two bytes are the trailer itself and stay out of the sum, hence the - 2.
        const auto crc = crc16_arc(std::span(bytes).subspan(from, bytes.size() - from - 2));
        EXPECT_EQ(bytes[bytes.size() - 2], crc >> 8) << packet.debug();
        EXPECT_EQ(bytes[bytes.size() - 1], crc & 0xff) << packet.debug();
    }
}

// ---------------------------------------------------------------------------
// Encoding

TEST(PacketEncode, WireLayoutsOfEveryKind) {
    // Byte 0 is the packet size less one: the first case has 12 header bytes and 2 of payload, so
    // it starts with 0d, which is 13. The encoder works this out itself, as the Nak shows: its
    // length field says 77 and the wire still says 08. Groups and 16-bit sequence numbers go high
    // byte first.
    const std::vector<std::pair<Packet, Bytes>> cases{
        {DataModeBroadcastPacket{.group = 0x1234, .ttl = 5, .prev = OWN, .seq = 9, .origin = NODE, .payload = {1, 2}},
         hex("0d 01 1234 05 000010 09 5d0102 0102")},
        {DataModeUnicastPacket{.next = NODE, .prev = OWN, .seq = 9, .dest = NODE, .origin = OWN, .payload = {0xff}},
         hex("0f 02 5d0102 000010 09 5d0102 000010 ff")},
        {NakPacket{.length = 77, .dest = NODE, .origin = OWN, .seq = 3}, hex("08 03 5d0102 000010 03")},
        {AckPacket{.dest = OWN, .origin = NODE, .seq = 5}, hex("08 05 000010 5d0102 05")},
        {MeshBroadcastPacket{.group = 1, .ttl = 2, .prev = OWN, .seq = 3, .msg_id = MSG_ID_ROUTE_REQUEST,
                             .message = RouteRequest{4, NODE, 0x0102, 6, OWN, 0x0304, 7, {{9, 9, 9}}}},
         hex("19 06 0001 02 000010 03 51 | 04 5d0102 0102 06 000010 0304 07 090909")},
        {MeshBroadcastPacket{.group = 1, .ttl = 2, .prev = OWN, .seq = 3, .msg_id = MSG_ID_ROUTE_ERROR,
                             .message = RouteError{4, NODE, 0x0102, {{{1, 2, 3}, 0x0a0b}}}},
         hex("14 06 0001 02 000010 03 45 | 04 5d0102 0102 | 010203 0a0b")},
        {MeshUnicastPacket{.next = NODE, .prev = OWN, .seq = 3, .msg_id = MSG_ID_ROUTE_REPLY,
                           .message = RouteReply{4, NODE, 0x0102, 6, OWN, 0x0304, 7}},
         hex("16 07 5d0102 000010 03 50 | 04 5d0102 0102 06 000010 0304 07")},
    };
    for (const auto& [packet, expected] : cases) EXPECT_EQ(packet.to_bytes().value(), expected) << packet.debug();
}

TEST(PacketEncode, RpcKindsPlaceTheBlobAfterTheirHeader) {
    // The first byte is the argument count less one, so 00 stands for one argument. Then come the
    // type code 04 and the value 42 as 002a.
    const Bytes blob = hex("00 04002a");  // [CFunc(42)]
    const uint16_t crc = crc16_arc(blob);
    const Bytes trailer{static_cast<uint8_t>(crc >> 8), static_cast<uint8_t>(crc & 0xff)};
    // Takes head by value, so each call appends to its own copy.
    auto with = [](Bytes head, const Bytes& tail, const Bytes& more) {
        head.insert(head.end(), tail.begin(), tail.end());
        head.insert(head.end(), more.begin(), more.end());
        return head;
    };

    // Size check: 15 header bytes, 4 of blob and 2 of CRC make 21, so byte 0 is 20, or hex 14. The
    // multicast below has 12 + 4 + 2 = 18 and starts with hex 11.
    RpcUnicastPacket ucast{.next = NODE, .prev = OWN, .seq = 1, .dest = NODE, .origin = OWN,
                           .args = {DataType::CFunc{42}}};
    EXPECT_EQ(Packet(ucast).to_bytes().value(), with(hex("14 04 5d0102 000010 01 5d0102 000010"), blob, trailer));

    RpcMulticastPacket mcast{.group = 1, .ttl = 1, .prev = OWN, .seq = 1, .origin = OWN,
                             .args = {DataType::CFunc{42}}};
    EXPECT_EQ(Packet(mcast).to_bytes().value(), with(hex("11 08 0001 01 000010 01 000010"), blob, trailer));

    // Two targets: the blob starts at byte 21 and the CRC covers bytes 12 on.
    RpcDirectedMulticastPacket dmcast{.group = 1, .ttl = 5, .prev = OWN, .seq = 1, .origin = OWN, .orig_ttl = 5,
                                      .delay = 50, .target_size = 6, .targets = {{0x5c, 0xe8, 0xc8}, NODE},
                                      .args = {DataType::CFunc{42}}};
    const auto bytes = Packet(dmcast).to_bytes().value();
    // 12 header bytes, 3 for orig_ttl, delay and target size, 6 for two targets, 4 of blob and 2
    // of CRC make 27. The assertion also guards the fixed indexes used below.
    ASSERT_EQ(bytes.size(), 27u);
    EXPECT_EQ(bytes[0], 26);
    EXPECT_EQ(Bytes(bytes.begin() + 21, bytes.begin() + 25), blob);
    // Thirteen bytes from 12 on reach index 24, the end of the blob. Indexes 25 and 26 hold the
    // CRC, high byte first.
    EXPECT_EQ(crc16_arc(std::span(bytes).subspan(12, 13)), (bytes[25] << 8) | bytes[26]);
}

TEST(PacketEncode, RefusesAPacketLongerThanByteZeroCanDescribe) {
    // The header takes 12 bytes, so 244 of payload fill the packet to 256, the largest size whose
    // value less one still fits in byte 0. One byte more gives 257, and the error reports that
    // full size, not the size less one.
    DataModeBroadcastPacket fits{.payload = Bytes(244, 0xaa)};
    const auto bytes = Packet(fits).to_bytes().value();
    EXPECT_EQ(bytes.size(), 256u);
    EXPECT_EQ(bytes[0], 255);

    DataModeBroadcastPacket too_long{.payload = Bytes(245, 0xaa)};
    const auto err = Packet(too_long).to_bytes().error();
    EXPECT_EQ(err, Vorn2CodecError(Vorn2CodecError::PacketTooLong{257}));
    EXPECT_EQ(err.message(), "Packet too long to encode, length 257");

    // 86 targets cannot be counted by the size byte; the packet is refused
    // rather than sent with a wrapped size or length.
    RpcDirectedMulticastPacket many{.target_size = static_cast<uint8_t>(86 * 3),
                                    .targets = std::vector<Address>(86, NODE),
                                    .args = {DataType::CFunc{42}}};
    // 86 × 3 is 258, which the cast above has already wrapped to 2 in target_size. The refusal
    // therefore has to come from the real number of targets, not from that field.
    EXPECT_TRUE(Packet(many).to_bytes().error().is<Vorn2CodecError::PacketTooLong>());

    // A string of 255 bytes is still legal as an argument, so the blob encodes: 1 + 3 + 1 + 255 =
    // 260 bytes. It is the whole packet, 12 + 260 + 2 = 274, that goes over the limit.
    RpcMulticastPacket long_args{.args = {DataType::Str{Bytes(255, 1)}}};
    EXPECT_TRUE(Packet(long_args).to_bytes().error().is<Vorn2CodecError::PacketTooLong>());
}

TEST(PacketEncode, ArgumentErrorsEndTheEncoding) {
    // An RPC needs at least one argument. The error of encode_args comes out of to_bytes
    // unchanged, not wrapped in a packet error.
    RpcMulticastPacket none{};
    EXPECT_EQ(Packet(none).to_bytes().error().message(), "Args too short 0");
}

TEST(PacketEncode, RpcMulticastLogsItsPayloadAndCrc) {
    LogCapture logs;
    RpcMulticastPacket mcast{.args = {DataType::Int{5}}};
    const auto bytes = Packet(mcast).to_bytes().value();
    // Rebuilds the number from the packet's own trailer, so the log line is held against what was
    // sent rather than against a second CRC run.
    const uint16_t crc = (bytes[bytes.size() - 2] << 8) | bytes.back();
    EXPECT_THAT(logs.messages(), Contains("Payload: \"00010005\""));
    EXPECT_THAT(logs.messages(), Contains(fmt::format("CRC: {}, [{}, {}]", crc, crc >> 8, crc & 0xff)));
}

// ---------------------------------------------------------------------------
// Round trips

// Packets of every kind whose body (the bytes after the clear header) has the
// given length, where the kind allows that length.
std::vector<Packet> packets_with_body(std::size_t body) {
    std::vector<Packet> out;
    Bytes payload(body);
    // 37 is odd, so the values do not repeat within 256 bytes and a shifted or shortened payload
    // cannot compare equal.
    for (std::size_t i = 0; i < body; ++i) payload[i] = static_cast<uint8_t>(i * 37 + 1);
    out.push_back(DataModeBroadcastPacket{.group = 0xfffe, .ttl = 5, .prev = OWN, .seq = 200, .origin = NODE,
                                          .payload = payload});
    out.push_back(DataModeUnicastPacket{.next = NODE, .prev = OWN, .seq = 1, .dest = NODE, .origin = OWN,
                                        .payload = payload});
    // Nak and Ack consist of their 9 header bytes alone, so they fit only an empty body. Their
    // sequence numbers take both ends of the byte range, 255 and 0.
    if (body == 0) {
        out.push_back(NakPacket{.dest = NODE, .origin = OWN, .seq = 255});
        out.push_back(AckPacket{.dest = OWN, .origin = NODE, .seq = 0});
    }
    // The one mesh message with a fixed size: the message id and 13 bytes of route reply.
    if (body == 14)
        out.push_back(MeshUnicastPacket{.next = NODE, .prev = OWN, .seq = 3, .msg_id = MSG_ID_ROUTE_REPLY,
                                        .message = RouteReply{4, NODE, 0xfffe, 6, OWN, 0x8000, 7}});
    // Mesh broadcast body: msg_id, then 13 + 3k (request) or 6 + 5k (error).
    if (body >= 14 && (body - 14) % 3 == 0) {
        // The body length decides the number of extra addresses: 14 gives none, 17 one, 20 two.
        // The test on the remainder keeps out lengths that would leave part of an address over.
        RouteRequest m{1, NODE, 2, 3, OWN, 4, 5, std::vector<Address>((body - 14) / 3, Address{7, 8, 9})};
        out.push_back(MeshBroadcastPacket{.group = 1, .ttl = 2, .prev = OWN, .seq = 3,
                                          .msg_id = MSG_ID_ROUTE_REQUEST, .message = m});
    }
    // An entry is an address and a 16-bit sequence number, 5 bytes together, so this fits bodies
    // of 7, 12, 17 and so on.
    if (body >= 7 && (body - 7) % 5 == 0) {
        RouteError m{1, NODE, 0xabcd, std::vector<RouteErrorEntry>((body - 7) / 5, RouteErrorEntry{NODE, 0x1234})};
        out.push_back(MeshBroadcastPacket{.group = 1, .ttl = 2, .prev = OWN, .seq = 3,
                                          .msg_id = MSG_ID_ROUTE_ERROR, .message = m});
    }
    // RPC body: blob + 2 CRC bytes; one Int gives 6, one Str of s bytes 7 + s.
    auto args_for = [](std::size_t blob_and_crc) -> std::optional<std::vector<DataType>> {
        // One count byte, a 3-byte type entry and the 2 CRC bytes.
        if (blob_and_crc == 6) return std::vector<DataType>{DataType::Int{0xffff}};
        if (blob_and_crc < 7) return std::nullopt;
        // Beyond the 6 bytes of the Int case a string needs its own length byte, which makes 7. A
        // length of 7 thus gives an empty string and 10 gives three bytes. Below 6 no argument
        // list exists, and the callers add no packet.
        Bytes s(blob_and_crc - 7);
        for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<uint8_t>(255 - i);
        return std::vector<DataType>{DataType::Str{s}};
    };
    if (auto args = args_for(body))
        out.push_back(RpcUnicastPacket{.next = NODE, .prev = OWN, .seq = 1, .dest = NODE, .origin = OWN,
                                       .args = *args});
    if (auto args = args_for(body))
        out.push_back(RpcMulticastPacket{.group = 1, .ttl = 1, .prev = OWN, .seq = 9, .origin = OWN, .args = *args});
    // Directed multicast body: 3 + 3 × targets + blob and CRC.
    for (std::size_t targets = 0; targets <= 2; ++targets) {
        // The lengths are unsigned: without this check a body of 2 with no targets would wrap in
        // the subtraction below to a huge size, and args_for would try to build a string of that
        // length.
        if (body < 3 + 3 * targets) continue;
        if (auto args = args_for(body - 3 - 3 * targets))
            out.push_back(RpcDirectedMulticastPacket{.group = 1, .ttl = 5, .prev = OWN, .seq = 1, .origin = OWN,
                                                     .orig_ttl = 5, .delay = 50,
                                                     .target_size = static_cast<uint8_t>(3 * targets),
                                                     .targets = std::vector<Address>(targets, NODE),
                                                     .args = *args});
    }
    return out;
}

// Packs, unpacks and packs again. The longest packet here has 15 + 80 = 95 bytes, far from the
// size limit, which has its own test. When a packet kind is added, packets_with_body must build it
// and the count at the end must grow.
TEST(PacketRoundTrip, EveryKindForBodiesUpTo80Bytes) {
    std::set<PacketType> kinds_seen;
    for (std::size_t body = 0; body <= 80; ++body) {
        for (const auto& packet : packets_with_body(body)) {
            const auto bytes = packet.to_bytes();
            // Asserted before the results are dereferenced below; the message names the packet,
            // since one loop runs through hundreds of them.
            ASSERT_TRUE(bytes) << packet.debug() << ": " << bytes.error().message();
            const auto decoded = Packet::from_bytes(*bytes);
            ASSERT_TRUE(decoded) << packet.debug() << ": " << decoded.error().message();
            // The decoder fills in the length byte; nothing else changes.
            auto expected = packet;
            // Works for whichever kind the variant holds because each alternative has a packet
            // member with a length field.
            std::visit([&](auto& v) { v.packet.length = static_cast<uint8_t>(bytes->size() - 1); }, expected.value);
            EXPECT_EQ(*decoded, expected) << packet.debug();
            // Encoding the decoded packet must give the same bytes, so no wire detail is lost or
            // reordered on the way.
            EXPECT_EQ(decoded->to_bytes().value(), *bytes);
            kinds_seen.insert(packet.kind());
        }
    }
    // Guards the generator: if a kind dropped out of packets_with_body, the loop would still pass
    // without having tried it. Traceroute is not among the nine, since the decoder refuses it.
    EXPECT_EQ(kinds_seen.size(), 9u);
}

// ---------------------------------------------------------------------------
// Decoding errors

TEST(PacketDecode, ErrorsAndTheirTexts) {
    // Nine bytes with 08 in front, so the declared length is right. The two variants below change
    // the real size and leave byte 0 alone, which gives 8 against 9 and 8 against 7.
    const Bytes ack = hex("08 05 000010 5d0102 05");
    Bytes ack_plus_one = ack;
    ack_plus_one.push_back(0);
    const Bytes ack_minus_one(ack.begin(), ack.end() - 1);
    // Fifteen bytes with 14 in front pass the length check, so the error comes from the type in
    // byte 1.
    Bytes traceroute(15, 0);
    traceroute[0] = 14;
    traceroute[1] = 9;
    // The rows also fix which check speaks first. The length in byte 0 comes before the type. A
    // marked type such as 85 is refused even when the rest of the packet is absent, while 8a is
    // unknown with or without the mark. For targets, a size of 4 is refused as no multiple of 3
    // although only two bytes follow; a size of 9 with five bytes left is a length error.
    const struct {
        Bytes bytes;
        std::string message;
    } cases[] = {
        {{}, "Packet too short, length 0"},
        {hex("00"), "Packet too short, length 1"},
        {ack_plus_one, "Packet length mismatch, declared length 8 vs. actual length 9"},
        {ack_minus_one, "Packet length mismatch, declared length 8 vs. actual length 7"},
        {hex("01 0a"), "Packet type 10 unknown"},
        {hex("01 8a"), "Packet type 138 unknown"},
        {hex("01 00"), "Packet type 0 unknown"},
        {traceroute, "Packet type Traceroute not supported yet"},
        {hex("01 85"), "Encryption Mismatch"},
        {hex("08 01 0001 05 000010 01"), "Packet length 8 invalid for type DataModeBroadcast"},
        {hex("0a 03 5d0102 000010 01 00 00"), "Packet length 10 invalid for type Nak"},
        {hex("0b 08 0001 05 000010 01 5d0102"), "Args too short 0"},
        {hex("16 07 5d0102 000010 03 51 | 04 5d0102 0102 06 000010 0304 07"),
         "MeshBroadcast with unknown message id 81"},
        {hex("09 06 0001 02 000010 03 99"), "MeshBroadcast with unknown message id 153"},
        {hex("0e 06 0001 02 000010 03 45 | 04 5d0102 01"), "Packet length 14 invalid for type MeshBroadcast"},
        {hex("15 06 0001 02 000010 03 51 | 04 5d0102 0102 06 000010 0304"),
         "Packet length 21 invalid for type MeshBroadcast"},
        {hex("10 0b 0001 05 000010 01 000010 05 32 04 | 5d01"), "Target addrs size is not a multiple of 3: 4"},
        {hex("13 0b 0001 05 000010 01 000010 05 32 09 | 5d0102 5c01"),
         "Packet length 19 invalid for type RpcDirectedMulticast"},
        {hex("11 04 5d0102 000010 01 5d0102 000010 | 00 01 00"), "Packet length 17 invalid for type RpcUnicast"},
        {hex("0f 08 0001 01 000010 01 000010 | 00 03 0000"), "Unrecognized type code 3"},
    };
    for (const auto& c : cases) {
        const auto r = Packet::from_bytes(c.bytes);
        // Leaves the test when decoding succeeds, so error() is read only from a failed result.
        ASSERT_FALSE(r) << c.message;
        EXPECT_EQ(r.error().message(), c.message);
        // These errors arise in the decoder itself and have nothing beneath them, unlike a cipher
        // failure, which lists its cause.
        EXPECT_TRUE(r.error().causes().empty());
    }
}

// Packet::from_bytes picks the record by its type byte, but a record's own from_bytes can be
// called directly and so compares the type again. The mismatch carries the expected kind and the
// raw number found. In the second call 85 is the Ack type 5 with the mark 80 added, and the mark
// is reported instead of a mismatch.
TEST(PacketDecode, RecordDecodersCheckTheirOwnKind) {
    const Bytes ack = hex("08 05 000010 5d0102 05");
    const auto err = NakPacket::from_bytes(ack).error();
    EXPECT_EQ(err, Vorn2CodecError(Vorn2CodecError::PacketTypeMismatch{PacketType::Nak, 5}));
    EXPECT_EQ(err.message(), "Packet type mismatch, expected Nak vs actual 5");
    EXPECT_EQ(AckPacket::from_bytes(hex("08 85 000010 5d0102 05")).error(),
              Vorn2CodecError(Vorn2CodecError::CryptoMismatch{}));
}

TEST(PacketDecode, MeshMessagesIgnoreAnIncompleteLastEntry) {
    // The number in each name is the packet size in bytes. A route error is complete at 16 bytes
    // and grows by 5 per entry, so 20 leaves four stray bytes and 21 makes one entry. A route
    // request is complete at 23 and grows by 3, so 25 leaves two stray bytes and 26 makes one
    // address.
    const Bytes error20 = hex("13 06 0001 02 000010 03 45 | 04 5d0102 0102 | 0102 03 04");
    const Bytes error21 = hex("14 06 0001 02 000010 03 45 | 04 5d0102 0102 | 010203 0a0b");
    const Bytes request25 = hex("18 06 0001 02 000010 03 51 | 04 5d0102 0102 06 000010 0304 07 | 0909");
    const Bytes request26 = hex("19 06 0001 02 000010 03 51 | 04 5d0102 0102 06 000010 0304 07 | 090909");
    // Returns the message as a copy. The decoded packet is a temporary that ends with this
    // statement, so a reference or pointer into it would dangle.
    auto message = [](const Bytes& b) { return Packet::from_bytes(b).value().record<MeshBroadcastPacket>()->message; };
    EXPECT_TRUE(std::get<RouteError>(message(error20)).extra.empty());
    EXPECT_THAT(std::get<RouteError>(message(error21)).extra, ElementsAre(RouteErrorEntry{{1, 2, 3}, 0x0a0b}));
    EXPECT_TRUE(std::get<RouteRequest>(message(request25)).extra_addrs.empty());
    EXPECT_THAT(std::get<RouteRequest>(message(request26)).extra_addrs, ElementsAre(Address{9, 9, 9}));
}

TEST(PacketDecode, TheCrcIsNeitherCheckedNorPartOfTheArguments) {
    auto bytes = Packet(RpcMulticastPacket{.args = {DataType::Int{5}}}).to_bytes().value();
    // Inverting all eight bits makes sure that the byte no longer matches the CRC, whatever its
    // value was.
    bytes[bytes.size() - 1] ^= 0xff;
    const auto decoded = Packet::from_bytes(bytes).value();
    EXPECT_THAT(decoded.record<RpcMulticastPacket>()->args, ElementsAre(DataType::Int{5}));
}

TEST(PacketDecode, EncipheredPacketsNeedTheCipher) {
    // An otherwise valid Ack with the mark 80 added to its type 05. Without a cipher it is refused
    // outright.
    const Bytes marked_ack = hex("08 85 000010 5d0102 05");
    EXPECT_EQ(Packet::from_bytes(marked_ack).error(), Vorn2CodecError(Vorn2CodecError::CryptoMismatch{}));

    // Deciphered, an Ack still carries the mark and its decoder refuses it.
    const FakeDecipher identity;
    EXPECT_EQ(Packet::from_bytes(marked_ack, &identity).error(), Vorn2CodecError(Vorn2CodecError::CryptoMismatch{}));

    // The cipher's own failure is the result, with its cause.
    const FakeDecipher failing(std::unexpected(Vorn2CodecError::CryptoError{
        aes_crypto::Vorn2CryptoError::InsufficientCiphertext{1}}));
    // The fixed error is returned whatever the packet says, so only the marked type 88 matters
    // here; it makes the decoder call the cipher. The outer error keeps a plain text, while the
    // reason appears in causes() and in the debug form.
    const auto err = Packet::from_bytes(hex("0c 88 0001 01 000010 01 000010 00"), &failing).error();
    EXPECT_EQ(err.message(), "Encryption Error");
    EXPECT_THAT(err.causes(), ElementsAre("Insufficient Ciphertext, length 1"));
    EXPECT_EQ(err.debug(), "CryptoError { source: InsufficientCiphertext { length: 1 } }");
}

TEST(PacketDecode, ADecipheredPacketKeepsItsKindWithoutTheMark) {
    // Sixteen characters, the key length of AES-128.
    const Bytes key = text_bytes("0123456789abcdef");
    const auto cipher = aes_crypto::VornAesCrypto::from_key(key).value();
    const Packet sent = RpcMulticastPacket{.group = 1, .ttl = 1, .prev = NODE, .seq = 4, .origin = NODE,
                                           .args = {DataType::CFunc{42}, DataType::str("hello")}};
    const auto bytes = cipher.encipher_packet(sent.to_bytes().value()).value();
    // Enciphering adds the mark 80 to type 08. If it did not, the decode below would pass without
    // using the cipher at all.
    ASSERT_EQ(bytes[1], 0x88);
    const auto decoded = Packet::from_bytes(bytes, &cipher).value();
    EXPECT_EQ(decoded.record<RpcMulticastPacket>()->pid, PacketType::RpcMulticast);
    // Compares the arguments and not the whole packet, since the decoder fills in the length byte
    // that was left unset in sent.
    EXPECT_EQ(decoded.record<RpcMulticastPacket>()->args, sent.record<RpcMulticastPacket>()->args);
    EXPECT_EQ(decoded.serialize()["RpcMulticast"]["packet"]["pid"], "RpcMulticast");
}

TEST(PacketDecode, LogsWhatItDecodes) {
    LogCapture logs;
    ASSERT_TRUE(Packet::from_bytes(hex("08 05 000010 5d0102 05")));
    // The second record appears for an unmarked packet too and then repeats the same bytes.
    // ElementsAre also fixes the order and rules out further records.
    EXPECT_THAT(logs.messages(), ElementsAre("Decoding: \"08050000105d010205\"", "Decrypted: \"08050000105d010205\""));
}

// ---------------------------------------------------------------------------
// Secrets in dumps

TEST(SensitiveExchange, DumpsShowAPlaceholderWhileMarked) {
    LogCapture logs;
    // The argument shows up in two forms, and both are searched for: hex dumps have 3031323334 for
    // "01234", and debug texts have the decimal list 48, 49.
    const Packet secret = RpcMulticastPacket{.args = {DataType::str("0123456789abcdef")}};
    {
        // Marks the exchange as sensitive until the end of this block. The encoding, the decoding
        // and the debug call must all happen while it lives.
        log::SensitiveScope scope;
        const auto bytes = secret.to_bytes().value();
        ASSERT_TRUE(Packet::from_bytes(bytes));
        EXPECT_THAT(secret.debug(), Not(HasSubstr("48, 49")));
    }
    // Runs over everything captured, so a new log line in the codec that prints argument bytes
    // inside a sensitive scope fails here.
    for (const auto& m : logs.messages()) {
        EXPECT_THAT(m, Not(HasSubstr("3031323334"))) << m;
        EXPECT_THAT(m, Not(HasSubstr("48, 49"))) << m;
    }
    EXPECT_THAT(logs.messages(), Contains("Encoding argument <redacted>"));
    EXPECT_THAT(logs.messages(), Contains("Decoding: \"<redacted>\""));

    // Drops the records made inside the scope. The same packet must now be dumped in full, which
    // shows that the mark ended with the block and that the search text above can be found at all.
    logs.clear();
    ASSERT_TRUE(secret.to_bytes());
    EXPECT_THAT(logs.messages(), Contains(HasSubstr("3031323334")));
}

// ---------------------------------------------------------------------------
// Argument blob

TEST(Args, EncodesTheExampleList) {
    const std::vector<DataType> args{DataType::CFunc{42}, DataType::Int{4}, DataType::str("ab"), DataType::Bool{true},
                                     DataType::None{}};
    // Five arguments give the count byte 04. Five entries of 3 bytes follow, so the type array is
    // 15 bytes long and the string lies at offset 000F, counted from after the count byte. There
    // it stands as a length byte and its two characters. The other types carry their value in the
    // entry itself.
    const Bytes blob = hex("04 | 04 00 2A | 01 00 04 | 02 00 0F | 05 00 01 | 00 00 00 | 02 61 62");
    EXPECT_EQ(encode_args(args).value(), blob);
    EXPECT_EQ(decode_args(blob).value(), args);
}

TEST(Args, StringOffsetsCountFromTheTypeArray) {
    const std::vector<DataType> args{DataType::str("a"), DataType::str(""), DataType::str("xyz")};
    // Three entries take 9 bytes, so the first string is at 9. It uses 2 bytes, length and "a",
    // which puts the empty string at 11. That one uses just its length byte, so "xyz" follows at
    // 12.
    const Bytes blob = hex("02 | 02 0009 | 02 000b | 02 000c | 01 61 | 00 | 03 78797a");
    EXPECT_EQ(encode_args(args).value(), blob);
    EXPECT_EQ(decode_args(blob).value(), args);
}

TEST(Args, EncodeLimits) {
    // 255 arguments are the most a blob takes, stored as 254. One more is refused.
    EXPECT_EQ(encode_args(std::vector<DataType>(255, DataType::None{})).value()[0], 254);
    EXPECT_EQ(encode_args(std::vector<DataType>(256, DataType::None{})).error().message(),
              "Too many args (256) to encode");
    EXPECT_EQ(encode_args({}).error().message(), "Args too short 0");
    // The length byte of a string sets its limit at 255, and the next line shows 256 refused.
    EXPECT_TRUE(encode_args(std::vector<DataType>{DataType::Str{Bytes(255, 'a')}}));
    EXPECT_EQ(encode_args(std::vector<DataType>{DataType::Str{Bytes(256, 'a')}}).error().message(),
              "Sequence too long 256");
    // 254 strings of 255 bytes push the next string's offset past 16 bits.
    const auto err = encode_args(std::vector<DataType>(255, DataType::Str{Bytes(255, 'a')})).error();
    EXPECT_EQ(err.message(), "Offset too large to encode in typecode 65789");
}

TEST(Args, DecodeErrorsAndTolerances) {
    // Rows without values expect the error text. Offsets and lengths in the texts leave out the
    // count byte: 020003 03 6162 is 6 bytes long, and its string claims 3 bytes where 2 are left.
    // An offset equal to the length is already outside. Two entries may share one string, unused
    // bytes are passed over, and a Bool is true for 0100 even though its low byte is zero.
    const struct {
        Bytes blob;
        std::optional<std::vector<DataType>> values;
        std::string message;
    } cases[] = {
        {{}, {}, "Args too short 0"},
        {hex("00"), {}, "count of args 1 did not match type array size 1"},
        {hex("01 010005"), {}, "count of args 2 did not match type array size 4"},
        {hex("00 010005"), std::vector<DataType>{DataType::Int{5}}, ""},
        {hex("00 020003 03 6162"), {}, "length outside RPC arg blob (size 3 at offset 3, length 6)"},
        {hex("00 020009"), {}, "offset outside RPC arg blob (offset 9, length 3)"},
        {hex("00 020003"), {}, "offset outside RPC arg blob (offset 3, length 3)"},
        {hex("00 030000"), {}, "Unrecognized type code 3"},
        {hex("00 060000"), {}, "Unrecognized type code 6"},
        // Two entries sharing one string, a gap, and trailing bytes.
        {hex("01 020007 020007 ff 02 6869 eeee"), std::vector<DataType>{DataType::str("hi"), DataType::str("hi")}, ""},
        {hex("00 050100"), std::vector<DataType>{DataType::Bool{true}}, ""},
    };
    for (const auto& c : cases) {
        const auto r = decode_args(c.blob);
        if (c.values) {
            ASSERT_TRUE(r) << r.error().message();
            // Compares type and value, so an Int where a Bool was due would fail.
            EXPECT_EQ(*r, *c.values);
        } else {
            ASSERT_FALSE(r) << c.message;
            EXPECT_EQ(r.error().message(), c.message);
        }
    }
}

// Packet decoding can hand the blob over with its trailer still attached, because the count byte
// and the string lengths say where the arguments end. The string here lies right before the two
// added bytes and must not take them in.
TEST(Args, ABlobFollowedByItsCrcDecodesAlike) {
    const std::vector<DataType> args{DataType::CFunc{1}, DataType::str("xyz"), DataType::Int{0x8000}};
    auto blob = encode_args(args).value();
    blob.push_back(0xbb);
    blob.push_back(0x3d);
    EXPECT_EQ(decode_args(blob).value(), args);
}

// ---------------------------------------------------------------------------
// Values

TEST(DataTypeValue, DebugTextsAndConversion) {
    EXPECT_EQ(DataType{}.debug(), "None");
    // Values are held as unsigned 16-bit numbers, so -1 prints as 65535.
    EXPECT_EQ(DataType(DataType::Int{static_cast<uint16_t>(-1)}).debug(), "Int(65535)");
    EXPECT_EQ(DataType::str("hi").debug(), "Str([104, 105])");
    EXPECT_EQ(DataType(DataType::CFunc{42}).debug(), "CFunc(42)");
    EXPECT_EQ(DataType(DataType::Bool{false}).debug(), "Bool(false)");

    // Int alone converts. None of the other types shown here does, not even Bool and CFunc, which
    // also hold a number. The error text quotes the debug form of the value.
    EXPECT_EQ(DataType(DataType::Int{7}).to_uint16().value(), 7);
    const auto err = DataType::str("hi").to_uint16().error();
    EXPECT_EQ(err.message(), "DataType conversion: Could not convert Str([104, 105]) to u16");
    EXPECT_EQ(err.debug(), "BadDataTypeConversion(\"Could not convert Str([104, 105]) to u16\")");
    EXPECT_EQ(DataType(DataType::Bool{true}).to_uint16().error().message(),
              "DataType conversion: Could not convert Bool(true) to u16");
    EXPECT_FALSE(DataType(DataType::CFunc{1}).to_uint16());
}

TEST(ParseForVorn, ReadsCommandLineTexts) {
    // Words match in any case. Numbers must fit 16 bits: up to 65535 unsigned, down to -32768
    // signed and then stored as two's complement; outside that range the text stays a string.
    // Matching quotes force a string and lose one layer, while a lone or mixed quote stays. An
    // escape that cannot be read is kept as typed. In \xg\n it breaks off at g, so the newline is
    // still decoded; in \x4\n the second backslash stands where a digit is due and starts no
    // escape.
    const struct {
        std::string text;
        DataType value;
    } cases[] = {
        {"TRUE", DataType::Bool{true}},
        {"false", DataType::Bool{false}},
        {"Null", DataType::None{}},
        {"none", DataType::None{}},
        {"0x1F", DataType::Int{31}},
        {"0X+10", DataType::Int{16}},
        {"0xffff", DataType::Int{0xffff}},
        {"0x10000", DataType::str("0x10000")},
        {"0x", DataType::str("0x")},
        {"65535", DataType::Int{65535}},
        {"65536", DataType::str("65536")},
        {"+7", DataType::Int{7}},
        {"-1", DataType::Int{65535}},
        {"-0", DataType::Int{0}},
        {"-32768", DataType::Int{0x8000}},
        {"-32769", DataType::str("-32769")},
        {"-", DataType::str("-")},
        {"", DataType::str("")},
        {"\"5\"", DataType::str("5")},
        {"'42'", DataType::str("42")},
        {"'abc", DataType::str("'abc")},
        {"\"", DataType::str("\"")},
        {"'a\"", DataType::str("'a\"")},
        {"\"'x'\"", DataType::str("'x'")},
        {"a\\x41\\n", DataType::Str{hex("61 41 0a")}},
        {"\\0\\r\\t\\\\", DataType::Str{hex("00 0d 09 5c")}},
        {"\\xfF", DataType::Str{hex("ff")}},
        {"\\q", DataType::str("\\q")},
        {"\\x4", DataType::str("\\x4")},
        {"\\xg\\n", DataType::Str{hex("5c 78 67 0a")}},
        {"\\x4\\n", DataType::str("\\x4\\n")},
        {"end\\", DataType::str("end\\")},
        {"h\xc3\xa9", DataType::Str{hex("68 c3 a9")}},
    };
    // There is no error result: text that fits no other form comes back as Str.
    for (const auto& c : cases) EXPECT_EQ(parse_for_vorn(c.text), c.value) << c.text;
}

TEST(ParseForVorn, LogsHowANumberWasRead) {
    LogCapture logs;
    parse_for_vorn("65535");
    parse_for_vorn("-1");
    parse_for_vorn("0x10");
    // Three calls leave two records. A hex number is read without one, and 65535 fits the unsigned
    // reading, so no signed attempt is logged for it.
    EXPECT_THAT(logs.messages(), ElementsAre("unsigned: 65535", "signed: -1"));
}

TEST(AddressFromHex, ReadsSixHexDigits) {
    LogCapture logs;
    // Upper and lower case digits may be mixed.
    EXPECT_EQ(vorn_address_from_hex("5CE8c8").value(), (Address{0x5c, 0xe8, 0xc8}));
    EXPECT_TRUE(logs.records().empty());

    // All of these return the same BadAddress error, but a record is logged only when the text is
    // not valid hex. Well-formed hex of the wrong size, such as the two bytes of 5ce8 or the empty
    // text, fails silently. No 0x prefix is accepted: its x is reported as a bad character at
    // index 1, counted from zero.
    const struct {
        std::string text;
        std::optional<std::string> record;
    } bad[] = {
        {"5ce8c", "Could not decode address from string: OddLength"},
        {"5ce8cz", "Could not decode address from string: InvalidHexCharacter { c: 'z', index: 5 }"},
        {"0x5ce8c8", "Could not decode address from string: InvalidHexCharacter { c: 'x', index: 1 }"},
        {"5ce8", std::nullopt},
        {"5ce8c8c8", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : bad) {
        // Each row must be judged by its own records, not by those of the row before.
        logs.clear();
        const auto err = vorn_address_from_hex(c.text).error();
        EXPECT_EQ(err, Vorn2CodecError(Vorn2CodecError::BadAddress{c.text}));
        if (c.record) {
            // Asserted so that the index [0] below is valid.
            ASSERT_EQ(logs.records().size(), 1u) << c.text;
            EXPECT_EQ(logs.records()[0].level, log::Level::Error);
            EXPECT_EQ(logs.records()[0].message, *c.record);
        } else {
            EXPECT_TRUE(logs.records().empty()) << c.text;
        }
    }
    // The text is quoted and escaped in the message, so a quote, a line break or a backslash in
    // the input cannot break up the log line.
    EXPECT_EQ(vorn_address_from_hex("a\"\n\\").error().message(),
              "Could not decode address from string: \"a\\\"\\n\\\\\"");
}

// ---------------------------------------------------------------------------
// Debug texts and error texts not reached above

TEST(DebugText, RecordsListTheirFieldsInOrder) {
    const Packet ack = AckPacket{.length = 8, .dest = OWN, .origin = NODE, .seq = 5};
    // Bytes print in decimal and the type by its name. The outer Ack is the variant and the inner
    // AckPacket the record it holds.
    EXPECT_EQ(ack.debug(),
              "Ack { packet: AckPacket { length: 8, pid: Ack, dest: [0, 0, 16], origin: [93, 1, 2], seq: 5 } }");
    EXPECT_EQ(fmt::format("{}", ack), ack.debug());

    const Packet error = MeshBroadcastPacket{.msg_id = MSG_ID_ROUTE_ERROR,
                                             .message = RouteError{1, NODE, 2, {{OWN, 7}}}};
    // Each entry prints as a pair in round brackets, not as a named record. The closing braces
    // belong to the message, the packet record and the variant.
    EXPECT_THAT(error.debug(), HasSubstr("message: RouteError { hop_limit: 1, target: [93, 1, 2], target_seq: 2, "
                                         "extra: [([0, 0, 16], 7)] } } }"));

    const Packet dmcast = RpcDirectedMulticastPacket{.target_size = 6, .targets = {OWN, NODE},
                                                     .args = {DataType::str("a"), DataType::Int{1}}};
    // target_size is printed as stored, next to the list it describes: two addresses of three
    // bytes.
    EXPECT_THAT(dmcast.debug(), HasSubstr("target_size: 6, targets: [[0, 0, 16], [93, 1, 2]], "
                                          "args: [Str([97]), Int(1)] } }"));
}

TEST(CodecError, TextsOfTheRemainingVariants) {
    using E = Vorn2CodecError;
    const std::vector<std::pair<E, std::string>> cases{
        {E::PacketTypeError{}, "Could not find packet type"},
        {E::UnsupportedPacketType{PacketType::Traceroute}, "Packet type Traceroute not supported yet"},
        {E::CryptoError{aes_crypto::Vorn2CryptoError::InvalidKey{}}, "Encryption Error"},
    };
    for (const auto& [err, text] : cases) EXPECT_EQ(err.message(), text);
    // A variant without fields prints as its bare name, with no braces; the one below lists its
    // fields by name.
    EXPECT_EQ(E(E::PacketTypeError{}).debug(), "PacketTypeError");
    EXPECT_EQ(E(E::PacketLengthInvalidForType{8, PacketType::DataModeBroadcast}).debug(),
              "PacketLengthInvalidForType { length: 8, pid: DataModeBroadcast }");
}

// ---------------------------------------------------------------------------
// JSON form

std::string compact(const nlohmann::ordered_json& j) {
    // Prints on one line without blanks. The replace handler puts a substitute character in place
    // of invalid UTF-8, where the default would throw and end the test.
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

TEST(PacketJson, EveryKindAsTheWireFormMirrorsIt) {
    // The texts are compared whole, so they fix the order of the fields as well as their values.
    // Numbers are decimal: group 1234 becomes 4660 and message id 51 becomes 81. A None argument
    // is a bare string, while the others are objects with one key. Str is a list of bytes, so 255
    // survives although it is not valid text. The trailer bbbb is a filler that decoding does not
    // check, and it does not appear in the output.
    const std::vector<std::pair<Bytes, std::string>> cases{
        {hex("08 05 000010 5d0102 05"),
         R"({"Ack":{"packet":{"length":8,"pid":"Ack","dest":[0,0,16],"origin":[93,1,2],"seq":5}}})"},
        {hex("08 03 000010 5d0102 05"),
         R"({"Nak":{"packet":{"length":8,"pid":"Nak","dest":[0,0,16],"origin":[93,1,2],"seq":5}}})"},
        {hex("0d 01 1234 05 000010 09 5d0102 0102"),
         R"({"DataModeBroadcast":{"packet":{"length":13,"pid":"DataModeBroadcast","group":4660,"ttl":5,)"
         R"("prev":[0,0,16],"seq":9,"origin":[93,1,2],"payload":[1,2]}}})"},
        {hex("0e 02 5d0102 000010 09 5d0102 000010"),
         R"({"DataModeUnicast":{"packet":{"length":14,"pid":"DataModeUnicast","next":[93,1,2],"prev":[0,0,16],)"
         R"("seq":9,"dest":[93,1,2],"origin":[0,0,16],"payload":[]}}})"},
        {hex("0f 06 0001 02 000010 03 45 | 04 5d0102 0102"),
         R"({"MeshBroadcast":{"packet":{"length":15,"pid":"MeshBroadcast","group":1,"ttl":2,"prev":[0,0,16],)"
         R"("seq":3,"msg_id":69,"message":{"RouteError":{"hop_limit":4,"target":[93,1,2],"target_seq":258,)"
         R"("extra":[]}}}}})"},
        {hex("14 06 0001 02 000010 03 45 | 04 5d0102 0102 | 5d0102 0007"),
         R"({"MeshBroadcast":{"packet":{"length":20,"pid":"MeshBroadcast","group":1,"ttl":2,"prev":[0,0,16],)"
         R"("seq":3,"msg_id":69,"message":{"RouteError":{"hop_limit":4,"target":[93,1,2],"target_seq":258,)"
         R"("extra":[[[93,1,2],7]]}}}}})"},
        {hex("16 06 0001 02 000010 03 51 | 04 5d0102 0102 06 000010 0304 07"),
         R"({"MeshBroadcast":{"packet":{"length":22,"pid":"MeshBroadcast","group":1,"ttl":2,"prev":[0,0,16],)"
         R"("seq":3,"msg_id":81,"message":{"RouteRequest":{"hop_limit":4,"target":[93,1,2],"target_seq":258,)"
         R"("target_dist":6,"origin":[0,0,16],"origin_seq":772,"origin_dist":7,"extra_addrs":[]}}}}})"},
        {hex("16 07 5d0102 000010 03 50 | 04 5d0102 0102 06 000010 0304 07"),
         R"({"MeshUnicast":{"packet":{"length":22,"pid":"MeshUnicast","next":[93,1,2],"prev":[0,0,16],"seq":3,)"
         R"("msg_id":80,"message":{"RouteReply":{"hop_limit":4,"target":[93,1,2],"target_seq":258,)"
         R"("target_dist":6,"origin":[0,0,16],"origin_seq":772,"origin_dist":7}}}}})"},
        {hex("14 04 5d0102 000010 01 5d0102 000010 | 00 000000 bbbb"),
         R"({"RpcUnicast":{"packet":{"length":20,"pid":"RpcUnicast","next":[93,1,2],"prev":[0,0,16],"seq":1,)"
         R"("dest":[93,1,2],"origin":[0,0,16],"args":["None"]}}})"},
        {hex("1d 08 0001 01 000010 01 000010 | 03 02000c 010004 050001 04002a 02 61ff | bbbb"),
         R"({"RpcMulticast":{"packet":{"length":29,"pid":"RpcMulticast","group":1,"ttl":1,"prev":[0,0,16],)"
         R"("seq":1,"origin":[0,0,16],"args":[{"Str":[97,255]},{"Int":4},{"Bool":true},{"CFunc":42}]}}})"},
        {hex("1a 0b 0001 05 000010 01 000010 05 32 06 | 5ce8c8 5d0102 | 00 01ffff bbbb"),
         R"({"RpcDirectedMulticast":{"packet":{"length":26,"pid":"RpcDirectedMulticast","group":1,"ttl":5,)"
         R"("prev":[0,0,16],"seq":1,"origin":[0,0,16],"orig_ttl":5,"delay":50,"target_size":6,)"
         R"("targets":[[92,232,200],[93,1,2]],"args":[{"Int":65535}]}}})"},
    };
    for (const auto& [bytes, json] : cases) {
        const auto packet = Packet::from_bytes(bytes);
        // Stops before the result is dereferenced and names the row by its expected JSON.
        ASSERT_TRUE(packet) << json << ": " << packet.error().message();
        EXPECT_EQ(compact(packet->serialize()), json);
    }
}

}  // namespace
}  // namespace vorn2proto::vorn2
