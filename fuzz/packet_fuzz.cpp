// Decodes arbitrary bytes as a received packet, in clear and through a cipher
// stand-in, and re-encodes whatever decodes: no input may crash the codec or
// decode to a packet that cannot be written again.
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
    // A decoded packet always fits again: it came from at most 256 bytes.
    if (!decoded->to_bytes()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    check(Packet::from_bytes(bytes));
    const PassThrough cipher;
    check(Packet::from_bytes(bytes, &cipher));
    return 0;
}
