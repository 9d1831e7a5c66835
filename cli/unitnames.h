// SPDX-License-Identifier: MIT
#pragma once

#include "core/units.h"

#include <optional>
#include <string>
#include <string_view>

namespace tarvix {

/// The unit a command-line name stands for: a catalogue identity in any letter case
/// ("kibibyte", "CD74") or a unit's symbol exactly as written ("KiB", "bit").
std::optional<UID> unitNamed(std::string_view name);

/// Every unit's identity, symbol and size in bytes, one unit a line under a heading line.
std::string unitNamesText();

} // namespace tarvix
