// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>

class QWidget;

namespace tarvix {

/// The click and mouse enter events of a control that has no such signals of its own (labels,
/// text boxes).
class ControlEvents : public QObject {
    Q_OBJECT

public:
    /// The events of control, created on first use and owned by it.
    static ControlEvents* of(QWidget* control);

signals:
    /// The left mouse button, pressed on the control, was released over it.
    void clicked();
    /// The pointer moved onto the control.
    void entered();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ControlEvents(QWidget* control);
};

} // namespace tarvix
