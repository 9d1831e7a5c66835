// SPDX-License-Identifier: MIT
// The results report, Copy All and Save to File.
#include "formtest.h"
#include "modal.h"
#include "tests/support/unittable.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <csignal>
#include <optional>
#include <sys/resource.h>
#include <unistd.h>

using namespace tarvix;
using namespace tarvix::test;

namespace {

// Saves to the path the test chose, if it chose one, without the dialog.
QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// The file a save is to replace.
bool writeOldFile(const QString& path, const QByteArray& content)
{
    // WriteOnly truncates an existing file. A short write counts as failure, and the destructor
    // closes the file before the caller goes on.
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// The report the fields show: each line a unit's label and its field's text.
QString reportOf(const MainForm& form)
{
    // Built from the fields' texts rather than by buildReport, so that the two can be compared.
    // join puts newlines between the lines, leaving none after the last.
    QStringList lines;
    for (const PublishedUnit& row : publishedUnits)
        lines << row.reportLabel + form.fieldOf(row.unit)->text();
    return lines.join('\n');
}

} // namespace

// init gives a test its own form and temporary folder. Tests that go through save() choose the
// path beforehand and skip the file dialog; those that click buttonSave themselves leave savePath
// alone and meet the real dialog.
class ExportTest : public QObject {
    Q_OBJECT

    std::unique_ptr<StubbedForm> form;
    // Optional so that init can make a new folder for the next test and cleanup can delete the old
    // one with its content at a known point.
    std::optional<QTemporaryDir> dir;

    // Relies on the first click into a field selecting its text, so that the keys replace the
    // zero. A second call for the same field would insert at the caret instead.
    void type(IntTextBox* field, const QString& keys)
    {
        QTest::mouseClick(field, Qt::LeftButton);
        QTest::keyClicks(field, keys);
    }

    QString report() const { return QString::fromStdString(form->buildReport()); }

    // The path must be set before the click, because the whole save runs inside it, including an
    // error box if one comes up.
    void save(const QString& path)
    {
        form->savePath = path;
        QTest::mouseClick(form->buttonSave, Qt::LeftButton);
    }

private slots:
    // Must come before any file dialog is made: a native dialog has no Qt child widgets, so the
    // tests could not find its name field.
    void initTestCase() { QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs); }

    void init()
    {
        QVERIFY_THROWS_NO_EXCEPTION(form = shownForm<StubbedForm>());
        dir.emplace();
        QVERIFY(dir->isValid());
    }

    void cleanup()
    {
        form.reset();
        dir.reset();
    }

    void reportListsWhatTheFieldsShow()
    {
        type(form->editByte, "1024");
        // The same amount again, now from another field, so Byte is rewritten as 1024. One KiB is
        // 1/1024 = 0.0009765625 MiB, shown with six significant digits as 0.000976563.
        type(form->editKibiByte, "1");
        const QString text = report();
        QVERIFY(text.startsWith("Bytes:      1024\nKibiBytes:  1\nMebiBytes:  0.000976563\n"));
        QCOMPARE(text.count('\n'), qsizetype(publishedUnits.size() - 1));
        QVERIFY(!text.endsWith('\n'));
        QCOMPARE(text, reportOf(*form));

        // A value being typed is reported as typed, not as it would be written.
        type(form->editMegaByte, "1.50");
        QVERIFY(report().contains("\nMegaBytes:  1.50\n"));
        type(form->editGigaByte, "2.");
        QVERIFY(report().contains("\nGigaBytes:  2.\n"));
    }

    void anEmptyFieldLeavesItsLabelAlone()
    {
        MainForm hidden; // on screen, an emptied field would show "0"
        // The label keeps its padding, so the line ends in six spaces.
        hidden.editByte->setText("");
        QVERIFY(
            QString::fromStdString(hidden.buildReport()).startsWith("Bytes:      \nKibiBytes:  0"));
    }

    // Copy All and Save to File hand out the same text, in slim mode too; saving replaces a
    // longer file's whole content.
    void clipboardAndFileAgree()
    {
        const QString path = dir->filePath("old.txt");
        QVERIFY(writeOldFile(path, QByteArray(4000, 'x')));

        QTest::mouseClick(form->checkSlim, Qt::LeftButton);
        type(form->editTebiByte, "3");
        QTest::mouseClick(form->buttonClipboard, Qt::LeftButton);
        // Both outputs are taken from the same state of the form, so a difference between them can
        // come only from the way they are handed out.
        save(path);

        const QString copied = QGuiApplication::clipboard()->text();
        QCOMPARE(copied, reportOf(*form));
        QVERIFY(copied.contains("\nHD-DVD-RAM: " + form->editHDDVDRAM->text()));
        QCOMPARE(contentOf(path), copied.toUtf8());
        QVERIFY(!contentOf(path).contains('\r'));
    }

    void failuresShowTheErrorBox_data()
    {
        QTest::addColumn<QString>("path");
        // %1 stands for the full path, which is not known until the temporary folder exists.
        QTest::addColumn<QString>("shown");
        // clang-format off
        QTest::newRow("missing folder")      << "missing/report.txt" << "Failed to open file\nError: %1: No such file or directory";
        // filePath("") gives the path of the folder, which cannot be opened for writing as a file.
        QTest::newRow("the folder itself")   << ""                   << "Failed to open file\nError: %1: Is a directory";
        // This device opens normally and fails on writing, so the row reaches the second message
        // and not the first.
        QTest::newRow("full disk")           << "/dev/full"          << "Error writing to file\nError: %1: No space left on device";
        // clang-format on
    }

    void failuresShowTheErrorBox()
    {
        QFETCH(QString, path);
        QFETCH(QString, shown);
        // QTemporaryDir::filePath takes relative names and returns an empty string for an absolute
        // one, so /dev/full must bypass it.
        const QString target = path.startsWith('/') ? path : dir->filePath(path);
        // The box is modal and opens during the click in save(), so its answer has to be waiting
        // before that.
        BoxAnswer answer("OK");
        save(target);

        QVERIFY(answer.answered());
        QCOMPARE(answer.seen.text, shown.arg(target));
        QCOMPARE(answer.seen.title, "Tarvix");
        QCOMPARE(answer.seen.icon, QMessageBox::NoIcon);
        QCOMPARE(answer.seen.buttons, QStringList{"OK"});
        QCOMPARE(answer.seen.owner, form.get());
    }

    // A file-size limit stops the write part way: the error box says so, the old file stays
    // whole and nothing else is left in its folder.
    void aSaveThatFailsPartWayKeepsTheOldFile()
    {
        const QString path = dir->filePath("kept.txt");
        // Written before the limit is lowered, since its 2700 bytes would themselves exceed the
        // 100 allowed later.
        QVERIFY(writeOldFile(path, QByteArray(2700, 'o')));
        type(form->editTebiByte, "3");

        // By default this signal ends the process; ignored, it lets the write fail with "File too
        // large" instead.
        const auto ignored = std::signal(SIGXFSZ, SIG_IGN); // as the program's entry point does
        rlimit before{};
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &before), 0);
        rlimit limited = before;
        // Lowering the soft limit alone leaves the hard one in place, so the process may raise it
        // again afterwards.
        limited.rlim_cur = 100;
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &limited), 0);
        BoxAnswer answer("OK");
        save(path);
        ::setrlimit(RLIMIT_FSIZE, &before);
        // Limit and signal handling belong to the whole process. Both are restored before the
        // results are checked, because a failing check returns at once and would leave them to the
        // tests that follow.
        std::signal(SIGXFSZ, ignored);

        QVERIFY(answer.answered());
        QCOMPARE(answer.seen.text, "Error writing to file\nError: " + path + ": File too large");
        QCOMPARE(contentOf(path), QByteArray(2700, 'o'));
        // Hidden files are listed too, so a leftover temporary file with a leading dot would be
        // noticed.
        QCOMPARE(QDir(dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"kept.txt"});
    }

    // The real dialog, as the user finds it and answers it: a name typed without an extension
    // gets ".txt".
    void theSaveDialog()
    {
        QFileDialog* seen = nullptr;
        QString title, suffix, initial, filter;
        QStringList filters;
        bool confirms = false;
        // Runs while the dialog is open and blocks the click below. What the checks need is copied
        // out here; afterwards the pointer is merely compared with null.
        ModalAnswer answer([&](QWidget* modal) {
            seen = qobject_cast<QFileDialog*>(modal);
            if (seen == nullptr) {
                // Closing an unexpected window lets the click return; seen stays null and the test
                // fails there instead of hanging.
                modal->close();
                return;
            }
            title = seen->windowTitle();
            suffix = seen->defaultSuffix();
            initial = seen->selectedFiles().value(0);
            filters = seen->nameFilters();
            filter = seen->selectedNameFilter();
            confirms = !seen->testOption(QFileDialog::DontConfirmOverwrite);
            // Done after the initial selection is read and before the name is typed, so that
            // "report" lands in the temporary folder.
            seen->setDirectory(dir->path());
            auto* name = seen->findChild<QLineEdit*>("fileNameEdit");
            if (name == nullptr)
                return static_cast<QDialog*>(seen)->reject();
            name->clear();
            QTest::keyClicks(name, "report");
            QTest::keyClick(name, Qt::Key_Return);
        });
        QTest::mouseClick(form->buttonSave, Qt::LeftButton);

        QVERIFY(seen != nullptr);
        QCOMPARE(title, "Save results to text file...");
        QCOMPARE(suffix, "txt");
        QCOMPARE(QFileInfo(initial).fileName(), "Tarvix.txt");
        QCOMPARE(filters, QStringList({"Text Files (*.txt)", "All Files (*)"}));
        QCOMPARE(filter, "Text Files (*.txt)");
        QVERIFY(confirms);
        QCOMPARE(contentOf(dir->filePath("report.txt")), report().toUtf8());
    }

    void replacingAFileAsksFirst()
    {
        const QString path = dir->filePath("Tarvix.txt");
        QVERIFY(writeOldFile(path, "old"));

        std::optional<BoxAnswer> confirmation;
        ModalAnswer dialog([&](QWidget* modal) {
            auto* files = qobject_cast<QFileDialog*>(modal);
            files->setDirectory(dir->path());
            files->selectFile("Tarvix.txt");
            // The overwrite question is a second modal window that opens inside accept(), so its
            // answer is prepared here, with the file dialog already up.
            confirmation.emplace("Yes");
            // QFileDialog makes accept() protected; the call through QDialog is allowed and still
            // reaches the override.
            static_cast<QDialog*>(files)->accept();
        });
        QTest::mouseClick(form->buttonSave, Qt::LeftButton);
        QVERIFY(confirmation && confirmation->answered());
        QVERIFY(confirmation->seen.text.contains("Tarvix.txt"));
        QCOMPARE(contentOf(path), report().toUtf8());
    }

    void cancellingWritesAndShowsNothing()
    {
        std::optional<BoxAnswer> afterwards;
        ModalAnswer dialog([&](QWidget* modal) {
            auto* files = qobject_cast<QFileDialog*>(modal);
            files->setDirectory(dir->path());
            // Waits for a box that should not come. It is made before reject() so that an error
            // box or message after the cancel would be caught.
            afterwards.emplace("OK");
            files->reject();
        });
        QTest::mouseClick(form->buttonSave, Qt::LeftButton);
        QVERIFY(dialog.answered());
        // Gives a box that was posted rather than shown directly its chance to appear before the
        // check.
        QCoreApplication::processEvents();
        QVERIFY(!afterwards->answered());
        QVERIFY(QDir(dir->path()).isEmpty());
    }
};

QTEST_MAIN(ExportTest)
#include "export_test.moc"
