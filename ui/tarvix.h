// SPDX-License-Identifier: MIT
#pragma once

#include "core/conversion.h"
#include "core/units.h"
#include "io/measure.h"
#include "ui/backgroundmeasure.h"
#include "ui/dragwalk.h"
#include "ui/eventguard.h"
#include "ui/importsteps.h"
#include "ui/layoutscale.h"

#include <QObject>
#include <QString>
#include <QWidget>
#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QCheckBox;
class QCloseEvent;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QLabel;
class QPushButton;

namespace tarvix {

class IntTextBox;
class SpokenNotice;
class ToolTip;

/// The one window: a field per unit, each showing the same quantity in its own unit. A new unit
/// takes the places that CONTRIBUTING.md lists ("Add a unit").
class MainForm : public QWidget {
    Q_OBJECT

public:
    using UID = tarvix::UID;
    class editFuncs;

    MainForm();
    ~MainForm() override;

    // The controls, in creation order; the window owns them.
    IntTextBox* editByte = nullptr;
    IntTextBox* editKibiByte = nullptr;
    IntTextBox* editMebiByte = nullptr;
    IntTextBox* editGibiByte = nullptr;
    IntTextBox* editTebiByte = nullptr;
    IntTextBox* editKiloByte = nullptr;
    IntTextBox* editMegaByte = nullptr;
    IntTextBox* editGigaByte = nullptr;
    IntTextBox* editTeraByte = nullptr;
    IntTextBox* editBit = nullptr;
    IntTextBox* editKibiBit = nullptr;
    IntTextBox* editMebiBit = nullptr;
    IntTextBox* editGibiBit = nullptr;
    IntTextBox* editTebiBit = nullptr;
    IntTextBox* editCD74 = nullptr;
    IntTextBox* editCD80 = nullptr;
    IntTextBox* editDVDPSL = nullptr;
    IntTextBox* editDVDMSL = nullptr;
    IntTextBox* editDVDPDL = nullptr;
    IntTextBox* editDVDMDL = nullptr;
    IntTextBox* editDVDRAMSL = nullptr;
    IntTextBox* editDVDRAMDL = nullptr;
    IntTextBox* editBluRaySL = nullptr;
    IntTextBox* editBluRayDL = nullptr;
    IntTextBox* editFloppy = nullptr;
    IntTextBox* editHDDVDSL = nullptr;
    IntTextBox* editHDDVDDL = nullptr;
    IntTextBox* editHDDVDRAM = nullptr;
    QPushButton* buttonHelp = nullptr;
    QPushButton* buttonClear = nullptr;
    QPushButton* buttonClipboard = nullptr;
    QPushButton* buttonSave = nullptr;
    QCheckBox* checkOnTop = nullptr;
    QCheckBox* checkSlim = nullptr;
    QLabel* labelTopBinary = nullptr;
    QLabel* labelTopDecimal = nullptr;
    QLabel* labelTopBit = nullptr;
    QLabel* labelTopCD = nullptr;
    QLabel* labelTopDVD = nullptr;
    QLabel* labelTopDVDRAM = nullptr;
    QLabel* labelTopBluRay = nullptr;
    QLabel* labelTopFloppy = nullptr;
    QLabel* labelTopHDDVD = nullptr;
    QLabel* labelByte = nullptr;
    QLabel* labelKibiByte = nullptr;
    QLabel* labelMebiByte = nullptr;
    QLabel* labelGibiByte = nullptr;
    QLabel* labelTebiByte = nullptr;
    QLabel* labelKiloByte = nullptr;
    QLabel* labelMegaByte = nullptr;
    QLabel* labelGigaByte = nullptr;
    QLabel* labelTeraByte = nullptr;
    QLabel* labelBit = nullptr;
    QLabel* labelKibiBit = nullptr;
    QLabel* labelMebiBit = nullptr;
    QLabel* labelGibiBit = nullptr;
    QLabel* labelTebiBit = nullptr;
    QLabel* labelCD74 = nullptr;
    QLabel* labelCD80 = nullptr;
    QLabel* labelDVDPSL = nullptr;
    QLabel* labelDVDMSL = nullptr;
    QLabel* labelDVDRAMSL = nullptr;
    QLabel* labelHDDVDSL = nullptr;
    QLabel* labelHDDVDDL = nullptr;
    QLabel* labelBluRaySL = nullptr;
    QLabel* labelBluRayDL = nullptr;
    QLabel* labelFloppy = nullptr;
    QLabel* labelHDDVDRAM = nullptr;
    QLabel* labelDVDPDL = nullptr;
    QLabel* labelDVDMDL = nullptr;
    QLabel* labelDVDRAMDL = nullptr;
    QLabel* labelFile = nullptr;
    ToolTip* toolTip = nullptr; // created by wireEvents
    SpokenNotice* notice = nullptr; // what a screen reader says a command did; by wireEvents

    IntTextBox* fieldOf(UID unit) const;
    QLabel* captionOf(UID unit) const;
    /// The unit whose field field is; nothing for any other control.
    std::optional<UID> unitOf(const IntTextBox* field) const;

    virtual std::string expandNumber(std::string_view text) const;
    virtual void wireEvents();
    virtual void convertField(IntTextBox* field);
    virtual void updateFields(ByteCount count, IntTextBox* edited);
    virtual void clearClick();
    virtual void saveToFile();
    virtual void copyAll();
    virtual void helpClick();
    virtual void onTopClick();
    virtual void slimClick();
    /// The path chosen in the save dialog, or an empty text.
    virtual QString askReportFileName();
    virtual void writeReportFile(const QString& path);
    /// The results report of what the fields show now.
    virtual std::string buildReport() const;
    virtual void clearAll();

    // File size import (fileimport.cpp); a drop's walk runs measuring.steps. A drag of local
    // paths starts that walk as it enters, unseen, so that their drop finds the total ready.
    virtual void fileClick();
    virtual void openFile();
    virtual void onDragEnter(QDragEnterEvent* event);
    virtual void onDragOver(QDragMoveEvent* event);
    virtual void onDragDrop(QDropEvent* event);
    virtual void onDragLeave();
    /// The paths chosen in the file chooser, as bytes; nothing when the user cancelled.
    virtual std::optional<std::vector<std::string>> chooseFiles();

    /// How imports measure. Tests hook the walk and shorten the delay here.
    struct Measuring {
        MeasureOptions options;
        /// What a drop's walk runs; the walk holds a share, as it may outlive the window.
        std::shared_ptr<ImportSteps> steps = std::make_shared<ImportSteps>();
        /// How long a measuring runs before its progress window shows.
        std::chrono::milliseconds progressDelay{500};
        /// How long the total of a drag's walk stays good for its drop once the walk has ended;
        /// an older one is measured again, as files may have changed meanwhile.
        std::chrono::milliseconds dragTotalLifetime{5000};
        /// How often a drag's moves read its paths again at most: each read asks the source.
        std::chrono::milliseconds dragPathsInterval{250};
    };
    Measuring measuring;
    /// Whether an import measures: from a drop, or the file chooser's end, to the total.
    bool isMeasuring() const { return measuringNow; }

    /// A slot that runs handler, a command of the window, under runGuarded; while an import
    /// measures it does nothing, as a command may also come by a shortcut or an accessibility
    /// action, past the input that the measuring holds back.
    template <class Handler> auto command(Handler handler)
    {
        return [this, handler](auto&&...) {
            if (!measuringNow)
                runGuarded(this, [&] { std::invoke(handler, this); });
        };
    }

protected:
    /// A close of the window ends the program's event loops, whatever window shows next.
    void closeEvent(QCloseEvent* event) override;

private:
    struct UnitControls {
        UID unit;
        IntTextBox* MainForm::*field;
        QLabel* MainForm::*caption;
    };
    static const std::array<UnitControls, unitCount> unitControls; // catalogue order

    void buildControls();
    /// Waits for an import's walk through measureInBackground, with measuringNow set meanwhile.
    std::optional<ByteCount> measureImport(const std::shared_ptr<BackgroundWalk>& walk);
    /// Starts measuring paths as a drop measures them.
    std::shared_ptr<BackgroundWalk> startDropWalk(std::vector<std::string> paths);
    /// Reads the paths of a drag over the window and starts walking them, unless they are the
    /// ones it walks already.
    void followDrag(const QDropEvent& event);

    LayoutScale scale{1.0}; // of every place and size, for the fonts' DPI; set by buildControls
    bool conversionGuard = false; // set while convertField runs
    bool measuringNow = false;
    DragWalk dragWalk; // of the drag over the window
};

/// Connects one unit field's events to the window.
class MainForm::editFuncs : public QObject {
public:
    editFuncs(MainForm* form, IntTextBox* field);

    IntTextBox* const field;
    bool selectedOnce = false;
    MainForm* const form;

    virtual void fieldClicked();
    virtual void fieldTextChanged();
};

} // namespace tarvix
