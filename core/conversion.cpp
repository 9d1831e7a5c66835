// SPDX-License-Identifier: MIT
#include "conversion.h"

#include "extendedprecision.h"
#include "failure.h"
#include "numberformat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#if defined(_WIN32)
#    include <cerrno>
#    include <cstdlib>
#endif

namespace tarvix {
namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

ByteCount integerOf(std::string_view text)
{
    if (text.empty() || !std::all_of(text.begin(), text.end(), isDigit))
        throw Failure("conversion " + std::string(text));
    ByteCount value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc::result_out_of_range)
        throw Failure("Error: overflow " + std::string(text));
    return value;
}

// Optional sign, digits with at most one point and at least one digit, optional exponent.
bool isDecimalReal(std::string_view text)
{
    std::size_t i = 0;
    const auto digitsFrom = [&](std::size_t from) {
        while (i < text.size() && isDigit(text[i]))
            ++i;
        return i - from;
    };
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    std::size_t mantissaDigits = digitsFrom(i);
    if (i < text.size() && text[i] == '.') {
        ++i;
        mantissaDigits += digitsFrom(i);
    }
    if (mantissaDigits == 0)
        return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        if (digitsFrom(i) == 0)
            return false;
    }
    return i == text.size();
}

#if defined(_WIN32)
// MinGW's from_chars reads a long double through a double. Its strtold is exact and fails where
// glibc's does, past the range and below the normal values, but reads a point as the C
// runtime's locale has it: the number goes to it without one, as digits and an exponent.
std::optional<long double> parsedReal(std::string_view number)
{
    std::string digits;
    digits.reserve(number.size() + 24);
    std::size_t i = 0;
    if (number[i] == '-')
        digits += number[i++];
    long long exponent = 0;
    bool afterPoint = false;
    for (; i < number.size() && number[i] != 'e' && number[i] != 'E'; ++i) {
        if (number[i] == '.')
            afterPoint = true;
        else {
            digits += number[i];
            exponent -= afterPoint ? 1 : 0;
        }
    }
    if (i < number.size()) {
        ++i;
        const bool negative = number[i] == '-';
        if (number[i] == '-' || number[i] == '+')
            ++i;
        // Past this, no text that fits in memory holds a number in range, nor one that is 0
        // only by its exponent.
        constexpr long long saturated = 1'000'000'000'000'000LL;
        long long written = 0;
        for (; i < number.size(); ++i)
            written = std::min(saturated, written * 10 + (number[i] - '0'));
        exponent += negative ? -written : written;
    }
    digits.append(1, 'e').append(std::to_string(exponent));
    errno = 0;
    char* end = nullptr;
    const long double value = std::strtold(digits.c_str(), &end);
    if (errno == ERANGE || end != digits.c_str() + digits.size())
        return std::nullopt;
    return value;
}
#else
// from_chars reads in the C locale whatever the process locale is.
std::optional<long double> parsedReal(std::string_view number)
{
    long double value = 0;
    const auto [end, error] = std::from_chars(
        number.data(), number.data() + number.size(), value, std::chars_format::general);
    if (error != std::errc() || end != number.data() + number.size())
        return std::nullopt;
    return value;
}
#endif

long double realOf(std::string_view text)
{
    const auto notReal = [&] {
        return Failure("conversion " + std::string(text) + " not representable as a real");
    };
    if (!isDecimalReal(text))
        throw notReal();
    // Neither reader takes a "+".
    const std::optional<long double> value
        = parsedReal(text.front() == '+' ? text.substr(1) : text);
    if (!value || *value < 0)
        throw notReal();
    return *value;
}

// 8 * count has up to 21 digits: 8c = 1000 * (c / 125) + 8 * (c % 125).
std::string bitText(ByteCount count)
{
    const ByteCount thousands = count / 125;
    const auto rest = static_cast<unsigned>(count % 125 * 8);
    if (thousands == 0)
        return decimalText(rest);
    std::string text = decimalText(thousands);
    const std::string tail = decimalText(rest);
    return text.append(3 - tail.size(), '0').append(tail);
}

} // namespace

std::string decimalText(ByteCount count)
{
    char buffer[20];
    const auto result = std::to_chars(std::begin(buffer), std::end(buffer), count);
    return std::string(buffer, result.ptr);
}

namespace {

// Apart from the two entry points, so that none of their long double arithmetic runs before
// the precision is set or after it is put back.
[[gnu::noinline]] ByteCount countOfText(UID id, std::string_view text)
{
    const Unit& u = unit(id);
    if (u.kind == UnitKind::Integer)
        return integerOf(text) / u.perByte;

    const long double product = realOf(text) / u.perByte * u.multiple;
    // Checked in both precisions: a product beyond double's range may not even be converted, and
    // one just below 2^64 can round up to it.
    constexpr long double limit = 18446744073709551616.0L; // 2^64
    if (!(product < limit))
        throw Failure("Error: overflow " + std::string(text));
    // The double step makes a product that lies just below a whole number that number.
    const auto rounded = static_cast<double>(product);
    if (!(rounded < static_cast<double>(limit)))
        throw Failure("Error: overflow " + std::string(text));
    return static_cast<ByteCount>(rounded);
}

[[gnu::noinline]] std::string textOfCount(UID id, ByteCount count)
{
    const Unit& u = unit(id);
    if (id == UID::Byte)
        return decimalText(count);
    if (id == UID::Bit)
        return bitText(count);
    return displayText(static_cast<long double>(count) / u.multiple * u.perByte);
}

} // namespace

ByteCount textToCount(UID id, std::string_view text)
{
    const ExtendedPrecision precision;
    return countOfText(id, text);
}

std::string countToText(UID id, ByteCount count)
{
    const ExtendedPrecision precision;
    return textOfCount(id, count);
}

} // namespace tarvix
