// The simulator's own wire code and cipher against the protocol library's:
// the two are written apart so that a mistake in one shows as a
// disagreement here instead of passing every end-to-end test unseen.
#include <gtest/gtest.h>

#include "sim/cipher.h"
#include "sim/peer.h"
#include "sim/wire.h"
#include "vorn2proto/aes_crypto.h"
#include "vorn2proto/vorn2.h"

namespace vornsim {
namespace {

const Key kKey{0x2b, 0x7e, 0x15, 0x16, 0x28, 0xae, 0xd2, 0xa6, 0xab, 0xf7, 0x15, 0x88, 0x09, 0xcf, 0x4f, 0x3c};

// Gives repeatable bytes that differ from their neighbours: filled(3, 1) is 1, 32, 63. The seed
// shifts the whole pattern.
Bytes filled(std::size_t n, std::uint8_t seed) {
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i) {
        b[i] = static_cast<std::uint8_t>(seed + i * 31);
    }
    return b;
}

// Compares the two ciphers directly and then crosswise: the library opens the simulator's packet
// and the simulator opens the library's.
TEST(SimAgreesWithLibrary, CipherOnEveryKindAndLength) {
    auto library = vorn2proto::aes_crypto::VornAesCrypto::from_key(kKey);
    ASSERT_TRUE(library.has_value());
    const Kind kinds[] = {Kind::DataModeBroadcast, Kind::DataModeUnicast, Kind::RpcUnicast,
                          Kind::MeshBroadcast,     Kind::MeshUnicast,     Kind::RpcMulticast,
                          Kind::RpcDirectedMulticast};
    for (Kind kind : kinds) {
        // The header stays clear and its size depends on the kind, so the cipher starts at a
        // different offset from kind to kind. Each kind listed must have a size, as the result is
        // used unchecked.
        std::size_t header = *clear_header_size(static_cast<std::uint8_t>(kind));
        // The range covers bodies below one block, whole blocks and every tail length. It also
        // seeds the filler, so the header bytes vary with it.
        for (std::size_t body = 0; body <= 120; ++body) {
            Bytes clear = filled(header + body, static_cast<std::uint8_t>(body));
            // The length and kind bytes must replace the filler, because they describe the packet;
            // the length leaves itself out.
            clear[0] = static_cast<std::uint8_t>(clear.size() - 1);
            clear[1] = static_cast<std::uint8_t>(kind);
            auto ours = encipher_packet(kKey, clear);
            auto theirs = library->encipher_packet(clear);
            ASSERT_TRUE(ours.has_value() && theirs.has_value()) << kind_name(kind) << " body " << body;
            EXPECT_EQ(*ours, *theirs) << kind_name(kind) << " body " << body;
            auto opened = library->decipher_packet(*ours);
            ASSERT_TRUE(opened.has_value()) << kind_name(kind) << " body " << body;
            EXPECT_EQ(*opened, *decipher_packet(kKey, *theirs)) << kind_name(kind) << " body " << body;
        }
    }
}

// Encodes with the simulator, then decodes and encodes again with the library. Comparing bytes
// shows a field that the library drops, moves or reads at another width, without naming each
// field.
TEST(SimAgreesWithLibrary, PacketBytes) {
    std::vector<Packet> packets;
    packets.push_back(bridge_call(7, {Value::cfunc(42), Value::integer(10)}));
    // The arguments mix function numbers, strings, integers, a boolean and none, so each of these
    // value forms is encoded at least once.
    packets.push_back(node_call(8, {0x0A, 0x1B, 0x2C},
                                {Value::cfunc(75), Value::str(Bytes{0, 0, 0x10}), Value::integer(1),
                                 Value::integer(5), Value::integer(50), Value::str(Bytes{0xCB, 3}), Value::cfunc(29),
                                 Value::integer(84), Value::str(filled(84, 1)), Value::boolean(true), Value::none()}));
    Packet unicast;
    unicast.kind = Kind::RpcUnicast;
    unicast.next = {1, 2, 3};
    unicast.prev = {4, 5, 6};
    unicast.dest = {7, 8, 9};
    unicast.origin = {10, 11, 12};
    unicast.seq = 200;
    // The integer has the form that the mesh's tell_vmstat sends: 255 in the upper byte and code
    // 10 in the lower.
    unicast.args = {Value::str("tellVmStat"), Value::integer(0xFF0A), Value::str("bridge")};
    packets.push_back(unicast);
    Packet request;
    request.kind = Kind::MeshBroadcast;
    request.group = 1;
    request.ttl = 5;
    request.msg_id = kRouteRequestId;
    // Asks for node 0a1b2c on behalf of the tool, whose sequence number is 300.
    request.route = {5, {0x0A, 0x1B, 0x2C}, 0, 0, kToolAddress, 300, 0, {{9, 9, 9}}, {}};
    packets.push_back(request);
    Packet error;
    error.kind = Kind::MeshBroadcast;
    // Only the target and one extra entry are set; the other route fields go out with their
    // defaults.
    error.msg_id = kRouteErrorId;
    error.route.target = {1, 1, 1};
    error.route.extra = {{{2, 2, 2}, 7}};
    packets.push_back(error);
    Packet reply;
    reply.kind = Kind::MeshUnicast;
    reply.msg_id = kRouteReplyId;
    // Answers the request above, so the roles are swapped: the tool is now the target, still with
    // 300, and the node is the origin at distance 1.
    reply.route = {1, kToolAddress, 300, 0, {0x0A, 0x1B, 0x2C}, 256, 1, {}, {}};
    packets.push_back(reply);

    for (const auto& p : packets) {
        auto ours = encode_packet(p);
        ASSERT_TRUE(ours.has_value()) << describe(p);
        // The library must accept the bytes before they can be compared, and a refusal is reported
        // with the packet's description.
        auto decoded = vorn2proto::vorn2::Packet::from_bytes(*ours);
        ASSERT_TRUE(decoded.has_value()) << describe(p) << ": " << decoded.error().message();
        auto theirs = decoded->to_bytes();
        ASSERT_TRUE(theirs.has_value());
        EXPECT_EQ(*theirs, *ours) << describe(p);
    }
}

}  // namespace
}  // namespace vornsim
