// Reads arbitrary text as a configuration file of the previous version, the
// way the import does: no file may crash the reader or the number readers
// that take its values, and whatever it reads must be reachable through the
// lookups the import makes.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "ostrel/ini.h"
#include "ostrel/util_text.h"
#include "ostrel/vorn_profile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto doc = ostrel::ini::parse(text);
    if (!doc) {
        if (doc.error().message().empty()) std::abort();
        return 0;
    }
    for (const auto& section : doc->sections) {
        const auto* found = doc->section(section.name);
        if (found != &section) std::abort();  // a name heads one section only
        for (const auto& [key, value] : section.entries) {
            const auto first = ostrel::vorn_profile::get_from_sec(*doc, section.name, key);
            if (!first || *first != *section.get(key)) std::abort();
            (void)ostrel::util::parse_unsigned<uint16_t>(value, 16);
            (void)ostrel::util::parse_unsigned<uint32_t>(value, 10);
        }
    }
    return 0;
}
