// Node-script image files (VRX): the compiled script image, compressed as one
// bzip2 stream and then enciphered whole with RC4 under the script-image key,
// with no header of its own. The tool only reads them, for the over-the-air
// upload and for loading through a module's bootloader.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/util.h"

namespace ostrel::util {

// The key that VRX files are enciphered with: a build setting.
std::string_view script_image_key();

// The image is never larger than this; a file that unpacks to more is refused.
inline constexpr size_t MAX_SCRIPT_IMAGE = 16 * 1024 * 1024;

// Deciphers the file's bytes with `key` and decompresses them; the text of
// the decompressor's error on failure.
std::expected<std::vector<uint8_t>, std::string> unpack_script_image(std::vector<uint8_t> file,
                                                                     std::string_view key);

// The file's bytes, or the errno of the open or read that failed.
std::expected<std::vector<uint8_t>, int> read_whole_file(const std::filesystem::path& path);

// Reads the VRX file whole and unpacks it with the script-image key; Io with
// the read or decompression error beneath it on failure.
std::expected<std::vector<uint8_t>, Error> read_script(const std::filesystem::path& path);

}  // namespace ostrel::util
