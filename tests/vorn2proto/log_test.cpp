#include "vorn2proto/log.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "vorn2proto/reset.h"
#include "vorn2proto/text.h"

namespace vorn2proto::log {
namespace {

// Whether the text holds anything that a terminal acts on or that breaks a
// log line: a C0 control or DEL, a C1 control as UTF-8, a byte outside
// UTF-8 (0x9B is CSI to an 8-bit terminal), or a line or paragraph separator.
bool holds_control(std::string_view text) {
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    for (size_t i = 0; i < bytes.size();) {
        const uint8_t b = bytes[i];
        if (b < 0x20 || b == 0x7f) return true;
        if (b < 0x80) {
            ++i;
            continue;
        }
        const size_t n = text::utf8_char_length(bytes.subspan(i));
        if (n == 0 || (b == 0xc2 && bytes[i + 1] <= 0x9f)) return true;
        if (text.substr(i, 3) == "\xE2\x80\xA8" || text.substr(i, 3) == "\xE2\x80\xA9") return true;
        i += n;
    }
    return false;
}

TEST(DebugQuoted, EscapesEveryControlCharacterAndLineBreak) {
    const struct {
        std::string text;
        std::string shown;
    } cases[] = {
        {"", "\"\""},
        {"plain é €", "\"plain é €\""},
        {"a\"b\\c", "\"a\\\"b\\\\c\""},
        {std::string("\n\r\t\0", 4), "\"\\n\\r\\t\\0\""},
        {"\x1b[2J\x07\x7f", "\"\\u{1b}[2J\\u{7}\\u{7f}\""},
        // C1 controls as UTF-8: CSI, NEL, the first and the last.
        {"\xC2\x9B" "31m\xC2\x85\xC2\x80\xC2\x9F", "\"\\u{9b}31m\\u{85}\\u{80}\\u{9f}\""},
        {"one\xE2\x80\xA8two\xE2\x80\xA9", "\"one\\u{2028}two\\u{2029}\""},
        // A byte that starts no character (a raw 8-bit CSI among them) is
        // shown by its value.
        {"\x9b" "1m\xff\xC3", "\"\\x9b1m\\xff\\xc3\""},
        {"\xC2\xA0", "\"\xC2\xA0\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(debug_quoted(c.text), c.shown) << c.shown;
        EXPECT_FALSE(holds_control(debug_quoted(c.text))) << c.shown;
    }
}

// A module's reply reaches the error report only in escaped form: a line
// feed or a CSI in it can neither split the record nor drive the terminal.
TEST(DebugQuoted, AModuleReplyInAnErrorTextStaysOnOneLine) {
    const std::vector<uint8_t> expected = {'O', 'K'};
    const std::vector<uint8_t> reply = {'\n', 0xc2, 0x9b, '2', 'J', 0x9b, 0xe2, 0x80, 0xa8};
    const std::string message =
        reset::unexpected_reply_message(text::escape_bytes(expected), text::escape_bytes(reply));
    EXPECT_EQ(message, "Unexpected Reply, expected \"OK\", got \"\\\\n\\\\u{9b}2J\\\\x9B\\\\u{2028}\"");
    EXPECT_FALSE(holds_control(message));
}

}  // namespace
}  // namespace vorn2proto::log
