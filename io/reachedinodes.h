// SPDX-License-Identifier: MIT
#pragma once

#include "io/inodeset.h"

#include <atomic>
#include <string>
#include <sys/stat.h>

namespace tarvix {

/// What one import has counted, for the measures that count each file and folder once however
/// often it is reached. It remembers every folder and every file of several names, but a file of
/// one name only when it was dropped itself: such a file is reached again only through a dropped
/// path, which finds the folders above it. Any number of walking threads may use it at once.
class ReachedInodes {
public:
    /// oneFileSystem: the walks enter no folder on another file system.
    explicit ReachedInodes(bool oneFileSystem) noexcept
        : oneFileSystem_(oneFileSystem)
    {
    }

    /// An entry that a walk found, or a dropped folder: true the first time it is reached.
    bool firstReach(const struct stat& status);

    /// A dropped or chosen path that is no folder, its links followed: true unless a path before
    /// it counted the same file, itself or within a folder.
    bool firstDropped(const std::string& path, const struct stat& status);

    /// A folder that a walk could not list to its end: what is below it may be uncounted.
    void unlisted(dev_t device, ino_t inode);

private:
    bool belowCountedFolder(const std::string& path, dev_t device) const;

    const bool oneFileSystem_;
    InodeSet counted_;
    InodeSet unlisted_;
    std::atomic<bool> droppedSingles_ = false; // some file of one name is remembered
};

} // namespace tarvix
