// SPDX-License-Identifier: MIT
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

TEST_F(CountedTree, AGivenFileIsItsPathAndEachFileKnowsItsGivenPath)
{
    Told told;
    measureInto(told, {dir / "sub/b", dir / "sub", dir / "link"}, Measure::LinksOnce, 4);
    std::map<std::string, std::uint32_t> given;
    for (std::uint32_t i = 0; i < told.files.size(); ++i)
        given[told.files.fullPath(i)] = told.files.pathOf(i);
    EXPECT_EQ(given[dir / "sub/b"], 0U); // counted from the first PATH only
    EXPECT_EQ(given[dir / "sub/c"], 1U);
    EXPECT_EQ(given[dir / "sub/many7"], 1U);
    EXPECT_EQ(given.count(dir / "link"), 0U); // the same file as sub/c, reached before
    EXPECT_EQ(told.files.size(), 5002U); // b, c and the many
}

// The order is that of the paths, not of the walk, so that a plan comes out the same each time.
TEST_F(CountedTree, PathOrderIsTheSameWhateverTheWalk)
{
    std::vector<std::string> orders[2];
    for (auto& order : orders) {
        Told told;
        measureInto(told, {dir.path()}, Measure::Lengths, 8);
        const std::vector<std::uint32_t> files = told.files.inPathOrder();
        ASSERT_EQ(files.size(), told.files.size());
        for (const std::uint32_t file : files) {
            order.push_back(told.files.fullPath(file));
            std::string appended = "x";
            told.files.appendPath(appended, file);
            EXPECT_EQ(appended, "x" + order.back());
        }
    }
    EXPECT_EQ(orders[0], orders[1]);
    EXPECT_EQ(orders[0][0], dir / "a");
    EXPECT_EQ(orders[0][1], dir / "link");
    EXPECT_EQ(orders[0][2], dir / "sub/b");
    EXPECT_EQ(orders[0][3], dir / "sub/c");
    EXPECT_TRUE(std::is_sorted(orders[0].begin() + 3, orders[0].end())) << "sub's names in order";
}

} // namespace
} // namespace tarvix
