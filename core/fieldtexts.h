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

/// A text written into a unit's field and the byte count it stands for there.
struct FieldEdit {
    UID unit;
    std::string_view text;
    ByteCount count;
};

/// Reads text as edited's field does: an empty text is 0. Throws Failure when the unit cannot
/// read it.
FieldEdit fieldEdit(UID edited, std::string_view text);

/// What one field shows after edit: the edited field keeps its text ("0" for an empty one),
/// every other field shows the byte count in its own unit. For a few fields of many edits.
std::string fieldTextAfter(const FieldEdit& edit, UID field);

/// What every field shows after edit. A count from elsewhere (a measured total) goes in as the
/// window takes it: an edit of UID::Byte with its decimalText.
FieldTexts fieldTextsAfter(const FieldEdit& edit);

} // namespace tarvix
