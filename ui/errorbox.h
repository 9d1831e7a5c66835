// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

class QWidget;

namespace tarvix {

/// The box for a failure that a command expected: text, an empty title, OK only and no icon,
/// owned by the window active at that moment, or by fallbackOwner while none is: right after a
/// dialog closed, the window system may not have made a window active again yet.
void showErrorBox(const QString& text, QWidget* fallbackOwner = nullptr);

} // namespace tarvix
