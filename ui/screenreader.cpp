// SPDX-License-Identifier: MIT
#include "screenreader.h"

#include "ui/fieldinterface.h"
#include "ui/inttextbox.h"
#include "ui/qtext.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>

namespace tarvix {
namespace {

QString spokenName(const Unit& u)
{
    return toQString(shortLabel(u));
}

// The hint with the unit of its size after the size's last digit: "KibiByte(KiB): 2^10 (1024
// bytes)", "DVD-RAM DL: 9,400,000,000 bytes (Estimated)".
QString spokenSize(const Unit& u)
{
    const std::size_t lastDigit = u.hint.find_last_of("0123456789");
    const std::string_view unitName = u.multiple / u.perByte <= 1 ? " byte" : " bytes";
    return toQString(u.hint.substr(0, lastDigit + 1)) + toQString(unitName)
        + toQString(u.hint.substr(lastDigit + 1));
}

const QMetaObject* framedWindow = nullptr; // the class of the window, once installed

// The window is a frame to assistive technology, as a top-level window of any other program:
// screen readers follow its activation by its window events, which only a frame raises.
QAccessibleInterface* windowInterface(const QString& className, QObject* object)
{
    if (framedWindow != nullptr && className == QLatin1String(framedWindow->className()))
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    return nullptr;
}

} // namespace

void installScreenReaderInterfaces(const QMetaObject& window)
{
    framedWindow = &window;
    QAccessible::installFactory(windowInterface);
    QAccessible::installFactory(fieldInterface);
}

void describeForScreenReaders(const std::function<IntTextBox*(UID)>& fieldOf,
    const std::function<QLabel*(UID)>& captionOf, QLabel& fileLabel)
{
    for (const Unit& u : catalogue) {
        IntTextBox* const field = fieldOf(u.id);
        field->setAccessibleName(spokenName(u));
        field->setAccessibleDescription(spokenSize(u));
        // A caption alone ("DL", "74m") is ambiguous; the field is announced by its label.
        QLabel* const caption = captionOf(u.id);
        caption->setAccessibleName(spokenName(u));
        caption->setBuddy(field);
    }
    fileLabel.setAccessibleName(QStringLiteral("File: measure files"));
    fileLabel.setAccessibleDescription(QStringLiteral("Choose files to measure (Ctrl+O)"));
}

} // namespace tarvix
