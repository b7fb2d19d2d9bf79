/*
 * Pins down how the words of a function call on the command line become a list of typed values,
 * with built-in function names turned into numeric ids. Some built-ins are wrappers: they take an
 * address, a group or a callback name of their own and then another call, which is read by the
 * same rules. Small helpers build the parsed leaf and the expected values; one table pairs inputs
 * with their full result, the other with the exact error text.
 */
#include "ostrel/rpc.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ostrel::cli::ArgMatches;
using vorn2proto::vorn2::DataType;
using Values = std::vector<DataType>;

DataType cfunc(uint16_t id) { return DataType::CFunc{id}; }
// Sixteen bits wide, so negative input is expected in two's complement: -1 is 65535 and -32768 is
// 0x8000.
DataType integer(uint16_t n) { return DataType::Int{n}; }
DataType str(std::string_view text) { return DataType::str(text); }
// Also a Str, but made from raw bytes; addresses are expected in this form, 00a1b2 as 0x00, 0xA1,
// 0xB2.
DataType bytes(std::vector<uint8_t> b) { return DataType::Str{std::move(b)}; }

// The leaf's parsed arguments for the words of a command line after the
// target: the first is `func`, the rest `args`.
ArgMatches leaf(const std::vector<std::string>& words) {
    ArgMatches m;
    m.set_values("profile", {"default"}, true);
    // Without words for them, func and args stay unset rather than holding an empty list.
    if (!words.empty()) m.set_values("func", {words.front()});
    if (words.size() > 1) m.set_values("args", {words.begin() + 1, words.end()});
    return m;
}

struct Good {
    std::vector<std::string> words;
    Values expected;
};

TEST(RpcArgs, BuildsTheValueList) {
    // Built-in names match by exact spelling, quotes allowed, so "VMSTAT" stays a string. In a
    // target list the addresses are joined and empty entries skipped: "001122,,334455" gives six
    // bytes and ",," none. After a wrapper's own arguments the next word is looked up again, so
    // rpc 0a1b2c callback vmStat vmStat 10 gives 2, the address, 62, the string vmStat, 42 and 10.
    // A wrapper may also end there, with no inner call.
    const std::vector<Good> cases = {
        {{"vmStat", "10"}, {cfunc(42), integer(10)}},
        {{"'vmStat'", "10"}, {cfunc(42), integer(10)}},
        {{"VMSTAT", "10"}, {str("VMSTAT"), integer(10)}},
        // After a name that is no built-in, everything is a plain value.
        {{"myFunc", "rpc", "1"}, {str("myFunc"), str("rpc"), integer(1)}},
        // After an ordinary built-in too: no name lookup, no wrapper.
        {{"reboot", "callback", "x"}, {cfunc(25), str("callback"), str("x")}},
        {{"callout", "00a1b2", "done", "vmStat", "10"},
         {cfunc(66), bytes({0x00, 0xA1, 0xB2}), str("done"), cfunc(42), integer(10)}},
        {{"rpc", "00A1B2"}, {cfunc(2), bytes({0x00, 0xA1, 0xB2})}},
        {{"dmcastRpc", "001122,,334455", "1", "5", "0", "vmStat", "10"},
         {cfunc(74), bytes({0x00, 0x11, 0x22, 0x33, 0x44, 0x55}), integer(1), integer(5), integer(0), cfunc(42),
          integer(10)}},
        {{"dmcastRpc", "", "1", "5", "0"}, {cfunc(74), bytes({}), integer(1), integer(5), integer(0)}},
        {{"dmcastRpc", ",,", "1", "5", "0"}, {cfunc(74), bytes({}), integer(1), integer(5), integer(0)}},
        {{"mcastRpc", "0xFFFF", "-1", "saveNvParam", "4", "11"},
         {cfunc(3), integer(65535), integer(65535), cfunc(22), integer(4), integer(11)}},
        // Wrappers nest; the callback name is never looked up.
        {{"rpc", "0a1b2c", "callback", "vmStat", "vmStat", "10"},
         {cfunc(2), bytes({0x0A, 0x1B, 0x2C}), cfunc(62), str("vmStat"), cfunc(42), integer(10)}},
        {{"dmCallout", "0a1b2c", "1", "2", "3", "\"cb\\x01\"", "reboot"},
         {cfunc(75), bytes({0x0A, 0x1B, 0x2C}), integer(1), integer(2), integer(3), bytes({'c', 'b', 0x01}),
          cfunc(25)}},
        // Arguments are converted whatever they are.
        {{"poke", "true", "none", "\"quoted\"", "-32768"},
         {cfunc(1), DataType::Bool{true}, DataType::None{}, str("quoted"), integer(0x8000)}},
    };
    for (const auto& c : cases) {
        auto got = ostrel::rpc::rpc_args_from_cmd_args(leaf(c.words));
        // The streamed message is evaluated only when the assertion fails, so error() is not
        // called on a result that holds values.
        ASSERT_TRUE(got) << c.words.front() << ": " << got.error().message();
        EXPECT_EQ(*got, c.expected) << c.words.front() << " " << (c.words.size() > 1 ? c.words[1] : "");
    }
}

struct Bad {
    std::vector<std::string> words;
    std::string message;
};

TEST(RpcArgs, RefusesWithTheExactMessage) {
    // An absent argument gives "Must provide"; one that cannot be read gives "Could not parse"
    // with the word quoted and escaped, so a tab shows as \t. 70000 does not fit 16 bits, 0a1b2
    // has five digits instead of six, and " 334455" keeps its leading blank, so all three are
    // refused. An inner call needs a function name just as an outer one does: 42 after the address
    // of rpc fails like 42 alone.
    const std::vector<Bad> cases = {
        {{"42"}, "Must provide RPC function"},
        {{"true", "x"}, "Must provide RPC function"},
        {{"rpc", "00a1b2", "42"}, "Must provide RPC function"},
        {{"rpc"}, "Must provide rpc target address"},
        {{"rpc", "bridge", "vmStat"}, "Could not parse rpc target address: \"bridge\""},
        {{"mcastRpc"}, "Must provide mcastRpc group"},
        {{"mcastRpc", "1"}, "Must provide mcastRpc ttl"},
        {{"mcastRpc", "true", "5"}, "Could not parse mcastRpc group (expected int): \"true\""},
        {{"mcastRpc", "70000", "5"}, "Could not parse mcastRpc group (expected int): \"70000\""},
        {{"mcastRpc", "1", "x\"y"}, "Could not parse mcastRpc ttl (expected int): \"x\\\"y\""},
        {{"callback"}, "Must provide callback callbackFn"},
        {{"callback", "12"}, "Could not parse callback callbackFn (expected function name): \"12\""},
        {{"callout", "00a1b2"}, "Must provide callout callbackFn"},
        {{"callout"}, "Must provide callout target address"},
        {{"callout", "0a1b2", "cb"}, "Could not parse callout target address: \"0a1b2\""},
        {{"callout", "00a1b2", "null"}, "Could not parse callout callbackFn (expected function name): \"null\""},
        {{"dmcastRpc"}, "Must provide dmcastRpc targets (even if empty string)"},
        {{"dmcastRpc", "001122, 334455", "1", "5", "0"}, "Could not parse dmcastRpc target address: \" 334455\""},
        {{"dmcastRpc", "001122", "1", "5"}, "Must provide dmcastRpc delay"},
        {{"dmcastRpc", "001122", "x", "5", "0"}, "Could not parse dmcastRpc group (expected int): \"x\""},
        {{"dmcastRpc", "001122", "1", "x", "0"}, "Could not parse dmcastRpc ttl (expected int): \"x\""},
        {{"dmcastRpc", "001122", "1", "5", "\t"}, "Could not parse dmcastRpc delay (expected int): \"\\t\""},
        {{"dmCallout"}, "Must provide dmCallout targets (even if empty string)"},
        {{"dmCallout", "00112g", "1", "5", "0", "cb"}, "Could not parse dmCallout target address: \"00112g\""},
        {{"dmCallout", "", "1"}, "Must provide dmCallout ttl"},
        {{"dmCallout", "", "1", "2"}, "Must provide dmCallout delay"},
        {{"dmCallout", "", "1", "2", "3"}, "Must provide dmCallout callbackFn"},
        {{"dmCallout", "", "1", "2", "3", "true"},
         "Could not parse dmCallout callbackFn (expected function name): \"true\""},
        {{"dmCallout", "", "x", "2", "3", "cb"}, "Could not parse dmCallout group (expected int): \"x\""},
        {{"dmCallout", "", "1", "x", "3", "cb"}, "Could not parse dmCallout ttl (expected int): \"x\""},
        {{"dmCallout", "", "1", "2", "x", "cb"}, "Could not parse dmCallout delay (expected int): \"x\""},
    };
    for (const auto& c : cases) {
        auto got = ostrel::rpc::rpc_args_from_cmd_args(leaf(c.words));
        ASSERT_FALSE(got) << c.message;
        EXPECT_EQ(got.error().message(), c.message);
        // Nothing is chained below the message, so the text compared above is the whole error.
        EXPECT_TRUE(got.error().causes().empty());
    }
}

}  // namespace
