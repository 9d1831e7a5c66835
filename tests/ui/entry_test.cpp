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

} // namespace

class EntryTest : public QObject {
    Q_OBJECT

private slots:
    void closingTheWindowEndsWithZero()
    {
        const LoopDeadline deadline;
        const int code = runMainWindow([] {
            auto form = std::make_unique<MainForm>();
            QTimer::singleShot(0, form.get(), &QWidget::close);
            return form;
        });
        QVERIFY2(!deadline.expired(), "the window was still open 5 s after it was closed");
        QCOMPARE(code, 0);
    }

    // A close request while a walk is stuck in the file system, also once Cancel waits for it,
    // closes the window with exit code 0: the walk is cancelled, its thread not waited for.
    void closingWhileMeasuringEndsWithZero_data()
    {
        QTest::addColumn<bool>("cancelFirst");
        QTest::newRow("walking") << false;
        QTest::newRow("cancelling") << true;
    }

    void closingWhileMeasuringEndsWithZero()
    {
        QFETCH(bool, cancelFirst);
        TempDir dir;
        QVERIFY_THROWS_NO_EXCEPTION(makeFolder(dir / "folder"));
        const std::unique_ptr<QMimeData> data(
            fileDrag({QByteArray::fromStdString(dir / "folder")}));
        const auto hold = std::make_shared<WalkHold>();
        bool cancelling = false;
        const LoopDeadline deadline;
        const int code = runMainWindow([&] {
            auto form = std::make_unique<MainForm>();
            MainForm* const window = form.get();
            window->measuring.progressDelay = std::chrono::milliseconds(0);
            const auto close = [&, window] {
                if (cancelFirst) {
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
            window->measuring.options = holdingAt(1, window, hold, close, true);
            QTimer::singleShot(
                0, window, [&, window] { dragAndDrop(*window, *data, QPoint(186, 12)); });
            return form;
        });
        const bool stillHeld = !hold->over;
        hold->release.release();
        QVERIFY2(!deadline.expired(), "the window was still open 5 s after it was closed");
        QCOMPARE(code, 0);
        QVERIFY(stillHeld);
        QCOMPARE(cancelling, cancelFirst);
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
