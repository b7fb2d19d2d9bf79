// Runs a fuzz target on seeded random inputs, so that every decoder of outside
// input is exercised under the sanitizers without a coverage-guided fuzzer.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <array>
#include <random>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv) {
    const unsigned long runs = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 10000;
    std::mt19937_64 rng(0x5eed);
    std::vector<uint8_t> buf;
    for (unsigned long i = 0; i < runs; ++i) {
        buf.resize(rng() % 300);
        for (auto& b : buf) {
            // Bias towards the bytes that framing and codecs treat specially.
            const auto r = rng();
            b = (r % 4 == 0) ? static_cast<uint8_t>(std::array<uint8_t, 6>{0x7e, 0x7d, 0x00, 0xff, 0x05, 0x03}[r % 6])
                             : static_cast<uint8_t>(r >> 8);
        }
        LLVMFuzzerTestOneInput(buf.data(), buf.size());
    }
    std::printf("%lu passed, 0 failed\n", runs);
    return 0;
}
