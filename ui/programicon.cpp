// SPDX-License-Identifier: MIT
#include "programicon.h"

#include "ui/iconpixels.h"

#include <QImage>
#include <QPixmap>

namespace tarvix {

// Wraps each built-in square of premultiplied 32-bit pixels as an image and gathers them in one
// icon, which offers the sizes.
QIcon programIcon()
{
    QIcon icon;
    for (const IconPixels& pixels : windowIconPixels())
        icon.addPixmap(QPixmap::fromImage(QImage(reinterpret_cast<const uchar*>(pixels.argb),
            pixels.size, pixels.size, QImage::Format_ARGB32_Premultiplied)));
    return icon;
}

} // namespace tarvix
