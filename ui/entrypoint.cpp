// SPDX-License-Identifier: MIT
#include "entrypoint.h"

#include "ui/exceptiontext.h"
#include "ui/messagebox.h"

#include <QApplication>

namespace tarvix {

void showFatalError(const QString& text)
{
    // The main window is gone by now; an active window of the program still owns the box.
    showMessageBox(nullptr, QMessageBox::Critical, QStringLiteral("Fatal Error"), text,
        {QStringLiteral("OK")});
}

int runMainWindow(const std::function<std::unique_ptr<QWidget>()>& makeWindow)
{
    QString error;
    try {
        const std::unique_ptr<QWidget> window = makeWindow();
        window->show();
        return QApplication::exec() == 0 ? 0 : 1;
    } catch (...) {
        error = currentExceptionText();
    }
    showFatalError(error);
    return 1;
}

} // namespace tarvix
