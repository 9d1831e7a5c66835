// SPDX-License-Identifier: MIT
// Start-up and the ways the program ends.
#include "core/failure.h"
#include "entrypoint.h"
#include "inttextbox.h"
#include "modal.h"
#include "platformchoice.h"
#include "tarvix.h"

#include <QTimer>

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

    void x11IsPreferredOnWayland_data()
    {
        QTest::addColumn<QByteArray>("chosen");
        QTest::addColumn<QByteArray>("session");
        QTest::addColumn<QByteArray>("display");
        QTest::addColumn<bool>("x11");
        const QByteArray unset;
        // clang-format off
        QTest::newRow("x11 session")          << unset              << QByteArray("x11")     << unset                  << false;
        QTest::newRow("wayland session")      << unset              << QByteArray("wayland") << unset                  << true;
        QTest::newRow("wayland display")      << unset              << unset                 << QByteArray("wayland-0") << true;
        QTest::newRow("user chose wayland")   << QByteArray("wayland") << QByteArray("wayland") << QByteArray("wayland-0") << false;
        QTest::newRow("empty choice is none") << QByteArray("")     << QByteArray("wayland") << unset                  << true;
        QTest::newRow("nothing set")          << unset              << unset                 << unset                  << false;
        // clang-format on
    }

    void x11IsPreferredOnWayland()
    {
        QFETCH(QByteArray, chosen);
        QFETCH(QByteArray, session);
        QFETCH(QByteArray, display);
        const auto value = [](const QByteArray& v) { return v.isNull() ? nullptr : v.constData(); };
        QTEST(prefersX11(value(chosen), value(session), value(display)), "x11");
    }
};

QTEST_MAIN(EntryTest)
#include "entry_test.moc"
