// SPDX-License-Identifier: MIT
#include "exactvalue.h"

#include <charconv>
#include <cstdint>

namespace tarvix {
namespace {

__extension__ using Wide = unsigned __int128;

// A unit is a whole number of bytes, or of bits: its value is count * perByte / multiple, a
// quotient of integers. Below 2^59, ten times a remainder stays within 64 bits.
constexpr bool wholeSizesBelow2To59()
{
    for (const Unit& u : catalogue)
        if (!(u.multiple >= 1 && u.multiple < 576460752303423488.0L)
            || static_cast<long double>(static_cast<std::uint64_t>(u.multiple)) != u.multiple)
            return false;
    return true;
}
static_assert(wholeSizesBelow2To59(), "every unit size is a whole number of bytes below 2^59");

void appendDigits(std::string& text, Wide value)
{
    constexpr std::uint64_t tenTo19 = 10000000000000000000ULL;
    char buffer[20];
    if (value >> 64 != 0) {
        // 8 * (2^64 - 1) has 21 digits: the part above the last 19, then those 19 in full.
        const auto high = static_cast<std::uint64_t>(value / tenTo19);
        text.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, high).ptr);
        const std::string low = std::to_string(static_cast<std::uint64_t>(value % tenTo19));
        text.append(19 - low.size(), '0').append(low);
        return;
    }
    const auto small = static_cast<std::uint64_t>(value);
    text.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, small).ptr);
}

// The quotient's digits up to digits significant ones, or fewer where the division ends first;
// rest over divisor is what is left below the last digit.
struct Expansion {
    std::string text;
    std::uint64_t rest;
    std::uint64_t divisor;
};

Expansion expansion(UID id, ByteCount count, int digits)
{
    const Unit& u = unit(id);
    Expansion e{{}, 0, static_cast<std::uint64_t>(u.multiple)};
    const Wide numerator = Wide{count} * u.perByte;
    const Wide whole = numerator / e.divisor;
    e.rest = static_cast<std::uint64_t>(numerator % e.divisor);
    e.text.reserve(64);
    appendDigits(e.text, whole);
    int significant = whole == 0 ? 0 : static_cast<int>(e.text.size());
    if (significant < digits && e.rest != 0)
        e.text += '.';
    while (significant < digits && e.rest != 0) {
        e.rest *= 10;
        const auto digit = static_cast<char>(e.rest / e.divisor);
        e.rest %= e.divisor;
        e.text += static_cast<char>('0' + digit);
        if (significant > 0 || digit != 0)
            ++significant;
    }
    return e;
}

// Adds one to the last digit, carrying as far as it goes: 9.99 becomes 10.00.
void incrementLastDigit(std::string& text)
{
    for (auto at = text.rbegin(); at != text.rend(); ++at) {
        if (*at == '.')
            continue;
        if (*at != '9') {
            ++*at;
            return;
        }
        *at = '0';
    }
    text.insert(text.begin(), '1');
}

void dropTrailingZeros(std::string& text)
{
    if (text.find('.') == std::string::npos)
        return;
    const std::size_t last = text.find_last_not_of('0');
    text.resize(text[last] == '.' ? last : last + 1);
}

} // namespace

std::string roundedText(UID id, ByteCount count, int digits)
{
    Expansion e = expansion(id, count, digits);
    if (e.rest != 0 && e.rest >= e.divisor - e.rest)
        incrementLastDigit(e.text);
    dropTrailingZeros(e.text);
    return std::move(e.text);
}

std::optional<std::string> exactText(UID id, ByteCount count)
{
    Expansion e = expansion(id, count, maxSignificantDigits);
    if (e.rest != 0)
        return std::nullopt;
    return std::move(e.text);
}

} // namespace tarvix
