// SPDX-License-Identifier: MIT
#include "tests/cli/runcli.h"
#include "tests/support/childprocess.h"
#include "tests/support/deepchain.h"
#include "tests/support/linkedtree.h"
#include "tests/support/tempdir.h"
#include "tests/support/tmpfsmount.h"
#include "tests/support/unittable.h"
#include "tests/support/unprivileged.h"
#include "tests/support/unreadabletree.h"

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sched.h>
#include <set>
#include <sstream>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace tarvix {
namespace {

using test::makeFile;
using test::makeFolder;
using test::TempDir;

using test::Outcome;

// Runs the command line's --measure option over small trees built in temporary folders and
// compares the exit status, standard output and standard error with exact text. The status is 0
// when everything was measured, 1 when something was left out or the total overflowed, and 2 for
// options that do not go together. Tests that need a mount, a lower limit or fewer rights do that
// work in a callback given to a helper; the callback writes its findings to a stream, and the
// expectations are checked afterwards on the text that comes back.
Outcome measure(const std::vector<std::string>& paths)
{
    // The views point into the strings of paths, which the caller keeps alive until the run
    // returns.
    std::vector<std::string_view> args{"--measure"};
    args.insert(args.end(), paths.begin(), paths.end());
    return test::runCliWith(args);
}

TEST(CliMeasure, PrintsTheReportOfTheTotalAsTheWindowShowsItAfterADrop)
{
    TempDir dir;
    makeFile(dir / "a", 1024);
    makeFolder(dir / "sub");
    makeFile(dir / "sub/.b", 2048);
    // Sparse, so 5 GiB of length needs next to no disk space; the measure goes by length.
    makeFile(dir / "sparse", 5LL << 30);

    // A path given twice counts twice: 2048 + 1024 + 2048 = 5120. The hidden file .b is part of
    // sub's share.
    const Outcome twice = measure({dir / "sub", dir / "a", dir / "sub"});
    EXPECT_EQ(twice.status, 0);
    EXPECT_EQ(twice.err, "");
    // rfind from position 0 can match only at the start, so this tests a prefix.
    EXPECT_EQ(twice.out.rfind("Bytes:      5120\nKibiBytes:  5\nMebiBytes:  0.00488281\n", 0), 0U)
        << twice.out;
    EXPECT_NE(twice.out.find("\nBits:       40960\nKibiBits:   40\n"), std::string::npos);
    // Each published unit takes one line, so the newline count shows that none is missing or
    // extra.
    EXPECT_EQ(std::size_t(std::count(twice.out.begin(), twice.out.end(), '\n')),
        test::publishedUnits.size());

    // 1024 + 2048 + 5368709120 = 5368712192. Bytes are exact, but the other units are rounded to
    // six significant digits: 5242883 KiB prints as 5242880.
    const Outcome big = measure({dir.path()});
    EXPECT_EQ(big.status, 0);
    EXPECT_EQ(
        big.out.rfind("Bytes:      5368712192\nKibiBytes:  5242880\nMebiBytes:  5120\n", 0), 0U)
        << big.out;
}

TEST(CliMeasure, AFolderChainOfAnyDepthCountsEveryLevel)
{
    TempDir dir;
    // At 5000 levels the full path is longer than Linux's limit of 4096 bytes for one path, so a
    // walk that opened folders by their whole path would fail before the bottom.
    const test::DeepChain chain(dir / "chain", 5000);
    const Outcome result = measure({chain.path()});
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out.rfind("Bytes:      5000\n", 0), 0U) << result.out;
}

// As du does: each PATH that cannot be read is named, and the others are still measured.
TEST(CliMeasure, APathThatCannotBeReadIsNamedAndTheOthersMeasured)
{
    TempDir dir;
    makeFile(dir / "a", 1);
    makeFile(dir / "b", 2);
    // The missing paths stand between and after the good ones: the total is still 1 + 2 = 3, and
    // the errors keep the order of the arguments.
    const Outcome result = measure({dir / "a", dir / "gone", dir / "b", dir / "also-gone"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out.rfind("Bytes:      3\n", 0), 0U) << result.out;
    EXPECT_EQ(result.err,
        "tarvix-cli: " + dir / "gone" + ": No such file or directory\ntarvix-cli: "
            + dir / "also-gone" + ": No such file or directory\n");

    // When no path could be measured there is no report at all, rather than one of zero bytes.
    const Outcome none = measure({dir / "gone"});
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.out, "");
    EXPECT_EQ(none.err, "tarvix-cli: " + dir / "gone" + ": No such file or directory\n");
}

TEST(CliMeasure, EachPathHasItsLineThenTheTotal)
{
    TempDir dir;
    makeFile(dir / "a", 1024);
    makeFolder(dir / "my dir");
    makeFile(dir / "my dir/f", 3072);
    const std::string a = dir / "a", folder = dir / "my dir", gone = dir / "gone";
    // The missing path gets no row and adds nothing to the total, but still makes the status 1.
    const Outcome bytes = test::runCliWith({"--measure", "--each", a, gone, folder});
    EXPECT_EQ(bytes.out, "1024\t" + a + "\n3072\t" + folder + "\n4096\ttotal\n");
    EXPECT_EQ(bytes.status, 1);
    // The columns follow the order of the --to list, KiB before B, and options may come after the
    // paths.
    const Outcome kib = test::runCliWith({"--measure", "--each", a, folder, "--to", "KiB,B"});
    EXPECT_EQ(kib.out, "1\t1024\t" + a + "\n3\t3072\t" + folder + "\n4\t4096\ttotal\n");
    EXPECT_EQ(kib.status, 0);
    // In JSON the missing path goes under omitted with its error text, and byte counts are
    // strings, so a reader that keeps numbers as doubles loses no digits.
    const Outcome json = test::runCliWith({"--measure", "--each", "--json", "--to", "B", a, gone});
    EXPECT_EQ(json.out,
        "{\"paths\":[{\"path\":\"" + a
            + "\",\"bytes\":\"1024\"}],\"measure\":\"lengths\","
              "\"files\":1,\"omitted\":[{\"path\":\""
            + gone
            + "\",\"error\":\"No such file or "
              "directory\"}],\"bytes\":\"1024\",\"units\":{\"Byte\":\"1024\"}}\n");
}

TEST(CliMeasure, HumanWritesTheTotalInTheLargestBinaryUnitItFills)
{
    TempDir dir;
    makeFile(dir / "a", 1536);
    makeFile(dir / "b", 100);
    const std::string a = dir / "a", b = dir / "b";
    EXPECT_EQ(test::runCliWith({"--measure", "-h", a}).out, "1.5 KiB\n");
    EXPECT_EQ(test::runCliWith({"--measure", "--human", b}).out, "100 B\n");
    // The total is worked out from the bytes, not from the rounded rows: 1536 + 100 = 1636, which
    // is 1.598 KiB, or 1.6 at two digits.
    EXPECT_EQ(test::runCliWith({"--measure", "-h", "--each", "--digits", "2", a, b}).out,
        "1.5 KiB\t" + a + "\n100 B\t" + b + "\n1.6 KiB\ttotal\n");
    // -h picks the unit itself, so naming one with --to as well is a usage error.
    EXPECT_EQ(test::runCliWith({"--measure", "-h", "--to", "B", a}).status, 2);
    EXPECT_EQ(test::runCliWith({"1", "KiB", "-h"}).err,
        "tarvix-cli: -h applies only to --measure\n"
        "tarvix-cli: usage: tarvix-cli [OPTION]... VALUE UNIT | - | --measure PATH...; tarvix-cli "
        "--help for more\n");
}

TEST(CliMeasure, PathsListedApartByNuls)
{
    TempDir dir;
    makeFile(dir / "a", 1);
    makeFile(dir / "b\nc", 2);
    // Each NUL is added as a char, since one inside a string literal would end the text there. The
    // names are a, one with a newline, an empty one, and gone, which has no NUL after it and must
    // still be read.
    const std::string list = dir / "a" + '\0' + dir / "b\nc" + '\0' + '\0' + dir / "gone";
    std::istringstream in(list);
    std::ostringstream out, err;
    const std::vector<std::string_view> args{"--measure", "--files0-from=-", "--to", "B"};
    // Called directly so that the list can be fed in as standard input. The empty third name and
    // the missing fourth are reported, and the other two give 1 + 2 = 3.
    EXPECT_EQ(runCli(args, {in, out, err}), 1);
    EXPECT_EQ(out.str(), "3\n");
    EXPECT_EQ(err.str(),
        "tarvix-cli: -: name 3 is empty\ntarvix-cli: " + dir / "gone"
            + ": No such file or directory\n");

    makeFile(dir / "list", 0);
    {
        // The inner block closes the stream, so the list is on disk before the run reads it.
        std::ofstream file(dir / "list", std::ios::binary);
        file << dir / "a" << '\0' << dir / "a" << '\0';
    }
    const std::string from = "--files0-from=" + dir / "list";
    // The list names the same one-byte file twice and, as with arguments, it counts twice.
    EXPECT_EQ(test::runCliWith({"--measure", from, "--to", "B"}).out, "2\n");
    const std::string gone = dir / "gone";
    const Outcome missing = test::runCliWith({"--measure", "--files0-from", gone, "--to", "B"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "tarvix-cli: cannot read " + gone + ": No such file or directory\n");
    EXPECT_EQ(test::runCliWith({"--measure", from, dir / "a"}).err,
        "tarvix-cli: --files0-from takes the PATHs from F alone\n"
        "tarvix-cli: usage: tarvix-cli [OPTION]... VALUE UNIT | - | --measure PATH...; tarvix-cli "
        "--help for more\n");
}

TEST(CliMeasure, NamesWhatItLeftOutThenPrintsTheReportAndFails)
{
    // The name holds a newline followed by what looks like a message of the program. Printed raw,
    // it would pass for a line of its own; quoted, it stays inside one.
    const test::UnreadableTree tree("forged\ntarvix-cli: all is well");
    // Root can read folders whatever their mode, so the refusals show only without its rights.
    const std::string seen = test::unprivileged([&](std::ostream& report) {
        const Outcome result = measure({tree.dir.path()});
        std::vector<std::string> lines;
        std::istringstream err(result.err);
        for (std::string line; std::getline(err, line);)
            lines.push_back(line);
        // The order in which a walk meets the entries of a folder is not fixed, so the messages
        // are sorted before they are compared.
        std::sort(lines.begin(), lines.end());
        report << result.status << "\n" << result.out.substr(0, result.out.find('\n') + 1);
        for (const std::string& line : lines)
            report << line << "\n";
    });
    EXPECT_EQ(seen,
        "1\nBytes:      " + std::to_string(tree.readable) + "\n" + "tarvix-cli: cannot access '"
            + tree.dir / "blind/forged'$'\\n''tarvix-cli: all is well': Permission denied\n"
            + "tarvix-cli: cannot read directory '" + tree.locked + "': Permission denied\n");
}

TEST(CliMeasure, ANameWithAControlCharacterIsQuoted)
{
    TempDir dir;
    const std::string gone = dir / "gone\nline";
    const Outcome result = measure({gone});
    EXPECT_EQ(result.status, 1);
    // The quoting is the shell's: the quote closes, $'\n' stands for the newline, and the quote
    // opens again. Names without such characters are printed bare, as in the tests above.
    EXPECT_EQ(result.err, "tarvix-cli: '" + dir / "gone'$'\\n''line': No such file or directory\n");
}

// tmpfs holds files of 2^62 bytes, sparse; ext4 does not.
TEST(CliMeasure, ATotalOf2To64BytesOrMorePrintsOnlyTheOverflow)
{
    // mkdtemp writes the chosen name over the X's, so this has to be an array that can be changed.
    char pattern[] = "/dev/shm/tarvix-test-XXXXXX";
    if (!::mkdtemp(pattern))
        GTEST_SKIP() << "no /dev/shm";
    const std::string shm = pattern;
    // Called on both ways out, after a failed setup and after the runs, so the huge files do not
    // stay behind.
    const auto removed = [&] { std::filesystem::remove_all(shm); };
    std::vector<std::string> quarters;
    try {
        for (const char* name : {"a", "b", "c", "d"}) {
            quarters.push_back(shm + "/" + name);
            // Where the file system refuses this length makeFile throws, and the test is skipped.
            makeFile(quarters.back(), off_t(1) << 62);
        }
    } catch (const std::exception& e) {
        removed();
        GTEST_SKIP() << e.what();
    }
    // Three quarters are 3 * 2^62 = 13835058055282163712, which still fits in 64 bits; the fourth
    // makes exactly 2^64, which would wrap round to 0.
    const Outcome below = measure({quarters[0], quarters[1], quarters[2]});
    const Outcome at = measure(quarters);
    removed();
    EXPECT_EQ(below.status, 0);
    EXPECT_EQ(below.out.rfind("Bytes:      13835058055282163712\n", 0), 0U) << below.out;
    EXPECT_EQ(at.status, 1);
    EXPECT_EQ(at.out, "");
    EXPECT_EQ(at.err, "tarvix-cli: Error: overflow: the total is 2^64 bytes or more\n");
}

// As du -x: a tmpfs mounted below a dropped folder is not entered, one dropped itself is walked.
// The mount is made in a child process with a mount namespace of its own.
TEST(CliMeasure, OneFileSystemStaysOnTheDroppedPathsOwn)
{
    TempDir dir;
    makeFile(dir / "here", 3);
    makeFolder(dir / "mnt");
    const std::string seen = test::withTmpfsOn(dir / "mnt", [&](std::ostream& out) {
        // Made inside the callback, once the mount is in place, so these land on the tmpfs and not
        // in the folder it covers.
        makeFolder(dir / "mnt/inner");
        makeFile(dir / "mnt/inner/away", 1000);
        const std::string mounted = dir / "mnt";
        // The runs expect 3 + 1000 = 1003 without the option, 3 with either spelling of it, and
        // 1000 when the mount point is itself the path.
        const std::vector<std::vector<std::string_view>> runs{
            {"--measure", dir.path(), "--to", "B"},
            {"--measure", "-x", dir.path(), "--to", "B"},
            {"--one-file-system", "--measure", dir.path(), "--to", "B"},
            {"--measure", "-x", mounted, "--to", "B"},
        };
        for (const auto& args : runs) {
            const Outcome result = test::runCliWith(args);
            out << result.status << " " << result.out << result.err;
        }
    });
    // Text that begins with skip means the mount could not be made here.
    if (seen.starts_with("skip"))
        GTEST_SKIP() << seen;
    EXPECT_EQ(seen, "0 1003\n0 3\n0 3\n0 1000\n");
}

// The command that --help gives for the measure whose row begins with label, its lines joined
// where one ends in a pipe, with paths in place of PATH...
std::string helpCommand(const std::string& label, const std::vector<std::string>& paths)
{
    const std::string help = test::runCliWith({"--help"}).out;
    // The leading newline and two spaces tie the match to the start of a row. An unknown label
    // leaves nothing to read, so the function ends up returning false.
    const std::size_t row = help.find("\n  " + label + " ");
    std::istringstream lines(help.substr(row == std::string::npos ? help.size() : row + 1));
    std::string command;
    for (std::string line; std::getline(lines, line);) {
        // A blank line gives npos, which min turns into the line's size, so that substr yields an
        // empty string instead of throwing.
        const std::string text = line.substr(std::min(line.find_first_not_of(' '), line.size()));
        // Until a command has begun, only a line starting with find or du is taken; after that, a
        // line is added only while the text so far ends in a pipe. The first line past that ends
        // the search.
        if (command.empty() ? text.starts_with("find ") || text.starts_with("du ")
                            : command.ends_with("|"))
            command += (command.empty() ? "" : " ") + text;
        else if (!command.empty())
            break;
    }
    const std::size_t at = command.find("PATH...");
    // As a shell command false prints nothing, so a row without a usable command cannot agree with
    // any total.
    if (at == std::string::npos)
        return "false";
    // 7 is the length of PATH..., and the first character of what shellWords returns is dropped
    // because the command already has its space there.
    return command.replace(at, 7, test::shellWords(paths).substr(1));
}

TEST(CliMeasure, EachMeasureIsWhatTheCommandThatTheHelpGivesForItPrints)
{
    const test::LinkedTree tree;
    // A folder, a folder inside it and a link to another one: reached twice, shared by links.
    const std::vector<std::string> paths{tree.dir.path(), tree.dir / "other", tree.dir / "to-sub"};
    const struct {
        const char* label;
        std::vector<std::string_view> options;
    } rows[] = {
        {"(default)", {}},
        {"--links-once", {"--links-once"}},
        {"--disk-use", {"--disk-use"}},
    };
    const std::string seen = test::unprivileged([&](std::ostream& out) {
        std::set<std::string> totals;
        for (const auto& r : rows) {
            const std::string theirs = test::commandOutput(helpCommand(r.label, paths));
            // Only the leading digits are the total; whatever the command prints after them, such
            // as a tab and a name, is cut off.
            const std::string total = theirs.substr(0, theirs.find_first_not_of("0123456789"));
            std::vector<std::string_view> args{"--measure"};
            args.insert(args.end(), r.options.begin(), r.options.end());
            args.insert(args.end(), paths.begin(), paths.end());
            args.insert(args.end(), {"--to", "B"});
            const Outcome ours = test::runCliWith(args);
            out << r.label << ": exit " << ours.status << ", "
                << (ours.out == total + "\n" ? "agrees" : ours.out + " against " + theirs) << "\n";
            totals.insert(total);
        }
        // If two measures gave the same total on this tree, mixing them up would go unnoticed, so
        // each row must yield a different one.
        if (totals.size() != std::size(rows))
            out << "the tree does not tell the measures apart\n";
    });
    // The folder that cannot be listed is named, and makes the status 1, unless root lists it.
    const std::string exit = ::geteuid() == 0 ? "exit 1" : "exit 0";
    EXPECT_EQ(seen,
        "(default): " + exit + ", agrees\n--links-once: " + exit + ", agrees\n--disk-use: " + exit
            + ", agrees\n");
}

// With one file descriptor to spare, no folder below the PATH can be opened.
TEST(CliMeasure, NoFileDescriptorToBeHadPrintsTheSystemTextAndFails)
{
    TempDir dir;
    std::filesystem::create_directories(dir / "a/b");
    makeFile(dir / "a/b/f", 1);
    // The limit is lowered in a child process, so the other tests keep their descriptors.
    const std::string seen = test::inChildProcess([&](std::ostream& report) {
        // With descriptors to spare first: a sanitizer's first check of a type needs some.
        report << measure({dir.path(), dir / "missing"}).status << "\n";
        // open returns the lowest free number, and the limit is one above the highest number
        // allowed. If free is 3, the limit becomes 4 and only 3 can still be opened: enough for
        // the PATH, but not for a below it.
        const int free = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        const rlimit limit{rlim_t(free + 1), rlim_t(free + 1)};
        ::close(free);
        if (::setrlimit(RLIMIT_NOFILE, &limit) != 0)
            throw std::runtime_error("setrlimit failed");
        const Outcome result = measure({dir.path()});
        report << result.status << "\n" << result.out << result.err;
    });
    // The first 1 is from the run with the missing path. The second run prints no report, only the
    // error.
    EXPECT_EQ(seen, "1\n1\ntarvix-cli: " + dir / "a: Too many open files\n");
}

// As find -H and du take it: counted once, the loop named, and the measure fails.
TEST(CliMeasure, AFolderMountedBelowItselfCountsOnceAndIsNamed)
{
    TempDir dir;
    std::filesystem::create_directories(dir / "a/b");
    makeFile(dir / "a/f", 6);
    const std::string seen = test::inChildProcess([&](std::ostream& report) {
        // A mount namespace alone needs privileges; a new user namespace along with it can grant
        // them to an ordinary user.
        if (::unshare(CLONE_NEWNS) != 0 && ::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
            report << "skip: no mount namespace";
            return;
        }
        // Making the mounts private first keeps the bind mount from spreading to the parent
        // namespace. After it, a/b is the folder a again, so entering it would count f a second
        // time.
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || ::mount((dir / "a").c_str(), (dir / "a/b").c_str(), nullptr, MS_BIND, nullptr)
                != 0) {
            report << "skip: cannot bind-mount";
            return;
        }
        const Outcome result = measure({dir / "a"});
        report << result.status << "\n"
               << result.out.substr(0, result.out.find('\n') + 1) << result.err;
    });
    // Skipped out here because the callback can only report back through its text.
    if (seen.starts_with("skip"))
        GTEST_SKIP() << seen;
    EXPECT_EQ(seen,
        "1\nBytes:      6\ntarvix-cli: skipped directory '" + dir / "a/b': file system loop\n");
}

} // namespace
} // namespace tarvix
