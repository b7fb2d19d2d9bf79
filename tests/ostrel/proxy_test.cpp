/*
 * Exercises the login to an HTTP proxy: a CONNECT request, a Digest challenge, the answer, then
 * the proxy's verdict. The Digest tests call parse_challenge and answer_challenge directly, while
 * the Handshake tests drive the whole exchange. LoopbackProxy plays its script over a real socket
 * from its own thread, whereas ScriptedLink hands out pieces in-process, so that splits and
 * time-outs fall at exact points. A fixed cnonce makes each answer reproducible, so it can be
 * compared with precomputed text. With the socket proxy the client closes its link first and reads
 * what the proxy received afterwards, since reading joins the proxy's thread.
 */
#include "ostrel/proxy.h"

#include <arpa/inet.h>
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <deque>
#include <thread>

#include "ostrel/error.h"
#include "sim/digest.h"
#include "vorn2proto/log.h"
#include "vorn2proto/log_capture.h"

namespace ostrel::proxy {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using vorn2proto::serial::IoError;
using namespace std::string_literals;

// The precomputed responses below that use qop or a -sess algorithm depend on this value, so
// changing it means recomputing them.
constexpr std::string_view CNONCE = "0a1b2c3d4e5f60718293a4b5c6d7e8f9";
// The handshake accepts this status line with HTTP/1.0; the same line with HTTP/1.1 is refused, as
// the http_1_1 case shows.
constexpr std::string_view OK_REPLY = "HTTP/1.0 200 Connection established\r\n\r\n";

// The handshake takes a callable rather than a string, and the optional lets a source report that
// it has no value; this one returns the same value on every call.
CnonceSource fixed_cnonce() {
    return [] { return std::optional<std::string>(CNONCE); };
}

// The challenge must stand on the third line: the cases that place it on the second or the fourth
// end in ParseHeader. The blank line that ends the headers is added here, so callers pass the line
// without a line break.
std::string challenge_reply(std::string_view third_line) {
    return fmt::format("HTTP/1.0 407 Proxy Authentication Required\r\nServer: test\r\n{}\r\n\r\n",
                       third_line);
}

// The host and port are not dialled in these tests: run_login connects to the port its own proxy
// listens on, and ScriptedLink has no socket at all. Only the user, the password and the ssl flag
// matter to the tests.
vorn_profile::TcpLink creds(std::string user = "ostrel", std::string password = "s3cret") {
    return {"127.0.0.1", 8472, false, std::move(user), std::move(password)};
}

// ---- the Digest component, against the examples of RFC 7616 ----

TEST(Digest, AnswersTheRfcExamples) {
    // The challenge offers both auth and auth-int; the expected responses are those for auth.
    const auto challenge = parse_challenge(
        R"(Digest realm="http-auth@example.org", qop="auth, auth-int", algorithm=MD5, )"
        R"(nonce="7ypf/xlj9XXwfDPEoM4URrv/xwf94BcCAzFZH4GiTo0v", opaque="FQhe/qaU925kfnzjCev0ciny7QMkPqMAFRtzCUYo5tdS")");
    ASSERT_TRUE(challenge) << challenge.error().message();
    const DigestRequest request{"Mufasa", "Circle of Life", "GET", "/dir/index.html",
                                "f2/wE4q74E6zIJEtWaHKaf5wv/H5QzzpXusqGemxURZJ"};
    // Each answer works on its own copy, so that swapping the hash for the second leaves the
    // parsed challenge as it was.
    auto md5 = *challenge;
    EXPECT_THAT(answer_challenge(md5, request).value(),
                HasSubstr(R"(response="8ca523f5e9506fed4657c9700eebdbec")"));
    auto sha256 = *challenge;
    // The RFC gives both responses for the same inputs, so replacing the hash alone is enough and
    // the challenge need not be parsed again.
    sha256.hash = DigestHash::Sha256;
    EXPECT_THAT(answer_challenge(sha256, request).value(),
                HasSubstr(R"(response="753927fa0e85d155564e2e272a28d1802ca10daf4496794697cf8db5856cb6c1")"));
}

// Every algorithm, in both forms, with and without qop, against the answer
// recomputed with libcrypto's digests. The inputs are those of RFC 7616's
// SHA-512-256 example (a user name outside ASCII, sent hashed); the RFC's
// printed figures for that example are not reproducible, so the oracle's are used.
TEST(Digest, AnswersAgreeWithLibcryptoForEveryAlgorithm) {
    // The user name is hashed as its UTF-8 bytes, which is why it is kept in a byte string and
    // joined unchanged below.
    const std::string user = "J\u00e4s\u00f8n Doe", realm = "api@example.org", password = "Secret, or not?";
    const std::string nonce = "5TsQWLVdgBdmrQ0XsxbDODV+57QdFR34I9HAbC/RVvkK";
    const std::string cnonce = "NTg6RKcb9boFIAS3KrFK9BGeh+iDa/sm6jUMp2wds69v";
    for (const char* algorithm :
         {"MD5", "MD5-sess", "SHA-256", "SHA-256-sess", "SHA-512-256", "SHA-512-256-sess"}) {
        for (const bool qop : {false, true}) {
            SCOPED_TRACE(fmt::format("{} qop {}", algorithm, qop));
            // With userhash=true only the username field is sent hashed; the response itself is
            // still computed from the plain user name, as a1 below shows.
            const auto challenge =
                parse_challenge(fmt::format(R"(Digest realm="{}", nonce="{}", algorithm={}, userhash=true{})",
                                            realm, nonce, algorithm, qop ? R"(, qop="auth")" : ""));
            ASSERT_TRUE(challenge) << challenge.error().message();
            const auto answer = answer_challenge(*challenge, {user, password, "GET", "/doe.json", cnonce});
            ASSERT_TRUE(answer) << answer.error().message();

            const auto h = [&](const std::string& text) { return vornsim::digest_hex(algorithm, text); };
            std::string a1 = user + ":" + realm + ":" + password;
            // For a session algorithm the first hash is extended with both nonces and hashed again
            // in h(a1). The cnonce therefore enters the response even when the challenge has no
            // qop.
            if (std::string_view(algorithm).ends_with("-sess")) a1 = h(a1) + ":" + nonce + ":" + cnonce;
            const std::string ha2 = h("GET:/doe.json");
            // With qop the hash also covers the request count 00000001, the cnonce and the word
            // auth; without it the short form joins just the two hashes and the nonce.
            const std::string response = qop ? h(h(a1) + ":" + nonce + ":00000001:" + cnonce + ":auth:" + ha2)
                                             : h(h(a1) + ":" + nonce + ":" + ha2);
            // Stops before the comparison if the oracle produced no digest, so that an empty
            // string is not taken for the expected response.
            ASSERT_FALSE(response.empty());
            EXPECT_THAT(*answer, HasSubstr(fmt::format(R"(username="{}")", h(user + ":" + realm))));
            EXPECT_THAT(*answer, HasSubstr(fmt::format(R"(response="{}")", response)));
        }
    }
}

TEST(Digest, ReadsParametersByTheChallengeRules) {
    // One string covers many rules: spaces around the text, parameters parted by a comma, by a
    // space or by both, escaped quotes inside a quoted value, true in differing case, and unknown
    // names skipped. realm appears twice and the last one wins, so the escaped value is read over
    // but not kept.
    const auto c = parse_challenge(
        "  Digest realm=\"a \\\"q\\\" b\",nonce=tok, stale=TRUE userhash=True, domain=\"/a /b\", "
        "realm=\"later\", other=x algorithm=SHA-512-256-sess  ");
    ASSERT_TRUE(c) << c.error().message();
    EXPECT_EQ(c->realm, "later");
    EXPECT_EQ(c->nonce, "tok");
    EXPECT_TRUE(c->userhash);
    EXPECT_TRUE(c->sess);
    EXPECT_EQ(c->hash, DigestHash::Sha512_256);
    // A parameter the challenge does not name stays unset rather than becoming an empty string,
    // which lets the answer leave the field out.
    EXPECT_FALSE(c->qop);
    EXPECT_FALSE(c->opaque);
}

TEST(Digest, RejectsUnusableChallenges) {
    // Each text has a single defect. An algorithm name in the wrong case is refused although MD5
    // is accepted, one unknown qop option spoils a list that also holds auth, realm and nonce are
    // both required, and a value must be present and its quote closed.
    for (const char* text : {
             R"(Digest realm="r", nonce="n", algorithm=md5)",
             R"(Digest realm="r", nonce="n", charset=utf-8)",
             R"(Digest realm="r", nonce="n", qop="auth, foo")",
             R"(Digest nonce="n")",
             R"(Digest realm="r")",
             R"(Digest realm="r", nonce="n)",
             R"(Digest realm="r", nonce=)",
             R"(Digest realm="r", nonce)",
         }) {
        EXPECT_FALSE(parse_challenge(text)) << text;
    }
}

// ---- the handshake over a real socket ----

// A one-connection proxy on 127.0.0.1 that plays a script: it reads the
// CONNECT request, sends the challenge reply, reads one line of answer (when
// a result reply is scripted) and sends the result reply.
class LoopbackProxy {
  public:
    // A silent proxy reads the request, then holds the connection open without a word.
    LoopbackProxy(std::string challenge, std::optional<std::string> result, bool silent = false)
        : silent_(silent) {
        // The listener is set up in the constructor and not in the thread, so a client can connect
        // as soon as the object exists: the kernel queues the connection until serve accepts it.
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        EXPECT_EQ(::listen(listener_, 1), 0);
        // The address was bound with port 0, so the kernel chose a free port; it is read back here
        // for port() to report.
        socklen_t len = sizeof addr;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        // Started last, once the listener is ready. The strings are moved into the closure because
        // the thread outlives the constructor's parameters.
        thread_ = std::thread([this, challenge = std::move(challenge), result = std::move(result)] {
            serve(challenge, result);
        });
    }
    // The thread accepts on listener_, so it must have ended before the descriptor is closed. It
    // ends only after a client has connected, which makes a connection a precondition for
    // destroying the object.
    ~LoopbackProxy() {
        join();
        ::close(listener_);
    }

    uint16_t port() const { return port_; }
    // What the tool sent; read after the handshake returned.
    const std::string& request() {
        // Joining makes the thread's writes to the string visible here. The client should have
        // closed its link by now; otherwise the wait lasts until the proxy's receive time-out.
        join();
        return request_;
    }
    const std::string& answer() {
        join();
        return answer_;
    }

  private:
    // May be called repeatedly: request(), answer() and the destructor each come through here, and
    // after the first call the thread is no longer joinable.
    void join() {
        if (thread_.joinable()) thread_.join();
    }

    // Reads one byte at a time so that nothing past the end marker is consumed; what follows stays
    // in the socket for the next step. On a close, an error or a time-out it returns what it has,
    // which may lack the marker.
    static std::string read_until(int fd, std::string_view end) {
        std::string got;
        char c = 0;
        while (!got.ends_with(end) && ::recv(fd, &c, 1, 0) == 1) got += c;
        return got;
    }

    void serve(const std::string& challenge, const std::optional<std::string>& result) {
        const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) return;
        const timeval tv{2, 0};  // a stuck client ends the script instead of hanging the test
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        request_ = read_until(fd, "\r\n\r\n");
        ::send(fd, challenge.data(), challenge.size(), MSG_NOSIGNAL);
        // Without a scripted result the answer is not read and answer_ stays empty; anything the
        // client sends is discarded by the loop at the end.
        if (result) {
            answer_ = read_until(fd, "\r\n");
            ::send(fd, result->data(), result->size(), MSG_NOSIGNAL);
        }
        // Closing the sending half lets the client see the end of the stream after the last reply,
        // as closed_without_reply needs, while its own bytes can still be received. A silent proxy
        // skips this, so its client meets time-outs instead of an end.
        if (!silent_) ::shutdown(fd, SHUT_WR);
        char c = 0;
        // Draining before the close matters: closing a TCP socket with unread data can reset the
        // connection and cost the client a reply it has not read yet. The loop also ends on the
        // two-second time-out.
        while (::recv(fd, &c, 1, 0) == 1) {
        }  // until the tool closes
        ::close(fd);
    }

    bool silent_;
    int listener_ = -1;
    uint16_t port_ = 0;
    std::thread thread_;
    std::string request_;
    std::string answer_;
};

// What one login gave on both sides: the handshake's own result, holding any bytes kept after the
// confirmation, and the two texts the proxy received.
struct Login {
    std::expected<std::vector<uint8_t>, Error> result;
    std::string request;
    std::string answer;
};

// Runs one handshake against a fresh proxy. The proxy is declared before the link, so on every
// path the link is destroyed first and the proxy's thread can finish. The result is returned
// unchecked, because some callers expect a failure.
Login run_login(const std::string& challenge, std::optional<std::string> result,
                vorn_profile::TcpLink account = creds(),
                std::array<uint8_t, 3> address = {0x00, 0x00, 0x10}) {
    LoopbackProxy proxy(challenge, std::move(result));
    vorn2proto::ManualClock clock;
    auto link = vorn2proto::serial::TcpLink::connect("127.0.0.1", proxy.port(), clock);
    EXPECT_TRUE(link);
    if (!link) return {std::unexpected(Error(Error::Kind::Io)), {}, {}};
    auto r = handshake(**link, account, address, clock, fixed_cnonce());
    // This must come before request() and answer(), which wait for the proxy's thread to end.
    link->reset();  // closes the socket, which ends the proxy's script
    return {std::move(r), proxy.request(), proxy.answer()};
}

struct AnswerCase {
    const char* label;
    std::string challenge;  // third line of the challenge reply
    std::string answer;     // the whole line the proxy must receive
};

class HandshakeAnswers : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(HandshakeAnswers, SendsTheExpectedAuthorization) {
    const auto& c = GetParam();
    // The challenge is passed on exactly as the case has it. The sha512_256_sess_userhash case has
    // no header name before Digest and must be answered all the same.
    const auto login = run_login(challenge_reply(c.challenge), std::string(OK_REPLY));
    ASSERT_TRUE(login.result) << Error(login.result.error()).message();
    // The whole line is compared, so field order and quoting count as well: qop and nc go
    // unquoted, and algorithm is left out in the short MD5 form, where the challenge named neither
    // an algorithm nor a qop.
    EXPECT_EQ(login.answer, c.answer + "\r\n");
}

// Expected responses computed independently (Python's hashlib) for user
// "ostrel", password "s3cret", method CONNECT, uri "/" and the fixed cnonce.
INSTANTIATE_TEST_SUITE_P(
    Challenges, HandshakeAnswers,
    ::testing::Values(
        AnswerCase{
            "md5_with_qop", R"(WWW-Authenticate: Digest realm="vorn", nonce="abc123", qop="auth")",
            R"(Authorization: Digest username="ostrel", realm="vorn", nonce="abc123", uri="/", qop=auth, )"
            R"(nc=00000001, cnonce="0a1b2c3d4e5f60718293a4b5c6d7e8f9", )"
            R"(response="2ce17837473d5fecaecb2b6ac851d4f4", algorithm=MD5)"},
        AnswerCase{
            "auth_int_only_answered_with_auth",
            R"(WWW-Authenticate: Digest realm="vorn", nonce="abc123", qop="auth-int")",
            R"(Authorization: Digest username="ostrel", realm="vorn", nonce="abc123", uri="/", qop=auth, )"
            R"(nc=00000001, cnonce="0a1b2c3d4e5f60718293a4b5c6d7e8f9", )"
            R"(response="2ce17837473d5fecaecb2b6ac851d4f4", algorithm=MD5)"},
        AnswerCase{"md5_short_form", R"(WWW-Authenticate: Digest realm="vorn", nonce="abc123", opaque="op")",
                   R"(Authorization: Digest username="ostrel", realm="vorn", nonce="abc123", uri="/", )"
                   R"(response="68880acdce70803bcb454e25df8250b6", opaque="op")"},
        AnswerCase{
            "sha256_without_qop_names_algorithm",
            R"(WWW-Authenticate: Digest realm="vorn", nonce="abc123", algorithm=SHA-256)",
            R"(Authorization: Digest username="ostrel", realm="vorn", nonce="abc123", uri="/", )"
            R"(response="70056d993e7e393daf3538053ba34e50907e72f9c6b9d1a3debdda147986ad7e", algorithm=SHA-256)"},
        AnswerCase{
            "sha512_256_sess_userhash",
            R"(Digest realm="vorn", nonce="abc123", qop=auth, algorithm=SHA-512-256-sess, userhash=true)",
            R"(Authorization: Digest username="2b7da266058ecc8db788f668153d1cb7a0181ea878d909c68a4209636e1716b0", )"
            R"(realm="vorn", nonce="abc123", uri="/", qop=auth, nc=00000001, )"
            R"(cnonce="0a1b2c3d4e5f60718293a4b5c6d7e8f9", )"
            R"(response="2dd86a90a021c9e52ad3ee65eecf586c0ffd3a3c08be157b114ac345c00b8aa9", )"
            R"(algorithm=SHA-512-256-sess, userhash=true)"}),
    [](const auto& info) { return info.param.label; });

TEST(Handshake, RequestCarriesTheOwnAddressInLowerCaseHex) {
    const auto login = run_login(challenge_reply(R"(WWW-Authenticate: Digest realm="r", nonce="n")"),
                                 std::string(OK_REPLY), creds(), {0xAB, 0xCD, 0xEF});
    ASSERT_TRUE(login.result);
    // The three address bytes AB CD EF become abcdef, first byte first. The CONNECT target stays
    // localhost:48625 although the account names another host and port.
    EXPECT_EQ(
        login.request,
        "CONNECT localhost:48625 HTTP/1.0\r\nHost: localhost\r\nUser-Agent: VORN Connect (abcdef)\r\n\r\n");
}

TEST(Handshake, EscapesQuotesAndBackslashesInTheAnswer) {
    const auto login = run_login(challenge_reply(R"(WWW-Authenticate: Digest realm="a\"b\\c", nonce="n")"),
                                 std::string(OK_REPLY), creds(R"(us"er\)"));
    ASSERT_TRUE(login.result);
    EXPECT_THAT(login.answer, HasSubstr(R"(username="us\"er\\", realm="a\"b\\c")"));
}

// Cases with a result reply get past the challenge and fail on the verdict; those with nullopt
// must fail earlier, before an answer is due. A case of kind NotEstablished must have a result,
// since the test dereferences it.
struct FailureCase {
    const char* label;
    std::string challenge_reply;
    std::optional<std::string> result;
    std::string user;
    Error::Kind kind;
};

class HandshakeFails : public ::testing::TestWithParam<FailureCase> {};

TEST_P(HandshakeFails, WithTheStepsError) {
    const auto& c = GetParam();
    const auto login = run_login(c.challenge_reply, c.result, creds(c.user));
    ASSERT_FALSE(login.result);
    EXPECT_EQ(login.result.error().kind(), c.kind) << login.result.error().message();
    if (c.kind != Error::Kind::NotEstablished) {
        // Kinds other than NotEstablished arise before the answer would be written.
        EXPECT_EQ(login.answer, "") << "nothing may be sent after a failure";
    } else {
        // The proxy's status line tells the user why.
        EXPECT_EQ(login.result.error().causes().at(0),
                  vorn2proto::log::debug_quoted(c.result->substr(0, c.result->find('\r'))));
    }
}

// Control characters in the user name, realm or nonce are caught when the answer is built, hence
// FigureResponse and not ParseHeader; a line break let through would add a header line of its own.
// The s suffix on the NUL case keeps the text after the zero byte, which a plain literal would
// lose on conversion to a string.
INSTANTIATE_TEST_SUITE_P(
    Steps, HandshakeFails,
    ::testing::Values(
        FailureCase{"challenge_on_second_line",
                    "HTTP/1.0 407 X\r\nWWW-Authenticate: Digest realm=\"r\", nonce=\"n\"\r\n\r\n",
                    std::nullopt, "u", Error::Kind::ParseHeader},
        FailureCase{
            "challenge_on_fourth_line",
            "HTTP/1.0 407 X\r\nA: b\r\nC: d\r\nWWW-Authenticate: Digest realm=\"r\", nonce=\"n\"\r\n\r\n",
            std::nullopt, "u", Error::Kind::ParseHeader},
        FailureCase{"header_name_in_lower_case",
                    challenge_reply(R"(www-authenticate: Digest realm="r", nonce="n")"), std::nullopt, "u",
                    Error::Kind::ParseHeader},
        FailureCase{"too_few_lines", "HTTP/1.0 407 X\r\n\r\n", std::nullopt, "u",
                    Error::Kind::NotEnoughLines},
        FailureCase{"closed_without_reply", "", std::nullopt, "u", Error::Kind::NotEnoughLines},
        FailureCase{"line_break_in_user_name", challenge_reply(R"(Digest realm="r", nonce="n")"),
                    std::nullopt, "bob\r\nX-Admin: yes", Error::Kind::FigureResponse},
        FailureCase{"control_in_realm", challenge_reply("Digest realm=\"r\rX\", nonce=\"n\""), std::nullopt,
                    "u", Error::Kind::FigureResponse},
        FailureCase{"nul_in_nonce", challenge_reply("Digest realm=\"r\", nonce=\"n\0x\""s), std::nullopt, "u",
                    Error::Kind::FigureResponse},
        FailureCase{"http_1_1", challenge_reply(R"(Digest realm="r", nonce="n")"),
                    "HTTP/1.1 200 Connection established\r\n\r\n", "u", Error::Kind::NotEstablished},
        FailureCase{"refused", challenge_reply(R"(Digest realm="r", nonce="n")"),
                    "HTTP/1.0 407 Proxy Authentication Required\r\n\r\n", "u", Error::Kind::NotEstablished}),
    [](const auto& info) { return info.param.label; });

// What the proxy sends reaches the user's terminal only escaped.
TEST(Handshake, ProxyTextInErrorsIsEscaped) {
    struct Case {
        const char* label;
        std::string challenge;
        std::optional<std::string> result;
        std::string cause;
    };
    const Case cases[] = {
        {"algorithm",
         R"(Digest realm="r", nonce="n", algorithm="MD5)"
         "\x1b]0;owned\x07\"",
         std::nullopt, R"(unsupported algorithm: "MD5\u{1b}]0;owned\u{7}")"},
        {"qop", "Digest realm=\"r\", nonce=\"n\", qop=\"auth,\x1b[2J\"", std::nullopt,
         R"(unsupported qop: "\u{1b}[2J")"},
        {"charset", "Digest realm=\"r\", nonce=\"n\", charset=\"\x9b\"", std::nullopt,
         "unsupported charset: \"\xEF\xBF\xBD\""},
        {"refusal", R"(Digest realm="r", nonce="n")", "HTTP/1.0 403 \x1b[31mNo\x1b[0m\r\n\r\n",
         R"("HTTP/1.0 403 \u{1b}[31mNo\u{1b}[0m")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Cases without a result get the confirming reply, so a challenge wrongly accepted would
        // lead to a successful login and be noticed by the next assertion.
        const auto login = run_login(challenge_reply("WWW-Authenticate: " + c.challenge),
                                     c.result ? c.result : std::optional<std::string>(std::string(OK_REPLY)));
        ASSERT_FALSE(login.result);
        EXPECT_EQ(login.result.error().causes(), std::vector<std::string>{c.cause});
    }
}

TEST(Handshake, SilentProxyIsAnIoError) {
    // The proxy reads the request and says nothing: after a second of timed-out reads the wait ends.
    LoopbackProxy proxy("", std::nullopt, true);
    // The steps of run_login are spelled out here because it has no way to ask for a silent proxy.
    vorn2proto::ManualClock clock;
    auto link = vorn2proto::serial::TcpLink::connect("127.0.0.1", proxy.port(), clock).value();
    const auto r = handshake(*link, creds(), {0, 0, 0x10}, clock, fixed_cnonce());
    link.reset();
    ASSERT_FALSE(r);
    EXPECT_EQ(Error(r.error()).message(), "io error");
}

// ---- replies split across reads ----

// A byte link that gives one scripted piece per read, then time-outs.
class ScriptedLink final : public vorn2proto::serial::ReadWrite {
  public:
    explicit ScriptedLink(std::deque<std::string> pieces) : pieces_(std::move(pieces)) {}
    // EAGAIN stands for a read that timed out. Once the pieces run out every further read times
    // out, so this link models a proxy that falls silent, not one that closes.
    std::expected<size_t, IoError> read(std::span<uint8_t> buf) override {
        if (pieces_.empty()) return std::unexpected(IoError::from_errno(EAGAIN));
        if (pieces_.front().empty()) {  // an empty piece is one timed-out read
            pieces_.pop_front();
            return std::unexpected(IoError::from_errno(EAGAIN));
        }
        std::string& p = pieces_.front();
        // A piece larger than the buffer is spread over several reads, but two pieces are never
        // joined in one read, so the splits written in a test are the largest chunks the handshake
        // can see.
        const size_t n = std::min(buf.size(), p.size());
        std::copy_n(p.begin(), n, buf.begin());
        p.erase(0, n);
        // A used-up piece must be removed at once: left in place as an empty string, it would
        // count as a scripted time-out on the next read.
        if (p.empty()) pieces_.pop_front();
        return n;
    }
    // Takes all the data in one call and keeps it, so a test can examine everything sent, across
    // both the request and the answer.
    std::expected<size_t, IoError> write(std::span<const uint8_t> data) override {
        written.append(data.begin(), data.end());
        return data.size();
    }
    std::expected<void, IoError> flush() override { return {}; }
    std::expected<void, IoError> set_baud_rate(uint32_t) override { return {}; }

    std::string written;

  private:
    std::deque<std::string> pieces_;
};

TEST(Handshake, GathersSplitRepliesAndKeepsWhatFollowsTheConfirmation) {
    // The cuts fall inside words, a header name and the parameter list, so no piece can be parsed
    // alone. The last piece carries three bytes beyond the blank line that ends the confirmation.
    ScriptedLink link({"HTTP/1.0 407 Proxy Auth", "entication Required\r\nServer: t\r\nWWW-Authen",
                       "ticate: Digest realm=\"r\", no", "nce=\"n\"\r\n\r\n", "HTTP/1.0 200 Conn",
                       "ection established\r\nProxy-Agent: x\r\n\r\n\x7e\x01\x02"});
    vorn2proto::ManualClock clock;
    const auto rest = handshake(link, creds(), {0, 0, 0x10}, clock, fixed_cnonce());
    ASSERT_TRUE(rest) << rest.error().message();
    // These bytes were already taken from the link while looking for the end of the headers;
    // unless they are returned, the protocol that follows would lose its start.
    EXPECT_EQ(*rest, (std::vector<uint8_t>{0x7e, 0x01, 0x02}));
    EXPECT_THAT(link.written,
                HasSubstr("Authorization: Digest username=\"ostrel\", realm=\"r\", nonce=\"n\""));

    // The kept bytes come first out of the link handed on to the framed link.
    PrefetchedLink framed(std::make_unique<ScriptedLink>(std::deque<std::string>{"\x03"}), *rest);
    std::array<uint8_t, 2> buf{};
    // With a two-byte buffer the three kept bytes come as 2 and then 1: the second read is not
    // topped up from the inner link. The third read gets 03 from that link, and the fourth times
    // out.
    EXPECT_EQ(framed.read(buf).value(), 2u);
    EXPECT_EQ(framed.read(buf).value(), 1u);
    EXPECT_EQ(framed.read(buf).value(), 1u);
    EXPECT_EQ(buf[0], 0x03);
    EXPECT_FALSE(framed.read(buf));
}

TEST(Handshake, WaitsOutAProxyThatPausesMidReply) {
    // A loaded proxy may miss a read time-out or two between pieces.
    ScriptedLink link({"HTTP/1.0 407 Proxy Authentication Required\r\n", "", "",
                       "Server: t\r\nWWW-Authenticate: Digest realm=\"r\", nonce=\"n\"\r\n\r\n", "", "",
                       "", std::string(OK_REPLY)});
    // The script has two time-outs within the first reply and three in a row before the
    // confirmation; neither run may be taken for the end of a reply.
    vorn2proto::ManualClock clock;
    const auto rest = handshake(link, creds(), {0, 0, 0x10}, clock, fixed_cnonce());
    ASSERT_TRUE(rest) << rest.error().message();
}

// The same pausing proxy, with the command told to stop while it waits: the
// wait ends after the read under way, and the challenge is not answered.
TEST(Handshake, AStopEndsTheWaitForAReplyAndNothingIsAnswered) {
    struct StopAfter final : vorn2proto::Stop {
        int answers_no = 2;
        // The decrement follows the comparison: the counter is tested as 2, 1 and 0, giving no,
        // no, yes, and stays at yes from then on as it turns negative.
        bool requested() override { return answers_no-- <= 0; }
    } stop;
    // Left alone, this script would lead to a confirmed login, so a failure here can come only
    // from the stop.
    ScriptedLink link({"HTTP/1.0 407 Proxy Authentication Required\r\n", "", "",
                       "Server: t\r\nWWW-Authenticate: Digest realm=\"r\", nonce=\"n\"\r\n\r\n",
                       std::string(OK_REPLY)});
    vorn2proto::ManualClock clock;
    const auto rest = handshake(link, creds(), {0, 0, 0x10}, clock, fixed_cnonce(), &stop);
    ASSERT_FALSE(rest);
    EXPECT_THAT(link.written, Not(HasSubstr("Authorization")));
}

TEST(Handshake, WarnsOnceAboutSslAndNeverLogsTheAnswer) {
    vorn2proto::testing::LogCapture log;
    ScriptedLink link({challenge_reply(R"(WWW-Authenticate: Digest realm="r", nonce="n", qop=auth)"),
                       std::string(OK_REPLY)});
    auto account = creds("ostrel", "hunter2");
    account.ssl = true;
    vorn2proto::ManualClock clock;
    ASSERT_TRUE(handshake(link, account, {0, 0, 0x10}, clock, fixed_cnonce()));
    // Cuts out the whole field for an MD5 digest: 9 characters of response=, two quotes and 32 hex
    // digits make 43. A longer digest would need another length.
    const auto response = link.written.substr(link.written.find("response="), 43);
    int warnings = 0;
    for (const auto& r : log.records()) {
        // The comparison adds 1 for each warning, while the checks after it cover records of every
        // captured level.
        warnings += r.level == vorn2proto::log::Level::Warn;
        EXPECT_THAT(r.message, Not(HasSubstr("Authorization")));
        EXPECT_THAT(r.message, Not(HasSubstr("hunter2")));
        EXPECT_THAT(r.message, Not(HasSubstr(response)));
    }
    EXPECT_EQ(warnings, 1);
}

TEST(Handshake, ChallengeWithoutLineEndIsTakenWhenTheProxyFallsSilent) {
    vorn2proto::ManualClock clock;
    // The third line has no line break and no blank line follows. Once reads time out, the text so
    // far is taken as the reply, and it already holds the three lines needed.
    ScriptedLink quiet({"HTTP/1.0 407 X\r\nA: b\r\nWWW-Authenticate: Digest realm=\"r\", nonce=\"n\""});
    const auto r = handshake(quiet, creds(), {0, 0, 0x10}, clock, fixed_cnonce());
    ASSERT_FALSE(r);
    // This kind belongs to the wait for the verdict, which tells the case apart from a failure on
    // the challenge itself.
    EXPECT_EQ(r.error().kind(), Error::Kind::ReadResponse) << "the answer went out, then nothing came";
    EXPECT_THAT(quiet.written, HasSubstr("Authorization: "));
}

TEST(Handshake, NoChallengeWithinTheTimeOutIsAnIoError) {
    // With no pieces at all the very first read times out; unlike an unfinished reply there is no
    // text to try, so the read error itself is reported.
    ScriptedLink link({});
    vorn2proto::ManualClock clock;
    const auto r = handshake(link, creds(), {0, 0, 0x10}, clock, fixed_cnonce());
    ASSERT_FALSE(r);
    EXPECT_EQ(Error(r.error()).message(), "io error");
    EXPECT_EQ(link.written.find("Authorization"), std::string::npos);
}

}  // namespace
}  // namespace ostrel::proxy
