// SPDX-License-Identifier: MIT
// Start-up to first paint of the real program against a bare Qt window of the same controls,
// side by side on the same X display: each round starts one of each, in turn, and times it from
// its start until its first paint has been flushed. Usage: bench_startup [ROUNDS]
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

long long monotonicNow()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// Milliseconds from the start of program to its first paint, or a negative number on failure.
double startToPaint(const char* program)
{
    int output[2];
    if (pipe(output) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    posix_spawn_file_actions_addclose(&actions, output[1]);
    char* const argv[] = {const_cast<char*>(program), nullptr};
    const long long started = monotonicNow();
    pid_t child = 0;
    const int spawned = posix_spawn(&child, program, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(output[1]);
    if (spawned != 0) {
        close(output[0]);
        return -1;
    }
    std::string said;
    char buffer[256];
    for (ssize_t got; (got = read(output[0], buffer, sizeof buffer)) != 0;) {
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            break;
        said.append(buffer, static_cast<std::size_t>(got));
    }
    close(output[0]);
    int status = 0;
    waitpid(child, &status, 0);
    long long painted = 0;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0
        || std::sscanf(said.c_str(), "painted %lld", &painted) != 1)
        return -1;
    return static_cast<double>(painted - started) / 1e6;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

} // namespace

int main(int argc, char* argv[])
{
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 30;
    if (rounds < 1 || std::getenv("DISPLAY") == nullptr) {
        std::fputs(
            "usage: bench_startup [ROUNDS], on an X display (xvfb-run -a -s -noreset)\n", stderr);
        return 1;
    }
    // Both on the X display, as a user starts them; the program chooses it itself.
    unsetenv("QT_QPA_PLATFORM");
    setenv("LD_PRELOAD", TARVIX_FIRST_PAINT, 1);
    const char* const programs[] = {TARVIX_PROGRAM, TARVIX_BARE_WINDOW};
    std::vector<double> times[2];
    for (int round = 0; round <= rounds; ++round) {
        for (int p = 0; p < 2; ++p) {
            const double ms = startToPaint(programs[p]);
            if (ms < 0) {
                std::fprintf(stderr, "bench_startup: %s did not paint\n", programs[p]);
                return 1;
            }
            if (round > 0) // the first round only warms the caches
                times[p].push_back(ms);
        }
    }
    const double program = median(times[0]);
    const double bare = median(times[1]);
    std::printf("start to first paint, median of %d: tarvix %.1f ms (fastest %.1f), bare Qt "
                "window %.1f ms (fastest %.1f)\n",
        rounds, program, *std::min_element(times[0].begin(), times[0].end()), bare,
        *std::min_element(times[1].begin(), times[1].end()));
    std::printf("tarvix / bare window: %.3f (goal: at most 1.05)\n", program / bare);
    return 0;
}
