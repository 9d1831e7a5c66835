// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

namespace tarvix {

/// The box for a failure that a command expected: text, an empty title, OK only and no icon,
/// owned by the window active at that moment.
void showErrorBox(const QString& text);

} // namespace tarvix
