// The chunk phase of an over-the-air upload through the tool's own upload
// code and connection object, against the simulated mesh on a modelled
// line: a 64 KiB firmware image (84-byte chunks) and a 60 KiB script image
// (87-byte chunks), at 38400 and 115200 baud, over the pseudo-terminal and
// through the TCP proxy. Reported next to the time the line needs for every
// byte that crossed it in both directions (frames, acknowledgements and
// answers): ratio_to_line is the goal's figure (at most 1.05 on the serial
// path).
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <stdexcept>

#include "e2e/harness.h"
#include "ostrel/args.h"
#include "ostrel/progress.h"
#include "ostrel/upload.h"
#include "ostrel/vorn.h"
#include "sim/simulator.h"

namespace {

struct Image {
    const char* name;
    std::size_t size;
    std::size_t chunk;
    bool high_word;
};
constexpr Image FIRMWARE{"firmware", 64 * 1024, 84, true};
constexpr Image SCRIPT{"script", 60 * 1024, 87, false};

std::size_t line_bytes(const vornsim::Simulator& sim) {
    std::size_t n = 0;
    for (const auto& e : sim.log_entries()) {
        if (e.value("event", "") == "bytes") n += e["hex"].get<std::string>().size() / 2;
    }
    return n;
}

void BM_UploadChunkPhase(benchmark::State& state, Image image, vornsim::Transport transport,
                         std::uint32_t baud) {
    e2e::HarnessOptions options;
    options.sim.baud = baud;
    options.sim.transport = transport;
    e2e::SimHarness harness(options);
    if (transport == vornsim::Transport::Pty) {
        auto profile = harness.profile_for_sim();
        std::get<ostrel::vorn_profile::SerialLink>(profile.link).speed = baud;
        harness.plant(profile, harness.network_for_sim());
    }
    ostrel::cli::ArgMatches args;
    args.set_values("rc", {harness.rcfile()});
    args.set_values("profile", {"default"});
    args.set_values("network", {"*profile*"});
    auto vorn = ostrel::vorn::get_vorn(args);
    if (!vorn) throw std::runtime_error(vorn.error().message());

    std::vector<std::uint8_t> bytes(image.size);
    std::mt19937 gen(1);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(gen());
    const ostrel::upload::Settings settings{
        .log_target = "bench", .chunk_size = image.chunk, .high_word = image.high_word};
    const ostrel::upload::Destination destination = ostrel::upload::Multicast{"0a1b2c"};
    double took = 0;
    double line = 0;
    for (auto _ : state) {
        ostrel::progress::ProgressBar bar(bytes.size(), ostrel::progress::BYTE_BAR,
                                          ostrel::progress::Target::hidden());
        const std::size_t before = line_bytes(harness.sim());
        const auto started = std::chrono::steady_clock::now();
        if (!ostrel::upload::write_chunks(*vorn, destination, bytes, settings, bar))
            throw std::runtime_error("chunk phase failed");
        took += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        line += 10.0 * static_cast<double>(line_bytes(harness.sim()) - before) / baud;
    }
    if (harness.sim().node({0x0A, 0x1B, 0x2C})->image != bytes) throw std::runtime_error("image differs");
    const auto runs = static_cast<double>(state.iterations());
    state.counters["chunk_phase_s"] = took / runs;
    state.counters["line_s"] = line / runs;
    state.counters["ratio_to_line"] = took / line;
}

void register_all() {
    for (const auto& image : {FIRMWARE, SCRIPT}) {
        for (const auto transport : {vornsim::Transport::Pty, vornsim::Transport::Tcp}) {
            for (const std::uint32_t baud : {38400u, 115200u}) {
                const std::string name = std::string("BM_UploadChunkPhase/") + image.name + "/" +
                                         (transport == vornsim::Transport::Pty ? "pty" : "tcp") + "/" +
                                         std::to_string(baud);
                benchmark::RegisterBenchmark(name.c_str(), BM_UploadChunkPhase, image, transport, baud)
                    ->UseRealTime()
                    ->Unit(benchmark::kSecond)
                    ->Iterations(1);
            }
        }
    }
}

const int registered = (register_all(), 0);

}  // namespace
