// SPDX-License-Identifier: MIT
#include "output.h"

#include "cli/json.h"
#include "io/report.h"

namespace tarvix {
namespace {

void appendJson(
    std::string& text, const FieldEdit& edit, std::span<const UID> shown, std::string_view input)
{
    text.append("{").append(input).append(input.empty() ? "" : ",");
    text.append("\"bytes\":\"").append(decimalText(edit.count)).append("\",\"units\":{");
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
    std::string& text, const FieldEdit& edit, const OutputForm& form, std::string_view jsonInput)
{
    if (form.json) {
        appendJson(text, edit, form.shown, jsonInput);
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
