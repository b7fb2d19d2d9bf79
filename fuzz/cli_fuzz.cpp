// Parses command lines made of words the tree knows (names, aliases, option
// forms, "-", "--", values) and of any text, in random order, so that no
// command line can crash the parser, and checks what every outcome must hold:
// help and version on standard output with status 0, everything else on
// standard error with status 2, and global options with a value at every
// level of a good parse.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "ostrel/cli.h"
#include "ostrel/cli_parser.h"

namespace {

using ostrel::cli::Command;

void collect_words(const Command& cmd, std::vector<std::string>& out) {
    out.emplace_back(cmd.name);
    for (const auto& a : cmd.aliases) out.emplace_back(a.name);
    for (const auto& arg : cmd.args) {
        if (arg.short_name) {
            out.push_back(std::string("-") + arg.short_name);
            out.push_back(std::string("-") + arg.short_name + "5");
        }
        if (!arg.long_name.empty()) {
            out.push_back("--" + std::string(arg.long_name));
            out.push_back("--" + std::string(arg.long_name) + "=x");
        }
        for (const auto& h : arg.hidden_longs) out.push_back("--" + std::string(h));
        if (!arg.allowed.empty()) out.emplace_back(arg.allowed.front());
    }
    for (const auto& sub : cmd.subcommands) collect_words(sub, out);
}

const Command& tree() {
    static const Command root = [] {
        Command r = ostrel::cli::build_cli();
        r.version = "0.0.0";
        return r;
    }();
    return root;
}

const std::vector<std::string>& vocabulary() {
    static const std::vector<std::string> words = [] {
        std::vector<std::string> w{"-", "--",  "help", "-h",  "--help", "-V",
                                   "",  "a,b", "-5",   "-EC", "bridge", "x=y"};
        collect_words(tree(), w);
        return w;
    }();
    return words;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto& vocab = vocabulary();
    std::vector<std::string> argv{"ostrel"};
    // A byte picks a known word; 0xFF starts a word of its own, the bytes up
    // to the next 0x00, so that values and unknown words are any text.
    for (size_t i = 0; i < size && argv.size() < 24; ++i) {
        if (data[i] != 0xFF) {
            argv.push_back(vocab[data[i] % vocab.size()]);
            continue;
        }
        const size_t start = ++i;
        while (i < size && data[i] != 0x00) ++i;
        argv.emplace_back(reinterpret_cast<const char*>(data + start), i - start);
    }

    auto result = ostrel::cli::parse(tree(), argv);
    if (const auto* exit = std::get_if<ostrel::cli::ParseExit>(&result)) {
        if (exit->to_stdout != (exit->status == 0) || (exit->status != 0 && exit->status != 2)) std::abort();
        if (exit->text.empty()) std::abort();
        return 0;
    }
    const auto* level = &std::get<ostrel::cli::ArgMatches>(result);
    const Command* cmd = &tree();
    while (true) {
        for (const char* id : {"profile", "network", "output-format", "log-level"})
            if (!level->get_one(id)) std::abort();
        auto sub = level->subcommand();
        if (!sub) break;
        cmd = cmd->find_subcommand(sub->first);
        if (!cmd || cmd->name != sub->first) std::abort();
        level = &sub->second;
    }
    if (cmd->requires_subcommand) std::abort();
    return 0;
}
