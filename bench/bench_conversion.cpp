// SPDX-License-Identifier: MIT
// One keystroke's work (one textToCount, a countToText for every other unit) against as many
// plain snprintf("%Lg") calls on the same values, and their ratio. Goal: at most 2.
#include "core/conversion.h"

#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace {

using tarvix::UID;

struct Edit {
    UID unit;
    const char* text;
};

// A few keystroke results of different kinds: ties, fractions, a disc size, a large count.
constexpr std::array<Edit, 4> edits{{
    {UID::KibiByte, "1"},
    {UID::MegaByte, "1.50"},
    {UID::Byte, "4700372992"},
    {UID::TebiByte, "2.5"},
}};

void fullEdit(benchmark::State& state)
{
    for (auto _ : state) {
        for (const Edit& edit : edits) {
            const tarvix::ByteCount count = tarvix::textToCount(edit.unit, edit.text);
            for (const UID id : tarvix::unitFieldList) {
                if (id == edit.unit)
                    continue;
                std::string text = tarvix::countToText(id, count);
                benchmark::DoNotOptimize(text);
            }
        }
    }
}
BENCHMARK(fullEdit);

// The quotients that all the other fields of each edit show.
std::vector<long double> editValues()
{
    std::vector<long double> values;
    for (const Edit& edit : edits) {
        const auto count = static_cast<long double>(tarvix::textToCount(edit.unit, edit.text));
        for (const UID id : tarvix::unitFieldList) {
            const tarvix::Unit& u = tarvix::unit(id);
            if (id != edit.unit)
                values.push_back(count / u.multiple * u.perByte);
        }
    }
    return values;
}

void plainPrintf(benchmark::State& state)
{
    const std::vector<long double> values = editValues();
    std::array<char, 32> buffer{};
    for (auto _ : state) {
        for (const long double value : values) {
            std::snprintf(buffer.data(), buffer.size(), "%Lg", value);
            benchmark::DoNotOptimize(buffer);
        }
    }
}
BENCHMARK(plainPrintf);

// Prints as usual and keeps each benchmark's fastest time per iteration.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred)
                continue;
            auto [entry, added] = fastest.try_emplace(
                run.run_name.function_name, std::numeric_limits<double>::infinity());
            entry->second = std::min(entry->second, run.GetAdjustedRealTime());
        }
    }

    std::map<std::string, double> fastest;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto edit = reporter.fastest.find("fullEdit");
    const auto printf = reporter.fastest.find("plainPrintf");
    if (edit == reporter.fastest.end() || printf == reporter.fastest.end())
        return 0;
    const double ratio = edit->second / printf->second;
    std::printf(
        "full edit / %zu x %%Lg: %.2f (goal: at most 2.00)\n", tarvix::unitCount - 1, ratio);
    return 0;
}
