// The INI reader for the previous version's configuration files
// (profiles.cfg, networks.cfg). Its dialect is the one those files were
// written in: "[name]" section headers, "key = value" lines, whole-line
// comments starting with ";" or "#", values that may be enclosed in double or
// single quotes and that carry backslash escapes (\0 \a \b \t \r \n, \xHHHH
// for one Unicode character, a backslash at the end of a line continuing the
// value on the next line, any other escaped character standing for itself).
// A ";" or "#" inside a value is part of the value.
#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ostrel::ini {

// Why a file could not be read or parsed.
class Error {
  public:
    explicit Error(std::string text) : text_(std::move(text)) {}
    std::string message() const { return text_; }
    std::vector<std::string> causes() const { return {}; }

  private:
    std::string text_;
};

struct Section {
    std::optional<std::string> name;                           // none: the entries before the first header
    std::vector<std::pair<std::string, std::string>> entries;  // in file order

    // The first value of the key (names are case-sensitive).
    std::optional<std::string_view> get(std::string_view key) const;
};

// Sections in order of their first header; a header that repeats a name adds
// its entries to that section. The unnamed section exists only when entries
// stand above the first header.
struct Document {
    std::vector<Section> sections;

    const Section* section(std::optional<std::string_view> name) const;
};

std::expected<Document, Error> parse(std::string_view text);

// Reads the file whole and parses it.
std::expected<Document, Error> load(const std::filesystem::path& path);

}  // namespace ostrel::ini
