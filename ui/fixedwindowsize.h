// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>

class QWidget;

namespace tarvix {

/// Turns away the full screen and maximized states of a window of fixed size, which some window
/// managers offer whatever its size hints say and which would show its controls in a corner of
/// an empty screen. Minimizing stays the user's.
class FixedWindowSize : public QObject {
    Q_OBJECT

public:
    /// Watches window, owned by it.
    static void keep(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit FixedWindowSize(QWidget* window);
};

} // namespace tarvix
