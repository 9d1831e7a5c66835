// SPDX-License-Identifier: MIT
#include "shellquote.h"

#include <cstdint>

namespace tarvix {
namespace {

// How many bytes at the start of text are one printable character; 0 when its first byte is a
// control character or no UTF-8 text, to be escaped.
std::size_t printableLength(std::string_view text)
{
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t first = byte(0);
    if (first < 0x80)
        return first >= 0x20 && first != 0x7f ? 1 : 0;
    std::size_t length = 0;
    std::uint32_t point = 0;
    if (first >= 0xc2 && first <= 0xdf) {
        length = 2;
        point = first & 0x1fU;
    } else if (first >= 0xe0 && first <= 0xef) {
        length = 3;
        point = first & 0x0fU;
    } else if (first >= 0xf0 && first <= 0xf4) {
        length = 4;
        point = first & 0x07U;
    } else {
        return 0;
    }
    if (text.size() < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xc0U) != 0x80)
            return 0;
        point = point << 6 | (byte(i) & 0x3fU);
    }
    const bool overlong = (length == 3 && point < 0x800) || (length == 4 && point < 0x10000);
    const bool surrogate = point >= 0xd800 && point <= 0xdfff;
    const bool c1Control = point >= 0x80 && point <= 0x9f;
    if (overlong || surrogate || c1Control || point > 0x10ffff)
        return 0;
    return length;
}

#if defined(_WIN32)

// A surrogate that Windows let stand alone in a name, in the form utf8Text gives it: its code
// unit, or 0.
std::uint32_t loneSurrogate(std::string_view text)
{
    if (text.size() < 3 || static_cast<std::uint8_t>(text[0]) != 0xed)
        return 0;
    const auto second = static_cast<std::uint8_t>(text[1]);
    const auto third = static_cast<std::uint8_t>(text[2]);
    if (second < 0xa0 || second > 0xbf || (third & 0xc0U) != 0x80)
        return 0;
    return 0xd000U | (second & 0x3fU) << 6 | (third & 0x3fU);
}

// The characters that PowerShell takes as quotes besides ' and ": the typographic ones.
bool isTypographicQuote(std::string_view text, bool single)
{
    // U+2018 to U+201B are single quotes, U+201C to U+201E double ones.
    if (text.size() < 3 || text.substr(0, 2) != "\xe2\x80")
        return false;
    const auto last = static_cast<std::uint8_t>(text[2]);
    return single ? last >= 0x98 && last <= 0x9b : last >= 0x9c && last <= 0x9e;
}

bool needsEscapes(std::string_view name)
{
    for (std::string_view rest = name; !rest.empty();) {
        const std::size_t length = printableLength(rest);
        if (length == 0)
            return true;
        rest.remove_prefix(length);
    }
    return false;
}

// A control character, a lone surrogate or a byte of no character, inside "...": as PowerShell
// writes it, also Windows PowerShell, which knows no `e.
void appendEscape(std::string& out, std::uint32_t unit)
{
    constexpr std::string_view letters = "0......abtnvfr"; // for 0 and 7 to 13
    if (unit < letters.size() && letters[unit] != '.') {
        out.append(1, '`').append(1, letters[unit]);
        return;
    }
    constexpr std::string_view hex = "0123456789ABCDEF";
    out += "$([char]0x";
    for (int shift = unit > 0xff ? 12 : 4; shift >= 0; shift -= 4)
        out += hex[unit >> shift & 0xfU];
    out += ")";
}

// Between double quotes, with `, $ and every double quote escaped by a backtick.
std::string escapedQuoted(std::string_view name)
{
    std::string out = "\"";
    while (!name.empty()) {
        if (const std::uint32_t surrogate = loneSurrogate(name)) {
            appendEscape(out, surrogate);
            name.remove_prefix(3);
            continue;
        }
        const std::size_t length = printableLength(name);
        const auto byte = static_cast<std::uint8_t>(name.front());
        if (length == 0 && byte == 0xc2 && name.size() > 1) {
            const auto second = static_cast<std::uint8_t>(name[1]);
            if (second >= 0x80 && second <= 0x9f) { // a C1 control
                appendEscape(out, second);
                name.remove_prefix(2);
                continue;
            }
        }
        if (length == 0) {
            // A byte of no character has no form in PowerShell's UTF-16 text.
            appendEscape(out, byte < 0x80 ? byte : 0xfffd);
            name.remove_prefix(1);
            continue;
        }
        const char first = name.front();
        if (first == '`' || first == '$' || first == '"' || isTypographicQuote(name, false))
            out += '`';
        out.append(name.substr(0, length));
        name.remove_prefix(length);
    }
    return out + "\"";
}

// Between single quotes, in which PowerShell reads every character as it stands but a quote,
// which is doubled.
std::string literalQuoted(std::string_view name)
{
    std::string out = "'";
    while (!name.empty()) {
        const std::size_t length = printableLength(name);
        if (name.front() == '\'' || isTypographicQuote(name, true))
            out.append(name.substr(0, length));
        out.append(name.substr(0, length));
        name.remove_prefix(length);
    }
    return out + "'";
}

#else

void appendEscape(std::string& out, std::uint8_t byte)
{
    constexpr std::string_view letters = "abtnvfr"; // for 7 to 13
    out += '\\';
    if (byte >= 7 && byte <= 13) {
        out += letters[byte - 7];
        return;
    }
    out += static_cast<char>('0' + (byte >> 6));
    out += static_cast<char>('0' + ((byte >> 3) & 7));
    out += static_cast<char>('0' + (byte & 7));
}

#endif

} // namespace

#if defined(_WIN32)

std::string shellQuoted(std::string_view name)
{
    return needsEscapes(name) ? escapedQuoted(name) : literalQuoted(name);
}

std::string quotedIfUnsafe(std::string_view name)
{
    return needsEscapes(name) ? escapedQuoted(name) : std::string(name);
}

#else

std::string shellQuoted(std::string_view name)
{
    std::string out = "'";
    bool escaping = false; // inside $'...' rather than '...'
    while (!name.empty()) {
        const std::size_t length = printableLength(name);
        if (length == 0) {
            if (!escaping)
                out += "'$'";
            escaping = true;
            appendEscape(out, static_cast<std::uint8_t>(name.front()));
            name.remove_prefix(1);
            continue;
        }
        if (escaping)
            out += "''";
        escaping = false;
        if (name.front() == '\'')
            out += "'\\''";
        else
            out.append(name.substr(0, length));
        name.remove_prefix(length);
    }
    return out + "'";
}

std::string quotedIfUnsafe(std::string_view name)
{
    for (std::string_view rest = name; !rest.empty();) {
        const std::size_t length = printableLength(rest);
        if (length == 0)
            return shellQuoted(name);
        rest.remove_prefix(length);
    }
    return std::string(name);
}

#endif

} // namespace tarvix
