// Throughput of the check engine in MB/s of UTF-8 input, on real pages and on
// generated shapes at three sizes each: on the text as QString (the window's
// way), on its UTF-8 bytes with their validity test (brackwise-check's way),
// and, as the floor to compare with, a single vectorised scan of the text for
// '<'.

#include "benchinputs.h"
#include "builtintags.h"
#include "markupchecker.h"
#include "utf8.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// Other work on the machine only ever adds time, so with repetitions the
// fastest run is the figure to go by.
double fastest(const std::vector<double> &values)
{
    return *std::min_element(values.begin(), values.end());
}

const int sizes[] = {100'000, 1'000'000, 10'000'000};

using InputMaker = std::function<QString()>;

const MarkupChecker &builtinChecker()
{
    static const MarkupChecker checker(builtinSingleTags(), builtinDoubleTags());
    return checker;
}

void runCheck(benchmark::State &state, const InputMaker &make)
{
    const BenchInput input = makeBenchInput(QString(), make());
    if (input.text.isEmpty()) {
        state.SkipWithError("input not found on this machine");
        return;
    }
    qint64 faults = 0;
    for (auto _ : state) {
        // The window and the command line check a text they have just made
        // (the editor's plain text, the decoded file), so the check reads a
        // fresh copy, made outside the measured time.
        state.PauseTiming();
        QString text = input.text;
        text.detach();
        state.ResumeTiming();
        const CheckResult result = builtinChecker().check(text);
        faults = result.faults.size();
        benchmark::DoNotOptimize(result.faults.constData());
    }
    state.SetBytesProcessed(state.iterations() * input.utf8Size);
    state.counters["faults"] = double(faults);
    state.counters["utf8_bytes"] = double(input.utf8Size);
}

// The UTF-8 bytes checked where they lie, after the test that they may be,
// with the points of the faults' starts and ends, as brackwise-check does.
void runCheckUtf8(benchmark::State &state, const InputMaker &make)
{
    const BenchInput input = makeBenchInput(QString(), make());
    const QByteArray bytes = input.text.toUtf8();
    if (bytes.isEmpty() || !Utf8::isValid(bytes.constData(), bytes.size())) {
        state.SkipWithError("input not found on this machine, or not UTF-8");
        return;
    }
    qint64 faults = 0;
    for (auto _ : state) {
        // brackwise-check checks bytes it has just read.
        state.PauseTiming();
        QByteArray read = bytes;
        read.detach();
        state.ResumeTiming();
        benchmark::DoNotOptimize(Utf8::isValid(read.constData(), read.size()));
        const CheckResult result = builtinChecker().checkUtf8(read.constData(), read.size(),
                                                              MarkupChecker::Points::Listed);
        faults = result.faults.size();
        benchmark::DoNotOptimize(result.faults.constData());
        benchmark::DoNotOptimize(result.faultPoints.constData());
    }
    state.SetBytesProcessed(state.iterations() * input.utf8Size);
    state.counters["faults"] = double(faults);
    state.counters["utf8_bytes"] = double(input.utf8Size);
}

// The floor: one pass over the text with QStringView::indexOf('<'), which Qt
// vectorises, counting the tags' openings.
void runScan(benchmark::State &state, const InputMaker &make)
{
    const BenchInput input = makeBenchInput(QString(), make());
    if (input.text.isEmpty()) {
        state.SkipWithError("input not found on this machine");
        return;
    }
    const QStringView view(input.text);
    for (auto _ : state) {
        qsizetype count = 0;
        for (qsizetype i = view.indexOf(QLatin1Char('<')); i >= 0;
             i = view.indexOf(QLatin1Char('<'), i + 1))
            ++count;
        benchmark::DoNotOptimize(count);
    }
    state.SetBytesProcessed(state.iterations() * input.utf8Size);
    state.counters["utf8_bytes"] = double(input.utf8Size);
}

void registerPair(const std::string &name, const InputMaker &make)
{
    benchmark::RegisterBenchmark(("check/" + name).c_str(), runCheck, make)
        ->Unit(benchmark::kMillisecond)
        ->ComputeStatistics("min", fastest);
    benchmark::RegisterBenchmark(("bytes/" + name).c_str(), runCheckUtf8, make)
        ->Unit(benchmark::kMillisecond)
        ->ComputeStatistics("min", fastest);
    benchmark::RegisterBenchmark(("scan/" + name).c_str(), runScan, make)
        ->Unit(benchmark::kMillisecond)
        ->ComputeStatistics("min", fastest);
}

std::string sizeName(int bytes)
{
    return bytes >= 1'000'000 ? std::to_string(bytes / 1'000'000) + "MB"
                              : std::to_string(bytes / 1'000) + "KB";
}

void registerAll()
{
    for (const BenchInput &page : realPages()) {
        const QString text = page.text;
        registerPair("page:" + page.name.toStdString(), [text] { return text; });
    }
    for (int size : sizes)
        registerPair("qt-docs/" + sizeName(size), [size] { return qtDocumentationText(size); });
    for (const Shape &shape : pathologicalShapes()) {
        for (int size : sizes) {
            const auto build = shape.build;
            registerPair(std::string(shape.name) + "/" + sizeName(size),
                         [build, size] { return build(size); });
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    registerAll();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
