// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

namespace tarvix {

/// The box for an error that ends the program.
void showFatalError(const QString& text);

/// Makes the main window, shows it and runs the event loop until it closes. Returns the exit
/// code: 0, or 1 after an error that escaped making the window or the loop (shown in
/// showFatalError) or after the user chose to quit from an event handler's error dialog.
int runMainWindow(const std::function<std::unique_ptr<QWidget>()>& makeWindow);

} // namespace tarvix
