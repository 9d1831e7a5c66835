// SPDX-License-Identifier: MIT
#pragma once

#include "units.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace tarvix {

using ByteCount = std::uint64_t;

/// The byte count that text stands for in unit; throws Failure with the text the user sees.
ByteCount textToCount(UID unit, std::string_view text);

/// The text unit's field shows for count.
std::string countToText(UID unit, ByteCount count);

/// Decimal digits of count: what the Byte field shows, and what an import writes into it.
std::string decimalText(ByteCount count);

} // namespace tarvix
