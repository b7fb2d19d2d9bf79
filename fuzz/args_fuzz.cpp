// Decodes arbitrary bytes as an RPC argument blob and encodes the list again:
// no input may crash the decoder, and every decoded list must survive a round
// trip through the encoder unchanged.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

#include "vorn2proto/vorn2.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vorn2proto::vorn2;
    const std::span<const uint8_t> bytes(data, size);
    const auto decoded = decode_args(bytes);
    if (decoded) {
        const auto blob = encode_args(*decoded);
        // Encoding can refuse what it cannot hold (string offsets past 16
        // bits); whatever it writes must read back as the same list.
        if (blob && decode_args(*blob) != decoded) std::abort();
    } else {
        (void)decoded.error().message();
    }
    // The same bytes as command-line and address texts.
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)parse_for_vorn(text).debug();
    (void)vorn_address_from_hex(text);
    return 0;
}
