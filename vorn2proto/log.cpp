#include "vorn2proto/log.h"

#include <fmt/format.h>

namespace vorn2proto::log {
namespace {
// Written once at start-up before any other thread exists, then only read.
std::unique_ptr<Sink>& installed() {
    static std::unique_ptr<Sink> sink;
    return sink;
}
}  // namespace

void install(std::unique_ptr<Sink> sink) { installed() = std::move(sink); }
void reset() { installed().reset(); }

bool enabled(Level level, std::string_view target) {
    const auto& sink = installed();
    return sink && level != Level::Off && sink->enabled(level, target);
}

void write(Level level, std::string_view target, std::string_view message) {
    if (auto& sink = installed()) sink->write(level, target, message);
}

std::string hex(std::span<const uint8_t> bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (uint8_t b : bytes) {
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 0xf]);
    }
    return out;
}

std::string debug_quoted(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        const auto b = static_cast<unsigned char>(c);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\0': out += "\\0"; break;
            default:
                if (b < 0x20 || b == 0x7f)
                    out += fmt::format("\\u{{{:x}}}", b);
                else
                    out += c;
        }
    }
    return out + "\"";
}

namespace {
thread_local unsigned sensitive_depth = 0;
}  // namespace

SensitiveScope::SensitiveScope() { ++sensitive_depth; }
SensitiveScope::~SensitiveScope() { --sensitive_depth; }
bool sensitive() { return sensitive_depth > 0; }

std::string hex_unless_sensitive(std::span<const uint8_t> bytes) {
    return sensitive() ? std::string(redacted) : hex(bytes);
}

}  // namespace vorn2proto::log
