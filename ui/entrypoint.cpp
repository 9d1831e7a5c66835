// SPDX-License-Identifier: MIT
#include "entrypoint.h"

#include <QApplication>
#include <QMessageBox>
#include <exception>

namespace tarvix {

void showFatalError(const QString& text)
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Fatal Error"), text, QMessageBox::Ok,
        QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

int runMainWindow(const std::function<std::unique_ptr<QWidget>()>& makeWindow)
{
    QString error;
    try {
        const std::unique_ptr<QWidget> window = makeWindow();
        window->show();
        return QApplication::exec() == 0 ? 0 : 1;
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    } catch (...) {
        error = QStringLiteral("Unknown error");
    }
    showFatalError(error);
    return 1;
}

} // namespace tarvix
