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

// Rounds back to back, some with fewer calls than threads: a thread still looking at one round
// when the next starts must neither run the next one's calls twice nor let it end early.
TEST(ParallelFor, EachRoundEndsOnceItsOwnCallsHave)
{
    std::vector<std::atomic<int>> calls(64);
    for (int round = 1; round <= 3000; ++round) {
        const std::size_t count = 1 + static_cast<std::size_t>(round) % calls.size();
        parallelFor(count, [&](std::size_t i) {
            if (i % 7 == 0)
                std::this_thread::yield();
            ++calls[i];
        });
        for (std::size_t i = 0; i < calls.size(); ++i)
            ASSERT_EQ(calls[i].exchange(0), i < count ? 1 : 0) << i << " in round " << round;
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

// Calls far enough apart that the threads go to sleep in between, and calls long enough that
// the caller goes to sleep before the others are done: each must be woken.
TEST(ParallelFor, WakesThreadsThatSleptWhateverTheyWaitedFor)
{
    for (int round = 0; round < 60; ++round) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        std::vector<std::atomic<int>> calls(32);
        parallelFor(calls.size(), [&](std::size_t i) {
            if (i % 2 == 1)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            ++calls[i];
        });
        for (std::size_t i = 0; i < calls.size(); ++i)
            ASSERT_EQ(calls[i], 1) << i << " in round " << round;
    }
}

TEST(ParallelFor, ThrowsTheFirstFailureAndStaysUsable)
{
    std::atomic<int> calls{0};
    try {
        parallelFor(100'000, [&](std::size_t i) {
            ++calls;
            if (i == 3)
                throw std::runtime_error("index 3");
            // Busy, not asleep: a short sleep may take no time at all.
            using Clock = std::chrono::steady_clock;
            for (const auto until = Clock::now() + std::chrono::microseconds(100);
                 Clock::now() < until;) { }
        });
        FAIL() << "no failure";
    } catch (const std::runtime_error& failure) {
        EXPECT_EQ(std::string(failure.what()), "index 3");
    }
    // Calls go on while the failure unwinds, which takes milliseconds under wine.
    EXPECT_LT(calls, 10'000) << "no call starts after a failure";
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
