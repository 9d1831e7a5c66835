// SPDX-License-Identifier: MIT
#include "fieldtexts.h"

namespace tarvix {

FieldTexts fieldTexts(ByteCount count, std::optional<UID> kept)
{
    FieldTexts texts;
    // With no kept unit the comparison holds for every id, so all texts are made.
    for (const Unit& u : catalogue)
        if (u.id != kept)
            texts[indexOf(u.id)] = countToText(u.id, count);
    return texts;
}

FieldEdit fieldEdit(UID edited, std::string_view text)
{
    // The edit only views text, so the caller's characters must outlive it.
    return {edited, text, text.empty() ? 0 : textToCount(edited, text)};
}

std::string fieldTextAfter(const FieldEdit& edit, UID field)
{
    if (field != edit.unit)
        return countToText(field, edit.count);
    return std::string(edit.text.empty() ? "0" : edit.text);
}

FieldTexts fieldTextsAfter(const FieldEdit& edit)
{
    // The edited unit is skipped here, and the next line fills its slot.
    FieldTexts texts = fieldTexts(edit.count, edit.unit);
    texts[indexOf(edit.unit)] = fieldTextAfter(edit, edit.unit);
    return texts;
}

} // namespace tarvix
