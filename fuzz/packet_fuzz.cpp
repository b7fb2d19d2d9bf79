// Decodes arbitrary bytes as a received packet, in clear and through a cipher
// stand-in, and re-encodes whatever decodes: no input may crash the codec, and
// a packet written again must read back as the same packet.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include <nlohmann/json.hpp>

#include "vorn2proto/vorn2.h"

namespace {

using vorn2proto::vorn2::CodecResult;
using vorn2proto::vorn2::Packet;

// Hands back the packet cut or padded to the length its byte 0 declares, as a
// real cipher does, so that the decoders behind it see marked packets too.
class PassThrough : public vorn2proto::vorn2::PacketDecipher {
public:
    CodecResult<std::vector<uint8_t>> decipher_packet(std::span<const uint8_t> packet) const override {
        std::vector<uint8_t> out(packet.begin(), packet.end());
        out.resize(std::size_t{packet[0]} + 1);
        return out;
    }
};

void check(const CodecResult<Packet>& decoded) {
    if (!decoded) {
        (void)decoded.error().message();
        (void)decoded.error().debug();
        return;
    }
    (void)decoded->debug();
    (void)decoded->serialize().dump();
    // Strings that share bytes in the received blob are written apart, so the
    // encoding may grow past what a packet holds and be refused; whatever is
    // written must decode to the same packet, its length byte aside.
    const auto bytes = decoded->to_bytes();
    if (!bytes) return;
    auto again = Packet::from_bytes(*bytes);
    if (!again) std::abort();
    auto expected = *decoded;
    std::visit([&](auto& v) { v.packet.length = static_cast<uint8_t>(bytes->size() - 1); }, expected.value);
    if (*again != expected) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    check(Packet::from_bytes(bytes));
    const PassThrough cipher;
    check(Packet::from_bytes(bytes, &cipher));

    // Random bytes rarely carry a matching length byte and a known kind; a
    // repaired copy takes every input past those checks into the decoders.
    if (size >= 2 && size <= vorn2proto::vorn2::MAX_PACKET_LENGTH) {
        std::vector<uint8_t> repaired(bytes.begin(), bytes.end());
        repaired[0] = static_cast<uint8_t>(size - 1);
        repaired[1] = static_cast<uint8_t>((repaired[1] & 0x80) | (repaired[1] % 12));
        check(Packet::from_bytes(repaired));
        check(Packet::from_bytes(repaired, &cipher));
    }
    return 0;
}
