// Firmware of a node: the firmware information it reports, the firmware files
// (TGX, Intel HEX, GBL) and the over-the-air image made from them, and the
// upload of that image over the air. The Intel HEX byte map and the file
// readers up to it also serve the Atmel recovery.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/args.h"
#include "ostrel/error.h"
#include "ostrel/progress.h"
#include "ostrel/script_image.h"
#include "ostrel/upload.h"
#include "ostrel/vorn.h"
#include "vorn2proto/byte_map.h"

namespace ostrel::firmware {

// `node <target> firmware <name> …`, given the target text and the name and
// parsed arguments of the firmware subcommand.
Result<> firmware_commands(std::string_view target, std::string_view name, const cli::ArgMatches& args);

// Asks the target for its firmware information: an object of five strings,
// "device.platform", "firmware.core", "firmware.cpu", "firmware.platform" and
// "firmware.rev".
Result<nlohmann::json> get_firmware_info(vorn::Vorn& vorn, std::string_view target);

// The firmware information in a node's answer (a comma-separated text of at
// least 8 fields); the CPU and platform ids become their names.
Result<nlohmann::json> firmware_info_from_answer(const vorn::VmStatResponse& answer);

// Every byte that an Intel HEX text places, by absolute address.
using ByteMap = vorn2proto::byte_map::ByteMap;

// Reads the records of an Intel HEX text up to its end-of-file record (or its
// end); a later record's byte replaces an earlier one at the same address.
// The first bad record ends it with the record reader's message alone.
Result<ByteMap> ihex_to_bytemap(std::string_view text);

// A compressed TGX file never unpacks to more text than this, and a plain
// Intel HEX file holds no more either.
inline constexpr std::size_t MAX_TGX_TEXT = 16 * 1024 * 1024;
inline constexpr std::size_t MAX_HEX_TEXT = MAX_TGX_TEXT;
// Larger files are refused before they are read: a TGX file beyond the
// compressed form of the largest text, and a GBL file whose length does not
// fit the 32 bits in which the bootloader and the over-the-air offsets carry
// it.
inline constexpr uint64_t MAX_TGX_FILE = util::bzip2_bound(MAX_TGX_TEXT);
inline constexpr uint64_t MAX_GBL_FILE = 0xFFFFFFFF;

// The Intel HEX text inside a TGX file's bytes: its first bzip2 stream, which
// must be UTF-8.
Result<std::string> tgx_text(std::span<const uint8_t> file);
// The text of a plain Intel HEX file's bytes, which must be UTF-8.
Result<std::string> hex_text(std::span<const uint8_t> file);

// The same, reading the file first.
Result<std::string> read_tgx_text(const std::filesystem::path& path);
Result<std::string> read_hex_text(const std::filesystem::path& path);
// A GBL file's bytes, whole (it goes to the node unchanged).
Result<std::vector<uint8_t>> read_file_bytes(const std::filesystem::path& path);

// The over-the-air image of a byte map: "VORN", the body length and its
// CRC-16/ARC (both little-endian), then the body up to its last byte that is
// not 0xFF. The body is the three windows 0x0000-0x01FF, 0x0C00-0x0EFF and
// 0x10000-0x1F4FF, 0xFF where the map has no byte.
std::vector<uint8_t> ota_image(const ByteMap& map);

// The three kinds of firmware file, told apart by the extension.
enum class FileKind : uint8_t { Tgx, Gbl, Hex };

// The kind named by the extension (any case) of the path's last component;
// none for a name without one (".hex" has none) and for other extensions.
std::optional<FileKind> firmware_file_kind(std::string_view path);

// The over-the-air image of a TGX file or of a plain Intel HEX file.
Result<std::vector<uint8_t>> read_tgx_file(const std::filesystem::path& path);
Result<std::vector<uint8_t>> read_atmel_hex_file(const std::filesystem::path& path);

// The image for a firmware file, by its extension: "{path} is not a valid
// firmware file" for any other path.
Result<std::vector<uint8_t>> read_firmware_image(std::string_view path);

// How long the node gets to come back after its reboot: a first pause, then
// queries with a pause after each failed one.
struct RebootWait {
    std::chrono::milliseconds first_pause{5000};
    std::chrono::milliseconds retry_pause{5000};
    unsigned queries = 36;
};

// The whole exchange for a firmware image (erase, chunks, reboot, wait for
// the node), on the connection's clock: the firmware information the node
// reports after its reboot. Multicast and unicast differ in the chunk size
// and in the query after the reboot.
Result<nlohmann::json> upload_image(vorn::Vorn& vorn, const upload::Destination& destination,
                                    std::span<const uint8_t> image, progress::ProgressBar& bar,
                                    const RebootWait& wait = {});

}  // namespace ostrel::firmware
