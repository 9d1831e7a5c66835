// SPDX-License-Identifier: MIT
#include "errorbox.h"

#include <QApplication>
#include <QMessageBox>

namespace tarvix {

void showErrorBox(const QString& text, QWidget* fallbackOwner)
{
    QWidget* const active = QApplication::activeWindow();
    QMessageBox box(QMessageBox::NoIcon, QString(), text, QMessageBox::Ok,
        active != nullptr ? active : fallbackOwner);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace tarvix
