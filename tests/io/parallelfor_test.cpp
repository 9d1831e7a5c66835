// SPDX-License-Identifier: MIT
#include "io/parallelfor.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace tarvix {
namespace {

// Every index once, however many there are, call after call on the same threads.
TEST(ParallelFor, CallsWorkOnceForEachIndex)
{
    for (const std::size_t count : {0, 1, 2, 15, 1000, 1000}) {
        std::vector<std::atomic<int>> calls(count);
        parallelFor(count, [&](std::size_t i) { ++calls.at(i); });
        for (std::size_t i = 0; i < count; ++i)
            ASSERT_EQ(calls[i], 1) << i << " of " << count;
    }
}

TEST(ParallelFor, RunsSideBySide)
{
    // Two calls that each wait for the other could not end if the indices ran one at a time.
    std::atomic<int> arrived{0};
    parallelFor(2, [&](std::size_t) {
        ++arrived;
        while (arrived < 2 && std::thread::hardware_concurrency() > 1)
            std::this_thread::yield();
    });
    EXPECT_EQ(arrived, 2);
}

TEST(ParallelFor, ThrowsTheFirstFailureAndStaysUsable)
{
    std::atomic<int> calls{0};
    try {
        parallelFor(10000, [&](std::size_t i) {
            ++calls;
            if (i == 3)
                throw std::runtime_error("index 3");
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        });
        FAIL() << "no failure";
    } catch (const std::runtime_error& failure) {
        EXPECT_EQ(std::string(failure.what()), "index 3");
    }
    EXPECT_LT(calls, 1000) << "no call starts after a failure";
    std::atomic<int> after{0};
    parallelFor(100, [&](std::size_t) { ++after; });
    EXPECT_EQ(after, 100);
}

TEST(ParallelFor, CallsFromSeveralThreadsTakeTurns)
{
    std::vector<std::atomic<int>> sums(4);
    std::vector<std::thread> callers;
    for (std::size_t caller = 0; caller < sums.size(); ++caller)
        callers.emplace_back([&, caller] {
            for (int round = 0; round < 20; ++round)
                parallelFor(50, [&](std::size_t i) { sums[caller] += static_cast<int>(i); });
        });
    for (std::thread& caller : callers)
        caller.join();
    for (const std::atomic<int>& sum : sums)
        EXPECT_EQ(sum, 20 * (49 * 50 / 2));
}

} // namespace
} // namespace tarvix
