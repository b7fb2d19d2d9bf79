// Profiles and networks: the named records that say how the tool reaches the
// bridge node and which radio and RPC settings it uses, their compact JSON
// form (the text the store keeps and the configuration commands print), their
// debug forms for log records (which never show a password or a key), and the
// SQLite store that keeps one row per record. The store's database file holds
// passwords and keys in the clear, because the proxy login and the packet
// cipher need them; a new file is therefore made readable by its owner only.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "ostrel/ini.h"

namespace ostrel::vorn_profile {

// The store's error: a kind with its display text and, for the kinds that
// wrap a lower-level error, that error's text as the cause.
class Error {
public:
    enum class Kind { Ini, Db, Io, Json, ParseInt, ParseBool, IniPieceMissing, NoHomeDir, UnknownLinkKind };

    Error(Kind kind, std::string detail = {}) : kind_(kind), detail_(std::move(detail)) {}

    Kind kind() const { return kind_; }
    // The wrapped error's text, the missing key of IniPieceMissing, or the
    // link kind of UnknownLinkKind.
    const std::string& detail() const { return detail_; }
    std::string message() const;
    std::vector<std::string> causes() const;
    // The variant name with its field, for log records.
    std::string debug() const;

private:
    Kind kind_;
    std::string detail_;
};

// The JSON reader's error: its message and where reading stopped.
class JsonError {
public:
    explicit JsonError(std::string text) : text_(std::move(text)) {}
    std::string message() const { return text_; }
    std::vector<std::string> causes() const { return {}; }

private:
    std::string text_;
};

struct SerialLink {
    std::string device;
    uint32_t speed = 0;
    bool operator==(const SerialLink&) const = default;
};

struct TcpLink {
    std::string host;
    uint16_t port = 0;
    bool ssl = false;
    std::string username;
    std::string password;
    bool operator==(const TcpLink&) const = default;
};

// Serial or Tcp, in this order.
using Link = std::variant<SerialLink, TcpLink>;

struct Profile {
    std::string name;
    std::string address;  // the tool's own node address, 6 hex digits (not checked here)
    std::string network;
    Link link;

    bool operator==(const Profile&) const = default;

    // The default profile's values under the given name (a serial link).
    static Profile new_serial(std::string name);
    // A TCP profile with the default proxy settings under the given name.
    static Profile new_tcp(std::string name);

    std::string serialize() const;
    static std::expected<Profile, JsonError> from_json(std::string_view text);
    std::string debug() const;         // one line, without the password
    std::string debug_pretty() const;  // one field a line, without the password
};

struct Network {
    std::string name;
    uint8_t channel = 0;
    uint16_t net_id = 0;
    bool rpc_crc = false;
    bool packet_crc = false;
    bool encryption = false;
    std::string encryption_key;  // escaped text of the 16 key bytes
    uint16_t default_group = 0;
    uint8_t default_ttl = 0;
    uint8_t default_cb_timeout = 0;
    uint8_t default_cb_retries = 0;
    uint8_t default_delay = 0;

    bool operator==(const Network&) const = default;

    // The default network's values under the given name.
    static Network new_named(std::string name);

    std::string serialize() const;
    static std::expected<Network, JsonError> from_json(std::string_view text);
    std::string debug() const;         // one line, without the key
    std::string debug_pretty() const;  // one field a line, without the key
};

std::string debug(const SerialLink& link);
std::string debug(const TcpLink& link);
std::string debug(const Link& link);

// One column of a result row: its text, or none when the value is not text.
class Row {
public:
    explicit Row(sqlite3_stmt* stmt) : stmt_(stmt) {}
    std::optional<std::string_view> text(int column) const;

private:
    sqlite3_stmt* stmt_;
};

// An open database connection; closed when dropped. One thread only.
class Database {
public:
    // Opens (creating when missing) the file at `path` with a busy time-out of 5000 ms.
    static std::expected<Database, Error> open(const std::string& path);

    Database(Database&& other) noexcept : db_(std::exchange(other.db_, nullptr)) {}
    Database& operator=(Database&& other) noexcept;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;
    ~Database();

    // Runs one statement once with the parameters bound as text (?1, ?2, ...).
    std::expected<void, Error> execute(std::string_view sql, std::initializer_list<std::string_view> params = {});
    // Runs a query and hands every result row to `on_row`, in the order the
    // database returns them. A failure while stepping ends the rows and is returned.
    std::expected<void, Error> for_each_row(std::string_view sql, std::initializer_list<std::string_view> params,
                                            const std::function<void(const Row&)>& on_row);

    // Runs `step` as one immediate transaction: the write lock is taken
    // before its first read, so that no other command's write comes between
    // what it reads and what it writes back. A lock another command holds is
    // waited for up to the busy time-out, then fails ("database is locked").
    // Committed when `step` succeeds; nothing is written when it or the
    // commit fails. Inside a transaction already open, `step` simply runs
    // as part of it. `step` returns a std::expected whose error can be made
    // from the store's Error.
    template <class Step>
    auto write_transaction(Step&& step) -> std::invoke_result_t<Step&>;

    sqlite3* handle() const { return db_; }

private:
    explicit Database(sqlite3* db) : db_(db) {}
    // Ends a transaction that is still open; a failed statement may have ended it already.
    void roll_back();
    sqlite3* db_;
};

template <class Step>
auto Database::write_transaction(Step&& step) -> std::invoke_result_t<Step&> {
    using Result = std::invoke_result_t<Step&>;
    using Failure = typename Result::error_type;
    if (sqlite3_get_autocommit(db_) == 0) return step();
    if (auto begun = execute("BEGIN IMMEDIATE"); !begun)
        return std::unexpected(Failure(std::move(begun).error()));
    auto result = step();
    if (result) {
        auto committed = execute("COMMIT");
        if (committed) return result;
        result = std::unexpected(Failure(std::move(committed).error()));
    }
    roll_back();
    return result;
}

// The user's home directory: HOME when set and not empty, else the user
// database's entry for the real user id; none gives NoHomeDir.
std::expected<std::filesystem::path, Error> home_dir();

// Opens the given database, or ostrel_config.db in ~/.vorn (the directory
// created, mode 0700); creates the tables and writes the rows named "default"
// when missing or unreadable.
std::expected<Database, Error> open_db(const std::optional<std::string>& path);

std::expected<Profile, Error> read_profile(Database& db, std::string_view name);
std::expected<Network, Error> read_network(Database& db, std::string_view name);
std::expected<void, Error> upsert_profile(Database& db, const Profile& profile);
std::expected<void, Error> upsert_network(Database& db, const Network& network);

// What a listing read: every readable record, in the database's order (rows
// that are not text or do not parse are skipped), and the failure that ended
// the reading early, if any.
template <class Record>
struct Listing {
    std::vector<Record> records;
    std::optional<Error> failure;
};

Listing<Profile> list_profiles(Database& db);
Listing<Network> list_networks(Database& db);

// Deleting a name that does not exist succeeds.
std::expected<void, Error> delete_profile(Database& db, std::string_view name);
std::expected<void, Error> delete_network(Database& db, std::string_view name);

// Whether a read failed because the row is missing or does not hold a valid
// record (as opposed to the database failing).
bool is_missing_or_unreadable(const Error& error);

// A copy for showing: a password or key that is set reads "<redacted>".
Profile with_secret_masked(Profile profile);
Network with_secret_masked(Network network);

// The import of the previous version's profiles.cfg (networks.cfg) from
// ~/.vorn: every section converted, then all written in file order; the
// records written, or the first failure.
std::expected<std::vector<Profile>, Error> read_old_profiles(Database& db);
std::expected<std::vector<Network>, Error> read_old_networks(Database& db);

// The key's first value in the first section of that name (none: the
// entries above the first header), or IniPieceMissing with the key.
std::expected<std::string, Error> get_from_sec(const ini::Document& doc, std::optional<std::string_view> section,
                                               std::string_view key);

}  // namespace ostrel::vorn_profile
