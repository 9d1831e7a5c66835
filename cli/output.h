// SPDX-License-Identifier: MIT
#pragma once

#include "core/fieldtexts.h"
#include "core/units.h"
#include "io/measure.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace tarvix {

/// How the units' values are written: as the window's fields show them, or from the byte count
/// to some significant digits, or exact.
struct Precision {
    int digits = 0; // 0: as the fields show them
    bool exact = false;
};

/// The text of unit for edit: its field's, or from the byte count to precision. Throws Failure
/// where an exact value asked for does not end.
std::string unitText(const FieldEdit& edit, UID unit, const Precision& precision);

/// How one answer is written: the report, the texts of some units, or a JSON object.
struct OutputForm {
    std::span<const UID> shown; // empty: every unit
    bool json = false;
    char separator = '\n'; // between the texts of shown
    Precision precision;
};

/// A VALUE read in a UNIT, as a JSON object names its input.
struct ConvertedValue {
    std::string_view value;
    UID unit;
};

/// What one PATH added to a measure's total.
struct PathTotal {
    std::string_view path;
    ByteCount bytes;
};

/// PATHs measured, as a JSON object names its input: the measure, the files counted and what
/// the walk left out; with each, the PATHs with what each added in place of their names.
struct MeasuredPaths {
    std::span<const std::string> paths;
    Measure measure;
    std::uint64_t files;
    std::span<const Omission> omissions;
    std::optional<std::span<const PathTotal>> each = std::nullopt;
};

using AnswerInput = std::variant<ConvertedValue, MeasuredPaths>;

/// Appends the answer for edit, ending in a line feed; a JSON object names input first. Throws
/// Failure, having appended nothing, where an exact value asked for does not end.
void appendAnswer(
    std::string& text, const FieldEdit& edit, const OutputForm& form, const AnswerInput& input);

/// Appends the members that name the input of a measure, as its JSON object begins.
void appendJsonInput(std::string& text, const MeasuredPaths& input);

/// Appends the JSON line that stands for a line of input that has no answer.
void appendLineError(std::string& text, std::size_t line, std::string_view error);

} // namespace tarvix
