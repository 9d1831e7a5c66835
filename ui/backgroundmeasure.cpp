// SPDX-License-Identifier: MIT
#include "backgroundmeasure.h"

#include "io/measure.h"
#include "ui/measureprogress.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

namespace tarvix {
namespace {

constexpr std::chrono::milliseconds pollInterval{100};

// While it lives, no input reaches one window or its controls; paint and timer events go on. A
// request to close the window is let through, and closed is called first.
class InputBlock : public QObject {
public:
    InputBlock(QWidget* window, std::function<void()> closed)
        : window_(window)
        , closed_(std::move(closed))
    {
        QApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!watched->isWidgetType() || static_cast<QWidget*>(watched)->window() != window_)
            return false;
        switch (event->type()) {
        case QEvent::Close:
            if (watched == window_)
                closed_();
            return false;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::InputMethod:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
        case QEvent::NativeGesture:
        case QEvent::Gesture:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            return true;
        default:
            return false;
        }
    }

private:
    QWidget* const window_;
    const std::function<void()> closed_;
};

} // namespace

std::shared_ptr<BackgroundWalk> BackgroundWalk::start(MeasureOptions options, MeasureTask measure)
{
    auto walk = std::make_shared<BackgroundWalk>(std::move(options));
    std::thread([walk, measure = std::move(measure)] {
        std::optional<ByteCount> total;
        std::exception_ptr failure;
        try {
            total = measure(walk->measurer_);
        } catch (...) {
            failure = std::current_exception();
        }
        walk->end(total, failure);
    }).detach();
    return walk;
}

BackgroundWalk::BackgroundWalk(MeasureOptions options)
    : measurer_(std::move(options))
{
}

void BackgroundWalk::end(std::optional<ByteCount> total, std::exception_ptr failure)
{
    const std::lock_guard lock(mutex_);
    total_ = total;
    failure_ = std::move(failure);
    endedAt_ = Clock::now();
    if (waiting_ != nullptr)
        QMetaObject::invokeMethod(waiting_, &QEventLoop::quit, Qt::QueuedConnection);
}

std::optional<BackgroundWalk::Clock::time_point> BackgroundWalk::endedAt() const
{
    const std::lock_guard lock(mutex_);
    return endedAt_;
}

bool BackgroundWalk::failed() const
{
    const std::lock_guard lock(mutex_);
    return failure_ != nullptr;
}

bool BackgroundWalk::quitOnEnd(QEventLoop* loop)
{
    const std::lock_guard lock(mutex_);
    waiting_ = endedAt_ ? nullptr : loop;
    return waiting_ != nullptr;
}

std::optional<ByteCount> BackgroundWalk::result() const
{
    const std::lock_guard lock(mutex_);
    if (measurer_.cancelled())
        return std::nullopt;
    if (failure_)
        std::rethrow_exception(failure_);
    return total_;
}

std::optional<ByteCount> measureInBackground(QWidget* window,
    const std::shared_ptr<BackgroundWalk>& walk, std::chrono::milliseconds progressDelay)
{
    if (walk->endedAt())
        return walk->result();
    Measurer& measurer = walk->measurer();
    QEventLoop loop;
    MeasureProgress progress(window);
    const auto showCounts
        = [&] { progress.showCounts(measurer.filesCounted(), measurer.bytesCounted()); };
    QTimer poll;
    poll.setInterval(pollInterval);
    poll.callOnTimeout(&progress, showCounts);
    QTimer delay;
    delay.setSingleShot(true);
    delay.setTimerType(Qt::PreciseTimer); // a coarse timer may fire 5 % early
    delay.setInterval(progressDelay);
    delay.callOnTimeout(&progress, [&] {
        // A timer that was due in the pass of the close may still fire.
        if (measurer.cancelled())
            return;
        showCounts();
        progress.show();
        poll.start();
    });
    QObject::connect(&progress, &MeasureProgress::cancelAsked, &progress, [&] {
        poll.stop();
        measurer.cancel();
    });
    const InputBlock block(window, [&] {
        delay.stop();
        poll.stop();
        measurer.cancel();
        loop.quit();
    });

    if (walk->quitOnEnd(&loop)) {
        delay.start();
        // Ends when the walk has ended, when the window closes and when the application quits.
        loop.exec();
    }
    if (progress.isVisible() && window->isVisible()) {
        // As after every dialog: some window managers activate no window once it is gone.
        progress.hide();
        window->activateWindow();
    }
    walk->quitOnEnd(nullptr);
    if (!walk->endedAt()) {
        // A walk stuck in a system call returns only when the call does: it is not waited for.
        measurer.cancel();
        return std::nullopt;
    }
    return walk->result();
}

} // namespace tarvix
