// SPDX-License-Identifier: MIT
#include "unitnames.h"

#include "core/conversion.h"
#include "core/numberformat.h"

#include <algorithm>
#include <cmath>

namespace tarvix {
namespace {

bool sameIgnoringCase(std::string_view a, std::string_view b)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
        [&](char x, char y) { return lower(x) == lower(y); });
}

// Whole bytes as digits; the one unit smaller than a byte as its decimal fraction.
std::string sizeText(const Unit& u)
{
    const long double size = u.multiple / u.perByte;
    if (size == std::floor(size))
        return decimalText(static_cast<ByteCount>(size));
    return displayText(size);
}

} // namespace

std::optional<UID> unitNamed(std::string_view name)
{
    for (const Unit& u : catalogue) {
        if (sameIgnoringCase(name, u.name) || (!u.symbol.empty() && name == u.symbol))
            return u.id;
    }
    return std::nullopt;
}

std::string unitNamesText()
{
    constexpr std::string_view nameHeading = "Unit";
    constexpr std::string_view symbolHeading = "Symbol";
    std::size_t nameWidth = nameHeading.size();
    std::size_t symbolWidth = symbolHeading.size();
    for (const Unit& u : catalogue) {
        nameWidth = std::max(nameWidth, u.name.size());
        symbolWidth = std::max(symbolWidth, u.symbol.size());
    }
    const auto line = [&](std::string_view name, std::string_view symbol, std::string_view size) {
        std::string text(name);
        text.append(nameWidth + 2 - name.size(), ' ').append(symbol);
        return text.append(symbolWidth + 2 - symbol.size(), ' ').append(size).append("\n");
    };

    std::string text = line(nameHeading, symbolHeading, "Bytes");
    for (const Unit& u : catalogue)
        text += line(u.name, u.symbol, sizeText(u));
    return text;
}

} // namespace tarvix
