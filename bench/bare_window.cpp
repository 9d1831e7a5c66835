// SPDX-License-Identifier: MIT
// The start-up benchmark's reference: a bare Qt window with the main window's controls, of
// the same kinds, fonts, places and size, and nothing else.
#include "../tests/ui/layouttable.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

// Builds the window from the layout table of the UI tests, choosing each control's class by the
// prefix of its name, then shows it and stays in the event loop.
int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Tarvix"));
    window.setFont(QFont(QStringLiteral("Verdana"), 9));
    window.setFixedSize(614, 355);
    const QFont fieldFont(QStringLiteral("Courier New"), 10);
    QFont headingFont(QStringLiteral("Verdana"), 10);
    headingFont.setBold(true);
    for (const tarvix::test::Placed& placed : tarvix::test::layout) {
        const QString name = QString::fromLatin1(placed.name);
        QWidget* control = nullptr;
        if (name.startsWith(QLatin1String("edit"))) {
            auto* field = new QLineEdit(QStringLiteral("0"), &window);
            field->setFont(fieldFont);
            control = field;
        } else if (name.startsWith(QLatin1String("button"))) {
            // The six characters of "button" are cut off, so a control named buttonX would be
            // captioned X.
            control = new QPushButton(name.mid(6), &window);
        } else if (name.startsWith(QLatin1String("check"))) {
            control = new QCheckBox(name.mid(5), &window);
        } else {
            // Takes every name the earlier prefixes did not match and cuts five characters:
            // labelTop1 would show Top1.
            auto* label = new QLabel(name.mid(5), &window);
            label->setAlignment(Qt::AlignCenter);
            if (name.startsWith(QLatin1String("labelTop")))
                label->setFont(headingFont);
            control = label;
        }
        // Each control already has the window as its parent, which deletes it and shows it along
        // with itself.
        control->setGeometry(placed.bounds);
    }
    window.show();
    return QApplication::exec();
}
