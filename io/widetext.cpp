// SPDX-License-Identifier: MIT
#include "widetext.h"

#include <cstdint>

namespace tarvix {
namespace {

// Converts text between UTF-16 and UTF-8. utf8Text joins surrogate pairs into code points for
// appendUtf8, and wideText decodes bytes into code points for appendUtf16. Both let a lone
// surrogate pass as an ordinary three-byte point, which the round trip of odd names depends on.
bool isHighSurrogate(char32_t unit)
{
    return unit >= 0xd800 && unit <= 0xdbff;
}

bool isLowSurrogate(char32_t unit)
{
    return unit >= 0xdc00 && unit <= 0xdfff;
}

void appendUtf8(std::string& out, char32_t point)
{
    if (point < 0x80) {
        out += static_cast<char>(point);
    } else if (point < 0x800) {
        out += static_cast<char>(0xc0 | point >> 6);
        out += static_cast<char>(0x80 | (point & 0x3f));
    } else if (point < 0x10000) {
        out += static_cast<char>(0xe0 | point >> 12);
        out += static_cast<char>(0x80 | (point >> 6 & 0x3f));
        out += static_cast<char>(0x80 | (point & 0x3f));
    } else {
        out += static_cast<char>(0xf0 | point >> 18);
        out += static_cast<char>(0x80 | (point >> 12 & 0x3f));
        out += static_cast<char>(0x80 | (point >> 6 & 0x3f));
        out += static_cast<char>(0x80 | (point & 0x3f));
    }
}

void appendUtf16(std::u16string& out, char32_t point)
{
    if (point < 0x10000) {
        out += static_cast<char16_t>(point);
        return;
    }
    // Leaves 20 bits, ten for each half: 0x1f600 becomes 0xf600, which gives 0xd83d and 0xde00.
    point -= 0x10000;
    out += static_cast<char16_t>(0xd800 + (point >> 10));
    out += static_cast<char16_t>(0xdc00 + (point & 0x3ff));
}

} // namespace

std::string utf8Text(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t unit = text[i];
        if (isHighSurrogate(unit) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
            // For 0xd83d 0xde00: 0x10000 + (0x3d << 10) + 0x200 = 0x1f600.
            appendUtf8(out, 0x10000 + ((unit - 0xd800) << 10) + (text[i + 1] - 0xdc00));
            ++i;
        } else {
            appendUtf8(out, unit);
        }
    }
    return out;
}

std::u16string wideText(std::string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    for (std::size_t i = 0; i < text.size();) {
        const std::uint8_t first = byte(i);
        std::size_t length = 1;
        char32_t point = first;
        // The smallest point that needs this length. It refuses overlong forms: 0xe0 0x80 0x80
        // decodes to 0, below 0x800.
        char32_t least = 0;
        // 0xc0 and 0xc1 could only begin overlong forms, so they end up with length 0.
        if (first >= 0xc2 && first <= 0xdf) {
            length = 2;
            point = first & 0x1fU;
            least = 0x80;
        } else if (first >= 0xe0 && first <= 0xef) {
            length = 3;
            point = first & 0x0fU;
            least = 0x800;
        } else if (first >= 0xf0 && first <= 0xf4) {
            length = 4;
            point = first & 0x07U;
            least = 0x10000;
        } else if (first >= 0x80) {
            length = 0;
        }
        for (std::size_t k = 1; k < length; ++k) {
            if (i + k >= text.size() || (byte(i + k) & 0xc0U) != 0x80) {
                length = 0;
                break;
            }
            point = point << 6 | (byte(i + k) & 0x3fU);
        }
        // The upper bound is still needed, since 0xf4 0x90 0x80 0x80 decodes to 0x110000.
        if (length == 0 || point < least || point > 0x10ffff) {
            out += u'\xfffd';
            // Only one byte is skipped, so a valid sequence that starts right after a bad byte is
            // still read.
            ++i;
            continue;
        }
        appendUtf16(out, point);
        i += length;
    }
    return out;
}

} // namespace tarvix
