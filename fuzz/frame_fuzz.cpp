// Feeds arbitrary bytes to the frame parser, and re-parses what it encodes, so
// that no received stream can crash it or make it read outside its input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "vorn2proto/packet_serial.h"

namespace ps = vorn2proto::packet_serial;

namespace {
// Make the special bytes common: many inputs then hold whole frames.
uint8_t bias(uint8_t b) {
    static constexpr uint8_t special[] = {ps::START, ps::END, ps::ESC, 0xE0, 0xE1, 0xE2};
    return b >= 0xF0 && b < 0xF0 + sizeof special ? special[b - 0xF0] : b;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> input(data, data + size);
    for (auto& b : input) b = bias(b);

    std::span<const uint8_t> rest = input;
    while (!rest.empty()) {
        const auto [frame, tail] = ps::packet_serial_parse_next(rest);
        if (tail.size() > rest.size() || (tail.size() == rest.size() && !tail.empty() && frame)) std::abort();
        if (frame) {
            const auto again = ps::packet_serial_parse_next(ps::packet_serial_encode(frame->seq, frame->data));
            if (!again.first || *again.first != *frame) std::abort();
        }
        if (tail.size() == rest.size()) break;  // no progress: nothing more to find
        rest = tail;
    }
    return 0;
}
