// Loads each generated completion script into its real shell and asks it to
// complete command lines; PowerShell, not installed here, is held to a golden
// file.
#include "ostrel/completion.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using ostrel::cli::Shell;
using Words = std::vector<std::string>;

// A file that cannot be opened reads as an empty string, which the zsh test needs: a case with no
// hits leaves no file behind.
std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void write_file(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// Drops empty lines and cuts the others at their first tab, where fish puts the description, so
// that just the candidate remains.
Words lines_of(const std::string& text) {
    Words out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) out.push_back(line.substr(0, line.find('\t')));
    return out;
}

// Output blocks separated by "@@END" lines.
std::vector<Words> blocks_of(const std::string& text) {
    // One block is open from the start and each marker opens the next, so a case without
    // candidates still yields an empty block and the later answers keep their index.
    std::vector<Words> out(1);
    for (auto& line : lines_of(text)) {
        if (line == "@@END") out.emplace_back();
        else out.back().push_back(line);
    }
    // Removes the block opened by the last marker: two markers make three blocks, of which two are
    // answers. Text without a marker gives none.
    out.pop_back();
    return out;
}

// A quote inside the text closes the string, adds an escaped quote and opens it again: it's
// becomes 'it'\''s'.
std::string sh_quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

class TempDir {
public:
    TempDir() {
        // mkdtemp overwrites the six X characters in place, so it needs a writable string.
        std::string tmpl = (fs::temp_directory_path() / "ostrel-completion-XXXXXX").string();
        path_ = mkdtemp(tmpl.data());
    }
    ~TempDir() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Runs a command with the environment confined to `home`; returns stdout.
std::string run_captured(const Words& argv, const fs::path& home) {
    int out[2];
    if (pipe(out) != 0) return {};
    pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        close(out[0]);
        close(out[1]);
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", home.c_str(), 1);
        setenv("XDG_DATA_HOME", home.c_str(), 1);
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        // Reached only if exec failed; _exit leaves without running the exit handlers and stream
        // flushes that the child inherited from the test process.
        _exit(127);
    }
    // The parent's copy of the write end has to go, or read would never report the end of the
    // output.
    close(out[1]);
    std::string text;
    char buf[4096];
    // Reading to the end comes before waitpid, because a child that fills the pipe blocks until
    // someone empties it.
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
    close(out[0]);
    int status = 0;
    // The status is ignored: a shell that could not start gives empty text, and check then fails
    // on the number of answers.
    waitpid(pid, &status, 0);
    return text;
}

// Runs an interactive shell on a pseudo-terminal: waits for its first output
// (the prompt), types `input`, and drains the terminal until the shell exits.
// Results are read from files that the typed commands write, not from the
// terminal.
bool run_in_terminal(const Words& argv, const std::string& input, const fs::path& home) {
    int master = -1, slave = -1;
    winsize size{50, 200, 0, 0};
    if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) return false;
    pid_t pid = fork();
    if (pid == 0) {
        // A new session has no controlling terminal, which TIOCSCTTY needs before it can make the
        // slave side one.
        setsid();
        ioctl(slave, TIOCSCTTY, 0);
        dup2(slave, 0);
        dup2(slave, 1);
        dup2(slave, 2);
        close(master);
        close(slave);
        for (const char* var : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR"})
            setenv(var, home.c_str(), 1);
        setenv("TERM", "xterm", 1);
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    // With the parent's copy still open, the master would not see the terminal close when the
    // shell exits.
    close(slave);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    bool typed = false;
    char buf[4096];
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd pfd{master, POLLIN, 0};
        if (poll(&pfd, 1, 200) > 0) {
            if (read(master, buf, sizeof buf) <= 0) break;  // the shell has gone
            // The whole input goes in once, after the first output; later reads just keep the
            // terminal's buffer from filling up and stalling the shell.
            if (!typed) {
                typed = write(master, input.data(), input.size()) == static_cast<ssize_t>(input.size());
                if (!typed) break;
            }
        }
    }
    close(master);
    int status = 0;
    // The terminal closes as the shell exits; give it a moment to be reaped.
    for (int i = 0; i < 500; ++i) {
        // Polls 500 times at 10 ms, about 5 seconds, before the kill below. A shell that left
        // without any output gives false, since nothing was typed.
        if (waitpid(pid, &status, WNOHANG) == pid) return typed;
        usleep(10000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return false;
}

// A command line up to the cursor: the words typed, the last one being the
// word under completion (possibly empty).
struct Case {
    Words words;
    Words offered;      // each must be offered
    Words not_offered;  // none may be offered
    bool exact = false; // `offered` is the whole answer
};

const std::vector<Case>& cases() {
    // The order matters: the drivers ask for the cases in this order and check pairs answers with
    // them by index. Aliases such as n and --cfg must lead the walk to the right place although
    // they may not be offered themselves, and the value x.db after --cfg must not be taken for a
    // subcommand.
    static const std::vector<Case> all = {
        {{"ostrel", ""},
         {"autocomplete", "config", "find", "rpc", "node", "network", "recover", "help"},
         {"ac", "xyzzy", "f", "n", "net", "rec", "cfg"}},
        {{"ostrel", "ac", "--generate", ""}, {"bash", "elvish", "fish", "powershell", "zsh"}, {}, true},
        {{"ostrel", "-l", ""}, {"debug", "info", "warn", "error", "critical"}, {}, true},
        {{"ostrel", "config", "--log-level", ""}, {"debug", "info", "warn", "error", "critical"}, {}, true},
        {{"ostrel", "--"},
         {"--rcfile", "--profile", "--network", "--output-format", "--log-level", "--help"},
         {"--cfg", "--rc", "--output_format", "--log_level", "--version"}},
        {{"ostrel", "recover", ""},
         {"firmware", "erase-script", "default-nvparam", "reset", "unbrick"},
         {"script", "wait", "id", "enter", "fw", "u"}},
        {{"ostrel", "n", "bridge", "scr", ""}, {"info", "erase", "upload", "unicast-upload", "turboload"}, {"l", "up"}},
        {{"ostrel", "--cfg", "x.db", "config", "new", "profile", ""}, {"serial", "tcp"}, {}, true},
        {{"ostrel", "node", "bridge", "script", "turboload", "-b", ""},
         {"115200", "230400", "500000", "1000000", "2000000"},
         {},
         true},
        {{"ostrel", "con"}, {"config"}, {}, true},
    };
    return all;
}

std::string show(const Words& words) {
    std::string out;
    for (const auto& w : words) out += "'" + w + "' ";
    return out;
}

void check(Shell shell, const std::vector<Words>& answers) {
    ASSERT_EQ(answers.size(), cases().size()) << ostrel::cli::shell_name(shell);
    for (size_t i = 0; i < answers.size(); ++i) {
        const Case& c = cases()[i];
        const std::string prefix = c.words.back();
        Words got;  // shells that leave filtering to the editor hand back everything
        // For the last case, an unfiltered reply of all root commands shrinks to config under the
        // prefix con. Duplicates go too, so that the size test below counts distinct words.
        for (const auto& w : answers[i])
            if (w.starts_with(prefix) && std::ranges::find(got, w) == got.end()) got.push_back(w);
        const std::string where = std::string(ostrel::cli::shell_name(shell)) + ": " + show(c.words);
        for (const auto& w : c.offered)
            EXPECT_NE(std::ranges::find(got, w), got.end()) << where << "misses " << w;
        for (const auto& w : c.not_offered)
            EXPECT_EQ(std::ranges::find(got, w), got.end()) << where << "offers " << w;
        // The offered words were all looked up above, so an equal count leaves no room for an
        // extra one.
        if (c.exact) {
            EXPECT_EQ(got.size(), c.offered.size()) << where << "offers " << show(got);
        }
    }
}

std::string script_for(Shell shell) {
    // The name must match what the drivers call: _ostrel in bash and arg-completer[ostrel] in
    // elvish.
    return ostrel::cli::generate_completion(ostrel::cli::build_cli(), shell, "ostrel");
}

bool have(const char* program) {
    return std::system(("command -v " + std::string(program) + " >/dev/null 2>&1").c_str()) == 0;
}

TEST(Completion, Bash) {
    if (!have("bash")) GTEST_SKIP() << "bash not installed";
    TempDir dir;
    write_file(dir.path() / "ostrel.bash", script_for(Shell::Bash));
    // t plays the part of bash's completion machinery: for 'ostrel' 'con' it sets COMP_CWORD to 2
    // - 1 = 1, calls _ostrel and prints COMPREPLY. An empty reply prints one blank line, which
    // lines_of drops.
    std::string driver = "source " + sh_quote((dir.path() / "ostrel.bash").string()) + "\n" +
                         "t() { COMP_WORDS=(\"$@\"); COMP_CWORD=$(( ${#COMP_WORDS[@]} - 1 )); COMPREPLY=(); "
                         "_ostrel; printf '%s\\n' \"${COMPREPLY[@]}\"; echo @@END; }\n";
    for (const auto& c : cases()) {
        driver += "t";
        for (const auto& w : c.words) driver += " " + sh_quote(w);
        driver += "\n";
    }
    write_file(dir.path() / "driver.bash", driver);
    check(Shell::Bash, blocks_of(run_captured({"bash", "--norc", (dir.path() / "driver.bash").string()}, dir.path())));
}

TEST(Completion, Fish) {
    if (!have("fish")) GTEST_SKIP() << "fish not installed";
    TempDir dir;
    write_file(dir.path() / "ostrel.fish", script_for(Shell::Fish));
    std::string driver = "source " + sh_quote((dir.path() / "ostrel.fish").string()) + "\n";
    for (const auto& c : cases()) {
        std::string line;
        // An empty last word leaves a trailing space, as in "ostrel ac --generate ", which tells
        // fish that a new word begins. The words are joined unquoted, so they must hold no blanks.
        for (const auto& w : c.words) line += (line.empty() ? "" : " ") + w;
        driver += "complete -C " + sh_quote(line) + "\necho @@END\n";
    }
    write_file(dir.path() / "driver.fish", driver);
    check(Shell::Fish,
          blocks_of(run_captured({"fish", "--no-config", (dir.path() / "driver.fish").string()}, dir.path())));
}

std::string elvish_quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("''") : std::string(1, c);
    return out + "'";
}

// The completion module of elvish exists only in an interactive shell.
TEST(Completion, Elvish) {
    if (!have("elvish")) GTEST_SKIP() << "elvish not installed";
    TempDir dir;
    const fs::path out = dir.path() / "out";
    write_file(dir.path() / "ostrel.elv", script_for(Shell::Elvish));
    // show calls the registered completer directly and prints its candidates; these may be plain
    // strings or complex candidates, whose text to insert is in stem.
    std::string driver = "eval (slurp < " + elvish_quote((dir.path() / "ostrel.elv").string()) + ")\n" +
                         "fn show {|@words| $edit:completion:arg-completer[ostrel] $@words | each {|c| "
                         "if (eq (kind-of $c) string) { echo $c } else { echo $c[stem] } } }\n";
    for (const auto& c : cases()) {
        driver += "show";
        for (const auto& w : c.words) driver += " " + elvish_quote(w);
        driver += " >> " + elvish_quote(out.string()) + "\necho @@END >> " + elvish_quote(out.string()) + "\n";
    }
    write_file(dir.path() / "driver.elv", driver);
    // The exit line ends the shell, and with it the wait in run_in_terminal.
    ASSERT_TRUE(run_in_terminal({"elvish", "-norc"},
                                "eval (slurp < " + elvish_quote((dir.path() / "driver.elv").string()) + ")\nexit\n",
                                dir.path()));
    check(Shell::Elvish, blocks_of(read_file(out)));
}

// zsh completes only inside its line editor: the driver types each command
// line and a TAB, and a wrapper around compadd records what was offered.
TEST(Completion, Zsh) {
    if (!have("zsh")) GTEST_SKIP() << "zsh not installed";
    TempDir dir;
    const fs::path script = dir.path() / "_ostrel";
    write_file(script, script_for(Shell::Zsh));
    // compinit defines the completion functions, so it runs before the script is loaded. The
    // ostrel function makes the typed lines do nothing when run. Calls to compadd with -O, -A or
    // -D fill arrays instead of adding matches, so they pass through unrecorded; for the others -O
    // first collects the matches that fit, and builtin keeps the wrapper from calling itself.
    write_file(dir.path() / "driver.zsh",
               "autoload -Uz compinit && compinit -u -D\n"
               "source " + sh_quote(script.string()) + "\n"
               "unsetopt AUTO_LIST AUTO_MENU\n"
               "bindkey -e\n"
               "ostrel() { : }\n"
               "compadd() {\n"
               "    if [[ \" $* \" == *\" -\"[OAD]\" \"* ]]; then builtin compadd \"$@\"; return; fi\n"
               "    local -a __hits\n"
               "    builtin compadd -O __hits \"$@\"\n"
               "    (( ${#__hits} )) && print -rl -- $__hits >> $__out\n"
               "    builtin compadd \"$@\"\n"
               "}\n");
    std::string input = "source " + sh_quote((dir.path() / "driver.zsh").string()) + "\n";
    for (size_t i = 0; i < cases().size(); ++i) {
        input += "__out=" + sh_quote((dir.path() / std::to_string(i)).string()) + "\n";
        std::string line;
        for (const auto& w : cases()[i].words) line += (line.empty() ? "" : " ") + w;
        // The tab completes the line, and the newline runs the stub and brings a fresh prompt for
        // the next case.
        input += line + "\t\n";
    }
    input += "exit\n";
    ASSERT_TRUE(run_in_terminal({"zsh", "-f", "-i"}, input, dir.path()));
    std::vector<Words> answers;
    for (size_t i = 0; i < cases().size(); ++i) answers.push_back(lines_of(read_file(dir.path() / std::to_string(i))));
    check(Shell::Zsh, answers);
}

TEST(Completion, PowerShellMatchesGolden) {
    const fs::path golden = fs::path(OSTREL_SOURCE_DIR) / "tests/ostrel/golden/ostrel.ps1";
    const std::string script = script_for(Shell::PowerShell);
    EXPECT_EQ(script, read_file(golden)) << "regenerate " << golden << " if the change is intended";
    // Hidden names steer the walk but are never offered.
    EXPECT_NE(script.find("'ostrel;ac' { $command = 'ostrel__autocomplete'"), std::string::npos);
    // ::new('ac' would be the start of an offered candidate; the alias itself does occur in the
    // script, as the check above requires.
    EXPECT_EQ(script.find("::new('ac'"), std::string::npos);
    EXPECT_EQ(script.find("::new('--cfg'"), std::string::npos);
    EXPECT_EQ(script.find("::new('xyzzy'"), std::string::npos);
}

TEST(Completion, ShellNames) {
    for (Shell s : {Shell::Bash, Shell::Elvish, Shell::Fish, Shell::PowerShell, Shell::Zsh})
        EXPECT_EQ(ostrel::cli::shell_from_name(ostrel::cli::shell_name(s)), s);
    EXPECT_EQ(ostrel::cli::shell_name(Shell::PowerShell), "powershell");
    EXPECT_EQ(ostrel::cli::shell_from_name("Bash"), std::nullopt);
}

TEST(Completion, VersionOptionOnlyWhenTheRootHasOne) {
    auto root = ostrel::cli::build_cli();
    EXPECT_EQ(ostrel::cli::generate_completion(root, Shell::Bash, "ostrel").find("--version"), std::string::npos);
    // The same tree is used twice, so the version text is the sole difference between the two
    // scripts.
    root.version = "1.0";
    EXPECT_NE(ostrel::cli::generate_completion(root, Shell::Bash, "ostrel").find("--version"), std::string::npos);
}

}  // namespace
