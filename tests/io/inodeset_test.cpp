// SPDX-License-Identifier: MIT
#include "io/inodeset.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace tarvix {
namespace {

// Many threads adding overlapping inodes, while the set grows under them, add each exactly once.
TEST(InodeSet, EachInodeIsNewExactlyOnceWhateverTheThreads)
{
    InodeSet set;
    constexpr ino_t inodes = 50000;
    std::atomic<unsigned> added = 0;
    {
        std::vector<std::jthread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&, t] {
                // Every inode on two devices, each from two threads, in orders that differ.
                for (ino_t i = 0; i < inodes; ++i) {
                    const ino_t inode = t % 2 ? inodes - 1 - i : i;
                    for (const dev_t device : {dev_t{1}, dev_t{2}})
                        added += set.insert(device, inode * 4096);
                }
            });
    }
    EXPECT_EQ(added, 2 * inodes);
    EXPECT_TRUE(set.contains(2, 0)); // inode 0 included
    EXPECT_TRUE(set.contains(1, (inodes - 1) * 4096));
    EXPECT_FALSE(set.contains(1, 4095));
    EXPECT_FALSE(set.contains(3, 0));
}

} // namespace
} // namespace tarvix
