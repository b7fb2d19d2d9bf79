#include "ostrel/redact.h"

#include <algorithm>
#include <array>
#include <optional>
#include <ranges>
#include <vector>

#include "ostrel/rpc.h"

namespace ostrel::cli {
namespace {

using Path = std::vector<std::string_view>;

// `config profile|network NAME PROPERTY VALUE`: the value of these properties.
constexpr std::array<std::string_view, 2> PROPERTY_COMMANDS[] = {{"config", "profile"},
                                                                 {"config", "network"}};
constexpr std::string_view SECRET_PROPERTIES[] = {"password", "encryption_key"};

// `node T nvparam NAME VALUE`: the value written to the encryption key.
constexpr std::array<std::string_view, 2> NVPARAM_COMMAND = {"node", "nvparam"};
constexpr std::string_view ENCRYPTION_KEY_NVPARAM = "security.encryption-key";
constexpr unsigned ENCRYPTION_KEY_NVPARAM_ID = 51;

// The RPC leaves (any leaf below these two levels) whose `func` and `args`
// may hold a saveNvParam call of the encryption key.
constexpr std::array<std::string_view, 2> RPC_GROUPS[] = {
    {"rpc", "call"}, {"rpc", "send"}, {"node", "call"}, {"node", "send"}};

template <size_t N>
bool path_is(const Path& path, const std::array<std::string_view, N>& expected) {
    return std::ranges::equal(path, expected);
}

bool is_one_of(std::string_view text, std::span<const std::string_view> set) {
    return std::ranges::find(set, text) != set.end();
}

std::optional<unsigned> digit_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return std::nullopt;
}

// Whether the text is a number the RPC argument reader would take as `n`
// (decimal, or hexadecimal after "0x"); erring towards yes is harmless here.
bool denotes_number(std::string_view text, unsigned n) {
    if (text.starts_with('+')) text.remove_prefix(1);
    unsigned base = 10;
    if (text.starts_with("0x") || text.starts_with("0X")) {
        base = 16;
        text.remove_prefix(2);
    }
    if (text.empty()) return false;
    unsigned long value = 0;
    for (char c : text) {
        const auto d = digit_value(c);
        if (!d || *d >= base) return false;
        value = value * base + *d;
        if (value > 0xFFFF) return false;
    }
    return value == n;
}

// Replaces the values of `id` from position `from` on.
void redact_values(ArgMatches& m, std::string_view id, size_t from = 0) {
    const ArgMatches::Entry* e = m.find(id);
    if (!e || e->is_flag || e->values.size() <= from) return;
    std::vector<std::string> values = e->values;
    std::fill(values.begin() + static_cast<std::ptrdiff_t>(from), values.end(), std::string(REDACTED));
    m.set_values(e->id, std::move(values), e->defaulted);
}

void redact_secret_property(ArgMatches& m) {
    const auto property = m.get_one("property");
    if (property && is_one_of(*property, SECRET_PROPERTIES)) redact_values(m, "value");
}

void redact_encryption_key_nvparam(ArgMatches& m) {
    const auto name = m.get_one("name");
    if (name && (*name == ENCRYPTION_KEY_NVPARAM || denotes_number(*name, ENCRYPTION_KEY_NVPARAM_ID)))
        redact_values(m, "value");
}

// The words of the RPC are `func` and then `args`; what to hide is read from
// the values the send would make of them, so that no spelling of a key write
// that the send accepts shows its key here.
void redact_encryption_key_rpc(ArgMatches& m) {
    const auto from = rpc::secret_words_from(m);
    if (!from) return;
    const size_t func_count = m.get_one("func") ? 1 : 0;
    redact_values(m, "args", *from > func_count ? *from - func_count : 0);
}

void redact_level(ArgMatches& m, const Path& path) {
    if (std::ranges::any_of(PROPERTY_COMMANDS, [&](const auto& p) { return path_is(path, p); }))
        redact_secret_property(m);
    if (path_is(path, NVPARAM_COMMAND)) redact_encryption_key_nvparam(m);
    if (path.size() == 3 && std::ranges::any_of(RPC_GROUPS, [&](const auto& g) {
            return std::ranges::equal(path | std::views::take(2), g);
        }))
        redact_encryption_key_rpc(m);
}

void redact_tree(ArgMatches& m, Path& path) {
    redact_level(m, path);
    const auto sub = m.subcommand();
    ArgMatches* sub_matches = m.subcommand_mut();
    if (!sub || !sub_matches) return;
    path.push_back(sub->first);
    redact_tree(*sub_matches, path);
    path.pop_back();
}

}  // namespace

ArgMatches redacted(const ArgMatches& m, std::span<const std::string_view> command_path) {
    ArgMatches copy = m;
    Path path(command_path.begin(), command_path.end());
    redact_tree(copy, path);
    return copy;
}

std::string redacted_debug_form(const ArgMatches& m, std::span<const std::string_view> command_path) {
    return redacted(m, command_path).debug_form();
}

}  // namespace ostrel::cli
