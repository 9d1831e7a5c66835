// SPDX-License-Identifier: MIT
#include "fixedwindowsize.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace tarvix {
namespace {

constexpr Qt::WindowStates sized = Qt::WindowFullScreen | Qt::WindowMaximized;

} // namespace

FixedWindowSize::FixedWindowSize(QWidget* window)
    : QObject(window)
{
    window->installEventFilter(this);
}

void FixedWindowSize::keep(QWidget* window)
{
    new FixedWindowSize(window);
}

bool FixedWindowSize::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::WindowStateChange) {
        auto* const window = static_cast<QWidget*>(watched);
        if (window->windowState() & sized) {
            // After the state change has been handled, so that the platform sees a change back.
            QMetaObject::invokeMethod(
                this,
                [window = QPointer<QWidget>(window)] {
                    if (window != nullptr)
                        window->setWindowState(window->windowState() & ~sized);
                },
                Qt::QueuedConnection);
        }
    }
    return false;
}

} // namespace tarvix
