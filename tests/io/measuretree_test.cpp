// SPDX-License-Identifier: MIT
// Measuring a tree made with std::filesystem alone, so that it runs on every system's form of
// the walk: on Windows too, where the tests of measure_test.cpp, which need POSIX, do not.
#include "io/measure.h"
#include "io/pathjoin.h"
#include "tests/support/failuretext.h"
#include "tests/support/portabletempdir.h"

#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace tarvix {
namespace {

namespace fs = std::filesystem;

// The bytes go through a std::u8string because std::filesystem reads char8_t text as UTF-8 on
// every system, while a plain std::string would be taken in the system's own narrow encoding,
// which on Windows need not be UTF-8.
fs::path pathOf(const std::string& utf8)
{
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

// Builds the same small tree afresh for each test: five files in nested, hidden-named and
// non-ASCII places, and one folder with nothing in it. The sizes all differ, so a file left out or
// counted twice shows in the sum.
class MeasurePortableTree : public testing::Test {
protected:
    void SetUp() override
    {
        file("a", 3);
        file(".hidden", 5);
        file("sub/b", 7);
        file("sub/deeper/c", 11);
        file("gr\xc3\xbc\xc3\x9f"
             "e \xe2\x98\x83/d",
            13);
        fs::create_directory(tree_.path() / "empty");
    }

    void file(const std::string& name, std::size_t size)
    {
        const fs::path path = tree_.path() / pathOf(name);
        fs::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary);
        out << std::string(size, 'x');
        // Closing comes before the check because the stream buffers: a full disk may show only
        // when the last bytes are flushed.
        out.close();
        if (!out)
            throw std::runtime_error("cannot write " + test::pathText(path));
    }

    std::string root() const { return test::pathText(tree_.path()); }
    // Joins the names one at a time with joinPath, so an expected path gets its separators from
    // there and not from the slash used here. For "sub/b", the first round takes "sub" and sets
    // from to 4; the second finds no slash, takes "b" and sets from to 6, past the size of 5,
    // which ends the loop.
    std::string below(const std::string& names) const
    {
        std::string path = root();
        for (std::size_t from = 0; from <= names.size();) {
            const std::size_t slash = std::min(names.find('/', from), names.size());
            path = joinPath(path, names.substr(from, slash - from));
            from = slash + 1;
        }
        return path;
    }

    test::PortableTempDir tree_{"tarvix-tree-"};
};

MeasureOptions measuring(Measure measure)
{
    MeasureOptions options;
    options.measure = measure;
    return options;
}

// The callback keeps a reference to the caller's set, which must outlive the measurer. A multiset,
// unlike a set, would show a folder entered twice.
MeasureOptions entering(std::multiset<std::string>& entered)
{
    MeasureOptions options;
    options.enteringFolder = [&](std::string_view folder) { entered.emplace(folder); };
    return options;
}

// The sum is 39 bytes.
constexpr ByteCount everyFile = 3 + 5 + 7 + 11 + 13;

TEST_F(MeasurePortableTree, CountsEveryFileAtEveryDepthHiddenAndNamedInAnyScript)
{
    // No file here has a second link, so both measures must agree.
    for (const Measure measure : {Measure::Lengths, Measure::LinksOnce}) {
        Measurer measurer(measuring(measure));
        EXPECT_EQ(measurer.folder(root()), everyFile);
        EXPECT_EQ(measurer.filesCounted(), 5U);
    }
}

TEST_F(MeasurePortableTree, APathReachedTwiceCountsTwiceUnlessEachFileCountsOnce)
{
    // The root already holds the other two: counted by path, the sum is 39 for the root, 7 for
    // sub/b and 7 + 11 for sub, 64 in all; counted once, it stays 39.
    const std::vector<std::string> paths{root(), below("sub/b"), below("sub")};
    EXPECT_EQ(Measurer().paths(paths), everyFile + 7 + 7 + 11);
    EXPECT_EQ(Measurer(measuring(Measure::LinksOnce)).paths(paths), everyFile);
    Measurer once(measuring(Measure::DiskUse));
    // What a file takes on disk depends on the file system, so the expected figure is measured
    // from the root alone by a second measurer rather than written down.
    const std::optional<ByteCount> alone = Measurer(measuring(Measure::DiskUse)).folder(root());
    EXPECT_EQ(once.paths(paths), alone);
}

TEST_F(MeasurePortableTree, EntersEachFolderOnceByItsPath)
{
    std::multiset<std::string> entered;
    Measurer measurer(entering(entered));
    measurer.folder(root());
    EXPECT_THAT(entered,
        testing::UnorderedElementsAre(root(), below("sub"), below("sub/deeper"), below("empty"),
            below("gr\xc3\xbc\xc3\x9f"
                  "e \xe2\x98\x83")));
}

// What a plan is told: each folder by the path the walk names it with, its files with what each
// added, in name order within each call, whatever order the listing gave; a given file whole,
// with no folder; a file reached again under a measure that counts it once, not at all.
TEST_F(MeasurePortableTree, TellsEachFolderItsCountedFilesInNameOrder)
{
    std::error_code error;
    // The link gives the content of "a" a second name in another folder, which the two measures
    // below must treat differently.
    fs::create_hard_link(pathOf(below("a")), pathOf(below("sub/a again")), error);
    if (error)
        GTEST_SKIP() << "no hard links here: " << error.message();
    using Files = std::vector<std::pair<std::string, ByteCount>>;
    // Names alike in their first eight bytes too, which are compared whole.
    Files inSub{{"b", 7}, {"Zebra", 1}, {"apple", 2}, {"Mango", 4}, {"m", 6}, {"_x", 8},
        {"IMG_2024_10.jpg", 9}, {"IMG_2024_9.jpg", 10}, {"IMG_2024", 11}, {"IMG_2024_1.jpg", 12}};
    // SetUp has already written sub/b with its 7 bytes.
    for (const auto& [name, size] : inSub)
        if (name != "b")
            file("sub/" + name, size);
    for (const Measure measure : {Measure::Lengths, Measure::LinksOnce}) {
        SCOPED_TRACE(static_cast<int>(measure));
        std::mutex mutex;
        std::map<std::string, Files> told;
        std::vector<std::string> unordered;
        MeasureOptions options = measuring(measure);
        options.counted = [&](std::string_view folder, std::span<const CountedFile> files) {
            // The lock guards both told and unordered, should calls come from more than one
            // thread.
            const std::lock_guard lock(mutex);
            // Order is by bytes: "IMG_2024_10.jpg" comes before "IMG_2024_9.jpg" because '1' is
            // below '9', and "Zebra" comes before "_x" and "apple".
            if (!std::is_sorted(files.begin(), files.end(),
                    [](const CountedFile& a, const CountedFile& b) { return a.name < b.name; }))
                unordered.emplace_back(folder);
            for (const CountedFile& file : files)
                told[std::string(folder)].emplace_back(file.name, file.size);
        };
        // The order of the paths matters: sub/b is given before the root, so under LinksOnce it is
        // already counted when the walk comes to sub.
        Measurer(std::move(options)).paths(std::vector{below("sub/b"), root()});
        EXPECT_THAT(unordered, testing::ElementsAre());
        Files expectedInSub = inSub;
        if (measure == Measure::Lengths)
            expectedInSub.emplace_back("a again", 3);
        else // b was counted as given, "a again" as a
            expectedInSub.erase(expectedInSub.begin());
        using testing::Pair;
        using testing::UnorderedElementsAreArray;
        // The map sorts its keys, so the folders are listed here in byte order, the empty name
        // first. The folder "empty" is absent because an entry is made only for a file. Files are
        // matched in any order, since a folder may be told in several calls, each sorted only in
        // itself.
        EXPECT_THAT(told,
            testing::ElementsAre(Pair("", Files{{below("sub/b"), 7}}),
                Pair(root(), UnorderedElementsAreArray(Files{{".hidden", 5}, {"a", 3}})),
                Pair(below("gr\xc3\xbc\xc3\x9f"
                           "e \xe2\x98\x83"),
                    Files{{"d", 13}}),
                Pair(below("sub"), UnorderedElementsAreArray(expectedInSub)),
                Pair(below("sub/deeper"), Files{{"c", 11}})));
    }
}

TEST_F(MeasurePortableTree, APathThatIsNotThereFailsWithItsName)
{
    const std::string missing = below("missing");
    const std::string failure = test::failureText([&] { Measurer().path(missing); });
    EXPECT_THAT(failure, testing::StartsWith(missing + ": "));
    // The system's wording differs, so the test asks only that some text follows the colon and
    // space.
    EXPECT_GT(failure.size(), missing.size() + 2);
}

TEST_F(MeasurePortableTree, AFolderFarDeeperThanAnyPathLimitIsWalked)
{
    // Past Windows' 260 characters, reached only through long paths.
    const std::string name(100, 'n');
    std::string chain;
    // Four names of 100 characters, each with its slash, make 404 characters below the root.
    for (int depth = 0; depth < 4; ++depth)
        chain += name + "/";
    std::error_code error;
    fs::create_directories(tree_.path() / pathOf(chain), error);
    if (error)
        GTEST_SKIP() << "this system makes no folder so deep: " << error.message();
    file(chain + "e", 17);
    EXPECT_EQ(Measurer().folder(root()), everyFile + 17);
}

} // namespace
} // namespace tarvix
