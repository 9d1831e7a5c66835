// SPDX-License-Identifier: MIT
#include "core/conversion.h"
#include "tests/support/failuretext.h"
#include "tests/support/nativethread.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace tarvix {
namespace {

// Checks the conversion between a field's text and a byte count in both directions. Three tables
// hold texts that must be read, texts that must fail with an exact message, and counts that must
// be written. Each table drives a parameterised test, and the worker-thread test walks the same
// tables again. Further tests take zero in every unit and seeded random counts, written and read
// back. The thread tests pass locals to the worker by reference and read them afterwards, so they
// need the thread to be finished when the helper returns.
constexpr ByteCount largest = std::numeric_limits<ByteCount>::max();

struct ReadCase {
    const char* name;
    UID unit;
    const char* text;
    ByteCount count;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const ReadCase& c, std::ostream* os)
{
    *os << c.name;
}

class TextToCount : public testing::TestWithParam<ReadCase> { };

TEST_P(TextToCount, ReadsTheByteCount)
{
    EXPECT_EQ(textToCount(GetParam().unit, GetParam().text), GetParam().count);
}

// Fractions of a byte are dropped, not rounded: 15 bits give 1, and 1.2345678... kilobytes give
// 1234. Large products are expected as a double holds them. 9007199254740.993 times 1000 is 2^53 +
// 1, which a double cannot hold, so the tie goes to the even 2^53. 18446744073709550 times 1000
// lies 432 above 2^64 - 2048, where neighbouring doubles are 2048 apart, so it rounds down to that
// value and still fits.
const ReadCase textToCountCases[] = {
    {"OneKiB", UID::KibiByte, "1", 1024},
    {"TrailingZeroMB", UID::MegaByte, "1.50", 1500000},
    {"FifteenBitsAreOneByte", UID::Bit, "15", 1},
    {"SevenBitsAreNoByte", UID::Bit, "7", 0},
    {"LargestBitValue", UID::Bit, "18446744073709551615", largest / 8},
    {"FractionOfAByteIsDropped", UID::KibiByte, "0.0001", 0},
    {"DecimalProductJustBelowAWholeNumber", UID::KiloByte, "0.1", 100},
    {"DoubleRoundingBeyond2To53", UID::KiloByte, "9007199254740.993", 9007199254740992},
    {"DoubleRoundingDownNear2To64", UID::KiloByte, "18446744073709550", 18446744073709549568ULL},
    {"PointWithoutFraction", UID::KibiByte, "1.", 1024},
    {"PointWithoutInteger", UID::KibiByte, ".5", 512},
    {"LeadingZeros", UID::Byte, "007", 7},
    {"LargestByteCount", UID::Byte, "18446744073709551615", largest},
    {"KibiBitIsAnEighthOfItsMultiple", UID::KibiBit, "8", 1024},
    {"TebiBit", UID::TebiBit, "1", 137438953472},
    {"LargestWholeTiB", UID::TebiByte, "16777215", 18446742974197923840ULL},
    {"Exponent", UID::KiloByte, "1e3", 1000000},
    {"NegativeExponent", UID::KiloByte, "1E-3", 1},
    {"PlusSign", UID::KibiByte, "+1", 1024},
    {"Zero", UID::BluRayDL, "0", 0},
    {"DiscSize", UID::DVDMSL, "2", 9414639616},
    {"PointAndExponent", UID::KibiByte, "1.5e1", 15360},
    {"FractionShiftedBackByTheExponent", UID::KiloByte, "0.0000000000000000000000000000001e31",
        1000},
    {"MoreDigitsThanAnyPrecision", UID::KiloByte, "123456789012345678901234567890e-29", 1234},
    {"ZeroWithAnExponentBeyondEveryRange", UID::KiloByte, "0e99999999999999999999", 0},
};

// The name becomes the end of the test's name, as in Engine/TextToCount.ReadsTheByteCount/OneKiB.
// GoogleTest needs such names to be unique within the table and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Engine, TextToCount, testing::ValuesIn(textToCountCases),
    [](const auto& info) { return std::string(info.param.name); });

struct FailureCase {
    const char* name;
    UID unit;
    const char* text;
    const char* message;
};

void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.name;
}

class TextToCountFailure : public testing::TestWithParam<FailureCase> { };

TEST_P(TextToCountFailure, CarriesTheUserFacingText)
{
    // The converted count is thrown away, because a case passes only on the complete text of the
    // failure, including spaces copied from the input.
    EXPECT_EQ(test::failureText([&] { textToCount(GetParam().unit, GetParam().text); }),
        GetParam().message);
}

// Byte and Bit take digits only, so even "1.0" is refused there, and their message is the short
// one. An overflow is judged on the number typed: 147573952589676412920 bits would be 2^64 - 1
// bytes, yet the bits themselves pass 64 bits. 18446744073709551 kilobytes lies 616 bytes below
// 2^64, but the nearest double is 2^64 itself, so it overflows as well. 1e4000 can be read as an
// extended value and fails only as a product, hence the overflow text, while 1e5000 cannot even be
// read.
const FailureCase textToCountFailureCases[] = {
    {"PointInByte", UID::Byte, "1.5", "conversion 1.5"},
    {"LetterInByte", UID::Byte, "12a", "conversion 12a"},
    {"SignInByte", UID::Byte, "+1", "conversion +1"},
    {"SpaceInBit", UID::Bit, " 1", "conversion  1"},
    {"LonePointInByte", UID::Byte, ".", "conversion ."},
    {"PointAndZeroInByte", UID::Byte, "1.0", "conversion 1.0"},
    {"PointAndZerosInBit", UID::Bit, "16.00", "conversion 16.00"},
    {"ByteOverflow", UID::Byte, "18446744073709551616", "Error: overflow 18446744073709551616"},
    {"BitOverflow", UID::Bit, "147573952589676412920", "Error: overflow 147573952589676412920"},
    {"LonePoint", UID::KibiByte, ".", "conversion . not representable as a real"},
    {"Negative", UID::KibiByte, "-1", "conversion -1 not representable as a real"},
    {"Infinity", UID::MegaByte, "inf", "conversion inf not representable as a real"},
    {"NotANumber", UID::MegaByte, "nan", "conversion nan not representable as a real"},
    {"Hexadecimal", UID::MegaByte, "0x10", "conversion 0x10 not representable as a real"},
    {"LeadingSpace", UID::KiloByte, " 1", "conversion  1 not representable as a real"},
    {"TrailingSpace", UID::KiloByte, "1 ", "conversion 1  not representable as a real"},
    {"TwoPoints", UID::KiloByte, "1.2.3", "conversion 1.2.3 not representable as a real"},
    {"TwoSigns", UID::KiloByte, "+-1", "conversion +-1 not representable as a real"},
    {"ExponentWithoutDigits", UID::KiloByte, "1e+", "conversion 1e+ not representable as a real"},
    {"ExponentWithoutMantissa", UID::KiloByte, "e5", "conversion e5 not representable as a real"},
    {"Comma", UID::KiloByte, "1,5", "conversion 1,5 not representable as a real"},
    {"BeyondExtendedRange", UID::KiloByte, "1e5000",
        "conversion 1e5000 not representable as a real"},
    {"BelowTheNormalValues", UID::KiloByte, "1e-4935",
        "conversion 1e-4935 not representable as a real"},
    {"BelowExtendedRange", UID::KiloByte, "1e-5000",
        "conversion 1e-5000 not representable as a real"},
    {"ExponentBeyondEveryRange", UID::KiloByte, "1e-99999999999999999999",
        "conversion 1e-99999999999999999999 not representable as a real"},
    {"TiBReaches2To64", UID::TebiByte, "16777216", "Error: overflow 16777216"},
    {"DoubleRoundingUpTo2To64", UID::KiloByte, "18446744073709551",
        "Error: overflow 18446744073709551"},
    {"ProductBeyondDoubleRange", UID::KibiByte, "1e4000", "Error: overflow 1e4000"},
};

INSTANTIATE_TEST_SUITE_P(Engine, TextToCountFailure, testing::ValuesIn(textToCountFailureCases),
    [](const auto& info) { return std::string(info.param.name); });

// The opposite direction: count bytes shown in unit must give exactly text, with no exponent and
// no padding zeros after a point.
struct WriteCase {
    const char* name;
    UID unit;
    ByteCount count;
    const char* text;
};

void PrintTo(const WriteCase& c, std::ostream* os)
{
    *os << c.name;
}

class CountToText : public testing::TestWithParam<WriteCase> { };

TEST_P(CountToText, WritesTheFieldText)
{
    EXPECT_EQ(countToText(GetParam().unit, GetParam().count), GetParam().text);
}

// Bytes and bits are written in full, the other units with six significant digits. 1073741824
// bytes are 1073741.824 kB, which keeps 1.07374e+06 and is filled up to 1073740. 1000 bytes are
// exactly 0.9765625 KiB, and the tie rounds up to 0.976563. 999999.6 kB carries into a seventh
// digit and becomes 1000000. The largest count in bits needs 67 bits, so its text cannot come from
// a plain 64-bit product.
const WriteCase countToTextCases[] = {
    {"KibiByteInByte", UID::Byte, 1024, "1024"},
    {"KibiByteInBit", UID::Bit, 1024, "8192"},
    {"KibiByteInMiB", UID::MebiByte, 1024, "0.000976563"},
    {"KibiByteInKB", UID::KiloByte, 1024, "1.024"},
    {"KibiByteInKiBit", UID::KibiBit, 1024, "8"},
    {"OneByteInKiBit", UID::KibiBit, 1, "0.0078125"},
    {"OneByteInKiB", UID::KibiByte, 1, "0.000976563"},
    {"ThousandBytesInKiB", UID::KibiByte, 1000, "0.976563"},
    {"OneByteInMB", UID::MegaByte, 1, "0.000001"},
    {"OneByteInTiB", UID::TebiByte, 1, "0.000000000000909495"},
    {"OneAndAHalfMBInKiB", UID::KibiByte, 1500000, "1464.84"},
    {"OneAndAHalfMBInMB", UID::MegaByte, 1500000, "1.5"},
    {"SixNinesInKB", UID::KiloByte, 999999499, "999999"},
    {"CarryIntoSeventhDigit", UID::KiloByte, 999999600, "1000000"},
    {"GiBInKB", UID::KiloByte, 1073741824, "1073740"},
    {"DvdInKiB", UID::KibiByte, 4700372992, "4590210"},
    {"DvdPlusInDvdMinus", UID::DVDMSL, 4700372992, "0.998524"},
    {"BitsBelowAThousand", UID::Bit, 124, "992"},
    {"BitsPaddedAfterThousands", UID::Bit, 126, "1008"},
    {"BitsOfWholeThousands", UID::Bit, 125, "1000"},
    {"LargestInByte", UID::Byte, largest, "18446744073709551615"},
    {"LargestInBit", UID::Bit, largest, "147573952589676412920"},
    {"LargestInKiBit", UID::KibiBit, largest, "144115000000000000"},
};

INSTANTIATE_TEST_SUITE_P(Engine, CountToText, testing::ValuesIn(countToTextCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Engine, ZeroIsZeroInEveryUnit)
{
    for (const Unit& u : catalogue)
        EXPECT_EQ(countToText(u.id, 0), "0") << u.name;
}

TEST(Engine, ByteTextReadsBackToTheSameCount)
{
    // The seed is fixed so that a failing count comes back on the next run. The standard fixes the
    // engine's output but not the distribution's, so another standard library may try other
    // counts.
    std::mt19937_64 random(20240611);
    // The shift stops at 63 because shifting a 64-bit value by 64 is undefined.
    std::uniform_int_distribution<int> bits(0, 63);
    for (int i = 0; i < 20000; ++i) {
        // Shifting spreads the counts over every length from 1 to 20 digits.
        const ByteCount count = random() >> bits(random);
        // Stops at the first mismatch instead of reporting up to 20000 of them.
        ASSERT_EQ(textToCount(UID::Byte, countToText(UID::Byte, count)), count) << count;
    }
    // Edges that random counts are unlikely to meet: the two largest counts, 10^19 as the smallest
    // number with 20 digits, and zero.
    for (const ByteCount count :
        {largest, largest - 1, ByteCount{10000000000000000000U}, ByteCount{0}})
        EXPECT_EQ(textToCount(UID::Byte, countToText(UID::Byte, count)), count) << count;
}

// A thread that Windows starts runs the x87 unit at 53 bits: every case holds there too.
TEST(Engine, ConvertsOnAWorkerThreadAsOnTheFirst)
{
    // Failed cases are gathered by name and checked once after the thread, so one run lists them
    // all.
    std::vector<std::string> wrong;
    test::runOnNativeThread([&] {
        for (const ReadCase& c : textToCountCases) {
            // A Failure here counts as a wrong case, and the loop goes on with the rest instead of
            // letting the exception leave the thread's function.
            try {
                if (textToCount(c.unit, c.text) != c.count)
                    wrong.emplace_back(c.name);
            } catch (const Failure&) {
                wrong.emplace_back(c.name);
            }
        }
        for (const FailureCase& c : textToCountFailureCases) {
            if (test::failureText([&] { textToCount(c.unit, c.text); }) != c.message)
                wrong.emplace_back(c.name);
        }
        for (const WriteCase& c : countToTextCases) {
            if (countToText(c.unit, c.count) != c.text)
                wrong.emplace_back(c.name);
        }
    });
    EXPECT_THAT(wrong, testing::IsEmpty());
}

// Random counts in every unit, and their texts read back, as the first thread converts them.
TEST(Engine, AWorkerThreadAgreesWithTheFirstOnRandomCounts)
{
    struct Conversion {
        UID unit;
        ByteCount count;
        std::string text;
        std::string readBack; // the count, or the failure of a text rounded up past 2^64
    };
    // Throwing the count as a Failure brings success and failure back through the same string, so
    // the two threads can be compared on either. The largest count in KiB shows as
    // 18014400000000000, which times 1024 passes 2^64, so its result is the overflow message
    // instead of a number.
    const auto readBack = [](UID unit, const std::string& text) {
        return test::failureText([&] { throw Failure(decimalText(textToCount(unit, text))); });
    };
    std::mt19937_64 random(20261219);
    std::uniform_int_distribution<int> bits(0, 63);
    // Both bounds are inclusive, hence the size less one.
    std::uniform_int_distribution<std::size_t> units(0, catalogue.size() - 1);
    std::vector<Conversion> first;
    for (int i = 0; i < 20000; ++i) {
        const UID unit = catalogue[units(random)].id;
        const ByteCount count = random() >> bits(random);
        const std::string text = countToText(unit, count);
        first.push_back({unit, count, text, readBack(unit, text)});
    }
    std::size_t differing = 0;
    test::runOnNativeThread([&] {
        for (const Conversion& c : first) {
            // A conversion that differs both in writing and in reading is counted once. The worker
            // reads back the first thread's text, so a difference in writing cannot hide one in
            // reading.
            if (countToText(c.unit, c.count) != c.text || readBack(c.unit, c.text) != c.readBack)
                ++differing;
        }
    });
    EXPECT_EQ(differing, 0U);
}

} // namespace
} // namespace tarvix
