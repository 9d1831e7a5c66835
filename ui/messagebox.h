// SPDX-License-Identifier: MIT
#pragma once

#include <QMessageBox>
#include <QString>
#include <cstddef>
#include <initializer_list>

class QObject;
class QWidget;

namespace tarvix {

/// The window that owns a box or dialog shown for context (a window or an object inside one):
/// the program's active window, or context's window while none is active, as right after a
/// dialog closed or while another program is active. An owned box is centred on its owner and
/// stands above it, also when the owner stays on top. Nothing without either.
QWidget* dialogOwner(const QObject* context);

/// Every message box of the program: modal, plain text, owned by dialogOwner(context). buttons
/// are the labels in their order; the first is the default and what Escape or closing the box
/// chooses. Returns the index of the chosen button.
std::size_t showMessageBox(const QObject* context, QMessageBox::Icon icon, const QString& title,
    const QString& text, std::initializer_list<QString> buttons);

} // namespace tarvix
