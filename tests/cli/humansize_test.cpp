// SPDX-License-Identifier: MIT
#include "cli/humansize.h"

#include <gtest/gtest.h>
#include <limits>

namespace tarvix {
namespace {

// Checks humanSize against a table of byte counts, precisions and expected texts, from zero up to
// the largest ByteCount.
TEST(HumanSize, TheLargestBinaryUnitItFillsWithItsSymbol)
{
    struct Case {
        ByteCount bytes;
        // Significant digits, not decimals: 4700000000 at 3 gives 4.38 GiB. Whole digits are never
        // cut, so 1023 stays 1023 B.
        int digits;
        const char* text;
    };
    const Case cases[] = {
        {0, 3, "0 B"},
        {1023, 3, "1023 B"},
        {1024, 3, "1 KiB"},
        {1536, 3, "1.5 KiB"},
        {4700000000, 3, "4.38 GiB"},
        {4700000000, 6, "4.37722 GiB"},
        {1048575, 3, "1 MiB"}, // 1023.999 KiB rounds into the next unit
        {1048575, 7, "1023.999 KiB"},
        {1099511627776, 3, "1 TiB"},
        {std::numeric_limits<ByteCount>::max(), 3, "16777216 TiB"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(humanSize(c.bytes, c.digits), c.text) << c.bytes << " at " << c.digits;
}

} // namespace
} // namespace tarvix
