// SPDX-License-Identifier: MIT
#include "reachedinodes.h"

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace tarvix {

bool ReachedInodes::firstReach(const struct stat& status)
{
    if (S_ISDIR(status.st_mode) || status.st_nlink > 1)
        return counted_.insert(status.st_dev, status.st_ino);
    return !droppedSingles_.load(std::memory_order_relaxed)
        || !counted_.contains(status.st_dev, status.st_ino);
}

bool ReachedInodes::firstDropped(const std::string& path, const struct stat& status)
{
    if (!counted_.insert(status.st_dev, status.st_ino))
        return false;
    if (status.st_nlink > 1)
        return true;
    droppedSingles_.store(true, std::memory_order_relaxed);
    return !belowCountedFolder(path, status.st_dev);
}

void ReachedInodes::unlisted(dev_t device, ino_t inode)
{
    unlisted_.insert(device, inode);
}

// Whether a walk counted the file at path, which has one name: whether the nearest of the
// folders above it that a walk reached was listed. Its folders are those of its real path, each
// one reached from the one below by "..", so neither links nor the length of the path matter.
bool ReachedInodes::belowCountedFolder(const std::string& path, dev_t device) const
{
    const std::unique_ptr<char, decltype(&std::free)> real(
        ::realpath(path.c_str(), nullptr), &std::free);
    if (!real)
        return false;
    std::string folder(real.get());
    folder.resize(std::max<std::size_t>(folder.rfind('/'), 1));
    int fd = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    struct stat at;
    bool counted = false;
    if (fd >= 0 && ::fstat(fd, &at) == 0) {
        while (true) {
            // A walk that keeps to one file system never reaches a file on another from above.
            if (oneFileSystem_ && at.st_dev != device)
                break;
            if (counted_.contains(at.st_dev, at.st_ino)) {
                counted = !unlisted_.contains(at.st_dev, at.st_ino);
                break;
            }
            const int parent = ::openat(fd, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
            ::close(fd);
            fd = parent;
            struct stat above;
            if (fd < 0 || ::fstat(fd, &above) != 0
                || (above.st_dev == at.st_dev && above.st_ino == at.st_ino))
                break; // nothing above, or the root folder
            at = above;
        }
    }
    if (fd >= 0)
        ::close(fd);
    return counted;
}

} // namespace tarvix
