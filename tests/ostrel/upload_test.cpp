// The over-the-air upload against a node played over a scripted link, on a
// manual clock: chunk sizes and offsets, the acknowledgement rule and its
// retries, the erase and reboot calls, and the firmware wait after a reboot.
#include "ostrel/upload.h"

#include <gtest/gtest.h>

#include <map>
#include <numeric>

#include "ostrel/firmware.h"
#include "vorn_fixture.h"

namespace {

using namespace vorn_fixture;
using ostrel::upload::Destination;
using ostrel::upload::Multicast;
using ostrel::upload::Unicast;

// The same address as the fixture's NODE, so that multicast cases, which take text, and unicast
// cases reach one fake node.
constexpr std::string_view NODE_TEXT = "0a0b0c";
// The second field, 7, is the one the image test expects back as firmware.rev.
constexpr std::string_view FIRMWARE = "2.9.0,7,0,0,4,23,0,sim";

// The result points into the packet and is good only while that packet lives. Packets that carry
// no call, such as route requests, give null.
const Args* args_of(const v2::Packet& p) {
    if (const auto* r = p.record<v2::RpcUnicastPacket>()) return &r->args;
    if (const auto* r = p.record<v2::RpcMulticastPacket>()) return &r->args;
    if (const auto* r = p.record<v2::RpcDirectedMulticastPacket>()) return &r->args;
    return nullptr;
}

// The caller must pick a position that holds an Int, because the result of get_if is dereferenced
// directly.
uint16_t int_at(const Args& args, std::size_t i) { return args.at(i).get_if<DataType::Int>()->value; }

// What the node does with one writeChunk call.
enum class Reply { Ack, Nothing, Stale, Shapeless };

// A node that keeps what it is sent and answers as the test says.
struct FakeNode {
    std::vector<uint8_t> image;
    // Holds every attempt, also those left unanswered, so retries can be counted and their offsets
    // compared.
    std::vector<Args> chunk_calls;
    std::vector<Reply> replies;  // one per writeChunk call; Ack once they run out
    bool answers_erase = true;
    int silent_queries = 0;  // firmware queries left unanswered first
    std::string firmware = std::string(FIRMWARE);
    int reboots = 0;
    int firmware_queries = 0;
    // The low word of the last offset acknowledged; a Stale reply repeats it.
    uint16_t last_acked = 0;

    // The responder keeps a pointer to this node, so the node must stay in place while the
    // connection is sending. It also means that a test can change the node's fields between calls
    // and see the effect at once.
    void attach(Fixture& f) {
        f.link->responder = [this](ScriptedLink& link, const v2::Packet& p) { respond(link, p); };
    }

    void respond(ScriptedLink& link, const v2::Packet& p) {
        // A unicast needs a route first. Each mesh broadcast is answered as if it asked for one,
        // with the node itself as the neighbour, so the route has no hop in between.
        if (p.kind() == v2::PacketType::MeshBroadcast) return link.deliver(route_reply(NODE, NODE));
        const Args* args = args_of(p);
        if (!args || args->empty()) return;
        // The answer goes back as a unicast to OWN, also when the call came by multicast.
        auto answer = [&](uint16_t code, DataType data) {
            link.deliver(rpc_unicast(NODE, OWN, tell_vmstat(code, std::move(data))));
        };
        // With answers_erase off, the erase call matches none of the later function ids and ends
        // in silence at the writeChunk test.
        if ((*args)[0] == cfunc(28) && answers_erase) return answer(0x0700, DataType::None{});
        if ((*args)[0] == cfunc(42) && int_at(*args, 1) == 6) {
            // Counted before the silence test, so that unanswered queries are part of the total.
            // With silent_queries at 2, the first two calls see 2 and 1 and return; the third sees
            // 0 and is answered.
            ++firmware_queries;
            if (silent_queries-- > 0) return;
            return answer(6, DataType::str(firmware));
        }
        // A reboot travels as an argument of another call, so it is looked for at the place each
        // wrapper puts it and not at position 0.
        if (args->size() > 6 && (*args)[6] == cfunc(25)) ++reboots;  // wrapped in dmCallout
        if (args->size() > 2 && (*args)[2] == cfunc(25)) ++reboots;  // wrapped in callback
        if ((*args)[0] != cfunc(29)) return;
        chunk_calls.push_back(*args);
        // The offset's low 16 bits are argument 1; the high word is argument 3 and may be absent.
        // Low 68 with high 1 gives 65604.
        const uint64_t offset = int_at(*args, 1) | (args->size() > 3 ? uint64_t{int_at(*args, 3)} << 16 : 0);
        const auto& chunk = args->at(2).get_if<DataType::Str>()->bytes;
        // The image only grows, so a repeated chunk overwrites its own place and keeps what
        // follows. Bytes that no chunk has covered read 0xFF and make a skipped chunk show in the
        // comparison.
        image.resize(std::max<std::size_t>(image.size(), offset + chunk.size()), 0xFF);
        std::ranges::copy(chunk, image.begin() + static_cast<std::ptrdiff_t>(offset));
        // The current call is already in chunk_calls, hence the index of size minus one.
        const Reply reply =
            chunk_calls.size() <= replies.size() ? replies[chunk_calls.size() - 1] : Reply::Ack;
        switch (reply) {
            case Reply::Ack:
                last_acked = int_at(*args, 1);
                return answer(0x0002, integer(int_at(*args, 1)));
            case Reply::Stale:
                return answer(0x0002, integer(last_acked));
            case Reply::Shapeless:
                // The data argument that should carry the offset is left out, so the answer has
                // the right name and code but confirms nothing.
                return link.deliver(rpc_unicast(NODE, OWN, {DataType::str("tellVmStat"), integer(2)}));
            case Reply::Nothing:
                return;
        }
    }
};

// The bytes run 1, 2, up to 255, then 0 and on again. The pattern repeats after 256 bytes, so a
// chunk written at a neighbouring chunk's place does not match.
std::vector<uint8_t> counting_image(std::size_t n) {
    std::vector<uint8_t> image(n);
    std::iota(image.begin(), image.end(), uint8_t{1});
    return image;
}

// One send per call, so that each attempt of the upload is one packet.
struct OneSendFixture : Fixture {
    OneSendFixture() : Fixture(one_send_network()) {}
    // Static because it runs before the base class is constructed.
    static ostrel::vorn_profile::Network one_send_network() {
        auto network = default_network();
        network.default_cb_retries = 1;
        return network;
    }
};

// Draws nothing, but its position can still be read by the tests.
ostrel::progress::ProgressBar hidden_bar(std::size_t n) {
    return ostrel::progress::ProgressBar(n, ostrel::progress::BYTE_BAR, ostrel::progress::Target::hidden());
}

ostrel::upload::Settings script_settings(std::size_t chunk) {
    return {.log_target = "ostrel::script", .chunk_size = chunk};
}

TEST(Upload, FirmwareImageReachesTheNodeWithTheHighWordFromOffset0x10000) {
    struct Case {
        Destination destination;
        std::size_t chunk;
    };
    // The chunk size follows from the kind of destination: 84 bytes for multicast and 90 for
    // unicast. At 65700 bytes the image passes 0x10000 with both.
    const std::vector<Case> cases = {{Multicast{std::string(NODE_TEXT)}, 84}, {Unicast{NODE}, 90}};
    for (const auto& c : cases) {
        OneSendFixture f;
        FakeNode node;
        node.attach(f);
        const auto image = counting_image(65700);
        auto bar = hidden_bar(image.size());
        const auto start = f.clock.now();
        const auto info = ostrel::firmware::upload_image(*f.vorn, c.destination, image, bar);
        ASSERT_TRUE(info) << info.error().message();
        EXPECT_EQ((*info)["firmware.rev"], "7");
        EXPECT_EQ(node.image, image);
        ASSERT_EQ(node.chunk_calls.size(), (image.size() + c.chunk - 1) / c.chunk);
        // Rounding up gives the index of the first chunk that starts at or after 0x10000. For 84
        // it is 781, starting at 65604 with low word 68; for 90 it is 729, starting at 65610 with
        // low word 74.
        const std::size_t first_high = (0x10000 + c.chunk - 1) / c.chunk;  // 782nd or 730th chunk
        // The chunk before still has three arguments: function, offset and data. The high word is
        // added only once it is not zero.
        EXPECT_EQ(node.chunk_calls[first_high - 1].size(), 3u);
        ASSERT_EQ(node.chunk_calls[first_high].size(), 4u);
        EXPECT_EQ(int_at(node.chunk_calls[first_high], 1), first_high * c.chunk - 0x10000);
        EXPECT_EQ(int_at(node.chunk_calls[first_high], 3), 1);
        // The last chunk is sent at its real length, without padding: 12 bytes for chunks of 84,
        // and a full 90 for chunks of 90, since 730 * 90 is exactly 65700.
        EXPECT_EQ(node.chunk_calls.back().at(2).get_if<DataType::Str>()->bytes.size(),
                  image.size() - (node.chunk_calls.size() - 1) * c.chunk);
        EXPECT_EQ(node.reboots, 1);
        // The whole upload leaves the bar full, whereas write_chunks alone leaves it at the start
        // of the last chunk.
        EXPECT_EQ(bar.position(), bar.length());
        // The erase pause and the first wait after the reboot.
        EXPECT_GE(f.clock.now() - start, 7s);
    }
}

// An image of no bytes has no chunk to start, yet the node is still rebooted and the call
// succeeds.
TEST(Upload, EmptyImageErasesAndRebootsWithoutChunks) {
    OneSendFixture f;
    FakeNode node;
    node.attach(f);
    auto bar = hidden_bar(0);
    ASSERT_TRUE(ostrel::firmware::upload_image(*f.vorn, Multicast{std::string(NODE_TEXT)}, {}, bar));
    EXPECT_TRUE(node.chunk_calls.empty());
    EXPECT_EQ(node.reboots, 1);
}

TEST(Upload, AChunkIsAcknowledgedOnlyAtItsOwnOffsetWithinThreeAttempts) {
    struct Case {
        std::string name;
        std::vector<Reply> second_chunk;  // replies to the second chunk's attempts
        std::string error;                // empty: the upload goes through
    };
    const std::vector<Case> cases = {
        {"at once", {Reply::Ack}, ""},
        {"lost answer, then acknowledged", {Reply::Nothing, Reply::Ack}, ""},
        {"late answers of the first chunk twice", {Reply::Stale, Reply::Stale, Reply::Ack}, ""},
        {"answer without an offset", {Reply::Shapeless, Reply::Ack}, ""},
        {"never acknowledged",
         {Reply::Nothing, Reply::Stale, Reply::Shapeless},
         "Bad response after write chunk"},
    };
    for (const auto& c : cases) {
        OneSendFixture f;
        FakeNode node;
        // The first chunk is acknowledged at offset 0, so a Stale reply to the second chunk, at
        // 87, names 0 and must not be accepted.
        node.replies = {Reply::Ack};
        node.replies.insert(node.replies.end(), c.second_chunk.begin(), c.second_chunk.end());
        node.attach(f);
        // With chunks of 87 bytes, 200 bytes give chunks at 0, 87 and 174, the last of 26 bytes.
        const auto image = counting_image(200);
        auto bar = hidden_bar(image.size());
        const auto written = ostrel::upload::write_chunks(*f.vorn, Multicast{std::string(NODE_TEXT)}, image,
                                                          script_settings(87), bar);
        if (c.error.empty()) {
            ASSERT_TRUE(written) << c.name << ": " << written.error().message();
            EXPECT_EQ(node.image, image) << c.name;
            EXPECT_EQ(bar.position(), 174u) << c.name;  // the last chunk's start
        } else {
            ASSERT_FALSE(written) << c.name;
            EXPECT_EQ(written.error().message(), c.error) << c.name;
            // The chunk at 87 was never acknowledged, so the bar has not moved past the first
            // chunk's start.
            EXPECT_EQ(bar.position(), 0u) << c.name;
        }
        // Every attempt at a chunk goes out at that chunk's own offset.
        std::vector<uint16_t> offsets;
        for (const auto& call : node.chunk_calls) offsets.push_back(int_at(call, 1));
        std::vector<uint16_t> expected = {0};
        // One attempt at 87 for each scripted reply, three at most. A lost answer followed by an
        // acknowledgement gives 0, 87, 87, 174; a failed upload stops after 0, 87, 87, 87 and
        // never tries 174.
        expected.insert(expected.end(), std::min<std::size_t>(c.second_chunk.size(), 3), 87);
        if (c.error.empty()) expected.push_back(174);
        EXPECT_EQ(offsets, expected) << c.name;
    }
}

// No node is attached here. Calls that fail outright end in another message than the mix of
// silence and wrong answers in the test above.
TEST(Upload, FailedCallsEndWithNoResponseAfterWriteChunk) {
    OneSendFixture f;
    auto bar = hidden_bar(10);
    const auto image = counting_image(10);
    // A target that the connection refuses makes every call fail.
    const auto written =
        ostrel::upload::write_chunks(*f.vorn, Multicast{"not a node"}, image, script_settings(87), bar);
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().message(), "No response after write chunk");
}

TEST(Upload, EraseNeedsAnAnswerAndThenPauses) {
    OneSendFixture f;
    FakeNode node;
    node.attach(f);
    ostrel::upload::Settings settings = script_settings(87);
    settings.erase_pause = 2000ms;
    auto start = f.clock.now();
    ASSERT_TRUE(ostrel::upload::erase(*f.vorn, Multicast{std::string(NODE_TEXT)}, settings));
    // The pause passes on the manual clock, so the test itself does not wait.
    EXPECT_GE(f.clock.now() - start, 2000ms);
    node.answers_erase = false;
    const auto erased = ostrel::upload::erase(*f.vorn, Unicast{NODE}, settings);
    ASSERT_FALSE(erased);
    EXPECT_EQ(erased.error().message(), "No response after erase image");
}

TEST(Upload, AfterTheRebootTheNodeIsAskedUpTo36Times) {
    struct Case {
        Destination destination;
        int silent;
        std::string error;
        int queries;
    };
    // 35 silent queries are the most that still succeed, as the 36th is answered. With 36 or 1000
    // the wait gives up after the same 36 queries, so the limit does not depend on the node.
    const std::vector<Case> cases = {
        {Multicast{std::string(NODE_TEXT)}, 2, "", 3},
        {Unicast{NODE}, 35, "", 36},
        {Multicast{std::string(NODE_TEXT)}, 36, "No response after reboot", 36},
        {Unicast{NODE}, 1000, "No response after reboot", 36},
    };
    for (const auto& c : cases) {
        OneSendFixture f;
        FakeNode node;
        node.silent_queries = c.silent;
        node.attach(f);
        auto bar = hidden_bar(1);
        const auto start = f.clock.now();
        const auto info =
            ostrel::firmware::upload_image(*f.vorn, c.destination, std::vector<uint8_t>{1}, bar);
        EXPECT_EQ(node.firmware_queries, c.queries) << c.silent;
        if (c.error.empty()) {
            ASSERT_TRUE(info) << info.error().message();
            continue;
        }
        ASSERT_FALSE(info);
        EXPECT_EQ(info.error().message(), c.error);
        // 2 s erase pause, 5 s, and 36 failed queries each followed by 5 s.
        EXPECT_GE(f.clock.now() - start, 2s + 5s + 36 * 5s);
    }
}

// An answer that arrives but cannot be read is final: one query is made, and the remaining tries
// are not used. The exact message is left open, except that it must not claim silence.
TEST(Upload, AUnicastAnswerWithTooFewFieldsEndsTheWait) {
    OneSendFixture f;
    FakeNode node;
    node.firmware = "a,b,c";
    node.attach(f);
    auto bar = hidden_bar(1);
    const auto info = ostrel::firmware::upload_image(*f.vorn, Unicast{NODE}, std::vector<uint8_t>{1}, bar);
    ASSERT_FALSE(info);
    EXPECT_NE(info.error().message(), "No response after reboot");
    EXPECT_EQ(node.firmware_queries, 1);
}

TEST(Upload, ImagesWithAChunkBeyondTheOffsetsANodeIsToldAreRefused) {
    struct Case {
        std::size_t size;
        std::size_t chunk;
        bool high_word;
        bool accepted;
    };
    // Without a high word a chunk must start at 65535 or below, though it may end beyond. In
    // chunks of 96, 65568 bytes end with a chunk at 65472; one byte more needs a chunk at 65568,
    // which 16 bits cannot express.
    const std::vector<Case> cases = {
        {65598, 87, false, true},   // the last chunk starts at 65511 and runs past 65536
        {65599, 87, false, false},  // a chunk at 65598
        {65568, 96, false, true},  {65569, 96, false, false}, {0, 93, false, true}, {65700, 84, true, true},
    };
    for (const auto& c : cases) {
        ostrel::upload::Settings settings = script_settings(c.chunk);
        settings.high_word = c.high_word;
        const auto checked = ostrel::upload::check_offsets(c.size, settings);
        EXPECT_EQ(checked.has_value(), c.accepted) << c.size << "/" << c.chunk;
    }
    ostrel::upload::Settings firmware = script_settings(84);
    firmware.high_word = true;
    // The smallest multiple of 84 not below 2^32, which is 4294967376. An image of that size has
    // its last chunk 84 bytes earlier, still within 32 bits; one more byte needs a chunk starting
    // at the multiple itself. The shift needs a std::size_t wider than 32 bits.
    const std::size_t first_beyond = ((std::size_t{1} << 32) + 83) / 84 * 84;
    EXPECT_TRUE(ostrel::upload::check_offsets(first_beyond, firmware));
    EXPECT_FALSE(ostrel::upload::check_offsets(first_beyond + 1, firmware));
}

}  // namespace
