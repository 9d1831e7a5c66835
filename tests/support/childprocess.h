// SPDX-License-Identifier: MIT
#pragma once

#include <exception>
#include <functional>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace tarvix::test {

// Runs run in a forked child, so that it may change what the process may do (its user, its
// limits, its mounts) without touching the test, and returns what it wrote. Throws when the child
// could not report, so any test framework sees it.
inline std::string inChildProcess(const std::function<void(std::ostream&)>& run)
{
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        throw std::runtime_error("pipe failed");
    const pid_t child = ::fork();
    if (child < 0)
        throw std::runtime_error("fork failed");
    if (child == 0) {
        // The child never returns into the test framework, whatever happens.
        ::close(pipeEnds[0]);
        std::ostringstream out;
        try {
            run(out);
        } catch (const std::exception& e) {
            out << "exception: " << e.what() << "\n";
        }
        const std::string text = out.str();
        const bool written
            = ::write(pipeEnds[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
        ::_exit(written ? 0 : 1);
    }
    ::close(pipeEnds[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t got; (got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(got));
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("the child process ended without its report: " + text);
    return text;
}

} // namespace tarvix::test
