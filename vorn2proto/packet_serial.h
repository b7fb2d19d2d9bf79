// The frame format of the byte stream to the bridge node: byte escaping, the
// encoding of one frame from a sequence byte and a data block, and the parser
// that turns one chunk of received bytes into a decoded frame. No state and no
// input or output here; the framed link in serial.h numbers, writes, cuts and
// acknowledges frames. Serial ports and the TCP proxy carry the same frames.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vorn2proto::packet_serial {

inline constexpr uint8_t START = 0xC0;  // first byte of every frame
inline constexpr uint8_t END = 0xC1;    // last byte of every frame
inline constexpr uint8_t ESC = 0xC2;    // escape prefix inside a frame

// One decoded frame. An acknowledgement is a frame with empty data.
struct Packet {
    uint8_t seq = 0;
    std::vector<uint8_t> data;
    uint8_t checksum = 0;

    // Packet { seq: 16, data: [1, 193], checksum: 46 }
    std::string debug() const;
    bool operator==(const Packet&) const = default;
};

enum class ParseState : uint8_t { WaitingForStart, StartSeen, EscSeen, EndSeen };

std::string_view debug_text(ParseState state);

// Appends the byte escaped: 0xC0, 0xC1 and 0xC2 become 0xC2 followed by
// 0xE0, 0xE1 or 0xE2.
void append_escaped_to_vec(uint8_t byte, std::vector<uint8_t>& buf);

// The complete frame: START, seq, data, checksum (all escaped), END. The
// checksum makes seq, data and checksum add up to 0 mod 256.
std::vector<uint8_t> packet_serial_encode(uint8_t seq, std::span<const uint8_t> data);

// The first complete, valid frame in `bytes` (which the caller has cut to end
// with its first END byte) and the unparsed rest, which points into `bytes`.
// A broken frame (bad escape, fewer than 2 bytes, bad checksum) gives none.
std::pair<std::optional<Packet>, std::span<const uint8_t>> packet_serial_parse_next(
    std::span<const uint8_t> bytes);

// Bytes as decimal values: "[1, 193]".
std::string decimal_list(std::span<const uint8_t> bytes);
// Bytes as decimal values, one a line: "[\n    1,\n    193,\n]" ("[]" when empty).
std::string decimal_list_multiline(std::span<const uint8_t> bytes);

}  // namespace vorn2proto::packet_serial
