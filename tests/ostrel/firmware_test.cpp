#include "ostrel/firmware.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using vorn2proto::vorn2::DataType;

ostrel::vorn::VmStatResponse answer_with(DataType data) {
    return ostrel::vorn::VmStatResponse{.origin = {1, 2, 3}, .hibyte = 0, .code = 6, .data = std::move(data)};
}

ostrel::vorn::VmStatResponse answer_with_text(std::string_view text) { return answer_with(DataType::str(text)); }

TEST(FirmwareInfo, FieldsBecomeTheFiveNamedValuesInKeyOrder) {
    const auto info = ostrel::firmware::firmware_info_from_answer(answer_with_text("a,b,c,d,4,23,e,f"));
    ASSERT_TRUE(info) << info.error().message();
    EXPECT_EQ(info->dump(),
              R"({"device.platform":"f","firmware.core":"a","firmware.cpu":"ARM7","firmware.platform":"Simulated",)"
              R"("firmware.rev":"b"})");
}

TEST(FirmwareInfo, IdFieldsFallBackAsTheIdRuleSays) {
    struct Case {
        std::string cpu;
        std::string platform;
        std::string cpu_name;
        std::string platform_name;
    };
    const std::vector<Case> cases = {
        {"+10", "0", "ARM Cortex M3", "PX171/Tidalcore"},
        {"010", "23", "ARM Cortex M3", "Simulated"},
        {"256", "99", "UNKNOWN", "99"},
        {"-1", "x", "UNKNOWN", "x"},
        {" 4", "+", "UNKNOWN", "+"},
        {"", "", "UNKNOWN", ""},
        {"11", "40", "11", "40"},
        {"8", " 1", "UNKNOWN", " 1"},
    };
    for (const auto& c : cases) {
        const auto text = "core,rev,x,y," + c.cpu + "," + c.platform + ",z,dev";
        const auto info = ostrel::firmware::firmware_info_from_answer(answer_with_text(text));
        ASSERT_TRUE(info) << text;
        EXPECT_EQ((*info)["firmware.cpu"], c.cpu_name) << text;
        EXPECT_EQ((*info)["firmware.platform"], c.platform_name) << text;
    }
}

TEST(FirmwareInfo, FieldsAreNeitherTrimmedNorLimitedToEight) {
    const auto info = ostrel::firmware::firmware_info_from_answer(answer_with_text(" core , rev,,,4,23,,dev ,9,10"));
    ASSERT_TRUE(info);
    EXPECT_EQ((*info)["firmware.core"], " core ");
    EXPECT_EQ((*info)["firmware.rev"], " rev");
    EXPECT_EQ((*info)["device.platform"], "dev ");
}

TEST(FirmwareInfo, FewerThanEightFieldsOrATextlessAnswerIsAnError) {
    const std::vector<DataType> bad = {DataType::str("a,b,c,d,4,23,e"), DataType::str(""), DataType::str("abc"),
                                       DataType::Int{6}, DataType::None{}};
    for (const auto& data : bad) EXPECT_FALSE(ostrel::firmware::firmware_info_from_answer(answer_with(data))) << data.debug();
}

TEST(FirmwareInfo, InvalidUtf8IsReplacedInsideItsField) {
    const std::vector<uint8_t> text = {'a', 0xFF, ',', 'b', ',', ',', ',', '4', ',', '2', ',', ',', 0xE2, 0x82};
    const auto info = ostrel::firmware::firmware_info_from_answer(answer_with(DataType::Str{text}));
    ASSERT_TRUE(info);
    EXPECT_EQ((*info)["firmware.core"], "a\xEF\xBF\xBD");
    EXPECT_EQ((*info)["device.platform"], "\xEF\xBF\xBD");
    EXPECT_EQ((*info)["firmware.platform"], "FLEXIS EVB");
}

}  // namespace
