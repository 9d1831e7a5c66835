// SPDX-License-Identifier: MIT
#pragma once

namespace tarvix {

class MainForm;

/// Gives the window the accessibility interfaces of its own: a frame for the window, the unit
/// fields' whole text as what is spoken of them (fieldinterface.h). Before the
/// window is built, as the toolkit keeps the first interface made for each control.
void installScreenReaderInterfaces();

/// Tells screen readers what the controls of form are: each unit field is named for its unit as
/// the report names it, described by its hint with the size in bytes, and labelled by its
/// caption, which bears the same name; "File" says what it does and its shortcut.
void describeForScreenReaders(MainForm& form);

} // namespace tarvix
