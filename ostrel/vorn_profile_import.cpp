// The import of the previous version's INI files (profiles.cfg and
// networks.cfg in ~/.vorn) into the store: every section becomes one record,
// all of a file is converted before any of it is written.
#include <fmt/format.h>

#include <algorithm>
#include <cctype>

#include "ostrel/record_json.h"
#include "ostrel/util_text.h"
#include "ostrel/vorn_profile.h"
#include "vorn2proto/log.h"
#include "vorn2proto/try.h"

namespace ostrel::vorn_profile {

namespace {

// Turns the sections of an old INI file into typed records and upserts them into the database.
// read_old_profiles and read_old_networks hand import_file a file name, an SQL statement and a
// converter; the converter pulls the keys of a section through SectionReader. The first failure on
// the way ends the import and comes back as an Error by way of TRY. Whole records go to the log
// only through with_secret_masked, while the database and the caller receive the real secrets.
constexpr const char* TARGET = "ostrel::vorn_profile";

// The conflict clause makes a repeated import replace the data of a row with the same name instead
// of failing on it.
constexpr std::string_view UPSERT_OLD_PROFILE =
    "INSERT INTO profile(name, data) VALUES(?1, ?2) ON CONFLICT(name) DO UPDATE SET data = ?2";
constexpr std::string_view UPSERT_OLD_NETWORK =
    "INSERT INTO network(name, data) VALUES(?1, ?2) ON CONFLICT(name) DO UPDATE SET data = ?2";

// A missing home directory keeps its own error; a failure of the INI loader is wrapped as
// Kind::Ini with the loader's message.
std::expected<ini::Document, Error> load_old_file(std::string_view file_name) {
    const auto home = home_dir();
    if (!home) return std::unexpected(home.error());
    auto doc = ini::load(*home / ".vorn" / file_name);
    if (!doc) return std::unexpected(Error(Error::Kind::Ini, doc.error().message()));
    return std::move(*doc);
}

// One section's keys, read through get_from_sec so that a missing key names itself.
class SectionReader {
  public:
    // Both arguments are kept as references, so the document and the name string must outlive the
    // reader and the name must not be moved from while it is in use.
    SectionReader(const ini::Document& doc, const std::string& section) : doc_(doc), section_(section) {}

    std::expected<std::string, Error> text(std::string_view key) const {
        return get_from_sec(doc_, section_, key);
    }

    template <class T>
    std::expected<T, Error> number(std::string_view key, int base = 10) const {
        auto value = text(key);
        if (!value) return std::unexpected(value.error());
        return to_number<T>(*value, base);
    }

    // Letter case is ignored, so "True" gives true, but "yes" or "1" ends in ParseBool.
    std::expected<bool, Error> boolean(std::string_view key) const {
        auto value = text(key);
        if (!value) return std::unexpected(value.error());
        std::string lower = *value;
        // The parameter is unsigned char because std::tolower is undefined for negative values,
        // which a plain char can hold.
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (lower == "true") return true;
        if (lower == "false") return false;
        return std::unexpected(Error(Error::Kind::ParseBool, "provided string was not `true` or `false`"));
    }

    // Static, so that parse_old_net_id can convert text it has already stripped without building a
    // reader.
    template <class T>
    static std::expected<T, Error> to_number(std::string_view text, int base) {
        auto value = util::parse_unsigned<T>(text, base);
        if (!value) return std::unexpected(Error(Error::Kind::ParseInt, value.error().message()));
        return *value;
    }

  private:
    const ini::Document& doc_;
    const std::string& section_;
};

// The section's name; entries above the first header cannot make a record.
std::expected<std::string, Error> section_name(const ini::Section& section) {
    LOG_DEBUG(TARGET, "Section: {}", section.name ? record_json::debug_quote(*section.name) : "None");
    if (!section.name) return std::unexpected(Error(Error::Kind::IniPieceMissing, "name"));
    return *section.name;
}

std::expected<Profile, Error> convert_profile(const ini::Document& doc, const ini::Section& section) {
    // The name comes first because the reader looks up every other key by it.
    auto name = TRY(section_name(section));
    const SectionReader read(doc, name);
    const auto kind = TRY(read.text("kind"));
    auto address = TRY(read.text("address"));
    auto network = TRY(read.text("network"));
    LOG_DEBUG(TARGET, "  Kind: {}", record_json::debug_quote(kind));
    Link link;
    // The comparison is exact: "Serial" would end in UnknownLinkKind. Only the keys of the chosen
    // link kind are required.
    if (kind == "serial") {
        auto device = TRY(read.text("device"));
        link = SerialLink{std::move(device), TRY(read.number<uint32_t>("speed"))};
    } else if (kind == "tcp") {
        TcpLink tcp;
        tcp.host = TRY(read.text("host"));
        tcp.port = TRY(read.number<uint16_t>("port"));
        tcp.ssl = TRY(read.boolean("ssl"));
        tcp.username = TRY(read.text("username"));
        tcp.password = TRY(read.text("password"));
        link = std::move(tcp);
    } else {
        return std::unexpected(Error(Error::Kind::UnknownLinkKind, kind));
    }
    // The name is moved only here, after the last lookup, since the reader refers to it.
    return Profile{std::move(name), std::move(address), std::move(network), std::move(link)};
}

// Every leading "0x" goes, then hexadecimal digits of either case.
std::expected<uint16_t, Error> parse_old_net_id(std::string_view text) {
    while (text.starts_with("0x")) text.remove_prefix(2);
    // "0x1C2C" becomes "1C2C" and gives 7212; a bare "10" is hexadecimal too and gives 16.
    return SectionReader::to_number<uint16_t>(text, 16);
}

std::expected<Network, Error> convert_network(const ini::Document& doc, const ini::Section& section) {
    Network n;
    n.name = TRY(section_name(section));
    const SectionReader read(doc, n.name);
    n.channel = TRY(read.number<uint8_t>("channel"));
    n.net_id = TRY(parse_old_net_id(TRY(read.text("net_id"))));
    n.rpc_crc = TRY(read.boolean("second_crc"));
    n.packet_crc = TRY(read.boolean("packet_crc"));
    // The key must exist, but any value other than exactly "AES-128" gives false rather than an
    // error.
    n.encryption = TRY(read.text("encryption_type")) == "AES-128";
    n.encryption_key = TRY(read.text("encryption_key"));
    n.default_group = TRY(read.number<uint16_t>("default_group"));
    n.default_ttl = TRY(read.number<uint8_t>("default_ttl"));
    n.default_delay = TRY(read.number<uint8_t>("default_delay"));
    n.default_cb_timeout = TRY(read.number<uint8_t>("default_cb_timeout"));
    n.default_cb_retries = TRY(read.number<uint8_t>("default_cb_retries"));
    return n;
}

// Converts every section of the file, then writes them all in file order.
template <class Record>
std::expected<std::vector<Record>, Error> import_file(
    Database& db, std::string_view file_name, std::string_view upsert,
    std::expected<Record, Error> (*convert)(const ini::Document&, const ini::Section&)) {
    const auto doc = TRY(load_old_file(file_name));
    std::vector<Record> records;
    // TRY leaves the function at the first section that does not convert, when no row has been
    // written yet.
    for (const auto& section : doc.sections) records.push_back(TRY(convert(doc, section)));
    for (const auto& record : records) LOG_DEBUG(TARGET, "{}", with_secret_masked(record).serialize());
    // Writing in file order means that of two records with the same name the later one stays.
    for (const auto& record : records) TRY(db.execute(upsert, {record.name, record.serialize()}));
    return records;
}

}  // namespace

// Works on its own copy, so the caller's record keeps the password. An empty password stays empty,
// which lets the log show that none was set.
Profile with_secret_masked(Profile profile) {
    if (auto* tcp = std::get_if<TcpLink>(&profile.link); tcp && !tcp->password.empty())
        tcp->password = vorn2proto::log::redacted;
    return profile;
}

Network with_secret_masked(Network network) {
    if (!network.encryption_key.empty()) network.encryption_key = vorn2proto::log::redacted;
    return network;
}

std::expected<std::vector<Profile>, Error> read_old_profiles(Database& db) {
    return import_file<Profile>(db, "profiles.cfg", UPSERT_OLD_PROFILE, convert_profile);
}

std::expected<std::vector<Network>, Error> read_old_networks(Database& db) {
    return import_file<Network>(db, "networks.cfg", UPSERT_OLD_NETWORK, convert_network);
}

}  // namespace ostrel::vorn_profile
