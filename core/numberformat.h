// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace tarvix {

/// "%Lg" (six significant digits), but an exact tie rounds half up instead of to even.
std::string generalFormat(long double value);

/// Rewrites a general-format text that ends in a two-digit exponent into plain positional
/// digits and trims its zeros; every other text comes back unchanged.
std::string expandNumber(std::string_view text);

/// The text a fractional unit field shows: finite, non-negative values only.
std::string displayText(long double value);

} // namespace tarvix
