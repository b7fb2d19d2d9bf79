/*
 * Turns a sequence number and data into an escaped, checksummed frame, and finds the next such
 * frame in a byte stream. Parsing runs a state machine up to the first END, undoing escapes on the
 * way, and only then checks length and checksum. It keeps no state between calls: the caller gets
 * back the bytes still to be parsed and passes them in again, with more behind them.
 */
#include "vorn2proto/packet_serial.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "vorn2proto/log.h"

namespace vorn2proto::packet_serial {
namespace {

constexpr const char* TARGET = "vorn2proto::packet_serial";
constexpr size_t INITIAL_CAPACITY = 128;

constexpr uint8_t ESCAPED_OFFSET = 0x20;  // 0xC0..0xC2 travel as 0xE0..0xE2

bool is_special(uint8_t byte) { return byte == START || byte == END || byte == ESC; }

// Only the three escaped forms are accepted: 0xE1 gives 0xC1, while 0x41 gives 0x21, which is not
// special, and so nothing. Bytes below 0x20 wrap to 0xE0 or above and fail too.
std::optional<uint8_t> unescape(uint8_t byte) {
    const uint8_t plain = static_cast<uint8_t>(byte - ESCAPED_OFFSET);
    if (is_special(plain)) return plain;
    return std::nullopt;
}

uint8_t wrapping_sum(std::span<const uint8_t> bytes) {
    uint8_t sum = 0;
    for (uint8_t b : bytes) sum = static_cast<uint8_t>(sum + b);
    return sum;
}

std::optional<Packet> frame_from_decoded(ParseState state, const std::vector<uint8_t>& decoded) {
    // Two bytes are the least a frame can hold, the sequence number and the checksum. The sum runs
    // over the checksum as well, so an intact frame adds up to 0 modulo 256.
    if (state != ParseState::EndSeen || decoded.size() < 2 || wrapping_sum(decoded) != 0) return std::nullopt;
    return Packet{decoded.front(), {decoded.begin() + 1, decoded.end() - 1}, decoded.back()};
}

}  // namespace

std::string Packet::debug() const {
    return fmt::format("Packet {{ seq: {}, data: {}, checksum: {} }}", seq, decimal_list(data), checksum);
}

std::string_view debug_text(ParseState state) {
    // Indexed by the enumerator's value, so the names must stay in the order of ParseState.
    static constexpr std::string_view names[] = {"WaitingForStart", "StartSeen", "EscSeen", "EndSeen"};
    return names[static_cast<size_t>(state)];
}

void append_escaped_to_vec(uint8_t byte, std::vector<uint8_t>& buf) {
    if (is_special(byte)) {
        buf.push_back(ESC);
        buf.push_back(static_cast<uint8_t>(byte + ESCAPED_OFFSET));
    } else {
        buf.push_back(byte);
    }
}

std::vector<uint8_t> packet_serial_encode(uint8_t seq, std::span<const uint8_t> data) {
    std::vector<uint8_t> frame;
    frame.reserve(INITIAL_CAPACITY);
    frame.push_back(START);
    append_escaped_to_vec(seq, frame);
    for (uint8_t b : data) append_escaped_to_vec(b, frame);
    // The two's complement of the sum: seq 1 with data 2, 3 adds up to 6 and gives 0xFA, and 6 +
    // 0xFA wraps to 0. The result may itself be a special byte, hence the escaping below.
    const uint8_t checksum = static_cast<uint8_t>(0 - static_cast<uint8_t>(seq + wrapping_sum(data)));
    append_escaped_to_vec(checksum, frame);
    frame.push_back(END);
    return frame;
}

std::pair<std::optional<Packet>, std::span<const uint8_t>> packet_serial_parse_next(
    std::span<const uint8_t> bytes) {
    // A frame of a sensitive exchange would be spelt out a byte a record (on
    // a clear network, the key itself), so its bytes are not traced at all.
    const bool tracing = !log::sensitive() && log::enabled(log::Level::Trace, TARGET);
    ParseState state = ParseState::WaitingForStart;
    std::vector<uint8_t> decoded;
    decoded.reserve(INITIAL_CAPACITY);
    size_t last_start = 0;

    for (size_t i = 0; i < bytes.size() && state != ParseState::EndSeen; ++i) {
        const uint8_t byte = bytes[i];
        if (tracing) log::write(log::Level::Trace, TARGET, fmt::format("State {} Processing {:x}", debug_text(state), byte));
        switch (state) {
            case ParseState::WaitingForStart:
                if (byte == START) {
                    last_start = i;
                    state = ParseState::StartSeen;
                }
                break;
            case ParseState::StartSeen:
                if (byte == START) {
                    decoded.clear();
                } else if (byte == ESC) {
                    state = ParseState::EscSeen;
                } else if (byte == END) {
                    // The remainder starts after END even if the frame then fails its checks, so a
                    // bad frame is not parsed again. Without an END, last_start stays at the START
                    // found, and the unfinished frame is handed back whole.
                    last_start = i + 1;
                    state = ParseState::EndSeen;
                } else {
                    decoded.push_back(byte);
                }
                break;
            case ParseState::EscSeen:
                if (const auto plain = unescape(byte)) {
                    decoded.push_back(*plain);
                    state = ParseState::StartSeen;
                } else {
                    // An invalid escape voids the frame: what was decoded is dropped and bytes are
                    // skipped until another START.
                    decoded.clear();
                    state = ParseState::WaitingForStart;
                }
                break;
            case ParseState::EndSeen:
                break;
        }
    }
    LOG_TRACE(TARGET, "Parse FSM complete at state: {}, offset {}, last_start {}", debug_text(state), 0, last_start);
    return {frame_from_decoded(state, decoded), bytes.subspan(last_start)};
}

std::string decimal_list(std::span<const uint8_t> bytes) { return fmt::format("[{}]", fmt::join(bytes, ", ")); }

std::string decimal_list_multiline(std::span<const uint8_t> bytes) {
    // Without this, an empty list would come out as brackets on two lines.
    if (bytes.empty()) return "[]";
    std::string out = "[\n";
    for (uint8_t b : bytes) fmt::format_to(std::back_inserter(out), "    {},\n", b);
    out += "]";
    return out;
}

}  // namespace vorn2proto::packet_serial
