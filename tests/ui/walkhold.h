// SPDX-License-Identifier: MIT
#pragma once

#include "io/measure.h"
#include "ui/measureprogress.h"

#include <QMetaObject>
#include <QObject>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <semaphore>

namespace tarvix::test {

/// A walk held as it enters one of its folders, as a hung file system holds it in a system call.
/// The walking thread may outlive a test that closes the window, so the hold is shared with it.
struct WalkHold {
    std::atomic<std::size_t> entered{0}; // folders the walk has entered
    std::atomic<bool> over{false}; // the walk went on after the hold
    std::binary_semaphore release{0};
};

/// Runs action on window's thread once a measuring waits there for its walk, its progress window
/// made if not yet shown: a walk that a drag started may be held before its drop.
inline void whenMeasuring(QObject* window, std::function<void()> action)
{
    if (window->findChild<MeasureProgress*>() != nullptr)
        return action();
    QTimer::singleShot(1, window, [=] { whenMeasuring(window, action); });
}

/// Options for one walking thread that hold the walk as it enters its folder-th folder and
/// meanwhile run whileHeld on context's thread, from inside the measuring's event loop, also when
/// the drag started the walk before its drop; context is the window. Once whileHeld has returned
/// the walk goes on, unless keepHolding: then the test releases it.
inline MeasureOptions holdingAt(std::size_t folder, QObject* context,
    const std::shared_ptr<WalkHold>& hold, std::function<void()> whileHeld,
    bool keepHolding = false)
{
    MeasureOptions options;
    options.threads = 1;
    options.enteringFolder = [=](std::string_view) {
        if (++hold->entered != folder)
            return;
        QMetaObject::invokeMethod(
            context,
            [=] {
                whenMeasuring(context, [=] {
                    whileHeld();
                    if (!keepHolding)
                        hold->release.release();
                });
            },
            Qt::QueuedConnection);
        hold->release.try_acquire_for(std::chrono::seconds(60));
        hold->over = true;
    };
    return options;
}

/// Options for one walking thread that hold the walk as it enters its folder-th folder, until
/// the test releases it.
inline MeasureOptions holdingAt(std::size_t folder, const std::shared_ptr<WalkHold>& hold)
{
    MeasureOptions options;
    options.threads = 1;
    options.enteringFolder = [=](std::string_view) {
        if (++hold->entered != folder)
            return;
        hold->release.try_acquire_for(std::chrono::seconds(60));
        hold->over = true;
    };
    return options;
}

} // namespace tarvix::test
