#include "vorn2proto/arm_bootloader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <thread>

#include "sim/bootloader.h"
#include "vorn2proto/bootloader_fixture.h"
#include "vorn2proto/log_capture.h"
#include "vorn2proto/try.h"

namespace vorn2proto::arm_bootloader {
namespace {

using Bytes = std::vector<uint8_t>;
using vornsim::Bootloader;
using vornsim::BootloaderConfig;
using vornsim::Reply;

Bytes text(std::string_view s) { return {s.begin(), s.end()}; }

// "CMD_GET_UNIQUE_ID\n" and its NUL byte.
Bytes id_command() {
    Bytes c(CMD_GET_UNIQUE_ID.size() + 1, 0);
    std::ranges::copy(CMD_GET_UNIQUE_ID, c.begin());
    return c;
}

Bytes image_of(size_t n) {
    Bytes out(n);
    for (size_t i = 0; i < n; ++i) out[i] = static_cast<uint8_t>(i * 7 + i / 256);
    return out;
}

std::unique_ptr<Bootloader> start(BootloaderConfig config = {}) {
    auto b = Bootloader::start(std::move(config));
    if (!b) throw std::runtime_error(b.error());
    return std::move(*b);
}

TEST(ArmBootloader, XmodemBlocksCrcAndTransferSize) {
    EXPECT_EQ(crc16_xmodem(text("123456789")), 0x31C3);
    const auto padding = xmodem_block(1, {});
    EXPECT_EQ(padding[131], 0xF8);
    EXPECT_EQ(padding[132], 0xB0);

    const Bytes one{0xAB};
    const auto block = xmodem_block(1, one);
    EXPECT_EQ((Bytes{block.begin(), block.begin() + 4}), (Bytes{0x01, 0x01, 0xFE, 0xAB}));
    EXPECT_TRUE(std::all_of(block.begin() + 4, block.begin() + 131, [](uint8_t b) { return b == 0x1A; }));
    const auto zero = xmodem_block(0, one);
    EXPECT_EQ(zero[1], 0);
    EXPECT_EQ(zero[2], 255);

    const auto size = transfer_size_command(1000);
    ASSERT_EQ(size.size(), 22u);
    EXPECT_EQ((Bytes{size.end() - 4, size.end()}), (Bytes{0xE8, 0x03, 0x00, 0x00}));
}

TEST(ArmBootloader, LoadsTheImageByteForByte) {
    for (const size_t length : {size_t{0}, size_t{128}, size_t{129}, size_t{300}}) {
        SCOPED_TRACE(length);
        auto sim = start();
        testing::TestPlatform t;
        const auto image = image_of(length);
        ASSERT_TRUE(firmware(sim->pty_path(), image, 10, t.platform)) << length;
        ASSERT_TRUE(sim->wait_for("CMD_BOOT"));

        std::vector<std::string> expected = {"entry", fmt::format("CMD_SET_XFER_SIZE {}", length),
                                             "CMD_UPLOAD_GBL"};
        Bytes wire = text(entry_access_string());
        const auto size = transfer_size_command(static_cast<uint32_t>(length));
        wire.insert(wire.end(), size.begin(), size.end());
        wire.insert(wire.end(), CMD_UPLOAD_GBL.begin(), CMD_UPLOAD_GBL.end());
        std::vector<uint64_t> positions;
        for (size_t offset = 0, n = 1; offset < length; offset += 128, ++n) {
            expected.push_back(fmt::format("block {}", n));
            const auto block =
                xmodem_block(static_cast<uint8_t>(n),
                             std::span(image).subspan(offset, std::min<size_t>(128, length - offset)));
            wire.insert(wire.end(), block.begin(), block.end());
            positions.push_back(offset);
        }
        expected.insert(expected.end(), {"EOT", "CMD_BOOT"});
        wire.push_back(EOT);
        wire.insert(wire.end(), CMD_BOOT.begin(), CMD_BOOT.end());

        EXPECT_EQ(sim->protocol(), expected);
        EXPECT_EQ(sim->received(), wire);
        EXPECT_TRUE(sim->errors().empty()) << sim->errors().front();
        EXPECT_EQ(sim->image(), image);
        EXPECT_TRUE(t.dtr.empty()) << "a module that asks is not reset";
        EXPECT_EQ(t.bar.length, length);
        EXPECT_EQ(t.bar.positions, positions);
        EXPECT_EQ(t.bar.messages,
                  (std::vector<std::string>{"Loading image...", "Booting...", "Firmware load complete."}));
        EXPECT_TRUE(t.bar.finished);
    }
}

TEST(ArmBootloader, BlockNumbersWrapPast255) {
    auto sim = start();
    testing::TestPlatform t;
    const auto image = image_of(257 * 128 + 5);
    ASSERT_TRUE(firmware(sim->pty_path(), image, 10, t.platform));
    const auto events = sim->protocol();
    const auto at = std::ranges::find(events, "block 255");
    ASSERT_NE(at, events.end());
    EXPECT_EQ((std::vector<std::string>(at, at + 4)),
              (std::vector<std::string>{"block 255", "block 0", "block 1", "block 2"}));
    EXPECT_TRUE(sim->errors().empty());
    EXPECT_EQ(sim->image(), image);
}

TEST(ArmBootloader, AWrongOrMissingReplyEndsTheLoad) {
    struct Case {
        const char* command;
        Reply reply;
        Bytes answer;  // in place of the right one, when not empty
        std::string message;
        std::string last_event;
    };
    // Once the module has answered it has taken the entry: request bytes in
    // place of a later answer are a wrong answer like any other.
    const Case cases[] = {
        {"CMD_SET_XFER_SIZE",
         Reply::Wrong,
         {},
         R"(Unexpected Reply, expected "OK", got "NO")",
         "CMD_SET_XFER_SIZE 300"},
        {"CMD_UPLOAD_GBL",
         Reply::Short,
         {},
         R"(Unexpected Reply, expected "C", got "\\0")",
         "CMD_UPLOAD_GBL"},
        {"block", Reply::Silent, {}, R"(Unexpected Reply, expected "\\x06", got "\\0")", "block 1"},
        {"EOT", Reply::Wrong, {}, R"(Unexpected Reply, expected "\\x06", got "\\x15")", "EOT"},
        {"block", Reply::Normal, {0xF9}, R"(Unexpected Reply, expected "\\x06", got "\\xF9")", "block 1"},
        {"EOT", Reply::Normal, {0xF9, 0x15}, R"(Unexpected Reply, expected "\\x06", got "\\xF9")", "EOT"},
        {"CMD_UPLOAD_GBL",
         Reply::Normal,
         {0xF9},
         R"(Unexpected Reply, expected "C", got "\\xF9")",
         "CMD_UPLOAD_GBL"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        BootloaderConfig config;
        config.faults.replies[c.command] = c.reply;
        if (!c.answer.empty()) config.faults.answers[c.command] = c.answer;
        auto sim = start(config);
        testing::TestPlatform t;
        testing::LogCapture logs;
        const auto r = firmware(sim->pty_path(), image_of(300), 10, t.platform);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().message(), c.message);
        EXPECT_TRUE(r.error().causes().empty());
        EXPECT_EQ(sim->protocol().back(), c.last_event) << "nothing is sent after the failed exchange";
        EXPECT_FALSE(t.bar.finished);
        const auto msgs = logs.messages();
        EXPECT_TRUE(std::ranges::any_of(msgs, [](auto& m) { return m.starts_with("Expected ["); }));
    }
}

TEST(ArmBootloader, ResetsAModuleThatDoesNotAskThenAnswersItsRequest) {
    BootloaderConfig config;
    config.asks_when_opened = false;
    auto sim = start(config);
    testing::TestPlatform t;
    t.on_pulse = [&] { sim->reset(); };
    testing::LogCapture logs;
    ASSERT_TRUE(enter_bootloader(sim->pty_path(), 10, t.platform));
    ASSERT_TRUE(sim->wait_for("entry"));
    EXPECT_EQ(t.dtr, (std::vector<bool>{false, true}));
    EXPECT_EQ(sim->protocol(), (std::vector<std::string>{"reset", "entry"}));
    EXPECT_EQ(sim->received(), text(entry_access_string()));
    const auto msgs = logs.messages();
    EXPECT_NE(std::ranges::find(msgs, fmt::format("Resetting Some(\"{}\") via DTR", sim->pty_path())),
              msgs.end());
    EXPECT_NE(std::ranges::find(msgs, "Read: [249]"), msgs.end());
    EXPECT_NE(std::ranges::find(msgs, "Got Bootloader Request!"), msgs.end());
}

TEST(ArmBootloader, AWaitOfZeroWritesTheEntryRightAfterTheReset) {
    BootloaderConfig config;
    config.asks_when_opened = false;
    config.faults.no_request = true;
    auto sim = start(config);
    testing::TestPlatform t;
    t.on_pulse = [&] { sim->reset(); };
    ASSERT_TRUE(enter_bootloader(sim->pty_path(), 0, t.platform));
    ASSERT_TRUE(sim->wait_for("entry"));
    EXPECT_EQ(t.dtr, (std::vector<bool>{false, true}));
}

TEST(ArmBootloader, AModuleThatNeverAsksOrCannotBeReset) {
    struct Case {
        const char* name;
        bool no_request;
        std::optional<uint8_t> wrong_request;
        bool real_dtr;  // the pseudo-terminal's own DTR, which it does not have
        std::vector<std::string> chain;
    };
    const Case cases[] = {
        {"silent", true, std::nullopt, false, {"IO error", "Operation timed out"}},
        {"wrong byte", false, 0x55, false, {"No Bootloader request"}},
        {"no DTR",
         true,
         std::nullopt,
         true,
         {"Reset error", "SerialPort error", "Inappropriate ioctl for device"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BootloaderConfig config;
        config.faults.no_request = c.no_request;
        config.faults.wrong_request = c.wrong_request;
        config.request_interval = std::chrono::milliseconds(30);
        auto sim = start(config);
        testing::TestPlatform t;
        t.on_pulse = [&] { sim->reset(); };
        if (c.real_dtr) t.platform.open_port = reset::open_serial_port;
        const auto r = enter_bootloader(sim->pty_path(), 1, t.platform);
        ASSERT_FALSE(r);
        EXPECT_EQ(testing::chain(r.error()), c.chain);
        EXPECT_TRUE(sim->received().empty()) << "no entry without a request";
    }
}

TEST(ArmBootloader, PortAndBarFailuresComeFirst) {
    testing::TestPlatform t;
    auto r = firmware("/nonexistent/ostrel-port", image_of(10), 10, t.platform);
    ASSERT_FALSE(r);
    EXPECT_EQ(testing::chain(r.error()),
              (std::vector<std::string>{"SerialPort error",
                                        "/nonexistent/ostrel-port: No such file or directory"}));

    auto sim = start();
    t.platform.make_bar = [](uint64_t,
                             std::string) -> std::expected<std::unique_ptr<reset::ByteBar>, std::string> {
        return std::unexpected("bad template");
    };
    r = firmware(sim->pty_path(), image_of(10), 10, t.platform);
    ASSERT_FALSE(r);
    EXPECT_EQ(testing::chain(r.error()),
              (std::vector<std::string>{"Progress template error", "bad template"}));
    EXPECT_TRUE(std::ranges::none_of(sim->events(), [](auto& e) { return e == "port opened"; }));
}

TEST(ArmBootloader, TheEntryStringReachesNoLogRecord) {
    auto sim = start();
    testing::TestPlatform t;
    testing::LogCapture logs;
    ASSERT_TRUE(firmware(sim->pty_path(), image_of(200), 10, t.platform));
    const auto entry = entry_access_string();
    const auto bytes = text(entry);
    const std::string forms[] = {std::string(entry), log::hex(bytes),
                                 fmt::format("{}", fmt::join(bytes, ", ")), std::string(entry.substr(0, 8))};
    ASSERT_FALSE(logs.records().empty());
    for (const auto& record : logs.records())
        for (const auto& form : forms)
            EXPECT_EQ(record.message.find(form), std::string::npos) << record.message;
}

// Replies to the unique-id command that cannot be the module's answer: a run
// of the entry string or of the command (a line that gave it back, perhaps
// behind request bytes that got ahead of it), or nothing but request bytes
// (a module that still asks). Where a reply is shown in a record, a run of
// the entry reads as a placeholder; the command is no secret.
TEST(ArmBootloader, RepliesThatAreNoAnswer) {
    const Bytes entry = text(entry_access_string());
    const Bytes command = id_command();
    const auto part = [](const Bytes& of, size_t from, size_t n) {
        return Bytes(of.begin() + from, of.begin() + from + n);
    };
    const auto join = [](Bytes a, const Bytes& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const auto decimals = [](const Bytes& b) { return fmt::format("[{}]", fmt::join(b, ", ")); };
    const Bytes id{0x55, 0xAA, 0x00, 0x0B, 0x57, 0xFF, 0xFE, 0x12, 0x34, 0x56};
    enum Verdict { Answer, Echo, CommandEcho, Asking };
    struct Case {
        const char* name;
        Bytes reply;
        Verdict verdict;
        std::string shown;  // in the "Read:" and "Expected" records
    };
    const Case cases[] = {
        {"an id", id, Answer, "[85, 170, 0, 11, 87, 255, 254, 18, 52, 86]"},
        {"OK", text("OK"), Answer, "[79, 75]"},
        {"one entry letter", part(entry, 0, 1), Answer, fmt::format("[{}]", entry[0])},
        {"an id with a request byte in it",
         {0x55, 0xAA, 0xF9, 0xF9, 0x57, 0xFF, 0xFE, 0x12, 0x34, 0x56},
         Answer,
         "[85, 170, 249, 249, 87, 255, 254, 18, 52, 86]"},
        {"the entry's first ten bytes", part(entry, 0, 10), Echo, "[<redacted>]"},
        {"ten bytes from its middle", part(entry, 7, 10), Echo, "[<redacted>]"},
        {"two of its bytes for an OK", part(entry, 0, 2), Echo, "[<redacted>]"},
        {"requests, then its start", join(Bytes(6, 0xF9), part(entry, 0, 4)), Echo,
         "[249, 249, 249, 249, 249, 249, <redacted>]"},
        {"requests, then its first two bytes", join(Bytes(8, 0xF9), part(entry, 0, 2)), Echo,
         "[249, 249, 249, 249, 249, 249, 249, 249, <redacted>]"},
        {"its end, then an answer", join(part(entry, 18, 6), text("OKOK")), Echo,
         "[<redacted>, 79, 75, 79, 75]"},
        {"request bytes only", Bytes(10, 0xF9), Asking, "[249, 249, 249, 249, 249, 249, 249, 249, 249, 249]"},
        {"two request bytes for an OK", Bytes(2, 0xF9), Asking, "[249, 249]"},
        {"the command", part(command, 0, 10), CommandEcho, decimals(part(command, 0, 10))},
        {"a request, then the command", join({0xF9}, part(command, 0, 9)), CommandEcho,
         decimals(join({0xF9}, part(command, 0, 9)))},
        {"requests, then the command's first byte", join(Bytes(9, 0xF9), part(command, 0, 1)), CommandEcho,
         decimals(join(Bytes(9, 0xF9), part(command, 0, 1)))},
        {"four bytes of its middle in an id", join(part(id, 0, 6), part(command, 7, 4)), CommandEcho,
         decimals(join(part(id, 0, 6), part(command, 7, 4)))},
        {"its NUL-ended tail in an id", join(part(id, 0, 6), part(command, 15, 4)), CommandEcho,
         decimals(join(part(id, 0, 6), part(command, 15, 4)))},
        {"three of its bytes in an id", join(part(id, 0, 7), part(command, 0, 3)), Answer,
         decimals(join(part(id, 0, 7), part(command, 0, 3)))},
        {"an id ending with its start", join(part(id, 0, 8), part(command, 0, 2)), Answer,
         decimals(join(part(id, 0, 8), part(command, 0, 2)))},
        {"two of its bytes for an OK", part(command, 0, 2), Answer, decimals(part(command, 0, 2))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto why = not_an_answer(c.reply, command);
        switch (c.verdict) {
            case Answer:
                EXPECT_FALSE(why) << why->message();
                break;
            case Echo:
                ASSERT_TRUE(why);
                EXPECT_TRUE(std::holds_alternative<Error::EntryEcho>(why->value()));
                EXPECT_EQ(why->message(),
                          "The reply holds the entry string: the serial line echoes what is sent");
                break;
            case CommandEcho:
                ASSERT_TRUE(why);
                EXPECT_TRUE(std::holds_alternative<Error::CommandEcho>(why->value()));
                EXPECT_EQ(why->message(),
                          "The reply is the command's own echo: the serial line echoes what is sent");
                break;
            case Asking:
                ASSERT_TRUE(why);
                EXPECT_TRUE(std::holds_alternative<Error::StillAsking>(why->value()));
                EXPECT_EQ(why->message(),
                          "The module still asks for its bootloader: it did not take the entry string");
                break;
        }
        EXPECT_EQ(decimal_list_without_entry(c.reply), c.shown);
    }
}

// The entry forms that must show nowhere.
std::vector<std::string> entry_forms() {
    const auto entry = entry_access_string();
    const auto bytes = text(entry);
    return {std::string(entry),
            log::hex(bytes),
            log::hex(std::span(bytes).subspan(2, 8)),
            fmt::format("{}", fmt::join(bytes, ", ")),
            fmt::format("{}", fmt::join(std::span(bytes).first(4), ", ")),
            std::string(entry.substr(0, 8)),
            std::string(entry.substr(2, 8))};
}

// A line reached over a network delays every byte both ways and gives back
// what is sent: the echo of the entry arrives long after the quiet that
// follows the entry has ended it (a second or more after it, against
// reset::STOPPED_ASKING), where the first command's reply is awaited.
// Every exchange that reads a reply refuses it, and neither a record nor the
// error shows the entry.
TEST(ArmBootloader, ASlowEchoOfTheEntryIsRefusedAndShownNowhere) {
    struct Operation {
        const char* name;
        std::function<std::expected<void, Error>(reset::ModulePort&)> run;
    };
    const Operation operations[] = {
        {"unique id",
         [](reset::ModulePort& port) -> std::expected<void, Error> {
             TRY(comm_whole(port, id_command(), UNIQUE_ID_REPLY, COMMAND_TIMEOUT));
             return {};
         }},
        {"erase the script",
         [](reset::ModulePort& port) {
             return expect(port, bytes_of(CMD_ERASE_SCRIPT), bytes_of(OK), COMMAND_TIMEOUT, After::Quiet,
                           Answered::NotYet);
         }},
        {"transfer size",
         [](reset::ModulePort& port) {
             return expect(port, transfer_size_command(300), bytes_of(OK), COMMAND_TIMEOUT, After::Quiet,
                           Answered::NotYet);
         }},
    };
    for (const auto latency : {std::chrono::milliseconds(500), std::chrono::milliseconds(700)}) {
        for (const auto& op : operations) {
            SCOPED_TRACE(fmt::format("{} ms, {}", latency.count(), op.name));
            BootloaderConfig config;
            config.asks_when_opened = false;
            config.request_interval = std::chrono::milliseconds(5000);  // one request after the reset
            config.faults.echo = true;
            config.faults.latency = latency;
            auto sim = start(config);
            testing::TestPlatform t;
            t.on_pulse = [&] { sim->reset(); };
            testing::LogCapture logs;
            auto port = open_serial(sim->pty_path(), t.platform);
            ASSERT_TRUE(port);
            ASSERT_TRUE(reset_into_bootloader(**port, 10, t.platform));
            const auto r = op.run(**port);
            ASSERT_FALSE(r);
            EXPECT_TRUE(std::holds_alternative<Error::EntryEcho>(r.error().value())) << r.error().message();
            EXPECT_TRUE(sim->wait_for("entry"));
            const auto msgs = logs.messages();
            EXPECT_TRUE(
                std::ranges::any_of(msgs, [](auto& m) { return m.find("<redacted>") != std::string::npos; }));
            for (const auto& m : msgs)
                for (const auto& form : entry_forms()) EXPECT_EQ(m.find(form), std::string::npos) << m;
        }
    }
}

// A bootloader falls silent after its answer; a running firmware's frame
// runs on past any reply length. A reply that more bytes follow within
// reset::LONE is no reply, however the line is paced, unless those bytes are
// the line's late echo of the command. The boot command's "OK" and the
// XMODEM acknowledgements are not judged so: the firmware that the boot
// starts may speak at once, and a wait behind every block would slow a load.
TEST(ArmBootloader, AReplyThatTheLineRunsOnPastIsNoAnswer) {
    using ms = std::chrono::milliseconds;
    const Bytes id = {0x55, 0xAA, 0x00, 0x0B, 0x57, 0xFF, 0xFE, 0x12, 0x34, 0x56};
    const Bytes frame = {0x7E, 0x1B, 0x2C, 0x10, 0xAA, 0x22, 0x33, 0x44, 0x55,
                         0xF9, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB, 0xCC};
    const Bytes erase = text(CMD_ERASE_SCRIPT);
    const auto then = [](Bytes a, const Bytes& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    enum Op { Id, Erase, Boot };
    enum Verdict { Answer, RunsOn };
    struct Case {
        const char* name;
        Op op;
        std::function<void(testing::ScriptedLine&)> script;
        Verdict verdict;
    };
    const Case cases[] = {
        {"an id, then quiet", Id, [&](auto& l) { l.at(ms(5), id); }, Answer},
        {"a firmware frame", Id, [&](auto& l) { l.at(ms(5), frame); }, RunsOn},
        {"a frame at 9600 baud", Id, [&](auto& l) { l.paced(ms(5), frame, std::chrono::microseconds(1042)); },
         RunsOn},
        {"a frame held apart by an adapter after ten bytes", Id,
         [&](auto& l) {
             l.at(ms(5), Bytes(frame.begin(), frame.begin() + 10))
                 .at(ms(21), Bytes(frame.begin() + 10, frame.end()));
         },
         RunsOn},
        {"a line that never pauses", Id, [&](auto& l) { l.every(ms(1), ms(5), ms(5000), {0x55}); }, RunsOn},
        {"an id, then the command's echo at once", Id, [&](auto& l) { l.at(ms(5), then(id, id_command())); },
         Answer},
        {"an id, then the command's echo 25 ms late", Id,
         [&](auto& l) { l.at(ms(5), id).at(ms(30), id_command()); }, Answer},
        {"OK, then quiet", Erase, [&](auto& l) { l.at(ms(5), text("OK")); }, Answer},
        {"OK, then a frame", Erase, [&](auto& l) { l.at(ms(5), then(text("OK"), frame)); }, RunsOn},
        {"OK to the boot, then the firmware speaks", Boot,
         [&](auto& l) { l.at(ms(5), then(text("OK"), frame)); }, Answer},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TestPlatform t;
        testing::ScriptedLine line(t.clock);
        c.script(line);
        std::expected<void, Error> r;
        switch (c.op) {
            case Id:
                if (const auto reply = comm_whole(line, id_command(), UNIQUE_ID_REPLY, COMMAND_TIMEOUT)) {
                    EXPECT_EQ(*reply, id);
                } else {
                    r = std::unexpected(reply.error());
                }
                break;
            case Erase:
                r = expect(line, erase, bytes_of(OK), COMMAND_TIMEOUT, After::Quiet, Answered::NotYet);
                break;
            case Boot:
                r = expect(line, bytes_of(CMD_BOOT), bytes_of(OK), COMMAND_TIMEOUT, After::Anything,
                           Answered::Before);
                break;
        }
        switch (c.verdict) {
            case Answer:
                EXPECT_TRUE(r) << r.error().message();
                break;
            case RunsOn:
                ASSERT_FALSE(r);
                EXPECT_TRUE(std::holds_alternative<Error::RunsOn>(r.error().value())) << r.error().message();
                EXPECT_EQ(
                    r.error().message(),
                    "The module is not in its bootloader: the line kept sending past the end of the reply");
                break;
        }
        EXPECT_EQ(line.timeout(), COMMAND_TIMEOUT) << "the time-out the exchange set stays";
    }
}

// A reply that is not the expected one is the module's wrong answer, with
// its own text, whatever follows it and whatever letters it shares with the
// entry. Only request bytes (a module still asking) and the line's echo of
// the entry tell otherwise; the echo proves itself by a run of the entry that
// begins in the reply (behind any request bytes) and goes on right behind it,
// and never shows in the error. Entry letters that follow a reply of its own
// do not make it an echo.
TEST(ArmBootloader, AWrongAnswerIsAnUnexpectedReplyWhateverFollowsIt) {
    using ms = std::chrono::milliseconds;
    const std::string entry(entry_access_string());
    const Bytes frame = {0x7E, 0x1B, 0x2C, 0x10, 0xAA, 0x22, 0x33, 0x44, 0x55,
                         0xF9, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB, 0xCC};
    const auto unexpected = [](std::string_view want, std::string_view got) {
        return fmt::format(R"(Unexpected Reply, expected "{}", got "{}")", want, got);
    };
    const std::string echo = "The reply holds the entry string: the serial line echoes what is sent";
    struct Case {
        const char* name;
        std::string_view command;
        std::string_view expected;
        Bytes reply;  // arrives at once
        std::string message;
    };
    const Case cases[] = {
        {"OK for a C", CMD_UPLOAD_GBL, "C", text("OK"), unexpected("C", "O")},
        {"NOK for an OK", CMD_ERASE_SCRIPT, OK, text("NOK\n"), unexpected("OK", "NO")},
        {"ERROR for an OK", CMD_DEFAULT_NV_PARAMS, OK, text("ERROR\r\n"), unexpected("OK", "ER")},
        {"two of the entry's letters for an OK", CMD_ERASE_SCRIPT, OK, text(entry.substr(0, 2) + "\r\n"),
         unexpected("OK", entry.substr(0, 2))},
        {"NO, then letters of the entry", CMD_ERASE_SCRIPT, OK, text("NO " + entry.substr(4, 12) + "\r\n"),
         unexpected("OK", "NO")},
        {"ER, then the whole entry", CMD_DEFAULT_NV_PARAMS, OK, text("ER: " + entry + "\r\n"),
         unexpected("OK", "ER")},
        {"the command's echo, then OK", CMD_ERASE_SCRIPT, OK, text(std::string(CMD_ERASE_SCRIPT) + "OK"),
         unexpected("OK", "CM")},
        {"a firmware's frame for an OK", CMD_ERASE_SCRIPT, OK, frame, unexpected("OK", R"(~\\x1B)")},
        {"request bytes for an OK", CMD_ERASE_SCRIPT, OK, Bytes(6, reset::BOOTLOADER_REQUEST),
         "The module still asks for its bootloader: it did not take the entry string"},
        {"the entry's echo for an OK", CMD_ERASE_SCRIPT, OK, text(entry), echo},
        {"its echo behind a request byte, for a C", CMD_UPLOAD_GBL, "C", text("\xF9" + entry.substr(0, 12)),
         echo},
        {"its end for an OK", CMD_ERASE_SCRIPT, OK, text(entry.substr(18)), echo},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TestPlatform t;
        testing::ScriptedLine line(t.clock);
        line.at(ms(5), c.reply);
        const auto r = expect(line, bytes_of(c.command), bytes_of(c.expected), COMMAND_TIMEOUT, After::Quiet,
                              Answered::NotYet);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().message(), c.message);
        if (c.message == echo) {
            EXPECT_EQ(r.error().debug(), "EntryEcho");
        }
        EXPECT_EQ(line.written, text(c.command)) << "nothing sent after the answer";
    }
}

// After the entry a bootloader sends nothing but the line's echo of it and
// request bytes that crossed it, until it is asked. Any other byte from the
// entry on, in its pause or in the quiet after it, is a module that is not
// in its bootloader: a firmware that asked once (or whose frame ended in a
// request byte, read first after the port's input was discarded) and runs
// on. Requests that keep coming to the settle's bound, every few hundred
// milliseconds or as often as the module likes, are a module that did not
// take the entry; one that comes late, after a pause, is not. With
// --skip-enter nothing was sent, so only request bytes may come. The line is
// scripted to the millisecond: the request at 10 ms is taken at 40 ms, and
// the line must then be quiet for reset::STOPPED_ASKING.
TEST(ArmBootloader, FromTheEntryOnOnlyItsEchoAndRequestBytesMayCome) {
    using ms = std::chrono::milliseconds;
    const Bytes entry = text(entry_access_string());
    const Bytes request = {reset::BOOTLOADER_REQUEST};
    const Bytes frame = {0x7E, 0x1B, 0x2C, 0xF9, 0xAA, 0x22, 0x33, 0x44, 0x55, 0xCC};  // an id's length
    Bytes garbled = entry;
    garbled[5] ^= 0x20;
    enum Verdict { Settled, KeepsSending, StillAsking };
    struct Case {
        const char* name;
        bool skip_enter;
        std::function<void(testing::ScriptedLine&)> script;
        Verdict verdict;
    };
    const Case cases[] = {
        {"requests that crossed the entry", false,
         [&](auto& l) { l.at(ms(10), request).at(ms(60), request).at(ms(110), request); }, Settled},
        {"the line's echo at once", false, [&](auto& l) { l.at(ms(10), request).at(ms(45), entry); },
         Settled},
        {"its echo 100 ms late, behind a request", false,
         [&](auto& l) { l.at(ms(10), request).at(ms(60), request).at(ms(140), entry); }, Settled},
        {"its echo in the quiet check, split by a request", false,
         [&](auto& l) {
             l.at(ms(10), request)
                 .at(ms(300), Bytes(entry.begin(), entry.begin() + 9))
                 .at(ms(310), request)
                 .at(ms(320), Bytes(entry.begin() + 9, entry.end()));
         },
         Settled},
        {"asked once, then a frame in the pause", false,
         [&](auto& l) { l.at(ms(10), request).at(ms(150), frame); }, KeepsSending},
        {"asked once, then a frame in the quiet check", false,
         [&](auto& l) { l.at(ms(10), request).at(ms(400), frame); }, KeepsSending},
        {"asked once, then a frame every 150 ms", false,
         [&](auto& l) { l.at(ms(10), request).every(ms(150), ms(160), ms(5000), frame); }, KeepsSending},
        {"a frame's last byte first, then frames", false,
         [&](auto& l) { l.at(ms(0), request).every(ms(1000), ms(200), ms(5000), frame); }, KeepsSending},
        {"its echo, then another byte", false,
         [&](auto& l) { l.at(ms(10), request).at(ms(45), entry).at(ms(50), {'>'}); }, KeepsSending},
        {"a garbled echo", false, [&](auto& l) { l.at(ms(10), request).at(ms(45), garbled); }, KeepsSending},
        {"keeps asking", false, [&](auto& l) { l.every(ms(50), ms(10), ms(5000), request); }, StillAsking},
        {"keeps asking every 200 ms", false, [&](auto& l) { l.every(ms(200), ms(10), ms(5000), request); },
         StillAsking},
        {"keeps asking every 300 ms", false, [&](auto& l) { l.every(ms(300), ms(10), ms(5000), request); },
         StillAsking},
        {"keeps asking every 500 ms", false, [&](auto& l) { l.every(ms(500), ms(10), ms(5000), request); },
         StillAsking},
        {"keeps asking after a quiet, on a line that echoes", false,
         [&](auto& l) { l.at(ms(10), request).at(ms(45), entry).every(ms(400), ms(400), ms(5000), request); },
         StillAsking},
        {"one late request after its echo and a quiet", false,
         [&](auto& l) { l.at(ms(10), request).at(ms(45), entry).at(ms(400), request); }, Settled},
        {"one late request after a quiet as long as the window", false,
         [&](auto& l) { l.at(ms(10), request).at(ms(40 + 640), request); }, Settled},
        {"asked every 300 ms and took the entry, a request crossing it", false,
         [&](auto& l) { l.at(ms(10), request).at(ms(60), request); }, Settled},
        {"keeps asking every 5 ms, on a line that echoes", false,
         [&](auto& l) { l.every(ms(5), ms(10), ms(5000), request).at(ms(45), entry); }, StillAsking},
        {"--skip-enter: quiet", true, [](auto&) {}, Settled},
        {"--skip-enter: requests", true, [&](auto& l) { l.at(ms(0), request).at(ms(60), request); }, Settled},
        {"--skip-enter: a frame", true, [&](auto& l) { l.at(ms(60), frame); }, KeepsSending},
        {"--skip-enter: the entry's bytes", true, [&](auto& l) { l.at(ms(60), entry); }, KeepsSending},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TestPlatform t;
        testing::ScriptedLine line(t.clock);
        c.script(line);
        const auto r = c.skip_enter ? arm_bootloader::settle(line, t.platform)
                                    : reset_into_bootloader(line, 1, t.platform);
        switch (c.verdict) {
            case Settled:
                EXPECT_TRUE(r) << r.error().message();
                break;
            case KeepsSending:
                ASSERT_FALSE(r);
                EXPECT_EQ(r.error().message(),
                          "The module is not in its bootloader: it kept sending after the entry string");
                break;
            case StillAsking:
                ASSERT_FALSE(r);
                EXPECT_EQ(r.error().message(),
                          "The module still asks for its bootloader: it did not take the entry string");
                break;
        }
        EXPECT_TRUE(line.dtr.empty()) << "every module asked";
        EXPECT_EQ(line.written, c.skip_enter ? Bytes{} : entry) << "the entry and nothing else";
    }
}

// On a slow line the requests that crossed the entry arrive as late as the
// line is slow, the last one after a gap as long as the module's interval;
// the module took the entry when the line then stays quiet, whatever the
// delay, the interval or an echo. One that does not take it keeps asking and
// is told so at the settle's bound. The module stands at the end of a line
// that delays every byte the same each way, on the scripted clock; `id`
// follows the entry as the command does (with an echo, the command's own
// echo comes before the answer).
TEST(ArmBootloader, OnASlowLineOnlyRequestsThatKeepComingAreAModuleStillAsking) {
    using ms = std::chrono::milliseconds;
    const std::string still_asking =
        "The module still asks for its bootloader: it did not take the entry string";
    for (const int delay : {0, 50, 150, 300, 900}) {
        for (const bool echo : {false, true}) {
            for (const int every : {1, 10, 150, 250, 400, 200, 500}) {
                const bool takes = every != 200 && every != 500;
                for (const int stall : {0, 100}) {
                    if (stall > 0 && (!takes || every > 50)) continue;
                    SCOPED_TRACE(fmt::format("delay {} ms, every {} ms, stall {} ms, {}, {}", delay, every,
                                             stall, echo ? "echoing" : "no echo",
                                             takes ? "takes it" : "not taken"));
                    testing::TestPlatform t;
                    testing::DelayedMgModule line(t.clock, entry_access_string(),
                                                  {.delay = ms(delay),
                                                   .interval = ms(every),
                                                   .takes_entry = takes,
                                                   .echo = echo,
                                                   .stall = ms(stall)});
                    const auto entered_at = t.clock.now();
                    const auto r = reset_into_bootloader(line, 1, t.platform);
                    if (!takes) {
                        ASSERT_FALSE(r);
                        EXPECT_EQ(r.error().message(), still_asking);
                        EXPECT_LE(t.clock.now() - entered_at, ms(1000) + reset::SETTLE_BOUND);
                        continue;
                    }
                    ASSERT_TRUE(r) << r.error().message();
                    const auto id = comm_whole(line, id_command(), UNIQUE_ID_REPLY, COMMAND_TIMEOUT);
                    if (echo) {
                        ASSERT_FALSE(id);
                        EXPECT_TRUE(std::holds_alternative<Error::CommandEcho>(id.error().value()))
                            << id.error().message();
                    } else {
                        ASSERT_TRUE(id) << id.error().message();
                        EXPECT_EQ(Bytes(id->begin() + 2, id->end()),
                                  (Bytes{0x00, 0x0b, 0x57, 0xff, 0xfe, 0x12, 0x34, 0x56}));
                    }
                    EXPECT_EQ(line.heard, (std::vector<std::string>{"entry", "CMD_GET_UNIQUE_ID"}));
                }
            }
        }
    }
}

// A module whose firmware runs after it asked keeps sending, frames or
// noise, after the entry: it never was in its bootloader, and the entry
// fails at the first such byte, a read or two after the entry, not at the
// settle's bound. (A module that keeps asking is judged on the scripted line
// above.)
TEST(ArmBootloader, ALineThatKeepsSendingAfterTheEntryIsNoBootloader) {
    const std::vector<uint8_t> frame = {0xF9, 0x00, 0x0A, 0x1B, 0x2C, 0x10, 0xAA, 0x22, 0x33,
                                        0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0x01, 0x02};
    struct Case {
        const char* name;
        std::function<void(BootloaderConfig&)> setup;
    };
    const Case cases[] = {
        {"sends frames",
         [&](BootloaderConfig& c) {
             c.faults.firmware_when_answered = true;
             c.faults.chatter = frame;
         }},
        {"sends random bytes",
         [&](BootloaderConfig& c) {
             c.faults.firmware_when_answered = true;
             c.faults.chatter = frame;
             c.faults.chatter_random = true;
             c.faults.chatter_interval = std::chrono::milliseconds(5);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BootloaderConfig config;
        c.setup(config);
        auto sim = start(config);
        testing::TestPlatform t;
        t.platform.clock = &system_clock();
        size_t reads_after_entry = 0;
        const auto open = t.platform.open_port;
        t.platform.open_port = [&](const std::string& path, reset::PortSettings settings)
            -> std::expected<std::unique_ptr<reset::ModulePort>, serial::PortError> {
            auto inner = open(path, settings);
            if (!inner) return inner;
            return std::make_unique<testing::CountingPort>(std::move(*inner), reads_after_entry);
        };
        const auto r = enter_bootloader(sim->pty_path(), 1, t.platform);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().message(),
                  "The module is not in its bootloader: it kept sending after the entry string");
        EXPECT_TRUE(sim->protocol().empty());
        // The tool is done; the simulator may not have read all it sent yet.
        const auto entry = text(entry_access_string());
        for (int i = 0; i < 2000 && sim->received().size() < entry.size(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_EQ(sim->received(), entry) << "nothing after the entry";
        // The requests that crossed the entry, then the first frame; frames
        // every 30 ms until the bound would take some eighty reads.
        EXPECT_LE(reads_after_entry, 20u) << "ended at the first frame's bytes";
    }
}

// A module whose firmware runs sends a frame now and then, with the request
// byte inside and quiet pauses between; its reset line may not be wired, or
// it may have asked on its own before its firmware started. Neither is in
// its bootloader: a request byte amid a frame is none, so the entry is never
// sent; a frame that comes after a lone request and its entry refuses the
// entry; and a firmware silent until the first command is sent gives a frame
// for a reply, which the line runs on past, or which is not the answer.
TEST(ArmBootloader, ARunningFirmwareIsNoBootloader) {
    const std::vector<uint8_t> frame = {0x7E, 0x1B, 0x2C, 0x10, 0xAA, 0x22, 0x33, 0x44, 0x55,
                                        0xF9, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB, 0xCC};
    {
        SCOPED_TRACE("its reset line not wired");
        BootloaderConfig config;
        config.asks_when_opened = false;
        config.faults.chatter = frame;
        config.faults.chatter_interval = std::chrono::milliseconds(300);
        auto sim = start(config);
        testing::TestPlatform t;  // the pulse reaches nothing
        const auto r = enter_bootloader(sim->pty_path(), 2, t.platform);
        ASSERT_FALSE(r);
        EXPECT_EQ(
            r.error().message(),
            "The module is not in its bootloader: no request byte came on its own, only amid other bytes");
        EXPECT_EQ(t.dtr, (std::vector<bool>{false, true}));
        EXPECT_TRUE(sim->received().empty()) << "no entry";
    }
    {
        // It asks until the entry comes, however late the tool reads.
        SCOPED_TRACE("asked, then a frame of an id's length every 150 ms");
        BootloaderConfig config;
        config.faults.firmware_when_answered = true;
        config.faults.chatter = {0x7E, 0x1B, 0x2C, 0xF9, 0xAA, 0x22, 0x33, 0x44, 0x55, 0xCC};
        config.faults.chatter_interval = std::chrono::milliseconds(150);
        auto sim = start(config);
        testing::TestPlatform t;
        t.platform.clock = &system_clock();  // frames come in the entry's pause
        const auto r = enter_bootloader(sim->pty_path(), 1, t.platform);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().message(),
                  "The module is not in its bootloader: it kept sending after the entry string");
        EXPECT_EQ(sim->received(), text(entry_access_string())) << "nothing after the entry";
    }
    const std::string wrong_answer = R"(Unexpected Reply, expected "OK", got "~\\x1B")";
    struct Operation {
        std::function<std::expected<void, Error>(reset::ModulePort&)> run;
        std::string message;
    };
    const Operation operations[] = {
        {[](reset::ModulePort& port) -> std::expected<void, Error> {
             TRY(comm_whole(port, id_command(), UNIQUE_ID_REPLY, COMMAND_TIMEOUT));
             return {};
         },
         "The module is not in its bootloader: the line kept sending past the end of the reply"},
        {[](reset::ModulePort& port) {
             return expect(port, bytes_of(CMD_ERASE_SCRIPT), bytes_of(OK), COMMAND_TIMEOUT, After::Quiet,
                           Answered::NotYet);
         },
         wrong_answer},
        {[](reset::ModulePort& port) {
             return expect(port, transfer_size_command(300), bytes_of(OK), COMMAND_TIMEOUT, After::Quiet,
                           Answered::NotYet);
         },
         wrong_answer},
    };
    for (const auto& op : operations) {
        SCOPED_TRACE("asked, then silent until the command, then frames");
        BootloaderConfig config;
        config.faults.firmware_when_answered = true;
        config.faults.chatter = frame;
        config.faults.chatter_interval = std::chrono::milliseconds(1000);
        auto sim = start(config);
        testing::TestPlatform t;
        auto port = open_serial(sim->pty_path(), t.platform);
        ASSERT_TRUE(port);
        ASSERT_TRUE(reset_into_bootloader(**port, 2, t.platform)) << "a lone request, answered";
        const auto r = op.run(**port);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().message(), op.message);
        EXPECT_TRUE(t.dtr.empty());
    }
}

// A module may ask many times within reset::LONE, before its reset or after
// it; a run of request bytes alone is the module asking, however quickly it
// asks or however late the tool reads it. It is entered at once, without a
// reset when its requests wait in the port already, and answers the id.
TEST(ArmBootloader, AModuleThatAsksQuicklyIsEntered) {
    for (const bool asking : {true, false}) {
        for (const int every : {5, 10, 20, 30}) {
            SCOPED_TRACE(fmt::format("every {} ms, {}", every, asking ? "read late" : "after a reset"));
            BootloaderConfig config;
            config.asks_when_opened = asking;
            config.request_interval = std::chrono::milliseconds(every);
            auto sim = start(config);
            testing::TestPlatform t;
            t.on_pulse = [&] { sim->reset(); };
            // Opened without discarding what comes, and read once the module
            // has asked a few times.
            auto port = t.platform.open_port(sim->pty_path(), PORT_SETTINGS);
            ASSERT_TRUE(port);
            if (asking) {
                ASSERT_TRUE(sim->wait_for_count("request", reset::REQUESTS_IN_A_ROW));
            }
            const auto entered = reset_into_bootloader(**port, 2, t.platform);
            ASSERT_TRUE(entered) << entered.error().message();
            const auto id = comm_whole(**port, id_command(), UNIQUE_ID_REPLY, COMMAND_TIMEOUT);
            ASSERT_TRUE(id) << id.error().message();
            EXPECT_TRUE(std::ranges::equal(std::span(*id).last(8), config.unique_id));
            const std::vector<bool> pulse = {false, true};
            EXPECT_EQ(t.dtr, asking ? std::vector<bool>() : pulse);
            EXPECT_TRUE(sim->errors().empty()) << sim->errors().front();
        }
    }
}

// On a line that echoes late, a module that asks every 250 ms leaves the
// line quiet long enough between its requests for an id asked without the
// entry; its next request then lands after the id command and ahead of the
// command's echo. Echo behind a request byte is still an echo, not an id.
TEST(ArmBootloader, ALateEchoBehindARequestByteIsNoId) {
    BootloaderConfig config;
    config.faults.ignores_entry = true;
    config.faults.echo = true;
    config.faults.echo_delay = std::chrono::milliseconds(150);
    config.request_interval = std::chrono::milliseconds(250);
    auto sim = start(config);
    testing::TestPlatform t;
    t.platform.clock = &system_clock();  // the pause and the quiet are real
    testing::LogCapture logs;
    auto port = open_serial(sim->pty_path(), t.platform);
    ASSERT_TRUE(port);
    ASSERT_TRUE(sim->wait_for("request"));
    ASSERT_TRUE(reset::drain_until_quiet(**port, t.platform));
    const auto r = comm_whole(**port, id_command(), UNIQUE_ID_REPLY, COMMAND_TIMEOUT);
    ASSERT_FALSE(r) << log::hex(*r);
    EXPECT_TRUE(std::holds_alternative<Error::CommandEcho>(r.error().value())) << r.error().message();
    const auto msgs = logs.messages();
    EXPECT_TRUE(std::ranges::any_of(msgs, [](auto& m) { return m.starts_with("Read: 10 [249, 67, "); }))
        << "a request byte came first, then the echo";
}

}  // namespace
}  // namespace vorn2proto::arm_bootloader
