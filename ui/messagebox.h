// SPDX-License-Identifier: MIT
#pragma once

#include <QMessageBox>
#include <QString>
#include <cstddef>
#include <initializer_list>

class QDialog;
class QObject;
class QWidget;

namespace tarvix {

/// The window that owns a box or dialog shown for context (a window or an object inside one):
/// the program's active window, or context's window while none is active, as right after a
/// dialog closed or while another program is active. An owned box is centred on its owner and
/// stands above it, also when the owner stays on top. Nothing without either.
QWidget* dialogOwner(const QObject* context);

/// Runs dialog as a modal one (QDialog::exec) and returns its result, then gives the keyboard
/// back to the window it stood over: that window is activated again, with the focus in the
/// control it left. Some window managers activate no window once a dialog over a window kept on
/// top closes, and a screen reader then falls silent while keys still reach the fields.
int execModal(QDialog& dialog);

/// Every message box of the program: modal, plain text, owned by dialogOwner(context). buttons
/// are the labels in their order; the first is the default and what Escape or closing the box
/// chooses. Returns the index of the chosen button.
std::size_t showMessageBox(const QObject* context, QMessageBox::Icon icon, const QString& title,
    const QString& text, std::initializer_list<QString> buttons);

} // namespace tarvix
