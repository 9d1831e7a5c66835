// SPDX-License-Identifier: MIT
#include "backgroundmeasure.h"

#include "io/measure.h"
#include "ui/measureprogress.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QScopeGuard>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <exception>
#include <thread>

namespace tarvix {
namespace {

constexpr std::chrono::milliseconds pollInterval{100};

// While it lives, no input reaches one window or its controls; paint and timer events go on.
class InputBlock : public QObject {
public:
    explicit InputBlock(QWidget* window)
        : window_(window)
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
            event->ignore(); // a close event left accepted would close the window
            return true;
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
};

} // namespace

std::optional<ByteCount> measureInBackground(QWidget* window, Measurer& measurer,
    const std::function<std::optional<ByteCount>()>& measure,
    std::chrono::milliseconds progressDelay)
{
    const InputBlock block(window);
    MeasureProgress progress(window);
    const auto showCounts
        = [&] { progress.showCounts(measurer.filesCounted(), measurer.bytesCounted()); };
    QTimer poll;
    poll.setInterval(pollInterval);
    poll.callOnTimeout(&progress, showCounts);
    QTimer delay;
    delay.setSingleShot(true);
    delay.setInterval(progressDelay);
    delay.callOnTimeout(&progress, [&] {
        showCounts();
        progress.show();
        poll.start();
    });
    QObject::connect(&progress, &QDialog::rejected, &progress, [&] {
        poll.stop();
        measurer.cancel();
    });

    QEventLoop loop;
    std::optional<ByteCount> total;
    std::exception_ptr failure;
    std::atomic<bool> finished = false;
    {
        const std::jthread worker([&] {
            try {
                total = measure();
            } catch (...) {
                failure = std::current_exception();
            }
            finished = true;
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        });
        // The loop also ends when the application quits; the walk must not outlast this call.
        const auto stop = qScopeGuard([&] {
            if (!finished)
                measurer.cancel();
        });
        delay.start();
        loop.exec();
    }
    if (measurer.cancelled())
        return std::nullopt;
    if (failure)
        std::rethrow_exception(failure);
    return total;
}

} // namespace tarvix
