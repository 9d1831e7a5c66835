// SPDX-License-Identifier: MIT
// The window's settings and its controls, at fixed places.
#include "ui/commandlabel.h"
#include "ui/fieldfont.h"
#include "ui/fixedwindowsize.h"
#include "ui/inttextbox.h"
#include "ui/qtext.h"
#include "ui/tarvix.h"
#include "ui/windowgeometry.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRect>
#include <QScreen>
#include <algorithm>
#include <array>
#include <string_view>
#include <variant>

namespace tarvix {
namespace {

enum class Kind { UnitField, Button, CheckBox, Heading, Caption, FileLabel };

using Member = std::variant<std::monostate, QPushButton * MainForm::*, QCheckBox * MainForm::*,
    QLabel * MainForm::*>;

struct Row {
    Kind kind;
    UID unit; // unit fields and captions, which take their names and texts from the catalogue
    Member member; // every other control
    std::string_view name;
    std::string_view text;
    QRect bounds;
};

constexpr Row field(UID id, int left, int top)
{
    return {Kind::UnitField, id, {}, unit(id).field, {}, {left, top, 160, 20}};
}
constexpr Row button(
    QPushButton* MainForm::*member, std::string_view name, std::string_view text, int left)
{
    return {Kind::Button, {}, member, name, text, {left, bottomRowTop, 96, 24}};
}
constexpr Row check(
    QCheckBox* MainForm::*member, std::string_view name, std::string_view text, QRect bounds)
{
    return {Kind::CheckBox, {}, member, name, text, bounds};
}
constexpr Row heading(
    QLabel* MainForm::*member, std::string_view name, std::string_view text, int left, int top)
{
    return {Kind::Heading, {}, member, name, text, {left, top, 160, 20}};
}
constexpr Row caption(UID id, int left, int top)
{
    return {Kind::Caption, id, {}, unit(id).caption, unit(id).captionText, {left, top, 40, 20}};
}

using M = MainForm;

// In creation order, which is also the Tab order.
constexpr auto controlTable = std::to_array<Row>({
    field(UID::Byte, 4, 28),
    field(UID::KibiByte, 4, 52),
    field(UID::MebiByte, 4, 76),
    field(UID::GibiByte, 4, 100),
    field(UID::TebiByte, 4, 124),
    field(UID::KiloByte, 208, 52),
    field(UID::MegaByte, 208, 76),
    field(UID::GigaByte, 208, 100),
    field(UID::TeraByte, 208, 124),
    field(UID::Bit, 412, 28),
    field(UID::KibiBit, 412, 52),
    field(UID::MebiBit, 412, 76),
    field(UID::GibiBit, 412, 100),
    field(UID::TebiBit, 412, 124),
    field(UID::CD74, 4, 180),
    field(UID::CD80, 4, 204),
    field(UID::DVDPSL, 208, 180),
    field(UID::DVDMSL, 208, 204),
    field(UID::DVDPDL, 208, 228),
    field(UID::DVDMDL, 208, 252),
    field(UID::DVDRAMSL, 412, 180),
    field(UID::DVDRAMDL, 412, 204),
    field(UID::BluRaySL, 4, 276),
    field(UID::BluRayDL, 4, 300),
    field(UID::Floppy, 208, 300),
    field(UID::HDDVDSL, 412, 252),
    field(UID::HDDVDDL, 412, 276),
    field(UID::HDDVDRAM, 412, 300),
    button(&M::buttonHelp, "buttonHelp", "Help", 204),
    button(&M::buttonClear, "buttonClear", "Clear", 308),
    button(&M::buttonClipboard, "buttonClipboard", "Copy All", 412),
    button(&M::buttonSave, "buttonSave", "Save to File", 516),
    check(&M::checkOnTop, "checkOnTop", "Always on Top", {4, bottomRowTop, 116, 24}),
    check(&M::checkSlim, "checkSlim", "Slim Mode", {248, 28, 84, 20}),
    heading(&M::labelTopBinary, "labelTopBinary", "Binary (JEDEC)", 4, 4),
    heading(&M::labelTopDecimal, "labelTopDecimal", "Decimal (SI)", 208, 4),
    heading(&M::labelTopBit, "labelTopBit", "Bit (Binary)", 412, 4),
    heading(&M::labelTopCD, "labelTopCD", "CD", 4, 156),
    heading(&M::labelTopDVD, "labelTopDVD", "DVD", 208, 156),
    heading(&M::labelTopDVDRAM, "labelTopDVDRAM", "DVD-RAM", 412, 156),
    heading(&M::labelTopBluRay, "labelTopBluRay", "Blu-Ray", 4, 252),
    heading(&M::labelTopFloppy, "labelTopFloppy", "Floppy", 208, 276),
    heading(&M::labelTopHDDVD, "labelTopHDDVD", "HD-DVD", 412, 228),
    caption(UID::Byte, 164, 28),
    caption(UID::KibiByte, 164, 52),
    caption(UID::MebiByte, 164, 76),
    caption(UID::GibiByte, 164, 100),
    caption(UID::TebiByte, 164, 124),
    caption(UID::KiloByte, 368, 52),
    caption(UID::MegaByte, 368, 76),
    caption(UID::GigaByte, 368, 100),
    caption(UID::TeraByte, 368, 124),
    caption(UID::Bit, 572, 28),
    caption(UID::KibiBit, 572, 52),
    caption(UID::MebiBit, 572, 76),
    caption(UID::GibiBit, 572, 100),
    caption(UID::TebiBit, 572, 124),
    caption(UID::CD74, 164, 180),
    caption(UID::CD80, 164, 204),
    caption(UID::DVDPSL, 368, 180),
    caption(UID::DVDMSL, 368, 204),
    caption(UID::DVDRAMSL, 572, 180),
    caption(UID::HDDVDSL, 572, 252),
    caption(UID::HDDVDDL, 572, 276),
    caption(UID::BluRaySL, 164, 276),
    caption(UID::BluRayDL, 164, 300),
    caption(UID::Floppy, 368, 300),
    caption(UID::HDDVDRAM, 572, 300),
    caption(UID::DVDPDL, 368, 228),
    caption(UID::DVDMDL, 368, 252),
    caption(UID::DVDRAMDL, 572, 204),
    {Kind::FileLabel, {}, &M::labelFile, "labelFile", "File", {572, 4, 40, 20}},
});

constexpr bool fieldsInCatalogueOrder()
{
    std::size_t next = 0;
    for (const Row& row : controlTable)
        if (row.kind == Kind::UnitField && (next == unitCount || row.unit != catalogue[next++].id))
            return false;
    return next == unitCount;
}

constexpr bool oneCaptionPerUnit()
{
    return std::all_of(catalogue.begin(), catalogue.end(), [](const Unit& u) {
        return std::count_if(controlTable.begin(), controlTable.end(), [&](const Row& row) {
            return row.kind == Kind::Caption && row.unit == u.id;
        }) == 1;
    });
}

constexpr bool namesUnique()
{
    for (std::size_t i = 0; i < controlTable.size(); ++i)
        for (std::size_t j = i + 1; j < controlTable.size(); ++j)
            if (controlTable[i].name == controlTable[j].name)
                return false;
    return true;
}

constexpr std::size_t controlsBesideTheUnits()
{
    return std::size_t(std::count_if(controlTable.begin(), controlTable.end(),
        [](const Row& row) { return row.kind != Kind::UnitField && row.kind != Kind::Caption; }));
}

// A row left out, added twice or out of place fails the build instead of leaving a control
// without a name or a member without a control.
static_assert(controlsBesideTheUnits() == 16, "4 buttons, 2 check boxes, 9 headings and File");
static_assert(fieldsInCatalogueOrder(), "one field per unit, in catalogue order");
static_assert(oneCaptionPerUnit(), "one caption per unit");
static_assert(namesUnique(), "every control has a name of its own");

constexpr int fieldEntryLimit = 19; // 19 typed digits stay below the largest byte count in any unit
// The longest text the program writes into a field: the largest byte count in bits.
constexpr int longestFieldText = 21;

// The row's control, a Control of form named and with the text of the row, held by member.
template <class Control, class Held>
Control* place(MainForm& form, const Row& row, Held* MainForm::*member)
{
    auto* const control = new Control(&form);
    control->setObjectName(toQString(row.name));
    if (!row.text.empty())
        control->setText(toQString(row.text));
    form.*member = control;
    return control;
}

template <class Label = QLabel> Label* centredLabel(MainForm& form, const Row& row)
{
    Label* const label = place<Label>(form, row, std::get<QLabel * MainForm::*>(row.member));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

void MainForm::buildControls()
{
    // A fixed background takes its text colours along, so that a theme meant for another
    // background (a dark one) leaves the texts on it readable; the fields keep the theme's.
    QPalette background = palette();
    background.setColor(QPalette::Window, QColor(240, 240, 240));
    background.setColor(QPalette::WindowText, Qt::black);
    background.setColor(QPalette::Disabled, QPalette::WindowText, QColor(109, 109, 109));
    setPalette(background);
    setAutoFillBackground(true);
    setFont(QFont(QStringLiteral("Verdana"), 9));
    // Without a maximize button; a fixed size leaves no border to drag.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Tarvix"));
    const QFont fieldFont(QStringLiteral("Courier New"), 10);
    QFont headingFont(QStringLiteral("Verdana"), 10);
    headingFont.setBold(true);
    scale = LayoutScale::of(*this, {font(), fieldFont, headingFont});
    const QSize clientSize = scale(QSize(clientWidth, clientHeight));
    setFixedSize(clientSize);
    FixedWindowSize::keep(this);
    setAcceptDrops(true);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.left() + (area.width() - clientSize.width()) / 2,
            area.top() + (area.height() - clientSize.height()) / 2);
    }

    for (const Row& row : controlTable) {
        QWidget* control = nullptr;
        switch (row.kind) {
        case Kind::UnitField: {
            auto* const edit = place<IntTextBox>(*this, row, unitControls[indexOf(row.unit)].field);
            edit->setEntryLimit(fieldEntryLimit);
            control = edit;
            break;
        }
        case Kind::Button: {
            auto* const button
                = place<QPushButton>(*this, row, std::get<QPushButton * MainForm::*>(row.member));
            // Return and Enter press a focused push button, as Space does; outside a dialog
            // the toolkit leaves them to Space alone.
            button->setAutoDefault(true);
            control = button;
            break;
        }
        case Kind::CheckBox:
            control = place<QCheckBox>(*this, row, std::get<QCheckBox * MainForm::*>(row.member));
            break;
        case Kind::Heading: {
            QLabel* const label = centredLabel(*this, row);
            label->setFont(headingFont);
            control = label;
            break;
        }
        case Kind::Caption: {
            QLabel* const label
                = place<QLabel>(*this, row, unitControls[indexOf(row.unit)].caption);
            label->setAlignment(Qt::AlignCenter);
            control = label;
            break;
        }
        case Kind::FileLabel: {
            QLabel* const label = centredLabel<CommandLabel>(*this, row);
            QPalette white = label->palette();
            white.setColor(QPalette::Window, Qt::white);
            label->setPalette(white);
            label->setAutoFillBackground(true);
            label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            control = label;
            break;
        }
        }
        control->setGeometry(scale(row.bounds));
    }

    // One size for all fields, the one at which the narrowest (the layout rounds edges, not
    // widths) shows the longest text whole; 10 points of Courier New hold 19 digits only.
    const auto narrowest = std::min_element(unitControls.begin(), unitControls.end(),
        [this](const UnitControls& a, const UnitControls& b) {
            return (this->*a.field)->width() < (this->*b.field)->width();
        });
    const QFont shownFont = fontFitting(*(this->*narrowest->field), fieldFont, longestFieldText);
    for (const UnitControls& controls : unitControls)
        (this->*controls.field)->setFont(shownFont);
}

} // namespace tarvix
