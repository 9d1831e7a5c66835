// SPDX-License-Identifier: MIT
#pragma once

#include "core/units.h"

#include <array>
#include <string>

namespace tarvix {

/// What each unit field shows, indexed by catalogue position (indexOf(UID)).
using FieldTexts = std::array<std::string, unitCount>;

/// The 28-line results report: each unit's report label and its field's text, in catalogue
/// order, joined by "\n", with no line feed after the last line.
std::string reportText(const FieldTexts& texts);

} // namespace tarvix
