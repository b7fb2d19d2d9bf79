/*
 * Reads the command line against the command tree and also renders the help and usage text from
 * that tree. The parser goes through the words once, left to right, and keeps a stack of levels:
 * naming a subcommand pushes a level, and options and positionals are recorded in the level on
 * top. The first error, help or version request ends the run with a finished text and exit code.
 * Otherwise, after the last word, a missing value, a missing subcommand and missing required
 * arguments are checked in that order, and then the levels are folded into nested matches, with
 * defaults and root globals filled in.
 */
#include "ostrel/cli_parser.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <string>
#include <utility>

namespace ostrel::cli {
namespace {

// The `help` subcommand is not an entry of the tree: render_help adds its row and
// Parser::parse_word recognizes the word, so its about text is kept here.
constexpr std::string_view HELP_ABOUT = "Print this message or the help of the given subcommand(s)";

// Takes the part after the last slash, so "/usr/bin/ostrel" gives "ostrel". An empty path or one
// that ends in a slash leaves nothing, and the fixed name stands in so that usage lines still have
// a program name.
std::string file_name(std::string_view path) {
    auto slash = path.rfind('/');
    std::string name(slash == std::string_view::npos ? path : path.substr(slash + 1));
    return name.empty() ? "ostrel" : name;
}

template <class Words>
std::string join(const Words& items, std::string_view sep) {
    return fmt::format("{}", fmt::join(items, sep));
}

// The placeholder comes from the id, not from the long name: id "dry-run" gives "DRY_RUN". The
// cast to unsigned char is needed because toupper is undefined for negative char values.
std::string value_name(const Arg& arg) {
    std::string name(arg.id);
    for (char& c : name) c = c == '-' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

// How an argument is named in usage lines and messages.
std::string display(const Arg& arg) {
    if (arg.positional) {
        if (arg.arity == Arity::ZeroOrMore) return "[" + value_name(arg) + "]...";
        return arg.required ? "<" + value_name(arg) + ">" : "[" + value_name(arg) + "]";
    }
    // The long name is preferred and the short one is the fallback. An option with id "out-dir"
    // and long name "out" shows as "--out <OUT_DIR>".
    std::string name =
        arg.long_name.empty() ? std::string("-") + arg.short_name : "--" + std::string(arg.long_name);
    if (arg.arity == Arity::Flag) return name;
    return name + " <" + value_name(arg) + ">";
}

// Keeps declaration order, which is the order words are assigned in: Level::next_positional
// indexes this list. The pointers refer into cmd.args, so they hold only while the tree stays
// unchanged.
std::vector<const Arg*> positionals_of(const Command& cmd) {
    std::vector<const Arg*> out;
    for (const auto& a : cmd.args)
        if (a.positional) out.push_back(&a);
    return out;
}

// How a subcommand's usage line begins: the parent's, then the parent's own
// positionals (which still have to be typed before the subcommand's name),
// then the subcommand's name.
std::string child_usage_path(std::string_view parent_path, const Command& parent, const Command& child) {
    // With parent path "ostrel", a required parent positional with id "repo" and child "add", the
    // result is "ostrel <REPO> add".
    std::string path(parent_path);
    for (const Arg* p : positionals_of(parent)) (path += " ") += display(*p);
    return (path += " ") += child.name;
}

std::string usage_line(const Command& cmd, std::string_view path) {
    std::string line = fmt::format("Usage: {} [OPTIONS]", path);
    for (const Arg* p : positionals_of(cmd)) line += " " + display(*p);
    if (!cmd.subcommands.empty()) line += " <COMMAND>";
    return line;
}

std::string decorated_help(const Arg& arg) {
    std::string text(arg.help);
    // The separating space is added only after existing text, so an argument without help text
    // starts directly with its bracketed note.
    auto add = [&](const std::string& part) { text += (text.empty() ? "" : " ") + part; };
    if (arg.default_value) add("[default: " + std::string(*arg.default_value) + "]");
    if (!arg.allowed.empty()) add("[possible values: " + join(arg.allowed, ", ") + "]");
    return text;
}

std::string option_label(const Arg& arg) {
    // Without a short name, two spaces replace "-o" and two more replace ", ", so "    --output"
    // lines up with the long name in "-o, --output".
    std::string label = arg.short_name ? std::string("-") + arg.short_name : "  ";
    if (!arg.long_name.empty()) label += (arg.short_name ? ", --" : "  --") + std::string(arg.long_name);
    if (arg.arity != Arity::Flag) label += " <" + value_name(arg) + ">";
    return label;
}

struct HelpRow {
    std::string label;
    std::string text;
};

// Hidden aliases are left out of the listing only; they still select the command when typed.
std::string command_text(const Command& sub) {
    std::vector<std::string_view> shown;
    for (const auto& a : sub.aliases)
        if (!a.hidden) shown.push_back(a.name);
    if (shown.empty()) return std::string(sub.about);
    return std::string(sub.about) + (sub.about.empty() ? "" : " ") + "[aliases: " + join(shown, ", ") + "]";
}

}  // namespace

// Sections are collected before any text is written, because the column width of a section is
// known only once all of its rows exist. Hidden subcommands get no row, and the Options section is
// never empty since -h is always added.
std::string render_help(const Command& root, const Command& cmd, std::string_view path) {
    std::vector<std::pair<std::string, std::vector<HelpRow>>> sections;
    if (!cmd.subcommands.empty()) {
        std::vector<HelpRow> rows;
        for (const auto& sub : cmd.subcommands)
            if (!sub.hidden) rows.push_back({std::string(sub.name), command_text(sub)});
        rows.push_back({"help", std::string(HELP_ABOUT)});
        sections.emplace_back("Commands:", std::move(rows));
    }
    if (auto pos = positionals_of(cmd); !pos.empty()) {
        std::vector<HelpRow> rows;
        for (const Arg* p : pos) rows.push_back({display(*p), decorated_help(*p)});
        sections.emplace_back("Arguments:", std::move(rows));
    }
    std::vector<HelpRow> options;
    for (const Arg* o : options_in_force(root, cmd))
        options.push_back({option_label(*o), decorated_help(*o)});
    options.push_back({"-h, --help", "Print help"});
    if (!cmd.version.empty()) options.push_back({"-V, --version", "Print version"});
    sections.emplace_back("Options:", std::move(options));

    std::string out;
    if (!cmd.about.empty()) (out += cmd.about) += "\n\n";
    out += usage_line(cmd, path) + "\n";
    for (const auto& [title, rows] : sections) {
        size_t width = 0;
        for (const auto& row : rows) width = std::max(width, row.label.size());
        out += "\n" + title + "\n";
        for (const auto& row : rows) {
            std::string line = "  " + row.label;
            // The padding brings each text to two columns past the widest label of its section:
            // with a width of 10, a label of 4 gets 8 spaces. Rows without text get no padding,
            // which avoids trailing blanks.
            if (!row.text.empty()) line += std::string(width - row.label.size() + 2, ' ') + row.text;
            out += line + "\n";
        }
    }
    return out;
}

namespace {

// One command level of the command line being parsed.
struct Level {
    const Command* cmd;
    std::string path;        // the command names, as messages name the command
    std::string usage_path;  // what usage lines show: names and the parents' positionals
    // std::less<> allows lookups by the string_view ids of the tree without building a string each
    // time.
    std::map<std::string, std::vector<std::string>, std::less<>> values{};  // given, by id
    std::map<std::string, bool, std::less<>> flags{};                       // given, by id
    // Index into positionals_of(cmd) of the slot the next positional word fills.
    size_t next_positional = 0;
    bool had_words = false;  // any word after this command's name
};

// State for a single run over one command line. The levels and the pending option point into the
// tree, and the word list is held by reference, so both must outlive the parser and stay
// unchanged.
class Parser {
  public:
    Parser(const Command& root, const std::vector<std::string>& argv) : root_(root), argv_(argv) {
        std::string program = file_name(argv.empty() ? std::string() : argv[0]);
        levels_.push_back({&root, program, program});
    }

    std::variant<ArgMatches, ParseExit> run() {
        for (size_t i = 1; i < argv_.size(); ++i) {
            const std::string& word = argv_[i];
            // Set before the word is handled, so a word that names a subcommand counts for the
            // parent. The new level starts with false, which lets check_complete see that nothing
            // followed its name.
            level().had_words = true;
            std::optional<ParseExit> exit;
            // The order of these tests matters. A pending option claims the next word first, even
            // one that is also a subcommand name, and after `--` even "-x" is a positional. A lone
            // "-" is too short for the option tests and reaches parse_word.
            if (pending_)
                exit = take_pending_value(word);
            else if (only_positionals_)
                exit = add_positional(word);
            else if (word == "--")
                only_positionals_ = true;
            else if (word.starts_with("--"))
                exit = parse_long(word);
            else if (word.size() > 1 && word[0] == '-')
                exit = parse_shorts(word);
            else
                exit = parse_word(word, i);
            if (exit) return *exit;
            // help_subcommand has already read the remaining words itself; going on would parse
            // them a second time as commands.
            if (help_words_done_) return help_exit_;
        }
        if (pending_) return missing_value(*pending_);
        if (auto exit = check_complete()) return *exit;
        return build_matches();
    }

  private:
    Level& level() { return levels_.back(); }

    // Errors carry the usage line of the level they concern, which need not be the deepest one,
    // and exit code 2.
    ParseExit error_at(const Level& lvl, const std::string& message) const {
        return {fmt::format("error: {}\n\n{}\n\nFor more information, try '--help'.\n", message,
                            usage_line(*lvl.cmd, lvl.usage_path)),
                false, 2};
    }
    ParseExit error(const std::string& message) const { return error_at(levels_.back(), message); }

    // Help that was asked for goes to stdout with code 0; help shown because a required subcommand
    // is missing does not, and ends with 2.
    ParseExit help_of(const Command& cmd, const std::string& path, bool to_stdout) const {
        return {render_help(root_, cmd, path), to_stdout, to_stdout ? 0 : 2};
    }

    ParseExit missing_value(const Arg& arg) const {
        return error(fmt::format("a value is required for '{}' but none was supplied", display(arg)));
    }

    const Arg* find_long(std::string_view name) const {
        for (const Arg* a : options_in_force(root_, *levels_.back().cmd)) {
            // The test for an empty name matters for a word such as "--=x", which would otherwise
            // match an option that has no long name.
            if (a->long_name == name && !name.empty()) return a;
            if (std::ranges::find(a->hidden_longs, name) != a->hidden_longs.end()) return a;
        }
        return nullptr;
    }

    const Arg* find_short(char c) const {
        for (const Arg* a : options_in_force(root_, *levels_.back().cmd))
            if (a->short_name == c) return a;
        return nullptr;
    }

    bool is_root_level() const { return levels_.size() == 1; }

    // Called before the options of the tree are searched, so -h and --help win at every level.
    // Version is answered only at the root and only when one is set; elsewhere the name is looked
    // up like any other option.
    std::optional<ParseExit> help_or_version(std::string_view name, bool is_short) {
        if (name == (is_short ? "h" : "help")) return help_of(*level().cmd, level().usage_path, true);
        if (name == (is_short ? "V" : "version") && is_root_level() && !root_.version.empty())
            return ParseExit{std::string(root_.name) + " " + std::string(root_.version) + "\n", true, 0};
        return std::nullopt;
    }

    std::optional<ParseExit> parse_long(const std::string& word) {
        std::string name = word.substr(2);
        std::optional<std::string> value;
        // Splits at the first '=', so "--set=a=b" gives name "set" and value "a=b", and "--set="
        // gives an empty value, which is not the same as none.
        if (auto eq = name.find('='); eq != std::string::npos) {
            value = name.substr(eq + 1);
            name.resize(eq);
        }
        if (!value)
            if (auto exit = help_or_version(name, false)) return exit;
        const Arg* arg = find_long(name);
        if (!arg) return error(fmt::format("unexpected argument '{}' found", word));
        return use_option(*arg, value);
    }

    // Walks a cluster letter by letter: flags let the walk go on, while the first option that
    // takes a value uses up the rest of the word. With a flag v and an option n, "-vn5" sets v and
    // gives n the value "5".
    std::optional<ParseExit> parse_shorts(const std::string& word) {
        for (size_t i = 1; i < word.size(); ++i) {
            const char c = word[i];
            if (auto exit = help_or_version(std::string_view(&c, 1), true)) return exit;
            const Arg* arg = find_short(c);
            if (!arg) {
                // A byte of 0x80 or more is only a part of a UTF-8 character, so the whole word is
                // shown instead of a broken piece.
                std::string shown = static_cast<unsigned char>(c) < 0x80 ? std::string("-") + c : word;
                std::string message = fmt::format("unexpected argument '{}' found", shown);
                // A leading digit suggests a negative number: "-5" gets the advice to write "--
                // -5".
                if (i == 1 && std::isdigit(static_cast<unsigned char>(c)))
                    message += fmt::format("\n\n  tip: to pass '{}' as a value, use '-- {}'", word, word);
                return error(message);
            }
            if (arg->arity == Arity::Flag) {
                // Hands the text after '=' to use_option so that "-v=1" is reported as an
                // unexpected value rather than as an unknown option '='.
                if (i + 1 < word.size() && word[i + 1] == '=') return use_option(*arg, word.substr(i + 2));
                if (auto exit = use_option(*arg, std::nullopt)) return exit;
                continue;
            }
            std::optional<std::string> value;
            // Both "-n5" and "-n=5" give "5"; a bare "-n" leaves the value unset and makes the
            // next word its value.
            if (i + 1 < word.size()) value = word.substr(word[i + 1] == '=' ? i + 2 : i + 1);
            return use_option(*arg, value);
        }
        return std::nullopt;
    }

    // An option met at the current level, with its attached value if any.
    std::optional<ParseExit> use_option(const Arg& arg, const std::optional<std::string>& value) {
        // Only the current level is checked, so a global option may be given once at each level.
        if (level().values.contains(arg.id) || level().flags.contains(arg.id))
            return error(fmt::format("the argument '{}' cannot be used multiple times", display(arg)));
        if (arg.arity == Arity::Flag) {
            if (value)
                return error(fmt::format("unexpected value '{}' for '{}' found; no more were expected",
                                         *value, display(arg)));
            level().flags[std::string(arg.id)] = true;
            return std::nullopt;
        }
        if (!value) {
            pending_ = &arg;
            return std::nullopt;
        }
        return store_value(arg, *value);
    }

    std::optional<ParseExit> take_pending_value(const std::string& word) {
        const Arg& arg = *pending_;
        pending_ = nullptr;
        // A following word that starts with a dash, `--` included, is not taken as the value; such
        // a value has to be attached, as in "--offset=-5". A lone "-" and an empty word are
        // accepted.
        if (word.size() > 1 && word[0] == '-') return missing_value(arg);
        return store_value(arg, word);
    }

    // Splitting always yields at least one piece, so an entry in the values map proves that the
    // argument was given. With ',' as delimiter, "a,,b" becomes "a", "" and "b".
    std::optional<ParseExit> store_value(const Arg& arg, const std::string& value) {
        std::vector<std::string> pieces;
        if (arg.delimiter) {
            size_t start = 0;
            for (size_t at; (at = value.find(arg.delimiter, start)) != std::string::npos; start = at + 1)
                pieces.push_back(value.substr(start, at - start));
            pieces.push_back(value.substr(start));
        } else {
            pieces.push_back(value);
        }
        // Each piece is checked before the first one is stored, and an empty piece passes only if
        // the allowed list contains it.
        for (const auto& piece : pieces)
            if (!arg.allowed.empty() && std::ranges::find(arg.allowed, piece) == arg.allowed.end())
                return error(fmt::format("invalid value '{}' for '{}'\n  [possible values: {}]", piece,
                                         display(arg), join(arg.allowed, ", ")));
        auto& stored = level().values[std::string(arg.id)];
        // Appends rather than replaces, which is how a ZeroOrMore positional collects its words
        // over several calls.
        stored.insert(stored.end(), pieces.begin(), pieces.end());
        return std::nullopt;
    }

    // A word that is not an option: a subcommand, `help`, or a positional.
    std::optional<ParseExit> parse_word(const std::string& word, size_t index) {
        const Command& cmd = *level().cmd;
        if (!cmd.subcommands.empty()) {
            // A subcommand name wins over a free positional slot. To pass such a word as a
            // positional it must come after `--`, where no subcommand can be selected any more.
            if (const Command* sub = cmd.find_subcommand(word)) {
                // Both paths are built from the current level before the push, which may move the
                // levels in memory. They use the declared name, so an alias never shows up in
                // messages.
                levels_.push_back({sub, level().path + " " + std::string(sub->name),
                                   child_usage_path(level().usage_path, cmd, *sub)});
                return std::nullopt;
            }
            if (word == "help") return help_subcommand(index);
        }
        return add_positional(word);
    }

    std::optional<ParseExit> add_positional(const std::string& word) {
        auto positionals = positionals_of(*level().cmd);
        size_t& next = level().next_positional;
        if (next >= positionals.size()) {
            if (!level().cmd->subcommands.empty() && !only_positionals_)
                return error(fmt::format("unrecognized subcommand '{}'", word));
            return error(fmt::format("unexpected argument '{}' found", word));
        }
        const Arg& arg = *positionals[next];
        // A ZeroOrMore slot keeps the index where it is and takes all later positional words, so a
        // positional declared after it would get none.
        if (arg.arity != Arity::ZeroOrMore) ++next;
        return store_value(arg, word);
    }

    // `help` followed by subcommand names: the help of the command so named.
    std::optional<ParseExit> help_subcommand(size_t index) {
        // Starts from the current command and follows each remaining word down the tree, without
        // asking for the positionals of the commands on the way. Any word that is not a subcommand
        // there is an error, options included.
        const Command* target = level().cmd;
        std::string path = level().usage_path;
        for (size_t i = index + 1; i < argv_.size(); ++i) {
            const Command* sub = target->find_subcommand(argv_[i]);
            if (!sub) return error(fmt::format("unrecognized subcommand '{}'", argv_[i]));
            path = child_usage_path(path, *target, *sub);
            target = sub;
        }
        help_exit_ = help_of(*target, path, true);
        help_words_done_ = true;
        return std::nullopt;
    }

    std::optional<ParseExit> check_complete() const {
        const Level& last = levels_.back();
        // Only the deepest level can lack a subcommand, since each level above it has one by being
        // on the stack.
        if (last.cmd->requires_subcommand) {
            if (!last.had_words) return help_of(*last.cmd, last.usage_path, false);
            std::vector<std::string_view> names;
            for (const auto& sub : last.cmd->subcommands)
                if (!sub.hidden) names.push_back(sub.name);
            names.push_back("help");
            return error_at(
                last, fmt::format("'{}' requires a subcommand but one was not provided\n  [subcommands: {}]",
                                  last.path, join(names, ", ")));
        }
        // Goes from the root down and stops at the first level with gaps, listing all of that
        // level's missing arguments together. A default does not count as given here.
        for (const Level& lvl : levels_) {
            std::vector<std::string> missing;
            for (const auto& arg : lvl.cmd->args)
                if (arg.required && !lvl.values.contains(arg.id)) missing.push_back("  " + display(arg));
            if (!missing.empty())
                return error_at(
                    lvl, "the following required arguments were not provided:\n" + join(missing, "\n"));
        }
        return std::nullopt;
    }

    // Flags are recorded even when absent, as false. Other arguments with neither a given value
    // nor a default are left out of the matches.
    static void fill(ArgMatches& m, const Arg& arg, const std::vector<std::string>* given, bool flag_given) {
        if (arg.arity == Arity::Flag)
            m.set_flag(std::string(arg.id), flag_given);
        else if (given)
            m.set_values(std::string(arg.id), *given);
        else if (arg.default_value)
            m.set_values(std::string(arg.id), {std::string(*arg.default_value)}, true);
    }

    ArgMatches build_matches() const {
        // Entry i belongs to levels_[i]. Globals are filled in first for every level, then each
        // level's own arguments.
        std::vector<ArgMatches> per_level(levels_.size());
        for (const auto& arg : root_.args) {
            if (!arg.global) continue;
            // The deepest level that gave a global decides it for every level.
            const std::vector<std::string>* given = nullptr;
            bool flag_given = false;
            // There is no early exit, so a later level overwrites the value: 1 given at the root
            // and 2 at the subcommand yields 2 in both matches. A flag stays true if any level
            // gave it.
            for (const Level& lvl : levels_) {
                if (auto it = lvl.values.find(arg.id); it != lvl.values.end()) given = &it->second;
                if (lvl.flags.contains(arg.id)) flag_given = true;
            }
            for (auto& m : per_level) fill(m, arg, given, flag_given);
        }
        for (size_t i = 0; i < levels_.size(); ++i) {
            for (const auto& arg : levels_[i].cmd->args) {
                if (arg.global) continue;
                auto it = levels_[i].values.find(arg.id);
                fill(per_level[i], arg, it == levels_[i].values.end() ? nullptr : &it->second,
                     levels_[i].flags.contains(arg.id));
            }
        }
        // Runs from the deepest level up because each entry must already hold its own subcommand
        // when it is moved: with three levels, 2 goes into 1, then 1 into 0.
        for (size_t i = levels_.size() - 1; i > 0; --i)
            per_level[i - 1].set_subcommand(std::string(levels_[i].cmd->name), std::move(per_level[i]));
        return std::move(per_level.front());
    }

    const Command& root_;
    const std::vector<std::string>& argv_;
    std::vector<Level> levels_;
    const Arg* pending_ = nullptr;  // an option still waiting for its value
    bool only_positionals_ = false;
    bool help_words_done_ = false;
    // Meaningful only once help_words_done_ is true.
    ParseExit help_exit_;
};

}  // namespace

// argv[0] is taken as the program name and not parsed; an empty list counts as a call without
// arguments.
std::variant<ArgMatches, ParseExit> parse(const Command& root, const std::vector<std::string>& argv) {
    return Parser(root, argv).run();
}

}  // namespace ostrel::cli
