/*
 * Reads script image files and turns them into the plain image: the file is read whole under a
 * size limit, deciphered in place with RC4, then decompressed as one bzip2 stream under a second
 * limit. read_script does all of this for one path, and the ScriptUnpacker does the last two steps
 * and can be reused for many images. The unpacker gives libbz2 its own memory hooks, which move
 * one large buffer between a kept and a lent slot, so an unpacker must not be used by two threads
 * at once. Failures come back as values, with errno and refusals kept apart until read_script
 * joins them into one Io error.
 */
#include "ostrel/script_image.h"

#include <bzlib.h>
#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <new>
#include <numeric>
#include <system_error>
#include <utility>

#include "module_values.h"
#include "vorn2proto/log.h"
#include "vorn2proto/try.h"

namespace ostrel::util {

namespace {

constexpr std::string_view LOG_TARGET = "ostrel::util";
constexpr size_t OUT_CHUNK = 8192;
// libbz2's block buffer is at least 400 000 bytes; its other allocations are small.
constexpr size_t MIN_KEPT_BLOCK = 256 * 1024;

// A string literal's size counts its ending NUL, so 1 would mean an empty key, and rc4_in_place
// would then divide by zero in its modulo.
static_assert(sizeof(OSTREL_SCRIPT_IMAGE_KEY) > 1, "the script-image key must not be empty");

// The RC4 stream cipher: key schedule, then the keystream XORed into the data.
void rc4_in_place(std::span<uint8_t> data, std::string_view key) {
    // The state starts as the identity permutation and is only ever changed by swaps, so it always
    // holds each byte value once. The key must not be empty; one shorter than 256 bytes is
    // repeated.
    std::array<uint8_t, 256> s{};
    std::iota(s.begin(), s.end(), 0);
    uint8_t j = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        j = static_cast<uint8_t>(j + s[i] + static_cast<uint8_t>(key[i % key.size()]));
        std::swap(s[i], s[j]);
    }
    // As 8-bit values, i and j wrap from 255 to 0 by themselves, which is the modulo 256 that RC4
    // requires. Wider types would index past the table.
    uint8_t i = 0;
    j = 0;
    for (uint8_t& b : data) {
        ++i;
        j = static_cast<uint8_t>(j + s[i]);
        std::swap(s[i], s[j]);
        b ^= s[static_cast<uint8_t>(s[i] + s[j])];
    }
}

// The missing-header text is also the usual sign of a wrong key, since RC4 itself can't tell that
// its output is garbage.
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

std::string errno_text(int code) { return std::error_code(code, std::generic_category()).message(); }

std::string too_large(uint64_t max_size) {
    return fmt::format("is larger than {} bytes, the most that its kind of file can use", max_size);
}

// Closes the descriptor on every way out of read_whole. The returned errno is already copied by
// then, so close can't overwrite it.
struct File {
    int fd;
    ~File() {
        if (fd >= 0) ::close(fd);
    }
};

// Bytes is a vector of bytes or a string: anything that can be built from a length and a fill
// value, resized, and written through data().
template <class Bytes>
std::expected<Bytes, ReadFileError> read_whole(const std::filesystem::path& path, uint64_t max_size) {
    const auto refuse = [&](std::string why) {
        return std::unexpected(ReadFileError{.refusal = fmt::format("{} {}", path.string(), why)});
    };
    const auto check = [&](const struct stat& st) -> std::expected<void, ReadFileError> {
        if (!S_ISREG(st.st_mode)) return refuse("is not a regular file");
        if (static_cast<uint64_t>(st.st_size) > max_size) return refuse(too_large(max_size));
        return {};
    };
    // Looked at before it is opened, since opening a device or a FIFO can
    // block or act on the device.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::unexpected(ReadFileError{.code = errno});
    TRY(check(st));
    // The path may name something else by now than it did at the stat. O_NONBLOCK keeps a FIFO put
    // there from blocking the open, and O_NOCTTY keeps a terminal from becoming the controlling
    // one.
    File file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)};
    if (file.fd < 0) return std::unexpected(ReadFileError{.code = errno});
    if (::fstat(file.fd, &st) != 0) return std::unexpected(ReadFileError{.code = errno});
    // Checked again on the open descriptor, which can no longer be swapped; the size used below
    // comes from this second look.
    TRY(check(st));
    try {
        // One byte past the size looked at tells a file that grew; fewer
        // bytes, one that shrank. Either way what was read is no image: a
        // writer is still at work on it.
        const auto size = static_cast<std::size_t>(st.st_size);
        // For a file of 100 bytes the buffer holds 101. If the file grew to 120, got ends at 101;
        // if it shrank to 80, at 80; both differ from 100 and are refused. An empty file reads 0
        // bytes and gives an empty result.
        Bytes bytes(size + 1, 0);
        std::size_t got = 0;
        while (got < bytes.size()) {
            const ssize_t n = ::read(file.fd, bytes.data() + got, bytes.size() - got);
            // A signal interrupted the call before it read anything, so the same read is tried
            // again.
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return std::unexpected(ReadFileError{.code = errno});
            if (n == 0) break;
            got += static_cast<std::size_t>(n);
        }
        if (got != size) return refuse("changed while it was read");
        bytes.resize(size);
        return bytes;
    } catch (const std::bad_alloc&) {
        return std::unexpected(ReadFileError{.code = ENOMEM});
    }
}

}  // namespace

std::expected<std::vector<uint8_t>, ReadFileError> read_whole_file(const std::filesystem::path& path,
                                                                   uint64_t max_size) {
    return read_whole<std::vector<uint8_t>>(path, max_size);
}

std::expected<std::string, ReadFileError> read_whole_text(const std::filesystem::path& path, uint64_t max_size) {
    return read_whole<std::string>(path, max_size);
}

std::string_view script_image_key() { return OSTREL_SCRIPT_IMAGE_KEY; }

ScriptUnpacker::~ScriptUnpacker() { std::free(kept_); }

// Small requests go straight to malloc. A large one takes the kept buffer if it is big enough: one
// of 3,600,000 bytes also serves a request for 400,000, and its full size is remembered so that it
// isn't later taken for a small one.
void* ScriptUnpacker::allocate(void* self, int count, int size) {
    auto& u = *static_cast<ScriptUnpacker*>(self);
    const size_t bytes = static_cast<size_t>(count) * static_cast<size_t>(size);
    if (bytes < MIN_KEPT_BLOCK) return std::malloc(bytes);
    if (u.kept_ && u.kept_size_ >= bytes) {
        u.lent_ = std::exchange(u.kept_, nullptr);
        u.lent_size_ = u.kept_size_;
    } else {
        // A kept buffer that was too small stays in its slot until release replaces it. A failed
        // malloc returns null, which libbz2 reports as BZ_MEM_ERROR.
        u.lent_ = std::malloc(bytes);
        u.lent_size_ = bytes;
    }
    return u.lent_;
}

void ScriptUnpacker::release(void* self, void* block) {
    auto& u = *static_cast<ScriptUnpacker*>(self);
    // Only the lent block is kept. Null and small blocks, which never enter the lent slot, are
    // simply freed.
    if (!block || block != u.lent_) return std::free(block);
    // Frees the smaller buffer that allocate passed over, if there is one; otherwise this is a
    // free of null.
    std::free(u.kept_);
    u.kept_ = std::exchange(u.lent_, nullptr);
    u.kept_size_ = u.lent_size_;
}

// One bzip2 stream; whatever follows its end is ignored.
std::expected<std::vector<uint8_t>, std::string> ScriptUnpacker::decompress(std::span<uint8_t> input,
                                                                            size_t max_image) {
    bz_stream strm{};
    strm.bzalloc = &allocate;
    strm.bzfree = &release;
    strm.opaque = this;
    if (const int rc = BZ2_bzDecompressInit(&strm, 0, 0); rc != BZ_OK)
        return std::unexpected(bz_error_text(rc));
    // Ends the stream on every return below, which also hands the block buffer back through
    // release. It is declared after a successful init, and after strm, so it runs while strm still
    // exists.
    struct End {
        bz_stream* s;
        ~End() { BZ2_bzDecompressEnd(s); }
    } end{&strm};
    strm.next_in = reinterpret_cast<char*>(input.data());
    // The input must fit in an unsigned int; read_script's limit of about 17 MB keeps well within
    // that.
    strm.avail_in = static_cast<unsigned>(input.size());
    std::vector<uint8_t> out;
    std::array<char, OUT_CHUNK> buf;
    while (true) {
        strm.next_out = buf.data();
        strm.avail_out = buf.size();
        const int rc = BZ2_bzDecompress(&strm);
        const size_t produced = buf.size() - strm.avail_out;
        out.insert(out.end(), buf.begin(), buf.begin() + static_cast<std::ptrdiff_t>(produced));
        // Tested after each piece of at most 8192 bytes, so a small file that expands enormously
        // is stopped at most that far past the limit. It comes before the end-of-stream test so
        // that the last piece is counted too.
        if (out.size() > max_image)
            return std::unexpected(fmt::format("bzip2: decompressed image larger than {} bytes", max_image));
        if (rc == BZ_STREAM_END) return out;
        if (rc != BZ_OK) return std::unexpected(bz_error_text(rc));
        // With the input used up, libbz2 may still have output to deliver, so only a round that
        // also produced nothing proves that the file was cut short. Without this test, such a file
        // would loop forever.
        if (strm.avail_in == 0 && produced == 0)
            return std::unexpected("decompression not finished but EOF reached");
    }
}

std::expected<std::vector<uint8_t>, std::string> unpack_script_image(std::vector<uint8_t> file,
                                                                     std::string_view key, size_t max_image) {
    return ScriptUnpacker().unpack(std::move(file), key, max_image);
}

std::expected<std::vector<uint8_t>, std::string> ScriptUnpacker::unpack(std::vector<uint8_t> file,
                                                                        std::string_view key, size_t max_image) {
    LOG_DEBUG(LOG_TARGET, "Read {} bytes, encrypted", file.size());
    // Lengths only: the two texts side by side would give away the keystream,
    // which is the same for every image.
    LOG_TRACE(LOG_TARGET, "ENCRYPTED: {} bytes", file.size());
    // The cipher state is rebuilt on each call, so images don't depend on the order in which they
    // are unpacked. The file was taken by value, so it can be overwritten here.
    rc4_in_place(file, key);
    LOG_TRACE(LOG_TARGET, "DECRYPTED: {} bytes", file.size());
    auto image = decompress(file, max_image);
    if (!image) return image;
    LOG_DEBUG(LOG_TARGET, "Read {} bytes, decompressed", image->size());
    LOG_TRACE(LOG_TARGET, "DECOMPRESSED: {}", vorn2proto::log::hex(*image));
    return image;
}

std::expected<std::vector<uint8_t>, Error> read_script(const std::filesystem::path& path) {
    auto file = read_whole_file(path, MAX_SCRIPT_FILE);
    if (!file) {
        const auto& e = file.error();
        // A code of 0 marks a refusal, whose text already names the path; any other code is turned
        // into the system's message for it.
        return std::unexpected(Error(Error::Io{e.code != 0 ? errno_text(e.code) : e.refusal}));
    }
    auto image = unpack_script_image(std::move(*file), script_image_key());
    if (!image) return std::unexpected(Error(Error::Io{image.error()}));
    return std::move(*image);
}

}  // namespace ostrel::util
