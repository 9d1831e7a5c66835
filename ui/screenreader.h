// SPDX-License-Identifier: MIT
#pragma once

#include "core/units.h"

#include <functional>

class QLabel;
struct QMetaObject;

namespace tarvix {

class IntTextBox;

/// Gives the window, of class window, the accessibility interfaces of its own: a frame for the
/// window, the unit fields' whole text as what is spoken of them (fieldinterface.h). Before the
/// window is built, as the toolkit keeps the first interface made for each control.
void installScreenReaderInterfaces(const QMetaObject& window);

/// Tells screen readers what the window's controls are: each unit's field is named for its unit
/// as the report names it, described by its hint with the size in bytes, and labelled by its
/// caption, which bears the same name; "File" says what it does and its shortcut.
void describeForScreenReaders(const std::function<IntTextBox*(UID)>& fieldOf,
    const std::function<QLabel*(UID)>& captionOf, QLabel& fileLabel);

} // namespace tarvix
