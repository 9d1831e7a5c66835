// SPDX-License-Identifier: MIT
#pragma once

#include "core/units.h"

#include <optional>
#include <string>
#include <string_view>

namespace tarvix {

/// The unit a command-line name stands for. Names ("kibibyte", "CD74"), report labels without
/// their colon ("DVD+R DL", "blu-ray") and bit symbols ("Kibit") are read in any letter case,
/// spaces, "-" and "+" as written; byte symbols ("KiB", "kB") only exactly, since "b" is a bit.
std::optional<UID> unitNamed(std::string_view name);

/// What to try instead of a name that unitNamed does not know: the units it may have meant.
std::string unknownUnitHint(std::string_view name);

/// Every unit's identity, symbols, report label and size in bytes, one unit a line under a
/// heading line; columns stand two or more spaces apart.
std::string unitNamesText();

} // namespace tarvix
