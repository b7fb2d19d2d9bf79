// Parsed command-line arguments for one command level: the values of its own
// arguments and of the global options by argument id, and the chosen nested
// subcommand (by its canonical name) with its own parsed arguments.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ostrel::cli {

class ArgMatches {
public:
    struct Entry {
        std::string id;
        std::vector<std::string> values;  // empty for a flag
        bool is_flag = false;
        bool flag = false;         // a flag's truth
        bool defaulted = false;    // the values are the argument's default
    };

    ArgMatches() = default;
    ArgMatches(const ArgMatches& other);
    ArgMatches& operator=(const ArgMatches& other);
    ArgMatches(ArgMatches&&) noexcept = default;
    ArgMatches& operator=(ArgMatches&&) noexcept = default;

    // One value: absent when the argument was neither given nor has a default.
    std::optional<std::string> get_one(std::string_view id) const;
    // All values in the order given; absent as for get_one.
    std::optional<std::vector<std::string>> get_many(std::string_view id) const;
    // A flag's truth (false when not given).
    bool get_flag(std::string_view id) const;
    // Whether the argument was given on the command line (not defaulted).
    bool given(std::string_view id) const;

    // The chosen subcommand's canonical name and parsed arguments.
    std::optional<std::pair<std::string_view, const ArgMatches&>> subcommand() const;

    // Building, for the parser and for tests.
    void set_values(std::string id, std::vector<std::string> values, bool defaulted = false);
    void set_flag(std::string id, bool value);
    void set_subcommand(std::string name, ArgMatches sub);
    ArgMatches* subcommand_mut();

    const std::vector<Entry>& entries() const { return entries_; }
    const Entry* find(std::string_view id) const;

    // Multi-line debug form: every argument id with its values, then the
    // nested subcommand by name with its own arguments, indented.
    std::string debug_form() const;

private:
    Entry& entry(std::string id);

    std::vector<Entry> entries_;
    std::string sub_name_;
    std::unique_ptr<ArgMatches> sub_;
};

}  // namespace ostrel::cli
