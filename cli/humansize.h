// SPDX-License-Identifier: MIT
#pragma once

#include "core/conversion.h"

#include <string>

namespace tarvix {

/// count in the largest binary unit of which it holds at least one, KiB to TiB, with the unit's
/// symbol, rounded to digits significant digits ("4.38 GiB"); below 1 KiB in bytes ("512 B").
std::string humanSize(ByteCount count, int digits = 3);

} // namespace tarvix
