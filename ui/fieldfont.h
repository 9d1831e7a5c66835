// SPDX-License-Identifier: MIT
#pragma once

#include <QFont>

class QLineEdit;

namespace tarvix {

/// font at its own size, or else at a size about as large as lets characters of its widest digit
/// and the cursor after them fit inside field's text area at field's present size. A missing face,
/// a larger font DPI or a scale factor that rounds the glyphs up then still shows every digit.
QFont fontFitting(const QLineEdit& field, const QFont& font, int characters);

} // namespace tarvix
