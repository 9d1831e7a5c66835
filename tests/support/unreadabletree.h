// SPDX-License-Identifier: MIT
#pragma once

#include "tests/support/tempdir.h"

#include <cstdint>
#include <string>

namespace tarvix::test {

// A folder that a walk run by unprivileged() can read only in part: "locked" cannot be listed,
// and the one entry of "blind", named blindName, is listed but cannot be examined. What can be
// read, "kept" and "ok/file", adds up to readable bytes.
class UnreadableTree {
public:
    explicit UnreadableTree(const std::string& blindName = "file")
        : locked(dir / "locked")
        , blindEntry(dir / "blind/" + blindName)
    {
        makeFile(dir / "kept", 100);
        makeFolder(locked);
        makeFile(locked + "/inside", 1000);
        makeFolder(dir / "blind");
        makeFile(blindEntry, 10000);
        makeFolder(dir / "ok");
        makeFile(dir / "ok/file", 7);
        if (::chmod(locked.c_str(), 0300) != 0)
            throw setupFailure("chmod", locked);
        if (::chmod((dir / "blind").c_str(), 0444) != 0)
            throw setupFailure("chmod", dir / "blind");
    }

    TempDir dir;
    const std::string locked;
    const std::string blindEntry;
    static constexpr std::uint64_t readable = 100 + 7;
};

} // namespace tarvix::test
