// SPDX-License-Identifier: MIT
// Start-up and the ways the program ends.
#include "core/failure.h"
#include "modal.h"
#include "ui/entrypoint.h"
#include "ui/inttextbox.h"
#include "ui/platformchoice.h"
#include "ui/tarvix.h"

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
