#include "ostrel/vorn_profile.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <array>
#include <limits>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <system_error>
#include <utility>

#include "ostrel/record_json.h"
#include "vorn2proto/log.h"
#include "vorn2proto/try.h"

namespace ostrel::vorn_profile {

namespace {

constexpr std::string_view LOG_TARGET = "ostrel::vorn_profile";
constexpr std::string_view NO_ROWS = "Query returned no rows";
constexpr std::string_view DEFAULT_NAME = "default";

constexpr std::string_view CREATE_PROFILE_TABLE =
    "CREATE TABLE IF NOT EXISTS profile (\n"
    "            name      TEXT NOT NULL PRIMARY KEY,\n"
    "            data      TEXT NOT NULL\n"
    "        )";
constexpr std::string_view CREATE_NETWORK_TABLE =
    "CREATE TABLE IF NOT EXISTS network (\n"
    "            name      TEXT NOT NULL PRIMARY KEY,\n"
    "            data      TEXT NOT NULL\n"
    "        )";
constexpr std::string_view SELECT_PROFILE = "SELECT data from profile where name = ?1";
constexpr std::string_view SELECT_NETWORK = "SELECT data from network where name = ?1";
constexpr std::string_view UPSERT_PROFILE =
    "INSERT INTO profile (name, data) VALUES (?1, ?2) ON CONFLICT(name) DO UPDATE SET data = ?2";
constexpr std::string_view UPSERT_NETWORK =
    "INSERT INTO network (name, data) VALUES (?1, ?2) ON CONFLICT(name) DO UPDATE SET data = ?2";
constexpr std::string_view LIST_PROFILES = "SELECT data FROM profile";
constexpr std::string_view LIST_NETWORKS = "SELECT data FROM network";
constexpr std::string_view DELETE_PROFILE = "DELETE FROM profile WHERE name = ?1";
constexpr std::string_view DELETE_NETWORK = "DELETE FROM network WHERE name = ?1";

// ---- debug forms -------------------------------------------------------

// A record's debug form as a small tree, printed on one line or one field a line.
struct DebugNode {
    std::string name;                                      // type or variant name; empty for a leaf
    // A record's fields, names and values apart: a vector of pairs of the
    // node would need the node complete where it is still being declared.
    std::vector<std::string> field_names;
    std::vector<DebugNode> field_values;
    std::vector<DebugNode> payload;  // a variant's payload (one)
    std::string leaf;

    std::string line() const {
        if (!payload.empty()) return fmt::format("{}({})", name, payload.front().line());
        if (name.empty()) return leaf;
        std::string out = name + " {";
        for (size_t i = 0; i < field_names.size(); ++i)
            out += fmt::format("{} {}: {}", i == 0 ? "" : ",", field_names[i], field_values[i].line());
        return out + " }";
    }

    std::string pretty(size_t indent = 0) const {
        const std::string inner(indent + 4, ' ');
        const std::string outer(indent, ' ');
        if (!payload.empty())
            return fmt::format("{}(\n{}{},\n{})", name, inner, payload.front().pretty(indent + 4), outer);
        if (name.empty()) return leaf;
        std::string out = name + " {\n";
        for (size_t i = 0; i < field_names.size(); ++i)
            out += fmt::format("{}{}: {},\n", inner, field_names[i], field_values[i].pretty(indent + 4));
        return out + outer + "}";
    }
};

DebugNode leaf(std::string text) { return DebugNode{{}, {}, {}, {}, std::move(text)}; }
DebugNode text_leaf(std::string_view s) { return leaf(record_json::debug_quote(s)); }
DebugNode number_leaf(uint64_t n) { return leaf(std::to_string(n)); }
DebugNode bool_leaf(bool b) { return leaf(b ? "true" : "false"); }
DebugNode record(std::string name, std::vector<std::pair<std::string, DebugNode>> fields) {
    DebugNode node{std::move(name), {}, {}, {}, {}};
    for (auto& [field, value] : fields) {
        node.field_names.push_back(std::move(field));
        node.field_values.push_back(std::move(value));
    }
    return node;
}
DebugNode variant(std::string name, DebugNode payload) {
    return DebugNode{std::move(name), {}, {}, {std::move(payload)}, {}};
}

DebugNode debug_node(const SerialLink& l) {
    return record("SerialLink", {{"device", text_leaf(l.device)}, {"speed", number_leaf(l.speed)}});
}

// The password is left out on purpose: log records never carry it.
DebugNode debug_node(const TcpLink& l) {
    return record("TcpLink", {{"host", text_leaf(l.host)},
                       {"port", number_leaf(l.port)},
                       {"ssl", bool_leaf(l.ssl)},
                       {"username", text_leaf(l.username)}});
}

DebugNode debug_node(const Link& link) {
    return std::visit(
        [](const auto& l) {
            const bool serial = std::is_same_v<std::decay_t<decltype(l)>, SerialLink>;
            return variant(serial ? "Serial" : "Tcp", debug_node(l));
        },
        link);
}

DebugNode debug_node(const Profile& p) {
    return record("Profile", {{"name", text_leaf(p.name)},
                       {"address", text_leaf(p.address)},
                       {"network", text_leaf(p.network)},
                       {"link", debug_node(p.link)}});
}

// The encryption key is left out on purpose: log records never carry it.
DebugNode debug_node(const Network& n) {
    return record("Network", {{"name", text_leaf(n.name)},
                       {"channel", number_leaf(n.channel)},
                       {"net_id", number_leaf(n.net_id)},
                       {"rpc_crc", bool_leaf(n.rpc_crc)},
                       {"packet_crc", bool_leaf(n.packet_crc)},
                       {"encryption", bool_leaf(n.encryption)},
                       {"default_group", number_leaf(n.default_group)},
                       {"default_ttl", number_leaf(n.default_ttl)},
                       {"default_cb_timeout", number_leaf(n.default_cb_timeout)},
                       {"default_cb_retries", number_leaf(n.default_cb_retries)},
                       {"default_delay", number_leaf(n.default_delay)}});
}

// ---- JSON written ------------------------------------------------------

using Json = nlohmann::ordered_json;

Json to_json(const SerialLink& l) { return Json{{"device", l.device}, {"speed", l.speed}}; }

Json to_json(const TcpLink& l) {
    return Json{{"host", l.host}, {"port", l.port}, {"ssl", l.ssl}, {"username", l.username}, {"password", l.password}};
}

Json to_json(const Link& link) {
    return std::visit(
        [](const auto& l) {
            const bool serial = std::is_same_v<std::decay_t<decltype(l)>, SerialLink>;
            Json j = Json::object();
            j[serial ? "Serial" : "Tcp"] = to_json(l);
            return j;
        },
        link);
}

std::string compact(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

// ---- JSON read ---------------------------------------------------------

using record_json::Parsed;
using record_json::Reader;

template <class T>
Parsed<void> read_int(Reader& r, T& out) {
    static constexpr std::string_view TYPE = sizeof(T) == 1 ? "u8" : sizeof(T) == 2 ? "u16" : "u32";
    out = static_cast<T>(TRY(r.read_unsigned(std::numeric_limits<T>::max(), TYPE)));
    return {};
}

Parsed<void> read_text(Reader& r, std::string& out) {
    out = TRY(r.read_string());
    return {};
}

Parsed<void> read_flag(Reader& r, bool& out) {
    out = TRY(r.read_bool());
    return {};
}

constexpr std::array<std::string_view, 2> SERIAL_FIELDS{"device", "speed"};
constexpr std::array<std::string_view, 5> TCP_FIELDS{"host", "port", "ssl", "username", "password"};
constexpr std::array<std::string_view, 4> PROFILE_FIELDS{"name", "address", "network", "link"};
constexpr std::array<std::string_view, 2> LINK_VARIANTS{"Serial", "Tcp"};
constexpr std::array<std::string_view, 12> NETWORK_FIELDS{
    "name",          "channel",     "net_id",             "rpc_crc",            "packet_crc",   "encryption",
    "encryption_key", "default_group", "default_ttl", "default_cb_timeout", "default_cb_retries", "default_delay"};

Parsed<void> read_serial(Reader& r, SerialLink& l) {
    return r.read_struct("SerialLink", SERIAL_FIELDS, [&](size_t i, Reader& r) {
        return i == 0 ? read_text(r, l.device) : read_int(r, l.speed);
    });
}

Parsed<void> read_tcp(Reader& r, TcpLink& l) {
    return r.read_struct("TcpLink", TCP_FIELDS, [&](size_t i, Reader& r) -> Parsed<void> {
        switch (i) {
            case 0: return read_text(r, l.host);
            case 1: return read_int(r, l.port);
            case 2: return read_flag(r, l.ssl);
            case 3: return read_text(r, l.username);
            default: return read_text(r, l.password);
        }
    });
}

Parsed<void> read_link(Reader& r, Link& link) {
    return r.read_enum(LINK_VARIANTS, [&](size_t variant, Reader& r) -> Parsed<void> {
        if (variant == 0) return read_serial(r, link.emplace<SerialLink>());
        return read_tcp(r, link.emplace<TcpLink>());
    });
}

Parsed<void> read_profile_record(Reader& r, Profile& p) {
    return r.read_struct("Profile", PROFILE_FIELDS, [&](size_t i, Reader& r) -> Parsed<void> {
        switch (i) {
            case 0: return read_text(r, p.name);
            case 1: return read_text(r, p.address);
            case 2: return read_text(r, p.network);
            default: return read_link(r, p.link);
        }
    });
}

Parsed<void> read_network_record(Reader& r, Network& n) {
    return r.read_struct("Network", NETWORK_FIELDS, [&](size_t i, Reader& r) -> Parsed<void> {
        switch (i) {
            case 0: return read_text(r, n.name);
            case 1: return read_int(r, n.channel);
            case 2: return read_int(r, n.net_id);
            case 3: return read_flag(r, n.rpc_crc);
            case 4: return read_flag(r, n.packet_crc);
            case 5: return read_flag(r, n.encryption);
            case 6: return read_text(r, n.encryption_key);
            case 7: return read_int(r, n.default_group);
            case 8: return read_int(r, n.default_ttl);
            case 9: return read_int(r, n.default_cb_timeout);
            case 10: return read_int(r, n.default_cb_retries);
            default: return read_int(r, n.default_delay);
        }
    });
}

template <class Rec>
std::expected<Rec, JsonError> read_whole(std::string_view text, Parsed<void> (*read)(Reader&, Rec&)) {
    Reader reader(text);
    Rec rec;
    auto done = read(reader, rec);
    if (done) done = reader.end();
    if (!done) return std::unexpected(JsonError(done.error().display()));
    return rec;
}

// ---- the store ---------------------------------------------------------

Error db_error(sqlite3* db) { return Error(Error::Kind::Db, sqlite3_errmsg(db)); }

Error io_error(int err) { return Error(Error::Kind::Io, std::error_code(err, std::generic_category()).message()); }

// Frees a prepared statement when the operation ends, however it ends.
struct StatementCloser {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementCloser>;

std::expected<Statement, Error> prepare(sqlite3* db, std::string_view sql,
                                        std::initializer_list<std::string_view> params) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &raw, nullptr) != SQLITE_OK)
        return std::unexpected(db_error(db));
    Statement stmt(raw);
    int index = 1;
    for (auto p : params) {
        if (sqlite3_bind_text(raw, index++, p.data(), static_cast<int>(p.size()), SQLITE_TRANSIENT) != SQLITE_OK)
            return std::unexpected(db_error(db));
    }
    return stmt;
}

constexpr std::array<std::string_view, 6> COLUMN_TYPE_NAMES{"", "Integer", "Real", "Text", "Blob", "Null"};

// What a named row holds: its text, or why it has none.
struct StoredRow {
    enum class State { Text, Missing, NotText } state = State::Missing;
    std::string text;
    std::string problem;  // for NotText: the column type error
};

std::expected<StoredRow, Error> fetch_row(Database& db, std::string_view sql, std::string_view name) {
    Statement stmt = TRY(prepare(db.handle(), sql, {name}));
    const int rc = sqlite3_step(stmt.get());
    if (rc == SQLITE_DONE) return StoredRow{};
    if (rc != SQLITE_ROW) return std::unexpected(db_error(db.handle()));
    if (auto text = Row(stmt.get()).text(0)) return StoredRow{StoredRow::State::Text, std::string(*text), {}};
    const int type = sqlite3_column_type(stmt.get(), 0);
    return StoredRow{StoredRow::State::NotText, {},
                     fmt::format("Invalid column type {} at index: 0, name: data", COLUMN_TYPE_NAMES.at(type))};
}

template <class Rec>
std::expected<Rec, Error> read_record(Database& db, std::string_view sql, std::string_view name) {
    const StoredRow row = TRY(fetch_row(db, sql, name));
    switch (row.state) {
        case StoredRow::State::Missing: return std::unexpected(Error(Error::Kind::Db, std::string(NO_ROWS)));
        case StoredRow::State::NotText: return std::unexpected(Error(Error::Kind::Db, row.problem));
        case StoredRow::State::Text: break;
    }
    auto rec = Rec::from_json(row.text);
    if (!rec) return std::unexpected(Error(Error::Kind::Json, rec.error().message()));
    return std::move(*rec);
}

template <class Rec>
std::expected<bool, Error> default_is_readable(Database& db, std::string_view select) {
    const StoredRow row = TRY(fetch_row(db, select, DEFAULT_NAME));
    return row.state == StoredRow::State::Text && Rec::from_json(row.text).has_value();
}

// Writes the default record unless the row named "default" reads as a
// record. Only a missing or unusable row is replaced: a database failure is
// returned, so that a passing fault never overwrites a user's edited default.
// A readable row costs one read and no lock; otherwise the row is looked at
// again under the write lock, since another command may have written it (or
// set a value in it) since the first look.
template <class Rec>
std::expected<void, Error> ensure_default(Database& db, std::string_view select,
                                          std::expected<void, Error> (*upsert)(Database&, const Rec&),
                                          const Rec& fallback) {
    if (TRY(default_is_readable<Rec>(db, select))) return {};
    return db.write_transaction([&]() -> std::expected<void, Error> {
        if (TRY(default_is_readable<Rec>(db, select))) return {};
        return upsert(db, fallback);
    });
}

template <class Rec>
Listing<Rec> list_records(Database& db, std::string_view sql, std::string_view what) {
    Listing<Rec> listing;
    auto& records = listing.records;
    // A failure while stepping ends the list; what was read so far stands.
    auto stepped = db.for_each_row(sql, {}, [&](const Row& row) {
        const auto text = row.text(0);
        if (!text) return;
        auto rec = Rec::from_json(*text);
        if (!rec) return;
        LOG_INFO(LOG_TARGET, "Loaded {}: {}", what, rec->debug());
        records.push_back(std::move(*rec));
    });
    if (!stepped) listing.failure = std::move(stepped).error();
    return listing;
}

constexpr int OPEN_FLAGS = SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;

// ---- how SQLite reaches the file --------------------------------------

using OpenCall = int (*)(const char*, int, int);
using FullPathnameCall = int (*)(sqlite3_vfs*, const char*, int, char*);

// How the store reaches its files: the system's default VFS under a name of
// its own with one change (below), and the open call that SQLite's Unix
// layer made before the store's was put in its place.
struct FileAccess {
    sqlite3_vfs vfs{};
    FullPathnameCall full_pathname = nullptr;
    OpenCall open = nullptr;
};

const FileAccess& file_access();

// A database path whose last component is a link to no file is refused, so
// that no database is ever created at the far end of a link. Links among
// its directories are followed, as for any file a user names. SQLite then
// opens the path that links resolve to with O_NOFOLLOW, so a link put there
// in the meantime fails the open instead of being followed.
int full_pathname_no_dangling_link(sqlite3_vfs* vfs, const char* name, int size, char* out) {
    struct stat st {};
    if (::lstat(name, &st) == 0 && S_ISLNK(st.st_mode) && ::stat(name, &st) != 0 &&
        (errno == ENOENT || errno == ENOTDIR || errno == ELOOP))
        return SQLITE_CANTOPEN_SYMLINK;
    return file_access().full_pathname(vfs, name, size, out);
}

// Every file SQLite opens is opened without waiting, since opening a FIFO
// read-only waits for a writer, for ever if none comes. A FIFO is refused,
// even one that appears at the path after the store has looked at it;
// anything else gets the mode SQLite asked for.
int open_without_waiting(const char* path, int flags, int mode) {
    const int fd = file_access().open(path, flags | O_NONBLOCK, mode);
    if (fd < 0) return fd;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISFIFO(st.st_mode)) {
        ::close(fd);
        errno = ENXIO;
        return -1;
    }
    if (const int now = ::fcntl(fd, F_GETFL); now >= 0 && (flags & O_NONBLOCK) == 0)
        ::fcntl(fd, F_SETFL, now & ~O_NONBLOCK);
    return fd;
}

// Registers the store's way to files and puts its open beneath SQLite, once.
bool install(FileAccess& access) {
    sqlite3_vfs* system = sqlite3_vfs_find(nullptr);
    access.vfs = *system;
    access.vfs.pNext = nullptr;
    access.vfs.zName = "ostrel";
    access.vfs.xFullPathname = full_pathname_no_dangling_link;
    access.full_pathname = system->xFullPathname;
    access.open = reinterpret_cast<OpenCall>(system->xGetSystemCall(system, "open"));
    system->xSetSystemCall(system, "open", reinterpret_cast<sqlite3_syscall_ptr>(open_without_waiting));
    return sqlite3_vfs_register(&access.vfs, 0) == SQLITE_OK;
}

const FileAccess& file_access() {
    static FileAccess access;
    static const bool installed = install(access);
    (void)installed;
    return access;
}

// What stands at a plain path when it is neither a regular file nor a
// directory (SQLite reports a directory itself); none when it is missing.
std::optional<std::string_view> special_file_kind(const std::string& path) {
    struct Kind {
        mode_t type;
        std::string_view name;
    };
    static constexpr std::array<Kind, 4> KINDS{{{S_IFIFO, "a FIFO"},
                                                {S_IFSOCK, "a socket"},
                                                {S_IFCHR, "a character device"},
                                                {S_IFBLK, "a block device"}}};
    if (path.empty() || path == ":memory:" || path.starts_with("file:")) return std::nullopt;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    for (const auto& kind : KINDS)
        if ((st.st_mode & S_IFMT) == kind.type) return kind.name;
    return std::nullopt;
}

std::string not_a_regular_file(const std::string& path, std::string_view kind) {
    return fmt::format("{}: {} ({}, not a regular file)", sqlite3_errstr(SQLITE_CANTOPEN), path, kind);
}

// Opens an existing database, through a symbolic link too; else creates it,
// readable by its owner alone (it will hold proxy passwords and packet keys,
// and SQLite gives its journal and WAL files the same mode), and never at
// the far end of a link. The path may be a name or an SQLite URI.
int open_existing_or_create(const std::string& path, sqlite3** db) {
    const char* vfs = file_access().vfs.zName;
    if (const int rc = sqlite3_open_v2(path.c_str(), db, OPEN_FLAGS, vfs); rc == SQLITE_OK) return rc;
    sqlite3_close_v2(*db);
    *db = nullptr;
    const mode_t old_mask = ::umask(077);
    const int rc = sqlite3_open_v2(path.c_str(), db, OPEN_FLAGS | SQLITE_OPEN_CREATE, vfs);
    ::umask(old_mask);
    return rc;
}

// Whether an open connection came out read-only only by chance. SQLite falls
// back to a read-only open when the read-write one fails; when the file was
// missing at that first look and another process created it before the
// second, the fallback succeeds on a file this user may write. A database
// asked for read-only (mode=ro) or one the user cannot write stays as it is.
bool read_only_by_chance(sqlite3* db) {
    if (sqlite3_db_readonly(db, "main") != 1) return false;
    const sqlite3_filename file = sqlite3_db_filename(db, "main");
    if (file == nullptr || *file == '\0') return false;
    if (const char* mode = sqlite3_uri_parameter(file, "mode"); mode && std::string_view(mode) == "ro") return false;
    return ::faccessat(AT_FDCWD, file, W_OK, AT_EACCESS) == 0;
}

// Each further try meets the file that the other process has made by now;
// the bound only stops a path that is removed and made again between looks.
constexpr int OPEN_TRIES = 3;

int open_or_create(const std::string& path, sqlite3** db) {
    int rc = SQLITE_OK;
    for (int tries = 1;; ++tries) {
        rc = open_existing_or_create(path, db);
        if (rc != SQLITE_OK || tries == OPEN_TRIES || !read_only_by_chance(*db)) return rc;
        sqlite3_close_v2(*db);
        *db = nullptr;
    }
}

std::expected<void, Error> make_private_dir(const std::filesystem::path& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir.parent_path(), ec);
    if (ec) return std::unexpected(Error(Error::Kind::Io, ec.message()));
    if (::mkdir(dir.c_str(), 0700) == 0) return {};
    const int err = errno;
    if (err == EEXIST && std::filesystem::is_directory(dir, ec)) return {};
    return std::unexpected(io_error(err));
}

}  // namespace

// ---- errors ------------------------------------------------------------

std::string Error::message() const {
    switch (kind_) {
        case Kind::Ini: return "ini config error";
        case Kind::Db: return "database error";
        case Kind::Io: return "io error";
        case Kind::Json: return "parse/render error";
        case Kind::ParseInt: return "parse int error";
        case Kind::ParseBool: return "parse bool error";
        case Kind::IniPieceMissing: return fmt::format("field {} not found", detail_);
        case Kind::NoHomeDir: return "home dir not found";
        case Kind::UnknownLinkKind: return fmt::format("unknown profile kind {}", record_json::debug_quote(detail_));
    }
    return {};
}

std::vector<std::string> Error::causes() const {
    if (kind_ == Kind::IniPieceMissing || kind_ == Kind::NoHomeDir || kind_ == Kind::UnknownLinkKind) return {};
    return {detail_};
}

std::string Error::debug() const {
    static constexpr std::array<std::string_view, 9> NAMES{
        "Ini", "Db", "Io", "Json", "ParseInt", "ParseBool", "IniPieceMissing", "NoHomeDir", "UnknownLinkKind"};
    const auto name = NAMES.at(static_cast<size_t>(kind_));
    if (kind_ == Kind::NoHomeDir) return std::string(name);
    if (kind_ == Kind::IniPieceMissing || kind_ == Kind::UnknownLinkKind)
        return fmt::format("{}({})", name, record_json::debug_quote(detail_));
    return fmt::format("{} {{ source: {} }}", name, record_json::debug_quote(detail_));
}

// ---- records -----------------------------------------------------------

Profile Profile::new_serial(std::string name) {
    return Profile{std::move(name), "", std::string(DEFAULT_NAME), SerialLink{"/dev/vorn1", 38400}};
}

Profile Profile::new_tcp(std::string name) {
    return Profile{std::move(name), "", std::string(DEFAULT_NAME), TcpLink{"127.0.0.1", 8472, false, "", ""}};
}

Network Network::new_named(std::string name) {
    return Network{.name = std::move(name),
                   .channel = 4,
                   .net_id = 0x1C2C,
                   .rpc_crc = false,
                   .packet_crc = false,
                   .encryption = false,
                   .encryption_key = "",
                   .default_group = 1,
                   .default_ttl = 5,
                   .default_cb_timeout = 2,
                   .default_cb_retries = 2,
                   .default_delay = 50};
}

std::string Profile::serialize() const {
    return compact(Json{{"name", name}, {"address", address}, {"network", network}, {"link", to_json(link)}});
}

std::string Network::serialize() const {
    return compact(Json{{"name", name},
                        {"channel", channel},
                        {"net_id", net_id},
                        {"rpc_crc", rpc_crc},
                        {"packet_crc", packet_crc},
                        {"encryption", encryption},
                        {"encryption_key", encryption_key},
                        {"default_group", default_group},
                        {"default_ttl", default_ttl},
                        {"default_cb_timeout", default_cb_timeout},
                        {"default_cb_retries", default_cb_retries},
                        {"default_delay", default_delay}});
}

std::expected<Profile, JsonError> Profile::from_json(std::string_view text) {
    return read_whole<Profile>(text, read_profile_record);
}

std::expected<Network, JsonError> Network::from_json(std::string_view text) {
    return read_whole<Network>(text, read_network_record);
}

std::string Profile::debug() const { return debug_node(*this).line(); }
std::string Profile::debug_pretty() const { return debug_node(*this).pretty(); }
std::string Network::debug() const { return debug_node(*this).line(); }
std::string Network::debug_pretty() const { return debug_node(*this).pretty(); }
std::string debug(const SerialLink& link) { return debug_node(link).line(); }
std::string debug(const TcpLink& link) { return debug_node(link).line(); }
std::string debug(const Link& link) { return debug_node(link).line(); }

// ---- database ----------------------------------------------------------

std::optional<std::string_view> Row::text(int column) const {
    if (sqlite3_column_type(stmt_, column) != SQLITE_TEXT) return std::nullopt;
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return std::string_view(data ? data : "", static_cast<size_t>(sqlite3_column_bytes(stmt_, column)));
}

std::expected<Database, Error> Database::open(const std::string& path) {
    if (const auto nul = path.find('\0'); nul != std::string::npos)
        return std::unexpected(
            Error(Error::Kind::Db, fmt::format("nul byte found in provided data at position: {}", nul)));
    // Such a file is never opened: a FIFO would hold the command for ever,
    // and a device would take the database's pages.
    if (const auto kind = special_file_kind(path))
        return std::unexpected(Error(Error::Kind::Db, not_a_regular_file(path, *kind)));
    sqlite3* raw = nullptr;
    const int rc = open_or_create(path, &raw);
    Database db(raw);
    if (rc != SQLITE_OK) {
        // A FIFO put at the path after the look above was refused by the open.
        if (const auto kind = special_file_kind(path))
            return std::unexpected(Error(Error::Kind::Db, not_a_regular_file(path, *kind)));
        std::string text = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
        if ((rc & 0xFF) == SQLITE_CANTOPEN) text += ": " + path;
        if (raw && sqlite3_extended_errcode(raw) == SQLITE_CANTOPEN_SYMLINK)
            text += " (a symbolic link to no file: no database is created through a link)";
        return std::unexpected(Error(Error::Kind::Db, std::move(text)));
    }
    sqlite3_extended_result_codes(raw, 1);
    sqlite3_busy_timeout(raw, 5000);
    return db;
}

Database& Database::operator=(Database&& other) noexcept {
    if (this != &other) {
        sqlite3_close_v2(db_);
        db_ = std::exchange(other.db_, nullptr);
    }
    return *this;
}

Database::~Database() { sqlite3_close_v2(db_); }

std::expected<void, Error> Database::execute(std::string_view sql, std::initializer_list<std::string_view> params) {
    Statement stmt = TRY(prepare(db_, sql, params));
    int rc = SQLITE_ROW;
    while (rc == SQLITE_ROW) rc = sqlite3_step(stmt.get());
    if (rc != SQLITE_DONE) return std::unexpected(db_error(db_));
    return {};
}

void Database::roll_back() {
    if (sqlite3_get_autocommit(db_) == 0) (void)execute("ROLLBACK");
}

std::expected<void, Error> Database::for_each_row(std::string_view sql, std::initializer_list<std::string_view> params,
                                                  const std::function<void(const Row&)>& on_row) {
    Statement stmt = TRY(prepare(db_, sql, params));
    while (true) {
        const int rc = sqlite3_step(stmt.get());
        if (rc == SQLITE_DONE) return {};
        if (rc != SQLITE_ROW) return std::unexpected(db_error(db_));
        on_row(Row(stmt.get()));
    }
}

// ---- store operations --------------------------------------------------

std::expected<std::filesystem::path, Error> home_dir() {
    if (const char* home = std::getenv("HOME"); home && *home) return std::filesystem::path(home);
    std::array<char, 4096> buf{};
    passwd pw{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir && *found->pw_dir)
        return std::filesystem::path(found->pw_dir);
    return std::unexpected(Error(Error::Kind::NoHomeDir));
}

std::expected<Database, Error> open_db(const std::optional<std::string>& path) {
    std::string db_path;
    if (path) {
        db_path = *path;
    } else {
        const auto dir = TRY(home_dir()) / ".vorn";
        TRY(make_private_dir(dir));
        db_path = (dir / "ostrel_config.db").string();
    }
    Database db = TRY(Database::open(db_path));
    TRY(db.execute(CREATE_PROFILE_TABLE));
    TRY(db.execute(CREATE_NETWORK_TABLE));
    TRY(ensure_default<Profile>(db, SELECT_PROFILE, upsert_profile, Profile::new_serial(std::string(DEFAULT_NAME))));
    TRY(ensure_default<Network>(db, SELECT_NETWORK, upsert_network, Network::new_named(std::string(DEFAULT_NAME))));
    return db;
}

std::expected<Profile, Error> read_profile(Database& db, std::string_view name) {
    return read_record<Profile>(db, SELECT_PROFILE, name);
}

std::expected<Network, Error> read_network(Database& db, std::string_view name) {
    return read_record<Network>(db, SELECT_NETWORK, name);
}

std::expected<void, Error> upsert_profile(Database& db, const Profile& profile) {
    return db.execute(UPSERT_PROFILE, {profile.name, profile.serialize()});
}

std::expected<void, Error> upsert_network(Database& db, const Network& network) {
    return db.execute(UPSERT_NETWORK, {network.name, network.serialize()});
}

Listing<Profile> list_profiles(Database& db) { return list_records<Profile>(db, LIST_PROFILES, "profile"); }

Listing<Network> list_networks(Database& db) { return list_records<Network>(db, LIST_NETWORKS, "network"); }

std::expected<void, Error> delete_profile(Database& db, std::string_view name) {
    return db.execute(DELETE_PROFILE, {name});
}

std::expected<void, Error> delete_network(Database& db, std::string_view name) {
    return db.execute(DELETE_NETWORK, {name});
}

bool is_missing_or_unreadable(const Error& error) {
    return error.kind() == Error::Kind::Json || (error.kind() == Error::Kind::Db && error.detail() == NO_ROWS);
}

std::expected<std::string, Error> get_from_sec(const ini::Document& doc, std::optional<std::string_view> section,
                                               std::string_view key) {
    const ini::Section* sec = doc.section(section);
    if (sec) {
        if (const auto value = sec->get(key)) return std::string(*value);
    }
    return std::unexpected(Error(Error::Kind::IniPieceMissing, std::string(key)));
}

}  // namespace ostrel::vorn_profile
