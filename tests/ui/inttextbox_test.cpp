// SPDX-License-Identifier: MIT
#include "ui/inttextbox.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QLocale>
#include <QMenu>
#include <QTest>
#include <algorithm>

using tarvix::IntTextBox;

// Drives a shown text field with synthetic key events, shortcuts and its context menu, then
// compares the text, selection and refusal signals that come out. Qt Test calls init before each
// data row and cleanup after it, so a row starts with a fresh box under the system locale. A table
// test takes its rows from the function of the same name ending in _data, and the names in its
// QFETCH and QTEST calls must match the columns there. Tests that depend on a locale call makeBox
// again, which replaces the box from init. The default locale and the clipboard are process-wide;
// cleanup puts back only the locale, so a test that pastes fills the clipboard first.
class IntTextBoxTest : public QObject {
    Q_OBJECT

    std::unique_ptr<IntTextBox> box;

    // The field as the user finds it: text, and the caret at caret with length characters from
    // there selected.
    void prepare(const QString& text, int caret, int length = 0)
    {
        // The text goes in first because the selection and the caret are positions within it.
        box->setText(text);
        box->setSelection(caret, length);
        // Moving the caret would drop a selection just made, so this runs only when none is
        // wanted.
        if (length == 0)
            box->setCursorPosition(caret);
    }

    // A new box, which takes its decimal separator from the default locale, named as "de_DE".
    void makeBox(const QString& locale = QString())
    {
        // Has to come before the box is built, as the separator is taken from the default locale
        // at that moment. An empty name stands for the system locale.
        QLocale::setDefault(locale.isEmpty() ? QLocale::system() : QLocale(locale));
        // On a second call within a test the new box is built before the assignment destroys the
        // old one, so pointers or connections to the earlier box must not be used after this.
        box = std::make_unique<IntTextBox>();
        // The tables are worked out for 19: an 18-character start leaves room for one more, and a
        // 19-character one is full.
        box->setEntryLimit(19);
        box->show();
        // A failed QVERIFY returns from makeBox only. The test is marked as failed, but a test
        // that called makeBox itself carries on with its next line.
        QVERIFY(QTest::qWaitForWindowExposed(box.get()));
    }

private slots:
    void init() { makeBox(); }

    void cleanup()
    {
        // Ends the box's signal connections too, so a lambda connected in one row cannot be called
        // in the next.
        box.reset();
        QLocale::setDefault(QLocale::system());
    }

    // The key code and the text it types are separate columns, because keyboard layouts pair them
    // differently. The expected selection is a column as well, since some refused keys can be told
    // from accepted ones only by it.
    void keyFilter_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("caret");
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<QString>("shows");
        QTest::addColumn<QString>("selection");

        // No modifier at all. It is typed as the flag set because a value streamed into a row must
        // have exactly its column's type; for the same reason single modifiers are wrapped below
        // and key codes are cast to int.
        const Qt::KeyboardModifiers none;
        const auto row = [](const char* name) -> QTestData& { return QTest::newRow(name); };
        // clang-format off
        row("digit appended")            << "12"  << 2 << 0 << int(Qt::Key_5) << "5" << none << "125" << "";
        row("keypad digit")              << "12"  << 2 << 0 << int(Qt::Key_7) << "7" << Qt::KeyboardModifiers(Qt::KeypadModifier) << "127" << "";
        row("digit replaces selection")  << "0"   << 0 << 1 << int(Qt::Key_7) << "7" << none << "7" << "";
        // A zero is refused where the text is empty or holds nothing but zeros, and accepted next
        // to another digit, even in front: 5 becomes 05 and 12 becomes 012.
        row("zero into empty")           << ""    << 0 << 0 << int(Qt::Key_0) << "0" << none << "" << "";
        // Replacing the 0 with a 0 would give the same text, so the selection decides: it is still
        // there, which shows that the key was refused rather than inserted.
        row("zero into selected zero")   << "0"   << 0 << 1 << int(Qt::Key_0) << "0" << none << "0" << "0";
        row("zero after zero")           << "0"   << 1 << 0 << int(Qt::Key_0) << "0" << none << "0" << "";
        row("zero into zeros")           << "00"  << 2 << 0 << int(Qt::Key_0) << "0" << none << "00" << "";
        // The zero already there is kept, giving 05 and not 5. Only a selected zero gives way to
        // the digit, as in the row where 7 replaces it.
        row("digit after zero")          << "0"   << 1 << 0 << int(Qt::Key_5) << "5" << none << "05" << "";
        row("leading zero before digit") << "5"   << 0 << 0 << int(Qt::Key_0) << "0" << none << "05" << "";
        row("zero at start of 12")       << "12"  << 0 << 0 << int(Qt::Key_0) << "0" << none << "012" << "";
        row("zero inside 12")            << "12"  << 1 << 0 << int(Qt::Key_0) << "0" << none << "102" << "";
        row("zero after 12")             << "12"  << 2 << 0 << int(Qt::Key_0) << "0" << none << "120" << "";
        row("point")                     << "1"   << 1 << 0 << int(Qt::Key_Period) << "." << none << "1." << "";
        row("keypad point")              << "1"   << 1 << 0 << int(Qt::Key_Period) << "." << Qt::KeyboardModifiers(Qt::KeypadModifier) << "1." << "";
        // The selected zero is replaced without a new one being put in front, so a point may stand
        // alone.
        row("point replaces zero")       << "0"   << 0 << 1 << int(Qt::Key_Period) << "." << none << "." << "";
        row("second point")              << "1.5" << 3 << 0 << int(Qt::Key_Period) << "." << none << "1.5" << "";
        // The point in the text counts even when it is part of the selection that would be
        // replaced. The key is refused, and both text and selection stay as they were.
        row("point over selected point") << "1.5" << 1 << 2 << int(Qt::Key_Period) << "." << none << "1.5" << ".5";
        row("backspace")                 << "12"  << 2 << 0 << int(Qt::Key_Backspace) << "\b" << none << "1" << "";
        row("delete")                    << "12"  << 0 << 0 << int(Qt::Key_Delete) << "\x7f" << none << "2" << "";
        row("shift+home selects")        << "12"  << 2 << 0 << int(Qt::Key_Home) << "" << Qt::KeyboardModifiers(Qt::ShiftModifier) << "12" << "12";
        row("ctrl+a passes")             << "12"  << 2 << 0 << int(Qt::Key_A) << "\x01" << Qt::KeyboardModifiers(Qt::ControlModifier) << "12" << "12";
        row("letter e")                  << "12"  << 2 << 0 << int(Qt::Key_E) << "e" << none << "12" << "";
        row("minus")                     << "12"  << 0 << 0 << int(Qt::Key_Minus) << "-" << none << "12" << "";
        row("plus")                      << "12"  << 0 << 0 << int(Qt::Key_Plus) << "+" << none << "12" << "";
        row("space")                     << "12"  << 2 << 0 << int(Qt::Key_Space) << " " << none << "12" << "";
        row("comma")                     << "12"  << 2 << 0 << int(Qt::Key_Comma) << "," << none << "12" << "";
        row("enter")                     << "12"  << 2 << 0 << int(Qt::Key_Return) << "\r" << none << "12" << "";
        row("escape")                    << "12"  << 2 << 0 << int(Qt::Key_Escape) << "\x1b" << none << "12" << "";
        row("shift+3")                   << "12"  << 2 << 0 << int(Qt::Key_NumberSign) << "#" << Qt::KeyboardModifiers(Qt::ShiftModifier) << "12" << "";
        // Shift turns Backspace into a key that does nothing, whereas Shift+Home above still
        // selects.
        row("shift+backspace")           << "12"  << 2 << 0 << int(Qt::Key_Backspace) << "\b" << Qt::KeyboardModifiers(Qt::ShiftModifier) << "12" << "";
        // Shift is what stops the reset here, not the capital letter: the caps lock row further
        // down types the same C without a modifier and does reset.
        row("shift+c")                   << "12"  << 2 << 0 << int(Qt::Key_C) << "C" << Qt::KeyboardModifiers(Qt::ShiftModifier) << "12" << "";
        // Layouts where digits and the point take Shift, and characters that Alt, Ctrl or AltGr give.
        row("azerty shift+1")            << "12"  << 2 << 0 << int(Qt::Key_1) << "1" << Qt::KeyboardModifiers(Qt::ShiftModifier) << "121" << "";
        row("azerty shift+0")            << "12"  << 2 << 0 << int(Qt::Key_0) << "0" << Qt::KeyboardModifiers(Qt::ShiftModifier) << "120" << "";
        row("azerty shift+0 after zero") << "0"   << 1 << 0 << int(Qt::Key_0) << "0" << Qt::KeyboardModifiers(Qt::ShiftModifier) << "0" << "";
        row("azerty shift+point")        << "1"   << 1 << 0 << int(Qt::Key_Period) << "." << Qt::KeyboardModifiers(Qt::ShiftModifier) << "1." << "";
        row("azerty second point")       << "1.5" << 3 << 0 << int(Qt::Key_Period) << "." << Qt::KeyboardModifiers(Qt::ShiftModifier) << "1.5" << "";
        // Shift+1 is judged by the character it gives: this layout types an exclamation mark and
        // is refused, while the one above types 1 and is accepted.
        row("us shift+1")                << "12"  << 2 << 0 << int(Qt::Key_Exclam) << "!" << Qt::KeyboardModifiers(Qt::ShiftModifier) << "12" << "";
        row("alt+h")                     << "12"  << 2 << 0 << int(Qt::Key_H) << "h" << Qt::KeyboardModifiers(Qt::AltModifier) << "12" << "";
        // The typed text is a plain digit, yet Alt rules it out.
        row("alt+5")                     << "12"  << 2 << 0 << int(Qt::Key_5) << "5" << Qt::KeyboardModifiers(Qt::AltModifier) << "12" << "";
        // AltGr reaches the program either as Ctrl and Alt together or as the group switch
        // modifier, so both forms have a row.
        row("altgr as ctrl+alt")         << "12"  << 2 << 0 << int(Qt::Key_At) << "@" << (Qt::ControlModifier | Qt::AltModifier) << "12" << "";
        row("altgr as group switch")     << "12"  << 2 << 0 << int(Qt::Key_BraceLeft) << "{" << Qt::KeyboardModifiers(Qt::GroupSwitchModifier) << "12" << "";
        // Deletes the whole word before the caret, which here is all of 12, so Ctrl shortcuts for
        // editing reach the field.
        row("ctrl+backspace edits")      << "12"  << 2 << 0 << int(Qt::Key_Backspace) << "\b" << Qt::KeyboardModifiers(Qt::ControlModifier) << "" << "";
        row("ctrl+c is no reset")        << "12"  << 2 << 0 << int(Qt::Key_C) << "\x03" << Qt::KeyboardModifiers(Qt::ControlModifier) << "12" << "";
        // The reset leaves its 0 selected, so the next digit replaces it instead of making 05.
        row("c resets")                  << "12"  << 1 << 0 << int(Qt::Key_C) << "c" << none << "0" << "0";
        row("c with caps lock resets")   << "1.5" << 3 << 0 << int(Qt::Key_C) << "C" << none << "0" << "0";
        // clang-format on
    }

    void keyFilter()
    {
        QFETCH(QString, start);
        QFETCH(int, caret);
        QFETCH(int, selected);
        QFETCH(int, key);
        QFETCH(QString, typed);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        prepare(start, caret, selected);

        // sendKeyEvent takes the typed text as given, where keyClick would work it out from the
        // key. That lets a row send Shift with the 1 key and still type 1.
        QTest::sendKeyEvent(QTest::Click, box.get(), Qt::Key(key), typed, modifiers);

        QTEST(box->text(), "shows");
        QTEST(box->selectedText(), "selection");
    }

    void typingStopsAtTheLimit()
    {
        prepare("", 0);
        // 21 digits against a limit of 19: the closing 2 and 3 are refused and the first 19 stay.
        QTest::keyClicks(box.get(), "123456789123456789123");
        QCOMPARE(box->text(), "1234567891234567891");

        // A full field still takes a digit in place of a selected one.
        box->setSelection(0, 1);
        // With one of the 19 characters selected, 18 remain beside it, so there is room for one
        // digit.
        QTest::keyClick(box.get(), Qt::Key_9);
        QCOMPARE(box->text(), "9234567891234567891");
    }

    // Ctrl+V, Shift+Insert and the context menu paste the first line where all of it fits in the
    // room that the text beside the selection leaves; a paste that does not fit leaves the text
    // as it was and says what it would have made of it, as a cut number would be another one.
    void pastesFitWholeOrNotAtAll_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("caret");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("shows");
        QTest::addColumn<QString>("refused");

        const QString digits25 = "1234567890123456789012345";
        // clang-format off
        QTest::newRow("too long into empty") << ""                    << 0  << 0 << digits25 << ""                    << digits25;
        // The text beside the selection is a and b, which leaves room for 17 of the 25 digits
        // needed. The refused text has the paste in place of the selected 12, not added to it.
        QTest::newRow("too long for a selection") << "a12b"           << 1  << 2 << digits25 << "a12b"                << "a" + digits25 + "b";
        QTest::newRow("exactly the limit")   << ""                    << 0  << 0 << digits25.left(19) << digits25.left(19) << "";
        // Taking 3 of 18 characters away leaves 15, so 4 more reach the limit of 19 exactly and
        // are accepted.
        QTest::newRow("fits over a selection") << "123456789012345678" << 2 << 3 << "9999"   << "1299996789012345678" << "";
        // The key filter does not apply to a paste: the letter x goes in, though typing it would
        // be refused.
        QTest::newRow("short paste whole")   << "5"                   << 1  << 0 << "x."     << "5x."                 << "";
        QTest::newRow("full field")          << "1234567890123456789" << 3  << 0 << "7"      << "1234567890123456789" << "12374567890123456789";
        // The emoji takes two UTF-16 units and only one is free (18 + 2 = 20). It is refused
        // whole, as half of it would be an invalid character.
        QTest::newRow("no half character")   << "123456789012345678"  << 18 << 0 << QString::fromUtf8("\U0001F600") << "123456789012345678" << QString::fromUtf8("123456789012345678\U0001F600");
        QTest::newRow("up to a line feed")   << ""                    << 0  << 0 << "5\n"    << "5"                   << "";
        QTest::newRow("up to a CR LF")       << "1"                   << 1  << 0 << "5\r\n6" << "15"                  << "";
        QTest::newRow("up to a CR")          << "1"                   << 0  << 0 << "23\r4"  << "231"                 << "";
        // The line is cut off before the limit is checked: 56 needs 20 places and is refused, and
        // the reported text ends in 56 without the 7.
        QTest::newRow("line then limit")     << "123456789012345678"  << 18 << 0 << "56\n7"  << "123456789012345678"  << "12345678901234567856";
        // The first line is empty but still counts as a paste that fits: it replaces the selected
        // 12 with nothing and reports no refusal.
        QTest::newRow("a line break only")   << "12"                  << 0  << 2 << "\n3"    << ""                    << "";
        // clang-format on
    }

    void pastesFitWholeOrNotAtAll()
    {
        QFETCH(QString, start);
        QFETCH(int, caret);
        QFETCH(int, selected);
        QFETCH(QString, clipboard);
        QFETCH(QString, refused);
        QGuiApplication::clipboard()->setText(clipboard);
        QStringList refusals;
        // The lambda refers to the local list, while the connection lasts until cleanup destroys
        // the box.
        connect(box.get(), &IntTextBox::pasteRefused, this,
            [&](const QString& text) { refusals << text; });
        // An empty column means that no signal may come. Otherwise exactly one must, so a refusal
        // reported twice fails too.
        const QStringList expected = refused.isEmpty() ? QStringList() : QStringList{refused};

        prepare(start, caret, selected);
        QTest::keyClick(box.get(), Qt::Key_V, Qt::ControlModifier);
        QTEST(box->text(), "shows");
        QCOMPARE(refusals, expected);

        // The paste before has changed the text and perhaps the list, so each of the three ways to
        // paste starts again from the same state.
        refusals.clear();
        prepare(start, caret, selected);
        QTest::keyClick(box.get(), Qt::Key_Insert, Qt::ShiftModifier);
        QTEST(box->text(), "shows");
        QCOMPARE(refusals, expected);

        refusals.clear();
        prepare(start, caret, selected);
        QContextMenuEvent menuEvent(
            QContextMenuEvent::Keyboard, QPoint(5, 5), box->mapToGlobal(QPoint(5, 5)));
        // sendEvent returns only when the event has been handled, so the box must open its menu
        // without blocking, and the menu must still be the active popup afterwards.
        QApplication::sendEvent(box.get(), &menuEvent);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu != nullptr);
        const QList<QAction*> actions = menu->actions();
        // Only the start is compared because the label can carry its shortcut after the word.
        const auto paste = std::find_if(actions.begin(), actions.end(),
            [](QAction* action) { return action->text().startsWith("&Paste"); });
        QVERIFY(paste != actions.end());
        (*paste)->trigger();
        // Triggering the action from code does not close the popup, and one left open could be
        // taken for the next row's menu.
        menu->close();
        QTEST(box->text(), "shows");
        QCOMPARE(refusals, expected);
    }

    // The C reset and a paste are undo steps of their own, apart from the typing around them.
    void undoTakesBackOneStep()
    {
        const auto undo = [this] { QTest::keyClick(box.get(), Qt::Key_Z, Qt::ControlModifier); };
        // The 0 is selected, so 1 replaces it and 2 joins the same undo step. The last undo below
        // therefore goes from 12 straight back to 0.
        prepare("0", 0, 1);
        QTest::keyClicks(box.get(), "12");
        QTest::keyClick(box.get(), Qt::Key_C);
        QCOMPARE(box->text(), "0");
        undo();
        QCOMPARE(box->text(), "12");

        QGuiApplication::clipboard()->setText("34");
        // Puts the caret behind 12, so that the paste gives 1234 wherever the undo left it.
        QTest::keyClick(box.get(), Qt::Key_End);
        QTest::keyClick(box.get(), Qt::Key_V, Qt::ControlModifier);
        QTest::keyClicks(box.get(), "5");
        QCOMPARE(box->text(), "12345");
        // Takes back the typed 5 alone. Had it merged with the paste, this would give 12 instead
        // of 1234.
        undo();
        QCOMPARE(box->text(), "1234");
        undo();
        QCOMPARE(box->text(), "12");
        undo();
        QCOMPARE(box->text(), "0");
    }

    // Where the locale writes a decimal comma, a typed comma is the point, under the point's rules;
    // elsewhere it is refused.
    void decimalCommaIsThePoint_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<QString>("shows");

        const Qt::KeyboardModifiers none;
        const Qt::KeyboardModifiers keypad = Qt::KeypadModifier;
        // clang-format off
        QTest::newRow("German comma")        << "de_DE" << "1"   << int(Qt::Key_Comma)  << "," << none   << "1.";
        QTest::newRow("German keypad comma") << "de_DE" << "1"   << int(Qt::Key_Comma)  << "," << keypad << "1.";
        QTest::newRow("French comma")        << "fr_FR" << "1"   << int(Qt::Key_Comma)  << "," << none   << "1.";
        // The comma counts as a second point here and is dropped, just as a typed point would be.
        QTest::newRow("comma after a point") << "de_DE" << "1.5" << int(Qt::Key_Comma)  << "," << none   << "1.5";
        // The point key keeps working where the locale writes a comma.
        QTest::newRow("German point")        << "de_DE" << "1"   << int(Qt::Key_Period) << "." << none   << "1.";
        QTest::newRow("US comma refused")    << "en_US" << "1"   << int(Qt::Key_Comma)  << "," << none   << "1";
        QTest::newRow("C comma refused")     << "C"     << "1"   << int(Qt::Key_Comma)  << "," << none   << "1";
        // clang-format on
    }

    void decimalCommaIsThePoint()
    {
        QFETCH(QString, locale);
        QFETCH(QString, start);
        QFETCH(int, key);
        QFETCH(QString, typed);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        // The box from init was built under the system locale, so a new one is needed for the
        // locale of the row.
        makeBox(locale);
        prepare(start, int(start.size()));

        QTest::sendKeyEvent(QTest::Click, box.get(), Qt::Key(key), typed, modifiers);
        QTEST(box->text(), "shows");
    }

    // A paste is read as the number people copy; what is left goes in under the field's rules.
    void pastesAreReadAsNumbers_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("shows");

        // clang-format off
        QTest::newRow("US spaces around")   << "en_US" << "0"  << " 12 "               << "12";
        // A comma followed by three digits is a thousands separator here and drops out.
        QTest::newRow("US thousands")       << "en_US" << "0"  << "1,024"              << "1024";
        // One digit after the comma makes no group, and the comma is no decimal separator in this
        // locale, so the text goes in unchanged, comma included.
        QTest::newRow("US decimal comma")   << "en_US" << "0"  << "1,5"                << "1,5";
        QTest::newRow("US full-width")      << "en_US" << "0"  << u"１２３"_qs          << "123";
        QTest::newRow("German groups")      << "de_DE" << "0"  << u"1\u00A0024,5"_qs   << "1024.5";
        // The same clipboard text as in the US row above, but here the comma is the decimal
        // separator: 1.024, not 1024.
        QTest::newRow("German thousands")   << "de_DE" << "0"  << "1,024"              << "1.024";
        QTest::newRow("German Arabic")      << "de_DE" << "0"  << u"١٢٣"_qs            << "123";
        // Still 22 digits once the spaces are gone, so it is refused and the selected 0 stays.
        QTest::newRow("too long once read") << "en_US" << "0"  << "1 234 567 890 123 456 789 012" << "0";
        // 25 characters on the clipboard but 19 digits once read. The limit applies to the text
        // after reading, so it just fits.
        QTest::newRow("fits once read")     << "en_US" << "0"  << "1 234 567 890 123 456 789"     << "1234567890123456789";
        // clang-format on
    }

    void pastesAreReadAsNumbers()
    {
        QFETCH(QString, locale);
        QFETCH(QString, start);
        QFETCH(QString, clipboard);
        makeBox(locale);
        QGuiApplication::clipboard()->setText(clipboard);
        // Selects the whole start text, so an accepted paste replaces the 0 rather than joining
        // it.
        prepare(start, 0, int(start.size()));

        QTest::keyClick(box.get(), Qt::Key_V, Qt::ControlModifier);
        QTEST(box->text(), "shows");
    }

    // What the program writes is never cut and shows from its first digit; typing into such a text
    // is refused, deleting is not.
    void programWritesAreNotCut()
    {
        // 21 digits, two more than the limit set in makeBox.
        const QString bits = "147573952589676412920";
        box->showText(bits);
        QCOMPARE(box->text(), bits);
        QCOMPARE(box->cursorPosition(), 0);

        QTest::keyClick(box.get(), Qt::Key_End);
        QTest::keyClick(box.get(), Qt::Key_5);
        QCOMPARE(box->text(), bits);
        // The text is still over the limit with 20 digits left, so deleting must not depend on the
        // result fitting.
        QTest::keyClick(box.get(), Qt::Key_Backspace);
        QCOMPARE(box->text(), bits.chopped(1));
    }
};

// Supplies a main with the application object that the widget, the clipboard and the popup lookup
// need. The moc include has to follow the class because a Q_OBJECT class defined in a source file
// needs its generated code compiled there.
QTEST_MAIN(IntTextBoxTest)
#include "inttextbox_test.moc"
