// SPDX-License-Identifier: MIT
// Any text in any unit either reads as a count, whose text in every unit can be made, or fails
// with Failure; anything else (another exception, a crash, a sanitizer report) is a bug.
#include "core/conversion.h"
#include "core/failure.h"

#include <cstddef>
#include <cstdint>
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
            for (const tarvix::Unit& to : tarvix::catalogue)
                tarvix::countToText(to.id, count);
        } catch (const tarvix::Failure&) {
        }
    }
    return 0;
}
