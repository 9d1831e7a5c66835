// SPDX-License-Identifier: MIT
#include "dropevents.h"

#include <QDropEvent>
#include <QWidget>

namespace tarvix {

DropEvents::DropEvents(QWidget* window)
    : QObject(window)
{
    window->installEventFilter(this);
}

DropEvents* DropEvents::of(QWidget* window)
{
    if (auto* events = window->findChild<DropEvents*>(QString(), Qt::FindDirectChildrenOnly))
        return events;
    return new DropEvents(window);
}

bool DropEvents::eventFilter(QObject*, QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
        // Qt delivers no move or drop after an enter that was not accepted, whatever is dragged.
        event->accept();
        emit dragEntered(static_cast<QDragEnterEvent*>(event));
        return true;
    case QEvent::DragMove:
        emit dragOver(static_cast<QDragMoveEvent*>(event));
        return true;
    case QEvent::Drop:
        emit dragDrop(static_cast<QDropEvent*>(event));
        return true;
    case QEvent::DragLeave:
        emit dragLeft();
        return true;
    default:
        return false;
    }
}

} // namespace tarvix
