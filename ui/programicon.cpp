// SPDX-License-Identifier: MIT
#include "programicon.h"

#include <QDir>

namespace tarvix {

QIcon programIcon()
{
    QIcon icon;
    const QDir sizes(QStringLiteral(":/icons"));
    for (const QString& name : sizes.entryList({QStringLiteral("*.png")}, QDir::Files))
        icon.addFile(sizes.filePath(name));
    return icon;
}

} // namespace tarvix
