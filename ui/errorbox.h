// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

class QObject;

namespace tarvix {

/// The box for a failure that a command of context's window expected: text, an empty title, OK
/// only and no icon.
void showErrorBox(const QObject* context, const QString& text);

} // namespace tarvix
