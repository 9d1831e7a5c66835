// SPDX-License-Identifier: MIT
#include "io/walkqueue.h"

#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace tarvix {
namespace {

constexpr auto noIdle = [] {};

// One thread alone: depth first, the last subfolder found first, then the stack's top.
TEST(WalkQueue, OneThreadGoesDepthFirst)
{
    const std::atomic<bool> cancelled = false;
    WalkQueue<int> queue(cancelled);
    queue.push(0);
    int folder = -1;
    std::vector<int> found;
    std::vector<int> listed;
    Taken taken = Taken::First;
    // What each folder holds: 0 holds 1, 2 and 3; 3 holds 4; the others nothing.
    const std::vector<std::vector<int>> below{{1, 2, 3}, {}, {}, {4}, {}};
    while (queue.next(folder, found, taken, noIdle)) {
        listed.push_back(folder);
        found = below[static_cast<std::size_t>(folder)];
        taken = Taken::Listed;
    }
    EXPECT_EQ(listed, (std::vector<int>{0, 3, 4, 2, 1}));
    EXPECT_TRUE(queue.stopping());
}

TEST(WalkQueue, NothingIsTakenOnceCancelledOrStopped)
{
    std::atomic<bool> cancelled = false;
    WalkQueue<int> queue(cancelled);
    queue.push(0);
    queue.push(1);
    int folder = -1;
    std::vector<int> found;
    ASSERT_TRUE(queue.next(folder, found, Taken::First, noIdle));
    cancelled = true;
    found = {2};
    EXPECT_FALSE(queue.next(folder, found, Taken::Listed, noIdle)); // not even what it found
    EXPECT_TRUE(queue.stopping());

    const std::atomic<bool> notCancelled = false;
    WalkQueue<int> stopped(notCancelled);
    stopped.push(0);
    stopped.stop();
    EXPECT_FALSE(stopped.next(folder, found, Taken::First, noIdle));
}

// A thread refused a handle hands its folder back while another thread works, and keeps it
// for one last try once alone.
TEST(WalkQueue, ARefusedFolderGoesBackUnlessTheThreadIsAlone)
{
    const std::atomic<bool> cancelled = false;
    WalkQueue<int> queue(cancelled);
    queue.push(0);
    int a = -1, b = -1;
    std::vector<int> foundByA, foundByB;
    ASSERT_TRUE(queue.next(a, foundByA, Taken::First, noIdle));
    foundByA = {1, 2};
    ASSERT_TRUE(queue.next(a, foundByA, Taken::Listed, noIdle));
    EXPECT_EQ(a, 2);
    ASSERT_TRUE(queue.next(b, foundByB, Taken::First, noIdle));
    EXPECT_EQ(b, 1);

    EXPECT_FALSE(queue.next(b, foundByB, Taken::Refused, noIdle)); // a still works
    ASSERT_TRUE(queue.next(a, foundByA, Taken::Listed, noIdle));
    EXPECT_EQ(a, 1); // handed back
    EXPECT_TRUE(queue.next(a, foundByA, Taken::Refused, noIdle)); // alone: one last try
    EXPECT_EQ(a, 1);
    EXPECT_FALSE(queue.next(a, foundByA, Taken::Listed, noIdle));
}

// A thread with nothing to take waits, idle, for one that lists; it ends with the walk, or
// takes what the other found.
TEST(WalkQueue, AnIdleThreadWaitsForTheOthers)
{
    using namespace std::chrono_literals;
    for (const bool findsMore : {false, true}) {
        const std::atomic<bool> cancelled = false;
        WalkQueue<int> queue(cancelled);
        queue.push(0);
        int a = -1;
        std::vector<int> foundByA;
        ASSERT_TRUE(queue.next(a, foundByA, Taken::First, noIdle));
        std::atomic<bool> idled = false;
        auto waiter = std::async(std::launch::async, [&] {
            int b = -1;
            std::vector<int> foundByB;
            const bool took = queue.next(b, foundByB, Taken::First, [&] { idled = true; });
            return took ? b : -1;
        });
        for (const auto deadline = std::chrono::steady_clock::now() + 10s;
             !idled && std::chrono::steady_clock::now() < deadline;)
            std::this_thread::sleep_for(1ms);
        ASSERT_TRUE(idled) << findsMore;
        EXPECT_EQ(waiter.wait_for(50ms), std::future_status::timeout) << findsMore;
        if (findsMore)
            foundByA = {7, 8};
        const bool aGoesOn = queue.next(a, foundByA, Taken::Listed, noIdle);
        ASSERT_EQ(waiter.wait_for(10s), std::future_status::ready) << findsMore;
        EXPECT_EQ(aGoesOn, findsMore);
        EXPECT_EQ(waiter.get(), findsMore ? 7 : -1);
    }
}

} // namespace
} // namespace tarvix
