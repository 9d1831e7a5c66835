// SPDX-License-Identifier: MIT
#include "json.h"

#include <array>
#include <cstdint>

namespace tarvix {
namespace {

// Writes text as a quoted JSON string in one pass over its bytes. sequenceLength tells which bytes
// form a valid UTF-8 sequence to copy whole; when it gives 0, one byte is escaped and the scan
// resumes at the very next one, so a valid character after a stray byte still survives.
constexpr std::array<char, 16> hexDigits{
    '0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'};

void appendEscape(std::string& json, std::string_view prefix, std::uint8_t byte)
{
    json.append(prefix).append(1, hexDigits[byte >> 4]).append(1, hexDigits[byte & 0xf]);
}

bool continuation(std::uint8_t byte)
{
    return (byte & 0xc0) == 0x80;
}

// The length of the well-formed UTF-8 sequence at text[at], or 0: no overlong forms, no
// surrogates, nothing beyond U+10FFFF.
std::size_t sequenceLength(std::string_view text, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[at + i]); };
    const std::uint8_t lead = byte(0);
    std::size_t length = 0;
    std::uint8_t low = 0x80, high = 0xbf; // the range of the second byte
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        // After 0xe0 a second byte below 0xa0 would be an overlong form; after 0xed one above 0x9f
        // would be a surrogate, as ED A0 80 is U+D800.
        low = lead == 0xe0 ? 0xa0 : 0x80;
        high = lead == 0xed ? 0x9f : 0xbf;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        low = lead == 0xf0 ? 0x90 : 0x80;
        high = lead == 0xf4 ? 0x8f : 0xbf;
    } else {
        return 0;
    }
    // The length is tested first, so a sequence cut off by the end of text gives 0 before byte(1)
    // could read past it.
    if (at + length > text.size() || byte(1) < low || byte(1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (!continuation(byte(i)))
            return 0;
    return length;
}

} // namespace

void appendJsonString(std::string& json, std::string_view text)
{
    json += '"';
    for (std::size_t at = 0; at < text.size();) {
        const auto byte = static_cast<std::uint8_t>(text[at]);
        if (byte >= 0x80) {
            if (const std::size_t length = sequenceLength(text, at); length > 0) {
                json.append(text.substr(at, length));
                at += length;
            } else {
                appendEscape(json, "\\udc", byte);
                ++at;
            }
            continue;
        }
        if (byte == '"' || byte == '\\')
            json.append(1, '\\').append(1, static_cast<char>(byte));
        else if (byte == '\n')
            json.append("\\n");
        else if (byte == '\t')
            json.append("\\t");
        else if (byte < 0x20 || byte == 0x7f)
            appendEscape(json, "\\u00", byte);
        else
            json += static_cast<char>(byte);
        ++at;
    }
    json += '"';
}

} // namespace tarvix
