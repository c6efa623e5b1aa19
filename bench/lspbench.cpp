// brackwise-lsp as an editor sees it: the time from a one-character didChange
// on a 2 MB page to the publishDiagnostics of that version, against the time
// of one brackwise-check run on the same page, in the same run. Goal: the
// server's answer takes at most three times the command's run.
//
// The client's own parse of the publication is part of that time; it is
// also timed alone. With BRACKWISE_LSP_BEFORE naming another brackwise-lsp
// (a build of an earlier commit), that program answers the same changes in
// the same run.

#include "benchinputs.h"
#include "lspclient.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

const int pageSize = 2'000'000;

double fastest(const std::vector<double> &values)
{
    return *std::min_element(values.begin(), values.end());
}

using InputMaker = std::function<QString()>;

QTemporaryDir &pageDirectory()
{
    static QTemporaryDir directory;
    return directory;
}

QString writePage(const QString &name, const QString &text)
{
    const QString fileName = pageDirectory().filePath(name + ".html");
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0)
        return QString();
    return fileName;
}

int faultCount(const QJsonObject &publication)
{
    return publication.value("params").toObject().value("diagnostics").toArray().size();
}

bool isPublicationOf(const QJsonObject &message, int version)
{
    return message.value("method") == "textDocument/publishDiagnostics" &&
           message.value("params").toObject().value("version") == QJsonValue(version);
}

// Types and removes one character in turn at the start of the middle line,
// so the page stays the same from one measured change to the next.
void runChangeToDiagnostics(benchmark::State &state, const QString &program, const InputMaker &make)
{
    const BenchInput input = makeBenchInput(QString(), make());
    if (input.text.isEmpty()) {
        state.SkipWithError("input not found on this machine");
        return;
    }
    const int middleLine = int(input.text.count(QLatin1Char('\n')) / 2);
    const QString uri = QStringLiteral("file:///bench/page.html");
    LspClient client(QStringList(), program);
    if (!client.initialize()) {
        state.SkipWithError("brackwise-lsp did not answer initialize");
        return;
    }
    client.send(openNotification(uri, input.text, 1));
    std::optional<QJsonObject> publication = client.waitForDiagnostics(uri);
    int version = 1;
    for (auto _ : state) {
        ++version;
        const bool typing = version % 2 == 0;
        client.send(
            changeNotification(uri, version,
                               QJsonArray{rangeChange(middleLine, 0, middleLine, typing ? 0 : 1,
                                                      typing ? QStringLiteral("x") : QString())}));
        publication = client.waitFor(
            [version](const QJsonObject &message) { return isPublicationOf(message, version); });
        if (!publication) {
            state.SkipWithError("no publication for the change");
            return;
        }
    }
    state.counters["faults"] = double(faultCount(*publication));
    state.counters["utf8_bytes"] = double(input.utf8Size);
}

// The client's share: Qt's parse of the publication of the page, as the
// benchmark's client parses every publication it waits for.
void runClientParse(benchmark::State &state, const InputMaker &make)
{
    const BenchInput input = makeBenchInput(QString(), make());
    if (input.text.isEmpty()) {
        state.SkipWithError("input not found on this machine");
        return;
    }
    const QString uri = QStringLiteral("file:///bench/page.html");
    LspClient client;
    if (!client.initialize()) {
        state.SkipWithError("brackwise-lsp did not answer initialize");
        return;
    }
    client.send(openNotification(uri, input.text, 1));
    const std::optional<QJsonObject> publication = client.waitForDiagnostics(uri);
    if (!publication) {
        state.SkipWithError("no publication for the page");
        return;
    }
    const QByteArray body = QJsonDocument(*publication).toJson(QJsonDocument::Compact);
    int faults = 0;
    for (auto _ : state)
        faults = faultCount(QJsonDocument::fromJson(body).object());
    state.counters["faults"] = double(faults);
    state.counters["json_bytes"] = double(body.size());
}

void runCheckProgram(benchmark::State &state, const std::string &name, const InputMaker &make)
{
    const BenchInput input = makeBenchInput(QString(), make());
    const QString fileName =
        input.text.isEmpty() ? QString() : writePage(QString::fromStdString(name), input.text);
    if (fileName.isEmpty()) {
        state.SkipWithError("input not found on this machine");
        return;
    }
    QByteArray output;
    for (auto _ : state) {
        QProcess check;
        check.start(QStringLiteral(BRACKWISE_CHECK_PATH), {fileName});
        check.waitForFinished(-1);
        output = check.readAllStandardOutput();
    }
    state.counters["faults"] = double(output.count('\n'));
    state.counters["utf8_bytes"] = double(input.utf8Size);
}

void timed(benchmark::internal::Benchmark *benchmark)
{
    benchmark->Unit(benchmark::kMillisecond)->UseRealTime()->ComputeStatistics("min", fastest);
}

void registerPair(const std::string &name, const InputMaker &make)
{
    timed(benchmark::RegisterBenchmark(("lsp/changeToDiagnostics/" + name).c_str(),
                                       runChangeToDiagnostics, lspProgram(), make));
    const QString before = qEnvironmentVariable("BRACKWISE_LSP_BEFORE");
    if (!before.isEmpty())
        timed(benchmark::RegisterBenchmark(("lsp/changeToDiagnosticsBefore/" + name).c_str(),
                                           runChangeToDiagnostics, before, make));
    timed(benchmark::RegisterBenchmark(("lsp/checkProgram/" + name).c_str(), runCheckProgram, name,
                                       make));
    timed(benchmark::RegisterBenchmark(("lsp/clientParse/" + name).c_str(), runClientParse, make));
}

QString realPageCut(const QString &fileName)
{
    const auto pages = realPages();
    for (const BenchInput &page : pages) {
        if (page.name == fileName)
            return page.text.left(pageSize);
    }
    return QString();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    registerPair("qt-docs-2MB", [] { return qtDocumentationText(pageSize); });
    registerPair("nodejs-all.html-2MB", [] { return realPageCut("all.html"); });
    registerPair("qt-functions.html-2MB", [] { return realPageCut("functions.html"); });
    registerPair("faults-every-10-lines-2MB", [] { return faultyPage(pageSize, 9); });
    // about a fault every 220 bytes, denser than the page of the goal
    registerPair("faults-every-7-lines-2MB", [] { return faultyPage(pageSize, 6); });
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
