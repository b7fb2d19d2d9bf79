// What a progress display puts on a terminal's screen, read back from the
// bytes it wrote: the lines of its redraws, how many columns each takes, and
// the rows that a terminal shows for the bytes it is sent. Header-only, for
// the display's own tests and the runs of the binary.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace e2e {

// Every redraw starts by erasing the row under the cursor.
inline constexpr std::string_view REDRAW = "\r\x1b[2K";

// The lines drawn, each without the erase before it; what follows a line
// up to the next redraw (a note, a line feed) stays with it.
inline std::vector<std::string> drawn_lines(const std::string& shown) {
    std::vector<std::string> lines;
    for (size_t at = shown.find(REDRAW); at != std::string::npos;) {
        const size_t next = shown.find(REDRAW, at + REDRAW.size());
        lines.push_back(shown.substr(at + REDRAW.size(), next - at - REDRAW.size()));
        at = next;
    }
    return lines;
}

// The columns that the line's first row takes: escape sequences take none,
// every other character one, and a line feed ends the row.
inline size_t on_screen(std::string_view line) {
    size_t n = 0;
    for (size_t i = 0; i < line.size() && line[i] != '\n'; ++i) {
        if (line[i] == '\x1b') {
            while (i < line.size() && line[i] != 'm') ++i;
            continue;
        }
        if ((static_cast<unsigned char>(line[i]) & 0xC0) != 0x80) ++n;
    }
    return n;
}

// The rows a terminal of the given width shows for what it was sent (the
// program's output and the terminal's own echoes, in the order they came),
// as the screen and its scroll-back hold them, without trailing blanks.
// Every character takes one column. A line feed goes to the start of the
// next row, as the terminal driver's usual CR LF does; a carriage return to
// the start of the row; ESC [2K erases the row, other escape sequences
// (colours) change nothing that is read here. A character written into the
// last column leaves the cursor on it, and the next character starts a new
// row, as xterm and most terminals do.
inline std::vector<std::string> screen_rows(std::string_view shown, size_t columns) {
    std::vector<std::vector<std::string>> rows(1);
    size_t row = 0;
    size_t col = 0;
    bool wrap_next = false;
    const auto new_row = [&] {
        ++row;
        col = 0;
        wrap_next = false;
        if (row == rows.size()) rows.emplace_back();
    };
    for (size_t i = 0; i < shown.size();) {
        const auto c = static_cast<unsigned char>(shown[i]);
        if (c == '\x1b') {
            size_t end = i + 1;
            if (end < shown.size() && shown[end] == '[') {
                ++end;
                while (end < shown.size() && !(shown[end] >= 0x40 && shown[end] <= 0x7E)) ++end;
            }
            if (shown.substr(i, end + 1 - i) == "\x1b[2K") rows[row].clear();
            i = end + 1;
            continue;
        }
        if (c == '\n') {
            new_row();
            ++i;
            continue;
        }
        if (c == '\r') {
            col = 0;
            wrap_next = false;
            ++i;
            continue;
        }
        size_t n = 1;
        while (i + n < shown.size() && (static_cast<unsigned char>(shown[i + n]) & 0xC0) == 0x80) ++n;
        if (c < 0x20) {
            i += n;
            continue;
        }
        if (wrap_next) new_row();
        if (rows[row].size() <= col) rows[row].resize(col + 1, " ");
        rows[row][col] = std::string(shown.substr(i, n));
        if (col + 1 == columns)
            wrap_next = true;
        else
            ++col;
        i += n;
    }
    std::vector<std::string> text;
    for (const auto& cells : rows) {
        std::string line;
        for (const auto& cell : cells) line += cell;
        text.push_back(line.substr(0, line.find_last_not_of(' ') + 1));
    }
    while (!text.empty() && text.back().empty()) text.pop_back();
    return text;
}

}  // namespace e2e
