// SPDX-License-Identifier: MIT
#include "tooltip.h"

#include <QWidget>

namespace tarvix {

// Hands each hint to Qt's own widget tooltip, keeping no state.
ToolTip::ToolTip(QObject* owner)
    : QObject(owner)
{
}

void ToolTip::setToolTip(QWidget* control, const QString& text)
{
    // Dereferenced unchecked, so control must not be null.
    control->setToolTip(text);
}

} // namespace tarvix
