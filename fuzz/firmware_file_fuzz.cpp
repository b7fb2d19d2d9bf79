// Reads arbitrary bytes as each kind of firmware file (its name taken from the
// input too): no file may crash a reader or leave an error without a message.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

#include "ostrel/firmware.h"

namespace {

void check_text(const ostrel::Result<std::string>& text) {
    if (!text) {
        if (text.error().message().empty()) std::abort();
        return;
    }
    const auto map = ostrel::firmware::ihex_to_bytemap(*text);
    if (map && ostrel::firmware::ota_image(*map).size() > 8 + 64000) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> file(data, size);
    // The first line of the input doubles as a file name.
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    (void)ostrel::firmware::firmware_file_kind(input.substr(0, input.find('\n')));
    check_text(ostrel::firmware::tgx_text(file));
    check_text(ostrel::firmware::hex_text(file));
    return 0;
}
