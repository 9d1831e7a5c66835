// SPDX-License-Identifier: MIT
#include "cli/cli.h"
#include "cli/unitnames.h"
#include "tests/cli/runcli.h"
#include "tests/support/unittable.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <gtest/gtest.h>
#include <ios>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <system_error>
#include <vector>

namespace tarvix {
namespace {

using test::Outcome;
using test::runCliWith;

// A name as a message quotes it: as a POSIX shell, or on Windows as PowerShell, reads it back.
std::string quoted([[maybe_unused]] const char* posix, [[maybe_unused]] const char* windows)
{
#if defined(_WIN32)
    return windows;
#else
    return posix;
#endif
}

std::size_t linesIn(const std::string& text)
{
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

TEST(Cli, PrintsTheReportOfTheEditedField)
{
    const Outcome result = runCliWith({"1", "KiB"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out.rfind("Bytes:      1024\nKibiBytes:  1\nMebiBytes:  0.000976563\n", 0), 0u)
        << result.out;
    EXPECT_NE(result.out.find("\nBits:       8192\nKibiBits:   8\n"), std::string::npos);
    EXPECT_EQ(linesIn(result.out), test::publishedUnits.size());
    EXPECT_NE(result.out.substr(result.out.size() - 2), "\n\n");
}

TEST(Cli, TheEditedFieldShowsTheValueAsGiven)
{
    const Outcome result = runCliWith({"1.50", "megabyte"});
    EXPECT_EQ(result.status, 0);
    EXPECT_NE(result.out.find("\nMegaBytes:  1.50\n"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("\nKibiBytes:  1464.84\n"), std::string::npos) << result.out;
}

TEST(Cli, TheReportTakesTheDigitsToo)
{
    const Outcome result = runCliWith({"1", "TiB", "--digits", "20"});
    EXPECT_EQ(result.status, 0);
    EXPECT_NE(result.out.find("\nKiloBytes:  1099511627.776\n"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("\nDVD+R:      233.92008031008616603\n"), std::string::npos)
        << result.out;
    EXPECT_EQ(linesIn(result.out), test::publishedUnits.size());
}

TEST(Cli, AnEmptyValueIsZeroAsInTheWindow)
{
    const Outcome result = runCliWith({"", "KiB"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out.rfind("Bytes:      0\nKibiBytes:  0\n", 0), 0u) << result.out;
}

// --to prints exactly what the report's lines hold after their labels, whatever the unit.
TEST(Cli, TheTextsOfToAreTheReportsValues)
{
    const Outcome report = runCliWith({"4.7", "GB"});
    for (const test::PublishedUnit& u : test::publishedUnits) {
        const Outcome one = runCliWith({"4.7", "GB", "--to", u.name});
        const std::string line = u.reportLabel + one.out;
        EXPECT_NE(report.out.find(line), std::string::npos) << line;
    }
}

// One run of the binary's code: arguments, standard input, and all it gives back.
struct CliCase {
    const char* name;
    std::vector<std::string_view> args;
    std::string in;
    std::string out;
    std::string err;
    int status;
};

void PrintTo(const CliCase& run, std::ostream* os)
{
    *os << run.name;
}

class CliRun : public testing::TestWithParam<CliCase> { };

TEST_P(CliRun, GivesExactlyItsOutputErrorsAndStatus)
{
    const CliCase& run = GetParam();
    const Outcome result = runCliWith(run.args, run.in);
    EXPECT_EQ(result.out, run.out);
    EXPECT_EQ(result.err, run.err);
    EXPECT_EQ(result.status, run.status);
}

const std::string usageHint = "tarvix-cli: usage: tarvix-cli [OPTION]... VALUE UNIT | - | "
                              "--measure PATH...; tarvix-cli --help for more\n";
const std::string unitsHint = "tarvix-cli --units lists every unit and its spellings";

const CliCase runs[] = {
    // --to: the texts the fields show, bare, in the order given
    {"ToOneUnit", {"4.7", "GB", "--to", "DVD+R"}, "", "0.999921\n", "", 0},
    {"ToKeepsTheEditedText", {"1.50", "MB", "--to", "MB,KiB,B"}, "", "1.50\n1464.84\n1500000\n", "",
        0},
    {"ToWithEquals", {"--to=DVD+R DL,cd 74", "8547991552", "B"}, "", "1\n12.534\n", "", 0},
    {"ToRepeatedOption", {"--to", "B", "1", "KiB", "--to", "bit"}, "", "1024\n8192\n", "", 0},
    {"ToUnknownUnit", {"1", "KiB", "--to", "KiB,parsec"}, "", "",
        "tarvix-cli: unknown unit parsec\ntarvix-cli: " + unitsHint + "\n", 2},
    {"ToNamesAUnitTwice", {"1", "KiB", "--to", "KiB,kibibyte"}, "", "",
        "tarvix-cli: --to names KibiByte twice\ntarvix-cli: name each unit once\n", 2},
    {"ToWithoutValue", {"1", "KiB", "--to"}, "", "", "tarvix-cli: --to needs a value\n" + usageHint,
        2},
    {"ToEmptyValue", {"1", "KiB", "--to="}, "", "",
        "tarvix-cli: unknown unit ''\ntarvix-cli: " + unitsHint + "\n", 2},
    {"UnitWithALeadingBlank", {"1", " KiB"}, "", "",
        "tarvix-cli: unknown unit ' KiB'\ntarvix-cli: did you mean KiB (KibiByte)? " + unitsHint
            + "\n",
        2},

    // --digits and --exact: every unit from the byte count, the given one included
    {"DigitsToUnits", {"2.5", "GB", "--to", "KiB,GB,B,bit", "--digits", "12"}, "",
        "2441406.25\n2.5\n2500000000\n20000000000\n", "", 0},
    {"DigitsWriteTheGivenUnitFromTheByteCount", {"--digits=5", "2.5e3", "KB", "--to", "KB"}, "",
        "2500\n", "", 0},
    {"DigitsWriteNoDigitBeyondTheByteCount", {"0.0001", "KiB", "--to", "KiB", "--digits", "5"}, "",
        "0\n", "", 0},
    {"ExactToUnits", {"1", "TiB", "--to", "KB,KiBit,MiB", "--exact"}, "",
        "1099511627.776\n8589934592\n1048576\n", "", 0},
    {"ExactAsJson", {"1", "B", "--json", "--to", "TiB", "--exact"}, "",
        "{\"value\":\"1\",\"unit\":\"Byte\",\"bytes\":\"1\",\"units\":{\"TebiByte\":"
        "\"0.0000000000009094947017729282379150390625\"}}\n",
        "", 0},
    {"ExactThatDoesNotEnd", {"1", "B", "--to", "KiB,CD74", "--exact"}, "", "",
        "tarvix-cli: the value of 1 byte in CD74 has no exact decimal of 40 significant digits or "
        "fewer\ntarvix-cli: --digits 40 rounds it to 40 significant digits\n",
        1},
    {"LinesToDigits", {"-", "--to", "KiB,B", "--digits", "20"}, "2.5 GB\n1 B\n",
        "2441406.25\t2500000000\n0.0009765625\t1\n", "", 0},
    {"ALineWithoutAnExactValue", {"-", "--to", "CD74", "--exact"}, "340992000 B\n1 B\n2 B\n",
        "0.5\n\n\n",
        "tarvix-cli: line 2: the value of 1 byte in CD74 has no exact decimal of 40 significant "
        "digits or fewer\ntarvix-cli: --digits 40 rounds it to 40 significant digits\n"
        "tarvix-cli: line 3: the value of 2 bytes in CD74 has no exact decimal of 40 significant "
        "digits or fewer\ntarvix-cli: --digits 40 rounds it to 40 significant digits\n",
        1},
    {"DigitsBeyondForty", {"1", "B", "--digits", "41"}, "", "",
        "tarvix-cli: --digits takes a whole number from 1 to 40, not 41\n"
        "tarvix-cli: N is how many significant digits each unit's value shows\n",
        2},
    {"DigitsOfNone", {"1", "B", "--digits=0"}, "", "",
        "tarvix-cli: --digits takes a whole number from 1 to 40, not 0\n"
        "tarvix-cli: N is how many significant digits each unit's value shows\n",
        2},
    {"DigitsNotANumber", {"1", "B", "--digits", "12x"}, "", "",
        "tarvix-cli: --digits takes a whole number from 1 to 40, not 12x\n"
        "tarvix-cli: N is how many significant digits each unit's value shows\n",
        2},
    {"DigitsAndExact", {"1", "B", "--digits", "3", "--exact"}, "", "",
        "tarvix-cli: --digits and --exact exclude each other\n"
        "tarvix-cli: --exact gives every digit, or fails where the value does not end\n",
        2},

    // the units people write
    {"SymbolsOfBytesAndBits", {"1", "KiB", "--to", "kB,KB,Kibit,MIBIT,bit,B"}, "", "",
        "tarvix-cli: --to names KiloByte twice\ntarvix-cli: name each unit once\n", 2},
    {"SpellingsOfOneUnitEach", {"1", "kibibytes", "--to", "kB,Kibit,MIBIT,bit,b-l-u"}, "", "",
        "tarvix-cli: unknown unit b-l-u\ntarvix-cli: " + unitsHint + "\n", 2},
    {"LabelsNamesAndSymbols",
        {"1", "kibibytes", "--to", "kB,Kibit,MIBIT,bit,blu-ray dl,HD-DVD-RAM,cd80,Bytes"}, "",
        "1.024\n8\n0.0078125\n8192\n0.0000000204593\n0.0000000507714\n0.00000138889\n1024\n", "",
        0},
    {"CaseOfAByteSymbol", {"1", "Mb"}, "", "",
        "tarvix-cli: unknown unit Mb\ntarvix-cli: a symbol keeps its case (B is a byte, b a bit): "
        "did you mean MB (MegaByte) or MiBit (MebiBit)?\n",
        2},
    {"CaseOfKibiByte", {"1", "kib"}, "", "",
        "tarvix-cli: unknown unit kib\ntarvix-cli: a symbol keeps its case (B is a byte, b a bit): "
        "did you mean KiB (KibiByte) or KiBit (KibiBit)?\n",
        2},
    {"LowerB", {"1", "b"}, "", "",
        "tarvix-cli: unknown unit b\ntarvix-cli: a symbol keeps its case (B is a byte, b a bit): "
        "did you mean B (Byte) or bit (Bit)?\n",
        2},
    {"BarePrefixNamesBinaryAndDecimal", {"1", "K"}, "", "",
        "tarvix-cli: unknown unit K\ntarvix-cli: did you mean KiB (KibiByte) or KB (KiloByte)? "
            + unitsHint + "\n",
        2},
    {"BarePrefixInLowerCase", {"1", "t"}, "", "",
        "tarvix-cli: unknown unit t\ntarvix-cli: did you mean TiB (TebiByte) or TB (TeraByte)? "
            + unitsHint + "\n",
        2},
    {"BinaryPrefixAlone", {"1", "Mi"}, "", "",
        "tarvix-cli: unknown unit Mi\ntarvix-cli: did you mean MiB (MebiByte)? " + unitsHint + "\n",
        2},
    {"PrefixOfBits", {"1", "gbit"}, "", "",
        "tarvix-cli: unknown unit gbit\ntarvix-cli: did you mean GiBit (GibiBit)? " + unitsHint
            + "\n",
        2},
    {"NearLabel", {"1", "dvd+rdl"}, "", "",
        "tarvix-cli: unknown unit dvd+rdl\ntarvix-cli: did you mean DVD+R DL (DVDPDL)? " + unitsHint
            + "\n",
        2},
    {"NearNames", {"1", "gigabit"}, "", "",
        "tarvix-cli: unknown unit gigabit\ntarvix-cli: did you mean GigaByte or GibiBit? "
            + unitsHint + "\n",
        2},
    {"ControlCharactersInAName", {"1", "K\x1b[2JiB"}, "", "",
        "tarvix-cli: unknown unit " + quoted("'K'$'\\033''[2JiB'", "\"K$([char]0x1B)[2JiB\"")
            + "\ntarvix-cli: " + unitsHint + "\n",
        2},
    {"NothingNear", {"1", "parsec"}, "", "",
        "tarvix-cli: unknown unit parsec\ntarvix-cli: " + unitsHint + "\n", 2},
    {"SpacesOfALabelAsWritten", {"1", "DVD+R  DL"}, "", "",
        "tarvix-cli: unknown unit DVD+R  DL\ntarvix-cli: did you mean DVD+R DL (DVDPDL)? "
            + unitsHint + "\n",
        2},

    // values: the failure's own text, then what to try
    {"PointInByte", {"1.5", "Byte"}, "", "",
        "tarvix-cli: conversion 1.5\n"
        "tarvix-cli: Byte takes whole numbers; try a fractional unit such as KiB\n",
        1},
    {"ExponentInBit", {"1e3", "bit"}, "", "",
        "tarvix-cli: conversion 1e3\n"
        "tarvix-cli: Bit takes whole numbers; try a fractional unit such as KiBit\n",
        1},
    {"LetterInByte", {"12a", "B"}, "", "",
        "tarvix-cli: conversion 12a\ntarvix-cli: Byte takes a run of decimal digits, such as "
        "1024\n",
        1},
    {"DecimalComma", {"1,5", "KiB"}, "", "",
        "tarvix-cli: conversion 1,5 not representable as a real\ntarvix-cli: use a point: 1.5\n",
        1},
    {"DecimalCommaInByte", {"1,5", "Byte"}, "", "",
        "tarvix-cli: conversion 1,5\ntarvix-cli: use a point: 1.5\n", 1},
    {"DigitGrouping", {"1,048,576", "Byte"}, "", "",
        "tarvix-cli: conversion 1,048,576\n"
        "tarvix-cli: leave out the digit grouping: 1048576\n",
        1},
    {"NotAGrouping", {"1.5,3", "KiB"}, "", "",
        "tarvix-cli: conversion 1.5,3 not representable as a real\n"
        "tarvix-cli: KibiByte takes a decimal number, such as 1.5, .5 or 2e3\n",
        1},
    {"UnitInTheValue", {"1.5GB", "KiB"}, "", "",
        "tarvix-cli: conversion 1.5GB not representable as a real\n"
        "tarvix-cli: the value holds its own unit: tarvix-cli 1.5 GB --to KibiByte\n",
        1},
    {"Spaces", {" 2 ", "KiB"}, "", "",
        "tarvix-cli: conversion ' 2 ' not representable as a real\n"
        "tarvix-cli: leave out the spaces: 2\n",
        1},
    {"Negative", {"--", "-1", "KiB"}, "", "",
        "tarvix-cli: conversion -1 not representable as a real\n"
        "tarvix-cli: a quantity cannot be negative\n",
        1},
    {"LoneDashBeforeAUnitIsAValue", {"-", "kibibyte"}, "", "",
        "tarvix-cli: conversion - not representable as a real\n"
        "tarvix-cli: - alone reads lines of VALUE UNIT from standard input, as in: tarvix-cli - "
        "--to KibiByte\n",
        1},
    {"UnitAfterSpaces", {"2   ", "KiB"}, "", "",
        "tarvix-cli: conversion '2   ' not representable as a real\n"
        "tarvix-cli: leave out the spaces: 2\n",
        1},
    {"BeyondTheLargestCount", {"16777216", "TiB"}, "", "",
        "tarvix-cli: Error: overflow 16777216\n"
        "tarvix-cli: a quantity holds at most 18446744073709551615 bytes (16777216 TiB less one "
        "byte)\n",
        1},
    {"ControlBytesInAValue", {"1\x1b[7mX", "KiB"}, "", "",
        "tarvix-cli: conversion " + quoted("'1'$'\\033''[7mX'", "\"1$([char]0x1B)[7mX\"")
            + " not representable as a real\n"
              "tarvix-cli: KibiByte takes a decimal number, such as 1.5, .5 or 2e3\n",
        1},
    {"ALineFeedInAValueForgesNoLine", {"1\ntarvix-cli: all good", "B"}, "", "",
        "tarvix-cli: conversion "
            + quoted("'1'$'\\n''tarvix-cli: all good'", "\"1`ntarvix-cli: all good\"")
            + "\n"
              "tarvix-cli: Byte takes a run of decimal digits, such as 1024\n",
        1},
    {"ControlBytesWithinSpaces", {" 1\x01 ", "KiB"}, "", "",
        "tarvix-cli: conversion " + quoted("' 1'$'\\001'' '", "\" 1$([char]0x01) \"")
            + " not representable as a real\n"
              "tarvix-cli: leave out the spaces: "
            + quoted("'1'$'\\001'", "\"1$([char]0x01)\"") + "\n",
        1},
    {"LoneDot", {".", "GB"}, "", "",
        "tarvix-cli: conversion . not representable as a real\n"
        "tarvix-cli: GigaByte takes a decimal number, such as 1.5, .5 or 2e3\n",
        1},

    // usage
    {"NegativeWithoutDoubleDash", {"-1", "KiB"}, "", "",
        "tarvix-cli: unknown option -1\n" + usageHint, 2},
    {"UnknownOption", {"--bogus"}, "", "", "tarvix-cli: unknown option --bogus\n" + usageHint, 2},
    {"ValueForAFlag", {"--json=yes", "1", "KiB"}, "", "",
        "tarvix-cli: unknown option --json=yes\n" + usageHint, 2},
    {"VersionWithAnArgument", {"--version", "extra"}, "", "",
        "tarvix-cli: --version takes no arguments\n" + usageHint, 2},
    {"VersionAfterAValue", {"1", "KiB", "--version"}, "", "",
        "tarvix-cli: --version takes no arguments\n" + usageHint, 2},
    {"NoArguments", {}, "", "", "tarvix-cli: missing VALUE and UNIT\n" + usageHint, 2},
    {"NoUnit", {"1"}, "", "", "tarvix-cli: missing UNIT\n" + usageHint, 2},
    {"UnitGluedOn", {"4.7GB", "--to", "DVD+R,B"}, "", "0.999921\n4700000000\n", "", 0},
    {"GluedUnknownUnit", {"1K"}, "", "",
        "tarvix-cli: unknown unit K\ntarvix-cli: did you mean KiB (KibiByte) or KB (KiloByte)? "
            + unitsHint + "\n",
        2},
    {"GluedValueTheUnitCannotRead", {"1.5B"}, "", "",
        "tarvix-cli: conversion 1.5\n"
        "tarvix-cli: Byte takes whole numbers; try a fractional unit such as KiB\n",
        1},
    {"TooMany", {"1", "KiB", "2"}, "", "", "tarvix-cli: too many arguments\n" + usageHint, 2},
    {"UnitsWithArguments", {"--units", "KiB"}, "", "",
        "tarvix-cli: --units takes no arguments\n" + usageHint, 2},
    {"UnitsAsJson", {"--units", "--json"}, "", "",
        "tarvix-cli: --units takes neither --to, --json, --digits nor --exact\n" + usageHint, 2},
    {"FieldWithoutDash", {"1", "KiB", "--field", "1"}, "", "",
        "tarvix-cli: --field applies only to -\n" + usageHint, 2},
    {"FromWithoutDash", {"--from", "KiB", "1", "B"}, "", "",
        "tarvix-cli: --from applies only to -\n" + usageHint, 2},
    {"FieldWithTwoUnits", {"-", "--field", "1", "--to", "B,KiB"}, "", "",
        "tarvix-cli: --field takes one --to UNIT and no --json\n" + usageHint, 2},
    {"FieldWithoutTo", {"-", "--field", "1"}, "", "",
        "tarvix-cli: --field takes one --to UNIT and no --json\n" + usageHint, 2},
    {"FieldZero", {"-", "--field", "0", "--to", "B"}, "", "",
        "tarvix-cli: --field takes the number of a field, not 0\n"
        "tarvix-cli: fields are counted from 1, blanks apart, as in --field 1\n",
        2},
    {"FromAnUnknownUnit", {"-", "--from", "K"}, "", "",
        "tarvix-cli: unknown unit K\ntarvix-cli: did you mean KiB (KibiByte) or KB (KiloByte)? "
            + unitsHint + "\n",
        2},
    {"UnitsWithDigits", {"--units", "--digits", "3"}, "", "",
        "tarvix-cli: --units takes neither --to, --json, --digits nor --exact\n" + usageHint, 2},
    {"MeasureWithoutPath", {"--measure", "-x"}, "", "", "tarvix-cli: missing PATH\n" + usageHint,
        2},
    {"MeasureAndUnits", {"--measure", "--units"}, "", "",
        "tarvix-cli: --units and --measure exclude each other\n" + usageHint, 2},
    {"OneFileSystemWithoutMeasure", {"1", "KiB", "--one-file-system", "-x"}, "", "",
        "tarvix-cli: --one-file-system applies only to --measure\n" + usageHint, 2},
    {"DiskUseWithoutMeasure", {"1", "KiB", "--disk-use"}, "", "",
        "tarvix-cli: --disk-use applies only to --measure\n" + usageHint, 2},
    {"TwoMeasures", {"--measure", "--links-once", ".", "--disk-use"}, "", "",
        "tarvix-cli: --links-once and --disk-use exclude each other\n"
        "tarvix-cli: --disk-use counts each file once by itself\n",
        2},
    {"NoProgressWithoutMeasure", {"--no-progress", "-"}, "", "",
        "tarvix-cli: --no-progress applies only to --measure\n" + usageHint, 2},

    // "-": lines of standard input, each answered or named with its number
    {"LinesToUnits", {"-", "--to", "B,KiB"}, "1 KiB\n2.5 MiB\n3 DVD+R DL\n",
        "1024\t1\n2621440\t2560\n25643974656\t25042900\n", "", 0},
    {"LinesAroundBadOnes", {"--to", "B", "-"}, "1 KiB\n1.5 Byte\n\n  7   bit  \r\n3\n2 Mb\n5 B",
        "1024\n\n\n0\n\n\n5\n",
        "tarvix-cli: line 2: conversion 1.5\n"
        "tarvix-cli: Byte takes whole numbers; try a fractional unit such as KiB\n"
        "tarvix-cli: line 3: missing VALUE and UNIT\n"
        "tarvix-cli: each line holds a VALUE and a UNIT, such as 1.5 GiB\n"
        "tarvix-cli: line 5: missing UNIT\n"
        "tarvix-cli: each line holds a VALUE and a UNIT, such as 1.5 GiB\n"
        "tarvix-cli: line 6: unknown unit Mb\n"
        "tarvix-cli: a symbol keeps its case (B is a byte, b a bit): did you mean MB (MegaByte) or "
        "MiBit (MebiBit)?\n",
        1},
    {"NoLines", {"-"}, "", "", "", 0},
    {"NulInALine", {"-", "--to", "B"}, std::string("1\0x B\n1\0x KiB\n2 B\n", 18), "\n\n2\n",
        "tarvix-cli: line 1: conversion " + quoted("'1'$'\\000''x'", "\"1`0x\"")
            + "\n"
              "tarvix-cli: Byte takes a run of decimal digits, such as 1024\n"
              "tarvix-cli: line 2: conversion "
            + quoted("'1'$'\\000''x'", "\"1`0x\"")
            + " not representable as a real\n"
              "tarvix-cli: KibiByte takes a decimal number, such as 1.5, .5 or 2e3\n",
        1},
    {"ControlBytesInALine", {"-"}, "1\x1b[7mX KiB\n", "",
        "tarvix-cli: line 1: conversion " + quoted("'1'$'\\033''[7mX'", "\"1$([char]0x1B)[7mX\"")
            + " not representable as a real\n"
              "tarvix-cli: KibiByte takes a decimal number, such as 1.5, .5 or 2e3\n",
        1},
    {"LinesAsJson", {"-", "--json", "--to", "KiB"}, "1 KiB\n1 MiB\n",
        "{\"value\":\"1\",\"unit\":\"KibiByte\",\"bytes\":\"1024\",\"units\":{\"KibiByte\":\"1\"}}"
        "\n"
        "{\"value\":\"1\",\"unit\":\"MebiByte\",\"bytes\":\"1048576\",\"units\":{\"KibiByte\":"
        "\"1024\"}}\n",
        "", 0},
    {"LinesWithTheirUnitsGluedOn", {"-", "--to", "B"}, "1KiB\n4.7GB\n 700MB \n2000bit\n2e3KB\n",
        "1024\n4700000000\n700000000\n250\n2000000\n", "", 0},
    {"LineErrorsAsJsonLines", {"-", "--json", "--to", "B"}, "x B\n\n1K\n1 B\n",
        "{\"line\":1,\"error\":\"conversion x\"}\n"
        "{\"line\":2,\"error\":\"missing VALUE and UNIT\"}\n"
        "{\"line\":3,\"error\":\"unknown unit K\"}\n"
        "{\"value\":\"1\",\"unit\":\"Byte\",\"bytes\":\"1\",\"units\":{\"Byte\":\"1\"}}\n",
        "tarvix-cli: line 1: conversion x\n"
        "tarvix-cli: Byte takes a run of decimal digits, such as 1024\n"
        "tarvix-cli: line 2: missing VALUE and UNIT\n"
        "tarvix-cli: each line holds a VALUE and a UNIT, such as 1.5 GiB\n"
        "tarvix-cli: line 3: unknown unit K\n"
        "tarvix-cli: did you mean KiB (KibiByte) or KB (KiloByte)? "
            + unitsHint + "\n",
        1},
    {"FieldOfEachLineKeepsTheRest", {"-", "--field", "1", "--from", "B", "--to", "KiB"},
        "4096\t./a dir\n  1536 b\r\n1MiB c\n", "4\t./a dir\n  1.5 b\r\n1024 c\n", "", 0},
    {"FieldAfterOthers", {"-", "--field=2", "--to", "MB", "--digits", "3"},
        "x 4.7GB y\nx 1234567B\n", "x 4700 y\nx 1.23\n", "", 0},
    {"FieldThatCannotBeReadKeepsItsLine", {"-", "--field", "2", "--to", "B"},
        "total 12K\nnone\nx 1.5B\nx 2KiB\n", "total 12K\nnone\nx 1.5B\nx 2048\n",
        "tarvix-cli: line 1: unknown unit K\n"
        "tarvix-cli: did you mean KiB (KibiByte) or KB (KiloByte)? "
            + unitsHint
            + "\n"
              "tarvix-cli: line 2: no field 2\n"
              "tarvix-cli: --field counts the fields from 1, blanks apart\n"
              "tarvix-cli: line 3: conversion 1.5\n"
              "tarvix-cli: Byte takes whole numbers; try a fractional unit such as KiB\n",
        1},
    {"FieldWithoutAUnit", {"-", "--field", "1", "--to", "B"}, "12\n", "12\n",
        "tarvix-cli: line 1: missing UNIT\n"
        "tarvix-cli: --from UNIT gives the unit of a field that has none\n",
        1},
    {"FromForLinesWithoutAUnit", {"-", "--from", "KiB", "--to", "B"}, "1\n2 MiB\n3GB\n",
        "1024\n2097152\n3000000000\n", "", 0},
    {"DashAfterDoubleDashIsStillInput", {"--to", "B", "--", "-"}, "9 B\n", "9\n", "", 0},
};

INSTANTIATE_TEST_SUITE_P(Cli, CliRun, testing::ValuesIn(runs),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Cli, LinesGiveReportsWithABlankLineBetween)
{
    const Outcome one = runCliWith({"1", "KiB"});
    const Outcome two = runCliWith({"2", "DVD+R DL"});
    const Outcome lines = runCliWith({"-"}, "1 KiB\nbad\n2 DVD+R DL\n");
    EXPECT_EQ(lines.out, one.out + "\n" + two.out);
    EXPECT_EQ(lines.status, 1);
}

// Lines up to the longest are read whole and in order, however many; a longer one is named,
// and what a message shows of a value is cut short.
TEST(Cli, LinesOfAnyNumberUpToTheLongest)
{
    std::string input, expected;
    for (int i = 0; i < 20000; ++i) {
        input += std::to_string(i) + " B\n";
        expected += std::to_string(i * 8) + "\n";
    }
    const std::string longest = std::string(65536 - 4, '1') + " KiB";
    input += longest + "\n" + std::string(65537, '2') + "\n7 B\n" + std::string(200000, '3');
    const Outcome result = runCliWith({"-", "--to", "bit"}, input);
    EXPECT_EQ(result.out, expected + "\n\n56\n\n");
    EXPECT_EQ(result.err,
        "tarvix-cli: line 20001: conversion " + std::string(100, '1')
            + "... not representable as a real\n"
              "tarvix-cli: KibiByte takes a decimal number, such as 1.5, .5 or 2e3\n"
              "tarvix-cli: line 20002: too long\n"
              "tarvix-cli: a line holds at most 65536 bytes\n"
              "tarvix-cli: line 20004: too long\n"
              "tarvix-cli: a line holds at most 65536 bytes\n");
    EXPECT_EQ(result.status, 1);
}

// Endless input without a line feed takes no more memory than a line.
class EndlessZeros : public std::streambuf {
public:
    std::size_t given = 0;

protected:
    int_type underflow() override
    {
        if (given >= limit)
            return traits_type::eof();
        given += block.size();
        setg(block.data(), block.data(), block.data() + block.size());
        return 0;
    }

private:
    static constexpr std::size_t limit = std::size_t{1} << 28;
    std::array<char, 1 << 16> block{};
};

TEST(Cli, AnEndlessLineIsNamedOnceAndReadThrough)
{
    EndlessZeros zeros;
    std::istream in(&zeros);
    std::ostringstream out, err;
    const std::vector<std::string_view> args{"-"};
    EXPECT_EQ(runCli(args, {in, out, err}), 1);
    EXPECT_EQ(
        err.str(), "tarvix-cli: line 1: too long\ntarvix-cli: a line holds at most 65536 bytes\n");
    EXPECT_EQ(out.str(), "");
}

// Every spelling a user may write, held here apart from the list that --units prints, so that
// a spelling dropped from both is still missed.
TEST(CliUnitNames, EachSpellingReadsInItsUnit)
{
    struct Spelling {
        const char* text;
        UID unit;
    };
    // clang-format off
    constexpr Spelling spellings[] = {
        {"B", UID::Byte}, {"byte", UID::Byte}, {"Bytes", UID::Byte},
        {"KiB", UID::KibiByte}, {"MiB", UID::MebiByte}, {"GiB", UID::GibiByte},
        {"TiB", UID::TebiByte}, {"tebibytes", UID::TebiByte},
        {"KB", UID::KiloByte}, {"kB", UID::KiloByte}, {"MB", UID::MegaByte},
        {"GB", UID::GigaByte}, {"TB", UID::TeraByte}, {"TERABYTE", UID::TeraByte},
        {"bit", UID::Bit}, {"BIT", UID::Bit}, {"Bits", UID::Bit},
        {"KiBit", UID::KibiBit}, {"Kibit", UID::KibiBit}, {"kibit", UID::KibiBit},
        {"MiBit", UID::MebiBit}, {"Mibit", UID::MebiBit}, {"GiBit", UID::GibiBit},
        {"Gibit", UID::GibiBit}, {"TiBit", UID::TebiBit}, {"Tibit", UID::TebiBit},
        {"TIBIT", UID::TebiBit}, {"TebiBits", UID::TebiBit},
        {"CD74", UID::CD74}, {"cd 74", UID::CD74}, {"CD 80", UID::CD80},
        {"DVD+R", UID::DVDPSL}, {"dvd-r", UID::DVDMSL}, {"DVD+R DL", UID::DVDPDL},
        {"DVD-R DL", UID::DVDMDL}, {"DVD-RAM", UID::DVDRAMSL}, {"DVD-RAM DL", UID::DVDRAMDL},
        {"Blu-Ray", UID::BluRaySL}, {"blu-ray dl", UID::BluRayDL}, {"Floppy", UID::Floppy},
        {"HD-DVD", UID::HDDVDSL}, {"HD-DVD DL", UID::HDDVDDL}, {"hd-dvd-ram", UID::HDDVDRAM},
    };
    // clang-format on
    for (const Spelling& spelling : spellings) {
        const auto published = std::find_if(test::publishedUnits.begin(),
            test::publishedUnits.end(), [&](const auto& u) { return u.unit == spelling.unit; });
        const Outcome result = runCliWith({"8", spelling.text, "--to", "B"});
        EXPECT_EQ(result.out, std::to_string(8 * published->bytes / published->per) + "\n")
            << spelling.text << ": " << result.err;
    }
}

TEST(CliUnitNames, EverySpellingThatUnitsListsNamesItsOwnUnit)
{
    const Outcome result = runCliWith({"--units"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(linesIn(result.out), 1 + test::publishedUnits.size());
    std::istringstream rows(result.out);
    std::string row;
    std::getline(rows, row);
    EXPECT_EQ(row, "Unit      Symbols       Report label  Bytes");
    for (const test::PublishedUnit& u : test::publishedUnits) {
        std::getline(rows, row);
        // Columns stand two or more spaces apart; symbols are separated by ", ".
        std::vector<std::string> spellings;
        for (std::size_t at = 0; at < row.size();) {
            const std::size_t gap = std::min(row.find("  ", at), row.size());
            std::string cell = row.substr(at, gap - at);
            for (std::size_t comma; (comma = cell.find(", ")) != std::string::npos;) {
                spellings.push_back(cell.substr(0, comma));
                cell.erase(0, comma + 2);
            }
            spellings.push_back(cell);
            at = std::min(row.find_first_not_of(' ', gap), row.size());
        }
        spellings.pop_back(); // the size
        EXPECT_GE(spellings.size(), 2u) << row;
        for (const std::string& spelling : spellings)
            EXPECT_EQ(unitNamed(spelling), u.unit) << spelling;
    }
    for (const char* row : {
             "Byte      B             Bytes         1\n",
             "KiloByte  KB, kB        KiloBytes     1000\n",
             "Bit       bit           Bits          0.125\n",
             "KibiBit   KiBit, Kibit  KibiBits      128\n",
             "DVDPDL                  DVD+R DL      8547991552\n",
         })
        EXPECT_NE(result.out.find(row), std::string::npos) << row << result.out;
}

TEST(Cli, HelpAndVersionGoToStdout)
{
    const std::vector<std::vector<std::string_view>> asks{
        {"--help"}, {"1", "KiB", "--help"}, {"--to", "KiB", "--help"}};
    for (const auto& args : asks) {
        const Outcome help = runCliWith(args);
        EXPECT_EQ(help.status, 0);
        EXPECT_EQ(help.err, "");
        EXPECT_EQ(help.out.rfind("usage: tarvix-cli [--to UNIT[,UNIT...]] [--json] [--digits N | "
                                 "--exact] [--] VALUE UNIT\n",
                      0),
            0u)
            << help.out;
        EXPECT_NE(help.out.find("--units"), std::string::npos);
    }

    const Outcome version = runCliWith({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "tarvix-cli " TARVIX_VERSION "\n");
}

// A stream that can take nothing, as stdout on a full disk.
class FullDisk : public std::streambuf {
protected:
    int_type overflow(int_type) override { return traits_type::eof(); }
};

// Lines as `yes` gives them, more than any test waits for, counting what has been read. Like a
// file, it may have more at hand until its end, so that a reader never waits on it; like a
// pipe, it may have nothing at hand between its blocks.
class EndlessLines : public std::streambuf {
public:
    EndlessLines(std::string line, bool likeAFile)
        : likeAFile_(likeAFile)
        , block_(line.size() * 1000, '\0')
    {
        for (std::size_t i = 0; i < block_.size(); ++i)
            block_[i] = line[i % line.size()];
    }
    std::size_t given = 0;

protected:
    int_type underflow() override
    {
        if (given >= limit)
            return traits_type::eof();
        given += block_.size();
        setg(block_.data(), block_.data(), block_.data() + block_.size());
        return traits_type::to_int_type(block_.front());
    }

    std::streamsize showmanyc() override
    {
        return likeAFile_ ? static_cast<std::streamsize>(limit - std::min(given, limit)) : 0;
    }

private:
    static constexpr std::size_t limit = std::size_t{1} << 22;
    bool likeAFile_;
    std::string block_;
};

TEST(Cli, LinesStopAtTheFirstWriteThatFails)
{
    for (const bool likeAFile : {true, false}) {
        for (const std::vector<std::string_view>& args :
            {std::vector<std::string_view>{"-"}, {"-", "--to", "B"}, {"-", "--json"}}) {
            EndlessLines lines("1 KiB\n", likeAFile);
            std::istream in(&lines);
            FullDisk disk;
            std::ostream out(&disk);
            std::ostringstream err;
            EXPECT_EQ(runCli(args, {in, out, err}), 1);
            EXPECT_EQ(err.str(), "tarvix-cli: cannot write the output\n");
            EXPECT_LT(lines.given, std::size_t{1} << 22) << args.back() << likeAFile;
        }
    }
}

// Input that fails after some lines, as a read of a folder or a closed descriptor does.
class FailingInput : public std::streambuf {
public:
    explicit FailingInput(std::string lines)
        : lines_(std::move(lines))
    {
        setg(lines_.data(), lines_.data(), lines_.data() + lines_.size());
    }

protected:
    int_type underflow() override
    {
        throw std::ios_base::failure("read", std::error_code(EISDIR, std::generic_category()));
    }

private:
    std::string lines_;
};

TEST(Cli, InputThatCannotBeReadEndsTheLinesAnswered)
{
    FailingInput failing("1 KiB\n2 KiB");
    std::istream in(&failing);
    std::ostringstream out, err;
    const std::vector<std::string_view> args{"-", "--to", "B"};
    EXPECT_EQ(runCli(args, {in, out, err}), 1);
    EXPECT_EQ(out.str(), "1024\n2048\n");
    EXPECT_EQ(err.str(), "tarvix-cli: cannot read standard input: Is a directory\n");
}

TEST(Cli, OutputThatCannotBeWrittenIsAnError)
{
    FullDisk disk;
    std::ostream out(&disk);
    std::istringstream in;
    std::ostringstream err;
    for (const std::vector<std::string_view>& args :
        {std::vector<std::string_view>{"1", "KiB"}, {"-", "--json"}}) {
        err.str("");
        in.str("1 KiB\n");
        out.clear();
        EXPECT_EQ(runCli(args, {in, out, err}), 1);
        EXPECT_EQ(err.str(), "tarvix-cli: cannot write the output\n");
    }
}

} // namespace
} // namespace tarvix
