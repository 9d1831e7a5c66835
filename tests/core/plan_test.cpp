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

struct Item {
    std::string path;
    ByteCount taken;
};

// Item numbers 0 to count - 1, in their own order: paths that sort as the numbers do.
std::vector<std::uint32_t> inOrder(std::uint32_t count)
{
    std::vector<std::uint32_t> order(count);
    for (std::uint32_t i = 0; i < count; ++i)
        order[i] = i;
    return order;
}

// Each medium's items by path, as the planner lists them.
std::vector<std::vector<std::string>> mediaOf(const std::vector<Item>& items, ByteCount room)
{
    std::vector<std::uint32_t> byPath = inOrder(static_cast<std::uint32_t>(items.size()));
    std::sort(byPath.begin(), byPath.end(),
        [&](std::uint32_t a, std::uint32_t b) { return items[a].path < items[b].path; });
    const Plan plan = planMedia(byPath, room, [&](std::uint32_t i) { return items[i].taken; });
    std::vector<std::vector<std::string>> media;
    for (const Plan::Medium& medium : plan.media) {
        media.emplace_back();
        ByteCount used = 0;
        for (const std::uint32_t item : medium.items) {
            media.back().push_back(items[item].path);
            used += items[item].taken;
        }
        EXPECT_EQ(medium.used, used);
        EXPECT_LE(medium.used, room);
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
    };
    for (const auto& r : rows)
        EXPECT_EQ(mediaOf(r.items, r.room), r.media) << r.row;
}

TEST(PlanMedia, SetsAsideWhatIsLargerThanAMediumAndBoundsTheRest)
{
    const std::vector<ByteCount> sizes{11, 4, 12, 10, 4, 4};
    const Plan plan = planMedia(inOrder(6), 10, [&](std::uint32_t i) { return sizes[i]; });
    EXPECT_EQ(plan.tooLarge, (std::vector<std::uint32_t>{2, 0}));
    ASSERT_EQ(plan.media.size(), 3U); // 10 | 4 4 | 4
    EXPECT_EQ(plan.total, 22U);
    EXPECT_EQ(plan.lowerBound, 3U); // ceil(22 / 10)
    const Plan exact = planMedia(inOrder(2), 10, [](std::uint32_t) { return ByteCount{10}; });
    EXPECT_EQ(exact.lowerBound, 2U);
}

// Many media: the tree that finds the first with room must grow and still choose the first one.
TEST(PlanMedia, ManyMediaStayFirstFit)
{
    std::vector<ByteCount> sizes;
    for (int i = 0; i < 1000; ++i)
        sizes.push_back(600); // one a medium of 1000, 400 left on each
    for (int i = 0; i < 1000; ++i)
        sizes.push_back(400); // each fills one of them, in order
    const Plan plan = planMedia(inOrder(static_cast<std::uint32_t>(sizes.size())), 1000,
        [&](std::uint32_t i) { return sizes[i]; });
    ASSERT_EQ(plan.media.size(), 1000U);
    for (std::size_t m = 0; m < plan.media.size(); ++m) {
        EXPECT_EQ(plan.media[m].used, 1000U) << m;
        ASSERT_EQ(plan.media[m].items.size(), 2U) << m;
        EXPECT_EQ(plan.media[m].items[0], m) << m;
        EXPECT_EQ(plan.media[m].items[1], 1000 + m) << m;
    }
    EXPECT_EQ(plan.lowerBound, 1000U);
}

// The radix sort against a plain stable sort: sizes that differ in any of their bytes, or in
// none, with many equal ones whose order must stay.
TEST(PlanMedia, LargestFirstKeepsTheOrderOfEqualSizes)
{
    struct Key {
        ByteCount taken;
        std::uint32_t at;
    };
    std::vector<Key> keys;
    std::uint64_t state = 19;
    for (std::uint32_t at = 0; at < 5000; ++at) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        const unsigned shift = (state >> 58) % 64;
        keys.push_back({at % 3 == 0 ? 4096 : (state >> 20) >> shift, at});
    }
    keys.push_back({~ByteCount{0}, 5000});
    std::vector<Key> expected = keys;
    std::stable_sort(expected.begin(), expected.end(),
        [](const Key& a, const Key& b) { return a.taken > b.taken; });
    largestFirst(keys);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        ASSERT_EQ(keys[i].taken, expected[i].taken) << i;
        ASSERT_EQ(keys[i].at, expected[i].at) << i;
    }
    std::vector<Key> same(3, Key{7, 0});
    same[1].at = 1;
    same[2].at = 2;
    largestFirst(same);
    EXPECT_EQ(same[2].at, 2U);
}

TEST(PlanMedia, ATotalOf2To64FailsUnwrapped)
{
    const ByteCount half = ByteCount{1} << 63;
    EXPECT_EQ(test::failureText(
                  [&] { planMedia(inOrder(2), half, [&](std::uint32_t) { return half; }); }),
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
        ASSERT_EQ(disc.has_value(), sector != sectors.end()) << published.name;
        if (!disc)
            continue;
        EXPECT_EQ(disc->capacity, published.bytes) << published.name;
        EXPECT_EQ(disc->sector, sector->second) << published.name;
        EXPECT_LT(disc->reserve, disc->capacity / 50) << published.name;
    }
    EXPECT_EQ(discOf(UID::Floppy)->reserve, 33U * 512);
    EXPECT_EQ(discOf(UID::DVDPSL)->reserve, 1U << 20);
}

TEST(Medium, FilesTakeWholeSectorsOnDiscsAndTheirLengthUnderALimit)
{
    const Medium dvd = *discOf(UID::DVDPSL);
    const Medium floppy = *discOf(UID::Floppy);
    const Medium limit = sizeLimit(25000000);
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
    EXPECT_EQ(test::failureText([&] { takenOn(dvd, ~ByteCount{0}); }),
        "Error: overflow: the total is 2^64 bytes or more");
}

TEST(Medium, FullnessCountsTheReserveAndRoundsDown)
{
    const Medium medium{1000, 1, 100};
    EXPECT_EQ(medium.room(), 900U);
    EXPECT_EQ(permilleFull(medium, 0), 100U);
    EXPECT_EQ(permilleFull(medium, 899), 999U);
    EXPECT_EQ(permilleFull(medium, 900), 1000U);
    const Medium big = sizeLimit(~ByteCount{0});
    EXPECT_EQ(permilleFull(big, ~ByteCount{0} / 2), 499U);
}

} // namespace
} // namespace tarvix
