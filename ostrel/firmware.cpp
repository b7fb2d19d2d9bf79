/*
 * Reads firmware files, turns them into the image a node accepts, uploads that image and reports
 * the firmware information a node answers with. Compressed and plain Intel HEX texts take one
 * path: the text is checked as UTF-8, parsed into a sparse byte map, and packed into a fixed
 * window layout behind a header with length and CRC; a GBL file is sent as it is. An upload checks
 * the size, erases, writes chunks and reboots in that order, then queries the node until it
 * answers or the tries run out. Failures travel as Result values, and the first one ends the
 * operation, except for failed queries during the wait after the reboot.
 */
#include "ostrel/firmware.h"

#include <bzlib.h>
#include <fcntl.h>
#include <fmt/ranges.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ostrel/output.h"
#include "ostrel/redact.h"
#include "ostrel/script_image.h"
#include "ostrel/util.h"
#include "vorn2proto/cpus.h"
#include "vorn2proto/log.h"
#include "vorn2proto/platforms.h"
#include "vorn2proto/serial.h"
#include "vorn2proto/vorn2.h"

namespace ostrel::firmware {
namespace {

constexpr std::string_view TARGET = "ostrel::firmware";

// Fields of the firmware text that the information shows.
constexpr std::size_t FIELD_CORE = 0;
constexpr std::size_t FIELD_REV = 1;
constexpr std::size_t FIELD_CPU = 4;
constexpr std::size_t FIELD_PLATFORM = 5;
constexpr std::size_t FIELD_DEVICE_PLATFORM = 7;
constexpr std::size_t MIN_FIELDS = 8;

// What an unreadable id field counts as: the CPU table's "UNKNOWN", and an id
// past the platform table so that the field's own text shows.
constexpr uint8_t UNREADABLE_CPU = 8;
constexpr uint8_t UNREADABLE_PLATFORM = 40;

// The views point into `text`, which must outlive them. Empty fields are kept, so "a,,b" gives
// three fields, a trailing comma adds an empty one, and an empty text gives one empty field rather
// than none.
std::vector<std::string_view> split_fields(std::string_view text) {
    std::vector<std::string_view> fields;
    for (std::size_t start = 0;;) {
        const auto comma = text.find(',', start);
        fields.push_back(text.substr(start, comma == std::string_view::npos ? comma : comma - start));
        if (comma == std::string_view::npos) return fields;
        start = comma + 1;
    }
}

// The table's name for the id in the field; the field itself when the table
// has no such id.
template <class Table>
std::string name_of_id(const Table& table, std::string_view field, uint8_t unreadable) {
    // A field that does not parse as one byte, such as "300", is looked up under the fallback id
    // instead of failing the whole answer.
    const uint8_t id = util::parse_unsigned<uint8_t>(field).value_or(unreadable);
    if (auto name = table.get(id)) return std::string(*name);
    return std::string(field);
}

std::string start_record_args(std::string_view name, const cli::ArgMatches& args) {
    const std::array<std::string_view, 3> path = {"node", "firmware", name};
    return cli::redacted_debug_form(args, path);
}

Result<> info_command(std::string_view target, const cli::ArgMatches& args) {
    LOG_DEBUG(TARGET, "Getting firmware info about target: {}, {}", vorn2proto::log::debug_quoted(target),
              start_record_args("info", args));
    auto vorn = TRY(vorn::get_vorn(args));
    auto info = TRY(get_firmware_info(vorn, target));
    return output::print_json(info);
}

// ---- Intel HEX ----

enum RecordType : uint8_t {
    // These values index FIXED_PAYLOAD and RECORD_NAMES, so they must stay consecutive from 0 and
    // in the same order as both tables.
    DATA = 0,
    END_OF_FILE = 1,
    EXTENDED_SEGMENT_ADDRESS = 2,
    START_SEGMENT_ADDRESS = 3,
    EXTENDED_LINEAR_ADDRESS = 4,
    START_LINEAR_ADDRESS = 5,
};

// Data bytes that each record type other than data must carry.
constexpr std::array<std::size_t, 6> FIXED_PAYLOAD = {0, 0, 2, 4, 2, 4};
constexpr std::array<std::string_view, 6> RECORD_NAMES = {"Data",
                                                          "EndOfFile",
                                                          "ExtendedSegmentAddress",
                                                          "StartSegmentAddress",
                                                          "ExtendedLinearAddress",
                                                          "StartLinearAddress"};

// Count, two offset bytes, type and checksum around the data.
constexpr std::size_t RECORD_FRAME_BYTES = 5;
// Two digits for each of the 5 frame bytes and at most 255 data bytes: 2 * (5 + 255) = 520.
constexpr std::size_t MAX_RECORD_DIGITS = 520;

// The most bytes a record can hold: count, offset, type, 255 data bytes and checksum.
constexpr std::size_t MAX_RECORD_BYTES = MAX_RECORD_DIGITS / 2;

// One decoded line, kept whole: byte 0 is the count, 1 and 2 the offset, 3 the type, then the data
// from byte 4 and the checksum after it. The fixed array spares an allocation for each line of a
// large file.
struct Record {
    uint8_t type = DATA;
    uint16_t offset = 0;
    std::array<uint8_t, MAX_RECORD_BYTES> bytes{};
    std::size_t count = 0;  // data bytes

    // A view into this record, valid only as long as the record lives; it leaves out the checksum
    // byte.
    std::span<const uint8_t> data() const { return std::span(bytes).subspan(4, count); }
    // The 16-bit value that an address record carries, high byte first.
    uint64_t value() const { return uint64_t(bytes[4]) << 8 | bytes[5]; }

    std::string debug() const {
        if (type == DATA)
            return fmt::format("Data {{ offset: {}, value: [{}] }}", offset, fmt::join(data(), ", "));
        // Indexing the names needs a type of at most 5, which read_record ensures before it
        // returns a record.
        if (count == 0) return std::string(RECORD_NAMES[type]);
        return fmt::format("{} {{ value: [{}] }}", RECORD_NAMES[type], fmt::join(data(), ", "));
    }
};

// Gives -1 for a character that is no hex digit, so callers must rule that out before combining
// digits into a byte.
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// One record from a non-empty line; the checks run in a fixed order and the
// first that fails names the error.
std::expected<Record, std::string> read_record(std::string_view line) {
    // front() needs a non-empty line; ihex_to_bytemap skips blank ones before calling.
    if (line.front() != ':') return std::unexpected("missing start code ':'");
    const std::string_view digits = line.substr(1);
    // Runs ahead of the length checks, so a stray space at the end of a line is reported as an
    // invalid character whatever the line's length. It also lets the loop below use hex_digit
    // without testing for -1.
    if (!std::ranges::all_of(digits, [](char c) { return hex_digit(c) >= 0; }))
        return std::unexpected("invalid characters encountered in record");
    if (digits.size() < 2 * RECORD_FRAME_BYTES) return std::unexpected("too short");
    // Keeps the loop below inside the 260-byte array.
    if (digits.size() > MAX_RECORD_DIGITS) return std::unexpected("too long");
    if (digits.size() % 2 != 0) return std::unexpected("record does not contain a whole number of bytes");
    Record record;
    const std::size_t size = digits.size() / 2;
    uint8_t sum = 0;
    for (std::size_t i = 0; i < size; ++i) {
        record.bytes[i] = static_cast<uint8_t>(hex_digit(digits[2 * i]) << 4 | hex_digit(digits[2 * i + 1]));
        // The last byte is the checksum itself and stays out of the sum.
        if (i + 1 < size) sum = static_cast<uint8_t>(sum + record.bytes[i]);
    }
    const uint8_t written = record.bytes[size - 1];
    // The checksum is the two's complement of the sum's low byte. For ":0100000041BE" the bytes 01
    // 00 00 00 41 add up to 0x42, and 0x100 - 0x42 = 0xBE, the byte written at the end.
    const auto computed = static_cast<uint8_t>(-sum);
    if (computed != written)
        return std::unexpected(
            fmt::format("invalid checksum '{:02X}', expecting '{:02X}'", computed, written));
    // Derived from the line's real length and then compared with the count byte, so data() covers
    // only bytes that were read. With 6 bytes on the line the count is 1.
    record.count = size - RECORD_FRAME_BYTES;
    if (record.bytes[0] != record.count) return std::unexpected("payload length does not match record header");
    record.type = record.bytes[3];
    // Must come before the payload check, which uses the type as an array index.
    if (record.type > START_LINEAR_ADDRESS)
        return std::unexpected(fmt::format("unsupported IHEX record type '{:02X}'", record.type));
    // Data records may have any length, including none, so their entry in the table is not
    // consulted.
    if (record.type != DATA && record.count != FIXED_PAYLOAD[record.type])
        return std::unexpected("payload length invalid for record type");
    record.offset = static_cast<uint16_t>(record.bytes[1] << 8 | record.bytes[2]);
    return record;
}

// The next line of the text without its line end ("\n" or "\r\n"), and the rest.
std::string_view next_line(std::string_view& text) {
    // Without a line feed the rest of the text is the last line and `text` becomes empty, which
    // ends the caller's loop. A carriage return is removed only when a line feed followed it.
    const auto lf = text.find('\n');
    std::string_view line = text.substr(0, lf);
    text.remove_prefix(lf == std::string_view::npos ? text.size() : lf + 1);
    if (lf != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
    return line;
}

// ---- firmware files ----

// The window body: positions 0-511, 512-1279 and 1280-63999 hold these address ranges.
struct Window {
    // `end` is exclusive: the first window covers 0x0000 to 0x01FF.
    uint64_t start;
    uint64_t end;
};
constexpr std::array<Window, 3> WINDOWS = {{{0x0000, 0x0200}, {0x0C00, 0x0F00}, {0x10000, 0x1F500}}};
// Must equal the sum of the window lengths, 512 + 768 + 62720 = 64000, because ota_image writes by
// computed position without a bounds check. It also has to stay below 65536 to fit the image's
// 16-bit length field.
constexpr std::size_t BODY_SIZE = 64000;
constexpr std::string_view IMAGE_MAGIC = "VORN";

Error os_error(int code) { return Error(vorn2proto::serial::IoError::from_errno(code).message()); }

// The shared reader's error in this module's terms.
template <class Bytes>
Result<Bytes> file_result(std::expected<Bytes, util::ReadFileError>&& bytes) {
    if (!bytes) {
        auto& e = bytes.error();
        // A nonzero code is an operating system error; with code 0 the reader itself refused the
        // file and `refusal` holds the reason.
        return std::unexpected(e.code != 0 ? os_error(e.code) : Error(std::move(e.refusal)));
    }
    return std::move(*bytes);
}

Result<std::vector<uint8_t>> read_whole_file(const std::filesystem::path& path, uint64_t max_size) {
    return file_result(util::read_whole_file(path, max_size));
}

std::string bz_error_text(int rc) {
    switch (rc) {
        case BZ_DATA_ERROR_MAGIC:
            return "bzip2: bz2 header missing";
        case BZ_DATA_ERROR:
            return "bzip2: invalid data";
        case BZ_UNEXPECTED_EOF:
            return "decompression not finished but EOF reached";
        case BZ_MEM_ERROR:
            return "bzip2: out of memory";
        default:
            return fmt::format("bzip2: unexpected error {}", rc);
    }
}

// The first bzip2 stream of the input, decompressed in one go into a buffer;
// a buffer that proves too small is doubled and the stream read again, up to
// one byte over the cap. Trailing bytes after the stream are ignored.
Result<std::string> bunzip_capped(std::span<const uint8_t> input, std::size_t cap) {
    // The library takes lengths as unsigned int, so a larger input would be cut short by the cast
    // below.
    if (input.size() > std::numeric_limits<unsigned>::max())
        return std::unexpected(Error("bzip2: compressed file too large"));
    // An empty span may have a null pointer, which the library rejects as a bad parameter.
    // Pointing at a real byte with length 0 makes an empty file report an early end of input
    // instead. The const_cast is needed because the C interface takes a non-const source, though
    // it only reads it.
    static const char empty = 0;
    auto* source = input.empty() ? const_cast<char*>(&empty)
                                 : reinterpret_cast<char*>(const_cast<uint8_t*>(input.data()));
    // Starts at eight times the input plus 64 KiB: 1000 bytes of input give 73536, then 147072 and
    // so on. The limit is cap + 1 rather than cap, so that a text exactly at the cap fits while a
    // longer one can be told apart.
    for (std::size_t size = std::min(cap + 1, 8 * input.size() + 65536);;
         size = std::min(cap + 1, 2 * size)) {
        std::string out(size, '\0');
        auto out_len = static_cast<unsigned>(size);
        const int rc = BZ2_bzBuffToBuffDecompress(out.data(), &out_len, source,
                                                  static_cast<unsigned>(input.size()), 0, 0);
        if (rc == BZ_OK && out_len <= cap) {
            out.resize(out_len);
            return out;
        }
        // `size` exceeds the cap only once it has reached cap + 1, so this both detects a text
        // that is too long and ends the doubling. It catches a text of exactly cap + 1 bytes
        // (BZ_OK) as well as longer ones (BZ_OUTBUFF_FULL).
        if ((rc == BZ_OK || rc == BZ_OUTBUFF_FULL) && size > cap)
            return std::unexpected(Error(fmt::format("bzip2: decompressed text larger than {} bytes", cap)));
        if (rc == BZ_OUTBUFF_FULL) continue;
        return std::unexpected(Error(bz_error_text(rc)));
    }
}

// How many bytes from the start of `rest` form the beginning of a well-formed
// character (its lead and fitting continuations), and how many it needs.
std::pair<std::size_t, std::size_t> utf8_prefix(std::string_view rest) {
    // Indexes without a check, so `rest` must hold at least one byte.
    const auto b = [&](std::size_t i) { return static_cast<uint8_t>(rest[i]); };
    const uint8_t lead = b(0);
    std::size_t need = 0;
    uint8_t low = 0x80;
    uint8_t high = 0xBF;
    if (lead < 0x80) return {1, 1};
    if (lead >= 0xC2 && lead <= 0xDF)
        need = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
        need = 3, low = lead == 0xE0 ? 0xA0 : 0x80, high = lead == 0xED ? 0x9F : 0xBF;
    else if (lead >= 0xF0 && lead <= 0xF4)
        need = 4, low = lead == 0xF0 ? 0x90 : 0x80, high = lead == 0xF4 ? 0x8F : 0xBF;
    else
        return {0, 1};
    std::size_t n = 1;
    // The narrowed bounds apply to the second byte only; they exclude overlong forms, surrogates
    // and values above U+10FFFF. ED A0 80 therefore stops with 1 of 3 bytes, since A0 is above 9F.
    while (n < need && n < rest.size() && b(n) >= (n == 1 ? low : 0x80) && b(n) <= (n == 1 ? high : 0xBF))
        ++n;
    return {n, need};
}

// The text's first bad UTF-8 sequence, named as the TGX reader reports it.
Result<> check_utf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto [good, need] = utf8_prefix(text.substr(i));
        if (good == need) {
            i += good;
            continue;
        }
        // A fitting start that runs into the end of the text is incomplete; the same start
        // followed by a wrong byte is invalid. "a" followed by E2 82 at the end gives "incomplete
        // ... from index 1", while E2 82 41 gives an invalid sequence of 2 bytes. A byte that
        // cannot lead has a good length of 0 and is reported as 1 byte.
        if (good > 0 && i + good == text.size())
            return std::unexpected(Error(fmt::format("incomplete utf-8 byte sequence from index {}", i)));
        return std::unexpected(Error(fmt::format("invalid utf-8 sequence of {} bytes from index {}",
                                                 std::max<std::size_t>(good, 1), i)));
    }
    return {};
}

Result<std::string> checked_hex_text(std::string text) {
    // Only the verdict of check_utf8 is used: Intel HEX files get this general message, without
    // the position that TGX files report.
    if (!check_utf8(text)) return std::unexpected(Error("stream did not contain valid UTF-8"));
    return text;
}

// ---- the upload ----

constexpr std::size_t MULTICAST_CHUNK = 84;
constexpr std::size_t UNICAST_CHUNK = 90;
constexpr std::chrono::milliseconds ERASE_PAUSE{2000};
constexpr uint16_t REBOOT_DELAY = 3000;

// Only the chunk size depends on the destination; the remaining settings are the same for
// multicast and unicast.
upload::Settings settings_for(const upload::Destination& destination) {
    return upload::Settings{
        .log_target = TARGET,
        .chunk_size =
            std::holds_alternative<upload::Multicast>(destination) ? MULTICAST_CHUNK : UNICAST_CHUNK,
        .high_word = true,
        .offset_in_failure_record = true,
        .erase_pause = ERASE_PAUSE,
        .reboot_delay = REBOOT_DELAY,
    };
}

// One query for the firmware information after the reboot. Outer failure:
// the query failed and may be tried again; inner failure ends the wait.
std::expected<Result<nlohmann::json>, Error> query_after_reboot(vorn::Vorn& vorn,
                                                                const upload::Destination& destination) {
    // The two branches treat an answer that cannot be parsed differently. Here it comes back from
    // get_firmware_info like a failed call, so it is an outer failure and is tried again; in the
    // unicast branch below it becomes the inner result and ends the wait.
    if (const auto* multicast = std::get_if<upload::Multicast>(&destination)) {
        auto info = get_firmware_info(vorn, multicast->target);
        if (!info) return std::unexpected(std::move(info).error());
        return info;
    }
    auto answer =
        vorn.call_vmstat_ucast(std::get<upload::Unicast>(destination).address, vorn::VMSTAT_FIRMWARE_INFO);
    if (!answer) return std::unexpected(Error(answer.error()));
    LOG_DEBUG(TARGET, "{}", answer->debug());
    return firmware_info_from_answer(*answer);
}

Result<nlohmann::json> wait_for_node(vorn::Vorn& vorn, const upload::Destination& destination,
                                     const RebootWait& wait) {
    progress::Spinner spinner("Waiting for node to finish rebooting...");
    vorn.clock().sleep(wait.first_pause);
    for (unsigned query = 0; query < wait.queries; ++query) {
        // True once a query counts as answered, even if the inner result is an error; that error
        // is then returned without further tries.
        if (auto info = query_after_reboot(vorn, destination)) {
            spinner.finish_and_clear();
            return std::move(*info);
        }
        // The failed query's own error is discarded. The pause also follows the last try, so the
        // longest wait is the first pause plus one retry pause for each query, besides the time of
        // the queries themselves.
        vorn.clock().sleep(wait.retry_pause);
    }
    spinner.finish();
    return std::unexpected(Error("No response after reboot"));
}

void write_upload_start_record(std::string_view name, std::string_view target, const cli::ArgMatches& args) {
    const auto text =
        name == "upload" ? "Uploading firmware to target: " : "Uploading firmware to target via unicast: ";
    LOG_DEBUG(TARGET, "{}{}, {}", text, vorn2proto::log::debug_quoted(target), start_record_args(name, args));
}

Result<> upload_command(std::string_view name, std::string_view target, const cli::ArgMatches& args) {
    write_upload_start_record(name, target, args);
    const std::string path = TRY(util::arg_value(args, "fw"));
    // Read and converted before the link is opened, so a missing or malformed file fails with
    // nothing sent to the node.
    const auto image = TRY(read_firmware_image(path));
    LOG_TRACE(TARGET, "FW: {}", vorn2proto::log::hex(image));
    progress::ProgressBar bar(image.size(), progress::BYTE_BAR);
    bar.set_message("Erasing image...");
    auto vorn = TRY(vorn::get_vorn(args));
    upload::Destination destination = upload::Multicast{std::string(target)};
    // Resolving an address needs the open link, so it happens here, but still ahead of
    // upload_image and its erase. A multicast destination keeps the target text as given.
    if (name == "unicast-upload") destination = upload::Unicast{TRY(util::resolve_target_addr(vorn, target))};
    const auto info = TRY(upload_image(vorn, destination, image, bar));
    return output::print_json(info);
}

}  // namespace

Result<nlohmann::json> firmware_info_from_answer(const vorn::VmStatResponse& answer) {
    const auto* str = answer.data.get_if<vorn2proto::vorn2::DataType::Str>();
    // An answer that is not a string becomes an empty text. That splits into one empty field, so
    // the count check below rejects it with the ordinary message. `text` has to stay alive while
    // `fields` is used.
    const std::string text = str ? util::lossy_utf8(str->bytes) : std::string();
    const auto fields = split_fields(text);
    // The highest field index read below is 7, so eight fields are needed; further ones are
    // ignored.
    if (fields.size() < MIN_FIELDS)
        return std::unexpected(
            Error(fmt::format("firmware information has {} fields, expected at least {}: {}", fields.size(),
                              MIN_FIELDS, vorn2proto::log::debug_quoted(text))));
    // Applied to table names and raw fields alike, since name_of_id may hand back the node's own
    // text.
    const auto shown = [](std::string_view field) { return util::escape_unshowable(field); };
    return nlohmann::json{
        {"device.platform", shown(fields[FIELD_DEVICE_PLATFORM])},
        {"firmware.core", shown(fields[FIELD_CORE])},
        {"firmware.cpu",
         shown(name_of_id(vorn2proto::cpus::CPU_ID_TO_STRING, fields[FIELD_CPU], UNREADABLE_CPU))},
        {"firmware.platform", shown(name_of_id(vorn2proto::platforms::PLATFORM_ID_TO_STRING,
                                               fields[FIELD_PLATFORM], UNREADABLE_PLATFORM))},
        {"firmware.rev", shown(fields[FIELD_REV])},
    };
}

Result<nlohmann::json> get_firmware_info(vorn::Vorn& vorn, std::string_view target) {
    const auto answer = TRY(vorn.call_vmstat(target, vorn::VMSTAT_FIRMWARE_INFO));
    LOG_DEBUG(TARGET, "{}", answer.debug());
    return firmware_info_from_answer(answer);
}

// A text places at most one byte per two of its characters, and each data
// record takes at least 11 characters and a line feed: room for that much
// up front spares the map from growing by copying.
constexpr std::size_t MIN_DATA_LINE = 12;

Result<ByteMap> ihex_to_bytemap(std::string_view text) {
    ByteMap map;
    map.reserve(text.size() / 2, text.size() / MIN_DATA_LINE + 1);
    // Stays in force for all following data records until another address record replaces it.
    // After an extended linear record with 0x0001, a data record at offset 0x0200 lands at
    // 0x10200.
    uint64_t base = 0;
    while (!text.empty()) {
        const std::string_view line = next_line(text);
        if (line.empty()) continue;
        auto record = read_record(line);
        // One bad record fails the whole text; the bytes placed so far are dropped with the map.
        if (!record) {
            LOG_TRACE(TARGET, "Reading record: Err({})", vorn2proto::log::debug_quoted(record.error()));
            return std::unexpected(Error(std::move(record).error()));
        }
        LOG_TRACE(TARGET, "Reading record: Ok({})", record->debug());
        switch (record->type) {
            case DATA:
                // Below 2^33 (a base of at most 0xFFFF0000, then 16 bits of
                // offset and 255 bytes), so every write fits.
                (void)map.write(base + record->offset, record->data());
                break;
            // Whatever follows this record is not parsed, so even malformed lines after it cause
            // no error.
            case END_OF_FILE:
                return map;
            case EXTENDED_SEGMENT_ADDRESS:
                // A segment counts in units of 16 bytes: 0x1000 gives base 0x10000. It replaces
                // the earlier base, linear or segment, and is not added to it.
                base = record->value() * 16;
                break;
            case EXTENDED_LINEAR_ADDRESS:
                base = record->value() * 65536;
                break;
            // Start address records name where execution begins and place no bytes, so they are
            // checked by read_record but change nothing here.
            default:
                break;
        }
    }
    // Reached when the text ends without an end-of-file record, which is accepted; an empty text
    // gives an empty map.
    return map;
}

Result<std::vector<uint8_t>> read_file_bytes(const std::filesystem::path& path) {
    return read_whole_file(path, MAX_GBL_FILE);
}

Result<std::string> tgx_text(std::span<const uint8_t> file) {
    auto text = TRY(bunzip_capped(file, MAX_TGX_TEXT));
    LOG_DEBUG(TARGET, "Read {} bytes, decompressed", text.size());
    TRY(check_utf8(text));
    return text;
}

Result<std::string> hex_text(std::span<const uint8_t> file) {
    // Tested before the bytes are copied into a string, so an oversized input costs no second
    // buffer.
    if (file.size() > MAX_HEX_TEXT)
        return std::unexpected(Error(fmt::format("Intel HEX text larger than {} bytes", MAX_HEX_TEXT)));
    return checked_hex_text(std::string(file.begin(), file.end()));
}

Result<std::string> read_tgx_text(const std::filesystem::path& path) {
    return tgx_text(TRY(read_whole_file(path, MAX_TGX_FILE)));
}

Result<std::string> read_hex_text(const std::filesystem::path& path) {
    // Read straight into the text: a copy would double the largest file's cost.
    return checked_hex_text(TRY(file_result(util::read_whole_text(path, MAX_HEX_TEXT))));
}

std::vector<uint8_t> ota_image(const ByteMap& map) {
    // Positions the map does not fill stay 0xFF, which is also the value that the trimming below
    // removes.
    std::vector<uint8_t> body(BODY_SIZE, 0xFF);
    std::size_t window_at = 0;  // the window's first position in the body
    for (const auto& window : WINDOWS) {
        // Starts at the first mapped address in the window and visits only mapped bytes. Addresses
        // outside the three windows are left out of the image without an error.
        for (auto it = map.lower_bound(window.start); it != map.end() && (*it).first < window.end; ++it) {
            const auto [address, byte] = *it;
            // Address 0x0C10 lies 0x10 into the second window, which begins at body position 512,
            // so it goes to position 528.
            body[window_at + (address - window.start)] = byte;
        }
        window_at += window.end - window.start;
    }
    const auto last = std::ranges::find_if(body.rbegin(), body.rend(), [](uint8_t b) { return b != 0xFF; });
    // base() of the reverse iterator points just past the last byte that is not 0xFF, so exactly
    // the trailing run of 0xFF goes, including any such bytes the file itself supplied. A body of
    // nothing but 0xFF becomes empty.
    body.erase(last.base(), body.end());
    const auto length = static_cast<uint16_t>(body.size());
    // Taken after the trimming, so length and CRC both describe the bytes that are really sent.
    const uint16_t crc = vorn2proto::vorn2::crc16_arc(body);
    std::vector<uint8_t> image(IMAGE_MAGIC.begin(), IMAGE_MAGIC.end());
    // Both values go out low byte first: a length of 0x1234 is written as 34 12. With the 4-byte
    // magic the header is 8 bytes long.
    for (const uint16_t v : {length, crc}) {
        image.push_back(static_cast<uint8_t>(v & 0xFF));
        image.push_back(static_cast<uint8_t>(v >> 8));
    }
    image.insert(image.end(), body.begin(), body.end());
    return image;
}

std::optional<FileKind> firmware_file_kind(std::string_view path) {
    // Trailing separators and "." components do not count as a last component.
    while (true) {
        // Repeats until neither ending is left: "fw.hex/./" loses "/", then "/.", and "fw.hex"
        // remains.
        if (path.ends_with('/'))
            path.remove_suffix(1);
        else if (path.ends_with("/."))
            path.remove_suffix(2);
        else
            break;
    }
    const auto slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const auto dot = name.rfind('.');
    // A name whose only dot comes first, such as ".hex", has no extension. Otherwise the last dot
    // counts, so "fw.old.hex" is a HEX file.
    if (name == ".." || dot == std::string_view::npos || dot == 0) return std::nullopt;
    std::string extension(name.substr(dot + 1));
    // Lowers ASCII letters only, independent of the locale, so "FW.HEX" is recognised and other
    // bytes stay unchanged.
    std::ranges::transform(extension, extension.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    if (extension == "tgx") return FileKind::Tgx;
    if (extension == "gbl") return FileKind::Gbl;
    if (extension == "hex") return FileKind::Hex;
    return std::nullopt;
}

Result<std::vector<uint8_t>> read_tgx_file(const std::filesystem::path& path) {
    const auto text = TRY(read_tgx_text(path));
    return ota_image(TRY(ihex_to_bytemap(text)));
}

Result<std::vector<uint8_t>> read_atmel_hex_file(const std::filesystem::path& path) {
    const auto text = TRY(read_hex_text(path));
    return ota_image(TRY(ihex_to_bytemap(text)));
}

Result<std::vector<uint8_t>> read_firmware_image(std::string_view path) {
    const auto kind = firmware_file_kind(path);
    if (!kind) return std::unexpected(Error(fmt::format("{} is not a valid firmware file", path)));
    switch (*kind) {
        case FileKind::Tgx:
            return read_tgx_file(path);
        case FileKind::Hex:
            return read_atmel_hex_file(path);
        // Leaves the switch for the final return: the file's bytes are sent unchanged, without
        // windows, header or CRC.
        case FileKind::Gbl:
            break;
    }
    return read_file_bytes(path);
}

Result<nlohmann::json> upload_image(vorn::Vorn& vorn, const upload::Destination& destination,
                                    std::span<const uint8_t> image, progress::ProgressBar& bar,
                                    const RebootWait& wait) {
    const auto settings = settings_for(destination);
    // Comes before the erase, so an image refused here leaves the node's stored image untouched.
    TRY(upload::check_offsets(image.size(), settings));
    TRY(upload::erase(vorn, destination, settings));
    bar.set_message("Writing image...");
    // A failure while writing returns at once, so the reboot command is sent only after
    // write_chunks has succeeded.
    TRY(upload::write_chunks(vorn, destination, image, settings, bar));
    bar.set_message("Rebooting...");
    TRY(upload::reboot(vorn, destination, settings));
    // Ends the bar before wait_for_node puts up its spinner.
    bar.finish();
    return wait_for_node(vorn, destination, wait);
}

Result<> firmware_commands(std::string_view target, std::string_view name, const cli::ArgMatches& args) {
    // Any other name goes to the upload, which uses multicast unless the name is "unicast-upload".
    if (name == "info") return info_command(target, args);
    return upload_command(name, target, args);
}

}  // namespace ostrel::firmware
