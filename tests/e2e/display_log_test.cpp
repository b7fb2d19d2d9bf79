// Log records written while a progress bar or spinner is drawn on the same
// terminal, run as the built binary on a real pseudo-terminal and read back as
// the terminal's screen shows it: `find` with its bar, with and without
// `--move` and a Ctrl-C typed during the move, and `network expect` with its
// spinner. Every record, notice and report starts a row of its own, and one
// copy of the bar remains.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "e2e/harness.h"
#include "e2e/mesh_helpers.h"
#include "e2e/screen.h"
#include "e2e/terminal.h"

namespace {

using namespace std::chrono_literals;
using namespace e2e::mesh;

// Whether a record starts at `at`: "[", an RFC 3339 time with nine
// fractional digits, "Z" and a blank.
bool record_at(std::string_view shown, size_t at) {
    constexpr std::string_view shape = "[0000-00-00T00:00:00.000000000Z ";
    if (shown.size() - at < shape.size()) return false;
    for (size_t i = 0; i < shape.size(); ++i) {
        const char c = shown[at + i];
        if (shape[i] == '0' ? !(c >= '0' && c <= '9') : c != shape[i]) return false;
    }
    return true;
}

// Where the text that starts at `at` ends: after the line end that no
// record's continuation (four blanks) follows.
size_t line_end(std::string_view shown, size_t at) {
    for (size_t end = shown.find('\n', at); end != std::string_view::npos; end = shown.find('\n', end + 1))
        if (!shown.substr(end + 1).starts_with("    ")) return end + 1;
    return shown.size();
}

// What the command wrote to be read, in the order written, picked out of
// everything the terminal was sent: its log records, Ctrl-C notices, JSON
// lines and the closing report, each whole. A record written into a bar's
// row is still picked out whole here, so the screen shows where it went.
std::string written_text(std::string_view shown) {
    std::string text;
    for (size_t at = 0; at < shown.size();) {
        const bool line_start = at == 0 || shown[at - 1] == '\n' || shown.substr(0, at).ends_with(e2e::REDRAW);
        if (shown.substr(at).starts_with("Error: ")) return text.append(shown.substr(at));
        if (record_at(shown, at) || (line_start && (shown.substr(at).starts_with("Ctrl-C: ") ||
                                                    shown.substr(at).starts_with("{")))) {
            const size_t end = line_end(shown, at);
            text.append(shown.substr(at, end - at));
            at = end;
            continue;
        }
        ++at;
    }
    return text;
}

// The screen's rows with each of find's bars shown as "<bar>", and as
// "<bar>^C" where the echo of a Ctrl-C typed beside it ends the row.
std::vector<std::string> bars_marked(std::vector<std::string> rows) {
    for (auto& row : rows)
        if (row.find("[00:0") != std::string::npos) row = row.ends_with("^C") ? "<bar>^C" : "<bar>";
    return rows;
}

std::vector<std::string> without_bars(std::vector<std::string> rows) {
    std::erase_if(rows, [](const std::string& row) { return row.starts_with("<bar>"); });
    return rows;
}

long count_of(const std::vector<std::string>& rows, const std::string& row) { return std::ranges::count(rows, row); }

// `find` as a user runs it with the log turned on, at two widths: the
// records stand whole on rows of their own, none in a bar's row, and the one
// bar left is the finished one.
TEST(DisplayLog, FindsRecordsStandOnRowsOfTheirOwnBesideItsBar) {
    const struct {
        const char* log;
        std::vector<std::string> args;
        const char* expected_record;
    } cases[] = {
        {"info", {"find", "0a1b2c,0a1b2d"}, "INFO  ostrel::find] Found: \"0a1b2c\""},
        {"info", {"find", "--move", "dest", "0a1b2c,0a1b2d"}, "INFO  ostrel::find] MOVING 0a1b2c TO"},
        {"ostrel::find=debug", {"find", "0a1b2c,0a1b2d"}, "DEBUG ostrel::find] HEARD RESPONSE"},
        {"ostrel::find=debug", {"find", "--move", "dest", "0a1b2c,0a1b2d"}, "DEBUG ostrel::find] Pinging targets"},
    };
    for (const auto& c : cases) {
        for (const unsigned short columns : {40, 80}) {
            SCOPED_TRACE(fmt::format("{} {} at {} columns", c.log, fmt::join(c.args, " "), columns));
            e2e::SimHarness h(quick());
            plant_network(h, destination());
            auto child =
                e2e::spawn_on_terminal(h, c.args, {.columns = columns}, {std::string("OSTREL_LOG=") + c.log});
            const auto r = child->finish();
            ASSERT_EQ(r.status, 0) << r.err;
            const std::string text = written_text(r.err);
            EXPECT_NE(text.find(c.expected_record), std::string::npos) << r.err;
            const auto rows = bars_marked(e2e::screen_rows(r.err, columns));
            EXPECT_EQ(count_of(rows, "<bar>"), 1) << r.err;
            EXPECT_EQ(without_bars(rows), e2e::screen_rows(text, columns)) << r.err;
        }
    }
}

// Ctrl-C typed during find's move, once with the log at debug and twice
// with the log at info: each echo stays at the end of the bar's row as drawn
// then, and below it the records, the notice and the bar drawn again each
// start a row of its own, with no empty row between them.
TEST(DisplayLog, ATypedCtrlCTheNoticeAndTheRecordsStandOnRowsOfTheirOwn) {
    const std::string told =
        "Ctrl-C: finishing the move of 0a1b2c so that it is not left half-done; press Ctrl-C again to abandon it";
    const struct {
        const char* log;
        int presses;
        std::string written;  // in what the command wrote to be read
    } cases[] = {
        {"ostrel::find=debug", 1, "DEBUG ostrel::find] Got interrupt\n" + told + "\n"},
        {"info", 2, "INFO  ostrel::find] Found: \"0a1b2c\""},
    };
    for (const auto& c : cases) {
        for (const unsigned short columns : {40, 80}) {
            SCOPED_TRACE(fmt::format("{}, {} presses at {} columns", c.log, c.presses, columns));
            auto options = quick();
            options.sim.faults.late = 250ms;
            e2e::SimHarness h(options);
            plant_network(h, destination());
            auto child = e2e::spawn_on_terminal(h, {"find", "--move", "dest", "0a1b2c,0a1b2d"},
                                                {.columns = columns, .ctrl_c_echoed = true},
                                                {std::string("OSTREL_LOG=") + c.log});
            ASSERT_TRUE(child->read_until([&](const std::string&) { return called(h, "save 4"); }, 60s))
                << child->shown();
            child->type("\x03");
            if (c.presses == 2) {
                // The notice, and the bar drawn again beneath it.
                ASSERT_TRUE(child->read_until(
                    [&](const std::string& shown) {
                        const auto at = shown.find(told);
                        return at != shown.npos && shown.find(e2e::REDRAW, at) != shown.npos;
                    },
                    20s))
                    << child->shown();
                child->type("\x03");
            }
            const auto r = child->finish();
            EXPECT_EQ(r.status, 1) << r.err;
            const std::string text = written_text(r.err);
            EXPECT_NE(text.find(c.written), std::string::npos) << r.err;
            EXPECT_EQ(std::ranges::count(r.err, '^'), c.presses) << r.err;
            const auto rows = bars_marked(e2e::screen_rows(r.err, columns));
            EXPECT_EQ(count_of(rows, "<bar>^C"), c.presses) << r.err;
            EXPECT_EQ(count_of(rows, "<bar>"), 1) << r.err;
            // Below each echo a row of its own: a record, the notice or the bar.
            for (auto echoed = rows.begin(); echoed != rows.end(); ++echoed) {
                if (*echoed != "<bar>^C") continue;
                ASSERT_NE(echoed + 1, rows.end());
                const std::string& next = *(echoed + 1);
                EXPECT_TRUE(record_at(next, 0) || next.starts_with("Ctrl-C: ") || next.starts_with("<bar>"))
                    << next;
            }
            EXPECT_EQ(without_bars(rows), e2e::screen_rows(text, columns)) << r.err;
        }
    }
}

// `network expect` waits under a spinner that a thread of its own redraws
// while the main thread writes a record for every RPC heard: each record
// stands whole on rows of its own, and the spinner's row, finished, stands
// alone above the report.
TEST(DisplayLog, RecordsBesideATickingSpinnerStandOnRowsOfTheirOwn) {
    constexpr unsigned short columns = 40;
    e2e::SimHarness h;
    auto child = e2e::spawn_on_terminal(h, {"network", "expect", "neverCalled", "--timeout", "600"},
                                        {.columns = columns}, {"OSTREL_LOG=ostrel::network=trace"});
    const auto heard = [](size_t n) {
        return [n](const std::string& shown) {
            size_t count = 0;
            for (size_t at = shown.find("Heard RPC"); at != std::string::npos; at = shown.find("Heard RPC", at + 1))
                ++count;
            return count >= n;
        };
    };
    // The first RPC may come before the command listens: it is sent until one is heard.
    for (int i = 0; i < 100 && !heard(1)(child->shown()); ++i) {
        h.sim().inject_rpc(NODE_A, {Value::str("hello"), Value::integer(static_cast<std::uint16_t>(i))});
        child->read_until(heard(1), 200ms);
    }
    ASSERT_TRUE(heard(1)(child->shown())) << child->shown();
    // Spread over several of the spinner's ticks.
    for (size_t n = 2; n <= 8; ++n) {
        h.sim().inject_rpc(NODE_A, {Value::str("hello"), Value::integer(static_cast<std::uint16_t>(n))});
        ASSERT_TRUE(child->read_until(heard(n), 20s)) << child->shown();
        std::this_thread::sleep_for(70ms);
    }
    ::kill(child->pid(), SIGINT);
    const auto r = child->finish();
    EXPECT_EQ(r.status, 1) << r.err;
    const std::string text = written_text(r.err);
    const size_t report = text.find("Error: ");
    ASSERT_NE(report, std::string::npos) << r.err;
    // The spinner without a message, finished, is a blank row.
    auto rows = e2e::screen_rows(text.substr(0, report), columns);
    rows.emplace_back();
    std::ranges::copy(e2e::screen_rows(text.substr(report), columns), std::back_inserter(rows));
    EXPECT_EQ(e2e::screen_rows(r.err, columns), rows) << r.err;
}

}  // namespace
