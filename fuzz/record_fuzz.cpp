// Reads arbitrary text as stored profile and network rows, and as a proxy's
// Digest challenge: no row or reply may crash a reader, and every record that
// reads must write back to a text that reads as the same record.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "ostrel/proxy.h"
#include "ostrel/vorn_profile.h"

namespace {

using ostrel::vorn_profile::Network;
using ostrel::vorn_profile::Profile;

constexpr std::string_view PROFILE =
    R"({"name":"p","address":"","network":"n","link":{"Tcp":{"host":"h","port":1,"ssl":false,"username":"u","password":"p"}}})";
constexpr std::string_view NETWORK = R"(["n",4,7212,false,false,true,"k",1,5,2,2,50])";

template <class Rec>
void check(std::string_view text) {
    const auto rec = Rec::from_json(text);
    if (!rec) {
        (void)rec.error().message();
        return;
    }
    const auto again = Rec::from_json(rec->serialize());
    if (!again || *again != *rec) std::abort();
    (void)rec->debug_pretty();
}

// The input spliced into a valid row, so that most tries get past the first byte.
std::string splice(std::string_view row, std::string_view input) {
    if (input.empty()) return std::string(row);
    const size_t at = static_cast<uint8_t>(input[0]) % row.size();
    const size_t cut = input.size() > 1 ? static_cast<uint8_t>(input[1]) % 4 : 0;
    return std::string(row.substr(0, at)) + std::string(input.substr(std::min<size_t>(2, input.size()))) +
           std::string(row.substr(std::min(row.size(), at + cut)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    check<Profile>(input);
    check<Network>(input);
    check<Profile>(splice(PROFILE, input));
    check<Network>(splice(NETWORK, input));
    if (const auto c = ostrel::proxy::parse_challenge(input)) {
        (void)ostrel::proxy::answer_challenge(*c, {"u", "p", "CONNECT", "/", "00"});
    }
    return 0;
}
