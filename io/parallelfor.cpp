// SPDX-License-Identifier: MIT
#include "parallelfor.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace tarvix {
namespace {

// Threads started once and kept: a plan does a dozen short steps side by side, and starting
// threads for each would cost more than some of them.
class Workers {
    // One call of run. A thread may still look at it after run returned, to find it taken.
    struct Round {
        Round(const std::function<void(std::size_t)>& work, std::size_t count)
            : work(work)
            , count(count)
        {
        }
        const std::function<void(std::size_t)>& work; // called only while run waits
        const std::size_t count;
        std::atomic<std::size_t> next{0};
        std::atomic<std::size_t> done{0}; // calls that returned, threw or were skipped
        std::atomic<bool> failed{false};
        std::mutex failureMutex;
        std::exception_ptr failure;
    };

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
        const auto round = std::make_shared<Round>(work, count);
        {
            const std::lock_guard publish(roundMutex_);
            current_ = round;
            round_.fetch_add(1, std::memory_order_release);
        }
        announce(roundStarted_);
        take(*round);
        awaitChange(round->done, callsDone_, [&](std::size_t done) { return done == count; });
        if (round->failure)
            std::rethrow_exception(round->failure);
    }

private:
    Workers()
    {
        const unsigned cpus = std::max(1U, std::thread::hardware_concurrency());
        for (unsigned helper = 1; helper < cpus; ++helper) {
            try {
                std::thread(&Workers::serve, this).detach();
            } catch (const std::system_error&) {
                break; // fewer threads, or the caller alone
            }
        }
    }

    // Steps come a few microseconds apart, and waking a sleeping thread takes a hundred: each
    // waiter yields its CPU for a while before it sleeps until changed tells it to look again.
    template <class T, class Done>
    void awaitChange(
        const std::atomic<T>& value, std::condition_variable& changed, const Done& done)
    {
        using Clock = std::chrono::steady_clock;
        const Clock::time_point sleepAfter = Clock::now() + std::chrono::microseconds(500);
        for (unsigned tries = 1;; ++tries) {
            if (done(value.load(std::memory_order_acquire)))
                return;
            if (tries % 64 == 0 && Clock::now() > sleepAfter)
                break;
            std::this_thread::yield();
        }
        std::unique_lock lock(sleepMutex_);
        changed.wait(lock, [&] { return done(value.load(std::memory_order_acquire)); });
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
            awaitChange(round_, roundStarted_, [&](std::uint32_t round) { return round != seen; });
            std::shared_ptr<Round> round;
            {
                const std::lock_guard publish(roundMutex_);
                round = current_;
                seen = round_.load(std::memory_order_relaxed);
            }
            take(*round);
        }
    }

    // A round ends when its calls have: a thread that took none, or that the system has not
    // run for a while, keeps nobody waiting.
    void take(Round& round)
    {
        for (std::size_t i;
             (i = round.next.fetch_add(1, std::memory_order_relaxed)) < round.count;) {
            if (!round.failed.load(std::memory_order_relaxed)) {
                try {
                    round.work(i);
                } catch (...) {
                    std::lock_guard lock(round.failureMutex);
                    if (!round.failure)
                        round.failure = std::current_exception();
                    round.failed.store(true, std::memory_order_relaxed);
                }
            }
            if (round.done.fetch_add(1, std::memory_order_acq_rel) + 1 == round.count)
                announce(callsDone_);
        }
    }

    std::mutex turnMutex_; // one run at a time
    std::mutex sleepMutex_;
    std::condition_variable roundStarted_;
    std::condition_variable callsDone_;
    std::mutex roundMutex_;
    std::shared_ptr<Round> current_;
    std::atomic<std::uint32_t> round_{0}; // rounds started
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
