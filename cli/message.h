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

} // namespace tarvix
