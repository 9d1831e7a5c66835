// SPDX-License-Identifier: MIT
#pragma once

#include <QFont>
#include <QFontInfo>
#include <QRect>
#include <QSize>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace tarvix {

/// The window's layout in pixels at the DPI its fonts are drawn at. The layout is made for 96
/// dots per inch; at more, the fonts' points take more pixels, and every place and size grows by
/// the same factor so that each text keeps its room. Places scale as edges, so that controls that
/// touch or line up at 96 still do.
class LayoutScale {
public:
    /// The scale for window on its screen now, showing fonts: as much as the DPI grew, or as the
    /// most grown of the fonts where they come in whole pixel sizes (10 points, 16.7 pixels at
    /// 120 dots per inch, come out as 17). Never below 1: at fewer dots per inch the texts only
    /// shrink inside their room, while a shrunk field would lose more of it to its fixed frame.
    static LayoutScale of(const QWidget& window, std::initializer_list<QFont> fonts)
    {
        const double dpi = window.logicalDpiY();
        double factor = dpi / 96;
        for (const QFont& font : fonts) {
            const double shown = QFontInfo(QFont(font, &window)).pointSizeF() * dpi / 72;
            factor = std::max(factor, shown / (font.pointSizeF() * 96 / 72));
        }
        return LayoutScale(std::max(1.0, factor));
    }

    explicit constexpr LayoutScale(double factor)
        : factor_(factor)
    {
    }

    int operator()(int pixels) const { return static_cast<int>(std::lround(pixels * factor_)); }

    QSize operator()(QSize size) const { return {(*this)(size.width()), (*this)(size.height())}; }

    QRect operator()(const QRect& bounds) const
    {
        const int left = (*this)(bounds.left());
        const int top = (*this)(bounds.top());
        return {left, top, (*this)(bounds.left() + bounds.width()) - left,
            (*this)(bounds.top() + bounds.height()) - top};
    }

private:
    double factor_;
};

} // namespace tarvix
