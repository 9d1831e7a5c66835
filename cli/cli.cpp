// SPDX-License-Identifier: MIT
#include "cli.h"

#include "cli/message.h"
#include "cli/unitnames.h"
#include "core/conversion.h"
#include "core/failure.h"
#include "core/fieldtexts.h"
#include "io/measure.h"
#include "io/report.h"
#include "io/systemerror.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace tarvix {
namespace {

constexpr std::string_view usage = "usage: tarvix-cli [--] VALUE UNIT | --measure [--] PATH...";

constexpr std::string_view help = R"(usage: tarvix-cli [--] VALUE UNIT
       tarvix-cli --measure [--] PATH...
       tarvix-cli --units | --help | --version

Prints the 28-line report of VALUE read in UNIT: what the Tarvix window shows once VALUE is
typed into UNIT's field. That field keeps VALUE as given; every other one shows the same
quantity in its own unit. An empty VALUE counts as 0, as in the window.

UNIT is a unit's name in any letter case (KibiByte, cd74, HDDVDRAM) or its symbol exactly as
written (B, KiB, MiB, GiB, TiB, KB, MB, GB, TB, bit, KiBit, MiBit, GiBit, TiBit).
Byte and Bit take whole numbers; every other unit also takes a fraction and an exponent.

With --measure, prints the report of the total size of the PATHs instead: what the window
shows once they are dropped on it. A folder counts every file at every depth below it, hidden
ones included; links below it count as themselves and are never followed. No file is opened.

Options:
  --measure   measure the PATHs; each folder or entry that cannot be read is named on stderr
  --units     list the unit names and symbols with their sizes in bytes
  -h, --help  show this help
  --version   show the version
  --          end the options, so that VALUE may begin with "-"

Exit status: 0 on success, 1 when UNIT cannot read VALUE, a PATH or something below one
cannot be read, or the output cannot be written, 2 on a usage error.
)";

enum class Command { Convert, Measure, Units, Help, Version };

struct Invocation {
    Command command = Command::Convert;
    std::vector<std::string_view> operands;
};

// Options are read up to "--"; --help and --version answer at once, whatever follows.
std::optional<Invocation> parse(std::span<const std::string_view> args, std::string& problem)
{
    Invocation invocation;
    bool optionsEnded = false;
    for (const std::string_view arg : args) {
        if (optionsEnded || arg.size() < 2 || arg.front() != '-') {
            invocation.operands.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--help" || arg == "-h") {
            return Invocation{Command::Help, {}};
        } else if (arg == "--version") {
            return Invocation{Command::Version, {}};
        } else if (arg == "--units" || arg == "--measure") {
            const Command command = arg == "--units" ? Command::Units : Command::Measure;
            if (invocation.command != Command::Convert && invocation.command != command) {
                problem = "--units and --measure exclude each other";
                return std::nullopt;
            }
            invocation.command = command;
        } else {
            problem = "unknown option " + std::string(arg);
            return std::nullopt;
        }
    }

    const std::size_t operands = invocation.operands.size();
    if (invocation.command == Command::Units && operands != 0)
        problem = "--units takes no arguments";
    else if (invocation.command == Command::Measure && operands == 0)
        problem = "missing PATH";
    else if (invocation.command == Command::Convert && operands < 2)
        problem = operands == 0 ? "missing VALUE and UNIT" : "missing UNIT";
    else if (invocation.command == Command::Convert && operands > 2)
        problem = "too many arguments";
    if (!problem.empty())
        return std::nullopt;
    return invocation;
}

int convert(std::string_view value, std::string_view unitName, std::ostream& out, std::ostream& err)
{
    const std::optional<UID> unit = unitNamed(unitName);
    if (!unit) {
        printMessage(
            err, "unknown unit " + std::string(unitName) + " (tarvix-cli --units lists them)");
        return 2;
    }
    try {
        out << reportText(fieldTextsAfterEdit(*unit, value)) << '\n';
    } catch (const Failure& failure) {
        printMessage(err, failure.what());
        return 1;
    }
    return 0;
}

// Unlike the window, which leaves them out silently, names what a walk could not read, as du
// does, and then fails.
int measure(std::span<const std::string_view> operands, std::ostream& out, std::ostream& err)
{
    const std::vector<std::string> paths(operands.begin(), operands.end());
    bool omitted = false;
    MeasureOptions options;
    options.omitted = [&](const Omission& omission) {
        omitted = true;
        printMessage(err,
            (omission.kind == Omission::Kind::Unlistable ? "cannot read directory '"
                                                         : "cannot access '")
                + omission.path + "': " + systemErrorText(omission.error));
    };
    Measurer measurer(std::move(options));
    try {
        const ByteCount total = measurer.paths(paths).value_or(0);
        out << reportText(fieldTextsAfterEdit(UID::Byte, decimalText(total))) << '\n';
    } catch (const Failure& failure) {
        printMessage(err, failure.what());
        return 1;
    }
    return omitted ? 1 : 0;
}

int run(const Invocation& invocation, std::ostream& out, std::ostream& err)
{
    switch (invocation.command) {
    case Command::Convert:
        return convert(invocation.operands[0], invocation.operands[1], out, err);
    case Command::Measure:
        return measure(invocation.operands, out, err);
    case Command::Units:
        out << unitNamesText();
        return 0;
    case Command::Help:
        out << help;
        return 0;
    case Command::Version:
        out << "tarvix-cli " TARVIX_VERSION "\n";
        return 0;
    }
    return 0;
}

} // namespace

int runCli(std::span<const std::string_view> args, std::ostream& out, std::ostream& err)
{
    std::string problem;
    const std::optional<Invocation> invocation = parse(args, problem);
    if (!invocation) {
        printMessage(err, problem + " (" + std::string(usage) + "; tarvix-cli --help for more)");
        return 2;
    }
    const int status = run(*invocation, out, err);
    // Output lost to a full disk must not pass for success.
    if (!out.flush()) {
        printMessage(err, "cannot write the output");
        return 1;
    }
    return status;
}

} // namespace tarvix
