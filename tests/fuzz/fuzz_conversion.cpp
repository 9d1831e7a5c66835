// SPDX-License-Identifier: MIT
// Any text in any unit either reads as a count, whose text in every unit can be made, or fails
// with Failure; anything else (another exception, a crash, a sanitizer report) is a bug. An
// exact value, where there is one, is also its value rounded to as many digits.
#include "core/conversion.h"
#include "core/exactvalue.h"
#include "core/failure.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // Fields never hand over an empty text.
    if (text.empty())
        return 0;
    for (const tarvix::Unit& from : tarvix::catalogue) {
        try {
            const tarvix::ByteCount count = tarvix::textToCount(from.id, text);
            for (const tarvix::Unit& to : tarvix::catalogue) {
                tarvix::countToText(to.id, count);
                const std::optional<std::string> exact = tarvix::exactText(to.id, count);
                const std::string rounded
                    = tarvix::roundedText(to.id, count, tarvix::maxSignificantDigits);
                if (exact && *exact != rounded)
                    __builtin_trap();
            }
        } catch (const tarvix::Failure&) {
        }
    }
    return 0;
}
