// SPDX-License-Identifier: MIT
#include "cli.h"

#include "cli/exitstatus.h"
#include "cli/humansize.h"
#include "cli/linereader.h"
#include "cli/message.h"
#include "cli/options.h"
#include "cli/output.h"
#include "cli/planoutput.h"
#include "cli/progressline.h"
#include "cli/quantity.h"
#include "cli/shellquote.h"
#include "cli/unitnames.h"
#include "cli/valuehint.h"
#include "core/conversion.h"
#include "core/failure.h"
#include "core/fieldtexts.h"
#include "io/measure.h"
#include "io/measuredfiles.h"
#include "io/systemerror.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <new>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <tuple>
#include <vector>

namespace tarvix {
namespace {

OutputForm formOf(const Invocation& invocation, char separator)
{
    return {invocation.shown, invocation.json, separator, invocation.precision};
}

constexpr std::string_view inexactHint = "--digits 40 rounds it to 40 significant digits";

// An answer, or why there is none: the failure's own text, then what to try.
struct Answer {
    std::optional<UID> unit;
    std::optional<FieldEdit> edit;
    Problem problem;
};

// The failure's text with the value in it as every message shows what the user typed. what()
// ends at a NUL, so a value that holds one is read with those made another control byte: that
// fails alike, and its text shows where the value stands.
std::string conversionProblem(UID id, std::string_view value, const Failure& failure)
{
    std::string text = failure.what();
    std::string standIn(value);
    if (value.find('\0') != std::string_view::npos) {
        std::replace(standIn.begin(), standIn.end(), '\0', '\1');
        try {
            fieldEdit(id, standIn);
        } catch (const Failure& same) {
            text = same.what();
        }
    }
    if (const std::size_t at = text.find(standIn); at != std::string::npos)
        text.replace(at, standIn.size(), echoed(value));
    return text;
}

Answer answer(std::string_view value, std::string_view unitName)
{
    Answer result;
    result.unit = unitNamed(unitName);
    if (!result.unit) {
        result.problem = {"unknown unit " + echoed(unitName), unknownUnitHint(unitName)};
        return result;
    }
    try {
        result.edit = fieldEdit(*result.unit, value);
    } catch (const Failure& failure) {
        result.problem = {conversionProblem(*result.unit, value, failure),
            conversionHint(*result.unit, value, failure.what())};
    }
    return result;
}

ExitStatus convert(const Invocation& invocation, const Console& console)
{
    // One operand is a VALUE with its UNIT glued on, as the options have seen.
    const Quantity given = invocation.operands.size() == 2
        ? Quantity{invocation.operands[0], invocation.operands[1]}
        : *gluedQuantity(invocation.operands[0]);
    const std::string_view value = given.value;
    const Answer result = answer(value, given.unit);
    if (!result.edit) {
        printProblem(console.err, result.problem);
        return result.unit ? ExitFailure : ExitUsage;
    }
    std::string text;
    try {
        appendAnswer(
            text, *result.edit, formOf(invocation, '\n'), ConvertedValue{value, *result.unit});
    } catch (const Failure& inexact) {
        printProblem(console.err, {inexact.what(), std::string(inexactHint)});
        return ExitFailure;
    }
    console.out << text;
    return ExitSuccess;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

// "1.5 DVD+R DL": the value up to the first blank, the unit after the blanks that follow. Plain
// loops: a search for any of a few characters costs a library call per character.
Quantity valueAndUnit(std::string_view line)
{
    const char* begin = line.data();
    const char* end = begin + line.size();
    while (begin != end && isBlank(*begin))
        ++begin;
    while (end != begin && isBlank(end[-1]))
        --end;
    const char* valueEnd = begin;
    while (valueEnd != end && !isBlank(*valueEnd))
        ++valueEnd;
    const char* unitBegin = valueEnd;
    while (unitBegin != end && isBlank(*unitBegin))
        ++unitBegin;
    return {std::string_view(begin, static_cast<std::size_t>(valueEnd - begin)),
        std::string_view(unitBegin, static_cast<std::size_t>(end - unitBegin))};
}

// Answers stdin's lines in order; a line that cannot be answered is named and the rest go on.
// Stops at the first write that fails: the output has gone, and the input may never end.
ExitStatus convertLines(const Invocation& invocation, const Console& console)
{
    constexpr std::size_t flushAt = 1 << 16;
    const OutputForm form = formOf(invocation, '\t');
    const bool reports = invocation.shown.empty() && !invocation.json;
    std::string text;
    const auto write = [&] {
        console.out << text << std::flush;
        text.clear();
        return static_cast<bool>(console.out);
    };
    // What is answered reaches stdout before the program waits for more, so that it works as a
    // filter between programs that wait for its answers.
    bool written = true;
    LineReader lines(console.in, [&] { written = written && write(); });
    ExitStatus status = ExitSuccess;
    bool answered = false;
    std::string_view line;
    for (std::size_t number = 1; written; ++number) {
        const LineRead read = lines.next(line);
        if (read == LineRead::End)
            break;
        // What came before an error reaches stdout before it, as in the input. With --to or
        // --json the line still has its line of output, so that the answers keep in step with
        // the input; with --field it is the line as it came.
        const auto fail = [&](const Problem& problem) {
            written = write();
            printProblem(console.err, problem, "line " + std::to_string(number) + ": ");
            status = ExitFailure;
            if (invocation.json)
                appendLineError(text, number, problem.text);
            else if (invocation.field != 0 && read == LineRead::Line)
                text.append(line).append(1, '\n');
            else if (!reports)
                text += '\n';
        };
        if (read == LineRead::Failed) {
            written = write();
            // The C library's errno, also on Windows, where the system's codes are others.
            printMessage(console.err,
                "cannot read standard input: " + std::generic_category().message(lines.error()));
            status = ExitFailure;
            break;
        }
        if (read == LineRead::TooLong) {
            fail({"too long",
                "a line holds at most " + std::to_string(LineReader::maxLength) + " bytes"});
            continue;
        }
        const std::optional<std::string_view> field
            = invocation.field == 0 ? std::optional(line) : fieldOf(line, invocation.field);
        if (!field) {
            fail({"no field " + std::to_string(invocation.field),
                "--field counts the fields from 1, blanks apart"});
            continue;
        }
        auto [value, unitName] = invocation.field == 0 ? valueAndUnit(line) : Quantity{*field, {}};
        if (unitName.empty()) {
            if (const std::optional<Quantity> glued = gluedQuantity(value))
                std::tie(value, unitName) = std::pair(glued->value, glued->unit);
            else if (invocation.from)
                unitName = unit(*invocation.from).name;
        }
        if (unitName.empty()) {
            fail({value.empty() ? "missing VALUE and UNIT" : "missing UNIT",
                invocation.field == 0 ? "each line holds a VALUE and a UNIT, such as 1.5 GiB"
                                      : "--from UNIT gives the unit of a field that has none"});
            continue;
        }
        const Answer result = answer(value, unitName);
        if (!result.edit) {
            fail(result.problem);
            continue;
        }
        const std::size_t before = text.size();
        if (reports && answered)
            text += '\n';
        try {
            if (invocation.field != 0) {
                const auto start = static_cast<std::size_t>(field->data() - line.data());
                text.append(line.substr(0, start))
                    .append(unitText(*result.edit, invocation.shown.front(), invocation.precision))
                    .append(line.substr(start + field->size()))
                    .append(1, '\n');
            } else {
                appendAnswer(text, *result.edit, form, ConvertedValue{value, *result.unit});
            }
        } catch (const Failure& inexact) {
            text.resize(before);
            fail({inexact.what(), std::string(inexactHint)});
            continue;
        }
        answered = true;
        if (text.size() >= flushAt) {
            console.out << text;
            text.clear();
            written = static_cast<bool>(console.out);
        }
    }
    if (written)
        console.out << text;
    return status;
}

std::string_view omissionStart(Omission::Kind kind)
{
    switch (kind) {
    case Omission::Kind::Unlistable:
        return "cannot read directory ";
    case Omission::Kind::Changed:
    case Omission::Kind::Loop:
        return "skipped directory ";
    case Omission::Kind::Unexaminable:
        break;
    }
    return "cannot access ";
}

std::string omissionText(const Omission& omission)
{
    return std::string(omissionStart(omission.kind)) + shellQuoted(omission.path) + ": "
        + omissionReason(omission);
}

// The total alone, as --human writes it: "4.38 GiB".
std::string humanText(ByteCount bytes, const Invocation& invocation)
{
    return humanSize(bytes, invocation.precision.digits != 0 ? invocation.precision.digits : 3);
}

// "4096\t./dir": what --to or --human shows of bytes, or the bytes, then the name.
void appendEachLine(
    std::string& text, ByteCount bytes, std::string_view name, const Invocation& invocation)
{
    const std::string count = decimalText(bytes);
    const FieldEdit edit = fieldEdit(UID::Byte, count);
    if (invocation.human)
        text.append(humanText(bytes, invocation));
    else if (invocation.shown.empty())
        text.append(count);
    for (const UID id : invocation.shown) {
        if (id != invocation.shown.front())
            text += '\t';
        text.append(unitText(edit, id, invocation.precision));
    }
    text.append(1, '\t').append(name).append(1, '\n');
}

// NUL-separated paths, as find -print0 writes them, from a file or from stdin ("-").
std::optional<std::vector<std::string>> listedPaths(
    std::string_view listName, const Console& console, ExitStatus& status)
{
    std::ifstream file;
    std::istream* list = &console.in;
    if (listName != "-") {
        file.open(std::string(listName), std::ios::binary);
        if (!file) {
            printMessage(console.err,
                "cannot read " + quotedIfUnsafe(listName) + ": " + systemErrorText(errno));
            return std::nullopt;
        }
        list = &file;
    }
    std::vector<std::string> paths;
    std::string path;
    for (std::size_t number = 1; std::getline(*list, path, '\0'); ++number) {
        if (path.empty()) {
            printMessage(console.err,
                quotedIfUnsafe(listName) + ": name " + std::to_string(number) + " is empty");
            status = ExitFailure;
            continue;
        }
        paths.push_back(std::move(path));
    }
    if (list->bad()) {
        printMessage(console.err, "cannot read " + quotedIfUnsafe(listName));
        return std::nullopt;
    }
    return paths;
}

// Unlike the window, which leaves them out silently, names what a walk could not read, as du
// does, and then fails; a PATH that cannot be read is named and the others are measured.
ExitStatus measure(const Invocation& invocation, const Console& console)
{
    ExitStatus status = ExitSuccess;
    std::vector<std::string> paths(invocation.operands.begin(), invocation.operands.end());
    if (invocation.files0From) {
        std::optional<std::vector<std::string>> listed
            = listedPaths(*invocation.files0From, console, status);
        if (!listed)
            return ExitFailure;
        paths = std::move(*listed);
    }
    std::vector<Omission> omissions;
    ProgressLine* progress = nullptr; // lives while the walk runs, the only time omissions come
    MeasureOptions options;
    options.oneFileSystem = invocation.oneFileSystem;
    options.measure = invocation.measure;
    options.omitted = [&](const Omission& omission) {
        omissions.push_back(omission);
        progress->message(omissionText(omission));
    };
    // Only a plan needs each file's name and size; the plain walk keeps none.
    const bool planning = invocation.planning != Planning::None;
    MeasuredFiles files;
    std::optional<PlanForm> form;
    if (planning) {
        form = PlanForm{*invocation.capacity, invocation.planning == Planning::Fits,
            invocation.whole, invocation.nulSeparated, invocation.json};
        if (!namesFiles(*form)) {
            files.keepNamesOnlyAbove(tooLargeAbove(*form));
            options.countedInNameOrder = false;
        }
        options.counted = [&](std::string_view folder, std::span<const CountedFile> counted) {
            files.add(folder, counted);
        };
    }
    Measurer measurer(std::move(options));
    std::vector<PathTotal> each;
    const Measurer::Step eachPath = [&](const std::string& path) -> std::optional<ByteCount> {
        if (planning)
            files.startPath();
        try {
            const std::optional<ByteCount> size = measurer.path(path);
            if (size)
                each.push_back({path, *size});
            return size;
        } catch (const PathFailure& unreadable) {
            // Out of handles, no other PATH can be measured either.
            if (unreadable.error() == EMFILE || unreadable.error() == ENFILE)
                throw;
            progress->message(
                quotedIfUnsafe(unreadable.path()) + ": " + systemErrorText(unreadable.error()));
            omissions.push_back(
                {Omission::Kind::Unexaminable, unreadable.path(), unreadable.error()});
            return ByteCount{0};
        }
    };
    std::optional<ByteCount> total;
    std::string failure;
    {
        ProgressLine line(
            console.err, measurer, console.errIsTerminal && invocation.progress, invocation.human);
        progress = &line;
        try {
            total = measurer.paths(paths, eachPath);
        } catch (const PathFailure& pathFailure) {
            failure
                = quotedIfUnsafe(pathFailure.path()) + ": " + systemErrorText(pathFailure.error());
        } catch (const Failure& otherFailure) {
            failure = otherFailure.what();
        }
    }
    if (!failure.empty()) {
        printMessage(console.err, failure);
        return ExitFailure;
    }
    // Nothing to report when no PATH could be read: an answer of 0 would pass for a size.
    if (each.empty() && !paths.empty())
        return ExitFailure;
    const MeasuredPaths measured{paths, invocation.measure, measurer.filesCounted(), omissions,
        invocation.each ? std::optional(std::span<const PathTotal>(each)) : std::nullopt};
    if (planning) {
        bool placed = false;
        try {
            files.gather();
            placed = writePlan(console.out, console.err, files, measured, *form);
        } catch (const Failure& overflow) {
            printMessage(console.err, overflow.what());
            return ExitFailure;
        } catch (const std::length_error&) {
            printMessage(console.err, "cannot plan more than 2^32 files");
            return ExitFailure;
        }
        return placed && omissions.empty() ? ExitSuccess : ExitFailure;
    }
    std::string text;
    const std::string count = decimalText(total.value_or(0));
    try {
        if (invocation.human && !invocation.each) {
            text.append(humanText(total.value_or(0), invocation)).append(1, '\n');
        } else if (invocation.each && !invocation.json) {
            for (const PathTotal& one : each)
                appendEachLine(text, one.bytes, quotedIfUnsafe(one.path), invocation);
            appendEachLine(text, total.value_or(0), "total", invocation);
        } else {
            appendAnswer(text, fieldEdit(UID::Byte, count), formOf(invocation, '\n'), measured);
        }
    } catch (const Failure& inexact) {
        printProblem(console.err, {inexact.what(), std::string(inexactHint)});
        return ExitFailure;
    }
    console.out << text;
    return omissions.empty() ? status : ExitFailure;
}

ExitStatus run(const Invocation& invocation, const Console& console)
{
    switch (invocation.command) {
    case Command::Convert:
        return convert(invocation, console);
    case Command::ConvertLines:
        return convertLines(invocation, console);
    case Command::Measure:
        return measure(invocation, console);
    case Command::Units:
        console.out << unitNamesText();
        return ExitSuccess;
    case Command::Help:
        console.out << helpText();
        return ExitSuccess;
    case Command::Version:
        console.out << "tarvix-cli " TARVIX_VERSION "\n";
        return ExitSuccess;
    }
    return ExitSuccess;
}

} // namespace

int runCli(std::span<const std::string_view> args, const Console& console)
{
    Problem problem;
    const std::optional<Invocation> invocation = parseArguments(args, problem);
    if (!invocation) {
        printProblem(console.err, problem);
        return ExitUsage;
    }
    ExitStatus status = ExitSuccess;
    try {
        status = run(*invocation, console);
    } catch (const std::bad_alloc&) {
        // A list or a tree of many millions can take more than a limit on memory allows.
        printMessage(console.err, "out of memory");
        return ExitFailure;
    }
    // Output lost to a full disk must not pass for success.
    if (!console.out.flush()) {
        printMessage(console.err, "cannot write the output");
        return ExitFailure;
    }
    return status;
}

} // namespace tarvix
