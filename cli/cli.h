// SPDX-License-Identifier: MIT
#pragma once

#include <iosfwd>
#include <span>
#include <string_view>

namespace tarvix {

/// Where tarvix-cli reads and writes.
struct Console {
    std::istream& in; // the lines of "-"
    std::ostream& out; // results
    std::ostream& err; // messages
    bool errIsTerminal = false; // a person watches err: a long walk shows its progress there
};

/// Runs tarvix-cli on the arguments that follow the program name. Returns the exit code: 0, 1
/// when a value or path cannot be read or out cannot be written, 2 for a usage error.
int runCli(std::span<const std::string_view> args, const Console& console);

#if defined(_WIN32)
/// runCli on Windows, from the UTF-16 arguments of wmain, with the console set to UTF-8.
int runWindowsCli(int argc, wchar_t** argv);
#endif

} // namespace tarvix
