// SPDX-License-Identifier: MIT
// What a screen reader learns of the window through the accessibility interfaces.
#include "drag.h"
#include "formtest.h"
#include "tests/support/tempdir.h"
#include "tests/support/unittable.h"
#include "ui/measureprogress.h"
#include "ui/spokennotice.h"
#include "walkhold.h"

#include <QAccessible>
#include <QCheckBox>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QWindow>
#include <functional>

using namespace tarvix;
using namespace tarvix::test;

namespace {

using Toggle = std::function<void(QCheckBox*)>;
using Command = std::function<void(StubbedForm&)>;

// What the window gives screen readers to speak on their own: the name of each notification as
// it becomes visible. (The offscreen platform raises no accessibility events; the end-to-end
// test reads them on the real bus.)
class NotificationsShown : public QObject {
public:
    // Watches the widgets that exist at this moment, at whatever depth; one created later goes
    // unheard. So the form must be complete before this is constructed, and the object must live
    // until the names are read.
    explicit NotificationsShown(QWidget* window)
    {
        for (QWidget* child : window->findChildren<QWidget*>())
            child->installEventFilter(this);
    }

    // In the order shown, with repeats kept, so a notification shown twice is listed twice.
    QStringList names;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show)
            return false;
        // The name is read while the Show event is being delivered, so it counts only if it was
        // set before the widget was shown. Qt's accessibility cache owns the interface; it is not
        // to be deleted here.
        QAccessibleInterface* const shown = QAccessible::queryAccessibleInterface(watched);
        if (shown->role() == QAccessible::Notification)
            names << shown->text(QAccessible::Name);
        // Never swallows the event, so the widget is shown just as it would be without the
        // watcher.
        return false;
    }
};

} // namespace

// Lets a data column hold a function, so that a row can carry the action itself and not just its
// name.
Q_DECLARE_METATYPE(Toggle)
Q_DECLARE_METATYPE(Command)

class ScreenReaderTest : public QObject {
    Q_OBJECT

    static inline TempDir folder;

    // Made by init() and destroyed by cleanup() around each row, so no values, marks or open
    // windows carry over to the next.
    std::unique_ptr<StubbedForm> form;

private slots:
    void init()
    {
        QVERIFY_THROWS_NO_EXCEPTION(form = shownForm<StubbedForm>());
        // Keeps the real file chooser from opening; theWindowIsActiveAgainAfterEveryDialog()
        // undoes this for itself.
        form->choose = StubbedForm::noFiles;
    }

    void cleanup() { form.reset(); }

    void fieldsAreNamedForTheirUnits_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("spoken");
        QTest::addColumn<QString>("description");

        // clang-format off
        const char* const names[][3] = {
            {"Byte", "Bytes", "Byte(B): 1 byte"},
            {"KibiByte", "KibiBytes", "KibiByte(KiB): 2^10 (1024 bytes)"},
            {"MebiByte", "MebiBytes", "MebiByte(MiB): 2^20 (1,048,576 bytes)"},
            {"GibiByte", "GibiBytes", "GibiByte(GiB): 2^30 (1,073,741,824 bytes)"},
            {"TebiByte", "TebiBytes", "TebiByte(TiB): 2^40 (1,099,511,627,776 bytes)"},
            {"KiloByte", "KiloBytes", "KiloByte(KB): 10^3 (1000 bytes)"},
            {"MegaByte", "MegaBytes", "MegaByte(MB): 10^6 (1,000,000 bytes)"},
            {"GigaByte", "GigaBytes", "GigaByte(GB): 10^9 (1,000,000,000 bytes)"},
            {"TeraByte", "TeraBytes", "TeraByte(TB): 10^12 (1,000,000,000,000 bytes)"},
            {"Bit", "Bits", "Bit(Bit): 1/8 byte"},
            {"KibiBit", "KibiBits", "KibiBit(KiBit): 2^10/8 (128 bytes)"},
            {"MebiBit", "MebiBits", "MebiBit(MiBit): 2^20/8 (131,072 bytes)"},
            {"GibiBit", "GibiBits", "GibiBit(GiBit): 2^30/8 (134,217,728 bytes)"},
            {"TebiBit", "TebiBits", "TebiBit(TiBit): 2^40/8 (137,438,953,472 bytes)"},
            {"CD74", "CD 74", "CD (74 min): 681,984,000 bytes"},
            {"CD80", "CD 80", "CD (80 min): 737,280,000 bytes"},
            {"DVDPSL", "DVD+R", "DVD+R: 4,700,372,992 bytes"},
            {"DVDMSL", "DVD-R", "DVD-R: 4,707,319,808 bytes"},
            {"DVDPDL", "DVD+R DL", "DVD+R DL: 8,547,991,552 bytes"},
            {"DVDMDL", "DVD-R DL", "DVD-R DL: 8,543,666,176 bytes"},
            {"DVDRAMSL", "DVD-RAM", "DVD-RAM: 4,700,307,456 bytes"},
            {"DVDRAMDL", "DVD-RAM DL", "DVD-RAM DL: 9,400,000,000 bytes (Estimated)"},
            {"BluRaySL", "Blu-Ray", "Blu-Ray: 25,025,314,816 bytes"},
            {"BluRayDL", "Blu-Ray DL", "Blu-Ray DL: 50,050,629,632 bytes"},
            {"Floppy", "Floppy", "Floppy 3.5\" (1.44MiB): 1,474,560 bytes"},
            {"HDDVDSL", "HD-DVD", "HD-DVD: 15,076,554,752 bytes"},
            {"HDDVDDL", "HD-DVD DL", "HD-DVD DL: 33,393,473,536 bytes"},
            {"HDDVDRAM", "HD-DVD-RAM", "HD-DVD-RAM: 20,168,835,072 bytes"},
        };
        // clang-format on
        for (const auto& [unit, spoken, description] : names)
            QTest::newRow(unit) << unit << spoken << description;
        // A unit left out of the table would go unheard of.
        QCOMPARE(std::size(names), publishedUnits.size());
    }

    // Named as the report names the unit, described by its size in bytes, labelled by its
    // caption, which a screen reader speaks by the same name ("DL" alone would be ambiguous).
    void fieldsAreNamedForTheirUnits()
    {
        QFETCH(QString, unit);
        const UID id = unitNamed(unit);
        // The same interface an assistive technology would be given, so the checks below see the
        // names as it would.
        QAccessibleInterface* const field
            = QAccessible::queryAccessibleInterface(form->fieldOf(id));
        QVERIFY(field != nullptr);
        QCOMPARE(field->role(), QAccessible::EditableText);
        QTEST(field->text(QAccessible::Name), "spoken");
        QTEST(field->text(QAccessible::Description), "description");
        QCOMPARE(field->text(QAccessible::Value), "0");

        // Asks for the objects that label this field. Exactly one must come back, and the size is
        // checked first because front() needs a list that is not empty.
        const auto labels = field->relations(QAccessible::Label);
        QCOMPARE(labels.size(), 1);
        QCOMPARE(labels.front().first->object(), form->captionOf(id));
        // The caption's spoken name is the field's, whatever the caption shows on screen.
        QTEST(labels.front().first->text(QAccessible::Name), "spoken");
    }

    // The hover hint with the shortcut, for those who never see the hint.
    void commandsAreDescribedWithTheirShortcuts()
    {
        const std::pair<QWidget*, const char*> described[] = {
            {form->buttonClear, "Click to clear all edit fields (Keyboard: C)"},
            {form->buttonClipboard, "Click to copy all results to clipboard (Ctrl+Shift+C)"},
            {form->buttonSave, "Click to save all results to a text file (Ctrl+S)"},
            {form->buttonHelp, "Click to view Help (F1)"},
            {form->checkOnTop, "Check to keep window on top of all others"},
            {form->checkSlim, "Check to shrink the size of the window"},
            {form->labelFile, "Choose files to measure (Ctrl+O)"},
        };
        for (const auto& [control, description] : described)
            QCOMPARE(QAccessible::queryAccessibleInterface(control)->text(QAccessible::Description),
                description);
    }

    // A frame, which raises the window events a screen reader follows; not a filler.
    void theWindowIsAnActiveFrame()
    {
        QAccessibleInterface* const window = QAccessible::queryAccessibleInterface(form.get());
        QCOMPARE(window->role(), QAccessible::Window);
        QCOMPARE(window->text(QAccessible::Name), "Tarvix");
        QVERIFY(window->state().active);
        // Only direct children are counted, since a widget inside another control is that
        // control's child in the accessibility tree as well.
        QCOMPARE(
            window->childCount(), form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size());
    }

    // Three ways to change a mark. The toggle action of the accessibility interface sends neither
    // mouse nor key events, so a window that acted only on those would miss it.
    void checkBoxesActOnEveryChangeOfTheirMark_data()
    {
        QTest::addColumn<Toggle>("toggle");
        QTest::newRow("mouse") << Toggle(
            [](QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton); });
        QTest::newRow("Space") << Toggle([](QCheckBox* box) {
            box->setFocus(Qt::TabFocusReason);
            QTest::keyClick(box, Qt::Key_Space);
        });
        QTest::newRow("toggle action") << Toggle([](QCheckBox* box) {
            QAccessibleActionInterface* const actions
                = QAccessible::queryAccessibleInterface(box)->actionInterface();
            // A failure here returns from the lambda alone; the test goes on to its own
            // comparisons.
            QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::toggleAction()));
            actions->doAction(QAccessibleActionInterface::toggleAction());
        });
    }

    // The window is top-most and slim exactly while the marks say so.
    void checkBoxesActOnEveryChangeOfTheirMark()
    {
        QFETCH(Toggle, toggle);
        // Reads the flags of the native window, which the window system acts on. The handle is
        // fetched at each call, because changing a window's flags can give the widget a new one.
        const auto onTop
            = [this] { return form->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint); };
        // On and then off again, so that both directions are covered and the second pass starts
        // from the state the first one left.
        for (bool checked : {true, false}) {
            toggle(form->checkOnTop);
            QCOMPARE(form->checkOnTop->isChecked(), checked);
            QCOMPARE(onTop(), checked);
            toggle(form->checkSlim);
            QCOMPARE(form->checkSlim->isChecked(), checked);
            // Slim takes 178 off the height, 354 to 176, and the buttons move up by the same 178,
            // 328 to 150, so they stay 26 above the bottom edge.
            QCOMPARE(form->height(), checked ? 176 : 354);
            QCOMPARE(form->buttonHelp->y(), checked ? 150 : 328);
        }
    }

    void theWindowIsActiveAgainAfterEveryDialog_data()
    {
        QTest::addColumn<QKeySequence>("keys");
        QTest::newRow("help box") << QKeySequence(Qt::Key_F1);
        QTest::newRow("save dialog") << QKeySequence(Qt::CTRL | Qt::Key_S);
        QTest::newRow("file chooser") << QKeySequence(Qt::CTRL | Qt::Key_O);
    }

    // Kept on top, under a window manager that activates no window once the dialog is gone: the
    // screen reader hears the window again, and the keys go on in the field they left.
    void theWindowIsActiveAgainAfterEveryDialog()
    {
        QFETCH(QKeySequence, keys);
        form->choose = nullptr; // the real one
        QTest::mouseClick(form->checkOnTop, Qt::LeftButton);
        form->editMegaByte->setFocus(Qt::TabFocusReason);
        // Set up before the keys are sent: if the command runs its dialog in a nested event loop,
        // keySequence() does not return until the dialog is closed, and only this answer closes it
        // in time.
        ModalAnswer answer([](QWidget* modal) {
            modal->close();
            // Comes after the close, so that an activation brought about by the closing itself
            // cannot pass the test; the form has to become active by its own doing.
            QApplication::setActiveWindow(nullptr);
        });

        QTest::keySequence(form->editMegaByte, keys);

        // Keeps the event loop running while it waits, since the dialog may open only after the
        // keys have been handled.
        QTRY_VERIFY_WITH_TIMEOUT(answer.answered(), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), form.get(), 5000);
        // Checked once the window is active again, because without an active window there is no
        // focus widget to compare.
        QCOMPARE(QApplication::focusWidget(), form->editMegaByte);
        QVERIFY(QAccessible::queryAccessibleInterface(form.get())->state().active);
        QVERIFY(QAccessible::queryAccessibleInterface(form->editMegaByte)->state().focused);
    }

    // Each row pairs a command with the full list of notifications it may raise. An empty list
    // demands silence, as for plain typing and for a save that fails, which shows a message box
    // instead.
    void commandsSayWhatTheyDid_data()
    {
        QTest::addColumn<Command>("command");
        QTest::addColumn<QStringList>("said");
        // The parameter type turns each lambda into a Command. Passed straight to <<, a lambda
        // would keep its own type, which does not match the column.
        const auto row = [](const char* name, Command command, QStringList said) {
            QTest::newRow(name) << command << said;
        };
        // The count follows the table of units: with the 28 that
        // fieldsAreNamedForTheirUnits_data() lists, the text is "Copied 28 lines".
        const QString copied = QStringLiteral("Copied %1 lines").arg(publishedUnits.size());
        row("Copy All", [](auto& f) { QTest::mouseClick(f.buttonClipboard, Qt::LeftButton); },
            {copied});
        row("Ctrl+Shift+C",
            [](auto& f) {
                QTest::keyClick(f.editByte, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
            },
            {copied});
        row("Clear", [](auto& f) { QTest::mouseClick(f.buttonClear, Qt::LeftButton); },
            {"Cleared"});
        row("C in a field", [](auto& f) { QTest::keyClick(f.editMebiByte, Qt::Key_C); },
            {"Cleared"});
        row("a typed value", [](auto& f) { QTest::keyClicks(f.editMebiByte, "0"); }, {});
        row("a save",
            [](auto& f) {
                // The folder is shared by the whole test class. The notice is expected to give the
                // file's name without the folder's path.
                f.savePath = QString::fromStdString(folder / "results.txt");
                QTest::keyClick(f.editByte, Qt::Key_S, Qt::ControlModifier);
            },
            {"Saved results.txt"});
        row("a failed save",
            [](auto& f) {
                // Nothing creates the folder "missing", so the file cannot be written there.
                f.savePath = QString::fromStdString(folder / "missing/results.txt");
                // Must exist before the key is pressed and live until the box is gone: it clicks
                // OK from inside the box's event loop, which would otherwise hold up the test.
                BoxAnswer closed("OK");
                QTest::keyClick(f.editByte, Qt::Key_S, Qt::ControlModifier);
            },
            {});
    }

    // A short confirmation, spoken at once, that changes nothing a sighted user sees.
    void commandsSayWhatTheyDid()
    {
        QFETCH(Command, command);
        QTest::mouseClick(form->editMebiByte, Qt::LeftButton);
        QTest::keyClicks(form->editMebiByte, "5");
        // Created after the typing, so that only what the command itself brings up is recorded.
        const NotificationsShown shown(form.get());

        command(*form);

        // Waits out the whole settling time with 100 ms to spare and then compares once. Polling
        // for the expected list would stop too early to notice an extra notification, or to prove
        // silence.
        QTest::qWait(SpokenNotice::settleMilliseconds + 100);
        QTEST(shown.names, "said");
        // An empty size means the notice takes up no pixels, although it counts as shown.
        QVERIFY(form->notice->size().isEmpty());
    }

    void theWholeValueIsSpokenOnFocus_data()
    {
        QTest::addColumn<QString>("typedInto");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("focused");
        QTest::addColumn<QString>("value");
        QTest::newRow("0 at the start") << ""
                                        << ""
                                        << "editByte"
                                        << "0";
        QTest::newRow("1024") << "editKibiByte"
                              << "1024"
                              << "editKibiByte"
                              << "1024";
        QTest::newRow("1.5") << "editMebiByte"
                             << "1.5"
                             << "editMebiByte"
                             << "1.5";
        // 16777215 TiB is (2^24 - 1) * 2^40 bytes, and eight times that is 147573943793583390720
        // bits. This is more than 64 bits can hold, and it stands in a field that nobody typed
        // into.
        QTest::newRow("21 digits written by the window") << "editTebiByte"
                                                         << "16777215"
                                                         << "editBit"
                                                         << "147573943793583390720";
    }

    // A screen reader speaks a field's line on focus, split by runs of text attributes: one run
    // of no length at each offset lost the last character, and all of a value of one.
    void theWholeValueIsSpokenOnFocus()
    {
        QFETCH(QString, typedInto);
        QFETCH(QString, value);
        if (auto* const field = form->findChild<IntTextBox*>(typedInto)) {
            QTest::mouseClick(field, Qt::LeftButton);
            QFETCH(QString, typed);
            // The typed text has to replace the old value; without the selection it would be added
            // to the 0 already there.
            field->selectAll();
            QTest::keyClicks(field, typed);
        }
        QFETCH(QString, focused);
        auto* const field = form->findChild<IntTextBox*>(focused);
        field->setFocus(Qt::TabFocusReason);
        QAccessibleInterface* const spoken = QAccessible::queryAccessibleInterface(field);
        QAccessibleTextInterface* const text = spoken->textInterface();
        QVERIFY(text != nullptr);
        QVERIFY(spoken->state().focused);
        QCOMPARE(spoken->text(QAccessible::Value), value);
        const int length = int(value.size());
        QCOMPARE(text->characterCount(), length);
        // The place of the cursor, the start, and the place behind the last character, where a
        // cursor may also stand. Each must yield the whole line.
        for (int offset : {text->cursorPosition(), 0, length}) {
            // -1 is no valid offset, so a call that leaves start and end untouched fails the
            // comparison.
            int start = -1;
            int end = -1;
            QCOMPARE(text->textAtOffset(offset, QAccessible::LineBoundary, &start, &end), value);
            QCOMPARE(std::pair(start, end), std::pair(0, length));
        }
        // Each character must report one run over the whole value: for "1024", four calls that
        // each give 0 and 4. The end is exclusive, and there is no character at length itself, so
        // the loop stops before it.
        for (int offset = 0; offset < length; ++offset) {
            int start = -1;
            int end = -1;
            text->attributes(offset, &start, &end);
            QCOMPARE(std::pair(start, end), std::pair(0, length));
        }
    }

    // What assistive technology writes into a field takes the road of typed keys.
    void writtenTextIsTyped()
    {
        IntTextBox* const field = form->editKibiByte;
        QTest::mouseClick(field, Qt::LeftButton);
        QTest::keyClicks(field, "12");
        QAccessibleEditableTextInterface* const editable
            = QAccessible::queryAccessibleInterface(field)->editableTextInterface();
        QVERIFY(editable != nullptr);
        // Goes in behind the 12 and is filtered like typing: the a is refused, .5 is taken, and
        // the second point is refused. 12.5 KiB is then 12800 bytes, so the other fields follow as
        // well.
        editable->insertText(2, "a.5.");
        QCOMPARE(field->text(), "12.5");
        QCOMPARE(form->editByte->text(), "12800");
        editable->replaceText(0, 4, "7");
        QCOMPARE(field->text(), "7");
        // Taking away the last character does not leave the field empty: it shows 0 again, and so
        // do the other fields.
        editable->deleteText(0, 1);
        QCOMPARE(fieldTexts(*form), textsFor(0, UID::KibiByte, "0"));
    }

    // The measuring's progress window too, once the walk it showed has ended.
    void theWindowIsActiveAgainAfterTheProgress()
    {
        const TempDir dropped;
        QVERIFY_THROWS_NO_EXCEPTION(makeFile(dropped / "one", 10));
        form->editMegaByte->setFocus(Qt::TabFocusReason);
        // Without a delay the progress window can appear even for a walk over a single small file.
        form->measuring.progressDelay = std::chrono::milliseconds(0);
        bool progressShown = false;
        const auto hold = std::make_shared<WalkHold>();
        // The callback runs the event loop until the progress window is visible, then takes the
        // activation away, as the dialog test does. It writes to progressShown by reference, so
        // that variable must outlive the walk.
        form->measuring.options = holdingAt(1, form.get(), hold, [&] {
            progressShown = QTest::qWaitFor([&] {
                const auto* progress = form->findChild<MeasureProgress*>();
                return progress != nullptr && progress->isVisible();
            });
            QApplication::setActiveWindow(nullptr);
        });
        const std::unique_ptr<QMimeData> data(
            fileDrag({QByteArray::fromStdString(dropped.path())}));
        QVERIFY_THROWS_NO_EXCEPTION(dropAndWait(*form, *data, {186, 12}));

        // Without this check the test could pass though no progress window had ever appeared.
        QVERIFY(progressShown);
        QCOMPARE(form->editByte->text(), "10");
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), form.get(), 5000);
        QCOMPARE(QApplication::focusWidget(), form->editMegaByte);
    }

    void fileIsAButtonThatMeasures()
    {
        QAccessibleInterface* const file = QAccessible::queryAccessibleInterface(form->labelFile);
        QVERIFY(file != nullptr);
        QCOMPARE(file->role(), QAccessible::Button);
        QCOMPARE(file->text(QAccessible::Name), "File: measure files");
        QAccessibleActionInterface* const actions = file->actionInterface();
        QVERIFY(actions != nullptr);
        // Pressing is the one action offered. An action to take the focus would contradict the
        // focus policy checked at the end.
        QCOMPARE(actions->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});

        actions->doAction(QAccessibleActionInterface::pressAction());
        // The chooser may open only after doAction() has returned, so the count is awaited. The
        // stubbed form counts the request, and no real dialog needs closing.
        QTRY_COMPARE_WITH_TIMEOUT(form->chooserOpened, 1, 5000);
        // The label never takes the focus, so measuring from it leaves the focus in the field
        // where the user was.
        QCOMPARE(form->labelFile->focusPolicy(), Qt::NoFocus);
    }
};

// Creates the QApplication that widgets, focus and the accessibility interfaces need before the
// first test function runs.
QTEST_MAIN(ScreenReaderTest)
#include "screenreader_test.moc"
