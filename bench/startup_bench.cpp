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
#include <sys/resource.h>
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

struct Start {
    double wall = -1; // milliseconds from the start of the program to its first paint
    double cpu = -1; // milliseconds of processor time it took until then
};

// Starts program and waits for its first paint, after which it ends; wall stays negative when
// it failed.
Start startToPaint(const char* program)
{
    Start start;
    int output[2];
    if (pipe(output) != 0)
        return start;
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
        return start;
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
    rusage usage{};
    wait4(child, &status, 0, &usage);
    long long painted = 0;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0
        || std::sscanf(said.c_str(), "painted %lld", &painted) != 1)
        return start;
    const auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    start.wall = static_cast<double>(painted - started) / 1e6;
    start.cpu = ms(usage.ru_utime) + ms(usage.ru_stime);
    return start;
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
    std::vector<Start> runs[2];
    for (int round = 0; round <= rounds; ++round) {
        // Each first in turn, so that neither always finds the caches as the other left them.
        for (int i = 0; i < 2; ++i) {
            const int p = (round + i) % 2;
            const Start start = startToPaint(programs[p]);
            if (start.wall < 0) {
                std::fprintf(stderr, "bench_startup: %s did not paint\n", programs[p]);
                return 1;
            }
            if (round > 0) // the first round only warms the caches
                runs[p].push_back(start);
        }
    }
    // The two of a round ran one after the other, under about the same load from the rest of
    // the machine: the median of the rounds' ratios sees less of it than a ratio of medians.
    const auto ratio = [&](double Start::*measure) {
        std::vector<double> ratios;
        for (std::size_t i = 0; i < runs[0].size(); ++i)
            ratios.push_back(runs[0][i].*measure / (runs[1][i].*measure));
        return median(ratios);
    };
    const auto middle = [&](int p, double Start::*measure) {
        std::vector<double> values;
        for (const Start& start : runs[p])
            values.push_back(start.*measure);
        return median(values);
    };
    std::printf("start to first paint, median of %d: tarvix %.1f ms (%.1f ms of processor "
                "time), bare Qt window %.1f ms (%.1f ms)\n",
        rounds, middle(0, &Start::wall), middle(0, &Start::cpu), middle(1, &Start::wall),
        middle(1, &Start::cpu));
    std::printf("tarvix / bare window, median of the rounds: %.3f (goal: at most 1.05); in "
                "processor time %.3f\n",
        ratio(&Start::wall), ratio(&Start::cpu));
    return 0;
}
