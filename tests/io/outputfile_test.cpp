// SPDX-License-Identifier: MIT
#include "io/outputfile.h"
#include "tests/support/failuretext.h"
#include "tests/support/tempdir.h"
#include "tests/support/unprivileged.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <sys/stat.h>

namespace tarvix {
namespace {

using test::failureText;
using test::TempDir;

std::string contentOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string refused(const std::string& path, int error)
{
    return path + ": " + std::strerror(error);
}

TEST(OutputFile, CreatesTheFileWithTheUmasksPermissions)
{
    TempDir dir;
    const mode_t umask = ::umask(027);
    OutputFile file(dir / "new.txt");
    ::umask(umask);
    file.write("x");
    file.close();

    struct stat status = {};
    ASSERT_EQ(::stat((dir / "new.txt").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    EXPECT_EQ(contentOf(dir / "new.txt"), "x");
}

TEST(OutputFile, EmptiesALongerFileAndHoldsExactlyWhatWasWritten)
{
    TempDir dir;
    std::ofstream(dir / "old.txt") << std::string(5000, 'o');
    OutputFile file(dir / "old.txt");
    EXPECT_EQ(contentOf(dir / "old.txt"), "");
    file.write("Bytes:      1\nKibi");
    file.write("Bytes:  \xc3\xa9");
    file.close();
    EXPECT_EQ(contentOf(dir / "old.txt"), "Bytes:      1\nKibiBytes:  \xc3\xa9");
}

TEST(OutputFile, AFileThatCannotBeOpenedNamesItsPath)
{
    TempDir dir;
    test::makeFolder(dir / "folder");
    const std::string missing = dir / "missing/report.txt";
    EXPECT_EQ(failureText([&] { OutputFile{missing}; }), refused(missing, ENOENT));
    EXPECT_EQ(failureText([&] { OutputFile{dir / "folder"}; }), refused(dir / "folder", EISDIR));

    test::makeFolder(dir / "closed", 0555);
    const std::string denied = dir / "closed/report.txt";
    const std::string seen = test::unprivileged(
        [&](std::ostream& out) { out << failureText([&] { OutputFile{denied}; }); });
    EXPECT_EQ(seen, refused(denied, EACCES));
}

TEST(OutputFile, AWriteOntoAFullDeviceFails)
{
    OutputFile file("/dev/full");
    EXPECT_EQ(failureText([&] { file.write("Bytes:      0"); }), refused("/dev/full", ENOSPC));
}

} // namespace
} // namespace tarvix
