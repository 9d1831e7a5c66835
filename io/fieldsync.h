// SPDX-License-Identifier: MIT
#pragma once

#include "core/conversion.h"
#include "core/units.h"
#include "io/report.h"

#include <string>
#include <string_view>

namespace tarvix {

/// A text written into a unit's field and the byte count it stands for there.
struct FieldEdit {
    UID unit;
    std::string_view text;
    ByteCount count;
};

/// Reads text as edited's field does: an empty text is 0. Throws Failure when the unit cannot
/// read it.
FieldEdit fieldEdit(UID edited, std::string_view text);

/// What field shows after edit: the edited field keeps its text ("0" for an empty one), every
/// other field shows the byte count in its own unit.
std::string fieldTextAfter(const FieldEdit& edit, UID field);

/// What the 28 fields show after edit.
FieldTexts fieldTextsAfter(const FieldEdit& edit);

/// What the 28 fields show once text has been written into edited's field. Throws Failure when
/// the unit cannot read text. A count from elsewhere (a measured total) goes in as the window
/// takes it: UID::Byte and its decimalText.
FieldTexts fieldTextsAfterEdit(UID edited, std::string_view text);

} // namespace tarvix
