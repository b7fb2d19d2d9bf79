// The simulator's wire code against the published forms of frames, the
// argument blob and the CRC, so that it can stand as the tool's peer.
#include <gtest/gtest.h>

#include "sim/wire.h"

namespace vornsim {
namespace {

// Covers a marker value in the data, in the sequence number and in the checksum. In the first case
// 0x10 + 0x01 + 0xC1 is 0xD2, which gives the checksum 0x2E, computed before 0xC1 is escaped.
TEST(SimWire, FramesEscapeTheirSpecialBytes) {
    EXPECT_EQ(encode_frame(0x10, Bytes{0x01, 0xC1}), (Bytes{0xC0, 0x10, 0x01, 0xC2, 0xE1, 0x2E, 0xC1}));
    EXPECT_EQ(encode_frame(0xC2, Bytes{0x07, 0x04}), (Bytes{0xC0, 0xC2, 0xE2, 0x07, 0x04, 0x33, 0xC1}));
    EXPECT_EQ(encode_frame(0x40, {}), (Bytes{0xC0, 0x40, 0xC2, 0xE0, 0xC1}));
    EXPECT_EQ(encode_frame(0x05, {}), (Bytes{0xC0, 0x05, 0xFB, 0xC1}));
}

// Each stream goes in as one chunk and is drained until next() has no more to give. Cases with a
// good frame after the damage show that the reader picks up again at the next start byte.
TEST(SimWire, ReaderCutsFramesOutOfNoise) {
    struct Case {
        Bytes stream;
        std::vector<std::string> events;  // "seq:hexdata" for frames, the problem otherwise
    };
    const Case cases[] = {
        {{0x33, 0xC1, 0xC0, 0x05, 0xFB, 0xC1}, {"bytes outside a frame", "5:"}},
        {{0xC0, 0x11, 0x22, 0xC0, 0x05, 0xFB, 0xC1}, {"frame cut short by a new start", "5:"}},
        {{0xC0, 0x05, 0xFA, 0xC1, 0xC0, 0x05, 0xFB, 0xC1}, {"bad checksum", "5:"}},
        {{0xC0, 0x10, 0x01, 0xC2, 0xE1, 0x2E, 0xC1}, {"16:01c1"}},
        {{0xC0, 0xC2, 0x41, 0x05, 0xC1}, {"bad escape"}},
        {{0xC0, 0xC1}, {"frame too short"}},
        {{0xC0, 0x05, 0xFB}, {}},  // unterminated: waits for more
    };
    for (const auto& c : cases) {
        FrameReader reader;
        reader.feed(c.stream);
        std::vector<std::string> got;
        while (auto e = reader.next()) {
            // The sequence number is printed in decimal and the data in hex, so 0x10 with 01 C1
            // reads "16:01c1".
            got.push_back(e->frame ? std::to_string(e->frame->seq) + ":" + to_hex(e->frame->data) : e->problem);
        }
        EXPECT_EQ(got, c.events) << to_hex(c.stream);
    }
}

TEST(SimWire, BlobMatchesThePublishedExample) {
    std::vector<Value> values{Value::cfunc(42), Value::integer(4), Value::str("ab"), Value::boolean(true),
                              Value::none()};
    // The string entry holds offset 0x000F, the 15 bytes of the five type entries, and the length
    // byte 0x02 stands there.
    Bytes expected{0x04, 0x04, 0x00, 0x2A, 0x01, 0x00, 0x04, 0x02, 0x00, 0x0F,
                   0x05, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02, 0x61, 0x62};
    EXPECT_EQ(encode_blob(values), expected);
    EXPECT_EQ(decode_blob(expected), values);
    // The string at offset 3 claims three bytes, but 3 + 1 + 3 = 7 runs past the 6 bytes after the
    // count.
    EXPECT_FALSE(decode_blob(Bytes{0x00, 0x02, 0x00, 0x03, 0x03, 0x61, 0x62}).has_value());
    // Type code 3 belongs to no value kind.
    EXPECT_FALSE(decode_blob(Bytes{0x00, 0x03, 0x00, 0x00}).has_value());
}

TEST(SimWire, CrcIsArc) {
    std::string check = "123456789";
    EXPECT_EQ(crc16_arc(Bytes(check.begin(), check.end())), 0xBB3D);
}

TEST(SimWire, PacketsSurviveEncodeAndDecode) {
    Packet dm;
    dm.kind = Kind::RpcDirectedMulticast;
    dm.group = 0x0102;
    dm.ttl = 5;
    dm.prev = {0, 0, 0x10};
    dm.origin = {0, 0, 0x10};
    dm.seq = 9;
    dm.orig_ttl = 5;
    dm.delay = 50;
    dm.targets = {{0x5C, 0xE8, 0xC8}, {0x0A, 0x1B, 0x2C}};
    dm.args = {Value::cfunc(42), Value::integer(10)};
    auto bytes = encode_packet(dm);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ((*bytes)[0], bytes->size() - 1);
    EXPECT_EQ((*bytes)[14], 6);  // target_size
    // 12 header bytes, 3 for ttl, delay and size and 6 for the targets make 21; the blob takes 1 +
    // 2 * 3 = 7 and the CRC 2.
    EXPECT_EQ(bytes->size(), 21u + 7u + 2u);
    // Leaves out the 12-byte header in front and the 2-byte trailer at the back.
    std::uint16_t crc = crc16_arc(std::span(*bytes).subspan(12, bytes->size() - 14));
    EXPECT_EQ((*bytes)[bytes->size() - 2], crc >> 8);
    auto back = decode_packet(*bytes);
    ASSERT_TRUE(back.has_value()) << back.error();
    EXPECT_EQ(back->targets, dm.targets);
    EXPECT_EQ(back->args, dm.args);

    Packet reply;
    reply.kind = Kind::MeshUnicast;
    reply.msg_id = kRouteReplyId;
    reply.route.origin = {0x0A, 0x1B, 0x2C};
    reply.route.origin_seq = 300;
    auto reply_bytes = encode_packet(reply);
    ASSERT_TRUE(reply_bytes.has_value());
    // The size is fixed for a route reply, and decode_packet() accepts no other.
    EXPECT_EQ(reply_bytes->size(), 23u);
    auto reply_back = decode_packet(*reply_bytes);
    ASSERT_TRUE(reply_back.has_value());
    EXPECT_EQ(reply_back->route.origin_seq, 300);
}

TEST(SimWire, DecodingRefusesMalformedPackets) {
    // Each case passes the checks that come before the one it aims at. The last has a correct
    // length byte, for instance, but its 9 bytes fall short of the 12 its kind needs.
    const Bytes cases[] = {
        {0x00},                                // too short
        {0x01, 0x0A},                          // kind 10
        {0x09, 0x05, 0, 0, 0x10, 0, 0, 1, 5},  // length byte one too large
        {0x08, 0x01, 0, 1, 1, 0, 0, 1, 5},     // data-mode broadcast shorter than its header
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(decode_packet(c).has_value()) << to_hex(c);
    }
}

}  // namespace
}  // namespace vornsim
