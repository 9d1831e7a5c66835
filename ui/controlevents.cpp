// SPDX-License-Identifier: MIT
#include "controlevents.h"

#include <QEvent>
#include <QMouseEvent>
#include <QWidget>

namespace tarvix {

// Turns a widget's raw mouse events into signals through an event filter that is the widget's own
// child, which is how of() finds it again instead of adding a second one.
ControlEvents::ControlEvents(QWidget* control)
    : QObject(control)
{
    control->installEventFilter(this);
}

ControlEvents* ControlEvents::of(QWidget* control)
{
    if (auto* events = control->findChild<ControlEvents*>(QString(), Qt::FindDirectChildrenOnly))
        return events;
    return new ControlEvents(control);
}

bool ControlEvents::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Enter) {
        emit entered();
    } else if (event->type() == QEvent::MouseButtonRelease) {
        const auto* release = static_cast<QMouseEvent*>(event);
        const auto* control = static_cast<QWidget*>(watched);
        // Qt sends the release to the widget that was pressed, even from outside it, so the
        // position decides.
        if (release->button() == Qt::LeftButton
            && control->rect().contains(release->position().toPoint()))
            emit clicked();
    }
    // The control still handles the event itself.
    return false;
}

} // namespace tarvix
