/*
 * Turns a command tree into the text of a completion script for one of five shells.
 * `generate_completion` flattens the tree into a `Model`, whose nodes the chosen generator walks
 * to build the script. The bash, fish, elvish and PowerShell scripts are small state machines:
 * they start at the root key, read the words before the cursor, follow subcommand names to a new
 * key, step over option values and stop interpreting after `--`, then offer what belongs to the
 * key reached. The zsh script has one function per command instead, which leaves the word parsing
 * to `_arguments` and calls the subcommand's function.
 */
#include "ostrel/completion.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <utility>
#include <vector>

namespace ostrel::cli {

namespace {

// Read in both directions, by `shell_name` and `shell_from_name`, so the printed and the accepted
// name of a shell stay the same. A further shell needs a row here, a larger array size and a case
// in `generate_completion`.
constexpr std::array<std::pair<Shell, std::string_view>, 5> SHELL_NAMES{{
    {Shell::Bash, "bash"},
    {Shell::Elvish, "elvish"},
    {Shell::Fish, "fish"},
    {Shell::PowerShell, "powershell"},
    {Shell::Zsh, "zsh"},
}};

// Used by `offered_words` and by the zsh command listing, so the `help` entry reads the same
// wherever a shell shows descriptions.
constexpr std::string_view HELP_COMMAND_ABOUT = "Print this message or the help of the given subcommand(s)";

// One command of the tree as the scripts see it: a key naming its path
// ("ostrel__config__list") and the command itself. Hidden commands are
// included so that a typed hidden name still leads somewhere.
struct Node {
    // Doubles as the state name inside the scripts. Only the program part is reduced to letters,
    // digits and underscores; subcommand names are appended unchanged, so `dry-run` gives
    // `ostrel__dry-run`.
    std::string key;
    const Command* cmd;
};

// Borrows the tree: `root` and the `cmd` pointers refer to the caller's commands, which must stay
// alive and in place while the model is used. After `make_model` the front node is the root, and
// the generators take its key as the starting state.
struct Model {
    const Command& root;
    std::string bin;
    std::vector<Node> nodes;  // depth first, parents before children
};

// The generators build child keys again with the same `key + "__" + name` when they write
// transitions. A different separator here must be changed there too, or a transition would lead to
// a key that has no offers.
void collect(const Command& cmd, const std::string& key, std::vector<Node>& out) {
    out.push_back({key, &cmd});
    for (const auto& sub : cmd.subcommands) collect(sub, key + "__" + std::string(sub.name), out);
}

// A shell-safe identifier made from the command name.
std::string function_name(std::string_view bin) {
    // The leading underscore keeps the identifier valid when the name starts with a digit.
    // `my-tool` becomes `_my_tool`. The cast matters because `isalnum` is undefined for negative
    // `char` values.
    std::string out = "_";
    for (char c : bin) out += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return out;
}

Model make_model(const Command& root, std::string_view bin) {
    // `bin` keeps the spelling the user types, because the shells register the completion under
    // it; only the keys use the cleaned form.
    Model m{root, std::string(bin), {}};
    // `substr(1)` drops the underscore that `function_name` puts in front, so `my-tool` gets the
    // root key `my_tool`.
    collect(root, function_name(bin).substr(1), m.nodes);
    return m;
}

// Every word that selects `sub`: its name and all its aliases.
std::vector<std::string> selecting_words(const Command& sub) {
    // Meant for transitions, where whatever the user may have typed has to be followed. The offers
    // use `sub.name` alone, so aliases work without being suggested.
    std::vector<std::string> words{std::string(sub.name)};
    for (const auto& a : sub.aliases) words.emplace_back(a.name);
    return words;
}

// The pointers lead into `cmd.subcommands`. Hidden commands are dropped here only, at the point of
// offering; the loops that write transitions go over `cmd.subcommands` directly and keep them.
std::vector<const Command*> offered_subcommands(const Command& cmd) {
    std::vector<const Command*> out;
    for (const auto& sub : cmd.subcommands)
        if (!sub.hidden) out.push_back(&sub);
    return out;
}

// Short name first, then the long one; a name that is not set adds nothing. An option with `o` and
// `output` gives `-o` and `--output`.
std::vector<std::string> visible_option_words(const Arg& arg) {
    std::vector<std::string> words;
    if (arg.short_name) words.push_back(std::string("-") + arg.short_name);
    if (!arg.long_name.empty()) words.push_back("--" + std::string(arg.long_name));
    return words;
}

// Meant for recognising words, not for offering them. A hidden name that takes a value must still
// make the scripts step over the next word, or that value could be taken for a subcommand.
std::vector<std::string> all_option_words(const Arg& arg) {
    std::vector<std::string> words = visible_option_words(arg);
    for (const auto& h : arg.hidden_longs) words.push_back("--" + std::string(h));
    return words;
}

// Flags are left out because the word after a flag stands on its own and has to be interpreted
// normally.
std::vector<const Arg*> value_options(const Model& m, const Command& cmd) {
    std::vector<const Arg*> out;
    for (const Arg* a : options_in_force(m.root, cmd))
        if (a->arity != Arity::Flag) out.push_back(a);
    return out;
}

// Allowed values of the command's positionals, in order, without repeats.
std::vector<std::string> positional_choices(const Command& cmd) {
    // First-seen order is kept: positionals allowing `json text` and `text yaml` give `json`,
    // `text`, `yaml`. The values are pooled because the scripts using this list do not track which
    // positional the cursor is on.
    std::vector<std::string> out;
    for (const auto& a : cmd.args)
        if (a.positional)
            for (const auto& v : a.allowed)
                if (std::ranges::find(out, v) == out.end()) out.emplace_back(v);
    return out;
}

// An option or subcommand offered at a command, with its description.
struct Offer {
    std::string word;
    std::string description;
};

// One offer per visible spelling, so an option with a short and a long name appears twice with the
// same description. The help entries are added by hand at every command.
std::vector<Offer> offered_options(const Model& m, const Command& cmd) {
    std::vector<Offer> out;
    for (const Arg* a : options_in_force(m.root, cmd))
        for (const auto& w : visible_option_words(*a)) out.push_back({w, std::string(a->help)});
    out.push_back({"-h", "Print help"});
    out.push_back({"--help", "Print help"});
    // Comparing addresses works because `collect` stores the address of the root itself, not of a
    // copy. The version options are therefore offered at the top level only, and only when there
    // is a version to print.
    if (&cmd == &m.root && !m.root.version.empty()) {
        out.push_back({"-V", "Print version"});
        out.push_back({"--version", "Print version"});
    }
    return out;
}

// What can stand at the cursor when no option is being typed. Positional values carry an empty
// description, which the fish, elvish and PowerShell writers check for.
std::vector<Offer> offered_words(const Command& cmd) {
    std::vector<Offer> out;
    for (const Command* sub : offered_subcommands(cmd))
        out.push_back({std::string(sub->name), std::string(sub->about)});
    if (!cmd.subcommands.empty()) out.push_back({"help", std::string(HELP_COMMAND_ABOUT)});
    for (const auto& v : positional_choices(cmd)) out.push_back({v, ""});
    return out;
}

template <class Words>
std::string join(const Words& items, std::string_view sep) {
    return fmt::format("{}", fmt::join(items, sep));
}

// Items are turned into `std::string` before `f` sees them, so one quoting function serves lists
// of different string types. Order and length are kept.
template <class Words, class F>
std::vector<std::string> map_words(const Words& words, F f) {
    std::vector<std::string> out;
    for (const auto& w : words) out.push_back(f(std::string(w)));
    return out;
}

std::string replace_all(std::string s, std::string_view from, std::string_view to) {
    // The search resumes behind the inserted text. Doubling a quote would otherwise find its own
    // output again and never end: `it's` matches at 2, becomes `it''s`, and the search goes on at
    // 4. `from` must not be empty.
    for (size_t at = 0; (at = s.find(from, at)) != std::string::npos; at += to.size())
        s.replace(at, from.size(), to);
    return s;
}

// POSIX shells: a single-quoted word.
std::string sh_quote(std::string_view s) { return "'" + replace_all(std::string(s), "'", "'\\''") + "'"; }
// fish: single quotes, with backslash and quote escaped.
std::string fish_quote(std::string_view s) {
    // Backslashes have to be escaped first, by the inner call. In the other order the backslash
    // added before a quote would itself be doubled, and the quote would end the string.
    return "'" + replace_all(replace_all(std::string(s), "\\", "\\\\"), "'", "\\'") + "'";
}
// elvish and PowerShell: single quotes, a quote doubled.
std::string doubled_quote(std::string_view s) { return "'" + replace_all(std::string(s), "'", "''") + "'"; }

// ---- bash -------------------------------------------------------------------

std::string bash_case_words(const std::string& key, const std::vector<std::string>& words) {
    // Builds the alternatives of one `case` arm: key `ostrel` with `config` and `cfg` gives
    // `'ostrel,config'|'ostrel,cfg'`. The quotes make the shell match the words literally, and the
    // comma must agree with `"$cmd,$word"` in the template.
    return join(map_words(words, [&](const std::string& w) { return sh_quote(key + "," + w); }), "|");
}

// Fills three sets of `case` arms: `nav` moves `cmd` or marks an option as waiting for its value,
// `values` completes such a value, and `offers` sets the word lists for the command reached.
std::string generate_bash(const Model& m) {
    const std::string fn = function_name(m.bin);
    std::string nav, values, offers;
    for (const Node& n : m.nodes) {
        for (const auto& sub : n.cmd->subcommands)
            nav += fmt::format("            {}) cmd={} ;;\n", bash_case_words(n.key, selecting_words(sub)),
                               sh_quote(n.key + "__" + std::string(sub.name)));
        // Gathered over the command's value options, since they share one arm: whichever was
        // typed, `opt` remembers the word itself and `values` is looked up by it.
        std::vector<std::string> value_words;
        for (const Arg* a : value_options(m, *n.cmd)) {
            auto words = all_option_words(*a);
            value_words.insert(value_words.end(), words.begin(), words.end());
            if (!a->allowed.empty())
                values += fmt::format("            {}) COMPREPLY=($(compgen -W {} -- \"$cur\")) ;;\n",
                                      bash_case_words(n.key, words), sh_quote(join(a->allowed, " ")));
        }
        // Without value options the arm would have no pattern, which is a syntax error in bash, so
        // it is left out.
        if (!value_words.empty())
            nav += fmt::format("            {}) opt=\"$word\" ;;\n", bash_case_words(n.key, value_words));
        std::vector<std::string> opts, words;
        for (const auto& o : offered_options(m, *n.cmd)) opts.push_back(o.word);
        for (const auto& w : offered_words(*n.cmd)) words.push_back(w.word);
        offers += fmt::format("        {}) opts={}; words={} ;;\n", sh_quote(n.key),
                              sh_quote(join(opts, " ")), sh_quote(join(words, " ")));
    }
    // Doubled braces come out as single ones. For `--format = js` the loop sets `opt` at the first
    // word, keeps it across `=`, and `js` is completed from `values`. An option without an arm
    // there leaves `COMPREPLY` empty, and `-o bashdefault -o default` then falls back to the
    // shell's own completion, such as file names.
    return fmt::format(R"(# bash completion for {bin}
{fn}() {{
    local cur="${{COMP_WORDS[COMP_CWORD]}}"
    local cmd={key} opt="" ended="" word i opts="" words=""
    COMPREPLY=()
    for ((i = 1; i < COMP_CWORD; i++)); do
        word="${{COMP_WORDS[i]}}"
        if [[ -n "$opt" ]]; then
            # with "=" among COMP_WORDBREAKS, "--opt=value" arrives as three words
            [[ "$word" == "=" ]] || opt=""
            continue
        fi
        [[ -n "$ended" ]] && continue
        [[ "$word" == "--" ]] && {{ ended=1; continue; }}
        case "$cmd,$word" in
{nav}        esac
    done

    if [[ -n "$opt" ]]; then
        [[ "$cur" == "=" ]] && cur=""
        case "$cmd,$opt" in
{values}        esac
        return 0
    fi

    case "$cmd" in
{offers}    esac
    if [[ "$cur" == -* && -z "$ended" ]]; then
        COMPREPLY=($(compgen -W "$opts" -- "$cur"))
    else
        COMPREPLY=($(compgen -W "$words" -- "$cur"))
    fi
    return 0
}}

complete -F {fn} -o bashdefault -o default {bin}
)",
                       fmt::arg("bin", sh_quote(m.bin)), fmt::arg("fn", fn),
                       fmt::arg("key", sh_quote(m.nodes.front().key)), fmt::arg("nav", nav),
                       fmt::arg("values", values), fmt::arg("offers", offers));
}

// ---- fish -------------------------------------------------------------------

std::string generate_fish(const Model& m) {
    // Both helper functions carry the program's name, since fish functions are global and scripts
    // for other programs may be loaded beside this one.
    const std::string at = "__fish_" + function_name(m.bin).substr(1) + "_at";
    const std::string where = "__fish_" + function_name(m.bin).substr(1) + "_command";
    std::string nav, lines;
    for (const Node& n : m.nodes) {
        // fish separates the patterns of a `case` with blanks, so the quoted `key,word` pairs are
        // joined by a space.
        auto pattern = [&](const std::vector<std::string>& words) {
            return join(map_words(words, [&](const std::string& w) { return fish_quote(n.key + "," + w); }),
                        " ");
        };
        for (const auto& sub : n.cmd->subcommands)
            nav +=
                fmt::format("            case {}\n                set cmd {}\n",
                            pattern(selecting_words(sub)), fish_quote(n.key + "__" + std::string(sub.name)));
        std::vector<std::string> value_words;
        for (const Arg* a : value_options(m, *n.cmd)) {
            auto words = all_option_words(*a);
            value_words.insert(value_words.end(), words.begin(), words.end());
        }
        // A flag is enough here, unlike bash's `opt`: the values themselves are completed by fish
        // from the `complete` lines below. `--opt=value` arrives as one word, matches no arm and
        // so leaves `pending` at 0.
        if (!value_words.empty())
            nav += fmt::format("            case {}\n                set pending 1\n", pattern(value_words));

        // Ties a `complete` line to one command: fish runs the condition, which walks the typed
        // words and compares the key reached with `n.key`.
        const std::string cond = fmt::format("-n {}", fish_quote(at + " " + n.key));
        for (const Arg* a : options_in_force(m.root, *n.cmd)) {
            std::string line = fmt::format("complete -c {} {}", fish_quote(m.bin), cond);
            if (a->short_name) line += fmt::format(" -s {}", fish_quote(std::string(1, a->short_name)));
            if (!a->long_name.empty()) line += fmt::format(" -l {}", fish_quote(a->long_name));
            if (!a->help.empty()) line += fmt::format(" -d {}", fish_quote(a->help));
            // `-r` demands a value and leaves file names available; `-x` demands one and turns
            // file names off, so that only the allowed values are offered.
            if (a->arity != Arity::Flag)
                line +=
                    a->allowed.empty() ? " -r" : fmt::format(" -x -a {}", fish_quote(join(a->allowed, " ")));
            lines += line + "\n";
        }
        lines += fmt::format("complete -c {} {} -s h -l help -d 'Print help'\n", fish_quote(m.bin), cond);
        if (n.cmd == &m.root && !m.root.version.empty())
            lines += fmt::format("complete -c {} {} -s V -l version -d 'Print version'\n", fish_quote(m.bin),
                                 cond);
        // `-f` keeps file names out of the way where the command has words of its own to offer.
        for (const auto& w : offered_words(*n.cmd)) {
            lines += fmt::format("complete -c {} {} -f -a {}", fish_quote(m.bin), cond, fish_quote(w.word));
            lines += w.description.empty() ? "\n" : fmt::format(" -d {}\n", fish_quote(w.description));
        }
    }
    return fmt::format(R"(# fish completion for {bin}

# The command that the words typed so far lead to, by the key of its path.
function {where}
    set -l cmd {key}
    set -l pending 0
    set -l ended 0
    for word in (commandline -opc)[2..-1]
        if test $pending = 1
            set pending 0
            continue
        end
        if test $ended = 1
            continue
        end
        if test "$word" = "--"
            set ended 1
            continue
        end
        switch "$cmd,$word"
{nav}        end
    end
    echo $cmd
end

function {at}
    test ({where}) = $argv[1]
end

{lines})",
                       fmt::arg("bin", m.bin), fmt::arg("where", where), fmt::arg("at", at),
                       fmt::arg("key", fish_quote(m.nodes.front().key)), fmt::arg("nav", nav),
                       fmt::arg("lines", lines));
}

// ---- elvish -----------------------------------------------------------------

std::string generate_elvish(const Model& m) {
    // The first three become map entries looked up by `key,word`; `offers` maps a key to a block
    // of code.
    std::string nav, value_opts, choices, offers;
    for (const Node& n : m.nodes) {
        for (const auto& sub : n.cmd->subcommands)
            for (const auto& w : selecting_words(sub))
                nav += fmt::format("        &{}={}\n", doubled_quote(n.key + "," + w),
                                   doubled_quote(n.key + "__" + std::string(sub.name)));
        for (const Arg* a : value_options(m, *n.cmd))
            for (const auto& w : all_option_words(*a)) {
                // The map serves as a set: the script only asks whether the key exists, and
                // `$true` is a filler.
                value_opts += fmt::format("        &{}=$true\n", doubled_quote(n.key + "," + w));
                // An option without allowed values gets no entry, and the missing key sends the
                // script to `edit:complete-filename`.
                if (!a->allowed.empty())
                    choices += fmt::format("        &{}=[{}]\n", doubled_quote(n.key + "," + w),
                                           join(map_words(a->allowed, doubled_quote), " "));
            }
        // `$dash` is worked out after the walk, and is false once `--` has been seen, so a later
        // word starting with `-` gets the words and not the options.
        std::string body = "            if $dash {\n";
        for (const auto& o : offered_options(m, *n.cmd))
            body += fmt::format("                cand {} {}\n", doubled_quote(o.word),
                                doubled_quote(o.description));
        body += "            } else {\n";
        for (const auto& w : offered_words(*n.cmd))
            body += fmt::format("                cand {} {}\n", doubled_quote(w.word),
                                doubled_quote(w.description));
        body += "            }\n";
        // The candidates are wrapped in a lambda, so building the map runs none of them; only the
        // one for the command reached is called. They are put out without a prefix test, as elvish
        // filters them against the typed text itself.
        offers += fmt::format("        &{}={{\n{}        }}\n", doubled_quote(n.key), body);
    }
    return fmt::format(R"(# elvish completion for {bin}
use builtin
use str

set edit:completion:arg-completer[{bin_q}] = {{|@words|
    fn cand {{|text desc|
        if (eq $desc '') {{
            edit:complex-candidate $text
        }} else {{
            edit:complex-candidate $text &display=$text'  '$desc
        }}
    }}
    var subcommands = [
{nav}    ]
    var value-options = [
{value_opts}    ]
    var choices = [
{choices}    ]
    var command = {key}
    var pending = ''
    var ended = $false
    for word $words[1..-1] {{
        if (not-eq $pending '') {{
            set pending = ''
        }} elif $ended {{
        }} elif (eq $word '--') {{
            set ended = $true
        }} elif (has-key $subcommands $command','$word) {{
            set command = $subcommands[$command','$word]
        }} elif (has-key $value-options $command','$word) {{
            set pending = $word
        }}
    }}
    if (not-eq $pending '') {{
        if (has-key $choices $command','$pending) {{
            for c $choices[$command','$pending] {{ put $c }}
        }} else {{
            edit:complete-filename $words[-1]
        }}
        return
    }}
    var dash = (and (not $ended) (str:has-prefix $words[-1] '-'))
    var completions = [
{offers}    ]
    $completions[$command]
}}
)",
                       fmt::arg("bin", m.bin), fmt::arg("bin_q", doubled_quote(m.bin)),
                       fmt::arg("key", doubled_quote(m.nodes.front().key)), fmt::arg("nav", nav),
                       fmt::arg("value_opts", value_opts), fmt::arg("choices", choices),
                       fmt::arg("offers", offers));
}

// ---- PowerShell ---------------------------------------------------------------

std::string ps_result(const std::string& text, const std::string& kind, const std::string& tooltip) {
    // A completion result's tooltip may not be empty.
    return fmt::format("[CompletionResult]::new({}, {}, [CompletionResultType]::{}, {})", doubled_quote(text),
                       doubled_quote(text), kind, doubled_quote(tooltip.empty() ? text : tooltip));
}

// Pairs are joined with `;` here, which must agree with `"$command;$word"` in the template. Words
// and options go out together, and the closing `StartsWith` filter narrows them to the typed
// prefix.
std::string generate_powershell(const Model& m) {
    std::string nav, values, offers;
    for (const Node& n : m.nodes) {
        for (const auto& sub : n.cmd->subcommands)
            for (const auto& w : selecting_words(sub))
                nav +=
                    fmt::format("            {} {{ $command = {}; break }}\n", doubled_quote(n.key + ";" + w),
                                doubled_quote(n.key + "__" + std::string(sub.name)));
        for (const Arg* a : value_options(m, *n.cmd))
            for (const auto& w : all_option_words(*a)) {
                // `$pending` holds the option word, not just a mark, because the value `switch`
                // looks it up. The `break` is needed since a PowerShell `switch` otherwise goes on
                // testing the remaining arms.
                nav += fmt::format("            {} {{ $pending = $word; break }}\n",
                                   doubled_quote(n.key + ";" + w));
                if (!a->allowed.empty())
                    values += fmt::format("            {} {{ {} }}\n", doubled_quote(n.key + ";" + w),
                                          join(map_words(a->allowed,
                                                         [](const std::string& v) {
                                                             // A value has no description of its own, so its text
                                                             // also serves as the tooltip.
                                                             return ps_result(v, "ParameterValue", v);
                                                         }),
                                               "; "));
            }
        std::string body;
        for (const auto& w : offered_words(*n.cmd))
            body += "                " + ps_result(w.word, "ParameterValue", w.description) + "\n";
        for (const auto& o : offered_options(m, *n.cmd))
            body += "                " + ps_result(o.word, "ParameterName", o.description) + "\n";
        offers += fmt::format("            {} {{\n{}                break\n            }}\n",
                              doubled_quote(n.key), body);
    }
    return fmt::format(R"(# PowerShell completion for {bin}
using namespace System.Management.Automation
using namespace System.Management.Automation.Language

Register-ArgumentCompleter -Native -CommandName {bin_q} -ScriptBlock {{
    param($wordToComplete, $commandAst, $cursorPosition)

    $command = {key}
    $pending = $null
    $ended = $false
    foreach ($element in ($commandAst.CommandElements | Select-Object -Skip 1)) {{
        if ($element.Extent.EndOffset -ge $cursorPosition) {{ break }}
        $word = $element.Extent.Text
        if ($pending) {{ $pending = $null; continue }}
        if ($ended) {{ continue }}
        if ($word -ceq '--') {{ $ended = $true; continue }}
        switch -CaseSensitive -Exact ("$command;$word") {{
{nav}        }}
    }}

    $completions = @(if ($pending) {{
        switch -CaseSensitive -Exact ("$command;$pending") {{
{values}        }}
    }} else {{
        switch -CaseSensitive -Exact ($command) {{
{offers}        }}
    }})
    $completions | Where-Object {{ $_.CompletionText.StartsWith($wordToComplete, [StringComparison]::Ordinal) }}
}}
)",
                       fmt::arg("bin", m.bin), fmt::arg("bin_q", doubled_quote(m.bin)),
                       fmt::arg("key", doubled_quote(m.nodes.front().key)), fmt::arg("nav", nav),
                       fmt::arg("values", values), fmt::arg("offers", offers));
}

// ---- zsh --------------------------------------------------------------------

// Text inside an _arguments description or message.
std::string zsh_escape(std::string_view s) {
    std::string out;
    for (char c : s) {
        // Brackets enclose the description and colons separate the fields of a spec, so bare ones
        // would end a field early. `[default: 3]` becomes `\[default\: 3\]`.
        if (c == '[' || c == ']' || c == ':' || c == '\\' || c == '$' || c == '`') out += '\\';
        out += c;
    }
    return out;
}

// The third field of a spec: a fixed list such as `(json text)`, or `_default` for ordinary
// completion.
std::string zsh_action(const Arg& arg) {
    if (!arg.allowed.empty()) return "(" + join(arg.allowed, " ") + ")";
    return "_default";
}

std::vector<std::string> zsh_option_specs(const Model& m, const Command& cmd) {
    std::vector<std::string> specs;
    for (const Arg* a : options_in_force(m.root, cmd)) {
        const auto words = visible_option_words(*a);
        // Listing both spellings in front of each makes zsh stop offering either once one is used,
        // in line with the parser refusing an option given twice.
        const std::string exclusive = "(" + join(words, " ") + ")";
        for (const auto& w : words) {
            std::string spec = exclusive + w;
            // `=` lets a long option take its value after an equals sign or as the next word; `+`
            // lets a short one take it attached or as the next word. For example: `(-o
            // --output)--output=[Target]:file:_default`.
            if (a->arity != Arity::Flag) spec += w.starts_with("--") ? "=" : "+";
            spec += "[" + zsh_escape(a->help) + "]";
            if (a->arity != Arity::Flag) spec += ":" + zsh_escape(a->id) + ":" + zsh_action(*a);
            specs.push_back(spec);
        }
    }
    // `(- *)` excludes all other options and arguments, since nothing useful can follow a request
    // for help.
    specs.push_back("(- *)-h[Print help]");
    specs.push_back("(- *)--help[Print help]");
    if (&cmd == &m.root && !m.root.version.empty()) {
        specs.push_back("(- *)-V[Print version]");
        specs.push_back("(- *)--version[Print version]");
    }
    return specs;
}

// Numbered, so that an optional positional does not also offer the next one.
std::string zsh_positional_spec(const Arg& a, size_t position) {
    // One colon marks a required argument and two an optional one: `1:file:_default` against
    // `1::file:_default`. A repeating argument takes `*` in place of a number, whatever `required`
    // says.
    const std::string lead = a.arity == Arity::ZeroOrMore ? "*::"
                             : a.required                 ? std::to_string(position) + ":"
                                                          : std::to_string(position) + "::";
    std::string message(a.id);
    if (!a.help.empty()) (message += " -- ") += a.help;
    return lead + zsh_escape(message) + ":" + zsh_action(a);
}

// Writes the function for one command and, if it has subcommands, a second one listing them. A
// rewrite covers both spellings of a hidden name: with `colour` hidden for `color`, `--colour` and
// `--colour=red` become `--color` and `--color=red`.
std::string zsh_function(const Model& m, const Node& n) {
    const Command& cmd = *n.cmd;
    std::vector<std::string> specs = zsh_option_specs(m, cmd);
    size_t positionals = 0;
    for (const auto& a : cmd.args)
        if (a.positional) {
            // Counted from 1, as zsh numbers arguments; the final count also gives the place of
            // the subcommand word below.
            specs.push_back(zsh_positional_spec(a, ++positionals));
        }
    const std::string fn = "_" + n.key;
    std::string out = fmt::format("{}() {{\n", fn);
    // _arguments cannot hold an option that is never offered, so hidden long
    // names are rewritten to the listed ones before it reads the words.
    for (const Arg* a : options_in_force(m.root, cmd))
        for (const auto& h : a->hidden_longs)
            out += fmt::format(
                "    words=(\"${{(@)words:/--{0}/--{1}}}\")\n    words=(\"${{(@)words/#--{0}=/--{1}=}}\")\n",
                h, a->long_name);
    // A command without subcommands is finished by `_arguments` alone, so no state handling is
    // written.
    if (cmd.subcommands.empty()) {
        out += "    _arguments -s -S \\\n";
        for (const auto& s : specs) out += "        " + sh_quote(s) + " \\\n";
        out += "        && return 0\n    return 1\n}\n";
        return out;
    }
    // The subcommand word follows the command's own positionals: with one positional it is
    // argument 2.
    specs.push_back(std::to_string(positionals + 1) + ": :" + fn + "_commands");
    // Hands everything after the subcommand word back to this function through `$state`, with
    // `words` and `CURRENT` cut down to that remainder.
    specs.push_back("*::: :->subcommand");
    // `_arguments` assigns `state` and `line`, and `-C` lets it change `curcontext`; as locals
    // they do not leak into the caller.
    out += "    local curcontext=\"$curcontext\" state line\n";
    out += "    _arguments -s -S -C \\\n";
    for (const auto& s : specs) out += "        " + sh_quote(s) + " \\\n";
    out += "        && return 0\n";
    out += "    [[ $state == subcommand ]] || return 1\n";
    const std::string word = fmt::format("$line[{}]", positionals + 1);
    // The child's `_arguments` expects a command name in front, so the subcommand word is put
    // back. For `ostrel config li` the remainder is `(li)` with `CURRENT` 1, which becomes
    // `(config li)` with 2.
    out += fmt::format("    words=({} \"${{words[@]}}\")\n    (( CURRENT += 1 ))\n", word);
    out += fmt::format("    curcontext=\"${{curcontext%:*:*}}:{}-command-{}:\"\n", n.key, word);
    out += fmt::format("    case {} in\n", word);
    // Hidden subcommands and aliases are included, and lead to the function named after the real
    // name. That name has to match the child's `"_" + n.key`.
    for (const auto& sub : cmd.subcommands)
        out += fmt::format("        ({}) _{}__{} ;;\n", join(map_words(selecting_words(sub), sh_quote), "|"),
                           n.key, sub.name);
    // After `help` the same command list is offered again.
    out += fmt::format("        (help) {}_commands ;;\n", fn);
    out += "    esac\n}\n\n";

    out += fmt::format("{}_commands() {{\n    local commands; commands=(\n", fn);
    // `_describe` splits an entry at its first unescaped colon, so colons in the name are escaped
    // while those in the description can stay.
    for (const Command* sub : offered_subcommands(cmd))
        out += "        " +
               sh_quote(replace_all(std::string(sub->name), ":", "\\:") + ":" + std::string(sub->about)) +
               "\n";
    out += "        " + sh_quote(fmt::format("help:{}", HELP_COMMAND_ABOUT)) + "\n";
    // The group title is the key with its separators turned to spaces: `ostrel__config` gives
    // `ostrel config commands`.
    out += fmt::format("    )\n    _describe -t commands {} commands \"$@\"\n}}\n",
                       sh_quote(replace_all(n.key, "__", " ") + " commands"));
    return out;
}

// The closing block serves two ways of loading. Autoloaded from `fpath`, the file runs as the body
// of the root function, so it calls the function just defined; sourced, it registers that function
// with `compdef`. It must come last, after the definitions.
std::string generate_zsh(const Model& m) {
    std::string out = fmt::format("#compdef {}\n\n", m.bin);
    for (const Node& n : m.nodes) out += zsh_function(m, n) + "\n";
    out += fmt::format(
        "if [[ \"${{funcstack[1]}}\" == \"_{0}\" ]]; then\n    _{0} \"$@\"\nelse\n    compdef _{0} {1}\nfi\n",
        m.nodes.front().key, sh_quote(m.bin));
    return out;
}

}  // namespace

// A value missing from the table gives an empty view. The views returned point at string literals
// and stay valid.
std::string_view shell_name(Shell shell) {
    for (const auto& [s, name] : SHELL_NAMES)
        if (s == shell) return name;
    return "";
}

// The match is exact, so `Bash` gives no result while `bash` does.
std::optional<Shell> shell_from_name(std::string_view name) {
    for (const auto& [s, n] : SHELL_NAMES)
        if (n == name) return s;
    return std::nullopt;
}

// The model lives only for this call and the result is a string of its own, so the tree is not
// needed afterwards. `bin_name` is both the name registered with the shell and the source of the
// root key.
std::string generate_completion(const Command& root, Shell shell, std::string_view bin_name) {
    const Model m = make_model(root, bin_name);
    switch (shell) {
        case Shell::Bash:
            return generate_bash(m);
        case Shell::Elvish:
            return generate_elvish(m);
        case Shell::Fish:
            return generate_fish(m);
        case Shell::PowerShell:
            return generate_powershell(m);
        case Shell::Zsh:
            return generate_zsh(m);
    }
    // Reached only if `shell` holds none of the values handled above; the result is then an empty
    // script.
    return {};
}

}  // namespace ostrel::cli
