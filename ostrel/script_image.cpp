#include "ostrel/script_image.h"

#include <bzlib.h>
#include <fmt/format.h>

#include <array>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <numeric>
#include <system_error>

#include "vorn2proto/log.h"

namespace ostrel::util {

namespace {

constexpr std::string_view LOG_TARGET = "ostrel::util";
constexpr size_t OUT_CHUNK = 8192;

static_assert(sizeof(OSTREL_SCRIPT_IMAGE_KEY) > 1, "the script-image key must not be empty");

// The RC4 stream cipher: key schedule, then the keystream XORed into the data.
void rc4_in_place(std::span<uint8_t> data, std::string_view key) {
    std::array<uint8_t, 256> s{};
    std::iota(s.begin(), s.end(), 0);
    uint8_t j = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        j = static_cast<uint8_t>(j + s[i] + static_cast<uint8_t>(key[i % key.size()]));
        std::swap(s[i], s[j]);
    }
    uint8_t i = 0;
    j = 0;
    for (uint8_t& b : data) {
        ++i;
        j = static_cast<uint8_t>(j + s[i]);
        std::swap(s[i], s[j]);
        b ^= s[static_cast<uint8_t>(s[i] + s[j])];
    }
}

std::string bz_error_text(int code) {
    switch (code) {
        case BZ_DATA_ERROR_MAGIC: return "bzip2: bz2 header missing";
        case BZ_DATA_ERROR: return "bzip2: invalid data";
        case BZ_MEM_ERROR: return "bzip2: out of memory";
        default: return "bzip2: unexpected error " + std::to_string(code);
    }
}

// One bzip2 stream; whatever follows its end is ignored.
std::expected<std::vector<uint8_t>, std::string> decompress(std::span<uint8_t> input) {
    bz_stream strm{};
    if (const int rc = BZ2_bzDecompressInit(&strm, 0, 0); rc != BZ_OK) return std::unexpected(bz_error_text(rc));
    struct End {
        bz_stream* s;
        ~End() { BZ2_bzDecompressEnd(s); }
    } end{&strm};
    strm.next_in = reinterpret_cast<char*>(input.data());
    strm.avail_in = static_cast<unsigned>(input.size());
    std::vector<uint8_t> out;
    std::array<char, OUT_CHUNK> buf{};
    while (true) {
        strm.next_out = buf.data();
        strm.avail_out = buf.size();
        const int rc = BZ2_bzDecompress(&strm);
        const size_t produced = buf.size() - strm.avail_out;
        out.insert(out.end(), buf.begin(), buf.begin() + static_cast<std::ptrdiff_t>(produced));
        if (out.size() > MAX_SCRIPT_IMAGE)
            return std::unexpected(fmt::format("bzip2: decompressed image larger than {} bytes", MAX_SCRIPT_IMAGE));
        if (rc == BZ_STREAM_END) return out;
        if (rc != BZ_OK) return std::unexpected(bz_error_text(rc));
        if (strm.avail_in == 0 && produced == 0) return std::unexpected("decompression not finished but EOF reached");
    }
}

}  // namespace

std::string_view script_image_key() { return OSTREL_SCRIPT_IMAGE_KEY; }

std::expected<std::vector<uint8_t>, std::string> unpack_script_image(std::vector<uint8_t> file, std::string_view key) {
    LOG_DEBUG(LOG_TARGET, "Read {} bytes, encrypted", file.size());
    LOG_TRACE(LOG_TARGET, "ENCRYPTED: {}", vorn2proto::log::hex(file));
    rc4_in_place(file, key);
    LOG_TRACE(LOG_TARGET, "DECRYPTED: {}", vorn2proto::log::hex(file));
    auto image = decompress(file);
    if (!image) return image;
    LOG_DEBUG(LOG_TARGET, "Read {} bytes, decompressed", image->size());
    LOG_TRACE(LOG_TARGET, "DECOMPRESSED: {}", vorn2proto::log::hex(*image));
    return image;
}

}  // namespace ostrel::util
