// Whole exchanges with the simulated bridge over a real pseudo-terminal,
// through the tool's connection object and, below it, the bare framed link:
// an RPC round trip on a line with no modelled speed (the tool's own cost
// per call, acknowledgement included), and a long upload-like exchange on a
// modelled 38400-baud line, reported as the ratio of the time taken to the
// time the line itself needs for the bytes that crossed it (1.0 is the
// ceiling; the rest is the tool's and the bridge's turn-around).
#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>
#include <stdexcept>

#include "e2e/harness.h"
#include "ostrel/args.h"
#include "ostrel/vorn.h"
#include "sim/simulator.h"
#include "vorn2proto/serial.h"
#include "vorn2proto/vorn2.h"

namespace {

using namespace vorn2proto;

constexpr std::uint32_t kModelledBaud = 38400;
constexpr std::size_t kChunk = 84;
constexpr int kChunksPerExchange = 40;

struct Bench {
    std::unique_ptr<vornsim::Simulator> sim;
    std::unique_ptr<serial::PacketSerialLink> link;
    std::uint8_t seq = 0;
};

Bench start(std::uint32_t baud) {
    vornsim::SimConfig config;
    config.baud = baud;
    auto sim = vornsim::Simulator::start(config);
    if (!sim) {
        throw std::runtime_error(sim.error());
    }
    auto port = serial::SerialPortLink::open((*sim)->pty_path(), baud == 0 ? 38400 : baud);
    if (!port) {
        throw std::runtime_error("cannot open the simulator's pseudo-terminal");
    }
    Bench b;
    b.sim = std::move(*sim);
    b.link = std::make_unique<serial::PacketSerialLink>(std::move(*port), b.sim->pty_path(), true);
    return b;
}

// Sends one call to the bridge and waits for its tellVmStat answer.
void call_bridge(Bench& b, std::vector<vorn2::DataType> args) {
    vorn2::Packet packet = vorn2::RpcMulticastPacket{
        .pid = vorn2::PacketType::RpcMulticast,
        .group = 1,
        .ttl = 1,
        .prev = {0x00, 0x00, 0x10},
        .seq = ++b.seq,
        .origin = {0x00, 0x00, 0x10},
        .args = std::move(args),
    };
    auto bytes = packet.to_bytes();
    if (!bytes || !b.link->psp_tx(*bytes)) {
        throw std::runtime_error("send failed");
    }
    for (int polls = 0; polls < 1000; ++polls) {
        auto got = b.link->next_vorn_packet(std::nullopt);
        if (got && *got && (*got)->record<vorn2::RpcUnicastPacket>()) {
            return;
        }
    }
    throw std::runtime_error("no answer from the simulator");
}

std::size_t line_bytes(const vornsim::Simulator& sim) {
    std::size_t n = 0;
    for (const auto& e : sim.log_entries()) {
        if (e.value("event", "") == "bytes") {
            n += e["hex"].get<std::string>().size() / 2;
        }
    }
    return n;
}

void BM_RpcRoundTripZeroLatency(benchmark::State& state) {
    Bench b = start(0);
    for (auto _ : state) {
        call_bridge(b, {vorn2::DataType::CFunc{42}, vorn2::DataType::Int{10}});
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RpcRoundTripZeroLatency)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_ChunkExchangeAgainstLineCeiling(benchmark::State& state) {
    Bench b = start(kModelledBaud);
    std::vector<std::uint8_t> chunk(kChunk, 0x5A);
    double ratio_sum = 0;
    for (auto _ : state) {
        std::size_t bytes_before = line_bytes(*b.sim);
        auto started = std::chrono::steady_clock::now();
        for (int i = 0; i < kChunksPerExchange; ++i) {
            call_bridge(b, {vorn2::DataType::CFunc{29}, vorn2::DataType::Int{static_cast<std::uint16_t>(i * kChunk)},
                            vorn2::DataType::Str{chunk}});
        }
        double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        double ceiling = 10.0 * static_cast<double>(line_bytes(*b.sim) - bytes_before) / kModelledBaud;
        ratio_sum += took / ceiling;
    }
    state.counters["ratio_to_line"] = ratio_sum / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ChunkExchangeAgainstLineCeiling)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The connection object as a command gets it, on the harness's planted
// profile and network.
struct Connected {
    std::unique_ptr<e2e::SimHarness> harness;
    std::optional<ostrel::vorn::Vorn> vorn;
};

Connected connect(std::uint32_t baud, vornsim::Transport transport = vornsim::Transport::Pty) {
    e2e::HarnessOptions options;
    options.sim.baud = baud;
    options.sim.transport = transport;
    Connected c;
    c.harness = std::make_unique<e2e::SimHarness>(options);
    if (baud != 0) {
        auto profile = c.harness->profile_for_sim();
        std::get<ostrel::vorn_profile::SerialLink>(profile.link).speed = baud;
        c.harness->plant(profile, c.harness->network_for_sim());
    }
    ostrel::cli::ArgMatches args;
    args.set_values("rc", {c.harness->rcfile()});
    args.set_values("profile", {"default"});
    args.set_values("network", {"*profile*"});
    auto vorn = ostrel::vorn::get_vorn(args);
    if (!vorn) {
        throw std::runtime_error(vorn.error().message());
    }
    c.vorn.emplace(std::move(*vorn));
    return c;
}

// CPU time of the calling thread: the tool's own work, the simulator runs on
// a thread of its own.
double thread_cpu_seconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// One vmStat call to the bridge per iteration, over the serial link (0) or
// through the proxy (1). Reports the wall time per call and, as tool_cpu_us,
// the CPU time of the tool's thread per call.
void BM_VornCallVmStatZeroLatency(benchmark::State& state) {
    Connected c = connect(0, state.range(0) == 0 ? vornsim::Transport::Pty : vornsim::Transport::Tcp);
    const double cpu_before = thread_cpu_seconds();
    for (auto _ : state) {
        if (!c.vorn->call_vmstat("bridge", 10)) {
            throw std::runtime_error("no answer from the simulator");
        }
    }
    const double cpu = thread_cpu_seconds() - cpu_before;
    state.counters["tool_cpu_us"] = 1e6 * cpu / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(state.range(0) == 0 ? "serial" : "tcp");
}
BENCHMARK(BM_VornCallVmStatZeroLatency)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_VornChunkExchangeAgainstLineCeiling(benchmark::State& state) {
    Connected c = connect(kModelledBaud);
    std::vector<std::uint8_t> chunk(kChunk, 0x5A);
    double ratio_sum = 0;
    for (auto _ : state) {
        std::size_t bytes_before = line_bytes(c.harness->sim());
        auto started = std::chrono::steady_clock::now();
        for (int i = 0; i < kChunksPerExchange; ++i) {
            auto offset = static_cast<std::uint16_t>(i * kChunk);
            auto answer = c.vorn->call_rpc_dwim(
                "0a1b2c", {vorn2::DataType::CFunc{29}, vorn2::DataType::Int{offset}, vorn2::DataType::Str{chunk}},
                vorn2::DataType::Str{{'t', 'e', 'l', 'l', 'V', 'm', 'S', 't', 'a', 't'}}, true, 2);
            if (!answer || !*answer) {
                throw std::runtime_error("chunk not acknowledged");
            }
        }
        double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        double ceiling = 10.0 * static_cast<double>(line_bytes(c.harness->sim()) - bytes_before) / kModelledBaud;
        ratio_sum += took / ceiling;
    }
    state.counters["ratio_to_line"] = ratio_sum / static_cast<double>(state.iterations());
}
BENCHMARK(BM_VornChunkExchangeAgainstLineCeiling)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
