// What a progress display puts on a terminal's screen, read back from the
// bytes it wrote: the lines of its redraws, and how many columns each takes.
// Header-only, for the display's own tests and the runs of the binary.
#pragma once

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

}  // namespace e2e
