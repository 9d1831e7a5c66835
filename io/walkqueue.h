// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

namespace tarvix {

/// How the last folder a walking thread took went.
enum class Taken : std::uint8_t {
    First, // none taken yet
    Listed, // listed, or left out with its omission told
    Refused, // no handle was to be had: hand it back
};

/// The folders of one walk still to be listed, shared by its threads. They sit on a stack, so the
/// walk stays depth-first and holds only the folders beside its current path; a thread goes on
/// with a subfolder of the folder it listed and leaves the others to whichever thread is free.
template <class Folder> class WalkQueue {
public:
    /// cancelled stops the walk from outside, as stop() does from inside.
    explicit WalkQueue(const std::atomic<bool>& cancelled)
        : cancelled_(cancelled)
    {
    }

    /// Adds a folder to list; the walk's first, before its threads start.
    void push(Folder folder)
    {
        const std::lock_guard lock(mutex_);
        pending_.push_back(std::move(folder));
        ready_.notify_all();
    }

    /// Whether the walk is to end: every folder listed, a thread failed, or it was cancelled.
    bool stopping() const noexcept
    {
        return stopped_.load(std::memory_order_relaxed)
            || cancelled_.load(std::memory_order_relaxed);
    }

    /// Ends the walk for every thread at once.
    void stop() noexcept
    {
        const std::lock_guard lock(mutex_);
        stopped_.store(true, std::memory_order_relaxed);
        ready_.notify_all();
    }

    /// Hands over what the last folder held (found, its subfolders) and takes the next folder to
    /// list: the last subfolder found, else the top of the stack. Before it waits for another
    /// thread to find some, it calls idle. False once nothing is left to list, the walk stops, or
    /// the other threads are to go on without this one because it was refused a handle; once
    /// refused while alone, it keeps folder for one last try.
    template <class Idle>
    bool next(Folder& folder, std::vector<Folder>& found, Taken taken, Idle&& idle)
    {
        std::unique_lock lock(mutex_);
        if (taken == Taken::Refused) {
            if (busy_ == 1 && !stopping())
                return true; // no other thread will free a handle: one last try alone
            pending_.push_back(std::move(folder));
            --busy_;
            ready_.notify_all();
            return false;
        }
        if (taken == Taken::Listed && !found.empty() && !stopping()) {
            folder = std::move(found.back());
            found.pop_back();
            if (!found.empty()) {
                for (auto& f : found)
                    pending_.push_back(std::move(f));
                found.clear();
                ready_.notify_all();
            }
            return true;
        }
        found.clear();
        if (taken == Taken::Listed)
            --busy_;
        if (pending_.empty() && busy_ > 0 && !stopping()) {
            idle();
            ready_.wait(lock, [this] { return stopping() || !pending_.empty() || busy_ == 0; });
        }
        if (stopping() || pending_.empty()) {
            stopped_.store(true, std::memory_order_relaxed);
            ready_.notify_all();
            return false;
        }
        folder = std::move(pending_.back());
        pending_.pop_back();
        ++busy_;
        return true;
    }

private:
    const std::atomic<bool>& cancelled_;
    std::atomic<bool> stopped_ = false; // read without the lock: the walk checks it often
    std::mutex mutex_; // guards the members below
    std::condition_variable ready_;
    std::vector<Folder> pending_;
    unsigned busy_ = 0; // threads listing a folder they took
};

} // namespace tarvix
