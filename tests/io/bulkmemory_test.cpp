// SPDX-License-Identifier: MIT
#include "io/bulkmemory.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <thread>
#include <utility>
#include <vector>

namespace tarvix {
namespace {

using Range = std::pair<std::uintptr_t, std::uintptr_t>;

// Each range aligned to a line of the cache, holding what was written to it, and none
// overlapping another.
void expectApartAndKept(std::vector<Range> ranges)
{
    std::sort(ranges.begin(), ranges.end());
    for (std::size_t at = 0; at < ranges.size(); ++at) {
        const auto [start, end] = ranges[at];
        ASSERT_EQ(start % 64, 0U) << at;
        const auto* bytes = reinterpret_cast<const unsigned char*>(start);
        ASSERT_EQ(bytes[0], static_cast<unsigned char>(end - start)) << at;
        ASSERT_EQ(bytes[end - start - 1], static_cast<unsigned char>(end - start)) << at;
        if (at > 0) {
            ASSERT_LE(ranges[at - 1].second, start) << at;
        }
    }
}

Range written(void* at, std::size_t bytes)
{
    std::memset(at, static_cast<unsigned char>(bytes), bytes);
    const auto start = reinterpret_cast<std::uintptr_t>(at);
    return {start, start + bytes};
}

// Sizes that are not multiples of a line, many blocks of them past the first, and one larger
// than a whole block between them.
TEST(BulkMemory, HandsOutAlignedBytesThatNoOtherAllocationTouches)
{
    BulkMemory memory;
    std::vector<Range> ranges;
    for (std::size_t i = 0; i < 3'000; ++i) {
        const std::size_t bytes = i == 1'500 ? (std::size_t{80} << 20) + 3 : 1 + i * 97 % 65'536;
        ranges.push_back(written(memory.allocate(bytes), bytes));
    }
    expectApartAndKept(ranges);
}

TEST(BulkMemory, ServesSeveralThreadsAtOnce)
{
    BulkMemory memory;
    constexpr std::size_t threads = 8;
    std::vector<std::vector<Range>> ranges(threads);
    std::vector<std::thread> running;
    for (std::size_t t = 0; t < threads; ++t)
        running.emplace_back([&, t] {
            for (std::size_t i = 0; i < 500; ++i) {
                const std::size_t bytes = 1 + (t * 500 + i) * 131 % 20'000;
                ranges[t].push_back(written(memory.allocate(bytes), bytes));
            }
        });
    for (std::thread& thread : running)
        thread.join();
    std::vector<Range> all;
    for (const std::vector<Range>& some : ranges)
        all.insert(all.end(), some.begin(), some.end());
    expectApartAndKept(all);
}

} // namespace
} // namespace tarvix
