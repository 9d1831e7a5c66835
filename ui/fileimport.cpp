// SPDX-License-Identifier: MIT
// Measuring chosen and dropped files into the Byte field.
#include "io/systemerror.h"
#include "ui/backgroundmeasure.h"
#include "ui/errorbox.h"
#include "ui/exceptiontext.h"
#include "ui/inttextbox.h"
#include "ui/localpaths.h"
#include "ui/messagebox.h"
#include "ui/qtext.h"
#include "ui/tarvix.h"

#include <QApplication>
#include <QCheckBox>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <exception>
#include <initializer_list>
#include <optional>
#include <vector>

namespace tarvix {
namespace {

// Shows controls of window disabled while it lives. The focus that disabling moves on comes
// back after.
class ControlsDisabled {
public:
    ControlsDisabled(QWidget* window, std::initializer_list<QWidget*> controls)
        : window_(window)
        , focused_(window->focusWidget())
    {
        for (QWidget* const control : controls)
            if (control->isEnabled()) {
                control->setEnabled(false);
                disabled_.emplace_back(control);
            }
    }
    ControlsDisabled(const ControlsDisabled&) = delete;
    ControlsDisabled& operator=(const ControlsDisabled&) = delete;

    ~ControlsDisabled()
    {
        for (const QPointer<QWidget>& control : disabled_)
            if (control)
                control->setEnabled(true);
        if (window_ && focused_ && window_->focusWidget() != focused_)
            focused_->setFocus(Qt::OtherFocusReason);
    }

private:
    const QPointer<QWidget> window_;
    const QPointer<QWidget> focused_;
    std::vector<QPointer<QWidget>> disabled_;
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
            total = measureImport(BackgroundWalk::start(measuring.options,
                [paths = *chosen](Measurer& measurer) { return measurer.files(paths); }));
        } catch (const PathFailure&) {
            showErrorBox(this, QStringLiteral("Failed to open file: ") + currentExceptionText());
            return;
        }
        if (total)
            editByte->showText(toQString(decimalText(*total)));
    } catch (...) {
        showErrorBox(this, QStringLiteral("Failed openFile: ") + currentExceptionText());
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

std::shared_ptr<BackgroundWalk> MainForm::startDropWalk(std::vector<std::string> paths)
{
    // The walk may outlive a closed window: it holds a share of the steps and its own copy of
    // the paths.
    return BackgroundWalk::start(
        measuring.options, [steps = measuring.steps, paths = std::move(paths)](Measurer& measurer) {
            return measurer.paths(
                paths, [&](const std::string& path) { return steps->filesOfPath(measurer, path); });
        });
}

void MainForm::followDrag(const QDropEvent& event)
{
    const auto started = DragWalk::Clock::now();
    std::vector<std::string> paths = localPaths(*event.mimeData());
    dragWalk.follow(std::move(paths), started, DragWalk::Clock::now(),
        [this](std::vector<std::string> paths) -> std::shared_ptr<BackgroundWalk> {
            // Only a head start: should it fail to start, the drop measures as without it.
            try {
                return startDropWalk(std::move(paths));
            } catch (const std::exception&) {
                return nullptr;
            }
        });
}

void MainForm::onDragEnter(QDragEnterEvent* event)
{
    dragWalk.cancel(); // a drag starts over, even where no leave ended the one before
    if (!measuringNow)
        followDrag(*event);
}

void MainForm::onDragOver(QDragMoveEvent* event)
{
    event->setDropAction(Qt::CopyAction);
    event->accept();
    if (!measuringNow && dragWalk.readDue(DragWalk::Clock::now(), measuring.dragPathsInterval))
        followDrag(*event);
}

void MainForm::onDragLeave()
{
    dragWalk.cancel();
}

void MainForm::onDragDrop(QDropEvent* event)
{
    // The drop event only takes the paths and ends, which tells the drag source that the drop is
    // over; the measuring follows from the event loop. The drop's effect is left unset: the drag
    // source is told of none.
    std::vector<std::string> paths = localPaths(*event->mimeData());
    std::shared_ptr<BackgroundWalk> early
        = dragWalk.takeFor(paths, DragWalk::Clock::now(), measuring.dragTotalLifetime);
    measuringNow = true; // commands wait from now on
    QMetaObject::invokeMethod(
        this,
        [this, dropped = std::move(paths), early = std::move(early)] {
            runGuarded(this, [&] {
                const auto total = measureImport(early ? early : startDropWalk(dropped));
                if (total)
                    editByte->showText(toQString(decimalText(*total)));
            });
        },
        Qt::QueuedConnection);
}

std::optional<ByteCount> MainForm::measureImport(const std::shared_ptr<BackgroundWalk>& walk)
{
    measuringNow = true;
    const auto done = qScopeGuard([this] { measuringNow = false; });
    // Their commands wait for the total: the buttons and File say so. A walk that has ended needs
    // no wait.
    std::optional<ControlsDisabled> disabled;
    if (!walk->endedAt())
        disabled.emplace(this,
            std::initializer_list<QWidget*>{buttonHelp, buttonClear, buttonClipboard, buttonSave,
                checkOnTop, checkSlim, labelFile});
    return measureInBackground(this, walk, measuring.progressDelay);
}

} // namespace tarvix
