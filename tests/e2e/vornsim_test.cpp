// vornsim, the simulator as a program of its own, with the built tool
// against it: it ends when it is told to, whatever a tool left it with.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "e2e/child.h"
#include "e2e/harness.h"

namespace {

using namespace std::chrono_literals;

// The records of one event in the simulator's log, one JSON object a line
// written compactly: found as text, since the log holds thousands of lines.
size_t records_of(const std::filesystem::path& log, std::string_view event) {
    const std::string member = nlohmann::json::object({{"event", event}}).dump();
    const std::string_view text = std::string_view(member).substr(1, member.size() - 2);
    std::ifstream in(log);
    size_t n = 0;
    for (std::string line; std::getline(in, line);) n += line.find(text) != std::string::npos;
    return n;
}

// A node that keeps answering outlasts the tool, which stops at its answer
// bound and closes the port: the answers still due find the closed
// pseudo-terminal full. They are dropped with one record, and SIGTERM then
// ends the simulator. (The time it takes is no business of a test on a
// busy machine; the bound below only catches a simulator that never ends.)
TEST(Vornsim, EndsOnSigtermAfterAToolClosedThePortOnAFullQueue) {
    e2e::SimHarness h;  // for its home and database; its own simulator stays idle
    const auto log = h.home() / "vornsim.log";
    e2e::Child sim(VORNSIM_BIN,
                   {"--pty", "--repeat-neighbours", "10000", "--repeat-every", "1", "--log", log.string()}, {});
    ASSERT_TRUE(sim.wait_for([](const std::string& out, const std::string&) { return out.ends_with('\n'); }, 60s))
        << sim.err();
    auto profile = h.profile_for_sim();
    std::get<ostrel::vorn_profile::SerialLink>(profile.link).device = sim.out().substr(0, sim.out().size() - 1);
    h.plant(profile, h.network_for_sim());

    e2e::ProcessOptions run;
    run.timeout = 120s;
    const auto r = h.run({"node", "0a1b2c", "topology"}, {"OSTREL_LOG=warn"}, run);
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_NE(r.err.find("Stopped gathering topology after 4096 answers"), std::string::npos) << r.err;

    constexpr std::string_view kDropped = "peer hung up: writes dropped";
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (records_of(log, kDropped) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(100ms);
    ASSERT_EQ(records_of(log, kDropped), 1u);

    sim.signal(SIGTERM);
    const auto ended = sim.finish(20s);
    EXPECT_FALSE(ended.timed_out) << "vornsim went on after SIGTERM";
    EXPECT_EQ(ended.status, 0) << ended.err;
    // The answers due after the hang-up were dropped without a record each.
    EXPECT_EQ(records_of(log, kDropped), 1u);
}

}  // namespace
