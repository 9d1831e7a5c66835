// SPDX-License-Identifier: MIT
// Measuring chosen and dropped files into the Byte field.
#include "io/systemerror.h"
#include "ui/backgroundmeasure.h"
#include "ui/errorbox.h"
#include "ui/inttextbox.h"
#include "ui/localpaths.h"
#include "ui/messagebox.h"
#include "ui/qtext.h"
#include "ui/tarvix.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <exception>
#include <initializer_list>
#include <vector>

namespace tarvix {
namespace {

// Shows buttons of window disabled while it lives. The focus that disabling moves on comes
// back after.
class ButtonsDisabled {
public:
    ButtonsDisabled(QWidget* window, std::initializer_list<QAbstractButton*> buttons)
        : window_(window)
        , focused_(window->focusWidget())
    {
        for (QAbstractButton* const button : buttons)
            if (button->isEnabled()) {
                button->setEnabled(false);
                disabled_.emplace_back(button);
            }
    }
    ButtonsDisabled(const ButtonsDisabled&) = delete;
    ButtonsDisabled& operator=(const ButtonsDisabled&) = delete;

    ~ButtonsDisabled()
    {
        for (const QPointer<QAbstractButton>& button : disabled_)
            if (button)
                button->setEnabled(true);
        if (window_ && focused_ && window_->focusWidget() != focused_)
            focused_->setFocus(Qt::OtherFocusReason);
    }

private:
    const QPointer<QWidget> window_;
    const QPointer<QWidget> focused_;
    std::vector<QPointer<QAbstractButton>> disabled_;
};

} // namespace

void MainForm::fileClick()
{
    openFile();
}

void MainForm::openFile()
{
    try {
        const std::optional<std::vector<std::string>> chosen = chooseFiles();
        if (!chosen)
            return;
        std::optional<ByteCount> total;
        try {
            total = measureImport(
                [paths = *chosen](Measurer& measurer) { return measurer.files(paths); });
        } catch (const PathFailure& failure) {
            showErrorBox(this, QStringLiteral("Failed to open file: ") + toQString(failure.what()));
            return;
        }
        if (total)
            editByte->showText(toQString(decimalText(*total)));
    } catch (const std::exception& e) {
        showErrorBox(this, QStringLiteral("Failed openFile: ") + toQString(e.what()));
    } catch (...) {
        showErrorBox(this, QStringLiteral("Failed openFile: Unknown error"));
    }
}

std::optional<std::vector<std::string>> MainForm::chooseFiles()
{
    // No file name is filled in and no filter set: a "*.*" pattern would show only names with a
    // dot, which few files on Linux have.
    QFileDialog dialog(dialogOwner(this), QStringLiteral("Open File"));
    dialog.setFileMode(QFileDialog::ExistingFiles);
    if (execModal(dialog) != QDialog::Accepted)
        return std::nullopt;
    std::vector<std::string> paths;
    for (const QString& path : dialog.selectedFiles())
        paths.push_back(QFile::encodeName(path).toStdString());
    return paths;
}

void MainForm::onDragOver(QDragMoveEvent* event)
{
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void MainForm::onDragDrop(QDropEvent* event)
{
    // The drop event only takes the paths and ends, which tells the drag source that the drop is
    // over; the measuring follows from the event loop. The drop's effect is left unset: the drag
    // source is told of none.
    std::vector<std::string> paths = localPaths(*event->mimeData());
    measuringNow = true; // commands wait from now on
    QMetaObject::invokeMethod(
        this,
        [this, dropped = std::move(paths)] {
            runGuarded(this, [&] {
                // The walk may outlive a closed window: it holds a share of the steps and its
                // own copy of the paths.
                const auto total
                    = measureImport([steps = measuring.steps, dropped](Measurer& measurer) {
                          return measurer.paths(dropped, [&](const std::string& path) {
                              return steps->filesOfPath(measurer, path);
                          });
                      });
                if (total)
                    editByte->showText(toQString(decimalText(*total)));
            });
        },
        Qt::QueuedConnection);
}

std::optional<ByteCount> MainForm::measureImport(MeasureTask measure)
{
    measuringNow = true;
    const auto done = qScopeGuard([this] { measuringNow = false; });
    // Their commands wait for the total: the buttons say so.
    const ButtonsDisabled disabled(
        this, {buttonHelp, buttonClear, buttonClipboard, buttonSave, checkOnTop, checkSlim});
    return measureInBackground(
        this, measuring.options, std::move(measure), measuring.progressDelay);
}

} // namespace tarvix
