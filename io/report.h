// SPDX-License-Identifier: MIT
#pragma once

#include "core/fieldtexts.h"

#include <string>

namespace tarvix {

/// The 28-line results report: each unit's report label and its field's text, in catalogue
/// order, joined by "\n", with no line feed after the last line.
std::string reportText(const FieldTexts& texts);

} // namespace tarvix
