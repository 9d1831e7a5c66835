// SPDX-License-Identifier: MIT
#include "messagebox.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <vector>

namespace tarvix {

// Finds the window a dialog belongs to, runs the dialog and hands the keyboard back afterwards.
// showMessageBox takes its owner from dialogOwner and runs through execModal, so a message box
// returns the focus as other dialogs run that way do. Without an active window the search climbs
// the parents of context to the first widget, so an object that is no widget still finds the
// window it lives in.
QWidget* dialogOwner(const QObject* context)
{
    if (QWidget* const active = QApplication::activeWindow())
        return active;
    for (const QObject* object = context; object != nullptr; object = object->parent())
        if (object->isWidgetType())
            return static_cast<const QWidget*>(object)->window();
    return nullptr;
}

int execModal(QDialog& dialog)
{
    // Noted before exec, which moves the focus. Guarded pointers, because the dialog's event loop
    // may delete either widget before exec returns.
    const QPointer<QWidget> focus = QApplication::focusWidget();
    const QPointer<QWidget> owner
        = dialog.parentWidget() != nullptr ? dialog.parentWidget()->window() : nullptr;
    const int result = dialog.exec();
    if (owner.isNull() || !owner->isVisible())
        return result;
    // The control may have been hidden, disabled or moved to another window meanwhile; then only
    // the window is activated.
    if (!focus.isNull() && focus->window() == owner && focus->isVisible() && focus->isEnabled())
        focus->setFocus(Qt::ActiveWindowFocusReason);
    owner->activateWindow();
    return result;
}

std::size_t showMessageBox(const QObject* context, QMessageBox::Icon icon, const QString& title,
    const QString& text, std::initializer_list<QString> buttons)
{
    QMessageBox box(icon, title, text, QMessageBox::NoButton, dialogOwner(context));
    box.setTextFormat(Qt::PlainText);
    std::vector<QPushButton*> added;
    for (const QString& label : buttons)
        added.push_back(box.addButton(
            label, added.empty() ? QMessageBox::AcceptRole : QMessageBox::RejectRole));
    if (!added.empty()) {
        box.setDefaultButton(added.front());
        box.setEscapeButton(added.front());
    }
    execModal(box);
    for (std::size_t i = 0; i < added.size(); ++i)
        if (box.clickedButton() == added[i])
            return i;
    return 0;
}

} // namespace tarvix
