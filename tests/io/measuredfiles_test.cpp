// SPDX-License-Identifier: MIT
#include "core/medium.h"
#include "io/measure.h"
#include "io/measuredfiles.h"
#include "tests/support/linkedtree.h"
#include "tests/support/tempdir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace tarvix {
namespace {

using test::makeFile;
using test::makeFolder;
using test::makeHardLink;
using test::makeLink;
using test::TempDir;
using ::testing::UnorderedElementsAreArray;

using Sizes = std::vector<std::pair<std::string, ByteCount>>;

// What the walk told, file by file with its given PATH, and the total it returned.
struct Told {
    MeasuredFiles files;
    std::optional<ByteCount> total;
};

void measureInto(
    Told& told, const std::vector<std::string>& paths, Measure measure, unsigned threads)
{
    MeasureOptions options;
    options.threads = threads;
    options.measure = measure;
    options.counted = [&](std::string_view folder, std::span<const CountedFile> files) {
        told.files.add(folder, files);
    };
    Measurer measurer(std::move(options));
    told.total = measurer.paths(paths, [&](const std::string& path) {
        told.files.startPath();
        return measurer.path(path);
    });
    told.files.gather();
}

Sizes sizesOf(const MeasuredFiles& files)
{
    Sizes sizes;
    for (std::uint32_t i = 0; i < files.size(); ++i)
        sizes.emplace_back(files.fullPath(i), files.sizeOf(i));
    return sizes;
}

class CountedTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        makeFile(dir / "a", 3);
        makeFolder(dir / "sub");
        makeFile(dir / "sub/b", 5000);
        makeHardLink(dir / "a", dir / "sub/c");
        makeLink("a", dir / "link");
        makeFolder(dir / "sub/empty");
        for (int i = 0; i < 5000; ++i) // past one part of a large folder
            makeFile(dir / ("sub/many" + std::to_string(i)), i);
    }
    TempDir dir;
};

// Every file the total counts is told once with its size, whatever the threads; a hard link
// twice by default and once under --links-once, as the totals count them.
TEST_F(CountedTree, TellsEveryFileTheTotalCountsWithItsSize)
{
    Sizes lengths{{dir / "a", 3}, {dir / "sub/b", 5000}, {dir / "sub/c", 3}, {dir / "link", 1}};
    for (int i = 0; i < 5000; ++i)
        lengths.emplace_back(dir / ("sub/many" + std::to_string(i)), i);
    Sizes once = lengths;
    std::erase_if(once, [&](const auto& file) { return file.first == dir / "sub/c"; });
    for (const unsigned threads : {1U, 8U}) {
        SCOPED_TRACE(threads);
        for (const auto& [measure, expected] :
            {std::pair{Measure::Lengths, lengths}, std::pair{Measure::LinksOnce, once}}) {
            Told told;
            measureInto(told, {dir.path()}, measure, threads);
            const Sizes sizes = sizesOf(told.files);
            EXPECT_THAT(sizes, UnorderedElementsAreArray(expected));
            ByteCount sum = 0;
            for (const auto& file : sizes)
                sum += file.second;
            EXPECT_EQ(told.total, sum);
        }
    }
}

TEST_F(CountedTree, AGivenFileIsItsPathAndEachPathTakesWhatItsFilesTake)
{
    Told told;
    measureInto(told, {dir / "sub/b", dir / "sub", dir / "link"}, Measure::LinksOnce, 4);
    EXPECT_EQ(told.files.size(), 5002U); // b, c and the many; link is c, reached before
    EXPECT_EQ(told.files.fullPath(0), dir / "sub/b"); // a given file has no folder of its own
    EXPECT_EQ(told.files.sizeOf(0), 5000U);
    const ByteCount many = 4999 * 5000 / 2;
    EXPECT_EQ(told.files.takenByPath(sizeLimit(~ByteCount{0}), 3),
        (std::vector<ByteCount>{5000, 3 + many, 0}));
    // On a floppy each file takes whole sectors of 512: sub/c and many1 to many512 one each.
    ByteCount sectors = 512;
    for (ByteCount length = 1; length < 5000; ++length)
        sectors += (length + 511) / 512 * 512;
    EXPECT_EQ(told.files.takenByPath(*discOf(UID::Floppy), 3),
        (std::vector<ByteCount>{5120, sectors, 0}));
}

// The numbers are in the order of the paths, not of the walk, so that a plan comes out the same
// each time; paths read one after another or at random are the same.
TEST_F(CountedTree, FilesAreNumberedInPathOrderWhateverTheWalk)
{
    std::vector<std::string> orders[2];
    for (auto& order : orders) {
        Told told;
        measureInto(told, {dir.path()}, Measure::Lengths, 8);
        MeasuredFiles::Paths paths(told.files);
        for (std::uint32_t file = 0; file < told.files.size(); ++file)
            order.emplace_back(paths.of(file));
        for (std::uint32_t file = 0; file < told.files.size(); file += 617)
            EXPECT_EQ(told.files.fullPath(file), order[file]);
        EXPECT_EQ(paths.of(3), order[3]);
        EXPECT_EQ(paths.of(5003), order[5003]);
        EXPECT_EQ(paths.of(2), order[2]);
    }
    EXPECT_EQ(orders[0], orders[1]);
    ASSERT_EQ(orders[0].size(), 5004U);
    EXPECT_EQ(orders[0][0], dir / "a");
    EXPECT_EQ(orders[0][1], dir / "link");
    EXPECT_EQ(orders[0][2], dir / "sub/b");
    EXPECT_EQ(orders[0][3], dir / "sub/c");
    EXPECT_TRUE(std::is_sorted(orders[0].begin() + 3, orders[0].end())) << "sub's names in order";
}

// Counting media keeps the names of the long files alone, and plans as listing them does.
TEST_F(CountedTree, ACountOfMediaNamesOnlyWhatIsTooLarge)
{
    const Medium limit = sizeLimit(4000);
    Told listed;
    measureInto(listed, {dir.path()}, Measure::Lengths, 8);
    Told counted;
    counted.files.keepNamesOnlyAbove(limit.room());
    measureInto(counted, {dir.path()}, Measure::Lengths, 8);
    const Plan byList = listed.files.plan(limit, true);
    const Plan byCount = counted.files.plan(limit, false);
    for (const Plan* plan : {&byList, &byCount}) {
        ASSERT_EQ(plan->tooLarge.size(), 1000U); // b and many4001 to many4999
        EXPECT_EQ(plan->lowerBound, byList.lowerBound);
    }
    ASSERT_EQ(byCount.media.size(), byList.media.size());
    ASSERT_EQ(byList.mediumOf.size(), listed.files.size());
    EXPECT_TRUE(byCount.mediumOf.empty());
    std::vector<std::uint64_t> listedOn(byList.media.size(), 0);
    for (const std::uint32_t medium : byList.mediumOf)
        if (medium != Plan::offMedia)
            ++listedOn.at(medium);
    for (std::size_t m = 0; m < byList.media.size(); ++m) {
        EXPECT_EQ(byCount.media[m].used, byList.media[m].used) << m;
        EXPECT_EQ(byCount.media[m].count, byList.media[m].count) << m;
        EXPECT_EQ(listedOn[m], byList.media[m].count) << m;
    }
    for (std::size_t i = 0; i < 3; ++i) {
        const char* expected[] = {"sub/b", "sub/many4999", "sub/many4998"};
        EXPECT_EQ(counted.files.fullPath(byCount.tooLarge[i]), dir / expected[i]) << i;
        EXPECT_EQ(listed.files.fullPath(byList.tooLarge[i]), dir / expected[i]) << i;
    }
    std::size_t named = 0;
    for (std::uint32_t file = 0; file < counted.files.size(); ++file)
        named += !counted.files.fullPath(file).empty();
    EXPECT_EQ(named, 1000U);
}

} // namespace
} // namespace tarvix
