// SPDX-License-Identifier: MIT
#pragma once

#include "core/conversion.h"
#include "io/measure.h"

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class QEventLoop;
class QWidget;

namespace tarvix {

/// What a measuring runs, on a thread of its own, with the import's Measurer.
using MeasureTask = std::function<std::optional<ByteCount>(Measurer&)>;

/// A measuring that runs on a thread of its own with a Measurer of its own. The thread holds a
/// share of it as long as it runs, which may be past the end of every other owner: a cancel does
/// not wait for it, so the task must own what it uses and touch no widget.
class BackgroundWalk {
public:
    using Clock = std::chrono::steady_clock;

    /// Starts measure with a Measurer made from options.
    static std::shared_ptr<BackgroundWalk> start(MeasureOptions options, MeasureTask measure);

    explicit BackgroundWalk(MeasureOptions options);
    BackgroundWalk(const BackgroundWalk&) = delete;
    BackgroundWalk& operator=(const BackgroundWalk&) = delete;

    /// Its counts so far and its cancel flag; any thread.
    Measurer& measurer() noexcept { return measurer_; }
    void cancel() noexcept { measurer_.cancel(); }

    /// When the measuring returned or threw; nothing while it runs.
    std::optional<Clock::time_point> endedAt() const;
    /// Whether it has ended by throwing.
    bool failed() const;
    /// Has loop quit once the measuring has ended, unless it has already: then false. Another
    /// call, or a null loop, takes that back.
    bool quitOnEnd(QEventLoop* loop);
    /// Once ended: what the measuring returned, or nothing once cancelled; what it threw is
    /// thrown again here.
    std::optional<ByteCount> result() const;

private:
    void end(std::optional<ByteCount> total, std::exception_ptr failure);

    Measurer measurer_;
    mutable std::mutex mutex_; // guards what follows
    std::optional<ByteCount> total_;
    std::exception_ptr failure_;
    std::optional<Clock::time_point> endedAt_;
    QEventLoop* waiting_ = nullptr;
};

/// Waits for walk while the window's thread runs an event loop, so the window keeps repainting;
/// it takes no input meanwhile. Once the wait has taken progressDelay, a progress window above
/// window shows the walk's counts, the part it counted before the wait included; its Cancel
/// cancels the walk and says "Cancelling…" until the walk returns. A request to close window
/// cancels the walk, keeps the progress window from showing and returns at once, without waiting
/// for the walk. A walk that has ended returns at once, and nothing shows.
/// Returns what the walk's measuring returned, or nothing once cancelled; what it threw is
/// thrown again here, on the window's thread.
std::optional<ByteCount> measureInBackground(QWidget* window,
    const std::shared_ptr<BackgroundWalk>& walk, std::chrono::milliseconds progressDelay);

} // namespace tarvix
