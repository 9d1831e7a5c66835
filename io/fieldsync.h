// SPDX-License-Identifier: MIT
#pragma once

#include "core/units.h"
#include "io/report.h"

#include <string_view>

namespace tarvix {

/// What the 28 fields show once text has been written into edited's field: that field keeps
/// text, every other one shows the byte count it stands for; an empty text becomes "0", as in
/// the window. Throws Failure when the unit cannot read text. A count from elsewhere (a measured
/// total) goes in as the window takes it: UID::Byte and its decimalText.
FieldTexts fieldTextsAfterEdit(UID edited, std::string_view text);

} // namespace tarvix
