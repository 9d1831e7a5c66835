// SPDX-License-Identifier: MIT
#include "cli.h"

#include "cli/json.h"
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
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace tarvix {
namespace {

OutputForm formOf(const Invocation& invocation, char separator)
{
    return {invocation.shown, invocation.json, separator, invocation.precision};
}

constexpr std::string_view inexactHint = "--digits 40 rounds it to 40 significant digits";

std::string jsonConvertInput(std::string_view value, UID unitRead)
{
    std::string members = "\"value\":";
    appendJsonString(members, value);
    members += ",\"unit\":";
    appendJsonString(members, unit(unitRead).name);
    return members;
}

// An answer, or the two lines of why there is none: the failure's own text, then what to try.
struct Answer {
    std::optional<UID> unit;
    std::optional<FieldEdit> edit;
    std::string problem;
    std::string hint;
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
        result.problem = "unknown unit " + echoed(unitName);
        result.hint = unknownUnitHint(unitName);
        return result;
    }
    try {
        result.edit = fieldEdit(*result.unit, value);
    } catch (const Failure& failure) {
        result.problem = conversionProblem(*result.unit, value, failure);
        result.hint = conversionHint(*result.unit, value, failure.what());
    }
    return result;
}

int convert(const Invocation& invocation, const Console& console)
{
    // One operand is a VALUE with its UNIT glued on, as the options have seen.
    const Quantity given = invocation.operands.size() == 2
        ? Quantity{invocation.operands[0], invocation.operands[1]}
        : *gluedQuantity(invocation.operands[0]);
    const std::string_view value = given.value;
    const Answer result = answer(value, given.unit);
    if (!result.edit) {
        printMessage(console.err, result.problem);
        printMessage(console.err, result.hint);
        return result.unit ? 1 : 2;
    }
    std::string text;
    try {
        appendAnswer(
            text, *result.edit, formOf(invocation, '\n'), jsonConvertInput(value, *result.unit));
    } catch (const Failure& inexact) {
        printMessage(console.err, inexact.what());
        printMessage(console.err, inexactHint);
        return 1;
    }
    console.out << text;
    return 0;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

// "1.5 DVD+R DL": the value up to the first blank, the unit after the blanks that follow. Plain
// loops: a search for any of a few characters costs a library call per character.
std::pair<std::string_view, std::string_view> valueAndUnit(std::string_view line)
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
int convertLines(const Invocation& invocation, const Console& console)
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
    int status = 0;
    bool answered = false;
    std::string_view line;
    for (std::size_t number = 1; written; ++number) {
        const LineRead read = lines.next(line);
        if (read == LineRead::End)
            break;
        // What came before an error reaches stdout before it, as in the input. With --to or
        // --json the line still has its line of output, so that the answers keep in step with
        // the input.
        const auto fail = [&](std::string_view problem, std::string_view hint) {
            written = write();
            printMessage(
                console.err, "line " + std::to_string(number) + ": " + std::string(problem));
            if (!hint.empty())
                printMessage(console.err, hint);
            status = 1;
            if (invocation.json)
                appendLineError(text, number, problem);
            else if (!reports)
                text += '\n';
        };
        if (read == LineRead::Failed) {
            written = write();
            printMessage(
                console.err, "cannot read standard input: " + systemErrorText(lines.error()));
            status = 1;
            break;
        }
        if (read == LineRead::TooLong) {
            fail("too long",
                "a line holds at most " + std::to_string(LineReader::maxLength) + " bytes");
            continue;
        }
        auto [value, unitName] = valueAndUnit(line);
        if (unitName.empty()) {
            if (const std::optional<Quantity> glued = gluedQuantity(value))
                std::tie(value, unitName) = std::pair(glued->value, glued->unit);
        }
        if (unitName.empty()) {
            fail(value.empty() ? "missing VALUE and UNIT" : "missing UNIT",
                "each line holds a VALUE and a UNIT, such as 1.5 GiB");
            continue;
        }
        const Answer result = answer(value, unitName);
        if (!result.edit) {
            fail(result.problem, result.hint);
            continue;
        }
        const std::size_t before = text.size();
        if (reports && answered)
            text += '\n';
        try {
            appendAnswer(text, *result.edit, form,
                invocation.json ? jsonConvertInput(value, *result.unit) : std::string());
        } catch (const Failure& inexact) {
            text.resize(before);
            fail(inexact.what(), inexactHint);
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

// As the options name them.
std::string_view measureName(Measure measure)
{
    switch (measure) {
    case Measure::LinksOnce:
        return "links-once";
    case Measure::DiskUse:
        return "disk-use";
    case Measure::Lengths:
        break;
    }
    return "lengths";
}

std::string jsonMeasureInput(std::span<const std::string> paths, Measure measure,
    std::uint64_t files, std::span<const Omission> omissions)
{
    std::string members = "\"paths\":[";
    for (const std::string& path : paths) {
        if (&path != &paths.front())
            members += ',';
        appendJsonString(members, path);
    }
    members.append("],\"measure\":\"")
        .append(measureName(measure))
        .append("\",\"files\":")
        .append(std::to_string(files))
        .append(",\"omitted\":[");
    for (const Omission& omission : omissions) {
        if (&omission != &omissions.front())
            members += ',';
        members += "{\"path\":";
        appendJsonString(members, omission.path);
        members += ",\"error\":";
        appendJsonString(members, omissionReason(omission));
        members += '}';
    }
    return members + "]";
}

// Unlike the window, which leaves them out silently, names what a walk could not read, as du
// does, and then fails.
int measure(const Invocation& invocation, const Console& console)
{
    const std::vector<std::string> paths(invocation.operands.begin(), invocation.operands.end());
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
    if (planning)
        options.counted = [&](std::string_view folder, std::span<const CountedFile> counted) {
            files.add(folder, counted);
        };
    Measurer measurer(std::move(options));
    const Measurer::Step eachPath = [&](const std::string& path) {
        files.startPath();
        return measurer.path(path);
    };
    std::optional<ByteCount> total;
    std::string failure;
    {
        ProgressLine line(console.err, measurer, console.errIsTerminal && invocation.progress);
        progress = &line;
        try {
            total = planning ? measurer.paths(paths, eachPath) : measurer.paths(paths);
        } catch (const PathFailure& pathFailure) {
            failure
                = quotedIfUnsafe(pathFailure.path()) + ": " + systemErrorText(pathFailure.error());
        } catch (const Failure& otherFailure) {
            failure = otherFailure.what();
        }
    }
    if (!failure.empty()) {
        printMessage(console.err, failure);
        return 1;
    }
    const std::string jsonInput = invocation.json
        ? jsonMeasureInput(paths, invocation.measure, measurer.filesCounted(), omissions)
        : std::string();
    if (planning) {
        files.sortFolders();
        const PlanForm form{*invocation.capacity, invocation.planning == Planning::Fits,
            invocation.whole, invocation.nulSeparated, invocation.json};
        bool placed = false;
        try {
            placed = writePlan(console.out, console.err, files, paths, form, jsonInput);
        } catch (const Failure& overflow) {
            printMessage(console.err, overflow.what());
            return 1;
        }
        return placed && omissions.empty() ? 0 : 1;
    }
    std::string text;
    const std::string count = decimalText(total.value_or(0));
    try {
        appendAnswer(text, fieldEdit(UID::Byte, count), formOf(invocation, '\n'), jsonInput);
    } catch (const Failure& inexact) {
        printMessage(console.err, inexact.what());
        printMessage(console.err, inexactHint);
        return 1;
    }
    console.out << text;
    return omissions.empty() ? 0 : 1;
}

int run(const Invocation& invocation, const Console& console)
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
        return 0;
    case Command::Help:
        console.out << helpText();
        return 0;
    case Command::Version:
        console.out << "tarvix-cli " TARVIX_VERSION "\n";
        return 0;
    }
    return 0;
}

} // namespace

int runCli(std::span<const std::string_view> args, const Console& console)
{
    UsageProblem problem;
    const std::optional<Invocation> invocation = parseArguments(args, problem);
    if (!invocation) {
        printMessage(console.err, problem.text);
        printMessage(console.err, problem.hint);
        return 2;
    }
    const int status = run(*invocation, console);
    // Output lost to a full disk must not pass for success.
    if (!console.out.flush()) {
        printMessage(console.err, "cannot write the output");
        return 1;
    }
    return status;
}

} // namespace tarvix
