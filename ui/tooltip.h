// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QString>

class QWidget;

namespace tarvix {

/// The window's hint component. A control that has been given a text shows it in a pop-up while
/// the pointer rests on it, with the toolkit's own timing and look.
class ToolTip : public QObject {
public:
    explicit ToolTip(QObject* owner);

    /// Registers control on its first text; a later text replaces the earlier one.
    void setToolTip(QWidget* control, const QString& text);
};

} // namespace tarvix
