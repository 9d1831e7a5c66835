// SPDX-License-Identifier: MIT
#include "fieldtexts.h"

namespace tarvix {

FieldTexts fieldTexts(ByteCount count, std::optional<UID> kept)
{
    FieldTexts texts;
    for (const Unit& u : catalogue)
        if (u.id != kept)
            texts[indexOf(u.id)] = countToText(u.id, count);
    return texts;
}

FieldTexts fieldTextsAfterEdit(UID edited, std::string_view text)
{
    FieldTexts texts = fieldTexts(text.empty() ? 0 : textToCount(edited, text), edited);
    texts[indexOf(edited)] = text.empty() ? "0" : text;
    return texts;
}

} // namespace tarvix
