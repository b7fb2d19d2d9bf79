// Feeds arbitrary bytes to the receive path: the frame parser (re-parsing what
// it encodes), the framed link with a real packet key over a byte link that
// plays the bytes back, and the packet cipher on its own. No received stream
// may crash them or make them read outside their input.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "fuzz/playback.h"
#include "vorn2proto/aes_crypto.h"
#include "vorn2proto/packet_serial.h"
#include "vorn2proto/serial.h"
#include "vorn2proto/vorn2.h"

namespace ps = vorn2proto::packet_serial;
namespace serial = vorn2proto::serial;

namespace {

// Make the special bytes common: many inputs then hold whole frames.
uint8_t bias(uint8_t b) {
    static constexpr uint8_t special[] = {ps::START, ps::END, ps::ESC, 0xE0, 0xE1, 0xE2, 0x84, 0x88};
    return b >= 0xF0 && b < 0xF0 + sizeof special ? special[b - 0xF0] : b;
}

void parse_all(std::span<const uint8_t> rest) {
    while (!rest.empty()) {
        const auto [frame, tail] = ps::packet_serial_parse_next(rest);
        if (tail.size() > rest.size()) std::abort();
        if (frame) {
            const auto again =
                ps::packet_serial_parse_next(ps::packet_serial_encode(frame->seq, frame->data));
            if (!again.first || *again.first != *frame) std::abort();
        }
        if (tail.size() == rest.size()) break;  // no progress: nothing more to find
        rest = tail;
    }
}

void receive_all(std::span<const uint8_t> input,
                 const std::optional<vorn2proto::aes_crypto::VornAesCrypto>& key) {
    vorn2proto::ManualClock clock;
    auto playback = std::make_unique<fuzz::Playback>(input);
    const fuzz::Playback& source = *playback;
    serial::PacketSerialLink link(std::move(playback), "fuzz", true, clock);
    // Each call takes at most one frame: go on until the input is used up and
    // no frame end is left in the buffer.
    for (size_t calls = 0; calls <= input.size() + 1; ++calls) {
        if (!link.next_vorn_packet(key)) std::abort();  // the playback never fails
        if (source.done() && std::ranges::find(link.buf(), ps::END) == link.buf().end()) return;
    }
    std::abort();  // a frame end that is never taken out
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> input(data, data + size);
    for (auto& b : input) b = bias(b);
    static const auto key = vorn2proto::aes_crypto::VornAesCrypto::from_key(std::vector<uint8_t>(16, 0xa5));

    parse_all(input);
    receive_all(input, std::nullopt);
    receive_all(input, *key);
    (void)vorn2proto::vorn2::Packet::from_bytes(input, &*key);
    (void)key->decipher_packet(input);
    (void)key->encipher_packet(input);
    return 0;
}
