/*
 * Turns logging settings from the environment into a filter and a colour choice, then writes the
 * records that pass as text lines. install_from_environment drives the setup: parse_filter splits
 * the text into directives and an optional pattern, collecting warnings instead of failing, and
 * the resulting Filter moves into an FdSink. For each record the sink asks the filter about level
 * and target, then about the message, and only then formats it and hands it to the progress
 * display's writer.
 */
#include "ostrel/log.h"

#include <fmt/format.h>
#include <re2/re2.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <utility>

#include "ostrel/progress.h"

namespace ostrel::log {
namespace {

struct LevelName {
    std::string_view name;
    Level level;
};
constexpr std::array<LevelName, 6> LEVEL_NAMES{{
    {"off", Level::Off},
    {"error", Level::Error},
    {"warn", Level::Warn},
    {"info", Level::Info},
    {"debug", Level::Debug},
    {"trace", Level::Trace},
}};

// Upper-case names as records show them, and the colour of each.
struct LevelStyle {
    std::string_view label;
    std::string_view colour;
};
// format_record indexes this table with the numeric value of a Level, so the rows must stay in the
// order of the enumerators.
constexpr std::array<LevelStyle, 6> LEVEL_STYLES{{
    {"OFF", ""},
    {"ERROR", "\x1b[1;31m"},
    {"WARN", "\x1b[33m"},
    {"INFO", "\x1b[32m"},
    {"DEBUG", "\x1b[34m"},
    {"TRACE", "\x1b[36m"},
}};
constexpr std::string_view BRACKET_COLOUR = "\x1b[90m";
constexpr std::string_view RESET = "\x1b[0m";

// Folds only ASCII letters, so the result does not depend on the locale.
bool equals_ignoring_case(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

std::string_view trim(std::string_view s) {
    constexpr std::string_view blanks = " \t\n\r\f\v";
    const size_t first = s.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

// Yields at least one piece and keeps empty ones: "a,,b" gives "a", "" and "b", and an empty text
// gives one empty piece. The pieces are views into `s` and must not outlive its text.
std::vector<std::string_view> split(std::string_view s, char sep) {
    std::vector<std::string_view> pieces;
    for (size_t start = 0;;) {
        const size_t end = s.find(sep, start);
        // For the last piece `end` is npos; the huge count is cut by substr to what remains.
        pieces.push_back(s.substr(start, end - start));
        if (end == std::string_view::npos) return pieces;
        start = end + 1;
    }
}

std::string invalid_spec(std::string_view text) {
    return fmt::format("warning: invalid logging spec '{}', ignoring it", text);
}

// One comma-separated part of the directives; nullopt (with a warning) when malformed.
std::optional<Directive> parse_directive(std::string_view part, std::vector<std::string>& warnings) {
    const auto pieces = split(part, '=');
    // A lone word is a level for every target if it names one ("debug"), otherwise a target with
    // everything let through ("ostrel" means ostrel at trace).
    if (pieces.size() == 1) {
        if (auto level = parse_level(part)) return Directive{std::nullopt, *level};
        return Directive{std::string(part), Level::Trace};
    }
    if (pieces.size() == 2) {
        const std::string_view level_text = trim(pieces[1]);
        // "ostrel=" means the same as "ostrel" alone.
        if (level_text.empty()) return Directive{std::string(pieces[0]), Level::Trace};
        if (auto level = parse_level(level_text)) return Directive{std::string(pieces[0]), *level};
        warnings.push_back(invalid_spec(level_text));
        return std::nullopt;
    }
    warnings.push_back(invalid_spec(part));
    return std::nullopt;
}

// A later directive for the same target replaces the earlier one in its place.
void add_directive(std::vector<Directive>& directives, Directive d) {
    for (auto& existing : directives) {
        // Two absent targets compare equal too, so "info,debug" leaves the single directive debug.
        if (existing.target == d.target) {
            existing = std::move(d);
            return;
        }
    }
    directives.push_back(std::move(d));
}

std::vector<Directive> parse_directives(std::string_view text, std::vector<std::string>& warnings) {
    std::vector<Directive> directives;
    for (std::string_view part : split(text, ',')) {
        part = trim(part);
        // Stray commas, as in "info,,ostrel=debug", are skipped without a warning.
        if (part.empty()) continue;
        if (auto d = parse_directive(part, warnings)) add_directive(directives, std::move(*d));
    }
    return directives;
}

std::unique_ptr<re2::RE2> compile_message_filter(std::string_view pattern,
                                                 std::vector<std::string>& warnings) {
    re2::RE2::Options options;
    // The error goes into the warnings below, so RE2 must not log it as well.
    options.set_log_errors(false);
    auto re = std::make_unique<re2::RE2>(re2::StringPiece(pattern.data(), pattern.size()), options);
    if (re->ok()) return re;
    warnings.push_back(fmt::format("warning: invalid regex filter - {}, ignoring it", re->error()));
    // Null means no pattern to Filter, so a bad pattern costs only itself and the directives still
    // apply.
    return nullptr;
}

size_t target_length(const Directive& d) { return d.target ? d.target->size() : 0; }

bool applies_to(const Directive& d, std::string_view target) {
    return !d.target || target.starts_with(*d.target);
}

std::optional<std::string> read_env(const char* name) {
    const char* value = std::getenv(name);
    if (!value) return std::nullopt;
    return std::string(value);
}

// A variable set to an empty text counts as unset here.
bool set_and_not_empty(const std::optional<std::string>& v) { return v && !v->empty(); }

// The automatic choice: the first rule that applies decides.
bool decide_automatic_colour(const StyleEnvironment& env) {
    if (set_and_not_empty(env.no_color)) return false;
    if (set_and_not_empty(env.clicolor_force)) return true;
    if (env.clicolor == "0") return false;
    if (!env.stderr_is_terminal) return false;
    // With TERM absent or "dumb", a CLICOLOR that is present (and not "0", ruled out above) still
    // gives colour, and failing that the mere presence of CI does.
    if (env.term && *env.term != "dumb") return true;
    if (env.clicolor) return true;
    return env.ci.has_value();
}

std::string format_timestamp(std::chrono::system_clock::time_point when) {
    using namespace std::chrono;
    const auto since_epoch = duration_cast<nanoseconds>(when.time_since_epoch());
    // Rounds down rather than towards zero, so the fraction is never negative: half a second
    // before the epoch becomes second -1 and 500000000 nanoseconds.
    const auto secs = floor<seconds>(since_epoch);
    const auto nanos = (since_epoch - secs).count();
    const std::time_t t = static_cast<std::time_t>(secs.count());
    std::tm tm{};
    gmtime_r(&t, &tm);
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:09}Z", tm.tm_year + 1900, tm.tm_mon + 1,
                       tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, nanos);
}

// Indents continuation lines by four spaces, so they cannot be taken for the start of a new
// record.
void append_indented(std::string& out, std::string_view message) {
    for (char c : message) {
        out.push_back(c);
        if (c == '\n') out.append(4, ' ');
    }
}

// Goes on after a short write or an interrupted one; on any other error the rest of the text is
// dropped.
void write_whole(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return;
        }
        text.remove_prefix(static_cast<size_t>(n));
    }
}

}  // namespace

std::optional<Level> parse_level(std::string_view name) {
    for (const auto& entry : LEVEL_NAMES)
        if (equals_ignoring_case(name, entry.name)) return entry.level;
    return std::nullopt;
}

Filter::Filter() : Filter({}, nullptr) {}

Filter::Filter(std::vector<Directive> directives, std::unique_ptr<re2::RE2> message_filter)
    : directives_(std::move(directives)), message_filter_(std::move(message_filter)) {
    // Also reached when every directive was malformed; with an empty list `enabled` would refuse
    // every record.
    if (directives_.empty()) directives_.push_back({std::nullopt, Level::Error});
    // Shortest first lets `enabled` scan backwards and meet the longest matching prefix first; a
    // directive without a target has length 0 and serves as the fallback.
    std::ranges::stable_sort(directives_, {}, target_length);
    for (const auto& d : directives_) max_level_ = std::max(max_level_, d.level);
}

// The move operations and destructor are defined here because the header only declares RE2, and
// deleting through unique_ptr needs the complete type.
Filter::Filter(Filter&&) noexcept = default;
Filter& Filter::operator=(Filter&&) noexcept = default;
Filter::~Filter() = default;

bool Filter::enabled(Level level, std::string_view target) const {
    // A quick refusal before any prefix is compared. Off has to be refused by name, since every
    // directive's level would compare as at least Off.
    if (level > max_level_ || level == Level::Off) return false;
    // The first match decides even when it refuses: under "debug,ostrel=warn" an info record of
    // "ostrel::log" is dropped, although debug alone would let it through.
    for (auto it = directives_.rbegin(); it != directives_.rend(); ++it)
        if (applies_to(*it, target)) return it->level >= level;
    return false;
}

// The pattern may match anywhere in the message; it is not anchored.
bool Filter::matches(std::string_view message) const {
    return !message_filter_ ||
           re2::RE2::PartialMatch(re2::StringPiece(message.data(), message.size()), *message_filter_);
}

ParsedFilter parse_filter(std::optional<std::string_view> spec) {
    ParsedFilter parsed;
    if (!spec) return parsed;
    const auto pieces = split(*spec, '/');
    // A pattern therefore cannot contain a '/'. The whole text is dropped, directives included,
    // and the default filter stays.
    if (pieces.size() > 2) {
        parsed.warnings.push_back(
            fmt::format("warning: invalid logging spec '{}' (too many '/'s), ignoring it", *spec));
        return parsed;
    }
    auto directives = parse_directives(pieces[0], parsed.warnings);
    std::unique_ptr<re2::RE2> message_filter;
    if (pieces.size() == 2) message_filter = compile_message_filter(pieces[1], parsed.warnings);
    parsed.filter = Filter(std::move(directives), std::move(message_filter));
    return parsed;
}

StyleEnvironment read_style_environment() {
    return StyleEnvironment{
        .log_style = read_env("OSTREL_LOG_STYLE"),
        .no_color = read_env("NO_COLOR"),
        .clicolor_force = read_env("CLICOLOR_FORCE"),
        .clicolor = read_env("CLICOLOR"),
        .term = read_env("TERM"),
        .ci = read_env("CI"),
        .stderr_is_terminal = ::isatty(STDERR_FILENO) == 1,
    };
}

bool decide_colour(const StyleEnvironment& env) {
    // Any other value, or none, leaves the choice to the automatic rules; the comparison is
    // case-sensitive.
    if (env.log_style == "always") return true;
    if (env.log_style == "never") return false;
    return decide_automatic_colour(env);
}

std::string format_record(Level level, std::string_view target, std::string_view message,
                          std::chrono::system_clock::time_point when, bool colour) {
    const LevelStyle& style = LEVEL_STYLES[static_cast<size_t>(level)];
    std::string out;
    // The fixed parts take 41 bytes, and the escapes at most 29, so 48 + 24 covers both; only
    // indented line breaks can make the text grow further.
    out.reserve(48 + target.size() + message.size() + (colour ? 24 : 0));
    if (colour) out += BRACKET_COLOUR;
    out += '[';
    if (colour) out += RESET;
    out += format_timestamp(when);
    out += ' ';
    if (colour) out += style.colour;
    // Padding to five columns, the width of "ERROR", keeps the targets aligned.
    out += fmt::format("{:<5}", style.label);
    if (colour) out += RESET;
    out += ' ';
    out += target;
    if (colour) out += BRACKET_COLOUR;
    out += ']';
    if (colour) out += RESET;
    out += ' ';
    append_indented(out, message);
    out += '\n';
    return out;
}

FdSink::FdSink(Filter filter, bool colour, WallClock clock, int fd)
    : filter_(std::move(filter)), colour_(colour), clock_(std::move(clock)), fd_(fd) {}

bool FdSink::enabled(Level level, std::string_view target) const { return filter_.enabled(level, target); }

void FdSink::write(Level level, std::string_view target, std::string_view message) {
    // The pattern can only be tested here, because `enabled` is asked without the message text.
    if (!filter_.enabled(level, target) || !filter_.matches(message)) return;
    const std::string record = format_record(level, target, message, clock_(), colour_);
    progress::write_below_display(fd_, record);
}

void install_from_environment() {
    const auto spec = read_env("OSTREL_LOG");
    auto parsed = parse_filter(spec ? std::optional<std::string_view>(*spec) : std::nullopt);
    // Written straight to the descriptor: the logger is not installed yet, and its filter could
    // hide them.
    for (const auto& warning : parsed.warnings) write_whole(STDERR_FILENO, warning + "\n");
    const bool colour = decide_colour(read_style_environment());
    vorn2proto::log::install(std::make_unique<FdSink>(
        std::move(parsed.filter), colour, [] { return std::chrono::system_clock::now(); }, STDERR_FILENO));
}

}  // namespace ostrel::log
