// SPDX-License-Identifier: MIT
#include "output.h"

#include "cli/json.h"
#include "io/report.h"

namespace tarvix {
namespace {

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

void appendInput(std::string& text, const ConvertedValue& input)
{
    text += "\"value\":";
    appendJsonString(text, input.value);
    text += ",\"unit\":";
    appendJsonString(text, unit(input.unit).name);
}

void appendInput(std::string& text, const MeasuredPaths& input)
{
    text += "\"paths\":[";
    for (const std::string& path : input.paths) {
        if (&path != &input.paths.front())
            text += ',';
        appendJsonString(text, path);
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

void appendJson(
    std::string& text, const FieldEdit& edit, std::span<const UID> shown, const AnswerInput& input)
{
    text += '{';
    std::visit([&](const auto& given) { appendInput(text, given); }, input);
    text.append(",\"bytes\":\"").append(decimalText(edit.count)).append("\",\"units\":{");
    const std::span<const UID> units = shown.empty() ? std::span(unitFieldList) : shown;
    for (const UID id : units) {
        if (id != units.front())
            text += ',';
        appendJsonString(text, unit(id).name);
        text += ':';
        appendJsonString(text, fieldTextAfter(edit, id));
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
    if (form.json) {
        appendJson(text, edit, form.shown, input);
    } else if (form.shown.empty()) {
        text.append(reportText(fieldTextsAfter(edit))).append("\n");
    } else {
        for (const UID id : form.shown) {
            if (id != form.shown.front())
                text += form.separator;
            text.append(fieldTextAfter(edit, id));
        }
        text += '\n';
    }
}

} // namespace tarvix
