// SPDX-License-Identifier: MIT
// Measuring files into the window: the file chooser, drops and the progress window.
#include "core/failure.h"
#include "drag.h"
#include "formtest.h"
#include "modal.h"
#include "tests/support/deepchain.h"
#include "tests/support/tempdir.h"
#include "ui/importsteps.h"
#include "ui/measureprogress.h"
#include "walkhold.h"

#include <QAccessible>
#include <QCheckBox>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QDir>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <atomic>
#include <functional>
#include <semaphore>
#include <string>
#include <unistd.h>

using namespace tarvix;
using namespace tarvix::test;

namespace {

// 5 << 30 is 5368709120, past the 4294967295 that 32 bits hold. A sum cut to 32 bits would come
// out as 1073741824, so the row that uses this size would fail.
constexpr ByteCount bigSize = 5ULL << 30; // above 32 bits, sparse on disk
constexpr ByteCount folderSize = 4 + 5; // folder/.hidden and folder/sub/deep

// Records whether a progress window was ever shown while it lives, and tells onShow the first time.
class ProgressWatch : public QObject {
public:
    // The filter sits on the application, so it sees the events of a progress window that does not
    // exist yet and that the test has no pointer to. Make the watch before the drop. Qt drops the
    // filter by itself when the watch is destroyed.
    explicit ProgressWatch(std::function<void()> onShow = {})
        : onShow_(std::move(onShow))
    {
        QApplication::instance()->installEventFilter(this);
    }
    bool shown = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<MeasureProgress*>(watched) && !shown) {
            // Set before the callback runs, so that a further show event, even one that arrives
            // during the callback, does not call it again.
            shown = true;
            if (onShow_)
                onShow_();
        }
        // False passes the event on to its receiver: the watch only observes.
        return false;
    }

private:
    std::function<void()> onShow_;
};

} // namespace

// Sends real files through the window by drop and by chooser and compares the text of all the
// fields with the expected total. Tests that look into a running walk set form->measuring before
// the drop: options holds the walk at a chosen folder while a callback acts on the window, and
// progressDelay decides whether the progress window comes up meanwhile. Callbacks mostly record
// what they saw in locals, which the test compares once the walk is over.
class ImportTest : public QObject {
    Q_OBJECT

    TempDir dir;
    std::unique_ptr<MainForm> form;

    // Paths stay bytes from end to end, since a name such as "caf\xe9" would not survive a trip
    // through a QString.
    QByteArray at(const QByteArray& name) const
    {
        return QByteArray::fromStdString(dir / name.toStdString());
    }

    // The fields as a conversion of 5 KiB left them, to show what an import did not change.
    QStringList setFiveKibiBytes()
    {
        // 5 × 1024 is the 5120 below. The returned texts are computed, not read from the window,
        // so comparing them with the fields later also checks that this conversion took place.
        form->editKibiByte->setText("5");
        return textsFor(5120, UID::KibiByte, "5");
    }

    // The fields after an import of total bytes.
    static QStringList imported(ByteCount total)
    {
        // The total stands in the Byte field as plain decimal digits, and the other fields show
        // its conversion: imported(6) expects "6" in Byte.
        return textsFor(total, UID::Byte, QString::number(total));
    }

    // Gives a null point if a control covers the spot, for instance after a change of the layout.
    // A drop there would then test a control instead of the bare window.
    QPoint spotWithoutControl() const
    {
        const QPoint spot(186, 12);
        return form->childAt(spot) == nullptr ? spot : QPoint();
    }

private slots:
    // These files are made once and shared by all tests, so a test must not change them. Tests
    // that need more add names of their own ("chain", "chosen", "many"). Nothing may ever create
    // "gone", which stands for a missing path.
    void initTestCase()
    {
        QVERIFY_THROWS_NO_EXCEPTION({
            makeFile(dir / "one", 1);
            makeFile(dir / "two", 2);
            makeFile(dir / "three", 3);
            makeFile(dir / "caf\xe9", 13);
            makeFile(dir / "big", off_t(bigSize));
            makeFolder(dir / "folder");
            makeFile(dir / "folder/.hidden", 4);
            makeFolder(dir / "folder/empty");
            makeFolder(dir / "folder/sub");
            makeFile(dir / "folder/sub/deep", 5);
        });
    }

    // A fresh window for every test keeps field texts, and the delays and hooks set in
    // form->measuring, from reaching the next one.
    void init() { QVERIFY_THROWS_NO_EXCEPTION(form = shownForm()); }

    void cleanup() { form.reset(); }

    void dropsCountFilesAndFolders_data()
    {
        QTest::addColumn<QByteArrayList>("names");
        QTest::addColumn<bool>("overField");
        QTest::addColumn<qulonglong>("total");

        // clang-format off
        QTest::newRow("a file beside the controls") << QByteArrayList{"one"} << false << 1ULL;
        // 1 + 2 + 9 = 12 bytes. The field under the pointer must not take the drop for itself.
        QTest::newRow("files and a folder over a field") << QByteArrayList{"one", "two", "folder"} << true << qulonglong(3 + folderSize);
        // 9 for the folder, which already holds .hidden, and 4 again for the file named on its
        // own: 13. Paths that overlap are added up, not merged.
        QTest::newRow("a folder and a file in it count it twice") << QByteArrayList{"folder", "folder/.hidden"} << false << qulonglong(folderSize + 4);
        // 0xE9 starts a sequence of several bytes in UTF-8 and none follow, so decoding this name
        // to text and back would lead to another path.
        QTest::newRow("a name that is not UTF-8") << QByteArrayList{"caf\xe9"} << true << 13ULL;
        QTest::newRow("above 32 bits") << QByteArrayList{"big", "three"} << false << qulonglong(bigSize + 3);
        // clang-format on
    }

    void dropsCountFilesAndFolders()
    {
        QFETCH(QByteArrayList, names);
        QFETCH(bool, overField);
        QFETCH(qulonglong, total);
        QByteArrayList paths;
        for (const QByteArray& name : names)
            paths << at(name);
        const std::unique_ptr<QMimeData> data(fileDrag(paths));
        // Both branches give a point in the window's coordinates: a child's geometry() is relative
        // to its parent.
        const QPoint spot
            = overField ? form->editKibiByte->geometry().center() : spotWithoutControl();
        QVERIFY(!spot.isNull());

        // Stands ready before the drop, because an error box is modal and would otherwise hold the
        // test up. Its text staying empty shows that no box came.
        BoxAnswer unexpected("Continue");
        // Declared outside the macro, which wraps its argument in a block of its own: a variable
        // declared in there would be gone afterwards.
        DragOutcome outcome{};
        QVERIFY_THROWS_NO_EXCEPTION(outcome = dropAndWait(*form, *data, spot));
        QCOMPARE(outcome.overWindow, Qt::CopyAction);
        QCOMPARE(outcome.dropped, Qt::IgnoreAction); // never a move that deletes the files
        QCOMPARE(unexpected.seen.text, "");
        QCOMPARE(fieldTexts(*form), imported(total));
        QCOMPARE(form->editByte->cursorPosition(), 0); // the total from its first digit
    }

    void dropsWithoutLocalFilesSetZero_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("url");
        // clang-format off
        QTest::newRow("text")          << "some text" << "";
        QTest::newRow("a web address") << ""          << "https://example.org/file";
        // clang-format on
    }

    void dropsWithoutLocalFilesSetZero()
    {
        QFETCH(QString, text);
        QFETCH(QString, url);
        // Starts from values other than zero, so that the zeros at the end can only come from the
        // drop.
        setFiveKibiBytes();
        QMimeData data;
        // Set only where the row gives one, so that the drag carries one format and not an empty
        // second one.
        if (!text.isEmpty())
            data.setText(text);
        if (!url.isEmpty())
            data.setUrls({QUrl(url)});

        BoxAnswer unexpected("Continue"); // what a text taken by the field would bring up
        DragOutcome outcome{};
        QVERIFY_THROWS_NO_EXCEPTION(
            outcome = dropAndWait(*form, data, form->editByte->geometry().center()));
        // The window offers a copy for these drags as well; that they hold no local file shows
        // only in the total of 0.
        QCOMPARE(outcome.overWindow, Qt::CopyAction);
        QVERIFY(!unexpected.answered());
        QCOMPARE(fieldTexts(*form), imported(0));
    }

    void aDroppedPathThatIsGoneShowsTheErrorDialog()
    {
        const QStringList before = setFiveKibiBytes();
        // "one" exists and comes first, so its byte is there to be counted before the missing path
        // fails. The fields must still show the old values and not a partial total of 1.
        const std::unique_ptr<QMimeData> data(fileDrag({at("one"), at("gone")}));
        BoxAnswer answer("Continue");

        QVERIFY_THROWS_NO_EXCEPTION(dropAndWait(*form, *data, spotWithoutControl()));
        QVERIFY(answer.answered());
        QCOMPARE(answer.seen.text, at("gone") + ": No such file or directory");
        QCOMPARE(answer.seen.buttons, QStringList({"Continue", "Quit"}));
        QCOMPARE(fieldTexts(*form), before);
    }

    // Far below the longest path the system opens whole.
    void aFolderChainOfAnyDepthCountsEveryLevel()
    {
        // The optional lets the constructor run inside the macro while the chain lives on to the
        // end of the test, past the drop that walks it.
        std::optional<DeepChain> chain;
        QVERIFY_THROWS_NO_EXCEPTION(chain.emplace(dir / "chain", 5000));
        const std::unique_ptr<QMimeData> data(fileDrag({at("chain")}));
        BoxAnswer unexpected("Continue");
        QVERIFY_THROWS_NO_EXCEPTION(dropAndWait(*form, *data, spotWithoutControl()));
        QCOMPARE(unexpected.seen.text, "");
        // One byte for each of the 5000 levels, so a walk that stops early shows a smaller number.
        QCOMPARE(fieldTexts(*form), imported(5000));
    }

    // Four files of 2^62 bytes, which tmpfs holds sparse, reach 2^64 by a drop and by the chooser.
    void aTotalOf2To64BytesOrMoreIsAnOverflow()
    {
        QTemporaryDir shm("/dev/shm/tarvix-test-XXXXXX");
        std::vector<std::string> quarters;
        for (const char* name : {"a", "b", "c", "d"}) {
            quarters.push_back(QFile::encodeName(shm.path()).toStdString() + "/" + name);
            try {
                // One file cannot reach the limit, as off_t is signed and ends at 2^63 - 1. Three
                // of these files still fit in 64 bits; the fourth brings the sum to exactly 2^64,
                // which would wrap to 0 in an unsigned count.
                makeFile(quarters.back(), off_t(1) << 62);
            } catch (const std::exception& e) {
                // A system that refuses files of this size skips the test with the reason, since
                // it cannot show the overflow.
                QSKIP(e.what());
            }
        }
        const QString overflow = "Error: overflow: the total is 2^64 bytes or more";
        const QStringList before = setFiveKibiBytes();
        {
            QByteArrayList paths;
            for (const std::string& path : quarters)
                paths << QByteArray::fromStdString(path);
            const std::unique_ptr<QMimeData> data(fileDrag(paths));
            BoxAnswer answer("Continue");
            QVERIFY_THROWS_NO_EXCEPTION(dropAndWait(*form, *data, spotWithoutControl()));
            QCOMPARE(answer.seen.text, overflow);
            QCOMPARE(answer.seen.buttons, QStringList({"Continue", "Quit"}));
            QCOMPARE(fieldTexts(*form), before);
        }
        std::unique_ptr<StubbedForm> chooser;
        // The plain window has no way to replace its chooser, so a second one of the stubbed kind
        // is opened. It gets the same 5 KiB, which makes the texts in before valid for it too.
        QVERIFY_THROWS_NO_EXCEPTION(chooser = shownForm<StubbedForm>());
        chooser->editKibiByte->setText("5");
        std::optional<BoxAnswer> answer;
        chooser->choose = [&] {
            // Set up only when the window asks for files, so that it is there for the error box
            // that follows the choice.
            answer.emplace("OK");
            return quarters;
        };
        QTest::mouseClick(chooser->labelFile, Qt::LeftButton);
        QVERIFY(answer && answer->answered());
        QCOMPARE(answer->seen.text, "Failed openFile: " + overflow);
        QCOMPARE(fieldTexts(*chooser), before);
    }

    void theChooserAddsTheChosenFiles()
    {
        // After the dialog has closed this is compared with nullptr and nothing more. Everything
        // wanted from the dialog is copied out while it is open.
        QFileDialog* seen = nullptr;
        QString title, prefilled, folder;
        QStringList filters;
        QFileDialog::FileMode mode = QFileDialog::AnyFile;
        ModalAnswer answer([&](QWidget* modal) {
            seen = qobject_cast<QFileDialog*>(modal);
            // Another kind of modal window is closed at once, so that the click below returns and
            // the check of seen reports the failure.
            if (seen == nullptr) {
                modal->close();
                return;
            }
            // The object name of the line edit in Qt's own file dialog; a native dialog of the
            // platform would have no such child.
            auto* const name = seen->findChild<QLineEdit*>("fileNameEdit");
            title = seen->windowTitle();
            mode = seen->fileMode();
            filters = seen->nameFilters();
            // Read before setDirectory() below, which would replace the folder the chooser opened
            // in.
            folder = seen->directory().absolutePath();
            prefilled = name->text();
            seen->setDirectory(QFile::decodeName(dir.path().c_str()));
            // Qt's dialog reads several quoted names as several files, each looked up in the
            // directory set above.
            name->setText("\"one\" \"two\" \"three\"");
            QTest::keyClick(name, Qt::Key_Return);
        });
        // Returns once the chooser has closed and its files are counted, so the checks follow
        // without a wait.
        QTest::mouseClick(form->labelFile, Qt::LeftButton);

        QVERIFY(answer.answered());
        QVERIFY(seen != nullptr);
        QCOMPARE(title, "Open File");
        QCOMPARE(mode, QFileDialog::ExistingFiles);
        QCOMPARE(filters, QStringList{"All Files (*)"}); // Qt's name for no filter
        QCOMPARE(prefilled, "");
        QCOMPARE(folder, QDir::currentPath());
        // 1 + 2 + 3 bytes.
        QCOMPARE(fieldTexts(*form), imported(6));
    }

    void cancellingTheChooserChangesNothing()
    {
        const QStringList before = setFiveKibiBytes();
        ModalAnswer answer([](QWidget* modal) { modal->close(); });
        QTest::mouseClick(form->labelFile, Qt::LeftButton);
        QVERIFY(answer.answered());
        QCOMPARE(fieldTexts(*form), before);
    }

    void chooserFailuresShowTheErrorBox()
    {
        // Each row's choose stands in for the chooser of a new window, and text is the whole
        // message of the box that must follow.
        const struct {
            const char* row;
            std::function<std::optional<std::vector<std::string>>(StubbedForm&)> choose;
            QString text;
        } rows[] = {
            {"a file deleted after it was chosen",
                [this](StubbedForm& chooser) {
                    makeFile(dir / "chosen", 7);
                    ModalAnswer pick([this](QWidget* modal) {
                        auto* const dialog = qobject_cast<QFileDialog*>(modal);
                        dialog->setDirectory(QFile::decodeName(dir.path().c_str()));
                        auto* const name = dialog->findChild<QLineEdit*>("fileNameEdit");
                        // The file that will vanish stands between two that stay, so a partial
                        // total, whether 1 or 3, would show in the fields.
                        name->setText("\"one\" \"chosen\" \"two\"");
                        QTest::keyClick(name, Qt::Key_Return);
                    });
                    // Calls the base class by name. A plain chooseFiles() would come back to this
                    // function through the stub and never end.
                    auto chosen = chooser.MainForm::chooseFiles();
                    ::unlink(at("chosen").constData());
                    return chosen;
                },
                "Failed to open file: " + at("chosen") + ": No such file or directory"},
            {"the chooser itself",
                [](StubbedForm&) -> std::optional<std::vector<std::string>> {
                    throw Failure("too many names");
                },
                "Failed openFile: too many names"},
        };
        for (const auto& r : rows) {
            std::unique_ptr<StubbedForm> chooser;
            QVERIFY_THROWS_NO_EXCEPTION(chooser = shownForm<StubbedForm>());
            std::optional<BoxAnswer> answer; // for the box after the chooser closed
            chooser->choose = [&] {
                // Runs as the lambda is left, by a return or by an exception, and so after the
                // real chooser has closed. Set up any earlier, the answer could meet the file
                // dialog instead of the error box.
                const auto answerNext = qScopeGuard([&] { answer.emplace("OK"); });
                return r.choose(*chooser);
            };
            chooser->editKibiByte->setText("5");
            const QStringList before = fieldTexts(*chooser);

            QTest::mouseClick(chooser->labelFile, Qt::LeftButton);
            QVERIFY2(answer && answer->answered(), r.row);
            QCOMPARE(answer->seen.text, r.text);
            QCOMPARE(answer->seen.title, "Tarvix");
            QCOMPARE(answer->seen.icon, QMessageBox::NoIcon);
            QCOMPARE(answer->seen.buttons, QStringList{"OK"});
            // The window from init() is open as well, so the box must belong to the one whose
            // chooser failed.
            QVERIFY2(answer->seen.owner == chooser.get(), r.row);
            QCOMPARE(fieldTexts(*chooser), before);
        }
    }

    // The walk is held as it enters its second folder, when the root folder's own file is
    // counted: the progress window shows that count, and Cancel stops the walk there. Until the
    // held walk returns, the window says that it is cancelling.
    void theProgressWindowCancelsTheWalk()
    {
        const QStringList before = setFiveKibiBytes();
        const auto hold = std::make_shared<WalkHold>();
        // No delay, so that the progress window comes up while the walk is held.
        form->measuring.progressDelay = std::chrono::milliseconds(0);
        // What the callback sees is kept here and compared after the drop: a failed check inside
        // the lambda leaves only the lambda, not the test.
        QString bytes, title, state;
        QWindow* above = nullptr;
        QWidget* owner = nullptr;
        QString clearedWhileOpen;
        bool shownWhileCancelling = false, cancelEnabled = true;
        // The root is the first folder entered. Whether "empty" or "sub" comes second, only
        // .hidden has been counted by then: 1 file, 4 bytes.
        form->measuring.options = holdingAt(2, form.get(), hold, [&] {
            MeasureProgress* progress = nullptr;
            QTRY_VERIFY((progress = form->findChild<MeasureProgress*>()) && progress->isVisible());
            QTRY_COMPARE(progress->findChild<QLabel*>("labelFiles")->text(), "Files counted: 1");
            bytes = progress->findChild<QLabel*>("labelBytes")->text();
            title = progress->windowTitle();
            above = progress->windowHandle()->transientParent();
            owner = progress->parentWidget();
            // Sent to the native window and not to the button, so that the click passes Qt's check
            // for a modal window in front. The 5120 read afterwards shows that Clear did not get
            // it.
            QTest::mouseClick(
                form->windowHandle(), Qt::LeftButton, {}, form->buttonClear->geometry().center());
            clearedWhileOpen = form->editByte->text();
            QPushButton* const cancel
                = progress->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel);
            QTest::mouseClick(cancel, Qt::LeftButton);
            QCoreApplication::processEvents();
            shownWhileCancelling = progress->isVisible();
            const auto* const stateLabel = progress->findChild<QLabel*>("labelState");
            state = stateLabel != nullptr && stateLabel->isVisible() ? stateLabel->text() : "";
            cancelEnabled = cancel->isEnabled();
        });
        const std::unique_ptr<QMimeData> data(fileDrag({at("folder")}));
        QVERIFY_THROWS_NO_EXCEPTION(dropAndWait(*form, *data, spotWithoutControl()));

        QVERIFY(hold->over);
        QCOMPARE(bytes, "Bytes so far: 4");
        QCOMPARE(title, "Measuring");
        QCOMPARE(owner, form.get());
        QCOMPARE(above, form->windowHandle());
        QCOMPARE(clearedWhileOpen, "5120");
        QVERIFY(shownWhileCancelling);
        QCOMPARE(state, "Cancelling…");
        QVERIFY(!cancelEnabled);
        // The tree has three folders (the root, "empty" and "sub"), so 2 means that the last one
        // was never entered.
        QCOMPARE(hold->entered.load(), 2U); // nothing more was walked after Cancel
        QCOMPARE(fieldTexts(*form), before);
        QCOMPARE(form->findChild<MeasureProgress*>(), nullptr);
    }

    // A walk that takes longer than half a second shows the progress window, and not before.
    void theProgressWindowWaitsHalfASecond()
    {
        // The hook runs on the walk's thread, once for every folder. exchange() lets the first
        // call alone wait; the later ones find true and pass.
        std::atomic<bool> held = false;
        std::binary_semaphore release(0);
        form->measuring.options.enteringFolder = [&](std::string_view) {
            // Waits until the progress window releases it. The limit of 5 s ends the walk if no
            // window comes, so the test fails instead of hanging.
            if (!held.exchange(true))
                release.try_acquire_for(std::chrono::seconds(5));
        };
        QElapsedTimer sinceDrop;
        // Stays -1 if no window shows, which is below the limit checked at the end.
        qint64 shownAfter = -1;
        const ProgressWatch watch([&] {
            shownAfter = sinceDrop.elapsed();
            release.release();
        });
        const std::unique_ptr<QMimeData> data(fileDrag({at("folder")}));
        sinceDrop.start();
        QVERIFY_THROWS_NO_EXCEPTION(dropAndWait(*form, *data, spotWithoutControl()));

        QVERIFY2(watch.shown, "no progress window while the walk was held for 5 s");
        // A timer may fire up to 5 % early.
        QVERIFY2(shownAfter >= 475, qPrintable(QString("shown after %1 ms").arg(shownAfter)));
        QCOMPARE(fieldTexts(*form), imported(folderSize));
    }

    // Until the progress window shows, the window takes no input but its timers run.
    void theWindowTakesNoInputWhileMeasuring()
    {
        const QStringList before = setFiveKibiBytes();
        const auto hold = std::make_shared<WalkHold>();
        // Far longer than the test, so the progress window stays away and the main window itself
        // has to turn the input down.
        form->measuring.progressDelay = std::chrono::hours(1);
        QStringList whileHeld;
        form->measuring.options = holdingAt(1, form.get(), hold, [&] {
            QTest::mouseClick(form->editByte, Qt::LeftButton);
            QTest::keyClicks(form->editByte, "77");
            QTest::mouseClick(form->buttonClear, Qt::LeftButton);
            const std::unique_ptr<QMimeData> again(fileDrag({at("one")}));
            // A second drop is refused while the pointer is still over the window, not taken and
            // queued.
            QCOMPARE(dragAndDrop(*form, *again, spotWithoutControl()).overWindow, Qt::IgnoreAction);
            // Read while the walk is held; afterwards the total has overwritten whatever the keys
            // or Clear did.
            whileHeld = fieldTexts(*form);
        });
        const ProgressWatch watch;
        const std::unique_ptr<QMimeData> data(fileDrag({at("folder")}));
        QVERIFY_THROWS_NO_EXCEPTION(dropAndWait(*form, *data, spotWithoutControl()));

        QCOMPARE(whileHeld, before);
        QVERIFY(!watch.shown);
        // 9 and not 10: the byte of "one" from the second drag was not added.
        QCOMPARE(fieldTexts(*form), imported(folderSize));
    }

    // Commands that come past the held input, by an accessibility action or a shortcut, do
    // nothing while a walk runs: Clear would be undone by the total, Copy All would copy the
    // values from before the drop.
    void commandsByOtherRoadsWaitForTheWalk()
    {
        QGuiApplication::clipboard()->setText("not the report");
        const auto hold = std::make_shared<WalkHold>();
        form->measuring.progressDelay = std::chrono::hours(1);
        int boxes = 0; // that a command opened, each closed at once
        QTimer closer;
        // A box opened by a command would run its own event loop inside the callback and keep the
        // walk held. The timer still fires in that loop, counts the box and closes it.
        closer.callOnTimeout([&] {
            if (QWidget* const modal = QApplication::activeModalWidget()) {
                ++boxes;
                modal->close();
            }
        });
        closer.start(5);
        form->measuring.options = holdingAt(1, form.get(), hold, [&] {
            for (QAbstractButton* button :
                std::initializer_list<QAbstractButton*>{form->buttonClear, form->buttonClipboard,
                    form->buttonSave, form->buttonHelp, form->checkOnTop, form->checkSlim}) {
                // Presses the button through its accessibility interface, which does not pass
                // through the mouse and key events that the window holds back.
                QAccessible::queryAccessibleInterface(button)->actionInterface()->doAction(
                    QAccessibleActionInterface::pressAction());
                QTRY_VERIFY(!button->isDown()); // the press has clicked
            }
            form->editKibiByte->setFocus(Qt::OtherFocusReason);
            for (const QKeySequence& keys :
                {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C), QKeySequence(Qt::Key_F1),
                    QKeySequence(Qt::CTRL | Qt::Key_S), QKeySequence(Qt::CTRL | Qt::Key_O)})
                QTest::keySequence(form->editKibiByte, keys);
            QTest::qWait(50); // for a box that would open
        });
        const std::unique_ptr<QMimeData> data(fileDrag({at("folder")}));
        QVERIFY_THROWS_NO_EXCEPTION(dropAndWait(*form, *data, spotWithoutControl()));

        QCOMPARE(boxes, 0);
        QCOMPARE(QGuiApplication::clipboard()->text(), "not the report");
        QVERIFY(!form->checkOnTop->isChecked());
        QVERIFY(!form->checkSlim->isChecked());
        QVERIFY(!form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        // The full height at 96 dots per inch; slim mode would have made the window much lower.
        QCOMPARE(form->height(), 355);
        QCOMPARE(fieldTexts(*form), imported(folderSize));
    }

    // While a walk runs the buttons and File show that they do nothing, to a screen reader too;
    // after it, however it ended, they work again, and the focus that disabling moved is back on
    // its button.
    void theButtonsAreDisabledWhileMeasuring_data()
    {
        QTest::addColumn<QByteArrayList>("names");
        QTest::addColumn<bool>("cancel");
        QTest::newRow("counted") << QByteArrayList{"folder"} << false;
        // The folder comes first, so that the walk is held and the controls are looked at before
        // the missing path ends it with an error.
        QTest::newRow("failed") << QByteArrayList{"folder", "gone"} << false;
        QTest::newRow("cancelled") << QByteArrayList{"folder"} << true;
    }

    void theButtonsAreDisabledWhileMeasuring()
    {
        QFETCH(QByteArrayList, names);
        QFETCH(bool, cancel);
        const QList<QWidget*> controls{form->buttonHelp, form->buttonClear, form->buttonClipboard,
            form->buttonSave, form->checkOnTop, form->checkSlim, form->labelFile};
        QAccessibleInterface* const file = QAccessible::queryAccessibleInterface(form->labelFile);
        const auto filePress = [file] { return file->actionInterface()->actionNames(); };
        const QStringList press{QAccessibleActionInterface::pressAction()};
        // Gives the focus to a button that is about to be disabled, which makes Qt move it
        // elsewhere; the check at the end wants it back here.
        form->buttonSave->setFocus(Qt::TabFocusReason);
        const auto hold = std::make_shared<WalkHold>();
        // The cancelled row needs the progress window for its Cancel button. The others keep it
        // away, so the controls are seen disabled without it.
        form->measuring.progressDelay = cancel ? std::chrono::milliseconds(0)
                                               : std::chrono::milliseconds(std::chrono::hours(1));
        QList<bool> enabledWhileHeld;
        bool fileShownDisabled = false;
        // Starts out as the wrong answer, like the two values above it, so the test fails if the
        // callback never runs.
        QStringList filePressWhileHeld = press;
        form->measuring.options = holdingAt(1, form.get(), hold, [&] {
            for (const QWidget* control : controls)
                enabledWhileHeld << control->isEnabled();
            fileShownDisabled = file->state().disabled;
            filePressWhileHeld = filePress();
            if (cancel) {
                MeasureProgress* progress = nullptr;
                QTRY_VERIFY(
                    (progress = form->findChild<MeasureProgress*>()) && progress->isVisible());
                QTest::mouseClick(
                    progress->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel),
                    Qt::LeftButton);
            }
        });
        QByteArrayList paths;
        for (const QByteArray& name : names)
            paths << at(name);
        const std::unique_ptr<QMimeData> data(fileDrag(paths));
        BoxAnswer failure("Continue");
        QVERIFY_THROWS_NO_EXCEPTION(dropAndWait(*form, *data, spotWithoutControl()));

        QCOMPARE(enabledWhileHeld, QList<bool>(controls.size(), false));
        QVERIFY(fileShownDisabled);
        QCOMPARE(filePressWhileHeld, QStringList());
        for (const QWidget* control : controls)
            QVERIFY2(control->isEnabled(), qPrintable(control->objectName()));
        QVERIFY(!file->state().disabled);
        QCOMPARE(filePress(), press);
        QCOMPARE(form->focusWidget(), form->buttonSave); // whichever window is active now
        QCOMPARE(failure.seen.text,
            names.contains("gone") ? at("gone") + ": No such file or directory" : "");
    }

    // A window closed and destroyed while its walk is held in one of many dropped folders: the
    // walk's step goes on to the end of that folder without the window, on what the walk holds.
    void aWalkOutlivesItsClosedWindow()
    {
        // Enough folders remain after the closing one that a walk which went on would be seen in
        // the count.
        constexpr std::size_t dropped = 300, closedIn = 100;
        QByteArrayList paths;
        QVERIFY_THROWS_NO_EXCEPTION({
            makeFolder(dir / "many");
            for (std::size_t i = 0; i < dropped; ++i) {
                const std::string name = "many/" + std::to_string(i);
                makeFolder(dir / name);
                paths << at(QByteArray::fromStdString(name));
            }
        });
        // Counts after each folder's walk, which the window need not outlive.
        struct CountingSteps : ImportSteps {
            // Atomic because the walk's thread counts while the test's thread reads.
            std::atomic<std::size_t> folders{0};
            std::optional<ByteCount> filesOfFolder(
                Measurer& measurer, const std::string& folder) override
            {
                // The base class walks the folder first and the count goes up after it, so a
                // folder in which the walk is still held is not yet counted.
                const std::optional<ByteCount> total = ImportSteps::filesOfFolder(measurer, folder);
                ++folders;
                return total;
            }
        };
        // Shared with the test, so that the count can still be read once the window and its
        // measuring are gone.
        const auto steps = std::make_shared<CountingSteps>();
        const auto hold = std::make_shared<WalkHold>();
        form->measuring.progressDelay = std::chrono::hours(1);
        form->measuring.steps = steps;
        // The dropped folders have no folders inside, so the 100th entry is the 100th dropped
        // folder. The test releases this hold itself, further down.
        form->measuring.options = holdingAt(
            closedIn, form.get(), hold, [&] { form->windowHandle()->close(); }, true);
        const std::unique_ptr<QMimeData> data(fileDrag(paths));
        QVERIFY_THROWS_NO_EXCEPTION(dropAndWait(*form, *data, spotWithoutControl()));
        // Read now, as the next line destroys the window.
        const QString byteAfterClose = form->editByte->text();
        form.reset();
        // Only after the window is destroyed, so the rest of the step runs without it.
        hold->release.release();

        QTRY_VERIFY(hold->over);
        // Exactly 100: the folder in which the window closed was finished, and the one after it
        // was not begun.
        QTRY_COMPARE(steps->folders.load(), closedIn);
        QCOMPARE(byteAfterClose, "0"); // a cancelled walk writes nothing
    }

    // The drop event only takes the paths: the drag source hears that the drop is over before a
    // long walk ends, and the window measures after it.
    void theDropEndsBeforeTheWalk()
    {
        const auto hold = std::make_shared<WalkHold>();
        bool dropReturned = false;
        bool returnedWhileHeld = false;
        // If the walk ran inside the drop event, this callback would come before dropReturned is
        // set and would record false.
        form->measuring.options
            = holdingAt(1, form.get(), hold, [&] { returnedWhileHeld = dropReturned; });
        const std::unique_ptr<QMimeData> data(fileDrag({at("folder")}));

        // Not dropAndWait(), which also waits for the walk and would hide the moment at which the
        // drop alone is over.
        const DragOutcome outcome = dragAndDrop(*form, *data, spotWithoutControl());
        dropReturned = true;
        QCOMPARE(outcome.dropped, Qt::IgnoreAction);
        // Runs the event loop, in which the walk starts and its callback is served.
        QTRY_VERIFY_WITH_TIMEOUT(!form->isMeasuring(), 30000);
        QVERIFY(hold->over);
        QVERIFY(returnedWhileHeld);
        QCOMPARE(fieldTexts(*form), imported(folderSize));
    }
};

QTEST_MAIN(ImportTest)
#include "import_test.moc"
