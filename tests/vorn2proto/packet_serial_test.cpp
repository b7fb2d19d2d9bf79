/*
 * Checks the packet framing in both directions: a frame is 0xC0, sequence number, data, checksum,
 * 0xC1, with those two markers and 0xC2 escaped in between. Fixed tables pin the exact bytes of
 * the encoder and what the parser returns as frame and rest, and a round trip joins the two. The
 * last tests read the parser's log through a LogCapture and check the debug texts.
 */
#include "vorn2proto/packet_serial.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "vorn2proto/log_capture.h"

namespace vorn2proto::packet_serial {
namespace {

using Bytes = std::vector<uint8_t>;

TEST(PacketSerialEncode, EscapesAndChecksums) {
    struct Case {
        uint8_t seq;
        Bytes data;
        Bytes frame;
    };
    // The checksum is the negated sum of sequence number and data, modulo 256, taken before
    // escaping: 0x10 + 0x01 + 0xC1 = 0xD2 gives 0x2E. An escaped byte becomes 0xC2 followed by the
    // byte plus 0x20, so a checksum of 0xC0 goes out as 0xC2 0xE0.
    const Case cases[] = {
        {0x05, {}, {0xC0, 0x05, 0xFB, 0xC1}},                                // acknowledgement
        {0x00, {}, {0xC0, 0x00, 0x00, 0xC1}},                                // acknowledgement of 0
        {0x40, {}, {0xC0, 0x40, 0xC2, 0xE0, 0xC1}},                          // escaped checksum
        {0x10, {0x01, 0xC1}, {0xC0, 0x10, 0x01, 0xC2, 0xE1, 0x2E, 0xC1}},    // escaped data
        {0xC2, {0x07, 0x04}, {0xC0, 0xC2, 0xE2, 0x07, 0x04, 0x33, 0xC1}},    // escaped seq
        {0x01, {0x00}, {0xC0, 0x01, 0x00, 0xFF, 0xC1}},                      // the port-scan probe
        {0x00, {0xC0, 0xC1, 0xC2}, {0xC0, 0x00, 0xC2, 0xE0, 0xC2, 0xE1, 0xC2, 0xE2, 0xBD, 0xC1}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(packet_serial_encode(c.seq, c.data), c.frame) << int(c.seq);
    }
}

TEST(PacketSerialParse, FramesAndRests) {
    struct Case {
        const char* what;
        Bytes input;
        std::optional<Packet> frame;
        Bytes rest;
    };
    // The rest is what the caller keeps for its next call. After a complete frame, good or bad, it
    // starts behind the end marker; an unfinished frame is kept from its start marker on. The byte
    // after 0xC2 is consumed whatever it is, so in "bad escape eats a start" the second 0xC0 opens
    // nothing and the whole input is left over.
    const Case cases[] = {
        {"start and end only", {0xC0, 0xC1}, std::nullopt, {}},
        {"ack of 0", {0xC0, 0x00, 0x00, 0xC1}, Packet{0, {}, 0}, {}},
        {"ack of 5", {0xC0, 0x05, 0xFB, 0xC1}, Packet{5, {}, 0xFB}, {}},
        {"bad checksum", {0xC0, 0x05, 0xFA, 0xC1}, std::nullopt, {}},
        {"leading junk and stray end", {0x33, 0xC1, 0xC0, 0x05, 0xFB, 0xC1}, Packet{5, {}, 0xFB}, {}},
        {"second start restarts", {0xC0, 0x11, 0x22, 0xC0, 0x05, 0xFB, 0xC1}, Packet{5, {}, 0xFB}, {}},
        {"bad escape eats a start", {0xC0, 0xC2, 0xC0, 0x05, 0xFB, 0xC1}, std::nullopt,
         {0xC0, 0xC2, 0xC0, 0x05, 0xFB, 0xC1}},
        {"bad escape then frame", {0xC0, 0xC2, 0x41, 0xC0, 0x05, 0xFB, 0xC1}, Packet{5, {}, 0xFB}, {}},
        {"escaped end inside", {0xC0, 0x10, 0x01, 0xC2, 0xE1, 0x2E, 0xC1}, Packet{0x10, {0x01, 0xC1}, 0x2E}, {}},
        {"bad checksum ends the parse", {0xC0, 0x05, 0xFA, 0xC1, 0xC0, 0x05, 0xFB, 0xC1}, std::nullopt,
         {0xC0, 0x05, 0xFB, 0xC1}},
        {"unterminated", {0x01, 0xC0, 0x05, 0xFB}, std::nullopt, {0xC0, 0x05, 0xFB}},
        {"no start at all", {0x01, 0x02}, std::nullopt, {0x01, 0x02}},
        {"empty", {}, std::nullopt, {}},
    };
    for (const auto& c : cases) {
        const auto [frame, rest] = packet_serial_parse_next(c.input);
        EXPECT_EQ(frame, c.frame) << c.what;
        EXPECT_EQ(Bytes(rest.begin(), rest.end()), c.rest) << c.what;
    }
}

TEST(PacketSerialParse, RoundTripsEveryByteValue) {
    std::mt19937 rng(7);
    for (size_t len : {0u, 1u, 2u, 255u, 256u, 600u}) {
        Bytes data(len);
        for (auto& b : data) b = static_cast<uint8_t>(rng());
        // Random data might miss the three bytes that need escaping, and the short lengths have no
        // room for all of them.
        if (len >= 3) data[0] = 0xC0, data[1] = 0xC1, data[2] = 0xC2;
        // The sequence number is escaped like data, so the three special values are tried here as
        // well.
        for (uint8_t seq : {0x00, 0x3F, 0xC0, 0xC1, 0xC2, 0xFF}) {
            const auto frame = packet_serial_encode(seq, data);
            const auto [parsed, rest] = packet_serial_parse_next(frame);
            ASSERT_TRUE(parsed) << len << " " << int(seq);
            EXPECT_EQ(parsed->seq, seq);
            EXPECT_EQ(parsed->data, data);
            EXPECT_TRUE(rest.empty());
        }
    }
}

// The parser traces every byte, unless the exchange carries a secret.
TEST(PacketSerialParse, TracesNoByteOfASensitiveExchange) {
    const Bytes frame = packet_serial_encode(0x10, Bytes{0x4B, 0x45, 0x59});  // "KEY"
    const auto processing = [](const testing::LogCapture& captured) {
        std::vector<std::string> out;
        for (const auto& m : captured.messages())
            if (m.find("Processing") != std::string::npos) out.push_back(m);
        return out;
    };
    {
        testing::LogCapture captured;
        ASSERT_TRUE(packet_serial_parse_next(frame).first);
        const auto records = processing(captured);
        // The frame has seven bytes: the three data bytes, sequence number, checksum and two
        // markers. One record per byte puts the first data byte, 0x4B, at index 2.
        ASSERT_EQ(records.size(), frame.size());
        EXPECT_EQ(records[0], "State WaitingForStart Processing c0");
        EXPECT_EQ(records[2], "State StartSeen Processing 4b");
    }
    {
        testing::LogCapture captured;
        // The scope has to be alive while the parser runs, since that is when the records are
        // made.
        const log::SensitiveScope secret;
        ASSERT_TRUE(packet_serial_parse_next(frame).first);
        EXPECT_EQ(processing(captured), std::vector<std::string>{});
        // The closing summary is still logged, because it holds a state and positions but no byte
        // of the frame.
        EXPECT_EQ(captured.messages(),
                  std::vector<std::string>{"Parse FSM complete at state: EndSeen, offset 0, last_start 7"});
    }
}

TEST(PacketSerialDebug, Forms) {
    EXPECT_EQ((Packet{16, {1, 193}, 46}).debug(), "Packet { seq: 16, data: [1, 193], checksum: 46 }");
    EXPECT_EQ(debug_text(ParseState::EscSeen), "EscSeen");
    // The multi-line form ends its last element with a comma too, and an empty list stays on one
    // line.
    EXPECT_EQ(decimal_list_multiline(Bytes{1, 193}), "[\n    1,\n    193,\n]");
    EXPECT_EQ(decimal_list_multiline(Bytes{}), "[]");
}

}  // namespace
}  // namespace vorn2proto::packet_serial
