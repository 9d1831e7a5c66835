// SPDX-License-Identifier: MIT
#include "core/conversion.h"
#include "core/units.h"
#include "tests/support/unittable.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

namespace tarvix {
namespace {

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

TEST(Units, SizesAreTheExactIntegersOfTheTable)
{
    EXPECT_EQ(static_cast<unsigned long long>(unit(UID::TebiByte).multiple), 1099511627776ULL);
    EXPECT_EQ(static_cast<unsigned long long>(unit(UID::BluRayDL).multiple), 50050629632ULL);
    EXPECT_EQ(static_cast<unsigned long long>(unit(UID::DVDRAMDL).multiple), 9400000000ULL);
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

TEST(Units, FieldListPutsHdDvdBeforeBluRayAndFloppy)
{
    std::set<UID> seen(unitFieldList.begin(), unitFieldList.end());
    EXPECT_EQ(seen.size(), unitCount);
    EXPECT_EQ(unitFieldList[21], UID::DVDRAMDL);
    EXPECT_EQ(unitFieldList[22], UID::HDDVDSL);
    EXPECT_EQ(unitFieldList[25], UID::BluRaySL);
    EXPECT_EQ(unitFieldList.back(), UID::Floppy);
    EXPECT_EQ(catalogue[22].id, UID::BluRaySL);
    EXPECT_EQ(catalogue.back().id, UID::HDDVDRAM);
}

} // namespace
} // namespace tarvix
