// SPDX-License-Identifier: MIT
#include "fieldsync.h"

#include "core/conversion.h"

#include <string>

namespace tarvix {

FieldTexts fieldTextsAfterEdit(UID edited, std::string_view text)
{
    FieldTexts texts;
    const ByteCount count = text.empty() ? 0 : textToCount(edited, text);
    for (const UID id : unitFieldList)
        texts[indexOf(id)]
            = id == edited ? std::string(text.empty() ? "0" : text) : countToText(id, count);
    return texts;
}

} // namespace tarvix
