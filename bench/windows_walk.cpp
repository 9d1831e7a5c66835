// SPDX-License-Identifier: MIT
// The Windows walk of tarvix-cli --measure against the same work done plainly: FindFirstFileExW
// over every folder of the same tree, adding up the lengths. Prints both medians and their ratio.
#include "io/measure.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>
#include <windows.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int folders = 200;
constexpr int filesPerFolder = 100;
// Odd, so that the median is one measured time: index 3 of the 7 sorted.
constexpr int rounds = 7;

// Returns the bytes below folder, calling itself for each subfolder; a folder that cannot be
// listed adds 0.
std::uint64_t plainWalk(const std::wstring& folder)
{
    std::uint64_t total = 0;
    WIN32_FIND_DATAW entry;
    const HANDLE find = FindFirstFileExW((folder + L"\\*").c_str(), FindExInfoBasic, &entry,
        FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (find == INVALID_HANDLE_VALUE)
        return 0;
    // The find call has already filled entry with the first match, so the body runs before
    // FindNextFileW.
    do {
        const std::wstring_view name = entry.cFileName;
        if (name == L"." || name == L"..")
            continue;
        // A folder that is a reparse point, such as a junction, meets neither condition: it is not
        // entered, so links cannot lead the walk in a circle. File lengths come in two halves, the
        // high one widened to 64 bits before the shift.
        if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            && !(entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
            total += plainWalk(folder + L"\\" + entry.cFileName);
        else if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            total += std::uint64_t{entry.nFileSizeHigh} << 32 | entry.nFileSizeLow;
    } while (FindNextFileW(find, &entry));
    FindClose(find);
    return total;
}

// A wrong total is only reported on stderr; that round's time still counts.
template <class Walk> double medianSeconds(Walk&& walk, std::uint64_t expected)
{
    std::vector<double> times;
    for (int round = 0; round < rounds; ++round) {
        const auto start = Clock::now();
        if (walk() != expected)
            std::fprintf(stderr, "a walk counted another total\n");
        times.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main()
{
    std::random_device random;
    const fs::path root = fs::temp_directory_path() / ("tarvix-walk-" + std::to_string(random()));
    std::uint64_t expected = 0;
    for (int f = 0; f < folders; ++f) {
        // Twenty leaf folders share a parent: folder 199 is 9/199, and there are 10 parents.
        const fs::path folder = root / std::to_string(f / 20) / std::to_string(f);
        fs::create_directories(folder);
        for (int i = 0; i < filesPerFolder; ++i) {
            // Sizes run from 0 to 16 bytes, 785 per folder, so expected ends at 157,000.
            const std::size_t size = static_cast<std::size_t>(i % 17);
            std::ofstream(folder / std::to_string(i), std::ios::binary) << std::string(size, 'x');
            expected += size;
        }
    }
    const std::u8string bytes = root.u8string();
    const std::string path(bytes.begin(), bytes.end());
    // A failed measurement becomes 0, which differs from expected and so gets reported.
    const double measured
        = medianSeconds([&] { return tarvix::Measurer().folder(path).value_or(0); }, expected);
    const double plain = medianSeconds([&] { return plainWalk(root.wstring()); }, expected);
    std::printf("walk of %d files in %d folders, median of %d: Measurer %.4f s, plain "
                "FindFirstFileExW %.4f s, ratio %.2f\n",
        folders * filesPerFolder, folders + folders / 20, rounds, measured, plain,
        measured / plain);
    // With an error code, remove_all reports a failed deletion there instead of throwing.
    std::error_code ignored;
    fs::remove_all(root, ignored);
}
