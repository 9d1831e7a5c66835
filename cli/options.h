// SPDX-License-Identifier: MIT
#pragma once

#include "cli/message.h"
#include "cli/output.h"
#include "core/units.h"
#include "io/measure.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarvix {

enum class Command : std::uint8_t { Convert, ConvertLines, Measure, Units, Help, Version };

/// What the command line asks for.
struct Invocation {
    Command command = Command::Convert;
    std::vector<std::string_view> operands;
    std::vector<UID> shown; // --to, in the order given; empty: the whole report
    bool json = false;
    Precision precision; // --digits, --exact
    std::size_t field = 0; // --field: the blank-separated field of a line that - reads; 0: none
    std::optional<UID> from; // --from: the unit of a VALUE that - reads without one
    Measure measure = Measure::Lengths;
    bool oneFileSystem = false;
    bool progress = true;
};

/// Options may stand anywhere up to "--"; --help and --version answer at once, whatever
/// follows.
std::optional<Invocation> parseArguments(std::span<const std::string_view> args, Problem& problem);

/// Usage lines and options, as --help prints them.
std::string_view helpText();

/// Every spelling of every option ("-x", "--one-file-system"), as the parser reads them; "--",
/// which ends them, is none.
std::vector<std::string_view> optionNames();

} // namespace tarvix
