// SPDX-License-Identifier: MIT
// A pasted text as people copy a number, read as that number, where the decimal separator is a
// point and where it is a comma.
#include "ui/pastednumber.h"

#include <QTest>

using tarvix::pastedNumber;

// Feeds each pasted text to pastedNumber() twice, with the flag false for a decimal point and true
// for a decimal comma, and compares each result with its own column. The rows go from white space
// and the digits of other scripts to commas, whose meaning depends on the flag, and on to texts
// that must not be repaired into a number.
class PastedNumberTest : public QObject {
    Q_OBJECT

private slots:
    void readsTheNumber_data()
    {
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("pointLocale");
        QTest::addColumn<QString>("commaLocale");

        // The return type is spelled out because a deduced one would drop the reference, and <<
        // must fill the row that QTest keeps.
        const auto row = [](const char* name) -> QTestData& { return QTest::newRow(name); };
        // clang-format off
        row("plain")                     << "1024"              << "1024"            << "1024";
        row("spaces around")             << " 12 "              << "12"              << "12";
        row("tab and no-break around")   << u"\t12\u00A0"_qs    << "12"              << "12";
        row("space groups")              << "1 024"             << "1024"            << "1024";
        row("no-break space groups")     << u"1\u00A0024"_qs    << "1024"            << "1024";
        row("narrow no-break groups")    << u"1\u202F024"_qs    << "1024"            << "1024";
        row("groups in the fraction")    << "0.000 001"         << "0.000001"        << "0.000001";
        row("full-width digits")         << u"１２３"_qs         << "123"             << "123";
        row("Arabic-Indic digits")       << u"١٢٣"_qs           << "123"             << "123";
        row("Devanagari with a point")   << u"१.५"_qs           << "1.5"             << "1.5";
        // Each of these digits takes two UTF-16 units, so reading one QChar at a time would not
        // recognise them.
        row("digits beyond 16 bits")     << u"\U0001D7CF\U0001D7D0"_qs << "12"       << "12";
        row("full-width space groups")   << u"１ ０２４"_qs      << "1024"            << "1024";
        row("thousands by commas")       << "1,024"             << "1024"            << "1.024";
        // Two commas cannot both be the decimal separator, so the comma column keeps the text as
        // it was.
        row("millions by commas")        << "1,234,567.5"       << "1234567.5"       << "1,234,567.5";
        row("decimal comma")             << "1,5"               << "1,5"             << "1.5";
        row("groups and decimal comma")  << u"1\u202F024,5"_qs  << "1024,5"          << "1024.5";
        // A group needs three digits: with only 34 after it, the comma is not dropped to make
        // 1234.
        row("group of two")              << "12,34"             << "12,34"           << "12.34";
        row("first group of four")       << "1234,567"          << "1234,567"        << "1234.567";
        // The comma still becomes a point, and two points are left; the text is not taken for
        // 1234.5.
        row("comma after the point")     << "1.234,5"           << "1.234,5"         << "1.234.5";
        row("comma at the end")          << "1,024,"            << "1,024,"          << "1,024,";
        row("lone comma")                << ","                 << ","               << ".";
        // Only the first line counts, so the 8 is dropped, and the carriage return goes with the
        // white space.
        row("up to the line feed")       << " 7 \r\n8"          << "7"               << "7";
        row("space beside a letter")     << "12 a"              << "12 a"            << "12 a";
        row("space beside the point")    << "1 . 5"             << "1 . 5"           << "1 . 5";
        row("two spaces")                << "1  024"            << "1  024"          << "1  024";
        // Unicode gives ² the digit value 2 without classing it as a decimal digit; going by the
        // value alone would read 22.
        row("superscript is no digit")   << u"2²"_qs            << u"2²"_qs          << u"2²"_qs;
        row("only white space")          << u" \u00A0 "_qs      << ""                << "";
        // clang-format on
    }

    void readsTheNumber()
    {
        QFETCH(QString, pasted);
        QTEST(pastedNumber(pasted, false), "pointLocale");
        QTEST(pastedNumber(pasted, true), "commaLocale");
    }
};

// No application object is created, as the test only handles strings.
QTEST_APPLESS_MAIN(PastedNumberTest)
#include "pastednumber_test.moc"
