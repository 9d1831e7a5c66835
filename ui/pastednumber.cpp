// SPDX-License-Identifier: MIT
#include "pastednumber.h"

#include <QChar>
#include <QList>
#include <algorithm>
#include <string>
#include <string_view>

namespace tarvix {
namespace {

bool isDigit(char32_t c)
{
    return c >= U'0' && c <= U'9';
}

// The space, the no-break space and the narrow no-break space, as web pages and locales group
// digits.
bool isGroupSpace(char32_t c)
{
    return c == U' ' || c == U'\u00A0' || c == U'\u202F';
}

// "1,234,567": a first group of one to three digits, then groups of three after commas.
bool isGroupedByThousands(std::u32string_view whole)
{
    std::size_t groupStart = 0;
    bool first = true;
    for (;;) {
        const std::size_t comma = std::min(whole.find(U',', groupStart), whole.size());
        const std::u32string_view group = whole.substr(groupStart, comma - groupStart);
        if (!std::all_of(group.begin(), group.end(), isDigit))
            return false;
        if (first ? group.empty() || group.size() > 3 : group.size() != 3)
            return false;
        if (comma == whole.size())
            return !first;
        first = false;
        groupStart = comma + 1;
    }
}

} // namespace

QString pastedNumber(QStringView pasted, bool decimalComma)
{
    // A one-line field takes a text up to its first line break, as copying a single spreadsheet
    // cell brings one along.
    const auto lineEnd = std::find_if(
        pasted.begin(), pasted.end(), [](QChar c) { return c == u'\n' || c == u'\r'; });
    std::u32string chars;
    for (const char32_t c : pasted.first(lineEnd - pasted.begin()).trimmed().toUcs4())
        chars += QChar::category(c) == QChar::Number_DecimalDigit
            ? char32_t(U'0' + QChar::digitValue(c))
            : c;

    std::u32string text;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        const bool betweenDigits
            = i > 0 && i + 1 < chars.size() && isDigit(chars[i - 1]) && isDigit(chars[i + 1]);
        if (!(isGroupSpace(chars[i]) && betweenDigits))
            text += chars[i];
    }

    if (decimalComma) {
        if (std::count(text.begin(), text.end(), U',') == 1)
            std::replace(text.begin(), text.end(), U',', U'.');
    } else {
        const std::size_t wholeEnd = std::min(text.find(U'.'), text.size());
        if (isGroupedByThousands(std::u32string_view(text).substr(0, wholeEnd)))
            text.erase(
                std::remove(text.begin(), text.begin() + wholeEnd, U','), text.begin() + wholeEnd);
    }
    return QString::fromUcs4(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace tarvix
