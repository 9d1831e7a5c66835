// SPDX-License-Identifier: MIT
#include "parallelfor.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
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
        announce(roundStarted_);
        take();
        awaitChange(busy_, helpersDone_, [](unsigned busy) { return busy == 0; });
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
    // waiter yields its CPU for a while before it sleeps until changed tells it to look again.
    template <class T, class Done>
    T awaitChange(const std::atomic<T>& value, std::condition_variable& changed, const Done& done)
    {
        using Clock = std::chrono::steady_clock;
        const Clock::time_point sleepAfter = Clock::now() + std::chrono::microseconds(500);
        for (unsigned tries = 1;; ++tries) {
            const T now = value.load(std::memory_order_acquire);
            if (done(now))
                return now;
            if (tries % 64 == 0 && Clock::now() > sleepAfter)
                break;
            std::this_thread::yield();
        }
        std::unique_lock lock(sleepMutex_);
        T now;
        changed.wait(lock, [&] { return done(now = value.load(std::memory_order_acquire)); });
        return now;
    }

    // Tells the sleepers on changed that its value changed. Taking the mutex between the change
    // and the notice makes sure that a sleeper either saw the new value or already sleeps.
    void announce(std::condition_variable& changed)
    {
        {
            const std::lock_guard passed(sleepMutex_);
        }
        changed.notify_all();
    }

    void serve()
    {
        std::uint32_t seen = 0;
        while (true) {
            seen = awaitChange(
                round_, roundStarted_, [&](std::uint32_t round) { return round != seen; });
            take();
            if (busy_.fetch_sub(1, std::memory_order_acq_rel) == 1)
                announce(helpersDone_);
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
    std::mutex sleepMutex_;
    std::condition_variable roundStarted_;
    std::condition_variable helpersDone_;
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
