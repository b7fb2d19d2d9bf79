// Progress display on standard error: bars that the main thread redraws
// whenever their position or message changes, and spinners that a ticker
// thread redraws every 120 ms. Nothing is drawn unless the target is a
// terminal, so scripts reading standard error see only the log. The line
// last drawn on a terminal is known process-wide, so that notes, log
// records and results written there, from any thread and whether to standard
// error or to standard output on the same terminal, take its row and have it
// drawn again below them instead of being glued to it or erased by its redraw.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace ostrel::progress {

// Templates of the bars and spinners that the commands use.
inline constexpr std::string_view BYTE_BAR =
    "{spinner:.green} [{elapsed_precise}] [{bar:40.cyan/blue}] {bytes}/{total_bytes} ({eta}) {msg}";
inline constexpr std::string_view COUNT_BAR =
    "{spinner:.green} [{elapsed_precise}] [{bar:40.cyan/blue}] {pos}/{len} ({eta}) {msg}";
inline constexpr std::string_view DEFAULT_BAR = "{wide_bar} {pos}/{len}";
inline constexpr std::string_view DEFAULT_SPINNER = "{spinner} {msg}";
// Filled, current and empty cells of a bar.
inline constexpr std::string_view BAR_CHARS = "#>-";

// Where a display draws: a file descriptor, whether it is a terminal, and its width.
struct Target {
    int fd = 2;
    bool terminal = false;
    unsigned width = 80;

    // Standard error, drawn on only when it is a terminal.
    static Target standard_error();
    // Nothing is ever drawn.
    static Target hidden() { return Target{.fd = -1, .terminal = false, .width = 80}; }

    // The terminal's width now, so that a resized window is followed; `width`
    // when it cannot be asked.
    unsigned columns() const;
};

// The state that one drawing is made from.
struct State {
    uint64_t pos = 0;
    uint64_t len = 0;
    std::string message;
    std::chrono::steady_clock::duration elapsed{};
    unsigned tick = 0;
    bool finished = false;
};

// One line for the template and state, without escape sequences when plain.
std::string render(std::string_view tmpl, const State& state, unsigned width, bool colour);

// The line cut to at most `columns` characters on the screen; escape
// sequences take none, and a cut inside a colour ends it.
std::string fit(std::string_view line, size_t columns);

// Writes a note for the user (with its line end) to the target, standard
// error when it draws nowhere. On a terminal the note starts a row of its
// own: below the echo of a Ctrl-C typed there, which stands wherever the
// cursor stood, and in place of a bar or spinner drawn there, which is drawn
// again beneath it (see write_below_display). A note that cannot be written
// is dropped.
void print_note(std::string_view text, Target target = Target::standard_error());

// Writes text that stands on rows of its own (a log record, with its line
// end) to the descriptor. While a bar or spinner is drawn there, the text
// takes the drawn line's row (or, when a Ctrl-C was typed beside the line,
// starts below its echo) and the line is drawn again below the text, so that
// the text is never glued to the line nor erased by its next redraw. Else
// it is written as it stands, clear of the echo of a typed Ctrl-C. Text that
// cannot be written is dropped.
void write_below_display(int fd, std::string_view text);

// Writes a result (text for standard output) to the descriptor with
// `write`, which writes its bytes as they are. When the descriptor is the
// terminal on which a bar or spinner is drawn, however it was opened, the
// result takes the drawn line's row as text from write_below_display does,
// and the line is drawn again below it: the erase and the redraw go to the
// line's own descriptor, so the result's bytes never change. Else `write`
// alone runs.
void write_beside_display(int fd, std::string_view text, const std::function<void(std::string_view)>& write);

class ProgressBar {
public:
    ProgressBar(uint64_t length, std::string_view tmpl, Target target = Target::standard_error());
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;
    // A bar dropped without finish() stays as last drawn.
    ~ProgressBar();

    void set_message(std::string message);
    void set_position(uint64_t pos);
    void inc(uint64_t delta = 1);
    // Draws the bar complete and leaves it on the terminal.
    void finish();
    // Writes a note for the user (with its line end) where the bar draws,
    // standard error when it draws nowhere, as print_note does: on a drawn
    // bar's terminal in the bar's row, the bar drawn again beneath it.
    void print_below(std::string_view text);

    uint64_t position() const { return state_.pos; }
    uint64_t length() const { return state_.len; }
    const std::string& message() const { return state_.message; }

private:
    void draw();

    std::string tmpl_;
    Target target_;
    State state_;
    std::chrono::steady_clock::time_point started_;
    bool done_ = false;
};

class Spinner {
public:
    explicit Spinner(std::string message = {}, Target target = Target::standard_error());
    Spinner(const Spinner&) = delete;
    Spinner& operator=(const Spinner&) = delete;
    // Stops the ticker; the last drawing stays.
    ~Spinner();

    void set_message(std::string message);
    // Stops ticking and leaves the last drawing on the terminal.
    void finish();
    // Stops ticking and erases the spinner's line.
    void finish_and_clear();

private:
    void stop_ticker();
    void draw_locked();

    Target target_;
    std::mutex mutex_;
    State state_;
    std::chrono::steady_clock::time_point started_;
    bool stopping_ = false;
    std::jthread ticker_;
};

}  // namespace ostrel::progress
