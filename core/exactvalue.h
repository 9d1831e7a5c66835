// SPDX-License-Identifier: MIT
#pragma once

#include "core/conversion.h"
#include "core/units.h"

#include <optional>
#include <string>

namespace tarvix {

/// The most significant digits a value is written with: more than any byte count has in any
/// unit's whole part, and enough for every binary unit's fraction.
inline constexpr int maxSignificantDigits = 40;

/// count in unit, rounded half up to digits (1 to maxSignificantDigits) significant digits of
/// the exact quotient, positional, with no trailing zero after the point. A whole part of more
/// digits is written whole, rounded to the units place: no zero stands in for a digit.
std::string roundedText(UID unit, ByteCount count, int digits);

/// count in unit as its whole exact decimal; empty when that does not end within
/// maxSignificantDigits significant digits (a CD of 74 minutes is 2^11 * 3^2 * 37 * 10^3).
std::optional<std::string> exactText(UID unit, ByteCount count);

} // namespace tarvix
