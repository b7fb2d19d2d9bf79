// Plays arbitrary bytes to the proxy login as everything the proxy says (the
// challenge reply, then the confirmation), split into reads of a size the
// input picks: no reply may crash the reader or make it wait without end, and
// what it hands on to the framed link must be the tail of what was read.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

#include "fuzz/playback.h"
#include "ostrel/proxy.h"
#include "vorn2proto/clock.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::span<const uint8_t> input(data + 1, size - 1);
    fuzz::Playback link(input, data[0] % 64 + 1);
    vorn2proto::ManualClock clock;
    const ostrel::vorn_profile::TcpLink login{
        .host = "h", .port = 1, .ssl = false, .username = "u", .password = "p"};
    const auto rest =
        ostrel::proxy::handshake(link, login, {1, 2, 3}, clock, [] { return std::string("00"); });
    if (rest) {
        const auto read = link.consumed();
        if (rest->size() > read.size() || !std::ranges::equal(*rest, read.last(rest->size()))) std::abort();
    } else {
        (void)rest.error().message();
    }

    // The challenge on its own, as one header line.
    const std::string_view text(reinterpret_cast<const char*>(input.data()), input.size());
    if (const auto c = ostrel::proxy::parse_challenge(text))
        (void)ostrel::proxy::answer_challenge(*c, {"u", "p", "CONNECT", "/", "00"});
    return 0;
}
