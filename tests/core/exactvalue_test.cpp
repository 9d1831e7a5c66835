// SPDX-License-Identifier: MIT
#include "core/exactvalue.h"

#include <gtest/gtest.h>
#include <limits>
#include <ostream>
#include <string>

namespace tarvix {
namespace {

// Checks exact decimal texts of a count in a unit, where no floating-point rounding may show. A
// table gives each quotient with a number of significant digits and the text rounded half up. A
// separate test covers the full expansion, which is a text when it ends within forty digits and
// std::nullopt otherwise.
constexpr ByteCount largest = std::numeric_limits<ByteCount>::max();

// The field digits counts significant digits, so leading zeros are free: one byte in TiB at 6
// digits is 0.000000000000909495. It does not shorten the whole part: 1099511627.776 at 6 digits
// is written 1099511628, rounded at the units place.
struct RoundedCase {
    const char* name;
    UID unit;
    ByteCount count;
    int digits;
    const char* text;
};

void PrintTo(const RoundedCase& c, std::ostream* os)
{
    *os << c.name;
}

class RoundedText : public testing::TestWithParam<RoundedCase> { };

TEST_P(RoundedText, RoundsTheExactQuotientHalfUp)
{
    // Zeros at the end go after rounding. 1048575 bytes are 0.99999904... MiB: 7 digits give
    // 0.9999990, written 0.999999, while 5 digits carry up to 1.
    EXPECT_EQ(roundedText(GetParam().unit, GetParam().count, GetParam().digits), GetParam().text);
}

// Expected texts worked out from the unit sizes as exact fractions, not from the engine.
const RoundedCase roundedCases[] = {
    {"Zero", UID::BluRayDL, 0, 12, "0"},
    {"GigaBytesInKiBWholeToTheLastDigit", UID::KibiByte, 2500000000, 12, "2441406.25"},
    {"TebiByteInKiloBytes", UID::KiloByte, 1099511627776, 20, "1099511627.776"},
    {"WholePartLongerThanTheDigitsIsWrittenWhole", UID::KiloByte, 1099511627776, 6, "1099511628"},
    {"ATieRoundsUp", UID::KibiByte, 1000, 6, "0.976563"},
    {"OneDigitMoreHoldsTheTie", UID::KibiByte, 1000, 7, "0.9765625"},
    {"NoZeroAfterTheLastDigit", UID::KibiByte, 1000, 30, "0.9765625"},
    {"BelowATieRoundsDown", UID::TeraByte, 15, 1, "0.00000000002"},
    {"CarryIntoANewDigit", UID::MebiByte, 1048575, 5, "1"},
    {"ZeroDigitDroppedAfterRounding", UID::MebiByte, 1048575, 7, "0.999999"},
    {"OneByteInTiBAsTheWindowShowsIt", UID::TebiByte, 1, 6, "0.000000000000909495"},
    {"DiscUnit", UID::DVDPSL, 4700000000, 20, "0.99992064629750982962"},
    {"DiscUnitThatNeverEnds", UID::CD74, 1000000000, 12, "1.46631006006"},
    {"LargestCountOnADiscAtFortyDigits", UID::BluRayDL, largest, 40,
        "368561678.6310232129189291394367248386826"},
    {"BitMultipleOfTheLargestCount", UID::KibiBit, largest, 20, "144115188075855871.99"},
    {"BitMultipleRoundsUpAtTheUnitsPlace", UID::KibiBit, largest, 18, "144115188075855872"},
    {"LargestCountInTiBAtFortyDigits", UID::TebiByte, largest, 40,
        "16777215.99999999999909050529822707176208"},
    {"ByteStaysWhole", UID::Byte, largest, 1, "18446744073709551615"},
    {"BitStaysWholeBeyond64Bits", UID::Bit, largest, 3, "147573952589676412920"},
};

INSTANTIATE_TEST_SUITE_P(Exact, RoundedText, testing::ValuesIn(roundedCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ExactText, EndsWithinFortyDigitsOrNotAtAll)
{
    // The quotient is 2^-40, which has exactly 40 decimal places, 28 of them significant.
    EXPECT_EQ(exactText(UID::TebiByte, 1), "0.0000000000009094947017729282379150390625");
    EXPECT_EQ(exactText(UID::KibiBit, largest), "144115188075855871.9921875");
    // The unit is 681984000 bytes, a multiple of three, but half of it cancels that factor and the
    // expansion ends.
    EXPECT_EQ(exactText(UID::CD74, 340992000), "0.5");
    EXPECT_EQ(exactText(UID::DVDPSL, 4700372992), "1");
    EXPECT_EQ(exactText(UID::KiloByte, 0), "0");
    EXPECT_EQ(exactText(UID::Bit, largest), "147573952589676412920");
    // A third of a unit never ends; the largest count in TiB ends after 48 digits.
    EXPECT_EQ(exactText(UID::CD74, 1), std::nullopt);
    // The unit is 2^17 times 35861 bytes. A decimal fraction ends only when the reduced divisor
    // has no prime factor besides 2 and 5.
    EXPECT_EQ(exactText(UID::DVDPSL, 1), std::nullopt);
    // The numerator is odd, so nothing cancels against 2^40, and 40 places follow the 8 whole
    // digits.
    EXPECT_EQ(exactText(UID::TebiByte, largest), std::nullopt);
}

} // namespace
} // namespace tarvix
