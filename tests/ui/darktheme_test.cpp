// SPDX-License-Identifier: MIT
// The window under a dark desktop theme: every text stays readable on what is behind it.
#include "formtest.h"
#include "layouttable.h"

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>
#include <cmath>
#include <map>

using namespace tarvix;
using namespace tarvix::test;

namespace {

constexpr double readable = 4.5; // the WCAG AA contrast ratio for text

// Light texts on dark grounds, as a dark desktop theme hands them to every program.
QPalette darkPalette()
{
    const QColor window(49, 54, 59), text(252, 252, 252), base(35, 38, 41);
    QPalette dark(text, window, window.lighter(130), window.darker(130), window.darker(110), text,
        text, base, window);
    dark.setColor(QPalette::Button, window);
    dark.setColor(QPalette::ButtonText, text);
    dark.setColor(QPalette::Highlight, QColor(61, 174, 233));
    dark.setColor(QPalette::HighlightedText, text);
    dark.setColor(QPalette::ToolTipBase, window);
    dark.setColor(QPalette::ToolTipText, text);
    dark.setColor(QPalette::Disabled, QPalette::WindowText, QColor(110, 113, 115));
    dark.setColor(QPalette::Disabled, QPalette::Text, QColor(101, 101, 101));
    return dark;
}

double luminance(QColor c)
{
    const auto channel = [](int value) {
        const double v = value / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

double contrast(QColor a, QColor b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A control's text, where it is drawn and in which colours, as the control's palette says.
struct Text {
    QWidget* control;
    QRect area; // in the window's coordinates
    QColor colour;
    QColor behind;
};

// The colour a control's background shows: its own where it paints one, else its parent's.
QColor groundOf(const QWidget* control)
{
    while (!control->autoFillBackground() && control->parentWidget() != nullptr)
        control = control->parentWidget();
    return control->palette().color(control->backgroundRole());
}

QList<Text> textsOf(const MainForm& form)
{
    QList<Text> texts;
    for (QWidget* control : form.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        const QPalette& p = control->palette();
        QStyleOptionButton option;
        option.initFrom(control);
        if (auto* label = qobject_cast<QLabel*>(control)) {
            texts.append(
                {label, label->contentsRect(), p.color(label->foregroundRole()), groundOf(label)});
        } else if (auto* box = qobject_cast<QCheckBox*>(control)) {
            option.text = box->text();
            texts.append(
                {box, box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box),
                    p.color(QPalette::WindowText), groundOf(box)});
        } else if (auto* button = qobject_cast<QPushButton*>(control)) {
            option.text = button->text();
            texts.append({button,
                button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button),
                p.color(QPalette::ButtonText), p.color(QPalette::Button)});
        } else {
            continue;
        }
        texts.back().area.translate(control->pos());
    }
    return texts;
}

QByteArray describe(const QWidget* control, QColor text, QColor behind)
{
    return control->objectName().toUtf8() + ": " + text.name().toUtf8() + " on "
        + behind.name().toUtf8() + ", contrast "
        + QByteArray::number(contrast(text, behind), 'f', 2);
}

} // namespace

class DarkThemeTest : public QObject {
    Q_OBJECT

    QPalette themeBefore;
    std::unique_ptr<MainForm> form;

private slots:
    void initTestCase()
    {
        themeBefore = QApplication::palette();
        QApplication::setPalette(darkPalette());
    }

    void cleanupTestCase() { QApplication::setPalette(themeBefore); }

    void init() { QVERIFY_THROWS_NO_EXCEPTION(form = shownForm()); }

    void cleanup() { form.reset(); }

    void palettesKeepEveryTextReadable()
    {
        const QList<Text> texts = textsOf(*form);
        // Every control but the unit fields: the labels, check boxes and buttons.
        const auto fields = std::count_if(std::begin(test::layout), std::end(test::layout),
            [](const test::Placed& placed) { return QByteArray(placed.name).startsWith("edit"); });
        QCOMPARE(texts.size(), qsizetype(std::size(test::layout) - fields));
        for (const Text& text : texts)
            QVERIFY2(contrast(text.colour, text.behind) >= readable,
                describe(text.control, text.colour, text.behind));

        // The fields show the theme's own colours, which are made for each other.
        for (const Unit& u : catalogue) {
            const QPalette& field = form->fieldOf(u.id)->palette();
            QCOMPARE(field.color(QPalette::Base), darkPalette().color(QPalette::Base));
            QCOMPARE(field.color(QPalette::Text), darkPalette().color(QPalette::Text));
        }
    }

    // On screen: within each text's area, the colour that stands out most from the ground.
    void theRenderedWindowIsReadable()
    {
        const QImage image = form->grab().toImage();
        for (const Text& text : textsOf(*form)) {
            std::map<QRgb, int> seen;
            for (int y = text.area.top(); y <= text.area.bottom(); ++y)
                for (int x = text.area.left(); x <= text.area.right(); ++x)
                    ++seen[image.pixel(x, y)];
            const QColor ground = std::max_element(seen.begin(), seen.end(), [](auto a, auto b) {
                return a.second < b.second;
            })->first;
            QColor ink = ground;
            for (const auto& [pixel, count] : seen)
                if (contrast(pixel, ground) > contrast(ink, ground))
                    ink = pixel;
            QVERIFY2(contrast(ink, ground) >= readable, describe(text.control, ink, ground));
        }
    }
};

QTEST_MAIN(DarkThemeTest)
#include "darktheme_test.moc"
