// SPDX-License-Identifier: MIT
#include "fieldfont.h"

#include <QFontMetricsF>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <cmath>

namespace tarvix {
namespace {

constexpr double sizeStep = 0.5; // points
constexpr double smallestSize = 6; // points; below it a digit is no longer read at a glance
constexpr int lineEditMargin = 2; // pixels the line edit keeps each side of its text

int textWidth(const QLineEdit& field)
{
    QStyleOptionFrame option;
    option.initFrom(&field);
    option.lineWidth = field.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &field);
    const QRect contents = field.style()
                               ->subElementRect(QStyle::SE_LineEditContents, &option, &field)
                               .marginsRemoved(field.textMargins());
    const int cursor = field.style()->pixelMetric(QStyle::PM_TextCursorWidth, &option, &field);
    return contents.width() - 2 * lineEditMargin - cursor;
}

double widestDigitsWidth(const QFont& font, const QLineEdit& field, int characters)
{
    const QFontMetricsF metrics(font, &field);
    double widest = 0;
    for (char16_t digit = u'0'; digit <= u'9'; ++digit)
        widest = std::max(widest, metrics.horizontalAdvance(QChar(digit)));
    return widest * characters;
}

} // namespace

QFont fontFitting(const QLineEdit& field, const QFont& font, int characters)
{
    const int room = textWidth(field);
    const double width = widestDigitsWidth(font, field, characters);
    if (std::ceil(width) <= room)
        return font;
    // Glyphs grow about in proportion to the size: the first size tried is the one that
    // proportion gives, as every size tried loads a font of its own at start-up.
    QFont fitting = font;
    fitting.setPointSizeF(
        std::max(smallestSize, std::floor(font.pointSizeF() * room / width / sizeStep) * sizeStep));
    while (fitting.pointSizeF() - sizeStep >= smallestSize
        && std::ceil(widestDigitsWidth(fitting, field, characters)) > room)
        fitting.setPointSizeF(fitting.pointSizeF() - sizeStep);
    return fitting;
}

} // namespace tarvix
