// SPDX-License-Identifier: MIT
#include "cli/cli.h"

#if defined(_WIN32)

// The arguments as Windows holds them, in UTF-16, so that no name is lost to a code page.
int wmain(int argc, wchar_t** argv)
{
    return tarvix::runWindowsCli(argc, argv);
}

#else

#    include <csignal>
#    include <cstdlib>
#    include <iostream>
#    include <string_view>
#    include <unistd.h>
#    include <vector>

int main(int argc, char** argv)
{
    // The streams need not keep in step with C's stdio, which nothing here uses: lines of "-"
    // are then read and written in large blocks.
    std::ios::sync_with_stdio(false);
    // A file-size limit then fails the write, which is reported, instead of killing the process.
    std::signal(SIGXFSZ, SIG_IGN);
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    // The progress line is redrawn in place, which a dumb terminal cannot do.
    const char* term = std::getenv("TERM");
    const bool redrawable
        = ::isatty(STDERR_FILENO) == 1 && !(term != nullptr && std::string_view(term) == "dumb");
    return tarvix::runCli(args, {std::cin, std::cout, std::cerr, redrawable});
}

#endif
