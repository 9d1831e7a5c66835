// SPDX-License-Identifier: MIT
// The window at the font DPI the environment sets (QT_FONT_DPI, without the platform's device
// scaling) and at the scale factor it sets (QT_SCALE_FACTOR): every text fits its control, and
// the layout keeps its proportions.
#include "formtest.h"
#include "layouttable.h"
#include "ui/fieldfont.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <cmath>

using namespace tarvix;
using namespace tarvix::test;

namespace {

// The longest text each field shows: the 21 digits of the largest count in Bit, and 20
// characters elsewhere (the largest count in Byte; a byte in TiB, 0.000000000000909495).
int longestText(const QString& field)
{
    return field == QLatin1String("editBit") ? 21 : 20;
}

// The longest text of field drawn at its widest: every character its font's widest digit, so
// that a field that only holds narrow digits whole fails.
QString widestText(QWidget* field)
{
    const QFontMetrics metrics = field->fontMetrics();
    QChar widest = u'0';
    for (QChar digit = u'0'; digit <= u'9'; digit = QChar(digit.unicode() + 1))
        if (metrics.horizontalAdvance(digit) > metrics.horizontalAdvance(widest))
            widest = digit;
    return QString(longestText(field->objectName()), widest);
}

// Where a control draws its text, in its own coordinates.
QRect textArea(QWidget* control)
{
    if (auto* label = qobject_cast<QLabel*>(control))
        return label->contentsRect();
    if (auto* field = qobject_cast<IntTextBox*>(control)) {
        QStyleOptionFrame option;
        option.initFrom(field);
        option.lineWidth
            = field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field);
        // The line edit keeps two pixels each side of its text.
        return field->style()
            ->subElementRect(QStyle::SE_LineEditContents, &option, field)
            .marginsRemoved(field->textMargins())
            .adjusted(2, 0, -2, 0);
    }
    auto* button = qobject_cast<QAbstractButton*>(control);
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    return button->style()->subElementRect(qobject_cast<QCheckBox*>(button)
            ? QStyle::SE_CheckBoxContents
            : QStyle::SE_PushButtonContents,
        &option, button);
}

QString textOf(QWidget* control)
{
    if (auto* label = qobject_cast<QLabel*>(control))
        return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        return button->text();
    return widestText(control);
}

// The pixels text takes in control; a field also shows its cursor after the last character, and
// scrolls once that leaves its room.
QSize needed(QWidget* control, const QString& text)
{
    const QFontMetrics metrics = control->fontMetrics();
    const int cursor = qobject_cast<IntTextBox*>(control) ? 1 : 0;
    return {metrics.horizontalAdvance(text) + cursor, metrics.height()};
}

} // namespace

class FontDpiTest : public QObject {
    Q_OBJECT

    std::unique_ptr<MainForm> form;
    int dpi = 96;
    double deviceScale = 1; // QT_SCALE_FACTOR: device pixels to a pixel of the layout
    double factor = 1; // of the window against its size at 96 dots per inch

    QWidget* control(const char* name) const
    {
        return form->findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
    }

    // Where a place at 96 dots per inch is now, give or take the rounding to whole pixels.
    void verifyScaled(int now, int at96, const char* what)
    {
        QVERIFY2(std::abs(now - at96 * factor) <= 1.0,
            qPrintable(
                QStringLiteral("%1 at %2, not %3 × %4").arg(what).arg(now).arg(at96).arg(factor)));
    }

private slots:
    void initTestCase()
    {
        dpi = qEnvironmentVariableIntValue("QT_FONT_DPI");
        QVERIFY2(dpi > 0, "run with QT_FONT_DPI set");
        if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR"))
            deviceScale = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble();
    }

    void init()
    {
        QVERIFY_THROWS_NO_EXCEPTION(form = shownForm());
        factor = form->width() / 614.0;
    }

    void cleanup() { form.reset(); }

    void theWindowGrowsWithTheFonts()
    {
        QCOMPARE(form->logicalDpiY(), dpi);
        QCOMPARE(form->devicePixelRatio(), deviceScale);
        if (dpi == 96)
            QCOMPARE(form->size(), QSize(614, 355));
        QVERIFY2(factor >= dpi / 96.0, qPrintable(QString::number(factor)));
        verifyScaled(form->height(), 355, "window bottom");
        QCOMPARE(form->minimumSize(), form->size());
        QCOMPARE(form->maximumSize(), form->size());
    }

    void everyControlKeepsItsPlace()
    {
        for (const Placed& placed : layout) {
            const QRect now = control(placed.name)->geometry();
            const QByteArray name = placed.name;
            verifyScaled(now.left(), placed.bounds.left(), name + " left");
            verifyScaled(now.top(), placed.bounds.top(), name + " top");
            verifyScaled(
                now.x() + now.width(), placed.bounds.x() + placed.bounds.width(), name + " right");
            verifyScaled(now.y() + now.height(), placed.bounds.y() + placed.bounds.height(),
                name + " bottom");
        }
        const QList<QWidget*> controls = form->findChildren<QWidget*>();
        for (qsizetype i = 0; i < controls.size(); ++i)
            for (qsizetype j = i + 1; j < controls.size(); ++j)
                QVERIFY2(!controls[i]->geometry().intersects(controls[j]->geometry()),
                    qPrintable(
                        controls[i]->objectName() + " overlaps " + controls[j]->objectName()));
    }

    void everyTextFitsItsControl()
    {
        for (const Placed& placed : layout) {
            QWidget* const widget = control(placed.name);
            const QString text = textOf(widget);
            const QSize need = needed(widget, text);
            const QRect room = textArea(widget);
            QVERIFY2(need.width() <= room.width() && need.height() <= room.height(),
                qPrintable(QStringLiteral("%1: \"%2\" needs %3 × %4 pixels, has %5 × %6")
                               .arg(placed.name, text)
                               .arg(need.width())
                               .arg(need.height())
                               .arg(room.width())
                               .arg(room.height())));
        }
    }

    // A face wider than the one asked for, as where Courier New has another stand-in.
    void aWiderFaceIsFittedAlike()
    {
        IntTextBox field(form.get());
        field.setObjectName(QStringLiteral("editBit"));
        field.setGeometry(form->editBit->geometry());
        const QFont wide(QStringLiteral("DejaVu Sans"), 12);
        field.setFont(fontFitting(field, wide, 21));
        QVERIFY(field.font().pointSizeF() < wide.pointSizeF());
        const QString text = widestText(&field);
        QVERIFY2(needed(&field, text).width() <= textArea(&field).width(),
            qPrintable(QString::number(field.font().pointSizeF())));
    }

    void slimModeScalesAlike()
    {
        for (const auto& [slim, client, rowTop] : {std::tuple{true, 176, 150}, {false, 354, 328}}) {
            QTest::mouseClick(form->checkSlim, Qt::LeftButton);
            QCOMPARE(form->checkSlim->isChecked(), slim);
            verifyScaled(form->height(), client, "window bottom");
            for (QWidget* control :
                std::initializer_list<QWidget*>{form->buttonHelp, form->buttonClear,
                    form->buttonClipboard, form->buttonSave, form->checkOnTop}) {
                verifyScaled(control->y(), rowTop, qPrintable(control->objectName()));
                QVERIFY(control->geometry().bottom() < form->height());
            }
            QVERIFY(form->editTebiBit->geometry().bottom() < form->buttonHelp->y());
        }
    }
};

QTEST_MAIN(FontDpiTest)
#include "fontdpi_test.moc"
