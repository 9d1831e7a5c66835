// SPDX-License-Identifier: MIT
#include "io/outputfile.h"
#include "tests/support/childprocess.h"
#include "tests/support/failuretext.h"
#include "tests/support/tempdir.h"
#include "tests/support/tmpfsmount.h"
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
#include <sys/xattr.h>
#include <thread>
#include <tuple>
#include <vector>

// The linker sends the library's fsync calls here (--wrap=fsync), so that a test sees which file
// was made to last while which file stood at the path it watches.
struct SyncSeen {
    // The inode behind the descriptor being synced.
    ino_t synced;
    // The inode found at the watched path at that moment, or 0 if nothing was there.
    ino_t atWatched;
};
static std::vector<SyncSeen> syncsSeen;
// While this is empty nothing is recorded, so other tests' syncs leave no trace.
static std::string syncWatched;

// With --wrap=fsync the linker binds this name to the system's own fsync.
extern "C" int __real_fsync(int fd);
extern "C" int __wrap_fsync(int fd)
{
    if (!syncWatched.empty()) {
        // Both start as zeros, so a stat that fails leaves inode 0 instead of stray bytes.
        struct stat synced = {}, watched = {};
        ::fstat(fd, &synced);
        ::stat(syncWatched.c_str(), &watched);
        syncsSeen.push_back({synced.st_ino, watched.st_ino});
    }
    return __real_fsync(fd);
}

namespace tarvix {
namespace {

using test::failureText;
using test::TempDir;

// A file that cannot be opened reads as an empty string, so tests that must tell missing from
// empty look at the folder's names as well.
std::string contentOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The iterator leaves out only "." and "..", so a hidden temporary left behind shows up in the
// set.
std::set<std::string> namesIn(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename());
    return names;
}

// The whole message a failure is expected to carry: the path, a colon and the system's text for
// the error.
std::string refused(const std::string& path, int error)
{
    return path + ": " + std::strerror(error);
}

// Uses lstat, so a symbolic link is described itself and not what it points to.
struct stat statusOf(const std::string& path)
{
    struct stat status = {};
    if (::lstat(path.c_str(), &status) != 0)
        throw test::setupFailure("lstat", path);
    return status;
}

// A dangling link counts as existing, since lstat does not follow it.
bool exists(const std::string& path)
{
    struct stat status;
    return ::lstat(path.c_str(), &status) == 0;
}

// Runs run in a child process that sees an empty folder in place of /proc, as in a chroot.
std::string withoutProc(const std::function<void(std::ostream&)>& run)
{
    // A result that begins with "skip" tells the caller to skip its test instead of comparing.
    return test::withTmpfsOn("/proc", run);
}

TEST(OutputFile, CreatesTheFileWithTheUmasksPermissions)
{
    TempDir dir;
    // The umask holds only while the file is constructed, and is put back before the write and the
    // close: 0666 without the bits of 027 gives the 0640 expected below.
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
    // Both writes have returned, yet the path still shows the old 5000 bytes; only the close may
    // change it.
    EXPECT_EQ(contentOf(dir / "old.txt"), std::string(5000, 'o'));
    file.close();
    EXPECT_EQ(contentOf(dir / "old.txt"), "Bytes:      1\nKibiBytes:  \xc3\xa9");
    EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"old.txt"});
}

TEST(OutputFile, AReplacedFileKeepsItsPermissionBits)
{
    TempDir dir;
    // The modes include 0604, which gives others more than the group, and 02660, whose
    // set-group-ID bit lies outside the nine permission bits.
    for (const mode_t mode : {0600, 0640, 0604, 0777, 02660}) {
        const std::string path = dir / ("kept" + std::to_string(mode));
        std::ofstream(path) << "old";
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        // A umask this strict would turn 0640 into 0600 if the new file took its mode from it
        // instead of from the old file.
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
    // Two hops, each relative to the folder of its own link: here/report.txt leads to ../hop, and
    // that to elsewhere/report.txt.
    test::makeLink("../hop", dir / "here/report.txt");
    // The target does not exist yet, so the save has to create it there and leave the link as it
    // is.
    test::makeLink("elsewhere/new.txt", dir / "dangling");
    // A folder named as the link's folder and its target run together takes nothing.
    test::makeFolder(dir / "here/in");
    std::ofstream(dir / "here/in/report.txt") << "old";
    test::makeLink("in/report.txt", dir / "here/inner");
    // This is "here" and "in" joined without a slash; a target resolved that way would put a file
    // in it, so it must still be empty at the end.
    test::makeFolder(dir / "herein");
    for (const auto& [written, link, target] : {
             std::tuple{"here/report.txt", "../hop", "elsewhere/report.txt"},
             std::tuple{"dangling", "elsewhere/new.txt", "elsewhere/new.txt"},
             std::tuple{"here/inner", "in/report.txt", "here/in/report.txt"},
         }) {
        OutputFile file(dir / written);
        // Each row writes its own path as the content, so a save that landed in another row's
        // target would be noticed.
        file.write(written);
        file.close();
        std::string held(100, '\0');
        // readlink adds no ending zero and returns the length, to which the string is cut.
        held.resize(::readlink((dir / written).c_str(), held.data(), held.size()));
        EXPECT_EQ(held, link);
        EXPECT_EQ(contentOf(dir / target), written);
    }
    EXPECT_EQ(namesIn(dir / "elsewhere"), (std::set<std::string>{"new.txt", "report.txt"}));
    EXPECT_EQ(namesIn(dir / "herein"), std::set<std::string>{});
}

// Ignoring the signal turns the limit into a failing write; the old file survives it whole.
TEST(OutputFile, AWriteThatFailsPartWayLeavesTheOldFile)
{
    TempDir dir;
    const std::string old(2700, 'o');
    std::ofstream(dir / "report.txt") << old;
    // The size limit and the ignored signal belong to a whole process, so a child takes them on
    // and the other tests run without them.
    const std::string seen = test::inChildProcess([&](std::ostream& out) {
        std::signal(SIGXFSZ, SIG_IGN); // as both programs do
        // The limit is 600 bytes, so a write of 2700 cannot finish and fails with EFBIG.
        const rlimit limit{600, 600};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            throw std::runtime_error("setrlimit failed");
        OutputFile file(dir / "report.txt");
        // Write and close are caught together, because the test does not care which of them
        // reports the limit.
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
    // Through this pipe the child says that its write has returned, so the kill falls between the
    // write and a close that it does not reach.
    int written[2];
    ASSERT_EQ(::pipe(written), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        OutputFile file(dir / "report.txt");
        file.write("half a new rep");
        if (::write(written[1], "w", 1) != 1)
            ::_exit(1);
        ::pause();
        ::_exit(0);
    }
    char byte = 0;
    // Blocks until the child's byte arrives. SIGKILL then ends the child without running a
    // destructor, so nothing in the program can tidy up after it.
    ASSERT_EQ(::read(written[0], &byte, 1), 1);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(written[0]);
    ::close(written[1]);
    EXPECT_EQ(contentOf(dir / "report.txt"), "old report");

    // A later save must work as if the killed one had not been, and the folder must then hold the
    // one name.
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
    // The file is open to all while its folder takes no new name, so writing in place is the only
    // way left.
    ASSERT_EQ(::chmod((dir / "closed/report.txt").c_str(), 0666), 0);
    ASSERT_EQ(::chmod((dir / "closed").c_str(), 0555), 0);
    // Permission bits do not hold root back, so the save runs without privileges.
    const std::string seen = test::unprivileged([&](std::ostream& out) {
        out << failureText([&] {
            OutputFile file(dir / "closed/report.txt");
            file.write("new");
            file.close();
        });
    });
    EXPECT_EQ(seen, "no failure");
    // The new content is shorter than the old, so this also shows that the old tail was cut off.
    EXPECT_EQ(contentOf(dir / "closed/report.txt"), "new");
}

TEST(OutputFile, AFileThatCannotBeOpenedNamesItsPath)
{
    TempDir dir;
    test::makeFolder(dir / "folder");
    const std::string missing = dir / "missing/report.txt";
    // Construction alone must fail, before any write. The braces matter: OutputFile(missing);
    // would declare a variable called missing instead of opening the file.
    EXPECT_EQ(failureText([&] { OutputFile{missing}; }), refused(missing, ENOENT));
    EXPECT_EQ(failureText([&] { OutputFile{dir / "folder"}; }), refused(dir / "folder", EISDIR));

    test::makeFolder(dir / "closed", 0555);
    const std::string denied = dir / "closed/report.txt";
    // A file its reader may not write is not replaced either, though its folder takes new files.
    test::makeFolder(dir / "open", 0777);
    const std::string readOnly = dir / "open/report.txt";
    std::ofstream(readOnly) << "kept";
    ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0); // the test may run as its owner
    const std::string seen = test::unprivileged([&](std::ostream& out) {
        // The second save is also closed, so that if it were wrongly let through it would replace
        // the file with an empty one, and the content check below would show it.
        out << failureText([&] { OutputFile{denied}; }) << "\n"
            << failureText([&] { OutputFile{readOnly}.close(); });
    });
    EXPECT_EQ(seen, refused(denied, EACCES) + "\n" + refused(readOnly, EACCES));
    EXPECT_EQ(contentOf(readOnly), "kept");
}

TEST(OutputFile, AWriteOntoAFullDeviceFails)
{
    OutputFile file("/dev/full");
    // The error must come from the write itself, as this test does not call close.
    EXPECT_EQ(failureText([&] { file.write("Bytes:      0"); }), refused("/dev/full", ENOSPC));
}

TEST(OutputFile, ANewFileAppearsOnlyOnceItIsClosed)
{
    TempDir dir;
    {
        // Destroyed at the end of this block without a close, which must leave neither its name
        // nor a temporary; the list of names at the end checks both.
        OutputFile abandoned(dir / "abandoned.txt");
        abandoned.write("half");
    }
    OutputFile file(dir / "new.txt");
    file.write("whole");
    EXPECT_FALSE(exists(dir / "new.txt"));
    file.close();
    EXPECT_EQ(contentOf(dir / "new.txt"), "whole");
    EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"new.txt"});
}

// A folder put where the file was cannot be replaced by a file: the new one goes with the failure.
TEST(OutputFile, ARenameThatFailsIsReportedAndLeavesNothingBehind)
{
    TempDir dir;
    std::ofstream(dir / "report.txt") << "old";
    OutputFile file(dir / "report.txt");
    file.write("new");
    // The swap comes after the file was opened, when its path still led to a file, so only the
    // close can run into the folder.
    ASSERT_EQ(::unlink((dir / "report.txt").c_str()), 0);
    test::makeFolder(dir / "report.txt");
    // With a file inside, the folder also shows whether the failed save touched what it holds.
    std::ofstream(dir / "report.txt/inside") << "kept";
    EXPECT_EQ(failureText([&] { file.close(); }), refused(dir / "report.txt", EISDIR));
    EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"report.txt"});
    EXPECT_EQ(contentOf(dir / "report.txt/inside"), "kept");
}

TEST(OutputFile, TheNewFileIsSyncedBeforeItTakesThePathAndTheFolderAfter)
{
    TempDir dir;
    std::ofstream(dir / "report.txt") << "old";
    const ino_t old = statusOf(dir / "report.txt").st_ino;
    const ino_t folder = statusOf(dir.path()).st_ino;
    syncsSeen.clear();
    // Set before the file is constructed, so that every fsync of the save is recorded.
    syncWatched = dir / "report.txt";
    OutputFile file(dir / "report.txt");
    file.write("new");
    file.close();
    syncWatched.clear();
    const ino_t now = statusOf(dir / "report.txt").st_ino;
    // Had the file been written in place, both inodes would be the same and the checks below could
    // not tell before from after.
    ASSERT_NE(now, old);
    // The inode at the path gives the order: the old one there means the sync came before the
    // rename, the new one means it came after.
    const auto seen = [&](ino_t synced, ino_t atWatched) {
        return std::any_of(syncsSeen.begin(), syncsSeen.end(),
            [&](const SyncSeen& s) { return s.synced == synced && s.atWatched == atWatched; });
    };
    EXPECT_TRUE(seen(now, old)) << "the new file was not synced before the rename";
    EXPECT_TRUE(seen(folder, now)) << "the folder was not synced after the rename";
}

// Each name of the file is what the user has: all of them show the new content.
TEST(OutputFile, AFileWithAnotherNameIsWrittenInPlace)
{
    TempDir dir;
    std::ofstream(dir / "report.txt") << std::string(300, 'o');
    // With a second hard link, a rename would change report.txt only and leave other.txt with the
    // old content.
    ASSERT_EQ(::link((dir / "report.txt").c_str(), (dir / "other.txt").c_str()), 0);
    const ino_t old = statusOf(dir / "report.txt").st_ino;
    OutputFile file(dir / "report.txt");
    file.write("new ");
    file.write("report");
    // Even when the file is to be written in place, nothing reaches it before the close.
    EXPECT_EQ(contentOf(dir / "other.txt"), std::string(300, 'o'));
    file.close();
    for (const char* name : {"report.txt", "other.txt"}) {
        EXPECT_EQ(contentOf(dir / name), "new report") << name;
        // The same inode under both names shows that the file was rewritten and not replaced.
        EXPECT_EQ(statusOf(dir / name).st_ino, old) << name;
    }
    EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"other.txt", "report.txt"}));

    OutputFile abandoned(dir / "other.txt");
    abandoned.write("never");
    // The abandoned file is still open here and was not closed, so its text must not show under
    // either name.
    EXPECT_EQ(contentOf(dir / "report.txt"), "new report");
}

// The write in place stops at the size limit; what it overwrote before then is put back.
TEST(OutputFile, AWriteInPlaceThatFailsPartWayPutsTheOldContentBack)
{
    TempDir dir;
    // Under a limit of 600 bytes the first row can overwrite only the start of 2700 old bytes; the
    // rest must still be there, since nothing past 600 could be written again. In the second row
    // the file may grow from 400 to 600 and has to be cut back to 400.
    for (const auto& [row, oldSize, newSize] : {
             std::tuple{"a longer old file", 2700, 2000},
             std::tuple{"a shorter old file", 400, 2700},
         }) {
        const std::string old(static_cast<std::size_t>(oldSize), 'o');
        std::ofstream(dir / "report.txt") << old;
        // The second name is what makes the save write in place.
        ASSERT_EQ(::link((dir / "report.txt").c_str(), (dir / "other.txt").c_str()), 0);
        const std::string seen = test::inChildProcess([&](std::ostream& out) {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{600, 600};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                throw std::runtime_error("setrlimit failed");
            out << failureText([&] {
                OutputFile file(dir / "report.txt");
                file.write(std::string(static_cast<std::size_t>(newSize), 'n'));
                file.close();
            });
        });
        EXPECT_EQ(seen, refused(dir / "report.txt", EFBIG)) << row;
        EXPECT_EQ(contentOf(dir / "report.txt"), old) << row;
        EXPECT_EQ(contentOf(dir / "other.txt"), old) << row;
        // The name must go before the next row, whose link call would otherwise fail because it
        // exists.
        ASSERT_EQ(::unlink((dir / "other.txt").c_str()), 0);
    }
}

TEST(OutputFile, AReplacedFileKeepsItsExtendedAttributesAndItsAcl)
{
    TempDir dir;
    const std::string path = dir / "report.txt";
    std::ofstream(path) << "old";
    const std::string label(300, 'l'); // longer than a first guess at its size might be
    if (::setxattr(path.c_str(), "user.tarvix.label", label.data(), label.size(), 0) != 0)
        GTEST_SKIP() << "the file system takes no extended attributes: " << std::strerror(errno);
    // An attribute without a value has to be carried over too, not taken for a missing one.
    ASSERT_EQ(::setxattr(path.c_str(), "user.tarvix.empty", "", 0, 0), 0);
    // Its owner may read and write, nobody may read, no one else anything.
    const unsigned char acl[] = {2, 0, 0, 0, //
        0x01, 0, 6, 0, 0xff, 0xff, 0xff, 0xff, //
        0x02, 0, 4, 0, 0xfe, 0xff, 0, 0, //
        0x04, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, //
        0x10, 0, 4, 0, 0xff, 0xff, 0xff, 0xff, //
        0x20, 0, 0, 0, 0xff, 0xff, 0xff, 0xff};
    // Not every file system takes an ACL. Where it is refused, the test still checks the other
    // attributes and the mode.
    const bool hasAcl
        = ::setxattr(path.c_str(), "system.posix_acl_access", acl, sizeof acl, 0) == 0;
    // An attribute that cannot be read gives "none: " and the reason, so it differs from one that
    // is there but empty. The 1000 bytes leave room for the label's 300.
    const auto attribute = [&](const char* name) {
        std::string value(1000, '\0');
        const ssize_t got = ::getxattr(path.c_str(), name, value.data(), value.size());
        return got < 0 ? std::string("none: ") + std::strerror(errno)
                       : value.substr(0, static_cast<std::size_t>(got));
    };
    // Read back instead of compared with the bytes given, so the check rests on what the system
    // reports for the old file.
    const std::string oldAcl = attribute("system.posix_acl_access");
    const ino_t old = statusOf(path).st_ino;
    const mode_t mode = statusOf(path).st_mode;

    OutputFile file(path);
    file.write("new");
    file.close();
    // A new inode shows that the file was replaced, so the attributes found below must have been
    // copied to it.
    EXPECT_NE(statusOf(path).st_ino, old);
    EXPECT_EQ(contentOf(path), "new");
    EXPECT_EQ(attribute("user.tarvix.label"), label);
    EXPECT_EQ(attribute("user.tarvix.empty"), "");
    EXPECT_EQ(statusOf(path).st_mode, mode);
    if (hasAcl) {
        EXPECT_EQ(attribute("system.posix_acl_access"), oldAcl);
    }
}

// Its user may read a security label but not give one: the file is written in place, label kept.
TEST(OutputFile, AFileWhoseAttributesTheNewFileCannotTakeIsWrittenInPlace)
{
    TempDir dir;
    // The folder takes new files from anyone, so only the label stands in the way of replacing the
    // file.
    test::makeFolder(dir / "open", 0777);
    const std::string path = dir / "open/report.txt";
    std::ofstream(path) << "a longer old report";
    if (::setxattr(path.c_str(), "security.tarvix", "label", 5, 0) != 0)
        GTEST_SKIP() << "no security label can be given here: " << std::strerror(errno);
    ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    const std::string seen = test::unprivileged([&](std::ostream& out) {
        out << failureText([&] {
            OutputFile file(path);
            file.write("new");
            file.close();
        });
    });
    EXPECT_EQ(seen, "no failure");
    EXPECT_EQ(contentOf(path), "new");
    // Zeroed because getxattr adds no ending zero, which the string comparison below needs.
    char label[16] = {};
    EXPECT_EQ(::getxattr(path.c_str(), "security.tarvix", label, sizeof label), 5);
    EXPECT_STREQ(label, "label");
    EXPECT_EQ(namesIn(dir / "open"), std::set<std::string>{"report.txt"});
}

TEST(OutputFile, AFifoWithoutAReaderFailsAtOnce)
{
    TempDir dir;
    const std::string fifo = dir / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
    const std::string seen = test::inChildProcess([&](std::ostream& out) {
        ::alarm(10); // a save that waits for a reader ends the child without its report
        // The failure is expected from opening alone: a non-blocking open for writing gives ENXIO
        // when no reader is there, where a blocking one would wait.
        out << failureText([&] { OutputFile{fifo}; });
    });
    EXPECT_EQ(seen, refused(fifo, ENXIO));
}

// Once open, the FIFO is written as any FIFO is: a reader that is slow to come still gets it all.
TEST(OutputFile, AFifoWithAReaderGetsEverything)
{
    TempDir dir;
    const std::string fifo = dir / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
    // The reader is opened first and without blocking: a blocking open would wait here for a
    // writer, and the writer's open needs a reader to be there.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    const std::string data(1 << 20, 'd'); // far more than the pipe holds
    std::string got;
    std::thread reading([&] {
        // The pause lets the pipe fill up, so the writer has to wait for room; a descriptor left
        // non-blocking would fail with EAGAIN instead.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ::fcntl(reader, F_SETFL, 0);
        // Reads block from here on, as clearing the flags took O_NONBLOCK away; the loop ends when
        // read returns 0, once the writer has closed its end.
        char buffer[65536];
        for (ssize_t now; (now = ::read(reader, buffer, sizeof buffer)) > 0;)
            got.append(buffer, static_cast<std::size_t>(now));
    });
    const std::string failure = failureText([&] {
        OutputFile file(fifo);
        file.write(data);
        file.close();
    });
    // The thread is joined before the descriptor it reads from is closed and before got is looked
    // at.
    reading.join();
    ::close(reader);
    EXPECT_EQ(failure, "no failure");
    EXPECT_EQ(got.size(), data.size());
}

TEST(OutputFile, WithoutProcASavedFileStillReplacesTheOld)
{
    TempDir dir;
    std::ofstream(dir / "report.txt") << "old";
    const std::string seen = withoutProc([&](std::ostream& out) {
        out << failureText([&] {
            OutputFile file(dir / "report.txt");
            file.write("new");
            // The two names are the old report and the temporary that stands beside it until the
            // close. This text reaches the stream before the result of failureText, which is
            // inserted only after the lambda has run.
            out << namesIn(dir.path()).size() << " names while written; ";
            file.close();
        });
    });
    if (seen.starts_with("skip"))
        GTEST_SKIP() << seen;
    EXPECT_EQ(seen, "2 names while written; no failure");
    EXPECT_EQ(contentOf(dir / "report.txt"), "new");
    EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"report.txt"});
}

// A name someone else holds, a link to another file among them, is never written through.
TEST(OutputFile, ANamedTemporaryIsNeverOneThatWasThere)
{
    TempDir dir;
    std::ofstream(dir / "report.txt") << "old";
    std::ofstream(dir / "victim.txt") << "victim";
    const std::string seen = withoutProc([&](std::ostream& out) {
        // Taken inside the run because temporaries are named after the process that saves, and
        // this is a child with a number of its own.
        const std::string pid = std::to_string(::getpid());
        // The first two names a save would try are taken, one by a link and one by a plain file,
        // so it has to move on to another.
        test::makeLink("victim.txt", dir / (".report.txt." + pid + "-0.tmp"));
        std::ofstream(dir / (".report.txt." + pid + "-1.tmp")) << "planted";
        out << failureText([&] {
            OutputFile file(dir / "report.txt");
            file.write("new");
            file.close();
        });
        out << " " << contentOf(dir / (".report.txt." + pid + "-1.tmp"));
        // The four names are the report, the victim and the two planted ones: the save took none
        // of them away and left no temporary of its own.
        out << " " << namesIn(dir.path()).size();
    });
    if (seen.starts_with("skip"))
        GTEST_SKIP() << seen;
    EXPECT_EQ(seen, "no failure planted 4");
    EXPECT_EQ(contentOf(dir / "report.txt"), "new");
    // Had the planted link been used as the temporary, the rename would have put the link itself
    // at the report's path.
    EXPECT_FALSE(S_ISLNK(statusOf(dir / "report.txt").st_mode));
    EXPECT_EQ(contentOf(dir / "victim.txt"), "victim");
}

// Without unnamed files, a killed save leaves its temporary; the next save to the folder ends it.
TEST(OutputFile, WithoutProcTheNextSaveRemovesWhatAKilledSaveLeft)
{
    TempDir dir;
    std::ofstream(dir / "report.txt") << "old report";
    const std::string seen = withoutProc([&](std::ostream& out) {
        int written[2];
        if (::pipe(written) != 0)
            throw std::runtime_error("pipe failed");
        const pid_t child = ::fork();
        if (child == 0) {
            OutputFile file(dir / "report.txt");
            file.write("half a new rep");
            if (::write(written[1], "w", 1) != 1)
                ::_exit(1);
            ::pause();
            ::_exit(0);
        }
        char byte = 0;
        const bool started = ::read(written[0], &byte, 1) == 1;
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        // The child has been waited for as well as killed, so its number no longer belongs to any
        // process, not even a zombie, when the next save looks. The 1 says that its write had
        // returned; the two names are the old report and its temporary.
        out << started << " " << namesIn(dir.path()).size() << " names after the kill; ";
        OutputFile file(dir / "report.txt");
        file.write("new report");
        file.close();
    });
    if (seen.starts_with("skip"))
        GTEST_SKIP() << seen;
    EXPECT_EQ(seen, "1 2 names after the kill; ");
    EXPECT_EQ(contentOf(dir / "report.txt"), "new report");
    EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"report.txt"});
}

// Only what a save of this target would have named so, made by this user, whose process is gone.
TEST(OutputFile, ASaveRemovesOnlyTemporariesOfItsOwnThatNoProcessHolds)
{
    TempDir dir;
    std::ofstream(dir / "report.txt") << "old";
    // A child that ends at once and is waited for gives a process number that was real but is no
    // longer in use.
    const pid_t gone = ::fork();
    if (gone == 0)
        ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    const std::string dead = std::to_string(gone);
    const std::string alive = std::to_string(::getpid());
    const std::vector<std::string> stale = {
        ".report.txt." + dead + "-0.tmp",
        ".report.txt." + dead + "-17.tmp",
    };
    // Each name misses the pattern in one way: a process still running, something after ".tmp", a
    // second counter, a leading zero, no counter, a plus sign, process 0, a number too large for a
    // 32-bit process id, no leading dot, or another target.
    std::vector<std::string> kept = {
        ".report.txt." + alive + "-0.tmp", ".report.txt." + dead + "-0.tmp.x",
        ".report.txt." + dead + "-0-5.tmp", ".report.txt." + dead + "-01.tmp",
        ".report.txt." + dead + "-.tmp", ".report.txt.+" + dead + "-0.tmp", ".report.txt.0-0.tmp",
        ".report.txt.99999999999-0.tmp", "report.txt." + dead + "-0.tmp",
        ".other.txt." + dead + "-0.tmp",
        ".report.txt." + dead + "-2.tmp", // a link, not a file of a save
    };
    for (const auto& name : stale)
        std::ofstream(dir / name) << "stale";
    for (const auto& name : kept) {
        if (name.ends_with("-2.tmp"))
            test::makeLink("report.txt", dir / name);
        else
            std::ofstream(dir / name) << "kept";
    }
    // Only root may give a file away. The name fits the pattern and its process is gone, so the
    // owner alone must keep it from being removed.
    if (::geteuid() == 0) { // and another user's, where the test may give a file away
        kept.push_back(".report.txt." + dead + "-3.tmp");
        std::ofstream(dir / kept.back()) << "kept";
        ASSERT_EQ(::chown((dir / kept.back()).c_str(), 65534, 65534), 0);
    }

    OutputFile file(dir / "report.txt");
    file.write("new");
    file.close();
    // Everything in kept has to survive beside the report; since the sets must be equal, both
    // stale names have to be gone.
    std::set<std::string> expected(kept.begin(), kept.end());
    expected.insert("report.txt");
    EXPECT_EQ(namesIn(dir.path()), expected);
}

} // namespace
} // namespace tarvix
