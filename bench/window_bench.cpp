// SPDX-License-Identifier: MIT
// One keystroke in a unit field, until all the other fields show their new texts, against
// writing the same texts into those fields as the program writes them (each shown from its
// first character): what the conversion adds to the toolkit's work.
#include "core/conversion.h"
#include "core/fieldtexts.h"
#include "ui/inttextbox.h"
#include "ui/tarvix.h"

#include <QApplication>
#include <QTest>
#include <array>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using tarvix::IntTextBox;
using tarvix::UID;

// Converts only while asked to, so that the writes alone can be timed through the same
// text changed handlers.
class BenchForm : public tarvix::MainForm {
public:
    bool converting = true;
    void convertField(IntTextBox* field) override
    {
        if (converting)
            MainForm::convertField(field);
    }
};

BenchForm* form = nullptr;
constexpr UID typedUnit = UID::KibiByte;
constexpr std::array<char, 2> digits{'3', '7'}; // alternate, so that every text changes

void typeDigits(benchmark::State& state, bool converting)
{
    IntTextBox* const field = form->fieldOf(typedUnit);
    form->converting = converting;
    std::size_t turn = 0;
    for (auto _ : state) {
        field->selectAll();
        QTest::keyClick(field, digits[turn++ % digits.size()]);
    }
    form->converting = true;
    if (converting && form->editByte->text() != (turn % 2 == 1 ? "3072" : "7168"))
        state.SkipWithError("the fields did not follow the keystroke");
}

void keystroke(benchmark::State& state)
{
    typeDigits(state, true);
}

// The toolkit's own handling of the key, the typed field's edit included, without conversion.
void keyHandling(benchmark::State& state)
{
    typeDigits(state, false);
}

void writes(benchmark::State& state)
{
    std::array<std::vector<std::pair<IntTextBox*, QString>>, digits.size()> texts;
    for (std::size_t d = 0; d < digits.size(); ++d) {
        const tarvix::ByteCount count = tarvix::textToCount(typedUnit, std::string(1, digits[d]));
        const tarvix::FieldTexts shown = tarvix::fieldTexts(count, typedUnit);
        for (UID id : tarvix::unitFieldList)
            if (id != typedUnit)
                texts[d].emplace_back(
                    form->fieldOf(id), QString::fromStdString(shown[tarvix::indexOf(id)]));
    }
    form->converting = false;
    std::size_t turn = 0;
    for (auto _ : state)
        for (const auto& [field, text] : texts[turn++ % texts.size()])
            field->showText(text);
    form->converting = true;
}

// Repeated, as other work on the machine makes single runs vary; the fastest run of each is the
// least disturbed one.
BENCHMARK(keystroke)->Repetitions(5);
BENCHMARK(writes)->Repetitions(5);
BENCHMARK(keyHandling)->Repetitions(5);

// Prints as usual and keeps each benchmark's fastest time per iteration for the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> fastest; // seconds per iteration, by benchmark family
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration || run.iterations == 0)
                continue;
            const double seconds = run.real_accumulated_time / static_cast<double>(run.iterations);
            const std::string family = run.run_name.function_name;
            if (!fastest.count(family) || seconds < fastest[family])
                fastest[family] = seconds;
        }
    }
};

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);

    BenchForm window;
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    form = &window;

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto& t = reporter.fastest;
    if (t.count("keystroke") && t.count("writes") && t.count("keyHandling"))
        std::printf("keystroke / writes: %.2f (goal: at most 1.3); the key's own handling "
                    "adds %.2f of it, the conversion %.2f\n",
            t.at("keystroke") / t.at("writes"), t.at("keyHandling") / t.at("writes"),
            (t.at("keystroke") - t.at("keyHandling")) / t.at("writes") - 1);
    benchmark::Shutdown();
    return 0;
}
