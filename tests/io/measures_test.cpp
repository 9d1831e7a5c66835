// SPDX-License-Identifier: MIT
#include "io/measure.h"
#include "tests/support/linkedtree.h"
#include "tests/support/tempdir.h"
#include "tests/support/tmpfsmount.h"
#include "tests/support/unprivileged.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tarvix {
namespace {

using test::LinkedTree;
using test::TempDir;

// "row: agrees", or what differs, so that a report names every row that went wrong.
std::string verdict(const std::string& row, std::optional<ByteCount> measured, ByteCount expected)
{
    // An empty optional never equals a value, so a measurement that gave no total fails here even
    // when the expected size is 0.
    if (measured == expected)
        return row + ": agrees\n";
    return row + ": measured " + (measured ? std::to_string(*measured) : "nothing") + ", expected "
        + std::to_string(expected) + "\n";
}

// Gives the total of one fresh Measurer over the paths. The result is empty in two cases, when the
// walk returns no total and when its running count ends elsewhere than the total; verdict reports
// both as "nothing".
std::optional<ByteCount> measured(Measure measure, const std::vector<std::string>& paths,
    unsigned threads = 2, bool oneFileSystem = false)
{
    // The braces fill the options by position, so a member added ahead of the thread count would
    // take its value.
    MeasureOptions options{threads, {}, {}};
    options.measure = measure;
    options.oneFileSystem = oneFileSystem;
    Measurer measurer(std::move(options));
    const std::optional<ByteCount> total = measurer.paths(paths);
    // The progress a caller shows ends at the total.
    if (total && measurer.bytesCounted() != *total)
        return std::nullopt;
    return total;
}

// The callback writes its findings as text and the whole text is compared at the end, so one row
// that differs does not hide the rows after it.
TEST(Measures, EachAgreesWithDuAndFindOnATreeOfLinksSparseFilesAndAnUnreadableFolder)
{
    const LinkedTree tree;
    const std::string root = tree.dir.path();
    // The sums of find and du are taken in the same callback as the measuring, so both sides meet
    // the unreadable folder with the same rights.
    const std::string report = test::unprivileged([&](std::ostream& out) {
        const test::FindSums found = test::findSums({root});
        const std::uint64_t apparent = test::duTotal("-s -b", {root});
        // du -b adds the folders' own lengths, which the measures leave out: with files of 100
        // bytes and one folder of 4096 it says 4196, and the subtraction gives back 100. The check
        // below reads the disk use as rows[3], so that row must keep its place.
        const struct {
            std::string row;
            Measure measure;
            ByteCount expected;
        } rows[] = {
            {"lengths, as find sums them", Measure::Lengths, found.lengths},
            {"links once, as find sums each file once", Measure::LinksOnce, found.distinctLengths},
            {"links once, as du -sb less the folders", Measure::LinksOnce,
                apparent - found.folderLengths},
            {"disk use, as du -s -B1", Measure::DiskUse, test::duDiskUse({root})},
        };
        // Each measure tells this tree apart from the others.
        if (found.lengths == found.distinctLengths || rows[3].expected >= found.distinctLengths)
            out << "the tree does not tell the measures apart\n";
        // Two thread counts by four rows give eight lines, with the threads as the outer loop; the
        // expected text has to be built in the same order.
        for (const unsigned threads : {1U, 4U})
            for (const auto& r : rows)
                out << verdict(r.row + " on " + std::to_string(threads) + " threads",
                    measured(r.measure, {root}, threads), r.expected);
    });
    // The rows above are local to the callback, so their names are repeated here and must change
    // together with them.
    std::string agreed;
    for (const char* threads : {"1", "4"})
        for (const char* row :
            {"lengths, as find sums them", "links once, as find sums each file once",
                "links once, as du -sb less the folders", "disk use, as du -s -B1"})
            agreed += std::string(row) + " on " + threads + " threads: agrees\n";
    EXPECT_EQ(report, agreed);
}

// The paths overlap, some in both orders, since the result must not depend on which is walked
// first. A file of one name has a link count of 1, so that count alone cannot show that it is
// reached twice.
TEST(Measures, AFileReachedThroughTwoDroppedPathsCountsOnce)
{
    const LinkedTree tree;
    const auto at = [&](const std::string& name) { return tree.dir / name; };
    const std::string root = tree.dir.path();
    const struct {
        const char* row;
        std::vector<std::string> paths;
    } rows[] = {
        {"a file of two names in two dropped folders", {at("sub"), at("other")}},
        {"a folder and a folder inside it", {root, at("sub")}},
        {"a folder inside a folder dropped after it", {at("sub"), root}},
        {"the same folder, and a link to it", {at("sub"), at("to-sub")}},
        {"a file of one name twice", {at("single"), at("single")}},
        {"a folder and a file of one name inside it", {root, at("single")}},
        {"a file of one name and the folder it is in", {at("single"), root}},
        {"a file of three names by two of them", {at("a"), at("sub/c")}},
        {"a file inside a folder that cannot be listed", {at("locked"), at("locked/inside")}},
        {"an unlisted folder after a file inside it", {at("locked/inside"), at("locked")}},
    };
    // Ten rows with two measures each make twenty lines.
    const std::string report = test::unprivileged([&](std::ostream& out) {
        for (const auto& r : rows) {
            out << verdict(std::string(r.row) + ", disk use", measured(Measure::DiskUse, r.paths),
                test::duDiskUse(r.paths));
            out << verdict(std::string(r.row) + ", links once",
                measured(Measure::LinksOnce, r.paths), test::findSums(r.paths).distinctLengths);
        }
    });
    std::string agreed;
    for (const auto& r : rows)
        agreed += std::string(r.row) + ", disk use: agrees\n" + r.row + ", links once: agrees\n";
    EXPECT_EQ(report, agreed);
}

// Needs a mount of its own: a child process in a mount namespace of its own mounts a tmpfs.
TEST(Measures, DiskUseOnOneFileSystemAgreesWithDuX)
{
    TempDir dir;
    test::makeWrittenFile(dir / "here", 3000);
    test::makeFolder(dir / "mnt");
    // The files are made inside the callback, while the tmpfs is mounted; made earlier in mnt,
    // they would lie hidden under the mount.
    const std::string seen = test::withTmpfsOn(dir / "mnt", [&](std::ostream& out) {
        test::makeFolder(dir / "mnt/inner");
        test::makeWrittenFile(dir / "mnt/inner/away", 9000);
        // Without -x the second row reaches the file both through the folder and by its own path,
        // and it must count once. With -x the folder's walk stops at the mount, which leaves the
        // file's own path.
        const struct {
            const char* row;
            std::vector<std::string> paths;
        } rows[] = {
            {"the folder", {dir.path()}},
            {"the folder and a file on the other file system",
                {dir.path(), dir / "mnt/inner/away"}},
        };
        for (const auto& r : rows)
            for (const bool one : {false, true})
                out << verdict(std::string(r.row) + (one ? " with -x" : ""),
                    measured(Measure::DiskUse, r.paths, 2, one), test::duDiskUse(r.paths, one));
    });
    // A text that starts with "skip" is taken as the reason for skipping, so no row name may begin
    // with that word.
    if (seen.starts_with("skip"))
        GTEST_SKIP() << seen;
    EXPECT_EQ(seen,
        "the folder: agrees\nthe folder with -x: agrees\n"
        "the folder and a file on the other file system: agrees\n"
        "the folder and a file on the other file system with -x: agrees\n");
}

} // namespace
} // namespace tarvix
