#include "ostrel/progress.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "e2e/screen.h"

namespace {

using namespace ostrel::progress;

TEST(ProgressRender, FillsTemplatesWithoutColour) {
    struct Case {
        std::string_view tmpl;
        State state;
        unsigned width;
        std::string line;
    };
    const Case cases[] = {
        {COUNT_BAR, State{.pos = 0, .len = 252, .message = "Reading nvparams..."}, 80,
         "⠁ [00:00:00] [>---------------------------------------] 0/252 (0s) Reading nvparams..."},
        {COUNT_BAR, State{.pos = 126, .len = 252, .elapsed = std::chrono::seconds(63)}, 80,
         "⠁ [00:01:03] [####################>-------------------] 126/252 (1m) "},
        {BYTE_BAR, State{.pos = 1536, .len = 4096, .message = "Writing image...", .finished = false}, 80,
         "⠁ [00:00:00] [###############>------------------------] 1.50 KiB/4.00 KiB (0s) Writing image..."},
        {BYTE_BAR, State{.pos = 0, .len = 0, .finished = true}, 80,
         "  [00:00:00] [########################################] 0 B/0 B (0s) "},
        {DEFAULT_BAR, State{.pos = 1, .len = 3}, 20, "#####>--------- 1/3"},
        {DEFAULT_SPINNER, State{.message = "Gathering topology...", .tick = 1}, 80, "⠂ Gathering topology..."},
    };
    for (const auto& c : cases) EXPECT_EQ(render(c.tmpl, c.state, c.width, false), c.line) << c.tmpl;
}

TEST(ProgressRender, ColoursOnlyWhenAsked) {
    const State st{.pos = 1, .len = 2};
    EXPECT_EQ(render(COUNT_BAR, st, 80, false).find('\x1b'), std::string::npos);
    EXPECT_NE(render(COUNT_BAR, st, 80, true).find("\x1b[36m"), std::string::npos);
}

std::string drain(int fd) {
    std::string out;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
    return out;
}

TEST(ProgressDisplay, DrawsOnlyOnATerminal) {
    int fds[2];
    ASSERT_EQ(::pipe2(fds, O_NONBLOCK), 0);
    {
        ProgressBar bar(3, DEFAULT_BAR, Target{.fd = fds[1], .terminal = false, .width = 20});
        bar.inc();
        bar.finish();
        Spinner spinner("x", Target{.fd = fds[1], .terminal = false, .width = 20});
        spinner.finish();
    }
    EXPECT_EQ(drain(fds[0]), "");
    {
        ProgressBar bar(3, DEFAULT_BAR, Target{.fd = fds[1], .terminal = true, .width = 20});
        bar.inc();
        bar.finish();
    }
    const std::string drawn = drain(fds[0]);
    EXPECT_NE(drawn.find("####>-------- 1/3"), std::string::npos);
    EXPECT_TRUE(drawn.ends_with("############# 3/3\n")) << drawn;
    {
        Spinner spinner("Waiting", Target{.fd = fds[1], .terminal = true, .width = 20});
        spinner.finish_and_clear();
    }
    EXPECT_TRUE(drain(fds[0]).ends_with("\r\x1b[2K"));
    ::close(fds[0]);
    ::close(fds[1]);
}

// A note takes the row of a drawn bar, which is drawn again beneath it, so
// that one copy of the bar remains; off a terminal, once the bar is finished
// or without a bar, the cursor stands at a row's start and it is the note
// alone (below the echo of a Ctrl-C typed on the terminal, as the runs of
// the binary show).
TEST(ProgressDisplay, ANoteGoesOnALineOfItsOwnBelowTheBar) {
    int fds[2];
    ASSERT_EQ(::pipe2(fds, O_NONBLOCK), 0);
    for (const bool terminal : {true, false}) {
        SCOPED_TRACE(terminal);
        ProgressBar bar(3, DEFAULT_BAR, Target{.fd = fds[1], .terminal = terminal, .width = 20});
        bar.set_message("ignored by this template");
        drain(fds[0]);
        bar.print_below("Ctrl-C: a note\n");
        EXPECT_EQ(drain(fds[0]),
                  terminal ? "\r\x1b[2KCtrl-C: a note\n\r\x1b[2K>------------ 0/3" : "Ctrl-C: a note\n");
        bar.finish();
        drain(fds[0]);
        bar.print_below("after\n");
        EXPECT_EQ(drain(fds[0]), "after\n");
        print_note("alone\n", Target{.fd = fds[1], .terminal = terminal, .width = 20});
        EXPECT_EQ(drain(fds[0]), "alone\n");
    }
    ::close(fds[0]);
    ::close(fds[1]);
}

TEST(ProgressRender, FitCutsByCharactersOnTheScreen) {
    const struct {
        std::string line;
        size_t columns;
        std::string fitted;
    } cases[] = {
        {"abcdef", 4, "abcd"},
        {"abcd", 4, "abcd"},
        {"abc", 0, ""},
        // The spinner and bar characters are several bytes each, one column.
        {"⡀ [#>-] 0/16", 3, "⡀ ["},
        {"⠁⠂⠄⡀", 2, "⠁⠂"},
        // Escape sequences take no column; a cut inside a colour ends it.
        {"\x1b[36m>---\x1b[0m 0/3", 2, "\x1b[36m>-\x1b[0m"},
        {"\x1b[32m⠁\x1b[0m ab", 2, "\x1b[32m⠁\x1b[0m \x1b[0m"},
        {"\x1b[32m⠁\x1b[0m", 1, "\x1b[32m⠁\x1b[0m"},
    };
    for (const auto& c : cases) EXPECT_EQ(fit(c.line, c.columns), c.fitted) << c.line << " in " << c.columns;
}

// A pseudo-terminal of the given width, raw, so that what is drawn on its
// slave reads back unchanged on its master.
struct Pty {
    int master = -1;
    int slave = -1;
    explicit Pty(unsigned short columns) {
        termios raw{};
        ::cfmakeraw(&raw);
        winsize size{};
        size.ws_row = 24;
        size.ws_col = columns;
        if (::openpty(&master, &slave, nullptr, &raw, &size) != 0) return;
        ::fcntl(master, F_SETFL, O_NONBLOCK);
    }
    ~Pty() {
        ::close(master);
        ::close(slave);
    }
    void resize(unsigned short columns) const {
        winsize size{};
        size.ws_row = 24;
        size.ws_col = columns;
        ::ioctl(master, TIOCSWINSZ, &size);
    }
    // The lines drawn since the last call.
    std::vector<std::string> drawn() const {
        // The terminal passes what was written on a moment later.
        std::string all;
        for (pollfd p{master, POLLIN, 0}; ::poll(&p, 1, 100) > 0;) all += drain(master);
        return e2e::drawn_lines(all);
    }
};

// The redraw erases the row under the cursor only: a line that wrapped would
// leave its first rows behind at every redraw, and so would the terminal's
// echo of a Ctrl-C typed beside it ("^C", at the cursor). So every line
// leaves three columns of the terminal's width free, as it is at that redraw:
// two for the echo and the last one. The default bar's count stays whole.
TEST(ProgressDisplay, EveryLineFitsTheTerminalAsItIsAtThatRedraw) {
    const std::string message = "Moving bridge to wildcard network ID...";
    for (const unsigned short columns : {20, 40, 80, 100, 200}) {
        SCOPED_TRACE(columns);
        const Pty pty(columns);
        ASSERT_GE(pty.master, 0);
        const Target target{.fd = pty.slave, .terminal = true, .width = 80};
        {
            ProgressBar bar(16, COUNT_BAR, target);
            bar.set_message(message);
            bar.inc();
            ProgressBar bytes(100000, BYTE_BAR, target);
            bytes.set_message("Writing image...");
            bytes.finish();
            ProgressBar wide(3, DEFAULT_BAR, target);
            wide.inc();
            Spinner spinner(message, target);
            spinner.finish();
        }
        const auto lines = pty.drawn();
        ASSERT_GE(lines.size(), 6u);
        for (const auto& line : lines) EXPECT_LE(e2e::on_screen(line), columns - 3u) << line;
        EXPECT_EQ(std::ranges::count_if(lines, [](const auto& line) { return line.ends_with("-- 1/3"); }), 1)
            << "the default bar's count is cut";
        if (columns == 200) {
            EXPECT_NE(lines[1].find(message), std::string::npos) << lines[1];
        }
    }
    // The window is resized between two redraws of one bar.
    const Pty pty(200);
    ProgressBar bar(16, COUNT_BAR, Target{.fd = pty.slave, .terminal = true, .width = 80});
    bar.set_message(message);
    EXPECT_NE(pty.drawn().back().find(message), std::string::npos);
    pty.resize(30);
    bar.inc();
    EXPECT_EQ(e2e::on_screen(pty.drawn().back()), 27u);
    pty.resize(25);
    bar.inc();
    EXPECT_EQ(e2e::on_screen(pty.drawn().back()), 22u);
    bar.finish();
}

// A result for standard output written while a bar is drawn. Where the
// output is the bar's own terminal, by its descriptor or opened again, the
// result takes the bar's row and the bar is drawn again below it, the erase
// and the redraw through the bar's descriptor; a result without a line end
// gets one there. On another terminal or a pipe the result goes as it is and
// the bar's terminal is sent nothing. Either way the result's bytes are
// written unchanged to the descriptor given.
TEST(ProgressDisplay, AResultOnTheBarsTerminalTakesItsRow) {
    const Pty pty(40);
    const Pty other(40);
    int pipe_fds[2];
    ASSERT_EQ(::pipe2(pipe_fds, O_NONBLOCK), 0);
    const int same = ::dup(pty.slave);
    const int reopened = ::open(::ptsname(pty.master), O_WRONLY | O_NOCTTY);
    ASSERT_GE(reopened, 0);
    const struct {
        const char* name;
        int fd;
        int read_back;  // where the result alone arrives; -1: on the bar's terminal
        std::string result;
    } cases[] = {
        {"same descriptor", same, -1, "{\"0a1b2c\":[\"tick\",1]}\n"},
        {"opened again", reopened, -1, "{\"0a1b2c\":[\"tick\",2]}\n"},
        {"no line end", same, -1, "partial"},
        {"another terminal", other.slave, other.master, "{\"0a1b2c\":[\"tick\",3]}\n"},
        {"pipe", pipe_fds[1], pipe_fds[0], "{\"0a1b2c\":[\"tick\",4]}\n"},
    };
    ProgressBar bar(3, DEFAULT_BAR, Target{.fd = pty.slave, .terminal = true, .width = 80});
    const std::string bar_line = pty.drawn().back();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string written;
        write_beside_display(c.fd, c.result, [&](std::string_view text) {
            written += text;
            ASSERT_EQ(::write(c.fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
        });
        EXPECT_EQ(written, c.result);
        if (c.read_back < 0) {
            const std::string ended = c.result.ends_with('\n') ? c.result : c.result + "\n";
            EXPECT_EQ(pty.drawn(), (std::vector<std::string>{ended, bar_line}));
        } else {
            EXPECT_EQ(pty.drawn(), std::vector<std::string>{});
            std::string arrived;
            for (pollfd p{c.read_back, POLLIN, 0}; ::poll(&p, 1, 100) > 0;) arrived += drain(c.read_back);
            EXPECT_EQ(arrived, c.result);
        }
    }
    // Once the bar is finished, nothing is drawn there to make room.
    bar.finish();
    pty.drawn();
    write_beside_display(same, "after\n", [&](std::string_view text) {
        ASSERT_EQ(::write(same, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    });
    std::string after;
    for (pollfd p{pty.master, POLLIN, 0}; ::poll(&p, 1, 100) > 0;) after += drain(pty.master);
    EXPECT_EQ(after, "after\n");
    for (const int fd : {same, reopened, pipe_fds[0], pipe_fds[1]}) ::close(fd);
}

// The spinner's ticker redraws its line from a thread of its own while
// records are written from another: each record takes the spinner's row
// whole, the spinner is drawn again below it, and no redraw lands inside a
// record or erases one, however the two threads meet.
TEST(ProgressDisplay, RecordsBesideATickingSpinnerStandWholeOnRowsOfTheirOwn) {
    constexpr unsigned short columns = 40;
    const Pty pty(columns);
    ASSERT_GE(pty.master, 0);
    std::string shown;
    std::atomic<bool> done{false};
    // The terminal is read while it is written, so that no write waits on a full one.
    std::thread reader([&] {
        for (;;) {
            const bool last = done.load();
            for (pollfd p{pty.master, POLLIN, 0}; ::poll(&p, 1, last ? 100 : 10) > 0;) shown += drain(pty.master);
            if (last) return;
        }
    });
    std::string records;
    {
        Spinner spinner("Waiting...", Target{.fd = pty.slave, .terminal = true, .width = 80});
        // Long enough to wrap, and spread over several ticks of 120 ms.
        for (int i = 0; i < 40; ++i) {
            const std::string record =
                fmt::format("[2026-12-18T00:38:32.122180236Z DEBUG ostrel::recover] Heard request {}\n", i);
            write_below_display(pty.slave, record);
            records += record;
            std::this_thread::sleep_for(std::chrono::milliseconds(15));
        }
        spinner.finish();
    }
    done = true;
    reader.join();
    auto expected = e2e::screen_rows(records, columns);
    expected.push_back("  Waiting...");
    EXPECT_EQ(e2e::screen_rows(shown, columns), expected) << shown;
    // Nothing drawn there any more: the text goes as it stands.
    write_below_display(pty.slave, "after\n");
    std::string after;
    for (pollfd p{pty.master, POLLIN, 0}; ::poll(&p, 1, 100) > 0;) after += drain(pty.master);
    EXPECT_EQ(after, "after\n");
}

}  // namespace
