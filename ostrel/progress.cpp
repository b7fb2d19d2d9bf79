#include "ostrel/progress.h"

#include <fmt/format.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <condition_variable>
#include <optional>

#include "ostrel/interrupt.h"

namespace ostrel::progress {
namespace {

constexpr std::array<std::string_view, 9> SPINNER_FRAMES = {"⠁", "⠂", "⠄", "⡀", "⢀", "⠠", "⠐", "⠈", " "};
constexpr auto TICK = std::chrono::milliseconds(120);

// Columns a text takes on the terminal: every UTF-8 lead byte counts one.
size_t display_width(std::string_view s) {
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

std::string styled(std::string_view text, std::string_view colour, bool on) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 4> codes = {{
        {"green", "32"}, {"cyan", "36"}, {"blue", "34"}, {"yellow", "33"},
    }};
    if (!on || colour.empty()) return std::string(text);
    for (const auto& [name, code] : codes)
        if (name == colour) return fmt::format("\x1b[{}m{}\x1b[0m", code, text);
    return std::string(text);
}

std::string human_bytes(uint64_t n) {
    static constexpr std::array<std::string_view, 5> units = {"B", "KiB", "MiB", "GiB", "TiB"};
    if (n < 1024) return fmt::format("{} B", n);
    double v = static_cast<double>(n);
    size_t u = 0;
    while (v >= 1024 && u + 1 < units.size()) {
        v /= 1024;
        ++u;
    }
    return fmt::format("{:.2f} {}", v, units[u]);
}

std::string elapsed_precise(std::chrono::steady_clock::duration d) {
    const auto s = std::chrono::duration_cast<std::chrono::seconds>(d).count();
    return fmt::format("{:02}:{:02}:{:02}", s / 3600, (s / 60) % 60, s % 60);
}

std::string eta(const State& st) {
    if (st.pos == 0 || st.pos >= st.len) return "0s";
    const double per_item = std::chrono::duration<double>(st.elapsed).count() / static_cast<double>(st.pos);
    const auto left = static_cast<uint64_t>(per_item * static_cast<double>(st.len - st.pos));
    if (left >= 3600) return fmt::format("{}h", left / 3600);
    if (left >= 60) return fmt::format("{}m", left / 60);
    return fmt::format("{}s", left);
}

std::string bar(const State& st, unsigned width, std::string_view colours, bool colour) {
    if (width == 0) return {};
    const auto filled = st.len == 0 ? (st.finished ? width : 0)
                                    : static_cast<unsigned>(std::min<uint64_t>(st.pos, st.len) * width / st.len);
    std::string done(filled, BAR_CHARS[0]);
    std::string rest;
    if (filled < width) {
        rest.push_back(BAR_CHARS[1]);
        rest.append(width - filled - 1, BAR_CHARS[2]);
    }
    const auto slash = colours.find('/');
    const auto fg = colours.substr(0, slash);
    const auto bg = slash == std::string_view::npos ? std::string_view{} : colours.substr(slash + 1);
    return styled(done, fg, colour) + styled(rest, bg, colour);
}

// One placeholder: its key, its width (for bars) and its colour.
struct Placeholder {
    std::string_view key;
    unsigned width = 0;
    std::string_view style;
};

Placeholder parse_placeholder(std::string_view body) {
    Placeholder p;
    const auto colon = body.find(':');
    p.key = body.substr(0, colon);
    if (colon == std::string_view::npos) return p;
    std::string_view spec = body.substr(colon + 1);
    const auto dot = spec.find('.');
    for (char c : spec.substr(0, dot)) p.width = p.width * 10 + static_cast<unsigned>(c - '0');
    if (dot != std::string_view::npos) p.style = spec.substr(dot + 1);
    return p;
}

std::string expand(const Placeholder& p, const State& st, bool colour) {
    if (p.key == "spinner")
        return styled(st.finished ? SPINNER_FRAMES.back() : SPINNER_FRAMES[st.tick % (SPINNER_FRAMES.size() - 1)],
                      p.style, colour);
    if (p.key == "elapsed_precise") return elapsed_precise(st.elapsed);
    if (p.key == "bar") return bar(st, p.width ? p.width : 20, p.style, colour);
    if (p.key == "bytes") return human_bytes(st.pos);
    if (p.key == "total_bytes") return human_bytes(st.len);
    if (p.key == "pos") return std::to_string(st.pos);
    if (p.key == "len") return std::to_string(st.len);
    if (p.key == "eta") return eta(st);
    if (p.key == "msg") return st.message;
    return {};
}

void write_all(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;  // a display that cannot be drawn is not an error
        text.remove_prefix(static_cast<size_t>(n));
    }
}

// Writes to the target's descriptor; on its terminal clear of the echo of a
// Ctrl-C typed since the last write.
void write_to(const Target& t, std::string_view text) {
    write_all(t.fd, interrupt::clear_of_echo(text, t.terminal));
}

// Columns a drawn line leaves free at the row's end: two for the echo of a
// control character typed while it stands there ("^C", "^\\"), which the
// terminal writes at the cursor, and the last one, where some terminals wrap
// as soon as it is written.
constexpr unsigned KEPT_FREE = 3;

constexpr std::string_view ERASE_ROW = "\r\x1b[2K";

// The line for the template and state as the terminal is wide now. The
// redraw erases only the row under the cursor, so a line must never wrap
// onto the next one, nor an echo typed beside it: it is drawn within the
// terminal's width less the columns kept free.
std::string line_for(const Target& t, std::string_view tmpl, const State& state) {
    const unsigned columns = t.columns();
    const unsigned room = columns > KEPT_FREE ? columns - KEPT_FREE : 0;
    // A rendering leaves the last column of its width free, so a wide bar
    // given one column more than the room ends within it, its count whole.
    return std::string(ERASE_ROW) + fit(render(tmpl, state, room + 1, true), room);
}

// The bar or spinner whose line stands drawn on a terminal, the cursor at
// its end: the last one drawn and not yet finished. Every write to its
// terminal goes through the screen's lock, so that the spinner's ticker and
// a record written from another thread never share a row.
struct Drawn {
    const void* owner = nullptr;
    Target target;
    std::string tmpl;
    State state;
};

struct Screen {
    std::mutex mutex;
    std::optional<Drawn> drawn;
};

// Never destroyed: a record may come from another thread while the process exits.
Screen& screen() {
    static Screen* const instance = new Screen;
    return *instance;
}

// Draws the owner's line and keeps it as the one drawn on its terminal.
void draw_line(const void* owner, const Target& t, std::string_view tmpl, const State& state) {
    if (!t.terminal || t.fd < 0) return;
    Screen& s = screen();
    const std::lock_guard lock(s.mutex);
    s.drawn = Drawn{.owner = owner, .target = t, .tmpl = std::string(tmpl), .state = state};
    write_to(t, line_for(t, tmpl, state));
}

// The owner's line is no longer drawn: `text` ends it (a line end, or an
// erase of its row) and the cursor is left where a row starts.
void end_line(const void* owner, const Target& t, std::string_view text) {
    if (!t.terminal || t.fd < 0) return;
    Screen& s = screen();
    const std::lock_guard lock(s.mutex);
    if (s.drawn && s.drawn->owner == owner) s.drawn.reset();
    write_to(t, text);
}

// Where text that stands on rows of its own starts beside the drawn line:
// in the line's row, erased, or, when a Ctrl-C was typed beside the line, on
// the row below it, so that the echo stays at that row's end.
std::string_view row_for_text() { return interrupt::take_typed_echo() ? "\n" : ERASE_ROW; }

// What follows such text: the line drawn again on a row of its own.
std::string drawn_below(const Drawn& d, std::string_view text) {
    return (text.ends_with('\n') ? "" : "\n") + line_for(d.target, d.tmpl, d.state);
}

// Writes text that starts rows of its own (a note, a log record) to the
// descriptor, through the screen's lock. Where a line stands drawn there it
// is erased, or ended when a Ctrl-C was typed beside it (its echo stays on
// that row); the text then starts at the row's first column, and the line is
// drawn again below it. Else it is written as it is, clear of the echo of a
// typed Ctrl-C; `terminal` tells whether the descriptor is a terminal, asked
// of the system when it is not known.
void write_rows(int fd, std::optional<bool> terminal, std::string_view text) {
    Screen& s = screen();
    const std::lock_guard lock(s.mutex);
    if (!s.drawn || s.drawn->target.fd != fd) {
        write_all(fd, terminal ? interrupt::clear_of_echo(text, *terminal) : interrupt::clear_of_echo_at(fd, text));
        return;
    }
    std::string out(row_for_text());
    out += text;
    out += drawn_below(*s.drawn, text);
    write_all(fd, out);
}

// Whether the two descriptors are one terminal, however each was opened.
bool same_terminal(int a, int b) {
    struct stat sa {};
    struct stat sb {};
    return ::isatty(a) == 1 && ::isatty(b) == 1 && ::fstat(a, &sa) == 0 && ::fstat(b, &sb) == 0 &&
           sa.st_rdev == sb.st_rdev;
}

// The length of the escape sequence at the start of `s` (CSI or a lone
// ESC and one byte).
size_t escape_length(std::string_view s) {
    if (s.size() < 2) return s.size();
    if (s[1] != '[') return 2;
    size_t i = 2;
    while (i < s.size() && !(s[i] >= 0x40 && s[i] <= 0x7E)) ++i;
    return std::min(i + 1, s.size());
}

}  // namespace

unsigned Target::columns() const {
    winsize ws{};
    if (terminal && fd >= 0 && ::ioctl(fd, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0) return ws.ws_col;
    return width > 0 ? width : 80;
}

std::string fit(std::string_view line, size_t columns) {
    std::string out;
    size_t used = 0;
    bool styled = false;
    for (size_t i = 0; i < line.size();) {
        const auto c = static_cast<unsigned char>(line[i]);
        if (c == 0x1b) {
            const size_t n = escape_length(line.substr(i));
            out.append(line.substr(i, n));
            styled = true;
            i += n;
            continue;
        }
        // A character is its lead byte and the continuation bytes after it.
        size_t n = 1;
        while (i + n < line.size() && (static_cast<unsigned char>(line[i + n]) & 0xC0) == 0x80) ++n;
        if (used == columns) {
            if (styled) out.append("\x1b[0m");
            return out;
        }
        out.append(line.substr(i, n));
        ++used;
        i += n;
    }
    return out;
}

Target Target::standard_error() {
    Target t;
    t.fd = STDERR_FILENO;
    t.terminal = ::isatty(STDERR_FILENO) == 1;
    // Its width is asked at every redraw (columns()), not once here.
    return t;
}

std::string render(std::string_view tmpl, const State& state, unsigned width, bool colour) {
    // The wide bar takes whatever the rest of the line leaves free.
    std::string out;
    size_t wide_at = std::string::npos;
    size_t i = 0;
    while (i < tmpl.size()) {
        const auto open = tmpl.find('{', i);
        if (open == std::string_view::npos) {
            out.append(tmpl.substr(i));
            break;
        }
        out.append(tmpl.substr(i, open - i));
        const auto close = tmpl.find('}', open);
        if (close == std::string_view::npos) {
            out.append(tmpl.substr(open));
            break;
        }
        const Placeholder p = parse_placeholder(tmpl.substr(open + 1, close - open - 1));
        if (p.key == "wide_bar")
            wide_at = out.size();
        else
            out += expand(p, state, colour);
        i = close + 1;
    }
    if (wide_at != std::string::npos) {
        const size_t used = display_width(out);
        const unsigned free = used + 1 < width ? static_cast<unsigned>(width - used - 1) : 1;
        out.insert(wide_at, bar(state, free, {}, false));
    }
    return out;
}

ProgressBar::ProgressBar(uint64_t length, std::string_view tmpl, Target target)
    : tmpl_(tmpl), target_(target), started_(std::chrono::steady_clock::now()) {
    state_.len = length;
    draw();
}

ProgressBar::~ProgressBar() {
    if (!done_) end_line(this, target_, "\n");
}

void ProgressBar::set_message(std::string message) {
    state_.message = std::move(message);
    draw();
}

void ProgressBar::set_position(uint64_t pos) {
    state_.pos = pos;
    draw();
}

void ProgressBar::inc(uint64_t delta) {
    state_.pos += delta;
    draw();
}

void ProgressBar::finish() {
    if (done_) return;
    state_.pos = state_.len;
    state_.finished = true;
    draw();
    end_line(this, target_, "\n");
    done_ = true;
}

void print_note(std::string_view text, Target target) {
    if (target.fd < 0)
        write_rows(STDERR_FILENO, std::nullopt, text);
    else
        write_rows(target.fd, target.terminal, text);
}

void write_below_display(int fd, std::string_view text) { write_rows(fd, std::nullopt, text); }

void write_beside_display(int fd, std::string_view text, const std::function<void(std::string_view)>& write) {
    Screen& s = screen();
    std::unique_lock lock(s.mutex);
    if (!s.drawn || !same_terminal(fd, s.drawn->target.fd)) {
        // Elsewhere the result never meets the line: a pipe that is slow to
        // be read holds up no redraw.
        lock.unlock();
        write(text);
        return;
    }
    const Drawn& d = *s.drawn;
    write_all(d.target.fd, row_for_text());
    write(text);
    write_all(d.target.fd, drawn_below(d, text));
}

void ProgressBar::print_below(std::string_view text) { print_note(text, target_); }

void ProgressBar::draw() {
    if (!target_.terminal || done_) return;
    state_.elapsed = std::chrono::steady_clock::now() - started_;
    ++state_.tick;
    draw_line(this, target_, tmpl_, state_);
}

Spinner::Spinner(std::string message, Target target)
    : target_(target), started_(std::chrono::steady_clock::now()) {
    state_.message = std::move(message);
    if (!target_.terminal) return;
    {
        std::lock_guard lock(mutex_);
        draw_locked();
    }
    ticker_ = std::jthread([this](std::stop_token stop) {
        std::mutex m;
        std::condition_variable_any cv;
        std::unique_lock wait_lock(m);
        while (!cv.wait_for(wait_lock, stop, TICK, [] { return false; })) {
            if (stop.stop_requested()) return;
            // The echo of a Ctrl-C typed beside the line may stand at its end
            // before the handler has marked it: the redraw waits for the mark.
            if (interrupt::ctrl_c_pending()) continue;
            std::lock_guard lock(mutex_);
            if (stopping_) return;
            ++state_.tick;
            draw_locked();
        }
    });
}

Spinner::~Spinner() {
    stop_ticker();
    if (!state_.finished) end_line(this, target_, "\n");
}

void Spinner::set_message(std::string message) {
    std::lock_guard lock(mutex_);
    state_.message = std::move(message);
    draw_locked();
}

void Spinner::finish() {
    stop_ticker();
    std::lock_guard lock(mutex_);
    if (state_.finished) return;
    state_.finished = true;
    if (!target_.terminal) return;
    draw_line(this, target_, DEFAULT_SPINNER, state_);
    end_line(this, target_, "\n");
}

void Spinner::finish_and_clear() {
    stop_ticker();
    std::lock_guard lock(mutex_);
    if (state_.finished) return;
    state_.finished = true;
    end_line(this, target_, ERASE_ROW);
}

void Spinner::stop_ticker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    if (ticker_.joinable()) {
        ticker_.request_stop();
        ticker_.join();
    }
}

void Spinner::draw_locked() {
    if (!target_.terminal || state_.finished) return;
    state_.elapsed = std::chrono::steady_clock::now() - started_;
    draw_line(this, target_, DEFAULT_SPINNER, state_);
}

}  // namespace ostrel::progress
