// SPDX-License-Identifier: MIT
#pragma once

#include "core/units.h"

#include <string>
#include <string_view>

namespace tarvix {

/// Why unit could not read value, whose failure text is failure, and what to try instead.
std::string conversionHint(UID unit, std::string_view value, std::string_view failure);

} // namespace tarvix
