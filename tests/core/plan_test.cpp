// SPDX-License-Identifier: MIT
#include "core/medium.h"
#include "core/plan.h"
#include "tests/support/failuretext.h"
#include "tests/support/unittable.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace tarvix {
namespace {

// Checks how files are spread over media of equal room, and what each medium offers. planMedia
// packs by first-fit decreasing and reports the medium of each item, the items too large for any,
// the total and a lower bound. Tables cover small plans, and random ones are compared with a plain
// one-by-one packing. The pieces beneath are tested on their own: counting and merging sizes, and
// handing out media within a group. The last tests cover disc sizes, sector rounding, reserve and
// fullness.
struct Item {
    std::string path;
    ByteCount taken;
};

// Each medium's items, in their order.
std::vector<std::vector<std::uint32_t>> listsOf(const Plan& plan)
{
    std::vector<std::vector<std::uint32_t>> lists(plan.media.size());
    // Items are visited in index order, so each list is ascending. The at call throws if the plan
    // names a medium it does not have.
    for (std::uint32_t item = 0; item < plan.mediumOf.size(); ++item)
        if (plan.mediumOf[item] != Plan::offMedia)
            lists.at(plan.mediumOf[item]).push_back(item);
    return lists;
}

// Each medium's items by path, as the planner lists them.
std::vector<std::vector<std::string>> mediaOf(std::vector<Item> items, ByteCount room)
{
    // planMedia sees only sizes and breaks ties by index, so sorting first turns index order into
    // path order.
    std::sort(
        items.begin(), items.end(), [](const Item& a, const Item& b) { return a.path < b.path; });
    std::vector<ByteCount> taken;
    for (const Item& item : items)
        taken.push_back(item.taken);
    const Plan plan = planMedia(taken, room);
    EXPECT_EQ(plan.mediumOf.size(), items.size());
    const std::vector<std::vector<std::uint32_t>> lists = listsOf(plan);
    std::vector<std::vector<std::string>> media;
    for (std::size_t m = 0; m < lists.size(); ++m) {
        media.emplace_back();
        ByteCount used = 0;
        for (const std::uint32_t item : lists[m]) {
            media.back().push_back(items[item].path);
            used += items[item].taken;
        }
        // The plan's own sums must agree with the items it assigned, recounted here from mediumOf.
        EXPECT_EQ(plan.media[m].used, used);
        EXPECT_EQ(plan.media[m].count, lists[m].size());
        EXPECT_LE(plan.media[m].used, room);
    }
    return media;
}

TEST(PlanMedia, FirstFitDecreasingWithTiesByPath)
{
    using Media = std::vector<std::vector<std::string>>;
    const struct {
        const char* row;
        std::vector<Item> items;
        ByteCount room;
        Media media;
    } rows[] = {
        {"nothing needs no medium", {}, 10, {}},
        {"all on one, listed by path", {{"c", 3}, {"a", 5}, {"b", 2}}, 10, {{"a", "b", "c"}}},
        {"exactly full", {{"a", 6}, {"b", 4}}, 10, {{"a", "b"}}},
        {"one byte over opens a second", {{"a", 6}, {"b", 5}}, 10, {{"a"}, {"b"}}},
        // Decreasing: 7 first, then 5 and 4 cannot join it but join each other; 3 fits beside 7.
        {"largest first", {{"s3", 3}, {"s4", 4}, {"s5", 5}, {"s7", 7}}, 10,
            {{"s3", "s7"}, {"s4", "s5"}}},
        // First fit: 2 goes on the first medium with room, not the emptiest.
        {"first with room, not the emptiest", {{"a", 8}, {"b", 6}, {"c", 2}}, 10,
            {{"a", "c"}, {"b"}}},
        // Equal sizes go by path: "a" and "b" share the first medium, whatever the given order.
        {"ties by path", {{"d", 5}, {"b", 5}, {"c", 5}, {"a", 5}}, 10, {{"a", "b"}, {"c", "d"}}},
        {"empty items fill nothing", {{"z", 0}, {"a", 10}}, 10, {{"a", "z"}}},
        {"only empty items need one medium", {{"b", 0}, {"a", 0}}, 10, {{"a", "b"}}},
        // Equal items skip a medium without room for them and fill the first that has it: 9 and
        // 6 leave 1 and 4, so two of the 2s join the 6 and the rest open a third.
        {"equal items fill the first with room",
            {{"a", 6}, {"b", 9}, {"c", 2}, {"d", 2}, {"e", 2}, {"f", 2}, {"g", 2}}, 10,
            {{"b"}, {"a", "c", "d"}, {"e", "f", "g"}}},
    };
    // Streams the row's description, as the rows share one test and would otherwise look alike in
    // a failure.
    for (const auto& r : rows)
        EXPECT_EQ(mediaOf(r.items, r.room), r.media) << r.row;
}

TEST(PlanMedia, SetsAsideWhatIsLargerThanAMediumAndBoundsTheRest)
{
    const std::vector<ByteCount> sizes{11, 4, 12, 10, 4, 4};
    const Plan plan = planMedia(sizes, 10);
    // Items above the room are listed by index, largest first: 12 at index 2, then 11 at index 0.
    EXPECT_EQ(plan.tooLarge, (std::vector<std::uint32_t>{2, 0}));
    ASSERT_EQ(plan.media.size(), 3U); // 10 | 4 4 | 4
    // Only what fits is counted: 10 and three times 4 make 22, without the 11 and the 12.
    EXPECT_EQ(plan.total, 22U);
    EXPECT_EQ(plan.lowerBound, 3U); // ceil(22 / 10)
    const std::vector<ByteCount> full{10, 10};
    // 20 / 10 divides evenly and must not be rounded up to 3.
    EXPECT_EQ(planMedia(full, 10).lowerBound, 2U);
    const std::vector<ByteCount> equalTooLarge{12, 11, 12};
    const Plan none = planMedia(equalTooLarge, 10);
    // Equal sizes keep index order, so the two 12s at 0 and 2 come before the 11 at 1.
    EXPECT_EQ(none.tooLarge, (std::vector<std::uint32_t>{0, 2, 1}));
    EXPECT_EQ(none.mediumOf, decltype(none.mediumOf)(3, Plan::offMedia));
    EXPECT_TRUE(none.media.empty());
}

// Many media: the tree that finds the first with room must grow and still choose the first one.
TEST(PlanMedia, ManyMediaStayFirstFit)
{
    std::vector<ByteCount> sizes;
    for (int i = 0; i < 1000; ++i)
        sizes.push_back(600); // one a medium of 1000, 400 left on each
    for (int i = 0; i < 1000; ++i)
        sizes.push_back(400); // each fills one of them, in order
    const Plan plan = planMedia(sizes, 1000);
    ASSERT_EQ(plan.media.size(), 1000U);
    const std::vector<std::vector<std::uint32_t>> lists = listsOf(plan);
    // Item m opens medium m and item 1000 + m fills it. The use alone would not show a wrong
    // choice, since each medium ends at 1000 in whatever order they are filled; the item numbers
    // do.
    for (std::size_t m = 0; m < plan.media.size(); ++m) {
        EXPECT_EQ(plan.media[m].used, 1000U) << m;
        ASSERT_EQ(lists[m].size(), 2U) << m;
        EXPECT_EQ(lists[m][0], m) << m;
        EXPECT_EQ(lists[m][1], 1000 + m) << m;
    }
    EXPECT_EQ(plan.lowerBound, 1000U);
}

// First-fit decreasing as the books give it, one item at a time: what the packing of equal
// items by runs must equal, medium by medium.
std::vector<std::vector<std::uint32_t>> firstFitOneByOne(
    const std::vector<ByteCount>& taken, ByteCount room)
{
    std::vector<std::uint32_t> order(taken.size());
    for (std::uint32_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // The sort has to be stable: equal sizes must stay in index order, which is the tie rule the
    // planner is held to.
    std::stable_sort(order.begin(), order.end(),
        [&](std::uint32_t a, std::uint32_t b) { return taken[a] > taken[b]; });
    std::vector<ByteCount> left;
    std::vector<std::vector<std::uint32_t>> media;
    for (const std::uint32_t item : order) {
        if (taken[item] > room)
            continue;
        std::size_t m = 0;
        // Takes the lowest medium with enough left. An empty item always stops at the first one,
        // and opens a medium only if there is none yet.
        while (m < left.size() && left[m] < taken[item])
            ++m;
        if (m == left.size()) {
            left.push_back(room);
            media.emplace_back();
        }
        left[m] -= taken[item];
        media[m].push_back(item);
    }
    // Items were added by size; sorting them by index gives the order listsOf produces, so the two
    // can be compared directly.
    for (auto& medium : media)
        std::sort(medium.begin(), medium.end());
    return media;
}

TEST(PlanMedia, RunsOfEqualItemsPlaceThemAsOneByOne)
{
    // Plain unsigned arithmetic, which wraps modulo 2^64 by definition, gives the same cases with
    // any standard library.
    std::uint64_t state = 19;
    const auto random = [&](std::uint64_t below) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        // The low bits of such a generator repeat after short periods, so the upper 31 are used.
        // The argument must not be zero.
        return (state >> 33) % below;
    };
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        const ByteCount room = 10 + random(90);
        std::vector<ByteCount> taken(random(60));
        // One time in four the size is the room divided by 1 to 4, which makes equal items and
        // exact fits. Otherwise it may pass the room by up to about an eighth.
        for (ByteCount& bytes : taken) // few sizes, many equal, some empty, some too large
            bytes = random(4) == 0 ? room / (1 + random(4)) : random(room + room / 8);
        ASSERT_EQ(listsOf(planMedia(taken, room)), firstFitOneByOne(taken, room));
    }
}

TEST(PlanMedia, SizesAreCountedLargestFirstAndMergedSo)
{
    const auto counted = [](std::vector<ByteCount> sizes) {
        SizeTable counts;
        for (const ByteCount size : sizes)
            ++counts[size];
        return counts.groups();
    };
    using Groups = std::vector<std::pair<ByteCount, std::uint64_t>>;
    // Turns groups into pairs, which can be compared and printed as they are.
    const auto pairs = [](const std::vector<SizeGroup>& groups) {
        Groups out;
        for (const SizeGroup& group : groups)
            out.emplace_back(group.taken, group.count);
        return out;
    };
    // Zero and the largest count are included because both must work as ordinary sizes in the
    // table. The 5 occurs three times and must end as one group.
    const std::vector<SizeGroup> groupsA = counted({5, 0, 7, 5, 5, ~ByteCount{0}});
    const std::vector<SizeGroup> groupsB = counted({7, 3, 0});
    EXPECT_EQ(pairs(groupsA), (Groups{{~ByteCount{0}, 1}, {7, 1}, {5, 3}, {0, 1}}));
    // Sizes found in both lists add their counts: 7 becomes 1 + 1, and 0 likewise. 3 exists only
    // in the second list and takes its place between 5 and 0.
    EXPECT_EQ(pairs(mergedGroups(groupsA, groupsB)),
        (Groups{{~ByteCount{0}, 1}, {7, 2}, {5, 3}, {3, 1}, {0, 2}}));
    EXPECT_EQ(pairs(mergedGroups(groupsB, {})), pairs(groupsB));
    const std::vector<SizeGroup> merged = mergedGroups(groupsA, groupsB);
    // Maps each size back to its position in the merged list, so 3 is found at index 3 and 0 at
    // index 4.
    const SizeTable groupOf = groupsBySize(merged);
    EXPECT_EQ(groupOf.at(3), 3U);
    EXPECT_EQ(groupOf.at(~ByteCount{0}), 0U);
    EXPECT_EQ(groupOf.at(0), 4U);
    // Past the first table: every size of many is counted once with its count.
    std::vector<ByteCount> many;
    for (ByteCount size = 0; size < 3000; ++size)
        for (ByteCount copy = 0; copy <= size % 3; ++copy)
            many.push_back(size * 2048);
    const std::vector<SizeGroup> groups = counted(many);
    ASSERT_EQ(groups.size(), 3000U);
    const SizeTable manyGroups = groupsBySize(groups);
    // Groups run from the largest size down, so group g holds size (2999 - g) * 2048. For g = 0,
    // 2999 % 3 is 2, and that size was added three times.
    for (std::size_t g = 0; g < groups.size(); ++g) {
        ASSERT_EQ(groups[g].taken, (2999 - g) * 2048) << g;
        ASSERT_EQ(groups[g].count, (2999 - g) % 3 + 1) << g;
        ASSERT_EQ(manyGroups.at(groups[g].taken), g) << g;
    }
}

// Started after any number of a group's items, as a stretch of files is, the media go on as
// they would have from the first item.
TEST(PlanMedia, MediaOfItemsGoOnFromAnyItemOfAGroup)
{
    const std::vector<SizeGroup> groups{{12, 2}, {7, 5}, {4, 9}, {3, 4}, {0, 3}};
    // With room for 10, the five 7s open media 0 to 4 with 3 left on each. No 4 fits there, so the
    // 4s go in pairs on media 5 to 8 and the last on 9. The four 3s then fill media 0 to 3.
    const Packing packing = packFirstFitDecreasing(groups, 10);
    MediumOfItems fromFirst(packing);
    std::vector<std::vector<std::uint32_t>> media(groups.size());
    for (std::size_t group = 1; group < groups.size(); ++group) // 12 is larger than a medium
        for (std::uint64_t item = 0; item < groups[group].count; ++item)
            media[group].push_back(fromFirst.next(group));
    EXPECT_EQ(media[2], (std::vector<std::uint32_t>{5, 5, 6, 6, 7, 7, 8, 8, 9}));
    EXPECT_EQ(media[3], (std::vector<std::uint32_t>{0, 1, 2, 3}));
    for (std::size_t group = 1; group < groups.size(); ++group)
        for (std::uint64_t skip = 0; skip < groups[group].count; ++skip) {
            // The other groups start one item in. They are never asked here, so their positions
            // must not affect the group under test.
            std::vector<std::uint64_t> skipped(groups.size(), 1);
            skipped[group] = skip;
            MediumOfItems later(packing, skipped);
            for (std::uint64_t item = skip; item < groups[group].count; ++item)
                ASSERT_EQ(later.next(group), media[group][item]) << group << " from " << skip;
        }
}

TEST(PlanMedia, ATotalOf2To64FailsUnwrapped)
{
    // Each half fits a medium of that size, so neither is set aside, and only the sum reaches
    // 2^64. In 64 bits it would wrap to 0 and look like an empty plan.
    const ByteCount half = ByteCount{1} << 63;
    const std::vector<ByteCount> sizes{half, half};
    EXPECT_EQ(test::failureText([&] { planMedia(sizes, half); }),
        "Error: overflow: the total is 2^64 bytes or more");
}

TEST(Medium, DiscsHaveTheirSizeAndSectorOtherUnitsAreNone)
{
    // The media among the units, with their sectors; every other unit is only a measure.
    const std::map<UID, ByteCount> sectors{{UID::CD74, 2048}, {UID::CD80, 2048},
        {UID::DVDPSL, 2048}, {UID::DVDMSL, 2048}, {UID::DVDPDL, 2048}, {UID::DVDMDL, 2048},
        {UID::DVDRAMSL, 2048}, {UID::DVDRAMDL, 2048}, {UID::BluRaySL, 2048}, {UID::BluRayDL, 2048},
        {UID::Floppy, 512}, {UID::HDDVDSL, 2048}, {UID::HDDVDDL, 2048}, {UID::HDDVDRAM, 2048}};
    for (const test::PublishedUnit& published : test::publishedUnits) {
        const std::optional<Medium> disc = discOf(published.unit);
        const auto sector = sectors.find(published.unit);
        // Works in both directions: a disc without a sector entry fails, and so does an entry
        // whose unit is not a disc.
        ASSERT_EQ(disc.has_value(), sector != sectors.end()) << published.name;
        if (!disc)
            continue;
        EXPECT_EQ(disc->capacity, published.bytes) << published.name;
        EXPECT_EQ(disc->sector, sector->second) << published.name;
        // The reserve must stay under two percent of the capacity.
        EXPECT_LT(disc->reserve, disc->capacity / 50) << published.name;
    }
    // 33 sectors of 512 bytes, 16896 in all.
    EXPECT_EQ(discOf(UID::Floppy)->reserve, 33U * 512);
    EXPECT_EQ(discOf(UID::DVDPSL)->reserve, 1U << 20);
}

TEST(Medium, FilesTakeWholeSectorsOnDiscsAndTheirLengthUnderALimit)
{
    const Medium dvd = *discOf(UID::DVDPSL);
    const Medium floppy = *discOf(UID::Floppy);
    const Medium limit = sizeLimit(25000000);
    // The rows refer to the three media above instead of copying them, so those must outlive the
    // table. The last row passes 32 bits: one byte beyond 5 GiB takes one more sector of 2048.
    const struct {
        const char* row;
        const Medium& medium;
        ByteCount length, taken;
    } rows[] = {
        {"empty file takes no sector", dvd, 0, 0},
        {"one byte takes a sector", dvd, 1, 2048},
        {"a whole sector", dvd, 2048, 2048},
        {"one byte past", dvd, 2049, 4096},
        {"floppy sector", floppy, 513, 1024},
        {"floppy whole", floppy, 512, 512},
        {"limit counts the length", limit, 2049, 2049},
        {"large file", dvd, (ByteCount{5} << 30) + 1, (ByteCount{5} << 30) + 2048},
    };
    for (const auto& r : rows)
        EXPECT_EQ(takenOn(r.medium, r.length), r.taken) << r.row;
    // Rounding the largest length up to a whole sector would give 2^64, so it must fail instead of
    // wrapping to zero.
    EXPECT_EQ(test::failureText([&] { takenOn(dvd, ~ByteCount{0}); }),
        "Error: overflow: the total is 2^64 bytes or more");
}

TEST(Medium, FullnessCountsTheReserveAndRoundsDown)
{
    // Capacity 1000, sectors of one byte and a reserve of 100, so each byte is one permille.
    const Medium medium{1000, 1, 100};
    EXPECT_EQ(medium.room(), 900U);
    // An empty medium already counts its reserve: 100 of 1000 bytes.
    EXPECT_EQ(permilleFull(medium, 0), 100U);
    // 899 + 100 is 999 permille; only the last byte of the room makes it 1000.
    EXPECT_EQ(permilleFull(medium, 899), 999U);
    EXPECT_EQ(permilleFull(medium, 900), 1000U);
    const Medium big = sizeLimit(~ByteCount{0});
    // Just under half, so 499.99... rounds down to 499. The used bytes times 1000 do not fit in 64
    // bits, so a plain product would wrap.
    EXPECT_EQ(permilleFull(big, ~ByteCount{0} / 2), 499U);
}

} // namespace
} // namespace tarvix
