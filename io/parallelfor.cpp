// SPDX-License-Identifier: MIT
#include "parallelfor.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

namespace tarvix {
namespace {

// Threads started once and kept: a plan does a dozen short steps side by side, and starting
// threads for each would cost more than some of them.
class Workers {
public:
    static Workers& shared()
    {
        // Never destroyed: its threads wait until the process ends.
        static Workers& workers = *new Workers;
        return workers;
    }

    void run(std::size_t count, const std::function<void(std::size_t)>& work)
    {
        std::lock_guard turn(turnMutex_);
        work_ = &work;
        count_ = count;
        next_.store(0, std::memory_order_relaxed);
        failed_.store(false, std::memory_order_relaxed);
        failure_ = nullptr;
        busy_.store(helpers_, std::memory_order_relaxed);
        round_.fetch_add(1, std::memory_order_release);
        round_.notify_all();
        take();
        awaitChange(busy_, [](unsigned busy) { return busy == 0; });
        if (failure_)
            std::rethrow_exception(failure_);
    }

private:
    Workers()
    {
        const unsigned cpus = std::max(1U, std::thread::hardware_concurrency());
        for (unsigned helper = 1; helper < cpus; ++helper) {
            try {
                std::thread(&Workers::serve, this).detach();
                ++helpers_;
            } catch (const std::system_error&) {
                break; // fewer threads, or the caller alone
            }
        }
    }

    // Steps come a few microseconds apart, and waking a sleeping thread takes a hundred: each
    // waiter yields its CPU for a while before it sleeps.
    template <class T, class Done> static T awaitChange(std::atomic<T>& value, const Done& done)
    {
        using Clock = std::chrono::steady_clock;
        const Clock::time_point sleepAfter = Clock::now() + std::chrono::microseconds(500);
        T now = value.load(std::memory_order_acquire);
        for (unsigned tries = 1; !done(now); now = value.load(std::memory_order_acquire), ++tries) {
            if (tries % 64 == 0 && Clock::now() > sleepAfter)
                value.wait(now, std::memory_order_acquire);
            else
                std::this_thread::yield();
        }
        return now;
    }

    void serve()
    {
        std::uint32_t seen = 0;
        while (true) {
            seen = awaitChange(round_, [&](std::uint32_t round) { return round != seen; });
            take();
            if (busy_.fetch_sub(1, std::memory_order_acq_rel) == 1)
                busy_.notify_all();
        }
    }

    void take()
    {
        for (std::size_t i; !failed_.load(std::memory_order_relaxed)
             && (i = next_.fetch_add(1, std::memory_order_relaxed)) < count_;) {
            try {
                (*work_)(i);
            } catch (...) {
                std::lock_guard lock(failureMutex_);
                if (!failure_)
                    failure_ = std::current_exception();
                failed_.store(true, std::memory_order_relaxed);
            }
        }
    }

    std::mutex turnMutex_; // one run at a time
    std::mutex failureMutex_;
    std::atomic<std::uint32_t> round_{0};
    std::atomic<unsigned> busy_{0}; // helpers still in this round
    unsigned helpers_ = 0;
    const std::function<void(std::size_t)>* work_ = nullptr;
    std::size_t count_ = 0;
    std::atomic<std::size_t> next_{0};
    std::atomic<bool> failed_{false};
    std::exception_ptr failure_;
};

} // namespace

void parallelFor(std::size_t count, const std::function<void(std::size_t)>& work)
{
    if (count <= 1) {
        if (count == 1)
            work(0);
        return;
    }
    Workers::shared().run(count, work);
}

} // namespace tarvix
