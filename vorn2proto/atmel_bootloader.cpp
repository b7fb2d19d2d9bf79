/*
 * Turns byte maps and script images into flash blocks and writes them through an Atmel module's
 * serial bootloader. Both loads take one path: open the port, answer the entry request, check
 * signature and version, ask for the block size, write the blocks, then leave with "E". The order
 * matters, because the reported size decides how the data is cut and a reply can only be judged
 * once the line is quiet after the entry. Commands after the entry go through `comm`, which gives
 * a reply of fixed length with zeros for what did not come. Failures travel up as `Error` values
 * through TRY, while the caller's local `unique_ptr` owns the port.
 */
#include "vorn2proto/atmel_bootloader.h"

#include <fmt/format.h>

#include <algorithm>

#include "module_values.h"
#include "vorn2proto/log.h"
#include "vorn2proto/packet_serial.h"
#include "vorn2proto/try.h"

namespace vorn2proto::atmel_bootloader {
namespace {

constexpr const char* TARGET = "vorn2proto::atmel_bootloader";
constexpr std::string_view MARKER = OSTREL_ATMEL_COMMAND_MARKER;

// Usable at compile time, so the static_assert below can judge the build setting: "ABCDEFGH"
// passes, while seven letters, a digit or a lower-case letter stop the build.
constexpr bool is_marker_shape(std::string_view s) {
    if (s.size() != 8) return false;
    for (const char c : s)
        if (c < 'A' || c > 'Z') return false;
    return true;
}
static_assert(is_marker_shape(MARKER), "OSTREL_ATMEL_COMMAND_MARKER: 8 upper-case ASCII letters");

using Port = reset::ModulePort;

Error serial_error(serial::PortError e) { return Error(Error::Serial{std::move(e)}); }
Error io_error(serial::IoError e) { return Error(Error::Io{std::move(e)}); }

// Erased AVR flash reads as 0xFF, so a filled hole or a padding byte looks like flash that was
// never written.
constexpr uint8_t FILL = 0xFF;
constexpr uint8_t CMD_SIGNATURE[] = {'s'};
constexpr uint8_t CMD_VERSION[] = {'I'};
constexpr uint8_t CMD_BLOCK_MODE[] = {'b'};
constexpr uint8_t CMD_LEAVE[] = {'E'};
constexpr uint8_t REPLY_CR[] = {CR};

Error template_error(std::string e) { return Error(Error::TemplateError{std::move(e)}); }

// Blocks must hold whole words.
uint16_t even_capacity(uint16_t block_size) { return static_cast<uint16_t>(block_size & ~1u); }

// `block_load_command` and `block_sum` both pad through here, so the length, the data and the sum
// describe the same bytes. 01 02 03 becomes 01 02 03 FF.
std::vector<uint8_t> padded(std::span<const uint8_t> data) {
    std::vector<uint8_t> out(data.begin(), data.end());
    if (out.size() % 2) out.push_back(FILL);
    return out;
}

// What arrived of a reply: a read leaves zero bytes after it.
std::span<const uint8_t> arrived(std::span<const uint8_t> reply) {
    // A genuine zero at the end cannot be told from a byte that never came, so it is trimmed too;
    // a reply of zeros alone gives an empty span.
    size_t n = reply.size();
    while (n > 0 && reply[n - 1] == 0) --n;
    return reply.first(n);
}

// Each block and its bar step, then "E".
std::expected<void, Error> load_blocks(Port& port, const std::vector<Block>& blocks, reset::ByteBar& bar,
                                       std::string_view done) {
    for (const auto& block : blocks) {
        // The first block that fails ends the load before "E" is sent; blocks written earlier stay
        // in flash.
        TRY(block_load_flash(port, block.start, block.data));
        bar.inc(block.data.size());
    }
    LOG_INFO(TARGET, "Upload complete");
    bar.set_message("Booting...");
    // Also reached with no blocks at all. The final message appears only once the module has
    // confirmed the command with CR.
    TRY(expect(port, CMD_LEAVE, REPLY_CR, QUERY_TIMEOUT));
    bar.set_message(std::string(done));
    bar.finish();
    return {};
}

// The port in its bootloader, checked, with its usable block size.
std::expected<std::pair<std::unique_ptr<Port>, uint16_t>, Error> open_for_load(
    const std::string& device, uint16_t wait, const reset::Platform& platform) {
    auto port = TRY(open_serial(device, platform));
    TRY(reset_into_bootloader(*port, wait, platform));
    TRY(validate_bootloader(*port));
    const uint16_t capacity = even_capacity(TRY(check_block_load_support(*port)));
    // A reported size of 1 passes `check_block_load_support` but rounds down to 0, and the loop in
    // `load_script` would then never advance. An odd 257 is used as 256.
    if (capacity == 0) return std::unexpected(Error(Error::NoBlockMode{}));
    return std::pair{std::move(port), capacity};
}

}  // namespace

// The visitor needs an overload for each alternative, so a new error kind does not compile until
// it has a text here. The wrapped source is left to `causes` and `debug`.
std::string Error::message() const {
    struct Visitor {
        std::string operator()(const Io&) const { return "IO error"; }
        std::string operator()(const Serial&) const { return "SerialPort error"; }
        std::string operator()(const UnexpectedReply& e) const {
            return reset::unexpected_reply_message(e.expected, e.actual);
        }
        std::string operator()(const Reset&) const { return "Reset error"; }
        std::string operator()(const NoBlockMode&) const { return "Device does not support block mode"; }
        std::string operator()(const NoBootloaderRQ&) const { return "No Bootloader request"; }
        std::string operator()(const IncorrectSignature&) const {
            return "Signature bytes do not match ATmega128RFA1";
        }
        std::string operator()(const IncorrectBootloaderVersion&) const {
            return "Unexpected bootloader version";
        }
        std::string operator()(const BlockLoadFailed&) const { return "Block load failed"; }
        std::string operator()(const TemplateError&) const { return "Progress template error"; }
        std::string operator()(const AddressOutOfRange& e) const {
            return fmt::format("Firmware address 0x{:X} is beyond the bootloader's 16-bit word address",
                               e.address);
        }
        std::string operator()(const StillAsking&) const {
            return "The module still asks for its bootloader: it did not take the entry byte";
        }
        std::string operator()(const KeepsSending&) const {
            return "The module is not in its bootloader: it kept sending after the entry byte";
        }
    };
    return std::visit(Visitor{}, value_);
}

// Unlike the visitors, this chain is not checked by the compiler: a new kind that wraps a source
// yields an empty list until it gets its own line.
std::vector<std::string> Error::causes() const {
    if (const auto* e = std::get_if<Io>(&value_)) return {e->source.message()};
    if (const auto* e = std::get_if<Serial>(&value_)) return {e->source.message()};
    if (const auto* e = std::get_if<TemplateError>(&value_)) return {e->source};
    if (const auto* e = std::get_if<Reset>(&value_)) return reset::with_causes(e->source);
    return {};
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
        std::string operator()(const NoBlockMode&) const { return "NoBlockMode"; }
        std::string operator()(const NoBootloaderRQ&) const { return "NoBootloaderRQ"; }
        std::string operator()(const IncorrectSignature& e) const {
            return fmt::format("IncorrectSignature {{ expected: {}, actual: {} }}",
                               packet_serial::decimal_list(e.expected),
                               packet_serial::decimal_list(e.actual));
        }
        std::string operator()(const IncorrectBootloaderVersion& e) const {
            return fmt::format("IncorrectBootloaderVersion {{ expected: {}, actual: {} }}", e.expected,
                               e.actual);
        }
        std::string operator()(const BlockLoadFailed&) const { return "BlockLoadFailed"; }
        std::string operator()(const TemplateError& e) const {
            return fmt::format("TemplateError {{ source: {} }}", log::debug_quoted(e.source));
        }
        std::string operator()(const AddressOutOfRange& e) const {
            return fmt::format("AddressOutOfRange {{ address: {} }}", e.address);
        }
        std::string operator()(const StillAsking&) const { return "StillAsking"; }
        std::string operator()(const KeepsSending&) const { return "KeepsSending"; }
    };
    return std::visit(Visitor{}, value_);
}

std::string_view command_marker() { return MARKER; }

// Relies on the map's ascending addresses: the data of the current block only ever grows. With a
// block size of 4 and bytes at 0x101, 0x102 and 0x106, the first block starts at 0x100 with FF and
// two bytes, and the second starts at 0x106 with one.
std::vector<Block> cut_blocks(const ByteMap& map, uint16_t block_size) {
    const uint64_t capacity = even_capacity(block_size);
    std::vector<Block> blocks;
    if (map.empty() || capacity == 0) return blocks;
    // Rounded down to a word, so that no byte lands one address low.
    const auto block_at = [](uint64_t address) { return Block{.start = address & ~uint64_t{1}, .data = {}}; };
    // A first address inside the first block's reach pulls the start down to 0: with 256-byte
    // blocks and a first byte at 0x10, sixteen 0xFF bytes come before it.
    Block current = block_at(map.begin()->first < capacity ? 0 : map.begin()->first);
    for (const auto& [address, byte] : map) {
        // The right side is the last address the block can hold: from start 0 with capacity 256,
        // address 255 still fits and 256 opens a new block. As start and capacity are even,
        // padding an odd block later cannot push it past the capacity.
        if (address > current.start + capacity - 1) {
            blocks.push_back(std::move(current));
            current = block_at(address);
        }
        // Fills the hole up to this address; for a byte that directly follows the last one, the
        // size is already right and nothing is added.
        current.data.resize(address - current.start, FILL);
        current.data.push_back(byte);
    }
    blocks.push_back(std::move(current));
    return blocks;
}

// 0x0F00 becomes word 0x0780 and is sent as 'A' 07 80. Callers must keep the address below
// FLASH_LIMIT: 0x1FFFE gives the last word, 0xFFFF, while 0x20000 would wrap to word 0. The
// division drops the low bit, which is why block starts are even.
std::vector<uint8_t> set_address_command(uint64_t byte_address) {
    const auto word = static_cast<uint16_t>(byte_address / 2);
    return {'A', static_cast<uint8_t>(word >> 8), static_cast<uint8_t>(word)};
}

// 01 02 03 is sent as 'B' 00 04 'F' 01 02 03 FF: the length counts the padding but not the four
// header bytes. It has to fit 16 bits, which holds for blocks cut to the reported size.
std::vector<uint8_t> block_load_command(std::span<const uint8_t> data) {
    const auto even = padded(data);
    const auto length = static_cast<uint16_t>(even.size());
    std::vector<uint8_t> out(4 + even.size());
    out[0] = 'B';
    out[1] = static_cast<uint8_t>(length >> 8);
    out[2] = static_cast<uint8_t>(length);
    out[3] = 'F';
    std::ranges::copy(even, out.begin() + 4);
    return out;
}

// Adds the padded data bytes modulo 65536, without the command header, high byte first. 01 02 03
// is summed with its FF to 0x0105, giving 01 05.
std::array<uint8_t, 2> block_sum(std::span<const uint8_t> data) {
    uint16_t sum = 0;
    for (const uint8_t b : padded(data)) sum = static_cast<uint16_t>(sum + b);
    return {static_cast<uint8_t>(sum >> 8), static_cast<uint8_t>(sum)};
}

std::expected<std::unique_ptr<Port>, Error> open_serial(const std::string& device,
                                                        const reset::Platform& platform) {
    auto port = TRY(reset::map_error(platform.open_port(device, PORT_SETTINGS), serial_error));
    TRY(reset::map_error(port->discard_buffers(), serial_error));
    return port;
}

std::expected<void, Error> reset_into_bootloader(Port& port, uint16_t wait, const reset::Platform& platform) {
    // Any request byte counts, even amid other bytes: the signature and
    // version asked right after the entry refuse a running firmware.
    TRY(reset::map_error(reset::await_bootloader_request(port, wait, platform, TARGET),
                         reset::await_error<Error>));
    // Written directly instead of through `comm`, since there is no reply to read.
    const uint8_t entry[] = {ENTRY};
    LOG_TRACE(TARGET, "Writing: {}", packet_serial::decimal_list(entry));
    TRY(reset::map_error(port.write_all(entry), io_error));
    // Pushes the byte out first, so that the pause below is not spent while it still sits in a
    // buffer.
    TRY(reset::map_error(port.flush(), io_error));
    platform.clock->sleep(reset::ENTRY_PAUSE);
    // The entry has no reply: requests that the module sent while the entry
    // was on its way, and on a slow line those still coming, would be read as
    // the signature.
    return reset::map_error(reset::drain_until_quiet(port, platform), reset::settle_error<Error>);
}

std::expected<std::vector<uint8_t>, Error> comm(Port& port, std::span<const uint8_t> command,
                                                size_t reply_length, std::chrono::milliseconds timeout) {
    std::vector<uint8_t> reply(reply_length, 0);
    // The marker is the modules' own value: it stays out of the trace.
    const std::span marker(reinterpret_cast<const uint8_t*>(MARKER.data()), MARKER.size());
    TRY(reset::map_error(reset::send_command(port, command, timeout, TARGET, marker),
                         reset::send_error<Error>));
    // A reply may come in pieces (a UART sends it byte by byte, an adapter
    // may pass it on in more than one transfer): it is read until it is
    // whole or its time-out, counted from the send, has run out. Each read
    // has its record; what does not arrive stays zero.
    const auto deadline = system_clock().now() + timeout;
    size_t got = 0;
    while (got < reply_length) {
        const auto n = port.read(std::span(reply).subspan(got));
        if (!n) {
            // A read error is only traced, not returned. The caller then judges the partly zero
            // reply, so it surfaces as a mismatch, a wrong signature or a missing block mode.
            LOG_TRACE(TARGET, "Error: {}", n.error().debug());
            break;
        }
        LOG_TRACE(TARGET, "Read: {} {}", *n, packet_serial::decimal_list(reply));
        got += *n;
        // Later reads get only what is left: with 100 ms and a first piece after 30 ms, the next
        // read may take 70. Rounding up keeps a remainder of 0.4 ms as 1 ms instead of ending the
        // wait early.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - system_clock().now());
        if (*n == 0 || got == reply_length || left <= std::chrono::milliseconds::zero()) break;
        TRY(reset::map_error(port.set_timeout(left), serial_error));
    }
    // The port keeps the time-out this exchange was given.
    TRY(reset::map_error(port.set_timeout(timeout), serial_error));
    return reply;
}

// Reads exactly as many bytes as it expects, so silence where CR is due compares 00 with 0D and
// fails.
std::expected<void, Error> expect(Port& port, std::span<const uint8_t> command,
                                  std::span<const uint8_t> expected, std::chrono::milliseconds timeout) {
    const auto reply = TRY(comm(port, command, expected.size(), timeout));
    return reset::check_reply<Error>(expected, reply, TARGET);
}

std::expected<void, Error> validate_bootloader(Port& port) {
    const auto signature = TRY(comm(port, CMD_SIGNATURE, 3, QUERY_TIMEOUT));
    // Must come before the comparison, or a module that is still asking would be reported as one
    // with a wrong signature.
    if (reset::only_requests(arrived(signature))) return std::unexpected(Error(Error::StillAsking{}));
    if (!std::ranges::equal(signature, SIGNATURE))
        return std::unexpected(Error(Error::IncorrectSignature{
            .expected = {std::begin(SIGNATURE), std::end(SIGNATURE)}, .actual = signature}));
    const auto version = TRY(comm(port, CMD_VERSION, 3, QUERY_TIMEOUT));
    // Only the first of the three bytes is judged. With no answer it is 0, which is reported as
    // the actual version.
    if (version[0] != BOOTLOADER_VERSION)
        return std::unexpected(
            Error(Error::IncorrectBootloaderVersion{.expected = BOOTLOADER_VERSION, .actual = version[0]}));
    return {};
}

// 'Y' 01 00 means blocks of 256 bytes. Silence leaves zeros, so it ends as NoBlockMode just like a
// refusal.
std::expected<uint16_t, Error> check_block_load_support(Port& port) {
    const auto reply = TRY(comm(port, CMD_BLOCK_MODE, 3, QUERY_TIMEOUT));
    const auto size = static_cast<uint16_t>(reply[1] << 8 | reply[2]);
    if (reply[0] != 'Y' || size == 0) return std::unexpected(Error(Error::NoBlockMode{}));
    return size;
}

// The commands and the sum are built once and sent again unchanged on each attempt. A load counts
// as done when the module returns the same sum as `block_sum`.
std::expected<void, Error> block_load_flash(Port& port, uint64_t byte_address,
                                            std::span<const uint8_t> data) {
    const auto set_address = set_address_command(byte_address);
    const auto load = block_load_command(data);
    const auto sum = block_sum(data);
    for (int attempt = 1;; ++attempt) {
        // Sent again on every attempt, so that a retry writes to the same place whatever the
        // failed load left behind. A failure here returns at once; only the load itself is
        // retried.
        TRY(expect(port, set_address, REPLY_CR, LOAD_TIMEOUT));
        auto loaded = expect(port, load, sum, LOAD_TIMEOUT);
        if (loaded) {
            LOG_DEBUG(TARGET, "Block Load Flash took {} attempts", attempt);
            return {};
        }
        LOG_TRACE(TARGET, "Error: {}", loaded.error().debug());
        // The fifth failure hands back that attempt's own error, so the caller sees the reply that
        // differed.
        if (attempt == BLOCK_LOAD_ATTEMPTS) return loaded;
    }
}

std::expected<void, Error> firmware(const std::string& device, const ByteMap& map, uint16_t wait,
                                    const reset::Platform& platform) {
    // The map's last key is its highest address, so one comparison covers the whole image, and it
    // comes before the port is opened: a refused image leaves the module untouched. 0x1FFFF is the
    // last address accepted.
    if (!map.empty() && map.rbegin()->first >= FLASH_LIMIT)
        return std::unexpected(Error(Error::AddressOutOfRange{map.rbegin()->first}));
    auto bar = TRY(reset::map_error(platform.make_bar(map.size(), "Loading image..."), template_error));
    auto [port, capacity] = TRY(open_for_load(device, wait, platform));
    return load_blocks(*port, cut_blocks(map, capacity), *bar, "Firmware load complete.");
}

std::expected<void, Error> load_script(const std::string& device, std::span<const uint8_t> image,
                                       uint16_t wait, const reset::Platform& platform) {
    // The end includes the padding byte of an odd image, because that byte is written as well. The
    // largest image is 127232 bytes; one more gives an end of 0x20002 and reports address 0x20001.
    const uint64_t end = SCRIPT_ADDRESS + image.size() + image.size() % 2;
    if (end > FLASH_LIMIT) return std::unexpected(Error(Error::AddressOutOfRange{end - 1}));
    auto [port, capacity] = TRY(open_for_load(device, wait, platform));
    std::vector<Block> pieces;
    // The capacity is even and not 0, so each start stays even and the loop ends. An image of 600
    // bytes with 256-byte blocks gives pieces of 256, 256 and 88 bytes at 0x0F00, 0x1000 and
    // 0x1100.
    for (size_t offset = 0; offset < image.size(); offset += capacity) {
        const auto piece = image.subspan(offset, std::min<size_t>(capacity, image.size() - offset));
        pieces.push_back(Block{.start = SCRIPT_ADDRESS + offset, .data = {piece.begin(), piece.end()}});
    }
    auto bar = TRY(reset::map_error(platform.make_bar(image.size(), "Loading script..."), template_error));
    return load_blocks(*port, pieces, *bar, "Script load complete.");
}

// Success means that signature and version were right. No "E" is sent, so the module is not told
// to leave its bootloader.
std::expected<void, Error> enter_bootloader(const std::string& device, uint16_t wait,
                                            const reset::Platform& platform) {
    auto port = TRY(open_serial(device, platform));
    TRY(reset_into_bootloader(*port, wait, platform));
    return validate_bootloader(*port);
}

}  // namespace vorn2proto::atmel_bootloader
