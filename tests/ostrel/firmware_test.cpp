/*
 * Checks two separate paths: a node's comma-separated answer turned into named JSON values, and
 * firmware files turned into the image sent to a node. On the second path, Intel HEX text becomes
 * a map from address to byte, and the map becomes a body behind an 8-byte header. The file readers
 * run those same steps from disk, with bzip2 decompression first for tgx files. Several tests
 * build their input with objcopy, srec_cat, sed and bzip2, so these must be on the PATH. Files
 * live in a temporary directory that goes away when the test's TempDir is destroyed.
 */
#include "ostrel/firmware.h"

#include <gtest/gtest.h>
#include <fmt/format.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "vorn2proto/vorn2.h"

namespace {

namespace fs = std::filesystem;
using ostrel::firmware::ByteMap;
using vorn2proto::vorn2::DataType;

// Origin, high byte and code stay fixed, so a test that builds its answer here varies the data
// alone.
ostrel::vorn::VmStatResponse answer_with(DataType data) {
    return ostrel::vorn::VmStatResponse{.origin = {1, 2, 3}, .hibyte = 0, .code = 6, .data = std::move(data)};
}

ostrel::vorn::VmStatResponse answer_with_text(std::string_view text) {
    return answer_with(DataType::str(text));
}

TEST(FirmwareInfo, FieldsBecomeTheFiveNamedValuesInKeyOrder) {
    // Counting fields from 0, the values come from 0 (core), 1 (revision), 4 (CPU id), 5 (platform
    // id) and 7 (device platform). Fields 2, 3 and 6, here c, d and e, must not show up in the
    // result.
    const auto info = ostrel::firmware::firmware_info_from_answer(answer_with_text("a,b,c,d,4,23,e,f"));
    // googletest evaluates the streamed operands only when the assertion fails, so error() is not
    // called on a result that holds a value.
    ASSERT_TRUE(info) << info.error().message();
    EXPECT_EQ(
        info->dump(),
        R"({"device.platform":"f","firmware.core":"a","firmware.cpu":"ARM7","firmware.platform":"Simulated",)"
        R"("firmware.rev":"b"})");
}

TEST(FirmwareInfo, IdFieldsFallBackAsTheIdRuleSays) {
    struct Case {
        std::string cpu;
        std::string platform;
        std::string cpu_name;
        std::string platform_name;
    };
    // The two ids fall back differently. A CPU text that is no number from 0 to 255, such as 256,
    // -1 or an empty field, gives UNKNOWN, while 11, a number without a name, stays 11. A platform
    // without a name keeps its own text in both situations, as 99 and x show. A plus sign and
    // leading zeros are accepted, so +10 and 010 both mean 10, but a leading space makes the text
    // no number.
    const std::vector<Case> cases = {
        {"+10", "0", "ARM Cortex M3", "PX171/Tidalcore"},
        {"010", "23", "ARM Cortex M3", "Simulated"},
        {"256", "99", "UNKNOWN", "99"},
        {"-1", "x", "UNKNOWN", "x"},
        {" 4", "+", "UNKNOWN", "+"},
        {"", "", "UNKNOWN", ""},
        {"11", "40", "11", "40"},
        {"8", " 1", "UNKNOWN", " 1"},
    };
    for (const auto& c : cases) {
        const auto text = "core,rev,x,y," + c.cpu + "," + c.platform + ",z,dev";
        const auto info = ostrel::firmware::firmware_info_from_answer(answer_with_text(text));
        ASSERT_TRUE(info) << text;
        EXPECT_EQ((*info)["firmware.cpu"], c.cpu_name) << text;
        EXPECT_EQ((*info)["firmware.platform"], c.platform_name) << text;
    }
}

TEST(FirmwareInfo, FieldsAreNeitherTrimmedNorLimitedToEight) {
    // Ten fields: the eighth is still the device platform, and the extra 9 and 10 are ignored.
    // Spaces around a value are part of it.
    const auto info =
        ostrel::firmware::firmware_info_from_answer(answer_with_text(" core , rev,,,4,23,,dev ,9,10"));
    ASSERT_TRUE(info);
    EXPECT_EQ((*info)["firmware.core"], " core ");
    EXPECT_EQ((*info)["firmware.rev"], " rev");
    EXPECT_EQ((*info)["device.platform"], "dev ");
}

TEST(FirmwareInfo, FewerThanEightFieldsOrATextlessAnswerIsAnError) {
    // The first text has seven fields, one short of the minimum. The last two entries hold no text
    // at all, so they fail whatever their value.
    const std::vector<DataType> bad = {DataType::str("a,b,c,d,4,23,e"), DataType::str(""),
                                       DataType::str("abc"), DataType::Int{6}, DataType::None{}};
    for (const auto& data : bad)
        EXPECT_FALSE(ostrel::firmware::firmware_info_from_answer(answer_with(data))) << data.debug();
}

// A node's texts reach the terminal: C1 controls (CSI among them) and the
// line and paragraph separators show escaped, as in every other output;
// the rest of each field stays as the node gave it.
TEST(FirmwareInfo, ControlsAndLineSeparatorsInTheFieldsAreEscaped) {
    const auto info = ostrel::firmware::firmware_info_from_answer(
        answer_with_text("co\xC2\x9B"
                         "2J re,r\xE2\x80\xA8v,,,4,\xC2\x85,,dev\xE2\x80\xA9 \x1B"));
    ASSERT_TRUE(info) << info.error().message();
    EXPECT_EQ(info->dump(),
              R"({"device.platform":"dev\\u{2029} \u001b","firmware.core":"co\\u{9b}2J re",)"
              R"("firmware.cpu":"ARM7","firmware.platform":"\\u{85}","firmware.rev":"r\\u{2028}v"})");
}

TEST(FirmwareInfo, InvalidUtf8IsReplacedInsideItsField) {
    // Splitting must come out right around bad bytes: 0xFF ends the first field, and the last
    // field is a three-byte sequence cut after two bytes. Each of them becomes a single U+FFFD,
    // and the ids 4 and 2 between them are still read.
    const std::vector<uint8_t> text = {'a', 0xFF, ',', 'b', ',', ',',  ',',
                                       '4', ',',  '2', ',', ',', 0xE2, 0x82};
    const auto info = ostrel::firmware::firmware_info_from_answer(answer_with(DataType::Str{text}));
    ASSERT_TRUE(info);
    EXPECT_EQ((*info)["firmware.core"], "a\xEF\xBF\xBD");
    EXPECT_EQ((*info)["device.platform"], "\xEF\xBF\xBD");
    EXPECT_EQ((*info)["firmware.platform"], "FLEXIS EVB");
}

}  // namespace

namespace {

// ---- Intel HEX byte map ----

std::string map_error(std::string_view text) {
    const auto map = ostrel::firmware::ihex_to_bytemap(text);
    EXPECT_FALSE(map) << text;
    // ASSERT macros need a function that returns void, so this helper records the failure with
    // EXPECT and leaves early with an empty string before it would touch error().
    if (map) return {};
    EXPECT_TRUE(map.error().causes().empty());
    return map.error().message();
}

TEST(IntelHex, EachBadRecordGivesItsOwnMessage) {
    struct Case {
        std::string text;
        std::string message;
    };
    // The order of the checks shows in these cases. ":0000000" has an odd number of digits, yet
    // "too short" is reported first. The longest record has 255 data bytes and 5 others, 520
    // digits, so 522 is too long. In the checksum message the first value is the computed one and
    // the second is what the record carries: 00 00 00 01 sums to 1, which gives FF, against FE in
    // the text. The records meant to fail on length or type have correct checksums, so they get
    // past that check.
    const std::vector<Case> cases = {
        {"00000001FF", "missing start code ':'"},
        {":00000001FF ", "invalid characters encountered in record"},
        {":0000000", "too short"},
        {":" + std::string(522, '0'), "too long"},
        {":00000001FFF", "record does not contain a whole number of bytes"},
        {":00000001FE", "invalid checksum 'FF', expecting 'FE'"},
        {":01000000FF", "payload length does not match record header"},
        {":00000006FA", "unsupported IHEX record type '06'"},
        {":00000002FE", "payload length invalid for record type"},
        {":0100000100FE", "payload length invalid for record type"},
        {":\r", "invalid characters encountered in record"},
        // A good record first: the partial map is dropped with the error.
        {":0100000055AA\n:0100000055AB\n", "invalid checksum 'AA', expecting 'AB'"},
    };
    for (const auto& c : cases) EXPECT_EQ(map_error(c.text), c.message) << c.text;
}

TEST(IntelHex, RecordsPlaceTheirBytesAsTheAddressRecordsSay) {
    struct Case {
        std::string name;
        std::string text;
        ByteMap expected;
    };
    // Address records set a base for the data records after them: linear 0001 is shifted left by
    // 16 bits and segment 1000 is multiplied by 16, so both give 0x10000. In the segment case that
    // starts at offset FFFF, the second byte lands at 0x20000 and does not wrap back to 0x10000. A
    // carriage return is dropped only as part of a line ending; alone at the end of a record it is
    // an invalid character.
    const std::vector<Case> cases = {
        {"empty text", "", {}},
        {"empty lines only", "\n\n\r\n", {}},
        {"count 00 stores nothing", ":00001000F0\n", {}},
        {"no end-of-file record", ":0100000055AA\n:01000100AA54", {{0, 0x55}, {1, 0xAA}}},
        {"later record wins", ":020000001122CB\n:0100010055A9\n:00000001FF\n", {{0, 0x11}, {1, 0x55}}},
        {"lines after end of file are not read", ":0100000055AA\n:00000001FF\nnot a record\n", {{0, 0x55}}},
        {"extended linear 0001", ":020000040001F9\n:0100000055AA\n", {{0x10000, 0x55}}},
        {"extended segment 1000", ":020000021000EC\n:0100000055AA\n", {{0x10000, 0x55}}},
        {"start records have no effect",
         ":0400000300001234B3\n:0400000500001234B1\n:0100000055AA\n",
         {{0, 0x55}}},
        {"segment mode runs past offset FFFF without wrapping",
         ":020000021000EC\n:02FFFF001122CD\n",
         {{0x1FFFF, 0x11}, {0x20000, 0x22}}},
        {"lower-case digits", ":0100000055aa\n", {{0, 0x55}}},
        {"CRLF reads like LF", ":020000040001F9\r\n:0100000055AA\r\n:00000001FF\r\n", {{0x10000, 0x55}}},
    };
    for (const auto& c : cases) {
        const auto map = ostrel::firmware::ihex_to_bytemap(c.text);
        ASSERT_TRUE(map) << c.name << ": " << map.error().message();
        EXPECT_EQ(*map, c.expected) << c.name;
    }
}

// ---- firmware files, against the files real producers write ----

class TempDir {
  public:
    TempDir() {
        // mkdtemp overwrites the six X characters in place, so it needs a writable string. The
        // unique name keeps test processes that run at the same time apart.
        std::string tmpl = (fs::temp_directory_path() / "ostrel-firmware-XXXXXX").string();
        path_ = ::mkdtemp(tmpl.data());
    }
    // remove_all deletes a symbolic link itself and does not follow it, so links to a device such
    // as /dev/zero can stand in the directory.
    ~TempDir() { fs::remove_all(path_); }
    fs::path operator/(std::string_view name) const { return path_ / name; }

  private:
    fs::path path_;
};

void write_file(const fs::path& path, std::string_view bytes) {
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before a command or reader opens it.
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<uint8_t> random_bytes(std::size_t n, unsigned seed) {
    // The standard fixes the output of mt19937 for a given seed, so a failing test sees the same
    // bytes on the next run.
    std::mt19937 gen(seed);
    std::vector<uint8_t> bytes(n);
    for (auto& b : bytes) b = static_cast<uint8_t>(gen());
    return bytes;
}

// A failed ASSERT returns from this function only; the calling test records the failure and goes
// on with its next line. For a pipeline, the shell reports the status of its last command.
void run(const std::string& command) { ASSERT_EQ(std::system(command.c_str()), 0) << command; }

ByteMap map_of(const std::vector<uint8_t>& bytes, uint64_t at) {
    ByteMap map;
    for (std::size_t i = 0; i < bytes.size(); ++i) map[at + i] = bytes[i];
    return map;
}

TEST(IntelHex, ReadsWhatObjcopyAndSrecCatWrite) {
    TempDir dir;
    // 70000 bytes do not fit in the 65536 that a record's 16-bit offset can reach, so the tools
    // have to write extended address records in each case.
    const auto bytes = random_bytes(70000, 1);
    write_file(dir / "fw.bin", std::string(bytes.begin(), bytes.end()));
    const auto bin = (dir / "fw.bin").string();
    const auto hex = (dir / "fw.hex").string();
    struct Case {
        std::string command;
        uint64_t at;
    };
    const std::vector<Case> cases = {
        {"objcopy -I binary -O ihex " + bin + " " + hex, 0},
        {"srec_cat " + bin + " -binary -offset 0x0C00 -o " + hex + " -intel", 0x0C00},
        // Extended segment address records.
        {"srec_cat " + bin + " -binary -offset 0x8000 -o " + hex + " -intel -address-length=3", 0x8000},
    };
    for (const auto& c : cases) {
        run(c.command);
        // The commands all write to the same fw.hex, so it must be read again after each run.
        const auto map = ostrel::firmware::ihex_to_bytemap(read_text(dir / "fw.hex"));
        ASSERT_TRUE(map) << c.command << ": " << map.error().message();
        const auto expected = map_of(bytes, c.at);
        EXPECT_EQ(map->size(), expected.size()) << c.command;
        // Compared inside EXPECT_TRUE so that a mismatch does not print two maps of 70000 entries.
        EXPECT_TRUE(*map == expected) << c.command;
    }
}

std::vector<uint8_t> image_of(const ByteMap& map) { return ostrel::firmware::ota_image(map); }

// Both numbers go low byte first: a length of 1281, which is 0x0501, is written as 01 05.
std::vector<uint8_t> header(uint16_t length, uint16_t crc) {
    return {'V', 'O', 'R', 'N', uint8_t(length), uint8_t(length >> 8), uint8_t(crc), uint8_t(crc >> 8)};
}

TEST(FirmwareImage, WindowsLengthAndCrcFollowTheMappedBytes) {
    EXPECT_EQ(image_of({}), header(0, 0));
    // These addresses lie just outside the three windows that are sent: 0x0000 to 0x01FF, 0x0C00
    // to 0x0EFF and 0x10000 to 0x1F4FF. Mapped bytes there are left out, so the image is the same
    // as for an empty map.
    EXPECT_EQ(image_of({{0x0200, 1}, {0x0BFF, 2}, {0x0F00, 3}, {0xFFFF, 4}, {0x1F500, 5}}), header(0, 0));
    // The CRC of the single byte 0x12 is 0x0D80, stored as 80 0D.
    EXPECT_EQ(image_of({{0, 0x12}}), (std::vector<uint8_t>{'V', 'O', 'R', 'N', 1, 0, 0x80, 0x0D, 0x12}));
    // 0xFF bytes are sent only when a byte that differs follows them.
    EXPECT_EQ(image_of({{0, 0x12}, {1, 0xFF}, {0x1F4FF, 0xFF}}), image_of({{0, 0x12}}));

    // The first two windows take 512 + 768 = 1280 bytes. None of them is mapped here, but they
    // come before 0x10000 in the body and so are filled with 0xFF.
    const auto far = image_of({{0x10000, 0x34}});
    // Must stop the test on a wrong size, since the iterators below reach 8 bytes into the image.
    ASSERT_EQ(far.size(), 8u + 1281);
    std::vector<uint8_t> body(1280, 0xFF);
    body.push_back(0x34);
    EXPECT_EQ(std::vector<uint8_t>(far.begin(), far.begin() + 8),
              header(1281, vorn2proto::vorn2::crc16_arc(body)));
    EXPECT_EQ(std::vector<uint8_t>(far.begin() + 8, far.end()), body);
}

TEST(FirmwareImage, FullWindowsOfAHexFileMakeTheLargestImage) {
    TempDir dir;
    // 0x20000 bytes cover all three windows, so the body has 512 + 768 + 62720 = 64000 bytes
    // before trailing 0xFF bytes are dropped. With the header that is at most 64008, and the
    // length still fits in 16 bits.
    const auto bin = random_bytes(0x20000, 2);
    write_file(dir / "fw.bin", std::string(bin.begin(), bin.end()));
    run("objcopy -I binary -O ihex " + (dir / "fw.bin").string() + " " + (dir / "fw.hex").string());
    const auto image = ostrel::firmware::read_atmel_hex_file(dir / "fw.hex");
    ASSERT_TRUE(image) << image.error().message();
    std::vector<uint8_t> body(bin.begin(), bin.begin() + 0x200);
    body.insert(body.end(), bin.begin() + 0x0C00, bin.begin() + 0x0F00);
    body.insert(body.end(), bin.begin() + 0x10000, bin.begin() + 0x1F500);
    while (body.back() == 0xFF) body.pop_back();
    auto expected = header(static_cast<uint16_t>(body.size()), vorn2proto::vorn2::crc16_arc(body));
    expected.insert(expected.end(), body.begin(), body.end());
    EXPECT_EQ(*image, expected);
    EXPECT_LE(image->size(), 64008u);
}

TEST(FirmwareFiles, TgxReadsTheFirstBzip2StreamOfItsHexText) {
    TempDir dir;
    const auto bin = random_bytes(5000, 3);
    write_file(dir / "fw.bin", std::string(bin.begin(), bin.end()));
    const auto d = [&](std::string_view name) { return (dir / name).string(); };
    run("srec_cat " + d("fw.bin") + " -binary -offset 0x10000 -o " + d("fw.hex") + " -intel");
    run("bzip2 -k -c " + d("fw.hex") + " > " + d("fw.tgx"));
    // Carriage returns before the line feeds change nothing.
    run("sed 's/$/\\r/' " + d("fw.hex") + " | bzip2 -c > " + d("crlf.tgx"));
    // A second stream after the first is never read.
    write_file(dir / "other.hex", ":0100000055AA\n");
    // The small file goes first and the large one second. Had reading gone on into the second
    // stream, the image would hold more than the one byte 0x55 expected below.
    run("bzip2 -c " + d("other.hex") + " > " + d("two.tgx") + " && cat " + d("fw.tgx") + " >> " +
        d("two.tgx"));
    const auto hex = ostrel::firmware::read_atmel_hex_file(dir / "fw.hex");
    ASSERT_TRUE(hex) << hex.error().message();
    // The data was placed at 0x10000, so the 1280 bytes of the two lower windows precede it as
    // 0xFF filler.
    std::vector<uint8_t> body(1280, 0xFF);
    body.insert(body.end(), bin.begin(), bin.end());
    while (body.back() == 0xFF) body.pop_back();
    EXPECT_EQ(std::vector<uint8_t>(hex->begin() + 8, hex->end()), body);
    for (const auto* name : {"fw.tgx", "crlf.tgx"}) {
        const auto tgx = ostrel::firmware::read_tgx_file(dir / name);
        ASSERT_TRUE(tgx) << name << ": " << tgx.error().message();
        EXPECT_EQ(*tgx, *hex) << name;
    }
    const auto two = ostrel::firmware::read_tgx_file(dir / "two.tgx");
    ASSERT_TRUE(two) << two.error().message();
    EXPECT_EQ(*two, image_of({{0, 0x55}}));
}

std::string file_error(const fs::path& path, bool tgx) {
    const auto image =
        tgx ? ostrel::firmware::read_tgx_file(path) : ostrel::firmware::read_atmel_hex_file(path);
    EXPECT_FALSE(image) << path;
    return image ? std::string() : image.error().message();
}

TEST(FirmwareFiles, BadFilesEndWithTheLowerLevelMessage) {
    TempDir dir;
    const auto d = [&](std::string_view name) { return (dir / name).string(); };
    write_file(dir / "good.hex", ":0100000055AA\n:00000001FF\n");
    run("bzip2 -c " + d("good.hex") + " > " + d("good.tgx"));
    const std::string good_tgx = read_text(dir / "good.tgx");
    // Cutting the last 6 bytes removes part of the bzip2 trailer, so the input runs out before the
    // decoder sees the end of the stream.
    write_file(dir / "truncated.tgx", good_tgx.substr(0, good_tgx.size() - 6));
    std::string corrupt = good_tgx;
    // XOR with a nonzero value is sure to change the byte. The length stays the same, so the
    // failure comes from the content and not from an early end.
    corrupt[good_tgx.size() / 2] ^= 0x55;
    write_file(dir / "corrupt.tgx", corrupt);
    write_file(dir / "plain.tgx", ":0100000055AA\n");
    write_file(dir / "empty.tgx", "");
    write_file(dir / "latin1.hex", ":0100000055AA\n\xE9\n");
    write_file(dir / "badrecord.hex", ":0100000055AA\n:0100000055AB\n");
    write_file(dir / "latin1.txt", ":0100000055AA\n\xE9\n");
    write_file(dir / "cut.txt", ":0100000055AA\n\xE2\x82");
    run("bzip2 -c " + d("latin1.txt") + " > " + d("latin1.tgx"));
    run("bzip2 -c " + d("cut.txt") + " > " + d("cut.tgx"));
    run("bzip2 -c " + d("badrecord.hex") + " > " + d("badrecord.tgx"));

    EXPECT_EQ(file_error(dir / "missing.tgx", true), "No such file or directory (os error 2)");
    EXPECT_EQ(file_error(dir / "missing.hex", false), "No such file or directory (os error 2)");
    EXPECT_EQ(file_error(dir / "plain.tgx", true), "bzip2: bz2 header missing");
    EXPECT_EQ(file_error(dir / "empty.tgx", true), "decompression not finished but EOF reached");
    EXPECT_EQ(file_error(dir / "truncated.tgx", true), "decompression not finished but EOF reached");
    EXPECT_EQ(file_error(dir / "corrupt.tgx", true), "bzip2: invalid data");
    // The good record takes 13 characters and its line feed one more, so the bad byte is at index
    // 14. E9 followed by a line feed is invalid, while E2 82 at the very end of the text is only
    // incomplete, hence the two messages. The same Latin-1 bytes in a plain hex file give a third
    // message, without an index.
    EXPECT_EQ(file_error(dir / "latin1.tgx", true), "invalid utf-8 sequence of 1 bytes from index 14");
    EXPECT_EQ(file_error(dir / "cut.tgx", true), "incomplete utf-8 byte sequence from index 14");
    EXPECT_EQ(file_error(dir / "badrecord.tgx", true), "invalid checksum 'AA', expecting 'AB'");
    EXPECT_EQ(file_error(dir / "latin1.hex", false), "stream did not contain valid UTF-8");
    EXPECT_EQ(file_error(dir / "badrecord.hex", false), "invalid checksum 'AA', expecting 'AB'");
}

TEST(FirmwareFiles, TgxTextLargerThanTheCapIsRefused) {
    TempDir dir;
    const auto d = [&](std::string_view name) { return (dir / name).string(); };
    // Only line feeds, which read as empty lines: the text is valid HEX that maps nothing, and it
    // compresses to a tiny file, so the bound on the file size plays no part. One byte over the
    // cap is refused, and exactly the cap is accepted and gives an empty image.
    run("head -c " + std::to_string(ostrel::firmware::MAX_TGX_TEXT + 1) +
        " /dev/zero | tr '\\0' '\\n' | bzip2 -c > " + d("big.tgx"));
    EXPECT_EQ(file_error(dir / "big.tgx", true), "bzip2: decompressed text larger than 16777216 bytes");
    run("head -c " + std::to_string(ostrel::firmware::MAX_TGX_TEXT) +
        " /dev/zero | tr '\\0' '\\n' | bzip2 -c > " + d("full.tgx"));
    const auto full = ostrel::firmware::read_tgx_file(dir / "full.tgx");
    ASSERT_TRUE(full) << full.error().message();
    EXPECT_EQ(*full, header(0, 0));
}

// Each kind of file has its bound: the 16 MiB of HEX text, the compressed
// form of that text, and the 32-bit length a GBL travels with. Files past it
// (sparse here, so nothing large is written) and paths that name no regular
// file are refused unread, the message naming the path.
TEST(FirmwareFiles, DevicesFifosAndFilesPastTheirKindsBoundAreRefusedUnread) {
    TempDir dir;
    // Creates the file empty and then extends it to the wanted size, returning its path for the
    // case list.
    const auto sized = [&](const std::string& name, uint64_t size) {
        write_file(dir / name, "");
        fs::resize_file(dir / name, size);
        return (dir / name).string();
    };
    const std::string larger = " bytes, the most that its kind of file can use";
    struct Case {
        std::string path;
        std::string message;
    };
    std::vector<Case> cases = {
        {sized("big.hex", ostrel::firmware::MAX_HEX_TEXT + 1), " is larger than 16777216" + larger},
        {sized("big.tgx", ostrel::firmware::MAX_TGX_FILE + 1), " is larger than 16945588" + larger},
        {sized("big.gbl", ostrel::firmware::MAX_GBL_FILE + 1), " is larger than 4294967295" + larger},
    };
    for (const char* ext : {"hex", "tgx", "gbl"}) {
        const auto zero = dir / fmt::format("zero.{}", ext);
        // A read of /dev/zero never reaches an end. The link has a valid extension, so the refusal
        // has to come from what the path leads to.
        fs::create_symlink("/dev/zero", zero);
        cases.push_back({zero.string(), " is not a regular file"});
        const auto fifo = dir / fmt::format("fifo.{}", ext);
        // Opening a FIFO for reading normally blocks until a writer appears, and none does here,
        // so the type must be checked without such an open or the test would hang.
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        cases.push_back({fifo.string(), " is not a regular file"});
    }
    for (const auto& c : cases) {
        const auto image = ostrel::firmware::read_firmware_image(c.path);
        ASSERT_FALSE(image) << c.path;
        EXPECT_EQ(image.error().message(), c.path + c.message);
    }
    // read_hex_text is called directly as well, since it must refuse such a path with the same
    // message.
    const auto text = ostrel::firmware::read_hex_text(dir / "zero.hex");
    ASSERT_FALSE(text);
    EXPECT_EQ(text.error().message(), (dir / "zero.hex").string() + " is not a regular file");
}

}  // namespace

namespace {

TEST(FirmwareFiles, TheExtensionOfTheLastComponentNamesTheKind) {
    using ostrel::firmware::FileKind;
    // Letter case is ignored and so is a trailing slash. A leading dot starts a hidden name and
    // not an extension, so ".hex" has no kind, and a dot in a directory name does not count. In
    // "fw.hex/.." the last component is "..", which has no extension. The byte E9 makes the last
    // name invalid UTF-8, and the result is no kind, not an error.
    const std::vector<std::pair<std::string, std::optional<FileKind>>> cases = {
        {"fw.tgx", FileKind::Tgx},   {"dir/fw.Tgx", FileKind::Tgx},
        {"fw.HEX", FileKind::Hex},   {"a.b/fw.gbl", FileKind::Gbl},
        {"fw.hex/", FileKind::Hex},  {"fw.hex.bak", std::nullopt},
        {"hex", std::nullopt},       {"dir.hex/fw", std::nullopt},
        {".hex", std::nullopt},      {"dir/.hex", std::nullopt},
        {"fw.hex/..", std::nullopt}, {"..", std::nullopt},
        {"fw.", std::nullopt},       {"", std::nullopt},
        {"fw.h\xE9x", std::nullopt},
    };
    for (const auto& [path, kind] : cases)
        EXPECT_EQ(ostrel::firmware::firmware_file_kind(path), kind) << path;
}

}  // namespace
