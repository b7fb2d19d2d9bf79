// The proxy side of the simulated TCP proxy's login: the digest challenge it
// sends and the check of the answer it gets back (MD5, SHA-256 and
// SHA-512/256, each also in its "-sess" form, with or without a quality of
// protection).
#pragma once

#include <map>
#include <string>

namespace vornsim {

struct ProxyAuth {
    std::string username = "vorn";
    std::string password = "simulated";
    std::string realm = "vornsim";
    std::string algorithm = "MD5";  // as it appears in the challenge
    bool qop = true;                // offer qop="auth"
    std::string opaque = "5ccc069c403ebaf9";
    bool userhash = false;
};

// The challenge parameters after "WWW-Authenticate: ".
std::string make_challenge(const ProxyAuth& auth, const std::string& nonce);

// Reads "name=value, name="value"" lists; nullopt-like empty map on a
// malformed text.
std::map<std::string, std::string> parse_digest_params(std::string_view text);

// Checks one "Authorization: Digest ..." line against the challenge; the
// reason for a refusal goes to *why.
bool check_authorization(const std::string& line, const ProxyAuth& auth, const std::string& nonce, std::string* why);

// The lower-case hex digest of a text under a digest algorithm name
// ("MD5", "SHA-256", "SHA-512-256", with or without "-sess").
std::string digest_hex(const std::string& algorithm, const std::string& text);

}  // namespace vornsim
