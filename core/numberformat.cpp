// SPDX-License-Identifier: MIT
#include "numberformat.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace tarvix {
namespace {

// True when value is exactly (2q + 1) * 5 * 10^(X - 6) with 10^5 <= q < 10^6: its seventh
// significant digit is 5 and nothing follows it. Written as m * 2^e with m odd, that means
// e == X - 6 and m * 5^(5 - X) == 2q + 1, so the test needs no decimal expansion.
bool isSixDigitTie(long double value)
{
    int exponent = 0;
    const long double fraction = std::frexp(value, &exponent);
    auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 64));
    exponent -= 64;
    const int zeros = std::countr_zero(mantissa);
    mantissa >>= zeros;
    exponent += zeros;

    const int decimalExponent = exponent + 6;
    constexpr std::uint64_t lowest = 2 * 100000 + 1;
    constexpr std::uint64_t highest = 2 * 1000000 - 1;
    std::uint64_t odd = mantissa;
    if (decimalExponent >= 5) {
        for (int i = 5; i < decimalExponent; ++i) {
            if (odd % 5 != 0)
                return false;
            odd /= 5;
        }
    } else {
        for (int i = decimalExponent; i < 5; ++i) {
            if (odd > highest)
                return false;
            odd *= 5;
        }
    }
    return odd >= lowest && odd <= highest;
}

} // namespace

std::string generalFormat(long double value)
{
    // glibc prints the exact expansion rounded to nearest with ties to even; a tie nudged one
    // step up rounds up, and no other boundary lies within one step of a tie.
    if (value > 0 && std::isfinite(value) && isSixDigitTie(value))
        value = std::nextafter(value, HUGE_VALL);
    std::array<char, 32> buffer{};
    const int length = std::snprintf(buffer.data(), buffer.size(), "%Lg", value);
    return std::string(buffer.data(), static_cast<std::size_t>(length));
}

std::string expandNumber(std::string_view text)
{
    const std::size_t length = text.size();
    if (length < 4 || text[length - 4] != 'e')
        return std::string(text);

    const int magnitude = (text[length - 2] - '0') * 10 + (text[length - 1] - '0');
    const char sign = text[length - 3];
    const std::string_view mantissa = text.substr(0, length - 4);

    std::string digits;
    std::ptrdiff_t point = static_cast<std::ptrdiff_t>(mantissa.size());
    if (const auto dot = mantissa.find('.'); dot != std::string_view::npos) {
        point = static_cast<std::ptrdiff_t>(dot);
        digits.append(mantissa.substr(0, dot)).append(mantissa.substr(dot + 1));
    } else {
        digits.assign(mantissa);
    }
    point += sign == '+' ? magnitude : -magnitude;

    constexpr std::size_t padding = 30;
    std::string work(padding, '0');
    work.append(digits).append(padding, '0');
    work.insert(static_cast<std::size_t>(point + static_cast<std::ptrdiff_t>(padding)), 1, '.');

    std::size_t first = work.find_first_not_of('0');
    if (work[first] == '.')
        --first;
    std::size_t last = work.find_last_not_of('0');
    if (work[last] == '.')
        --last;
    return work.substr(first, last - first + 1);
}

std::string displayText(long double value)
{
    return expandNumber(generalFormat(value));
}

} // namespace tarvix
