// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QTimer>
#include <QWidget>

namespace tarvix {

/// A short confirmation that a screen reader speaks at once ("Copied 28 lines") and that no one
/// sees: a notification to assistive technology, with no size and no text on screen. Each text
/// shows it anew, which is what a screen reader follows.
class SpokenNotice : public QWidget {
    Q_OBJECT

public:
    explicit SpokenNotice(QWidget* window);

    /// Says text once the window's own events of the command have passed: a screen reader drops
    /// a notification that comes in a flood of events from other controls.
    void say(const QString& text);

    static constexpr int settleMilliseconds = 400;

private:
    QString text_;
    QTimer settled_;
};

} // namespace tarvix
