#include "ostrel/util.h"

#include <gtest/gtest.h>

#include <set>

#include "ostrel/output.h"

namespace ostrel::util {
namespace {

using vorn2proto::vorn2::DataType;
using Bytes = std::vector<uint8_t>;

TEST(BuiltinNames, LookUpBothWays) {
    EXPECT_EQ(CFUNC_NAMES.size(), 78u);
    EXPECT_EQ(CFUNC_NAMES.get(0), "peek");
    EXPECT_EQ(CFUNC_NAMES.get(42), "vmStat");
    EXPECT_EQ(CFUNC_NAMES.get(77), "daliTransaction");
    EXPECT_EQ(CFUNC_NAMES.get(78), std::nullopt);

    EXPECT_EQ(cfunc_from_name("callback"), DataType(DataType::CFunc{62}));
    EXPECT_EQ(cfunc_from_name("Callback"), std::nullopt);
    EXPECT_EQ(cfunc_from_name("vmstat"), std::nullopt);

    std::set<uint16_t> ids;
    for (const auto& [id, name] : CFUNC_NAMES) {
        ids.insert(id);
        EXPECT_EQ(CFUNC_IDS.get(name), id) << name;
    }
    EXPECT_EQ(ids.size(), 78u);
    EXPECT_EQ(*ids.rbegin(), 77);
}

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
    };
    for (const auto& c : cases) EXPECT_EQ(escape_bytes(c.bytes), c.text) << c.text;
}

TEST(DatatypeToJson, ConvertsEachValueInOrder) {
    const std::vector<DataType> values{
        DataType::None{},     DataType::Int{0x8000},       DataType::Int{0xffff},        DataType::str(""),
        DataType::str("ab "), DataType::Str{{0xc3, 0xa9}}, DataType::CFunc{42},          DataType::CFunc{78},
        DataType::CFunc{0xffff}, DataType::Bool{true},     DataType::Bool{false},
    };
    const nlohmann::json json = datatype_to_json(values);
    EXPECT_EQ(output::to_compact(json),
              R"j([null,32768,65535,"","ab\\x20","é","CFunc(vmStat)","CFunc(CFunc(78))","CFunc(CFunc(65535))",)j"
              R"j(true,false])j");
}

}  // namespace
}  // namespace ostrel::util
