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

// The most that bzip2 makes of `n` bytes of input (its own bound: 1 % and
// 600 bytes over); a compressed file larger than the bound of the most it
// may unpack to holds more than its format can use.
constexpr uint64_t bzip2_bound(uint64_t n) { return n + n / 100 + 600; }

// A VRX file is never larger than the compressed form of the largest image.
inline constexpr uint64_t MAX_SCRIPT_FILE = bzip2_bound(MAX_SCRIPT_IMAGE);

// Deciphers the file's bytes with `key` and decompresses them, refusing an
// image larger than `max_image`; the text of the decompressor's error on
// failure.
std::expected<std::vector<uint8_t>, std::string> unpack_script_image(std::vector<uint8_t> file,
                                                                     std::string_view key,
                                                                     size_t max_image = MAX_SCRIPT_IMAGE);

// The same for many images in turn: the decompressor's block buffer (four
// bytes per byte of a bzip2 block, up to 3.6 MB) is kept from one image to
// the next instead of being taken and given back for each.
class ScriptUnpacker {
  public:
    ScriptUnpacker() = default;
    ~ScriptUnpacker();
    ScriptUnpacker(const ScriptUnpacker&) = delete;
    ScriptUnpacker& operator=(const ScriptUnpacker&) = delete;

    std::expected<std::vector<uint8_t>, std::string> unpack(std::vector<uint8_t> file, std::string_view key,
                                                            size_t max_image = MAX_SCRIPT_IMAGE);

  private:
    // libbz2's memory hooks, given the unpacker as their opaque pointer.
    static void* allocate(void* self, int count, int size);
    static void release(void* self, void* block);
    std::expected<std::vector<uint8_t>, std::string> decompress(std::span<uint8_t> input, size_t max_image);

    void* kept_ = nullptr;  // the block buffer between images
    size_t kept_size_ = 0;
    void* lent_ = nullptr;  // the block buffer while libbz2 holds it
    size_t lent_size_ = 0;
};

// Why a file could not be read whole: the errno of the call that failed, or
// the refusal of a path that names no regular file (a device, a FIFO, a
// directory) or a file larger than its format can use.
struct ReadFileError {
    int code = 0;         // errno; 0 for a refusal
    std::string refusal;  // names the path
};

// The bytes of the regular file at the path, at most `max_size` of them.
// Anything else is refused before a byte is read, and a device is not even
// opened. A file whose size changes while it is read ("PATH changed while it
// was read") is refused as well.
std::expected<std::vector<uint8_t>, ReadFileError> read_whole_file(const std::filesystem::path& path,
                                                                   uint64_t max_size);
// The same, into a text (not checked to be UTF-8).
std::expected<std::string, ReadFileError> read_whole_text(const std::filesystem::path& path, uint64_t max_size);

// Reads the VRX file whole (at most MAX_SCRIPT_FILE bytes) and unpacks it
// with the script-image key; Io with the read or decompression error beneath
// it on failure.
std::expected<std::vector<uint8_t>, Error> read_script(const std::filesystem::path& path);

}  // namespace ostrel::util
