// SPDX-License-Identifier: MIT
// Typing into any field converts into all the others.
#include "formtest.h"
#include "modal.h"

#include <QCheckBox>
#include <QClipboard>
#include <QLocale>
#include <QPushButton>

using namespace tarvix;
using namespace tarvix::test;

// Most checks compare fieldTexts, what the form shows, with textsFor, which takes a byte count,
// the unit typed into and the text expected to stand there as typed. One comparison so covers the
// typed field and the converted ones together.
class FieldsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<MainForm> form;

    IntTextBox* field(const QString& unitName) const { return form->fieldOf(unitNamed(unitName)); }

    // Types keys into a field after the click that selects its whole text.
    void typeInto(IntTextBox* edit, const QString& keys)
    {
        // The selection comes with the first click into a field. On a later call for the same
        // field the click just places the caret, and the keys are inserted into the old text.
        QTest::mouseClick(edit, Qt::LeftButton);
        QTest::keyClicks(edit, keys);
    }

private slots:
    void init() { QVERIFY_THROWS_NO_EXCEPTION(form = shownForm()); }

    // The default locale is shared by the process. Resetting it here, not at the end of
    // decimalCommaDesktop, also covers the case where that test stops at a failed check.
    void cleanup()
    {
        form.reset();
        QLocale::setDefault(QLocale::system());
    }

    void startsAtZero() { QCOMPARE(fieldTexts(*form), textsFor(0, UID::Byte, "0")); }

    // The field that has the focus takes the first digit in place of the zero the program wrote
    // there: at the start, after Clear and after the C key, with no click first.
    void firstDigitReplacesTheZero()
    {
        // The keys go to whichever widget has the focus, as a user's would, so the test also fails
        // if Clear or the C key moves the focus away from the Byte field.
        QCOMPARE(QApplication::focusWidget(), form->editByte);
        QTest::keyClicks(QApplication::focusWidget(), "1024");
        QCOMPARE(fieldTexts(*form), textsFor(1024, UID::Byte, "1024"));

        form->buttonClear->click(); // as its accessibility action does, leaving the focus
        QTest::keyClicks(QApplication::focusWidget(), "5");
        QCOMPARE(fieldTexts(*form), textsFor(5, UID::Byte, "5"));

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_C);
        QTest::keyClicks(QApplication::focusWidget(), "7");
        QCOMPARE(fieldTexts(*form), textsFor(7, UID::Byte, "7"));
    }

    void typingFillsEveryOtherField_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qulonglong>("bytes");
        QTest::addColumn<QStringList>("shown"); // "Unit=text" as the user reads it

        // clang-format off
        QTest::newRow("1 in KiB")   << "KibiByte" << "1"    << 1024ull        << QStringList{"Byte=1024", "Bit=8192", "MebiByte=0.000976563", "KiloByte=1.024", "KibiBit=8"};
        // 1500000 / 1024 = 1464.84375, shown with six significant digits. The typed field keeps
        // its trailing zero.
        QTest::newRow("1.50 in MB") << "MegaByte" << "1.50" << 1500000ull     << QStringList{"Byte=1500000", "KibiByte=1464.84"};
        // 15 bits are 1.875 bytes and count as 1 whole byte. The other fields follow from that
        // byte, so KibiBit shows 8 / 1024 = 0.0078125 and not 15 / 1024.
        QTest::newRow("15 in Bit")  << "Bit"      << "15"   << 1ull           << QStringList{"Byte=1", "KibiBit=0.0078125"};
        // 1474560 / 1048576 = 1.40625 MiB, and 1474560 / 1000 = 1474.56 kB.
        QTest::newRow("a floppy")   << "Floppy"   << "1"    << 1474560ull     << QStringList{"MebiByte=1.40625", "KiloByte=1474.56"};
        QTest::newRow("HD-DVD RAM") << "HDDVDRAM" << "2"    << 40337670144ull << QStringList{"Byte=40337670144"};
        // clang-format on
    }

    void typingFillsEveryOtherField()
    {
        QFETCH(QString, unit);
        QFETCH(QString, typed);
        QFETCH(qulonglong, bytes);
        QFETCH(QStringList, shown);

        typeInto(field(unit), typed);

        // textsFor computes the expected texts, while the pairs below are literals from the data
        // row, so a mistake in the computing does not pass both checks.
        QCOMPARE(fieldTexts(*form), textsFor(bytes, unitNamed(unit), typed));
        for (const QString& pair : shown)
            QCOMPARE(field(pair.section('=', 0, 0))->text(), pair.section('=', 1));
    }

    void everyKeystrokeConverts()
    {
        IntTextBox* const mb = field("MegaByte");
        QTest::mouseClick(mb, Qt::LeftButton);
        // The count after each key: "1" and "1." both read as 1 MB, "1.5" and "1.50" as 1.5 MB. A
        // trailing point is thus readable here, though it is an error in the Byte field.
        const std::pair<char, const char*> steps[]
            = {{'1', "1000000"}, {'.', "1000000"}, {'5', "1500000"}, {'0', "1500000"}};
        for (const auto& [key, bytes] : steps) {
            QTest::keyClick(mb, key);
            QCOMPARE(form->editByte->text(), bytes);
        }
        QCOMPARE(mb->text(), "1.50");
    }

    void lessThanAByteIsZeroElsewhere()
    {
        IntTextBox* const kib = field("KibiByte");
        QTest::mouseClick(kib, Qt::LeftButton);
        // End drops the selection that the click made, so the keys are appended to the zero and
        // give "0.0001".
        QTest::keyClick(kib, Qt::Key_End);
        QTest::keyClicks(kib, ".0001");
        // 0.0001 KiB is 0.1024 bytes, which counts as 0 whole bytes, so the other fields show zero
        // while the typed text stays.
        QCOMPARE(fieldTexts(*form), textsFor(0, UID::KibiByte, "0.0001"));
    }

    // The Byte field can hold 20 digits and the Bit field 21, written by the program.
    void programWritesAreShownInFull()
    {
        // The greatest 64-bit count, 2^64 - 1. Its 20 digits are more than a paste into this field
        // may leave, but setText is not held to that limit.
        form->editByte->setText("18446744073709551615");
        // Eight times the count no longer fits in 64 bits, yet the bits are shown exactly, to the
        // last digit. KibiBit is rounded to six significant digits and filled up with zeros.
        QCOMPARE(form->editBit->text(), "147573952589676412920");
        QCOMPARE(form->editKibiBit->text(), "144115000000000000");
        QCOMPARE(fieldTexts(*form),
            textsFor(18446744073709551615ull, UID::Byte, "18446744073709551615"));
    }

    // Texts longer than their fields show from the first digit; the typed field keeps its caret.
    void programWritesShowTheFirstDigit()
    {
        IntTextBox* const tib = field("TebiByte");
        typeInto(tib, "1677725");
        // Moves the caret from 7 to 6, so the next key turns 1677725 into 16777215 and leaves the
        // caret at 7, short of the end at 8. A caret moved to either end by the program would
        // therefore show.
        QTest::keyClick(tib, Qt::Key_Left);
        QTest::keyClick(tib, Qt::Key_1);
        // 16777215 TiB is 2^64 - 2^40 bytes, close to the greatest count, and 2^67 - 2^43 bits, a
        // text of 21 digits.
        QCOMPARE(form->editBit->text(), "147573943793583390720");
        QCOMPARE(tib->cursorPosition(), 7);
        for (const Unit& u : catalogue)
            if (u.id != UID::TebiByte)
                QVERIFY2(form->fieldOf(u.id)->cursorPosition() == 0, u.field.data());

        // Clear writes the typed field as well, so this time TebiByte is not left out of the
        // check.
        QTest::mouseClick(form->buttonClear, Qt::LeftButton);
        for (const Unit& u : catalogue)
            QVERIFY2(form->fieldOf(u.id)->cursorPosition() == 0, u.field.data());
    }

    void emptiedFieldShowsSelectedZero_data()
    {
        QTest::addColumn<QKeySequence>("keys");
        QTest::newRow("backspace") << QKeySequence(Qt::Key_Backspace);
        // Typing leaves the caret behind the 5, so Home must come first for Delete to have
        // something to remove.
        QTest::newRow("delete") << QKeySequence(Qt::Key_Home, Qt::Key_Delete);
        QTest::newRow("cut") << QKeySequence(QKeyCombination(Qt::ControlModifier, Qt::Key_A),
            QKeyCombination(Qt::ControlModifier, Qt::Key_X));
    }

    void emptiedFieldShowsSelectedZero()
    {
        QFETCH(QKeySequence, keys);
        IntTextBox* const kib = field("KibiByte");
        typeInto(kib, "5");

        QTest::keySequence(kib, keys);
        // Lets posted events run before the field is read.
        QCoreApplication::processEvents();
        QCOMPARE(kib->text(), "0");
        QCOMPARE(kib->selectedText(), "0");
        QCOMPARE(fieldTexts(*form), textsFor(0, UID::KibiByte, "0"));

        // The selection is what the user has: the next digit replaces the zero.
        QTest::keyClick(kib, Qt::Key_7);
        QCOMPARE(kib->text(), "7");
        // 7 * 1024. Had the zero not been selected, the field would read 07 or 70.
        QCOMPARE(form->editByte->text(), "7168");
    }

    void unreadableTextShowsAnErrorAndLeavesTheOthers_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("error");
        // clang-format off
        QTest::newRow("point in Byte") << "Byte"     << "1."  << "conversion 1.";
        QTest::newRow("point in Bit")  << "Bit"      << "16." << "conversion 16.";
        QTest::newRow("lone point")    << "KibiByte" << "."   << "conversion . not representable as a real";
        // clang-format on
    }

    void unreadableTextShowsAnErrorAndLeavesTheOthers()
    {
        QFETCH(QString, unit);
        QFETCH(QString, typed);
        IntTextBox* const edit = field(unit);
        // Types all but the last character, which is the one that makes the text unreadable. For
        // the lone point nothing is typed, and the click leaves the zero selected for the point to
        // replace.
        typeInto(edit, typed.chopped(1));
        const QStringList before = fieldTexts(*form);

        // Must exist before the key is sent, since the error box opens while the key is being
        // handled.
        BoxAnswer answer("Continue");
        QTest::keyClick(edit, typed.back().toLatin1());
        QVERIFY(answer.answered());
        QTEST(answer.seen.text, "error");
        QCOMPARE(answer.seen.buttons, QStringList({"Continue", "Quit"}));

        QStringList after = before;
        // The unreadable text stays in its own field, and the others keep the values of the last
        // readable one: after "16." they still show what "16" gave.
        after[int(indexOf(unitNamed(unit)))] = typed;
        QCOMPARE(fieldTexts(*form), after);

        // The guard was cleared: the next readable text converts again.
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClick(edit, Qt::Key_4);
        // Read from the field because it depends on the row: "1." becomes 14 and "16." becomes
        // 164, while the lone point is emptied to a selected zero that the 4 replaces.
        const QString now = edit->text();
        QCOMPARE(fieldTexts(*form),
            textsFor(textToCount(unitNamed(unit), now.toStdString()), unitNamed(unit), now));
    }

    void pastedTextThatIsNoNumberShowsAnError()
    {
        QGuiApplication::clipboard()->setText("12a");
        BoxAnswer answer("Continue");
        // Selects the zero, so the paste replaces it and the text is exactly "12a".
        QTest::mouseClick(form->editByte, Qt::LeftButton);
        QTest::keyClick(form->editByte, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(answer.seen.text, "conversion 12a");
        QCOMPARE(form->editByte->text(), "12a");
        QCOMPARE(form->editKibiByte->text(), "0");
    }

    // A pasted number that would not fit whole in the field is refused as a text that is no
    // number: cut to fit it would be another number.
    void aPasteFitsWholeOrFails_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("selectFrom");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("shows");
        // Empty where the paste is accepted and no box is expected.
        QTest::addColumn<QString>("error");
        // clang-format off
        QTest::newRow("20 digits")        << "0"                  << 0  << 1 << "18,446,744,073,709,551,615" << "0"                   << "conversion 18446744073709551615";
        // 19 digits are the most a paste may leave in the Byte field; the row above has one more.
        // Separators are dropped before counting.
        QTest::newRow("19 digits")        << "0"                  << 0  << 1 << "1,844,674,407,370,955,161"  << "1844674407370955161" << "";
        // What counts is the result: 18 digits, less the 2 selected, plus 3 pasted make 19.
        QTest::newRow("over a selection") << "123456789012345678" << 16 << 2 << "999"                        << "1234567890123456999" << "";
        // 18 + 2 = 20 digits, one too many. The field keeps its old text, and the error names the
        // whole number that would have resulted.
        QTest::newRow("beside the text")  << "123456789012345678" << 18 << 0 << "99"                         << "123456789012345678"  << "conversion 12345678901234567899";
        // 25 characters, but without the spaces 19 digits, so it fits.
        QTest::newRow("25 spaced chars")  << "0"                  << 0  << 1 << "1 234 567 890 123 456 789"  << "1234567890123456789" << "";
        // clang-format on
    }

    void aPasteFitsWholeOrFails()
    {
        QFETCH(QString, start);
        QFETCH(int, selectFrom);
        QFETCH(int, selected);
        QFETCH(QString, clipboard);
        QFETCH(QString, shows);
        if (start != u"0")
            typeInto(form->editByte, start);
        form->editByte->setSelection(selectFrom, selected);
        QGuiApplication::clipboard()->setText(clipboard);

        BoxAnswer answer("Continue");
        QTest::keyClick(form->editByte, Qt::Key_V, Qt::ControlModifier);
        // With no box seen.text stays empty, so for the accepted rows this also checks that none
        // came up.
        QTEST(answer.seen.text, "error");
        // After a refused paste shows is the old text, so this also checks that the other fields
        // were left alone.
        const ByteCount bytes = textToCount(UID::Byte, shows.toStdString());
        QCOMPARE(fieldTexts(*form), textsFor(bytes, UID::Byte, shows));
    }

    // On a desktop that writes a decimal comma, 1,5 typed into MB is 1.5 MB, and the fields show
    // the point; a number pasted as the locale groups it is read whole.
    void decimalCommaDesktop()
    {
        form.reset();
        // A new default reaches just the QLocale objects and widgets made afterwards, so the form
        // is made again under it.
        QLocale::setDefault(QLocale("de_DE"));
        QVERIFY_THROWS_NO_EXCEPTION(form = shownForm());

        typeInto(field("MegaByte"), "1,5");
        QCOMPARE(fieldTexts(*form), textsFor(1500000, UID::MegaByte, "1.5"));

        // Grouped with a narrow no-break space and with blanks at both ends. Read whole it is
        // 1024.5 KiB, or 1049088 bytes; the field then shows it without grouping and with a point.
        QGuiApplication::clipboard()->setText(u" 1\u202F024,5 "_qs);
        // No keys, just the first click, which selects the zero for the paste to replace.
        typeInto(field("KibiByte"), "");
        QTest::keyClick(field("KibiByte"), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(fieldTexts(*form), textsFor(1049088, UID::KibiByte, "1024.5"));
    }

    // Only the first click into each field selects its text, also after Clear and the C key.
    void firstClickSelectsOnce()
    {
        IntTextBox* const kib = field("KibiByte");
        kib->setText("123");
        QTest::mouseClick(kib, Qt::LeftButton);
        QCOMPARE(kib->selectedText(), "123");
        QTest::mouseClick(kib, Qt::LeftButton);
        QCOMPARE(kib->selectedText(), "");

        // Clear does not renew the first click: the next one places the caret and selects nothing.
        QTest::mouseClick(form->buttonClear, Qt::LeftButton);
        QTest::mouseClick(kib, Qt::LeftButton);
        QCOMPARE(kib->selectedText(), "");
        QTest::keyClick(kib, Qt::Key_C);
        // Here the C key itself selects the zero, not a click, and the click that follows drops
        // the selection.
        QCOMPARE(kib->selectedText(), "0");
        QTest::mouseClick(kib, Qt::LeftButton);
        QCOMPARE(kib->selectedText(), "");

        // Another field has its own first click.
        form->editByte->setText("1024");
        QTest::mouseClick(form->editByte, Qt::LeftButton);
        QCOMPARE(form->editByte->selectedText(), "1024");
    }

    void textSetBeforeTheWindowShowsIsOnlyStored()
    {
        MainForm hidden;
        hidden.editKibiByte->setText("1");
        // Once shown, the form would have converted the 1 to 1024.
        QCOMPARE(hidden.editByte->text(), "0");
    }

    void clearAndTheCKeyEndAlike()
    {
        typeInto(field("GigaByte"), "3");
        QTest::mouseClick(form->buttonClear, Qt::LeftButton);
        const QStringList cleared = fieldTexts(*form);
        QCOMPARE(cleared, textsFor(0, UID::Byte, "0"));

        // Sent straight to the field, as its first click was used up above.
        QTest::keyClicks(field("GigaByte"), "3");
        // Pressed in a field other than the one typed into, to show that C clears the whole form
        // and not just its own field.
        QTest::keyClick(field("TebiBit"), Qt::Key_C);
        QCOMPARE(fieldTexts(*form), cleared);
        QCOMPARE(field("TebiBit")->selectedText(), "0");
    }

    // C pressed by mistake for Ctrl+C: Ctrl+Z brings back the field and so every value.
    void theCKeyCanBeUndone()
    {
        IntTextBox* const kib = field("KibiByte");
        typeInto(kib, "15");
        QTest::keyClick(kib, Qt::Key_C);
        QCOMPARE(fieldTexts(*form), textsFor(0, UID::KibiByte, "0"));
        // Undo restores the field's text alone; the other values come back because that change
        // converts again, 15 * 1024 = 15360.
        QTest::keyClick(kib, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(fieldTexts(*form), textsFor(15360, UID::KibiByte, "15"));
    }

    void slimModeKeepsTheLowerFieldsConverting()
    {
        QTest::mouseClick(form->checkSlim, Qt::LeftButton);
        QVERIFY(!form->editCD74->isEnabled());
        typeInto(field("GibiByte"), "4");
        // 2^32 bytes, one more than 32 bits can hold.
        QCOMPARE(fieldTexts(*form), textsFor(4294967296ull, UID::GibiByte, "4"));
        QTest::mouseClick(form->buttonClear, Qt::LeftButton);
        QCOMPARE(fieldTexts(*form), textsFor(0, UID::Byte, "0"));
    }
};

QTEST_MAIN(FieldsTest)
#include "fields_test.moc"
