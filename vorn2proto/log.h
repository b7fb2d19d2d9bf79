// The process-wide logger. The program installs one sink at start-up (filter,
// format, colour); until then, and in tests that install none, every record is
// dropped. Records carry a level and a target (the module path, such as
// "vorn2proto::serial"); the macros ask the sink before they format anything.
#pragma once

#include <fmt/format.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace vorn2proto::log {

enum class Level : uint8_t { Off = 0, Error, Warn, Info, Debug, Trace };

class Sink {
public:
    virtual ~Sink() = default;
    // Whether a record of this level and target would be written at all.
    virtual bool enabled(Level level, std::string_view target) const = 0;
    virtual void write(Level level, std::string_view target, std::string_view message) = 0;
};

// Installs the sink; call once, before any other thread exists.
void install(std::unique_ptr<Sink> sink);
// Removes the sink again (tests only).
void reset();

bool enabled(Level level, std::string_view target);
void write(Level level, std::string_view target, std::string_view message);

// Bytes as lower-case hex, two digits a byte, no separators.
std::string hex(std::span<const uint8_t> bytes);

// A text as debug texts show it: in double quotes, with backslash escapes for
// quotes and backslashes, \n \r \t \0, every other control character (C0,
// DEL, C1) and the line and paragraph separators as \u{...}, and a byte that
// starts no valid UTF-8 character as \xhh.
std::string debug_quoted(std::string_view text);

// Marks the exchange under way as carrying a secret (a key, a password): while
// any scope lives on this thread, the dumps of packets, frames and arguments
// print `redacted` in place of their bytes. Scopes nest; the link work all runs
// on the main thread, so a per-thread count is enough.
class SensitiveScope {
public:
    SensitiveScope();
    ~SensitiveScope();
    SensitiveScope(const SensitiveScope&) = delete;
    SensitiveScope& operator=(const SensitiveScope&) = delete;
};

// Whether a SensitiveScope is alive on this thread.
bool sensitive();

// What a dump prints while the exchange is sensitive.
inline constexpr std::string_view redacted = "<redacted>";

// The lower-case hex of the bytes, or the placeholder while sensitive.
std::string hex_unless_sensitive(std::span<const uint8_t> bytes);

}  // namespace vorn2proto::log

#define VORN_LOG(level, target, ...)                                                   \
    do {                                                                               \
        if (::vorn2proto::log::enabled((level), (target)))                             \
            ::vorn2proto::log::write((level), (target), ::fmt::format(__VA_ARGS__));   \
    } while (0)

#define LOG_ERROR(target, ...) VORN_LOG(::vorn2proto::log::Level::Error, target, __VA_ARGS__)
#define LOG_WARN(target, ...) VORN_LOG(::vorn2proto::log::Level::Warn, target, __VA_ARGS__)
#define LOG_INFO(target, ...) VORN_LOG(::vorn2proto::log::Level::Info, target, __VA_ARGS__)
#define LOG_DEBUG(target, ...) VORN_LOG(::vorn2proto::log::Level::Debug, target, __VA_ARGS__)
#define LOG_TRACE(target, ...) VORN_LOG(::vorn2proto::log::Level::Trace, target, __VA_ARGS__)
