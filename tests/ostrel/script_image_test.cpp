/*
 * Checks the path from a script file on disk to its unpacked image: the file is read whole,
 * deciphered with RC4 and decompressed with bzip2. ImageMaker goes the opposite way, compressing
 * first and enciphering second, and ScriptImage gives each of its tests a maker, or skips the test
 * where RC4 cannot be had. Good images come first, then trace output, reuse of one unpacker, and
 * damaged, oversized or missing input. The last test covers the file reader by itself, with
 * devices, pipes and files whose size is misreported, and needs no cipher.
 */
#include "ostrel/script_image.h"

#include <bzlib.h>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/provider.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "module_values.h"
#include "ostrel/error.h"
#include "vorn2proto/log.h"
#include "vorn2proto/log_capture.h"

namespace ostrel::util {
namespace {

// Images are made here the way the script compiler makes them, with libbz2's
// compressor and OpenSSL's own RC4, so a mistake shared with the reader
// cannot pass unseen.
class ImageMaker {
  public:
    ImageMaker() {
        // RC4 sits in OpenSSL's legacy provider. Loading a provider by hand stops the automatic
        // loading of the default one, so that is loaded here as well.
        legacy_ = OSSL_PROVIDER_load(nullptr, "legacy");
        default_ = OSSL_PROVIDER_load(nullptr, "default");
        rc4_ = EVP_CIPHER_fetch(nullptr, "RC4", nullptr);
    }
    ~ImageMaker() {
        // The cipher was fetched from a provider, so it is freed before the providers are
        // unloaded.
        EVP_CIPHER_free(rc4_);
        if (legacy_) OSSL_PROVIDER_unload(legacy_);
        if (default_) OSSL_PROVIDER_unload(default_);
    }
    bool ready() const { return rc4_ != nullptr; }

    static std::vector<uint8_t> compress(const std::vector<uint8_t>& image, int block_size = 9) {
        // Room for the worst case that libbz2 documents, 1 percent plus 600 bytes over the input:
        // 20000 bytes get 20800.
        std::vector<char> out(image.size() + image.size() / 100 + 600);
        // Goes in as the capacity and comes back as the length used, to which the result is cut.
        auto len = static_cast<unsigned>(out.size());
        std::vector<char> in(image.begin(), image.end());
        EXPECT_EQ(BZ2_bzBuffToBuffCompress(out.data(), &len, in.data(), static_cast<unsigned>(in.size()),
                                           block_size, 0, 0),
                  BZ_OK);
        return {out.begin(), out.begin() + len};
    }

    std::vector<uint8_t> encipher(const std::vector<uint8_t>& data, std::string_view key) const {
        EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
        std::vector<uint8_t> out(data.size());
        int len = 0;
        // Set up in steps because RC4 takes keys of varying length: the cipher is chosen first,
        // then the key length, and the key last, since it is read by that length.
        EXPECT_EQ(EVP_EncryptInit_ex(ctx, rc4_, nullptr, nullptr, nullptr), 1);
        EXPECT_EQ(EVP_CIPHER_CTX_set_key_length(ctx, static_cast<int>(key.size())), 1);
        EXPECT_EQ(EVP_EncryptInit_ex(ctx, nullptr, nullptr,
                                     reinterpret_cast<const unsigned char*>(key.data()), nullptr),
                  1);
        // A stream cipher holds nothing back, so the output is as long as the input and no final
        // call follows.
        EXPECT_EQ(EVP_EncryptUpdate(ctx, out.data(), &len, data.data(), static_cast<int>(data.size())), 1);
        EVP_CIPHER_CTX_free(ctx);
        return out;
    }

    std::vector<uint8_t> make(const std::vector<uint8_t>& image,
                              const std::vector<uint8_t>& trailer = {}) const {
        auto packed = compress(image);
        // Added before enciphering, so the reader deciphers the trailer too and meets it right
        // behind the end of the bzip2 stream.
        packed.insert(packed.end(), trailer.begin(), trailer.end());
        return encipher(packed, script_image_key());
    }

  private:
    OSSL_PROVIDER* legacy_ = nullptr;
    OSSL_PROVIDER* default_ = nullptr;
    EVP_CIPHER* rc4_ = nullptr;
};

std::vector<uint8_t> sample_image(size_t size) {
    // The fixed seed gives equal images for equal sizes, so a test can build the same image twice.
    // One byte in three is random and the others are the low byte of their index, so byte 257 is
    // 1.
    std::mt19937 rng(7);
    std::vector<uint8_t> image(size);
    for (size_t i = 0; i < size; ++i)
        image[i] = i % 3 == 0 ? static_cast<uint8_t>(rng()) : static_cast<uint8_t>(i);
    return image;
}

class ScriptImage : public ::testing::Test {
  protected:
    void SetUp() override {
        // A skip in SetUp keeps the test body from running, so the tests can use the maker without
        // checking it.
        if (!maker.ready()) GTEST_SKIP() << "OpenSSL's legacy provider (RC4) is not installed";
    }
    ImageMaker maker;
};

TEST_F(ScriptImage, KeyIsTheBuildSetting) { EXPECT_EQ(script_image_key(), OSTREL_SCRIPT_IMAGE_KEY); }

TEST_F(ScriptImage, UnpacksAnImageAndIgnoresBytesAfterTheStream) {
    const auto image = sample_image(20000);  // several 8 KiB output chunks
    EXPECT_EQ(unpack_script_image(maker.make(image), script_image_key()).value(), image);
    EXPECT_EQ(unpack_script_image(maker.make(image, {1, 2, 3, 0x42, 0x5a, 0x68}), script_image_key()).value(),
              image);
}

// The cipher text and the plain text side by side would give away the RC4
// keystream, which is the same for every image: the trace shows neither,
// only their lengths; the image itself may show.
TEST_F(ScriptImage, TheTraceShowsTheImageButNeitherSideOfTheCipher) {
    const auto image = sample_image(300);
    const auto file = maker.make(image);
    vorn2proto::testing::LogCapture log;
    ASSERT_EQ(unpack_script_image(file, script_image_key()).value(), image);
    // Compressing the same bytes again gives the stream that lies inside file.
    const auto packed = ImageMaker::compress(image);
    const std::vector<std::string> expected = {
        fmt::format("Read {} bytes, encrypted", file.size()),
        fmt::format("ENCRYPTED: {} bytes", file.size()),
        fmt::format("DECRYPTED: {} bytes", packed.size()),
        "Read 300 bytes, decompressed",
        "DECOMPRESSED: " + vorn2proto::log::hex(image),
    };
    EXPECT_EQ(log.messages(), expected);
    for (const auto& m : log.messages()) {
        EXPECT_EQ(m.find(vorn2proto::log::hex(file)), std::string::npos) << m;
        EXPECT_EQ(m.find(vorn2proto::log::hex(packed)), std::string::npos) << m;
    }
}

// One unpacker keeps the decompressor's block buffer between images: images
// of smaller, larger and failing streams in turn each unpack as on their own.
TEST_F(ScriptImage, OneUnpackerReadsImagesOfEveryBlockSizeInTurn) {
    ScriptUnpacker unpacker;
    // bzip2 block sizes count in units of 100000 bytes, so this image takes two blocks at size 1
    // and one at sizes 3 and 9.
    const auto image = sample_image(150000);
    for (const int block_size : {1, 9, 3, 9, 1}) {
        SCOPED_TRACE(block_size);
        const auto file = maker.encipher(ImageMaker::compress(image, block_size), script_image_key());
        EXPECT_EQ(unpacker.unpack(file, script_image_key()).value(), image);
        // RC4 works byte by byte, so a shortened file deciphers to the same stream minus its end.
        const std::vector<uint8_t> cut(file.begin(), file.end() - 20);
        EXPECT_EQ(unpacker.unpack(cut, script_image_key()).error(), "decompression not finished but EOF reached");
        // Both failures come before the next round's good image, which shows that a stopped stream
        // does not spoil the unpacker for later ones.
        EXPECT_EQ(unpacker.unpack(file, script_image_key(), 1000).error(),
                  "bzip2: decompressed image larger than 1000 bytes");
    }
}

TEST_F(ScriptImage, FailuresCarryTheDecompressorsText) {
    const auto file = maker.make(sample_image(3000));
    auto damaged = maker.compress(sample_image(3000));
    // Changed in the middle of the compressed data, before enciphering, so the header stays good
    // and the error comes from the contents.
    damaged[damaged.size() / 2] ^= 0x55;
    const std::vector<uint8_t> truncated(file.begin(),
                                         file.begin() + static_cast<std::ptrdiff_t>(file.size() / 2));
    const std::vector<uint8_t> plain_bzip2 = maker.compress(sample_image(10));  // not enciphered

    const std::vector<std::pair<std::vector<uint8_t>, std::string>> cases{
        {{}, "decompression not finished but EOF reached"},
        {truncated, "decompression not finished but EOF reached"},
        {plain_bzip2, "bzip2: bz2 header missing"},
        {maker.encipher(damaged, script_image_key()), "bzip2: invalid data"},
    };
    for (const auto& [bytes, text] : cases) {
        const auto r = unpack_script_image(bytes, script_image_key());
        ASSERT_FALSE(r) << text;
        EXPECT_EQ(r.error(), text);
    }
    // A wrong key deciphers to noise; the failure is checked here, not its text.
    EXPECT_FALSE(unpack_script_image(file, "AnotherKeyOfTwentySixChar2"));
}

TEST_F(ScriptImage, RefusesAnImageThatUnpacksBeyondTheLimit) {
    const auto bomb = maker.make(std::vector<uint8_t>(MAX_SCRIPT_IMAGE + 1, 0));
    // Zeros pack so tightly that the file stays small; the limit is on the unpacked size, where
    // 16777217 bytes are refused and 16777216 accepted.
    ASSERT_LT(bomb.size(), 4096u);
    const auto r = unpack_script_image(bomb, script_image_key());
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), "bzip2: decompressed image larger than 16777216 bytes");
    EXPECT_EQ(unpack_script_image(maker.make(std::vector<uint8_t>(MAX_SCRIPT_IMAGE, 0)), script_image_key())
                  ->size(),
              MAX_SCRIPT_IMAGE);
}

TEST_F(ScriptImage, ReadsTheFileWholeAndReportsIoErrors) {
    const auto dir = std::filesystem::temp_directory_path() / ("ostrel-vrx-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto image = sample_image(500);
    const auto file = maker.make(image);
    // The stream is a temporary, closed at the end of the statement, so the data is written out
    // before read_script opens the file.
    std::ofstream(dir / "s.vrx", std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    std::ofstream(dir / "empty.vrx");
    EXPECT_EQ(read_script(dir / "s.vrx").value(), image);

    const ostrel::Error missing = read_script(dir / "nosuch.vrx").error();
    EXPECT_EQ(missing.message(), "io error");
    EXPECT_EQ(missing.causes(), std::vector<std::string>{"No such file or directory"});
    const ostrel::Error empty = read_script(dir / "empty.vrx").error();
    // The decompressor's text arrives as a cause, in the place where a failed open puts the
    // system's text.
    EXPECT_EQ(empty.causes(), std::vector<std::string>{"decompression not finished but EOF reached"});
    std::filesystem::remove_all(dir);
}

// Paths that name no regular file, or a file larger than the caller's bound,
// are refused before anything is read (a FIFO without a writer would block an
// open, /dev/zero would never end).
TEST(ReadWholeFile, ReadsRegularFilesUpToTheBoundAndRefusesEverythingElse) {
    const auto dir = std::filesystem::temp_directory_path() / ("ostrel-read-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "ten") << "0123456789";
    std::filesystem::create_symlink("/dev/zero", dir / "zero");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    std::filesystem::create_directory(dir / "dir");
    // Files whose size is not what they give: one under /proc tells 0 and
    // gives more, one under /sys tells a page and gives less, as a file
    // another process grows or truncates while it is read.
    std::filesystem::create_symlink("/proc/self/stat", dir / "grows");
    // A kernel may lack this file; the link then dangles and its case is skipped below.
    const bool sysfs = std::filesystem::exists("/sys/kernel/mm/transparent_hugepage/enabled");
    std::filesystem::create_symlink("/sys/kernel/mm/transparent_hugepage/enabled", dir / "shrinks");
    // Refusals name the path as the caller gave it, so for a link the link itself and not its
    // target.
    const auto name = [&](const char* n) { return (dir / n).string(); };
    const std::string larger = " is larger than 9 bytes, the most that its kind of file can use";
    struct Case {
        const char* file;
        uint64_t max;
        std::string refusal;  // empty: read
    };
    // The bound is inclusive: ten bytes pass with a bound of 10 and are refused with 9.
    const Case cases[] = {
        {"ten", 10, ""},
        {"ten", 9, name("ten") + larger},
        {"zero", 1 << 20, name("zero") + " is not a regular file"},
        {"fifo", 1 << 20, name("fifo") + " is not a regular file"},
        {"dir", 1 << 20, name("dir") + " is not a regular file"},
        {"grows", 1 << 20, name("grows") + " changed while it was read"},
        {"shrinks", 1 << 20, name("shrinks") + " changed while it was read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        if (std::string(c.file) == "shrinks" && !sysfs) continue;
        const auto bytes = read_whole_file(dir / c.file, c.max);
        if (c.refusal.empty()) {
            ASSERT_TRUE(bytes);
            EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "0123456789");
        } else {
            ASSERT_FALSE(bytes);
            // Zero tells a refusal by rule, explained in its text, from a system error, where code
            // holds the errno, as for the missing file below.
            EXPECT_EQ(bytes.error().code, 0);
            EXPECT_EQ(bytes.error().refusal, c.refusal);
        }
    }
    EXPECT_EQ(read_whole_file(dir / "missing", 10).error().code, ENOENT);
    const ostrel::Error script = read_script(dir / "zero").error();
    EXPECT_EQ(script.message(), "io error");
    EXPECT_EQ(script.causes(), std::vector<std::string>{name("zero") + " is not a regular file"});
    // Deletes the links themselves without following them to their targets.
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace ostrel::util
