#include "ostrel/script_image.h"

#include <bzlib.h>
#include <fcntl.h>
#include <fmt/format.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <numeric>
#include <system_error>

#include "module_values.h"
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
        case BZ_DATA_ERROR_MAGIC:
            return "bzip2: bz2 header missing";
        case BZ_DATA_ERROR:
            return "bzip2: invalid data";
        case BZ_MEM_ERROR:
            return "bzip2: out of memory";
        default:
            return "bzip2: unexpected error " + std::to_string(code);
    }
}

// One bzip2 stream; whatever follows its end is ignored.
std::expected<std::vector<uint8_t>, std::string> decompress(std::span<uint8_t> input) {
    bz_stream strm{};
    if (const int rc = BZ2_bzDecompressInit(&strm, 0, 0); rc != BZ_OK)
        return std::unexpected(bz_error_text(rc));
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
            return std::unexpected(
                fmt::format("bzip2: decompressed image larger than {} bytes", MAX_SCRIPT_IMAGE));
        if (rc == BZ_STREAM_END) return out;
        if (rc != BZ_OK) return std::unexpected(bz_error_text(rc));
        if (strm.avail_in == 0 && produced == 0)
            return std::unexpected("decompression not finished but EOF reached");
    }
}

std::string errno_text(int code) { return std::error_code(code, std::generic_category()).message(); }

}  // namespace

std::expected<std::vector<uint8_t>, int> read_whole_file(const std::filesystem::path& path) {
    struct File {
        int fd;
        ~File() {
            if (fd >= 0) ::close(fd);
        }
    } file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (file.fd < 0) return std::unexpected(errno);
    std::vector<uint8_t> bytes;
    for (std::array<uint8_t, 65536> buf{};;) {
        const ssize_t n = ::read(file.fd, buf.data(), buf.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::unexpected(errno);
        if (n == 0) return bytes;
        bytes.insert(bytes.end(), buf.begin(), buf.begin() + n);
    }
}

std::string_view script_image_key() { return OSTREL_SCRIPT_IMAGE_KEY; }

std::expected<std::vector<uint8_t>, std::string> unpack_script_image(std::vector<uint8_t> file,
                                                                     std::string_view key) {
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

std::expected<std::vector<uint8_t>, Error> read_script(const std::filesystem::path& path) {
    auto file = read_whole_file(path);
    if (!file) return std::unexpected(Error(Error::Io{errno_text(file.error())}));
    auto image = unpack_script_image(std::move(*file), script_image_key());
    if (!image) return std::unexpected(Error(Error::Io{image.error()}));
    return std::move(*image);
}

}  // namespace ostrel::util
