// SPDX-License-Identifier: MIT
#pragma once

#include "tests/support/childprocess.h"

#include <functional>
#include <ostream>
#include <sched.h>
#include <string>
#include <sys/mount.h>

namespace tarvix::test {

// Runs run in a child process with a mount namespace of its own, in which a fresh tmpfs is
// mounted on folder, and returns what it wrote; "skip: ..." with the reason when no namespace
// or mount could be had (no root, no user namespaces), so the caller can skip.
inline std::string withTmpfsOn(
    const std::string& folder, const std::function<void(std::ostream&)>& run)
{
    return inChildProcess([&](std::ostream& out) {
        if (::unshare(CLONE_NEWNS) != 0 && ::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
            out << "skip: no mount namespace";
            return;
        }
        // Mounts made here must not reach the parent's namespace.
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            out << "skip: no private mount namespace";
            return;
        }
        if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, nullptr) != 0) {
            out << "skip: cannot mount a tmpfs";
            return;
        }
        run(out);
    });
}

} // namespace tarvix::test
