// SPDX-License-Identifier: MIT
#include "quantity.h"

namespace tarvix {
namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Where the longest number that the conversion could read from the start of text ends: a sign,
// digits with one point, an exponent only where digits follow its "e" (so "2EiB" is 2 and EiB).
std::size_t numberEnd(std::string_view text)
{
    std::size_t i = 0;
    const auto digitsFrom = [&] {
        const std::size_t from = i;
        while (i < text.size() && isDigit(text[i]))
            ++i;
        return i - from;
    };
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    std::size_t mantissa = digitsFrom();
    if (i < text.size() && text[i] == '.') {
        ++i;
        mantissa += digitsFrom();
    }
    if (mantissa == 0)
        return 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        const std::size_t beforeExponent = i++;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        if (digitsFrom() == 0)
            i = beforeExponent;
    }
    return i;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

} // namespace

std::optional<std::string_view> fieldOf(std::string_view line, std::size_t number)
{
    std::size_t at = 0;
    for (std::size_t field = 1;; ++field) {
        while (at < line.size() && isBlank(line[at]))
            ++at;
        if (at == line.size())
            return std::nullopt;
        std::size_t end = at;
        while (end < line.size() && !isBlank(line[end]))
            ++end;
        if (field == number)
            return line.substr(at, end - at);
        at = end;
    }
}

std::optional<Quantity> gluedQuantity(std::string_view text)
{
    const std::size_t end = numberEnd(text);
    if (end == 0 || end == text.size() || !isLetter(text[end]))
        return std::nullopt;
    return Quantity{text.substr(0, end), text.substr(end)};
}

} // namespace tarvix
