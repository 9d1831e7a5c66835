// SPDX-License-Identifier: MIT
#include "ui/layoutscale.h"

#include <QTest>

using tarvix::LayoutScale;

// Sizes and places at a factor, each rounded to the nearest pixel: truncated, the window at
// 120 dots per inch would come out a pixel short, and its controls would no longer touch.
class LayoutScaleTest : public QObject {
    Q_OBJECT

private slots:
    void pixels_data()
    {
        QTest::addColumn<double>("factor");
        QTest::addColumn<int>("pixels");
        QTest::addColumn<int>("scaled");
        QTest::newRow("the window's width at 120 dpi") << 1.25 << 614 << 768;
        QTest::newRow("three quarters up") << 1.25 << 3 << 4;
        QTest::newRow("a half and more") << 1.5 << 5 << 8;
        QTest::newRow("a whole factor") << 2.0 << 307 << 614;
        QTest::newRow("unscaled") << 1.0 << 614 << 614;
    }

    void pixels()
    {
        QFETCH(double, factor);
        QFETCH(int, pixels);
        QFETCH(int, scaled);
        QCOMPARE(LayoutScale(factor)(pixels), scaled);
        QCOMPARE(LayoutScale(factor)(QSize(pixels, 1)), QSize(scaled, LayoutScale(factor)(1)));
    }

    // Edges scale, so two controls that touch at 96 dots per inch still touch.
    void touchingBoundsStillTouch()
    {
        const LayoutScale scale(1.25);
        const QRect left(3, 5, 611, 21), right(614, 5, 7, 21);
        QCOMPARE(scale(left).right() + 1, scale(right).left());
        QCOMPARE(scale(right).left(), 768);
        QCOMPARE(scale(left), QRect(4, 6, 764, 27));
    }
};

QTEST_MAIN(LayoutScaleTest)
#include "layoutscale_test.moc"
