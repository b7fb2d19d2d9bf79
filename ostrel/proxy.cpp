/*
 * Opens a connection through a proxy over a plain byte link, answering its Digest login challenge.
 * handshake() drives the path in a fixed order: CONNECT request, challenge reply,
 * parse_challenge(), answer_challenge(), Authorization line, confirmation. Replies come in reads
 * of arbitrary size, so bytes read beyond the challenge are carried into the wait for the
 * confirmation, and bytes beyond the confirmation are returned to the caller. PrefetchedLink gives
 * such early bytes out again before it reads from the link underneath, so the stream keeps its
 * order. Failures of a step become an Error whose kind names the step and whose cause holds the
 * detail.
 */
#include "ostrel/proxy.h"

#include <fmt/format.h>
#include <nettle/md5.h>
#include <nettle/sha2.h>

#include <algorithm>
#include <map>
#include <memory>

#include "ostrel/record_json.h"
#include "vorn2proto/log.h"
#include "vorn2proto/random.h"
#include "vorn2proto/try.h"

namespace ostrel::proxy {

namespace {

using vorn2proto::serial::IoError;
using vorn2proto::serial::ReadWrite;

constexpr std::string_view LOG_TARGET = "ostrel::proxy";
constexpr std::string_view CHALLENGE_PREFIX = "WWW-Authenticate: ";
constexpr std::string_view SUCCESS_LINE = "HTTP/1.0 200 Connection established";
constexpr std::string_view WHITE_SPACE = " \t\r\n\f\v";
// Goes both into the hashed text and into the nc item of the answer; the two must be the same or
// the response does not verify. It stays at one because each handshake answers one challenge once,
// with a client nonce of its own.
constexpr std::string_view NONCE_COUNT = "00000001";
// A reply longer than this is not a proxy's login reply; reading stops there.
constexpr size_t MAX_REPLY = 4096;
// Timed-out reads (100 ms each) that one reply may take before the wait ends.
constexpr unsigned MAX_IDLE_READS = 10;

// One algorithm name as it stands in a challenge, with the hash it selects and whether the session
// form of A1 is used.
struct Algorithm {
    std::string_view name;
    DigestHash hash;
    bool sess;
};

// Read in both directions: parse_challenge() looks up a name, answer_challenge() looks up the name
// for a hash and sess pair and dereferences the result unchecked. Each pair that a challenge can
// hold therefore needs a row here.
constexpr std::array<Algorithm, 6> ALGORITHMS{{
    {"MD5", DigestHash::Md5, false},
    {"MD5-sess", DigestHash::Md5, true},
    {"SHA-256", DigestHash::Sha256, false},
    {"SHA-256-sess", DigestHash::Sha256, true},
    {"SHA-512-256", DigestHash::Sha512_256, false},
    {"SHA-512-256-sess", DigestHash::Sha512_256, true},
}};

// Text from the proxy as it is shown to the user: quoted, with control
// characters escaped, so that none reaches the terminal.
std::string peer_text(std::string_view text) { return vorn2proto::log::debug_quoted(text); }

std::string_view trim(std::string_view s) {
    const auto first = s.find_first_not_of(WHITE_SPACE);
    if (first == std::string_view::npos) return {};
    // The last search cannot fail, since a character that is not white space was just found. For "
    // ab " first is 1 and last is 2, so two characters from index 1 remain.
    return s.substr(first, s.find_last_not_of(WHITE_SPACE) - first + 1);
}

bool equals_ignoring_case(std::string_view a, std::string_view b) {
    // Texts of different length compare unequal. The casts are needed because std::tolower is
    // undefined for negative char values other than EOF.
    return std::ranges::equal(a, b, [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

// ASCII only, whatever the locale; read_parameters() uses it to find where the next name starts.
bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The name=value pairs of a challenge; the later of two equal names counts.
std::expected<std::map<std::string, std::string, std::less<>>, DigestError> read_parameters(
    std::string_view s) {
    // Example: realm="a\"b", qop=auth gives realm as a"b and qop as auth. The transparent
    // std::less<> lets the caller look names up by string_view without building a string.
    const DigestError malformed("malformed challenge");
    std::map<std::string, std::string, std::less<>> params;
    size_t i = 0;
    while (true) {
        while (i < s.size() && !is_letter(s[i])) ++i;
        // The end is accepted only between pairs, so an empty text gives an empty map and a
        // trailing comma does no harm.
        if (i == s.size()) return params;
        const auto eq = s.find('=', i);
        // The second test also keeps the s[i] below within the text, as i becomes eq + 1. An empty
        // value is therefore accepted only in quotes.
        if (eq == std::string_view::npos || eq + 1 == s.size()) return std::unexpected(malformed);
        std::string name(s.substr(i, eq - i));
        i = eq + 1;
        std::string value;
        if (s[i] == '"') {
            for (++i;; ++i) {
                // The text ended before the closing quote.
                if (i == s.size()) return std::unexpected(malformed);
                if (s[i] == '"') break;
                // A backslash is dropped and the character after it taken literally, so an escaped
                // quote does not end the value. A backslash as the last character has nothing to
                // escape and is malformed.
                if (s[i] == '\\' && ++i == s.size()) return std::unexpected(malformed);
                value += s[i];
            }
            // Steps past the closing quote, so that the search for the next name starts behind it.
            ++i;
        } else {
            // An unquoted value runs to white space or a comma; when neither follows,
            // find_first_of gives npos and the minimum makes it the end of the text.
            const auto end = std::min(s.size(), s.find_first_of(" \t\r\n\f,", i));
            value = s.substr(i, end - i);
            i = end;
        }
        params.insert_or_assign(std::move(name), std::move(value));
    }
}

// Goes through the comma-separated list and refuses it at the first unknown item. An empty item
// counts as unknown, so an empty list or a trailing comma fails too.
std::expected<void, DigestError> check_qop(std::string_view list) {
    while (true) {
        const auto comma = list.find(',');
        const auto item = trim(list.substr(0, comma));
        if (item != "auth" && item != "auth-int")
            return std::unexpected(DigestError(fmt::format("unsupported qop: {}", peer_text(item))));
        if (comma == std::string_view::npos) return {};
        list.remove_prefix(comma + 1);
    }
}

// One digest of the whole text, as lower-case hex.
template <size_t Size, class Ctx>
std::string digest_hex(std::string_view text, void (*init)(Ctx*),
                       void (*update)(Ctx*, size_t, const uint8_t*), void (*digest)(Ctx*, size_t, uint8_t*)) {
    // Ctx is deduced from all three function pointers, so functions for different context types do
    // not compile together. Size is not tied to them: the caller must pass the digest length that
    // belongs to the hash.
    Ctx ctx;
    init(&ctx);
    update(&ctx, text.size(), reinterpret_cast<const uint8_t*>(text.data()));
    std::array<uint8_t, Size> out;
    digest(&ctx, out.size(), out.data());
    return vorn2proto::log::hex(out);
}

std::string hash_hex(DigestHash hash, std::string_view text) {
    switch (hash) {
        case DigestHash::Md5:
            return digest_hex<MD5_DIGEST_SIZE>(text, md5_init, md5_update, md5_digest);
        case DigestHash::Sha256:
            return digest_hex<SHA256_DIGEST_SIZE>(text, sha256_init, sha256_update, sha256_digest);
        case DigestHash::Sha512_256:
            // SHA-512/256 has initial values of its own, so it is not the first half of a SHA-512
            // digest and needs its own init function.
            return digest_hex<SHA512_256_DIGEST_SIZE>(text, sha512_256_init, sha512_256_update,
                                                      sha512_256_digest);
    }
    return {};
}

// name="value", with backslash and double quote escaped.
std::string quoted_item(std::string_view name, std::string_view value) {
    // For the value a"b the result is name="a\"b". Line breaks are not escaped here;
    // answer_challenge() refuses them beforehand with check_header_safe().
    std::string out = fmt::format("{}=\"", name);
    for (char c : value) {
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    return out + "\"";
}

std::expected<void, DigestError> check_header_safe(std::string_view what, std::string_view value) {
    // The length 3 is given because the literal contains a NUL, at which a plain conversion would
    // stop. A CR or LF inside a value would end the header line and let the rest pass as another
    // one. The message names the item but does not repeat its value.
    if (value.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos) return {};
    return std::unexpected(DigestError(fmt::format("the {} holds a line break or NUL character", what)));
}

// ---- replies ----

std::string decode_lossy(std::span<const uint8_t> bytes) {
    std::string_view rest(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    std::string out;
    while (!rest.empty()) {
        const size_t n = record_json::utf8_char_length(rest);
        // A length of 0 marks bytes that form no valid character: one byte is replaced by U+FFFD
        // and skipped, so the loop always advances and picks up again at the next valid character.
        out += n == 0 ? std::string_view("\xEF\xBF\xBD") : rest.substr(0, n);
        rest.remove_prefix(n == 0 ? 1 : n);
    }
    return out;
}

// Lines cut after each LF, without their CRLF or LF; a last piece without LF
// is a line only when it is not empty.
std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const auto lf = text.find('\n');
        auto line = text.substr(0, lf);
        // Only a CR directly before an LF is removed; a last piece without LF keeps its CR.
        // "a\r\nb\n\nc" gives a, b, an empty line and c. The views point into the given text,
        // which must outlive them.
        if (lf != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
        lines.push_back(line);
        if (lf == std::string_view::npos) break;
        text.remove_prefix(lf + 1);
    }
    return lines;
}

std::string_view as_text(std::span<const uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Where the header block that goes on at `from` ends (just past its empty line).
std::optional<size_t> header_end(std::span<const uint8_t> bytes, size_t from = 0) {
    const auto text = as_text(bytes);
    const auto crlf = text.find("\r\n\r\n", from);
    const auto lf = text.find("\n\n", from);
    if (crlf == std::string_view::npos && lf == std::string_view::npos) return std::nullopt;
    // npos is the largest value, so a form that was not found loses the comparison and the earlier
    // end wins. The result is past the empty line: a CRLF pair at 30 gives 34, an LF pair at 30
    // gives 32.
    return crlf < lf ? crlf + 4 : lf + 2;
}

// What one wait brought. The bytes may be an incomplete reply, also when stopped_by is empty,
// because the size limit, the time budget and a stop request end the wait without an error.
struct Reply {
    std::vector<uint8_t> bytes;
    std::optional<IoError> stopped_by;  // the read that ended the wait, if one did
};

// Reads until `complete` holds for what has come, a read fails or times out,
// the reply grows too long or takes longer than REPLY_BUDGET, or the stop is
// requested.
template <class Complete>
Reply read_reply(ReadWrite& link, vorn2proto::Clock& clock, vorn2proto::Stop* stop,
                 std::vector<uint8_t> bytes, Complete complete) {
    const auto start = clock.now();
    unsigned idle_reads = 0;
    std::array<uint8_t, 256> buf{};
    // The test comes before the first read, so bytes carried over from an earlier reply can
    // satisfy it without touching the link.
    while (!complete(bytes)) {
        // Checked between reads only: a reply may pass MAX_REPLY by less than one buffer, and a
        // stop request takes effect once the read in progress returns.
        if (bytes.size() >= MAX_REPLY || clock.now() - start > REPLY_BUDGET || (stop && stop->requested()))
            return {std::move(bytes), std::nullopt};
        const auto n = link.read(buf);
        // A read that timed out is a pause in a busy proxy's reply, not its
        // end; the budget, counted in reads where no clock moves, bounds it.
        if (!n && n.error().is_timeout() && ++idle_reads < MAX_IDLE_READS) continue;
        // Reached by errors other than a time-out, and by the tenth time-out. The count is not
        // reset when data arrives between the time-outs.
        if (!n) return {std::move(bytes), n.error()};
        bytes.insert(bytes.end(), buf.begin(), buf.begin() + static_cast<std::ptrdiff_t>(*n));
    }
    return {std::move(bytes), std::nullopt};
}

std::expected<void, IoError> write_all(ReadWrite& link, std::string_view text) {
    auto data = std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    while (!data.empty()) {
        const size_t n = TRY(link.write(data));
        // A write that takes nothing would repeat this loop forever, so it is turned into an
        // error. Shorter writes are normal and continue with the remainder.
        if (n == 0)
            return std::unexpected(IoError::custom(IoError::Kind::WriteZero, "failed to write whole buffer"));
        data = data.subspan(n);
    }
    return link.flush();
}

// The address is written as six hex digits, each byte padded to two: 0a, 01 and ff give (0a01ff).
std::string connect_request(std::array<uint8_t, 3> address) {
    return fmt::format(
        "CONNECT localhost:48625 HTTP/1.0\r\nHost: localhost\r\nUser-Agent: VORN Connect "
        "({:02x}{:02x}{:02x})\r\n\r\n",
        address[0], address[1], address[2]);
}

// The challenge reply's third line, without its header name. The bytes that
// came after the reply's end are handed on in `carry`.
std::expected<std::string, Error> read_challenge(ReadWrite& link, vorn2proto::Clock& clock,
                                                 vorn2proto::Stop* stop, std::vector<uint8_t>& carry) {
    Reply reply = read_reply(link, clock, stop, {}, [](const auto& b) { return header_end(b).has_value(); });
    // Without an empty line the wait ended early; the partial reply is still used, and nothing is
    // carried.
    if (const auto end = header_end(reply.bytes)) {
        carry.assign(reply.bytes.begin() + static_cast<std::ptrdiff_t>(*end), reply.bytes.end());
        reply.bytes.resize(*end);
    }
    // A failed link is reported as such only when nothing at all arrived. A link closed before any
    // byte falls through and is reported as NotEnoughLines.
    if (reply.bytes.empty() && reply.stopped_by && reply.stopped_by->kind() != IoError::Kind::UnexpectedEof)
        return std::unexpected(Error(Error::Kind::Io, reply.stopped_by->message()));
    const std::string text = decode_lossy(reply.bytes);
    LOG_TRACE(LOG_TARGET, "Proxy challenge reply: {}", peer_text(text));
    const auto lines = split_lines(text);
    // The challenge is taken by position, not by header name. The empty line counts as well: a
    // block with a status line and one header has an empty third line, which parse_challenge()
    // then refuses for its missing realm.
    if (lines.size() < 3) return std::unexpected(Error(Error::Kind::NotEnoughLines));
    std::string_view line = lines[2];
    if (line.starts_with(CHALLENGE_PREFIX)) line.remove_prefix(CHALLENGE_PREFIX.size());
    return std::string(line);
}

// Waits for the confirmation; gives the bytes that followed it.
std::expected<std::vector<uint8_t>, Error> read_confirmation(ReadWrite& link, vorn2proto::Clock& clock,
                                                             vorn2proto::Stop* stop,
                                                             std::vector<uint8_t> carry) {
    const auto success_at = [](std::span<const uint8_t> b) { return as_text(b).find(SUCCESS_LINE); };
    // Until the success line appears, any complete header block ends the wait, since it is the
    // proxy's refusal. Once it has appeared, only an empty line after it counts, so an earlier
    // block left in the carried bytes does not end the wait too soon.
    Reply reply = read_reply(link, clock, stop, std::move(carry), [&](const auto& b) {
        const auto at = success_at(b);
        if (at == std::string_view::npos) return header_end(b).has_value();
        return header_end(b, at).has_value();
    });
    const auto at = success_at(reply.bytes);
    if (at == std::string_view::npos) {
        // Silence from the proxy is a read failure; anything it did say is reported below by its
        // first line.
        if (reply.bytes.empty() && reply.stopped_by)
            return std::unexpected(Error(Error::Kind::ReadResponse, reply.stopped_by->message()));
        const std::string text = decode_lossy(reply.bytes);
        const auto lines = split_lines(text);
        return std::unexpected(
            Error(Error::Kind::NotEstablished, lines.empty() ? "" : peer_text(lines.front())));
    }
    // Where the caller's data starts. Normally that is past the empty line; if the wait ended
    // before one came, it is past the LF of the success line, and if that is absent too, nothing
    // is handed on.
    size_t rest = reply.bytes.size();
    if (const auto end = header_end(reply.bytes, at)) {
        rest = *end;
    } else if (const auto lf = as_text(reply.bytes).find('\n', at); lf != std::string_view::npos) {
        rest = lf + 1;
    }
    return std::vector<uint8_t>(reply.bytes.begin() + static_cast<std::ptrdiff_t>(rest), reply.bytes.end());
}

}  // namespace

// ---- Digest ----

std::expected<DigestChallenge, DigestError> parse_challenge(std::string_view text) {
    text = trim(text);
    // The scheme word is optional; were it left in, read_parameters() would take it as the start
    // of the first name.
    if (text.starts_with("Digest")) text.remove_prefix(6);
    const auto params = TRY(read_parameters(text));
    // Gives null for an absent item. The pointer leads into params, so the values are copied into
    // the challenge before this method returns.
    const auto get = [&](std::string_view name) -> const std::string* {
        const auto it = params.find(name);
        return it == params.end() ? nullptr : &it->second;
    };
    DigestChallenge c;
    // Without this item the defaults of DigestChallenge stand.
    if (const auto* a = get("algorithm")) {
        const auto it = std::ranges::find(ALGORITHMS, std::string_view(*a), &Algorithm::name);
        if (it == ALGORITHMS.end())
            return std::unexpected(DigestError(fmt::format("unsupported algorithm: {}", peer_text(*a))));
        c.hash = it->hash;
        c.sess = it->sess;
    }
    if (const auto* q = get("qop")) {
        TRY(check_qop(*q));
        c.qop = true;
    }
    if (const auto* cs = get("charset"); cs && *cs != "UTF-8")
        return std::unexpected(DigestError(fmt::format("unsupported charset: {}", peer_text(*cs))));
    // Any value other than true, in whatever case, means no user hash and is not an error.
    if (const auto* u = get("userhash")) c.userhash = equals_ignoring_case(*u, "true");
    const auto* realm = get("realm");
    const auto* nonce = get("nonce");
    if (!realm) return std::unexpected(DigestError("missing realm"));
    if (!nonce) return std::unexpected(DigestError("missing nonce"));
    c.realm = *realm;
    c.nonce = *nonce;
    if (const auto* o = get("opaque")) c.opaque = *o;
    return c;
}

std::expected<std::string, DigestError> answer_challenge(const DigestChallenge& c, const DigestRequest& r) {
    // All values that come from the profile or the proxy and are written into the header line are
    // checked. The password is not among them, as it enters the hash only.
    TRY(check_header_safe("user name", r.username));
    TRY(check_header_safe("realm", c.realm));
    TRY(check_header_safe("nonce", c.nonce));
    TRY(check_header_safe("opaque value", c.opaque.value_or("")));
    TRY(check_header_safe("client nonce", r.cnonce));
    const auto h = [&](std::string_view text) { return hash_hex(c.hash, text); };

    std::string a1 = fmt::format("{}:{}:{}", r.username, c.realm, r.password);
    // The session form hashes the credentials first and then binds that digest to both nonces.
    if (c.sess) a1 = fmt::format("{}:{}:{}", h(a1), c.nonce, r.cnonce);
    const std::string ha1 = h(a1);
    const std::string ha2 = h(fmt::format("{}:{}", r.method, r.uri));
    // With qop the nonce count, the client nonce and the word auth are hashed too; the items sent
    // below must match the form chosen here.
    const std::string response =
        c.qop ? h(fmt::format("{}:{}:{}:{}:auth:{}", ha1, c.nonce, NONCE_COUNT, r.cnonce, ha2))
              : h(fmt::format("{}:{}:{}", ha1, c.nonce, ha2));
    // The hashed user name replaces only the one sent; A1 above is built from the plain name in
    // either case.
    const std::string user =
        c.userhash ? h(fmt::format("{}:{}", r.username, c.realm)) : std::string(r.username);

    std::vector<std::string> items{quoted_item("username", user), quoted_item("realm", c.realm),
                                   quoted_item("nonce", c.nonce), quoted_item("uri", r.uri)};
    if (c.qop) {
        items.push_back("qop=auth");
        items.push_back(fmt::format("nc={}", NONCE_COUNT));
        items.push_back(quoted_item("cnonce", r.cnonce));
    }
    items.push_back(quoted_item("response", response));
    if (c.opaque) items.push_back(quoted_item("opaque", *c.opaque));
    // Left out only for plain MD5 without qop, the oldest form of Digest, where the algorithm is
    // implied.
    if (c.qop || c.hash != DigestHash::Md5) {
        const auto it = std::ranges::find_if(
            ALGORITHMS, [&](const Algorithm& a) { return a.hash == c.hash && a.sess == c.sess; });
        items.push_back(fmt::format("algorithm={}", it->name));
    }
    if (c.userhash) items.push_back("userhash=true");
    return fmt::format("Digest {}", fmt::join(items, ", "));
}

// ---- the handshake ----

std::string Error::message() const {
    switch (kind_) {
        case Kind::SendConnect:
            return "Could not send connect request";
        case Kind::Io:
            return "io error";
        case Kind::NotEnoughLines:
            return "Did not contain enough lines";
        case Kind::ParseHeader:
            return "Could not parse header";
        case Kind::FigureResponse:
            return "Could not figure out response";
        case Kind::SendAuth:
            return "Could not send auth response";
        case Kind::ReadResponse:
            return "Could not read response";
        case Kind::NotEstablished:
            return "The proxy did not establish the connection";
    }
    return {};
}

std::vector<std::string> Error::causes() const {
    // An empty cause means the kind says it all, so no blank entry is listed.
    if (cause_.empty()) return {};
    return {cause_};
}

std::optional<std::string> random_cnonce() {
    // Sixteen bytes become 32 hex characters, which need no escaping in the header. A failure of
    // the random source gives no nonce at all, and the handshake then ends with FigureResponse.
    std::array<uint8_t, 16> bytes{};
    if (!vorn2proto::random::fill_random(bytes)) return std::nullopt;
    return vorn2proto::log::hex(bytes);
}

std::expected<std::vector<uint8_t>, Error> handshake(ReadWrite& link, const vorn_profile::TcpLink& login,
                                                     std::array<uint8_t, 3> own_address,
                                                     vorn2proto::Clock& clock, const CnonceSource& cnonce,
                                                     vorn2proto::Stop* stop) {
    if (login.ssl)
        LOG_WARN(LOG_TARGET,
                 "The profile asks for ssl, which is not supported: the link to {}:{} is not encrypted",
                 login.host, login.port);
    if (auto sent = write_all(link, connect_request(own_address)); !sent)
        return std::unexpected(Error(Error::Kind::SendConnect, sent.error().message()));

    // Filled by read_challenge() with what arrived behind the challenge's empty line, and later
    // the first input of read_confirmation(). Dropping it would lose the start of the proxy's next
    // reply.
    std::vector<uint8_t> carry;
    const std::string line = TRY(read_challenge(link, clock, stop, carry));
    // A challenge cut short by the stop is not answered.
    if (stop && stop->requested()) return std::unexpected(Error(Error::Kind::Io, "interrupted"));
    const auto challenge = parse_challenge(line);
    if (!challenge) return std::unexpected(Error(Error::Kind::ParseHeader, challenge.error().message()));

    const auto client_nonce = cnonce();
    if (!client_nonce)
        return std::unexpected(Error(Error::Kind::FigureResponse, "no random bytes for the client nonce"));
    const auto credentials =
        answer_challenge(*challenge, {login.username, login.password, "CONNECT", "/", *client_nonce});
    if (!credentials)
        return std::unexpected(Error(Error::Kind::FigureResponse, credentials.error().message()));
    // The answer line is derived from the password: it is sent, never logged.
    if (auto sent = write_all(link, fmt::format("Authorization: {}\r\n", *credentials)); !sent)
        return std::unexpected(Error(Error::Kind::SendAuth, sent.error().message()));

    // The returned bytes already belong to the tunnelled stream and must be consumed before
    // anything further is read from the link.
    return read_confirmation(link, clock, stop, std::move(carry));
}

// Gives nullopt only when nothing is pending, which sends the caller on to the inner link. With 10
// bytes pending and a buffer of 4, successive calls give 4, 4 and 2 bytes, then nullopt.
std::optional<size_t> PrefetchedLink::take_pending(std::span<uint8_t> buf) {
    if (pending_.empty()) return std::nullopt;
    const size_t n = std::min(buf.size(), pending_.size());
    std::copy_n(pending_.begin(), n, buf.begin());
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(n));
    return n;
}

std::expected<size_t, IoError> PrefetchedLink::read(std::span<uint8_t> buf) {
    // A read is served from one source only, so it may be shorter than the buffer although the
    // link has more. This way pending bytes are never held back by a read that waits.
    if (const auto n = take_pending(buf)) return *n;
    return inner_->read(buf);
}

std::expected<size_t, IoError> PrefetchedLink::read_ready(std::span<uint8_t> buf) {
    // Pending bytes count as ready, and they come first here too, so mixing both read methods
    // keeps the order of the stream.
    if (const auto n = take_pending(buf)) return *n;
    return inner_->read_ready(buf);
}

}  // namespace ostrel::proxy
