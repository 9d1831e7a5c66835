// SPDX-License-Identifier: MIT
#include "parallelfor.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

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
        {
            std::lock_guard lock(mutex_);
            work_ = &work;
            count_ = count;
            next_.store(0, std::memory_order_relaxed);
            failed_.store(false, std::memory_order_relaxed);
            failure_ = nullptr;
            busy_ = helpers_;
            ++round_;
        }
        wake_.notify_all();
        take();
        std::unique_lock lock(mutex_);
        done_.wait(lock, [&] { return busy_ == 0; });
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

    void serve()
    {
        std::uint64_t seen = 0;
        while (true) {
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [&] { return round_ != seen; });
                seen = round_;
            }
            take();
            std::lock_guard lock(mutex_);
            if (--busy_ == 0)
                done_.notify_one();
        }
    }

    void take()
    {
        for (std::size_t i; !failed_.load(std::memory_order_relaxed)
             && (i = next_.fetch_add(1, std::memory_order_relaxed)) < count_;) {
            try {
                (*work_)(i);
            } catch (...) {
                std::lock_guard lock(mutex_);
                if (!failure_)
                    failure_ = std::current_exception();
                failed_.store(true, std::memory_order_relaxed);
            }
        }
    }

    std::mutex turnMutex_; // one run at a time
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::uint64_t round_ = 0;
    unsigned helpers_ = 0;
    unsigned busy_ = 0; // helpers still in this round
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
