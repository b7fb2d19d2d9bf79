/*
 * Runs the node info readers against a scripted link that answers vmStat requests from a table,
 * then checks the questions that went out, the JSON that came back, or both. A test fills a
 * VmStatNode, attaches it to a Fixture and calls a reader; the node logs what it was asked while
 * it answers. The node must stay alive and in place as long as the link may call it, because the
 * responder holds a pointer to it.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "ostrel/node.h"
#include "vorn_fixture.h"

namespace {

using namespace vorn_fixture;

// One vmStat request as the node saw it: the code and, for NV reads, the id.
using Request = std::pair<uint16_t, int>;

// A node at NODE that answers vmStat requests from a table; an NV id that is
// not in the table stays unanswered, as a node that stopped answering would.
struct VmStatNode {
    std::map<int, DataType> nv;
    DataType network = integer(0x1C2C);
    uint8_t channel = 4;
    DataType firmware = DataType::str("2.8.2,1,0,0,4,23,0,sim");
    DataType script_name = DataType::str("blink");
    std::vector<Request> requests;

    void attach(Fixture& f) {
        f.link->responder = [this](ScriptedLink& link, const v2::Packet& p) {
            const auto* dm = p.record<v2::RpcDirectedMulticastPacket>();
            if (!dm || dm->args.size() < 2 || dm->args[0] != cfunc(42)) return;
            const uint16_t code = dm->args[1].to_uint16().value();
            // An id of -1 marks a request that carries none. A real id is a uint16_t and so can't
            // be negative, which keeps {7, -1} distinct from every NV read.
            const int id = dm->args.size() > 2 ? dm->args[2].to_uint16().value() : -1;
            // Logged before the lookup, so a question that stays unanswered is still the last
            // entry; the no-response test relies on that.
            requests.emplace_back(code, id);
            std::optional<DataType> data;
            uint16_t hibyte = 0;
            if (code == 4 && nv.contains(id)) data = nv.at(id);
            if (code == 6) data = firmware;
            if (code == 7) data = network, hibyte = channel;
            if (code == 10) data = script_name, hibyte = 200;
            // The code sits in the low byte and the extra value in the high byte: code 7 on
            // channel 4 gives 0x0407. With no data, nothing is delivered.
            if (data) link.deliver(rpc_unicast(NODE, OWN, tell_vmstat(uint16_t(hibyte << 8 | code), *data)));
        };
    }
};

std::vector<Request> nv_reads(std::initializer_list<int> ids) {
    std::vector<Request> out;
    for (int id : ids) out.emplace_back(4, id);
    return out;
}

TEST(NodeInfo, SummaryAsksElevenQuestionsInOrderAndMergesTheAnswersSorted) {
    Fixture f;
    VmStatNode node;
    node.nv = {{2, bytes({0x0A, 0x0B, 0x0C})}, {8, DataType::str("sensor")}, {10, DataType::str("SM220")},
               {11, integer(0x1F)}, {64, integer(0)}, {50, integer(1)}, {52, DataType::None{}}, {40, integer(0xBEE)}};
    node.attach(f);

    const auto info = ostrel::node::get_summary_info(*f.vorn, "0A0B0C");
    ASSERT_TRUE(info) << info.error().message();

    std::vector<Request> expected = {{7, -1}};
    for (auto r : nv_reads({2, 8, 10, 11, 64, 50, 52})) expected.push_back(r);
    expected.insert(expected.end(), {{6, -1}, {4, 40}, {10, -1}});
    // The whole sequence is compared, so moving a read inside the reader fails here even when the
    // JSON stays the same.
    EXPECT_EQ(node.requests, expected);
    // Numbers are padded to four hex digits, so 0x1F becomes "0x001f", and the None stored under
    // 52 becomes null instead of dropping its key.
    EXPECT_EQ(info->dump(),
              R"({"current.channel":"4","current.network-id":"0x1c2c","device.address":"0a:0b:0c",)"
              R"("device.feature-bits":"0x001f","device.name":"sensor","device.platform":"sim",)"
              R"("device.script-crc":"0x0bee","device.script-name":"blink","device.type":"SM220",)"
              R"("device.vendor-config-bits":"0x0000","firmware.core":"2.8.2","firmware.cpu":"ARM7",)"
              R"("firmware.platform":"Simulated","firmware.rev":"1","security.enable-encryption":"AES-128",)"
              R"("security.lockdown-bitmask":null})");
}

TEST(NodeInfo, NamedCategoriesAskTheirIdsInTableOrderUnderTheParameterNames) {
    struct Case {
        ostrel::Result<nlohmann::json> (*read)(ostrel::vorn::Vorn&, std::string_view);
        std::vector<Request> requests;
        std::string some_key;
    };
    const std::vector<Case> cases = {
        {ostrel::node::get_network_info, nv_reads({4, 3, 19, 39, 90}), "net.default-radio-rate"},
        {ostrel::node::get_mesh_info, nv_reads({20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32}),
         "mesh.rejection-lq-threshold"},
        {ostrel::node::get_mcast_info, nv_reads({5, 6, 78, 16, 17, 18, 33, 91}), "mcast.csma-settings"},
        {ostrel::node::get_uart_info, nv_reads({12, 13, 14, 15, 80, 81}), "uart.uart1-default-baudrate"},
        {ostrel::node::get_security_info, nv_reads({50, 52}), "security.lockdown-bitmask"},
    };
    for (const auto& c : cases) {
        Fixture f;
        VmStatNode node;
        // Only the expected ids get a value. A reader that asks for another one is left without an
        // answer and fails the ASSERT below.
        for (auto [code, id] : c.requests) node.nv[id] = integer(7);
        node.attach(f);
        const auto info = c.read(*f.vorn, "0a0b0c");
        ASSERT_TRUE(info) << c.some_key;
        EXPECT_EQ(node.requests, c.requests) << c.some_key;
        // One key per request: a name used twice would make the object smaller than the request
        // list.
        EXPECT_EQ(info->size(), c.requests.size()) << c.some_key;
        EXPECT_TRUE(info->contains(c.some_key)) << info->dump();
    }
}

TEST(NodeInfo, CurrentValuesAreEmptyTextsWhenTheNetworkIdIsNoNumber) {
    Fixture f;
    VmStatNode node;
    node.network = DataType::str("x");
    node.attach(f);
    const auto info = ostrel::node::get_current_info(*f.vorn, "0a0b0c");
    ASSERT_TRUE(info);
    // The node still sends channel 4 in the high byte, yet the channel is blank too: it is
    // reported only beside a numeric network id.
    EXPECT_EQ(info->dump(), R"({"current.channel":"","current.network-id":""})");
}

TEST(NodeInfo, ANodeThatStopsAnsweringEndsTheReaderWithNoResponse) {
    Fixture f;
    VmStatNode node;
    node.nv = {{2, bytes({1, 2, 3})}, {8, DataType::str("n")}};  // 10 never answers
    node.attach(f);
    const auto info = ostrel::node::get_device_info(*f.vorn, "0a0b0c");
    ASSERT_FALSE(info);
    EXPECT_EQ(info.error().message(), "no response");
    // Ids 2 and 8 were answered and 10 was not; as the last request it shows the reader gave up
    // there without asking further.
    EXPECT_EQ(node.requests.back(), Request(4, 10));
}

}  // namespace
