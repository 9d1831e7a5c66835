// SPDX-License-Identifier: MIT
#pragma once

#include "ui/tarvix.h"

#include <QByteArrayList>
#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <QWindow>
#include <stdexcept>

namespace tarvix::test {

struct DragOutcome {
    Qt::DropAction overWindow; // the answer to the drag's moves, IgnoreAction when refused
    Qt::DropAction dropped; // what the drag source is told after the drop
};

constexpr Qt::DropActions offeredActions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;

// A drag from another program as the window system hands it over, through the window's native
// side so that Qt picks the target itself: it enters at one point of the window and moves there.
// Shift is held, so the source proposes to move its files. Returns the answer to the move,
// IgnoreAction when refused.
inline Qt::DropAction dragInto(MainForm& form, const QMimeData& data, QPoint at)
{
    QWindow* const window = form.windowHandle();
    QDragEnterEvent enter(at, offeredActions, &data, Qt::LeftButton, Qt::ShiftModifier);
    QCoreApplication::sendEvent(window, &enter);
    QDragMoveEvent move(at, offeredActions, &data, Qt::LeftButton, Qt::ShiftModifier);
    QCoreApplication::sendEvent(window, &move);
    return enter.isAccepted() && move.isAccepted() ? move.dropAction() : Qt::IgnoreAction;
}

// A move of a drag that is over the window already.
inline void dragMove(MainForm& form, const QMimeData& data, QPoint at)
{
    QDragMoveEvent move(at, offeredActions, &data, Qt::LeftButton, Qt::ShiftModifier);
    QCoreApplication::sendEvent(form.windowHandle(), &move);
}

// The drop of a drag that is over the window; returns what the drag source is told.
inline Qt::DropAction dropHere(MainForm& form, const QMimeData& data, QPoint at)
{
    QDropEvent drop(at, offeredActions, &data, Qt::LeftButton, Qt::ShiftModifier);
    QCoreApplication::sendEvent(form.windowHandle(), &drop);
    return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
}

// A drag that leaves the window, or is cancelled over it.
inline void dragOut(MainForm& form)
{
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(form.windowHandle(), &leave);
}

// A drag that enters, moves and is dropped at one point.
inline DragOutcome dragAndDrop(MainForm& form, const QMimeData& data, QPoint at)
{
    const Qt::DropAction over = dragInto(form, data, at);
    if (over == Qt::IgnoreAction)
        return {Qt::IgnoreAction, Qt::IgnoreAction};
    return {over, dropHere(form, data, at)};
}

// What a file manager puts on a drag of these paths: the bytes of each, percent-encoded.
inline QMimeData* fileDrag(const QByteArrayList& paths)
{
    QList<QUrl> urls;
    for (const QByteArray& path : paths)
        urls << QUrl::fromEncoded("file://" + path.toPercentEncoding("/"));
    auto* data = new QMimeData;
    data->setUrls(urls);
    return data;
}

// Waits until the window has measured what was dropped: the drop only takes the paths, and the
// measuring follows from the event loop.
inline void waitForTheTotal(MainForm& form)
{
    if (!QTest::qWaitFor([&] { return !form.isMeasuring(); }, 30000))
        throw std::runtime_error("the measuring of a drop did not end in 30 s");
}

// dragAndDrop, then waitForTheTotal.
inline DragOutcome dropAndWait(MainForm& form, const QMimeData& data, QPoint at)
{
    const DragOutcome outcome = dragAndDrop(form, data, at);
    waitForTheTotal(form);
    return outcome;
}

} // namespace tarvix::test
