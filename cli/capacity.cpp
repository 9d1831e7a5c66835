// SPDX-License-Identifier: MIT
#include "capacity.h"

#include "cli/message.h"
#include "cli/quantity.h"
#include "cli/unitnames.h"
#include "core/failure.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>

namespace tarvix {
namespace {

// The report label without its colon and filling: "DVD+R", "CD 80".
std::string discName(UID id)
{
    // A label without a colon is kept whole: find then gives npos, which substr takes as "up to
    // the end".
    const std::string_view label = unit(id).reportLabel;
    return std::string(label.substr(0, label.find(':')));
}

// Short names of discs that no unit bears, as burning tools call them.
struct DiscAlias {
    std::string_view name;
    UID disc;
};
// Listed with a hyphen and with a blank, since sameLetters forgives a difference in case but not
// in spelling.
constexpr std::array discAliases{
    DiscAlias{"bd", UID::BluRaySL},
    DiscAlias{"bd-dl", UID::BluRayDL},
    DiscAlias{"bd dl", UID::BluRayDL},
};

bool sameLetters(std::string_view a, std::string_view b)
{
    // The sizes are compared first because equal is given no end for b. tolower is undefined for
    // most negative values, so each char goes through unsigned char.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x))
            == std::tolower(static_cast<unsigned char>(y));
    });
}

std::optional<UID> discNamed(std::string_view name)
{
    for (const DiscAlias& alias : discAliases)
        if (sameLetters(name, alias.name))
            return alias.disc;
    const std::optional<UID> named = unitNamed(name);
    // A unit that has no medium is passed over here, so that readCapacity goes on to read the text
    // as a quantity.
    if (named && discOf(*named))
        return named;
    return std::nullopt;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// "25 MB" or "4GiB"; nothing where no unit follows a value.
std::optional<Quantity> quantityOf(std::string_view text)
{
    if (const std::optional<Quantity> glued = gluedQuantity(text))
        return glued;
    std::size_t end = 0;
    while (end < text.size() && !isBlank(text[end]))
        ++end;
    std::size_t unitStart = end;
    while (unitStart < text.size() && isBlank(text[unitStart]))
        ++unitStart;
    // "25 MB" gives end 2 and unitStart 3. Turned down are a leading blank (end is 0), "25" with
    // nothing after it, and "25 " with only blanks after it.
    if (end == 0 || unitStart == end || unitStart == text.size())
        return std::nullopt;
    return Quantity{text.substr(0, end), text.substr(unitStart)};
}

} // namespace

std::optional<ByteCount> readQuantity(std::string_view text, Problem& problem)
{
    const std::optional<Quantity> quantity = quantityOf(text);
    if (!quantity) {
        problem = {"cannot read " + echoed(text) + " as a size",
            "give a number and a unit, such as \"25 MB\" or 4GiB"};
        return std::nullopt;
    }
    const std::optional<UID> named = unitNamed(quantity->unit);
    if (!named) {
        problem = {"unknown unit " + echoed(quantity->unit), unknownUnitHint(quantity->unit)};
        return std::nullopt;
    }
    // A Failure from textToCount becomes a problem with its text, so a bad value is reported the
    // same way as an unknown unit.
    try {
        return textToCount(*named, quantity->value);
    } catch (const Failure& failure) {
        problem = {failure.what(), "give a number and a unit, such as \"25 MB\" or 4GiB"};
        return std::nullopt;
    }
}

std::optional<Capacity> readCapacity(std::string_view text, Problem& problem)
{
    if (const std::optional<UID> disc = discNamed(text))
        return Capacity{*discOf(*disc), discName(*disc), true};
    const std::optional<ByteCount> bytes = readQuantity(text, problem);
    if (!bytes) {
        // readQuantity has already set a problem. It is replaced only where the text does not
        // split into a value and a unit; otherwise the more exact message about the unit or the
        // value stays.
        if (!quantityOf(text))
            problem = {"unknown capacity " + echoed(text),
                "give a disc (DVD+R, bd, cd80, Floppy) or a size (\"25 MB\", 4GiB)"};
        return std::nullopt;
    }
    // readQuantity lets 0 through, so a capacity has to refuse it itself.
    if (*bytes == 0) {
        problem = {"a capacity of 0 bytes holds nothing", "give a size of at least 1 byte"};
        return std::nullopt;
    }
    return Capacity{sizeLimit(*bytes), std::string(text), false};
}

std::string roughSize(ByteCount bytes)
{
    if (bytes < 1000)
        return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
    constexpr std::array units{"KB", "MB", "GB", "TB", "PB", "EB"};
    // 5200000000 bytes start as 5200000 KB, then become 5200 MB and 5.2 GB. The loop also ends at
    // the last unit, which keeps the index in range however large the value is.
    long double value = static_cast<long double>(bytes) / 1000;
    std::size_t at = 0;
    // 999.95 KB would print as 1000.0 KB.
    while (value >= 999.95L && at + 1 < units.size()) {
        value /= 1000;
        ++at;
    }
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "%.1Lf %s", value, units[at]);
    return text.data();
}

} // namespace tarvix
