// SPDX-License-Identifier: MIT
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

namespace tarvix {

/// text as every message of tarvix-cli shows it: the program's name first.
std::string messageText(std::string_view text);

/// Writes text to err as one message line; no caller writes the program's name itself.
void printMessage(std::ostream& err, std::string_view text);

/// Why something the user asked for has no answer: what is wrong, and what to try instead
/// (empty where there is nothing to say).
struct Problem {
    std::string text;
    std::string hint;
};

/// Writes problem to err: its text after where ("line 3: "), then its hint, each a message.
void printProblem(std::ostream& err, const Problem& problem, std::string_view where = {});

/// What the user gave (a VALUE, a UNIT, an option) as a message shows it: quoted when it holds
/// what could break or forge a line, when it is empty or has blanks at either end, and cut after
/// its first echoLength bytes, followed by "...", so that a huge one cannot flood the terminal.
std::string echoed(std::string_view given);

/// How much of what the user gave a message shows.
inline constexpr std::size_t echoLength = 100;

} // namespace tarvix
