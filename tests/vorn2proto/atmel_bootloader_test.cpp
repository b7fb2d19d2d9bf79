#include "vorn2proto/atmel_bootloader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "sim/bootloader.h"
#include "vorn2proto/bootloader_fixture.h"
#include "vorn2proto/log_capture.h"

namespace vorn2proto::atmel_bootloader {
namespace {

using Bytes = std::vector<uint8_t>;
using Events = std::vector<std::string>;
using vornsim::Bootloader;
using vornsim::BootloaderConfig;
using vornsim::BootloaderKind;
using vornsim::Reply;

std::unique_ptr<Bootloader> start(BootloaderConfig config = {}) {
    config.kind = BootloaderKind::Atmel;
    auto b = Bootloader::start(std::move(config));
    if (!b) throw std::runtime_error(b.error());
    return std::move(*b);
}

ByteMap map_of(uint64_t from, uint64_t to) {
    ByteMap m;
    for (uint64_t a = from; a < to; ++a) m[a] = static_cast<uint8_t>(a * 13 + 1);
    return m;
}

TEST(AtmelBootloader, CommandBytesAndSums) {
    const Bytes data{0x01, 0x02, 0x03};
    EXPECT_EQ(set_address_command(0x0200), (Bytes{0x41, 0x01, 0x00}));
    EXPECT_EQ(block_load_command(data), (Bytes{0x42, 0x00, 0x04, 0x46, 0x01, 0x02, 0x03, 0xFF}));
    EXPECT_EQ(block_sum(data), (std::array<uint8_t, 2>{0x01, 0x05}));
    EXPECT_EQ(block_sum(Bytes(600, 0xFF)), (std::array<uint8_t, 2>{0x55, 0xA8}));  // 600 × 255 mod 65536
}

// The marker is the modules' own value: the trace shows where it stands, not
// what it is; the module still gets every byte.
TEST(AtmelBootloader, TheCommandMarkerIsRedactedInTheTrace) {
    auto sim = start();
    testing::TestPlatform t;
    auto port = open_serial(sim->pty_path(), t.platform);
    ASSERT_TRUE(port);
    ASSERT_TRUE(reset_into_bootloader(**port, 10, t.platform));
    const auto marker = command_marker();
    Bytes block(marker.begin(), marker.end());
    block.push_back('S');
    testing::LogCapture logs;
    ASSERT_TRUE(block_load_flash(**port, 0x02F0, block));
    const auto msgs = logs.messages();
    EXPECT_NE(std::ranges::find(msgs, "Writing: [66, 0, 10, 70, <redacted>, 83, 255]"), msgs.end());
    EXPECT_NE(std::ranges::find(msgs, "Writing: [65, 1, 120]"), msgs.end()) << "other commands show whole";
    const auto decimals = fmt::format("{}", fmt::join(Bytes(marker.begin(), marker.end()), ", "));
    for (const auto& m : msgs) EXPECT_EQ(m.find(decimals), std::string::npos) << m;
    ASSERT_TRUE(sim->wait_for("B 10"));
    const auto flash = sim->flash();
    std::string written;
    for (uint64_t a = 0x02F0; a < 0x02F9; ++a) written += static_cast<char>(flash.at(a));
    EXPECT_EQ(written, std::string(marker) + "S");
}

TEST(AtmelBootloader, CutsTheMapIntoWordAlignedBlocks) {
    struct Case {
        const char* name;
        ByteMap map;
        uint16_t block_size;
        std::vector<std::pair<uint64_t, size_t>> blocks;  // start, length
    };
    ByteMap two{{0x0000, 0xA0}, {0x0003, 0xA3}};
    const Case cases[] = {
        {"two full blocks", map_of(0, 0x200), 256, {{0x000, 256}, {0x100, 256}}},
        {"four smaller ones",
         map_of(0, 0x200),
         128,
         {{0x000, 128}, {0x080, 128}, {0x100, 128}, {0x180, 128}}},
        {"a hole filled", two, 256, {{0x0000, 4}}},
        {"low start from 0", map_of(0x10, 0x11), 256, {{0x0000, 17}}},
        {"high start at the byte", map_of(0x300, 0x301), 256, {{0x0300, 1}}},
        {"odd first byte one lower", map_of(0x301, 0x303), 256, {{0x0300, 3}}},
        {"odd later block one lower", ByteMap{{0, 1}, {0x101, 2}}, 256, {{0x000, 1}, {0x100, 2}}},
        {"odd block size rounded down", map_of(0, 300), 255, {{0, 254}, {254, 46}}},
        {"empty", ByteMap{}, 256, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto blocks = cut_blocks(c.map, c.block_size);
        std::vector<std::pair<uint64_t, size_t>> got;
        for (const auto& b : blocks) {
            got.emplace_back(b.start, b.data.size());
            EXPECT_LE(b.data.size(), c.block_size);
            for (size_t i = 0; i < b.data.size(); ++i) {
                const auto it = c.map.find(b.start + i);
                EXPECT_EQ(b.data[i], it == c.map.end() ? 0xFF : it->second) << "byte at " << b.start + i;
            }
        }
        EXPECT_EQ(got, c.blocks);
    }
}

TEST(AtmelBootloader, LoadsFirmwareByteForByte) {
    BootloaderConfig config;
    config.block_size = 128;
    auto sim = start(config);
    testing::TestPlatform t;
    auto map = map_of(0x0000, 0x0130);
    map[0x0301] = 0x77;
    ASSERT_TRUE(firmware(sim->pty_path(), map, 10, t.platform));
    ASSERT_TRUE(sim->wait_for("E"));

    EXPECT_EQ(sim->protocol(), (Events{"entry", "s", "I", "b", "A 0x0000", "B 128", "A 0x0040", "B 128",
                                       "A 0x0080", "B 48", "A 0x0180", "B 2", "E"}));
    EXPECT_TRUE(sim->errors().empty()) << sim->errors().front();
    const auto flash = sim->flash();
    for (const auto& [address, byte] : map) EXPECT_EQ(flash.at(address), byte) << address;
    EXPECT_EQ(flash.at(0x0300), 0xFF);
    EXPECT_EQ(flash.size(), map.size() + 1);

    const auto wire = sim->received();
    const Bytes start{0xF6, 's', 'I', 'b', 'A', 0x00, 0x00, 'B', 0x00, 0x80, 'F', 0x01, 0x0E};
    EXPECT_EQ(Bytes(wire.begin(), wire.begin() + start.size()), start);
    EXPECT_EQ(t.bar.messages,
              (std::vector<std::string>{"Loading image...", "Booting...", "Firmware load complete."}));
    EXPECT_EQ(t.bar.length, map.size());
    EXPECT_EQ(t.bar.positions, (std::vector<uint64_t>{128, 256, 304, 306}));
    EXPECT_TRUE(t.bar.finished);
}

TEST(AtmelBootloader, LoadsAScriptAboveItsFixedAddress) {
    BootloaderConfig config;
    config.block_size = 128;
    auto sim = start(config);
    testing::TestPlatform t;
    Bytes script(300);
    for (size_t i = 0; i < script.size(); ++i) script[i] = static_cast<uint8_t>(i ^ 0x5A);
    ASSERT_TRUE(load_script(sim->pty_path(), script, 10, t.platform));
    ASSERT_TRUE(sim->wait_for("E"));
    EXPECT_EQ(sim->protocol(), (Events{"entry", "s", "I", "b", "A 0x0780", "B 128", "A 0x07C0", "B 128",
                                       "A 0x0800", "B 44", "E"}));
    const auto flash = sim->flash();
    for (size_t i = 0; i < script.size(); ++i) EXPECT_EQ(flash.at(0x0F00 + i), script[i]);
    EXPECT_EQ(t.bar.messages,
              (std::vector<std::string>{"Loading script...", "Booting...", "Script load complete."}));
}

TEST(AtmelBootloader, AWrongSumIsRetriedUpToFiveTimes) {
    for (const uint32_t bad : {4u, 5u}) {
        SCOPED_TRACE(bad);
        BootloaderConfig config;
        config.faults.bad_sums = bad;
        auto sim = start(config);
        testing::TestPlatform t;
        testing::LogCapture logs;
        const auto r = firmware(sim->pty_path(), map_of(0, 4), 10, t.platform);
        Events expected{"entry", "s", "I", "b"};
        for (int i = 0; i < 5; ++i) expected.insert(expected.end(), {"A 0x0000", "B 4"});
        if (bad == 4) {
            ASSERT_TRUE(r);
            ASSERT_TRUE(sim->wait_for("E"));
            expected.push_back("E");
            const auto msgs = logs.messages();
            EXPECT_NE(std::ranges::find(msgs, "Block Load Flash took 5 attempts"), msgs.end());
        } else {
            ASSERT_FALSE(r);
            EXPECT_EQ(r.error().message(), R"(Unexpected Reply, expected "\\0R", got "\\0S")");
        }
        EXPECT_EQ(sim->protocol(), expected);
    }
}

TEST(AtmelBootloader, ValidationAndExchangeFailures) {
    struct Case {
        const char* name;
        std::function<void(BootloaderConfig&)> setup;
        std::vector<std::string> chain;
        std::string last_event;
    };
    const Case cases[] = {
        {"reversed signature",
         [](auto& c) {
             c.signature = {0x1E, 0x97, 0x04};
         },
         {"Signature bytes do not match ATmega128RFA1"},
         "s"},
        {"silent signature",
         [](auto& c) { c.faults.replies["s"] = Reply::Silent; },
         {"Signature bytes do not match ATmega128RFA1"},
         "s"},
        {"version 2",
         [](auto& c) {
             c.version = {0x02, 0x01, 0x01};
         },
         {"Unexpected bootloader version"},
         "I"},
        {"no block mode", [](auto& c) { c.block_mode = false; }, {"Device does not support block mode"}, "b"},
        {"block size 0", [](auto& c) { c.block_size = 0; }, {"Device does not support block mode"}, "b"},
        {"set address answered wrongly",
         [](auto& c) { c.faults.replies["A"] = Reply::Wrong; },
         {R"(Unexpected Reply, expected "\\r", got "W")"},
         "A 0x0000"},
        {"leave cut short",
         [](auto& c) { c.faults.replies["E"] = Reply::Short; },
         {R"(Unexpected Reply, expected "\\r", got "\\0")"},
         "E"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BootloaderConfig config;
        c.setup(config);
        auto sim = start(config);
        testing::TestPlatform t;
        const auto r = firmware(sim->pty_path(), map_of(0, 4), 10, t.platform);
        ASSERT_FALSE(r);
        EXPECT_EQ(testing::chain(r.error()), c.chain);
        EXPECT_EQ(sim->protocol().back(), c.last_event);
        EXPECT_FALSE(t.bar.finished);
    }
}

// A bootloader's reply may come in pieces: a UART sends it a byte time per
// byte, and an adapter may pass it on in more than one transfer. It is read
// until it is whole, each read with its own record of the bytes it brought;
// a piece left behind would be taken for the next reply.
TEST(AtmelBootloader, AReplyThatComesInPiecesIsReadWhole) {
    const auto read_count = [](const std::string& m) { return std::stoul(m.substr(6)); };
    for (const bool only_sums : {false, true}) {
        SCOPED_TRACE(only_sums ? "the block sums in two pieces" : "every reply byte by byte");
        BootloaderConfig config;
        config.block_size = 128;
        config.faults.reply_byte_gap = std::chrono::milliseconds(3);
        if (only_sums) config.faults.paced_replies = {"B"};
        auto sim = start(config);
        testing::TestPlatform t;
        testing::LogCapture logs;
        const auto map = map_of(0x0000, 0x0130);
        const auto r = firmware(sim->pty_path(), map, 10, t.platform);
        ASSERT_TRUE(r) << r.error().message();
        ASSERT_TRUE(sim->wait_for("E"));
        EXPECT_EQ(sim->protocol(), (Events{"entry", "s", "I", "b", "A 0x0000", "B 128", "A 0x0040", "B 128",
                                           "A 0x0080", "B 48", "E"}));
        EXPECT_TRUE(sim->errors().empty()) << sim->errors().front();
        const auto flash = sim->flash();
        for (const auto& [address, byte] : map) EXPECT_EQ(flash.at(address), byte) << address;
        // The reads after the signature's command bring its three bytes
        // between them, and the last record shows the whole reply.
        const auto msgs = logs.messages();
        auto at = std::ranges::find(msgs, "Writing: [115]");
        ASSERT_NE(at, msgs.end());
        size_t brought = 0;
        std::string last;
        for (++at; at != msgs.end() && !at->starts_with("Writing: "); ++at)
            if (at->starts_with("Read: ")) {
                brought += read_count(*at);
                last = *at;
            }
        EXPECT_EQ(brought, 3u);
        EXPECT_TRUE(last.ends_with(" [4, 151, 30]")) << last;
    }
}

// The reply's time-out counts from the send: a silent module costs one read
// of it, as a reply that comes whole does; pieces that come within it make
// the reply, and the port keeps the time-out the exchange was given.
TEST(AtmelBootloader, AReplyIsAwaitedForItsTimeOutFromTheSend) {
    using ms = std::chrono::milliseconds;
    const Bytes signature(std::begin(SIGNATURE), std::end(SIGNATURE));
    const Bytes command = {'s'};
    {
        testing::TestPlatform t;
        testing::ScriptedLine line(t.clock);
        const auto from = t.clock.now();
        EXPECT_EQ(comm(line, command, 3, QUERY_TIMEOUT), Bytes(3, 0));
        EXPECT_EQ(line.reads, std::vector<ms>{QUERY_TIMEOUT});
        EXPECT_EQ(t.clock.now() - from, QUERY_TIMEOUT);
    }
    {
        testing::TestPlatform t;
        testing::ScriptedLine line(t.clock);
        line.at(ms(5), {0x04}).at(ms(40), {0x97}).at(ms(90), {0x1E});
        EXPECT_EQ(comm(line, command, 3, QUERY_TIMEOUT), signature);
        EXPECT_EQ(line.reads.size(), 3u);
        EXPECT_EQ(line.timeout(), QUERY_TIMEOUT);
    }
}

TEST(AtmelBootloader, SignatureAndVersionDebugForms) {
    BootloaderConfig config;
    config.faults.replies["s"] = Reply::Silent;
    auto sim = start(config);
    testing::TestPlatform t;
    auto r = enter_bootloader(sim->pty_path(), 10, t.platform);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().debug(), "IncorrectSignature { expected: [4, 151, 30], actual: [0, 0, 0] }");

    BootloaderConfig good;
    auto ok = start(good);
    ASSERT_TRUE(enter_bootloader(ok->pty_path(), 10, t.platform));
    ASSERT_TRUE(ok->wait_for("I"));
    EXPECT_EQ(ok->protocol(), (Events{"entry", "s", "I"}));
}

// A module asks until the entry byte reaches it: on a line with latency the
// requests it sent while the entry was on its way arrive after it. The line
// is let settle after the entry's pause, so they are not read as the
// signature, and the module, which took the entry, is loaded. The delay is
// short, as every reply crosses it twice within a query's 100 ms.
TEST(AtmelBootloader, RequestsThatCrossTheEntryAreNoSignature) {
    BootloaderConfig config;
    config.request_interval = std::chrono::milliseconds(5);
    config.faults.latency = std::chrono::milliseconds(10);
    auto sim = start(config);
    testing::TestPlatform t;
    t.platform.clock = &system_clock();  // the pause and the quiet are real
    const auto r = firmware(sim->pty_path(), map_of(0, 4), 10, t.platform);
    ASSERT_TRUE(r) << r.error().message();
    ASSERT_TRUE(sim->wait_for("E"));
    EXPECT_EQ(sim->protocol(), (Events{"entry", "s", "I", "b", "A 0x0000", "B 4", "E"}));
    const auto events = sim->events();
    const auto entry = std::ranges::find(events, "entry");
    EXPECT_GE(std::count(events.begin(), entry, "request"), 2) << "a request crossed the entry";
}

// A module that keeps asking did not take the entry, whether it asks faster
// than the line can settle or slowly enough that its request comes in place
// of the signature. The line is scripted to the millisecond, since a pause
// of a simulator as long as the quiet check (as a loaded machine makes) would
// pass for a module that took the entry: the request at 10 ms is taken at
// once, the entry's pause ends at 260 ms, and the quiet check at 410 ms.
TEST(AtmelBootloader, AModuleThatKeepsAskingDidNotTakeTheEntry) {
    using ms = std::chrono::milliseconds;
    const Bytes request = {reset::BOOTLOADER_REQUEST};
    struct Case {
        const char* name;
        ms period;
        Bytes written;
    };
    const Case cases[] = {
        {"asking every 20 ms", ms(20), {0xF6}},
        // The request at 250 ms is read as the pause ends, the next at 490 ms
        // within the signature's 100 ms.
        {"asking in place of the signature", ms(240), {0xF6, 's'}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TestPlatform t;
        testing::ScriptedLine line(t.clock);
        line.every(c.period, ms(10), ms(5000), request);
        auto r = reset_into_bootloader(line, 1, t.platform);
        if (r) r = validate_bootloader(line);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().message(), "The module still asks for its bootloader: it did not take the entry byte");
        EXPECT_EQ(line.written, c.written);
        EXPECT_TRUE(line.dtr.empty()) << "the module asked";
    }
}

// A module whose firmware runs and keeps sending (one of its bytes passing
// for a request) was never in its bootloader.
TEST(AtmelBootloader, ALineThatKeepsSendingAfterTheEntryIsNoBootloader) {
    BootloaderConfig config;
    config.asks_when_opened = false;
    config.faults.chatter = {0xF9, 0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70};
    auto sim = start(config);
    testing::TestPlatform t;
    t.platform.clock = &system_clock();  // the bound is measured on it
    const auto r = enter_bootloader(sim->pty_path(), 1, t.platform);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message(), "The module is not in its bootloader: it kept sending after the entry byte");
    EXPECT_EQ(sim->received(), Bytes{0xF6});
}

TEST(AtmelBootloader, RefusesFlashBeyondTheWordAddressBeforeOpeningThePort) {
    auto sim = start();
    testing::TestPlatform t;
    auto map = map_of(0, 2);
    map[0x20000] = 1;
    auto r = firmware(sim->pty_path(), map, 10, t.platform);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message(), "Firmware address 0x20000 is beyond the bootloader's 16-bit word address");
    r = load_script(sim->pty_path(), Bytes(0x20000 - 0x0F00 + 1, 0), 10, t.platform);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message(), "Firmware address 0x20001 is beyond the bootloader's 16-bit word address");
    EXPECT_TRUE(sim->received().empty());
    EXPECT_TRUE(std::ranges::none_of(sim->events(), [](auto& e) { return e == "port opened"; }));

    map.erase(0x20000);
    map[0x1FFFF] = 2;
    ASSERT_TRUE(firmware(sim->pty_path(), map, 10, t.platform));
}

TEST(AtmelBootloader, AnEmptyMapStillLeavesTheBootloader) {
    auto sim = start();
    testing::TestPlatform t;
    ASSERT_TRUE(firmware(sim->pty_path(), {}, 10, t.platform));
    ASSERT_TRUE(sim->wait_for("E"));
    EXPECT_EQ(sim->protocol(), (Events{"entry", "s", "I", "b", "E"}));
}

}  // namespace
}  // namespace vorn2proto::atmel_bootloader
