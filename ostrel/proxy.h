// The login to the TCP proxy that relays the bridge's byte stream. Before it
// relays anything the proxy wants an HTTP/1.0 CONNECT request, answers with a
// Digest challenge, takes one answer and confirms; from then on the socket
// carries frames. This module runs that exchange over an already connected
// byte link, and holds the Digest component it needs (challenge parsing and
// the answer, with MD5, SHA-256 and SHA-512/256 and their "-sess" forms).
// The answer line is never logged: it is derived from the password.
#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/vorn_profile.h"
#include "vorn2proto/clock.h"
#include "vorn2proto/serial.h"

namespace ostrel::proxy {

// ---- the Digest component ----

// Why a challenge cannot be used or answered.
class DigestError {
  public:
    explicit DigestError(std::string text) : text_(std::move(text)) {}
    std::string message() const { return text_; }
    std::vector<std::string> causes() const { return {}; }

  private:
    std::string text_;
};

enum class DigestHash { Md5, Sha256, Sha512_256 };

struct DigestChallenge {
    std::string realm;
    std::string nonce;
    std::optional<std::string> opaque;
    DigestHash hash = DigestHash::Md5;
    bool sess = false;      // the algorithm's "-sess" form
    bool qop = false;       // a qop list was offered: the answer uses "auth"
    bool userhash = false;  // the user name is sent hashed
};

// Reads the parameters of a challenge ("Digest realm=..., nonce=..., ...").
std::expected<DigestChallenge, DigestError> parse_challenge(std::string_view text);

struct DigestRequest {
    std::string_view username;
    std::string_view password;
    std::string_view method;
    std::string_view uri;
    std::string_view cnonce;  // the client nonce, as sent
};

// The credentials text ("Digest username=..., ..., response=...") for nonce
// count 1. A user name, realm, nonce or opaque value holding CR, LF or NUL is
// refused: it would end the header line early.
std::expected<std::string, DigestError> answer_challenge(const DigestChallenge& challenge,
                                                         const DigestRequest& request);

// ---- the handshake ----

class Error {
  public:
    enum class Kind {
        SendConnect,     // "Could not send connect request"
        Io,              // "io error": the challenge could not be read
        NotEnoughLines,  // "Did not contain enough lines"
        ParseHeader,     // "Could not parse header"
        FigureResponse,  // "Could not figure out response"
        SendAuth,        // "Could not send auth response"
        ReadResponse,    // "Could not read response"
        NotEstablished,  // the reply did not confirm the connection
    };

    Error(Kind kind, std::string cause = {}) : kind_(kind), cause_(std::move(cause)) {}

    Kind kind() const { return kind_; }
    std::string message() const;
    std::vector<std::string> causes() const;

  private:
    Kind kind_;
    std::string cause_;
};

// Makes the client nonce text of one answer; none when no random bytes came.
using CnonceSource = std::function<std::optional<std::string>()>;

// 16 bytes from the operating system's generator as 32 lower-case hex digits.
std::optional<std::string> random_cnonce();

// How long one reply may take to arrive in full, however it is split up.
inline constexpr std::chrono::seconds REPLY_BUDGET{1};

// Logs in through the proxy on `link`, whose reads wait at most their
// time-out. On success gives the bytes that came after the proxy's
// confirmation: they belong to the framed link. Once the stop is requested,
// waiting for a reply ends after the read under way.
std::expected<std::vector<uint8_t>, Error> handshake(vorn2proto::serial::ReadWrite& link,
                                                     const vorn_profile::TcpLink& login,
                                                     std::array<uint8_t, 3> own_address,
                                                     vorn2proto::Clock& clock,
                                                     const CnonceSource& cnonce = random_cnonce,
                                                     vorn2proto::Stop* stop = nullptr);

// A byte link that first gives back bytes already received (those that came
// with the proxy's confirmation), then reads from the link it wraps.
class PrefetchedLink final : public vorn2proto::serial::ReadWrite {
  public:
    PrefetchedLink(std::unique_ptr<vorn2proto::serial::ReadWrite> inner, std::vector<uint8_t> pending)
        : inner_(std::move(inner)), pending_(std::move(pending)) {}

    std::expected<size_t, vorn2proto::serial::IoError> read(std::span<uint8_t> buf) override;
    std::expected<size_t, vorn2proto::serial::IoError> read_ready(std::span<uint8_t> buf) override;
    std::expected<size_t, vorn2proto::serial::IoError> write(std::span<const uint8_t> data) override {
        return inner_->write(data);
    }
    std::expected<void, vorn2proto::serial::IoError> flush() override { return inner_->flush(); }
    std::expected<void, vorn2proto::serial::IoError> set_baud_rate(uint32_t baud) override {
        return inner_->set_baud_rate(baud);
    }

  private:
    // The bytes still held back, if any.
    std::optional<size_t> take_pending(std::span<uint8_t> buf);

    std::unique_ptr<vorn2proto::serial::ReadWrite> inner_;
    std::vector<uint8_t> pending_;
};

}  // namespace ostrel::proxy
