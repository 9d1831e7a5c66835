// SPDX-License-Identifier: MIT
// The walk that a drag starts as it enters the window, before its drop: unseen until the drop of
// the same paths, cancelled when the drag leaves.
#include "drag.h"
#include "formtest.h"
#include "modal.h"
#include "tests/support/tempdir.h"
#include "ui/importsteps.h"
#include "ui/measureprogress.h"
#include "walkhold.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QThread>
#include <QUrl>
#include <QWindow>
#include <atomic>
#include <mutex>
#include <string>
#include <unistd.h>

using namespace tarvix;
using namespace tarvix::test;

namespace {

constexpr ByteCount folderSize = 4 + 5; // folder/.hidden and folder/sub/deep

// Tells which dropped paths the walks measured and how many of those walks have returned or
// thrown. A walk may outlive the test's window, so the window and the test share it.
struct CountingSteps : ImportSteps {
    std::atomic<std::size_t> ended{0};

    std::optional<ByteCount> filesOfPath(Measurer& measurer, const std::string& path) override
    {
        {
            const std::lock_guard lock(mutex);
            started.push_back(path);
        }
        const struct Ends {
            std::atomic<std::size_t>& ended;
            ~Ends() { ++ended; }
        } ends{ended};
        return ImportSteps::filesOfPath(measurer, path);
    }

    std::vector<std::string> walked()
    {
        const std::lock_guard lock(mutex);
        return started;
    }

private:
    std::mutex mutex;
    std::vector<std::string> started;
};

// Counts the progress windows shown and the changes of one button's enabled state while it lives.
class EventWatch : public QObject {
public:
    explicit EventWatch(QObject* button)
        : button_(button)
    {
        QApplication::instance()->installEventFilter(this);
    }
    int progressShown = 0;
    int enabledChanges = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<MeasureProgress*>(watched))
            ++progressShown;
        if (event->type() == QEvent::EnabledChange && watched == button_)
            ++enabledChanges;
        return false;
    }

private:
    QObject* const button_;
};

// Dragged data that counts the reads of its list of files, each taking delay.
class CountedReads : public QMimeData {
public:
    explicit CountedReads(std::chrono::milliseconds delay)
        : delay_(delay)
    {
    }
    mutable int reads = 0;

protected:
    QVariant retrieveData(const QString& format, QMetaType type) const override
    {
        if (format == "text/uri-list") {
            ++reads;
            QThread::msleep(static_cast<unsigned long>(delay_.count()));
        }
        return QMimeData::retrieveData(format, type);
    }

private:
    const std::chrono::milliseconds delay_;
};

} // namespace

class DragWalkTest : public QObject {
    Q_OBJECT

    TempDir dir;
    std::unique_ptr<MainForm> form;
    std::shared_ptr<CountingSteps> steps;
    const QPoint spot{186, 12}; // beside the controls

    QByteArray at(const QByteArray& name) const
    {
        return QByteArray::fromStdString(dir / name.toStdString());
    }

    std::unique_ptr<QMimeData> dragOf(const QByteArrayList& names) const
    {
        QByteArrayList paths;
        for (const QByteArray& name : names)
            paths << at(name);
        return std::unique_ptr<QMimeData>(fileDrag(paths));
    }

    std::vector<std::string> pathsOf(const QByteArrayList& names) const
    {
        std::vector<std::string> paths;
        for (const QByteArray& name : names)
            paths.push_back(at(name).toStdString());
        return paths;
    }

    QStringList setFiveKibiBytes()
    {
        form->editKibiByte->setText("5");
        return textsFor(5120, UID::KibiByte, "5");
    }

    static QStringList imported(ByteCount total)
    {
        return textsFor(total, UID::Byte, QString::number(total));
    }

private slots:
    void initTestCase()
    {
        QVERIFY_THROWS_NO_EXCEPTION({
            makeFile(dir / "one", 1);
            makeFile(dir / "two", 2);
            makeFolder(dir / "folder");
            makeFile(dir / "folder/.hidden", 4);
            makeFolder(dir / "folder/empty");
            makeFolder(dir / "folder/sub");
            makeFile(dir / "folder/sub/deep", 5);
        });
    }

    void init()
    {
        QVERIFY_THROWS_NO_EXCEPTION(form = shownForm());
        steps = std::make_shared<CountingSteps>();
        form->measuring.steps = steps;
    }

    void cleanup() { form.reset(); }

    // The walk is held as it enters its second folder, after the root folder's own file: the
    // drag has started it, and nothing shows until the drop, whose progress window counts what
    // was walked before it and whose total comes from that same walk.
    void theDropWaitsForTheWalkThatItsDragStarted()
    {
        const QStringList before = setFiveKibiBytes();
        const auto hold = std::make_shared<WalkHold>();
        form->measuring.progressDelay = std::chrono::milliseconds(0);
        QString counted, byteWhileHeld;
        form->measuring.options = holdingAt(2, form.get(), hold, [&] {
            MeasureProgress* progress = nullptr;
            QTRY_VERIFY((progress = form->findChild<MeasureProgress*>()) && progress->isVisible());
            counted = progress->findChild<QLabel*>("labelFiles")->text();
            byteWhileHeld = form->editByte->text();
        });
        const auto data = dragOf({"folder"});

        QCOMPARE(dragInto(*form, *data, spot), Qt::CopyAction);
        QTRY_COMPARE(hold->entered.load(), 2U);
        QCoreApplication::processEvents();
        QVERIFY(!form->isMeasuring());
        QCOMPARE(form->findChild<MeasureProgress*>(), nullptr);
        QVERIFY(form->buttonClear->isEnabled());
        QCOMPARE(fieldTexts(*form), before);

        BoxAnswer unexpected("Continue");
        QCOMPARE(dropHere(*form, *data, spot), Qt::IgnoreAction);
        QVERIFY_THROWS_NO_EXCEPTION(waitForTheTotal(*form));
        QVERIFY(hold->over);
        QCOMPARE(counted, "Files counted: 1");
        QCOMPARE(byteWhileHeld, "5120");
        QCOMPARE(unexpected.seen.text, "");
        QCOMPARE(fieldTexts(*form), imported(folderSize));
        QCOMPARE(steps->walked(), pathsOf({"folder"})); // measured once, by the drag
        QCOMPARE(hold->entered.load(), 3U);
    }

    // A walk that has ended by the drop gives its total at once: no wait, so no progress window
    // and no buttons that show disabled, even with no delay before the progress window.
    void aFinishedWalkGivesItsTotalAtTheDrop()
    {
        form->measuring.progressDelay = std::chrono::milliseconds(0);
        const EventWatch watch(form->buttonClear);
        const auto data = dragOf({"folder", "one"});
        dragInto(*form, *data, spot);
        QTRY_COMPARE(steps->ended.load(), 2U);

        QVERIFY_THROWS_NO_EXCEPTION(dropHere(*form, *data, spot));
        QVERIFY_THROWS_NO_EXCEPTION(waitForTheTotal(*form));
        QCOMPARE(fieldTexts(*form), imported(folderSize + 1));
        QCOMPARE(steps->walked(), pathsOf({"folder", "one"}));
        QCOMPARE(watch.progressShown, 0);
        QCOMPARE(watch.enabledChanges, 0);
    }

    // A walk that has ended longer ago than its lifetime may have missed a change: the drop
    // measures again.
    void anOldTotalIsMeasuredAgain_data()
    {
        QTest::addColumn<int>("lifetimeMs");
        QTest::addColumn<qulonglong>("total");
        QTest::addColumn<int>("walks");
        QTest::newRow("within its lifetime") << 3600000 << 10ULL << 1;
        QTest::newRow("past its lifetime") << 0 << 20ULL << 2;
    }

    void anOldTotalIsMeasuredAgain()
    {
        QFETCH(int, lifetimeMs);
        QFETCH(qulonglong, total);
        QFETCH(int, walks);
        QVERIFY_THROWS_NO_EXCEPTION(makeFile(dir / "growing", 10));
        form->measuring.dragTotalLifetime = std::chrono::milliseconds(lifetimeMs);
        const auto data = dragOf({"growing"});
        dragInto(*form, *data, spot);
        QTRY_COMPARE(steps->ended.load(), 1U);
        QVERIFY_THROWS_NO_EXCEPTION(makeFile(dir / "growing", 20));
        QTest::qWait(2); // the walk's end lies in the past

        QVERIFY_THROWS_NO_EXCEPTION(dropHere(*form, *data, spot));
        QVERIFY_THROWS_NO_EXCEPTION(waitForTheTotal(*form));
        QCOMPARE(fieldTexts(*form), imported(total));
        QCOMPARE(steps->walked().size(), std::size_t(walks));
    }

    // Leaving cancels the walk where it is held, and the fields keep what they showed; the next
    // drag of the same paths walks them from the start.
    void aDragThatLeavesCancelsItsWalk()
    {
        const QStringList before = setFiveKibiBytes();
        const auto hold = std::make_shared<WalkHold>();
        form->measuring.options = holdingAt(2, hold);
        const auto data = dragOf({"folder"});
        BoxAnswer unexpected("Continue");

        dragInto(*form, *data, spot);
        QTRY_COMPARE(hold->entered.load(), 2U);
        dragOut(*form);
        hold->release.release();
        QTRY_COMPARE(steps->ended.load(), 1U);
        QCOMPARE(hold->entered.load(), 2U); // nothing walked after the leave
        QTest::qWait(20); // for a total that would come
        QCOMPARE(fieldTexts(*form), before);
        QVERIFY(!form->isMeasuring());
        QVERIFY(!unexpected.answered());

        QVERIFY_THROWS_NO_EXCEPTION(dropAndWait(*form, *data, spot));
        QCOMPARE(fieldTexts(*form), imported(folderSize));
        QCOMPARE(steps->walked(), pathsOf({"folder", "folder"}));
    }

    // A drop of other paths than the drag's walk measures those, at once, and cancels that walk.
    void aDropOfOtherPathsMeasuresThem()
    {
        const auto hold = std::make_shared<WalkHold>();
        form->measuring.options = holdingAt(1, hold);
        const auto dragged = dragOf({"folder"});
        dragInto(*form, *dragged, spot);
        QTRY_COMPARE(hold->entered.load(), 1U);

        const auto dropped = dragOf({"one", "two"});
        QVERIFY_THROWS_NO_EXCEPTION(dropHere(*form, *dropped, spot));
        QVERIFY_THROWS_NO_EXCEPTION(waitForTheTotal(*form));
        QCOMPARE(fieldTexts(*form), imported(3));
        hold->release.release();
        QTRY_VERIFY(hold->over);
        QTRY_COMPARE(steps->ended.load(), 3U);
        QCOMPARE(hold->entered.load(), 1U); // cancelled in its first folder
        QCOMPARE(fieldTexts(*form), imported(3));
    }

    // A move that carries other paths walks those instead; the drop of them takes that walk.
    void aMoveWithOtherPathsWalksThemInstead()
    {
        const auto hold = std::make_shared<WalkHold>();
        form->measuring.options = holdingAt(1, hold);
        form->measuring.dragPathsInterval = std::chrono::milliseconds(0);
        const auto data = dragOf({"folder"});
        dragInto(*form, *data, spot);
        QTRY_COMPARE(hold->entered.load(), 1U);
        data->setUrls(dragOf({"one", "two"})->urls());
        dragMove(*form, *data, spot);
        QTRY_COMPARE(steps->ended.load(), 2U); // one and two; the folder is still held

        QVERIFY_THROWS_NO_EXCEPTION(dropHere(*form, *data, spot));
        QVERIFY_THROWS_NO_EXCEPTION(waitForTheTotal(*form));
        QCOMPARE(fieldTexts(*form), imported(3));
        hold->release.release();
        QTRY_COMPARE(steps->ended.load(), 3U);
        QCOMPARE(hold->entered.load(), 1U);
        QCOMPARE(steps->walked(), pathsOf({"folder", "one", "two"}));
    }

    // Each read of the drag's files asks its source: the moves read them again only once the
    // interval has passed, and never again from a source that was slow to answer.
    void theMovesReadTheFilesAgainAtMostSoOften_data()
    {
        QTest::addColumn<int>("intervalMs");
        QTest::addColumn<int>("answerMs");
        QTest::addColumn<int>("reads");
        QTest::newRow("past the interval") << 0 << 0 << 5;
        QTest::newRow("within the interval") << 3600000 << 0 << 1;
        QTest::newRow("from a slow source") << 0 << 150 << 1;
    }

    void theMovesReadTheFilesAgainAtMostSoOften()
    {
        QFETCH(int, intervalMs);
        QFETCH(int, answerMs);
        QFETCH(int, reads);
        form->measuring.dragPathsInterval = std::chrono::milliseconds(intervalMs);
        CountedReads data{std::chrono::milliseconds(answerMs)};
        data.setUrls({QUrl::fromLocalFile(QString::fromUtf8(at("one")))});
        dragInto(*form, data, spot); // an enter and a move
        for (int i = 0; i < 3; ++i)
            dragMove(*form, data, spot + QPoint(i % 2, 0));
        dragOut(*form);
        QCOMPARE(data.reads, reads);
    }

    // A path that cannot be read fails the drag's walk unseen; the drop measures again, and only
    // then does a failure show, in the usual box, or the total of a path that has come meanwhile.
    void aFailureDuringTheDragShowsOnlyAtTheDrop_data()
    {
        QTest::addColumn<bool>("comesBeforeTheDrop");
        QTest::newRow("still gone at the drop") << false;
        QTest::newRow("there by the drop") << true;
    }

    void aFailureDuringTheDragShowsOnlyAtTheDrop()
    {
        QFETCH(bool, comesBeforeTheDrop);
        ::unlink(at("late").constData());
        const QStringList before = setFiveKibiBytes();
        const auto data = dragOf({"one", "late"});
        BoxAnswer answer("Continue");

        dragInto(*form, *data, spot);
        QTRY_COMPARE(steps->ended.load(), 2U);
        QTest::qWait(20); // for a box that would open
        QVERIFY(!answer.answered());
        QCOMPARE(fieldTexts(*form), before);
        if (comesBeforeTheDrop)
            QVERIFY_THROWS_NO_EXCEPTION(makeFile(dir / "late", 6));

        QVERIFY_THROWS_NO_EXCEPTION(dropHere(*form, *data, spot));
        QVERIFY_THROWS_NO_EXCEPTION(waitForTheTotal(*form));
        QCOMPARE(steps->walked(), pathsOf({"one", "late", "one", "late"}));
        if (comesBeforeTheDrop) {
            QVERIFY(!answer.answered());
            QCOMPARE(fieldTexts(*form), imported(7));
        } else {
            QVERIFY(answer.answered());
            QCOMPARE(answer.seen.text, at("late") + ": No such file or directory");
            QCOMPARE(answer.seen.buttons, QStringList({"Continue", "Quit"}));
            QCOMPARE(fieldTexts(*form), before);
        }
    }

    // Closing the window during a drag cancels its walk at once.
    void aWindowClosedDuringADragCancelsItsWalk()
    {
        const auto hold = std::make_shared<WalkHold>();
        form->measuring.options = holdingAt(2, hold);
        const auto data = dragOf({"folder"});
        dragInto(*form, *data, spot);
        QTRY_COMPARE(hold->entered.load(), 2U);
        form->windowHandle()->close();
        hold->release.release();

        QTRY_COMPARE(steps->ended.load(), 1U);
        QCOMPARE(hold->entered.load(), 2U);
        form.reset();
    }
};

QTEST_MAIN(DragWalkTest)
#include "dragwalk_test.moc"
