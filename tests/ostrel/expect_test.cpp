/*
 * Checks two independent helpers that give readable text: the lossy UTF-8 decoder, driven by a
 * table of byte sequences, and function_name, given argument lists directly.
 */
#include "ostrel/expect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ostrel::expect {
namespace {

using vorn2proto::vorn2::DataType;

TEST(DecodeUtf8Lossy, ReplacesEachMaximalInvalidSequenceOnce) {
    // R is U+FFFD in UTF-8. The number of R matters: E2 82 before 'b' is a valid start and gives
    // one, while ED cannot be followed by A0, so ED A0 80 gives three.
    const std::string R = "\xEF\xBF\xBD";
    struct Case {
        std::vector<uint8_t> bytes;
        std::string text;
    };
    const Case cases[] = {
        {{'a', 0xC3, 0xA9, 'b'},
         "a\xC3\xA9"
         "b"},
        {{0xF0, 0x9F, 0x98, 0x80}, "\xF0\x9F\x98\x80"},
        {{'a', 0xE2, 0x82, 'b'}, "a" + R + "b"},    // a cut-off sequence is one fault
        {{0xC0, 0x80}, R + R},                      // overlong: neither byte can start or continue
        {{0xED, 0xA0, 0x80}, R + R + R},            // a UTF-16 surrogate
        {{0xF4, 0x90, 0x80, 0x80}, R + R + R + R},  // above U+10FFFF
        {{0xF0, 0x9F, 0x98}, R},
        {{0x80, 'x'}, R + "x"},
        {{}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(decode_utf8_lossy(c.bytes), c.text) << ::testing::PrintToString(c.bytes);
}

TEST(FunctionName, ComesFromATextOrBuiltInFirstValueOnly) {
    using Args = std::vector<DataType>;
    EXPECT_EQ(function_name(Args{DataType::str("tellVmStat"), DataType::Int{1}}), "tellVmStat");
    EXPECT_EQ(function_name(Args{DataType::CFunc{42}}), "vmStat");
    // An id without a known name, such as 200, still gives a name made from its number.
    EXPECT_EQ(function_name(Args{DataType::CFunc{200}}), "CFunc(200)");
    EXPECT_EQ(function_name(Args{}), std::nullopt);
    EXPECT_EQ(function_name(Args{DataType::None{}, DataType::str("x")}), std::nullopt);
    EXPECT_EQ(function_name(Args{DataType::Int{42}}), std::nullopt);
    EXPECT_EQ(function_name(Args{DataType::Bool{true}}), std::nullopt);
}

}  // namespace
}  // namespace ostrel::expect
