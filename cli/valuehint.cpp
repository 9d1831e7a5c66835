// SPDX-License-Identifier: MIT
#include "valuehint.h"

#include "cli/message.h"
#include "cli/unitnames.h"
#include "core/conversion.h"
#include "core/failure.h"

#include <algorithm>
#include <optional>

namespace tarvix {
namespace {

// Tries the real conversion and drops its count, so a hint only offers a value that textToCount
// accepts. Exceptions other than Failure pass through.
bool reads(UID unit, std::string_view value)
{
    try {
        textToCount(unit, value);
        return true;
    } catch (const Failure&) {
        return false;
    }
}

// "1,048,576": digits in groups of three after the first.
bool digitGrouping(std::string_view value)
{
    const std::size_t point = std::min(value.find('.'), value.size());
    // Each comma needs the next comma, the point or the end exactly four places on: in "1,048,576"
    // the commas at 1 and 5 lead to 5 and 9. What stands between them is not checked here; the
    // caller reads the ungrouped text for that.
    for (std::size_t comma = value.find(','); comma != std::string_view::npos;
         comma = value.find(',', comma + 1))
        if (comma == 0 || comma > point || std::min(value.find(',', comma + 1), point) != comma + 4)
            return false;
    return true;
}

std::string replaced(std::string_view text, char from, std::string_view to)
{
    std::string result;
    for (const char c : text)
        c == from ? result.append(to) : result.append(1, c);
    return result;
}

// "1.5GB" gives "1.5 GB" when GB is a unit and 1.5 reads in it.
std::optional<std::string> splitAtUnit(std::string_view value)
{
    // The set holds the exponent's letters and signs, so "2e3KiB" splits after 2e3.
    const std::size_t end = value.find_first_not_of("0123456789.+-eE");
    if (end == 0 || end == std::string_view::npos)
        return std::nullopt;
    const std::size_t nameStart = value.find_first_not_of(' ', end);
    if (nameStart == std::string_view::npos)
        return std::nullopt;
    const std::string_view number = value.substr(0, end);
    const std::string_view name = value.substr(nameStart);
    const std::optional<UID> named = unitNamed(name);
    if (!named || !reads(*named, number))
        return std::nullopt;
    return std::string(number) + " " + std::string(name);
}

} // namespace

std::string conversionHint(UID id, std::string_view value, std::string_view failure)
{
    const Unit& u = unit(id);
    const std::string name(u.name);
    const UID fractional = id == UID::Bit ? UID::KibiBit : UID::KibiByte;
    // Recognised by the start of the text that textToCount throws, so the two wordings must change
    // together.
    if (failure.starts_with("Error: overflow"))
        return "a quantity holds at most 18446744073709551615 bytes (16777216 TiB less one byte)";
    // Comes before the test for a leading minus, which would take a lone "-" for a negative
    // quantity.
    if (value == "-")
        return "- alone reads lines of VALUE UNIT from standard input, as in: tarvix-cli - --to "
            + name;
    if (value.starts_with('-'))
        return "a quantity cannot be negative";
    // A value of blanks alone finds no first character and falls through to the later hints.
    if (const std::size_t first = value.find_first_not_of(" \t"),
        last = value.find_last_not_of(" \t");
        first != std::string_view::npos && (first > 0 || last + 1 < value.size()))
        return "leave out the spaces: " + echoed(value.substr(first, last - first + 1));
    if (value.find(',') != std::string_view::npos) {
        const std::string pointed = replaced(value, ',', ".");
        const std::string ungrouped = replaced(value, ',', "");
        // Grouping is tried before a decimal comma, since "1,024" fits both and is taken as 1024.
        // "1,5" has too short a group and goes on to become 1.5.
        if (digitGrouping(value) && reads(id, ungrouped))
            return "leave out the digit grouping: " + echoed(ungrouped);
        // The fractional unit is tried too, so "1,5" gets this hint even where id takes only whole
        // numbers.
        if (std::count(value.begin(), value.end(), ',') == 1
            && (reads(id, pointed) || reads(fractional, pointed)))
            return "use a point: " + echoed(pointed);
    }
    if (const std::optional<std::string> split = splitAtUnit(value))
        return "the value holds its own unit: tarvix-cli " + echoed(*split) + " --to " + name;
    // Reading in the fractional unit shows that the value is a number and only its form is wrong
    // for id.
    if (u.kind == UnitKind::Integer && reads(fractional, value))
        return name + " takes whole numbers; try a fractional unit such as "
            + std::string(unit(fractional).symbol);
    if (u.kind == UnitKind::Integer)
        return name + " takes a run of decimal digits, such as 1024";
    return name + " takes a decimal number, such as 1.5, .5 or 2e3";
}

} // namespace tarvix
