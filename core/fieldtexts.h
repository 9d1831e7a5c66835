// SPDX-License-Identifier: MIT
#pragma once

#include "core/conversion.h"
#include "core/units.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace tarvix {

/// What each unit field shows, indexed by catalogue position (indexOf(UID)).
using FieldTexts = std::array<std::string, unitCount>;

/// What the unit fields show for count: each unit's countToText. The kept unit's text is left
/// empty, unmade, as its field keeps what was typed into it.
FieldTexts fieldTexts(ByteCount count, std::optional<UID> kept = std::nullopt);

/// What the 28 fields show once text has been written into edited's field: that field keeps
/// text, every other one shows the byte count it stands for; an empty text becomes "0", as in
/// the window. Throws Failure when the unit cannot read text. A count from elsewhere (a measured
/// total) goes in as the window takes it: UID::Byte and its decimalText.
FieldTexts fieldTextsAfterEdit(UID edited, std::string_view text);

} // namespace tarvix
