// SPDX-License-Identifier: MIT
#pragma once

#include "cli/capacity.h"
#include "cli/output.h"

#include <iosfwd>
#include <span>
#include <string>
#include <string_view>

namespace tarvix {

class MeasuredFiles;

/// What --fits or --plan asks of the measured files, and how the answer is written.
struct PlanForm {
    Capacity capacity;
    bool fitsOnly = false; // --fits: one line, or one JSON object
    bool whole = false; // each given PATH stays on one medium
    bool nulSeparated = false; // -0: each medium's paths NUL-terminated, an empty one after each
    bool json = false;
};

/// Whether form's answer may name any file of the walk: not when it only counts media or
/// plans whole PATHs, so that a walk need not keep a million names for it.
bool namesFiles(const PlanForm& form) noexcept;

/// The length above which a file is too large for one medium of form's, and so named.
ByteCount tooLargeAbove(const PlanForm& form) noexcept;

/// Spreads files, or with form.whole the given paths, over media and writes the answer to
/// out; names each that is larger than one medium on err. A JSON object names the measure
/// first. Returns whether everything has a
/// place, and with fitsOnly whether it is all on one medium.
bool writePlan(std::ostream& out, std::ostream& err, const MeasuredFiles& files,
    const MeasuredPaths& measured, const PlanForm& form);

} // namespace tarvix
