// SPDX-License-Identifier: MIT
#pragma once

#include <iosfwd>
#include <span>
#include <string_view>

namespace tarvix {

/// Runs tarvix-cli on the arguments that follow the program name: results go to out, messages
/// to err. Returns the exit code: 0, 1 when the value cannot be read or out cannot be written,
/// 2 for a usage error.
int runCli(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);

} // namespace tarvix
