// SPDX-License-Identifier: MIT
#include "options.h"

#include "cli/message.h"
#include "cli/quantity.h"
#include "cli/unitnames.h"
#include "core/exactvalue.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace tarvix {
namespace {

// Turns the command line into an Invocation, or into a Problem whose text and hint say why it
// cannot be carried out. parseArguments walks the arguments once, looks each option up in one
// table, stores what it reads and stops at the first fault. Faults that depend on several options
// wait until the walk is over, since options may come in any order: first the precision, then
// combinationProblem, then readPlanning, which relies on the checks before it. The same table
// feeds helpText and optionNames, so a spelling changed there changes in all three.
constexpr std::string_view usage
    = "usage: tarvix-cli [OPTION]... VALUE UNIT | - | --measure PATH...; tarvix-cli --help for "
      "more";

// The help up to its options, which the option table prints, and after them.
constexpr std::string_view helpHead
    = R"(usage: tarvix-cli [--to UNIT[,UNIT...]] [--json] [--digits N | --exact] [--] VALUE UNIT
       tarvix-cli [--to UNIT[,UNIT...]] [--json] [--digits N | --exact] -
       tarvix-cli --measure [--links-once | --disk-use] [-x] [--no-progress]
                  [--to UNIT[,UNIT...]] [--json] [--digits N | --exact] [--] PATH...
       tarvix-cli --measure (--fits | --plan) CAPACITY [--whole] [--reserve SIZE]
                  [--links-once] [-x] [--no-progress] [--json | -0] [--] PATH...
       tarvix-cli --units | --help | --version

Prints the 28-line report of VALUE read in UNIT: what the Tarvix window shows once VALUE is
typed into UNIT's field. That field keeps VALUE as given; every other one shows the same
quantity in its own unit. An empty VALUE counts as 0, as in the window. The byte count is
exact; the other units show six significant digits, as the window does, unless --digits or
--exact asks for more.

UNIT is a unit's name or its report label without the colon, in any letter case (KibiByte,
cd74, "DVD+R DL", blu-ray), or a symbol: B, KiB, MiB, GiB, TiB, KB or kB, MB, GB, TB, bit,
KiBit or Kibit, and so on. Byte symbols keep their case (B is a byte, b a bit); bit symbols
take any case. Byte and Bit take whole numbers; every other unit also takes a fraction and an
exponent. VALUE and UNIT may be one argument: 1KiB, 4.7GB, 700MB.

With -, reads lines "VALUE UNIT" from standard input and answers each in turn: reports with a
blank line between them, with --to one line of tab-separated texts, with --json one object a
line. A line that cannot be read is named on stderr with its number; the others are answered.
With --to or --json it still has its line of output: an empty one, or {"line":N,"error":...}.
A line holds at most 65536 bytes. Reading stops once the output cannot be written.

With --measure, prints the report of the total size of the PATHs instead. A PATH that is a
link counts as what it points to; a folder counts what is at every depth below it, hidden
entries included; links below it count as themselves and are never followed. No file is
opened. The size is one of three measures, each the same number as a command gives:
  (default)      the length of every entry but folders, each time it is reached: what the
                 window shows once the PATHs are dropped on it
                 find -H PATH... ! -type d -printf '%s\n' | paste -sd+ | bc
  --links-once   the same, but a file reached through several names or PATHs counts once
                 find -H PATH... ! -type d -printf '%D %i %s\n' | sort -u |
                 cut -d' ' -f 3 | paste -sd+ | bc
  --disk-use     the space on disk of every entry, folders included, each file and folder
                 once; a sparse file counts what it takes, not its length
                 du -s -c -D -B1 PATH... | tail -n 1
With -x, find takes -xdev and du takes -x.

With --fits or --plan, the measured files are spread over as few media of CAPACITY as
first-fit decreasing finds, each file whole on one: a disc (DVD+R, bd, cd80, Floppy, any
unit whose size is a medium) or a size limit ("25 MB", 4GiB). On a disc each file takes whole
sectors (2048 bytes, 512 on the floppy) and each medium keeps a reserve for its own file
system: 1 MiB on a disc, 16896 bytes on the floppy; a size limit counts exact lengths and
reserves nothing. A file larger than one medium is named on stderr; the rest is planned.
  tarvix-cli --measure photos --fits DVD+R      fits: 78.3% of one DVD+R
  tarvix-cli --measure photos --plan bd         each medium's fullness and files
  tarvix-cli --measure a b c --plan "25 MB" --whole -0 | ...   NUL-separated lists

Options:
)";

// The line break right after the opening bracket is part of the text: it leaves a blank line
// between the last option and this paragraph.
constexpr std::string_view helpTail = R"(
Exit status: 0 on success; 1 when UNIT cannot read VALUE, a line of - cannot be read, a PATH
or something below one cannot be read, the files do not fit (--fits) or one is larger than
a medium (--plan), or the output cannot be written; 2 on a usage error, an unknown UNIT or
CAPACITY included.
)";

// What parseArguments does for an option, apart from how it is spelled. Its switch has no default,
// so a new value needs a case there, or the option would be accepted and do nothing.
enum class Flag : std::uint8_t {
    Help,
    Version,
    Units,
    Measure,
    To,
    Json,
    Digits,
    Exact,
    Field,
    From,
    LinksOnce,
    DiskUse,
    OneFileSystem,
    NoProgress,
    Each,
    Files0From,
    Human,
    Fits,
    Plan,
    Whole,
    Reserve,
    NulSeparated,
};

// One row serves three readers: parseArguments matches its names, helpText prints it and
// optionNames lists it. The views in the table point at string literals, so they may be handed out
// freely.
struct OptionSpelling {
    std::string_view longName;
    std::string_view shortName; // empty where there is none
    Flag flag;
    // Decides the parsing too: with a text here the option must have a value, as --to=KiB or in
    // the next argument; without one, --json=x is refused as an unknown option.
    std::string_view value; // what the option takes, as --help names it; empty: nothing
    // Checked only after the last argument, because --measure may follow the option that needs it.
    bool measuring; // only with --measure
    std::string_view description; // the option's line in --help
};

// In the order of --help. A new option also takes its lines in the manual page and the three
// completion scripts: CliOptions.EverySpellingIsDocumentedAndNoOther fails until it has them.
constexpr std::array optionSpellings{
    OptionSpelling{"--to", "", Flag::To, "UNIT[,UNIT...]", false,
        "print only these units' texts, one a line, in this order"},
    OptionSpelling{"--json", "", Flag::Json, "", false,
        "print one JSON object: the input, \"bytes\" and every unit's text"},
    OptionSpelling{"--digits", "", Flag::Digits, "N", false,
        "each value from the byte count, to N significant digits (1 to 40)"},
    OptionSpelling{"--exact", "", Flag::Exact, "", false,
        "each value from the byte count, exact; fails where it does not end"},
    OptionSpelling{"--field", "", Flag::Field, "N", false,
        "with -, convert field N of each line and keep the rest of it"},
    OptionSpelling{
        "--from", "", Flag::From, "UNIT", false, "with -, the unit of a VALUE that has none"},
    OptionSpelling{"--measure", "", Flag::Measure, "", false,
        "measure the PATHs; what cannot be read is named on stderr"},
    OptionSpelling{"--links-once", "", Flag::LinksOnce, "", true,
        "with --measure, count a file of several names once"},
    OptionSpelling{"--disk-use", "", Flag::DiskUse, "", true,
        "with --measure, count the space on disk, as du does"},
    OptionSpelling{"--one-file-system", "-x", Flag::OneFileSystem, "", true,
        "with --measure, enter no folder on another file system"},
    OptionSpelling{"--no-progress", "", Flag::NoProgress, "", true,
        "with --measure, show no progress line on a terminal"},
    OptionSpelling{"--each", "", Flag::Each, "", true,
        "with --measure, a line for each PATH, then the total, as du -sc"},
    OptionSpelling{"--files0-from", "", Flag::Files0From, "F", true,
        "with --measure, the PATHs listed in F apart by NULs; - is stdin"},
    OptionSpelling{"--human", "-h", Flag::Human, "", true,
        "with --measure, the total in KiB to TiB with its symbol, as du -h"},
    OptionSpelling{"--fits", "", Flag::Fits, "CAPACITY", true,
        "with --measure, exit 0 when the files fit on one medium"},
    OptionSpelling{"--plan", "", Flag::Plan, "CAPACITY", true,
        "with --measure, list each medium's files, one a line"},
    OptionSpelling{"--whole", "", Flag::Whole, "", true,
        "with --fits or --plan, keep each PATH on one medium"},
    OptionSpelling{"--reserve", "", Flag::Reserve, "SIZE", true,
        "with --fits or --plan, keep SIZE free on each medium"},
    OptionSpelling{"--null", "-0", Flag::NulSeparated, "", true,
        "with --plan, NUL after each path, and after each medium"},
    OptionSpelling{"--units", "", Flag::Units, "", false,
        "list every unit with its spellings and its size in bytes"},
    OptionSpelling{"--help", "", Flag::Help, "", false, "show this help"},
    OptionSpelling{"--version", "", Flag::Version, "", false, "show the version"},
};

// "  -x, --one-file-system    with --measure, ...": the spellings in a column of their own.
std::string optionLine(std::string_view spellings, std::string_view description)
{
    // The width of the spellings without the two blanks before them, so descriptions start after
    // 27 characters.
    constexpr std::size_t column = 25;
    std::string line = "  ";
    line.append(spellings);
    // "  --json" has 8 characters and gets 19 blanks. Spellings that reach the column get a single
    // blank; without that case the unsigned subtraction would wrap round to a huge count.
    line.append(line.size() < column + 2 ? column + 2 - line.size() : 1, ' ');
    return line.append(description).append("\n");
}

// The options that only --fits and --plan take, as given, and why others do not go with them.
struct PlanningGiven {
    // These are views into the arguments and hold only as long as those do. Where an option is
    // repeated, the last capacity or reserve stands, while planOnly keeps the first option met.
    std::string_view capacity;
    std::string_view reserve;
    std::string_view planOnly; // the first of --whole, --reserve, -0
};

// Reads the capacity and the reserve once every option is known.
bool readPlanning(Invocation& invocation, const PlanningGiven& given, Problem& problem)
{
    // With no plan there is nothing to read, but --whole, --reserve or -0 would then have no
    // effect, so the first of them is reported rather than passed over.
    if (invocation.planning == Planning::None) {
        if (!given.planOnly.empty()) {
            problem = {std::string(given.planOnly) + " applies only to --fits and --plan",
                std::string(usage)};
            return false;
        }
        return true;
    }
    // From here on the command is Measure: --fits and --plan are marked as measuring options, and
    // combinationProblem has already refused those with any other command.
    if (invocation.measure == Measure::DiskUse) {
        problem = {"--disk-use cannot be planned onto media",
            "the space a file takes on this disk is not what it takes on a medium; leave "
            "--disk-use out to plan by length, rounded to the medium's sectors"};
        return false;
    }
    if (!invocation.shown.empty()) {
        problem = {"--to does not go with --fits or --plan", "leave --to out"};
        return false;
    }
    // digits is 0 where --digits was not given, as readDigits accepts nothing below 1.
    if (invocation.precision.digits != 0 || invocation.precision.exact) {
        problem = {"--digits and --exact do not go with --fits or --plan",
            "a plan shows bytes and percentages, in no unit"};
        return false;
    }
    // -0 beside --fits gets past the planOnly check above, because there is a planning option, so
    // it has to be caught here.
    if (invocation.nulSeparated && (invocation.planning != Planning::Plan || invocation.json)) {
        problem = {"-0 goes only with --plan, without --json", std::string(usage)};
        return false;
    }
    // Both readers below explain a failure in wrong, and a reserve that cannot be read clears the
    // capacity again, so one branch reports either failure.
    Problem wrong;
    invocation.capacity = readCapacity(given.capacity, wrong);
    // Without a --reserve the medium keeps the reserve that came with it from readCapacity.
    if (invocation.capacity && !given.reserve.empty()) {
        // A bare 0 names no unit, so it is taken here and not handed to readQuantity. --reserve 0
        // thus replaces the medium's own reserve by nothing.
        const std::optional<ByteCount> reserve
            = given.reserve == "0" ? ByteCount{0} : readQuantity(given.reserve, wrong);
        if (!reserve)
            invocation.capacity.reset();
        else
            invocation.capacity->medium.reserve = *reserve;
    }
    if (!invocation.capacity) {
        problem = {std::move(wrong.text), std::move(wrong.hint)};
        return false;
    }
    // Equal is too much as well: a capacity and a reserve of 1000 bytes each would leave 0 bytes
    // for files. The reserve compared is the medium's own where none was given.
    if (invocation.capacity->medium.reserve >= invocation.capacity->medium.capacity) {
        problem = {"the reserve leaves no room on " + invocation.capacity->name,
            "give a --reserve smaller than the capacity"};
        return false;
    }
    return true;
}

// "KiB,DVD+R DL" gives both units; nothing and a problem for a name that is no unit.
bool readUnitList(std::string_view list, std::vector<UID>& units, Problem& problem)
{
    // "KiB,DVD+R DL" is 12 characters long: the first pass takes 0 up to 3 and goes on at 4; the
    // second finds no further comma and takes 4 up to 12.
    for (std::size_t start = 0;;) {
        // Where no comma is left, find gives npos; min turns it into the end of the list, so the
        // last name is cut like the others and the test below ends the loop.
        const std::size_t comma = std::min(list.find(',', start), list.size());
        const std::string_view name = list.substr(start, comma - start);
        const std::optional<UID> named = unitNamed(name);
        if (!named) {
            problem = {"unknown unit " + echoed(name), unknownUnitHint(name)};
            return false;
        }
        // units may already hold the names of an earlier --to, since each one adds to the list.
        // Units are compared, not spellings, so --to KiB --to KibiByte is refused too.
        if (std::find(units.begin(), units.end(), *named) != units.end()) {
            problem = {
                "--to names " + std::string(unit(*named).name) + " twice", "name each unit once"};
            return false;
        }
        units.push_back(*named);
        if (comma == list.size())
            return true;
        // After a trailing comma, as in "KiB,", this equals the list's size. substr allows that
        // and gives an empty name, which is then looked up like any other.
        start = comma + 1;
    }
}

// 1 to 40, in decimal digits alone.
bool readDigits(std::string_view value, Precision& precision, Problem& problem)
{
    int digits = 0;
    // from_chars skips no blanks and takes no plus sign, so " 8" and "+8" fail. It stops quietly
    // at the x of "12x", hence the test that end reaches the end of value; a number beyond int
    // sets error.
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), digits);
    if (value.empty() || value.front() == '-' || error != std::errc()
        || end != value.data() + value.size() || digits < 1 || digits > maxSignificantDigits) {
        problem = {"--digits takes a whole number from 1 to " + std::to_string(maxSignificantDigits)
                + ", not " + echoed(value),
            "N is how many significant digits each unit's value shows"};
        return false;
    }
    // Stored only once the range is checked, so that 0 goes on meaning that --digits was not
    // given.
    precision.digits = digits;
    return true;
}

// Reads a field number of 1 or more. from_chars writes straight into field, so after "3x" it holds
// 3 although the result is false; the caller then gives up the whole invocation. As field is
// unsigned, a minus sign is refused by from_chars itself.
bool readField(std::string_view value, std::size_t& field, Problem& problem)
{
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), field);
    // 0 is refused because combinationProblem takes a field of 0 to mean that there was no
    // --field.
    if (value.empty() || error != std::errc() || end != value.data() + value.size() || field == 0) {
        problem = {"--field takes the number of a field, not " + echoed(value),
            "fields are counted from 1, blanks apart, as in --field 1"};
        return false;
    }
    return true;
}

// Convert stands for no command chosen yet, so the first of --units and --measure is taken. The
// same one again changes nothing; the other is refused, in either order.
bool setCommand(Invocation& invocation, Command command, Problem& problem)
{
    if (invocation.command != Command::Convert && invocation.command != command) {
        problem = {"--units and --measure exclude each other", std::string(usage)};
        return false;
    }
    invocation.command = command;
    return true;
}

// Works as setCommand does, with Lengths standing for neither option given: --links-once twice
// passes, but a --disk-use beside it fails instead of quietly taking over.
bool setMeasure(Invocation& invocation, Measure measure, Problem& problem)
{
    if (invocation.measure != Measure::Lengths && invocation.measure != measure) {
        problem = {"--links-once and --disk-use exclude each other",
            "--disk-use counts each file once by itself"};
        return false;
    }
    invocation.measure = measure;
    return true;
}

// Problems of options that each read well alone; measuring is the first option given that only
// --measure takes, or empty.
std::string combinationProblem(const Invocation& invocation, std::string_view measuring)
{
    // The first problem found is the one told, so the order of the checks matters: --links-once on
    // its own is answered with the missing VALUE and UNIT, not with its need for --measure.
    const std::size_t operands = invocation.operands.size();
    switch (invocation.command) {
    case Command::Units:
        if (operands != 0)
            return "--units takes no arguments";
        if (!invocation.shown.empty() || invocation.json || invocation.precision.digits != 0
            || invocation.precision.exact)
            return "--units takes neither --to, --json, --digits nor --exact";
        break;
    case Command::Measure:
        // The PATHs come either from the arguments or from F, never from both. F is not opened
        // here, so a list without any PATH is not noticed at this point.
        if (operands == 0 && !invocation.files0From)
            return "missing PATH";
        if (operands != 0 && invocation.files0From)
            return "--files0-from takes the PATHs from F alone";
        break;
    case Command::Convert:
    case Command::ConvertLines:
        if (operands == 0)
            return "missing VALUE and UNIT";
        // One operand is enough where value and unit are written together, as in 4.7GB.
        // ConvertLines is exempt because its one operand is the "-" itself.
        if (operands == 1 && invocation.command == Command::Convert
            && !gluedQuantity(invocation.operands.front()))
            return "missing UNIT";
        if (operands > 2)
            return "too many arguments";
        break;
    // Neither command gets this far: parseArguments returns both before it looks at combinations.
    case Command::Help:
    case Command::Version:
        break;
    }
    if (!measuring.empty() && invocation.command != Command::Measure)
        return std::string(measuring) + " applies only to --measure";
    // field is 0 and from is empty where the option was not given. With both given, --field is the
    // one named.
    if ((invocation.field != 0 || invocation.from) && invocation.command != Command::ConvertLines)
        return invocation.field != 0 ? "--field applies only to -" : "--from applies only to -";
    // Any command but Measure has been refused above, as --human is a measuring option. --digits
    // is not in this list and may go with it.
    if (invocation.human
        && (!invocation.shown.empty() || invocation.json || invocation.precision.exact))
        return "--human takes neither --to, --json nor --exact";
    // The converted field is put back into its line, so there must be exactly one unit's text to
    // put there.
    if (invocation.field != 0 && (invocation.shown.size() != 1 || invocation.json))
        return "--field takes one --to UNIT and no --json";
    return {};
}

} // namespace

// The text is put together on the first call and kept, so the view stays valid for later use. A
// static local is set up once even if several threads arrive together.
std::string_view helpText()
{
    static const std::string text = [] {
        std::string help(helpHead);
        for (const OptionSpelling& o : optionSpellings) {
            std::string spellings;
            if (!o.shortName.empty())
                spellings.append(o.shortName).append(", ");
            spellings.append(o.longName);
            if (!o.value.empty())
                spellings.append(" ").append(o.value);
            help += optionLine(spellings, o.description);
        }
        // "--" has no row in the table, since parseArguments deals with it before any lookup, so
        // its line is added by hand after the others.
        help += optionLine("--", "end the options, so that VALUE may begin with \"-\"");
        return help.append(helpTail);
    }();
    return text;
}

// Lists the table's spellings in its order, a short one ahead of its long one: -x, then
// --one-file-system. "--" is not among them. The views point at literals and stay valid.
std::vector<std::string_view> optionNames()
{
    std::vector<std::string_view> names;
    for (const OptionSpelling& o : optionSpellings) {
        if (!o.shortName.empty())
            names.push_back(o.shortName);
        names.push_back(o.longName);
    }
    return names;
}

// Gives nothing, with problem filled in, at the first fault from left to right. Settings go into
// invocation as they are met; what needs the whole command line is checked after the loop. Help
// and version are answered with a fresh Invocation that carries none of those settings.
std::optional<Invocation> parseArguments(std::span<const std::string_view> args, Problem& problem)
{
    Invocation invocation;
    bool optionsEnded = false;
    std::string_view measuring;
    bool versionAsked = false;
    PlanningGiven planningGiven;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // A lone "-" and an empty argument are operands, the latter being an empty VALUE. Anything
        // longer that begins with "-" is looked up as an option, so -5 is unknown unless "--" came
        // before it.
        if (optionsEnded || arg.size() < 2 || arg.front() != '-') {
            invocation.operands.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        // --to=KiB gives --to. Without a "=" find returns npos, and substr keeps the whole
        // argument.
        const std::string_view name = arg.substr(0, arg.find('='));
        // A long name is compared without its "=VALUE", a short one only as the whole argument:
        // -x=1 matches nothing, and neither do short options run together, as in -xh.
        const auto spelling
            = std::find_if(optionSpellings.begin(), optionSpellings.end(), [&](const auto& o) {
                  return name == o.longName || (!o.shortName.empty() && arg == o.shortName);
              });
        // name differs from arg only where there was a "=", which an option without a value must
        // not have.
        if (spelling == optionSpellings.end() || (name != arg && !!spelling->value.empty())) {
            problem = {"unknown option " + echoed(arg), std::string(usage)};
            return std::nullopt;
        }
        std::string_view value;
        if (!spelling->value.empty() && name != arg) {
            // The 1 steps over the "=". With nothing after it the value is empty, which is not the
            // same as a missing one.
            value = arg.substr(name.size() + 1);
        } else if (!spelling->value.empty()) {
            // Moving i on keeps the loop from reading the value again as an argument. It is taken
            // whatever it looks like: in --files0-from - the dash is the value and no operand, and
            // --to --json looks for a unit of that name.
            if (++i == args.size()) {
                problem = {std::string(name) + " needs a value", std::string(usage)};
                return std::nullopt;
            }
            value = args[i];
        }
        if (spelling->measuring && measuring.empty())
            measuring = arg;
        switch (spelling->flag) {
        // Wins over everything after it, which is not even read, but not over a fault before it:
        // an unknown option ahead of --help is still reported.
        case Flag::Help: {
            Invocation answerAtOnce;
            answerAtOnce.command = Command::Help;
            return answerAtOnce;
        }
        case Flag::Version:
            // Only noted here, so that a later --help or a fault in a later argument comes first.
            versionAsked = true;
            break;
        case Flag::Units:
            if (!setCommand(invocation, Command::Units, problem))
                return std::nullopt;
            break;
        case Flag::Measure:
            if (!setCommand(invocation, Command::Measure, problem))
                return std::nullopt;
            break;
        case Flag::To:
            if (!readUnitList(value, invocation.shown, problem))
                return std::nullopt;
            break;
        case Flag::Json:
            invocation.json = true;
            break;
        case Flag::Digits:
            if (!readDigits(value, invocation.precision, problem))
                return std::nullopt;
            break;
        case Flag::Exact:
            invocation.precision.exact = true;
            break;
        case Flag::Field:
            if (!readField(value, invocation.field, problem))
                return std::nullopt;
            break;
        case Flag::From:
            invocation.from = unitNamed(value);
            if (!invocation.from) {
                problem = {"unknown unit " + echoed(value), unknownUnitHint(value)};
                return std::nullopt;
            }
            break;
        case Flag::LinksOnce:
        case Flag::DiskUse:
            if (!setMeasure(invocation,
                    spelling->flag == Flag::DiskUse ? Measure::DiskUse : Measure::LinksOnce,
                    problem))
                return std::nullopt;
            break;
        case Flag::OneFileSystem:
            invocation.oneFileSystem = true;
            break;
        case Flag::NoProgress:
            invocation.progress = false;
            break;
        case Flag::Each:
            invocation.each = true;
            break;
        case Flag::Files0From:
            invocation.files0From = value;
            break;
        case Flag::Human:
            invocation.human = true;
            break;
        case Flag::Fits:
        case Flag::Plan: {
            const Planning planning
                = spelling->flag == Flag::Fits ? Planning::Fits : Planning::Plan;
            // A repeated option passes: --plan bd --plan cd80 plans for cd80. Only a mix of the
            // two is refused.
            if (invocation.planning != Planning::None && invocation.planning != planning) {
                problem
                    = {"--fits and --plan exclude each other", "--plan tells whether it fits too"};
                return std::nullopt;
            }
            invocation.planning = planning;
            // Kept as text until readPlanning, which reads it after the options are known to go
            // together.
            planningGiven.capacity = value;
            break;
        }
        case Flag::Whole:
        case Flag::Reserve:
        case Flag::NulSeparated:
            // --plan may still follow, so whether this option has a use is left to readPlanning;
            // its name is kept for the message.
            if (planningGiven.planOnly.empty())
                planningGiven.planOnly = arg;
            // Three options share this case, so each setting keeps what it already was. A plain
            // assignment would let --reserve after --whole switch --whole off again.
            invocation.whole = invocation.whole || spelling->flag == Flag::Whole;
            invocation.nulSeparated
                = invocation.nulSeparated || spelling->flag == Flag::NulSeparated;
            if (spelling->flag == Flag::Reserve)
                planningGiven.reserve = value;
            break;
        }
    }
    // A script that passes --version something has a fault that an answer would hide.
    if (versionAsked) {
        // Operands alone are refused. Other options that read well have no effect beside
        // --version, as the answer starts from a fresh Invocation.
        if (!invocation.operands.empty()) {
            problem = {"--version takes no arguments", std::string(usage)};
            return std::nullopt;
        }
        Invocation version;
        version.command = Command::Version;
        return version;
    }
    // A lone "-" is standard input, as in most filters.
    if (invocation.command == Command::Convert && invocation.operands.size() == 1
        && invocation.operands.front() == "-")
        invocation.command = Command::ConvertLines;

    // Both options set how many digits are shown, and refusing the pair means that neither their
    // order nor a later reader has to decide between them.
    if (invocation.precision.exact && invocation.precision.digits != 0) {
        problem = {"--digits and --exact exclude each other",
            "--exact gives every digit, or fails where the value does not end"};
        return std::nullopt;
    }
    if (std::string text = combinationProblem(invocation, measuring); !text.empty()) {
        problem = {std::move(text), std::string(usage)};
        return std::nullopt;
    }
    // Called for every command left, with a plan or without, since it also catches a stray
    // --whole, --reserve or -0 beside --measure.
    if (!readPlanning(invocation, planningGiven, problem))
        return std::nullopt;
    return invocation;
}

} // namespace tarvix
