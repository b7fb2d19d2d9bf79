// The process logger behind the macros of vorn2proto/log.h: the filter read
// from OSTREL_LOG (level directives per target prefix and an optional message
// pattern), the colour choice from OSTREL_LOG_STYLE and the terminal, and the
// record format on standard error. It is installed once, before the command
// line is parsed, and never changed afterwards.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vorn2proto/log.h"

namespace re2 {
class RE2;
}

namespace ostrel::log {

using vorn2proto::log::Level;

// A level name in any letter case ("off", "Error", "TRACE", ...).
std::optional<Level> parse_level(std::string_view name);

struct Directive {
    std::optional<std::string> target{};  // none: every target
    Level level;

    bool operator==(const Directive&) const = default;
};

// The ordered directives and the optional message pattern.
class Filter {
  public:
    Filter();
    Filter(std::vector<Directive> directives, std::unique_ptr<re2::RE2> message_filter);
    Filter(Filter&&) noexcept;
    Filter& operator=(Filter&&) noexcept;
    ~Filter();

    // Whether a record of this level and target passes the directives.
    bool enabled(Level level, std::string_view target) const;
    // Whether a formatted message passes the message pattern (always, without one).
    bool matches(std::string_view message) const;
    // The most detailed level of any directive.
    Level max_level() const { return max_level_; }

    const std::vector<Directive>& directives() const { return directives_; }
    bool has_message_filter() const { return message_filter_ != nullptr; }

  private:
    std::vector<Directive> directives_;  // shortest target first
    std::unique_ptr<re2::RE2> message_filter_;
    Level max_level_ = Level::Off;
};

struct ParsedFilter {
    Filter filter;
    std::vector<std::string> warnings;  // one line each, in the order met
};

// Reads the OSTREL_LOG text; unset (nullopt) and empty both give error records only.
ParsedFilter parse_filter(std::optional<std::string_view> spec);

// What the colour choice looks at; an absent variable is nullopt.
struct StyleEnvironment {
    std::optional<std::string> log_style{};  // OSTREL_LOG_STYLE
    std::optional<std::string> no_color{};
    std::optional<std::string> clicolor_force{};
    std::optional<std::string> clicolor{};
    std::optional<std::string> term{};
    std::optional<std::string> ci{};
    bool stderr_is_terminal = false;
};

StyleEnvironment read_style_environment();
bool decide_colour(const StyleEnvironment& env);

// One whole record, line break included.
std::string format_record(Level level, std::string_view target, std::string_view message,
                          std::chrono::system_clock::time_point when, bool colour);

using WallClock = std::function<std::chrono::system_clock::time_point()>;

// Writes each record whole, with one write, to a descriptor (standard error
// in the program); on a terminal on rows of its own, clear of the echo of a
// Ctrl-C typed there and of a bar or spinner drawn there (see
// progress::write_below_display). A record that cannot be written is dropped.
class FdSink final : public vorn2proto::log::Sink {
  public:
    FdSink(Filter filter, bool colour, WallClock clock, int fd);

    bool enabled(Level level, std::string_view target) const override;
    void write(Level level, std::string_view target, std::string_view message) override;

  private:
    Filter filter_;
    bool colour_;
    WallClock clock_;
    int fd_;
};

// Reads OSTREL_LOG and the colour variables, writes the filter's warnings to
// standard error and installs the process logger.
void install_from_environment();

}  // namespace ostrel::log
