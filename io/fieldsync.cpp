// SPDX-License-Identifier: MIT
#include "fieldsync.h"

namespace tarvix {

FieldEdit fieldEdit(UID edited, std::string_view text)
{
    // An empty text never reaches textToCount. The edit keeps a view, so the caller's characters
    // must outlive it.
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
    FieldTexts texts;
    // Each text lands in its unit's catalogue slot, so the different order of unitFieldList does
    // not show in the result.
    for (const UID id : unitFieldList)
        texts[indexOf(id)] = fieldTextAfter(edit, id);
    return texts;
}

FieldTexts fieldTextsAfterEdit(UID edited, std::string_view text)
{
    return fieldTextsAfter(fieldEdit(edited, text));
}

} // namespace tarvix
