// SPDX-License-Identifier: MIT
// Start-up and the ways the program ends.
#include "core/failure.h"
#include "drag.h"
#include "modal.h"
#include "tests/support/tempdir.h"
#include "ui/entrypoint.h"
#include "ui/inttextbox.h"
#include "ui/measureprogress.h"
#include "ui/platformchoice.h"
#include "ui/tarvix.h"
#include "walkhold.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <memory>

using namespace tarvix;
using namespace tarvix::test;

namespace {

// Ends the event loop of runMainWindow, and with it the test, if the test's own way out has not
// come by then: a fault that keeps the window open fails fast instead of hanging the suite.
class LoopDeadline {
public:
    LoopDeadline()
    {
        timer_.setSingleShot(true);
        timer_.callOnTimeout([this] {
            expired_ = true;
            QCoreApplication::exit(2);
        });
        timer_.start(std::chrono::seconds(5));
    }

    bool expired() const { return expired_; }

private:
    QTimer timer_;
    bool expired_ = false;
};

enum class CloseAt { Walking, Cancelling, ProgressDue };

// Closes the window as the window manager does, posted as the measuring makes its progress
// window, so that the close comes in the first pass of the measuring's event loop, the pass in
// which a progress window without delay is due.
class CloseAsMeasuringStarts : public QObject {
public:
    explicit CloseAsMeasuringStarts(QWidget* window)
        : window_(window)
    {
        window->installEventFilter(this);
    }

    bool closed = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == window_ && event->type() == QEvent::ChildAdded && !posted_) {
            posted_ = true;
            QMetaObject::invokeMethod(
                window_,
                [this] {
                    closed = true;
                    window_->windowHandle()->close();
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    QWidget* const window_;
    bool posted_ = false;
};

// Records whether a progress window was ever shown while it lives.
class ProgressWatch : public QObject {
public:
    ProgressWatch() { QApplication::instance()->installEventFilter(this); }
    bool shown = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<MeasureProgress*>(watched))
            shown = true;
        return false;
    }
};

} // namespace

class EntryTest : public QObject {
    Q_OBJECT

private slots:
    // Also when a window of the program shows in the same pass of the event loop as the close,
    // as a hover hint or a progress window may: showing it takes back a quit that is posted.
    void closingTheWindowEndsWithZero_data()
    {
        QTest::addColumn<bool>("anotherWindowShows");
        QTest::newRow("alone") << false;
        QTest::newRow("as another window shows") << true;
    }

    void closingTheWindowEndsWithZero()
    {
        QFETCH(bool, anotherWindowShows);
        const LoopDeadline deadline;
        const int code = runMainWindow([&] {
            auto form = std::make_unique<MainForm>();
            QTimer::singleShot(0, form.get(), [window = form.get()] {
                window->windowHandle()->close(); // as the window manager's close button does
            });
            if (anotherWindowShows) // a timer due in the same pass
                QTimer::singleShot(
                    0, form.get(), [window = form.get()] { (new QDialog(window))->show(); });
            return form;
        });
        QVERIFY2(!deadline.expired(), "the window was still open 5 s after it was closed");
        QCOMPARE(code, 0);
    }

    // A close request while a walk is stuck in the file system, also once Cancel waits for it,
    // closes the window with exit code 0: the walk is cancelled, its thread not waited for. A
    // close that comes in the same pass of the event loop as the progress window's delay ends
    // the program too, and the progress window never shows.
    void closingWhileMeasuringEndsWithZero_data()
    {
        QTest::addColumn<CloseAt>("closeAt");
        QTest::newRow("walking") << CloseAt::Walking;
        QTest::newRow("cancelling") << CloseAt::Cancelling;
        QTest::newRow("as the progress is due") << CloseAt::ProgressDue;
    }

    void closingWhileMeasuringEndsWithZero()
    {
        QFETCH(CloseAt, closeAt);
        TempDir dir;
        QVERIFY_THROWS_NO_EXCEPTION(makeFolder(dir / "folder"));
        const std::unique_ptr<QMimeData> data(
            fileDrag({QByteArray::fromStdString(dir / "folder")}));
        const auto hold = std::make_shared<WalkHold>();
        bool cancelling = false;
        std::unique_ptr<CloseAsMeasuringStarts> closeAsStarting;
        const ProgressWatch watch;
        const LoopDeadline deadline;
        const int code = runMainWindow([&] {
            auto form = std::make_unique<MainForm>();
            MainForm* const window = form.get();
            window->measuring.progressDelay = std::chrono::milliseconds(0);
            const auto close = [&, window] {
                if (closeAt == CloseAt::Cancelling) {
                    MeasureProgress* progress = nullptr;
                    QTRY_VERIFY((progress = window->findChild<MeasureProgress*>())
                        && progress->isVisible());
                    QTest::mouseClick(
                        progress->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel),
                        Qt::LeftButton);
                    cancelling = progress->cancelling();
                }
                window->windowHandle()->close(); // as the window manager's close button does
            };
            // Held also when the progress is due: a walk that the drag started and that has
            // ended by the drop needs no wait, nor a progress window.
            window->measuring.options = closeAt == CloseAt::ProgressDue
                ? holdingAt(1, hold)
                : holdingAt(1, window, hold, close, true);
            QTimer::singleShot(0, window, [&, window] {
                dragAndDrop(*window, *data, QPoint(186, 12));
                if (closeAt == CloseAt::ProgressDue) // the measuring follows the drop
                    closeAsStarting = std::make_unique<CloseAsMeasuringStarts>(window);
            });
            return form;
        });
        const bool stillHeld = !hold->over;
        hold->release.release();
        QVERIFY2(!deadline.expired(), "the window was still open 5 s after it was closed");
        QCOMPARE(code, 0);
        if (closeAt == CloseAt::ProgressDue) {
            QVERIFY(closeAsStarting->closed);
            QVERIFY(!watch.shown);
            return;
        }
        QVERIFY(stillHeld);
        QCOMPARE(cancelling, closeAt == CloseAt::Cancelling);
        QTRY_VERIFY(hold->over); // the walk's thread goes on to its end
    }

    void quittingFromTheErrorDialogEndsWithOne()
    {
        const LoopDeadline deadline;
        BoxAnswer answer("Quit");
        QString byteAfterQuit;
        const int code = runMainWindow([&] {
            auto form = std::make_unique<MainForm>();
            QTimer::singleShot(0, form.get(), [&, edit = form->editByte] {
                QTest::mouseClick(edit, Qt::LeftButton);
                QTest::keyClicks(edit, "1.");
                byteAfterQuit = edit->text();
            });
            return form;
        });
        QVERIFY2(!deadline.expired(), "no error dialog ended the program within 5 s");
        QCOMPARE(code, 1);
        QCOMPARE(answer.seen.text, "conversion 1.");
        QCOMPARE(byteAfterQuit, "1.");
    }

    void anErrorWhileStartingShowsTheFatalErrorBox()
    {
        BoxAnswer answer("OK");
        const int code = runMainWindow(
            []() -> std::unique_ptr<QWidget> { throw Failure("first line\nzweite Zeile: Größe"); });
        QCOMPARE(code, 1);
        QVERIFY(answer.answered());
        QCOMPARE(answer.seen.title, "Fatal Error");
        QCOMPARE(answer.seen.text, "first line\nzweite Zeile: Größe");
        QCOMPARE(answer.seen.icon, QMessageBox::Critical);
        QCOMPARE(answer.seen.buttons, QStringList{"OK"});
        QCOMPARE(answer.seen.owner, nullptr);
    }

    // Something thrown that is no std::exception has no text of its own.
    void anUnknownErrorWhileStartingIsNamedSo()
    {
        BoxAnswer answer("OK");
        const int code = runMainWindow([]() -> std::unique_ptr<QWidget> { throw 42; });
        QCOMPARE(code, 1);
        QVERIFY(answer.answered());
        QCOMPARE(answer.seen.text, "Unknown error");
    }

    void thePlatformIsTheFirstDisplayThatOpens_data()
    {
        QTest::addColumn<QByteArray>("chosen");
        QTest::addColumn<bool>("x11Opens");
        QTest::addColumn<bool>("waylandOpens");
        QTest::addColumn<Platform>("platform");
        QTest::addColumn<QString>("probed");
        const QByteArray unset;
        // clang-format off
        QTest::newRow("x11, also on wayland") << unset                << true  << true  << Platform::X11      << "x11";
        QTest::newRow("only wayland")         << unset                << false << true  << Platform::Wayland  << "x11 wayland";
        QTest::newRow("no display")           << unset                << false << false << Platform::None     << "x11 wayland";
        QTest::newRow("user chose a platform") << QByteArray("offscreen") << false << false << Platform::AsChosen << "";
        QTest::newRow("chose x11, it opens")  << QByteArray("xcb")     << true  << true  << Platform::AsChosen << "x11";
        QTest::newRow("chose x11, it does not") << QByteArray("xcb")   << false << true  << Platform::None     << "x11";
        QTest::newRow("chose wayland-egl, none") << QByteArray("wayland-egl") << true << false << Platform::None << "wayland";
        QTest::newRow("chose a list, the last opens") << QByteArray("wayland;xcb:nodnd") << true << false << Platform::AsChosen << "wayland x11";
        QTest::newRow("chose a list, none opens") << QByteArray("wayland;xcb") << false << false << Platform::None << "wayland x11";
        QTest::newRow("chose a list, then offscreen") << QByteArray("xcb;offscreen") << false << false << Platform::AsChosen << "x11";
        QTest::newRow("empty choice is none") << QByteArray("")       << false << true  << Platform::Wayland  << "x11 wayland";
        // clang-format on
    }

    void thePlatformIsTheFirstDisplayThatOpens()
    {
        QFETCH(QByteArray, chosen);
        QFETCH(bool, x11Opens);
        QFETCH(bool, waylandOpens);
        QStringList probed;
        const auto probe = [&probed](const char* name, bool opens) {
            return [&probed, name, opens] {
                probed.append(QString::fromLatin1(name));
                return opens;
            };
        };
        const Platform platform = choosePlatform(chosen.isNull() ? nullptr : chosen.constData(),
            probe("x11", x11Opens), probe("wayland", waylandOpens));
        QTEST(platform, "platform");
        QTEST(probed.join(u' '), "probed");
    }
};

QTEST_MAIN(EntryTest)
#include "entry_test.moc"
