// SPDX-License-Identifier: MIT
#include "message.h"

#include "cli/shellquote.h"

#include <ostream>

namespace tarvix {

std::string messageText(std::string_view text)
{
    return std::string("tarvix-cli: ").append(text);
}

void printMessage(std::ostream& err, std::string_view text)
{
    err << messageText(text) << '\n';
}

void printProblem(std::ostream& err, const Problem& problem, std::string_view where)
{
    printMessage(err, std::string(where).append(problem.text));
    if (!problem.hint.empty())
        printMessage(err, problem.hint);
}

std::string echoed(std::string_view given)
{
    // Nothing at all, or blanks at either end, would not be seen in the message.
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    if (given.empty() || blank(given.front()) || blank(given.back()))
        return shellQuoted(given.substr(0, echoLength));
    if (given.size() <= echoLength)
        return quotedIfUnsafe(given);
    // Cut before a character of up to four bytes, not inside it.
    std::size_t cut = echoLength;
    while (cut > echoLength - 3 && (static_cast<unsigned char>(given[cut]) & 0xc0U) == 0x80)
        --cut;
    return quotedIfUnsafe(given.substr(0, cut)) + "...";
}

} // namespace tarvix
