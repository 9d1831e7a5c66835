// SPDX-License-Identifier: MIT
#include "errorbox.h"

#include "ui/messagebox.h"

namespace tarvix {

// Shows a message box whose result is dropped, as OK is the only answer.
void showErrorBox(const QObject* context, const QString& text)
{
    showMessageBox(
        context, QMessageBox::NoIcon, QStringLiteral("Tarvix"), text, {QStringLiteral("OK")});
}

} // namespace tarvix
