// SPDX-License-Identifier: MIT
#include "core/conversion.h"
#include "core/fieldtexts.h"
#include "tests/support/failuretext.h"

#include <gtest/gtest.h>
#include <string>

namespace tarvix {
namespace {

// Checks the set of texts that all unit fields show for one count. An edit is turned into texts by
// fieldEdit and then fieldTextsAfter: the edited field keeps what was typed, and the others are
// written from the whole bytes it was read as. The helper looks a field up through indexOf, so the
// tests do not depend on the order of the units.
const std::string& shown(const FieldTexts& texts, UID id)
{
    return texts[indexOf(id)];
}

TEST(FieldTexts, EveryUnitShowsTheCountButTheKeptOneIsLeftEmpty)
{
    const FieldTexts all = fieldTexts(1024);
    EXPECT_EQ(shown(all, UID::KibiByte), "1");
    EXPECT_EQ(shown(all, UID::Byte), "1024");
    EXPECT_EQ(shown(all, UID::Bit), "8192");
    EXPECT_EQ(shown(all, UID::MebiByte), "0.000976563");
    EXPECT_EQ(shown(all, UID::KiloByte), "1.024");
    EXPECT_EQ(shown(all, UID::KibiBit), "8");

    // The kept field comes back empty for the caller to fill in; once it is filled, the two sets
    // must be equal.
    FieldTexts kept = fieldTexts(1024, UID::KibiByte);
    EXPECT_EQ(shown(kept, UID::KibiByte), "");
    kept[indexOf(UID::KibiByte)] = "1";
    EXPECT_EQ(kept, all);
}

TEST(FieldTexts, EditedFieldKeepsItsTextAndTheOthersFollow)
{
    // The typed "1.50" must survive as it is, though the engine would write "1.5".
    const FieldTexts texts = fieldTextsAfter(fieldEdit(UID::MegaByte, "1.50"));
    EXPECT_EQ(shown(texts, UID::MegaByte), "1.50");
    EXPECT_EQ(shown(texts, UID::Byte), "1500000");
    EXPECT_EQ(shown(texts, UID::KibiByte), "1464.84");
    for (const Unit& u : catalogue) {
        if (u.id == UID::MegaByte)
            continue;
        // The other fields must match what countToText writes for the count itself.
        EXPECT_EQ(shown(texts, u.id), countToText(u.id, 1500000)) << u.name;
    }
}

TEST(FieldTexts, BitsKeepTheirTextWhileBytesAreWhole)
{
    // 15 bits hold one whole byte, so KibiBit shows 8 / 1024, not 15 / 1024.
    const FieldTexts texts = fieldTextsAfter(fieldEdit(UID::Bit, "15"));
    EXPECT_EQ(shown(texts, UID::Bit), "15");
    EXPECT_EQ(shown(texts, UID::Byte), "1");
    EXPECT_EQ(shown(texts, UID::KibiBit), "0.0078125");
}

TEST(FieldTexts, AnEmptyFieldBecomesZeroEverywhere)
{
    // The edited field is included here: an empty text is not kept but becomes "0".
    for (const std::string& text : fieldTextsAfter(fieldEdit(UID::TebiByte, "")))
        EXPECT_EQ(text, "0");
}

TEST(FieldTexts, ATotalWrittenIntoTheByteFieldShowsInFull)
{
    const ByteCount total = 18446744073709551615ULL;
    // Goes in as all twenty digits, since six significant digits would read back as another count.
    const FieldTexts texts = fieldTextsAfter(fieldEdit(UID::Byte, decimalText(total)));
    EXPECT_EQ(shown(texts, UID::Byte), "18446744073709551615");
    EXPECT_EQ(shown(texts, UID::Bit), "147573952589676412920");
    EXPECT_EQ(shown(texts, UID::KibiBit), "144115000000000000");
}

TEST(FieldTexts, AnUnreadableTextFailsWithTheEngineText)
{
    EXPECT_EQ(
        test::failureText([] { fieldTextsAfter(fieldEdit(UID::Byte, "1.5")); }), "conversion 1.5");
}

} // namespace
} // namespace tarvix
