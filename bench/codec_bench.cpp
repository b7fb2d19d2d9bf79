// The per-packet cost of the packet path, both ways, for a typical RPC: a
// directed multicast vmStat query to one node, in clear and enciphered.
#include <benchmark/benchmark.h>

#include "vorn2proto/aes_crypto.h"
#include "vorn2proto/packet_serial.h"
#include "vorn2proto/vorn2.h"

namespace {

using namespace vorn2proto;

const vorn2::Packet& vmstat_query() {
    // Built on the first call and shared from then on, so later iterations time only the encoding.
    // The two three-byte targets give the target_size of 6.
    static const vorn2::Packet packet = vorn2::RpcDirectedMulticastPacket{
        .group = 1,
        .ttl = 5,
        .prev = {0x00, 0x00, 0x10},
        .seq = 0x2a,
        .origin = {0x00, 0x00, 0x10},
        .orig_ttl = 5,
        .delay = 50,
        .target_size = 6,
        .targets = {{0x5c, 0xe8, 0xc8}, {0x0a, 0x1b, 0x2c}},
        .args = {vorn2::DataType::CFunc{42}, vorn2::DataType::Int{4}, vorn2::DataType::Int{3}},
    };
    return packet;
}

const aes_crypto::VornAesCrypto& key() {
    // Kept for the whole run, so the key setup is paid once and the pointer that the decoder takes
    // stays valid.
    static const auto k = *aes_crypto::VornAesCrypto::from_key(std::vector<uint8_t>(16, 0x3c));
    return k;
}

// Serialises, then enciphers if asked, then frames. The order matters: the frame must wrap the
// enciphered bytes, because the receiving side parses the frame before it deciphers.
std::vector<uint8_t> send_side(bool enciphered) {
    auto bytes = *vmstat_query().to_bytes();
    if (enciphered) bytes = *key().encipher_packet(bytes);
    return packet_serial::packet_serial_encode(0x17, bytes);
}

void BM_EncodeEncipherFrame(benchmark::State& state) {
    const bool enciphered = state.range(0) != 0;
    for (auto _ : state) benchmark::DoNotOptimize(send_side(enciphered));
    // One item is one packet, so the reported rate is packets per second.
    state.SetItemsProcessed(state.iterations());
}
// Argument 0 sends in clear and 1 enciphers; the difference between the two results is the
// cipher's cost.
BENCHMARK(BM_EncodeEncipherFrame)->ArgName("enciphered")->Arg(0)->Arg(1);

void BM_ParseDecipherDecode(benchmark::State& state) {
    const bool enciphered = state.range(0) != 0;
    // Made before the loop, so that only the receiving side is timed.
    const auto frame = send_side(enciphered);
    for (auto _ : state) {
        const auto parsed = packet_serial::packet_serial_parse_next(frame).first;
        // A null key goes with the clear frame; the enciphered one needs the key that send_side
        // used.
        auto packet = vorn2::Packet::from_bytes(parsed->data, enciphered ? &key() : nullptr);
        if (!packet) state.SkipWithError("packet did not decode");
        benchmark::DoNotOptimize(packet);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ParseDecipherDecode)->ArgName("enciphered")->Arg(0)->Arg(1);

}  // namespace
