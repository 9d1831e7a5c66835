// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

class QObject;

namespace tarvix {

/// The box for a failure that a command of context's window expected: text, the program's name
/// as title (an empty one shows the executable's lower-case name), OK only and no icon.
void showErrorBox(const QObject* context, const QString& text);

} // namespace tarvix
