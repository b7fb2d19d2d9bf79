// Reading a 16 MiB Intel HEX text into its byte map, side by side with
// srec_cat turning the same file into a binary in the same run. Each parse
// runs in a child process of its own, so that its peak memory is its own:
// parse_growth_to_text is the peak resident size during the parse less the
// resident size with the text read, over the text's size (goal: at most 2);
// read_and_parse_growth_to_text counts the read of the file as well. The
// time of the read and the parse over srec_cat's time (time_ratio, goal: at
// most 1).
//   dense:     255-byte records covering 0x7A0000 bytes, as srec_cat writes them
//   scattered: 1-byte records two addresses apart, the most records a text holds
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include <fmt/format.h>

#include "ostrel/firmware.h"
#include "vorn2proto/log.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Removed when the run ends.
const fs::path& work_dir() {
    static const struct Dir {
        fs::path path;
        Dir() {
            std::string pattern = (fs::temp_directory_path() / "ostrel-hex-bench-XXXXXX").string();
            if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
            path = pattern;
        }
        ~Dir() {
            std::error_code ignored;
            fs::remove_all(path, ignored);
        }
    } dir;
    return dir.path;
}

void shell(const std::string& command) {
    if (std::system(command.c_str()) != 0) throw std::runtime_error("failed: " + command);
}

fs::path dense_file() {
    const auto path = work_dir() / "dense.hex";
    if (!fs::exists(path))
        shell(fmt::format("srec_cat -generate 0 0x7A0000 -constant 0 -o {} -intel -line-length=521 "
                          "-output_block_size=255",
                          path.string()));
    return path;
}

// One data byte every other address, under extended linear address records,
// until the text is full.
fs::path scattered_file() {
    const auto path = work_dir() / "scattered.hex";
    if (fs::exists(path)) return path;
    std::string text;
    const auto record = [&](uint8_t count, uint16_t offset, uint8_t type, std::initializer_list<uint8_t> data) {
        std::vector<uint8_t> bytes = {count, static_cast<uint8_t>(offset >> 8), static_cast<uint8_t>(offset), type};
        bytes.insert(bytes.end(), data);
        uint8_t sum = 0;
        for (const uint8_t b : bytes) sum = static_cast<uint8_t>(sum + b);
        bytes.push_back(static_cast<uint8_t>(-sum));
        text += ":" + vorn2proto::log::hex(bytes) + "\n";
    };
    for (uint32_t address = 0;; address += 2) {
        if (address % 0x10000 == 0)
            record(2, 0, 4, {static_cast<uint8_t>(address >> 24), static_cast<uint8_t>(address >> 16)});
        if (text.size() + 40 > ostrel::firmware::MAX_HEX_TEXT) break;
        record(1, static_cast<uint16_t>(address), 0, {static_cast<uint8_t>(address / 2)});
    }
    record(0, 0, 1, {});
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

long status_kib(const char* field) {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.starts_with(field)) return std::stol(line.substr(std::string_view(field).size()));
    return -1;
}

struct Figures {
    double seconds = 0;       // the read and the parse
    double parse_seconds = 0;
    double growth_bytes = 0;  // peak over the resident size before the read
    double parse_growth_bytes = 0;  // peak over the resident size with the text read
};

// Starts the peak resident size again from the resident size now, and gives that size.
double restart_peak() {
    std::ofstream("/proc/self/clear_refs") << "5";
    return 1024.0 * static_cast<double>(status_kib("VmRSS:"));
}

double peak() { return 1024.0 * static_cast<double>(status_kib("VmHWM:")); }

// Reads and parses the file in a child, so that the peaks are its own.
Figures parse_in_child(const fs::path& path) {
    int fds[2];
    if (::pipe(fds) != 0) throw std::runtime_error("pipe");
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        Figures f;
        const double before = restart_peak();
        const auto started = Clock::now();
        if (const auto text = ostrel::firmware::read_hex_text(path)) {
            const double read_peak = peak();
            const double with_text = restart_peak();
            const auto parse_started = Clock::now();
            const auto map = ostrel::firmware::ihex_to_bytemap(*text);
            const auto now = Clock::now();
            f.seconds = std::chrono::duration<double>(now - started).count();
            f.parse_seconds = std::chrono::duration<double>(now - parse_started).count();
            f.parse_growth_bytes = peak() - with_text;
            f.growth_bytes = std::max(read_peak, peak()) - before;
            if (!map || map->empty()) f.seconds = -1;
        } else {
            f.seconds = -1;
        }
        (void)!::write(fds[1], &f, sizeof f);
        ::_exit(0);
    }
    ::close(fds[1]);
    Figures f;
    const bool got = ::read(fds[0], &f, sizeof f) == static_cast<ssize_t>(sizeof f);
    ::close(fds[0]);
    ::waitpid(pid, nullptr, 0);
    if (!got || f.seconds < 0) throw std::runtime_error("the parse failed: " + path.string());
    return f;
}

Figures srec_cat(const fs::path& path) {
    const auto out = work_dir() / "out.bin";
    const auto started = Clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execlp("srec_cat", "srec_cat", path.c_str(), "-intel", "-o", out.c_str(), "-binary", nullptr);
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("srec_cat failed");
    return {.seconds = std::chrono::duration<double>(Clock::now() - started).count(),
            .growth_bytes = 1024.0 * static_cast<double>(usage.ru_maxrss)};
}

void BM_HexParseBesideSrecCat(benchmark::State& state, fs::path (*make)()) {
    const auto path = make();
    const auto text_bytes = static_cast<double>(fs::file_size(path));
    Figures ours;
    double srec_cat_seconds = 0;
    double srec_cat_rss = 0;
    for (auto _ : state) {
        const auto o = parse_in_child(path);
        const auto t = srec_cat(path);
        ours.seconds += o.seconds;
        ours.parse_seconds += o.parse_seconds;
        ours.growth_bytes = std::max(ours.growth_bytes, o.growth_bytes);
        ours.parse_growth_bytes = std::max(ours.parse_growth_bytes, o.parse_growth_bytes);
        srec_cat_seconds += t.seconds;
        srec_cat_rss = std::max(srec_cat_rss, t.growth_bytes);
    }
    const auto runs = static_cast<double>(state.iterations());
    constexpr double MIB = 1 << 20;
    state.counters["text_MiB"] = text_bytes / MIB;
    state.counters["parse_s"] = ours.parse_seconds / runs;
    state.counters["read_and_parse_s"] = ours.seconds / runs;
    state.counters["srec_cat_s"] = srec_cat_seconds / runs;
    state.counters["time_ratio"] = ours.seconds / srec_cat_seconds;
    state.counters["parse_growth_to_text"] = ours.parse_growth_bytes / text_bytes;
    state.counters["read_and_parse_growth_to_text"] = ours.growth_bytes / text_bytes;
    state.counters["srec_cat_peak_rss_MiB"] = srec_cat_rss / MIB;
}

BENCHMARK_CAPTURE(BM_HexParseBesideSrecCat, dense, dense_file)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HexParseBesideSrecCat, scattered, scattered_file)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
