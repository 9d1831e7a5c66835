// SPDX-License-Identifier: MIT
// Every option that tarvix-cli reads is in --help, the manual page and the three completion
// scripts, and nothing there is an option that it does not read.
#include "cli/options.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <regex>
#include <set>
#include <stdexcept>
#include <string>

namespace tarvix {
namespace {

using Spellings = std::set<std::string>;

std::string contentOf(const std::string& path)
{
    std::ifstream file(TARVIX_SOURCE_DIR "/" + path);
    if (!file)
        throw std::runtime_error("cannot read " + path);
    return {std::istreambuf_iterator<char>(file), {}};
}

// text from the line that begins with from up to the next line that begins with to.
std::string section(const std::string& text, const std::string& from, const std::string& to)
{
    const std::size_t start = text.find("\n" + from);
    if (start == std::string::npos)
        throw std::runtime_error("no " + from);
    const std::size_t end = text.find("\n" + to, start + 1 + from.size());
    return text.substr(start, end == std::string::npos ? end : end - start);
}

// The options that the matches of pattern spell: prefix and its group 1 ("--" and "to").
// "--", which ends the options, is none of them.
Spellings spelled(const std::string& text, const std::string& pattern, const std::string& prefix)
{
    Spellings found;
    const std::regex re(pattern);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator();
         ++it)
        found.insert(prefix + (*it)[1].str());
    found.erase("--");
    return found;
}

Spellings operator+(Spellings a, const Spellings& b)
{
    a.insert(b.begin(), b.end());
    return a;
}

// An option as written in a list of words: "-x", "--one-file-system", after a space, a quote,
// a comma, a brace or a parenthesis.
const std::string option = R"((?:^|[\s'"{}(),])(--?[a-z0-9][a-z0-9-]*|--)(?=[\s'"}),=\[\\]|$))";

TEST(CliOptions, EverySpellingIsDocumentedAndNoOther)
{
    const std::vector<std::string_view> names = optionNames();
    const Spellings table(names.begin(), names.end());
    ASSERT_EQ(table.size(), names.size()) << "a spelling stands twice in the table";

    // --help: the first column of the lines of its Options section.
    const std::string help = section(std::string(helpText()), "Options:", "\n");
    std::string columns;
    const std::regex line(R"(\n  (-\S*(?: \S+)*))");
    for (auto it = std::sregex_iterator(help.begin(), help.end(), line);
         it != std::sregex_iterator(); ++it)
        columns += " " + (*it)[1].str();
    EXPECT_EQ(spelled(columns, option, ""), table) << "--help:" << columns;

    // The manual page: the item lines of its OPTIONS section.
    const std::string page
        = std::regex_replace(section(contentOf("resources/tarvix-cli.1.in"), ".SH OPTIONS", ".SH "),
            std::regex(R"(\\-)"), "-");
    std::string items;
    const std::regex item(R"(\n\.TP\n(\.B[IR]? [^\n]*))");
    for (auto it = std::sregex_iterator(page.begin(), page.end(), item);
         it != std::sregex_iterator(); ++it)
        items += (*it)[1].str() + "\n";
    EXPECT_EQ(spelled(items, option, ""), table) << "the manual page:\n" << items;

    // bash: the words that compgen offers after a "-".
    const std::string bash = contentOf("resources/completions/tarvix-cli.bash");
    std::smatch words;
    ASSERT_TRUE(std::regex_search(bash, words, std::regex(R"(compgen -W '([^']*)')")));
    EXPECT_EQ(spelled(" " + words[1].str(), option, ""), table) << "bash";

    // zsh: the option descriptions that _arguments takes.
    const std::string zsh
        = section(contentOf("resources/completions/_tarvix-cli"), "  _arguments", "    '*:");
    EXPECT_EQ(spelled(zsh.substr(zsh.find('\\')), option, ""), table) << "zsh";

    // fish: the -s and -l of each complete line.
    const std::string fish = contentOf("resources/completions/tarvix-cli.fish");
    EXPECT_EQ(spelled(fish, R"(\ncomplete -c tarvix-cli -s (\w))", "-")
            + spelled(fish, R"(\ncomplete -c tarvix-cli (?:-s \w )?-l ([a-z0-9-]+))", "--"),
        table)
        << "fish";
}

} // namespace
} // namespace tarvix
