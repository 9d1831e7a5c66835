// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>

class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QWidget;

namespace tarvix {

/// The drag events of a window that accepts drops.
class DropEvents : public QObject {
    Q_OBJECT

public:
    /// The events of window, created on first use and owned by it.
    static DropEvents* of(QWidget* window);

signals:
    /// A drag has entered the window; the enter is accepted already.
    void dragEntered(QDragEnterEvent* event);
    /// A drag moves over the window; raised repeatedly, the first time right after it entered.
    void dragOver(QDragMoveEvent* event);
    /// A drag was released over the window.
    void dragDrop(QDropEvent* event);
    /// A drag has left the window, or was cancelled over it.
    void dragLeft();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit DropEvents(QWidget* window);
};

} // namespace tarvix
