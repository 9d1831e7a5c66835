// SPDX-License-Identifier: MIT
#include "io/chunkedvector.h"

#include <cstdint>
#include <gtest/gtest.h>

namespace tarvix {
namespace {

// Across several chunks, each value where it was put, and none moved by what came after.
TEST(ChunkedVector, KeepsEveryValueInPlaceAcrossChunks)
{
    BulkMemory memory;
    ChunkedVector<std::uint64_t> values(memory);
    EXPECT_EQ(values.size(), 0U);
    values.push_back(7);
    const std::uint64_t* first = &values[0];
    constexpr std::uint64_t count = 100'000;
    for (std::uint64_t value = 1; value < count; ++value)
        values.push_back(value * value);
    ASSERT_EQ(values.size(), count);
    EXPECT_EQ(&values[0], first);
    EXPECT_EQ(values[0], 7U);
    for (std::uint64_t at = 1; at < count; ++at)
        ASSERT_EQ(values[at], at * at) << at;
}

} // namespace
} // namespace tarvix
