/*
 * Passes records to the one installed sink and renders bytes and texts for them. With no sink,
 * enabled() answers false and write() does nothing, so callers need no check of their own. write()
 * does not consult the sink's filter; that is left to an enabled() call before it. A per-thread
 * depth count decides whether hex_unless_sensitive() prints bytes or the placeholder.
 */
#include "vorn2proto/log.h"

#include <fmt/format.h>

#include "vorn2proto/text.h"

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
        // High nibble first: 0x3f gives 3, then f.
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 0xf]);
    }
    return out;
}

std::string debug_quoted(std::string_view shown) {
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(shown.data()), shown.size());
    std::string out = "\"";
    for (std::size_t i = 0; i < bytes.size();) {
        const auto c = text::decode_utf8_char(bytes.subspan(i));
        if (!c) {
            // Only this one byte is consumed, so decoding resumes at the very next one; a decoded
            // character advances by its whole length instead. The bytes 61 ff 0a come out as
            // "a\xff\n".
            out += fmt::format("\\x{:02x}", bytes[i++]);
            continue;
        }
        const uint32_t cp = c->code_point;
        switch (cp) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\0': out += "\\0"; break;
            default:
                if (cp < 0x20 || cp == 0x7f || text::is_unshowable(cp))
                    out += text::unicode_escape(cp);
                else
                    out.append(shown.substr(i, c->length));
        }
        i += c->length;
    }
    return out + "\"";
}

namespace {
// A count rather than a flag: when an inner scope ends, the outer one still keeps the thread
// sensitive.
thread_local unsigned sensitive_depth = 0;
}  // namespace

SensitiveScope::SensitiveScope() { ++sensitive_depth; }
SensitiveScope::~SensitiveScope() { --sensitive_depth; }
bool sensitive() { return sensitive_depth > 0; }

std::string hex_unless_sensitive(std::span<const uint8_t> bytes) {
    return sensitive() ? std::string(redacted) : hex(bytes);
}

}  // namespace vorn2proto::log
