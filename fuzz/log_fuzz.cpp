// Reads arbitrary text as OSTREL_LOG: no setting may crash the parser or the
// filter it builds, and the filter must keep to its own most detailed level.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "ostrel/log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using vorn2proto::log::Level;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto parsed = ostrel::log::parse_filter(text);
    const auto& filter = parsed.filter;
    for (const auto& warning : parsed.warnings)
        if (warning.empty()) std::abort();
    for (const auto& d : filter.directives()) {
        for (const Level level : {Level::Error, Level::Warn, Level::Info, Level::Debug, Level::Trace}) {
            const std::string_view target = d.target ? std::string_view(*d.target) : "ostrel::node";
            if (filter.enabled(level, target) && level > filter.max_level()) std::abort();
        }
    }
    (void)filter.enabled(vorn2proto::log::Level::Trace, text);
    (void)filter.matches(text);
    return 0;
}
