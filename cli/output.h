// SPDX-License-Identifier: MIT
#pragma once

#include "core/fieldtexts.h"
#include "core/units.h"

#include <span>
#include <string>
#include <string_view>

namespace tarvix {

/// How the units' values are written: as the window's fields show them, or from the byte count
/// to some significant digits, or exact.
struct Precision {
    int digits = 0; // 0: as the fields show them
    bool exact = false;
};

/// How one answer is written: the report, the texts of some units, or a JSON object.
struct OutputForm {
    std::span<const UID> shown; // empty: every unit
    bool json = false;
    char separator = '\n'; // between the texts of shown
    Precision precision;
};

/// Appends the answer for edit, ending in a line feed. jsonInput holds the members that describe
/// the input ("value":..., "unit":...), written first in a JSON object. Throws Failure, having
/// appended nothing, where an exact value asked for does not end.
void appendAnswer(
    std::string& text, const FieldEdit& edit, const OutputForm& form, std::string_view jsonInput);

/// Appends the JSON line that stands for a line of input that has no answer.
void appendLineError(std::string& text, std::size_t line, std::string_view error);

} // namespace tarvix
