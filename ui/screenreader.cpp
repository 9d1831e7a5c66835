// SPDX-License-Identifier: MIT
#include "screenreader.h"

#include "ui/inttextbox.h"
#include "ui/qtext.h"
#include "ui/tarvix.h"

#include <QLabel>

namespace tarvix {
namespace {

// The report's label without its colon and padding: "KibiBytes", "DVD+R DL".
QString spokenName(const Unit& u)
{
    return toQString(u.reportLabel.substr(0, u.reportLabel.find(':')));
}

} // namespace

void describeForScreenReaders(MainForm& form)
{
    for (const Unit& u : catalogue) {
        IntTextBox* const field = form.fieldOf(u.id);
        field->setAccessibleName(spokenName(u));
        field->setAccessibleDescription(toQString(u.hint));
        form.captionOf(u.id)->setBuddy(field);
    }
    form.labelFile->setAccessibleName(QStringLiteral("File: measure files"));
}

} // namespace tarvix
