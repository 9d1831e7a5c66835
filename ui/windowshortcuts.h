// SPDX-License-Identifier: MIT
#pragma once

#include <functional>

class QWidget;

namespace tarvix {

/// The window's commands that a shortcut runs.
struct ShortcutCommands {
    std::function<void()> file; // what a click on "File" does
    std::function<void()> save;
    std::function<void()> copyAll;
    std::function<void()> help;
    std::function<void()> close;
};

/// Gives window its keyboard shortcuts: Ctrl+O runs file, Ctrl+S save, Ctrl+Shift+C copyAll, F1
/// help and Ctrl+Q close. They work from every control of the window, the unit fields included.
void addWindowShortcuts(QWidget& window, const ShortcutCommands& commands);

} // namespace tarvix
