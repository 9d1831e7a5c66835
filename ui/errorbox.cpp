// SPDX-License-Identifier: MIT
#include "errorbox.h"

#include <QApplication>
#include <QMessageBox>

namespace tarvix {

void showErrorBox(const QString& text)
{
    QMessageBox box(
        QMessageBox::NoIcon, QString(), text, QMessageBox::Ok, QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace tarvix
