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
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace tarvix {
namespace {

namespace fs = std::filesystem;

fs::path pathOf(const std::string& utf8)
{
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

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
        out.close();
        if (!out)
            throw std::runtime_error("cannot write " + test::pathText(path));
    }

    std::string root() const { return test::pathText(tree_.path()); }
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

MeasureOptions entering(std::multiset<std::string>& entered)
{
    MeasureOptions options;
    options.enteringFolder = [&](std::string_view folder) { entered.emplace(folder); };
    return options;
}

constexpr ByteCount everyFile = 3 + 5 + 7 + 11 + 13;

TEST_F(MeasurePortableTree, CountsEveryFileAtEveryDepthHiddenAndNamedInAnyScript)
{
    for (const Measure measure : {Measure::Lengths, Measure::LinksOnce}) {
        Measurer measurer(measuring(measure));
        EXPECT_EQ(measurer.folder(root()), everyFile);
        EXPECT_EQ(measurer.filesCounted(), 5U);
    }
}

TEST_F(MeasurePortableTree, APathReachedTwiceCountsTwiceUnlessEachFileCountsOnce)
{
    const std::vector<std::string> paths{root(), below("sub/b"), below("sub")};
    EXPECT_EQ(Measurer().paths(paths), everyFile + 7 + 7 + 11);
    EXPECT_EQ(Measurer(measuring(Measure::LinksOnce)).paths(paths), everyFile);
    Measurer once(measuring(Measure::DiskUse));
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

TEST_F(MeasurePortableTree, APathThatIsNotThereFailsWithItsName)
{
    const std::string missing = below("missing");
    const std::string failure = test::failureText([&] { Measurer().path(missing); });
    EXPECT_THAT(failure, testing::StartsWith(missing + ": "));
    EXPECT_GT(failure.size(), missing.size() + 2);
}

TEST_F(MeasurePortableTree, AFolderFarDeeperThanAnyPathLimitIsWalked)
{
    // Past Windows' 260 characters, reached only through long paths.
    const std::string name(100, 'n');
    std::string chain;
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
