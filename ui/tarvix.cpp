// SPDX-License-Identifier: MIT
#include "tarvix.h"

#include "core/fieldtexts.h"
#include "core/numberformat.h"
#include "io/outputfile.h"
#include "io/report.h"
#include "ui/controlevents.h"
#include "ui/dropevents.h"
#include "ui/errorbox.h"
#include "ui/eventguard.h"
#include "ui/exceptiontext.h"
#include "ui/helptext.h"
#include "ui/inttextbox.h"
#include "ui/messagebox.h"
#include "ui/programicon.h"
#include "ui/qtext.h"
#include "ui/screenreader.h"
#include "ui/spokennotice.h"
#include "ui/tooltip.h"
#include "ui/windowgeometry.h"
#include "ui/windowshortcuts.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QWindow>
#include <exception>
#include <optional>
#include <span>
#include <utility>

namespace tarvix {
namespace {

// The media units: the block below the first 14 fields that slim mode cuts off.
constexpr auto lowerBlock = std::span(unitFieldList).subspan(indexOf(UID::CD74));

// True once the toolkit has created the widget, as it does by the first show. It does not say that
// the widget can be seen: fields of a minimised window still count. It tells changes made while
// the form is being built from later ones.
bool onScreen(const QWidget* control)
{
    return control->testAttribute(Qt::WA_WState_Created);
}

// The size is compared first, so that the loop cannot index past the end of a short table.
template <class Rows> constexpr bool inCatalogueOrder(const Rows& rows)
{
    if (rows.size() != unitCount)
        return false;
    for (std::size_t i = 0; i < unitCount; ++i)
        if (rows[i].unit != catalogue[i].id)
            return false;
    return true;
}

} // namespace

// The compiler checks the table: a row left out, added or out of place fails the build.
const std::array<MainForm::UnitControls, unitCount> MainForm::unitControls = [] {
    // clang-format off
    constexpr auto rows = std::to_array<UnitControls>({
        {UID::Byte,     &MainForm::editByte,     &MainForm::labelByte},
        {UID::KibiByte, &MainForm::editKibiByte, &MainForm::labelKibiByte},
        {UID::MebiByte, &MainForm::editMebiByte, &MainForm::labelMebiByte},
        {UID::GibiByte, &MainForm::editGibiByte, &MainForm::labelGibiByte},
        {UID::TebiByte, &MainForm::editTebiByte, &MainForm::labelTebiByte},
        {UID::KiloByte, &MainForm::editKiloByte, &MainForm::labelKiloByte},
        {UID::MegaByte, &MainForm::editMegaByte, &MainForm::labelMegaByte},
        {UID::GigaByte, &MainForm::editGigaByte, &MainForm::labelGigaByte},
        {UID::TeraByte, &MainForm::editTeraByte, &MainForm::labelTeraByte},
        {UID::Bit,      &MainForm::editBit,      &MainForm::labelBit},
        {UID::KibiBit,  &MainForm::editKibiBit,  &MainForm::labelKibiBit},
        {UID::MebiBit,  &MainForm::editMebiBit,  &MainForm::labelMebiBit},
        {UID::GibiBit,  &MainForm::editGibiBit,  &MainForm::labelGibiBit},
        {UID::TebiBit,  &MainForm::editTebiBit,  &MainForm::labelTebiBit},
        {UID::CD74,     &MainForm::editCD74,     &MainForm::labelCD74},
        {UID::CD80,     &MainForm::editCD80,     &MainForm::labelCD80},
        {UID::DVDPSL,   &MainForm::editDVDPSL,   &MainForm::labelDVDPSL},
        {UID::DVDMSL,   &MainForm::editDVDMSL,   &MainForm::labelDVDMSL},
        {UID::DVDPDL,   &MainForm::editDVDPDL,   &MainForm::labelDVDPDL},
        {UID::DVDMDL,   &MainForm::editDVDMDL,   &MainForm::labelDVDMDL},
        {UID::DVDRAMSL, &MainForm::editDVDRAMSL, &MainForm::labelDVDRAMSL},
        {UID::DVDRAMDL, &MainForm::editDVDRAMDL, &MainForm::labelDVDRAMDL},
        {UID::BluRaySL, &MainForm::editBluRaySL, &MainForm::labelBluRaySL},
        {UID::BluRayDL, &MainForm::editBluRayDL, &MainForm::labelBluRayDL},
        {UID::Floppy,   &MainForm::editFloppy,   &MainForm::labelFloppy},
        {UID::HDDVDSL,  &MainForm::editHDDVDSL,  &MainForm::labelHDDVDSL},
        {UID::HDDVDDL,  &MainForm::editHDDVDDL,  &MainForm::labelHDDVDDL},
        {UID::HDDVDRAM, &MainForm::editHDDVDRAM, &MainForm::labelHDDVDRAM},
    });
    // clang-format on
    static_assert(rows.size() == unitCount, "one row per unit");
    // fieldOf and captionOf pick a row by indexOf(unit), so the order is what ties a unit to its
    // own field and caption.
    static_assert(inCatalogueOrder(rows), "rows in catalogue order");
    return rows;
}();

// wireEvents reaches the controls through the pointers that buildControls sets, so the two cannot
// change places.
MainForm::MainForm()
{
    installScreenReaderInterfaces(staticMetaObject);
    buildControls();
    wireEvents();
}

MainForm::~MainForm() = default;

void MainForm::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    // The base class decides whether the window may close. A refused close leaves both the walk
    // and the program running.
    if (!event->isAccepted())
        return;
    dragWalk.cancel();
    // Not left to the quit that the last window's close posts: a window shown in the same pass,
    // such as a measuring's progress, takes that back.
    QCoreApplication::quit();
}

// The table holds pointers to members, not to controls, so one static table serves any form: the
// row names the member and this supplies the object.
IntTextBox* MainForm::fieldOf(UID unit) const
{
    return this->*unitControls[indexOf(unit)].field;
}

QLabel* MainForm::captionOf(UID unit) const
{
    return this->*unitControls[indexOf(unit)].caption;
}

// Searches by address. A field that belongs to no unit gives nullopt, which convertField takes as
// nothing to convert.
std::optional<UID> MainForm::unitOf(const IntTextBox* field) const
{
    for (const Unit& u : catalogue)
        if (fieldOf(u.id) == field)
            return u.id;
    return std::nullopt;
}

// The qualified name reaches the free function. Without it the call would find this member again
// and recurse without end.
std::string MainForm::expandNumber(std::string_view text) const
{
    return tarvix::expandNumber(text);
}

void MainForm::wireEvents()
{
    setWindowIcon(programIcon());

    // The pointers need no keeping: each editFuncs passes the form to QObject as its parent and is
    // deleted with it.
    for (UID id : unitFieldList)
        new editFuncs(this, fieldOf(id));

    // The text is converted once and stored in the connection, so hintText need not outlive this
    // call. toolTip is read only when entered fires, which is why it can be created further down.
    const auto hint = [this](QWidget* control, std::string_view hintText) {
        connect(ControlEvents::of(control), &ControlEvents::entered, this,
            [this, control, text = toQString(hintText)] {
                runGuarded(this, [&] { toolTip->setToolTip(control, text); });
            });
    };
    for (UID id : unitFieldList)
        hint(fieldOf(id), unit(id).hint);
    for (UID id : unitFieldList)
        hint(captionOf(id), unit(id).hint);
    // A screen reader gives the same text as the control's description.
    const std::pair<QWidget*, std::string_view> commandHints[] = {
        {buttonClear, "Click to clear all edit fields (Keyboard: C)"},
        {buttonClipboard, "Click to copy all results to clipboard (Ctrl+Shift+C)"},
        {buttonSave, "Click to save all results to a text file (Ctrl+S)"},
        {buttonHelp, "Click to view Help (F1)"},
        {checkOnTop, "Check to keep window on top of all others"},
        {checkSlim, "Check to shrink the size of the window"},
    };
    for (const auto& [control, text] : commandHints) {
        hint(control, text);
        control->setAccessibleDescription(toQString(text));
    }
    describeForScreenReaders([this](UID id) { return fieldOf(id); },
        [this](UID id) { return captionOf(id); }, *labelFile);
    // Made before the connections below, which name it as their receiver, and before the commands
    // that speak through it can run.
    notice = new SpokenNotice(this);
    for (UID id : unitFieldList)
        connect(fieldOf(id), &IntTextBox::resetByKey, notice,
            [this] { notice->say(QStringLiteral("Cleared")); });

    connect(buttonClear, &QPushButton::clicked, this, command(&MainForm::clearClick));
    connect(buttonSave, &QPushButton::clicked, this, command(&MainForm::saveToFile));
    connect(buttonClipboard, &QPushButton::clicked, this, command(&MainForm::copyAll));
    connect(buttonHelp, &QPushButton::clicked, this, command(&MainForm::helpClick));
    // On every change of the mark, whatever made it: a click, Space, or an assistive
    // technology's toggle, which raises no click. So the window always shows what the mark says.
    const auto checkCommand = [this](QCheckBox* box, void (MainForm::*handler)()) {
        connect(box, &QCheckBox::toggled, this, [this, box, handler](bool checked) {
            // toggled arrives after the mark has changed, so a toggle during a measuring is undone
            // by setting the opposite of checked. The blocker keeps that from raising toggled
            // again and coming straight back here.
            if (measuringNow) {
                const QSignalBlocker unchanged(box); // the command is not run, so its mark stays
                box->setChecked(!checked);
            } else {
                runGuarded(this, [&] { (this->*handler)(); });
            }
        });
    };
    checkCommand(checkOnTop, &MainForm::onTopClick);
    checkCommand(checkSlim, &MainForm::slimClick);
    connect(
        ControlEvents::of(labelFile), &ControlEvents::clicked, this, command(&MainForm::fileClick));

    connect(DropEvents::of(this), &DropEvents::dragEntered, this,
        [this](QDragEnterEvent* event) { runGuarded(this, [&] { onDragEnter(event); }); });
    connect(DropEvents::of(this), &DropEvents::dragOver, this,
        [this](QDragMoveEvent* event) { runGuarded(this, [&] { onDragOver(event); }); });
    connect(DropEvents::of(this), &DropEvents::dragDrop, this,
        [this](QDropEvent* event) { runGuarded(this, [&] { onDragDrop(event); }); });
    connect(DropEvents::of(this), &DropEvents::dragLeft, this,
        [this] { runGuarded(this, [&] { onDragLeave(); }); });
    addWindowShortcuts(*this,
        {command(&MainForm::fileClick), command(&MainForm::saveToFile), command(&MainForm::copyAll),
            command(&MainForm::helpClick), command(&MainForm::close)});

    toolTip = new ToolTip(this);

    clearAll();
}

// Turns the text of one edited field into a byte count and has updateFields carry it to the
// others. editFuncs calls it on each text change once the field is on screen, including changes
// made by the program.
void MainForm::convertField(IntTextBox* field)
{
    // The setText below raises textChanged at once, which leads back here through
    // fieldTextChanged. Without the guard, the form's own writes could start conversions in turn.
    if (conversionGuard)
        return;
    conversionGuard = true;
    // Cleared on the early return and on an exception alike. Left set, it would silently stop each
    // later conversion.
    const auto clearGuard = qScopeGuard([this] { conversionGuard = false; });

    ByteCount count = 0;
    // An emptied field stands for 0 bytes. Its zero has to be written here, because updateFields
    // passes over the edited field.
    if (field->text().isEmpty()) {
        field->setText(QStringLiteral("0"));
        if (onScreen(field))
            field->selectAll(); // so that the next digit replaces the zero
    } else {
        const std::optional<UID> unit = unitOf(field);
        if (!unit)
            return;
        // Should this throw, updateFields is not reached and the other fields keep the values they
        // had.
        count = textToCount(*unit, toUtf8(field->text()));
    }
    updateFields(count, field);
}

// Leaves edited as it is, so that the user's digits and caret are not disturbed in the middle of
// typing. The other fields show count in their own units.
void MainForm::updateFields(ByteCount count, IntTextBox* edited)
{
    // All texts first, then all writes: the formatting runs back to back instead of between the
    // toolkit's text layouts, which measurably costs less.
    const FieldTexts texts = fieldTexts(count, unitOf(edited));
    for (UID id : unitFieldList)
        if (IntTextBox* const field = fieldOf(id); field != edited)
            field->showText(toQString(texts[indexOf(id)]));
}

// The spoken word belongs here and not in clearAll, which wireEvents also runs while the form is
// being built.
void MainForm::clearClick()
{
    clearAll();
    notice->say(QStringLiteral("Cleared"));
}

void MainForm::saveToFile()
{
    const QString path = askReportFileName();
    // An empty path means a cancelled dialog, or a failure that askReportFileName has already
    // shown, so nothing more is said.
    if (!path.isEmpty())
        writeReportFile(path);
}

void MainForm::copyAll()
{
    try {
        // Qt hands the text to a clipboard manager at exit, where one runs.
        const QString report = toQString(buildReport());
        QGuiApplication::clipboard()->setText(report);
        // Empty parts are skipped, so blank lines and the break after the last line do not count:
        // "a\n\nb\n" is announced as 2 lines.
        notice->say(
            QStringLiteral("Copied %1 lines").arg(report.split(u'\n', Qt::SkipEmptyParts).size()));
    } catch (const std::exception&) {
        showErrorBox(this, "Error copying to clipboard\nError: " + currentExceptionText());
    }
}

void MainForm::helpClick()
{
    // The single button is the default and the Escape choice as well, so the returned index is 0
    // and can be dropped.
    showMessageBox(this, QMessageBox::NoIcon, QStringLiteral("Help"), toQString(helpText),
        {QStringLiteral("OK")});
}

void MainForm::onTopClick()
{
    Qt::WindowFlags flags = windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, checkOnTop->isChecked());
    // QWidget::setWindowFlags would hide and re-create a shown window, which may then come
    // back elsewhere: tell the native window only, and keep the widget's record in step.
    overrideWindowFlags(flags);
    // There is no native window before the form is first created. The flags recorded above then
    // take effect when it is made.
    if (QWindow* const window = windowHandle())
        window->setFlags(flags);
}

// Works out the whole layout from the mark rather than from the present state, so the same code
// serves both directions and running it twice changes nothing.
void MainForm::slimClick()
{
    const bool slim = checkSlim->isChecked();
    const int clientHeight = slim ? slimClientHeight : normalClientHeight;
    setFixedHeight(scale(clientHeight));
    // The shortened window cuts these fields off, but Tab could still reach them. Disabled, they
    // take no focus, while updateFields goes on writing them, so their values are current when
    // slim mode ends and in reports saved meanwhile.
    for (UID id : lowerBlock)
        fieldOf(id)->setEnabled(!slim);
    for (QLabel* heading : {labelTopCD, labelTopDVD, labelTopDVDRAM})
        heading->setVisible(!slim);
    // Each control keeps its x and moves to bottomRowOffset above the new bottom edge, measured
    // before scaling. The list's type is spelled out because buttons and a check box have no
    // common pointer type to deduce.
    for (QWidget* control : std::initializer_list<QWidget*>{
             buttonClear, buttonClipboard, buttonSave, buttonHelp, checkOnTop})
        control->move(control->x(), scale(clientHeight - bottomRowOffset));
}

// Returns the chosen path, or an empty string when the dialog is cancelled, yields no file or
// throws. The last case is reported here, so the caller need not tell them apart.
QString MainForm::askReportFileName()
{
    try {
        QFileDialog dialog(dialogOwner(this));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // Turning this option off keeps the question before an existing file is replaced.
        dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
        // Added to a name typed without a suffix: "sizes" comes back as "sizes.txt".
        dialog.setDefaultSuffix(QStringLiteral("txt"));
        dialog.selectFile(QStringLiteral("Tarvix.txt"));
        const QStringList filters{
            QStringLiteral("Text Files (*.txt)"), QStringLiteral("All Files (*)")};
        dialog.setNameFilters(filters);
        dialog.selectNameFilter(filters.front());
        dialog.setWindowTitle(QStringLiteral("Save results to text file..."));
        if (execModal(dialog) != QDialog::Accepted)
            return {};
        const QStringList chosen = dialog.selectedFiles();
        return chosen.isEmpty() ? QString() : chosen.front();
    } catch (const std::exception&) {
        showErrorBox(this, "Failed to create save dialog\nError: " + currentExceptionText());
        return {};
    }
}

void MainForm::writeReportFile(const QString& path)
{
    // Declared outside the try blocks so that opening and writing can each fail with a message of
    // their own while one object lasts through both.
    std::optional<OutputFile> file;
    try {
        // Gives the name in the encoding Qt uses for file names, which need not be the UTF-8 of
        // toUtf8.
        file.emplace(QFile::encodeName(path).toStdString());
    } catch (const std::exception&) {
        showErrorBox(this, "Failed to open file\nError: " + currentExceptionText());
        return;
    }
    // Whatever was at the path stays as it was unless the whole report is written.
    try {
        file->write(buildReport());
        // Closed inside the try, so that an error met only on finishing the file reaches the error
        // box, and "Saved" is spoken only after both steps have succeeded.
        file->close();
        notice->say(QStringLiteral("Saved ") + QFileInfo(path).fileName());
    } catch (const std::exception&) {
        showErrorBox(this, "Error writing to file\nError: " + currentExceptionText());
    }
}

// Reads the texts the fields hold instead of converting again, so a saved or copied report agrees
// with the window, including the fields that slim mode cuts off. Each text goes to its unit's
// index, where reportText receives it.
std::string MainForm::buildReport() const
{
    FieldTexts texts;
    for (const Unit& u : catalogue)
        texts[indexOf(u.id)] = toUtf8(fieldOf(u.id)->text());
    return reportText(texts);
}

// Needs no conversion, as zero bytes is 0 in each unit.
void MainForm::clearAll()
{
    for (UID id : unitFieldList)
        fieldOf(id)->showText(QStringLiteral("0"));
}

MainForm::editFuncs::editFuncs(MainForm* form, IntTextBox* field)
    : QObject(form)
    , field(field)
    , form(form)
{
    connect(ControlEvents::of(field), &ControlEvents::clicked, this,
        guarded(this, &editFuncs::fieldClicked));
    // A text set before the window is on screen is only stored, as the toolkit's text changed
    // event is not raised before then: the fields start at "0" without a conversion.
    connect(field, &QLineEdit::textChanged, this, [this] {
        // The constructor's parameter hides the member of the same name and is not captured, so
        // the member has to be reached through this.
        if (onScreen(this->field))
            runGuarded(this, [this] { fieldTextChanged(); });
    });
    // A paste cut to fit would be another number: it fails as a text that is no number does.
    connect(field, &IntTextBox::pasteRefused, this, [this](const QString& text) {
        reportHandlerError(this, QStringLiteral("conversion ") + text);
    });
}

// The first click on a field selects its whole text, so that typing replaces it. Later clicks
// return early and leave the caret where the user put it, for editing single digits.
void MainForm::editFuncs::fieldClicked()
{
    if (selectedOnce)
        return;
    if (onScreen(field))
        field->selectAll();
    selectedOnce = true;
}

// Does not tell typing from the program's own writes; conversionGuard in convertField turns away
// the changes made during a conversion.
void MainForm::editFuncs::fieldTextChanged()
{
    form->convertField(field);
}

} // namespace tarvix
