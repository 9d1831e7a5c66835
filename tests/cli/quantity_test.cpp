// SPDX-License-Identifier: MIT
#include "cli/quantity.h"

#include <gtest/gtest.h>
#include <string>

namespace tarvix {
namespace {

struct GluedCase {
    const char* text;
    const char* value; // nullptr: not a glued quantity
    const char* unit;
};

TEST(GluedQuantity, SplitsTheNumberFromTheUnitRightAfterIt)
{
    const GluedCase cases[] = {
        {"1KiB", "1", "KiB"},
        {"4.7GB", "4.7", "GB"},
        {"700MB", "700", "MB"},
        {".5TiB", ".5", "TiB"},
        {"5.B", "5.", "B"},
        {"2e3KB", "2e3", "KB"},
        {"2E-3kB", "2E-3", "kB"},
        {"+1bit", "+1", "bit"},
        {"-1KiB", "-1", "KiB"}, // read, then refused as negative
        {"4.0K", "4.0", "K"}, // read, then refused with a hint
        {"2EiB", "2", "EiB"}, // no digit after the e: no exponent
        {"1e+KB", "1", "e+KB"},
        {"3DVD+R DL", "3", "DVD+R DL"},
        {"1", nullptr, nullptr},
        {"1.5e3", nullptr, nullptr},
        {"KiB", nullptr, nullptr},
        {"1 KiB", nullptr, nullptr},
        {"1.5.5GB", nullptr, nullptr},
        {".KiB", nullptr, nullptr},
        {"", nullptr, nullptr},
    };
    for (const GluedCase& c : cases) {
        const std::optional<Quantity> glued = gluedQuantity(c.text);
        if (c.value == nullptr) {
            EXPECT_FALSE(glued) << c.text;
            continue;
        }
        ASSERT_TRUE(glued) << c.text;
        EXPECT_EQ(glued->value, c.value) << c.text;
        EXPECT_EQ(glued->unit, c.unit) << c.text;
    }
}

TEST(FieldOf, CountsFieldsBetweenRunsOfBlanks)
{
    const std::string_view line = "  4096\t./my dir \r";
    EXPECT_EQ(fieldOf(line, 1), "4096");
    EXPECT_EQ(fieldOf(line, 2), "./my");
    EXPECT_EQ(fieldOf(line, 3), "dir");
    EXPECT_EQ(fieldOf(line, 4), std::nullopt);
    EXPECT_EQ(fieldOf("", 1), std::nullopt);
    EXPECT_EQ(fieldOf(" \t ", 1), std::nullopt);
    // Where it stands, not only what it holds: the rest of the line is written around it.
    EXPECT_EQ(fieldOf(line, 2)->data(), line.data() + 7);
}

} // namespace
} // namespace tarvix
