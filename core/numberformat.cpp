// SPDX-License-Identifier: MIT
#include "numberformat.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace tarvix {
namespace {

__extension__ using Wide = unsigned __int128;

// A finite, positive value as mantissa * 2^exponent, the mantissa's top bit set.
struct Binary {
    std::uint64_t mantissa;
    int exponent;
};

Binary binaryOf(long double value)
{
    int exponent = 0;
    const long double fraction = std::frexp(value, &exponent);
    return {static_cast<std::uint64_t>(std::ldexp(fraction, 64)), exponent - 64};
}

// Any value, through glibc. It rounds ties to even, but only a value whose decimal exponent lies
// from -4 to 23 can be a six-digit tie: (2q + 1) * 5 * 10^(X - 6) needs 5^(X - 5) < 2^64 / 2q
// above and 5^(5 - X) <= 2q below, and roundedToSixDigits takes every such value itself.
std::string printedGeneralFormat(long double value)
{
    std::array<char, 32> buffer{};
    const int length = std::snprintf(buffer.data(), buffer.size(), "%Lg", value);
    return std::string(buffer.data(), static_cast<std::size_t>(length));
}

constexpr std::array<std::uint64_t, 20> powersOfTen = [] {
    std::array<std::uint64_t, 20> powers{1};
    for (std::size_t i = 1; i < powers.size(); ++i)
        powers[i] = powers[i - 1] * 10;
    return powers;
}();

int bitWidth(Wide value)
{
    const auto high = static_cast<std::uint64_t>(value >> 64);
    return high != 0 ? 64 + std::bit_width(high)
                     : std::bit_width(static_cast<std::uint64_t>(value));
}

// The value rounded half up to six significant digits: digits * 10^(exponent - 5).
struct SixDigits {
    std::uint64_t digits; // 100000 to 999999
    int exponent;
};

// Exact in 128-bit integers: value * 10^(5 - X) = m * 2^e * 10^(5 - X) is split into its whole
// part and a rest that is compared with one half. Empty where the terms do not fit, far outside
// what the units produce.
std::optional<SixDigits> roundedToSixDigits(Binary binary)
{
    // 2^(e + 63) <= value < 2^(e + 64): the estimate is the decimal exponent or one below it.
    int decimalExponent
        = static_cast<int>(std::floor((binary.exponent + 63) * 0.30102999566398120));
    for (int attempt = 0; attempt < 2; ++attempt, ++decimalExponent) {
        const int scale = 5 - decimalExponent;
        if (scale >= static_cast<int>(powersOfTen.size())
            || -scale >= static_cast<int>(powersOfTen.size()))
            return std::nullopt;
        Wide numerator = binary.mantissa;
        Wide denominator = 1;
        if (scale >= 0)
            numerator *= powersOfTen[static_cast<std::size_t>(scale)];
        else
            denominator = powersOfTen[static_cast<std::size_t>(-scale)];
        if (binary.exponent >= 0) {
            if (bitWidth(numerator) + binary.exponent > 127)
                return std::nullopt;
            numerator <<= binary.exponent;
        } else {
            if (bitWidth(denominator) - binary.exponent > 127)
                return std::nullopt;
            denominator <<= -binary.exponent;
        }
        const Wide whole = numerator / denominator;
        if (whole >= 1000000)
            continue;
        const Wide rest = numerator % denominator;
        auto digits = static_cast<std::uint64_t>(whole) + (2 * rest >= denominator ? 1 : 0);
        if (digits == 1000000) // 999999.5 and above carry into a seventh digit
            return SixDigits{100000, decimalExponent + 1};
        return SixDigits{digits, decimalExponent};
    }
    return std::nullopt;
}

// The six digits of rounded as characters, and how many of them are left without trailing
// zeros.
struct Digits {
    std::array<char, 6> chars;
    std::size_t significant;
};

Digits significantDigits(SixDigits rounded)
{
    Digits digits{};
    std::to_chars(digits.chars.data(), digits.chars.data() + digits.chars.size(), rounded.digits);
    digits.significant = digits.chars.size();
    while (digits.chars[digits.significant - 1] == '0')
        --digits.significant;
    return digits;
}

std::string textOf(SixDigits rounded)
{
    const auto [digits, significant] = significantDigits(rounded);
    const int exponent = rounded.exponent;

    std::string text;
    if (exponent < -4 || exponent >= 6) {
        text += digits[0];
        if (significant > 1)
            text.append(1, '.').append(digits.data() + 1, significant - 1);
        text += exponent < 0 ? "e-" : "e+";
        const int magnitude = std::abs(exponent);
        if (magnitude < 10)
            text += '0';
        std::array<char, 4> magnitudeDigits{};
        const auto end
            = std::to_chars(magnitudeDigits.begin(), magnitudeDigits.end(), magnitude).ptr;
        text.append(magnitudeDigits.begin(), end);
    } else if (exponent >= 0) {
        const auto whole = static_cast<std::size_t>(exponent) + 1;
        text.append(digits.data(), whole);
        if (significant > whole)
            text.append(1, '.').append(digits.data() + whole, significant - whole);
    } else {
        text.append("0.").append(static_cast<std::size_t>(-exponent - 1), '0');
        text.append(digits.data(), significant);
    }
    return text;
}

// What expandNumber makes of textOf(rounded), written at once: the hot road of a unit value.
std::string positionalText(SixDigits rounded)
{
    const auto [digits, significant] = significantDigits(rounded);
    const int exponent = rounded.exponent;

    std::string text;
    if (exponent >= 0) {
        const auto whole = static_cast<std::size_t>(exponent) + 1;
        if (significant <= whole)
            return text.append(digits.data(), significant).append(whole - significant, '0');
        return text.append(digits.data(), whole)
            .append(1, '.')
            .append(digits.data() + whole, significant - whole);
    }
    return text.append("0.")
        .append(static_cast<std::size_t>(-exponent - 1), '0')
        .append(digits.data(), significant);
}

} // namespace

std::string generalFormat(long double value)
{
    if (value == 0)
        return "0";
    if (value > 0 && std::isfinite(value)) {
        if (const std::optional<SixDigits> rounded = roundedToSixDigits(binaryOf(value)))
            return textOf(*rounded);
    }
    return printedGeneralFormat(value);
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
    // expandNumber rewrites two-digit exponents only; the units never leave that range.
    if (value > 0 && std::isfinite(value)) {
        if (const std::optional<SixDigits> rounded = roundedToSixDigits(binaryOf(value));
            rounded && std::abs(rounded->exponent) < 100)
            return positionalText(*rounded);
    }
    return expandNumber(generalFormat(value));
}

} // namespace tarvix
