// SPDX-License-Identifier: MIT
#include "core/conversion.h"
#include "core/numberformat.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace tarvix {
namespace {

// Checks how a long double becomes the text of a field. generalFormat rounds to six significant
// digits, half up, and may write an exponent; expandNumber turns that text into positional digits;
// displayText does both at once. Tables fix single cases of the first two. Random and tie values
// then compare generalFormat with a reference that rounds on printed digits, and displayText with
// the two steps in a row.
struct FormatCase {
    const char* name;
    long double value;
    const char* general;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const FormatCase& c, std::ostream* os)
{
    *os << c.name;
}

class GeneralFormat : public testing::TestWithParam<FormatCase> { };

TEST_P(GeneralFormat, RoundsSixDigitsHalfUp)
{
    EXPECT_EQ(generalFormat(GetParam().value), GetParam().general);
}

// Ties are the point of this table. 0.9765625 lies exactly between two six-digit values, and
// rounding to even would give 0.976562 where 0.976563 is wanted. 1.000005e23 is also an exact tie,
// since 1000005 times 5^17 fits the 64-bit significand of an extended value. An exponent appears
// from 1e+06 upwards, so 999999 stays fixed and 999999.5 does not.
const FormatCase generalFormatCases[] = {
    {"Zero", 0.0L, "0"},
    {"TieBelowOne", 0.9765625L, "0.976563"},
    {"TieBelowAThousandth", 0.0009765625L, "0.000976563"},
    {"TieOfAnInteger", 1234565.0L, "1.23457e+06"},
    {"TieCarriesIntoANewDigit", 999999.5L, "1e+06"},
    {"AboveHalfCarries", 999999.6L, "1e+06"},
    {"JustBelowATie", 0.9765624999L, "0.976562"},
    {"ShortValueIsNoTie", 2.5L, "2.5"},
    {"SixDigitsStayFixed", 999999.0L, "999999"},
    {"SmallestFixed", 0.0001L, "0.0001"},
    {"LargestCountInKiBit", 144115188075855872.0L, "1.44115e+17"},
    {"TieAtTheHighestPossibleExponent", 1.000005e23L, "1.00001e+23"},
    {"FarAboveAnyUnit", 1e30L, "1e+30"},
    {"FarBelowAnyUnit", 1.5e-30L, "1.5e-30"},
};

INSTANTIATE_TEST_SUITE_P(Format, GeneralFormat, testing::ValuesIn(generalFormatCases),
    [](const auto& info) { return std::string(info.param.name); });

struct ExpandCase {
    const char* name;
    const char* text;
    const char* expanded;
};

void PrintTo(const ExpandCase& c, std::ostream* os)
{
    *os << c.name;
}

class ExpandNumber : public testing::TestWithParam<ExpandCase> { };

TEST_P(ExpandNumber, WritesPositionalDigits)
{
    EXPECT_EQ(expandNumber(GetParam().text), GetParam().expanded);
}

// The point moves by the exponent and gaps fill with zeros: 4.59021e+06 moves six places over five
// digits, so one zero is added to give 4590210. A three-digit exponent is left as it stands.
const ExpandCase expandNumberCases[] = {
    {"Zero", "0", "0"},
    {"ShortTextUnchanged", "1.5", "1.5"},
    {"FixedFormUnchanged", "1464.84", "1464.84"},
    {"ExponentWithoutPoint", "1e+16", "10000000000000000"},
    {"PointMovesRight", "4.59021e+06", "4590210"},
    {"PointInsideDigits", "1.25e+01", "12.5"},
    {"MillionthWithoutPoint", "1e-06", "0.000001"},
    {"PointMovesLeft", "9.53674e-07", "0.000000953674"},
    {"OneByteInTiB", "9.09495e-13", "0.000000000000909495"},
    {"LargestCountInKiBit", "1.44115e+17", "144115000000000000"},
    {"LowestExponent", "1e-30", "0.000000000000000000000000000001"},
    {"HighestExponent", "1e+30", "1000000000000000000000000000000"},
    {"ThreeDigitExponentUnchanged", "1e+100", "1e+100"},
};

INSTANTIATE_TEST_SUITE_P(Format, ExpandNumber, testing::ValuesIn(expandNumberCases),
    [](const auto& info) { return std::string(info.param.name); });

// Half up on the exact decimal expansion, done on digits: glibc prints that expansion in full,
// and the six rounded digits read back and print as themselves.
std::string referenceGeneralFormat(long double value)
{
    // One digit, the point, 200 places and the exponent take about 208 characters, so nothing is
    // cut off.
    std::array<char, 256> exact{};
    std::snprintf(exact.data(), exact.size(), "%.200Le", value);
    // Takes the first character as a digit, so the value must not be negative.
    std::string digits{exact[0]};
    digits.append(exact.data() + 2, 6); // d.dddddd...e±X
    const int exponent = std::atoi(std::strchr(exact.data(), 'e') + 1);
    // Six digits written as an integer lower the exponent by five: 0.9765625 is 9.765625e-01 and
    // becomes 976562e-6.
    std::string rounded = digits.substr(0, 6) + "e" + std::to_string(exponent - 5);
    // The seventh digit alone decides, because a 5 already means half or more whatever follows.
    // Here 976562 becomes 976563. 999999 grows to 1000000, which is still right with the same
    // exponent.
    if (digits[6] >= '5')
        rounded = std::to_string(std::stol(digits.substr(0, 6)) + 1) + "e"
            + std::to_string(exponent - 5);
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "%Lg", std::strtold(rounded.c_str(), nullptr));
    return text.data();
}

TEST(Format, AgreesWithExactHalfUpRoundingInEveryUnit)
{
    std::mt19937_64 random(7);
    std::uniform_int_distribution<int> bits(0, 63);
    std::vector<ByteCount> counts;
    // Setting the lowest bit keeps each count odd and above zero.
    for (int i = 0; i < 2000; ++i)
        counts.push_back((random() >> bits(random)) | 1);
    // Small odd multiples of powers of two give quotients with short expansions: the ties.
    for (ByteCount odd = 1; odd < 200; odd += 2)
        for (int shift = 0; shift < 56; ++shift)
            counts.push_back(odd << shift);

    for (const Unit& u : catalogue) {
        // Units of other kinds are left out, because this format serves the fractional ones.
        if (u.kind != UnitKind::Fractional)
            continue;
        for (const ByteCount count : counts) {
            // Both functions get this same value, so rounding in the division itself cannot make
            // them differ.
            const long double value = static_cast<long double>(count) / u.multiple * u.perByte;
            ASSERT_EQ(generalFormat(value), referenceGeneralFormat(value))
                << u.name << " " << count;
        }
    }
}

// displayText writes the positional digits at once; it must give what the two steps give.
TEST(Format, DisplayTextIsTheExpandedGeneralFormat)
{
    std::mt19937_64 random(13);
    std::uniform_int_distribution<int> bits(0, 63);
    std::uniform_real_distribution<long double> magnitude(-15, 22); // beyond what the units show
    for (int i = 0; i < 20000; ++i) {
        // The index walks through the units in turn, so each gets an equal share of the random
        // counts.
        const long double quotient = static_cast<long double>(random() >> bits(random))
            / catalogue[static_cast<std::size_t>(i) % unitCount].multiple;
        // Drawing the exponent instead of the value spreads the samples evenly over the orders of
        // magnitude.
        const long double anywhere = std::pow(10.0L, magnitude(random));
        // The third value sits where six digits carry into a seventh, scaled from 10^-15 to 10^14.
        for (const long double value :
            {quotient, anywhere, 999999.5L * std::pow(10.0L, i % 30 - 15)})
            ASSERT_EQ(displayText(value), expandNumber(generalFormat(value))) << value;
    }
}

TEST(Format, DisplayTextHasNoExponentAndNoTrailingZero)
{
    std::mt19937_64 random(11);
    std::uniform_int_distribution<int> bits(0, 63);
    for (int i = 0; i < 5000; ++i) {
        const ByteCount count = random() >> bits(random);
        for (const Unit& u : catalogue) {
            const std::string text = countToText(u.id, count);
            ASSERT_EQ(text.find_first_not_of("0123456789."), std::string::npos) << text;
            // Only a text with a point is checked: "1000" rightly ends in zeros, while "1.50" or
            // "1." would be wrong.
            if (text.find('.') != std::string::npos) {
                ASSERT_NE(text.back(), '0') << text;
                ASSERT_NE(text.back(), '.') << text;
            }
        }
    }
}

} // namespace
} // namespace tarvix
