/*
 * Checks that built-in function names and ids map to each other without gaps, and that device
 * values turn into JSON in their given order.
 */
#include "ostrel/util.h"

#include <gtest/gtest.h>

#include <set>

#include "ostrel/output.h"

namespace ostrel::util {
namespace {

using vorn2proto::vorn2::DataType;

TEST(BuiltinNames, LookUpBothWays) {
    EXPECT_EQ(CFUNC_NAMES.size(), 78u);
    EXPECT_EQ(CFUNC_NAMES.get(0), "peek");
    EXPECT_EQ(CFUNC_NAMES.get(42), "vmStat");
    EXPECT_EQ(CFUNC_NAMES.get(77), "daliTransaction");
    EXPECT_EQ(CFUNC_NAMES.get(78), std::nullopt);

    EXPECT_EQ(cfunc_from_name("callback"), DataType(DataType::CFunc{62}));
    EXPECT_EQ(cfunc_from_name("Callback"), std::nullopt);
    EXPECT_EQ(cfunc_from_name("vmstat"), std::nullopt);

    // 78 different unsigned ids with 77 as the highest must be exactly 0 to 77. The reverse lookup
    // inside the loop also proves that no two ids share a name.
    std::set<uint16_t> ids;
    for (const auto& [id, name] : CFUNC_NAMES) {
        ids.insert(id);
        EXPECT_EQ(CFUNC_IDS.get(name), id) << name;
    }
    EXPECT_EQ(ids.size(), 78u);
    EXPECT_EQ(*ids.rbegin(), 77);
}

TEST(DatatypeToJson, ConvertsEachValueInOrder) {
    // Integers stay unsigned, so 0x8000 gives 32768. Ids without a name, such as 78, show the
    // number inside a second CFunc.
    const std::vector<DataType> values{
        DataType::None{},     DataType::Int{0x8000},       DataType::Int{0xffff},        DataType::str(""),
        DataType::str("ab "), DataType::Str{{0xc3, 0xa9}}, DataType::CFunc{42},          DataType::CFunc{78},
        DataType::CFunc{0xffff}, DataType::Bool{true},     DataType::Bool{false},
    };
    const nlohmann::json json = datatype_to_json(values);
    // The j delimiter is needed because the text itself contains a closing parenthesis followed by
    // a quote.
    EXPECT_EQ(output::to_compact(json),
              R"j([null,32768,65535,"","ab\\x20","é","CFunc(vmStat)","CFunc(CFunc(78))","CFunc(CFunc(65535))",)j"
              R"j(true,false])j");
}

}  // namespace
}  // namespace ostrel::util
