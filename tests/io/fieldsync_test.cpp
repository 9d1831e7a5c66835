// SPDX-License-Identifier: MIT
#include "core/conversion.h"
#include "io/fieldsync.h"
#include "tests/support/failuretext.h"

#include <gtest/gtest.h>
#include <string>

namespace tarvix {
namespace {

// Edits one field and checks the texts of all fields, held in a list indexed like the catalogue.
// The edited field keeps what was typed unless that was empty; the others are written from the
// whole bytes it reads as. A text that gives no byte count throws.
const std::string& shown(const FieldTexts& texts, UID id)
{
    return texts[indexOf(id)];
}

TEST(FieldSync, EditedFieldKeepsItsTextAndTheOthersFollow)
{
    const FieldTexts texts = fieldTextsAfterEdit(UID::MegaByte, "1.50");
    EXPECT_EQ(shown(texts, UID::MegaByte), "1.50");
    EXPECT_EQ(shown(texts, UID::Byte), "1500000");
    EXPECT_EQ(shown(texts, UID::KibiByte), "1464.84");
    for (const Unit& u : catalogue) {
        if (u.id == UID::MegaByte)
            continue;
        EXPECT_EQ(shown(texts, u.id), countToText(u.id, 1500000)) << u.name;
    }
}

TEST(FieldSync, BitsKeepTheirTextWhileBytesAreWhole)
{
    // 15 bits hold one whole byte, so KibiBit shows 8 / 1024 = 0.0078125, not 15 / 1024.
    const FieldTexts texts = fieldTextsAfterEdit(UID::Bit, "15");
    EXPECT_EQ(shown(texts, UID::Bit), "15");
    EXPECT_EQ(shown(texts, UID::Byte), "1");
    EXPECT_EQ(shown(texts, UID::KibiBit), "0.0078125");
}

TEST(FieldSync, AnEmptyFieldBecomesZeroEverywhere)
{
    for (const std::string& text : fieldTextsAfterEdit(UID::TebiByte, ""))
        EXPECT_EQ(text, "0");
}

TEST(FieldSync, ATotalWrittenIntoTheByteFieldShowsInFull)
{
    const ByteCount total = 18446744073709551615ULL;
    const FieldTexts texts = fieldTextsAfterEdit(UID::Byte, decimalText(total));
    EXPECT_EQ(shown(texts, UID::Byte), "18446744073709551615");
    EXPECT_EQ(shown(texts, UID::Bit), "147573952589676412920");
    // The value is about 144115188075855872; six significant digits are kept and zeros fill the
    // rest.
    EXPECT_EQ(shown(texts, UID::KibiBit), "144115000000000000");
}

TEST(FieldSync, AnUnreadableTextFailsWithTheEngineText)
{
    EXPECT_EQ(test::failureText([] { fieldTextsAfterEdit(UID::Byte, "1.5"); }), "conversion 1.5");
}

} // namespace
} // namespace tarvix
