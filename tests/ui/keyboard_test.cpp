// SPDX-License-Identifier: MIT
// The window's shortcuts, pressed from any control, beside the unit fields' own keys.
#include "formtest.h"

#include <QCheckBox>
#include <QClipboard>
#include <QPushButton>

using namespace tarvix;
using namespace tarvix::test;

namespace {

// Presses a shortcut or a field's own key and then compares one value that gathers the effects a
// command can have: dialogs opened, help shown, report copied, window closed. init() gives each
// row a fresh form with a value typed in, the test sends its keys, and effects() reads the outcome
// from the form and the clipboard. Because the whole value is compared, a key that also sets off a
// second command, or the same one twice, fails too.
struct Effects {
    int chooserOpened;
    int saveDialogOpened;
    int helpShown;
    bool copied;
    bool closed;
    bool operator==(const Effects&) const = default;
};

} // namespace

Q_DECLARE_METATYPE(Effects)

namespace QTest {
// QTest prints both sides of a failed comparison with this and frees the result with delete[], so
// it has to come from qstrdup().
template <> char* toString(const Effects& e)
{
    return qstrdup(QByteArray::number(e.chooserOpened) + " chooser, "
        + QByteArray::number(e.saveDialogOpened) + " save dialog, "
        + QByteArray::number(e.helpShown) + " help, " + (e.copied ? "copied, " : "not copied, ")
        + (e.closed ? "closed" : "open"));
}
} // namespace QTest

class KeyboardTest : public QObject {
    Q_OBJECT

    std::unique_ptr<StubbedForm> form;

    Effects effects() const
    {
        // The report is built anew here, so copied holds only if the clipboard matches what the
        // fields show now.
        return {form->chooserOpened, form->saveDialogOpened, form->helpShown,
            QGuiApplication::clipboard()->text() == QString::fromStdString(form->buildReport()),
            !form->isVisible()};
    }

private slots:
    void init()
    {
        QVERIFY_THROWS_NO_EXCEPTION(form = shownForm<StubbedForm>());
        // The commands that would open a dialog or a box count instead.
        form->choose = StubbedForm::noFiles;
        form->savePath = QString();
        form->helpShows = false;
        QTest::mouseClick(form->editKibiByte, Qt::LeftButton);
        // A value other than 0, so that a reset shows up as changed texts.
        QTest::keyClicks(form->editKibiByte, "15");
        // The clipboard outlives the form: without this, a report copied in one row would count as
        // copied in the next.
        QGuiApplication::clipboard()->setText("not the report");
    }

    void cleanup() { form.reset(); }

    void shortcutsWorkFromEveryControl_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QKeySequence>("keys");
        QTest::addColumn<Effects>("effects");

        const struct {
            const char* name;
            QKeySequence keys;
            Effects effects;
        } shortcuts[] = {
            {"Ctrl+O", Qt::CTRL | Qt::Key_O, {1, 0, 0, false, false}},
            {"Ctrl+S", Qt::CTRL | Qt::Key_S, {0, 1, 0, false, false}},
            {"Ctrl+Shift+C", Qt::CTRL | Qt::SHIFT | Qt::Key_C, {0, 0, 0, true, false}},
            {"F1", Qt::Key_F1, {0, 0, 1, false, false}},
            {"Ctrl+Q", Qt::CTRL | Qt::Key_Q, {0, 0, 0, false, true}},
        };
        for (const char* focus : {"editKibiByte", "editHDDVDRAM", "buttonSave", "checkSlim"})
            for (const auto& shortcut : shortcuts)
                QTest::addRow("%s in %s", shortcut.name, focus)
                    << focus << shortcut.keys << shortcut.effects;
    }

    void shortcutsWorkFromEveryControl()
    {
        QFETCH(QString, focus);
        QFETCH(QKeySequence, keys);
        auto* const control = form->findChild<QWidget*>(focus);
        control->setFocus(Qt::TabFocusReason);
        // Taken after the focus has moved, so that a difference can only come from the keys.
        const QStringList before = fieldTexts(*form);

        QTest::keySequence(control, keys);

        QTEST(effects(), "effects");
        QCOMPARE(fieldTexts(*form), before);
        QCOMPARE(form->checkSlim->isChecked(), false);
    }

    // The shortcuts take nothing from a field: Ctrl+C copies its selection, C resets it.
    void theFieldsKeepTheirOwnKeys()
    {
        IntTextBox* const field = form->editKibiByte;
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), "15");

        // Ctrl+A left the 15 selected. End drops the selection, so the paste appends and gives
        // 1515 instead of replacing 15 with itself.
        QTest::keyClick(field, Qt::Key_End);
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(field->text(), "1515");

        QTest::keyClick(field, Qt::Key_C);
        QCOMPARE(fieldTexts(*form), textsFor(0, UID::KibiByte, "0"));
        // The clipboard still holds "15", not the report. The outer parentheses keep the macro
        // from splitting the braces at their commas.
        QCOMPARE(effects(), (Effects{0, 0, 0, false, false}));
    }
};

QTEST_MAIN(KeyboardTest)
#include "keyboard_test.moc"
