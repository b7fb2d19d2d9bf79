#include "ostrel/util_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "vorn2proto/text.h"

namespace ostrel::util {
namespace {

using Bytes = std::vector<uint8_t>;

TEST(EscapeBytes, ShowsAnyBytesAsText) {
    const struct {
        Bytes bytes;
        std::string text;
    } cases[] = {
        {{}, ""},
        {{0x61, 0x62, 0x20, 0xff}, "ab\\x20\\xFF"},
        {{0x00, 0x09, 0x0a, 0x0d, 0x5c}, "\\0\\t\\n\\r\\\\"},
        {{0x01, 0x08, 0x0b, 0x0c, 0x1f, 0x7f}, "\\x01\\x08\\x0B\\x0C\\x1F\\x7F"},
        {{0x21, 0x5b, 0x5d, 0x7e, 0x22}, "![]~\""},
        // Valid UTF-8 stays: é, €, 😀.
        {{0xc3, 0xa9, 0xe2, 0x82, 0xac, 0xf0, 0x9f, 0x98, 0x80}, "é€😀"},
        // A sequence cut short, a stray continuation byte, an overlong form and
        // a surrogate escape their first byte and go on with the next.
        {{0xc3, 0x41}, "\\xC3A"},
        {{0xe2, 0x82}, "\\xE2\\x82"},
        {{0x80, 0x61}, "\\x80a"},
        {{0xc0, 0xaf}, "\\xC0\\xAF"},
        {{0xed, 0xa0, 0x80}, "\\xED\\xA0\\x80"},
        {{0xf4, 0x90, 0x80, 0x80}, "\\xF4\\x90\\x80\\x80"},
        // C1 controls (CSI, NEL) and the line and paragraph separators would
        // act on a terminal or break a line: escaped. No-break space stays.
        {{0xc2, 0x80, 0xc2, 0x85, 0xc2, 0x9b, 0xc2, 0x9f}, "\\u{80}\\u{85}\\u{9b}\\u{9f}"},
        {{0x61, 0xe2, 0x80, 0xa8, 0x62, 0xe2, 0x80, 0xa9}, "a\\u{2028}b\\u{2029}"},
        {{0xc2, 0xa0, 0xe2, 0x80, 0xa7}, "\xC2\xA0\xE2\x80\xA7"},
    };
    for (const auto& c : cases) EXPECT_EQ(escape_bytes(c.bytes), c.text) << c.text;
}

// A key is stored in the form that unescaping has always read: its
// characters whole, so that the same bytes come back, C1 controls included.
TEST(EscapeBytes, StoredKeysKeepEveryCharacterAndComeBackWhole) {
    const Bytes key = {0xc2, 0x9b, 0xe2, 0x80, 0xa8, 'k', 0x00, '\\', 0x1b, 0xc2, 0x85, 0xff, ' ', 'e', 'y', '!'};
    const std::string stored = vorn2proto::text::escape_bytes_for_storage(key);
    EXPECT_EQ(stored, "\xC2\x9B\xE2\x80\xA8k\\0\\\\\\x1B\xC2\x85\\xFF\\x20ey!");
    EXPECT_EQ(unescape_bytes(stored), key);
}

TEST(ArgValue, GivesTheTextOrNamesTheMissingArgument) {
    cli::ArgMatches args;
    args.set_values("matching", {".*"}, true);
    EXPECT_EQ(arg_value(args, "matching"), ".*");
    const auto missing = arg_value(args, "name");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().message(), "arg name not found");
}

TEST(ParseUnsigned, AcceptsAPlusAndDigitsWithinTheWidth) {
    const struct {
        std::string text;
        unsigned base;
        std::optional<uint8_t> value;
        std::string error;
    } cases[] = {
        {"255", 10, 255, ""},
        {"+7", 10, 7, ""},
        {"007", 10, 7, ""},
        {"", 10, std::nullopt, "cannot parse integer from empty string"},
        {"+", 10, std::nullopt, "invalid digit found in string"},
        {"-1", 10, std::nullopt, "invalid digit found in string"},
        {" 1", 10, std::nullopt, "invalid digit found in string"},
        {"1.0", 10, std::nullopt, "invalid digit found in string"},
        {"256", 10, std::nullopt, "number too large to fit in target type"},
        {"ff", 16, 255, ""},
        {"Fe", 16, 254, ""},
        {"fg", 16, std::nullopt, "invalid digit found in string"},
        {"100", 16, std::nullopt, "number too large to fit in target type"},
    };
    for (const auto& c : cases) {
        const auto r = parse_unsigned<uint8_t>(c.text, c.base);
        if (c.value) {
            ASSERT_TRUE(r) << c.text;
            EXPECT_EQ(*r, *c.value) << c.text;
        } else {
            ASSERT_FALSE(r) << c.text;
            EXPECT_EQ(r.error().message(), c.error) << c.text;
        }
    }
    EXPECT_EQ(parse_unsigned<uint32_t>("4294967295"), 4294967295u);
    EXPECT_FALSE(parse_unsigned<uint32_t>("4294967296"));
}

TEST(UnescapeBytes, ReversesTheEscapingAndKeepsBrokenEscapesAsWritten) {
    const Bytes bytes = {'a', ' ', 0x00, '\t', '\n', '\r', '\\', 0x01, 0x7F, 0xC3, 0xA9, 0xC3, 0x28, 0xFF};
    EXPECT_EQ(unescape_bytes(escape_bytes(bytes)), bytes);

    auto text = [](std::string_view s) { return Bytes(s.begin(), s.end()); };
    EXPECT_EQ(unescape_bytes("\\x4a\\x4A"), text("JJ"));
    EXPECT_EQ(unescape_bytes("\\q"), text("\\q"));
    EXPECT_EQ(unescape_bytes("\\xg1"), text("\\xg1"));
    EXPECT_EQ(unescape_bytes("\\x4\\n"), text("\\x4\\n"));  // the broken escape takes the next character along
    EXPECT_EQ(unescape_bytes("\\x4"), text("\\x4"));
    EXPECT_EQ(unescape_bytes("\\x"), text("\\x"));
    EXPECT_EQ(unescape_bytes("end\\"), text("end\\"));
}


TEST(LossyUtf8, EachInvalidSequenceBecomesOneReplacementCharacter) {
    const std::string R = "\xEF\xBF\xBD";
    struct Case {
        std::vector<uint8_t> bytes;
        std::string text;
    };
    const std::vector<Case> cases = {
        {{}, ""},
        {{'a', 'b', 0x00, 0x7F}, std::string("ab\0\x7F", 4)},
        {{0xC3, 0xA9, 0xE2, 0x82, 0xAC, 0xF0, 0x9F, 0x98, 0x80}, "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
        {{0xFF, 'x'}, R + "x"},
        {{0x80, 0x80}, R + R},                // stray continuation bytes, one each
        {{0xE2, 0x82, 'x'}, R + "x"},         // a character cut short counts once
        {{0xE2, 0x82}, R},                    // and also at the end
        {{0xC0, 0xAF}, R + R},                // overlong lead is no start at all
        {{0xED, 0xA0, 0x80}, R + R + R},      // a surrogate: its second byte is out of range
        {{0xF4, 0x90, 0x80, 0x80}, R + R + R + R},  // past U+10FFFF
        {{0xF0, 0x9F, 0x98}, R},
    };
    for (const auto& c : cases) EXPECT_EQ(lossy_utf8(c.bytes), c.text);
}

TEST(EscapeUnshowable, EscapesOnlyC1ControlsAndLineSeparators) {
    struct Case {
        std::string text;
        std::string shown;
    };
    const Case cases[] = {
        {"plain text, blanks and \\ stay", "plain text, blanks and \\ stay"},
        {"\xC2\x9B"
         "2J",
         "\\u{9b}2J"},
        {"a\xC2\x85"
         "b\xE2\x80\xA8"
         "c\xE2\x80\xA9"
         "d",
         "a\\u{85}b\\u{2028}c\\u{2029}d"},
        {"caf\xC3\xA9 \xEF\xBF\xBD \xE2\x80\xA7", "caf\xC3\xA9 \xEF\xBF\xBD \xE2\x80\xA7"},
        {"\x1B[0m\xFF", "\x1B[0m\xFF"},
    };
    for (const auto& c : cases) EXPECT_EQ(escape_unshowable(c.text), c.shown) << c.text;
}

}  // namespace
}  // namespace ostrel::util
