// SPDX-License-Identifier: MIT
#pragma once

#include "cli/capacity.h"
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

/// What --measure does with the files it counted besides adding them up.
enum class Planning : std::uint8_t {
    None,
    Fits, // --fits: whether they go on one medium
    Plan, // --plan: which goes on which medium
};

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
    bool each = false; // --each: a line for each PATH before the total
    bool human = false; // --human: the total in the largest binary unit it fills
    std::optional<std::string_view> files0From; // --files0-from: where the PATHs are listed
    bool progress = true;
    Planning planning = Planning::None;
    std::optional<Capacity> capacity; // of --fits or --plan, with --reserve's
    bool whole = false;
    bool nulSeparated = false;
};

/// Options may stand anywhere up to "--"; --help answers at once, whatever follows, and
/// --version takes no operand.
std::optional<Invocation> parseArguments(std::span<const std::string_view> args, Problem& problem);

/// Usage lines and options, as --help prints them.
std::string_view helpText();

/// Every spelling of every option ("-x", "--one-file-system"), as the parser reads them; "--",
/// which ends them, is none.
std::vector<std::string_view> optionNames();

} // namespace tarvix
