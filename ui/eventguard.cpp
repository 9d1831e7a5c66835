// SPDX-License-Identifier: MIT
#include "eventguard.h"

#include "ui/exceptiontext.h"
#include "ui/messagebox.h"

#include <QCoreApplication>

namespace tarvix {

// Stops exceptions at the edge of an event handler: runGuarded turns one into text, and
// reportHandlerError lets the user's answer decide whether the event loop ends.
bool continueAfterError(const QObject* context, const QString& text)
{
    // Continue comes first: Escape and closing the dialog go on as well.
    return showMessageBox(context, QMessageBox::Critical, QStringLiteral("Tarvix"), text,
               {QStringLiteral("Continue"), QStringLiteral("Quit")})
        == 0;
}

void runGuarded(const QObject* context, const std::function<void()>& handler) noexcept
{
    QString error;
    try {
        handler();
        return;
    } catch (...) {
        error = currentExceptionText();
    }
    // Outside the catch block, so the exception is no longer being handled while the dialog is
    // open.
    reportHandlerError(context, error);
}

void reportHandlerError(const QObject* context, const QString& text) noexcept
{
    if (!continueAfterError(context, text))
        QCoreApplication::exit(1);
}

} // namespace tarvix
