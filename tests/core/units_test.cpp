// SPDX-License-Identifier: MIT
#include "core/conversion.h"
#include "core/units.h"
#include "tests/support/unittable.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace tarvix {
namespace {

// Checks the unit catalogue in itself, against literal sizes and against a separately kept
// published table. The first cases look at the rows alone: texts built from the unit's name, no
// duplicates, short labels, exact multiples. The later ones go through the published table row by
// row, once by converting in both directions and once by position, so the order of the rows is
// fixed as well as their content. The last case does the same for the field list, whose order
// differs.
TEST(Units, NamesAreUniqueAndDerivedFromTheIdentity)
{
    std::set<std::string_view> fields, captions, labels, hints;
    for (const Unit& u : catalogue) {
        EXPECT_EQ(u.field, "edit" + std::string(u.name));
        EXPECT_EQ(u.caption, "label" + std::string(u.name));
        EXPECT_TRUE(fields.insert(u.field).second) << u.name;
        EXPECT_TRUE(captions.insert(u.caption).second) << u.name;
        EXPECT_TRUE(labels.insert(u.reportLabel).second) << u.name;
        EXPECT_TRUE(hints.insert(u.hint).second) << u.name;
    }
}

TEST(Units, TheShortLabelIsTheReportLabelWithoutColonAndPadding)
{
    EXPECT_EQ(shortLabel(unit(UID::Byte)), "Bytes");
    EXPECT_EQ(shortLabel(unit(UID::DVDPDL)), "DVD+R DL");
    EXPECT_EQ(shortLabel(unit(UID::HDDVDRAM)), "HD-DVD-RAM");
}

TEST(Units, SizesAreTheExactIntegersOfTheTable)
{
    EXPECT_EQ(static_cast<unsigned long long>(unit(UID::TebiByte).multiple), 1099511627776ULL);
    EXPECT_EQ(static_cast<unsigned long long>(unit(UID::BluRayDL).multiple), 50050629632ULL);
    EXPECT_EQ(static_cast<unsigned long long>(unit(UID::DVDRAMDL).multiple), 9400000000ULL);
    // Dividing by perByte turns a size in bits into bytes: 1024 / 8 = 128 for the kibibit, 2^40 /
    // 8 = 137438953472 for the tebibit.
    EXPECT_EQ(unit(UID::KibiBit).multiple / unit(UID::KibiBit).perByte, 128.0L);
    EXPECT_EQ(unit(UID::TebiBit).multiple / unit(UID::TebiBit).perByte, 137438953472.0L);
}

// Through the engine, as every field and report gets them: per units read as the published
// bytes, and those bytes write as per units.
TEST(Units, EachUnitHasItsPublishedSize)
{
    for (const test::PublishedUnit& row : test::publishedUnits) {
        const std::string per = std::to_string(row.per);
        EXPECT_EQ(textToCount(row.unit, per), row.bytes) << row.reportLabel;
        EXPECT_EQ(countToText(row.unit, row.bytes), per) << row.reportLabel;
    }
}

// A unit of the published table without its catalogue row is found here, not by the compiler.
TEST(Units, TheCatalogueHoldsThePublishedUnitsInReportOrder)
{
    // Fatal, because the loop indexes both tables with one counter and would read past the end of
    // a shorter one.
    ASSERT_EQ(catalogue.size(), test::publishedUnits.size());
    for (std::size_t i = 0; i < catalogue.size(); ++i) {
        EXPECT_EQ(catalogue[i].id, test::publishedUnits[i].unit) << i;
        EXPECT_EQ(catalogue[i].name, test::publishedUnits[i].name) << i;
    }
}

TEST(Units, FieldListPutsHdDvdBeforeBluRayAndFloppy)
{
    ASSERT_EQ(unitFieldList.size(), test::publishedFieldOrder.size());
    for (std::size_t i = 0; i < unitFieldList.size(); ++i)
        EXPECT_EQ(unitFieldList[i], test::publishedFieldOrder[i]) << i;
    const auto at = [](UID id) {
        return std::find(unitFieldList.begin(), unitFieldList.end(), id) - unitFieldList.begin();
    };
    EXPECT_EQ(at(UID::HDDVDSL), at(UID::DVDRAMDL) + 1);
    EXPECT_EQ(at(UID::BluRaySL), at(UID::HDDVDRAM) + 1);
    // The catalogue goes straight from DVDRAMDL to BluRaySL, where the field list has the HD DVD
    // units in between.
    EXPECT_EQ(catalogue[indexOf(UID::DVDRAMDL) + 1].id, UID::BluRaySL);
}

} // namespace
} // namespace tarvix
