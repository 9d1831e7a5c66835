// SPDX-License-Identifier: MIT
#pragma once

#include "tests/support/tempdir.h"

#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <utility>

namespace tarvix::test {

// A chain of depth nested folders, the first at path, each holding a 1-byte file "f" and the
// next folder "d": below a few thousand levels its paths are longer than any path the system
// takes whole. Built and removed relative to open folders, for the same reason.
class DeepChain {
public:
    DeepChain(std::string path, int depth)
        : path_(std::move(path))
    {
        makeFolder(path_);
        int fd = openFolder(AT_FDCWD, path_);
        for (int level = 1;; ++level) {
            const int file = ::openat(fd, "f", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            const bool written = file >= 0 && ::write(file, "x", 1) == 1;
            if (file >= 0)
                ::close(file);
            if (!written || level == depth || ::mkdirat(fd, "d", 0755) != 0) {
                ::close(fd);
                if (!written || level != depth)
                    throw setupFailure("building the chain at", path_);
                return;
            }
            const int next = openFolder(fd, "d");
            ::close(fd);
            fd = next;
        }
    }
    DeepChain(const DeepChain&) = delete;
    DeepChain& operator=(const DeepChain&) = delete;

    // Removes the chain from its top: each step lifts the grandchild beside the child, empties
    // and removes the child, and puts the grandchild in its place.
    ~DeepChain()
    {
        const int top = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (top < 0)
            return;
        while (true) {
            const int child = ::openat(top, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (child < 0)
                break;
            const bool lifted = ::renameat(child, "d", top, "up") == 0;
            ::unlinkat(child, "f", 0);
            ::close(child);
            if (::unlinkat(top, "d", AT_REMOVEDIR) != 0
                || (lifted && ::renameat(top, "up", top, "d") != 0))
                break;
        }
        ::unlinkat(top, "f", 0);
        ::close(top);
        ::rmdir(path_.c_str());
    }

    const std::string& path() const { return path_; }

    // Runs use with the deepest folder open; what it adds there it removes again before the
    // chain goes.
    template <class Use> void atBottom(Use use) const
    {
        int fd = openFolder(AT_FDCWD, path_);
        for (int next; (next = ::openat(fd, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) >= 0;) {
            ::close(fd);
            fd = next;
        }
        try {
            use(fd);
        } catch (...) {
            ::close(fd);
            throw;
        }
        ::close(fd);
    }

private:
    static int openFolder(int at, const char* name)
    {
        const int fd = ::openat(at, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            throw setupFailure("openat", name);
        return fd;
    }
    static int openFolder(int at, const std::string& name) { return openFolder(at, name.c_str()); }

    std::string path_;
};

} // namespace tarvix::test
