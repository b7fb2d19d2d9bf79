/*
 * Runs one `config` subcommand by looking it up in a table of handlers. Record handlers open the
 * store and read, write or remove records through Store<Record>, so profiles and networks share
 * one template for show, copy, move and delete. Property edits use two constexpr tables that pair
 * a property name with its getter and setter. Changes to an existing record read, change and write
 * it inside one transaction. Failures travel back as Result values that TRY passes up, and whole
 * records are masked by render_for_output before they are printed.
 */
#include "ostrel/config.h"

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "ostrel/output.h"
#include "ostrel/probe.h"
#include "ostrel/util.h"
#include "vorn2proto/log.h"
#include "vorn2proto/text.h"
#include "vorn2proto/vorn2.h"

namespace ostrel::config {

namespace {

using vorn_profile::Database;
using vorn_profile::Network;
using vorn_profile::Profile;
using vorn_profile::SerialLink;
using vorn_profile::TcpLink;
using Json = nlohmann::ordered_json;
using vorn2proto::vorn2::DataType;

constexpr const char* TARGET = "ostrel::config";

// For arguments a command cannot do without: a failed lookup is an error that callers pass on with
// TRY. The edit commands call get_one instead, because there an absent argument has a meaning of
// its own.
Result<std::string> text_arg(const cli::ArgMatches& args, std::string_view id) {
    return util::arg_value(args, id);
}

Result<> print_text(const std::string& text) { return output::print_line(text); }

// ---- record commands ------------------------------------------------------

Result<> new_profile(const cli::ArgMatches& args) {
    LOG_DEBUG(TARGET, "Creating new profile...");
    auto db = TRY(open_db(args));
    const auto kind = TRY(text_arg(args, "kind"));
    auto name = TRY(text_arg(args, "name"));
    // Any kind other than "tcp" gives a serial profile; no check of the text is made here. Just
    // one branch runs, so the name is moved once.
    const auto profile =
        kind == "tcp" ? Profile::new_tcp(std::move(name)) : Profile::new_serial(std::move(name));
    TRY(vorn_profile::upsert_profile(db, profile));
    return {};
}

Result<> new_network(const cli::ArgMatches& args) {
    LOG_DEBUG(TARGET, "Creating new network...");
    auto db = TRY(open_db(args));
    // Nothing here tests whether the name is already in use; the new record goes straight to the
    // upsert.
    TRY(vorn_profile::upsert_network(db, Network::new_named(TRY(text_arg(args, "name")))));
    return {};
}

template <class Record>
Result<> print_names(const vorn_profile::Listing<Record>& listing) {
    // The listing carries the records it could read and, separately, a failure. The names are
    // printed first, so a listing that broke off still shows what came before the error is
    // returned.
    for (const auto& record : listing.records) TRY(output::print_json(nlohmann::json(record.name)));
    if (listing.failure) return std::unexpected(Error(*listing.failure));
    return {};
}

Result<> list_profiles(const cli::ArgMatches& args) {
    LOG_DEBUG(TARGET, "Listing profiles...");
    auto db = TRY(open_db(args));
    return print_names(vorn_profile::list_profiles(db));
}

Result<> list_networks(const cli::ArgMatches& args) {
    LOG_DEBUG(TARGET, "Listing networks...");
    auto db = TRY(open_db(args));
    return print_names(vorn_profile::list_networks(db));
}

// The store's operations on one kind of record.
template <class Record>
struct Store;

// The primary template has no definition, so using a record type without a specialisation fails to
// compile. Each member deduces a function pointer from a name, which stops compiling if that store
// function is ever overloaded.
template <>
struct Store<Profile> {
    static constexpr auto read = vorn_profile::read_profile;
    static constexpr auto upsert = vorn_profile::upsert_profile;
    static constexpr auto remove = vorn_profile::delete_profile;
};

template <>
struct Store<Network> {
    static constexpr auto read = vorn_profile::read_network;
    static constexpr auto upsert = vorn_profile::upsert_network;
    static constexpr auto remove = vorn_profile::delete_network;
};

template <class Record>
Result<> show_record(const cli::ArgMatches& args, std::string_view start) {
    LOG_DEBUG(TARGET, "{}", start);
    auto db = TRY(open_db(args));
    const auto name = TRY(text_arg(args, "name"));
    // Printing goes through the masked rendering, so a stored password or encryption key does not
    // appear in the shown record.
    return print_text(render_for_output(TRY(Store<Record>::read(db, name))));
}

// Reads the record named `name`, lets `change` change it and writes it
// (under the name it then has), all in one transaction: no other command's
// write comes between the read and the write, so none is undone by it.
template <class Record, class Change>
Result<Record> rewrite_record(Database& db, const std::string& name, Change&& change) {
    return db.write_transaction([&]() -> Result<Record> {
        // Order matters: a missing record or a failing `change` returns from the lambda before the
        // upsert, so a rejected value is never written. The caller gets the record as changed, not
        // as first read.
        auto record = TRY(Store<Record>::read(db, name));
        TRY(change(record));
        TRY(Store<Record>::upsert(db, record));
        return record;
    });
}

template <class Record>
Result<> copy_record(const cli::ArgMatches& args, std::string_view start) {
    LOG_DEBUG(TARGET, "{}", start);
    auto db = TRY(open_db(args));
    const auto from = TRY(text_arg(args, "from"));
    // Copying is a rewrite that changes just the name: copying "a" to "b" reads "a", renames it in
    // memory and writes "b", while the row "a" is left alone. "to" is looked up inside the change,
    // so a missing source is reported before a missing target name.
    TRY(rewrite_record<Record>(db, from, [&](Record& record) -> Result<> {
        record.name = TRY(text_arg(args, "to"));
        return {};
    }));
    return {};
}

// Written under the new name, then deleted under the old, in one
// transaction: a failure leaves the record as it was.
template <class Record>
Result<> move_record(const cli::ArgMatches& args, std::string_view start) {
    LOG_DEBUG(TARGET, "{}", start);
    const auto from = TRY(text_arg(args, "from"));
    const auto to = TRY(text_arg(args, "to"));
    // Needed for correctness: with equal names the steps below would write the record and then
    // delete it under that same name. The return comes before the store is opened, so in this case
    // the record's existence is not checked.
    if (from == to) return {};
    auto db = TRY(open_db(args));
    // The rewrite opens its own write transaction inside this one. The outer one is what ties the
    // delete to the write, so keep both steps within it.
    return db.write_transaction([&]() -> Result<> {
        TRY(rewrite_record<Record>(db, from, [&](Record& record) -> Result<> {
            record.name = to;
            return {};
        }));
        // Runs after the write under the new name has succeeded; a failed read or write leaves the
        // lambda before this point.
        TRY(Store<Record>::remove(db, from));
        return {};
    });
}

template <class Record>
Result<> delete_record(const cli::ArgMatches& args, std::string_view start) {
    LOG_DEBUG(TARGET, "{}", start);
    auto db = TRY(open_db(args));
    TRY(Store<Record>::remove(db, TRY(text_arg(args, "name"))));
    return {};
}

Result<> show_network(const cli::ArgMatches& args) {
    return show_record<Network>(args, "Showing a network...");
}
Result<> move_network(const cli::ArgMatches& args) {
    return move_record<Network>(args, "Moving networks...");
}
Result<> delete_profile(const cli::ArgMatches& args) {
    return delete_record<Profile>(args, "Deleting a profile...");
}
Result<> delete_network(const cli::ArgMatches& args) {
    return delete_record<Network>(args, "Deleting a network...");
}

// ---- property editing -----------------------------------------------------

enum class Applies { Any, Serial, Tcp };

// A secret property is shown when it is asked for by name, but a set does not
// echo it: the set-up script that sets it would keep it in its log.
enum class Echo { Value, Redacted };

// One row of the profile table. The accessors are plain function pointers, so the row can be
// constexpr and its lambdas must not capture. `get` and `set` may be called only after applies_to
// has accepted the profile, because the link accessors rely on it. `echo` defaults to Value, so a
// new secret property has to name Redacted itself.
struct ProfileProperty {
    std::string_view name;
    Applies applies;
    Json (*get)(const Profile&);
    Result<> (*set)(Profile&, const std::string&);
    Echo echo = Echo::Value;
};

// std::get throws std::bad_variant_access when the link holds the other alternative, and nothing
// here catches it. Check applies_to before calling any of these four.
SerialLink& serial(Profile& p) { return std::get<SerialLink>(p.link); }
const SerialLink& serial(const Profile& p) { return std::get<SerialLink>(p.link); }
TcpLink& tcp(Profile& p) { return std::get<TcpLink>(p.link); }
const TcpLink& tcp(const Profile& p) { return std::get<TcpLink>(p.link); }

// A number that must fit the field: the parse error is the whole message.
template <class T>
Result<T> parse_number(const std::string& text) {
    // T sets the accepted range: "port" uses uint16_t, so 65535 fits and 70000 does not, while
    // "speed" uses uint32_t and can take 115200.
    auto value = util::parse_unsigned<T>(text);
    if (!value) return std::unexpected(Error(std::move(value).error()));
    return *value;
}

Result<bool> parse_exact_bool(const std::string& text) {
    // Stricter than boolean_value, which network properties use: "1", "True" and an empty text are
    // all errors here.
    if (text == "true") return true;
    if (text == "false") return false;
    return std::unexpected(Error("provided string was not `true` or `false`"));
}

// clang-format off
constexpr std::array PROFILE_PROPERTIES = {
    ProfileProperty{"address", Applies::Any,
        [](const Profile& p) { return Json(p.address); },
        [](Profile& p, const std::string& v) -> Result<> { p.address = v; return {}; }},
    ProfileProperty{"network", Applies::Any,
        [](const Profile& p) { return Json(p.network); },
        [](Profile& p, const std::string& v) -> Result<> { p.network = v; return {}; }},
    ProfileProperty{"device", Applies::Serial,
        [](const Profile& p) { return Json(serial(p).device); },
        [](Profile& p, const std::string& v) -> Result<> { serial(p).device = v; return {}; }},
    ProfileProperty{"speed", Applies::Serial,
        [](const Profile& p) { return Json(serial(p).speed); },
        [](Profile& p, const std::string& v) -> Result<> { serial(p).speed = TRY(parse_number<uint32_t>(v)); return {}; }},
    ProfileProperty{"host", Applies::Tcp,
        [](const Profile& p) { return Json(tcp(p).host); },
        [](Profile& p, const std::string& v) -> Result<> { tcp(p).host = v; return {}; }},
    ProfileProperty{"port", Applies::Tcp,
        [](const Profile& p) { return Json(tcp(p).port); },
        [](Profile& p, const std::string& v) -> Result<> { tcp(p).port = TRY(parse_number<uint16_t>(v)); return {}; }},
    ProfileProperty{"ssl", Applies::Tcp,
        [](const Profile& p) { return Json(tcp(p).ssl); },
        [](Profile& p, const std::string& v) -> Result<> { tcp(p).ssl = TRY(parse_exact_bool(v)); return {}; }},
    ProfileProperty{"username", Applies::Tcp,
        [](const Profile& p) { return Json(tcp(p).username); },
        [](Profile& p, const std::string& v) -> Result<> { tcp(p).username = v; return {}; }},
    ProfileProperty{"password", Applies::Tcp,
        [](const Profile& p) { return Json(tcp(p).password); },
        [](Profile& p, const std::string& v) -> Result<> { tcp(p).password = v; return {}; },
        Echo::Redacted},
};
// clang-format on

bool applies_to(Applies applies, const Profile& p) {
    // Ties each Applies value to the link alternative that the accessors of such a row unpack. A
    // new link type needs a case here as well as its own accessor.
    switch (applies) {
        case Applies::Any:
            return true;
        case Applies::Serial:
            return std::holds_alternative<SerialLink>(p.link);
        case Applies::Tcp:
            return std::holds_alternative<TcpLink>(p.link);
    }
    // Reached only by a value outside the enumerators; it gives the function a result on that path
    // too.
    return false;
}

// Network fields do not depend on a link type, so there is no `applies`. The setter also receives
// the property's name, which the value parsers put into their error messages.
struct NetworkProperty {
    std::string_view name;
    Json (*get)(const Network&);
    Result<> (*set)(Network&, std::string_view name, const std::string&);
    Echo echo = Echo::Value;
};

// Values read as the RPC values of the command line: an integer, a boolean
// (an integer counts as true when not 0) or a text.
Result<uint16_t> integer_value(std::string_view property, const std::string& text) {
    const auto value = vorn2proto::vorn2::parse_for_vorn(text);
    // get_if points into `value`, so the number is copied out before that local goes away. A
    // boolean or a text gives a null pointer and falls through to the error.
    if (const auto* i = value.get_if<DataType::Int>()) return i->value;
    return std::unexpected(Error(fmt::format("{} needs an integer value", property)));
}

Result<bool> boolean_value(std::string_view property, const std::string& text) {
    const auto value = vorn2proto::vorn2::parse_for_vorn(text);
    // Boolean is tried first, then integer: an integer 0 gives false and an integer 7 gives true.
    // Anything else is an error that names the property.
    if (const auto* b = value.get_if<DataType::Bool>()) return b->value;
    if (const auto* i = value.get_if<DataType::Int>()) return i->value != 0;
    return std::unexpected(Error(fmt::format("{} needs a boolean or integer value", property)));
}

// The member pointer is a template argument, so each field gets an ordinary function whose address
// fits the `get` slot of the table.
template <auto Field>
Json get_field(const Network& n) {
    return Json(n.*Field);
}

// The property name is unused, but the parameter must stay for the function to fit the `set` slot.
// Parsing is bounded by uint8_t, so 255 is the largest value, and a failure carries the number
// parser's own message.
template <auto Field>
Result<> set_u8(Network& n, std::string_view, const std::string& text) {
    n.*Field = TRY(parse_number<uint8_t>(text));
    return {};
}

// Takes the command-line value syntax rather than the plain number parser of set_u8, so a wrong
// type is reported as, for example, "net_id needs an integer value".
template <auto Field>
Result<> set_integer(Network& n, std::string_view name, const std::string& text) {
    n.*Field = TRY(integer_value(name, text));
    return {};
}

template <auto Field>
Result<> set_boolean(Network& n, std::string_view name, const std::string& text) {
    n.*Field = TRY(boolean_value(name, text));
    return {};
}

// The key is stored as the escaped text of its bytes.
Result<> set_key(Network& n, std::string_view name, const std::string& text) {
    const auto value = vorn2proto::vorn2::parse_for_vorn(text);
    const auto* s = value.get_if<DataType::Str>();
    // Input that parses as an integer or a boolean is refused instead of being taken as text, so a
    // key made of digits alone must be given in a form the parser reads as text.
    if (!s) return std::unexpected(Error(fmt::format("{} needs a text value", name)));
    // A later read of the property by name returns this escaped form, not the text as typed, since
    // get_field hands out the stored member unchanged.
    n.encryption_key = vorn2proto::text::escape_bytes_for_storage(s->bytes);
    return {};
}

constexpr std::array NETWORK_PROPERTIES = {
    NetworkProperty{"channel", get_field<&Network::channel>, set_u8<&Network::channel>},
    NetworkProperty{"net_id", get_field<&Network::net_id>, set_integer<&Network::net_id>},
    NetworkProperty{"rpc_crc", get_field<&Network::rpc_crc>, set_boolean<&Network::rpc_crc>},
    NetworkProperty{"packet_crc", get_field<&Network::packet_crc>, set_boolean<&Network::packet_crc>},
    NetworkProperty{"encryption", get_field<&Network::encryption>, set_boolean<&Network::encryption>},
    NetworkProperty{"encryption_key", get_field<&Network::encryption_key>, set_key, Echo::Redacted},
    NetworkProperty{"default_group", get_field<&Network::default_group>,
                    set_integer<&Network::default_group>},
    NetworkProperty{"default_ttl", get_field<&Network::default_ttl>, set_u8<&Network::default_ttl>},
    NetworkProperty{"default_cb_timeout", get_field<&Network::default_cb_timeout>,
                    set_u8<&Network::default_cb_timeout>},
    NetworkProperty{"default_cb_retries", get_field<&Network::default_cb_retries>,
                    set_u8<&Network::default_cb_retries>},
    NetworkProperty{"default_delay", get_field<&Network::default_delay>, set_u8<&Network::default_delay>},
};

// Gives null for an unknown name; the comparison is exact, including case. The pointer refers into
// the table, so the table must outlive it, which the two constexpr tables at namespace scope do.
template <class Table>
auto find_property(const Table& table, std::string_view name) -> const typename Table::value_type* {
    const auto it = std::find_if(table.begin(), table.end(), [&](const auto& p) { return p.name == name; });
    return it == table.end() ? nullptr : &*it;
}

// Prints an object with a single member, such as "port" with the value 1883, so the output keeps
// the JSON type the getter chose: numbers and booleans are not turned into text.
Result<> print_property(std::string_view name, Json value) {
    Json object = Json::object();
    object[std::string(name)] = std::move(value);
    return output::print_json(object);
}

// The property's value after a read, or after a set unless it is a secret.
template <class Property, class Record>
Result<> print_property(const Property& property, const Record& record, bool was_set) {
    // The getter is not called at all for a secret that was just set. A plain read does reach it
    // and prints the real value, unlike the whole-record view, which is masked.
    if (was_set && property.echo == Echo::Redacted)
        return print_property(property.name, Json(std::string(vorn2proto::log::redacted)));
    return print_property(property.name, property.get(record));
}

// A property of the table, or the error that names an unknown one.
template <class Table>
Result<const typename Table::value_type*> property_in(const Table& table, std::string_view kind,
                                                      std::string_view name) {
    // The pointer is non-null on success, so callers dereference it without a test.
    if (const auto* property = find_property(table, name)) return property;
    return std::unexpected(Error(fmt::format("unknown {} property `{}`", kind, name)));
}

// The record as stored or, to set a value, as `change` changed it and wrote
// it back in one step.
template <class Record, class Change>
Result<Record> read_or_rewrite(Database& db, const std::string& name, bool setting, Change&& change) {
    // A plain view takes the other path: it starts no write transaction here, writes nothing and
    // never calls `change`.
    if (setting) return rewrite_record<Record>(db, name, change);
    return Store<Record>::read(db, name);
}

// The property is set (when it applies) and the profile written back, also
// when nothing was set.
Result<> edit_profile(const cli::ArgMatches& args) {
    LOG_DEBUG(TARGET, "view/edit profile...");
    auto db = TRY(open_db(args));
    const auto name = TRY(text_arg(args, "name"));
    const auto property_name = args.get_one("property");
    const auto value = args.get_one("value");
    // Both must be present to set. A property without a value is a read of that property; with no
    // property name the whole record is shown, even if a value was given.
    const bool setting = property_name && value;
    // The lambda dereferences both optionals, which holds because it runs only when `setting` is
    // true. An unknown property or an unparsable value fails inside it, before the write.
    const auto profile = TRY(read_or_rewrite<Profile>(db, name, setting, [&](Profile& p) -> Result<> {
        const auto* property = TRY(property_in(PROFILE_PROPERTIES, "profile", *property_name));
        // The test guards the setter: setting "port" on a serial profile would otherwise make
        // std::get throw. Such a request leaves the profile's fields unchanged.
        if (applies_to(property->applies, p)) TRY(property->set(p, *value));
        return {};
    }));
    if (!property_name) return print_text(render_for_output(profile));
    // Looked up again because a plain read never runs the lambda above. In that case a missing
    // profile is reported before an unknown property name.
    const auto* property = TRY(property_in(PROFILE_PROPERTIES, "profile", *property_name));
    // A property of the other link type ends the command successfully with no output, for a read
    // as well as a set.
    if (!applies_to(property->applies, profile)) return {};
    return print_property(*property, profile, setting);
}

Result<> edit_network(const cli::ArgMatches& args) {
    LOG_DEBUG(TARGET, "view/edit network...");
    auto db = TRY(open_db(args));
    const auto name = TRY(text_arg(args, "name"));
    const auto property_name = args.get_one("property");
    const auto value = args.get_one("value");
    const bool setting = property_name && value;
    // Same flow as edit_profile without the link test, so a known property always reaches its
    // setter. The setter's result is the lambda's result: "default_ttl" with 300 fails the uint8_t
    // parse and the network is not written.
    const auto network = TRY(read_or_rewrite<Network>(db, name, setting, [&](Network& n) -> Result<> {
        const auto* property = TRY(property_in(NETWORK_PROPERTIES, "network", *property_name));
        return property->set(n, property->name, *value);
    }));
    if (!property_name) return print_text(render_for_output(network));
    const auto* property = TRY(property_in(NETWORK_PROPERTIES, "network", *property_name));
    return print_property(*property, network, setting);
}

// ---- scan and import ------------------------------------------------------

Result<> scan(const cli::ArgMatches& args) {
    LOG_DEBUG(TARGET, "Scanning for profiles and networks...");
    return probe::probe_ports(args);
}

Result<> import(const cli::ArgMatches& args) {
    LOG_DEBUG(TARGET, "Importing config from previous ostrel...");
    // Adds the outermost sentence. If the old profiles cannot be read, the message is "unable to
    // import config", its first cause "unable to read old ostrel profiles", and the reader's own
    // error follows.
    return with_context(import_configuration(args), "unable to import config");
}

// ---- dispatch -------------------------------------------------------------

using Handler = Result<> (*)(const cli::ArgMatches&);

// A row matches on the command and, unless `nested` is empty, on the nested subcommand too. An
// empty `nested` also decides which arguments the handler receives.
struct Route {
    std::string_view command;
    std::string_view nested;  // empty: the command takes no nested subcommand
    Handler handler;
};

// Searched from the top, first match wins. The show, copy and move handlers defined further down
// can be named here because config.h declares them.
constexpr std::array ROUTES = {
    Route{"new", "profile", new_profile},
    Route{"new", "network", new_network},
    Route{"list", "profile", list_profiles},
    Route{"list", "network", list_networks},
    Route{"show", "profile", show_profile},
    Route{"show", "network", show_network},
    Route{"copy", "profile", copy_profile},
    Route{"copy", "network", copy_network},
    Route{"move", "profile", move_profile},
    Route{"move", "network", move_network},
    Route{"delete", "profile", delete_profile},
    Route{"delete", "network", delete_network},
    Route{"profile", "", edit_profile},
    Route{"network", "", edit_network},
    Route{"scan", "", scan},
    Route{"import", "", import},
};

}  // namespace

Result<Database> open_db(const cli::ArgMatches& args) {
    // The option is passed on as an optional, present or not, so the choice of the default file is
    // left to the store.
    return with_context(vorn_profile::open_db(args.get_one("rc")),
                        "Unable to create/open ostrel's config db");
}

std::string render_for_output(const Profile& profile) {
    // Masking must come before serialising. This text is for display; writing it back would
    // replace a real secret with its mask.
    return vorn_profile::with_secret_masked(profile).serialize();
}

std::string render_for_output(const Network& network) {
    return vorn_profile::with_secret_masked(network).serialize();
}

Result<> show_profile(const cli::ArgMatches& args) {
    return show_record<Profile>(args, "Showing a profile...");
}
Result<> copy_profile(const cli::ArgMatches& args) {
    return copy_record<Profile>(args, "Copying profiles...");
}
Result<> copy_network(const cli::ArgMatches& args) {
    return copy_record<Network>(args, "Copying networks...");
}
Result<> move_profile(const cli::ArgMatches& args) {
    return move_record<Profile>(args, "Moving profiles...");
}

Result<> import_configuration(const cli::ArgMatches& args) {
    auto db = TRY(open_db(args));
    const auto profiles =
        TRY(with_context(vorn_profile::read_old_profiles(db), "unable to read old ostrel profiles"));
    // Profiles are printed before the old networks are read, so if the networks fail, the profiles
    // are already on the output when the error is returned.
    for (const auto& profile : profiles) TRY(print_text(render_for_output(profile)));
    const auto networks =
        TRY(with_context(vorn_profile::read_old_networks(db), "unable to read old ostrel networks"));
    for (const auto& network : networks) TRY(print_text(render_for_output(network)));
    return {};
}

Result<> config_commands(std::string_view name, const cli::ArgMatches& args) {
    // Without a nested subcommand the handler's arguments are those of the command itself, and
    // `nested` stays empty.
    const cli::ArgMatches* leaf = &args;
    std::string_view nested;
    if (const auto sub = args.subcommand()) {
        nested = sub->first;
        leaf = &sub->second;
    }
    for (const auto& route : ROUTES) {
        if (route.command != name) continue;
        // A row with an empty `nested` accepts whatever nested name was given; the others need an
        // exact match, so "new" alone matches no row and ends in the error below.
        if (!route.nested.empty() && route.nested != nested) continue;
        // Rows with a nested name get the nested subcommand's arguments, where "name", "from" and
        // "to" are looked up; the others get the command's own.
        return route.handler(route.nested.empty() ? args : *leaf);
    }
    // The blank is added only with a nested name, giving `new` or `new foo` between the
    // backquotes.
    return std::unexpected(
        Error(fmt::format("unknown config command `{}{}{}`", name, nested.empty() ? "" : " ", nested)));
}

}  // namespace ostrel::config
