#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ostrel/util.h"

namespace {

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
    for (const auto& c : cases) EXPECT_EQ(ostrel::util::lossy_utf8(c.bytes), c.text);
}

}  // namespace
