// SPDX-License-Identifier: MIT
#include "eventguard.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <exception>

namespace tarvix {

bool continueAfterError(const QString& text)
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Tarvix"), text, QMessageBox::NoButton,
        QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    QPushButton* const resume = box.addButton(QStringLiteral("Continue"), QMessageBox::AcceptRole);
    QPushButton* const quit = box.addButton(QStringLiteral("Quit"), QMessageBox::RejectRole);
    box.setDefaultButton(resume);
    box.setEscapeButton(resume);
    box.exec();
    return box.clickedButton() != quit;
}

void runGuarded(const std::function<void()>& handler) noexcept
{
    QString error;
    try {
        handler();
        return;
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    } catch (...) {
        error = QStringLiteral("Unknown error");
    }
    if (!continueAfterError(error))
        QCoreApplication::exit(1);
}

} // namespace tarvix
