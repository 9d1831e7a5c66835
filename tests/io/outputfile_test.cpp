// SPDX-License-Identifier: MIT
#include "io/outputfile.h"
#include "tests/support/childprocess.h"
#include "tests/support/failuretext.h"
#include "tests/support/tempdir.h"
#include "tests/support/unprivileged.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <set>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <tuple>

namespace tarvix {
namespace {

using test::failureText;
using test::TempDir;

std::string contentOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::set<std::string> namesIn(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename());
    return names;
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

TEST(OutputFile, ReplacesALongerFileOnlyOnceItIsClosed)
{
    TempDir dir;
    std::ofstream(dir / "old.txt") << std::string(5000, 'o');
    OutputFile file(dir / "old.txt");
    file.write("Bytes:      1\nKibi");
    file.write("Bytes:  \xc3\xa9");
    EXPECT_EQ(contentOf(dir / "old.txt"), std::string(5000, 'o'));
    file.close();
    EXPECT_EQ(contentOf(dir / "old.txt"), "Bytes:      1\nKibiBytes:  \xc3\xa9");
    EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"old.txt"});
}

TEST(OutputFile, AReplacedFileKeepsItsPermissionBits)
{
    TempDir dir;
    for (const mode_t mode : {0600, 0640, 0604, 0777, 02660}) {
        const std::string path = dir / ("kept" + std::to_string(mode));
        std::ofstream(path) << "old";
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        const mode_t umask = ::umask(077);
        OutputFile file(path);
        ::umask(umask);
        file.write("new");
        file.close();
        struct stat status = {};
        ASSERT_EQ(::stat(path.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, mode);
        EXPECT_EQ(contentOf(path), "new");
    }
}

TEST(OutputFile, ALinkStaysALinkToTheReplacedFile)
{
    TempDir dir;
    test::makeFolder(dir / "elsewhere");
    std::ofstream(dir / "elsewhere/report.txt") << "old";
    test::makeLink("elsewhere/report.txt", dir / "hop");
    test::makeFolder(dir / "here");
    test::makeLink("../hop", dir / "here/report.txt");
    test::makeLink("elsewhere/new.txt", dir / "dangling");
    for (const auto& [written, link, target] : {
             std::tuple{"here/report.txt", "../hop", "elsewhere/report.txt"},
             std::tuple{"dangling", "elsewhere/new.txt", "elsewhere/new.txt"},
         }) {
        OutputFile file(dir / written);
        file.write(written);
        file.close();
        std::string held(100, '\0');
        held.resize(::readlink((dir / written).c_str(), held.data(), held.size()));
        EXPECT_EQ(held, link);
        EXPECT_EQ(contentOf(dir / target), written);
    }
    EXPECT_EQ(namesIn(dir / "elsewhere"), (std::set<std::string>{"new.txt", "report.txt"}));
}

// Ignoring the signal turns the limit into a failing write; the old file survives it whole.
TEST(OutputFile, AWriteThatFailsPartWayLeavesTheOldFile)
{
    TempDir dir;
    const std::string old(2700, 'o');
    std::ofstream(dir / "report.txt") << old;
    const std::string seen = test::inChildProcess([&](std::ostream& out) {
        std::signal(SIGXFSZ, SIG_IGN); // as both programs do
        const rlimit limit{600, 600};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            throw std::runtime_error("setrlimit failed");
        OutputFile file(dir / "report.txt");
        out << failureText([&] {
            file.write(std::string(2700, 'n'));
            file.close();
        });
    });
    EXPECT_EQ(seen, refused(dir / "report.txt", EFBIG));
    EXPECT_EQ(contentOf(dir / "report.txt"), old);
    EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"report.txt"});
}

TEST(OutputFile, AKillDuringAWriteLeavesTheOldFileAndNothingBehind)
{
    TempDir dir;
    std::ofstream(dir / "report.txt") << "old report";
    int written[2];
    ASSERT_EQ(::pipe(written), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        OutputFile file(dir / "report.txt");
        file.write("half a new rep");
        ::write(written[1], "w", 1);
        ::pause();
        ::_exit(0);
    }
    char byte = 0;
    ASSERT_EQ(::read(written[0], &byte, 1), 1);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(written[0]);
    ::close(written[1]);
    EXPECT_EQ(contentOf(dir / "report.txt"), "old report");

    OutputFile file(dir / "report.txt");
    file.write("new report");
    file.close();
    EXPECT_EQ(contentOf(dir / "report.txt"), "new report");
    EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"report.txt"});
}

TEST(OutputFile, AFileInAFolderThatTakesNoNewFileIsWrittenInPlace)
{
    TempDir dir;
    test::makeFolder(dir / "closed");
    std::ofstream(dir / "closed/report.txt") << "a longer old report";
    ASSERT_EQ(::chmod((dir / "closed/report.txt").c_str(), 0666), 0);
    ASSERT_EQ(::chmod((dir / "closed").c_str(), 0555), 0);
    const std::string seen = test::unprivileged([&](std::ostream& out) {
        out << failureText([&] {
            OutputFile file(dir / "closed/report.txt");
            file.write("new");
            file.close();
        });
    });
    EXPECT_EQ(seen, "no failure");
    EXPECT_EQ(contentOf(dir / "closed/report.txt"), "new");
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
    // A file its reader may not write is not replaced either, though its folder takes new files.
    test::makeFolder(dir / "open", 0777);
    const std::string readOnly = dir / "open/report.txt";
    std::ofstream(readOnly) << "kept";
    const std::string seen = test::unprivileged([&](std::ostream& out) {
        out << failureText([&] { OutputFile{denied}; }) << "\n"
            << failureText([&] { OutputFile{readOnly}.close(); });
    });
    EXPECT_EQ(seen, refused(denied, EACCES) + "\n" + refused(readOnly, EACCES));
    EXPECT_EQ(contentOf(readOnly), "kept");
}

TEST(OutputFile, AWriteOntoAFullDeviceFails)
{
    OutputFile file("/dev/full");
    EXPECT_EQ(failureText([&] { file.write("Bytes:      0"); }), refused("/dev/full", ENOSPC));
}

} // namespace
} // namespace tarvix
