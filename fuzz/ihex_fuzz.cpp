// Reads arbitrary text as Intel HEX: no text may crash the reader, and every
// byte map that reads must pack into a well-formed over-the-air image.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/firmware.h"
#include "vorn2proto/log.h"
#include "vorn2proto/vorn2.h"

namespace {

// "VORN", a length that matches the body, and the body's CRC.
void check_image(const std::vector<uint8_t>& image) {
    if (image.size() < 8 || image.size() > 8 + 64000) std::abort();
    const std::size_t length = image[4] | image[5] << 8;
    if (length != image.size() - 8) std::abort();
    const std::span<const uint8_t> body(image.begin() + 8, image.end());
    if ((image[6] | image[7] << 8) != vorn2proto::vorn2::crc16_arc(body)) std::abort();
    if (!body.empty() && body.back() == 0xFF) std::abort();
}

// Well-formed records made from the input, so that most tries reach the
// address arithmetic: each takes a type, a count, an offset and data from the
// input, and every seventh gets a wrong checksum.
std::string records_from(std::span<const uint8_t> in) {
    std::string text;
    for (std::size_t i = 0; i + 4 <= in.size();) {
        const uint8_t type = in[i] % 7;
        const std::size_t count = std::min<std::size_t>(in[i + 1] % 24, in.size() - i - 4);
        std::vector<uint8_t> rec = {static_cast<uint8_t>(count), in[i + 2], in[i + 3], type};
        rec.insert(rec.end(), in.begin() + static_cast<std::ptrdiff_t>(i + 4),
                   in.begin() + static_cast<std::ptrdiff_t>(i + 4 + count));
        uint8_t sum = 0;
        for (const uint8_t b : rec) sum = static_cast<uint8_t>(sum + b);
        rec.push_back(static_cast<uint8_t>(-sum + (in[i] % 7 == 6 ? 1 : 0)));
        text += ':' + vorn2proto::log::hex(rec) + (in[i + 1] & 0x80 ? "\r\n" : "\n");
        i += 4 + count;
    }
    return text;
}

void check_text(std::string_view text) {
    const auto map = ostrel::firmware::ihex_to_bytemap(text);
    if (!map) {
        if (map.error().message().empty()) std::abort();
        return;
    }
    check_image(ostrel::firmware::ota_image(*map));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    check_text(std::string_view(reinterpret_cast<const char*>(data), size));
    check_text(records_from(std::span<const uint8_t>(data, size)));
    return 0;
}
