/*
 * Plays the server's part in HTTP digest authentication for the simulated proxy. A challenge is
 * written from the settings and a nonce; the answer is split into its parameters, the echoed ones
 * are compared, and the response hash is computed anew from the configured password. All hashing
 * goes through one function, which gives an empty string when it cannot hash. Nothing is kept
 * between calls, so the caller must pass the same settings and nonce to the check as to the
 * challenge.
 */
#include "sim/digest.h"

#include <cctype>
#include <memory>

#include <fmt/format.h>
#include <openssl/evp.h>

#include "sim/wire.h"

namespace vornsim {

namespace {

// The "-sess" ending changes how the first hash is built, not the hash function: "SHA-256-sess" is
// hashed with SHA-256.
std::string_view base_algorithm(std::string_view algorithm) {
    if (algorithm.ends_with("-sess")) {
        algorithm.remove_suffix(5);
    }
    return algorithm;
}

// The match is exact, so "md5" in lower case gives null, as does any other unknown name.
const char* openssl_name(std::string_view algorithm) {
    auto base = base_algorithm(algorithm);
    if (base == "MD5") {
        return "MD5";
    }
    if (base == "SHA-256") {
        return "SHA256";
    }
    if (base == "SHA-512-256") {
        return "SHA512-256";
    }
    return nullptr;
}

// Escapes quotes and backslashes so that parse_digest_params reads the same value back: a"b is
// written as "a\"b".
std::string quote(std::string_view value) {
    std::string out = "\"";
    for (char c : value) {
        if (c == '"' || c == '\\') {
            out.push_back('\\');
        }
        out.push_back(c);
    }
    return out + "\"";
}

}  // namespace

std::string digest_hex(const std::string& algorithm, const std::string& text) {
    const char* name = openssl_name(algorithm);
    // A fetched digest is owned by the caller, hence the deleter. The pointer is null for an
    // unknown name and also when OpenSSL does not offer the algorithm.
    std::unique_ptr<EVP_MD, decltype(&EVP_MD_free)> md(name ? EVP_MD_fetch(nullptr, name, nullptr) : nullptr,
                                                       EVP_MD_free);
    if (!md) {
        return {};
    }
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    if (EVP_Digest(text.data(), text.size(), out, &n, md.get(), nullptr) != 1) {
        return {};
    }
    return to_hex(std::span<const std::uint8_t>(out, n));
}

std::string make_challenge(const ProxyAuth& auth, const std::string& nonce) {
    std::string out = fmt::format("Digest realm={}, nonce={}", quote(auth.realm), quote(nonce));
    if (auth.qop) {
        out += ", qop=\"auth\"";
    }
    out += fmt::format(", algorithm={}", auth.algorithm);
    if (!auth.opaque.empty()) {
        out += fmt::format(", opaque={}", quote(auth.opaque));
    }
    if (auth.userhash) {
        out += ", userhash=true";
    }
    return out;
}

std::map<std::string, std::string> parse_digest_params(std::string_view text) {
    std::map<std::string, std::string> out;
    std::size_t i = 0;
    while (i < text.size()) {
        // Skips commas, spaces and anything else before the next letter, where a name begins.
        while (i < text.size() && !std::isalpha(static_cast<unsigned char>(text[i]))) {
            ++i;
        }
        // Text with no further "=" ends the reading, and the pairs found so far are kept.
        std::size_t eq = text.find('=', i);
        if (i >= text.size() || eq == std::string_view::npos) {
            break;
        }
        std::string name(text.substr(i, eq - i));
        i = eq + 1;
        std::string value;
        if (i < text.size() && text[i] == '"') {
            for (++i; i < text.size() && text[i] != '"'; ++i) {
                // A backslash makes the next character literal, so an escaped quote does not end
                // the value.
                if (text[i] == '\\' && i + 1 < text.size()) {
                    ++i;
                }
                value.push_back(text[i]);
            }
            // A missing closing quote throws away the pairs already read as well.
            if (i >= text.size()) {
                return {};
            }
            ++i;
        } else {
            while (i < text.size() && text[i] != ',' && !std::isspace(static_cast<unsigned char>(text[i]))) {
                value.push_back(text[i++]);
            }
        }
        // When a name comes twice, the later value wins.
        out[name] = value;
    }
    return out;
}

// Writes *why only on refusal, so the pointer must be valid. The cheap comparisons come first and
// give a specific reason; the hash is checked last.
bool check_authorization(const std::string& line, const ProxyAuth& auth, const std::string& nonce, std::string* why) {
    auto fail = [&](std::string reason) {
        *why = std::move(reason);
        return false;
    };
    std::string_view text = line;
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) {
        text.remove_suffix(1);
    }
    constexpr std::string_view kPrefix = "Authorization: Digest ";
    if (!text.starts_with(kPrefix)) {
        return fail("not an Authorization: Digest line");
    }
    auto p = parse_digest_params(text.substr(kPrefix.size()));
    const std::string& algorithm = auth.algorithm;
    // With userhash the client sends the hash of "name:realm" in place of the name. The first hash
    // below still uses the plain name.
    std::string expected_user =
        auth.userhash ? digest_hex(algorithm, auth.username + ":" + auth.realm) : auth.username;
    // Indexing the map adds an empty string for a missing parameter, so a missing one compares as
    // empty.
    if (p["username"] != expected_user) {
        return fail("unknown user name");
    }
    if (p["realm"] != auth.realm || p["nonce"] != nonce || p["uri"] != "/") {
        return fail("realm, nonce or uri do not match the challenge");
    }
    if (!auth.opaque.empty() && p["opaque"] != auth.opaque) {
        return fail("opaque does not match the challenge");
    }
    if (auth.qop && (p["qop"] != "auth" || p["nc"].empty() || p["cnonce"].empty())) {
        return fail("answer without the quality of protection offered");
    }
    // The algorithm may be left out of the answer; contains is asked first so that only a wrong
    // name is refused.
    if (p.contains("algorithm") && p["algorithm"] != algorithm) {
        return fail("answer names another algorithm");
    }
    std::string ha1 = digest_hex(algorithm, auth.username + ":" + auth.realm + ":" + auth.password);
    if (algorithm.ends_with("-sess")) {
        ha1 = digest_hex(algorithm, ha1 + ":" + nonce + ":" + p["cnonce"]);
    }
    // The method and the uri are fixed in this hash, which is why an answer with another uri than
    // "/" is turned away above.
    std::string ha2 = digest_hex(algorithm, "CONNECT:/");
    std::string expected =
        auth.qop ? digest_hex(algorithm, ha1 + ":" + nonce + ":" + p["nc"] + ":" + p["cnonce"] + ":auth:" + ha2)
                 : digest_hex(algorithm, ha1 + ":" + nonce + ":" + ha2);
    // An empty expected value means that the hash could not be computed. Without this test an
    // answer with no response parameter would match it.
    if (expected.empty() || p["response"] != expected) {
        return fail("wrong response");
    }
    return true;
}

}  // namespace vornsim
