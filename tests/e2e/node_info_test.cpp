// Node information, NV parameters, firmware and script information and the
// script erase, run through the built binary against the simulated mesh over
// a pseudo-terminal and through the TCP proxy, on clear and encrypted
// networks.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "e2e/harness.h"
#include "sim/simulator.h"

namespace {

using vornsim::Kind;
using vornsim::Value;

constexpr vornsim::Address BRIDGE{0x5D, 0xE2, 0xC8};
constexpr vornsim::Address NODE{0x0A, 0x1B, 0x2C};
// The directed read of NODE is expected to carry this address in its target list ahead of the
// node's own.
constexpr vornsim::Address FIRST_TARGET{0x5C, 0xE8, 0xC8};
// Copied into vornsim::Key with std::copy, which checks no bounds, so this text must not be longer
// than the key array.
constexpr std::string_view KEY = "0123456789abcdef";

// The defaults matter: a test that passes {} gets a clear network over the pseudo-terminal.
struct LinkSetup {
    vornsim::Transport transport = vornsim::Transport::Pty;
    bool encrypted = false;
    // Labels a failure through SCOPED_TRACE; an encrypted network behind the proxy, for example,
    // reads "tcp+aes".
    std::string name() const {
        return std::string(transport == vornsim::Transport::Pty ? "pty" : "tcp") + (encrypted ? "+aes" : "");
    }
};

// The simulated mesh behind the harness, with one attempt per call.
class MeshRun {
public:
    // With the node list left empty the mesh still has BRIDGE and NODE, which most tests rely on.
    // A test passes its own list only to change how the nodes behave.
    explicit MeshRun(LinkSetup setup, std::vector<vornsim::NodeConfig> nodes = {})
        : harness_(options(setup, std::move(nodes))) {}

    // Runs ostrel with the log filter given, if any.
    e2e::ProcessResult run(std::vector<std::string> args, std::string log = "") {
        std::vector<std::string> env;
        // An empty filter adds no OSTREL_LOG entry at all, which is not the same as setting the
        // variable to an empty text.
        if (!log.empty()) env.push_back("OSTREL_LOG=" + log);
        return harness_.run(std::move(args), std::move(env));
    }

    vornsim::Simulator& sim() { return harness_.sim(); }

    // The vmStat requests that reached the mesh: the code, and the NV id for code 4.
    std::vector<std::pair<int, int>> vmstat_requests() {
        // The simulator's packet list grows over the life of the mesh, so the result covers every
        // run so far and not just the last one. Tests that compare it exactly do so before they
        // run the next command, or count on the earlier requests still being there.
        std::vector<std::pair<int, int>> out;
        for (const auto& p : sim().received_packets()) {
            // The size check comes first because it guards args[1] here and in the line below;
            // calls to other functions are passed over.
            if (p.args.size() < 2 || p.args[0] != Value::cfunc(42)) continue;
            // A request with arguments (42, 4, 8) becomes {4, 8}; one with just (42, 7) becomes
            // {7, -1}, where -1 says that no id was sent.
            out.emplace_back(p.args[1].number, p.args.size() > 2 ? p.args[2].number : -1);
        }
        return out;
    }

private:
    // Static, because it runs in the initializer of harness_, before any member of MeshRun exists.
    static e2e::HarnessOptions options(LinkSetup setup, std::vector<vornsim::NodeConfig> nodes) {
        e2e::HarnessOptions o;
        o.sim.transport = setup.transport;
        o.sim.nodes = std::move(nodes);
        // On a clear network the key in the options is left untouched instead of being set to some
        // neutral value.
        if (setup.encrypted) {
            vornsim::Key key{};
            std::copy(KEY.begin(), KEY.end(), key.begin());
            o.sim.key = key;
        }
        // A second attempt would reach the mesh as a further packet, and the tests that compare
        // the exact list or number of requests would then depend on timing.
        o.cb_retries = 1;
        return o;
    }

    e2e::SimHarness harness_;
};

// Both transports, each clear and encrypted. Tests that loop over these build a new MeshRun per
// entry, so no stored value or recorded packet carries over to the next.
const std::vector<LinkSetup> SETUPS = {{vornsim::Transport::Pty, false},
                                   {vornsim::Transport::Pty, true},
                                   {vornsim::Transport::Tcp, false},
                                   {vornsim::Transport::Tcp, true}};

// Gives the expected reads in the shape vmstat_requests() returns: {2, 8} becomes {4, 2}, {4, 8},
// in the order given.
std::vector<std::pair<int, int>> nv_reads(std::initializer_list<int> ids) {
    std::vector<std::pair<int, int>> out;
    for (int id : ids) out.emplace_back(4, id);
    return out;
}

// ---- NV parameters ----

TEST(NodeNvparam, ReadsAndWritesOverEveryLink) {
    for (const auto& setup : SETUPS) {
        SCOPED_TRACE(setup.name());
        MeshRun mesh(setup);

        auto r = mesh.run({"node", "0A1B2C", "nvparam", "net.channel"});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "{\"net.channel\":4}\n");
        auto packets = mesh.sim().received_packets();
        ASSERT_FALSE(packets.empty());
        EXPECT_EQ(packets.back().kind, Kind::RpcDirectedMulticast);
        // The order in the target list is part of the check, as vectors compare element by
        // element.
        EXPECT_EQ(packets.back().targets, (std::vector<vornsim::Address>{FIRST_TARGET, NODE}));
        // The two fours differ in meaning: the first is the vmStat code for reading a parameter,
        // the second the id of net.channel. The channel's value, printed above, happens to be 4 as
        // well.
        EXPECT_EQ(packets.back().args, (std::vector<Value>{Value::cfunc(42), Value::integer(4), Value::integer(4)}));
        EXPECT_EQ(packets.back().enciphered, setup.encrypted);

        // The bridge hears the write with a time-to-live of 1 and no target;
        // what is printed is the value read back.
        r = mesh.run({"node", "Bridge", "nvparam", "net.channel", "5"});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "{\"net.channel\":5}\n");
        // The earlier list is a copy taken before this command, so it has to be fetched again to
        // contain the write.
        packets = mesh.sim().received_packets();
        // The write is searched for by its function, since the read that fetches the printed value
        // comes after it and the last packet is therefore not the write.
        const auto write = std::find_if(packets.begin(), packets.end(),
                                        [](const auto& p) { return !p.args.empty() && p.args[0] == Value::cfunc(22); });
        // Has to be an ASSERT: the checks below dereference the iterator, which must not be done
        // at the end of the list.
        ASSERT_NE(write, packets.end());
        EXPECT_EQ(write->kind, Kind::RpcDirectedMulticast);
        EXPECT_EQ(write->ttl, 1);
        EXPECT_EQ(write->orig_ttl, 1);
        EXPECT_TRUE(write->targets.empty());
        EXPECT_EQ(write->args, (std::vector<Value>{Value::cfunc(22), Value::integer(4), Value::integer(5)}));
        // Looks into the simulated node itself, so the test does not rest on the tool's own report
        // of the new value.
        EXPECT_EQ(mesh.sim().node(BRIDGE)->nv.at(4), Value::integer(5));
    }
}

TEST(NodeNvparam, NamesNumbersAndValuesShowAsTheTableSays) {
    MeshRun mesh({});
    // 0x0C12 is 3090, which is how the case for id 7 below expects it: this parameter prints as a
    // plain decimal number, while the network id prints as four hex digits.
    mesh.sim().update_node(NODE, [](vornsim::Node& n) { n.nv[7] = Value::integer(0x0C12); });
    struct Case {
        std::string name;
        std::string out;
    };
    // A number is looked up too, so 3 prints under its table name. An id without a name, such as
    // 200, prints as "nvparam 200", and null stands for a parameter that holds no value.
    const std::vector<Case> cases = {
        {"3", R"({"net.network-id":"0x1c2c"})"},
        {"7", R"({"device.mfg-date":3090})"},
        {"200", R"({"nvparam 200":null})"},
        {"device.mac-address", R"({"device.mac-address":"00:1c:2c:00:00:0a:1b:2c"})"},
        {"security.enable-encryption", R"({"security.enable-encryption":"No"})"},
    };
    for (const auto& c : cases) {
        const auto r = mesh.run({"node", "0a1b2c", "nvparam", c.name});
        EXPECT_EQ(r.status, 0) << c.name << r.err;
        EXPECT_EQ(r.out, c.out + "\n");
    }
}

// The bytes that the frame parser's per-byte trace records show, in order,
// as hex: a secret must not turn up spelt out across them either.
std::string traced_bytes(const std::string& err) {
    std::string out;
    // Each search resumes one character past the last match, so the bytes are joined in the order
    // in which they were logged.
    for (size_t at = err.find(" Processing "); at != std::string::npos;
         at = err.find(" Processing ", at + 1)) {
        const auto begin = at + std::string_view(" Processing ").size();
        // The value runs to the end of its line. On a last line without a line end, find() gives
        // npos and substr() simply takes the rest of the text.
        const auto digits = err.substr(begin, err.find('\n', begin) - begin);
        // A one-digit value gets its leading zero back, so "7a" followed by "a" gives "7a0a".
        // Without it the digits would shift against the two-digit form of the secret and a match
        // could be missed.
        out += (digits.size() == 1 ? "0" : "") + digits;
    }
    return out;
}

TEST(NodeNvparam, TheKeyIsWrittenAndReadButNeverShownNorLogged) {
    const std::string secret = "zq5Cfxuiq1vRhx66";
    // The hex of the first nine characters of the secret. It must be changed together with the
    // secret, or the searches below would look for something that can no longer turn up.
    const std::string secret_hex = "7a7137536563726574";  // its first bytes in hex
    for (const auto& setup : SETUPS) {
        SCOPED_TRACE(setup.name());
        MeshRun mesh(setup);
        const auto written =
            mesh.run({"node", "0a1b2c", "nvparam", "security.encryption-key", secret}, "trace");
        EXPECT_EQ(written.status, 0) << written.err;
        EXPECT_EQ(written.out, "{\"security.encryption-key\":\"<encryption_key>\"}\n");
        // The mesh holds the real text, so the placeholder printed above is a matter of display
        // and not what was sent.
        EXPECT_EQ(mesh.sim().node(NODE)->nv.at(51), Value::str(secret));
        // Shows that the log filter took effect. If nothing were logged, the searches for the
        // secret below would succeed without proving anything.
        EXPECT_NE(written.err.find("DWIM nvparam from target"), std::string::npos);
        const auto read = mesh.run({"node", "0a1b2c", "nvparam", "51"}, "trace");
        EXPECT_EQ(read.status, 0) << read.err;
        for (const auto& r : {written, read}) {
            EXPECT_EQ(r.err.find(secret), std::string::npos) << r.err;
            EXPECT_EQ(r.err.find(secret_hex), std::string::npos) << r.err;
            // The per-byte records hold one byte each, so the key could be spread over many lines
            // where neither search above would find it.
            EXPECT_EQ(traced_bytes(r.err).find(secret_hex), std::string::npos);
        }
    }
}

TEST(NodeNvparam, AllReadsEveryIdButTheKeyAndPrintsWhatAnswered) {
    MeshRun mesh({});
    const auto r = mesh.run({"node", "0a1b2c", "nvparam", "all", "5"});
    EXPECT_EQ(r.status, 0) << r.err;
    const auto requests = mesh.vmstat_requests();
    std::vector<std::pair<int, int>> expected;
    // Ids 2 to 254 are 253 numbers; leaving out 51, the key, gives the 252 entries counted below.
    // The comparison also fixes the ascending order and rules out repeats.
    for (int id = 2; id <= 254; ++id)
        if (id != 51) expected.emplace_back(4, id);
    EXPECT_EQ(requests, expected);
    const auto all = nlohmann::json::parse(r.out);
    EXPECT_EQ(all.size(), 252u);  // the mesh answers every id, None for most
    // The channel still read 4, so the 5 given after "all" had not been written to it. On a const
    // json object, operator[] requires that the key exists.
    EXPECT_EQ(all["net.channel"], 4);
    EXPECT_EQ(all["nvparam 254"], nullptr);
    EXPECT_FALSE(all.contains("security.encryption-key"));
}

TEST(NodeNvparam, ATargetThatNamesNoNodeFailsBeforeAnythingIsSent) {
    MeshRun mesh({});
    for (const auto& args : std::vector<std::vector<std::string>>{{"nvparam", "all"}, {"nvparam", "net.channel", "5"}}) {
        // Five hex digits, one short of a three-byte address.
        std::vector<std::string> cmd = {"node", "0a1b2"};
        cmd.insert(cmd.end(), args.begin(), args.end());
        const auto r = mesh.run(cmd);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("Error: Could not decode address from string: \"0a1b2\""), std::string::npos) << r.err;
    }
    // Checked once after both commands, which share this mesh, so it covers the read of all
    // parameters as well as the write.
    EXPECT_TRUE(mesh.sim().received_packets().empty());
}

// ---- node information ----

TEST(NodeInfo, SummaryIsTheDefaultAndAsksElevenQuestions) {
    for (const auto& setup : {LinkSetup{vornsim::Transport::Pty, true}, LinkSetup{vornsim::Transport::Tcp, false}}) {
        SCOPED_TRACE(setup.name());
        MeshRun mesh(setup);
        const auto plain = mesh.run({"node", "0a1b2c", "info"});
        EXPECT_EQ(plain.status, 0) << plain.err;
        // One request for code 7, seven parameter reads, then code 6, parameter 40 and code 10
        // make the eleven. The order in which they are sent is checked too.
        std::vector<std::pair<int, int>> expected = {{7, -1}};
        for (auto r : nv_reads({2, 8, 10, 11, 64, 50, 52})) expected.push_back(r);
        expected.insert(expected.end(), {{6, -1}, {4, 40}, {10, -1}});
        // Must come before the second run below, whose requests would be added to the same list.
        EXPECT_EQ(mesh.vmstat_requests(), expected);
        // The whole text is compared, so this fixes the sorted order of the keys, which differs
        // from the order of the questions, and which values are quoted: the channel is a string
        // here, the lockdown bitmask a number.
        EXPECT_EQ(plain.out,
                  R"({"current.channel":"4","current.network-id":"0x1c2c","device.address":"00:1c:2c:00:00:0a:1b:2c",)"
                  R"("device.feature-bits":"0x0100","device.name":"node-0a1b2c","device.platform":"sim",)"
                  R"("device.script-crc":"0x1234","device.script-name":"simscript","device.type":"sim",)"
                  R"("device.vendor-config-bits":"0x0000","firmware.core":"2.8.2","firmware.cpu":"ARM7",)"
                  R"("firmware.platform":"Simulated","firmware.rev":"1","security.enable-encryption":"No",)"
                  R"("security.lockdown-bitmask":0})"
                  "\n");
        const auto summary = mesh.run({"node", "0a1b2c", "info", "summary"});
        EXPECT_EQ(summary.out, plain.out);
    }
}

TEST(NodeInfo, CategoriesMergeSortedAndAllAsksFortyThreeQuestions) {
    MeshRun mesh({});
    auto r = mesh.run({"node", "0a1b2c", "info", "all"});
    EXPECT_EQ(r.status, 0) << r.err;
    // Counted before the next command runs, as its requests would add to the total.
    EXPECT_EQ(mesh.vmstat_requests().size(), 43u);
    const auto all = nlohmann::json::parse(r.out);
    for (const char* key : {"current.channel", "device.name", "firmware.cpu", "device.script-name", "mcast.csma-settings",
                            "mesh.routing.max-timeout", "net.channel", "uart.uart1-default-baudrate"})
        EXPECT_TRUE(all.contains(key)) << key;

    r = mesh.run({"node", "0a1b2c", "info", "network", "device"});
    EXPECT_EQ(r.status, 0) << r.err;
    const auto merged = nlohmann::json::parse(r.out);
    EXPECT_EQ(merged.size(), 10u);
    EXPECT_EQ(merged.begin().key(), "device.address");
    // The parsed object sorts its keys by itself, so the printed order is checked on the raw text:
    // a network key comes last although that category was named first.
    EXPECT_TRUE(r.out.ends_with("\"net.radio-unicast-retries\":null}\n")) << r.out;
}

TEST(NodeInfo, StatsEndsTheCommandWhenItsTurnComes) {
    MeshRun mesh({});
    auto r = mesh.run({"node", "0a1b2c", "info", "device", "stats", "network"});
    EXPECT_EQ(r.status, 1);
    // The device category had been answered by then, yet nothing of it is printed: output waits
    // until all categories have succeeded.
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("Error: not implemented"), std::string::npos) << r.err;
    // The categories are worked through in the order given: these are the five reads of "device",
    // and "network" behind "stats" is not reached.
    EXPECT_EQ(mesh.vmstat_requests(), nv_reads({2, 8, 10, 11, 64}));

    r = mesh.run({"node", "0a1b2c", "info", "stats", "device"});
    EXPECT_EQ(r.status, 1);
    // The same five requests as before. With "stats" in front, the second command ended before it
    // asked anything.
    EXPECT_EQ(mesh.vmstat_requests().size(), 5u);
}

// ---- silent nodes and bad targets ----

TEST(NodeSilent, QueriesFailWithNoResponseAndEraseSucceeds) {
    vornsim::NodeConfig bridge;
    bridge.address = BRIDGE;
    vornsim::NodeConfig silent;
    silent.address = NODE;
    silent.silent = true;
    // The bridge is listed without being silent, so the missing answers come from the node alone.
    MeshRun mesh({vornsim::Transport::Tcp, true}, {bridge, silent});
    for (const auto& cmd : std::vector<std::vector<std::string>>{
             {"info"}, {"nvparam", "net.channel"}, {"firmware", "info"}, {"script", "info"}}) {
        std::vector<std::string> args = {"node", "0a1b2c"};
        args.insert(args.end(), cmd.begin(), cmd.end());
        const auto r = mesh.run(args);
        EXPECT_EQ(r.status, 1) << cmd[0];
        EXPECT_EQ(r.out, "") << cmd[0];
        // Only nvparam puts a context of its own in front of the cause; the other three report the
        // bare error.
        const std::string message = cmd[0] == "nvparam" ? "Error: could not read nvparam\n\nCaused by:\n    no response"
                                                        : "Error: no response";
        EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
    }
    // Unlike the queries, erase does not take a missing answer as a failure. The filter is there
    // so that the record of the empty response can be checked.
    const auto erase = mesh.run({"node", "0a1b2c", "script", "erase"}, "ostrel::script=debug");
    EXPECT_EQ(erase.status, 0) << erase.err;
    EXPECT_EQ(erase.out, "");
    EXPECT_NE(erase.err.find("eraseImage response: None"), std::string::npos) << erase.err;
}

// ---- firmware and script ----

TEST(NodeFirmwareScript, InformationOfTheBridgeAndOfANode) {
    MeshRun mesh({vornsim::Transport::Pty, true});
    mesh.sim().update_node(NODE, [](vornsim::Node& n) {
        // Counted from zero, the comma-separated fields 0, 1, 4, 5 and 7 show up as core,
        // revision, CPU, firmware platform and device platform; x, y and z fill places that are
        // not printed. The 99 has no name to show, so the number itself is expected.
        n.config.firmware = "3.1.0,rc2,x,y,010,99,z,board";
        // A small value, to show that the script's CRC is padded to four digits: 0xAB prints as
        // "0x00ab".
        n.nv[40] = Value::integer(0xAB);
    });
    struct Case {
        std::vector<std::string> args;
        std::string out;
    };
    const std::vector<Case> cases = {
        {{"node", "0a1b2c", "firmware", "info"},
         R"({"device.platform":"board","firmware.core":"3.1.0","firmware.cpu":"ARM Cortex M3","firmware.platform":"99",)"
         R"("firmware.rev":"rc2"})"},
        {{"node", "BRIDGE", "firmware", "info"},
         R"({"device.platform":"sim","firmware.core":"2.8.2","firmware.cpu":"ARM7","firmware.platform":"Simulated",)"
         R"("firmware.rev":"1"})"},
        {{"node", "0a1b2c", "script", "info"}, R"({"device.script-crc":"0x00ab","device.script-name":"simscript"})"},
        {{"node", "bridge", "script", "info"}, R"({"device.script-crc":"0x1234","device.script-name":"bridge"})"},
    };
    for (const auto& c : cases) {
        const auto r = mesh.run(c.args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, c.out + "\n");
    }
    const auto erase = mesh.run({"node", "Bridge", "script", "erase"});
    EXPECT_EQ(erase.status, 0) << erase.err;
    EXPECT_EQ(erase.out, "");
    const auto packets = mesh.sim().received_packets();
    // The erase goes out as a plain multicast even for the bridge. The size is tested before
    // args[6], as the list also holds the shorter requests of the cases above.
    EXPECT_TRUE(std::any_of(packets.begin(), packets.end(), [](const auto& p) {
        return p.kind == Kind::RpcMulticast && p.args.size() == 7 && p.args[6] == Value::cfunc(28);
    }));
}

// A node's firmware and script texts reach the terminal through every
// command that shows them: a CSI (C2 9B) and the line and paragraph
// separators show escaped, as everywhere else; the rest of the text stays.
TEST(NodeFirmwareScript, ControlsInTheNodesTextsShowEscaped) {
    // Kept as separate strings and joined at run time: a hex escape in a literal takes in every
    // hex digit that follows, so writing the "2" of "2J" straight behind \x9B would change the
    // escape.
    const std::string csi = "\xC2\x9B", ls = "\xE2\x80\xA8", ps = "\xE2\x80\xA9";
    MeshRun mesh({vornsim::Transport::Pty, false});
    mesh.sim().update_node(NODE, [&](vornsim::Node& n) {
        n.config.firmware = "3.1" + csi + "2J,rc" + ls + "2,x,y,4,23,z,bo" + ps + "ard";
        // The text the node reports once an upload is done; just the last case below gets to see
        // it.
        n.config.upload.firmware_after_upload = "4.0" + csi + "0m,1,0,0,4,23,0,sim" + ls;
        n.config.script_name = "blink" + ls + csi + "1m";
    });
    const std::string firmware =
        R"("device.platform":"bo\\u{2029}ard","firmware.core":"3.1\\u{9b}2J","firmware.cpu":"ARM7",)"
        R"("firmware.platform":"Simulated","firmware.rev":"rc\\u{2028}2")";
    const std::string script =
        R"("device.script-crc":"0x1234","device.script-name":"blink\\u{2028}\\u{9b}1m")";
    // The process id in the name keeps test processes that run at the same time from using each
    // other's file.
    const auto gbl =
        (std::filesystem::temp_directory_path() / ("ostrel-c1-" + std::to_string(::getpid()) + ".gbl"));
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the upload reads it.
    std::ofstream(gbl, std::ios::binary) << std::string(100, 'g');
    struct Case {
        std::vector<std::string> args;
        std::string out;
    };
    // The cases share one mesh, and the upload has to stay last: it replaces the firmware text
    // that the cases before it expect.
    const std::vector<Case> cases = {
        {{"node", "0a1b2c", "firmware", "info"}, "{" + firmware + "}"},
        {{"node", "0a1b2c", "script", "info"}, "{" + script + "}"},
        {{"node", "0a1b2c", "info", "firmware", "script"},
         R"({"device.platform":"bo\\u{2029}ard",)" + script +
             R"(,"firmware.core":"3.1\\u{9b}2J","firmware.cpu":"ARM7","firmware.platform":"Simulated",)"
             R"("firmware.rev":"rc\\u{2028}2"})"},
        {{"node", "0a1b2c", "firmware", "upload", gbl.string()},
         R"({"device.platform":"sim\\u{2028}","firmware.core":"4.0\\u{9b}0m","firmware.cpu":"ARM7",)"
         R"("firmware.platform":"Simulated","firmware.rev":"1"})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[2]);
        const auto r = mesh.run(c.args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, c.out + "\n");
        for (const auto& raw : {csi, ls, ps}) EXPECT_EQ(r.out.find(raw), std::string::npos);
    }
    // Reached after a failed check too, because EXPECT carries on; an ASSERT in the loop would
    // return early and leave the file behind.
    std::filesystem::remove(gbl);
}

}  // namespace
