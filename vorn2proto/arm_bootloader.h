// The serial bootloader of MG modules: taking the module into it (resetting
// it when it does not already ask), loading a .gbl image with XMODEM-CRC, and
// the text-command exchanges (`comm`, `expect`) with which the recovery
// commands erase the script, default the NV parameters, read the unique id
// and boot the module.
//
// The entry access string answers the bootloader's request; it belongs to the
// modules and is a build setting. It is written to the port directly and
// never appears in a log record.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "vorn2proto/reset.h"
#include "vorn2proto/serial.h"

namespace vorn2proto::arm_bootloader {

class Error {
  public:
    struct Io {
        serial::IoError source;
    };
    struct Serial {
        serial::PortError source;
    };
    // Both in the escaped form of bytes.
    struct UnexpectedReply {
        std::string expected;
        std::string actual;
    };
    struct Reset {
        reset::Error source;
    };
    struct NoBootloaderRQ {};
    struct TemplateError {
        std::string source;
    };
    // The module still sent its request byte where an answer was due.
    struct StillAsking {};
    // The reply held a run of the entry string: the line gave it back.
    struct EntryEcho {};
    // The reply held a run of the command just sent: the line gave it back.
    struct CommandEcho {};
    // Bytes other than requests and the entry's echo came after the entry
    // (or, without it, before the first command): the module is not in its
    // bootloader.
    struct KeepsSending {};
    // Request bytes came, but always with other bytes right beside them:
    // they were a running firmware's traffic.
    struct AmidTraffic {};
    // More bytes followed the reply at once: a running firmware's frame, not
    // a bootloader's answer.
    struct RunsOn {};
    using Variant = std::variant<Io, Serial, UnexpectedReply, Reset, NoBootloaderRQ, TemplateError,
                                 StillAsking, EntryEcho, CommandEcho, KeepsSending, AmidTraffic, RunsOn>;

    Error(Variant v) : value_(std::move(v)) {}  // NOLINT: implicit on purpose

    const Variant& value() const { return value_; }
    std::string message() const;
    std::vector<std::string> causes() const;
    std::string debug() const;

  private:
    Variant value_;
};

inline constexpr reset::PortSettings PORT_SETTINGS{.baud = 115200, .timeout = std::chrono::milliseconds(100)};

inline constexpr std::string_view CMD_SET_XFER_SIZE = "CMD_SET_XFER_SIZE\n";
inline constexpr std::string_view CMD_UPLOAD_GBL = "CMD_UPLOAD_GBL\n";
inline constexpr std::string_view CMD_BOOT = "CMD_BOOT\n";
inline constexpr std::string_view CMD_ERASE_SCRIPT = "CMD_ERASE_SCRIPT\n";
inline constexpr std::string_view CMD_DEFAULT_NV_PARAMS = "CMD_DEFAULT_NV_PARAMS\n";
// Followed by one NUL byte.
inline constexpr std::string_view CMD_GET_UNIQUE_ID = "CMD_GET_UNIQUE_ID\n";
inline constexpr std::string_view OK = "OK";
inline constexpr size_t UNIQUE_ID_REPLY = 10;
inline constexpr std::chrono::milliseconds COMMAND_TIMEOUT{5000};
inline constexpr std::chrono::milliseconds UPLOAD_START_TIMEOUT{1000};

inline constexpr uint8_t SOH = 0x01;
inline constexpr uint8_t EOT = 0x04;
inline constexpr uint8_t ACK = 0x06;
inline constexpr uint8_t PAD = 0x1A;
inline constexpr size_t BLOCK_DATA = 128;
inline constexpr size_t BLOCK_SIZE = 3 + BLOCK_DATA + 2;

// A run this long of the entry string's bytes or of the command's marks a
// reply as the line's echo (of the entry, also a whole shorter reply of at
// least two bytes); so does the start of either behind request bytes.
inline constexpr size_t ECHO_RUN = 4;

// The 24-character answer to the bootloader's request (a build setting).
std::string_view entry_access_string();

// The text's bytes.
std::span<const uint8_t> bytes_of(std::string_view text);

// CRC-16/XMODEM: polynomial 0x1021, initial 0, no reflection, no final XOR.
uint16_t crc16_xmodem(std::span<const uint8_t> data);

// One XMODEM-CRC block: SOH, number, its complement, the piece filled up to
// 128 bytes with 0x1A, the CRC high byte first.
std::array<uint8_t, BLOCK_SIZE> xmodem_block(uint8_t number, std::span<const uint8_t> piece);

// "CMD_SET_XFER_SIZE\n" and the length as unsigned 32-bit little-endian.
std::vector<uint8_t> transfer_size_command(uint32_t length);

// Why a reply to `command` cannot be the module's answer: it holds the
// line's echo of the entry string (EntryEcho) or of the command
// (CommandEcho), or it is nothing but request bytes (StillAsking).
std::optional<Error> not_an_answer(std::span<const uint8_t> reply, std::span<const uint8_t> command);

// The bytes as a decimal list, each run of the entry string's bytes shown as
// a placeholder.
std::string decimal_list_without_entry(std::span<const uint8_t> bytes);

// `reset::await_bootloader_quiet` after `sent` (the entry, or nothing with
// the module already in its bootloader): KeepsSending at the first byte but
// requests and the echo, StillAsking when requests keep coming to the bound.
std::expected<void, Error> settle(reset::ModulePort& port, const reset::Platform& platform,
                                  std::span<const uint8_t> sent = {});

// Opens the port with PORT_SETTINGS and discards what waited in it.
std::expected<std::unique_ptr<reset::ModulePort>, Error> open_serial(
    const std::string& device, const reset::Platform& platform = reset::Platform::system());

// Opens the port, takes the module into its bootloader, loads the .gbl image
// and boots it; closes the port before it returns.
std::expected<void, Error> firmware(const std::string& device, std::span<const uint8_t> image, uint16_t wait,
                                    const reset::Platform& platform = reset::Platform::system());

// Opens the port, takes the module into its bootloader and closes the port.
std::expected<void, Error> enter_bootloader(const std::string& device, uint16_t wait,
                                            const reset::Platform& platform = reset::Platform::system());

// Answers the module's request with the entry access string, resetting the
// module first when it is not asking already; a request byte counts unless
// another byte accompanies it. Through the entry's pause and after it the
// line must go quiet (`settle`), since the entry has no reply: requests that
// keep coming mean the module did not take the entry, and any byte but its
// echo and requests that it is not in its bootloader.
std::expected<void, Error> reset_into_bootloader(reset::ModulePort& port, uint16_t wait,
                                                 const reset::Platform& platform = reset::Platform::system());

// Sends the bytes and reads a reply of exactly `reply_length` bytes (100 ms
// without a time-out); what does not arrive stays zero.
std::expected<std::vector<uint8_t>, Error> comm(
    reset::ModulePort& port, std::span<const uint8_t> command, size_t reply_length,
    std::optional<std::chrono::milliseconds> timeout = std::nullopt);

// As `comm`, but a reply that does not arrive whole is the read's error (Io),
// and one that is no answer (`not_an_answer`), or that the line runs on past
// (`runs_on`), is refused.
std::expected<std::vector<uint8_t>, Error> comm_whole(
    reset::ModulePort& port, std::span<const uint8_t> command, size_t reply_length,
    std::optional<std::chrono::milliseconds> timeout = std::nullopt);

// What may follow a reply at once. A bootloader falls silent after its
// answer; after the boot command the firmware it starts may speak at once,
// and the XMODEM acknowledgements come after the first text command has
// already been judged (a wait behind every block would slow each load).
enum class After { Quiet, Anything };

// Whether the line keeps sending right after a reply that arrived whole: a
// run (`reset::read_run`) that is not the line's late echo of the command or
// of the entry.
std::expected<bool, Error> runs_on(reset::ModulePort& port, std::span<const uint8_t> command);

// Whether the module has answered in this session: a reply matched since
// the entry (or since the port was opened without it), so it took the entry.
// Every caller says which: before an answer request bytes in its place are
// a module still asking, after one a wrong answer.
enum class Answered { NotYet, Before };

// `comm`, then the reply must equal `expected` byte for byte, and the line
// must not run on past it unless `after` allows it (RunsOn). A reply that
// differs is UnexpectedReply, unless it is the line's echo of the entry,
// which it proves by a run of ECHO_RUN of the entry's bytes that begins in
// the reply's own bytes and goes on in what follows it at once (EntryEcho:
// the entry never shows in an error), or, before the module has answered,
// nothing but request bytes (StillAsking).
std::expected<void, Error> expect(reset::ModulePort& port, std::span<const uint8_t> command,
                                  std::span<const uint8_t> expected,
                                  std::optional<std::chrono::milliseconds> timeout, After after,
                                  Answered answered);

}  // namespace vorn2proto::arm_bootloader
