// SPDX-License-Identifier: MIT
#include "cli/cli.h"
#include "cli/unitnames.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

namespace tarvix {
namespace {

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

Outcome runWith(const std::vector<std::string_view>& args)
{
    std::ostringstream out, err;
    const int status = runCli(args, out, err);
    return {status, out.str(), err.str()};
}

std::size_t linesIn(const std::string& text)
{
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

TEST(Cli, PrintsTheReportOfTheEditedField)
{
    const Outcome result = runWith({"1", "KiB"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out.rfind("Bytes:      1024\nKibiBytes:  1\nMebiBytes:  0.000976563\n", 0), 0u)
        << result.out;
    EXPECT_NE(result.out.find("\nBits:       8192\nKibiBits:   8\n"), std::string::npos);
    EXPECT_EQ(linesIn(result.out), 28u);
    EXPECT_NE(result.out.substr(result.out.size() - 2), "\n\n");
}

TEST(Cli, TheEditedFieldShowsTheValueAsGiven)
{
    const Outcome result = runWith({"1.50", "megabyte"});
    EXPECT_EQ(result.status, 0);
    EXPECT_NE(result.out.find("\nMegaBytes:  1.50\n"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("\nKibiBytes:  1464.84\n"), std::string::npos) << result.out;
}

TEST(Cli, AnEmptyValueIsZeroAsInTheWindow)
{
    const Outcome result = runWith({"", "KiB"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out.rfind("Bytes:      0\nKibiBytes:  0\n", 0), 0u) << result.out;
}

TEST(Cli, OptionsEndAtTheDoubleDash)
{
    const Outcome result = runWith({"--", "-1", "KiB"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "tarvix-cli: conversion -1 not representable as a real\n");
}

struct ErrorCase {
    const char* name;
    std::vector<std::string_view> args;
    int status;
    const char* message; // how the one stderr line begins
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const ErrorCase& c, std::ostream* os)
{
    *os << c.name;
}

class CliError : public testing::TestWithParam<ErrorCase> { };

TEST_P(CliError, WritesOneLineToStderrAndNothingToStdout)
{
    const Outcome result = runWith(GetParam().args);
    EXPECT_EQ(result.status, GetParam().status);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err.rfind(GetParam().message, 0), 0u) << result.err;
    EXPECT_EQ(linesIn(result.err), 1u) << result.err;
    EXPECT_EQ(result.err.back(), '\n');
}

const ErrorCase errorCases[] = {
    {"PointInByte", {"1.5", "Byte"}, 1, "tarvix-cli: conversion 1.5\n"},
    {"LoneDashIsAValue", {"-", "KiB"}, 1, "tarvix-cli: conversion - not representable as a real\n"},
    {"BeyondTheLargestCount", {"16777216", "TiB"}, 1, "tarvix-cli: Error: overflow 16777216\n"},
    {"BitOverflow", {"147573952589676412920", "bit"}, 1, "tarvix-cli: Error: overflow "},
    {"NegativeWithoutDoubleDash", {"-1", "KiB"}, 2, "tarvix-cli: unknown option -1"},
    {"UnknownOption", {"--bogus"}, 2, "tarvix-cli: unknown option --bogus"},
    {"NoArguments", {}, 2, "tarvix-cli: missing VALUE and UNIT"},
    {"NoUnit", {"1"}, 2, "tarvix-cli: missing UNIT"},
    {"TooMany", {"1", "KiB", "2"}, 2, "tarvix-cli: too many arguments"},
    {"UnknownUnit", {"1", "parsec"}, 2, "tarvix-cli: unknown unit parsec"},
    {"SymbolInTheWrongCase", {"1", "kib"}, 2, "tarvix-cli: unknown unit kib"},
    {"UnitsWithArguments", {"--units", "KiB"}, 2, "tarvix-cli: --units takes no arguments"},
    {"MeasureWithoutPath", {"--measure"}, 2, "tarvix-cli: missing PATH"},
    {"MeasureAndUnits", {"--measure", "--units"}, 2,
        "tarvix-cli: --units and --measure exclude each other"},
};

INSTANTIATE_TEST_SUITE_P(Cli, CliError, testing::ValuesIn(errorCases),
    [](const auto& info) { return std::string(info.param.name); });

struct NameCase {
    const char* name;
    UID unit;
};

TEST(CliUnitNames, SymbolsAreCaseSensitiveAndIdentitiesAreNot)
{
    const NameCase accepted[] = {
        {"B", UID::Byte},
        {"KiB", UID::KibiByte},
        {"MiB", UID::MebiByte},
        {"GiB", UID::GibiByte},
        {"TiB", UID::TebiByte},
        {"KB", UID::KiloByte},
        {"MB", UID::MegaByte},
        {"GB", UID::GigaByte},
        {"TB", UID::TeraByte},
        {"bit", UID::Bit},
        {"KiBit", UID::KibiBit},
        {"MiBit", UID::MebiBit},
        {"GiBit", UID::GibiBit},
        {"TiBit", UID::TebiBit},
        {"kibibyte", UID::KibiByte},
        {"KIBIBYTE", UID::KibiByte},
        {"BIT", UID::Bit},
        {"cd74", UID::CD74},
        {"HdDvdRam", UID::HDDVDRAM},
    };
    for (const NameCase& c : accepted)
        EXPECT_EQ(unitNamed(c.name), c.unit) << c.name;
    for (const Unit& u : catalogue)
        EXPECT_EQ(unitNamed(u.name), u.id) << u.name;

    for (const char* rejected : {"kib", "KIB", "Kb", "kB", "b", "", "Kibi", "KibiBytes", "MiBit "})
        EXPECT_EQ(unitNamed(rejected), std::nullopt) << '"' << rejected << '"';
}

TEST(Cli, ListsEveryUnitWithItsSizeInBytes)
{
    const Outcome result = runWith({"--units"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(linesIn(result.out), 1 + unitCount);
    for (const char* row : {
             "Unit      Symbol  Bytes\n",
             "Byte      B       1\n",
             "TebiByte  TiB     1099511627776\n",
             "Bit       bit     0.125\n",
             "KibiBit   KiBit   128\n",
             "HDDVDRAM          20168835072\n",
         })
        EXPECT_NE(result.out.find(row), std::string::npos) << row << result.out;
}

TEST(Cli, HelpAndVersionGoToStdout)
{
    const std::vector<std::vector<std::string_view>> asks{
        {"--help"}, {"-h"}, {"1", "KiB", "--help"}};
    for (const auto& args : asks) {
        const Outcome help = runWith(args);
        EXPECT_EQ(help.status, 0);
        EXPECT_EQ(help.err, "");
        EXPECT_EQ(help.out.rfind("usage: tarvix-cli [--] VALUE UNIT\n", 0), 0u) << help.out;
        EXPECT_NE(help.out.find("--units"), std::string::npos);
    }

    const Outcome version = runWith({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "tarvix-cli " TARVIX_VERSION "\n");
}

// A stream that can take nothing, as stdout on a full disk.
class FullDisk : public std::streambuf {
protected:
    int_type overflow(int_type) override { return traits_type::eof(); }
};

TEST(Cli, OutputThatCannotBeWrittenIsAnError)
{
    FullDisk disk;
    std::ostream out(&disk);
    std::ostringstream err;
    const std::vector<std::string_view> args{"1", "KiB"};
    EXPECT_EQ(runCli(args, out, err), 1);
    EXPECT_EQ(err.str(), "tarvix-cli: cannot write the output\n");
}

} // namespace
} // namespace tarvix
