// SPDX-License-Identifier: MIT
#include "core/failure.h"
#include "io/measure.h"
#include "io/pathjoin.h"
#include "tests/support/childprocess.h"
#include "tests/support/deepchain.h"
#include "tests/support/failuretext.h"
#include "tests/support/tempdir.h"
#include "tests/support/tmpfsmount.h"
#include "tests/support/unprivileged.h"
#include "tests/support/unreadabletree.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <fcntl.h>
#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <map>
#include <sched.h>
#include <set>
#include <stdexcept>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>
#include <thread>
#include <vector>

namespace tarvix {
namespace {

using test::failureText;
using test::makeFile;
using test::makeFolder;
using test::makeLink;
using test::TempDir;
using ::testing::UnorderedElementsAre;

// Runs Measurer over real trees in temporary folders and compares its total, its running counters,
// the folders it announces and the omissions it reports; joinPath is checked alone first. The
// options carry a thread count, a callback for omissions and one called just before a folder is
// opened. Tests use the latter to cancel, throw, swap folders or sample the counters at a known
// point of the walk. Cases that need lowered limits, fewer rights or mounts run through helpers
// that hand back text, which is compared as a whole afterwards.
TEST(JoinPath, AddsOneSlashUnlessTheFolderEndsInOne)
{
    const struct {
        const char* row;
        std::string folder, name, joined;
    } rows[] = {
        {"plain", "dir", "file", "dir/file"},
        {"nested", "a/b", ".hidden", "a/b/.hidden"},
        {"trailing slash", "dir/", "file", "dir/file"},
        {"root folder", "/", "etc", "/etc"},
        {"backslash is a name byte", "dir\\", "file", "dir\\/file"},
        {"bytes kept", "caf\xe9", "\xff\xfe", "caf\xe9/\xff\xfe"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(joinPath(r.folder, r.name), r.joined) << r.row;
}

// Every kind of entry a walk meets, with sizes that tell them apart. Links count their own
// length: the length of the text they hold.
class MeasureTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        makeFile(at("a.txt"), 3);
        makeFile(at(".hidden"), 5);
        makeFolder(at("empty"));
        makeFolder(at("sub"));
        makeFolder(at("sub/.hid"));
        makeFile(at("sub/.hid/x"), 11);
        makeFolder(at("sub/deeper"));
        makeFolder(at("sub/deeper/deepest"));
        makeFile(at("sub/deeper/deepest/file"), 7);
        // A second name for the inode of a.txt. The default measure adds both names, so these 3
        // bytes appear twice in the expected total.
        ASSERT_EQ(::link(at("a.txt").c_str(), at("sub/hard").c_str()), 0);
        makeFile(at("caf\xe9"), 13);
        makeFile(at("sparse"), 5LL << 30);
        makeLink("a.txt", at("to-file"));
        makeLink("sub", at("to-sub"));
        makeLink("..", at("sub/up"));
        // The two links point at each other, so following either would end in an error. Inside a
        // walk they count as 6 bytes of text each.
        makeLink("loop-b", at("loop-a"));
        makeLink("loop-a", at("loop-b"));
        makeLink("nowhere", at("dangling"));
        // Counts as an entry of 0 bytes. Opening a FIFO for reading normally blocks until a writer
        // comes, so a walk that opened it would hang here.
        ASSERT_EQ(::mkfifo(at("fifo").c_str(), 0644), 0);
    }

    std::string at(const std::string& name) const { return dir / name; }

    TempDir dir;
    // a.txt .hidden x file hard caf\xe9 sparse, then the links by their lengths, then the FIFO.
    static constexpr ByteCount files = 3 + 5 + 11 + 7 + 3 + 13 + (5ULL << 30);
    // In order of creation: "a.txt" 5, "sub" 3, ".." 2, "loop-b" and "loop-a" 6 each, "nowhere" 7,
    // together 29 bytes.
    static constexpr ByteCount links = 5 + 3 + 2 + 6 + 6 + 7;
    static constexpr ByteCount total = files + links + 0;
    // Seven file names, six links and the FIFO. Folders add neither to this count nor to the
    // bytes.
    static constexpr std::uint64_t entries = 14;
};

TEST_F(MeasureTree, CountsEveryEntryBelowAFolderOnceWithAnyNumberOfThreads)
{
    // 42 + 29 + 5368709120 = 5368709191 bytes, which does not fit in 32 bits, so a sum kept in a
    // narrower type would show as a wrong total.
    static_assert(total > 0xFFFFFFFFULL);
    for (const unsigned threads : {1U, 2U, 8U}) {
        SCOPED_TRACE(threads);
        std::vector<Omission> omitted;
        Measurer measurer({threads, [&](const Omission& o) { omitted.push_back(o); }, {}});
        EXPECT_EQ(measurer.paths({{dir.path()}}), total);
        EXPECT_EQ(measurer.folder(dir.path()), total);
        // The counters belong to the Measurer and run on from one call to the next: paths() and
        // folder() each walked the whole tree, so both values are doubled.
        EXPECT_EQ(measurer.filesCounted(), 2 * entries);
        EXPECT_EQ(measurer.bytesCounted(), 2 * total);
        EXPECT_TRUE(omitted.empty());
    }
}

TEST_F(MeasureTree, EntersEveryFolderButNeverALink)
{
    std::multiset<std::string> entered;
    Measurer measurer({4, {}, [&](std::string_view folder) { entered.emplace(folder); }});
    // The trailing slash is kept in the name of the walked folder but is not doubled in the names
    // below it. The multiset would also show a folder entered twice.
    measurer.paths({{dir.path() + "/"}});
    EXPECT_THAT(entered,
        UnorderedElementsAre(dir.path() + "/", at("empty"), at("sub"), at("sub/.hid"),
            at("sub/deeper"), at("sub/deeper/deepest")));
}

TEST_F(MeasureTree, DroppedPathsAddUpEachTimeTheyAreReached)
{
    // Overlapping paths are not merged: "sub" holds 11 + 7 + 3 + 2 = 23 bytes and gives 46 when
    // named twice. A link named as a path is followed, whereas a link met inside a walk counts as
    // its text, so "to-file" is 3 bytes here and 5 in the tree's total.
    const struct {
        const char* row;
        std::vector<std::string> paths;
        ByteCount total;
    } rows[] = {
        {"nothing", {}, 0},
        {"a file", {at("a.txt")}, 3},
        {"a folder and a file inside it", {dir.path(), at("a.txt")}, total + 3},
        {"the same folder twice", {at("sub"), at("sub")}, 2 * (11 + 7 + 3 + 2)},
        {"a link to a file is what it points to", {at("to-file")}, 3},
        {"a link to a folder is walked", {at("to-sub")}, 11 + 7 + 3 + 2},
        {"a FIFO is never opened", {at("fifo")}, 0},
        {"a name that is not UTF-8", {at("caf\xe9")}, 13},
    };
    for (const auto& r : rows) {
        Measurer measurer;
        EXPECT_EQ(measurer.paths(r.paths), r.total) << r.row;
    }
}

TEST_F(MeasureTree, ChosenFilesAddUpTheirSizesFollowingLinks)
{
    Measurer measurer;
    // "to-file" adds the 3 bytes of a.txt rather than the 5 of its own text. The FIFO adds no
    // bytes but is still counted, which makes four files.
    EXPECT_EQ(measurer.files({{at("a.txt"), at("to-file"), at("sparse"), at("fifo")}}),
        3 + 3 + (5ULL << 30));
    EXPECT_EQ(measurer.filesCounted(), 4U);
}

TEST_F(MeasureTree, AFolderIsWhatALinkPointsTo)
{
    const std::pair<std::string, bool> rows[]
        = {{at("sub"), true}, {at("to-sub"), true}, {dir.path() + "/", true}, {at("a.txt"), false},
            {at("to-file"), false}, {at("fifo"), false}};
    for (const auto& [path, folder] : rows) {
        bool walked = false;
        Measurer measurer;
        // The second argument takes the place of the folder walk, so it is called for a folder or
        // a link to one and not for the other rows. Comparing f with path also checks that the
        // path arrives as it was given, trailing slash included.
        measurer.path(path, [&](const std::string& f) {
            walked = f == path;
            return ByteCount{0};
        });
        EXPECT_EQ(walked, folder) << path;
    }
    Measurer measurer;
    // What the link points to has to be examined to tell a folder from a file, so a dangling link
    // fails instead of counting as its own text.
    EXPECT_EQ(failureText([&] { measurer.path(at("dangling")); }),
        at("dangling") + ": No such file or directory");
}

TEST_F(MeasureTree, APathThatCannotBeReadFailsWithItsNameAndTheSystemText)
{
    makeFile(at("chosen"), 1);
    ASSERT_EQ(::unlink(at("chosen").c_str()), 0); // deleted between choosing and measuring
    const struct {
        const char* row;
        std::vector<std::string> paths;
        std::string failure;
    } rows[] = {
        {"deleted", {at("a.txt"), at("chosen"), at("loop-a")},
            at("chosen") + ": No such file or directory"},
        {"dangling link", {at("dangling")}, at("dangling") + ": No such file or directory"},
        {"link loop", {at("loop-a")}, at("loop-a") + ": Too many levels of symbolic links"},
        {"below a file", {at("a.txt/x")}, at("a.txt/x") + ": Not a directory"},
    };
    for (const auto& r : rows) {
        // files() and paths() must fail with the same text, so each row runs through both, with a
        // new Measurer each time.
        for (const bool chosen : {true, false}) {
            Measurer measurer;
            EXPECT_EQ(
                failureText([&] { chosen ? measurer.files(r.paths) : measurer.paths(r.paths); }),
                r.failure)
                << r.row;
        }
    }
}

TEST_F(MeasureTree, DroppedPathsAreMeasuredOneAfterTheOtherUpToOneThatFails)
{
    std::vector<std::string> entered;
    Measurer measurer({1, {}, [&](std::string_view folder) { entered.emplace_back(folder); }});
    // The failing path stands between two good ones. "sub/deeper" is walked to its end, "empty" is
    // never entered, and the 7 bytes found before the failure stay in the counter although no
    // total is returned.
    const std::vector<std::string> paths{at("sub/deeper"), at("dangling"), at("empty")};
    EXPECT_EQ(failureText([&] { measurer.paths(paths); }),
        at("dangling") + ": No such file or directory");
    EXPECT_EQ(entered, (std::vector<std::string>{at("sub/deeper"), at("sub/deeper/deepest")}));
    EXPECT_EQ(measurer.bytesCounted(), 7U);
}

// Samples both counters each time a folder is entered. A folder's own entries are then the
// difference between its sample and the next one. For "sub", for example, that is two entries and
// 3 + 2 bytes, the hard link and the link to "..".
TEST_F(MeasureTree, ProgressShowsEachFolderAsSoonAsItIsListed)
{
    using Progress = std::pair<std::uint64_t, ByteCount>;
    const std::map<std::string, Progress> ownEntries{
        {dir.path(), {10, 3 + 5 + 13 + (5ULL << 30) + 5 + 3 + 6 + 6 + 7}},
        {at("empty"), {0, 0}},
        {at("sub"), {2, 3 + 2}},
        {at("sub/.hid"), {1, 11}},
        {at("sub/deeper"), {0, 0}},
        {at("sub/deeper/deepest"), {1, 7}},
    };
    // With one thread each folder is listed to its end before the next is entered.
    std::vector<std::pair<std::string, Progress>> entered;
    // The callback needs the Measurer that is being constructed with it. It captures this pointer
    // by reference, and the pointer is set before the walk makes the first call.
    Measurer* self = nullptr;
    Measurer measurer({1, {}, [&](std::string_view folder) {
                           entered.emplace_back(
                               folder, Progress(self->filesCounted(), self->bytesCounted()));
                       }});
    self = &measurer;
    ASSERT_EQ(measurer.paths({{at("a.txt"), dir.path()}}), 3 + total);
    // Fatal, because the loop below looks up each entered folder with at(), and equal sizes are
    // needed for one sample per folder.
    ASSERT_EQ(entered.size(), ownEntries.size());
    EXPECT_EQ(entered.front().second, Progress(1, 3)); // the dropped file came first
    // The final counters act as one more sample, so that the last folder entered has a following
    // one to be compared with.
    entered.emplace_back("end", Progress(measurer.filesCounted(), measurer.bytesCounted()));
    for (std::size_t i = 0; i + 1 < entered.size(); ++i) {
        const auto& [folder, before] = entered[i];
        const Progress after = entered[i + 1].second;
        EXPECT_EQ(Progress(after.first - before.first, after.second - before.second),
            ownEntries.at(folder))
            << folder;
    }
}

TEST_F(MeasureTree, CancelStopsTheWalkAtOnceAndGivesNoTotal)
{
    {
        Measurer measurer;
        // A cancel before the first call is kept: both calls that follow give no total and count
        // nothing, so a cancelled Measurer does not start again.
        measurer.cancel();
        EXPECT_EQ(measurer.paths({{dir.path()}}), std::nullopt);
        EXPECT_EQ(measurer.files({{at("a.txt")}}), std::nullopt);
        EXPECT_EQ(measurer.filesCounted(), 0U);
    }
    for (const unsigned threads : {1U, 4U}) {
        SCOPED_TRACE(threads);
        // Cancelled while its first folder is being entered: the walk lists nothing more.
        int entered = 0;
        Measurer* self = nullptr;
        Measurer measurer({threads, {}, [&](std::string_view) {
                               ++entered;
                               // Cancelling inside the callback comes before the folder's entries
                               // are read. Hence no file is counted, no other thread enters a
                               // folder, and the second path "sub" is not begun.
                               self->cancel();
                           }});
        self = &measurer;
        EXPECT_EQ(measurer.paths({{dir.path(), at("sub")}}), std::nullopt);
        EXPECT_EQ(entered, 1);
        EXPECT_EQ(measurer.filesCounted(), 0U);
    }
}

TEST_F(MeasureTree, AThrowingCallbackReachesTheCaller)
{
    // With eight threads the exception may be thrown on a worker thread. It has to arrive at the
    // caller of folder() with its type and text unchanged, not end the program.
    Measurer measurer({8, {}, [](std::string_view folder) {
                           if (folder.ends_with("deepest"))
                               throw std::runtime_error("stop here");
                       }});
    EXPECT_THAT([&] { measurer.folder(dir.path()); },
        ::testing::ThrowsMessage<std::runtime_error>(::testing::StrEq("stop here")));
}

TEST(MeasureUnprivileged, FoldersAndEntriesThatCannotBeReadCountAsAbsentAndAreReported)
{
    const test::UnreadableTree tree("\xff");
    // The walk runs without the rights that would let it read everything, and its findings come
    // back as text, so the expectations are compared out here.
    const std::string report = test::unprivileged([&](std::ostream& out) {
        for (const unsigned threads : {1U, 3U}) {
            std::vector<std::string> omitted;
            Measurer measurer({threads,
                [&](const Omission& o) {
                    // The kind goes first in each line, so that sorting puts "unexaminable" before
                    // "unlistable", the order in which the expected text is built.
                    omitted.push_back(
                        (o.kind == Omission::Kind::Unlistable ? "unlistable " : "unexaminable ")
                        + o.path + " " + std::to_string(o.error));
                },
                {}});
            const std::optional<ByteCount> total = measurer.paths({{tree.dir.path() + "/"}});
            // With three threads the order in which omissions are told is not fixed; sorting makes
            // the output comparable.
            std::sort(omitted.begin(), omitted.end());
            out << "total " << total.value_or(0) << "\n";
            for (const std::string& line : omitted)
                out << line << "\n";
        }
    });
    const std::string eacces = " " + std::to_string(EACCES) + "\n";
    // Both omissions leave the total at the readable bytes instead of failing the walk. The paths
    // also show that the trailing slash given to paths() is not doubled.
    const std::string once = "total " + std::to_string(tree.readable) + "\n"
        + ("unexaminable " + tree.blindEntry + eacces) + ("unlistable " + tree.locked + eacces);
    EXPECT_EQ(report, once + once);
}

// Every count goes through the periodic publishing of a huge folder exactly once.
TEST(MeasureWalk, AFolderOfManyFilesCountsEachOnce)
{
    TempDir dir;
    for (int i = 0; i < 5000; ++i)
        makeFile(dir / std::to_string(i), 1);
    for (const unsigned threads : {1U, 4U}) {
        Measurer measurer({threads, {}, {}});
        // Files of one byte make the total, the file count and the byte count the same number, so
        // a batch published twice or lost would show in at least one of them.
        EXPECT_EQ(measurer.folder(dir.path()), 5000U) << threads;
        EXPECT_EQ(measurer.filesCounted(), 5000U) << threads;
        EXPECT_EQ(measurer.bytesCounted(), 5000U) << threads;
    }
}

// Far below the longest path the system opens whole, and with few handles to spare.
TEST(MeasureWalk, AnyDepthIsWalkedWithAFewHandles)
{
    TempDir dir;
    // The chain adds one byte per level, 5000 in all, and the forty files of 10 bytes under "wide"
    // add 400. The deep tree tries the handles kept for going down, the wide one the folders
    // waiting side by side.
    const test::DeepChain chain(dir / "chain", 5000);
    makeFolder(dir / "wide");
    for (int i = 0; i < 40; ++i) {
        makeFolder(dir / ("wide/" + std::to_string(i)));
        makeFile(dir / ("wide/" + std::to_string(i) + "/f"), 10);
    }
    for (const unsigned threads : {1U, 4U}) {
        std::vector<Omission> omitted;
        Measurer measurer({threads, [&](const Omission& o) { omitted.push_back(o); }, {}});
        EXPECT_EQ(measurer.paths({{chain.path(), dir / "wide"}}), 5000U + 400U) << threads;
        // The message after << is evaluated only when the expectation fails, so front() is not
        // called on an empty list.
        EXPECT_TRUE(omitted.empty()) << threads << ": " << omitted.front().path;
    }
    // The limit on open files applies to the whole process, so it is lowered in a child and leaves
    // the other tests alone.
    const std::string seen = test::inChildProcess([&](std::ostream& out) {
        // Three handles beyond those open now, for eight threads.
        const int free = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        // open() returns the lowest free descriptor and the limit is one above the highest allowed
        // number, so free + 3 permits free, free + 1 and free + 2, once the probe itself is
        // closed.
        const rlimit limit{rlim_t(free + 3), rlim_t(free + 3)};
        ::close(free);
        if (::setrlimit(RLIMIT_NOFILE, &limit) != 0)
            throw std::runtime_error("setrlimit failed");
        std::vector<std::string> omitted;
        Measurer measurer({8, [&](const Omission& o) { omitted.push_back(o.path); }, {}});
        out << measurer.paths({{chain.path(), dir / "wide"}}).value_or(0) << " " << omitted.size();
    });
    // Running short of handles must not show as omissions: eight threads sharing three still find
    // all 5400 bytes.
    EXPECT_EQ(seen, "5400 0");
}

// A thread that takes over a folder far below any folder it holds open reaches it in pieces.
// Which thread takes which folder is the scheduler's choice: the walk is repeated until another
// thread took one of the two folders at the bottom.
TEST(MeasureWalk, AFolderTakenOverFarDownIsReachedInPieces)
{
    TempDir dir;
    const test::DeepChain chain(dir / "chain", 2500);
    // Builds or removes two folders "x" and "y" at the bottom of the chain. It works from the
    // bottom's descriptor, since the whole path is too long for one system call.
    const auto fork = [&](bool make) {
        chain.atBottom([&](int bottom) {
            for (const char* name : {"x", "y"}) {
                if (make) {
                    // A fatal assertion returns only from this lambda, which must therefore return
                    // void; the test itself goes on.
                    ASSERT_EQ(::mkdirat(bottom, name, 0755), 0);
                    const int sub = ::openat(bottom, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
                    ASSERT_GE(sub, 0);
                    // The 2000 empty files make the listing of the folder longer without adding
                    // bytes. Only "one" adds to the total, a single byte in each of the two
                    // folders.
                    for (int i = 0; i < 2000; ++i)
                        ::close(::openat(sub, std::to_string(i).c_str(), O_WRONLY | O_CREAT, 0644));
                    const int file = ::openat(sub, "one", O_WRONLY | O_CREAT, 0644);
                    ASSERT_EQ(::write(file, "x", 1), 1);
                    ::close(file);
                    ::close(sub);
                } else {
                    const int sub = ::openat(bottom, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
                    for (int i = 0; i < 2000; ++i)
                        ::unlinkat(sub, std::to_string(i).c_str(), 0);
                    ::unlinkat(sub, "one", 0);
                    ::close(sub);
                    ::unlinkat(bottom, name, AT_REMOVEDIR);
                }
            }
        });
    };
    fork(true);
    bool spread = false;
    // Up to 20 walks, ending at the first in which two threads took the two folders. Each walk
    // must give the right total, whichever way the folders were shared out.
    for (int attempt = 0; attempt < 20 && !spread; ++attempt) {
        std::map<std::string, std::thread::id> by;
        std::vector<Omission> omitted;
        Measurer measurer({2, [&](const Omission& o) { omitted.push_back(o); },
            [&](std::string_view folder) {
                // Keeps the last letter of the path and the thread that entered the folder; the
                // other folders of the chain are ignored.
                if (folder.ends_with("/x") || folder.ends_with("/y"))
                    by[std::string(folder.substr(folder.size() - 1))] = std::this_thread::get_id();
            }});
        EXPECT_EQ(measurer.folder(chain.path()), 2500U + 2U);
        EXPECT_TRUE(omitted.empty()) << omitted.front().path;
        // The size is tested first because by["x"] would add a missing name with an empty thread
        // id, which would then differ from a real one.
        spread = by.size() == 2 && by["x"] != by["y"];
    }
    // Takes the two folders away again before the chain and the temporary folder are destroyed at
    // the end of the test.
    fork(false);
    EXPECT_TRUE(spread) << "one thread took both folders every time";
}

TEST(MeasureWalk, NamesBelowAnyDepthAreWholePaths)
{
    TempDir dir;
    const test::DeepChain chain(dir / "chain", 3000);
    // The chain's path is its first level, so 2999 additions of "/d" give the name of level 3000.
    // At about 6000 bytes it is longer than PATH_MAX on Linux, so the walk can report this name
    // but not open it in one call.
    std::string deepest = chain.path();
    for (int level = 1; level < 3000; ++level)
        deepest += "/d";
    std::string last;
    // A chain has one folder per level, so the last one announced is the deepest.
    Measurer measurer({1, {}, [&](std::string_view folder) { last = folder; }});
    EXPECT_EQ(measurer.folder(chain.path()), 3000U);
    EXPECT_EQ(last, deepest);
}

// A failure on one thread ends the listing another thread is in the middle of.
TEST(MeasureWalk, AFailureStopsEveryThreadAtOnce)
{
    TempDir dir;
    makeFolder(dir / "big");
    constexpr int bigFiles = 20000;
    for (int i = 0; i < bigFiles; ++i)
        makeFile(dir / ("big/" + std::to_string(i)), 1);
    makeFolder(dir / "bad");
    Measurer* self = nullptr;
    Measurer measurer(
        {2, {}, [&](std::string_view folder) {
             // The walked folder and "big" pass straight through; only the thread that enters
             // "bad" waits.
             if (!folder.ends_with("/bad"))
                 return;
             // Fails once the other thread is known to be inside "big".
             const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
             // Waits until 4096 files are published. That shows the other thread to be inside
             // "big", and the deadline keeps the test from hanging if this never happens.
             while (self->filesCounted() < 4096 && std::chrono::steady_clock::now() < deadline)
                 std::this_thread::sleep_for(std::chrono::microseconds(100));
             throw std::runtime_error("failed");
         }});
    self = &measurer;
    EXPECT_THROW(measurer.folder(dir.path()), std::runtime_error);
    // The lower bound shows that the wait ended by the count and not by the deadline. The upper
    // bound shows that the listing of "big" was cut short of its 20000 files.
    EXPECT_GE(measurer.filesCounted(), 4096U);
    EXPECT_LT(measurer.filesCounted(), std::uint64_t(bigFiles));
}

// Sizes near 2^64 need a file system that holds files that long: tmpfs does, ext4 does not.
class MeasureOverflow : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = "/dev/shm/tarvix-test-XXXXXX";
        if (!::mkdtemp(pattern.data()))
            GTEST_SKIP() << "no /dev/shm";
        // mkdtemp wrote the real name into pattern. Taking it over before the probe lets TearDown
        // remove the folder even when the test is skipped below.
        root = pattern;
        const int fd = ::open((root + "/probe").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        // ftruncate sets the length without writing data, so a file of 2^62 bytes needs no such
        // amount of memory. It fails where the file system's limit is lower.
        const bool holds = fd >= 0 && ::ftruncate(fd, quarter) == 0;
        if (fd >= 0)
            ::close(fd);
        ::unlink((root + "/probe").c_str());
        if (!holds)
            GTEST_SKIP() << "/dev/shm holds no file of 2^62 bytes";
    }
    void TearDown() override
    {
        // TearDown also runs after a skip in SetUp. An empty root means that no folder was made,
        // so there is nothing to remove.
        if (!root.empty())
            std::filesystem::remove_all(root);
    }

    // A folder holding a file of each size.
    std::string folder(const std::string& name, const std::vector<off_t>& sizes) const
    {
        const std::string path = root + "/" + name;
        makeFolder(path);
        // Files are named by their index, which is how the lists of chosen files in the test find
        // them.
        for (std::size_t i = 0; i < sizes.size(); ++i)
            makeFile(path + "/" + std::to_string(i), sizes[i]);
        return path;
    }

    // 2^62 bytes: four of them make exactly 2^64, the first total that no longer fits in 64 bits.
    static constexpr off_t quarter = off_t(1) << 62;
    std::string root;
};

TEST_F(MeasureOverflow, ATotalOf2To64BytesOrMoreFailsWhereverItIsReached)
{
    // Three quarters and one quarter less a byte make 2^64 - 1, the largest total that can be
    // given. The folder "at" holds one byte more and has to fail.
    const std::string below = folder("below", {quarter, quarter, quarter, quarter - 1});
    const std::string at = folder("at", {quarter, quarter, quarter, quarter});
    makeFolder(root + "/spread");
    // One quarter in each of four folders: no folder overflows alone, so the check must also hold
    // where the sums of folders, possibly from different threads, come together.
    for (const char* name : {"a", "b", "c", "d"})
        folder(std::string("spread/") + name, {quarter});
    const std::string half = folder("half", {quarter, quarter});
    const std::vector<std::string> belowFiles{
        below + "/0", below + "/1", below + "/2", below + "/3"};
    const std::vector<std::string> atFiles{at + "/0", at + "/1", at + "/2", at + "/3"};
    const std::string overflow = "Error: overflow: the total is 2^64 bytes or more";

    for (const unsigned threads : {1U, 4U}) {
        SCOPED_TRACE(threads);
        // Returns the text of the failure that the call throws. The expectation inside reports any
        // total that comes back instead, for instance one that wrapped round to 0.
        const auto measured = [&](auto call) {
            Measurer measurer({threads, {}, {}});
            return failureText([&] { EXPECT_EQ(call(measurer), std::nullopt); });
        };
        const auto total = [&](auto call) {
            Measurer measurer({threads, {}, {}});
            return call(measurer);
        };
        // All bits set is 18446744073709551615, a valid total that must not be taken for a sign of
        // overflow.
        EXPECT_EQ(total([&](Measurer& m) { return m.folder(below); }), ~ByteCount{0});
        EXPECT_EQ(total([&](Measurer& m) { return m.files(belowFiles); }), ~ByteCount{0});
        EXPECT_EQ(measured([&](Measurer& m) { return m.folder(at); }), overflow) << "one folder";
        EXPECT_EQ(measured([&](Measurer& m) { return m.folder(root + "/spread"); }), overflow)
            << "four folders";
        // Each walk gives 2^63, which fits; only their sum reaches 2^64, so adding up the dropped
        // paths needs its own check.
        EXPECT_EQ(measured([&](Measurer& m) {
            return m.paths({{half, half}});
        }),
            overflow)
            << "two dropped paths";
        // The folder alone is at the maximum, so the file dropped after it, 2^62 bytes, goes over.
        EXPECT_EQ(measured([&](Measurer& m) {
            return m.paths({{below, at + "/0"}});
        }),
            overflow)
            << "a dropped file after a folder";
        EXPECT_EQ(measured([&](Measurer& m) { return m.files(atFiles); }), overflow)
            << "chosen files";
    }
}

// Needs a mount of its own: a child process in a mount namespace of its own mounts a tmpfs.
TEST(MeasureOneFileSystem, FoldersOnAnotherFileSystemAreNotEntered)
{
    TempDir dir;
    makeFile(dir / "here", 3);
    makeFolder(dir / "mnt");
    makeFolder(dir / "sub");
    makeFile(dir / "sub/there", 5);
    const std::string seen = test::withTmpfsOn(dir / "mnt", [&](std::ostream& out) {
        // Made inside the callback because the folder "mnt" is covered by the tmpfs only there;
        // files made before would be hidden beneath it.
        makeFolder(dir / "mnt/inner");
        makeFile(dir / "mnt/inner/away", 1000);
        for (const bool one : {false, true}) {
            std::set<std::string> entered;
            MeasureOptions options{2, {}, [&](std::string_view f) { entered.emplace(f); }};
            // Set by name after construction, as the braces above fill only the first three
            // members.
            options.oneFileSystem = one;
            Measurer measurer(std::move(options));
            out << measurer.folder(dir.path()).value_or(0) << " " << entered.size() << "\n";
        }
    });
    if (seen.starts_with("skip"))
        GTEST_SKIP() << seen;
    // Without the option the sum is 3 + 5 + 1000 = 1008 over four folders: the walked one, "mnt",
    // "mnt/inner" and "sub". With it "mnt" is not even entered, which leaves 3 + 5 = 8 bytes in
    // two folders.
    EXPECT_EQ(seen, "1008 4\n8 2\n");
}

// Every name but "." and ".." is an entry, even one that begins like them.
TEST(MeasureWalk, NamesThatBeginWithDotsAreEntries)
{
    TempDir dir;
    // The sizes are powers of two, so a wrong sum tells which name was missed: 14, for example,
    // would mean that "..x" was taken for "..".
    makeFile(dir / "..x", 1);
    makeFile(dir / "...", 2);
    makeFile(dir / ".x", 4);
    makeFolder(dir / "..d");
    makeFile(dir / "..d/f", 8);
    Measurer measurer({1, {}, {}});
    EXPECT_EQ(measurer.folder(dir.path()), 15U);
}

// The walked folder's own path is opened in pieces shorter than the longest path the system
// takes, however its slashes fall.
TEST(MeasureWalk, AWalkedFolderOfAnyPathLengthIsOpened)
{
    TempDir dir;
    const std::string name(200, 'n');
    // Folders of long names up to a slash at index bound, then one of name "t".
    for (const std::size_t bound : {std::size_t(PATH_MAX) - 2, std::size_t(PATH_MAX) - 1,
             std::size_t(PATH_MAX), std::size_t(PATH_MAX) + 1, std::size_t(2 * PATH_MAX)}) {
        // Built from the bound, so that the five trees lie side by side and their paths can be
        // compared with PATH_MAX by length.
        const std::string path = dir / std::to_string(bound);
        makeFolder(path);
        int at = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(at, 0);
        std::string relative;
        while (path.size() + relative.size() < bound) {
            // The bytes left for a name if the slash after it is to fall at index bound. With a
            // path of 40 bytes and a bound of 4094, room starts at 4053; twenty names of 200 use
            // 201 bytes each and leave 33 for the last.
            const std::size_t room = bound - path.size() - relative.size() - 1;
            // A name of 200 is used only if more than 201 bytes are left, since with exactly 201
            // its slash would leave no room for another name. The remainder then becomes a single
            // name of at most 201 bytes, within the usual limit of 255.
            const std::string piece
                = room > name.size() + 1 ? name : std::string(std::max<std::size_t>(room, 1), 'm');
            relative += "/" + piece;
            if (path.size() + relative.size() >= bound)
                relative += "/t";
            // Makes the new folder and, at the end, "t" below it. Going down one descriptor at a
            // time is needed because the full path is longer than one call takes. The empty string
            // stands for no second folder.
            for (const std::string& made :
                {piece, std::string(relative.ends_with("/t") ? "t" : "")}) {
                if (made.empty())
                    continue;
                ASSERT_EQ(::mkdirat(at, made.c_str(), 0755), 0) << bound;
                const int below = ::openat(at, made.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
                ::close(at);
                at = below;
            }
        }
        const int file = ::openat(at, "f", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        ASSERT_EQ(::write(file, "xyz", 3), 3);
        ::close(file);
        ::close(at);
        // Checks the construction itself: without a slash at this index the case would not test
        // the boundary it names.
        ASSERT_EQ((path + relative)[bound], '/') << bound;
        std::vector<Omission> omitted;
        Measurer measurer({1, [&](const Omission& o) { omitted.push_back(o); }, {}});
        EXPECT_EQ(measurer.folder(path + relative), 3U) << bound;
        EXPECT_TRUE(omitted.empty()) << bound << ": " << omissionReason(omitted.front());
    }
}

// Counts the entries of the process's descriptor folder. The listing needs a descriptor of its
// own, which is included each time and so cancels out when two results are subtracted.
int openDescriptors()
{
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

TEST(MeasureWalk, AThreadKeepsAFewFoldersOpenWhateverTheDepth)
{
    TempDir dir;
    const test::DeepChain chain(dir / "chain", 5000);
    const int before = openDescriptors();
    // Sampled at each folder entered and kept as a maximum, because the handles are closed again
    // by the time folder() returns.
    int most = 0;
    Measurer measurer({1, {}, [&](std::string_view) { most = std::max(most, openDescriptors()); }});
    EXPECT_EQ(measurer.folder(chain.path()), 5000U);
    // A walk holding a handle per level would reach about 5000 here. The lower bound shows that
    // the samples were taken while folders were open.
    EXPECT_LE(most - before, int(MeasureOptions::foldersOpenPerThread));
    EXPECT_GT(most - before, 0);
}

// With one handle to spare, no folder below the walked one can be opened: the walk fails with
// the system's text, at once, and a cancel ends it as well.
TEST(MeasureWalk, NoHandleToBeHadFailsTheWalk)
{
    TempDir dir;
    std::filesystem::create_directories(dir / "a/b");
    makeFile(dir / "a/b/f", 1);
    const std::string seen = test::inChildProcess([&](std::ostream& out) {
        // With descriptors to spare first: a sanitizer's first check of a type needs some.
        try {
            // The good folder is walked first, then the missing path fails; its text becomes the
            // first line of the output.
            Measurer({4, {}, {}}).paths({{dir.path(), dir / "missing"}});
        } catch (const Failure& failure) {
            out << failure.what() << "\n";
        }
        const int free = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        // Leaves one descriptor, the number that open() just returned. The walked folder takes it,
        // so opening "a" fails with EMFILE.
        const rlimit limit{rlim_t(free + 1), rlim_t(free + 1)};
        ::close(free);
        if (::setrlimit(RLIMIT_NOFILE, &limit) != 0)
            throw std::runtime_error("setrlimit failed");
        for (const unsigned threads : {1U, 4U}) {
            Measurer measurer({threads, {}, {}});
            try {
                // Running out of handles is a failure of the walk, not an omission: leaving "a"
                // out would give a total that is too small. The walk must also return with four
                // threads, where none can free a handle for another.
                measurer.folder(dir.path());
                out << "no failure\n";
            } catch (const Failure& failure) {
                out << failure.what() << "\n";
            }
        }
        Measurer* self = nullptr;
        Measurer cancelled({1, {}, [&](std::string_view folder) {
                                // Cancels just before "a" would be opened. No total comes back and
                                // nothing is thrown, although the handle is missing here too.
                                if (folder.ends_with("/a"))
                                    self->cancel();
                            }});
        self = &cancelled;
        out << (cancelled.folder(dir.path()) ? "a total\n" : "none\n");
    });
    const std::string failure = dir / "a: Too many open files\n";
    // One line for the missing path, one failure for each of the two thread counts, then the
    // cancelled walk.
    EXPECT_EQ(seen, dir / "missing: No such file or directory\n" + failure + failure + "none\n");
}

// The omitted callback is never entered twice at once, whichever thread meets an omission.
TEST(MeasureUnprivileged, OmissionsAreToldOneAtATime)
{
    TempDir dir;
    for (int i = 0; i < 200; ++i) {
        makeFolder(dir / std::to_string(i));
        makeFile(dir / (std::to_string(i) + "/f"), 1);
        ASSERT_EQ(::chmod((dir / std::to_string(i)).c_str(), 0), 0);
    }
    const std::string seen = test::unprivileged([&](std::ostream& out) {
        // Atomic so that an overlap would be seen if there were one. The other two counters are
        // plain integers, which relies on the very rule that is tested here.
        std::atomic<int> inside = 0;
        int most = 0;
        int told = 0;
        Measurer measurer({8,
            [&](const Omission&) {
                most = std::max(most, ++inside);
                ++told;
                // Staying inside for a while gives the other threads time to meet their own
                // omissions and to enter as well, if nothing held them back.
                std::this_thread::sleep_for(std::chrono::microseconds(200));
                --inside;
            },
            {}});
        measurer.folder(dir.path());
        out << told << " " << most;
    });
    // Folders without any rights could not be emptied by an ordinary user, so the rights are given
    // back before the temporary folder is removed.
    for (int i = 0; i < 200; ++i)
        ::chmod((dir / std::to_string(i)).c_str(), 0755);
    // All 200 folders are told, and no more than one call was inside at a time.
    EXPECT_EQ(seen, "200 1");
}

TEST(MeasureSteps, NoStepRunsOnceCancelled)
{
    TempDir dir;
    makeFile(dir / "a", 1);
    makeFile(dir / "b", 2);
    Measurer measurer;
    std::vector<std::string> measured;
    const std::optional<ByteCount> total
        = measurer.paths({{dir / "a", dir / "b"}}, [&](const std::string& path) {
              // This step replaces the measuring of a path. It cancels and still returns a value,
              // which is dropped: the call gives no total, and "b" is not handed to the step.
              measured.push_back(path);
              measurer.cancel();
              return std::optional<ByteCount>(1);
          });
    EXPECT_EQ(total, std::nullopt);
    EXPECT_EQ(measured, std::vector<std::string>{dir / "a"});
}

// A folder swapped for a link just before the walk goes into it counts as the link.
TEST(MeasureWalk, AFolderThatBecameALinkCountsAsTheLink)
{
    for (const Measure measure : {Measure::Lengths, Measure::LinksOnce}) {
        TempDir dir;
        std::filesystem::create_directories(dir / "walked/x");
        makeFile(dir / "walked/x/f", 1);
        makeFolder(dir / "outside");
        makeFile(dir / "outside/big", 1 << 20);
        std::vector<Omission> omitted;
        MeasureOptions options{1, [&](const Omission& o) { omitted.push_back(o); },
            [&](std::string_view folder) {
                // Runs after "x" was listed as a folder and before it is opened. The real folder
                // is moved away and a link put under its name, so an open that followed links
                // would arrive in "outside".
                if (folder.ends_with("/walked/x")) {
                    ASSERT_EQ(::rename((dir / "walked/x").c_str(), (dir / "moved").c_str()), 0);
                    makeLink(dir / "outside", dir / "walked/x");
                }
            }};
        options.measure = measure;
        Measurer measurer(std::move(options));
        // The walked folder now holds just the link, whose text is the path of "outside". The
        // total is the length of that path, neither the 1 byte moved away nor the 2^20 bytes
        // outside.
        EXPECT_EQ(measurer.folder(dir / "walked"), (dir / "outside").size());
        EXPECT_TRUE(omitted.empty()) << omitted.front().path;
    }
}

// A tree whose folder "D" holds two chains deeper than a thread keeps open, so that the second
// one is opened from the walked folder through "D"; and, beside it, a tree of the same names
// whose files are far larger, which the walk must never count.
class MeasureSwapped : public ::testing::Test {
protected:
    // Each chain is twelve folders deep, "a" or "b" and eleven times "d", with one file at the
    // end. Below "D" and "outside" the names are the same, so the size of the file, 1 byte or
    // 2^40, shows which tree was counted.
    void SetUp() override
    {
        for (const std::string& top : {dir / "walked/D", dir / "outside"})
            for (const char* chain : {"a", "b"}) {
                std::string at = top + "/" + chain;
                for (int level = 1; level < 12; ++level)
                    at += "/d";
                std::filesystem::create_directories(at);
                makeFile(at + "/f", top.ends_with("D") ? 1 : outsideSize);
            }
    }

    // Moves the folder at inside aside and puts a link to outside, or outside itself, in its
    // place.
    void swap(const std::string& inside, const std::string& outside, bool forALink) const
    {
        // The old folder must leave its name first: neither a link nor a rename could replace a
        // folder that is not empty. The fixed name "moved" allows one swap per tree.
        ASSERT_EQ(::rename(inside.c_str(), (dir / "moved").c_str()), 0);
        if (forALink)
            makeLink(outside, inside);
        else
            ASSERT_EQ(::rename(outside.c_str(), inside.c_str()), 0);
    }

    // 2^40 bytes, far above what the walked tree holds in any measure used here, so a total below
    // it proves that no outside file was counted.
    static constexpr off_t outsideSize = off_t(1) << 40;
    TempDir dir;
};

// When a folder is swapped just as the walk goes into the second chain, that chain is not the
// one listed: it is left out and told, and nothing outside is counted. The walk opens the chain
// from the walked folder, through "D"; a chain swapped itself is found out where the walk read
// its status on the way.
TEST_F(MeasureSwapped, AFolderSwappedBeforeItIsEnteredIsLeftOutAndTold)
{
    const struct {
        const char* swapped; // "": the chain itself
        bool forALink;
        std::vector<Measure> measures;
    } rows[] = {
        {"walked/D", true, {Measure::Lengths, Measure::LinksOnce}},
        {"walked/D", false, {Measure::Lengths, Measure::LinksOnce}},
        {"walked", true, {Measure::Lengths, Measure::DiskUse}},
        {"walked", false, {Measure::Lengths, Measure::DiskUse}},
        {"", false, {Measure::LinksOnce, Measure::DiskUse}},
    };
    for (const auto& r : rows) {
        for (const Measure measure : r.measures) {
            const std::string row = std::string(r.swapped) + (r.forALink ? " for a link " : " ")
                + std::to_string(int(measure));
            // Every row needs both trees as they were before a swap. After a swap "walked" may be
            // a link, and remove_all then removes the link and not the tree it points to.
            std::filesystem::remove_all(dir / "walked");
            std::filesystem::remove_all(dir / "outside");
            std::filesystem::remove_all(dir / "moved");
            SetUp();
            std::vector<Omission> omitted;
            int chains = 0;
            MeasureOptions options{1, [&](const Omission& o) { omitted.push_back(o); },
                [&](std::string_view folder) {
                    if (!folder.ends_with("/D/a") && !folder.ends_with("/D/b"))
                        return;
                    // The first chain is walked undisturbed. Counting the chains instead of naming
                    // one makes the case independent of the order in which "a" and "b" are listed.
                    if (++chains != 2)
                        return;
                    if (*r.swapped)
                        swap(dir / r.swapped, dir / "outside", r.forALink);
                    else
                        swap(std::string(folder),
                            dir / ("outside/" + std::string(folder.substr(folder.size() - 1))),
                            r.forALink);
                }};
            options.measure = measure;
            Measurer measurer(std::move(options));
            const ByteCount total = measurer.folder(dir / "walked").value_or(0);
            EXPECT_LT(total, ByteCount(outsideSize)) << row;
            // Exactly one omission, the chain that was about to be entered; the first chain was
            // finished before the swap and is not told.
            ASSERT_EQ(omitted.size(), 1U) << row;
            EXPECT_EQ(omitted[0].kind, Omission::Kind::Changed) << row;
            EXPECT_TRUE(omitted[0].path.starts_with(dir / "walked/D/")) << omitted[0].path;
            EXPECT_EQ(omissionReason(omitted[0]), "changed during the walk");
        }
    }
}

// A folder on the way found not to be the one listed is never gone through again: with a
// third chain, "D" swapped for the outside tree is met again on the way to it, not taken as
// the "D" it replaced.
TEST_F(MeasureSwapped, AFolderOnTheWayFoundChangedIsNotUsedAgain)
{
    // Adds a chain "c" of the same depth to both trees that SetUp made.
    for (const std::string& top : {dir / "walked/D", dir / "outside"}) {
        std::string at = top + "/c";
        for (int level = 1; level < 12; ++level)
            at += "/d";
        std::filesystem::create_directories(at);
        makeFile(at + "/f", top.ends_with("D") ? 1 : outsideSize);
    }
    std::vector<Omission> omitted;
    int chains = 0;
    Measurer measurer({1, [&](const Omission& o) { omitted.push_back(o); },
        [&](std::string_view folder) {
            // Matches a path that ends in "D/" and one more letter, which is the top of a chain;
            // the folders further down end in "d/d". The size is tested first so that the
            // subtraction cannot wrap round.
            if (folder.size() > 2 && folder.substr(folder.size() - 3, 2) == "D/" && ++chains == 2)
                swap(dir / "walked/D", dir / "outside", false);
        }});
    EXPECT_LT(measurer.folder(dir / "walked").value_or(0), ByteCount(outsideSize));
    // The swap hits the second chain, and the third has to go through the same "D" again. Both are
    // left out, so one omission would mean that the replaced folder was accepted on the second
    // try.
    ASSERT_EQ(omitted.size(), 2U);
    for (const Omission& o : omitted)
        EXPECT_EQ(o.kind, Omission::Kind::Changed) << o.path;
}

// A thread swaps "D" and a link to the outside tree back and forth while walks run: whatever a
// walk meets, it counts nothing outside, and a link in D's place counts as that link.
TEST_F(MeasureSwapped, AFolderSwappedForALinkWhileTheWalkRunsIsNeverFollowed)
{
    makeLink(dir / "outside", dir / "link");
    std::atomic<bool> done = false;
    std::jthread swapper([&] {
        // The exchange is a single step for the system, so the name "D" always exists and leads
        // either to the folder or to the link, never to nothing.
        while (!done)
            ::renameat2(AT_FDCWD, (dir / "walked/D").c_str(), AT_FDCWD, (dir / "link").c_str(),
                RENAME_EXCHANGE);
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    int walks = 0;
    for (; std::chrono::steady_clock::now() < deadline; ++walks) {
        MeasureOptions options{8, {}, {}};
        // Alternates between the two measures, so that both meet the swapping within the three
        // seconds.
        options.measure = walks % 2 == 0 ? Measure::Lengths : Measure::LinksOnce;
        Measurer measurer(std::move(options));
        const ByteCount total = measurer.folder(dir / "walked").value_or(0);
        EXPECT_LT(total, ByteCount(outsideSize)) << "walk " << walks;
        if (total >= ByteCount(outsideSize))
            break;
    }
    // Must come before the end of the test: the jthread joins when it is destroyed, and its loop
    // ends only through this flag.
    done = true;
    // Guards against a run so slow that hardly any walk met the swapping.
    EXPECT_GT(walks, 10);
}

// A folder mounted on one of its own subfolders is counted once and its loop told.
TEST(MeasureMount, AFolderMountedBelowItselfIsSkippedAndTold)
{
    TempDir dir;
    std::filesystem::create_directories(dir / "a/b");
    makeFile(dir / "a/f", 6);
    const std::string seen = test::inChildProcess([&](std::ostream& out) {
        // The first call needs privileges. Without them the second also asks for a user namespace,
        // in which an ordinary user may mount where the system allows it.
        if (::unshare(CLONE_NEWNS) != 0 && ::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
            out << "skip: no mount namespace";
            return;
        }
        // Marks all mounts as private first, so that the bind mount below does not spread to the
        // namespace the other processes use.
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || ::mount((dir / "a").c_str(), (dir / "a/b").c_str(), nullptr, MS_BIND, nullptr)
                != 0) {
            out << "skip: cannot bind-mount";
            return;
        }
        for (const Measure measure : {Measure::Lengths, Measure::LinksOnce, Measure::DiskUse}) {
            std::vector<std::string> omitted;
            MeasureOptions options{2,
                [&](const Omission& o) { omitted.push_back(o.path + ": " + omissionReason(o)); },
                {}};
            options.measure = measure;
            Measurer measurer(std::move(options));
            const ByteCount total = measurer.folder(dir / "a").value_or(0);
            // The file of 6 bytes must count once although "a/b" shows it again. The disk use
            // depends on the file system, so there only a value above zero is asked for.
            out << (measure == Measure::DiskUse ? total > 0 : total == 6);
            for (const std::string& o : omitted)
                out << " " << o;
            out << "\n";
        }
    });
    if (seen.starts_with("skip"))
        GTEST_SKIP() << seen;
    // One line per measure, "1" meaning the total was as expected. The loop is told with
    // Measure::Lengths; the other two measures give the right total with no omission.
    EXPECT_EQ(seen, "1 " + dir / "a/b: file system loop\n1\n1\n");
}

} // namespace
} // namespace tarvix
