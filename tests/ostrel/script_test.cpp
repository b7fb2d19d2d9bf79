/*
 * Checks that a node's two answers, a script checksum and a script name, become one JSON object
 * with both keys present whatever the answers hold.
 */
#include "ostrel/script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using vorn2proto::vorn2::DataType;

TEST(ScriptInfo, CrcAndNameFromTheAnswers) {
    struct Case {
        DataType crc;
        DataType name;
        std::string json;
    };
    // A checksum is padded to four lower-case hex digits, so 0xABC gives 0x0abc, and 0 still
    // counts as a value. An answer of another type gives an empty string: the text "12" is not
    // read as a number, nor is Int 5 shown as a name.
    const std::vector<Case> cases = {
        {DataType::Int{0x1234}, DataType::str("blink"),
         R"({"device.script-crc":"0x1234","device.script-name":"blink"})"},
        {DataType::Int{0xABC}, DataType::str(""),
         R"({"device.script-crc":"0x0abc","device.script-name":""})"},
        {DataType::Int{0}, DataType::None{}, R"({"device.script-crc":"0x0000","device.script-name":""})"},
        {DataType::str("12"), DataType::Int{5}, R"({"device.script-crc":"","device.script-name":""})"},
        {DataType::None{}, DataType::Str{{'a', 0xC3, 'b', 0xFF}},
         R"({"device.script-crc":"","device.script-name":"a)"
         "\xEF\xBF\xBD"
         "b"
         "\xEF\xBF\xBD"
         R"("})"},
        // C1 controls and the line and paragraph separators show escaped.
        {DataType::Int{1},
         DataType::str("run\xC2\x9B"
                       "2J\xE2\x80\xA8"
                       "x\xE2\x80\xA9y"),
         R"({"device.script-crc":"0x0001","device.script-name":"run\\u{9b}2J\\u{2028}x\\u{2029}y"})"},
    };
    for (const auto& c : cases) EXPECT_EQ(ostrel::script::script_info_from(c.crc, c.name).dump(), c.json);
}

}  // namespace
