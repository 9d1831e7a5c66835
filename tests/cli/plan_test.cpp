// SPDX-License-Identifier: MIT
#include "cli/shellquote.h"
#include "tests/cli/runcli.h"
#include "tests/support/linkedtree.h"
#include "tests/support/tempdir.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace tarvix {
namespace {

using test::makeFile;
using test::makeFolder;
using test::Outcome;
using test::TempDir;

// Builds small file trees in temporary folders, runs tarvix-cli --measure over them in this
// process and compares the exit status and the printed text with what is expected. makeTree lays
// down the files, and planned then runs the command on them and puts D for the folder's name, so
// that the expected text does not depend on where the folder is. Where a test runs a table, the
// row's name is printed with a failure and the remaining rows still run. The usage errors need no
// tree and go to runCliWith directly.
struct File {
    std::string path; // below the tree's folder; a folder on its way is made
    off_t size;
};

// Goes through each path slash by slash and makes the prefixes that do not exist yet, parents
// before children, then the file. With z/d and then z/c, z is made for the first and found by
// access for the second. A path without a slash, such as a, goes straight to makeFile.
void makeTree(const TempDir& dir, const std::vector<File>& files)
{
    for (const File& file : files) {
        for (std::size_t slash = file.path.find('/'); slash != std::string::npos;
             slash = file.path.find('/', slash + 1))
            if (::access((dir / file.path.substr(0, slash)).c_str(), F_OK) != 0)
                makeFolder(dir / file.path.substr(0, slash));
        makeFile(dir / file.path, file.size);
    }
}

// The plan of PATHs below dir, with the tree's folder written as "D" in what it prints.
Outcome planned(const TempDir& dir, const std::vector<std::string>& paths,
    const std::vector<std::string>& options)
{
    // Must be complete before args takes views of it: args only points into these strings, and a
    // later push_back could move them and leave the views dangling.
    std::vector<std::string> given;
    for (const std::string& path : paths)
        given.push_back(dir / path);
    std::vector<std::string_view> args{"--measure"};
    args.insert(args.end(), given.begin(), given.end());
    args.insert(args.end(), options.begin(), options.end());
    Outcome outcome = test::runCliWith(args);
    // Both streams are rewritten, since errors name paths too. The search starts again from the
    // front until the name is gone, so a path inside quotes, as in 'D/tab', is changed like a
    // plain one.
    for (std::string* text : {&outcome.out, &outcome.err})
        for (std::size_t at; (at = text->find(dir.path())) != std::string::npos;)
            text->replace(at, dir.path().size(), "D");
    return outcome;
}

// With 10 B media and sizes 3, 4, 5 and 7, the 7 opens medium 1 and the 5, which no longer fits
// there, opens medium 2. The 4 does not fit the 3 bytes left on medium 1 and joins the 5; the 3
// then fills medium 1. Within a medium the list goes by path, not by the order of placing, so s3
// stands before s7.
TEST(CliPlan, SpreadsATreeOverAsFewMediaAsFirstFitDecreasingFinds)
{
    const struct {
        const char* row;
        std::vector<File> files;
        // An empty path stands for the tree's folder itself. With --whole each of these paths is
        // placed as one piece and listed under its own name; otherwise the files below them are
        // placed one by one.
        std::vector<std::string> paths, options;
        // 0 when everything found a place, 1 when something larger than a medium was left out,
        // even though the rest is still planned and printed.
        int status;
        // Shares are cut to one decimal, not rounded: 8 of 12 bytes is 66.6%, not 66.7%. The last
        // line of out says "the fewest possible" only when the plan meets the bound: three files
        // of 6 bytes total 18, so at least 2 media of 10 B, but no two of them share one and the
        // plan needs 3.
        std::string out, err;
    } rows[] = {
        // 728577 bytes take 1424 sectors of 512, 729088 bytes: two of them and the FAT12
        // reserve are more than a floppy, though their lengths and the reserve are not.
        {"sectors round up on a floppy", {{"a", 728577}, {"b", 728577}}, {""}, {"--plan", "Floppy"},
            0,
            "medium 1 of 2: 50.5% of one Floppy, 1 file\n  D/a\n"
            "medium 2 of 2: 50.5% of one Floppy, 1 file\n  D/b\n"
            "2 Floppy; at least 2 by the total size, the fewest possible\n",
            ""},
        {"without the reserve they share one", {{"a", 728577}, {"b", 728577}}, {""},
            {"--plan", "floppy", "--reserve", "0"}, 0,
            "medium 1 of 1: 98.8% of one Floppy, 2 files\n  D/a\n  D/b\n"
            "one Floppy; at least 1 by the total size, the fewest possible\n",
            ""},
        {"a size limit counts lengths to the byte", {{"a", 728577}, {"b", 728577}}, {""},
            {"--plan", "1457154 B"}, 0,
            "medium 1 of 1: 100.0% of 1457154 B, 2 files\n  D/a\n  D/b\n"
            "1457154 B; at least 1 by the total size, the fewest possible\n",
            ""},
        {"one byte less needs two", {{"a", 728577}, {"b", 728577}}, {""}, {"--plan", "1457153B"}, 0,
            "medium 1 of 2: 50.0% of 1457153B, 1 file\n  D/a\n"
            "medium 2 of 2: 50.0% of 1457153B, 1 file\n  D/b\n"
            "2 parts of 1457153B; at least 2 by the total size, the fewest possible\n",
            ""},
        // Largest first: 7 and 3 share, 5 and 4 share; equal sizes go by path.
        {"largest first", {{"s3", 3}, {"s4", 4}, {"s5", 5}, {"s7", 7}}, {""}, {"--plan", "10 B"}, 0,
            "medium 1 of 2: 100.0% of 10 B, 2 files\n  D/s3\n  D/s7\n"
            "medium 2 of 2: 90.0% of 10 B, 2 files\n  D/s4\n  D/s5\n"
            "2 parts of 10 B; at least 2 by the total size, the fewest possible\n",
            ""},
        {"ties by path, folders first by path",
            {{"z/d", 5}, {"b", 5}, {"z/c", 5}, {"a", 5}, {"y/e", 1}}, {""}, {"--plan", "10 B"}, 0,
            "medium 1 of 3: 100.0% of 10 B, 2 files\n  D/a\n  D/b\n"
            "medium 2 of 3: 100.0% of 10 B, 2 files\n  D/z/c\n  D/z/d\n"
            "medium 3 of 3: 10.0% of 10 B, 1 file\n  D/y/e\n"
            "3 parts of 10 B; at least 3 by the total size, the fewest possible\n",
            ""},
        {"the plan says how far it is from the bound", {{"a", 6}, {"b", 6}, {"c", 6}}, {""},
            {"--plan", "10 B"}, 0,
            "medium 1 of 3: 60.0% of 10 B, 1 file\n  D/a\n"
            "medium 2 of 3: 60.0% of 10 B, 1 file\n  D/b\n"
            "medium 3 of 3: 60.0% of 10 B, 1 file\n  D/c\n"
            "3 parts of 10 B; at least 2 by the total size\n",
            ""},
        {"a file larger than a medium is named and the rest planned", {{"big", 11}, {"small", 3}},
            {""}, {"--plan", "10 B"}, 1,
            "medium 1 of 1: 30.0% of 10 B, 1 file\n  D/small\n"
            "10 B; at least 1 by the total size, the fewest possible\n",
            "tarvix-cli: D/big is 11 bytes, larger than 10 B\n"},
        {"larger than a disc", {{"iso", 5200000000}, {"small", 3}}, {"iso", "small"},
            {"--plan", "DVD+R"}, 1,
            "medium 1 of 1: 0.0% of one DVD+R, 1 file\n  D/small\n"
            "one DVD+R; at least 1 by the total size, the fewest possible\n",
            "tarvix-cli: D/iso is 5.2 GB, larger than one DVD+R (4.7 GB)\n"},
        // By file, 7 and 5 fill the first medium; whole, x (7 + 1) and y (5) cannot share.
        {"by file", {{"x/a", 7}, {"x/b", 1}, {"y/c", 5}}, {"x", "y"}, {"--plan", "12 B"}, 0,
            "medium 1 of 2: 100.0% of 12 B, 2 files\n  D/x/a\n  D/y/c\n"
            "medium 2 of 2: 8.3% of 12 B, 1 file\n  D/x/b\n"
            "2 parts of 12 B; at least 2 by the total size, the fewest possible\n",
            ""},
        {"--whole keeps each PATH together", {{"x/a", 7}, {"x/b", 1}, {"y/c", 5}}, {"y", "x"},
            {"--plan", "12 B", "--whole"}, 0,
            "medium 1 of 2: 66.6% of 12 B, 1 path\n  D/x\n"
            "medium 2 of 2: 41.6% of 12 B, 1 path\n  D/y\n"
            "2 parts of 12 B; at least 2 by the total size, the fewest possible\n",
            ""},
        {"--whole names a PATH larger than a medium", {{"x/a", 7}, {"x/b", 7}, {"y/c", 5}},
            {"x", "y"}, {"--whole", "--plan", "12 B"}, 1,
            "medium 1 of 1: 41.6% of 12 B, 1 path\n  D/y\n"
            "12 B; at least 1 by the total size, the fewest possible\n",
            "tarvix-cli: D/x is 14 bytes, larger than 12 B; without --whole its files may go on "
            "several\n"},
        {"a name that needs quoting", {{"a b", 1}, {"tab\there", 2}}, {""}, {"--plan", "3 B"}, 0,
            "medium 1 of 1: 100.0% of 3 B, 2 files\n  D/a b\n  'D/tab'$'\\t''here'\n"
            "3 B; at least 1 by the total size, the fewest possible\n",
            ""},
        {"nothing to plan", {{"empty/.keep", 0}}, {"empty"}, {"--plan", "cd80"}, 0,
            "medium 1 of 1: 0.1% of one CD 80, 1 file\n  D/empty/.keep\n"
            "one CD 80; at least 0 by the total size\n",
            ""},
    };
    for (const auto& r : rows) {
        // A new folder for each row, because rows reuse names such as a with other sizes and a
        // file left from an earlier row would be planned too.
        TempDir dir;
        makeTree(dir, r.files);
        const Outcome outcome = planned(dir, r.paths, r.options);
        EXPECT_EQ(outcome.status, r.status) << r.row;
        EXPECT_EQ(outcome.out, r.out) << r.row;
        EXPECT_EQ(outcome.err, r.err) << r.row;
        // A second run over the unchanged tree must print the same text to the byte, so the plan
        // may not depend on the order in which files happen to be found.
        EXPECT_EQ(planned(dir, r.paths, r.options).out, outcome.out) << r.row << ": the same again";
    }
}

// Covers both answers of --fits: the share of one medium with status 0, or the number of media
// needed with status 1. The limit is inclusive: b and sub are 671000000 bytes, which fill 671 MB
// exactly, while a limit of 670999999 B needs 2 parts.
TEST(CliPlan, FitsSaysHowFullOneMediumWouldBeOrHowManyItNeeds)
{
    TempDir dir;
    // One tree serves all rows, which pick their files by path. Any two of the files in cds are
    // too large together for a CD 74, so three discs are needed although the total alone would
    // allow two.
    makeTree(dir,
        {{"a", 3000000000}, {"b", 670000000}, {"sub/c", 1000000}, {"cds/1", 400000000},
            {"cds/2", 400000000}, {"cds/3", 400000000}});
    const struct {
        const char* row;
        std::vector<std::string> paths, options;
        int status;
        // A file larger than one medium is reported apart and left out of both counts: adding the
        // 3 GB of a to cds still gives 3 needed and at least 2.
        std::string out;
    } rows[] = {
        {"fits", {"a", "b"}, {"--fits", "DVD+R"}, 0, "fits: 78.1% of one DVD+R\n"},
        {"fits exactly a limit", {"b", "sub"}, {"--fits", "671 MB"}, 0, "fits: 100.0% of 671 MB\n"},
        {"one byte short", {"b", "sub"}, {"--fits", "670999999 B"}, 1,
            "does not fit: needs 2 parts of 670999999 B\n"},
        {"a glued quantity", {"a", "b"}, {"--fits", "4GiB"}, 0, "fits: 85.4% of 4GiB\n"},
        {"needs more than the bound", {"cds"}, {"--fits", "CD 74"}, 1,
            "does not fit: needs 3 CD 74 (at least 2 by the total)\n"},
        {"larger than one", {"a", "cds"}, {"--fits", "cd74"}, 1,
            "does not fit: needs 3 CD 74 (at least 2 by the total), and 1 file is larger than "
            "one CD 74\n"},
        {"only larger than one", {"a"}, {"--fits", "cd74"}, 1,
            "does not fit: 1 file is larger than one CD 74\n"},
    };
    for (const auto& r : rows) {
        const Outcome outcome = planned(dir, r.paths, r.options);
        EXPECT_EQ(outcome.status, r.status) << r.row;
        EXPECT_EQ(outcome.out, r.out) << r.row;
    }
}

// By default each name counts in full, so two names of one 6-byte file need 12 bytes and two media
// of 10 B. With --links-once the file takes 6 bytes and is listed under the name reached first.
TEST(CliPlan, AFileOfSeveralNamesCountsOnceUnderLinksOnce)
{
    TempDir dir;
    makeFile(dir / "a", 6);
    test::makeHardLink(dir / "a", dir / "b");
    EXPECT_EQ(planned(dir, {""}, {"--plan", "10 B"}).out,
        "medium 1 of 2: 60.0% of 10 B, 1 file\n  D/a\nmedium 2 of 2: 60.0% of 10 B, 1 file\n  D/b\n"
        "2 parts of 10 B; at least 2 by the total size, the fewest possible\n");
    // The first PATH reaches it first, whatever the folder's order.
    EXPECT_EQ(planned(dir, {"a", ""}, {"--plan", "10 B", "--links-once"}).out,
        "medium 1 of 1: 60.0% of 10 B, 1 file\n  D/a\n"
        "10 B; at least 1 by the total size, the fewest possible\n");
}

// A byte that is no printable ASCII gets the path quoted wherever it lies in the path, eight
// bytes of it looked at together or one of the last few; the printable bytes at either end of
// the range, a space and a tilde, leave it as it is.
TEST(CliPlan, ListsAPathQuotedWhereverAnUnsafeByteLies)
{
    TempDir dir;
    std::vector<File> files;
    // Each byte is put behind and in front of 0 to 15 letters, so it falls on every position of an
    // eight-byte step and of the remainder, whatever the length of the folder's own path. With no
    // letters both forms give the same name, and makeTree simply makes that file twice with the
    // same size.
    for (std::size_t pad = 0; pad < 16; ++pad)
        for (const char byte : {'\x01', '\n', '\x1f', '\x7f', '\x80', '\xff', ' ', '~'}) {
            files.push_back({std::string(pad, 'a') + byte, 1});
            files.push_back({byte + std::string(pad, 'b'), 1});
        }
    makeTree(dir, files);
    const std::string out = planned(dir, {""}, {"--plan", "1 MB"}).out;
    for (const File& file : files) {
        // The letters around the byte are printable, so a space or a tilde in the name means that
        // nothing in it needs quoting. Those names are expected literally, without asking
        // quotedIfUnsafe, so a listing that quoted them needlessly would fail.
        const bool printable = file.path.find_first_of(" ~") != std::string::npos;
        // The line break and indent before the path and the line break after it make the search
        // match a whole line, not the tail of a longer name.
        const std::string line
            = "\n  " + (printable ? "D/" + file.path : quotedIfUnsafe("D/" + file.path)) + "\n";
        EXPECT_NE(out.find(line), std::string::npos) << shellQuoted(file.path);
    }
}

// Under -0 there are no headings and no closing summary, and the line break in b\nc stays as it
// is, because a NUL ends each name. The second NUL in a row is the empty name that closes a
// medium.
TEST(CliPlan, NulSeparatedListsEndEachMediumWithAnEmptyName)
{
    TempDir dir;
    makeTree(dir, {{"a", 6}, {"b\nc", 6}});
    // The length has to be given, as the literal would otherwise end at its first NUL: 3 bytes of
    // D/a, 5 of D/b\nc and two NULs after each make 12.
    EXPECT_EQ(
        planned(dir, {""}, {"--plan", "10 B", "-0"}).out, std::string("D/a\0\0D/b\nc\0\0", 12));
}

TEST(CliPlan, UsageErrorsExitWith2BeforeAnyWalk)
{
    const struct {
        const char* row;
        // Complete argument lists, not passed through planned, which would put --measure in front
        // and so could not form the row without it.
        std::vector<std::string_view> args;
        std::string err;
    } rows[] = {
        {"--disk-use", {"--measure", ".", "--disk-use", "--plan", "DVD+R"},
            "tarvix-cli: --disk-use cannot be planned onto media\n"},
        {"not a capacity", {"--measure", ".", "--fits", "KiB"},
            "tarvix-cli: unknown capacity KiB\n"},
        {"an unknown unit", {"--measure", ".", "--fits", "25 MiBs"},
            "tarvix-cli: unknown unit MiBs\n"},
        {"0 bytes", {"--measure", ".", "--plan", "0 MB"},
            "tarvix-cli: a capacity of 0 bytes holds nothing\n"},
        {"a reserve as large", {"--measure", ".", "--plan", "1 MB", "--reserve", "1000 KB"},
            "tarvix-cli: the reserve leaves no room on 1 MB\n"},
        {"no capacity", {"--measure", ".", "--plan"}, "tarvix-cli: --plan needs a value\n"},
        {"both", {"--measure", ".", "--plan", "bd", "--fits", "bd"},
            "tarvix-cli: --fits and --plan exclude each other\n"},
        {"--whole alone", {"--measure", ".", "--whole"},
            "tarvix-cli: --whole applies only to --fits and --plan\n"},
        {"-0 with --fits", {"--measure", ".", "--fits", "bd", "-0"},
            "tarvix-cli: -0 goes only with --plan, without --json\n"},
        {"--to", {"--measure", ".", "--fits", "bd", "--to", "KiB"},
            "tarvix-cli: --to does not go with --fits or --plan\n"},
        {"without --measure", {"--plan", "bd", "1", "KiB"},
            "tarvix-cli: --plan applies only to --measure\n"},
    };
    for (const auto& r : rows) {
        const Outcome outcome = test::runCliWith(r.args);
        EXPECT_EQ(outcome.status, 2) << r.row;
        EXPECT_EQ(outcome.out, "") << r.row;
        // Only the first line of the error is compared, so more text may follow it. If there is no
        // line break at all, npos + 1 wraps to 0 and the empty string fails the comparison.
        EXPECT_EQ(outcome.err.substr(0, outcome.err.find('\n') + 1), r.err) << r.row;
    }
}

} // namespace
} // namespace tarvix
