// SPDX-License-Identifier: MIT
#pragma once

namespace tarvix {

/// What the exit status of tarvix-cli tells.
enum ExitStatus : int {
    ExitSuccess = 0,
    ExitFailure = 1, // a VALUE, a line, a PATH or the output could not be handled
    ExitUsage = 2, // the command line cannot be run, an unknown UNIT included
};

} // namespace tarvix
