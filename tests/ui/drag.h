// SPDX-License-Identifier: MIT
#pragma once

#include "ui/tarvix.h"

#include <QByteArrayList>
#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWindow>

namespace tarvix::test {

struct DragOutcome {
    Qt::DropAction overWindow; // the answer to the drag's moves, IgnoreAction when refused
    Qt::DropAction dropped; // what the drag source is told after the drop
};

// A drag from another program as the window system hands it over: enter, move and drop at one
// point of the window, through the window's native side so that Qt picks the target itself. Shift
// is held, so the source proposes to move its files.
inline DragOutcome dragAndDrop(MainForm& form, const QMimeData& data, QPoint at)
{
    QWindow* const window = form.windowHandle();
    const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    QDragEnterEvent enter(at, offered, &data, Qt::LeftButton, Qt::ShiftModifier);
    QCoreApplication::sendEvent(window, &enter);
    QDragMoveEvent move(at, offered, &data, Qt::LeftButton, Qt::ShiftModifier);
    QCoreApplication::sendEvent(window, &move);
    if (!enter.isAccepted() || !move.isAccepted())
        return {Qt::IgnoreAction, Qt::IgnoreAction};
    QDropEvent drop(at, offered, &data, Qt::LeftButton, Qt::ShiftModifier);
    QCoreApplication::sendEvent(window, &drop);
    return {move.dropAction(), drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction};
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

} // namespace tarvix::test
