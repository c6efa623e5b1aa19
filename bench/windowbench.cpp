// The window's Check Input on a large page against loading the same page into
// the editor with setPlainText: a check should cost no more than the load.
// Both include the event processing that follows (layout and painting of the
// shown window on the offscreen platform).

#include "benchinputs.h"
#include "brackwise.h"

#include <QApplication>
#include <QPushButton>
#include <QTextEdit>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace {

// Other work on the machine only ever adds time, so with repetitions the
// fastest run is the figure to go by.
double fastest(const std::vector<double> &values)
{
    return *std::min_element(values.begin(), values.end());
}

using InputMaker = std::function<QString()>;

struct ShownWindow
{
    Brackwise window;
    QTextEdit *editor = window.findChild<QTextEdit *>(QStringLiteral("input_textEdit"));
    QPushButton *check = window.findChild<QPushButton *>(QStringLiteral("check_button"));

    ShownWindow()
    {
        window.resize(1000, 800);
        window.show();
        QCoreApplication::processEvents();
    }

    void load(const QString &text)
    {
        editor->setPlainText(text);
        QCoreApplication::processEvents();
    }
};

void runSetPlainText(benchmark::State &state, const InputMaker &make)
{
    const BenchInput input = makeBenchInput(QString(), make());
    if (input.text.isEmpty()) {
        state.SkipWithError("input not found on this machine");
        return;
    }
    ShownWindow shown;
    for (auto _ : state)
        shown.load(input.text);
    state.SetBytesProcessed(state.iterations() * input.utf8Size);
}

void runCheckInput(benchmark::State &state, const InputMaker &make)
{
    const BenchInput input = makeBenchInput(QString(), make());
    if (input.text.isEmpty()) {
        state.SkipWithError("input not found on this machine");
        return;
    }
    ShownWindow shown;
    for (auto _ : state) {
        state.PauseTiming();
        shown.load(input.text);
        state.ResumeTiming();
        shown.check->click();
        QCoreApplication::processEvents();
    }
    state.SetBytesProcessed(state.iterations() * input.utf8Size);
    state.counters["faults"] = double(shown.window.recordedErrorPositions().size());
}

void registerPair(const std::string &name, const InputMaker &make)
{
    benchmark::RegisterBenchmark(("window/setPlainText/" + name).c_str(), runSetPlainText, make)
        ->Unit(benchmark::kMillisecond)
        ->ComputeStatistics("min", fastest);
    benchmark::RegisterBenchmark(("window/checkInput/" + name).c_str(), runCheckInput, make)
        ->Unit(benchmark::kMillisecond)
        ->ComputeStatistics("min", fastest);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    registerPair("faults-on-every-line-2MB", [] { return faultyPage(2'000'000); });
    registerPair("faults-every-10-lines-2MB", [] { return faultyPage(2'000'000, 9); });
    registerPair("qt-docs-2MB", [] { return qtDocumentationText(2'000'000); });
    for (const BenchInput &page : realPages()) {
        if (page.utf8Size > 3'000'000)
            continue;
        const QString text = page.text;
        registerPair("page:" + page.name.toStdString(), [text] { return text; });
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
