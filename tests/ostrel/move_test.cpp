// The move of a node into a stored network, over a scripted link on a manual
// clock: the destination check, the steps and their comparisons, what a
// failure says was written, and Ctrl-C before, during and after a move.
#include "ostrel/move.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vorn_fixture.h"

namespace {

using namespace vorn_fixture;
using ostrel::vorn_profile::Network;

// ---- the destination ----

TEST(MoveDestination, AKeyMustSuitTheEncryptionAndFitTheOnePacketThatWritesIt) {
    struct Case {
        bool encryption;
        std::string key;
        bool ok;
    };
    // Length is counted in bytes after unescaping: the second key is 64 characters of text but 16
    // bytes, the size encryption demands, so 15, 0 and 17 bytes fail. With encryption off a key
    // may have any length that fits the packet, which 150 bytes do and 230 do not.
    const std::vector<Case> cases = {
        {true, "0123456789abcdef", true},
        {true, "\\x00\\x01\\x02\\x03\\x04\\x05\\x06\\x07\\x08\\x09\\x0a\\x0b\\x0c\\x0d\\x0e\\x0f", true},
        {true, "0123456789abcde", false},
        {true, "", false},
        {true, "0123456789abcdef0", false},
        {false, "", true},
        {false, "short", true},
        {false, std::string(150, 'k'), true},
        // Too long for the one packet that writes it, with encryption off as well.
        {false, std::string(256, 'k'), false},
        {false, std::string(230, 'k'), false},
    };
    for (const auto& c : cases) {
        Network n = Network::new_named("dest");
        n.encryption = c.encryption;
        n.encryption_key = c.key;
        const auto checked = ostrel::move::check_destination(n);
        EXPECT_EQ(checked.has_value(), c.ok) << c.key;
        if (!checked) {
            // The size in the text can be taken from c.key.size() because the keys refused with
            // encryption off contain no escapes.
            const std::string why = c.encryption ? "Network dest has encryption on"
                                                 : fmt::format("Network dest has a key of {} bytes once "
                                                               "unescaped, too long to write to a node in one packet",
                                                               c.key.size());
            EXPECT_NE(checked.error().message().find(why), std::string::npos) << checked.error().message();
            // The message must not reveal the key. An empty key would be found at position 0 of
            // any text, so a byte that no message contains is looked for instead.
            EXPECT_EQ(checked.error().message().find(c.key.empty() ? "\x01" : c.key), std::string::npos);
        }
    }
}

// ---- the move ----

// A node at NODE that keeps NV parameters: saveNvParam (wrapped in
// dmCallout) writes them, vmStat reads them back, reboot is counted. A
// read-back given in `read_back` replaces what the table holds.
struct NvNode {
    // The state before a move: 4 is the channel, 3 the network ID, 51 the key, 50 the encryption
    // type and 11 the feature bits. The bits start at 0x0033 so that a write which failed to
    // preserve the others would show.
    std::map<int, DataType> nv{
        {4, integer(4)}, {3, integer(0x1C2C)}, {51, bytes({})}, {50, integer(0)}, {11, integer(0x0033)}};
    // Changes the answers alone: writes still land in nv, so a test can make a node appear to have
    // ignored one.
    std::map<int, DataType> read_back;
    // When false, reads get no answer while writes are still stored and acknowledged, as when a
    // node falls silent between the two.
    bool answers_reads = true;
    std::vector<int> writes;  // ids in order
    int reboots = 0;

    // Makes this node the link's responder, replacing the one set before. The responder keeps a
    // pointer to the node, which must therefore stay in place for as long as the link is used.
    void attach(Fixture& f) {
        f.link->responder = [this](ScriptedLink& link, const v2::Packet& p) {
            const auto* dm = p.record<v2::RpcDirectedMulticastPacket>();
            // Other packets, and those whose last target is another node, go unanswered.
            if (!dm || dm->targets.back() != NODE) return;
            const Args& a = dm->args;
            if (a[0] == cfunc(42) && answers_reads) {
                const int id = a[2].to_uint16().value();
                const DataType value = read_back.contains(id) ? read_back.at(id) : nv.at(id);
                link.deliver(rpc_unicast(NODE, OWN, tell_vmstat(4, value)));
            } else if (a[0] == cfunc(75)) {
                // The wrapped call begins at a[6] with its function, followed by its own
                // arguments. The a[5] before it is what the reply has to name.
                if (a[6] == cfunc(22)) {
                    const int id = a[7].to_uint16().value();
                    writes.push_back(id);
                    // A longer call carries new bits in a[8] and a mask in a[9]: bits under the
                    // mask are replaced and the rest kept. Setting both CRC flags turns 0x0033
                    // into 0x0533. The stored value must be an Int for this; a shorter call simply
                    // replaces it.
                    nv[id] = a.size() > 9
                                 ? integer(uint16_t((nv[id].to_uint16().value() & ~a[9].to_uint16().value()) |
                                                    a[8].to_uint16().value()))
                                 : a[8];
                }
                if (a[6] == cfunc(25)) ++reboots;
                // Writes and the reboot are acknowledged alike, after they have taken effect.
                link.deliver(rpc_unicast(NODE, OWN, {a[5], DataType::None{}}));
            }
        };
    }
};

// The channel and network ID are fixed, so the expected texts can name them: 0xBEEF appears as
// 48879 where a message prints it as an Int.
Network destination(bool encryption, std::string key, bool rpc_crc, bool packet_crc) {
    Network n = Network::new_named("dest");
    n.channel = 9;
    n.net_id = 0xBEEF;
    n.encryption = encryption;
    n.encryption_key = std::move(key);
    n.rpc_crc = rpc_crc;
    n.packet_crc = packet_crc;
    return n;
}

TEST(MoveHelper, WritesEachParameterReadsItBackAndReboots) {
    Fixture f;
    NvNode node;
    node.attach(f);
    const auto report =
        ostrel::move::move_helper(*f.vorn, "0a0b0c", destination(true, "0123456789abcdef", true, true));
    ASSERT_TRUE(report) << report.error().message();
    // 0x0533 is the old 0x0033 with 0x0100 for the RPC CRC and 0x0400 for the packet CRC.
    EXPECT_EQ(report->dump(), R"({"device.feature-bits":"0x0533","net.channel":9,"net.network-id":"0xbeef",)"
                              R"("security.enable-encryption":"AES-128"})");
    // The order matters to the tests below, whose partial moves are prefixes of this list. The key
    // goes out before the encryption type that uses it.
    EXPECT_EQ(node.writes, (std::vector<int>{4, 3, 51, 50, 11}));
    EXPECT_EQ(node.nv.at(51), DataType::str("0123456789abcdef"));
    EXPECT_EQ(node.reboots, 1);

    // An empty key and encryption off write an empty text and Int 0.
    NvNode clear;
    Fixture g;
    clear.attach(g);
    // An old key is put in place so that the check below fails if an empty key is skipped instead
    // of written.
    clear.nv[51] = DataType::str("old key");
    const auto off = ostrel::move::move_helper(*g.vorn, "0a0b0c", destination(false, "", false, true));
    ASSERT_TRUE(off) << off.error().message();
    EXPECT_EQ((*off)["security.enable-encryption"], "No");
    EXPECT_EQ(clear.nv.at(51), bytes({}));
    // Packet CRC alone adds 0x0400 to 0x0033; the low bits stay.
    EXPECT_EQ(clear.nv.at(11), integer(0x0433));
}

TEST(MoveHelper, AReadBackThatDiffersEndsTheMoveWhereItFailed) {
    struct Case {
        const char* name;
        std::map<int, DataType> read_back;
        bool packet_crc;
        std::string message;
        std::vector<int> writes;
    };
    const std::string partial = "Partial move of 0a0b0c!  Failed to set ";
    // Each case spoils one read-back, and the writes end with that parameter. A wrong key is
    // reported without either value, and text read in place of the encryption type is redacted,
    // since it may be the key arriving late. For the flags just the CRC bits count: 1024 is
    // 0x0400, packet CRC alone, 256 is 0x0100, and 65535 stands for an answer that is no Int.
    const std::vector<Case> cases = {
        {"channel kept", {{4, integer(4)}}, false, partial + "channel, expected Int(9), read: Int(4).", {4}},
        {"network id as text",
         {{3, DataType::str("x")}},
         false,
         partial + "network ID, expected Int(48879), read: Str([120]).",
         {4, 3}},
        {"other key", {{51, DataType::str("0123456789abcdeX")}}, false, partial + "crypto key.", {4, 3, 51}},
        {"encryption off",
         {{50, integer(0)}},
         false,
         partial + "encryption type, expected Int(1), read: Int(0).",
         {4, 3, 51, 50}},
        // A late answer to the key's read-back names the same request code.
        {"text after the key",
         {{50, DataType::str("0123456789abcdef")}},
         false,
         partial + "encryption type, expected Int(1), read: Str(<redacted>).",
         {4, 3, 51, 50}},
        {"flags not an Int",
         {{11, DataType::None{}}},
         true,
         partial + "CRC flags, expected 1024, read: 65535.",
         {4, 3, 51, 50, 11}},
        {"flags not set",
         {{11, integer(0x0100)}},
         true,
         partial + "CRC flags, expected 1024, read: 256.",
         {4, 3, 51, 50, 11}},
    };
    for (const auto& c : cases) {
        Fixture f;
        NvNode node;
        node.read_back = c.read_back;
        node.attach(f);
        const auto report = ostrel::move::move_helper(
            *f.vorn, "0a0b0c", destination(true, "0123456789abcdef", false, c.packet_crc));
        ASSERT_FALSE(report) << c.name;
        EXPECT_EQ(report.error().message(), c.message) << c.name;
        EXPECT_EQ(node.writes, c.writes) << c.name;
        // The node takes up new settings at a reboot, so a move that failed a comparison must not
        // send one.
        EXPECT_EQ(node.reboots, 0) << c.name;
    }
}

// A node that goes silent mid-move holds what was written and takes it up
// at its next reboot: the error says the move was partial and what went out.
TEST(MoveHelper, ANodeThatStopsAnsweringEndsAPartialMove) {
    struct Case {
        int reads_answered;
        std::string message;
        std::vector<int> writes;
    };
    const std::string partial = "Partial move of 0a0b0c!  Written before the failure: ";
    // A parameter counts as written once it has been sent, confirmed or not. With no read
    // answered, the channel is already listed; with four answered, the fifth read stays silent and
    // all five are.
    const std::vector<Case> cases = {
        {0, partial + "channel 9.", {4}},
        {2, partial + "channel 9, network ID 0xbeef, crypto key.", {4, 3, 51}},
        {4, partial + "channel 9, network ID 0xbeef, crypto key, encryption type 0, CRC flags 1024.",
         {4, 3, 51, 50, 11}},
    };
    for (const auto& c : cases) {
        Fixture f;
        NvNode node;
        node.attach(f);
        // Shared because a std::function may be copied along with its captures, and the copies
        // must go on with one count.
        auto reads = std::make_shared<int>(0);
        // Keeps the node's own responder, which the wrapper below calls for the actual answers.
        auto answer = f.link->responder;
        f.link->responder = [&node, answer, reads, limit = c.reads_answered](ScriptedLink& link,
                                                                              const v2::Packet& p) {
            const auto* dm = p.record<v2::RpcDirectedMulticastPacket>();
            // With a limit of 2 the third read, that of the key, turns the answers off, and they
            // stay off for repeated requests as well.
            if (dm && dm->args[0] == cfunc(42) && ++*reads > limit) node.answers_reads = false;
            answer(link, p);
        };
        const auto report =
            ostrel::move::move_helper(*f.vorn, "0a0b0c", destination(false, "", false, true));
        ASSERT_FALSE(report);
        EXPECT_EQ(report.error().message(), c.message);
        EXPECT_EQ(report.error().causes(), std::vector<std::string>{"no response"});
        EXPECT_EQ(node.writes, c.writes);
        EXPECT_EQ(node.reboots, 0);
    }
}

// ---- Ctrl-C ----

// What the code under test writes on standard error.
std::string stderr_of(const std::function<void()>& run) {
    // Text buffered earlier has to leave before the descriptor is swapped, or it would end up in
    // the capture.
    std::fflush(stderr);
    std::FILE* capture = std::tmpfile();
    const int saved = ::dup(STDERR_FILENO);
    ::dup2(::fileno(capture), STDERR_FILENO);
    run();
    // Flushed again while the descriptor still points at the capture; after the restore this text
    // would go to the real standard error.
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    // The writes left the file position at the end, so reading has to start over.
    std::rewind(capture);
    std::string text;
    for (int c = std::getc(capture); c != EOF; c = std::getc(capture)) text.push_back(char(c));
    std::fclose(capture);
    return text;
}

TEST(MoveInterrupts, AFirstPressIsHeldOnlyByAMoveUnderWayOrACommandThatWindsUp) {
    const std::string finishing =
        "Ctrl-C: finishing the move of 0a0b0c so that it is not left half-done; press Ctrl-C again to "
        "abandon it\n";
    struct Case {
        const char* name;
        std::optional<std::string> winding_up;
        bool moving;
        bool abandoned_after_one;
        std::string said;  // at the first press
    };
    // A press with nothing to protect abandons at once and prints nothing. A move under way, or a
    // wind-up text, holds the first press and explains itself. Where both apply, the note about
    // the move is the one printed.
    const Case cases[] = {
        {"nothing written yet", std::nullopt, false, true, ""},
        {"a move under way", std::nullopt, true, false, finishing},
        {"a command that winds up", "winding up\n", false, false, "winding up\n"},
        {"a move under way in a command that winds up", "winding up\n", true, false, finishing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto [sender, receiver] = ostrel::interrupt::make_channel();
        ostrel::move::Interrupts interrupts("ostrel::node", c.winding_up);
        // Presses arrive through the receiver, which the object now owns; the test keeps the
        // sender and plays the signal handler.
        interrupts.watch(std::move(receiver));
        if (c.moving) interrupts.begin_move("0a0b0c");
        EXPECT_FALSE(interrupts.interrupted());
        EXPECT_FALSE(interrupts.requested());
        sender.send();
        // abandoned() has to be the first question after the press, since the note is written when
        // the press is noticed and the capture surrounds just this call.
        const std::string said = stderr_of([&] { EXPECT_EQ(interrupts.abandoned(), c.abandoned_after_one); });
        EXPECT_TRUE(interrupts.interrupted());
        EXPECT_EQ(said, c.said);
        // The connection's stop is the command abandoned.
        EXPECT_EQ(interrupts.requested(), c.abandoned_after_one);
        // The second press abandons, and says nothing more.
        sender.send();
        EXPECT_EQ(stderr_of([&] { EXPECT_TRUE(interrupts.requested()); }), "");
        EXPECT_TRUE(interrupts.abandoned());
        // Even a successful result, here 7, is replaced by the error once the command is
        // abandoned.
        EXPECT_EQ(interrupts.unless_interrupted(ostrel::Result<int>(7)).error().message(), "Interrupted");
    }
}

// Presses that reach the channel when the node hears a given call: once
// held until the move ends, twice abandoning it.
TEST(MoveInterrupts, APressDuringAMoveLetsItEndAndASecondAbandonsIt) {
    struct Case {
        const char* at;  // the call that brings the presses: "save N", "read N" or "reboot"
        int presses;
        std::string error;  // empty: the move completes
        std::vector<int> writes;
        bool told = true;  // that the move is being finished
    };
    const std::string partial = "Partial move of 0a0b0c!  Written before the interruption: ";
    // Two presses while parameter 3 is being saved or read back give the same text, because its
    // write has gone out in both cases. One press in the same place lets all five writes and the
    // reboot go through.
    const Case cases[] = {
        {"save 3", 1, "", {4, 3, 51, 50, 11}},
        {"save 3", 2, partial + "channel 9, network ID 0xbeef.", {4, 3}},
        {"read 3", 2, partial + "channel 9, network ID 0xbeef.", {4, 3}},
        {"read 11", 2, partial + "channel 9, network ID 0xbeef, crypto key, encryption type 0, CRC flags 1024.",
         {4, 3, 51, 50, 11}},
        // The reboot went out: the move is done, as when a node never answers it.
        // Here its answer ends the move before anything asks for the presses.
        {"reboot", 2, "", {4, 3, 51, 50, 11}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(fmt::format("{} at {}", c.presses, c.at));
        Fixture f;
        NvNode node;
        node.attach(f);
        auto [sender, receiver] = ostrel::interrupt::make_channel();
        ostrel::move::Interrupts interrupts("ostrel::node");
        interrupts.watch(std::move(receiver));
        // Lets the connection ask about presses while it waits for an answer; move_helper gets the
        // same object below to ask between its steps.
        f.vorn->set_stop(&interrupts);
        auto answer = f.link->responder;
        f.link->responder = [&, answer](ScriptedLink& link, const v2::Packet& p) {
            const auto* dm = p.record<v2::RpcDirectedMulticastPacket>();
            if (!dm) return answer(link, p);
            const Args& a = dm->args;
            // Names the call the way the table does. Whatever is neither a read nor a save is
            // taken for the reboot.
            const std::string call = a[0] == cfunc(42)    ? fmt::format("read {}", a[2].to_uint16().value())
                                     : a[6] == cfunc(22) ? fmt::format("save {}", a[7].to_uint16().value())
                                                         : "reboot";
            // The presses are queued before the answer is delivered, so they are already waiting
            // when the move next asks.
            if (call == c.at)
                for (int i = 0; i < c.presses; ++i) sender.send();
            answer(link, p);
        };
        // Holds an empty value until the lambda assigns the real one; the move runs inside the
        // capture, but its result is needed after it.
        ostrel::Result<nlohmann::json> report = nlohmann::json();
        const std::string said = stderr_of([&] {
            report = ostrel::move::move_helper(*f.vorn, "0a0b0c", destination(false, "", false, true), &interrupts);
        });
        EXPECT_EQ(said.find("Ctrl-C: finishing the move of 0a0b0c") != std::string::npos, c.told) << said;
        EXPECT_EQ(node.writes, c.writes);
        if (c.error.empty()) {
            ASSERT_TRUE(report) << report.error().report();
            EXPECT_EQ((*report)["net.channel"], 9);
            // A held press must not cost the reboot, without which the node would not take up what
            // was written.
            EXPECT_EQ(node.reboots, 1);
            continue;
        }
        ASSERT_FALSE(report);
        EXPECT_EQ(report.error().message(), c.error);
        // The message says how far the move got, while the cause tells an interruption from a node
        // that gave no response.
        EXPECT_EQ(report.error().causes(), std::vector<std::string>{"Interrupted"});
        EXPECT_EQ(node.reboots, 0);
    }
}

TEST(MoveRecord, TheMoveDoneFollowsTheCauses) {
    Network dest = Network::new_named("dest");
    dest.channel = 9;
    dest.net_id = 0xBEEF;
    // The channel is written in decimal and the network ID in hexadecimal, as in the messages
    // about partial moves.
    EXPECT_EQ(ostrel::move::moved_text("0a1b2c", dest), "0a1b2c to network \"dest\" (channel 9, network ID 0xbeef)");
    const std::string record[] = {"Moved: one", "Moved: two"};
    // The record is appended behind the existing causes in its own order and the message stays as
    // it was, so the reason for the failure is still read first.
    const auto error = ostrel::move::with_record(ostrel::Error("failed", {"why"}), record);
    EXPECT_EQ(error.message(), "failed");
    EXPECT_EQ(error.causes(), (std::vector<std::string>{"why", "Moved: one", "Moved: two"}));
}

}  // namespace
