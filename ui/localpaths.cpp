// SPDX-License-Identifier: MIT
#include "localpaths.h"

#include <QByteArray>
#include <QFile>
#include <QMimeData>
#include <QUrl>

namespace tarvix {

std::vector<std::string> localPaths(const QMimeData& data)
{
    std::vector<std::string> paths;
    for (const QUrl& url : data.urls()) {
        if (!url.isLocalFile())
            continue;
        // QUrl::toLocalFile decodes into a QString, which turns a name that is not UTF-8 into
        // replacement characters: decode the encoded path into bytes instead.
        QByteArray path = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
        if (!url.host().isEmpty()) // as toLocalFile gives it
            path.prepend(QFile::encodeName(QStringLiteral("//") + url.host()));
        paths.push_back(path.toStdString());
    }
    return paths;
}

} // namespace tarvix
