// SPDX-License-Identifier: MIT
// The window's layout and its own commands.
#include "formtest.h"
#include "layouttable.h"
#include "modal.h"
#include "tests/support/unittable.h"
#include "ui/helptext.h"
#include "ui/spokennotice.h"

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QWindow>

using namespace tarvix;
using namespace tarvix::test;

namespace {

// Checks a shown MainForm against expected values for its size, icon, control places, texts, focus
// order, slim mode, key presses, help box and hints. Each test gets a window of its own from init
// and loses it in cleanup, so what one test clicks or types does not reach the next. The layout
// table supplies the expected names and places, and the name lists built from it here drive the
// focus and slim mode tests. Tests mostly act by simulated mouse and keys, then read the result
// back from the widgets or from the native window. Where a click opens a modal dialog, the object
// that answers it has to exist before the click.
constexpr int slimBottomRow = 150; // where slim mode moves the buttons up to

// The controls of the layout whose names start with kind ("edit"), in creation order; only those
// above slim mode's bottom row, or only those below it.
enum class Rows { All, Upper, Lower };
QStringList namesOf(const char* kind, Rows rows = Rows::All)
{
    QStringList names;
    for (const Placed& placed : layout) {
        // Only the top edge counts. A control at y 28 is upper and one at y 328 is lower; one at
        // exactly 150 would count as lower.
        const bool upper = placed.bounds.top() < slimBottomRow;
        // For Upper the right-hand comparison is true, so upper must be true; for Lower it is
        // false, so upper must be false. All is tested first because it would otherwise behave
        // like Lower.
        if (QByteArray(placed.name).startsWith(kind)
            && (rows == Rows::All || upper == (rows == Rows::Upper)))
            names << placed.name;
    }
    return names;
}

// Built during static initialization, before QTEST_MAIN creates the application, so namesOf must
// not touch widgets.
const QStringList upperFields = namesOf("edit", Rows::Upper);
const QStringList lowerFields = namesOf("edit", Rows::Lower);
// Buttons come before check boxes here whatever their order in the table. The focus tests compare
// against this order, so it has to match the real tab order.
const QStringList buttonsAndChecks = namesOf("button") + namesOf("check");

} // namespace

// Qt Test runs each private slot as a test, with init before and cleanup after it, and does the
// same for each data row. Helpers that are not tests must therefore stay out of the slots section.
class WindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<MainForm> form;

    // Looks only at the window's direct children, so a widget of the same name nested deeper is
    // not found. Returns null for an unknown name.
    QWidget* control(const QString& name) const
    {
        return form->findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
    }

    // Where focus goes from the first field on, one Tab (or Shift+Tab) at a time.
    QStringList focusTour(int steps, bool backwards = false) const
    {
        // The starting field itself is not recorded; it shows up in the result only if the tour
        // comes round to it again.
        form->editByte->setFocus(Qt::OtherFocusReason);
        QStringList visited;
        for (int i = 0; i < steps; ++i) {
            // Each key goes to whichever widget has focus by then, so a step starts where the last
            // one ended. Qt reports Shift+Tab as Key_Backtab with the Shift modifier, so both are
            // sent for the backward tour.
            QTest::keyClick(QApplication::focusWidget(), backwards ? Qt::Key_Backtab : Qt::Key_Tab,
                backwards ? Qt::ShiftModifier : Qt::NoModifier);
            visited << QApplication::focusWidget()->objectName();
        }
        return visited;
    }

private slots:
    // An exception while the window is being made becomes a failure of this test, and Qt Test then
    // skips the test body, which would otherwise use a null form.
    void init() { QVERIFY_THROWS_NO_EXCEPTION(form = shownForm()); }

    // Destroys the window before the next init. Without this, the assignment there would build the
    // new window while the old one still existed.
    void cleanup() { form.reset(); }

    void windowSettings()
    {
        QCOMPARE(form->windowTitle(), "Tarvix");
        // Equal actual, minimum and maximum sizes are what make the window fixed.
        QCOMPARE(form->size(), QSize(614, 355));
        QCOMPARE(form->minimumSize(), QSize(614, 355));
        QCOMPARE(form->maximumSize(), QSize(614, 355));
        // Read from the native window's QWindow, not from the widget, so this checks what the
        // window system is asked for.
        const Qt::WindowFlags flags = form->windowHandle()->flags();
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QVERIFY(flags & Qt::WindowMinimizeButtonHint);
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(!(flags & Qt::WindowStaysOnTopHint));
        QCOMPARE(form->palette().color(QPalette::Window), QColor(240, 240, 240));
        QVERIFY(form->autoFillBackground());
        QCOMPARE(form->font().family(), "Verdana");
        QCOMPARE(form->font().pointSize(), 9);
        // The frame is unknown before the window is first shown: the client size is centred.
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        // The division rounds down. With an available area of 1920 x 1040 at the origin, x is
        // (1920 - 614) / 2 = 653 and y is (1040 - 355) / 2 = 342.
        QCOMPARE(form->pos(),
            QPoint(area.left() + (area.width() - 614) / 2, area.top() + (area.height() - 355) / 2));
        // The hicolor theme's sizes up to 64, rendered at their own sizes.
        QCOMPARE(form->windowIcon().availableSizes(),
            (QList<QSize>{{16, 16}, {24, 24}, {32, 32}, {48, 48}, {64, 64}}));
        // Each size shows the rendered picture's pixels, built into the program.
        for (const int size : {16, 24, 32, 48, 64}) {
            const QString file = QStringLiteral(TARVIX_ICON_DIR "/%1x%1.png").arg(size);
            // Both pictures are converted to one format because QImage's comparison treats
            // different formats as unequal, even with the same pixels.
            const QImage rendered
                = QImage(file).convertToFormat(QImage::Format_ARGB32_Premultiplied);
            // A file that cannot be read gives a null image, which stays null through the
            // conversion. Checking it here names the file instead of reporting a mere picture
            // mismatch.
            QVERIFY2(!rendered.isNull(), qPrintable(file));
            QCOMPARE(form->windowIcon().pixmap(size).toImage().convertToFormat(
                         QImage::Format_ARGB32_Premultiplied),
                rendered);
        }
        QVERIFY(!form->checkOnTop->isChecked());
        QVERIFY(!form->checkSlim->isChecked());
    }

    // A window manager's full screen or maximize key (icewm's Alt+F11) left the controls in a
    // corner of a grey screen; the window turns the state away and keeps its size and place.
    void aFixedWindowStaysItsSize_data()
    {
        // Each row runs the test once with a fresh window, so the state asked for in one row
        // cannot affect the other.
        QTest::addColumn<Qt::WindowState>("asked");
        QTest::newRow("full screen") << Qt::WindowFullScreen;
        QTest::newRow("maximized") << Qt::WindowMaximized;
    }

    void aFixedWindowStaysItsSize()
    {
        QFETCH(Qt::WindowState, asked);
        const QRect before = form->windowHandle()->geometry();
        // Set on the native window, past the widget, which is where a change by the window manager
        // would arrive.
        form->windowHandle()->setWindowState(asked);
        // The state may be changed and turned back only as events are processed, so this polls for
        // up to five seconds instead of reading it once.
        QTRY_COMPARE_WITH_TIMEOUT(form->windowHandle()->windowState(), Qt::WindowNoState, 5000);
        // WindowActive is masked out because it only tells whether the window has focus, which is
        // not under test.
        QCOMPARE(form->windowState() & ~Qt::WindowActive, Qt::WindowNoState);
        QTRY_COMPARE_WITH_TIMEOUT(form->windowHandle()->geometry(), before, 5000);
        QCOMPARE(form->size(), QSize(614, 355));
        // Minimizing stays the user's.
        form->windowHandle()->setWindowState(Qt::WindowMinimized);
        // Polling would succeed at once, before a wrong restore had a chance to happen. The pause
        // runs the event loop first, so the check sees whether the minimized state lasts.
        QTest::qWait(50);
        QCOMPARE(form->windowHandle()->windowState(), Qt::WindowMinimized);
    }

    void controlsInCreationOrderAtTheirPlaces()
    {
        QStringList created;
        // QObject lists children in the order they were added, but raising or lowering a widget
        // moves it in that list, so restacking a control would fail this test too.
        for (QObject* child : form->children())
            if (child->isWidgetType() && child != form->notice) // no control: never seen
                created << child->objectName();
        QStringList expected;
        for (const Placed& placed : layout)
            expected << placed.name;
        // Compares whole lists, so an extra or a missing control fails as well as a wrong order. A
        // failure leaves the test here, which is why control can be relied on to find every name
        // in the loop below.
        QCOMPARE(created, expected);

        for (const Placed& placed : layout) {
            QWidget* const widget = control(placed.name);
            QVERIFY2(widget->isVisible(), placed.name);
            QCOMPARE(widget->geometry(), placed.bounds);
        }
    }

    // Each member holds the control of its own name. A table row that gives a unit or a name
    // another member's pointer compiles, and every look-up through the table still agrees.
    void membersHoldTheControlsOfTheirNames()
    {
// Takes the pointer and its text from the same token, so the two cannot drift apart through a
// typing slip. A new control member needs an entry in the list to be covered.
#define NAMED(member) std::pair<QWidget*, const char*>(form->member, #member)
        const std::pair<QWidget*, const char*> members[] = {NAMED(editByte), NAMED(editKibiByte),
            NAMED(editMebiByte), NAMED(editGibiByte), NAMED(editTebiByte), NAMED(editKiloByte),
            NAMED(editMegaByte), NAMED(editGigaByte), NAMED(editTeraByte), NAMED(editBit),
            NAMED(editKibiBit), NAMED(editMebiBit), NAMED(editGibiBit), NAMED(editTebiBit),
            NAMED(editCD74), NAMED(editCD80), NAMED(editDVDPSL), NAMED(editDVDMSL),
            NAMED(editDVDPDL), NAMED(editDVDMDL), NAMED(editDVDRAMSL), NAMED(editDVDRAMDL),
            NAMED(editBluRaySL), NAMED(editBluRayDL), NAMED(editFloppy), NAMED(editHDDVDSL),
            NAMED(editHDDVDDL), NAMED(editHDDVDRAM), NAMED(buttonHelp), NAMED(buttonClear),
            NAMED(buttonClipboard), NAMED(buttonSave), NAMED(checkOnTop), NAMED(checkSlim),
            NAMED(labelTopBinary), NAMED(labelTopDecimal), NAMED(labelTopBit), NAMED(labelTopCD),
            NAMED(labelTopDVD), NAMED(labelTopDVDRAM), NAMED(labelTopBluRay), NAMED(labelTopFloppy),
            NAMED(labelTopHDDVD), NAMED(labelByte), NAMED(labelKibiByte), NAMED(labelMebiByte),
            NAMED(labelGibiByte), NAMED(labelTebiByte), NAMED(labelKiloByte), NAMED(labelMegaByte),
            NAMED(labelGigaByte), NAMED(labelTeraByte), NAMED(labelBit), NAMED(labelKibiBit),
            NAMED(labelMebiBit), NAMED(labelGibiBit), NAMED(labelTebiBit), NAMED(labelCD74),
            NAMED(labelCD80), NAMED(labelDVDPSL), NAMED(labelDVDMSL), NAMED(labelDVDRAMSL),
            NAMED(labelHDDVDSL), NAMED(labelHDDVDDL), NAMED(labelBluRaySL), NAMED(labelBluRayDL),
            NAMED(labelFloppy), NAMED(labelHDDVDRAM), NAMED(labelDVDPDL), NAMED(labelDVDMDL),
            NAMED(labelDVDRAMDL), NAMED(labelFile)};
#undef NAMED
        for (const auto& [control, name] : members) {
            // Must come before the name is read, since a member that was never set would be
            // dereferenced there; the message tells which member it was.
            QVERIFY2(control != nullptr, name);
            QCOMPARE(control->objectName(), QString::fromLatin1(name));
        }
    }

    void controlsShowTheirTextsInTheirFonts()
    {
        // Expected names and captions come from the catalogue itself, so this shows that widgets
        // and catalogue agree, not that the catalogue's wording is right. The headings and buttons
        // below are compared with literal texts instead.
        for (const Unit& u : catalogue) {
            IntTextBox* const field = form->fieldOf(u.id);
            QCOMPARE(field->objectName(), QString::fromUtf8(u.field.data(), u.field.size()));
            QCOMPARE(field->font().family(), "Courier New");
            // Shrunk from 10 points as far as the 21 digits of a count in bits need, no further.
            QVERIFY2(field->font().pointSizeF() >= 9 && field->font().pointSizeF() <= 10,
                qPrintable(QString::number(field->font().pointSizeF())));
            QCOMPARE(field->entryLimit(), 19);
            QLabel* const caption = form->captionOf(u.id);
            QCOMPARE(caption->objectName(), QString::fromUtf8(u.caption.data(), u.caption.size()));
            QCOMPARE(
                caption->text(), QString::fromUtf8(u.captionText.data(), u.captionText.size()));
            QCOMPARE(caption->font(), form->font());
            QCOMPARE(caption->alignment(), Qt::AlignCenter);
        }
        const std::pair<QLabel*, const char*> headings[]
            = {{form->labelTopBinary, "Binary (JEDEC)"}, {form->labelTopDecimal, "Decimal (SI)"},
                {form->labelTopBit, "Bit (Binary)"}, {form->labelTopCD, "CD"},
                {form->labelTopDVD, "DVD"}, {form->labelTopDVDRAM, "DVD-RAM"},
                {form->labelTopBluRay, "Blu-Ray"}, {form->labelTopFloppy, "Floppy"},
                {form->labelTopHDDVD, "HD-DVD"}};
        for (const auto& [heading, text] : headings) {
            QCOMPARE(heading->text(), text);
            QCOMPARE(heading->font().family(), "Verdana");
            QCOMPARE(heading->font().pointSize(), 10);
            QVERIFY(heading->font().bold());
            QCOMPARE(heading->alignment(), Qt::AlignCenter);
        }
        const std::pair<QAbstractButton*, const char*> buttons[]
            = {{form->buttonHelp, "Help"}, {form->buttonClear, "Clear"},
                {form->buttonClipboard, "Copy All"}, {form->buttonSave, "Save to File"},
                {form->checkOnTop, "Always on Top"}, {form->checkSlim, "Slim Mode"}};
        for (const auto& [button, text] : buttons) {
            QCOMPARE(button->text(), text);
            QCOMPARE(button->font(), form->font());
        }
        QCOMPARE(form->labelFile->text(), "File");
        QCOMPARE(form->labelFile->alignment(), Qt::AlignCenter);
        QCOMPARE(form->labelFile->frameStyle(), QFrame::Panel | QFrame::Sunken);
        // The white palette colour checked next shows only if the label fills its own background,
        // so both are needed.
        QVERIFY(form->labelFile->autoFillBackground());
        QCOMPARE(form->labelFile->palette().color(QPalette::Window), QColor(Qt::white));
    }

    void tabFollowsCreationOrderAndSkipsLabels()
    {
        // The tour starts on editByte, so mid(1) drops it from the front; it is put at the end
        // because focus wraps round to it. Taking as many steps as there are entries makes exactly
        // one full round.
        const QStringList expected = QStringList(upperFields.mid(1)) + lowerFields
            + buttonsAndChecks + QStringList{"editByte"};
        QCOMPARE(focusTour(int(expected.size())), expected);
        // focusTour puts focus back on the first field, so a single step backwards must wrap to
        // the last stop, checkSlim.
        QCOMPARE(focusTour(1, true), QStringList{"checkSlim"});
    }

    // Slim mode disables the lower fields, and Qt passes over disabled widgets when moving focus,
    // so lowerFields is left out of the expected round.
    void slimModeTabSkipsTheLowerFields()
    {
        QTest::mouseClick(form->checkSlim, Qt::LeftButton);
        const QStringList expected
            = QStringList(upperFields.mid(1)) + buttonsAndChecks + QStringList{"editByte"};
        QCOMPARE(focusTour(int(expected.size())), expected);
    }

    // Each click alternates between the two layouts; only the bottom edge of the window moves.
    void slimModeToggles()
    {
        const QPoint corner = form->pos();
        const int width = form->width();
        // Four clicks make two full round trips, which also catches a layout that shifts a little
        // on every switch. Odd clicks turn slim mode on, even ones turn it off.
        for (int click = 1; click <= 4; ++click) {
            QTest::mouseClick(form->checkSlim, Qt::LeftButton);
            const bool slim = click % 2 == 1;
            QCOMPARE(form->checkSlim->isChecked(), slim);
            // Height and button row change by the same 178 pixels: 354 - 176 and 328 - 150. The
            // space below the row's top edge therefore stays 26 in both layouts. Leaving slim mode
            // gives 354, not the 355 the window opens with.
            QCOMPARE(form->height(), slim ? 176 : 354);
            QCOMPARE(form->pos(), corner);
            QCOMPARE(form->width(), width);
            for (QWidget* bottom : std::initializer_list<QWidget*>{form->buttonHelp,
                     form->buttonClear, form->buttonClipboard, form->buttonSave, form->checkOnTop})
                QCOMPARE(bottom->y(), slim ? slimBottomRow : 328);
            for (const QString& name : lowerFields)
                QCOMPARE(control(name)->isEnabled(), !slim);
            for (const QString& name : upperFields)
                QVERIFY(control(name)->isEnabled());
            for (QLabel* heading : {form->labelTopCD, form->labelTopDVD, form->labelTopDVDRAM})
                QCOMPARE(heading->isVisible(), !slim);
            QVERIFY(form->labelTopBluRay->isVisible());
            // The slim mode box is absent from the bottom row above because it stays put in both
            // layouts, so the next click finds it in the same place.
            QCOMPARE(form->checkSlim->geometry(), QRect(248, 28, 84, 20));
        }
    }

    // The window's own record and the native window agree, and the native window is the same one
    // at the same place.
    void alwaysOnTopKeepsTheWindow()
    {
        // Changing window flags through QWidget hides a shown window and may recreate its native
        // window. The id, place and visibility taken together show that neither effect is left
        // after a click.
        const WId native = form->winId();
        const QRect geometry = form->geometry();
        for (bool onTop : {true, false}) {
            QTest::mouseClick(form->checkOnTop, Qt::LeftButton);
            QCOMPARE(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint), onTop);
            QCOMPARE(form->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint), onTop);
            QCOMPARE(form->winId(), native);
            QCOMPARE(form->geometry(), geometry);
            QVERIFY(form->isVisible());
        }
    }

    // Return and Enter press the focused push button, as Space does; check boxes keep to Space.
    void returnPressesTheFocusedButton()
    {
        // The Enter key of the number pad arrives with KeypadModifier, unlike Return, so a handler
        // that compares modifiers exactly has to allow for both.
        const std::pair<Qt::Key, Qt::KeyboardModifiers> presses[]
            = {{Qt::Key_Return, Qt::NoModifier}, {Qt::Key_Enter, Qt::KeypadModifier}};
        for (QPushButton* button :
            {form->buttonHelp, form->buttonClear, form->buttonClipboard, form->buttonSave}) {
            for (const auto& [key, modifiers] : presses) {
                // Focus is set again before each press, because a dialog opened by the previous
                // one may have taken it.
                button->setFocus(Qt::TabFocusReason);
                const QSignalSpy clicked(button, &QAbstractButton::clicked);
                // Made before the key press because a modal dialog keeps keyClick from returning
                // until something closes it. For Clear and Copy All it is not needed.
                ModalAnswer close([](QWidget* modal) { modal->close(); }); // Help, Save
                QTest::keyClick(button, key, modifiers);
                // Exactly one click is required, so a key handled both by the button itself and by
                // an added handler would fail.
                QVERIFY2(clicked.count() == 1, qPrintable(button->text()));
            }
        }
        form->checkOnTop->setFocus(Qt::TabFocusReason);
        for (const auto& [key, modifiers] : presses)
            QTest::keyClick(form->checkOnTop, key, modifiers);
        QVERIFY(!form->checkOnTop->isChecked());
        QTest::keyClick(form->checkOnTop, Qt::Key_Space);
        QVERIFY(form->checkOnTop->isChecked());
    }

    void helpShowsTheTextAndBlocksTheWindow()
    {
        // 5 KiB is 5 * 1024 = 5120 bytes. A nonzero value is needed so that a Clear getting
        // through to the window would show as 0.
        form->editKibiByte->setText("5");
        QString byteWhileOpen;
        // The action runs while the help box is open, inside the click on Help below. It only
        // stores the byte field's text, since a QCOMPARE in the lambda would return from the
        // lambda and let the test run on.
        BoxAnswer answer("OK", [&] {
            // Through the window system, which holds back input to a window a modal box blocks.
            QTest::mouseClick(
                form->windowHandle(), Qt::LeftButton, {}, form->buttonClear->geometry().center());
            byteWhileOpen = form->editByte->text();
        });
        QTest::mouseClick(form->buttonHelp, Qt::LeftButton);

        QVERIFY(answer.answered());
        QCOMPARE(byteWhileOpen, "5120");
        QCOMPARE(answer.seen.title, "Help");
        QCOMPARE(answer.seen.text, QString::fromUtf8(helpText.data(), helpText.size()));
        // Sections count from 0, so section 8 is the ninth line. The shortcut part starts at
        // section 18 with an empty line and holds 7 line breaks; with the 18 before it that makes
        // 25. Adding a shortcut line changes both the count and the expected text.
        QCOMPARE(answer.seen.text.count('\n'), 25);
        QCOMPARE(answer.seen.text.section('\n', 8, 8), "Hot Keys: ");
        // The window's shortcuts, after the text, each as its button names it.
        QCOMPARE(answer.seen.text.section('\n', 18),
            "\nShortcut keys:\nCtrl+O: File\nCtrl+S: Save to File\nCtrl+Shift+C: Copy All\n"
            "F1: Help\nCtrl+Q: Close the window\n");
        QCOMPARE(answer.seen.icon, QMessageBox::NoIcon);
        QCOMPARE(answer.seen.buttons, QStringList{"OK"});
        QCOMPARE(answer.seen.owner, form.get());

        // The same click at the same point now clears the fields, which shows that the earlier one
        // was held back by the box and did not simply miss the button.
        QTest::mouseClick(
            form->windowHandle(), Qt::LeftButton, {}, form->buttonClear->geometry().center());
        QCOMPARE(form->editByte->text(), "0");
    }

    void hintsOnEntering()
    {
        // The hint is set only when the pointer comes onto a widget, so the tool tip has to be
        // read after the move.
        const auto enter = [](QWidget* widget) {
            QTest::mouseMove(widget);
            return widget->toolTip();
        };
        // Has to run before any call of enter, which would set the hint.
        QCOMPARE(form->editByte->toolTip(), ""); // nothing before the pointer first came
        // A unit's field and its caption must give the same hint, so both are checked against one
        // row.
        for (const PublishedUnit& row : publishedUnits) {
            QCOMPARE(enter(form->fieldOf(row.unit)), row.hint);
            QCOMPARE(enter(form->captionOf(row.unit)), row.hint);
        }
        const std::pair<QWidget*, const char*> commands[]
            = {{form->buttonClear, "Click to clear all edit fields (Keyboard: C)"},
                {form->buttonClipboard, "Click to copy all results to clipboard (Ctrl+Shift+C)"},
                {form->buttonSave, "Click to save all results to a text file (Ctrl+S)"},
                {form->buttonHelp, "Click to view Help (F1)"},
                {form->checkOnTop, "Check to keep window on top of all others"},
                {form->checkSlim, "Check to shrink the size of the window"}};
        for (const auto& [widget, hint] : commands)
            QCOMPARE(enter(widget), hint);
        // These labels have no hint, so the tool tip must stay empty even after the pointer has
        // come onto them.
        for (QWidget* bare : std::initializer_list<QWidget*>{
                 form->labelTopBinary, form->labelTopHDDVD, form->labelFile})
            QCOMPARE(enter(bare), "");
    }
};

// The class is declared in a source file, so the meta-object code generated for it has to be
// included after its definition for the slots to be found and linked.
QTEST_MAIN(WindowTest)
#include "window_test.moc"
