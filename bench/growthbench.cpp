// How costs grow with the input, for the parts that once grew faster than
// the input did: a page's directives against its faults, and the language
// server's reading of a message header. Each row doubles the input of the
// one before, so a time that doubles with it is linear, and one that
// quadruples is quadratic; the "per_unit" counter (time per pair or per
// kilobyte) stays flat when the growth is linear.

#include "builtintags.h"
#include "checkpage.h"
#include "messageframer.h"
#include "textpositions.h"

#include <benchmark/benchmark.h>

namespace {

const Baseline noBaseline;

FileSettings builtinSettings()
{
    static const MarkupChecker checker(builtinSingleTags(), builtinDoubleTags());
    FileSettings settings;
    settings.lists = {builtinSingleTags(), builtinDoubleTags()};
    settings.checker = &checker;
    settings.baseline = &noBaseline;
    return settings;
}

// n pairs of a directive and the fault it hides: every line but the
// directives' own has a fault.
void directivesAndFaults(benchmark::State &state)
{
    const int pairs = int(state.range(0));
    const QString text =
        QStringLiteral("<!-- brackwise-disable-next-line -->\n<p>\n").repeated(pairs);
    const QByteArray utf8 = text.toUtf8();
    const FileSettings settings = builtinSettings();
    qint64 hidden = 0;
    for (auto _ : state) {
        const CheckedPage page =
            checkPageUtf8(utf8.constData(), utf8.size(), settings, QString(), PageChoice());
        hidden = page.faults.size() == 0 ? pairs : 0;
        benchmark::DoNotOptimize(page.faults.constData());
    }
    state.counters["pairs"] = pairs;
    state.counters["all_hidden"] = double(hidden == pairs);
    state.counters["per_unit"] = benchmark::Counter(
        double(pairs), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// A header without its end, arriving in the chunks the server reads: each
// chunk must cost the same, not more the more has come.
void longHeader(benchmark::State &state)
{
    const qint64 size = state.range(0) * 1024;
    const int chunkSize = 64 * 1024;
    const QByteArray chunk = QByteArray("X-Padding: ") + QByteArray(chunkSize - 11, 'a');
    for (auto _ : state) {
        MessageFramer framer;
        QStringList complaints;
        for (qint64 sent = 0; sent < size; sent += chunkSize) {
            framer.append(chunk.constData(), chunk.size());
            benchmark::DoNotOptimize(framer.takeBody(complaints));
        }
    }
    state.counters["kilobytes"] = double(state.range(0));
    state.counters["per_unit"] =
        benchmark::Counter(double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(directivesAndFaults)
    ->Name("directives/next-line-per-fault")
    ->Arg(25'000)
    ->Arg(50'000)
    ->Arg(100'000)
    ->Arg(200'000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(longHeader)
    ->Name("lsp/header-without-end")
    ->Arg(5 * 1024)
    ->Arg(10 * 1024)
    ->Arg(20 * 1024)
    ->Arg(40 * 1024)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
