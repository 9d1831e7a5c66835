// SPDX-License-Identifier: MIT
#pragma once

#include "core/fieldtexts.h"
#include "core/units.h"
#include "io/measure.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace tarvix {

/// How one answer is written: the report, the texts of some units, or a JSON object.
struct OutputForm {
    std::span<const UID> shown; // empty: every unit
    bool json = false;
    char separator = '\n'; // between the texts of shown
};

/// A VALUE read in a UNIT, as a JSON object names its input.
struct ConvertedValue {
    std::string_view value;
    UID unit;
};

/// PATHs measured, as a JSON object names its input: the measure, the files counted and what
/// the walk left out.
struct MeasuredPaths {
    std::span<const std::string> paths;
    Measure measure;
    std::uint64_t files;
    std::span<const Omission> omissions;
};

using AnswerInput = std::variant<ConvertedValue, MeasuredPaths>;

/// Appends the answer for edit, ending in a line feed; a JSON object names input first.
void appendAnswer(
    std::string& text, const FieldEdit& edit, const OutputForm& form, const AnswerInput& input);

/// Appends the JSON line that stands for a line of input that has no answer.
void appendLineError(std::string& text, std::size_t line, std::string_view error);

} // namespace tarvix
