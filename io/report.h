// SPDX-License-Identifier: MIT
#pragma once

#include "core/fieldtexts.h"

#include <string>

namespace tarvix {

/// The results report: a line for each unit, its report label and its field's text, in
/// catalogue order, joined by "\n", with no line feed after the last line.
std::string reportText(const FieldTexts& texts);

} // namespace tarvix
