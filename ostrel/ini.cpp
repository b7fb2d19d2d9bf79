/*
 * Turns INI text into sections of key and value pairs, stopping at the first bad line with an
 * error that names it. Loading reads the file into memory and hands the text to the parser, which
 * cuts it into lines that are views of that text, so the text must stay alive until parsing ends.
 * The parser and the value reader share one line index, which a continued value moves forward.
 * Names, keys and values are copied into the document, which therefore outlives the text.
 */
#include "ostrel/ini.h"

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace ostrel::ini {

namespace {

constexpr std::string_view BLANKS = " \t";

std::string_view trim(std::string_view s) {
    const auto first = s.find_first_not_of(BLANKS);
    // Needed for an all-blank input: substr would throw with npos as its start.
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(BLANKS) - first + 1);
}

std::vector<std::string_view> split_lines(std::string_view text) {
    // Drops a UTF-8 byte order mark, which would otherwise become part of the first key or hide
    // the first "[".
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const auto nl = text.find('\n');
        auto line = text.substr(0, nl);
        // Must go before the value is read, or a backslash before CRLF would escape the CR instead
        // of continuing the line.
        if (line.ends_with('\r')) line.remove_suffix(1);
        // Empty lines are kept so that an index still matches its line in the file. A final
        // newline adds none: "a\r\n\nb\n" gives "a", "" and "b".
        lines.push_back(line);
        if (nl == std::string_view::npos) break;
        text.remove_prefix(nl + 1);
    }
    return lines;
}

Error error_at(size_t line_index, std::string_view what) {
    return Error(fmt::format("line {}: {}", line_index + 1, what));
}

// One character of a value, remembering whether an escape produced it: an
// escaped blank is not trimmed and an escaped quote does not enclose.
struct Unit {
    char c;
    bool escaped;
};

// Three bytes are enough because the code point comes from four hex digits, at most 0xFFFF. For
// example, \x00E9 becomes 0xC3 0xA9. Each byte is marked as escaped, so \x0020 survives trimming
// and \x0022 does not enclose.
void append_utf8(std::vector<Unit>& out, char32_t cp) {
    auto put = [&](unsigned v) { out.push_back({static_cast<char>(v), true}); };
    if (cp < 0x80) {
        put(cp);
    } else if (cp < 0x800) {
        put(0xC0 | (cp >> 6));
        put(0x80 | (cp & 0x3F));
    } else {
        put(0xE0 | (cp >> 12));
        put(0x80 | ((cp >> 6) & 0x3F));
        put(0x80 | (cp & 0x3F));
    }
}

// Looks at exactly four digits and leaves what follows to the caller: "00e91" gives U+00E9 and the
// "1" stays as text.
std::optional<char32_t> read_hex4(std::string_view digits) {
    if (digits.size() < 4) return std::nullopt;
    char32_t cp = 0;
    for (char d : digits.substr(0, 4)) {
        int v;
        if (d >= '0' && d <= '9')
            v = d - '0';
        else if (d >= 'a' && d <= 'f')
            v = d - 'a' + 10;
        else if (d >= 'A' && d <= 'F')
            v = d - 'A' + 10;
        else
            return std::nullopt;
        cp = cp * 16 + static_cast<char32_t>(v);
    }
    if (cp >= 0xD800 && cp <= 0xDFFF) return std::nullopt;  // not a character
    return cp;
}

char simple_escape(char e) {
    switch (e) {
        case '0':
            return '\0';
        case 'a':
            return '\a';
        case 'b':
            return '\b';
        case 't':
            return '\t';
        case 'r':
            return '\r';
        case 'n':
            return '\n';
        // Covers the backslash, quotes and unknown letters alike, so "C:\dir" reads as "C:dir".
        default:
            return e;
    }
}

// Reads the value that starts with `text` on line `index`; a trailing
// backslash pulls in the next line, so `index` ends on the value's last line.
std::expected<std::string, Error> read_value(const std::vector<std::string_view>& lines, size_t& index,
                                             std::string_view text) {
    std::vector<Unit> units;
    size_t pos = 0;
    while (pos < text.size()) {
        const char c = text[pos];
        if (c != '\\') {
            units.push_back({c, false});
            ++pos;
            continue;
        }
        if (pos + 1 == text.size()) {  // continuation
            // A backslash at the very end of the text has nothing to continue and is dropped.
            if (index + 1 >= lines.size()) break;
            // The next line is taken raw: its leading blanks are kept after earlier text, and a
            // ";" or "[" at its start is value text. Advancing the caller's index keeps the parser
            // from reading this line again, and makes a later escape error name it.
            text = lines[++index];
            pos = 0;
            continue;
        }
        const char e = text[pos + 1];
        if (e == 'x') {
            const auto cp = read_hex4(text.substr(pos + 2));
            if (!cp)
                return std::unexpected(
                    error_at(index, "invalid \\x escape (four hexadecimal digits expected)"));
            append_utf8(units, *cp);
            // Skips the backslash, the "x" and the four digits.
            pos += 6;
        } else {
            units.push_back({simple_escape(e), true});
            pos += 2;
        }
    }

    auto is_blank = [](const Unit& u) { return !u.escaped && (u.c == ' ' || u.c == '\t'); };
    auto first = std::find_if_not(units.begin(), units.end(), is_blank);
    // The backward search stops at first, so an all-blank value gives an empty range rather than a
    // reversed one.
    auto last = std::find_if_not(units.rbegin(), std::make_reverse_iterator(first), is_blank).base();
    // At least two characters are needed, or a lone quote would count as both its own opener and
    // closer. The value "a " in double quotes loses the quotes but keeps its inner blank, since
    // trimming is already done; mismatched quotes stay.
    if (last - first >= 2) {
        const Unit& open = *first;
        const Unit& close = *(last - 1);
        if (!open.escaped && !close.escaped && open.c == close.c && (open.c == '"' || open.c == '\'')) {
            ++first;
            --last;
        }
    }
    std::string value;
    value.reserve(static_cast<size_t>(last - first));
    for (auto it = first; it != last; ++it) value.push_back(it->c);
    return value;
}

Section& section_named(Document& doc, std::optional<std::string> name) {
    // An absent name equals only another absent name, so entries under "[]", whose name is empty,
    // stay apart from those before the first header.
    auto it = std::find_if(doc.sections.begin(), doc.sections.end(),
                           [&](const Section& s) { return s.name == name; });
    if (it != doc.sections.end()) return *it;
    // May move the sections in memory, which invalidates earlier references; the parser replaces
    // its current pointer with the result of each call.
    doc.sections.push_back(Section{std::move(name), {}});
    return doc.sections.back();
}

}  // namespace

// Repeated keys all stay in the entries, but "a=1" followed by "a=2" yields "1" here. The view
// points into the section and is valid only while that entry is unchanged.
std::optional<std::string_view> Section::get(std::string_view key) const {
    for (const auto& [k, v] : entries)
        if (k == key) return v;
    return std::nullopt;
}

const Section* Document::section(std::optional<std::string_view> name) const {
    for (const auto& s : sections) {
        if (name.has_value() != s.name.has_value()) continue;
        if (!name || *name == *s.name) return &s;
    }
    return nullptr;
}

std::expected<Document, Error> parse(std::string_view text) {
    const auto lines = split_lines(text);
    Document doc;
    Section* current = nullptr;
    for (size_t i = 0; i < lines.size(); ++i) {
        const auto raw = lines[i];
        const auto line = trim(raw);
        if (line.empty() || line.front() == ';' || line.front() == '#') continue;
        if (line.front() == '[') {
            // A lone "[" fails here too, so the line has at least two characters when the brackets
            // are cut off.
            if (line.back() != ']')
                return std::unexpected(error_at(i, "section header without closing \"]\""));
            current = &section_named(doc, std::string(trim(line.substr(1, line.size() - 2))));
            continue;
        }
        // Splits at the first "=", so "a = b = c" has the key "a" and the value "b = c".
        const auto eq = line.find('=');
        if (eq == std::string_view::npos) return std::unexpected(error_at(i, "expected \"key = value\""));
        const auto key = trim(line.substr(0, eq));
        if (key.empty()) return std::unexpected(error_at(i, "empty key"));
        // The raw rest of the line: an escaped blank at its end must survive.
        auto value = read_value(lines, i, raw.substr(raw.find('=') + 1));
        if (!value) return std::unexpected(std::move(value).error());
        if (!current) current = &section_named(doc, std::nullopt);
        current->entries.emplace_back(std::string(key), std::move(*value));
    }
    return doc;
}

std::expected<Document, Error> load(const std::filesystem::path& path) {
    // The owner closes the file on every return path. Binary mode leaves line ends as they are for
    // the splitter.
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) return std::unexpected(Error(fmt::format("{}: {}", path.string(), std::strerror(errno))));
    std::string text;
    char buf[8192];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, file.get())) > 0) text.append(buf, n);
    // fread returns 0 both at the end of the file and on failure; this check keeps a partly read
    // file from being parsed as whole.
    if (std::ferror(file.get()))
        return std::unexpected(Error(fmt::format("{}: {}", path.string(), std::strerror(errno))));
    return parse(text);
}

}  // namespace ostrel::ini
