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

} // namespace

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

} // namespace tarvix
