// The serial bootloader of Atmel modules: single-letter commands to take the
// module into it (resetting it when it does not already ask), check that it
// is the expected bootloader, load firmware from a byte map or a node-script
// image block by block, write one block and leave the bootloader.
//
// Flash is addressed in 16-bit words: a block always starts at an even byte
// address and has an even length, and nothing is loaded at or above byte
// address 0x20000, which the word address cannot reach.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <expected>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "vorn2proto/byte_map.h"
#include "vorn2proto/reset.h"
#include "vorn2proto/serial.h"

namespace vorn2proto::atmel_bootloader {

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
    struct NoBlockMode {};
    struct NoBootloaderRQ {};
    struct IncorrectSignature {
        std::vector<uint8_t> expected;
        std::vector<uint8_t> actual;
    };
    struct IncorrectBootloaderVersion {
        uint8_t expected;
        uint8_t actual;
    };
    struct BlockLoadFailed {};
    struct TemplateError {
        std::string source;
    };
    // A byte that the 16-bit word address cannot reach.
    struct AddressOutOfRange {
        uint64_t address;
    };
    // The module still sent its request byte after the entry, or in place of
    // its signature.
    struct StillAsking {};
    // The line never went quiet after the entry, with other bytes than
    // requests: the module is not in its bootloader.
    struct KeepsSending {};
    using Variant = std::variant<Io, Serial, UnexpectedReply, Reset, NoBlockMode, NoBootloaderRQ,
                                 IncorrectSignature, IncorrectBootloaderVersion, BlockLoadFailed,
                                 TemplateError, AddressOutOfRange, StillAsking, KeepsSending>;

    Error(Variant v) : value_(std::move(v)) {}  // NOLINT: implicit on purpose

    const Variant& value() const { return value_; }
    std::string message() const;
    std::vector<std::string> causes() const;
    std::string debug() const;

  private:
    Variant value_;
};

using ByteMap = byte_map::ByteMap;

inline constexpr reset::PortSettings PORT_SETTINGS{.baud = 115200, .timeout = std::chrono::milliseconds(100)};

inline constexpr uint8_t ENTRY = 0xF6;
inline constexpr uint8_t CR = 0x0D;
inline constexpr uint8_t SIGNATURE[] = {0x04, 0x97, 0x1E};
inline constexpr uint8_t BOOTLOADER_VERSION = 1;
inline constexpr uint64_t FLASH_LIMIT = 0x20000;
inline constexpr uint64_t SCRIPT_ADDRESS = 0x0F00;
inline constexpr std::chrono::milliseconds QUERY_TIMEOUT{100};
inline constexpr std::chrono::milliseconds LOAD_TIMEOUT{1000};
inline constexpr int BLOCK_LOAD_ATTEMPTS = 5;

// The eight letters that the module expects in front of a command letter in
// its command block (a build setting).
std::string_view command_marker();

// One block of flash to load.
struct Block {
    uint64_t start = 0;  // byte address, always even
    std::vector<uint8_t> data;
    bool operator==(const Block&) const = default;
};

// The map cut into blocks of at most `block_size` bytes (rounded down to an
// even number), holes filled with 0xFF; a block that would start at an odd
// address starts one lower, at a byte 0xFF.
std::vector<Block> cut_blocks(const ByteMap& map, uint16_t block_size);

// "A", the word address high byte first; and "B", the even length, "F", the
// data (0xFF appended to odd data), with the expected 16-bit sum.
std::vector<uint8_t> set_address_command(uint64_t byte_address);
std::vector<uint8_t> block_load_command(std::span<const uint8_t> data);
std::array<uint8_t, 2> block_sum(std::span<const uint8_t> data);

// Opens the port and discards both of its buffers.
std::expected<std::unique_ptr<reset::ModulePort>, Error> open_serial(
    const std::string& device, const reset::Platform& platform = reset::Platform::system());

// Answers the module's request with the entry byte, resetting the module
// first when it is not asking already; after the entry's pause the line is
// let settle (`reset::drain_until_quiet`), since the entry has no reply.
std::expected<void, Error> reset_into_bootloader(reset::ModulePort& port, uint16_t wait,
                                                 const reset::Platform& platform = reset::Platform::system());

// Signature 04 97 1E and bootloader version 1; StillAsking when request
// bytes came in place of the signature.
std::expected<void, Error> validate_bootloader(reset::ModulePort& port);

// The block size that the bootloader reports (never 0).
std::expected<uint16_t, Error> check_block_load_support(reset::ModulePort& port);

// Sets the address and loads the data, up to 5 attempts when the sum is wrong.
std::expected<void, Error> block_load_flash(reset::ModulePort& port, uint64_t byte_address,
                                            std::span<const uint8_t> data);

// Sends the bytes and reads the reply until all of it has come or the
// time-out, counted from the send, has run out; what does not arrive stays
// zero.
std::expected<std::vector<uint8_t>, Error> comm(reset::ModulePort& port, std::span<const uint8_t> command,
                                                size_t reply_length, std::chrono::milliseconds timeout);

std::expected<void, Error> expect(reset::ModulePort& port, std::span<const uint8_t> command,
                                  std::span<const uint8_t> expected, std::chrono::milliseconds timeout);

// Each opens the port itself and closes it before it returns.
std::expected<void, Error> firmware(const std::string& device, const ByteMap& map, uint16_t wait,
                                    const reset::Platform& platform = reset::Platform::system());
std::expected<void, Error> load_script(const std::string& device, std::span<const uint8_t> image,
                                       uint16_t wait,
                                       const reset::Platform& platform = reset::Platform::system());
std::expected<void, Error> enter_bootloader(const std::string& device, uint16_t wait,
                                            const reset::Platform& platform = reset::Platform::system());

}  // namespace vorn2proto::atmel_bootloader
