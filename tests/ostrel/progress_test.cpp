#include "ostrel/progress.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>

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
    EXPECT_NE(drawn.find("#####>--------- 1/3"), std::string::npos);
    EXPECT_TRUE(drawn.ends_with("############### 3/3\n")) << drawn;
    {
        Spinner spinner("Waiting", Target{.fd = fds[1], .terminal = true, .width = 20});
        spinner.finish_and_clear();
    }
    EXPECT_TRUE(drain(fds[0]).ends_with("\r\x1b[2K"));
    ::close(fds[0]);
    ::close(fds[1]);
}

// A note starts on a line of its own below a drawn bar, which is drawn again
// beneath it; off a terminal, or once the bar is finished, it is the note alone.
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
                  terminal ? "\nCtrl-C: a note\n\r\x1b[2K>-------------- 0/3" : "Ctrl-C: a note\n");
        bar.finish();
        drain(fds[0]);
        bar.print_below("after\n");
        EXPECT_EQ(drain(fds[0]), "after\n");
    }
    ::close(fds[0]);
    ::close(fds[1]);
}

}  // namespace
