#include "vorn2proto/arm_bootloader.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>

#include "module_values.h"
#include "vorn2proto/log.h"
#include "vorn2proto/packet_serial.h"
#include "vorn2proto/try.h"

namespace vorn2proto::arm_bootloader {
namespace {

using namespace std::chrono_literals;

constexpr const char* TARGET = "vorn2proto::arm_bootloader";
constexpr std::string_view ENTRY = OSTREL_MG_ENTRY_STRING;
constexpr auto DEFAULT_TIMEOUT = 100ms;

constexpr bool is_entry_shape(std::string_view s) {
    if (s.size() != 24) return false;
    for (const char c : s)
        if (!((c >= 'A' && c <= 'Z') || c == '_')) return false;
    return true;
}
static_assert(is_entry_shape(ENTRY), "OSTREL_MG_ENTRY_STRING: 24 upper-case ASCII letters and underscores");

using Port = reset::ModulePort;

// The line is read after the entry for its pause at least.
static_assert(reset::STOPPED_ASKING >= reset::ENTRY_PAUSE);

Error serial_error(serial::PortError e) { return Error(Error::Serial{std::move(e)}); }
Error io_error(serial::IoError e) { return Error(Error::Io{std::move(e)}); }

std::expected<void, Error> expect_text(Port& port, std::string_view command, std::string_view reply,
                                       std::optional<std::chrono::milliseconds> timeout, After after,
                                       Answered answered) {
    return expect(port, bytes_of(command), bytes_of(reply), timeout, after, answered);
}

// The longest run of `sent`'s bytes that starts at bytes[0].
size_t run_at(std::span<const uint8_t> bytes, std::span<const uint8_t> sent) {
    size_t longest = 0;
    for (size_t from = 0; from < sent.size(); ++from) {
        size_t n = 0;
        while (n < bytes.size() && from + n < sent.size() && bytes[n] == sent[from + n]) ++n;
        longest = std::max(longest, n);
    }
    return longest;
}

// How many request bytes lead the bytes.
size_t leading_requests(std::span<const uint8_t> bytes) {
    return static_cast<size_t>(
        std::ranges::find_if(bytes, [](uint8_t b) { return b != reset::BOOTLOADER_REQUEST; }) -
        bytes.begin());
}

// Whether a run of ECHO_RUN bytes of `sent` begins among the reply's own
// bytes, after the request bytes that lead it (or right behind them, when
// they are all of it), in what was seen: the reply and what followed it at
// once. A run that begins later tells nothing of the reply, which is then a
// wrong answer whatever follows it.
bool echo_begins_in_reply(std::span<const uint8_t> seen, size_t reply_size, std::span<const uint8_t> sent) {
    const size_t own = leading_requests(seen.first(reply_size));
    for (size_t i = own; i < std::max(reply_size, own + 1) && i < seen.size(); ++i)
        if (run_at(seen.subspan(i), sent) >= ECHO_RUN) return true;
    return false;
}

struct Run {
    size_t begin;
    size_t end;
};

// Where the reply holds the line's echo of `sent`: its runs of at least
// `least` bytes of it, or the start of it behind nothing but request bytes
// (requests that the module sent while the echo was on its way got ahead).
std::vector<Run> echo_runs(std::span<const uint8_t> reply, std::span<const uint8_t> sent, size_t least) {
    const size_t requests = leading_requests(reply);
    const auto rest = reply.subspan(requests);
    if (requests > 0 && !rest.empty() && rest.size() <= sent.size() &&
        std::ranges::equal(rest, sent.first(rest.size())))
        return {{requests, reply.size()}};
    std::vector<Run> runs;
    for (size_t i = 0; i < reply.size();) {
        const size_t n = run_at(reply.subspan(i), sent);
        if (n >= least) {
            runs.push_back({i, i + n});
            i += n;
        } else {
            ++i;
        }
    }
    return runs;
}

// A short reply counts whole, so that an answer of two bytes cannot show two
// of the entry's.
std::vector<Run> entry_runs(std::span<const uint8_t> reply) {
    return echo_runs(reply, bytes_of(ENTRY), std::max<size_t>(2, std::min(ECHO_RUN, reply.size())));
}

std::expected<void, Error> upload(Port& port, std::span<const uint8_t> image, reset::ByteBar& bar) {
    LOG_INFO(TARGET, "Warning the bootloader that the .gbl file is {} bytes long", image.size());
    TRY(expect(port, transfer_size_command(static_cast<uint32_t>(image.size())), bytes_of(OK),
               COMMAND_TIMEOUT, After::Quiet, Answered::NotYet));
    // The module has answered: it took the entry, and request bytes from now
    // on are a wrong answer like any other.
    LOG_INFO(TARGET, "Starting load");
    TRY(expect_text(port, CMD_UPLOAD_GBL, "C", UPLOAD_START_TIMEOUT, After::Quiet, Answered::Before));
    const uint8_t ack[] = {ACK};
    uint8_t number = 1;
    for (size_t offset = 0; offset < image.size(); offset += BLOCK_DATA, ++number) {
        const auto piece = image.subspan(offset, std::min(BLOCK_DATA, image.size() - offset));
        TRY(expect(port, xmodem_block(number, piece), ack, std::nullopt, After::Anything, Answered::Before));
        bar.set_position(offset);
    }
    LOG_INFO(TARGET, "Upload complete");
    bar.set_message("Booting...");
    const uint8_t eot[] = {EOT};
    TRY(expect(port, eot, ack, std::nullopt, After::Anything, Answered::Before));
    TRY(expect_text(port, CMD_BOOT, OK, COMMAND_TIMEOUT, After::Anything, Answered::Before));
    return {};
}

}  // namespace

std::string Error::message() const {
    struct Visitor {
        std::string operator()(const Io&) const { return "IO error"; }
        std::string operator()(const Serial&) const { return "SerialPort error"; }
        std::string operator()(const UnexpectedReply& e) const {
            return reset::unexpected_reply_message(e.expected, e.actual);
        }
        std::string operator()(const Reset&) const { return "Reset error"; }
        std::string operator()(const NoBootloaderRQ&) const { return "No Bootloader request"; }
        std::string operator()(const TemplateError&) const { return "Progress template error"; }
        std::string operator()(const StillAsking&) const {
            return "The module still asks for its bootloader: it did not take the entry string";
        }
        std::string operator()(const EntryEcho&) const {
            return "The reply holds the entry string: the serial line echoes what is sent";
        }
        std::string operator()(const CommandEcho&) const {
            return "The reply is the command's own echo: the serial line echoes what is sent";
        }
        std::string operator()(const KeepsSending&) const {
            return "The module is not in its bootloader: it kept sending after the entry string";
        }
        std::string operator()(const AmidTraffic&) const {
            return "The module is not in its bootloader: no request byte came on its own, only amid other "
                   "bytes";
        }
        std::string operator()(const RunsOn&) const {
            return "The module is not in its bootloader: the line kept sending past the end of the reply";
        }
    };
    return std::visit(Visitor{}, value_);
}

std::vector<std::string> Error::causes() const {
    struct Visitor {
        std::vector<std::string> operator()(const Io& e) const { return {e.source.message()}; }
        std::vector<std::string> operator()(const Serial& e) const { return {e.source.message()}; }
        std::vector<std::string> operator()(const UnexpectedReply&) const { return {}; }
        std::vector<std::string> operator()(const Reset& e) const { return reset::with_causes(e.source); }
        std::vector<std::string> operator()(const NoBootloaderRQ&) const { return {}; }
        std::vector<std::string> operator()(const TemplateError& e) const { return {e.source}; }
        std::vector<std::string> operator()(const StillAsking&) const { return {}; }
        std::vector<std::string> operator()(const EntryEcho&) const { return {}; }
        std::vector<std::string> operator()(const CommandEcho&) const { return {}; }
        std::vector<std::string> operator()(const KeepsSending&) const { return {}; }
        std::vector<std::string> operator()(const AmidTraffic&) const { return {}; }
        std::vector<std::string> operator()(const RunsOn&) const { return {}; }
    };
    return std::visit(Visitor{}, value_);
}

std::string Error::debug() const {
    struct Visitor {
        std::string operator()(const Io& e) const {
            return fmt::format("Io {{ source: {} }}", e.source.debug());
        }
        std::string operator()(const Serial& e) const {
            return fmt::format("Serial {{ source: {} }}", e.source.debug());
        }
        std::string operator()(const UnexpectedReply& e) const {
            return reset::unexpected_reply_debug(e.expected, e.actual);
        }
        std::string operator()(const Reset& e) const {
            return fmt::format("Reset {{ source: {} }}", e.source.debug());
        }
        std::string operator()(const NoBootloaderRQ&) const { return "NoBootloaderRQ"; }
        std::string operator()(const TemplateError& e) const {
            return fmt::format("TemplateError {{ source: {} }}", log::debug_quoted(e.source));
        }
        std::string operator()(const StillAsking&) const { return "StillAsking"; }
        std::string operator()(const EntryEcho&) const { return "EntryEcho"; }
        std::string operator()(const CommandEcho&) const { return "CommandEcho"; }
        std::string operator()(const KeepsSending&) const { return "KeepsSending"; }
        std::string operator()(const AmidTraffic&) const { return "AmidTraffic"; }
        std::string operator()(const RunsOn&) const { return "RunsOn"; }
    };
    return std::visit(Visitor{}, value_);
}

std::string_view entry_access_string() { return ENTRY; }

std::span<const uint8_t> bytes_of(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

uint16_t crc16_xmodem(std::span<const uint8_t> data) {
    uint16_t crc = 0;
    for (const uint8_t b : data) {
        crc ^= static_cast<uint16_t>(b << 8);
        for (int i = 0; i < 8; ++i)
            crc = static_cast<uint16_t>(crc & 0x8000 ? (crc << 1) ^ 0x1021 : crc << 1);
    }
    return crc;
}

std::array<uint8_t, BLOCK_SIZE> xmodem_block(uint8_t number, std::span<const uint8_t> piece) {
    std::array<uint8_t, BLOCK_SIZE> block{};
    block[0] = SOH;
    block[1] = number;
    block[2] = static_cast<uint8_t>(255 - number);
    const auto data = std::span(block).subspan(3, BLOCK_DATA);
    std::ranges::fill(data, PAD);
    std::ranges::copy(piece.first(std::min(piece.size(), BLOCK_DATA)), data.begin());
    const uint16_t crc = crc16_xmodem(data);
    block[BLOCK_SIZE - 2] = static_cast<uint8_t>(crc >> 8);
    block[BLOCK_SIZE - 1] = static_cast<uint8_t>(crc);
    return block;
}

std::vector<uint8_t> transfer_size_command(uint32_t length) {
    const auto text = bytes_of(CMD_SET_XFER_SIZE);
    std::vector<uint8_t> out(text.begin(), text.end());
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(length >> (8 * i)));
    return out;
}

std::optional<Error> not_an_answer(std::span<const uint8_t> reply, std::span<const uint8_t> command) {
    if (!entry_runs(reply).empty()) return Error(Error::EntryEcho{});
    if (!echo_runs(reply, command, ECHO_RUN).empty()) return Error(Error::CommandEcho{});
    if (reset::only_requests(reply)) return Error(Error::StillAsking{});
    return std::nullopt;
}

std::string decimal_list_without_entry(std::span<const uint8_t> bytes) {
    const auto runs = entry_runs(bytes);
    if (runs.empty()) return packet_serial::decimal_list(bytes);
    std::vector<std::string> items;
    size_t at = 0;
    for (const auto& run : runs) {
        for (; at < run.begin; ++at) items.push_back(std::to_string(bytes[at]));
        items.emplace_back(log::redacted);
        at = run.end;
    }
    for (; at < bytes.size(); ++at) items.push_back(std::to_string(bytes[at]));
    return fmt::format("[{}]", fmt::join(items, ", "));
}

std::expected<void, Error> settle(Port& port, const reset::Platform& platform,
                                  std::span<const uint8_t> sent) {
    return reset::map_error(reset::await_bootloader_quiet(port, platform, sent), reset::settle_error<Error>);
}

std::expected<void, Error> reset_into_bootloader(Port& port, uint16_t wait, const reset::Platform& platform) {
    // A running firmware's frames carry the request byte too, amid others.
    TRY(reset::map_error(
        reset::await_bootloader_request(port, wait, platform, TARGET, reset::Request::NotAmidTraffic),
        reset::await_error<Error>));
    // Straight to the port: the access string must not reach a log record.
    TRY(reset::map_error(port.write_all(bytes_of(ENTRY)), io_error));
    TRY(reset::map_error(port.flush(), io_error));
    // The entry has no reply: what comes from the entry on (a line's echo of
    // it, requests sent before the module took it, and on a slow line those
    // still on their way) would be read as the next command's. It is read
    // through the entry's pause and past it until the line is quiet: a module
    // whose requests keep coming did not take the entry, and one that sends
    // anything else never was in its bootloader.
    return arm_bootloader::settle(port, platform, bytes_of(ENTRY));
}

namespace {

// The reply, zero after what arrived, and how the read ended.
struct Exchange {
    std::vector<uint8_t> reply;
    std::expected<void, serial::IoError> read;
};

std::expected<Exchange, Error> exchange(Port& port, std::span<const uint8_t> command, size_t reply_length,
                                        std::optional<std::chrono::milliseconds> timeout) {
    Exchange out{std::vector<uint8_t>(reply_length, 0), {}};
    TRY(reset::map_error(reset::send_command(port, command, timeout.value_or(DEFAULT_TIMEOUT), TARGET),
                         reset::send_error<Error>));
    out.read = port.read_exact(out.reply);
    if (!out.read)
        LOG_TRACE(TARGET, "Error: {}", out.read.error().debug());
    else
        LOG_TRACE(TARGET, "Read: {} {}", reply_length, decimal_list_without_entry(out.reply));
    return out;
}

}  // namespace

std::expected<std::vector<uint8_t>, Error> comm(Port& port, std::span<const uint8_t> command,
                                                size_t reply_length,
                                                std::optional<std::chrono::milliseconds> timeout) {
    return TRY(exchange(port, command, reply_length, timeout)).reply;
}

std::expected<std::vector<uint8_t>, Error> comm_whole(Port& port, std::span<const uint8_t> command,
                                                      size_t reply_length,
                                                      std::optional<std::chrono::milliseconds> timeout) {
    auto done = TRY(exchange(port, command, reply_length, timeout));
    if (!done.read) return std::unexpected(Error(Error::Io{std::move(done.read).error()}));
    if (auto why = not_an_answer(done.reply, command)) return std::unexpected(std::move(*why));
    if (TRY(runs_on(port, command))) return std::unexpected(Error(Error::RunsOn{}));
    return std::move(done.reply);
}

namespace {

// What the line sends right after a reply. Enough to hold the longest echo;
// a line that sends this much without a pause has run on whatever it was.
std::expected<std::vector<uint8_t>, Error> what_follows(Port& port) {
    constexpr size_t MOST = 64;
    return reset::map_error(reset::read_run(port, MOST), reset::send_error<Error>);
}

}  // namespace

std::expected<bool, Error> runs_on(Port& port, std::span<const uint8_t> command) {
    const auto more = TRY(what_follows(port));
    if (more.empty()) return false;
    // A module may answer before the line's echo of the command comes back;
    // that echo is the line's, not the module's.
    const auto why = not_an_answer(more, command);
    return !why || std::holds_alternative<Error::StillAsking>(why->value());
}

std::expected<void, Error> expect(Port& port, std::span<const uint8_t> command,
                                  std::span<const uint8_t> expected,
                                  std::optional<std::chrono::milliseconds> timeout, After after,
                                  Answered answered) {
    const auto done = TRY(exchange(port, command, expected.size(), timeout));
    if (std::ranges::equal(expected, done.reply)) {
        if (after == After::Quiet && done.read && TRY(runs_on(port, command)))
            return std::unexpected(Error(Error::RunsOn{}));
        return {};
    }
    LOG_ERROR(TARGET, "Expected {}, received {}", packet_serial::decimal_list(expected),
              decimal_list_without_entry(done.reply));
    // A short reply proves nothing by the letters it shares with the entry;
    // the line's echo of the entry goes on with the rest of it at once.
    std::vector<uint8_t> seen(done.reply.begin(), done.reply.end());
    if (done.read) std::ranges::copy(TRY(what_follows(port)), std::back_inserter(seen));
    if (echo_begins_in_reply(seen, done.reply.size(), bytes_of(ENTRY)))
        return std::unexpected(Error(Error::EntryEcho{}));
    if (answered == Answered::NotYet && reset::only_requests(done.reply))
        return std::unexpected(Error(Error::StillAsking{}));
    return std::unexpected(
        Error(Error::UnexpectedReply{reset::escaped(expected), reset::escaped(done.reply)}));
}

std::expected<std::unique_ptr<Port>, Error> open_serial(const std::string& device,
                                                        const reset::Platform& platform) {
    auto port = TRY(reset::map_error(platform.open_port(device, PORT_SETTINGS), serial_error));
    // Bytes that waited in the port (an adapter keeps what came before the
    // open) are no answer to anything this port will send.
    TRY(reset::map_error(port->discard_input(), io_error));
    return port;
}

std::expected<void, Error> enter_bootloader(const std::string& device, uint16_t wait,
                                            const reset::Platform& platform) {
    auto port = TRY(open_serial(device, platform));
    return reset_into_bootloader(*port, wait, platform);
}

std::expected<void, Error> firmware(const std::string& device, std::span<const uint8_t> image, uint16_t wait,
                                    const reset::Platform& platform) {
    auto bar = TRY(reset::map_error(platform.make_bar(image.size(), "Loading image..."),
                                    [](std::string e) { return Error(Error::TemplateError{std::move(e)}); }));
    auto port = TRY(open_serial(device, platform));
    TRY(reset_into_bootloader(*port, wait, platform));
    TRY(upload(*port, image, *bar));
    bar->set_message("Firmware load complete.");
    bar->finish();
    return {};
}

}  // namespace vorn2proto::arm_bootloader
