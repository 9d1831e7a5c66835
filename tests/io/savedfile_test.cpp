// SPDX-License-Identifier: MIT
// The save on a folder made with std::filesystem alone, so that it runs on every system's form
// of it: on Windows too, where outputfile_test.cpp, which needs POSIX, does not.
#include "io/outputfile.h"
#include "tests/support/failuretext.h"
#include "tests/support/portabletempdir.h"

#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace tarvix {
namespace {

namespace fs = std::filesystem;

// Saves through OutputFile into a fresh folder, then looks at the folder from outside: at the
// bytes, read here, and at the names left in it. Text reaches its path only with close(); a file
// dropped without it leaves the old content. Reading is binary, so line ends compare byte for
// byte, and a file that cannot be opened reads as empty.
std::string contentOf(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

class SavedFile : public testing::Test {
protected:
    void put(const fs::path& path, const std::string& content)
    {
        // The temporary stream closes at the end of this statement, so the content is in place
        // before a test goes on.
        std::ofstream(path, std::ios::binary) << content;
    }

    // Every name in the folder.
    std::vector<std::string> names() const
    {
        // The order of a directory listing is unspecified; the tests expect a single name, so
        // nothing is sorted.
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(dir_.path()))
            found.push_back(test::pathText(entry.path().filename()));
        return found;
    }

    test::PortableTempDir dir_{"tarvix-save-"};
};

TEST_F(SavedFile, ANewFileHoldsWhatWasWrittenAndNothingElseIsLeft)
{
    // A name beyond ASCII, to show that the UTF-8 path reaches the file system intact.
    const fs::path report = dir_.path() / u8"Tarvix \u00e9.txt";
    OutputFile file(test::pathText(report));
    file.write("Bytes:      1024\n");
    file.write("KibiBytes:  1\n");
    file.close();
    EXPECT_EQ(contentOf(report), "Bytes:      1024\nKibiBytes:  1\n");
    EXPECT_THAT(names(), testing::ElementsAre(test::pathText(report.filename())));
}

TEST_F(SavedFile, AnOldFileIsReplacedWholeOnlyAtClose)
{
    const fs::path report = dir_.path() / "Tarvix.txt";
    // Longer than the new text: writing over it without cutting it would leave a tail.
    put(report, "an old report that is longer\n");
    {
        OutputFile file(test::pathText(report));
        file.write("new\n");
        EXPECT_EQ(contentOf(report), "an old report that is longer\n");
        file.close();
    }
    EXPECT_EQ(contentOf(report), "new\n");
    EXPECT_THAT(names(), testing::ElementsAre("Tarvix.txt"));
}

TEST_F(SavedFile, WithoutCloseTheOldFileStaysAsItWas)
{
    const fs::path report = dir_.path() / "Tarvix.txt";
    put(report, "old\n");
    {
        // The scope ends the file's life without close(), before the folder is looked at.
        OutputFile file(test::pathText(report));
        file.write("new\n");
    }
    EXPECT_EQ(contentOf(report), "old\n");
    EXPECT_THAT(names(), testing::ElementsAre("Tarvix.txt"));
}

TEST_F(SavedFile, EveryNameOfAFileShowsTheReport)
{
    const fs::path report = dir_.path() / "Tarvix.txt";
    const fs::path other = dir_.path() / "other name.txt";
    put(report, "old\n");
    std::error_code error;
    // The error_code form does not throw for a system refusal, so a file system without hard links
    // skips the test.
    fs::create_hard_link(report, other, error);
    if (error)
        GTEST_SKIP() << "no hard links here: " << error.message();
    OutputFile file(test::pathText(report));
    file.write("new\n");
    file.close();
    EXPECT_EQ(contentOf(report), "new\n");
    // Renaming a new file over report would leave this name with "old\n"; the text must reach the
    // file both names share.
    EXPECT_EQ(contentOf(other), "new\n");
}

TEST_F(SavedFile, AFolderThatIsNotThereFailsWithThePath)
{
    const std::string path = test::pathText(dir_.path() / "missing" / "Tarvix.txt");
    // If nothing were raised, failureText would give "no failure", which does not match either.
    EXPECT_THAT(
        test::failureText([&] { OutputFile file(path); }), testing::StartsWith(path + ": "));
}

} // namespace
} // namespace tarvix
