/*
 * Runs the helpers that read a command-line argument, resolve a target address and show NV
 * parameters. The address tests build a new Fixture for each target, so the link's record of
 * writes tells whether the bridge was asked or the text was enough. The other tests need no
 * connection and compare results with fixed values.
 */
#include <gtest/gtest.h>

#include "ostrel/util.h"
#include "vorn_fixture.h"

namespace {

using namespace vorn_fixture;
using ostrel::util::arg_value;
using ostrel::util::format_nvparam_name_dwim;
using ostrel::util::format_nvparam_value_dwim;
using ostrel::util::resolve_target_addr;
using nlohmann::json;

TEST(ArgValue, GivenDefaultedFirstOrMissing) {
    ostrel::cli::ArgMatches m;
    m.set_values("profile", {"lab"});
    // The extra flag makes no difference to arg_value, which returns this value like one that was
    // given.
    m.set_values("network", {"*profile*"}, true);
    m.set_values("args", {"a", "b"});
    m.set_values("empty", {});
    EXPECT_EQ(arg_value(m, "profile").value(), "lab");
    EXPECT_EQ(arg_value(m, "network").value(), "*profile*");
    EXPECT_EQ(arg_value(m, "args").value(), "a");
    // An argument never set and one set to an empty list give the same error.
    for (std::string_view id : {"target", "empty"}) {
        auto missing = arg_value(m, id);
        ASSERT_FALSE(missing);
        EXPECT_EQ(missing.error().message(), fmt::format("arg {} not found", id));
        EXPECT_TRUE(missing.error().causes().empty());
    }
}

TEST(ResolveTargetAddr, BridgeInAnyCaseAsksTheBridge) {
    for (std::string_view target : {"bridge", "Bridge", "BRIDGE"}) {
        Fixture f;
        // The resolved address is the sender of this answer, HOP; the text in the answer plays no
        // part.
        f.link->responder = [](ScriptedLink& link, const v2::Packet&) {
            link.deliver(rpc_multicast(HOP, 1, tell_vmstat(0x300A, DataType::str("script"))));
        };
        auto got = resolve_target_addr(*f.vorn, target);
        ASSERT_TRUE(got) << target;
        EXPECT_EQ(*got, HOP);
        const auto& sent = f.link->sent.at(0);
        ASSERT_NE(sent.record<v2::RpcMulticastPacket>(), nullptr);
        EXPECT_EQ(sent.record<v2::RpcMulticastPacket>()->args, (Args{cfunc(42), integer(10)}));
    }
}

TEST(ResolveTargetAddr, HexTextNeedsNoQueryAndOtherTextFails) {
    struct Case {
        std::string_view text;
        std::optional<Address> address;
    };
    // Exactly six hex digits in either case are an address. "0x0a0b" has six characters but x is
    // no digit, and "bridge1" is not taken for the bridge.
    for (auto c : {Case{"0a0b0c", NODE}, Case{"0A0B0C", NODE}, Case{"5cE8c8", Address{0x5C, 0xE8, 0xC8}},
                   Case{"bridge1", {}}, Case{"0a0b0", {}}, Case{"0x0a0b", {}}, Case{"", {}}, Case{"g00000", {}}}) {
        Fixture f;
        auto got = resolve_target_addr(*f.vorn, c.text);
        // Checked before the outcome, so that failing texts are also shown to send nothing.
        EXPECT_TRUE(f.link->raw_writes.empty()) << c.text;
        if (c.address) {
            ASSERT_TRUE(got) << c.text;
            EXPECT_EQ(*got, *c.address);
        } else {
            ASSERT_FALSE(got) << c.text;
            EXPECT_EQ(got.error().message(), "vorn2codec error");
            ASSERT_EQ(got.error().causes().size(), 1u);
            // rfind from position 0 compared with 0 tests for a prefix and leaves the decoder's
            // detail open.
            EXPECT_EQ(got.error().causes()[0].rfind("Could not decode address from string: ", 0), 0u);
        }
    }
}

TEST(ResolveTargetAddr, SilentBridgeIsAVornError) {
    // Without a responder each read only moves the manual clock on, so the query times out without
    // real waiting.
    Fixture f;
    auto got = resolve_target_addr(*f.vorn, "bridge");
    ASSERT_FALSE(got);
    ostrel::Error top = got.error();
    EXPECT_EQ(top.report(), "vorn error\n\nCaused by:\n    no response");
}

TEST(FormatNvparam, Names) {
    EXPECT_EQ(format_nvparam_name_dwim(2), "device.mac-address");
    EXPECT_EQ(format_nvparam_name_dwim(51), "security.encryption-key");
    EXPECT_EQ(format_nvparam_name_dwim(91), "mcast.csma-settings");
    // An id without a name falls back to its number.
    EXPECT_EQ(format_nvparam_name_dwim(1), "nvparam 1");
    EXPECT_EQ(format_nvparam_name_dwim(255), "nvparam 255");
}

TEST(FormatNvparam, Values) {
    struct Case {
        uint8_t id;
        DataType value;
        json expected;
    };
    // The id decides the form, not the type alone: 0xFFFF is the text "0xffff" for id 3 but the
    // number 65535 for id 4. Id 51 shows a placeholder for whatever it holds, even for no bytes,
    // so the key never reaches the output.
    const std::vector<Case> cases{
        {4, DataType::None{}, nullptr},
        {30, DataType::Bool{true}, true},
        {3, integer(0xFFFF), "0xffff"},
        {3, integer(0x1C2C), "0x1c2c"},
        {11, integer(5), "0x0005"},
        {40, integer(0xABCD), "0xabcd"},
        {64, integer(0), "0x0000"},
        {4, integer(0xFFFF), 65535},
        {50, integer(0), "No"},
        {50, integer(1), "AES-128"},
        {50, integer(2), "Basic"},
        {50, integer(3), "unknown crypto type 3"},
        {2, bytes({0x00, 0x1c, 0x2c, 0x00, 0x00, 0x00, 0x12, 0x34}), "00:1c:2c:00:00:00:12:34"},
        {2, bytes({0xAB, 0x01, 0xFF}), "ab:01:ff"},
        {2, bytes({}), ""},
        {51, DataType::str("0123456789abcdef"), "<encryption_key>"},
        {51, bytes({}), "<encryption_key>"},
        {8, bytes({'a', 'b', ' ', 0xFF}), "ab\\x20\\xFF"},
    };
    // The id is widened to int because a uint8_t would print as a character.
    for (const auto& c : cases) EXPECT_EQ(format_nvparam_value_dwim(c.id, c.value), c.expected) << int(c.id);
    // A function value has no NV parameter form; it still gives a value.
    EXPECT_EQ(format_nvparam_value_dwim(4, cfunc(42)), "CFunc(vmStat)");
}

}  // namespace
