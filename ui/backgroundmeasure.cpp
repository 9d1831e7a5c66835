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

// What the measuring thread and the window's thread share. The thread holds it as long as it
// runs, which may be past the window's end.
struct SharedMeasuring {
    explicit SharedMeasuring(MeasureOptions options)
        : measurer(std::move(options))
    {
    }

    Measurer measurer;
    std::optional<ByteCount> total;
    std::exception_ptr failure;
    std::mutex mutex; // guards finished and waiting
    bool finished = false;
    QEventLoop* waiting = nullptr; // told when the walk has finished
};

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

std::optional<ByteCount> measureInBackground(QWidget* window, MeasureOptions options,
    MeasureTask measure, std::chrono::milliseconds progressDelay)
{
    const auto shared = std::make_shared<SharedMeasuring>(std::move(options));
    Measurer& measurer = shared->measurer;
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

    shared->waiting = &loop;
    std::thread([shared, measure = std::move(measure)] {
        try {
            shared->total = measure(shared->measurer);
        } catch (...) {
            shared->failure = std::current_exception();
        }
        const std::lock_guard lock(shared->mutex);
        shared->finished = true;
        if (shared->waiting != nullptr)
            QMetaObject::invokeMethod(shared->waiting, &QEventLoop::quit, Qt::QueuedConnection);
    }).detach();
    delay.start();
    // Ends when the walk has finished, when the window closes and when the application quits.
    loop.exec();
    if (progress.isVisible() && window->isVisible()) {
        // As after every dialog: some window managers activate no window once it is gone.
        progress.hide();
        window->activateWindow();
    }

    const std::lock_guard lock(shared->mutex);
    shared->waiting = nullptr;
    if (!shared->finished) {
        // A walk stuck in a system call returns only when the call does: it is not waited for.
        measurer.cancel();
        return std::nullopt;
    }
    if (measurer.cancelled())
        return std::nullopt;
    if (shared->failure)
        std::rethrow_exception(shared->failure);
    return shared->total;
}

} // namespace tarvix
