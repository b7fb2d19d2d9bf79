/*
 * Checks how framed packets are sent, acknowledged and received over a byte link, first against a
 * scripted link and a manual clock, then against pseudo-terminals and loopback TCP sockets. In the
 * scripted tests a Fixture feeds PacketSerialLink its reads; calls to psp_tx and next_vorn_packet
 * are then judged by the writes, reads and flushes in the shared log, by what stays in the receive
 * buffer and by the time slept on the clock. The tests on real links play the far end themselves
 * in the same thread, so bytes must be on their way before a call waits for them. Where log output
 * is checked, its wording is part of what the tests hold fixed.
 */
#include "vorn2proto/serial.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <functional>
#include <limits>
#include <variant>
#include <vector>

#include "sim/listener.h"
#include "vorn2proto/log.h"
#include "vorn2proto/log_capture.h"
#include "vorn2proto/packet_serial.h"

namespace vorn2proto::serial {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<uint8_t>;

// On the wire a frame is 0xC0, the number, the data, a checksum byte and 0xC1. The checksum brings
// the sum of number, data and checksum to zero modulo 256: frame 5 without data is C0 05 FB C1,
// since 0x05 + 0xFB = 0x100. A frame without data serves as the acknowledgement of the frame with
// the same number.
Bytes frame(uint8_t seq, Bytes data = {}) { return packet_serial::packet_serial_encode(seq, data); }
// Joins frames into one chunk, so that a single scripted read can deliver several frames, or a
// frame and a piece of the next.
Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// A byte link that plays back scripted reads (then times out) and records
// what is written. Writes take at most `write_step` bytes at a time.
class ScriptedLink final : public ReadWrite {
public:
    // Kept outside the link, because the link is handed over to PacketSerialLink while the test
    // still has to read the counts.
    struct Log {
        std::vector<Bytes> writes;  // one entry per write call
        // Counts calls, not bytes: reads that time out, fail or return nothing count too. The
        // retry tests rely on this to tell how many attempts were made.
        int reads = 0;
        int ready_reads = 0;  // reads that were not to wait
        int flushes = 0;
    };
    using ReadResult = std::variant<Bytes, IoError>;

    // The log is held by reference and must outlive the link; the script is taken over and used up
    // from the front.
    ScriptedLink(Log& log, std::deque<ReadResult> reads) : log_(log), reads_(std::move(reads)) {}

    std::expected<size_t, IoError> read(std::span<uint8_t> buf) override {
        ++log_.reads;
        return play(buf);
    }
    std::expected<size_t, IoError> read_ready(std::span<uint8_t> buf) override {
        ++log_.ready_reads;
        return play(buf);
    }
    // Both kinds of read draw on the same script, so a ready read also uses up an entry. Each
    // entry answers one call, whole: an empty Bytes is a successful read of nothing, an IoError
    // fails that one call, and an exhausted script times out from then on.
    std::expected<size_t, IoError> play(std::span<uint8_t> buf) {
        if (reads_.empty()) return std::unexpected(IoError::from_errno(ETIMEDOUT));
        auto next = std::move(reads_.front());
        reads_.pop_front();
        if (auto* e = std::get_if<IoError>(&next)) return std::unexpected(*e);
        auto& bytes = std::get<Bytes>(next);
        // The copy does not check for room, so a scripted chunk must fit the caller's buffer;
        // longer streams have to be cut to SERBUF_SIZE first.
        std::copy(bytes.begin(), bytes.end(), buf.begin());
        return bytes.size();
    }
    std::expected<size_t, IoError> write(std::span<const uint8_t> data) override {
        // A set error is not used up: it fails every write until the test changes it, and failed
        // writes leave no entry in the log.
        if (write_error) return std::unexpected(*write_error);
        // Takes only the front part and reports its length, as a real port may do, which leaves
        // the caller to send the rest.
        const size_t n = std::min(data.size(), write_step);
        log_.writes.emplace_back(data.begin(), data.begin() + static_cast<ptrdiff_t>(n));
        return n;
    }
    std::expected<void, IoError> flush() override {
        ++log_.flushes;
        return {};
    }
    std::expected<void, IoError> set_baud_rate(uint32_t) override { return {}; }

    size_t write_step = SIZE_MAX;
    std::optional<IoError> write_error;

private:
    Log& log_;
    std::deque<ReadResult> reads_;
};

// Members are destroyed in reverse order, so the link goes before the log and the clock it refers
// to. Keep log and clock declared above it.
struct Fixture {
    ScriptedLink::Log log;
    ManualClock clock;
    std::unique_ptr<PacketSerialLink> link;
    // Not an owner: it points at the scripted link inside `link`, so that a test can still set
    // write_step or write_error after the hand-over.
    ScriptedLink* ser = nullptr;

    Fixture(std::deque<ScriptedLink::ReadResult> reads, bool expect_ack = true) {
        auto s = std::make_unique<ScriptedLink>(log, std::move(reads));
        ser = s.get();
        link = std::make_unique<PacketSerialLink>(std::move(s), "test", expect_ack, clock);
        link->set_seq(4);  // the next frame is number 5
    }
    // Copies the receive buffer, so the result can be compared as a whole and does not change with
    // later calls.
    Bytes buf() const { return {link->buf().begin(), link->buf().end()}; }
};

const Bytes DATA = {0x0C, 0x04, 0x01};

TEST(PspTx, WaitsForItsAcknowledgement) {
    const Bytes ack5 = frame(5), half = {0xC0, 0x07, 0x01};
    // All cases must succeed within the first attempt: one write, one flush and no pause. They
    // differ in how the acknowledgement for frame 5 is cut up, or in what comes before or after
    // it.
    struct Case {
        const char* what;
        std::deque<ScriptedLink::ReadResult> reads;
        int reads_done;
        // Frames before the acknowledgement are dropped by the wait, while whatever follows it
        // stays for next_vorn_packet. So frame 9 is gone when it comes before the acknowledgement
        // and is kept when it comes after.
        Bytes left_in_buf;
    };
    const Case cases[] = {
        {"split over two reads", {Bytes{0xC0, 0x05}, Bytes{0xFB, 0xC1}}, 2, {}},
        {"ack then a data frame", {cat({ack5, frame(9, {1, 2})})}, 1, frame(9, {1, 2})},
        {"data frame, ack, half a frame", {cat({frame(9, {1, 2}), ack5, half})}, 1, half},
        {"another ack first", {frame(4), Bytes{}, cat({Bytes{0x33}, ack5})}, 3, {}},
        {"broken chunk first", {Bytes{0xC0, 0xC1}, ack5}, 2, {}},
        {"timeouts first", {IoError::from_errno(EAGAIN), IoError::from_errno(ETIMEDOUT), ack5}, 3, {}},
    };
    for (const auto& c : cases) {
        Fixture f(c.reads);
        ASSERT_TRUE(f.link->psp_tx(DATA)) << c.what;
        EXPECT_EQ(f.log.writes, std::vector<Bytes>{frame(5, DATA)}) << c.what;
        EXPECT_EQ(f.log.flushes, 1) << c.what;
        EXPECT_EQ(f.log.reads, c.reads_done) << c.what;
        EXPECT_EQ(f.buf(), c.left_in_buf) << c.what;
        // No time slept means that empty reads and time-outs were followed by another read in the
        // same attempt, not by a retry.
        EXPECT_EQ(f.clock.now().time_since_epoch(), 0ns) << c.what;
    }
}

TEST(PspTx, GivesUpAfterTwentyAttempts) {
    // The one scripted frame acknowledges number 4, the one before, and must not be taken for
    // number 5. After it the script is empty and each read times out.
    Fixture f({frame(4)});
    const auto r = f.link->psp_tx(DATA);
    ASSERT_FALSE(r);
    EXPECT_TRUE(r.error().is_tx_failed());
    EXPECT_EQ(r.error().message(), "failed to Tx (no ack?)");
    EXPECT_EQ(f.log.writes, std::vector<Bytes>(20, frame(5, DATA)));  // the same frame each time
    // Twenty attempts of five reads each. Reads that bring the wrong acknowledgement or nothing
    // use up the same allowance.
    EXPECT_EQ(f.log.reads, 100);
    // The pause doubles from 5 ms up to a ceiling of 50 ms. These are twenty pauses for twenty
    // attempts, so the last attempt is followed by one too: 75 ms + 800 ms = 875 ms.
    EXPECT_EQ(f.clock.now().time_since_epoch(), 875ms);  // 5+10+20+40 and 16 x 50
    // A failed send still uses up its number. Reusing it would let a late acknowledgement of the
    // lost frame pass for that of the next one.
    EXPECT_EQ(f.link->seq(), 5);
    // The link stays usable: the next frame carries the next number.
    EXPECT_FALSE(f.link->psp_tx(DATA));
    EXPECT_EQ(f.log.writes.back(), frame(6, DATA));
}

// A stop that says yes from its given ask on.
struct StopAfter final : Stop {
    // With answers_no = 1 the first ask says no and the second yes; with 0 the very first says
    // yes. Once it has said yes it keeps doing so.
    explicit StopAfter(int answers_no) : answers_no(answers_no) {}
    int answers_no;
    // Public, so that a test can check how often the stop was consulted.
    int asked = 0;
    bool requested() override { return ++asked > answers_no; }
};

// Once stopped, the attempt under way is made whole (its write and its reads
// for the acknowledgement), but there is no pause and no further attempt.
TEST(PspTx, OnceStoppedTheAttemptUnderWayIsTheLast) {
    struct Case {
        const char* what;
        // With one "no" the first pause begins and its 5 ms pass, and the next ask ends the send
        // before a second write. With none, the pause does not begin at all.
        int answers_no;  // the asks before the stop is requested
        std::deque<ScriptedLink::ReadResult> reads;
        bool acknowledged;
        std::chrono::milliseconds slept;
    };
    const Case cases[] = {
        {"stopped before it", 0, {}, false, 0ms},
        {"stopped during the first pause", 1, {}, false, 5ms},
        {"stopped before it, acknowledged late in the attempt",
         0,
         {Bytes{}, Bytes{}, Bytes{}, frame(5)},
         true,
         0ms},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f(c.reads);
        StopAfter stop(c.answers_no);
        // The link keeps only a pointer to the stop, which lives in the same loop pass as the
        // link.
        f.link->set_stop(&stop);
        const auto r = f.link->psp_tx(DATA);
        EXPECT_EQ(r.has_value(), c.acknowledged);
        EXPECT_TRUE(r || r.error().is_tx_failed());
        EXPECT_EQ(f.log.writes, std::vector<Bytes>{frame(5, DATA)});
        // The acknowledgement is the fourth scripted read, after three empty ones, so a stop must
        // not cut the reads short. Without it, the attempt runs through its full five.
        EXPECT_EQ(f.log.reads, c.acknowledged ? 4 : 5);
        EXPECT_EQ(f.clock.now().time_since_epoch(), c.slept);
    }
}

TEST(SleepUnlessStopped, EndsWithinASliceOfTheStop) {
    ManualClock clock;
    // Without a stop the sleep runs its whole length and reports true, meaning it was not cut
    // short.
    EXPECT_TRUE(sleep_unless_stopped(clock, nullptr, 1h));
    EXPECT_EQ(clock.now().time_since_epoch(), 1h);
    // No count of type int exceeds the largest int, so this stop stays silent. The sleep must
    // still add up to exactly 1 s, however it is sliced.
    StopAfter never(std::numeric_limits<int>::max());
    EXPECT_TRUE(sleep_unless_stopped(clock, &never, 1s));
    EXPECT_EQ(clock.now().time_since_epoch(), 1h + 1s);
    // Three asks say no and the fourth says yes, so the hour ends after a few slices: some time
    // has passed, but less than 100 ms in all.
    StopAfter soon(3);
    EXPECT_FALSE(sleep_unless_stopped(clock, &soon, 1h));
    EXPECT_GT(clock.now().time_since_epoch(), 1h + 1s);
    EXPECT_LT(clock.now().time_since_epoch(), 1h + 1s + 100ms);
    StopAfter already(0);
    EXPECT_FALSE(sleep_unless_stopped(clock, &already, 1h));
    // The bound is still measured from 1h + 1s, so the sleep above and this one together stay
    // below 100 ms.
    EXPECT_LT(clock.now().time_since_epoch(), 1h + 1s + 100ms);
}

TEST(PspTx, WithoutAcknowledgementsOnlyWritesAndFlushes) {
    // An acknowledgement is on offer in the script, and the zero read count shows that it is not
    // even looked for.
    Fixture f({frame(5)}, false);
    ASSERT_TRUE(f.link->psp_tx(DATA));
    EXPECT_EQ(f.log.writes.size(), 1u);
    EXPECT_EQ(f.log.flushes, 1);
    EXPECT_EQ(f.log.reads, 0);
}

TEST(PspTx, FinishesShortWrites) {
    Fixture f({frame(5)});
    // The frame is 7 bytes, C0 05 0C 04 01 EA C1, so at most 2 bytes a call takes at least four
    // writes. Joined together they must give the frame once, with nothing skipped or repeated.
    f.ser->write_step = 2;
    ASSERT_TRUE(f.link->psp_tx(DATA));
    EXPECT_GT(f.log.writes.size(), 1u);
    Bytes all;
    for (const auto& w : f.log.writes) all.insert(all.end(), w.begin(), w.end());
    EXPECT_EQ(all, frame(5, DATA));
}

TEST(PspTx, WriteAndReadFailures) {
    {   // A frame that cannot go out whole on a link without acknowledgements is an error.
        Fixture f({}, false);
        // The same kind of error that a link with acknowledgements gets over is final here, as no
        // later attempt would make up for it.
        f.ser->write_error = IoError::from_errno(EAGAIN);
        const auto r = f.link->psp_tx(DATA);
        ASSERT_FALSE(r);
        ASSERT_TRUE(r.error().io());
        EXPECT_EQ(r.error().message(), "io error");
    }
    {   // With acknowledgements a timed-out write is sent again on the next attempt.
        Fixture f({frame(5)});
        // The error stays set, so no write ever succeeds. The send still ends well because the
        // reads of an attempt go ahead after a timed-out write, and the scripted acknowledgement
        // is found.
        f.ser->write_error = IoError::from_errno(ETIMEDOUT);
        EXPECT_TRUE(f.link->psp_tx(DATA));
    }
    {   // Other write errors end the send.
        Fixture f({});
        // EIO is no time-out, so it comes back as an I/O error and not as the "no ack" failure
        // that twenty attempts would give.
        f.ser->write_error = IoError::from_errno(EIO);
        EXPECT_TRUE(f.link->psp_tx(DATA).error().io());
    }
    {   // Read errors other than time-outs end the wait.
        Fixture f({IoError::from_errno(EIO)});
        const auto r = f.link->psp_tx(DATA);
        ASSERT_TRUE(r.error().io());
        EXPECT_EQ(r.error().io()->code(), EIO);
        // The system error is carried as the single cause beneath the general "io error" message.
        EXPECT_EQ(r.error().causes().size(), 1u);
    }
}

// Matches a whole message, not a part of it, so a change of wording in the link shows up here.
bool logged(const testing::LogCapture& captured, std::string_view line) {
    const auto messages = captured.messages();
    return std::ranges::find(messages, line) != messages.end();
}

TEST(PspTx, LogsFramesUnlessTheExchangeIsSensitive) {
    {
        testing::LogCapture captured;
        // Frame 9 comes ahead of the acknowledgement in the same read, so one send exercises the
        // lines for writing, receiving, dropping a stray packet and accepting the acknowledgement.
        Fixture f({cat({frame(9, {1, 2}), frame(5)})});
        ASSERT_TRUE(f.link->psp_tx(DATA));
        EXPECT_TRUE(logged(captured, "Writing: \"c0050c0401eac1\"")) ;
        EXPECT_TRUE(logged(captured, "Rx: \"c0090102f4c1c005fbc1\""));
        EXPECT_TRUE(logged(captured, "Got a packet we weren't looking for: Packet { seq: 9, data: [1, 2], checksum: 244 }"));
        EXPECT_TRUE(logged(captured, "ACK(5)"));
        EXPECT_TRUE(logged(captured, "Tx of 5 took 1 attempts and 0 ms"));
    }
    {
        testing::LogCapture captured;
        Fixture f({cat({frame(9, {1, 2}), frame(5)})});
        // The scope lasts to the end of the block and so covers the whole send. Its counterpart
        // above runs the same exchange without it.
        const log::SensitiveScope secret;
        ASSERT_TRUE(f.link->psp_tx(DATA));
        for (const auto& line : captured.messages()) {
            // These are the sent data in hex and the stray packet's data as a list, the two forms
            // in which the block above finds them logged.
            EXPECT_EQ(line.find("0c0401"), std::string::npos) << line;
            EXPECT_EQ(line.find("[1, 2]"), std::string::npos) << line;
        }
        EXPECT_TRUE(logged(captured, fmt::format("Writing: \"{}\"", log::redacted)));
    }
}

// ---- receiving ----

const vorn2::Address OWN = {0x00, 0x00, 0x10};
// The far node: in the test packets it is both the origin and the previous hop, with OWN as both
// the next hop and the destination.
const vorn2::Address NODE = {0x5c, 0xe8, 0xc8};

// The number given here belongs to the packet and is separate from the frame number around it.
// Tests use different values for the two, so a mix-up would show.
vorn2::Packet rpc_unicast(uint8_t seq) {
    return vorn2::RpcUnicastPacket{.next = OWN, .prev = NODE, .seq = seq, .dest = OWN, .origin = NODE,
                                   .args = {vorn2::DataType::str("tellVmStat"), vorn2::DataType::Int{0x0104}}};
}

// The packet as the decoder gives it back: with the length byte filled in.
vorn2::Packet as_received(const vorn2::Packet& p) { return *vorn2::Packet::from_bytes(*p.to_bytes()); }

// What decides is the kind in the second byte, not whether the packet can be decoded. Only the
// group and broadcast kinds go unanswered; an unknown kind, or data too short to have a kind byte,
// is acknowledged like a unicast.
TEST(NextVornPacket, AcknowledgesUnicastKindsOnly) {
    const Bytes unicast = *rpc_unicast(1).to_bytes();
    Bytes multicast = *vorn2::Packet(vorn2::RpcMulticastPacket{.group = 1, .ttl = 2, .seq = 3, .origin = NODE,
                                                               .args = {vorn2::DataType::Bool{true}}})
                           .to_bytes();
    struct Case {
        const char* what;
        Bytes data;
        // Kept apart from `decoded`, since the two are independent: an enciphered unicast is
        // acknowledged although there is no key to read it, and a clear multicast is read but not
        // acknowledged.
        bool acked;
        bool decoded;
    };
    const Case cases[] = {
        {"RPC unicast", unicast, true, true},
        {"RPC multicast", multicast, false, true},
        {"enciphered multicast (0x88)", {12, 0x88, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, false, false},
        {"enciphered unicast (0x84)", {12, 0x84, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, true, false},
        {"directed multicast (11)", {15, 11, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, false, false},
        {"mesh broadcast (6)", {9, 6, 0, 1, 2, 3, 4, 5, 6, 7}, false, false},
        {"data-mode broadcast (1)", {9, 1, 0, 1, 2, 3, 4, 5, 6, 7}, false, false},
        {"no kind 10", {9, 10, 0, 1, 2, 3, 4, 5, 6, 7}, true, false},
        {"a single byte", {0x04}, true, false},
    };
    for (const auto& c : cases) {
        // The acknowledgement repeats number 0x40, whose checksum is 0xC0 (0x40 + 0xC0 = 0x100),
        // the byte that starts a frame. So the answer also has to be escaped correctly.
        Fixture f({frame(0x40, c.data)});
        const auto got = f.link->next_vorn_packet(std::nullopt);
        ASSERT_TRUE(got) << c.what;
        EXPECT_EQ(got->has_value(), c.decoded) << c.what;
        EXPECT_EQ(f.log.writes, c.acked ? std::vector<Bytes>{frame(0x40)} : std::vector<Bytes>{}) << c.what;
        // Unlike a sent frame, an acknowledgement is written without a flush.
        EXPECT_EQ(f.log.flushes, 0) << c.what;
    }
}

TEST(NextVornPacket, YieldsNothingForAcknowledgementsAndBrokenFrames) {
    // In order: an acknowledgement, a frame with nothing inside, a frame whose bytes sum to 0x15
    // where 0 is needed, and a frame without its end. None may be answered; answering an
    // acknowledgement could set two ends answering each other without end.
    const std::vector<Bytes> inputs = {frame(7), {0xC0, 0xC1}, {0xC0, 0x05, 0x0C, 0x04, 0x00, 0xC1}, {0xC0, 0x05}};
    for (const auto& input : inputs) {
        Fixture f({input});
        EXPECT_EQ(f.link->next_vorn_packet(std::nullopt), std::nullopt);
        EXPECT_TRUE(f.log.writes.empty());
    }
}

TEST(NextVornPacket, OneFramePerCall) {
    // One read brings two whole frames and the start of a third, so the three calls show a frame
    // from a waiting read, one from the buffer, and an incomplete one.
    Fixture f({cat({frame(1, *rpc_unicast(7).to_bytes()), frame(2, *rpc_unicast(8).to_bytes()), Bytes{0xC0, 0x03}})});
    EXPECT_EQ(f.link->next_vorn_packet(std::nullopt), as_received(rpc_unicast(7)));
    EXPECT_EQ(f.link->next_vorn_packet(std::nullopt), as_received(rpc_unicast(8)));
    EXPECT_EQ(f.link->next_vorn_packet(std::nullopt), std::nullopt);
    // The second frame was already here: its read did not wait.
    EXPECT_EQ(f.log.reads, 2);
    EXPECT_EQ(f.log.ready_reads, 1);
    EXPECT_EQ(f.buf(), (Bytes{0xC0, 0x03}));  // half a frame waits for the rest
}

TEST(NextVornPacket, AFailedReadLeavesWaitingFramesToGoOutFirst) {
    // The second call's ready read uses up the first EIO, which is set aside because a frame is
    // waiting. The second EIO is there for the third call, which has nothing else to give and
    // reports it.
    Fixture f({cat({frame(1, *rpc_unicast(7).to_bytes()), frame(2, *rpc_unicast(8).to_bytes())}),
               IoError::from_errno(EIO), IoError::from_errno(EIO)});
    EXPECT_EQ(f.link->next_vorn_packet(std::nullopt), as_received(rpc_unicast(7)));
    EXPECT_EQ(f.link->next_vorn_packet(std::nullopt), as_received(rpc_unicast(8)));
    const auto r = f.link->next_vorn_packet(std::nullopt);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().io()->code(), EIO);
}

TEST(NextVornPacket, TakesTheFrameThatCameWithAnAcknowledgement) {
    // The data frame stands after the acknowledgement, so psp_tx leaves it in the buffer. In front
    // of it, it would have been dropped.
    Fixture f({cat({frame(5), frame(9, *rpc_unicast(7).to_bytes())})});
    ASSERT_TRUE(f.link->psp_tx(DATA));
    EXPECT_EQ(f.link->next_vorn_packet(std::nullopt), as_received(rpc_unicast(7)));
}

TEST(NextVornPacket, LogsAndDropsUndecodablePackets) {
    testing::LogCapture captured;
    Fixture f({frame(3, Bytes{0x04})});
    EXPECT_EQ(f.link->next_vorn_packet(std::nullopt), std::nullopt);
    EXPECT_TRUE(logged(captured, "Error Parsing VORN2 Packet: PacketTooShort {\n    length: 1,\n}"));
    // The undecodable packet is still acknowledged, with the four bytes C0 03 FD C1, so the sender
    // need not repeat what would fail again.
    EXPECT_TRUE(logged(captured, "Ack 3 Wrote 4 bytes"));
}

TEST(NextVornPacket, ReadErrorsAndAckWriteFailures) {
    {
        Fixture f({IoError::from_errno(EIO)});
        const auto r = f.link->next_vorn_packet(std::nullopt);
        ASSERT_FALSE(r);
        EXPECT_TRUE(r.error().io());
    }
    {   // A failed acknowledgement is only logged; the packet is still delivered.
        testing::LogCapture captured;
        Fixture f({frame(3, *rpc_unicast(7).to_bytes()), frame(4, *rpc_unicast(8).to_bytes())});
        // Set after construction and changed between the two calls, so the same link meets first a
        // timed-out and then a failed acknowledgement write.
        f.ser->write_error = IoError::from_errno(EAGAIN);
        EXPECT_EQ(f.link->next_vorn_packet(std::nullopt), as_received(rpc_unicast(7)));
        EXPECT_TRUE(logged(captured, "Ack 3 reply timed out?"));
        f.ser->write_error = IoError::from_errno(EPIPE);
        EXPECT_EQ(f.link->next_vorn_packet(std::nullopt), as_received(rpc_unicast(8)));
        // Only the start of the message is compared, up to code 32 (EPIPE), and the level must be
        // Error; a timed-out reply has its own wording.
        EXPECT_TRUE(std::ranges::any_of(captured.records(), [](const auto& r) {
            return r.level == log::Level::Error && r.message.starts_with("sending ack reply Os { code: 32");
        }));
    }
}

// Every payload length from 0 to 80 bytes, in clear and enciphered, through
// the whole path: encode, encipher, frame, receive, decipher, decode.
TEST(NextVornPacket, RoundTripsEveryBodyLength) {
    const Bytes key_bytes(16, 0x5a);
    // The key is passed to the receiver in both rounds, so the clear round also shows that having
    // a key does not disturb clear packets.
    const auto key = *aes_crypto::VornAesCrypto::from_key(key_bytes);
    for (bool enciphered : {false, true}) {
        // The range spans several 16-byte AES blocks, so lengths just below, at and just above a
        // block edge are all met.
        for (size_t len = 0; len <= 80; ++len) {
            Bytes payload(len);
            // Byte 16 is 0xC0, byte 17 is 0xC1 and byte 18 is 0xC2, so payloads of 19 bytes and
            // more hold the frame start, frame end and escape bytes.
            for (size_t i = 0; i < len; ++i) payload[i] = static_cast<uint8_t>(0xB0 + i);  // frame bytes among them
            const vorn2::Packet sent = vorn2::DataModeUnicastPacket{
                .next = OWN, .prev = NODE, .seq = static_cast<uint8_t>(len), .dest = OWN, .origin = NODE,
                .payload = payload};
            Bytes wire = *sent.to_bytes();
            if (enciphered) wire = *key.encipher_packet(wire);
            // The frame number is itself the frame end byte, so the number has to be escaped as
            // well as the data.
            Fixture f({frame(0xC1, wire)});
            const auto got = f.link->next_vorn_packet(key);
            ASSERT_TRUE(got && *got) << len << " " << enciphered;
            const auto* record = (*got)->record<vorn2::DataModeUnicastPacket>();
            ASSERT_TRUE(record);
            EXPECT_EQ(record->payload, payload) << len << " " << enciphered;
            EXPECT_EQ(record->seq, len);
        }
    }
}

TEST(NextVornPacket, EncipheredPacketWithoutKey) {
    testing::LogCapture captured;
    const auto key = *aes_crypto::VornAesCrypto::from_key(Bytes(16, 1));
    // The missing key is not an error of the link: the call succeeds with no packet, and only the
    // log tells why.
    Fixture f({frame(3, *key.encipher_packet(*rpc_unicast(7).to_bytes()))});
    EXPECT_EQ(f.link->next_vorn_packet(std::nullopt), std::nullopt);
    EXPECT_TRUE(logged(captured, "Error Parsing VORN2 Packet: CryptoMismatch"));
}

// Streams of a few megabytes that never give a frame, or give frames faster
// than they are taken out: the receive buffer stays bounded, and a frame sent
// after the flood still comes through.
TEST(NextVornPacket, TheReceiveBufferStaysBounded) {
    // 4 MiB, far more than the buffer may hold, so data that piled up would show clearly.
    constexpr size_t STREAM = 4 << 20;
    const Bytes packet = frame(0x31, *rpc_unicast(7).to_bytes());
    struct Case {
        const char* what;
        Bytes pattern;     // repeated up to STREAM bytes
        // A lone 0xC0 opens a frame, so that the bytes after it count as its content. Without it
        // they would be thrown away as noise and the limit would not be reached.
        Bytes first = {};  // sent once before the pattern
    };
    const Case cases[] = {
        {"lone frame ends", {0xC1}},
        {"noise without frame bytes", {0x11, 0x22, 0x33}},
        {"a frame that never ends", {0x55}, {0xC0}},
        {"escapes without end", {0xC2, 0xE0}, {0xC0}},
        {"acknowledgements faster than taken", frame(0x10)},
        {"broken frames", {0xC0, 0x05, 0xFA, 0xC1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes stream = c.first;
        while (stream.size() < STREAM) stream.insert(stream.end(), c.pattern.begin(), c.pattern.end());
        std::deque<ScriptedLink::ReadResult> reads;
        // Cuts the stream into chunks no longer than the link's own read buffer, because the
        // scripted link copies each one whole.
        for (size_t at = 0; at < stream.size(); at += PacketSerialLink::SERBUF_SIZE)
            reads.emplace_back(Bytes(
                stream.begin() + ptrdiff_t(at),
                stream.begin() + ptrdiff_t(std::min(stream.size(), at + PacketSerialLink::SERBUF_SIZE))));
        const size_t flood_reads = reads.size();
        reads.emplace_back(packet);
        Fixture f(std::move(reads), false);

        size_t largest = 0;
        // One call per flood chunk, so the good packet behind the flood is left for the loop
        // below. An overfull buffer must not turn into an error either, as the assertion in the
        // loop requires.
        for (size_t i = 0; i < flood_reads; ++i) {
            ASSERT_TRUE(f.link->next_vorn_packet(std::nullopt));
            largest = std::max(largest, f.link->buf().size());
        }
        EXPECT_LE(largest, PacketSerialLink::MAX_BUFFERED);
        std::optional<vorn2::Packet> got;
        // A call takes out at most one frame, and there cannot be more waiting frames than
        // buffered bytes. MAX_BUFFERED + 1 calls are therefore enough to get past the leftovers to
        // the packet.
        for (size_t i = 0; i <= PacketSerialLink::MAX_BUFFERED && !got; ++i)
            got = *f.link->next_vorn_packet(std::nullopt);
        EXPECT_EQ(got, as_received(rpc_unicast(7)));
    }
}

TEST(ReadToBuf, KeepsOnlyWhatCanBecomeAFrame) {
    // The first chunk has no 0xC0, so nothing of it is kept. From the second only the 0x44 before
    // the 0xC0 goes. The third is kept whole, as a frame start now stands at the front of the
    // buffer.
    Fixture f({Bytes{0x33, 0xC1, 0xC1, 0xC2}, Bytes{0x44, 0xC0, 0x05}, Bytes{0xC1, 0xC1, 0x66}});
    ASSERT_TRUE(f.link->read_to_buf());
    EXPECT_EQ(f.buf(), Bytes{});
    ASSERT_TRUE(f.link->read_to_buf());
    EXPECT_EQ(f.buf(), (Bytes{0xC0, 0x05}));
    ASSERT_TRUE(f.link->read_to_buf());
    EXPECT_EQ(f.buf(), (Bytes{0xC0, 0x05, 0xC1, 0xC1, 0x66}));  // the first frame end closes a chunk
}

TEST(PacketSerialLinkDebug, ShowsNameSeqAndBuffers) {
    Fixture f({});
    const auto text = f.link->debug();
    // Only the two ends of the text are compared, because the zeros of the read buffer between
    // them are as many as its size.
    EXPECT_TRUE(text.starts_with("PacketSerialLink { name: \"test\", seq: 4, buf: [], serbuf: [0, 0,")) << text;
    EXPECT_TRUE(text.ends_with("0], expect_ack: true }")) << text;
}

// ---- real parts ----

struct Pty {
    // -1 means closed, whether by a hang-up or because openpty failed.
    int master = -1;
    std::string slave_path;
    Pty() {
        int slave = -1;
        char name[256];
        // A new pseudo-terminal starts in line mode with echo. Tests therefore write frames only
        // after the link has opened the slave side and set its own mode; before that, bytes would
        // be echoed and held back until a line end.
        EXPECT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
        // Only the path is kept and the slave descriptor is closed, since the link opens the
        // device by name as it would a real port.
        slave_path = name;
        ::close(slave);
    }
    ~Pty() { hang_up(); }
    // The far end goes away, as an unplugged adapter does.
    void hang_up() {
        // The descriptor is set to -1 after closing, so the destructor can call this again after a
        // test has hung up without closing a number that may be in use elsewhere.
        if (master >= 0) ::close(master);
        master = -1;
    }
    // The assertion leaves only this function, not the calling test, which runs on with the
    // failure recorded.
    void write(const Bytes& b) const { ASSERT_EQ(::write(master, b.data(), b.size()), ssize_t(b.size())); }
    Bytes read_available() const {
        Bytes out(4096);
        pollfd p{master, POLLIN, 0};
        // Waits up to a second for the first bytes and then reads once. Silence or a failure gives
        // an empty result, which the caller's comparison reports.
        if (::poll(&p, 1, 1000) <= 0) return {};
        const ssize_t n = ::read(master, out.data(), out.size());
        out.resize(n > 0 ? size_t(n) : 0);
        return out;
    }
};

TEST(SerialPortLinkPty, SendsAFrameAndTakesItsAcknowledgement) {
    Pty pty;
    auto port = SerialPortLink::open(pty.slave_path, 38400);
    ASSERT_TRUE(port) << port.error().message();
    ManualClock clock;
    PacketSerialLink link(std::move(*port), pty.slave_path, true, clock);
    // The next frame is number 1, which the acknowledgement below has to match.
    link.set_seq(0);
    pty.write(frame(1));  // the bridge's acknowledgement, already on its way
    // The acknowledgement is in the port before the frame is written, so this also shows that
    // sending does not discard input that has already arrived.
    ASSERT_TRUE(link.psp_tx(Bytes{0x00}));
    EXPECT_EQ(pty.read_available(), (Bytes{0xC0, 0x01, 0x00, 0xFF, 0xC1}));
}

TEST(SerialPortLinkPty, ReceivesAPacketAndAcknowledgesIt) {
    Pty pty;
    auto port = SerialPortLink::open(pty.slave_path, 38400);
    ASSERT_TRUE(port);
    // Without a clock argument the link runs on its default clock; the packet is already waiting,
    // so no pause matters here.
    PacketSerialLink link(std::move(*port), pty.slave_path, true);
    pty.write(frame(0x22, *rpc_unicast(7).to_bytes()));
    EXPECT_EQ(link.next_vorn_packet(std::nullopt), as_received(rpc_unicast(7)));
    EXPECT_EQ(pty.read_available(), frame(0x22));
}

TEST(SerialPortLinkPty, ReadTimesOutAndSetsAnySpeed) {
    Pty pty;
    auto port = SerialPortLink::open(pty.slave_path, 38400);
    ASSERT_TRUE(port);
    Bytes buf(16);
    // Nothing was written to the far end, so the read has to end by itself through its own
    // time-out.
    const auto r = (*port)->read(buf);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind(), IoError::Kind::TimedOut);
    EXPECT_EQ((*port)->baud_rate(), 38400u);
    ASSERT_TRUE((*port)->set_baud_rate(250000));  // not one of the standard rates
    EXPECT_EQ((*port)->baud_rate(), 250000u);
}

TEST(SerialPortLinkPty, HoldsThePortAgainstOtherLinksAndReleasesIt) {
    Pty pty;
    // Opened first and kept open, which shows that a plain open by someone else does not count as
    // holding the port. O_NOCTTY keeps the terminal from becoming the test's controlling terminal.
    const int probe = ::open(pty.slave_path.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(probe, 0);
    {
        auto port = SerialPortLink::open(pty.slave_path, 9600);
        ASSERT_TRUE(port);
        // The hold works between two opens in one process too, although the message speaks of
        // another process.
        const auto second = SerialPortLink::open(pty.slave_path, 9600);
        ASSERT_FALSE(second);
        EXPECT_EQ(second.error().message(), pty.slave_path + " is in use by another process");
        // Exclusive mode would outlive a killed process on a pseudo-terminal.
        int exclusive = -1;
        ASSERT_EQ(::ioctl(probe, TIOCGEXCL, &exclusive), 0);
        EXPECT_EQ(exclusive, 0);
    }
    // The first link was destroyed with its block, which alone must release the port; the probe is
    // still open.
    EXPECT_TRUE(SerialPortLink::open(pty.slave_path, 9600));
    ::close(probe);
}

// A port that cannot be opened, or that is no terminal, names itself.
TEST(SerialPortLinkPty, PortsThatCannotBeOpenedAreNamed) {
    // mkstemp replaces the XXXXXX in this string itself, so afterwards `file` holds the real path
    // used in the cases and in the clean-up.
    std::string file = (std::filesystem::temp_directory_path() / "ostrel-not-a-port-XXXXXX").string();
    const int fd = ::mkstemp(file.data());
    ASSERT_GE(fd, 0);
    ::close(fd);
    const struct {
        std::string path;
        // A missing path is told apart from a file that opens but refuses terminal settings; the
        // latter is an I/O error.
        PortError::Kind kind;
        std::string cause;
    } cases[] = {
        {"/nonexistent/ttyVORN", PortError::Kind::NoDevice,
         "/nonexistent/ttyVORN: No such file or directory"},
        {file, PortError::Kind::Io, file + ": Inappropriate ioctl for device"},
    };
    for (const auto& c : cases) {
        const auto r = SerialPortLink::open(c.path, 38400);
        ASSERT_FALSE(r) << c.path;
        EXPECT_EQ(r.error().kind(), c.kind) << c.path;
        // Wrapped in the general error, the message stays generic and the path moves into the
        // cause.
        const Error e(Error::SerialPortError{r.error()});
        EXPECT_EQ(e.message(), "serialport error");
        EXPECT_EQ(e.causes(), std::vector<std::string>{c.cause});
    }
    ::unlink(file.c_str());
}

using vornsim::FullListener;
using vornsim::Listener;

TEST(TcpLinkLoopback, WritesFramesAndReportsAClosedPeer) {
    Listener server;
    ManualClock clock;
    auto tcp = TcpLink::connect("127.0.0.1", server.port, clock);
    ASSERT_TRUE(tcp) << tcp.error().message();
    // The connection was completed by the kernel in the listener's queue, which is why connecting
    // first and accepting afterwards works in a single thread.
    const int peer = ::accept(server.fd, nullptr, nullptr);
    ASSERT_GE(peer, 0);

    PacketSerialLink link(std::move(*tcp), "user", false, clock);
    link.set_seq(0);
    ASSERT_TRUE(link.psp_tx(Bytes{0x00}));
    Bytes got(64);
    // A failed recv returns -1, which is raised to 0 here; converted directly, it would ask for an
    // enormous size.
    got.resize(size_t(std::max<ssize_t>(0, ::recv(peer, got.data(), got.size(), 0))));
    EXPECT_EQ(got, (Bytes{0xC0, 0x01, 0x00, 0xFF, 0xC1}));

    // Received frames are acknowledged over TCP too.
    const Bytes incoming = frame(0x31, *rpc_unicast(7).to_bytes());
    ASSERT_EQ(::send(peer, incoming.data(), incoming.size(), 0), ssize_t(incoming.size()));
    EXPECT_EQ(link.next_vorn_packet(std::nullopt), as_received(rpc_unicast(7)));
    got.assign(64, 0);
    got.resize(size_t(std::max<ssize_t>(0, ::recv(peer, got.data(), got.size(), 0))));
    EXPECT_EQ(got, frame(0x31));

    // Nothing to read: a time-out, not an error.
    EXPECT_EQ(link.read_to_buf(), 0u);
    ::close(peer);
    // The peer closed in an orderly way, so the socket reports end of stream, which must come out
    // as an error and not as the zero of a quiet line.
    const auto r = link.read_to_buf();
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().causes(), std::vector<std::string>{"connection closed"});
    // The manual clock moved only for the failed read. The quiet read before it waited in real
    // time on the socket and left the clock at zero.
    EXPECT_EQ(clock.now().time_since_epoch(), 100ms);  // paced like a time-out
}

// A link whose far end is gone, and whose own read time-out is the default.
struct DeadEnd {
    const char* what;
    std::function<std::unique_ptr<ReadWrite>()> open;
};

// Counts only the time this thread spends computing. Sleeping costs nothing here, so a paced loop
// and a spinning one differ even though both last one second.
std::chrono::nanoseconds thread_cpu_time() {
    timespec ts{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec);
}

// A command that listens without a time-out polls the link for as long as it
// runs; a link whose far end has gone must not turn that into a busy loop.
TEST(DeadLinks, FailingReadsArePacedLikeTimeOuts) {
    Pty pty;
    Listener server;
    const DeadEnd cases[] = {
        {"unplugged serial device",
         [&]() -> std::unique_ptr<ReadWrite> {
             auto port = SerialPortLink::open(pty.slave_path, 38400);
             EXPECT_TRUE(port);
             // The hang-up comes after the open, since the device has to exist to be opened; all
             // later reads then meet a dead line.
             pty.hang_up();
             return port ? std::move(*port) : nullptr;
         }},
        {"reset TCP connection",
         [&]() -> std::unique_ptr<ReadWrite> {
             auto tcp = TcpLink::connect("127.0.0.1", server.port);
             EXPECT_TRUE(tcp);
             const int peer = ::accept(server.fd, nullptr, nullptr);
             // Lingering for zero seconds makes close send a reset in place of an orderly end, so
             // the link first sees a connection error and later an end of stream. Both have to be
             // paced.
             const linger reset{1, 0};
             ::setsockopt(peer, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
             ::close(peer);
             return tcp ? std::move(*tcp) : nullptr;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto ser = c.open();
        ASSERT_TRUE(ser);
        PacketSerialLink link(std::move(ser), "dead", false);
        int failures = 0;
        const auto cpu_before = thread_cpu_time();
        // Runs for one second of real time on the default clock and counts the calls that fail. At
        // least one must, or the small CPU time would prove nothing.
        for (const auto until = std::chrono::steady_clock::now() + 1s;
             std::chrono::steady_clock::now() < until;)
            failures += link.next_vorn_packet(std::nullopt) ? 0 : 1;
        const auto cpu = thread_cpu_time() - cpu_before;
        EXPECT_GT(failures, 0);
        // Spinning would take the whole second (or what a loaded machine grants it).
        EXPECT_LT(cpu, 100ms) << failures << " reads";
    }
}

// A link whose far end has gone tells its waiting users so: the failed read
// is a hang-up, unlike a quiet line or an error that may pass.
TEST(DeadLinks, AHangUpIsToldApartFromATimeOutAndOtherErrors) {
    const struct {
        // Covers system error codes as well as errors made by the link itself, such as its end of
        // stream, which has a kind but no system code.
        IoError error;
        bool hangup;
    } kinds[] = {
        {IoError::from_errno(EIO), true},         {IoError::from_errno(ENXIO), true},
        {IoError::from_errno(ENODEV), true},      {IoError::from_errno(ECONNRESET), true},
        {IoError::from_errno(EAGAIN), false},     {IoError::from_errno(ETIMEDOUT), false},
        {IoError::from_errno(EINTR), false},      {IoError::from_errno(ENOSPC), false},
        {IoError::custom(IoError::Kind::UnexpectedEof, "connection closed"), true},
        {IoError::custom(IoError::Kind::Other, "other"), false},
    };
    for (const auto& k : kinds) EXPECT_EQ(k.error.is_hangup(), k.hangup) << k.error.debug();
    // A missing acknowledgement says nothing about the link being gone.
    EXPECT_FALSE(Error(Error::TxFailed{}).is_hangup());

    Pty pty;
    Listener server;
    const DeadEnd cases[] = {
        {"pseudo-terminal hung up",
         [&]() -> std::unique_ptr<ReadWrite> {
             auto port = SerialPortLink::open(pty.slave_path, 38400);
             EXPECT_TRUE(port);
             return port ? std::move(*port) : nullptr;
         }},
        {"TCP connection closed by the peer",
         [&]() -> std::unique_ptr<ReadWrite> {
             auto tcp = TcpLink::connect("127.0.0.1", server.port);
             EXPECT_TRUE(tcp);
             return tcp ? std::move(*tcp) : nullptr;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto ser = c.open();
        ASSERT_TRUE(ser);
        // The first letter of the label selects the transport, so the TCP case's label has to
        // begin with "T" and the other's must not.
        const bool tcp = c.what[0] == 'T';
        const int peer = tcp ? ::accept(server.fd, nullptr, nullptr) : -1;
        PacketSerialLink link(std::move(ser), "dead", false);
        // Read once while the far end is still there, so the failure below can only come from
        // closing it.
        EXPECT_EQ(link.next_vorn_packet(std::nullopt), std::nullopt);  // quiet: no error
        if (tcp)
            ::close(peer);
        else
            pty.hang_up();
        const auto r = link.next_vorn_packet(std::nullopt);
        ASSERT_FALSE(r);
        EXPECT_TRUE(r.error().is_hangup()) << r.error().debug();
    }
}

// With a read time-out of an hour, a read that waited would hang the test.
TEST(WaitingFrames, ComeOutWithoutWaitingForTheReadTimeOut) {
    constexpr auto HOUR = std::chrono::milliseconds(std::chrono::hours(1));
    const Bytes two = cat({frame(1, *rpc_unicast(7).to_bytes()), frame(2, *rpc_unicast(8).to_bytes())});
    Pty pty;
    Listener server;
    // Set by the TCP entry's open and used by its send, so open has to run first.
    int peer = -1;
    struct Transport {
        const char* what;
        std::function<std::unique_ptr<ReadWrite>()> open;
        std::function<void(const Bytes&)> send;
    };
    const Transport transports[] = {
        {"serial",
         [&]() -> std::unique_ptr<ReadWrite> {
             auto port = SerialPortLink::open(pty.slave_path, 38400, HOUR);
             return port ? std::move(*port) : nullptr;
         },
         [&](const Bytes& b) { pty.write(b); }},
        {"tcp",
         [&]() -> std::unique_ptr<ReadWrite> {
             auto tcp = TcpLink::connect("127.0.0.1", server.port, system_clock(), HOUR);
             peer = ::accept(server.fd, nullptr, nullptr);
             return tcp ? std::move(*tcp) : nullptr;
         },
         [&](const Bytes& b) { ASSERT_EQ(::send(peer, b.data(), b.size(), 0), ssize_t(b.size())); }},
    };
    for (const auto& t : transports) {
        SCOPED_TRACE(t.what);
        auto ser = t.open();
        ASSERT_TRUE(ser);
        Bytes scratch(16);
        const auto nothing = ser->read_ready(scratch);
        // A ready read with nothing to give may return zero bytes or a time-out; both are
        // accepted. What counts is that it returns at all.
        EXPECT_TRUE(nothing ? *nothing == 0 : nothing.error().is_timeout());

        PacketSerialLink link(std::move(ser), t.what, false);
        t.send(two);
        // The bytes are sent before this call, so its waiting read returns at once with them. The
        // second frame is then in the buffer, and looking for more must not wait out the hour.
        EXPECT_EQ(link.next_vorn_packet(std::nullopt), as_received(rpc_unicast(7)));
        EXPECT_EQ(link.next_vorn_packet(std::nullopt), as_received(rpc_unicast(8)));
    }
    ::close(peer);
}

// A blocking connection attempt cannot be asked anything; this one asks the
// stop while it waits, and ends at once when it is requested.
TEST(TcpLinkLoopback, AConnectionAttemptThatHangsEndsOnceStopped) {
    FullListener full;
    // The listener's queue must really be full, or the connection would be made at once and the
    // stop not tried.
    ASSERT_TRUE(full.full);
    StopAfter stop(5);
    const auto started = std::chrono::steady_clock::now();
    const auto hung =
        TcpLink::connect("127.0.0.1", full.listener.port, system_clock(), TcpLink::DEFAULT_TIMEOUT, &stop);
    ASSERT_FALSE(hung);
    EXPECT_EQ(hung.error().kind(), IoError::Kind::Interrupted);
    // Five asks say no and the sixth ends the attempt. The exact count shows that the stop is not
    // asked again once it has said yes.
    EXPECT_EQ(stop.asked, 6);
    // A generous bound for slow machines; the kind checked above is what tells a stop from a
    // time-out.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);

    // Given a stop that is never requested, names are looked up and
    // connections made as without one.
    Listener server;
    StopAfter never(std::numeric_limits<int>::max());
    // A numeric address and a name that has to be looked up.
    for (const char* host : {"127.0.0.1", "localhost"}) {
        SCOPED_TRACE(host);
        const auto tcp =
            TcpLink::connect(host, server.port, system_clock(), TcpLink::DEFAULT_TIMEOUT, &never);
        ASSERT_TRUE(tcp) << tcp.error().message();
        const int peer = ::accept(server.fd, nullptr, nullptr);
        EXPECT_GE(peer, 0);
        ::close(peer);
    }
}

TEST(TcpLinkLoopback, ConnectFailures) {
    uint16_t port;
    {
        // Borrows a port number from the system and gives it back at the end of the block, leaving
        // a port with no listener.
        Listener closed;
        port = closed.port;
    }
    const auto refused = TcpLink::connect("127.0.0.1", port);
    ASSERT_FALSE(refused);
    // The system's own code is kept, so a refusal can be told from a time-out or a stop.
    EXPECT_EQ(refused.error().code(), ECONNREFUSED);
}

}  // namespace
}  // namespace vorn2proto::serial
