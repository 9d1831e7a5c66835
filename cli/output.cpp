// SPDX-License-Identifier: MIT
#include "output.h"

#include "cli/json.h"
#include "core/exactvalue.h"
#include "core/failure.h"
#include "io/report.h"

namespace tarvix {

// With a precision, every unit is written from the byte count, the one given included: a value
// as typed may hold digits that no byte count has.
std::string unitText(const FieldEdit& edit, UID id, const Precision& precision)
{
    // Exact wins over digits when both are set, so digits counts only where exact is false.
    if (precision.exact) {
        if (std::optional<std::string> exact = exactText(id, edit.count))
            return std::move(*exact);
        // An empty result from exactText becomes a Failure here, which appendAnswer passes on
        // after taking back what it had appended.
        throw Failure("the value of " + decimalText(edit.count)
            + (edit.count == 1 ? " byte" : " bytes") + " in " + std::string(unit(id).name)
            + " has no exact decimal of " + std::to_string(maxSignificantDigits)
            + " significant digits or fewer");
    }
    if (precision.digits > 0)
        return roundedText(id, edit.count, precision.digits);
    return fieldTextAfter(edit, id);
}

namespace {

// As the options name them.
std::string_view measureName(Measure measure)
{
    // Lengths leaves the switch for the return below it, so the function returns a name on every
    // path.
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

void appendInput(std::string& text, const ConvertedValue& input)
{
    text += "\"value\":";
    appendJsonString(text, input.value);
    text += ",\"unit\":";
    appendJsonString(text, unit(input.unit).name);
}

// Writes members without the braces around them, so the caller opens the object first and puts a
// comma before whatever it adds next.
void appendInput(std::string& text, const MeasuredPaths& input)
{
    text += "\"paths\":[";
    if (input.each) {
        for (const PathTotal& one : *input.each) {
            // Elements are told apart by address, not by text, so a path given twice, even one
            // equal to the first, still gets its comma.
            if (&one != &input.each->front())
                text += ',';
            text += "{\"path\":";
            appendJsonString(text, one.path);
            // Byte counts go out as JSON strings: many readers hold numbers as doubles, which are
            // exact only up to 2^53, and would round a larger count.
            text.append(",\"bytes\":\"").append(decimalText(one.bytes)).append("\"}");
        }
    } else {
        for (const std::string& path : input.paths) {
            if (&path != &input.paths.front())
                text += ',';
            appendJsonString(text, path);
        }
    }
    text.append("],\"measure\":\"")
        .append(measureName(input.measure))
        .append("\",\"files\":")
        .append(std::to_string(input.files))
        .append(",\"omitted\":[");
    for (const Omission& omission : input.omissions) {
        if (&omission != &input.omissions.front())
            text += ',';
        text += "{\"path\":";
        appendJsonString(text, omission.path);
        text += ",\"error\":";
        appendJsonString(text, omissionReason(omission));
        text += '}';
    }
    text += ']';
}

} // namespace

// Gives other source files the overload above, which the unnamed namespace keeps local to this
// one.
void appendJsonInput(std::string& text, const MeasuredPaths& input)
{
    appendInput(text, input);
}

namespace {

void appendJson(std::string& text, const FieldEdit& edit, std::span<const UID> shown,
    const Precision& precision, const AnswerInput& input)
{
    text += '{';
    // The type held in the variant picks the appendInput overload, so a new kind of input needs an
    // overload of its own to compile.
    std::visit([&](const auto& given) { appendInput(text, given); }, input);
    text.append(",\"bytes\":\"").append(decimalText(edit.count)).append("\",\"units\":{");
    const std::span<const UID> units = shown.empty() ? std::span(unitFieldList) : shown;
    for (const UID id : units) {
        if (id != units.front())
            text += ',';
        appendJsonString(text, unit(id).name);
        text += ':';
        appendJsonString(text, unitText(edit, id, precision));
    }
    text.append("}}\n");
}

} // namespace

void appendLineError(std::string& text, std::size_t line, std::string_view error)
{
    text.append("{\"line\":").append(std::to_string(line)).append(",\"error\":");
    appendJsonString(text, error);
    text.append("}\n");
}

void appendAnswer(
    std::string& text, const FieldEdit& edit, const OutputForm& form, const AnswerInput& input)
{
    // text may already hold earlier answers, so the rollback cuts back to this length instead of
    // clearing it.
    const std::size_t before = text.size();
    try {
        if (form.json) {
            appendJson(text, edit, form.shown, form.precision, input);
        } else if (form.shown.empty()) {
            FieldTexts texts;
            // Each text is stored at the index of its unit, so the order of the catalogue does not
            // matter to the report.
            for (const Unit& u : catalogue)
                texts[indexOf(u.id)] = unitText(edit, u.id, form.precision);
            text.append(reportText(texts)).append("\n");
        } else {
            for (const UID id : form.shown) {
                if (id != form.shown.front())
                    text += form.separator;
                text.append(unitText(edit, id, form.precision));
            }
            text += '\n';
        }
    } catch (const Failure&) {
        // With exact values, a later unit can fail after earlier ones were appended: if the second
        // of three throws, the first and its separator are already in text. Cutting them off
        // leaves no half-written line or JSON object.
        text.resize(before);
        throw;
    }
}

} // namespace tarvix
