// SPDX-License-Identifier: MIT
#pragma once

#include "tests/support/tempdir.h"

#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace tarvix::test {

// A file of size bytes that are all written, so it takes its length on disk.
inline void makeWrittenFile(const std::string& path, std::size_t size, off_t at = 0)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        throw setupFailure("open", path);
    const std::string bytes(size, 'x');
    const bool written = ::pwrite(fd, bytes.data(), size, at) == static_cast<ssize_t>(size);
    const auto failure = setupFailure("pwrite", path);
    ::close(fd);
    if (!written)
        throw failure;
}

inline void makeHardLink(const std::string& target, const std::string& path)
{
    if (::link(target.c_str(), path.c_str()) != 0)
        throw setupFailure("link", path);
}

// A tree on which the three measures differ: "a" has three names in two folders, "sub/d" two
// names across folders, "single" one; "sparse" is 1 GiB long and holds 4 KiB; links to a file
// and to a folder; an empty folder; and "locked", which a walk run by unprivileged() cannot list
// but may reach into.
class LinkedTree {
public:
    LinkedTree()
    {
        makeWrittenFile(dir / "a", 3000);
        makeHardLink(dir / "a", dir / "b");
        makeFolder(dir / "sub");
        makeHardLink(dir / "a", dir / "sub/c");
        makeWrittenFile(dir / "sub/d", 5000);
        makeFolder(dir / "other");
        makeHardLink(dir / "sub/d", dir / "other/e");
        makeWrittenFile(dir / "single", 700);
        makeFile(dir / "sparse", off_t(1) << 30);
        makeWrittenFile(dir / "sparse", 4096, off_t(1) << 20);
        makeLink("a", dir / "to-file");
        makeLink("sub", dir / "to-sub");
        makeFolder(dir / "empty");
        makeFolder(dir / "locked");
        makeWrittenFile(dir / "locked/inside", 1000);
        if (::chmod((dir / "locked").c_str(), 0711) != 0)
            throw setupFailure("chmod", dir / "locked");
    }

    TempDir dir;
};

// What a shell command writes on stdout; its stderr is dropped.
inline std::string commandOutput(const std::string& command)
{
    FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
    if (!pipe)
        throw std::runtime_error("popen failed: " + command);
    std::string text;
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        text.append(buffer, got);
    ::pclose(pipe);
    return text;
}

// The paths as shell words; the test's own paths hold no quote.
inline std::string shellWords(const std::vector<std::string>& paths)
{
    std::string words;
    for (const std::string& path : paths)
        words += " '" + path + "'";
    return words;
}

// The first number du prints in its last line: the total of its operands.
inline std::uint64_t duTotal(const std::string& options, const std::vector<std::string>& paths)
{
    const std::string out = commandOutput("du -c -D " + options + " --" + shellWords(paths));
    const std::size_t last = out.rfind('\n', out.size() - 2);
    return std::stoull(out.substr(last == std::string::npos ? 0 : last + 1));
}

// The space the paths take as du counts it by default: each file and folder once.
inline std::uint64_t duDiskUse(const std::vector<std::string>& paths, bool oneFileSystem = false)
{
    return duTotal(oneFileSystem ? "-s -x -B1" : "-s -B1", paths);
}

// What find reaches below the paths, links not followed below them: every entry that is no
// folder by its length, each time it is reached and each file once, and the folders' lengths.
struct FindSums {
    std::uint64_t lengths = 0;
    std::uint64_t distinctLengths = 0;
    std::uint64_t folderLengths = 0;
};

inline FindSums findSums(const std::vector<std::string>& paths)
{
    std::istringstream lines(
        commandOutput("find -H" + shellWords(paths) + " -printf '%y %D %i %s\\n'"));
    FindSums sums;
    std::set<std::pair<std::uint64_t, std::uint64_t>> files;
    char type;
    std::uint64_t device, inode, size;
    while (lines >> type >> device >> inode >> size) {
        if (type == 'd') {
            sums.folderLengths += size;
            continue;
        }
        sums.lengths += size;
        if (files.emplace(device, inode).second)
            sums.distinctLengths += size;
    }
    return sums;
}

} // namespace tarvix::test
