/*
 * Stores and looks up the arguments of one parsed command level. Values go in through the set_
 * methods, which keep one entry per id, so a later value replaces a default. Readers go through
 * find, and an unknown id comes back as absent or false. A chosen subcommand is a further object
 * of the same type, owned by this one, so the levels form a chain that copying and debug_form walk
 * recursively.
 */
#include "ostrel/args.h"

#include "vorn2proto/log.h"


namespace ostrel::cli {

ArgMatches::ArgMatches(const ArgMatches& other)
    : entries_(other.entries_),
      sub_name_(other.sub_name_),
      sub_(other.sub_ ? std::make_unique<ArgMatches>(*other.sub_) : nullptr) {}

ArgMatches& ArgMatches::operator=(const ArgMatches& other) {
    // The copy is finished in a temporary before the old contents go, so a failed allocation
    // leaves this object unchanged, and assigning an object its own nested subcommand works.
    if (this != &other) *this = ArgMatches(other);
    return *this;
}

const ArgMatches::Entry* ArgMatches::find(std::string_view id) const {
    for (const auto& e : entries_)
        if (e.id == id) return &e;
    return nullptr;
}

// Finds the entry or appends one. The reference points into the vector, so adding another id may
// invalidate it.
ArgMatches::Entry& ArgMatches::entry(std::string id) {
    for (auto& e : entries_)
        if (e.id == id) return e;
    Entry e;
    e.id = std::move(id);
    entries_.push_back(std::move(e));
    return entries_.back();
}

std::optional<std::string> ArgMatches::get_one(std::string_view id) const {
    const Entry* e = find(id);
    if (!e || e->is_flag || e->values.empty()) return std::nullopt;
    return e->values.front();
}

std::optional<std::vector<std::string>> ArgMatches::get_many(std::string_view id) const {
    const Entry* e = find(id);
    if (!e || e->is_flag) return std::nullopt;
    return e->values;
}

bool ArgMatches::get_flag(std::string_view id) const {
    const Entry* e = find(id);
    return e && e->is_flag && e->flag;
}

bool ArgMatches::given(std::string_view id) const {
    const Entry* e = find(id);
    // A flag recorded as false counts as not given, although it has an entry.
    return e && !e->defaulted && (e->is_flag ? e->flag : true);
}

// The name and the reference both point into this object: replacing the subcommand or destroying
// the object leaves them dangling.
std::optional<std::pair<std::string_view, const ArgMatches&>> ArgMatches::subcommand() const {
    if (!sub_) return std::nullopt;
    return std::pair<std::string_view, const ArgMatches&>(sub_name_, *sub_);
}

void ArgMatches::set_values(std::string id, std::vector<std::string> values, bool defaulted) {
    Entry& e = entry(std::move(id));
    e.values = std::move(values);
    e.is_flag = false;
    e.defaulted = defaulted;
}

void ArgMatches::set_flag(std::string id, bool value) {
    Entry& e = entry(std::move(id));
    e.values.clear();
    e.is_flag = true;
    e.flag = value;
    e.defaulted = false;
}

void ArgMatches::set_subcommand(std::string name, ArgMatches sub) {
    sub_name_ = std::move(name);
    sub_ = std::make_unique<ArgMatches>(std::move(sub));
}

ArgMatches* ArgMatches::subcommand_mut() { return sub_.get(); }

namespace {
using vorn2proto::log::debug_quoted;

void append_debug(const ArgMatches& m, std::string& out, int depth) {
    // The opening line gets no padding, because for a nested level it follows the subcommand's
    // name on the same line.
    const std::string pad(static_cast<size_t>(depth) * 4, ' ');
    out += "ArgMatches {\n";
    out += pad + "    args: {\n";
    for (const auto& e : m.entries()) {
        out += pad + "        " + debug_quoted(e.id) + ": ";
        if (e.is_flag) {
            out += e.flag ? "true" : "false";
        } else {
            out += "[";
            for (size_t i = 0; i < e.values.size(); ++i) out += (i ? ", " : "") + debug_quoted(e.values[i]);
            out += "]";
        }
        if (e.defaulted) out += " (default)";
        out += ",\n";
    }
    out += pad + "    },\n";
    if (auto sub = m.subcommand()) {
        out += pad + "    subcommand: " + debug_quoted(sub->first) + " ";
        append_debug(sub->second, out, depth + 1);
        out += ",\n";
    } else {
        out += pad + "    subcommand: None,\n";
    }
    out += pad + "}";
}
}  // namespace

std::string ArgMatches::debug_form() const {
    std::string out;
    append_debug(*this, out, 0);
    return out;
}

}  // namespace ostrel::cli
