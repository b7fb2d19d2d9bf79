/*
 * Checks the INI reader through its two entry points: parse() turns a text into sections, and
 * load() does the same for a file on disk. Both return either the document or an error with a
 * message, so the tests settle success first and only then look inside. The value rules run as a
 * table in which each case is parsed under one [s] header, so a failure names the rule it broke.
 * The remaining tests cover how sections are opened, merged and looked up, and what refused input
 * reports.
 */
#include "ostrel/ini.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace ostrel::ini {
namespace {

struct ValueCase {
    const char* label;
    std::string line;      // the text after "[s]\n"
    std::string expected;  // the value of key k
};

class IniValue : public ::testing::TestWithParam<ValueCase> {};

TEST_P(IniValue, ReadsTheValue) {
    const auto& c = GetParam();
    const auto doc = parse("[s]\n" + c.line);
    ASSERT_TRUE(doc) << doc.error().message();
    const auto* s = doc->section("s");
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->get("k").has_value());
    EXPECT_EQ(*s->get("k"), c.expected);
}

// The labels become test names, so they must be unique and made of letters, digits and
// underscores. The control_escapes text is built with a length of 6 because it begins with a NUL,
// where a plain C string would end. In "continuation" the blank before the backslash and the two
// that open the next line all stay, which gives three between the words.
INSTANTIATE_TEST_SUITE_P(
    Dialect, IniValue,
    ::testing::Values(ValueCase{"plain", "k = value", "value"},
                      ValueCase{"blanks_trimmed", "  k\t=   a b  \t", "a b"},
                      ValueCase{"double_quotes_dropped", "k = \" padded \"", " padded "},
                      ValueCase{"single_quotes_dropped", "k='x'", "x"},
                      ValueCase{"lone_quote_kept", "k = \"open", "\"open"},
                      ValueCase{"inner_quotes_kept", "k = a\"b\"", "a\"b\""},
                      ValueCase{"escaped_quotes_do_not_enclose", "k = \\\"x\\\"", "\"x\""},
                      ValueCase{"semicolon_and_hash_in_value", "k = a;b #c", "a;b #c"},
                      ValueCase{"control_escapes", "k = \\0\\a\\b\\t\\r\\n", std::string("\0\a\b\t\r\n", 6)},
                      ValueCase{"other_escape_is_itself", "k = \\\\\\;\\=\\q", "\\;=q"},
                      ValueCase{"unicode_escape", "k = \\x0041\\x00e9\\x20AC", "A\xC3\xA9\xE2\x82\xAC"},
                      ValueCase{"escaped_trailing_blank_kept", "k = a\\ ", "a "},
                      ValueCase{"continuation", "k = first \\\n  second", "first   second"},
                      ValueCase{"continuation_twice", "k = a\\\nb\\\nc", "abc"},
                      ValueCase{"continuation_at_end_of_file", "k = a\\", "a"},
                      ValueCase{"escaped_backslash_at_end_is_no_continuation", "k = a\\\\\nj = b", "a\\"},
                      ValueCase{"crlf", "k = v\r\n", "v"}, ValueCase{"equals_in_value", "k = a=b", "a=b"},
                      ValueCase{"empty_value", "k =", ""},
                      ValueCase{"first_value_wins", "k = 1\nk = 2", "1"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(Ini, SectionsCommentsAndTheUnnamedSection) {
    // The byte order mark must be dropped, or it would become part of the first key and "top"
    // would not be found.
    const auto doc = parse(
        "\xEF\xBB\xBF"
        "top = 1\n"
        "; comment\n"
        "  # another = comment\n"
        "[ first ]\n"
        "a = x\n"
        "\n"
        "[Second]\n"
        "b = y\n"
        "[first]\n"
        "c = z\n");
    ASSERT_TRUE(doc) << doc.error().message();
    // Three headers and the entries above them make three sections, since the second [first] opens
    // none.
    ASSERT_EQ(doc->sections.size(), 3u);
    EXPECT_FALSE(doc->sections[0].name.has_value());
    EXPECT_EQ(doc->sections[0].get("top"), "1");
    EXPECT_EQ(doc->sections[1].name, "first");
    EXPECT_EQ(doc->sections[1].get("c"), "z");  // a repeated header continues the section
    EXPECT_EQ(doc->sections[2].name, "Second");
    EXPECT_EQ(doc->section("second"), nullptr);  // names are case-sensitive
    EXPECT_EQ(doc->sections[2].get("B"), std::nullopt);
    // Comparing addresses shows that the lookup returns the stored section itself, not a copy.
    EXPECT_EQ(doc->section(std::nullopt), &doc->sections[0]);
}

TEST(Ini, NoUnnamedSectionWithoutEntriesAboveTheFirstHeader) {
    const auto doc = parse("; only a comment\n[s]\nk = v\n");
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->sections.size(), 1u);
    EXPECT_EQ(doc->section(std::nullopt), nullptr);
}

TEST(Ini, MalformedInputIsAnErrorNamingTheLine) {
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {"[s]\nk = \\x12", "line 2: invalid \\x escape (four hexadecimal digits expected)"},
        {"[s]\nk = \\x12zz", "line 2: invalid \\x escape (four hexadecimal digits expected)"},
        {"[s]\nk = \\xD800", "line 2: invalid \\x escape (four hexadecimal digits expected)"},
        {"[s\nk = v", "line 1: section header without closing \"]\""},
        {"[s]\njust words", "line 2: expected \"key = value\""},
        {"[s]\n = v", "line 2: empty key"},
    };
    for (const auto& c : cases) {
        const auto doc = parse(c.text);
        ASSERT_FALSE(doc) << c.text;
        EXPECT_EQ(doc.error().message(), c.message) << c.text;
    }
}

TEST(Ini, LoadReadsAFileAndReportsAMissingOne) {
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array.
    char dir_template[] = "/tmp/ini_test_XXXXXX";
    const std::filesystem::path dir = ::mkdtemp(dir_template);
    const auto file = dir / "profiles.cfg";
    // The temporary stream closes at the end of the statement, so the text is on disk before
    // load() opens the file.
    std::ofstream(file) << "[p]\nkind = \"serial\"\n";

    const auto doc = load(file);
    ASSERT_TRUE(doc) << doc.error().message();
    EXPECT_EQ(doc->section("p")->get("kind"), "serial");

    const auto missing = load(dir / "networks.cfg");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().message(), (dir / "networks.cfg").string() + ": No such file or directory");
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace ostrel::ini
