// SPDX-License-Identifier: MIT
// Every box and dialog stands over the main window, also when no window of the program is active.
#include "drag.h"
#include "formtest.h"
#include "modal.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <functional>
#include <memory>

using namespace tarvix;
using namespace tarvix::test;

namespace {

// Saves to a path in a folder that does not exist, when asked to, instead of asking.
// Where a box or dialog stood, and above which window.
struct Seen {
    QWidget* owner = nullptr;
    QWindow* transientParent = nullptr;
    QPoint centre;
};

using Provoke = std::function<void(StubbedForm&)>;

} // namespace

Q_DECLARE_METATYPE(Provoke)

class DialogsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<StubbedForm> form;

private slots:
    void init()
    {
        QVERIFY_THROWS_NO_EXCEPTION(form = shownForm<StubbedForm>());
        QTest::mouseClick(form->checkOnTop, Qt::LeftButton);
        QVERIFY(form->checkOnTop->isChecked());
    }

    void cleanup() { form.reset(); }

    // With the window on top and none of the program's windows active, as after a dialog closed
    // or while the user works in another program.
    void everyBoxIsOwnedByTheMainWindow_data()
    {
        QTest::addColumn<Provoke>("provoke");
        const auto row = [](const char* name, Provoke provoke) { QTest::newRow(name) << provoke; };
        row("help box", [](StubbedForm& f) { QTest::mouseClick(f.buttonHelp, Qt::LeftButton); });
        row("error box after a failed save", [](StubbedForm& f) {
            f.savePath = QStringLiteral("/nonexistent-folder/Tarvix.txt");
            QTest::mouseClick(f.buttonSave, Qt::LeftButton);
        });
        row("error dialog after a failed drop", [](StubbedForm& f) {
            const std::unique_ptr<QMimeData> data(fileDrag({"/nonexistent-path"}));
            dragAndDrop(f, *data, {186, 12});
        });
        row("file chooser", [](StubbedForm& f) { QTest::mouseClick(f.labelFile, Qt::LeftButton); });
        row("save dialog", [](StubbedForm& f) { QTest::mouseClick(f.buttonSave, Qt::LeftButton); });
    }

    void everyBoxIsOwnedByTheMainWindow()
    {
        QFETCH(Provoke, provoke);
        QApplication::setActiveWindow(nullptr);
        QCOMPARE(QApplication::activeWindow(), nullptr);

        Seen seen;
        ModalAnswer answer([&](QWidget* modal) {
            seen = {modal->parentWidget(), modal->windowHandle()->transientParent(),
                modal->frameGeometry().center()};
            modal->close();
        });
        provoke(*form);
        QTRY_VERIFY_WITH_TIMEOUT(answer.answered(), 5000);

        QCOMPARE(seen.owner, form.get());
        QCOMPARE(seen.transientParent, form->windowHandle());
        const QPoint offCentre = seen.centre - form->frameGeometry().center();
        QVERIFY2(offCentre.manhattanLength() <= 2,
            qPrintable(QStringLiteral("%1, %2").arg(offCentre.x()).arg(offCentre.y())));
    }
};

QTEST_MAIN(DialogsTest)
#include "dialogs_test.moc"
