// SPDX-License-Identifier: MIT
#pragma once

#include "tests/support/childprocess.h"

#include <functional>
#include <grp.h>
#include <ostream>
#include <string>
#include <unistd.h>

namespace tarvix::test {

// Runs run in a child process for whom permission bits hold (root's child becomes nobody) and
// returns what it wrote. Throws when the child could not report, so any test framework sees it.
inline std::string unprivileged(const std::function<void(std::ostream&)>& run)
{
    return inChildProcess([&](std::ostream& out) {
        if (::geteuid() == 0
            && (::setgroups(0, nullptr) != 0 || ::setresgid(65534, 65534, 65534) != 0
                || ::setresuid(65534, 65534, 65534) != 0))
            out << "cannot become nobody\n";
        else
            run(out);
    });
}

} // namespace tarvix::test
