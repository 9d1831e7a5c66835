// SPDX-License-Identifier: MIT
#pragma once

namespace tarvix {

class MainForm;

/// Gives form its keyboard shortcuts: Ctrl+O does what a click on "File" does, Ctrl+S saves,
/// Ctrl+Shift+C copies all, F1 shows the help and Ctrl+Q closes the window. They work from every
/// control of the window, the unit fields included.
void addWindowShortcuts(MainForm& form);

} // namespace tarvix
